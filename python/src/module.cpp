// The native module behind the dlpvalidate package: the validators of the
// static core, called directly rather than through the exported entry, so
// that a batch is one call and a reject can carry its reason.
//
// validate() and the batch calls are written against the CPython API
// (METH_FASTCALL): a single call is a few tens of nanoseconds of work, and
// pybind11's argument machinery would cost several times that. The rest of
// the module uses pybind11.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "interface/core.h"
#include "interface/platform.h"

namespace py = pybind11;

namespace {

constexpr std::int32_t kMaxLength = INT32_MAX;

// A code-123 call may wait for the core's names service (the first one
// reads the file): the GIL is never held meanwhile.
bool may_wait(std::uint32_t code) { return code == dlpv::core::kNamesCode; }

// The code argument: any int (or object with __index__) in 0..4294967295.
bool parse_code(PyObject* object, std::uint32_t& code) {
  if (PyLong_CheckExact(object)) {  // the common case, without a new reference
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(object, &overflow);
    if (overflow == 0 && value >= 0 && value <= 0xffffffffLL) {
      code = static_cast<std::uint32_t>(value);
      return true;
    }
  }
  if (!PyLong_Check(object) && !PyIndex_Check(object)) {
    PyErr_Format(PyExc_TypeError, "entity type code must be an int, not %.100s",
                 Py_TYPE(object)->tp_name);
    return false;
  }
  PyObject* index = PyNumber_Index(object);
  if (index == nullptr) return false;
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(index, &overflow);
  if (value == -1 && PyErr_Occurred()) {
    Py_DECREF(index);
    return false;
  }
  if (overflow != 0 || value < 0 || value > 0xffffffffLL) {
    PyErr_Format(PyExc_ValueError, "entity type code %S is outside 0 to 4294967295", index);
    Py_DECREF(index);
    return false;
  }
  Py_DECREF(index);
  code = static_cast<std::uint32_t>(value);
  return true;
}

bool check_length(Py_ssize_t length) {
  if (length <= kMaxLength) return true;
  PyErr_Format(PyExc_OverflowError, "candidate of %zd bytes is longer than 2147483647 bytes",
               length);
  return false;
}

// One candidate's bytes, for the length of one call: where they lie when the
// validator may write there (a writable buffer) or only reads, else a copy.
class Candidate {
 public:
  Candidate() = default;
  Candidate(const Candidate&) = delete;
  Candidate& operator=(const Candidate&) = delete;
  ~Candidate() {
    if (view_.obj != nullptr) PyBuffer_Release(&view_);
  }

  // False with a Python exception set when the object is no candidate.
  bool open(PyObject* object, std::uint32_t code) {
    const char* bytes = nullptr;
    Py_ssize_t length = 0;
    bool writable = false;
    if (PyUnicode_Check(object)) {
      bytes = PyUnicode_AsUTF8AndSize(object, &length);
      if (bytes == nullptr) return false;
    } else if (PyBytes_Check(object)) {
      bytes = PyBytes_AS_STRING(object);
      length = PyBytes_GET_SIZE(object);
    } else if (PyByteArray_Check(object) || PyMemoryView_Check(object)) {
      // Holding the buffer keeps a bytearray from being resized meanwhile.
      const int flags = PyByteArray_Check(object) ? PyBUF_WRITABLE : PyBUF_SIMPLE;
      if (PyMemoryView_Check(object) &&
          !PyBuffer_IsContiguous(PyMemoryView_GET_BUFFER(object), 'C')) {
        PyErr_SetString(PyExc_ValueError, "candidate memoryview must be C-contiguous");
        return false;
      }
      if (PyObject_GetBuffer(object, &view_, flags) != 0) return false;
      bytes = static_cast<const char*>(view_.buf);
      length = view_.len;
      writable = !view_.readonly;
    } else {
      PyErr_Format(PyExc_TypeError,
                   "candidate must be str, bytes, bytearray or memoryview, not %.100s",
                   Py_TYPE(object)->tp_name);
      return false;
    }
    if (!check_length(length)) return false;
    length_ = static_cast<std::int32_t>(length);
    // The validators that write (the row says which) get a copy unless the
    // buffer is the caller's to write; the others judge the bytes in place.
    if (dlpv::core::writes_candidate(code) && !writable) {
      copy_.assign(bytes, static_cast<std::size_t>(length));
      text_ = reinterpret_cast<unsigned char*>(copy_.data());
    } else if (bytes != nullptr) {
      text_ = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes));
    } else {
      text_ = reinterpret_cast<unsigned char*>(copy_.data());
    }
    return true;
  }

  unsigned char* text() const { return text_; }
  std::int32_t length() const { return length_; }

 private:
  Py_buffer view_{};
  std::string copy_;
  unsigned char* text_ = nullptr;
  std::int32_t length_ = 0;
};

bool parse_two(const char* name, PyObject* const* args, Py_ssize_t nargs, std::uint32_t& code) {
  if (nargs != 2) {
    PyErr_Format(PyExc_TypeError, "%s() takes 2 arguments (code, candidate), %zd given", name,
                 nargs);
    return false;
  }
  return parse_code(args[0], code);
}

PyObject* validate(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  std::uint32_t code = 0;
  if (!parse_two("validate", args, nargs, code)) return nullptr;
  Candidate candidate;
  if (!candidate.open(args[1], code)) return nullptr;
  bool answer = false;
  if (may_wait(code)) {
    Py_BEGIN_ALLOW_THREADS;
    answer = dlpv::core::judge_in_place(code, candidate.text(), candidate.length());
    Py_END_ALLOW_THREADS;
  } else {
    answer = dlpv::core::judge_in_place(code, candidate.text(), candidate.length());
  }
  return PyBool_FromLong(answer);
}

// Candidates are taken from the iterable under the GIL a block at a time and
// judged with it released; a block bounds what is held at once, so that an
// iterable of any length (a generator) goes through in bounded memory. A
// thread that takes the GIL meanwhile may keep it for the interpreter's
// switch interval (5 ms), so a block is large enough that the handovers cost
// little even then, and small enough that its candidates stay in cache
// between taking them and judging them.
constexpr std::size_t kBlock = 16384;

struct Piece {
  const unsigned char* bytes;  // null for a missing value, which no code accepts
  std::int32_t length;
  std::uint32_t code;
};

// Judges a block with the GIL released. The pieces point into objects that
// the caller holds references to; the core copies where a code writes.
void judge_block(const std::vector<Piece>& pieces, std::vector<char>& answers) {
  answers.resize(pieces.size());
  Py_BEGIN_ALLOW_THREADS;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (piece.bytes == nullptr) {
      answers[i] = 0;
      continue;
    }
    answers[i] = static_cast<char>(
        dlpv::core::judge(piece.code, {piece.bytes, static_cast<std::size_t>(piece.length)}));
  }
  Py_END_ALLOW_THREADS;
}

// The references a block holds, dropped when it is done or abandoned.
struct HeldObjects {
  std::vector<PyObject*> objects;
  ~HeldObjects() { clear(); }
  void clear() {
    for (PyObject* o : objects) Py_DECREF(o);
    objects.clear();
  }
};

// The package's test of the missing values a column holds besides None and
// NaN (pandas.NA, NaT, a NaN of NumPy's float types), set once at import.
PyObject* missing_test = nullptr;

// 1 when a batch's item is a missing value, 0 when not, -1 with an exception
// set. None and float NaN, the common ones, are told apart here.
int is_missing(PyObject* item) {
  if (item == Py_None) return 1;
  if (PyFloat_Check(item)) return std::isnan(PyFloat_AS_DOUBLE(item)) ? 1 : 0;
  if (missing_test == nullptr) return 0;
  PyObject* answer = PyObject_CallFunctionObjArgs(missing_test, item, nullptr);
  if (answer == nullptr) return -1;
  const int missing = PyObject_IsTrue(answer);
  Py_DECREF(answer);
  return missing;
}

bool piece_of(PyObject* item, Py_ssize_t index, std::uint32_t code, Piece& piece) {
  const char* bytes = nullptr;
  Py_ssize_t length = 0;
  if (PyUnicode_Check(item)) {
    bytes = PyUnicode_AsUTF8AndSize(item, &length);
    if (bytes == nullptr) return false;
  } else if (PyBytes_Check(item)) {
    bytes = PyBytes_AS_STRING(item);
    length = PyBytes_GET_SIZE(item);
  } else if (const int missing = is_missing(item); missing != 0) {
    piece = {nullptr, 0, code};
    return missing > 0;
  } else {
    PyErr_Format(PyExc_TypeError, "candidate %zd must be str or bytes, not %.100s", index,
                 Py_TYPE(item)->tp_name);
    return false;
  }
  if (!check_length(length)) return false;
  piece = {reinterpret_cast<const unsigned char*>(bytes), static_cast<std::int32_t>(length), code};
  return true;
}

PyObject* iterate(PyObject* candidates, const char* what) {
  if (PyUnicode_Check(candidates) || PyBytes_Check(candidates) || PyByteArray_Check(candidates) ||
      PyMemoryView_Check(candidates)) {
    PyErr_Format(PyExc_TypeError,
                 "%s must be an iterable of str or bytes, not one %.100s (use validate)", what,
                 Py_TYPE(candidates)->tp_name);
    return nullptr;
  }
  PyObject* iterator = PyObject_GetIter(candidates);
  if (iterator == nullptr) {
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "%s must be an iterable, not %.100s", what,
                 Py_TYPE(candidates)->tp_name);
  }
  return iterator;
}

// A column of codes as an integer buffer (a NumPy array of any integer
// dtype), read without making an int of each.
class CodeBuffer {
 public:
  CodeBuffer() = default;
  CodeBuffer(const CodeBuffer&) = delete;
  CodeBuffer& operator=(const CodeBuffer&) = delete;
  ~CodeBuffer() {
    if (view_.obj != nullptr) PyBuffer_Release(&view_);
  }

  // False, with no exception set, when the object is no integer buffer.
  bool open(PyObject* object) {
    if (!PyObject_CheckBuffer(object) || PyBytes_Check(object) || PyByteArray_Check(object))
      return false;
    if (PyObject_GetBuffer(object, &view_, PyBUF_FORMAT | PyBUF_C_CONTIGUOUS) != 0) {
      PyErr_Clear();
      return false;
    }
    const char* format = view_.format != nullptr ? view_.format : "B";
    if (*format == '<' || *format == '>' || *format == '=' || *format == '@') ++format;
    type_ = format[0] != '\0' && format[1] == '\0' ? format[0] : '\0';
    if (std::strchr("bBhHiIlLqQ", type_) == nullptr || type_ == '\0' || view_.ndim != 1) {
      PyBuffer_Release(&view_);
      view_ = Py_buffer{};
      return false;
    }
    return true;
  }

  std::size_t size() const { return static_cast<std::size_t>(view_.shape[0]); }

  // The code at i, or false with ValueError set.
  bool at(std::size_t i, std::uint32_t& code) const {
    const char* item =
        static_cast<const char*>(view_.buf) + i * static_cast<std::size_t>(view_.itemsize);
    long long value = 0;
    bool negative = false;
    unsigned long long magnitude = 0;
    switch (type_) {
      case 'b':
        value = read<signed char>(item);
        break;
      case 'h':
        value = read<short>(item);
        break;
      case 'i':
        value = read<int>(item);
        break;
      case 'l':
        value = read<long>(item);
        break;
      case 'q':
        value = read<long long>(item);
        break;
      case 'B':
        magnitude = read<unsigned char>(item);
        break;
      case 'H':
        magnitude = read<unsigned short>(item);
        break;
      case 'I':
        magnitude = read<unsigned int>(item);
        break;
      case 'L':
        magnitude = read<unsigned long>(item);
        break;
      default:
        magnitude = read<unsigned long long>(item);
        break;
    }
    if (std::strchr("bhilq", type_) != nullptr) {
      negative = value < 0;
      magnitude = negative ? 0 : static_cast<unsigned long long>(value);
    }
    if (negative || magnitude > 0xffffffffULL) {
      PyErr_Format(PyExc_ValueError, "entity type code %lld of row %zu is outside 0 to 4294967295",
                   negative ? value : static_cast<long long>(magnitude), i);
      return false;
    }
    code = static_cast<std::uint32_t>(magnitude);
    return true;
  }

 private:
  template <typename T>
  static T read(const char* item) {
    T value;
    std::memcpy(&value, item, sizeof value);
    return value;
  }

  Py_buffer view_{};
  char type_ = '\0';
};

// The batch calls: candidates from one iterable, each under the one code
// given, or under the code beside it in a second iterable or an integer
// buffer. The answers as a list of bools, or as bytes of 0 and 1 that NumPy
// reads as a bool array without making an object of each.
PyObject* judge_all(std::uint32_t code, PyObject* codes, PyObject* candidates, bool as_bytes) {
  PyObject* iterator = iterate(candidates, "candidates");
  if (iterator == nullptr) return nullptr;
  py::object owned_iterator = py::reinterpret_steal<py::object>(iterator);
  CodeBuffer code_buffer;
  const bool buffered = codes != nullptr && code_buffer.open(codes);
  py::object owned_codes;
  if (codes != nullptr && !buffered) {
    PyObject* code_iterator = PyObject_GetIter(codes);
    if (code_iterator == nullptr) return nullptr;
    owned_codes = py::reinterpret_steal<py::object>(code_iterator);
  }
  py::object owned_result;
  std::string bytes_result;
  if (!as_bytes) {
    PyObject* result = PyList_New(0);
    if (result == nullptr) return nullptr;
    owned_result = py::reinterpret_steal<py::object>(result);
  }

  // Sized by the iterable's own count where it has one: a block's worth of
  // room is costly to allocate for a short batch.
  const Py_ssize_t hint = PyObject_LengthHint(candidates, 0);
  if (hint < 0) return nullptr;
  const std::size_t room = std::min(kBlock, static_cast<std::size_t>(hint));
  HeldObjects held;
  std::vector<Piece> pieces;
  std::vector<char> answers;
  held.objects.reserve(room);
  pieces.reserve(room);
  if (as_bytes) bytes_result.reserve(static_cast<std::size_t>(hint));
  Py_ssize_t index = 0;
  bool exhausted = false;
  auto no_code = [&] {
    PyErr_Format(PyExc_ValueError, "fewer codes than candidates: no code for candidate %zd", index);
    return nullptr;
  };
  while (!exhausted) {
    while (pieces.size() < kBlock) {
      PyObject* item = PyIter_Next(iterator);
      if (item == nullptr) {
        if (PyErr_Occurred()) return nullptr;
        exhausted = true;
        break;
      }
      held.objects.push_back(item);
      if (buffered) {
        if (static_cast<std::size_t>(index) >= code_buffer.size()) return no_code();
        if (!code_buffer.at(static_cast<std::size_t>(index), code)) return nullptr;
      } else if (codes != nullptr) {
        PyObject* code_item = PyIter_Next(owned_codes.ptr());
        if (code_item == nullptr) return PyErr_Occurred() ? nullptr : no_code();
        held.objects.push_back(code_item);
        if (!parse_code(code_item, code)) return nullptr;
      }
      Piece piece{};
      if (!piece_of(item, index, code, piece)) return nullptr;
      pieces.push_back(piece);
      ++index;
    }
    if (pieces.empty()) break;
    judge_block(pieces, answers);
    if (as_bytes) {
      bytes_result.append(answers.data(), answers.size());
    } else {
      for (char answer : answers)
        if (PyList_Append(owned_result.ptr(), answer != 0 ? Py_True : Py_False) != 0)
          return nullptr;
    }
    held.clear();
    pieces.clear();
  }
  bool more_codes = false;
  if (buffered) {
    more_codes = code_buffer.size() > static_cast<std::size_t>(index);
  } else if (codes != nullptr) {
    PyObject* extra = PyIter_Next(owned_codes.ptr());
    if (extra == nullptr && PyErr_Occurred()) return nullptr;
    more_codes = extra != nullptr;
    Py_XDECREF(extra);
  }
  if (more_codes) {
    PyErr_Format(PyExc_ValueError, "more codes than the %zd candidates", index);
    return nullptr;
  }
  if (as_bytes)
    return PyBytes_FromStringAndSize(bytes_result.data(),
                                     static_cast<Py_ssize_t>(bytes_result.size()));
  return owned_result.release().ptr();
}

PyObject* validate_many(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  std::uint32_t code = 0;
  if (!parse_two("validate_many", args, nargs, code)) return nullptr;
  return judge_all(code, nullptr, args[1], false);
}

// validate_rows(codes, candidates) -> bytes of 0 and 1: each candidate under
// the code beside it, or all under one code when `codes` is an int.
PyObject* validate_rows(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2) {
    PyErr_Format(PyExc_TypeError,
                 "validate_rows() takes 2 arguments (codes, candidates), %zd given", nargs);
    return nullptr;
  }
  if (PyLong_Check(args[0])) {
    std::uint32_t code = 0;
    if (!parse_code(args[0], code)) return nullptr;
    return judge_all(code, nullptr, args[1], true);
  }
  return judge_all(0, args[0], args[1], true);
}

// A UCS-4 character of a NumPy str item, in the machine's byte order.
std::uint32_t ucs4_at(const unsigned char* item, std::size_t k) {
  std::uint32_t c = 0;
  std::memcpy(&c, item + 4 * k, 4);
  return c;
}

// Appends the UTF-8 form of UCS-4 text; false for a surrogate or a value
// above U+10FFFF, which have none.
bool append_utf8(const unsigned char* item, std::size_t count, std::string& out) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = ucs4_at(item, i);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      if (c >= 0xD800 && c <= 0xDFFF) return false;
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      return false;
    }
  }
  return true;
}

struct BufferReleaser {
  Py_buffer* view;
  ~BufferReleaser() {
    if (view->obj != nullptr) PyBuffer_Release(view);
  }
};

// validate_array(code, items, answers): items is a one-dimensional
// C-contiguous buffer of fixed-width bytes ("Ns") or UCS-4 text ("Nw"), as a
// NumPy array of dtype S or U exports it; answers a writable buffer of one
// byte per item. An item ends at its trailing NULs, as NumPy reads it.
PyObject* validate_array(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  std::uint32_t code = 0;
  if (nargs != 3) {
    PyErr_SetString(PyExc_TypeError, "validate_array() takes 3 arguments");
    return nullptr;
  }
  if (!parse_code(args[0], code)) return nullptr;
  Py_buffer in{};
  if (PyObject_GetBuffer(args[1], &in, PyBUF_FORMAT | PyBUF_C_CONTIGUOUS) != 0) return nullptr;
  BufferReleaser in_releaser{&in};
  const char* format = in.format != nullptr ? in.format : "B";
  while (*format == '<' || *format == '>' || *format == '=' || *format == '|' || *format == '@')
    ++format;
  while (*format >= '0' && *format <= '9') ++format;
  const bool text = *format == 'w';
  if ((*format != 's' && !text) || format[1] != '\0' || in.ndim != 1) {
    PyErr_Format(PyExc_TypeError, "array items must be bytes (dtype S) or str (dtype U), not %s",
                 in.format != nullptr ? in.format : "B");
    return nullptr;
  }
  const auto count = static_cast<std::size_t>(in.shape[0]);
  const auto width = static_cast<std::size_t>(in.itemsize);
  const std::size_t chars_per_item = text ? width / 4 : width;
  if (chars_per_item * (text ? 4 : 1) > static_cast<std::size_t>(kMaxLength)) {
    PyErr_SetString(PyExc_OverflowError, "array items are longer than 2147483647 bytes");
    return nullptr;
  }
  Py_buffer out{};
  if (PyObject_GetBuffer(args[2], &out, PyBUF_WRITABLE) != 0) return nullptr;
  BufferReleaser out_releaser{&out};
  if (static_cast<std::size_t>(out.len) != count) {
    PyErr_SetString(PyExc_ValueError, "answers buffer must hold one byte per item");
    return nullptr;
  }
  auto* answers = static_cast<unsigned char*>(out.buf);
  const auto* base = static_cast<const unsigned char*>(in.buf);
  std::size_t bad = count;  // the first item with no UTF-8 form
  auto run = [&] {
    std::string scratch;
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* item = base + i * width;
      scratch.clear();
      if (text) {
        std::size_t n = chars_per_item;
        while (n > 0 && ucs4_at(item, n - 1) == 0) --n;
        if (!append_utf8(item, n, scratch)) {
          bad = i;
          return 0;
        }
      } else {
        std::size_t n = width;
        while (n > 0 && item[n - 1] == 0) --n;
        scratch.assign(reinterpret_cast<const char*>(item), n);
      }
      if (scratch.size() > static_cast<std::size_t>(kMaxLength)) {
        bad = i;
        return 0;
      }
      answers[i] = static_cast<unsigned char>(
          dlpv::core::judge_in_place(code, reinterpret_cast<unsigned char*>(scratch.data()),
                                     static_cast<std::int32_t>(scratch.size())));
    }
    return 0;
  };
  Py_BEGIN_ALLOW_THREADS;
  run();
  Py_END_ALLOW_THREADS;
  if (bad != count) {
    PyErr_Format(PyExc_ValueError, "array item %zu has no UTF-8 form", bad);
    return nullptr;
  }
  Py_RETURN_NONE;
}

// explain(code, candidate) -> (accepted, kind, position, detail)
PyObject* explain(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  std::uint32_t code = 0;
  if (!parse_two("explain", args, nargs, code)) return nullptr;
  Candidate candidate;
  if (!candidate.open(args[1], code)) return nullptr;
  dlpv::core::Explanation why;
  auto run = [&] {
    why = dlpv::core::explain_in_place(code, candidate.text(), candidate.length());
  };
  if (may_wait(code)) {
    Py_BEGIN_ALLOW_THREADS;
    run();
    Py_END_ALLOW_THREADS;
  } else {
    run();
  }
  PyObject* position = Py_None;  // Py_NewRef came in Python 3.10
  if (why.position >= 0) {
    position = PyLong_FromLong(why.position);
    if (position == nullptr) return nullptr;
  } else {
    Py_INCREF(position);
  }
  return Py_BuildValue("(OsNs#)", why.accepted ? Py_True : Py_False, why.kind, position,
                       why.detail.data(), static_cast<Py_ssize_t>(why.detail.size()));
}

// The examples run as doctests.
constexpr const char kValidateDoc[] = R"doc(validate(code, candidate)
--

Judges one candidate under an entity type code: True accepts, False rejects.

`code` is an int from 0 to 4294967295 (a Code, say); a code that selects no
validator accepts everything. `candidate` is str (judged as its UTF-8
bytes), bytes, bytearray or a C-contiguous memoryview. A bytearray or a
writable memoryview is judged in place, so the changes that codes 123 (CR and
LF become NUL) and 125 (the first two letters are upper-cased) make reach
the caller; str, bytes and read-only views are judged on a copy.

    >>> validate(105, "2020-02-29")
    True
    >>> validate(105, b"2019-02-29")
    False
    >>> validate(999, "anything")
    True
    >>> candidate = bytearray(b"ab12343")
    >>> validate(125, candidate), candidate
    (True, bytearray(b'AB12343'))
    >>> validate(105, 20200229)
    Traceback (most recent call last):
    ...
    TypeError: candidate must be str, bytes, bytearray or memoryview, not int
    >>> validate(-1, "x")
    Traceback (most recent call last):
    ...
    ValueError: entity type code -1 is outside 0 to 4294967295
)doc";

PyMethodDef kFastMethods[] = {
    {"validate", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(validate)),
     METH_FASTCALL, kValidateDoc},
    {"validate_many", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(validate_many)),
     METH_FASTCALL, nullptr},
    {"validate_rows", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(validate_rows)),
     METH_FASTCALL, nullptr},
    {"validate_array", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(validate_array)),
     METH_FASTCALL, nullptr},
    {"explain", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(explain)), METH_FASTCALL,
     nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

#ifdef DLPV_HAS_SCAN
#include "python/src/find.h"
#endif
#ifdef DLPV_HAS_SOURCES
#include "python/src/scan_files.h"
#endif
#ifdef DLPV_HAS_SINKS
#include "python/src/redact.h"
#endif

PYBIND11_MODULE(_dlpvalidate, m) {
  m.doc() = "The validators of dlpvalidate's core; use the dlpvalidate package.";
  m.attr("__version__") = DLPV_VERSION;
  m.attr("block_size") = kBlock;  // for the tests of batches longer than one block
  // The name loader's line on C's standard output would land in the
  // program's own output, where no redirection in Python can catch it: it is
  // dropped, as the server drops it.
  dlpv::set_standard_output_hook([](const char*) {});
  if (PyModule_AddFunctions(m.ptr(), kFastMethods) != 0) throw py::error_already_set();
#ifdef DLPV_HAS_SCAN
  dlpv::python::add_find(m);
#endif
#ifdef DLPV_HAS_SOURCES
  dlpv::python::add_scan_files(m);
#endif
#ifdef DLPV_HAS_SINKS
  dlpv::python::add_redact(m);
#endif

  // (code, name, description, validator) of each code that selects a validator.
  m.def("rows", [] {
    std::vector<std::tuple<std::uint32_t, std::string, std::string, std::string>> rows;
    for (const std::uint32_t code : dlpv::core::codes()) {
      const dlpv::Row* row = dlpv::core::row(code);
      rows.emplace_back(code, row->name, row->description, row->validator);
    }
    return rows;
  });
  // (name, code) of each name a code also answers to, kept from an earlier
  // naming.
  m.def("aliases", [] {
    std::vector<std::tuple<std::string, std::uint32_t>> aliases;
    for (const dlpv::CodeAlias& alias : dlpv::code_aliases())
      aliases.emplace_back(alias.name, alias.code);
    return aliases;
  });
  // The directory, with its separator, as bytes of at most 1023.
  m.def("set_names_dir", [](py::bytes path) {
    const std::string dir = path;
    py::gil_scoped_release release;
    dlpv::core::names::set_dir(dir);
  });
  m.def("set_missing_test", [](py::object test) {
    Py_XDECREF(missing_test);
    missing_test = test.release().ptr();
  });
  m.def("free_names", [] {
    py::gil_scoped_release release;
    dlpv::core::names::release();
  });
}
