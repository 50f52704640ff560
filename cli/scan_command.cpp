// dlpvalidate scan [--codes LIST] [--format text|jsonl] [--reveal] [--jobs N]
// [--summary] [--min-likelihood LEVEL] [--overlaps] [--ignore FILE]
// [--baseline FILE] [--list-patterns] [PATH...]
//
// Regular files are memory-mapped and cut into pieces that the jobs share;
// pipes and standard input are read in blocks. A piece is scanned with the
// bytes around it as context, so that a candidate across a cut is found once,
// by the piece it starts in. Findings are written in the order of the input.
#include "cli/scan_command.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/names.h"
#include "dlpvalidate.h"
#include "interface/dispatch.h"
#include "interface/platform.h"
#include "scan/allow.h"
#include "scan/judge.h"
#include "scan/scanner.h"

namespace dlpv::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPieceSize = std::size_t{1} << 20;          // of a mapped file, per job
constexpr std::size_t kBlockSize = std::size_t{1} << 20;          // read from a pipe at a time
constexpr std::uint64_t kProgressFrom = std::uint64_t{64} << 20;  // input size with a progress line

// The mapping being scanned. A file that shrinks under its mapping raises
// SIGBUS on the pages past its new end; the handler maps a page of zeros
// there instead, so that the scan finishes, and notes the fault so that the
// file is reported.
std::atomic<const unsigned char*> mapping_begin{nullptr};
std::atomic<std::size_t> mapping_size{0};
volatile sig_atomic_t mapping_faulted = 0;

void on_bus_error(int, siginfo_t* info, void*) {
  const auto* address = static_cast<const unsigned char*>(info->si_addr);
  const unsigned char* begin = mapping_begin.load();
  const std::size_t size = mapping_size.load();
  if (begin != nullptr && address >= begin && address < begin + size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void* at = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~(page - 1));
    if (mmap(at, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      mapping_faulted = 1;
      return;
    }
  }
  signal(SIGBUS, SIG_DFL);  // not ours: the fault repeats and ends the process
}

// Bytes as JSON string content: valid UTF-8 as it is, any other byte as the
// character of the same number.
void append_json(std::string& out, const unsigned char* text, std::size_t length) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto escape = [&](unsigned char c) {
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (std::size_t i = 0; i < length;) {
    const unsigned char c = text[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      escape(c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      const std::size_t need = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      bool valid = need != 0 && c < 0xF5 && i + need <= length;
      for (std::size_t k = 1; valid && k < need; ++k) valid = (text[i + k] & 0xC0) == 0x80;
      if (valid) {
        out.append(reinterpret_cast<const char*>(text + i), need);
        i += need;
      } else {
        escape(c);
        ++i;
      }
    }
  }
}

// Bytes on one line of text output: control bytes written as \xNN.
void append_text(std::string& out, const unsigned char* text, std::size_t length) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = text[i];
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Every character but the last four as '*', so that the report does not
// become a copy of what it found; a UTF-8 sequence counts as one character.
void masked(const unsigned char* text, std::size_t length, std::string& out) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < length; ++i) characters += (text[i] & 0xC0) != 0x80;
  out.clear();
  std::size_t seen = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const bool starts = (text[i] & 0xC0) != 0x80;
    if (starts) ++seen;
    if (seen + 4 > characters) {
      out += static_cast<char>(text[i]);
    } else if (starts) {
      out += '*';
    }
  }
}

struct Options {
  std::vector<std::string> paths;
  std::string codes;
  std::string format = "text";
  std::string names_dir;
  bool reveal = false;
  bool summary = false;
  bool list_patterns = false;
  unsigned jobs = 0;
  std::string min_likelihood = "medium";
  bool overlaps = false;
  std::string ignore_file;
  std::string baseline_file;
};

// Why findings were left out, for --summary.
struct Ignored {
  scan::JudgeTally judge;
  std::uint64_t marker = 0;
  std::uint64_t allow_list = 0;
  std::uint64_t baseline = 0;
};

// Line numbers: the line feeds before each finding, counted once as the
// findings go by in the order of the input.
class LineCounter {
 public:
  // Counts the line feeds of data (which holds the input from offset base)
  // up to the offset upto.
  void advance(const unsigned char* data, std::uint64_t base, std::uint64_t upto) {
    if (upto <= counted_) return;
    const unsigned char* p = data + (counted_ - base);
    const unsigned char* end = data + (upto - base);
    while (p < end) {
      const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (feed == nullptr) break;
      p = static_cast<const unsigned char*>(feed) + 1;
      ++line_;
      line_start_ = base + static_cast<std::uint64_t>(p - data);
    }
    counted_ = upto;
  }
  std::uint64_t line() const { return line_; }
  std::uint64_t column(std::uint64_t offset) const { return offset - line_start_ + 1; }

 private:
  std::uint64_t line_ = 1;
  std::uint64_t line_start_ = 0;
  std::uint64_t counted_ = 0;
};

class Scan {
 public:
  Scan(const Options& options, const scan::Judge& judge, const scan::JudgeOptions& judging,
       const scan::AllowList& allow, scan::Baseline& baseline)
      : options_(options),
        judge_(judge),
        judging_(judging),
        allow_(allow),
        baseline_(baseline),
        jsonl_(options.format == "jsonl") {}

  void path(const std::string& name, bool named);
  void standard_input();
  void write_summary();
  bool found() const { return found_; }
  bool failed() const { return failed_; }
  void error(const std::string& name, const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "dlpvalidate: %s: %s\n", name.c_str(), message.c_str());
    failed_ = true;
  }

 private:
  void directory(const std::string& name);
  void mapped(const std::string& name, int fd, std::size_t size);
  void stream(const std::string& name, int fd);
  void report(const std::string& name, const unsigned char* data, std::uint64_t base,
              const std::vector<scan::JudgedFinding>& findings, LineCounter& lines);
  void progress(const std::string& name, std::uint64_t done, std::uint64_t total);

  const Options& options_;
  const scan::Judge& judge_;
  const scan::JudgeOptions& judging_;
  const scan::AllowList& allow_;
  scan::Baseline& baseline_;
  Ignored ignored_;
  bool jsonl_;
  bool found_ = false;
  bool failed_ = false;
  bool progress_shown_ = false;
  std::array<std::uint64_t, kRowCount> counts_{};
  std::string line_;
  std::string hidden_;
};

void Scan::report(const std::string& name, const unsigned char* data, std::uint64_t base,
                  const std::vector<scan::JudgedFinding>& findings, LineCounter& lines) {
  auto number = [this](std::uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line_.append(digits, end);
  };
  for (const scan::JudgedFinding& judged : findings) {
    const scan::Finding& f = judged.finding;
    lines.advance(data, base, f.offset);
    const unsigned char* text = data + (f.offset - base);
    const std::string_view match(reinterpret_cast<const char*>(text), f.length);
    if (judged.marked) {
      ++ignored_.marker;
      continue;
    }
    if (!allow_.empty() && allow_.allows(f.code, match)) {
      ++ignored_.allow_list;
      continue;
    }
    masked(text, f.length, hidden_);
    if (!baseline_.empty() && baseline_.take(name, f.code, f.length, hidden_)) {
      ++ignored_.baseline;
      continue;
    }
    const auto* shown =
        options_.reveal ? text : reinterpret_cast<const unsigned char*>(hidden_.data());
    const std::size_t shown_length = options_.reveal ? f.length : hidden_.size();
    const char* code_name = row_of(f.code)->name;
    line_.clear();
    if (jsonl_) {
      line_ += "{\"path\":\"";
      append_json(line_, reinterpret_cast<const unsigned char*>(name.data()), name.size());
      line_ += "\",\"offset\":";
      number(f.offset);
      line_ += ",\"length\":";
      number(f.length);
      line_ += ",\"line\":";
      number(lines.line());
      line_ += ",\"code\":";
      number(f.code);
      line_ += ",\"name\":\"";
      line_ += code_name;
      line_ += "\",\"match\":\"";
      append_json(line_, shown, shown_length);
      line_ += "\",\"likelihood\":\"";
      line_ += scan::likelihood_name(judged.likelihood);
      line_ += "\",\"score\":";
      number(static_cast<std::uint64_t>(judged.score));
      line_ += ",\"also\":[";
      for (std::size_t k = 0; k < judged.also.size(); ++k) {
        if (k != 0) line_ += ',';
        number(judged.also[k]);
      }
      line_ += "],\"context\":";
      if (judged.context_word != nullptr) {
        line_ += "{\"word\":\"";
        append_json(line_, reinterpret_cast<const unsigned char*>(judged.context_word),
                    std::strlen(judged.context_word));
        line_ += "\",\"distance\":";
        if (judged.context_distance < 0) line_ += '-';
        number(static_cast<std::uint64_t>(judged.context_distance < 0 ? -judged.context_distance
                                                                      : judged.context_distance));
        line_ += '}';
      } else {
        line_ += "null";
      }
      line_ += "}\n";
    } else {
      line_ += name;
      line_ += ':';
      number(lines.line());
      line_ += ':';
      number(lines.column(f.offset));
      line_ += ": ";
      number(f.code);
      line_ += ' ';
      line_ += code_name;
      line_ += ' ';
      line_ += scan::likelihood_name(judged.likelihood);
      line_ += ' ';
      append_text(line_, shown, shown_length);
      line_ += '\n';
    }
    std::fwrite(line_.data(), 1, line_.size(), stdout);
    ++counts_[f.code - kFirstCode];
    found_ = true;
  }
}

void Scan::progress(const std::string& name, std::uint64_t done, std::uint64_t total) {
  if (total < kProgressFrom || !isatty(STDERR_FILENO)) return;
  std::fprintf(stderr, "\rdlpvalidate: %s: %3u%% of %llu MB", name.c_str(),
               static_cast<unsigned>(done * 100 / total),
               static_cast<unsigned long long>(total >> 20));
  if (done == total) std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress_shown_ = done != total;
}

void Scan::path(const std::string& name, bool named) {
  if (name == "-") {
    standard_input();
    return;
  }
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) {
    error(name, std::strerror(errno));
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    directory(name);
    return;
  }
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    // A device could give bytes without end (/dev/zero).
    if (named) error(name, "not a regular file, directory or pipe");
    return;
  }
  if (S_ISFIFO(st.st_mode) && !named) return;  // waiting on a pipe found inside a directory
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error(name, std::strerror(errno));
    return;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat opened {};
  if (fstat(fd, &opened) != 0) {
    error(name, std::strerror(errno));
  } else if (S_ISREG(opened.st_mode) && opened.st_size > 0) {
    mapped(name, fd, static_cast<std::size_t>(opened.st_size));
  } else if (S_ISREG(opened.st_mode) || S_ISFIFO(opened.st_mode)) {
    stream(name, fd);  // a pipe, or a file that tells no size, as in /proc
  } else {
    error(name, "not a regular file, directory or pipe");
  }
  close(fd);
}

void Scan::directory(const std::string& name) {
  DIR* dir = opendir(name.c_str());
  if (dir == nullptr) {
    error(name, std::strerror(errno));
    return;
  }
  std::vector<std::string> entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") entries.emplace_back(entry_name);
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end());
  const std::string prefix = name.empty() || name.back() == '/' ? name : name + '/';
  for (const std::string& entry : entries) {
    const std::string full = prefix + entry;
    struct stat st {};
    if (lstat(full.c_str(), &st) != 0) {
      error(full, std::strerror(errno));
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      directory(full);
    } else if (S_ISLNK(st.st_mode)) {
      // A link is followed to a file, never to a directory: no loops.
      struct stat target {};
      if (stat(full.c_str(), &target) != 0) {
        error(full, std::strerror(errno));
      } else if (S_ISREG(target.st_mode)) {
        path(full, false);
      }
    } else if (S_ISREG(st.st_mode)) {
      path(full, false);
    }
  }
}

void Scan::mapped(const std::string& name, int fd, std::size_t size) {
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) {
    error(name, std::strerror(errno));
    return;
  }
  madvise(map, size, MADV_SEQUENTIAL);
  const auto* data = static_cast<const unsigned char*>(map);
  mapping_faulted = 0;
  mapping_begin = data;
  mapping_size = size;

  const std::size_t pieces = (size + kPieceSize - 1) / kPieceSize;
  const unsigned jobs = static_cast<unsigned>(std::min<std::size_t>(options_.jobs, pieces));
  const std::size_t round = std::max<std::size_t>(1, std::size_t{jobs} * 4);
  std::vector<std::vector<scan::JudgedFinding>> found(round);
  std::vector<scan::JudgeTally> tallies(round);
  LineCounter lines;
  std::atomic<bool> broke{false};
  auto scan_piece = [&](std::size_t piece, std::size_t slot) {
    const std::size_t from = piece * kPieceSize;
    const std::size_t to = std::min(size, from + kPieceSize);
    judge_.find({data, size, from, to, true, true, 0}, judging_, found[slot], &tallies[slot]);
  };
  for (std::size_t first = 0; first < pieces && !mapping_faulted; first += round) {
    const std::size_t count = std::min(round, pieces - first);
    for (auto& f : found) f.clear();
    if (jobs <= 1) {
      for (std::size_t i = 0; i < count; ++i) scan_piece(first + i, i);
    } else {
      std::atomic<std::size_t> next{0};
      std::vector<std::thread> workers;
      for (unsigned j = 0; j < jobs; ++j) {
        workers.emplace_back([&] {
          try {
            for (std::size_t i; (i = next++) < count;) scan_piece(first + i, i);
          } catch (...) {
            broke = true;
          }
        });
      }
      for (std::thread& worker : workers) worker.join();
    }
    if (broke) break;
    for (std::size_t i = 0; i < count; ++i) {
      report(name, data, 0, found[i], lines);
      ignored_.judge.below_minimum += tallies[i].below_minimum;
      ignored_.judge.merged += tallies[i].merged;
      tallies[i] = {};
    }
    progress(name, std::min<std::uint64_t>(size, (first + count) * kPieceSize), size);
  }
  if (progress_shown_) progress(name, size, size);
  mapping_begin = nullptr;
  mapping_size = 0;
  if (broke) error(name, "out of memory while scanning");
  if (mapping_faulted) error(name, "the file shrank while it was read; its end was not scanned");
  munmap(map, size);
}

void Scan::stream(const std::string& name, int fd) {
  const std::size_t overlap = judge_.overlap();
  std::vector<unsigned char> buffer(kBlockSize + 3 * overlap);
  std::size_t filled = 0;
  std::size_t own_from = 0;
  std::uint64_t base = 0;
  bool at_end = false;
  LineCounter lines;
  std::vector<scan::JudgedFinding> found;
  while (!at_end) {
    while (!at_end && filled < own_from + kBlockSize + overlap) {
      const ssize_t got = read(fd, buffer.data() + filled, buffer.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error(name, std::strerror(errno));
        at_end = true;
        break;
      }
      if (got == 0) at_end = true;
      filled += static_cast<std::size_t>(got);
    }
    const std::size_t own_to = at_end ? filled : filled - overlap;
    found.clear();
    judge_.find({buffer.data(), filled, own_from, own_to, base == 0, at_end, base}, judging_, found,
                &ignored_.judge);
    report(name, buffer.data(), base, found, lines);
    lines.advance(buffer.data(), base, base + own_to);
    // Keep the context the next block needs before its first byte.
    const std::size_t keep_from = own_to > overlap ? own_to - overlap : 0;
    std::memmove(buffer.data(), buffer.data() + keep_from, filled - keep_from);
    filled -= keep_from;
    base += keep_from;
    own_from = own_to - keep_from;
  }
}

void Scan::standard_input() { stream("(standard input)", STDIN_FILENO); }

void Scan::write_summary() {
  const std::pair<const char*, std::uint64_t> left_out[] = {
      {"below_minimum", ignored_.judge.below_minimum},
      {"merged", ignored_.judge.merged},
      {"marker", ignored_.marker},
      {"allow_list", ignored_.allow_list},
      {"baseline", ignored_.baseline},
  };
  for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code) {
    const std::uint64_t count = counts_[code - kFirstCode];
    if (count == 0) continue;
    if (jsonl_) {
      std::printf("{\"summary\":true,\"code\":%u,\"name\":\"%s\",\"count\":%llu}\n", code,
                  row_of(code)->name, static_cast<unsigned long long>(count));
    } else {
      std::printf("summary: %u %s %llu\n", code, row_of(code)->name,
                  static_cast<unsigned long long>(count));
    }
  }
  for (const auto& [why, count] : left_out) {
    if (count == 0) continue;
    if (jsonl_) {
      std::printf("{\"summary\":true,\"ignored\":\"%s\",\"count\":%llu}\n", why,
                  static_cast<unsigned long long>(count));
    } else {
      std::printf("summary: ignored %s %llu\n", why, static_cast<unsigned long long>(count));
    }
  }
}

}  // namespace

int run_scan(int argc, char** argv) {
  CLI::App app{
      "Finds the candidates of every code in files (or standard input) and reports "
      "those that the codes' validators accept. Exit status: 0 nothing found, 1 "
      "findings, 2 an error.",
      "dlpvalidate scan"};
  Options options;
  options.jobs = std::max(1u, std::thread::hardware_concurrency());
  app.add_option("PATH", options.paths, "files or directories; standard input when none or -");
  app.add_option("--codes", options.codes, "codes to look for, e.g. 102,108,343-367 (default: all)")
      ->type_name("LIST");
  app.add_option("--format", options.format, "text (PATH:LINE:COLUMN: CODE NAME MATCH) or jsonl")
      ->check(CLI::IsMember({"text", "jsonl"}));
  app.add_flag("--reveal", options.reveal, "show matches in full instead of masked");
  app.add_option("--jobs", options.jobs,
                 "threads that share a large file (default: all processors)")
      ->check(CLI::Range(1u, 1024u));
  app.add_flag("--summary", options.summary, "finish with the count of findings per code");
  app.add_flag("--list-patterns", options.list_patterns,
               "print CODE<TAB>PATTERN for every pattern, in a syntax ripgrep accepts too");
  app.add_option("--min-likelihood", options.min_likelihood,
                 "report findings of this likelihood and above (default: medium)")
      ->check(CLI::IsMember({"low", "medium", "high"}));
  app.add_flag("--overlaps", options.overlaps,
               "report every code's finding of a span, none merged into another");
  app.add_option("--ignore", options.ignore_file,
                 "allow list: lines of VALUE, CODE:VALUE or /REGEX/; # comments")
      ->type_name("FILE");
  app.add_option("--baseline", options.baseline_file,
                 "report only findings not in this earlier --format jsonl output")
      ->type_name("FILE");
  app.add_option("--names-dir", options.names_dir,
                 "directory holding spanish-name.txt (default: the shipped data directory)")
      ->type_name("DIR");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }

  scan::CodeSet codes = scan::CodeSet::all();
  std::string error;
  if (!options.codes.empty() && !scan::CodeSet::parse(options.codes, codes, error)) {
    std::fprintf(stderr, "dlpvalidate: --codes: %s\n", error.c_str());
    return 2;
  }
  // Standard output carries the findings; the name loader's line is dropped.
  set_standard_output_hook([](const char*) {});
  scan::FirstNames first_names;
  if (codes.contains(123)) {
    if (options.names_dir.empty()) options.names_dir = default_names_dir();
    if (options.names_dir.back() != '/') options.names_dir += '/';
    validate_external_entity_set_cfg_path(options.names_dir.c_str());
    first_names = scan::loaded_first_names();
    if (first_names.empty()) {
      std::fprintf(stderr,
                   "dlpvalidate: no first names in %sspanish-name.txt: code 123 is left out\n",
                   options.names_dir.c_str());
    }
  }
  const auto matcher = scan::Matcher::compile(codes, first_names, error);
  if (matcher == nullptr) {
    std::fprintf(stderr, "dlpvalidate: %s\n", error.c_str());
    return 2;
  }
  if (options.list_patterns) {
    for (const scan::Pattern& pattern : matcher->patterns())
      std::printf("%u\t%s\n", pattern.code, scan::ripgrep_expression(pattern).c_str());
    return std::fflush(stdout) == 0 ? 0 : 2;
  }

  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);

  scan::JudgeOptions judging;
  judging.overlaps = options.overlaps;
  scan::parse_likelihood(options.min_likelihood, judging.minimum);
  scan::AllowList allow;
  scan::Baseline baseline;
  if ((!options.ignore_file.empty() && !allow.load(options.ignore_file, error)) ||
      (!options.baseline_file.empty() && !baseline.load(options.baseline_file, error))) {
    std::fprintf(stderr, "dlpvalidate: %s\n", error.c_str());
    return 2;
  }
  const scan::Judge judge(*matcher);
  Scan scan(options, judge, judging, allow, baseline);
  if (options.paths.empty()) options.paths.emplace_back("-");
  for (const std::string& path : options.paths) scan.path(path, true);
  if (options.summary) scan.write_summary();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "dlpvalidate: cannot write the findings: %s\n", std::strerror(errno));
    return 2;
  }
  validate_external_entity_free_res();
  if (scan.failed()) return 2;
  return scan.found() ? 1 : 0;
}

}  // namespace dlpv::cli
