"""Tests of the Python binding, against the built shared library.

ctest runs them with DLPVALIDATE_LIBRARY naming the library it built; run by
hand they fall back to the binding's own search.
"""

import ctypes
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

PYTHON_DIR = Path(__file__).resolve().parents[1]
SOURCE_DIR = PYTHON_DIR.parent
sys.path.insert(0, str(PYTHON_DIR))

import dlpvalidate  # noqa: E402


def run_python(code, *args, env=None, cwd=None):
    """Runs `code` in a fresh interpreter (the name lists are process-wide and
    load once, so tests of them need a process each)."""
    if env is None:
        env = dict(os.environ, PYTHONPATH=str(PYTHON_DIR))
    return subprocess.run(
        [sys.executable, "-c", code, *args], env=env, cwd=cwd, capture_output=True, text=True
    )


@pytest.mark.parametrize(
    "code, candidate, expected",
    [
        (105, "2020-02-29", True),
        (105, b"2020-02-29", True),
        (105, bytearray(b"2020-02-29"), True),
        (105, b"2019-02-29", False),  # "2019-02-2" would pass: the whole length is passed
        (105, b"2020-02-29\0", False),  # NUL is part of the candidate, not its end
        (105, "", False),
        (105, bytearray(), False),
        (999, "anything", True),  # no validator
        (999, b"", True),
        (0, b"\xff", True),
        (0xFFFFFFFF, "x", True),
    ],
)
def test_answers(code, candidate, expected):
    assert dlpvalidate.validate(code, candidate) is expected


@pytest.mark.parametrize(
    "code, candidate, error",
    [
        (-1, "x", ValueError),  # ctypes alone would wrap it to 4294967295
        (2**32, "x", ValueError),
        (105, None, TypeError),
        (105, 20200229, TypeError),
        (105, "\ud800", UnicodeEncodeError),  # a lone surrogate has no UTF-8 form
    ],
)
def test_bad_arguments(code, candidate, error):
    with pytest.raises(error):
        dlpvalidate.validate(code, candidate)


class FakeEntry:
    """Stands in for the library's validation entry: records what it was
    handed and writes into the buffer, as codes 123 and 125 do."""

    def __init__(self, answer=1):
        self.answer = answer
        self.calls = []
        self.function = ctypes.CFUNCTYPE(
            ctypes.c_int, ctypes.c_uint32, ctypes.POINTER(ctypes.c_char), ctypes.c_int32
        )(self._call)

    def _call(self, code, text, length):
        address = ctypes.cast(text, ctypes.c_void_p).value
        seen = ctypes.string_at(text, length)
        self.calls.append((code, address, seen, length, dlpvalidate._names_lock.locked()))
        if length > 0:
            text[0] = b"#"
        return self.answer


@pytest.fixture
def fake_entry(monkeypatch):
    fake = FakeEntry()
    monkeypatch.setattr(dlpvalidate, "_entry", fake.function)
    return fake


class TestCandidateBuffer:
    def test_bytearray_is_passed_in_place(self, fake_entry):
        candidate = bytearray(b"ab12343")
        assert dlpvalidate.validate(125, candidate) is True
        _, address, seen, length, _ = fake_entry.calls[0]
        assert address == ctypes.addressof((ctypes.c_char * 7).from_buffer(candidate))
        assert (seen, length) == (b"ab12343", 7)
        assert candidate == bytearray(b"#b12343")

    def test_bytes_and_str_are_copied(self, fake_entry):
        candidate = b"ab12343"
        dlpvalidate.validate(125, candidate)
        text = "ab12343"
        dlpvalidate.validate(125, text)
        assert candidate == b"ab12343" and text == "ab12343"
        assert [call[2] for call in fake_entry.calls] == [b"ab12343", b"ab12343"]

    def test_str_is_encoded_as_utf8(self, fake_entry):
        dlpvalidate.validate(123, "JOSÉ MUÑOZ")
        _, _, seen, length, _ = fake_entry.calls[0]
        assert seen == "JOSÉ MUÑOZ".encode("utf-8") and length == 12

    def test_answer_zero_is_false(self, fake_entry):
        fake_entry.answer = 0
        assert dlpvalidate.validate(105, b"x") is False

    def test_only_name_calls_are_serialised(self, fake_entry):
        dlpvalidate.validate(123, "Juan Garcia")
        dlpvalidate.validate(105, "2020-02-29")
        assert [(call[0], call[4]) for call in fake_entry.calls] == [(123, True), (105, False)]
        assert not dlpvalidate._names_lock.locked()


def test_code_125_upper_cases_the_callers_bytearray():
    accepted = bytearray(b"ab12343")
    assert dlpvalidate.validate(125, accepted) is True
    assert accepted == bytearray(b"AB12343")
    rejected = bytearray(b"ab12344")
    assert dlpvalidate.validate(125, rejected) is False
    assert rejected == bytearray(b"AB12344")
    unchanged = b"ab12343"
    assert dlpvalidate.validate(125, unchanged) is True
    assert unchanged == b"ab12343"


@pytest.mark.parametrize(
    "path, error",
    [
        ("/tmp/a\0b", ValueError),
        ("/" + "d" * 1022, ValueError),  # 1024 bytes with the added separator
    ],
)
def test_set_names_dir_rejects(path, error):
    with pytest.raises(error):
        dlpvalidate.set_names_dir(path)


NAMES_SCRIPT = """
import sys
import dlpvalidate
dlpvalidate.set_names_dir(sys.argv[1])
print(dlpvalidate.validate(123, "JOSÉ LÓPEZ"))
candidate = bytearray(b"Zebulon Quixotez\\r\\n")
print(dlpvalidate.validate(123, candidate), bytes(candidate))
print(dlpvalidate.validate(123, "Quixotez Zebulon"))
dlpvalidate.free_names()
print(dlpvalidate.validate(123, "Jose Lopez"))
"""


def test_names_from_a_directory_without_trailing_separator(tmp_path):
    names = tmp_path / "names"
    names.mkdir()
    (names / "spanish-name.txt").write_bytes(
        b"FIRST-NAME-TOTAL=2\njose\nzebulon\nLAST-NAME-TOTAL=2\nlopez\nquixotez\n"
    )
    result = run_python(NAMES_SCRIPT, str(names), cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    lines = [line for line in result.stdout.splitlines() if line != "At the last of lname"]
    assert lines == ["True", "True b'Zebulon Quixotez\\x00\\x00'", "False", "False"]


class TestLibrarySearch:
    """The package copied out of the source tree, so that only what a test
    puts beside it (or the loader) can provide the library."""

    @pytest.fixture
    def built_library(self):
        path = Path(dlpvalidate.library_path)
        if not path.is_file():
            pytest.skip("the library was found by the loader, not as a file")
        return path

    @pytest.fixture
    def package_copy(self, tmp_path):
        shutil.copytree(PYTHON_DIR / "dlpvalidate", tmp_path / "dlpvalidate")
        return tmp_path

    def env(self, package_copy, **extra):
        unset = ("DLPVALIDATE_LIBRARY", "LD_LIBRARY_PATH")
        env = {k: v for k, v in os.environ.items() if k not in unset}
        env["PYTHONPATH"] = str(package_copy)
        env.update(extra)
        return env

    def load(self, package_copy, **extra):
        return run_python(
            "import dlpvalidate\n"
            "print(dlpvalidate.library_path, dlpvalidate.validate(105, '2019-02-29'))",
            env=self.env(package_copy, **extra),
            cwd=package_copy,
        )

    def test_environment_variable_wins_and_is_not_second_guessed(self, package_copy, built_library):
        shutil.copy(built_library, package_copy / "dlpvalidate" / "libdlpvalidate.so.1")
        missing = package_copy / "missing.so"
        result = self.load(package_copy, DLPVALIDATE_LIBRARY=str(missing))
        assert result.returncode != 0 and "missing.so" in result.stderr

    def test_library_inside_the_package(self, package_copy, built_library):
        beside = package_copy / "dlpvalidate" / "libdlpvalidate.so.1"
        shutil.copy(built_library, beside)
        result = self.load(package_copy)
        assert result.returncode == 0, result.stderr
        assert result.stdout.split() == [str(beside), "False"]

    def test_system_loader(self, package_copy, built_library):
        result = self.load(package_copy, LD_LIBRARY_PATH=str(built_library.parent))
        assert result.returncode == 0, result.stderr
        assert result.stdout.split() == ["libdlpvalidate.so.1", "False"]

    def test_not_found_says_how_to_fix(self, package_copy, built_library):
        probe = run_python(
            "import ctypes; ctypes.CDLL('libdlpvalidate.so.1')", env=self.env(package_copy)
        )
        if probe.returncode == 0:
            pytest.skip("an installed libdlpvalidate.so.1 is on the loader's path")
        result = self.load(package_copy)
        assert result.returncode != 0
        assert "DLPVALIDATE_LIBRARY" in result.stderr


def test_readme_example():
    result = run_python((SOURCE_DIR / "examples" / "python" / "example.py").read_text())
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        "True",
        "False",
        "True",
        "True bytearray(b'AB12343')",
    ]
