"""The build backend of the dlpvalidate package (PEP 517).

The wheel holds a native module built from the C++ sources of the source
tree this directory sits in, so the build is the project's CMake build of
the module's target; this backend only runs it and packs what it lays out.
It needs nothing but the interpreter's standard library (of every version
the package supports, so it reads pyproject.toml itself: tomllib came in
3.11), CMake and a C++ compiler: a bare venv has no `wheel` package for
setuptools to build with, and there may be no package index to fetch one
from.

The source distribution is the source tree with this package's
pyproject.toml copied to its top, pointing at this backend, so that a
wheel builds from it as from a checkout.

Config settings (pip's --config-settings): jobs=N, the build's parallelism
(default: DLPV_BUILD_JOBS, else at most 4); build-dir=DIR, a build tree to
keep and reuse (default: a temporary one).
"""

import base64
import gzip
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import zipfile
from pathlib import Path

PACKAGE_DIR = Path(__file__).resolve().parent.parent
SOURCE_DIR = PACKAGE_DIR.parent
NAME = "dlpvalidate"


# The part of TOML that pyproject.toml is written in: [tables], keys bare
# or quoted, and values that are strings, booleans, integers or arrays of
# them (over several lines, with comments). Anything else is refused, never
# guessed at.
_BARE_KEY = re.compile(r"[A-Za-z0-9_-]+")
_ESCAPES = {"b": "\b", "t": "\t", "n": "\n", "f": "\f", "r": "\r", '"': '"', "\\": "\\"}


class _TomlReader:
    def __init__(self, text, source):
        self.text = text.replace("\r\n", "\n")
        self.source = source
        self.pos = 0

    def fail(self, what):
        line = self.text.count("\n", 0, self.pos) + 1
        raise ValueError(f"{self.source}, line {line}: {what} (this backend reads a subset of TOML)")

    def skip(self, newlines):
        while self.pos < len(self.text):
            c = self.text[self.pos]
            if c in " \t" or (newlines and c == "\n"):
                self.pos += 1
            elif c == "#":
                end = self.text.find("\n", self.pos)
                self.pos = len(self.text) if end < 0 else end
            else:
                break

    def peek(self):
        return self.text[self.pos] if self.pos < len(self.text) else ""

    def at_quote(self):
        return self.peek() != "" and self.peek() in "\"'"

    def expect(self, literal):
        if not self.text.startswith(literal, self.pos):
            self.fail(f"expected {literal!r}")
        self.pos += len(literal)

    def end_of_line(self):
        self.skip(newlines=False)
        if self.peek() not in ("", "\n"):
            self.fail("expected the end of the line")

    def key(self):
        if self.at_quote():
            return self.string()
        found = _BARE_KEY.match(self.text, self.pos)
        if not found:
            self.fail("expected a key")
        self.pos = found.end()
        return found.group()

    def dotted_key(self):
        parts = [self.key()]
        self.skip(newlines=False)
        while self.peek() == ".":
            self.pos += 1
            self.skip(newlines=False)
            parts.append(self.key())
            self.skip(newlines=False)
        return parts

    def string(self):
        quote = self.peek()
        if self.text.startswith(quote * 3, self.pos):
            self.fail("multi-line strings are not read")
        self.pos += 1
        out = []
        while True:
            c = self.peek()
            if c in ("", "\n"):
                self.fail("unterminated string")
            self.pos += 1
            if c == quote:
                return "".join(out)
            if c == "\\" and quote == '"':
                e = self.peek()
                self.pos += 1
                if e in _ESCAPES:
                    out.append(_ESCAPES[e])
                elif e in "uU":
                    width = 4 if e == "u" else 8
                    digits = self.text[self.pos : self.pos + width]
                    if not re.fullmatch(r"[0-9A-Fa-f]{%d}" % width, digits):
                        self.fail("bad unicode escape")
                    out.append(chr(int(digits, 16)))
                    self.pos += width
                else:
                    self.fail(f"unknown escape \\{e}")
            else:
                out.append(c)

    def value(self):
        if self.at_quote():
            return self.string()
        if self.peek() == "[":
            self.pos += 1
            items = []
            while True:
                self.skip(newlines=True)
                if self.peek() == "]":
                    self.pos += 1
                    return items
                items.append(self.value())
                self.skip(newlines=True)
                if self.peek() == ",":
                    self.pos += 1
                elif self.peek() != "]":
                    self.fail("expected ',' or ']' in an array")
        for word, meaning in (("true", True), ("false", False)):
            if self.text.startswith(word, self.pos):
                self.pos += len(word)
                return meaning
        found = re.compile(r"[+-]?(0|[1-9](_?[0-9])*)(?![0-9A-Za-z_.:-])").match(self.text, self.pos)
        if found:
            self.pos = found.end()
            return int(found.group().replace("_", ""))
        self.fail("unsupported value")


def _place(table, keys, value, reader):
    for key in keys[:-1]:
        table = table.setdefault(key, {})
        if not isinstance(table, dict):
            reader.fail(f"{key} is not a table")
    if keys[-1] in table:
        reader.fail(f"{'.'.join(keys)} is defined twice")
    table[keys[-1]] = value


def _read_toml(text, source="pyproject.toml"):
    reader = _TomlReader(text, source)
    document = {}
    table = document
    headers = set()
    while True:
        reader.skip(newlines=True)
        if reader.peek() == "":
            return document
        if reader.peek() == "[":
            reader.pos += 1
            if reader.peek() == "[":
                reader.fail("arrays of tables are not read")
            reader.skip(newlines=False)
            keys = reader.dotted_key()
            reader.expect("]")
            reader.end_of_line()
            if tuple(keys) in headers:
                reader.fail(f"[{'.'.join(keys)}] is defined twice")
            headers.add(tuple(keys))
            table = document
            for key in keys:
                table = table.setdefault(key, {})
                if not isinstance(table, dict):
                    reader.fail(f"{key} is not a table")
            continue
        keys = reader.dotted_key()
        reader.expect("=")
        reader.skip(newlines=False)
        _place(table, keys, reader.value(), reader)
        reader.end_of_line()


def _pyproject():
    path = PACKAGE_DIR / "pyproject.toml"
    return _read_toml(path.read_text(encoding="utf-8"), str(path))["project"]


def _version():
    cmake_lists = SOURCE_DIR / "CMakeLists.txt"
    if not cmake_lists.is_file():
        raise RuntimeError(
            f"{NAME} builds from its source tree: {cmake_lists} is missing "
            "(install from the checkout's python/ directory, or from a source distribution)"
        )
    found = re.search(r"project\(\s*dlpvalidate\s+VERSION\s+([0-9.]+)", cmake_lists.read_text())
    if not found:
        raise RuntimeError(f"no project(dlpvalidate VERSION ...) in {cmake_lists}")
    return found.group(1)


def _tag():
    version = f"{sys.version_info.major}{sys.version_info.minor}"
    interpreter = {"cpython": "cp", "pypy": "pp"}.get(sys.implementation.name, "py") + version
    platform = re.sub(r"[^A-Za-z0-9]", "_", sysconfig.get_platform())
    return f"{interpreter}-{interpreter}-{platform}"


def _dist_info_name():
    return f"{NAME}-{_version()}.dist-info"


def _metadata_text():
    project = _pyproject()
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {NAME}",
        f"Version: {_version()}",
        f"Summary: {project['description']}",
        f"Requires-Python: {project['requires-python']}",
    ]
    lines += [f"Classifier: {c}" for c in project.get("classifiers", [])]
    for extra, requirements in project.get("optional-dependencies", {}).items():
        lines.append(f"Provides-Extra: {extra}")
        lines += [f'Requires-Dist: {r}; extra == "{extra}"' for r in requirements]
    return "\n".join(lines) + "\n"


def _wheel_text():
    return (
        "Wheel-Version: 1.0\nGenerator: dlpvalidate_build\nRoot-Is-Purelib: false\n"
        f"Tag: {_tag()}\n"
    )


def get_requires_for_build_wheel(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    dist_info = Path(metadata_directory) / _dist_info_name()
    dist_info.mkdir(parents=True, exist_ok=True)
    (dist_info / "METADATA").write_text(_metadata_text())
    (dist_info / "WHEEL").write_text(_wheel_text())
    return dist_info.name


def _run(command):
    print("+", " ".join(str(part) for part in command), flush=True)
    subprocess.run([str(part) for part in command], check=True)


def _build_module(build_dir, jobs):
    configure = ["cmake", "-S", SOURCE_DIR, "-B", build_dir]
    if not (Path(build_dir) / "CMakeCache.txt").exists() and shutil.which("ninja"):
        configure += ["-G", "Ninja"]
    configure += [
        "-DCMAKE_BUILD_TYPE=Release",
        "-DDLPV_BUILD_PYTHON=ON",
        "-DDLPV_BUILD_TESTS=OFF",
        "-DDLPV_BUILD_BENCH=OFF",
        "-DDLPV_BUILD_CLI=OFF",
        # The scanner (find, find_many) where vectorscan is installed, and
        # its input layer (scan_paths, list_files) where libarchive is too,
        # with the document extractors where their libraries are, as the
        # project's own build has them.
        f"-DPython_EXECUTABLE={sys.executable}",
    ]
    _run(configure)
    _run(["cmake", "--build", build_dir, "--target", "dlpvalidate_python", "--parallel", jobs])
    return Path(build_dir) / "python" / NAME


def _record_line(arcname, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{arcname},sha256={digest},{len(data)}"


def _pack(stage, wheel_path):
    dist_info = _dist_info_name()
    files = []
    for path in sorted(stage.rglob("*")):
        if path.is_file() and "__pycache__" not in path.parts:
            files.append((f"{NAME}/{path.relative_to(stage).as_posix()}", path.read_bytes()))
    files.append((f"{dist_info}/METADATA", _metadata_text().encode()))
    files.append((f"{dist_info}/WHEEL", _wheel_text().encode()))
    record = [_record_line(name, data) for name, data in files] + [f"{dist_info}/RECORD,,"]
    files.append((f"{dist_info}/RECORD", ("\n".join(record) + "\n").encode()))
    with zipfile.ZipFile(wheel_path, "w", zipfile.ZIP_DEFLATED) as wheel:
        for name, data in files:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.external_attr = (0o755 if name.endswith(".so") else 0o644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(info, data)


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    settings = config_settings or {}
    jobs = settings.get("jobs") or os.environ.get("DLPV_BUILD_JOBS") or min(4, os.cpu_count() or 1)
    wheel_name = f"{NAME}-{_version()}-{_tag()}.whl"
    kept = settings.get("build-dir")
    if kept:
        stage = _build_module(Path(kept).resolve(), jobs)
        _pack(stage, Path(wheel_directory) / wheel_name)
    else:
        with tempfile.TemporaryDirectory(prefix="dlpvalidate-build-") as build_dir:
            stage = _build_module(build_dir, jobs)
            _pack(stage, Path(wheel_directory) / wheel_name)
    return wheel_name


def get_requires_for_build_sdist(config_settings=None):
    return []


# What of the source tree stays out of the source distribution, as
# .gitignore keeps it out of the repository: hidden files (.git among them),
# build trees, venvs, caches and editor files.
def _is_kept(path, top_level):
    name = path.name
    if name.startswith(".") or name in ("__pycache__", "compile_commands.json"):
        return False
    if name.endswith((".pyc", ".swp")):
        return False
    if path.is_dir():
        if top_level and (name.startswith("build") or name in ("out", "dist")):
            return False
        if (path / "CMakeCache.txt").exists() or (path / "pyvenv.cfg").exists():
            return False
    return path.is_dir() or path.is_file()


def _source_files(directory, top_level=True):
    for path in sorted(directory.iterdir()):
        if not _is_kept(path, top_level) or path.is_symlink():
            continue
        if path.is_dir():
            yield from _source_files(path, top_level=False)
        else:
            yield path


def _sdist_pyproject():
    # This package's own file, its backend path seen from the top of the tree.
    text = (PACKAGE_DIR / "pyproject.toml").read_text(encoding="utf-8")
    here = f'backend-path = ["{PACKAGE_DIR.name}/build_backend"]'
    moved = re.sub(r'^backend-path = \["build_backend"\]$', here, text, count=1, flags=re.M)
    if moved == text:
        raise RuntimeError("no backend-path = [\"build_backend\"] in pyproject.toml")
    return moved


def build_sdist(sdist_directory, config_settings=None):
    base = f"{NAME}-{_version()}"
    Path(sdist_directory).mkdir(parents=True, exist_ok=True)
    sdist_path = Path(sdist_directory) / f"{base}.tar.gz"
    # The generated files of a tree that was itself unpacked from one are
    # made anew.
    generated = {SOURCE_DIR / "PKG-INFO", SOURCE_DIR / "pyproject.toml"}
    members = [(f"{base}/PKG-INFO", _metadata_text().encode())]
    members.append((f"{base}/pyproject.toml", _sdist_pyproject().encode()))
    for path in _source_files(SOURCE_DIR):
        if path not in generated:
            members.append((f"{base}/{path.relative_to(SOURCE_DIR).as_posix()}", path))
    # The same tree gives the same archive: fixed times, owners and modes.
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", 315532800))  # 1980-01-01
    with open(sdist_path, "wb") as raw, gzip.GzipFile(
        filename="", mode="wb", fileobj=raw, mtime=epoch
    ) as packed, tarfile.open(fileobj=packed, mode="w", format=tarfile.PAX_FORMAT) as sdist:
        for name, content in members:
            data = content if isinstance(content, bytes) else content.read_bytes()
            executable = not isinstance(content, bytes) and os.access(content, os.X_OK)
            info = tarfile.TarInfo(name)
            info.size = len(data)
            info.mtime = epoch
            info.mode = 0o755 if executable else 0o644
            info.uname = info.gname = ""
            sdist.addfile(info, io.BytesIO(data))
    return sdist_path.name
