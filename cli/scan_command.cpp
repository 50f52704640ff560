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

#include "cli/messages.h"
#include "cli/names.h"
#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"
#include "scan/allow.h"
#include "scan/judge.h"
#include "scan/scanner.h"
#include "scan/sinks/escape.h"

namespace dlpv::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPieceSize = std::size_t{1} << 20;          // of a mapped file, per job
constexpr std::size_t kBlockSize = std::size_t{1} << 20;          // read from a pipe at a time
constexpr std::uint64_t kProgressFrom = std::uint64_t{64} << 20;  // input size with a progress line
// A regular file read as a stream (one that tells no size, as those of /proc
// do, or one that cannot be mapped, as those of /sys) is read up to this, or
// to its size if it tells a larger one; past that its scan stops with an
// error, so that a file without end (/proc/self/pagemap) ends too.
constexpr std::uint64_t kUnsizedLimit = std::uint64_t{64} << 20;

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
  // The error of the first write to standard output that failed, or 0.
  int write_error() const { return write_error_; }
  void error(const std::string& name, const std::string& message) {
    std::fflush(stdout);
    say(scan::sinks::text(name) + ": " + message);
    failed_ = true;
  }

 private:
  void directory(const std::string& name);
  void mapped(const std::string& name, int fd, std::size_t size, std::uint64_t limit);
  void stream(const std::string& name, int fd, std::uint64_t limit);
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
  int write_error_ = 0;
  bool progress_shown_ = false;
  std::array<std::uint64_t, kRowCount> counts_{};
  std::string line_;
  std::string hidden_;
  std::string shown_name_;
};

void Scan::report(const std::string& name, const unsigned char* data, std::uint64_t base,
                  const std::vector<scan::JudgedFinding>& findings, LineCounter& lines) {
  if (findings.empty() || write_error_ != 0) return;
  auto number = [this](std::uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line_.append(digits, end);
  };
  // The path as every line of this piece shows it. In JSON a path that is no
  // UTF-8 has its exact bytes beside the readable form.
  shown_name_.clear();
  if (jsonl_) {
    shown_name_ += "{\"path\":\"";
    if (!scan::sinks::append_json(shown_name_, name)) {
      shown_name_ += "\",\"path_bytes\":\"";
      scan::sinks::append_base64(shown_name_, name);
    }
    shown_name_ += '"';
  } else {
    scan::sinks::append_text(shown_name_, name);
  }
  for (const scan::JudgedFinding& judged : findings) {
    const scan::Finding& f = judged.finding;
    lines.advance(data, base, f.offset);
    const auto* text = reinterpret_cast<const char*>(data + (f.offset - base));
    if (judged.marked) {
      ++ignored_.marker;
      continue;
    }
    if (!allow_.empty() && allow_.allows(f.code, std::string_view(text, f.length))) {
      ++ignored_.allow_list;
      continue;
    }
    masked(data + (f.offset - base), f.length, hidden_);
    if (!baseline_.empty() && baseline_.take(name, f.code, f.length, hidden_)) {
      ++ignored_.baseline;
      continue;
    }
    const std::string_view shown = options_.reveal ? std::string_view(text, f.length) : hidden_;
    const char* code_name = row_of(f.code)->name;
    line_ = shown_name_;
    if (jsonl_) {
      line_ += ",\"offset\":";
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
      if (!scan::sinks::append_json(line_, shown)) {
        line_ += "\",\"match_bytes\":\"";
        scan::sinks::append_base64(line_, shown);
      }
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
        scan::sinks::append_json(line_, judged.context_word);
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
      scan::sinks::append_text(line_, shown);
      line_ += '\n';
    }
    if (std::fwrite(line_.data(), 1, line_.size(), stdout) != line_.size()) {
      write_error_ = errno != 0 ? errno : EIO;
      return;
    }
    ++counts_[f.code - kFirstCode];
    found_ = true;
  }
}

void Scan::progress(const std::string& name, std::uint64_t done, std::uint64_t total) {
  if (total < kProgressFrom || !isatty(STDERR_FILENO)) return;
  std::fprintf(stderr, "\rdlpvalidate: %s: %3u%% of %llu MB", scan::sinks::text(name).c_str(),
               static_cast<unsigned>(done * 100 / total),
               static_cast<unsigned long long>(total >> 20));
  if (done == total) std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress_shown_ = done != total;
}

void Scan::path(const std::string& name, bool named) {
  if (write_error_ != 0) return;  // nothing more could be reported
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
  // A pipe named on the command line waits for its writer; anything else is
  // opened without waiting, so that a file that became a pipe since it was
  // looked at never holds up the walk.
  const bool wait_for_writer = named && S_ISFIFO(st.st_mode);
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | (wait_for_writer ? 0 : O_NONBLOCK));
  if (fd < 0) {
    error(name, std::strerror(errno));
    return;
  }
  if (!wait_for_writer) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat opened {};
  if (fstat(fd, &opened) != 0) {
    error(name, std::strerror(errno));
  } else if (S_ISREG(opened.st_mode)) {
    const auto size = static_cast<std::uint64_t>(opened.st_size);
    const std::uint64_t limit = std::max(size, kUnsizedLimit);
    if (size > 0)
      mapped(name, fd, static_cast<std::size_t>(size), limit);
    else
      stream(name, fd, limit);  // a file that tells no size, as in /proc
  } else if (S_ISFIFO(opened.st_mode)) {
    if (named) stream(name, fd, 0);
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

void Scan::mapped(const std::string& name, int fd, std::size_t size, std::uint64_t limit) {
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) {
    // Files of /sys tell a size but cannot be mapped; they can be read.
    stream(name, fd, limit);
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
  for (std::size_t first = 0; first < pieces && !mapping_faulted && write_error_ == 0;
       first += round) {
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

void Scan::stream(const std::string& name, int fd, std::uint64_t limit) {
  const std::size_t overlap = judge_.overlap();
  std::vector<unsigned char> buffer(kBlockSize + 3 * overlap);
  std::size_t filled = 0;
  std::size_t own_from = 0;
  std::uint64_t base = 0;
  std::uint64_t total = 0;  // bytes read
  bool at_end = false;
  LineCounter lines;
  std::vector<scan::JudgedFinding> found;
  auto read_some = [fd](unsigned char* into, std::size_t size) {
    ssize_t got;
    while ((got = read(fd, into, size)) < 0 && errno == EINTR) {
    }
    return got;
  };
  while (!at_end && write_error_ == 0) {
    while (!at_end && filled < own_from + kBlockSize + overlap) {
      std::size_t room = buffer.size() - filled;
      if (limit != 0 && total >= limit) {
        // A read more says whether the file goes on past its bound (a block,
        // as some files of /proc take reads of whole records only).
        unsigned char probe[512];
        const ssize_t more = read_some(probe, sizeof probe);
        if (more > 0)
          error(name, "a file that tells no size gave more than " + std::to_string(limit >> 20) +
                          " MB; the rest is not scanned");
        else if (more < 0)
          error(name, std::strerror(errno));
        at_end = true;
        break;
      }
      if (limit != 0) room = static_cast<std::size_t>(std::min<std::uint64_t>(room, limit - total));
      const ssize_t got = read_some(buffer.data() + filled, room);
      if (got < 0) {
        error(name, std::strerror(errno));
        at_end = true;
        break;
      }
      if (got == 0) at_end = true;
      filled += static_cast<std::size_t>(got);
      total += static_cast<std::uint64_t>(got);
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

void Scan::standard_input() { stream("(standard input)", STDIN_FILENO, 0); }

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

// Standard output flushed: 0, or the error of the first write that failed
// (said once).
int flushed(int earlier_error) {
  if (std::fflush(stdout) != 0 && earlier_error == 0) earlier_error = errno;
  if (std::ferror(stdout) && earlier_error == 0) earlier_error = EIO;
  if (earlier_error != 0) say(io_error("cannot write", "standard output", earlier_error));
  return earlier_error;
}

int run_scan(Options& options) {
  scan::CodeSet codes = scan::CodeSet::all();
  std::string error;
  if (!options.codes.empty() && !scan::CodeSet::parse(options.codes, codes, error)) {
    say("--codes: " + scan::sinks::text(error));
    return kScanStatusError;
  }
  // Standard output carries the findings; the name loader's line is dropped.
  set_standard_output_hook([](const char*) {});
  scan::FirstNames first_names;
  if (codes.contains(core::kNamesCode)) {
    if (options.names_dir.empty()) options.names_dir = default_names_dir();
    if (options.names_dir.back() != '/') options.names_dir += '/';
    core::names::set_dir(options.names_dir);
    first_names = core::names::first_names();
    if (first_names.empty()) {
      say("no first names in " + scan::sinks::text(options.names_dir) +
          "spanish-name.txt: code 123 is left out");
    }
  }
  const auto matcher = scan::Matcher::compile(codes, first_names, error);
  if (matcher == nullptr) {
    say(error);
    return kScanStatusError;
  }
  if (options.list_patterns) {
    for (const scan::Pattern& pattern : matcher->patterns())
      std::printf("%u\t%s\n", pattern.code, scan::ripgrep_expression(pattern).c_str());
    return flushed(0) == 0 ? 0 : kScanStatusError;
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
    say(scan::sinks::text(error));
    return kScanStatusError;
  }
  const scan::Judge judge(*matcher);
  Scan scan(options, judge, judging, allow, baseline);
  if (options.paths.empty()) options.paths.emplace_back("-");
  for (const std::string& path : options.paths) scan.path(path, true);
  if (options.summary && scan.write_error() == 0) scan.write_summary();
  const int write_error = flushed(scan.write_error());
  validate_external_entity_free_res();
  if (write_error != 0 || scan.failed()) return kScanStatusError;
  return scan.found() ? 1 : 0;
}

}  // namespace

std::pair<CLI::App*, std::function<int()>> add_scan_command(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "scan",
      "finds the candidates of every code in files (or standard input) and reports those that "
      "the codes' validators accept");
  command->footer(
      "Exit status:\n"
      "  0  nothing was found\n"
      "  1  something was found (as secret scanners do)\n"
      "  2  an error: a path that could not be read, the command line, standard output\n");
  auto options = std::make_shared<Options>();
  options->jobs = std::max(1u, std::thread::hardware_concurrency());
  command->add_option("PATH", options->paths,
                      "files or directories; standard input when none or -");
  command
      ->add_option("--codes", options->codes,
                   "codes to look for, by number or name, e.g. 102,SPAIN_DNI,343-367 "
                   "(default: all)")
      ->type_name("LIST");
  command
      ->add_option("--format", options->format,
                   "text (PATH:LINE:COLUMN: CODE NAME LEVEL MATCH) or jsonl")
      ->check(CLI::IsMember({"text", "jsonl"}));
  command->add_flag("--reveal", options->reveal, "show matches in full instead of masked");
  command
      ->add_option("--jobs", options->jobs,
                   "threads that share a large file (default: all processors)")
      ->check(CLI::Range(1u, 1024u));
  command->add_flag("--summary", options->summary, "finish with the count of findings per code");
  command->add_flag("--list-patterns", options->list_patterns,
                    "print CODE<TAB>PATTERN for every pattern, in a syntax ripgrep accepts too");
  command
      ->add_option("--min-likelihood", options->min_likelihood,
                   "report findings of this likelihood and above (default: medium)")
      ->check(CLI::IsMember({"low", "medium", "high"}));
  command->add_flag("--overlaps", options->overlaps,
                    "report every code's finding of a span, none merged into another");
  command
      ->add_option("--ignore", options->ignore_file,
                   "allow list: lines of VALUE, CODE:VALUE or /REGEX/; # comments")
      ->type_name("FILE");
  command
      ->add_option("--baseline", options->baseline_file,
                   "report only findings not in this earlier --format jsonl output")
      ->type_name("FILE");
  command
      ->add_option("--names-dir", options->names_dir,
                   "directory holding spanish-name.txt (default: the shipped data directory)")
      ->type_name("DIR");
  return {command, [options] { return run_scan(*options); }};
}

}  // namespace dlpv::cli
