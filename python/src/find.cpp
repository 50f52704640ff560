// find() and find_many() of the native module: the scanner's judged findings
// of str or bytes, with character offsets for str and byte offsets for bytes.
#include "python/src/find.h"

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "interface/dispatch.h"
#include "scan/judge.h"

namespace py = pybind11;

namespace dlpv::python {
namespace {

struct Document {
  std::string bytes;  // UTF-8 for a str
  bool is_str;
};

// A str as UTF-8, a lone surrogate as its three bytes so that it counts as
// the one character it is; bytes and bytearray as they are.
Document document_of(py::handle item) {
  PyObject* object = item.ptr();
  if (PyUnicode_Check(object)) {
    const auto encoded = py::reinterpret_steal<py::bytes>(
        PyUnicode_AsEncodedString(object, "utf-8", "surrogatepass"));
    if (!encoded) throw py::error_already_set();
    return {std::string(encoded), true};
  }
  if (PyBytes_Check(object)) return {std::string(py::reinterpret_borrow<py::bytes>(item)), false};
  if (PyByteArray_Check(object))
    return {std::string(PyByteArray_AsString(object),
                        static_cast<std::size_t>(PyByteArray_Size(object))),
            false};
  throw py::type_error(std::string("find takes str or bytes, not ") + Py_TYPE(object)->tp_name);
}

using Row = std::tuple<std::uint32_t, std::size_t, std::size_t, int>;

// The findings as (code, start, end, level) rows; for a str, the offsets
// count characters, one for each UTF-8 lead byte.
std::vector<Row> rows_of(const scan::Judge& judge, const Document& document,
                         const scan::JudgeOptions& options) {
  const auto found = judge.find(document.bytes, options);
  std::vector<Row> rows;
  rows.reserve(found.size());
  std::size_t byte = 0;
  std::size_t character = 0;
  auto lead = [&](std::size_t i) {
    return (static_cast<unsigned char>(document.bytes[i]) & 0xC0) != 0x80;
  };
  for (const scan::JudgedFinding& j : found) {
    const auto start = static_cast<std::size_t>(j.finding.offset);
    const std::size_t end = start + j.finding.length;
    if (!document.is_str) {
      rows.emplace_back(j.finding.code, start, end, static_cast<int>(j.likelihood));
      continue;
    }
    for (; byte < start; ++byte) character += lead(byte);  // findings come in order of start
    std::size_t length = 0;
    for (std::size_t i = start; i < end; ++i) length += lead(i);
    rows.emplace_back(j.finding.code, character, character + length,
                      static_cast<int>(j.likelihood));
  }
  return rows;
}

}  // namespace

scan::CodeSet codes_of(const py::object& codes) {
  if (codes.is_none()) return scan::CodeSet::all();
  scan::CodeSet set;
  for (py::handle item : codes) {
    const auto code = item.cast<long long>();
    if (code < kFirstCode || code > kLastCode || !has_validator(static_cast<std::uint32_t>(code)))
      throw py::value_error("code " + std::to_string(code) + " selects no validator");
    set.add(static_cast<std::uint32_t>(code));
  }
  if (set.empty()) throw py::value_error("no code selected");
  return set;
}

scan::JudgeOptions options_of(int minimum) {
  if (minimum < 0 || minimum > 2) throw py::value_error("min_likelihood is low, medium or high");
  return {static_cast<scan::Likelihood>(minimum), false};
}

void add_find(py::module_& m) {
  m.def(
      "find",
      [](py::handle text, const py::object& codes, int minimum) {
        const Document document = document_of(text);
        const scan::CodeSet set = codes_of(codes);
        const scan::JudgeOptions options = options_of(minimum);
        py::gil_scoped_release release;
        return rows_of(scan::judge_for(set), document, options);
      },
      py::arg("text"), py::arg("codes"), py::arg("minimum"));
  m.def(
      "find_many",
      [](py::iterable texts, const py::object& codes, int minimum) {
        std::vector<Document> documents;
        for (py::handle text : texts) documents.push_back(document_of(text));
        const scan::CodeSet set = codes_of(codes);
        const scan::JudgeOptions options = options_of(minimum);
        std::vector<std::vector<Row>> all;
        {
          py::gil_scoped_release release;
          const scan::Judge& judge = scan::judge_for(set);
          all.reserve(documents.size());
          for (const Document& document : documents)
            all.push_back(rows_of(judge, document, options));
        }
        return all;
      },
      py::arg("texts"), py::arg("codes"), py::arg("minimum"));
}

}  // namespace dlpv::python
