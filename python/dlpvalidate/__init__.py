"""Confirms candidate matches of sensitive data: an entity type code and a
candidate in, True (accept) or False (reject) out.

    >>> import dlpvalidate
    >>> dlpvalidate.validate(dlpvalidate.Code.IBAN, "GB82WEST12345698765432")
    True
    >>> dlpvalidate.validate_many(105, ["2020-02-29", "2019-02-29"])
    [True, False]

The validators are the library's own, compiled into this package's native
module. Code 123 (Spanish names) reads the name list shipped inside the
package unless set_names_dir() names another directory.
"""

from __future__ import annotations

import enum
import operator
import os
import sys
from pathlib import Path
from typing import NamedTuple

from . import _dlpvalidate as _core

__all__ = [
    "Code",
    "CodeInfo",
    "Verdict",
    "codes",
    "explain",
    "find",
    "find_many",
    "Finding",
    "FileFinding",
    "free_names",
    "list_files",
    "ScanProblem",
    "scan_paths",
    "redact",
    "redact_many",
    "set_names_dir",
    "validate",
    "validate_many",
]

__version__: str = _core.__version__

# The library keeps at most this many bytes of the names directory; a longer
# path would be cut and name some other directory.
_MAX_NAMES_DIR = 1023

# The shipped name list lies beside this file.
DEFAULT_NAMES_DIR = Path(__file__).resolve().parent

validate = _core.validate
validate.__module__ = __name__


def validate_many(code, candidates):
    """Judges every candidate of an iterable under one code, in one call.

    `candidates` is any sequence or iterable (a generator, too) of str and
    bytes; the answer is a list of bools, in order. A missing value (None,
    NaN, pandas.NA, NaT) is no identifier: False, under every code. A
    pandas Series gives a Series of bools with the same index and name; a
    NumPy array of dtype S or U (an item ends at its trailing NULs, as NumPy
    reads it) or of objects gives a NumPy bool array of its shape. The
    candidates are judged on copies where a validator writes, and with the
    GIL released, so that other threads run meanwhile.

        >>> validate_many(Code.IBAN, ["GB82WEST12345698765432", "GB82WEST12345698765433"])
        [True, False]
        >>> validate_many(105, (d for d in [b"2020-02-29", b"2020-02-30"]))
        [True, False]
        >>> validate_many(105, ["2020-02-29", None, float("nan")])
        [True, False, False]
        >>> validate_many(105, [])
        []
        >>> import numpy  # doctest: +SKIP
        >>> validate_many(105, numpy.array(["2020-02-29", "2020-02-30"]))  # doctest: +SKIP
        array([ True, False])
    """
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(candidates, numpy.ndarray):
        return _validate_array(code, candidates, numpy)
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(candidates, pandas.Series):
        answers = numpy.array(_core.validate_many(code, candidates.tolist()), dtype=numpy.bool_)
        return pandas.Series(answers, index=candidates.index, name=candidates.name, dtype=bool)
    return _core.validate_many(code, candidates)


def _is_missing(value):
    # The missing values of a column besides None and NaN, which the module
    # tells itself: those pandas counts as missing, where pandas is in use
    # (only then can its values be here), else NumPy's NaN and NaT.
    pandas = sys.modules.get("pandas")
    if pandas is not None:
        try:
            return bool(pandas.api.types.is_scalar(value) and pandas.isna(value))
        except (TypeError, ValueError):
            return False
    numpy = sys.modules.get("numpy")
    kinds = () if numpy is None else (numpy.floating, numpy.datetime64, numpy.timedelta64)
    return isinstance(value, kinds) and bool(numpy.isnan(value))


_core.set_missing_test(_is_missing)


def _validate_array(code, array, numpy):
    if array.dtype.kind in "SU":
        items = numpy.ascontiguousarray(array).reshape(-1)
        answers = numpy.zeros(items.shape, dtype=numpy.bool_)
        _core.validate_array(code, items, answers.view(numpy.uint8))
    elif array.dtype.kind == "O":
        answers = numpy.array(_core.validate_many(code, array.reshape(-1).tolist()), dtype=numpy.bool_)
    else:
        raise TypeError(
            f"a NumPy array of candidates must hold bytes, str or objects, not {array.dtype}"
        )
    return answers.reshape(array.shape)


class Verdict(NamedTuple):
    """The reason behind an answer: `accepted` is validate()'s answer; a
    reject has a `kind` of fault ("length", "format", "date", "checksum" or
    "component"), the 0-based `position` of the byte at fault (None where no
    one byte is) and a `detail` sentence. An accepted verdict has the kind
    "accepted", no position and an empty detail."""

    accepted: bool
    kind: str
    position: int | None
    detail: str


def explain(code, candidate):
    """Judges a candidate as validate() does and says why: a Verdict.

    Takes the same arguments as validate(), writes a bytearray as it does,
    and its `accepted` is always validate()'s answer.

        >>> explain(Code.SPAIN_DNI, "12345678Z")
        Verdict(accepted=False, kind='length', position=None, detail='expected 10 characters, found 9')
        >>> explain(105, "2020-02-29").accepted
        True
        >>> explain(999, "anything")
        Verdict(accepted=True, kind='accepted', position=None, detail='')
    """
    return Verdict(*_core.explain(code, candidate))


class CodeInfo(NamedTuple):
    """One entity type code of codes(): its number, name, what it
    identifies and the validator behind it."""

    code: int
    name: str
    description: str
    validator: str


_ROWS = [CodeInfo(*row) for row in _core.rows()]

# The table's own names, then the names kept from an earlier naming, which
# the enum makes aliases of the members of the same value.
Code = enum.IntEnum(
    "Code", [(row.name, row.code) for row in _ROWS] + list(_core.aliases()), module=__name__
)
Code.__doc__ = """The entity type codes that select a validator, by name.

    >>> Code.IBAN
    <Code.IBAN: 102>
    >>> Code(343).name
    'AUSTRIA_PHONE'
    >>> Code.PHONE_AUSTRIA is Code.AUSTRIA_PHONE
    True
"""


def codes():
    """Every code that selects a validator, in order, as CodeInfo rows.

        >>> info = codes()[0]
        >>> info.code, info.name
        (101, 'ALNUM14_ODD_EVEN_CHECK')
        >>> {row.code: row.description for row in codes()}[102]
        'International Bank Account Number (mod 97)'
    """
    return list(_ROWS)


class Finding(NamedTuple):
    """An identifier found in a text by find(): its code and the code's
    name, where it lies (`text[start:end]`: characters of a str, bytes of
    bytes), how likely it is to be what the code names ("low", "medium" or
    "high") and the text found."""

    code: int
    name: str
    start: int
    end: int
    likelihood: str
    text: str | bytes


_LEVELS = ("low", "medium", "high")


def _code_numbers(codes):
    if codes is None:
        return None
    if isinstance(codes, (int, str)):
        codes = [codes]
    return [int(Code[c]) if isinstance(c, str) else int(c) for c in codes]


def _level(min_likelihood):
    if min_likelihood not in _LEVELS:
        raise ValueError(f"min_likelihood is one of {', '.join(_LEVELS)}, not {min_likelihood!r}")
    return _LEVELS.index(min_likelihood)


def _findings(text, rows):
    return [Finding(code, Code(code).name, start, end, _LEVELS[level], text[start:end])
            for code, start, end, level in rows]


def find(text, codes=None, min_likelihood="medium"):
    """The identifiers in a text that their validators accept, each judged
    low, medium or high as `dlpvalidate scan` judges them (one finding per
    span, the most likely code), from `min_likelihood` up, in order.

    `codes` is None (every code), or codes as numbers, Code members or
    names. Offsets count characters in a str and bytes in bytes. Needs the
    scanner (built where vectorscan is installed).

        >>> find("IBAN: GB82 WEST 1234 5698 7654 32")
        [Finding(code=102, name='IBAN', start=6, end=33, likelihood='high', text='GB82 WEST 1234 5698 7654 32')]
        >>> [f.likelihood for f in find(b"ref 12345678-Z", codes=["SPAIN_DNI"])]
        ['medium']
        >>> find("released 2022-01-05", codes=[105], min_likelihood="low")[0].likelihood
        'low'
    """
    return _findings(text, _core.find(text, _code_numbers(codes), _level(min_likelihood)))


def _absent(text):
    if text is None:
        return True
    if isinstance(text, (str, bytes, bytearray)):
        return False
    return (isinstance(text, float) and text != text) or _is_missing(text)


def find_many(texts, codes=None, min_likelihood="medium"):
    """find() over every text of an iterable (a column, say), in one call
    and with the GIL released while the texts are scanned: a list of lists
    of Findings, in order. A missing value (None, NaN, pandas.NA, NaT)
    holds no identifier: an empty list.

        >>> [len(f) for f in find_many(["DNI 12345678-Z", "nothing here", None])]
        [1, 0, 0]
    """
    texts = list(texts)
    present = [text for text in texts if not _absent(text)]
    rows = iter(_core.find_many(present, _code_numbers(codes), _level(min_likelihood)))
    return [[] if _absent(text) else _findings(text, next(rows)) for text in texts]


if not hasattr(_core, "find"):
    # Built without the scanner: find and find_many say so when called.
    def _no_scanner(*args, **kwargs):
        raise RuntimeError("this dlpvalidate was built without the scanner (vectorscan is needed)")

    find = find_many = _no_scanner
    find.__doc__ = "find() and find_many() need the scanner, which this build lacks."


class FileFinding(NamedTuple):
    """An identifier found in a file by scan_paths(), as `dlpvalidate scan
    --format jsonl` reports it: the file on disk, the chain through
    containers inside it ("letter.docx//word/document.xml"; None for the
    file's own text) and a PDF's page (None for text without pages); the
    line and column (bytes from 1) and the byte offset and length in that
    text; the code, its name and how likely it is; the match, masked but for
    its last four characters unless revealed; the judge's score (0 to 100)."""

    path: str
    inner: str | None
    page: int | None
    line: int
    column: int
    offset: int
    length: int
    code: int
    name: str
    likelihood: str
    match: str
    score: int


class ScanProblem(NamedTuple):
    """A file, or a member inside one, that was not read whole: it cannot
    be opened, is damaged or encrypted, or reached a limit."""

    path: str
    inner: str | None
    message: str


def _path_bytes(path):
    raw = os.fsencode(path)
    if b"\0" in raw:
        raise ValueError(f"path {os.fsdecode(raw)!r} contains a NUL byte")
    return raw


# Paths and chains as os.fsdecode() gives them, so that a name that is no
# UTF-8 still opens; a match or a message, readable, its odd bytes escaped.
def _inner(raw):
    return raw.decode("utf-8", "surrogateescape") if raw else None


def _readable(raw):
    return raw.decode("utf-8", "backslashreplace")


# The input layer's limits on what a file expands to, as the scan command's
# --max-... options name them, and the largest value each takes.
_LIMITS = {
    "max_nesting": 2**32 - 1,
    "max_member_bytes": 2**64 - 1,
    "max_file_bytes": 2**64 - 1,
    "max_ratio": 2**64 - 1,
    "max_entries": 2**32 - 1,
    "max_document_bytes": 2**64 - 1,
}


def _whole_number(name, value, most):
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} is a whole number, not {type(value).__name__}") from None
    if not 0 <= number <= most:
        raise ValueError(f"{name} is from 0 to {most}, not {number}")
    return number


def _limits(limits):
    # Those given, checked; None keeps the scan command's default.
    return {name: _whole_number(name, value, _LIMITS[name])
            for name, value in limits.items() if value is not None}


def list_files(paths, hidden=False, no_ignore=False, globs=(), max_filesize=0):
    """The files `dlpvalidate scan` reads of paths (files and directories),
    in its order, with its selection: hidden files, `.git/` and what
    `.gitignore`, `.ignore` and git's own excludes leave out are left out of
    directories unless `hidden` or `no_ignore`; `globs` as --glob takes them
    ("!" excludes); `max_filesize` in bytes (0: no bound), as
    --max-filesize. A path named is listed whatever the rules. Returns
    (paths, problems), problems a list of ScanProblems.

        >>> list_files(["/nonexistent"])[1][0].path
        '/nonexistent'
    """
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    max_filesize = _whole_number("max_filesize", max_filesize, 2**64 - 1)
    files, problems = _core.walk([_path_bytes(p) for p in paths], bool(hidden), bool(no_ignore),
                                 [str(g) for g in globs], max_filesize)
    return ([os.fsdecode(f) for f in files],
            [ScanProblem(os.fsdecode(path), None, _readable(message)) for path, message in problems])


def _scan_rows(files, codes, min_likelihood, reveal, binary, limits):
    # The native rows with the files' names: the Dask helper builds its
    # frames from these. `limits` as _limits() gives them.
    raw = [_path_bytes(f) for f in files]
    rows, problems = _core.scan_paths(raw, _code_numbers(codes), _level(min_likelihood),
                                      bool(reveal), bool(binary), limits)
    names = [os.fsdecode(f) for f in raw]
    return names, rows, problems


def scan_paths(paths, codes=None, min_likelihood="medium", reveal=False, binary=False, *,
               max_filesize=0, max_nesting=None, max_member_bytes=None, max_file_bytes=None,
               max_ratio=None, max_entries=None, max_document_bytes=None):
    """Scans files as `dlpvalidate scan` does, through the same input layer:
    compressed streams, archives, office documents, PDF, e-mail, HTML and
    UTF-16 read as text; directories walked as list_files() walks them.
    Returns (findings, problems): FileFindings in the order of the files and
    of their text, and ScanProblems. A file that cannot be read is a problem
    of its own, never an exception, and the rest are read. The GIL is
    released while the files are read and scanned. `binary` reads binary
    files of no known format as bytes (else they are skipped).

    The limits are the scan command's options of the same names
    (`max_nesting` is --max-nesting), in bytes where they are sizes; None
    keeps its default (8 containers deep, 1 GiB a member, 4 GiB a file, 200
    times the file's size, 100000 members, 256 MiB a document). A limit
    reached is a ScanProblem naming it.

        >>> findings, problems = scan_paths(["/nonexistent"])
        >>> findings, problems[0].message
        ([], 'No such file or directory')
    """
    limits = _limits({"max_nesting": max_nesting, "max_member_bytes": max_member_bytes,
                      "max_file_bytes": max_file_bytes, "max_ratio": max_ratio,
                      "max_entries": max_entries, "max_document_bytes": max_document_bytes})
    files, walk_problems = list_files(paths, max_filesize=max_filesize)
    names, rows, problems = _scan_rows(files, codes, min_likelihood, reveal, binary, limits)
    findings = [FileFinding(names[f], _inner(inner), page or None, line, column, offset, length,
                            code, Code(code).name, _LEVELS[level], _readable(match), score)
                for f, inner, page, line, column, offset, length, code, level, match, score in rows]
    return findings, walk_problems + [ScanProblem(names[f], _inner(where), _readable(message))
                                      for f, where, message in problems]


if not hasattr(_core, "scan_paths"):
    # Built without the input layer: scan_paths and list_files say so.
    def _no_sources(*args, **kwargs):
        raise RuntimeError(
            "this dlpvalidate was built without the scanner's input layer "
            "(vectorscan and libarchive are needed)"
        )

    scan_paths = list_files = _no_sources
    scan_paths.__doc__ = "scan_paths() and list_files() need the scanner's input layer, which this build lacks."


def set_names_dir(path):
    """Sets the directory that holds "spanish-name.txt" for code 123.

    Takes effect until the name file has been read, on the first code-123
    call that finds it; a directory without the file leaves code 123
    rejecting until one with it is set. A directory separator is added at
    the end when missing. The default is the list shipped in the package.

        >>> set_names_dir("/tmp/a\\0b")
        Traceback (most recent call last):
        ...
        ValueError: names directory contains a NUL byte
    """
    raw = os.fsencode(path)
    if b"\0" in raw:
        raise ValueError("names directory contains a NUL byte")
    if not raw.endswith(b"/"):
        raw += b"/"
    if len(raw) > _MAX_NAMES_DIR:
        raise ValueError(f"names directory is longer than {_MAX_NAMES_DIR} bytes")
    _core.set_names_dir(raw)


def free_names():
    """Releases the name lists. Once they have been loaded this is final:
    every later code-123 candidate is rejected."""
    _core.free_names()


try:
    set_names_dir(DEFAULT_NAMES_DIR)
except ValueError:  # a path longer than the library holds: code 123 rejects until one is set
    pass


def redact(document, codes=None, style="mask", keep_last=0, key=None, min_likelihood="medium"):
    """The document written again with every finding of the codes replaced,
    as `dlpvalidate redact` writes it: "mask" (each letter and digit as
    "*", separators kept, the last `keep_last` in clear), "label" ("[IBAN]"),
    "hash" (a pseudonym keyed with `key`, bytes or str: the same value gives
    the same pseudonym, and nobody without the key can test a guess) or
    "remove". The findings are find()'s with the same `min_likelihood`;
    overlapping ones are replaced as one span.

    A str comes back a str, redacted in characters (an accented letter is
    one); bytes come back bytes. `codes` is None (every code), a code, or
    an iterable of codes by number or name. The GIL is released while the
    document is searched.

        >>> redact("Pay GB82 WEST 1234 5698 7654 32, ref 12345678-Z.", codes=[102, 108])
        'Pay **** **** **** **** **** **, ref ********-*.'
        >>> redact("released 2022-01-05", codes=[105], min_likelihood="low")
        'released ****-**-**'
        >>> redact("Réglé à Zürich: GB82WEST12345698765432", codes="IBAN", keep_last=4)
        'Réglé à Zürich: ******************5432'
        >>> redact(b"ref 12345678-Z", codes=[108], style="label")
        b'ref [SPAIN_DNI]'
        >>> redact("GB82 WEST 1234 5698 7654 32", codes=[102], style="hash", key=b"an example key")
        'IBAN_d617ac581d20'
    """
    return _core.redact(document, _code_numbers(codes), _level(min_likelihood), style, keep_last, key)


def redact_many(documents, codes=None, style="mask", keep_last=0, key=None,
                min_likelihood="medium"):
    """redact() over a column: a list in order, or a pandas Series with the
    same index and name for a Series. A missing value (None, NaN) stays as
    it is.

        >>> redact_many(["ref 12345678-Z", None, "nothing"], codes=[108], style="label")
        ['ref [SPAIN_DNI]', None, 'nothing']
    """
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(documents, pandas.Series):
        out = _core.redact_rows(
            documents.tolist(), _code_numbers(codes), _level(min_likelihood), style, keep_last, key
        )
        return pandas.Series(out, index=documents.index, name=documents.name, dtype=object)
    return _core.redact_rows(
        documents, _code_numbers(codes), _level(min_likelihood), style, keep_last, key
    )


if not hasattr(_core, "redact"):
    # Built without the scanner and its sinks: redact and redact_many say so
    # when called.
    def _no_redaction(*args, **kwargs):
        raise RuntimeError(
            "this dlpvalidate was built without the scanner (vectorscan and OpenSSL are needed)"
        )

    redact = redact_many = _no_redaction
    redact.__doc__ = "redact() and redact_many() need the scanner, which this build lacks."
