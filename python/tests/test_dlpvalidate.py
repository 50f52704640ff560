"""Tests of the dlpvalidate package: the native module as installed (pip) or
laid out in a CMake build tree (PYTHONPATH=BUILD/python)."""

import ast
import doctest
import gc
import importlib
import mmap
import os
import re
import subprocess
import sys
import threading
from pathlib import Path

import pytest

import dlpvalidate
from dlpvalidate import Code

SOURCE_DIR = Path(__file__).resolve().parents[2]
PACKAGE_DIR = Path(dlpvalidate.__file__).resolve().parent
BLOCK = dlpvalidate._core.block_size
KINDS = {"length", "format", "date", "checksum", "component"}


def read_examples():
    """(code, candidate bytes) of examples/candidates.tsv: one or more per code."""
    rows = []
    for line in (SOURCE_DIR / "examples" / "candidates.tsv").read_bytes().splitlines():
        code, _, text = line.partition(b"\t")
        rows.append((int(code), text))
    return rows


def variants(text):
    """The candidate and the near misses that reach a validator's later steps:
    each byte changed, the last dropped, one added, case swapped, a NUL and
    a byte above 127 put in."""
    out = [text, text[:-1], text + b"0", text.swapcase(), text + b"\0", b"\xc3" + text]
    for i in range(len(text)):
        c = text[i]
        nxt = c + 1 if c not in (ord("9"), ord("Z"), ord("z")) else c - 1
        out.append(text[:i] + bytes([nxt]) + text[i + 1 :])
    return out


EXAMPLES = read_examples()
CODES = sorted({code for code, _ in EXAMPLES} | {int(c) for c in Code} | {0, 999, 2**32 - 1})
CORPUS = {code: [v for c, t in EXAMPLES for v in variants(t)] for code in CODES}


def run_python(source, *args, env=None):
    """A fresh interpreter: the name lists are process-wide and load once."""
    return subprocess.run(
        [sys.executable, "-c", source, *args], env=env, capture_output=True, text=True, timeout=120
    )


@pytest.mark.parametrize(
    "code, candidate, expected",
    [
        (105, "2020-02-29", True),
        (105, b"2020-02-29", True),
        (105, bytearray(b"2020-02-29"), True),
        (105, memoryview(b"2020-02-29"), True),
        (105, memoryview(b"x2020-02-29x")[1:-1], True),
        (105, b"2019-02-29", False),  # "2019-02-2" would pass: the whole length is judged
        (105, b"2020-02-29\0", False),  # NUL is part of the candidate, not its end
        (105, "", False),
        (105, bytearray(), False),
        (105, memoryview(b""), False),
        (Code.IBAN, "GB82WEST12345698765432", True),
        (Code.IBAN, "GB82WEST12345698765433", False),
        (123, "José García López", True),
        (123, "José García López".encode("latin-1"), False),  # the names are UTF-8
        (123, "García José", False),
        (999, "anything", True),  # no validator
        (999, b"\xff\0", True),
        (0, b"\xff", True),
        (0xFFFFFFFF, "x", True),
        (True, "x", True),  # an int all the same: code 1
    ],
)
def test_answers(code, candidate, expected):
    assert dlpvalidate.validate(code, candidate) is expected


def too_long():
    """A view of 2**31 bytes that costs no memory until read."""
    return memoryview(mmap.mmap(-1, 2**31))


@pytest.mark.parametrize("call", [dlpvalidate.validate, dlpvalidate.explain])
@pytest.mark.parametrize(
    "code, candidate, error, message",
    [
        (-1, "x", ValueError, "entity type code -1 is outside 0 to 4294967295"),
        (2**32, "x", ValueError, "outside 0 to 4294967295"),
        (2**100, "x", ValueError, "outside 0 to 4294967295"),
        ("105", "x", TypeError, "entity type code must be an int, not str"),
        (105.0, "x", TypeError, "must be an int, not float"),
        (105, None, TypeError, "candidate must be str, bytes, bytearray or memoryview, not NoneType"),
        (105, 20200229, TypeError, "not int"),
        (105, ["2020-02-29"], TypeError, "not list"),
        (105, "\ud800", UnicodeEncodeError, "surrogates not allowed"),
        (105, memoryview(b"2020-02-29")[::2], ValueError, "must be C-contiguous"),
        (105, too_long, OverflowError, "of 2147483648 bytes is longer than 2147483647"),
    ],
)
def test_bad_arguments(call, code, candidate, error, message):
    if callable(candidate):
        candidate = candidate()
    with pytest.raises(error, match=re.escape(message)):
        call(code, candidate)


def test_argument_count():
    with pytest.raises(TypeError, match="takes 2 arguments"):
        dlpvalidate.validate(105)
    with pytest.raises(TypeError, match="takes 2 positional arguments"):
        dlpvalidate.validate_many(105, [], [])


class TestWrites:
    """Codes 123 and 125 write into their candidate: into a writable buffer
    in place, never into an immutable object."""

    @pytest.mark.parametrize("call", [dlpvalidate.validate, lambda c, t: dlpvalidate.explain(c, t).accepted])
    def test_writable_buffers_are_judged_in_place(self, call):
        accepted = bytearray(b"ab12343")
        assert call(125, accepted) is True and accepted == b"AB12343"
        rejected = bytearray(b"ab12344")
        assert call(125, rejected) is False and rejected == b"AB12344"
        backing = bytearray(b"--ab12343--")
        assert call(125, memoryview(backing)[2:-2]) is True and backing == b"--AB12343--"
        name = bytearray("José García\r\nLópez".encode())
        assert call(123, name) is True
        assert name == "José García\0\0López".encode()

    def test_immutable_candidates_are_copied(self):
        for candidate in (b"ab12343", "ab12343", memoryview(b"ab12343"), "José García\r\n"):
            before = bytes(candidate) if isinstance(candidate, memoryview) else candidate
            code = 123 if "José" in str(before) else 125
            assert dlpvalidate.validate(code, candidate) is True
            after = bytes(candidate) if isinstance(candidate, memoryview) else candidate
            assert after == before

    def test_batches_copy_every_candidate(self):
        candidates = [b"ab12343", "ab12343", b"ab12344"]
        assert dlpvalidate.validate_many(125, candidates) == [True, True, False]
        assert candidates == [b"ab12343", "ab12343", b"ab12344"]

    def test_a_buffer_in_use_cannot_be_resized(self):
        # The module holds the bytearray's buffer while judging; once done,
        # the bytearray is free again.
        candidate = bytearray(b"ab12343")
        dlpvalidate.validate(125, candidate)
        candidate.extend(b"0")
        assert candidate == b"AB123430"


@pytest.mark.parametrize("code", CODES)
def test_batch_explain_and_single_calls_agree(code):
    candidates = CORPUS[code]
    expected = [dlpvalidate.validate(code, c) for c in candidates]
    assert dlpvalidate.validate_many(code, candidates) == expected
    as_text = [c.decode("utf-8", "replace") for c in candidates]
    assert dlpvalidate.validate_many(code, iter(as_text)) == [
        dlpvalidate.validate(code, t) for t in as_text
    ]
    for candidate, answer in zip(candidates, expected):
        verdict = dlpvalidate.explain(code, candidate)
        assert verdict.accepted is answer, candidate
        if answer:
            assert verdict[1:] == ("accepted", None, "")
        else:
            assert verdict.kind in KINDS and verdict.detail
            assert verdict.position is None or 0 <= verdict.position < len(candidate)


def test_rows_of_mixed_codes():
    # The Dask helpers' batch: each candidate under the code beside it, the
    # codes as ints or as an integer array; the answers as bytes of 0 and 1.
    rows = [(code, c) for code in CODES for c in CORPUS[code][:40]]
    rows *= BLOCK // len(rows) + 2
    rows.sort(key=lambda row: hash(row[1]))  # codes interleaved, 123 and 125 among them
    codes, texts = [r[0] for r in rows], [r[1] for r in rows]
    expected = bytes(dlpvalidate.validate(code, text) for code, text in rows)
    rows_of = dlpvalidate._core.validate_rows
    assert rows_of(codes, texts) == expected
    assert rows_of(105, texts) == bytes(dlpvalidate.validate_many(105, texts))
    assert rows_of([], []) == b""
    for bad_codes, candidates, message in [
        ([105], ["x", "y"], "no code for candidate 1"),
        ([105, 105], ["x"], "more codes than the 1 candidates"),
        ([105, -5], ["x", "y"], "code -5 is outside"),
    ]:
        with pytest.raises(ValueError, match=message):
            rows_of(bad_codes, candidates)
    np = pytest.importorskip("numpy")
    for dtype in ("int64", "uint32", "uint64"):
        assert rows_of(np.array(codes, dtype=dtype), texts) == expected
    small = [i for i, code in enumerate(codes) if code < 2**15]
    assert rows_of(np.array([codes[i] for i in small], dtype="int16"), [texts[i] for i in small]) == bytes(
        expected[i] for i in small
    )
    for array, message in [
        (np.array([105, -5]), "code -5 of row 1 is outside"),
        (np.array([2**32, 1], dtype="uint64"), "code 4294967296 of row 0 is outside"),
        (np.array([105]), "no code for candidate 1"),
        (np.array([105, 105, 105]), "more codes than the 2 candidates"),
    ]:
        with pytest.raises(ValueError, match=message):
            rows_of(array, ["x", "y"])


def test_explain_decides_a_length_at_dispatch():
    verdict = dlpvalidate.explain(Code.SPAIN_DNI, "12345678Z")
    assert (verdict.accepted, verdict.kind, verdict.position) == (False, "length", None)


class TestValidateMany:
    def test_empty_and_kinds_of_iterable(self):
        assert dlpvalidate.validate_many(105, []) == []
        assert dlpvalidate.validate_many(105, ()) == []
        assert dlpvalidate.validate_many(105, iter([])) == []
        dates = ["2020-02-29", b"2019-02-29"]
        assert dlpvalidate.validate_many(105, tuple(dates)) == [True, False]
        assert dlpvalidate.validate_many(105, {"2020-02-29": 1}) == [True]
        assert dlpvalidate.validate_many(105, (d for d in dates)) == [True, False]

    def test_more_candidates_than_one_block(self):
        dates = [f"2020-{m:02d}-{d:02d}" for m in range(1, 14) for d in range(0, 33)]
        dates *= 2 * BLOCK // len(dates) + 1
        expected = [dlpvalidate.validate(105, d) for d in dates]
        assert len(dates) > 2 * BLOCK and True in expected and False in expected
        assert dlpvalidate.validate_many(105, dates) == expected

    @pytest.mark.parametrize(
        "candidates, error, message",
        [
            ("2020-02-29", TypeError, "not one str (use validate)"),
            (b"2020-02-29", TypeError, "not one bytes"),
            (20200229, TypeError, "candidates must be an iterable, not int"),
            (["2020-02-29", 5], TypeError, "candidate 1 must be str or bytes, not int"),
            ([bytearray(b"x")], TypeError, "candidate 0 must be str or bytes, not bytearray"),
            (["2020-02-29", 1.5], TypeError, "candidate 1 must be str or bytes, not float"),
            ([float("inf")], TypeError, "candidate 0 must be str or bytes, not float"),
            (["ok", "\udc80"], UnicodeEncodeError, "surrogates not allowed"),
        ],
    )
    def test_bad_candidates(self, candidates, error, message):
        with pytest.raises(error, match=re.escape(message)):
            dlpvalidate.validate_many(105, candidates)

    def test_a_failing_generator_propagates_and_leaks_nothing(self):
        held = b"2020-02-29" * 3

        def generator():
            for _ in range(BLOCK + 10):  # so that a judged block came before
                yield held
            raise KeyError("half way")

        gc.collect()
        before = sys.getrefcount(held)
        for _ in range(3):
            with pytest.raises(KeyError, match="half way"):
                dlpvalidate.validate_many(105, generator())
        gc.collect()
        assert sys.getrefcount(held) == before

    @pytest.mark.parametrize("code", [105, 123, 125, 999])
    def test_a_missing_value_is_no_identifier(self, code):
        # Under every code, even one that accepts every candidate, and in
        # any block; the other candidates are judged as they would be alone.
        # The rows of the Dask helpers are judged alike.
        missing = [None, float("nan")]
        try:
            import numpy as np

            missing += [np.float64("nan"), np.float32("nan"), np.datetime64("NaT")]
            import pandas

            missing += [pandas.NA, pandas.NaT]
        except ImportError:
            pass
        texts = [c.decode("utf-8", "replace") for c in CORPUS[code][:50]]
        candidates = missing + texts * (BLOCK // len(texts) + 1) + missing
        expected = [False] * len(missing) + [dlpvalidate.validate(code, t) for t in texts] * (
            BLOCK // len(texts) + 1
        ) + [False] * len(missing)
        assert dlpvalidate.validate_many(code, candidates) == expected
        rows = dlpvalidate._core.validate_rows([code] * len(candidates), candidates)
        assert rows == bytes(expected)
        with pytest.raises(TypeError, match="candidate must be str"):
            dlpvalidate.validate(code, None)  # one call takes a candidate

    def test_threads_share_the_name_lists(self):
        names = ["José García López", "García José", "María de la Fuente", "John Smith"]
        expected = dlpvalidate.validate_many(123, names) * 500
        results = []

        def work(code):
            if code == 123:
                results.append(dlpvalidate.validate_many(123, names * 500) == expected)
            else:
                results.append(dlpvalidate.validate_many(105, ["2020-02-29"] * 2000) == [True] * 2000)

        threads = [threading.Thread(target=work, args=(123 if i % 2 else 105,)) for i in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        assert results == [True] * 8


class TestNumPy:
    @pytest.fixture(autouse=True)
    def numpy_or_skip(self):
        # Per test, so that an interpreter without NumPy runs the rest of
        # this file.
        self.numpy = pytest.importorskip("numpy")

    @pytest.mark.parametrize("code", [105, 102, 123, 125, 310, 999])
    def test_arrays_agree_with_lists(self, code):
        np = self.numpy
        texts = [c.decode("utf-8", "replace").rstrip("\0") for c in CORPUS[code]] + ["Íñigo Muñoz"]
        expected = dlpvalidate.validate_many(code, texts)
        for array in (np.array(texts), np.array(texts, dtype=object)):
            answers = dlpvalidate.validate_many(code, array)
            assert answers.dtype == np.bool_ and answers.tolist() == expected
        raw = [t.encode() for t in texts]
        answers = dlpvalidate.validate_many(code, np.array(raw))
        assert answers.tolist() == dlpvalidate.validate_many(code, raw)

    def test_shape_order_and_item_ends(self):
        np = self.numpy
        grid = np.array([["2020-02-29", "2019-02-29"], ["2020-12-31", "x"]])
        assert dlpvalidate.validate_many(105, grid).tolist() == [[True, False], [True, False]]
        assert dlpvalidate.validate_many(105, grid.T).tolist() == [[True, True], [False, False]]
        # An item ends at its trailing NULs, as NumPy reads it; inner NULs stay.
        padded = np.array([b"2020-02-29", b"2020-02-29\0\0", b"2020\0-02-29"], dtype="S12")
        assert dlpvalidate.validate_many(105, padded).tolist() == [True, True, False]
        assert dlpvalidate.validate_many(105, np.array([], dtype="U5")).tolist() == []
        gaps = np.array([["2020-02-29", None], [np.nan, "2020-12-31"]], dtype=object)
        assert dlpvalidate.validate_many(105, gaps).tolist() == [[True, False], [False, True]]

    def test_bad_arrays(self):
        np = self.numpy
        with pytest.raises(TypeError, match="must hold bytes, str or objects, not int64"):
            dlpvalidate.validate_many(105, np.arange(3))
        with pytest.raises(TypeError, match="candidate 1 must be str or bytes, not float"):
            dlpvalidate.validate_many(105, np.array(["2020-02-29", 1.5], dtype=object))
        surrogate = np.array(["ok", "x"])
        surrogate.view(np.uint32)[2] = 0xD800  # the first character of item 1
        with pytest.raises(ValueError, match="array item 1 has no UTF-8 form"):
            dlpvalidate.validate_many(105, surrogate)


class TestPandas:
    @pytest.fixture(autouse=True)
    def pandas_or_skip(self):
        self.pandas = pytest.importorskip("pandas")

    @pytest.mark.parametrize("dtype", [object, "string", "category"])
    def test_a_series_gives_a_series_of_the_same_index(self, dtype):
        pd = self.pandas
        values = ["2020-02-29", None, "2019-02-29", "2020-12-31", pd.NA]
        series = pd.Series(values, index=[50, 10, 40, 20, 30], name="dates", dtype=dtype)
        answers = dlpvalidate.validate_many(Code.DATE, series)
        assert isinstance(answers, pd.Series) and answers.dtype == bool
        assert answers.name == "dates" and answers.index.equals(series.index)
        assert answers.tolist() == [True, False, False, True, False]
        answers[10] = True  # an answer of its own, not a view of something read-only
        assert dlpvalidate.validate_many(105, pd.Series([], dtype=object)).tolist() == []
        index = pd.MultiIndex.from_tuples([(1, "a"), (1, "b"), (2, "a")])
        grouped = pd.Series(["2020-02-29"] * 3, index=index)
        assert dlpvalidate.validate_many(105, grouped).index.equals(grouped.index)

    def test_a_frame_column_with_gaps(self):
        pd = self.pandas
        frame = pd.DataFrame({"iban": ["GB82WEST12345698765432", None, "GB82WEST12345698765433"]})
        frame = frame.reindex([0, 1, 2, 3])  # a row of NaN
        assert dlpvalidate.validate_many(102, frame["iban"]).tolist() == [True, False, False, False]


class TestCodes:
    def test_names_from_the_table(self):
        assert Code.IBAN == 102 and Code.AUSTRIA_PHONE == 343 and Code(108).name == "SPAIN_DNI"
        # The names of the earlier naming stay, as aliases.
        assert Code.PHONE_AUSTRIA is Code.AUSTRIA_PHONE and Code["PHONE_SWEDEN"] == 367
        rows = dlpvalidate.codes()
        assert [row.code for row in rows] == sorted(int(c) for c in Code)
        assert all(row.description and row.validator for row in rows)
        assert len({row.name for row in rows}) == len(rows)
        assert all(re.fullmatch(r"[A-Z][A-Z0-9_]*", row.name) for row in rows)

    def test_every_named_code_has_a_validator(self):
        # A code without one accepts everything, even nothing at all.
        for code in Code:
            assert not all(dlpvalidate.validate(code, t) for t in (b"", b"\0", b"\xff" * 40)), code

    def test_stub_names_every_code(self):
        tree = ast.parse((PACKAGE_DIR / "__init__.pyi").read_text())
        (code_class,) = [n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Code"]
        in_stub = {t.targets[0].id: t.value.value for t in code_class.body if isinstance(t, ast.Assign)}
        assert in_stub == {name: int(c) for name, c in Code.__members__.items()}
        named = {n.name for n in tree.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
        assert named >= set(dlpvalidate.__all__)


def test_version_is_the_projects():
    cmake_lists = (SOURCE_DIR / "CMakeLists.txt").read_text()
    assert re.search(r"project\(dlpvalidate VERSION (\S+)", cmake_lists)[1] == dlpvalidate.__version__


def test_package_ships_typing_and_the_name_list():
    assert (PACKAGE_DIR / "py.typed").is_file()
    assert (PACKAGE_DIR / "dask.pyi").is_file()
    assert dlpvalidate.DEFAULT_NAMES_DIR == PACKAGE_DIR
    shipped = (SOURCE_DIR / "data" / "spanish-name.txt").read_bytes()
    assert (dlpvalidate.DEFAULT_NAMES_DIR / "spanish-name.txt").read_bytes() == shipped


def test_doctests():
    modules = [dlpvalidate]
    try:
        modules.append(importlib.import_module("dlpvalidate.dask"))
    except ImportError:  # no Dask here
        pass
    for module in modules:
        result = doctest.testmod(module, optionflags=doctest.ELLIPSIS)
        assert result.failed == 0 and result.attempted > 0, module
    guide = SOURCE_DIR / "docs" / "python.md"
    result = doctest.testfile(str(guide), module_relative=False, encoding="utf-8")
    assert result.failed == 0 and result.attempted > 0


NAMES_SCRIPT = """
import sys
import dlpvalidate
dlpvalidate.set_names_dir(sys.argv[1])
print(dlpvalidate.validate(123, "Zebulon Quixotez"))
if len(sys.argv) > 2:
    dlpvalidate.set_names_dir(sys.argv[2])
print(dlpvalidate.validate_many(123, ["Zebulon Quixotez", "José García"]))
dlpvalidate.free_names()
print(dlpvalidate.validate(123, "Zebulon Quixotez"))
"""


LOADING_SCRIPT = """
import sys
import dlpvalidate
answers = [
    dlpvalidate.validate(123, "José García"),
    dlpvalidate.validate_many(123, ["María López"]),
    dlpvalidate.explain(123, "Xyzzy Plugh").accepted,
]
sys.stderr.write(repr(answers))
"""


def test_loading_the_names_writes_nothing_to_standard_output():
    # The loader writes a line of its own when it reads the file; were it to
    # reach file descriptor 1, it would be in the program's output.
    result = run_python(LOADING_SCRIPT)
    assert result.returncode == 0, result.stderr
    assert (result.stdout, result.stderr) == ("", "[True, [True], False]")


class TestNamesDirectory:
    @pytest.fixture
    def names(self, tmp_path):
        directory = tmp_path / "names"
        directory.mkdir()
        (directory / "spanish-name.txt").write_bytes(
            b"FIRST-NAME-TOTAL=1\nzebulon\nLAST-NAME-TOTAL=1\nquixotez\n"
        )
        return directory

    def lines(self, *args):
        result = run_python(NAMES_SCRIPT, *map(str, args))
        assert result.returncode == 0, result.stderr
        return result.stdout.splitlines()

    def test_a_directory_without_trailing_separator(self, names):
        assert self.lines(names) == ["True", "[True, False]", "False"]

    def test_a_missing_directory_rejects_until_one_is_found(self, names, tmp_path):
        assert self.lines(tmp_path / "missing", names) == ["False", "[True, False]", "False"]

    def test_the_default_is_the_shipped_list(self):
        result = run_python("import dlpvalidate; print(dlpvalidate.validate(123, 'Íñigo Muñoz'))")
        assert result.returncode == 0, result.stderr
        assert result.stdout.splitlines()[-1] == "True"

    @pytest.mark.parametrize(
        "path, message",
        [
            ("/tmp/a\0b", "contains a NUL byte"),
            ("/" + "d" * 1022, "longer than 1023 bytes"),  # 1024 with the added separator
            (b"/tmp/\0", "contains a NUL byte"),
        ],
    )
    def test_rejected_paths(self, path, message):
        with pytest.raises(ValueError, match=message):
            dlpvalidate.set_names_dir(path)


def test_readme_example():
    result = run_python((SOURCE_DIR / "examples" / "python" / "example.py").read_text())
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        "True",
        "False",
        "True",
        "True bytearray(b'AB12343')",
        "True",
    ]


needs_scanner = pytest.mark.skipif(not hasattr(dlpvalidate._core, "find"), reason="built without the scanner")


@needs_scanner
class TestFind:
    TEXT = "Señor José, IBAN: GB82 WEST 1234 5698 7654 32; DNI 12345678-Z; released 2022-01-05."

    def test_character_offsets_for_str_byte_offsets_for_bytes(self):
        found = dlpvalidate.find(self.TEXT, codes=[102, 108])
        assert [(f.code, f.name, f.likelihood) for f in found] == [
            (102, "IBAN", "high"), (108, "SPAIN_DNI", "high")]
        for f in found:
            assert self.TEXT[f.start:f.end] == f.text
        raw = self.TEXT.encode()
        for f, b in zip(found, dlpvalidate.find(raw, codes=[102, 108])):
            assert raw[b.start:b.end] == b.text == f.text.encode()
            assert b.start > f.start  # the accented letters before count two bytes each

    def test_levels_and_codes_by_name_or_member(self):
        assert dlpvalidate.find(self.TEXT, codes=[105]) == []
        (date,) = dlpvalidate.find(self.TEXT, codes=[105], min_likelihood="low")
        assert (date.text, date.likelihood) == ("2022-01-05", "low")
        by_name = dlpvalidate.find(self.TEXT, codes=["IBAN", Code.SPAIN_DNI], min_likelihood="high")
        assert [f.code for f in by_name] == [102, 108]
        assert [f.code for f in dlpvalidate.find(self.TEXT, codes="IBAN")] == [102]

    def test_every_code_starts_from_the_shipped_databases(self, tmp_path):
        # The package's pattern-databases.hsdb serves: nothing is compiled
        # into an empty cache.
        env = dict(os.environ, DLPVALIDATE_CACHE_DIR=str(tmp_path))
        done = run_python("import dlpvalidate; print(len(dlpvalidate.find('DNI 12345678-Z')))",
                          env=env)
        assert (done.returncode, done.stdout) == (0, "1\n"), done.stderr
        assert list(tmp_path.iterdir()) == []

    def test_one_finding_per_span(self):
        (phone,) = dlpvalidate.find("Tel. +34 967 48 28 21", min_likelihood="low")
        assert (phone.name, phone.text) == ("SPAIN_PHONE", "+34 967 48 28 21")

    @pytest.mark.parametrize(
        "call, error",
        [
            (lambda: dlpvalidate.find(12), TypeError),
            (lambda: dlpvalidate.find("x", min_likelihood="certain"), ValueError),
            (lambda: dlpvalidate.find("x", codes=[112]), ValueError),
            (lambda: dlpvalidate.find("x", codes=["NO_SUCH_CODE"]), KeyError),
            (lambda: dlpvalidate.find("x", codes=[]), ValueError),
            (lambda: dlpvalidate.find_many(["x", 12]), TypeError),
        ],
    )
    def test_bad_arguments(self, call, error):
        with pytest.raises(error):
            call()

    def test_lone_surrogates_and_bytes_that_are_not_utf8(self):
        text = "\udc80 DNI 12345678-Z"
        (f,) = dlpvalidate.find(text)
        assert text[f.start:f.end] == "12345678-Z"
        (b,) = dlpvalidate.find(b"\xff\xfe DNI 12345678-Z")
        assert b.start == 7

    def test_find_many_in_threads_as_find(self):
        texts = [self.TEXT, b"DNI 12345678-Z", "", "nothing"] * 50
        expected = [dlpvalidate.find(t) for t in texts]
        results = [None] * 4

        def run(i):
            results[i] = dlpvalidate.find_many(texts)

        threads = [threading.Thread(target=run, args=(i,)) for i in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        assert all(r == expected for r in results)
        assert dlpvalidate.find_many(t for t in texts[:2]) == expected[:2]
        assert dlpvalidate.find_many([None, float("nan"), b"DNI 12345678-Z"]) == [[], [], expected[1]]
