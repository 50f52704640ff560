"""The build backend's own parts that need no compiler: its reading of
pyproject.toml on every interpreter (tomllib came in 3.11) and the source
distribution it packs. scripts/check-python installs from that sdist."""

import re
import tarfile
import types
from pathlib import Path

import pytest

SOURCE_DIR = Path(__file__).resolve().parents[2]
PACKAGE_DIR = SOURCE_DIR / "python"


def load_module(name, path):
    """The module in the file at path, run under name and not imported."""
    module = types.ModuleType(name)
    module.__file__ = str(path)
    exec(compile(Path(path).read_text(encoding="utf-8"), str(path), "exec"), module.__dict__)
    return module


def load_backend():
    return load_module(
        "dlpvalidate_build_under_test", PACKAGE_DIR / "build_backend" / "dlpvalidate_build.py"
    )


backend = load_backend()

TOML_CASES = [
    # Everything the reader takes, as tomllib reads it.
    (
        '# a comment\n[project]\nname = "x"  # after a value\nversion = \'1.0\'\n'
        'flag = true\noff = false\ncount = -12\nbig = 1_000\n'
        '"quoted key" = "a \\"b\\" \\\\ \\t \\u00e9 \\U0001F600"\n'
        'list = [\n  "a", # one\n  \'b\',\n\n]\nnested = [["a"], []]\n'
        "[project.optional-dependencies]\nnumpy = []\n"
        '[tool . "x.y"]\nz = 1\n',
        {
            "project": {
                "name": "x",
                "version": "1.0",
                "flag": True,
                "off": False,
                "count": -12,
                "big": 1000,
                "quoted key": 'a "b" \\ \t \u00e9 \U0001F600',
                "list": ["a", "b"],
                "nested": [["a"], []],
                "optional-dependencies": {"numpy": []},
            },
            "tool": {"x.y": {"z": 1}},
        },
    ),
    ("a.b = 1\na.c = [1, 2]\r\n", {"a": {"b": 1, "c": [1, 2]}}),
    ("", {}),
]


@pytest.mark.parametrize("text, expected", TOML_CASES)
def test_the_toml_it_reads(text, expected):
    assert backend._read_toml(text) == expected
    tomllib = pytest.importorskip("tomllib")
    assert tomllib.loads(text) == expected


def test_reads_the_packages_pyproject_as_tomllib_does():
    text = (PACKAGE_DIR / "pyproject.toml").read_text(encoding="utf-8")
    read = backend._read_toml(text)
    assert read["build-system"]["build-backend"] == "dlpvalidate_build"
    assert read["project"]["requires-python"] == ">=3.8"
    tomllib = pytest.importorskip("tomllib")
    assert tomllib.loads(text) == read


@pytest.mark.parametrize(
    "text, message",
    [
        ('a = """x"""', "multi-line strings are not read"),
        ("a = 1.5", "unsupported value"),
        ("a = 1979-05-27", "unsupported value"),
        ("a = {b = 1}", "unsupported value"),
        ("[[a]]\nb = 1", "arrays of tables are not read"),
        ("a = 1\na = 2", "line 2: a is defined twice"),
        ("[a]\n[a]", "line 2: [a] is defined twice"),
        ('a = "x', "unterminated string"),
        ('a = "\\q"', "unknown escape"),
        ("a = [1 2]", "expected ',' or ']'"),
        ("a = 1 b = 2", "expected the end of the line"),
        ("= 1", "expected a key"),
    ],
)
def test_refuses_what_it_does_not_read(text, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        backend._read_toml(text)


def test_metadata_names_the_supported_versions():
    metadata = backend._metadata_text()
    assert "Name: dlpvalidate\n" in metadata and "Requires-Python: >=3.8\n" in metadata
    assert 'Requires-Dist: numpy; extra == "numpy"\n' in metadata


class TestSourceDistribution:
    @pytest.fixture(scope="class")
    def sdist(self, tmp_path_factory):
        directory = tmp_path_factory.mktemp("sdist")
        name = backend.build_sdist(str(directory))
        return directory / name

    def members(self, sdist):
        with tarfile.open(sdist) as archive:
            return {m.name: m for m in archive.getmembers()}

    def test_holds_the_source_tree_with_pyproject_at_its_top(self, sdist):
        base = f"dlpvalidate-{backend._version()}"
        assert sdist.name == f"{base}.tar.gz"
        members = self.members(sdist)
        assert all(name.startswith(base + "/") for name in members)
        names = {name[len(base) + 1 :] for name in members}
        for needed in (
            "PKG-INFO",
            "pyproject.toml",
            "CMakeLists.txt",
            "LICENSE",
            "data/spanish-name.txt",
            "include/dlpvalidate.h",
            "python/CMakeLists.txt",
            "python/src/module.cpp",
            "python/dlpvalidate/__init__.py",
            "python/build_backend/dlpvalidate_build.py",
        ):
            assert needed in names, needed
        assert not [n for n in names if any(part.startswith(".") for part in n.split("/"))]
        assert not [n for n in names if "__pycache__" in n or n.startswith("build")]
        assert not [n for n in names if n.endswith("CMakeCache.txt")]
        assert all(m.isfile() for m in members.values())

    def test_its_pyproject_points_at_the_backend_inside(self, sdist):
        base = sdist.name[: -len(".tar.gz")]
        with tarfile.open(sdist) as archive:
            top = archive.extractfile(f"{base}/pyproject.toml").read().decode()
            info = archive.extractfile(f"{base}/PKG-INFO").read().decode()
        own = backend._read_toml((PACKAGE_DIR / "pyproject.toml").read_text(encoding="utf-8"))
        read = backend._read_toml(top)
        assert read["build-system"]["backend-path"] == ["python/build_backend"]
        read["build-system"]["backend-path"] = own["build-system"]["backend-path"]
        assert read == own
        assert info == backend._metadata_text()

    def test_the_same_tree_packs_the_same_bytes(self, sdist, tmp_path):
        again = tmp_path / backend.build_sdist(str(tmp_path))
        assert again.read_bytes() == sdist.read_bytes()
        member = self.members(sdist)[f"{sdist.name[:-7]}/scripts/check-python"]
        assert member.mode == 0o755 and member.uid == 0 and member.uname == ""

    def test_an_unpacked_sdist_packs_itself_again(self, sdist, tmp_path):
        # The "data" filter, where there is one, refuses what an archive
        # from elsewhere should not do (links out, devices).
        safe = {"filter": "data"} if hasattr(tarfile, "data_filter") else {}
        with tarfile.open(sdist) as archive:
            archive.extractall(tmp_path, **safe)
        unpacked = tmp_path / sdist.name[: -len(".tar.gz")]
        inner = load_module(
            "dlpvalidate_build_unpacked", unpacked / "python" / "build_backend" / "dlpvalidate_build.py"
        )
        out = tmp_path / "again"
        out.mkdir()
        assert (out / inner.build_sdist(str(out))).read_bytes() == sdist.read_bytes()
