"""Validating columns of Dask collections, partition by partition.

Each partition is judged by one validate_many() call on the worker that
holds it, so the workers need the dlpvalidate package installed (the same
version as the client). With no scheduler given, Dask runs them in threads
of this process; with a distributed.Client, on its cluster.

    >>> import pandas, dask.dataframe as dd
    >>> frame = dd.from_pandas(pandas.DataFrame({
    ...     "code": [102, 102, 105],
    ...     "text": ["GB82WEST12345698765432", "GB82WEST12345698765433", "2020-02-29"]}),
    ...     npartitions=2)
    >>> validate_series(frame["text"], "IBAN").compute().tolist()
    [True, False, False]
    >>> validate_frame(frame, "code", "text").compute().tolist()
    [True, False, True]

A code is given by number or by name, as Code takes them (Code.IBAN,
"IBAN" or 102), in the code arguments and in the code column and pairs
alike. A missing candidate (None, NaN, pandas.NA) answers False.
"""

from __future__ import annotations

import glob
import operator
import os

import numpy
import pandas

import dlpvalidate
from dlpvalidate import _dlpvalidate as _core

__all__ = ["find_series", "redact_series", "scan_files", "validate_frame", "validate_pairs",
           "validate_series"]


def _code(code):
    # By name as Code names it, else any int; a name that names no code is an
    # error at once, where a number without a validator accepts everything.
    if isinstance(code, str):
        try:
            return int(dlpvalidate.Code[code])
        except KeyError:
            raise ValueError(f"no entity type code is named {code!r}") from None
    return operator.index(code)


def _codes(column):
    # An integer column as it lies, else each code by number or by name.
    if column.dtype.kind in "iu":
        return column.to_numpy()
    return [_code(code) for code in column.tolist()]


def _answers(codes, candidates):
    # Bytes of 0 and 1 from the module, read by NumPy as bools in place.
    return numpy.frombuffer(_core.validate_rows(codes, candidates), dtype=numpy.bool_)


def _series_partition(part, code):
    answers = _answers(code, part.tolist())
    return pandas.Series(answers, index=part.index, name=part.name, dtype=bool)


def _list_partition(part, code):
    return dlpvalidate.validate_many(code, part)


def _frame_partition(part, code_column, candidate_column):
    # One pass in row order, each row under its own code: the candidates are
    # read where they lie in memory, in the order they were made.
    answers = _answers(_codes(part[code_column]), part[candidate_column].tolist())
    return pandas.Series(answers, index=part.index, name=candidate_column, dtype=bool)


def _pairs_partition(part):
    pairs = list(part)
    return _answers([_code(code) for code, _ in pairs], [text for _, text in pairs]).tolist()


def validate_series(collection, code):
    """Judges every candidate of a Dask Series, or of a Dask Bag, under one
    code: a Series of bools with the same index and name, or a Bag of bools.

    Items must be str or bytes; a missing value answers False.

        >>> import dask.bag
        >>> bag = dask.bag.from_sequence(["2020-02-29", None])
        >>> validate_series(bag, dlpvalidate.Code.DATE).compute()
        [True, False]
    """
    import dask.bag

    code = _code(code)
    if isinstance(collection, dask.bag.Bag):
        return collection.map_partitions(_list_partition, code)
    return collection.map_partitions(_series_partition, code, meta=(collection.name, bool))


def _find_partition(part, codes, min_likelihood):
    found = dlpvalidate.find_many(part.tolist(), codes, min_likelihood)
    return pandas.Series(found, index=part.index, name=part.name, dtype=object)


def _find_list_partition(part, codes, min_likelihood):
    return dlpvalidate.find_many(part, codes, min_likelihood)


def find_series(collection, codes=None, min_likelihood="medium"):
    """The findings of every text of a Dask Series (or Bag), as find()
    gives them: a Series of lists of Findings with the same index and name,
    or a Bag of lists. Each partition is one find_many() call.

        >>> import dask.bag
        >>> found = find_series(dask.bag.from_sequence(["DNI 12345678-Z", "none"]), codes=[108])
        >>> [[f.likelihood for f in row] for row in found.compute()]
        [['high'], []]
    """
    import dask.bag

    if not hasattr(_core, "find"):
        dlpvalidate.find("")  # the error of a build without the scanner
    if isinstance(collection, dask.bag.Bag):
        return collection.map_partitions(_find_list_partition, codes, min_likelihood)
    return collection.map_partitions(
        _find_partition, codes, min_likelihood, meta=(collection.name, object)
    )


def validate_frame(frame, code_column, candidate_column):
    """Judges each row of a Dask DataFrame under the code in its own row (a
    number or a name): a Series of bools with the frame's index, named after
    the candidate column. Each partition is one batch, each row under its
    own code."""
    return frame.map_partitions(
        _frame_partition, code_column, candidate_column, meta=(candidate_column, bool)
    )


def validate_pairs(bag):
    """Judges a Dask Bag of (code, candidate) pairs: a Bag of bools.

        >>> import dask.bag
        >>> pairs = dask.bag.from_sequence([(105, "2020-02-29"), ("IBAN", "GB00")], npartitions=2)
        >>> validate_pairs(pairs).compute()
        [True, False]
    """
    return bag.map_partitions(_pairs_partition)


# The columns of scan_files() and their dtypes, the same in every partition
# (an empty one too): the numbers nullable, so that a problem's row holds
# none where a finding's holds them.
_SCAN_COLUMNS = {
    "path": object,
    "inner": object,
    "page": "Int64",
    "line": "Int64",
    "column": "Int64",
    "offset": "Int64",
    "length": "Int64",
    "code": "Int64",
    "name": object,
    "likelihood": object,
    "match": object,
    "score": "Int64",
    "error": object,
}


def _scan_frame(records):
    columns = list(_SCAN_COLUMNS)
    frame = pandas.DataFrame.from_records(records, columns=columns)
    return frame.astype(_SCAN_COLUMNS) if records else _empty_scan_frame()


def _empty_scan_frame():
    return pandas.DataFrame(
        {name: pandas.Series([], dtype=dtype) for name, dtype in _SCAN_COLUMNS.items()}
    )


def _scan_part(part, codes, min_likelihood, reveal, binary, limits):
    # One task: a group of files read one after the other by one native call,
    # or the problems met while listing them. A file's problems follow its
    # findings.
    kind, items = part
    na = pandas.NA
    if kind == "problems":
        return _scan_frame([(path, None) + (na,) * 10 + (message,) for path, message in items])
    names, rows, problems = dlpvalidate._scan_rows(items, codes, min_likelihood, reveal, binary,
                                                   limits)
    records = [
        (f, names[f], dlpvalidate._inner(inner), page or na, line, column, offset, length, code,
         dlpvalidate.Code(code).name, dlpvalidate._LEVELS[level], dlpvalidate._readable(match),
         score, None)
        for f, inner, page, line, column, offset, length, code, level, match, score in rows
    ]
    records += [
        (f, names[f], dlpvalidate._inner(where)) + (na,) * 10
        + (dlpvalidate._readable(message),)
        for f, where, message in problems
    ]
    records.sort(key=lambda record: record[0])  # stable: each file's own order kept
    return _scan_frame([record[1:] for record in records])


def _expand(paths_or_glob):
    # A str that names no file but holds a glob's characters is a glob,
    # expanded here in name order ("**" reaching any depth).
    items = [paths_or_glob] if isinstance(paths_or_glob, (str, bytes, os.PathLike)) else paths_or_glob
    paths = []
    for item in items:
        text = os.fsdecode(item)
        if not os.path.lexists(text) and glob.has_magic(text):
            paths += sorted(glob.glob(text, recursive=True))
        else:
            paths.append(text)
    return paths


def scan_files(
    paths_or_glob,
    codes=None,
    min_likelihood="medium",
    files_per_task=16,
    reveal=False,
    binary=False,
    hidden=False,
    no_ignore=False,
    globs=(),
    max_filesize=0,
    *,
    max_nesting=None,
    max_member_bytes=None,
    max_file_bytes=None,
    max_ratio=None,
    max_entries=None,
    max_document_bytes=None,
):
    """The findings of files, as `dlpvalidate scan` finds them, as a Dask
    DataFrame: one row per finding, in the order of the files and of their
    text, with the columns of FileFinding and an `error` column. A file (or
    a member inside one) that cannot be read whole gives a row with its
    path, its `inner` chain and the message in `error`, the numbers and the
    finding's columns missing; the other files are read all the same.

    `paths_or_glob` is a path, a glob ("share/**/*.docx") or a list of
    them; directories are walked as list_files() walks them (with `hidden`,
    `no_ignore`, `globs` and `max_filesize`). The files are listed here, on
    the client, and read by the workers in tasks of `files_per_task` files:
    every worker must see them at the same paths (a file share mounted at
    the same place). The findings' match is masked unless `reveal`. The
    limits (`max_nesting`, `max_member_bytes`, ...) are scan_paths()' and
    the scan command's.

        >>> frame = scan_files("/nonexistent/*.txt")
        >>> list(frame.columns)[:4], len(frame.compute())
        (['path', 'inner', 'page', 'line'], 0)
    """
    import dask
    import dask.dataframe

    if not hasattr(_core, "scan_paths"):
        dlpvalidate.scan_paths([])  # the error of a build without the input layer
    if operator.index(files_per_task) < 1:
        raise ValueError("files_per_task is at least 1")
    dlpvalidate._level(min_likelihood)  # a bad level is an error here, not in a task
    codes = dlpvalidate._code_numbers(codes)
    # Checked here too, so that a bad limit is an error on the client.
    limits = dlpvalidate._limits({
        "max_nesting": max_nesting, "max_member_bytes": max_member_bytes,
        "max_file_bytes": max_file_bytes, "max_ratio": max_ratio, "max_entries": max_entries,
        "max_document_bytes": max_document_bytes,
    })
    files, problems = dlpvalidate.list_files(
        _expand(paths_or_glob), hidden, no_ignore, globs, max_filesize
    )
    parts = []
    if problems:
        parts.append(("problems", [(p.path, p.message) for p in problems]))
    for start in range(0, len(files), files_per_task):
        parts.append(("files", files[start : start + files_per_task]))
    if not parts:
        return dask.dataframe.from_pandas(_empty_scan_frame(), npartitions=1)
    # One delayed call per task (from_map's inputs reach a distributed
    # worker still wrapped, in the Dask this was written against).
    scan = dask.delayed(_scan_part, pure=True)
    tasks = [
        scan(part, codes, min_likelihood, reveal, binary, limits) for part in parts
    ]
    return dask.dataframe.from_delayed(
        tasks, meta=_empty_scan_frame(), verify_meta=False, prefix="dlpvalidate-scan"
    )


if not hasattr(_core, "scan_paths"):
    scan_files.__doc__ = "scan_files() needs the scanner's input layer, which this build lacks."

if not hasattr(_core, "find"):
    find_series.__doc__ = "find_series() needs the scanner, which this build of dlpvalidate lacks."


def _redact_partition(part, options):
    if isinstance(part, pandas.Series):
        return dlpvalidate.redact_many(part, **options)
    return dlpvalidate.redact_many(list(part), **options)


def redact_series(collection, codes=None, style="mask", keep_last=0, key=None,
                  min_likelihood="medium"):
    """redact_many() over a Dask Series (a Series of the same index and
    name) or a Dask Bag (a Bag), partition by partition. The key travels to
    the workers with the task.

        >>> import dask.bag
        >>> bag = dask.bag.from_sequence(["ref 12345678-Z", None], npartitions=2)
        >>> redact_series(bag, codes=[108], style="label").compute()
        ['ref [SPAIN_DNI]', None]
    """
    import dask.bag

    options = {"codes": codes, "style": style, "keep_last": keep_last, "key": key,
               "min_likelihood": min_likelihood}
    if isinstance(collection, dask.bag.Bag):
        return collection.map_partitions(_redact_partition, options)
    return collection.map_partitions(_redact_partition, options, meta=(collection.name, object))


if not hasattr(_core, "redact"):
    redact_series.__doc__ = "redact_series() needs the scanner, which this build lacks."
