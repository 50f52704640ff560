"""The build backend of the dlpvalidate package (PEP 517).

The wheel holds a native module built from the C++ sources of the source
tree this directory sits in, so the build is the project's CMake build of
the module's target; this backend only runs it and packs what it lays out.
It needs nothing but the interpreter, CMake and a C++ compiler: a bare venv
has no `wheel` package for setuptools to build with, and there may be no
package index to fetch one from.

Config settings (pip's --config-settings): jobs=N, the build's parallelism
(default: DLPV_BUILD_JOBS, else at most 4); build-dir=DIR, a build tree to
keep and reuse (default: a temporary one).
"""

import base64
import hashlib
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import zipfile
from pathlib import Path

PACKAGE_DIR = Path(__file__).resolve().parent.parent
SOURCE_DIR = PACKAGE_DIR.parent
NAME = "dlpvalidate"


def _pyproject():
    try:
        import tomllib
    except ImportError:  # before Python 3.11
        import tomli as tomllib
    with open(PACKAGE_DIR / "pyproject.toml", "rb") as f:
        return tomllib.load(f)["project"]


def _version():
    cmake_lists = SOURCE_DIR / "CMakeLists.txt"
    if not cmake_lists.is_file():
        raise RuntimeError(
            f"{NAME} builds from its source tree: {cmake_lists} is missing "
            "(install from the checkout's python/ directory)"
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
