// walk() and scan_paths() of the native module: the scanner's input layer
// (file selection, formats, documents) and its judge, as `dlpvalidate scan`
// drives them, for files read by a Python process (a Dask worker, say).
#include "python/src/scan_files.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "interface/dispatch.h"
#include "python/src/find.h"
#include "scan/judge.h"
#include "scan/sinks/line_counter.h"
#include "scan/sinks/masked.h"
#include "scan/sources/open.h"
#include "scan/sources/read.h"
#include "scan/sources/select.h"

namespace py = pybind11;

namespace dlpv::python {
namespace {

namespace src = scan::sources;

// (file, inner, page, line, column, offset, length, code, level, match, score)
using Row = std::tuple<std::size_t, py::bytes, std::uint32_t, std::uint64_t, std::uint64_t,
                       std::uint64_t, std::uint32_t, std::uint32_t, int, py::bytes, int>;

// What is gathered with the GIL released, made Python objects after.
struct Found {
  std::size_t file;
  std::string inner;
  std::uint32_t page;
  std::uint64_t line;
  std::uint64_t column;
  std::uint64_t offset;
  std::uint32_t length;
  std::uint32_t code;
  int level;
  std::string match;
  int score;
};
struct Problem {
  std::size_t file;
  std::string where;
  std::string message;
};

using scan::sinks::LineCounter;

std::string masked_text(const unsigned char* text, std::size_t length) {
  std::string out;
  scan::sinks::masked(text, length, out);
  return out;
}

class Receiver final : public src::Receiver {
 public:
  Receiver(std::size_t file, const scan::Judge& judge, const scan::JudgeOptions& options,
           bool reveal, std::vector<Found>& found, std::vector<Problem>& problems)
      : file_(file),
        judge_(judge),
        options_(options),
        reveal_(reveal),
        found_(found),
        problems_(problems) {}

  void window(const src::Location& where, const src::TextWindow& w) override {
    if (w.at_start) lines_ = LineCounter();
    judged_.clear();
    judge_.find({w.data, w.size, w.own_from, w.own_to, w.at_start, w.at_end, w.base}, options_,
                judged_);
    for (const scan::JudgedFinding& judged : judged_) {
      const scan::Finding& f = judged.finding;
      lines_.advance(w.data, w.base, f.offset);
      if (judged.marked) continue;  // its line says so, as the scan command honours
      const unsigned char* text = w.data + (f.offset - w.base);
      found_.push_back({file_, std::string(where.inner), where.page, lines_.line(),
                        lines_.column(f.offset), f.offset, f.length, f.code,
                        static_cast<int>(judged.likelihood),
                        reveal_ ? std::string(reinterpret_cast<const char*>(text), f.length)
                                : masked_text(text, f.length),
                        judged.score});
    }
    lines_.advance(w.data, w.base, w.base + w.own_to);
  }
  void problem(std::string_view where, const std::string& message) override {
    problems_.push_back({file_, std::string(where), message});
  }

 private:
  std::size_t file_;
  const scan::Judge& judge_;
  const scan::JudgeOptions& options_;
  bool reveal_;
  std::vector<Found>& found_;
  std::vector<Problem>& problems_;
  LineCounter lines_;
  std::vector<scan::JudgedFinding> judged_;
};

// The limits named in `given` (the Python side has checked their names and
// ranges), the others left at their defaults.
void read_limits(const py::dict& given, src::Limits& limits) {
  const std::pair<const char*, std::uint64_t*> wide[] = {
      {"max_member_bytes", &limits.max_member_bytes},
      {"max_file_bytes", &limits.max_file_bytes},
      {"max_ratio", &limits.max_ratio},
      {"max_document_bytes", &limits.max_document_bytes},
  };
  for (const auto& [name, value] : wide)
    if (given.contains(name)) *value = given[name].cast<std::uint64_t>();
  const std::pair<const char*, std::uint32_t*> narrow[] = {
      {"max_nesting", &limits.max_nesting},
      {"max_entries", &limits.max_entries},
  };
  for (const auto& [name, value] : narrow)
    if (given.contains(name)) *value = given[name].cast<std::uint32_t>();
}

std::vector<std::string> strings_of(const py::iterable& items) {
  std::vector<std::string> out;
  for (py::handle item : items) out.push_back(item.cast<std::string>());
  return out;
}

}  // namespace

void add_scan_files(py::module_& m) {
  // walk(paths, hidden, no_ignore, globs, max_filesize) -> (files, problems):
  // the files `dlpvalidate scan` would read of the paths, in its order.
  m.def(
      "walk",
      [](const py::iterable& paths, bool hidden, bool no_ignore, const py::iterable& globs,
         std::uint64_t max_filesize) {
        const std::vector<std::string> names = strings_of(paths);
        src::Selection selection;
        selection.hidden = hidden;
        selection.no_ignore = no_ignore;
        selection.globs = strings_of(globs);
        selection.max_filesize = max_filesize;
        std::vector<std::string> files;
        std::vector<std::pair<std::string, std::string>> problems;
        {
          py::gil_scoped_release release;
          src::Walker walker(
              selection, [&](const src::FileEntry& entry) { files.push_back(entry.path); },
              [&](const std::string& path, const std::string& message) {
                problems.emplace_back(path, message);
              });
          for (const std::string& name : names) walker.walk(name);
        }
        std::vector<py::bytes> file_list(files.begin(), files.end());
        std::vector<std::tuple<py::bytes, py::bytes>> problem_list;
        for (const auto& [path, message] : problems) problem_list.emplace_back(path, message);
        return std::make_tuple(file_list, problem_list);
      },
      py::arg("paths"), py::arg("hidden"), py::arg("no_ignore"), py::arg("globs"),
      py::arg("max_filesize"));

  // scan_paths(files, codes, minimum, reveal, binary, limits) -> (rows,
  // problems): each file read whole through the input layer, one after the
  // other, with the GIL released; a file that cannot be read is a problem of
  // its own, never an exception, so that one bad file leaves the others'
  // findings. `limits` holds the limits to change, by their names in
  // scan/sources/read.h.
  m.def(
      "scan_paths",
      [](const py::iterable& paths, const py::object& codes, int minimum, bool reveal, bool binary,
         const py::dict& limits) {
        const std::vector<std::string> files = strings_of(paths);
        const scan::JudgeOptions options = options_of(minimum);
        const scan::CodeSet set = codes_of(codes);
        src::ReadOptions read;
        read_limits(limits, read.limits);
        std::vector<Found> found;
        std::vector<Problem> problems;
        {
          py::gil_scoped_release release;
          const scan::Judge& judge = scan::judge_for(set);
          read.binary = binary;
          read.overlap = judge.overlap();
          src::install_mapping_guard();
          for (std::size_t i = 0; i < files.size(); ++i) {
            std::string error;
            const std::unique_ptr<src::OpenFile> file =
                src::OpenFile::open(files[i], false, src::kSizelessBound, error);
            if (file == nullptr) {
              problems.push_back({i, {}, error});
              continue;
            }
            Receiver receiver(i, judge, options, reveal, found, problems);
            src::read_content(*file, files[i], file->size(), read, receiver);
            // In the scan command's words.
            if (const std::string missed = file->missed(); !missed.empty())
              receiver.problem("", missed + (file->shrank() ? "; its end was not scanned"
                                                            : "; the rest is not scanned"));
          }
        }
        std::vector<Row> rows;
        rows.reserve(found.size());
        for (const Found& f : found)
          rows.emplace_back(f.file, py::bytes(f.inner), f.page, f.line, f.column, f.offset,
                            f.length, f.code, f.level, py::bytes(f.match), f.score);
        // Messages may quote a member's name, which need not be UTF-8.
        std::vector<std::tuple<std::size_t, py::bytes, py::bytes>> problem_rows;
        for (const Problem& p : problems)
          problem_rows.emplace_back(p.file, py::bytes(p.where), py::bytes(p.message));
        return std::make_tuple(rows, problem_rows);
      },
      py::arg("files"), py::arg("codes"), py::arg("minimum"), py::arg("reveal"), py::arg("binary"),
      py::arg("limits"));
}

}  // namespace dlpv::python
