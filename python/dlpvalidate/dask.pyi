from typing import Hashable, Union, overload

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
