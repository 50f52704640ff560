import os
from typing import Hashable, Iterable, Optional, Union, overload

import dask.bag
import dask.dataframe

# A code by number or by name: Code.IBAN, "IBAN" or 102.
CodeArgument = Union[int, str]

@overload
def validate_series(
    collection: dask.dataframe.Series, code: CodeArgument
) -> dask.dataframe.Series: ...
@overload
def validate_series(collection: dask.bag.Bag, code: CodeArgument) -> dask.bag.Bag: ...
def validate_frame(
    frame: dask.dataframe.DataFrame, code_column: Hashable, candidate_column: Hashable
) -> dask.dataframe.Series: ...
def validate_pairs(bag: dask.bag.Bag) -> dask.bag.Bag: ...
@overload
def find_series(
    collection: dask.dataframe.Series,
    codes: Optional[Iterable[Union[int, str]]] = None,
    min_likelihood: str = "medium",
) -> dask.dataframe.Series: ...
@overload
def find_series(
    collection: dask.bag.Bag,
    codes: Optional[Iterable[Union[int, str]]] = None,
    min_likelihood: str = "medium",
) -> dask.bag.Bag: ...
def scan_files(
    paths_or_glob: Union[str, "os.PathLike[str]", Iterable[Union[str, "os.PathLike[str]"]]],
    codes: Optional[Iterable[Union[int, str]]] = None,
    min_likelihood: str = "medium",
    files_per_task: int = 16,
    reveal: bool = False,
    binary: bool = False,
    hidden: bool = False,
    no_ignore: bool = False,
    globs: Iterable[str] = (),
    max_filesize: int = 0,
    *,
    max_nesting: Optional[int] = None,
    max_member_bytes: Optional[int] = None,
    max_file_bytes: Optional[int] = None,
    max_ratio: Optional[int] = None,
    max_entries: Optional[int] = None,
    max_document_bytes: Optional[int] = None,
) -> dask.dataframe.DataFrame: ...
@overload
def redact_series(collection: dask.dataframe.Series, codes: object = ..., style: str = ...,
                  keep_last: int = ..., key: object = ..., min_likelihood: str = ...) -> dask.dataframe.Series: ...
@overload
def redact_series(collection: dask.bag.Bag, codes: object = ..., style: str = ...,
                  keep_last: int = ..., key: object = ..., min_likelihood: str = ...) -> dask.bag.Bag: ...
