"""Python access to libdlpvalidate: confirms candidate matches of sensitive data.

    >>> import dlpvalidate
    >>> dlpvalidate.validate(105, "2020-02-29")
    True

The shared library is looked for, in this order:

1. the file named by the environment variable DLPVALIDATE_LIBRARY (when it is
   set, nothing else is tried);
2. libdlpvalidate.so.1 beside this package, inside it or in its parent
   directory;
3. the build tree of the source checkout this package sits in
   (build/release);
4. the system's dynamic loader, by its SONAME libdlpvalidate.so.1 (so an
   installed library, or one on LD_LIBRARY_PATH).
"""

import ctypes
import operator
import os
import threading
from pathlib import Path

__all__ = ["validate", "set_names_dir", "free_names", "library_path"]

_SONAME = "libdlpvalidate.so.1"
_MAX_CODE = 0xFFFFFFFF
_MAX_LENGTH = 0x7FFFFFFF
# The library keeps at most this many bytes of the names directory; a longer
# path would be cut and name some other directory.
_MAX_NAMES_DIR = 1023
# The only code whose validator keeps state between calls (the name lists).
_NAMES_CODE = 123


def _candidate_paths():
    package_dir = Path(__file__).resolve().parent
    return [
        package_dir / _SONAME,
        package_dir.parent / _SONAME,
        package_dir.parent.parent / "build" / "release" / _SONAME,
    ]


def _load():
    explicit = os.environ.get("DLPVALIDATE_LIBRARY")
    if explicit:
        return ctypes.CDLL(explicit), explicit
    for path in _candidate_paths():
        if path.is_file():
            return ctypes.CDLL(str(path)), str(path)
    try:
        return ctypes.CDLL(_SONAME), _SONAME
    except OSError as error:
        tried = ", ".join(str(p) for p in _candidate_paths())
        raise OSError(
            f"cannot load {_SONAME}: set DLPVALIDATE_LIBRARY to its path, or install it "
            f"where the dynamic loader finds it (tried {tried}, then the loader: {error})"
        ) from error


# library_path: the file the library was loaded from (its SONAME when the
# dynamic loader found it).
_library, library_path = _load()

_entry = _library.validate_external_entity_value_impl
_entry.argtypes = [ctypes.c_uint32, ctypes.POINTER(ctypes.c_char), ctypes.c_int32]
_entry.restype = ctypes.c_int

_set_cfg_path = _library.validate_external_entity_set_cfg_path
_set_cfg_path.argtypes = [ctypes.c_char_p]
_set_cfg_path.restype = ctypes.c_void_p

_free_res = _library.validate_external_entity_free_res
_free_res.argtypes = []
_free_res.restype = None

# ctypes releases the GIL during a call, and the name lists are process-wide
# state that the library does not guard: code-123 calls, the path setter and
# the release must not overlap.
_names_lock = threading.Lock()


def validate(code, candidate):
    """Judges one candidate under an entity type code: True accepts, False rejects.

    `candidate` is bytes, bytearray or str (str is encoded as UTF-8). A
    bytearray is handed to the library in place, so the changes that codes 123
    (CR and LF become NUL) and 125 (the first two letters are upper-cased) make
    reach the caller; bytes and str are judged on a copy and never change.
    """
    code = operator.index(code)
    if not 0 <= code <= _MAX_CODE:
        raise ValueError(f"entity type code {code} is outside 0 to {_MAX_CODE}")
    if isinstance(candidate, str):
        candidate = candidate.encode("utf-8")
    if not isinstance(candidate, (bytes, bytearray)):
        kind = type(candidate).__name__
        raise TypeError(f"candidate must be bytes, bytearray or str, not {kind}")
    length = len(candidate)
    if length > _MAX_LENGTH:
        raise ValueError(f"candidate of {length} bytes is longer than {_MAX_LENGTH}")
    if isinstance(candidate, bytearray):
        buffer = (ctypes.c_char * length).from_buffer(candidate)
    else:
        # The library may write into what it is given; a bytes object must not change.
        buffer = (ctypes.c_char * length).from_buffer_copy(candidate)
    if code == _NAMES_CODE:
        with _names_lock:
            return _entry(code, buffer, length) == 1
    return _entry(code, buffer, length) == 1


def set_names_dir(path):
    """Sets the directory that holds "spanish-name.txt" for code 123.

    Takes effect until the name file has been read, on the first code-123 call
    that finds it. A directory separator is added at the end when missing.
    """
    raw = os.fsencode(path)
    if b"\0" in raw:
        raise ValueError("names directory contains a NUL byte")
    if not raw.endswith(b"/"):
        raw += b"/"
    if len(raw) > _MAX_NAMES_DIR:
        raise ValueError(f"names directory is longer than {_MAX_NAMES_DIR} bytes")
    with _names_lock:
        _set_cfg_path(raw)


def free_names():
    """Releases the name lists. Once they have been loaded this is final: every
    later code-123 candidate is rejected."""
    with _names_lock:
        _free_res()
