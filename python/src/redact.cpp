// redact() and redact_rows() of the native module: documents written again
// with the scanner's findings replaced, as the tool's redact writes them. A
// str is redacted in its UTF-8 and comes back a str; bytes come back bytes.
#include "python/src/redact.h"

#include <optional>
#include <string>
#include <vector>

#include "interface/core.h"
#include "python/src/find.h"
#include "scan/judge.h"
#include "scan/scanner.h"
#include "scan/sinks/redact.h"

namespace py = pybind11;

namespace dlpv::python {
namespace {

struct Settings {
  scan::CodeSet codes;
  scan::JudgeOptions judging;
  scan::sinks::RedactOptions options;
  std::optional<scan::sinks::Pseudonyms> pseudonyms;
};

Settings settings_of(const py::object& codes, int minimum, const std::string& style,
                     std::size_t keep_last, const py::object& key) {
  Settings settings;
  settings.judging = options_of(minimum);
  settings.codes = codes_of(codes);
  if (!scan::sinks::parse_redact_style(style, settings.options.style))
    throw py::value_error("style is mask, label, hash or remove, not " + style);
  settings.options.keep_last = keep_last;
  if (settings.options.style == scan::sinks::RedactStyle::kHash) {
    if (key.is_none())
      throw py::value_error("the hash style needs a key: a pseudonym without one can be guessed");
    std::string bytes =
        py::isinstance<py::str>(key) ? key.cast<std::string>() : std::string(key.cast<py::bytes>());
    if (bytes.empty()) throw py::value_error("the key is empty");
    settings.pseudonyms.emplace(bytes);
  }
  return settings;
}

std::string redacted(const std::string& document, const Settings& settings) {
  if (settings.codes.empty()) return document;
  scan::sinks::RedactOptions options = settings.options;
  if (settings.pseudonyms) options.pseudonyms = &*settings.pseudonyms;
  // The findings find() gives with the same minimum, as the tool's redact
  // takes scan's; those on a line with the ignore marker are left as they are.
  std::vector<scan::Finding> findings;
  for (const scan::JudgedFinding& j :
       scan::judge_for(settings.codes).find(document, settings.judging))
    if (!j.marked) findings.push_back(j.finding);
  return scan::sinks::redact(document, std::move(findings), options);
}

// One item: str in, str out (a lone surrogate passes through as the three
// bytes it is); bytes and bytearray in, bytes out; anything else (None, NaN)
// as it is, since it holds no text.
py::object redact_item(py::handle item, const Settings& settings) {
  PyObject* object = item.ptr();
  if (PyUnicode_Check(object)) {
    const auto encoded = py::reinterpret_steal<py::bytes>(
        PyUnicode_AsEncodedString(object, "utf-8", "surrogatepass"));
    if (!encoded) throw py::error_already_set();
    const std::string document(encoded);
    std::string out;
    {
      py::gil_scoped_release release;
      out = redacted(document, settings);
    }
    PyObject* text =
        PyUnicode_DecodeUTF8(out.data(), static_cast<Py_ssize_t>(out.size()), "surrogatepass");
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(text);
  }
  if (PyBytes_Check(object) || PyByteArray_Check(object)) {
    const std::string document =
        PyBytes_Check(object) ? std::string(py::reinterpret_borrow<py::bytes>(item))
                              : std::string(PyByteArray_AsString(object),
                                            static_cast<std::size_t>(PyByteArray_Size(object)));
    std::string out;
    {
      py::gil_scoped_release release;
      out = redacted(document, settings);
    }
    return py::bytes(out);
  }
  return py::reinterpret_borrow<py::object>(item);
}

}  // namespace

void add_redact(py::module_& m) {
  m.def(
      "redact",
      [](py::handle document, const py::object& codes, int minimum, const std::string& style,
         std::size_t keep_last, const py::object& key) {
        return redact_item(document, settings_of(codes, minimum, style, keep_last, key));
      },
      py::arg("document"), py::arg("codes"), py::arg("minimum"), py::arg("style"),
      py::arg("keep_last"), py::arg("key"));
  m.def(
      "redact_rows",
      [](const py::iterable& documents, const py::object& codes, int minimum,
         const std::string& style, std::size_t keep_last, const py::object& key) {
        const Settings settings = settings_of(codes, minimum, style, keep_last, key);
        py::list out;
        for (py::handle item : documents) out.append(redact_item(item, settings));
        return out;
      },
      py::arg("documents"), py::arg("codes"), py::arg("minimum"), py::arg("style"),
      py::arg("keep_last"), py::arg("key"));
}

}  // namespace dlpv::python
