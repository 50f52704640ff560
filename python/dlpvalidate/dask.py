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

import operator

import numpy
import pandas

import dlpvalidate
from dlpvalidate import _dlpvalidate as _core

__all__ = ["find_series", "validate_frame", "validate_pairs", "validate_series"]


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


if not hasattr(_core, "find"):
    find_series.__doc__ = "find_series() needs the scanner, which this build of dlpvalidate lacks."
