// dlpvalidate scan [--codes LIST] [--format text|jsonl|csv|tsv|sarif|html] [--reveal] [--jobs N]
// [-l | -c] [-0] [--color WHEN] [--key-file FILE]
// [--summary] [--min-likelihood LEVEL] [--overlaps] [--ignore FILE]
// [--baseline FILE] [--list-patterns] [selection and limits] [PATH...]
//
// The input layer (scan/sources) chooses the files, opens them and gives
// their text as windows with their location; this command finds the
// candidates in each window, judges them and hands the findings to the sink
// the options chose (scan/sinks). A large plain file is cut into pieces that
// the pool's threads share, small files go in groups, any other file is a
// unit of work of its own. Findings reach the sink in the order of the input.
#include "cli/scan_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/messages.h"
#include "cli/names.h"
#include "cli/read_limits.h"
#include "cli/scan_output.h"
#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"
#include "scan/allow.h"
#include "scan/judge.h"
#include "scan/scanner.h"
#include "scan/sinks/batch.h"
#include "scan/sinks/escape.h"
#include "scan/sinks/finding.h"
#include "scan/sinks/line_counter.h"
#include "scan/sinks/masked.h"
#include "scan/sinks/redact.h"
#include "scan/sinks/sink.h"
#include "scan/sources/formats.h"
#include "scan/sources/open.h"
#include "scan/sources/pool.h"
#include "scan/sources/read.h"
#include "scan/sources/select.h"

namespace dlpv::cli {
namespace {

using scan::sinks::LineCounter;
using scan::sinks::masked;

namespace src = scan::sources;

constexpr std::size_t kPieceSize = std::size_t{1} << 20;          // of a large plain file, per unit
constexpr std::uint64_t kProgressFrom = std::uint64_t{64} << 20;  // input size with a progress line
using src::kSizelessBound;

// A path, and the chain through containers after it, as messages and text
// lines show them.
std::string shown_location(std::string_view path, std::string_view inner) {
  std::string out;
  scan::sinks::append_text(out, path);
  if (!inner.empty()) {
    out += "//";
    scan::sinks::append_text(out, inner);
  }
  return out;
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
  src::Selection selection;
  std::string max_filesize;
  src::ReadOptions read;
  ReadLimitOptions limits;
  std::string min_likelihood = "medium";
  bool overlaps = false;
  std::string ignore_file;
  std::string baseline_file;
  bool files_with_matches = false;
  bool count = false;
  bool null = false;
  std::string color = "auto";
  std::string key_file;
};

// Why findings were left out, for --summary.
struct Ignored {
  scan::JudgeTally judge;
  std::uint64_t marker = 0;
  std::uint64_t allow_list = 0;
  std::uint64_t baseline = 0;
};

// The judge and what leaves its findings out, shared by every unit of work.
// A baseline is consumed as findings match it; they do so in the order of
// their file, so that its lock is all the order it needs.
struct Judging {
  const scan::Judge& judge;
  scan::JudgeOptions options;
  const scan::AllowList& allow;
  scan::Baseline& baseline;
  const scan::sinks::Pseudonyms* pseudonyms;  // fingerprints, when a key was given
  std::mutex baseline_lock{};
};

// What one unit of work has for the sink and for standard error, in the
// order they came.
struct Output {
  struct Message {
    std::size_t at;  // the items of the batch before it
    std::string text;
  };
  scan::sinks::FindingBatch batch;
  std::vector<Message> messages;
  std::array<std::uint64_t, kRowCount> counts{};
  Ignored ignored;
  bool found = false;
  bool failed = false;
  std::uint64_t binary = 0;  // files skipped as binary
};

// Turns the judged findings of a window into the sink's findings, leaving
// out those that the ignore marker, the allow list and the baseline leave out.
class Recorder {
 public:
  Recorder(const Options& options, Judging& judging, SinkOutput& sink)
      : judging_(judging),
        sink_(sink.sink()),
        maker_(sink.needs(), options.reveal, judging.pseudonyms) {}

  void findings(Output& out, const std::string& path, const src::Location& where,
                const unsigned char* data, std::size_t size, std::uint64_t base,
                const std::vector<scan::JudgedFinding>& findings, LineCounter& lines) {
    maker_.window(findings);
    for (std::size_t index = 0; index < findings.size(); ++index) {
      const scan::JudgedFinding& judged = findings[index];
      const scan::Finding& f = judged.finding;
      lines.advance(data, base, f.offset);
      const unsigned char* text = data + (f.offset - base);
      if (judged.marked) {
        ++out.ignored.marker;
        continue;
      }
      const std::string_view bytes(reinterpret_cast<const char*>(text), f.length);
      if (!judging_.allow.empty() && judging_.allow.allows(f.code, bytes)) {
        ++out.ignored.allow_list;
        continue;
      }
      masked(text, f.length, hidden_);
      if (!judging_.baseline.empty()) {
        const std::lock_guard<std::mutex> lock(judging_.baseline_lock);
        if (judging_.baseline.take(path, f.code, f.length, hidden_)) {
          ++out.ignored.baseline;
          continue;
        }
      }
      out.batch.add(sink_, maker_.make(path, where.inner, where.page, data, size, base, judged,
                                       index, lines, hidden_));
      ++out.counts[f.code - kFirstCode];
      out.found = true;
    }
  }

 private:
  Judging& judging_;
  scan::sinks::Sink& sink_;
  scan::sinks::FindingMaker maker_;
  std::string hidden_;
};

// The error of the first write to standard output that failed, or 0: once
// set, nothing more is read, as nothing more could be reported.
std::atomic<int> write_error{0};

// Gives an Output's findings to the sink and says its messages, in the order
// they came.
void write_findings(const Output& out, SinkOutput& sink) {
  std::size_t written = 0;
  for (const Output::Message& message : out.messages) {
    sink.write(out.batch, written, message.at);
    written = message.at;
    std::fflush(stdout);
    say(message.text);
  }
  sink.write(out.batch, written, out.batch.size());
  if (sink.write_error() != 0 && write_error == 0) write_error = sink.write_error();
}

// The findings a unit of work holds before it writes them itself, in its
// turn: a file's output takes no more memory than this, whatever it holds.
constexpr std::size_t kHeldOutput = std::size_t{1} << 20;

// The windows of one file, found and recorded into its Output.
class FileReceiver final : public src::Receiver {
 public:
  FileReceiver(const std::string& path, const Judging& judging, Recorder& recorder, Output& out,
               src::OrderedPool& pool, SinkOutput& sink)
      : path_(path),
        judging_(judging),
        recorder_(recorder),
        out_(out),
        pool_(pool),
        sink_(sink),
        lines_(sink.needs().characters) {}

  void window(const src::Location& where, const src::TextWindow& w) override {
    if (w.at_start) lines_ = LineCounter(sink_.needs().characters);
    found_.clear();
    judging_.judge.find({w.data, w.size, w.own_from, w.own_to, w.at_start, w.at_end, w.base},
                        judging_.options, found_, &out_.ignored.judge);
    recorder_.findings(out_, path_, where, w.data, w.size, w.base, found_, lines_);
    lines_.advance(w.data, w.base, w.base + w.own_to);
    if (out_.batch.bytes() >= kHeldOutput && pool_.wait_for_turn()) {
      write_findings(out_, sink_);
      out_.batch.clear();
      out_.messages.clear();
    }
  }
  void problem(std::string_view where, const std::string& message) override {
    // A reader's message may quote the document (a parser's context, a
    // member's name): escaped as a path is, so that it stays one line.
    out_.messages.push_back(
        {out_.batch.mark(), shown_location(path_, where) + ": " + scan::sinks::text(message)});
    out_.failed = true;
  }

 private:
  const std::string& path_;
  const Judging& judging_;
  Recorder& recorder_;
  Output& out_;
  src::OrderedPool& pool_;
  SinkOutput& sink_;
  LineCounter lines_;
  std::vector<scan::JudgedFinding> found_;
};

class Scan {
 public:
  Scan(const Options& options, Judging& judging, SinkOutput& sink)
      : options_(options),
        judging_(judging),
        sink_(sink),
        pool_(options.jobs, std::size_t{options.jobs} * 4),
        walker_(
            options.selection, [this](const src::FileEntry& entry) { file(entry); },
            [this](const std::string& path, const std::string& message) {
              submit_message(shown_location(path, "") + ": " + message);
            }) {}

  void path(const std::string& name) {
    if (write_error != 0) return;
    if (name == "-") {
      standard_input();
    } else {
      walker_.walk(name);
    }
  }
  void finish() {
    submit_group();
    pool_.finish();
  }
  scan::sinks::Summary summary() const;
  bool found() const { return found_; }
  bool failed() const { return failed_; }

 private:
  void file(const src::FileEntry& entry);
  void submit_group();
  void submit_message(const std::string& message);
  void read_file(const std::string& path, src::OpenFile& file, Output& out);
  void pieces(const std::string& path, std::shared_ptr<src::OpenFile> file);
  void standard_input();
  void write(const Output& out);
  void progress(const std::string& name, std::uint64_t done, std::uint64_t total);

  const Options& options_;
  Judging& judging_;
  SinkOutput& sink_;
  src::OrderedPool pool_;
  src::Walker walker_;
  std::vector<src::FileEntry> group_;
  std::uint64_t group_bytes_ = 0;
  bool found_ = false;
  bool failed_ = false;
  bool progress_shown_ = false;
  std::array<std::uint64_t, kRowCount> counts_{};
  Ignored ignored_;
};

void Scan::write(const Output& out) {
  write_findings(out, sink_);
  for (std::size_t i = 0; i < kRowCount; ++i) counts_[i] += out.counts[i];
  found_ = found_ || out.found;
  failed_ = failed_ || out.failed;
  for (std::uint64_t i = 0; i < out.binary; ++i) walker_.skipped(src::Skip::kBinary);
  ignored_.judge.below_minimum += out.ignored.judge.below_minimum;
  ignored_.judge.merged += out.ignored.judge.merged;
  ignored_.marker += out.ignored.marker;
  ignored_.allow_list += out.ignored.allow_list;
  ignored_.baseline += out.ignored.baseline;
}

// Small files go to the pool in groups, so that a tree of many small files
// does not cost a hand-over between threads for each of them.
constexpr std::size_t kGroupFiles = 64;
constexpr std::uint64_t kGroupBytes = kPieceSize;

void Scan::file(const src::FileEntry& entry) {
  if (write_error != 0) return;
  if (entry.size <= 2 * kPieceSize && !entry.fifo) {
    group_bytes_ += entry.size;
    group_.push_back(entry);
    if (group_.size() >= kGroupFiles || group_bytes_ >= kGroupBytes) submit_group();
    return;
  }
  submit_group();
  std::string error;
  std::shared_ptr<src::OpenFile> file =
      src::OpenFile::open(entry.path, entry.fifo, kSizelessBound, error);
  if (file == nullptr) {
    submit_message(shown_location(entry.path, "") + ": " + error);
    return;
  }
  const std::string_view whole = file->whole();
  if (whole.size() > 2 * kPieceSize) {
    const src::Format format = src::detect_format(whole.substr(0, src::kHeadBytes), entry.path);
    if (format == src::Format::kText || (format == src::Format::kBinary && options_.read.binary)) {
      pieces(entry.path, std::move(file));
      return;
    }
  }
  const std::string path = entry.path;
  pool_.submit([this, path, file] {
    auto out = std::make_shared<Output>();
    read_file(path, *file, *out);
    return src::OrderedPool::Emit([this, out] { write(*out); });
  });
}

void Scan::submit_group() {
  if (group_.empty()) return;
  pool_.submit([this, group = std::move(group_)] {
    auto out = std::make_shared<Output>();
    for (const src::FileEntry& entry : group) {
      std::string error;
      const std::unique_ptr<src::OpenFile> file =
          src::OpenFile::open(entry.path, entry.fifo, kSizelessBound, error);
      if (file == nullptr) {
        out->messages.push_back({out->batch.mark(), shown_location(entry.path, "") + ": " + error});
        out->failed = true;
      } else {
        read_file(entry.path, *file, *out);
      }
    }
    return src::OrderedPool::Emit([this, out] { write(*out); });
  });
  group_.clear();
  group_bytes_ = 0;
}

void Scan::submit_message(const std::string& message) {
  submit_group();
  auto out = std::make_shared<Output>();
  out->messages.push_back({0, message});
  out->failed = true;
  pool_.submit([this, out] { return [this, out] { write(*out); }; });
}

void Scan::read_file(const std::string& path, src::OpenFile& file, Output& out) {
  Recorder recorder(options_, judging_, sink_);
  FileReceiver receiver(path, judging_, recorder, out, pool_, sink_);
  if (src::read_content(file, path, file.size(), options_.read, receiver) ==
      src::ReadResult::kBinary)
    ++out.binary;
  if (const std::string missed = file.missed(); !missed.empty())
    receiver.problem(
        "", missed + (file.shrank() ? "; its end was not scanned" : "; the rest is not scanned"));
  out.batch.file_end(path);
}

// A large plain file: one unit of work per piece, each scanned with the bytes
// around it as context, so that a candidate across a cut is found once, by
// the piece it starts in; lines are counted as the pieces are written.
void Scan::pieces(const std::string& path, std::shared_ptr<src::OpenFile> file) {
  const std::string_view whole = file->whole();
  const auto* data = reinterpret_cast<const unsigned char*>(whole.data());
  const std::size_t size = whole.size();
  const std::size_t count = (size + kPieceSize - 1) / kPieceSize;
  auto lines = std::make_shared<LineCounter>(sink_.needs().characters);
  auto recorder = std::make_shared<Recorder>(options_, judging_, sink_);
  for (std::size_t piece = 0; piece < count; ++piece) {
    pool_.submit([=, this] {
      auto found = std::make_shared<std::vector<scan::JudgedFinding>>();
      auto tally = std::make_shared<scan::JudgeTally>();
      const std::size_t from = piece * kPieceSize;
      const std::size_t to = std::min(size, from + kPieceSize);
      judging_.judge.find({data, size, from, to, true, true, 0}, judging_.options, *found,
                          tally.get());
      return src::OrderedPool::Emit([=, this] {
        Output out;
        out.ignored.judge = *tally;
        recorder->findings(out, path, {{}, 0}, data, size, 0, *found, *lines);
        const bool last = piece + 1 == count;
        if (last && file->shrank()) {
          out.messages.push_back(
              {out.batch.mark(),
               shown_location(path, "") + ": " + file->missed() + "; its end was not scanned"});
          out.failed = true;
        }
        if (last) out.batch.file_end(path);
        write(out);
        progress(path, std::min<std::uint64_t>(size, (piece + 1) * kPieceSize), size);
      });
    });
  }
}

void Scan::standard_input() {
  submit_group();
  auto out = std::make_shared<Output>();
  pool_.submit([this, out] {
    // A file on standard input is read as a file named on the line is.
    const std::unique_ptr<src::OpenFile> in = src::OpenFile::standard_input();
    read_file("(standard input)", *in, *out);
    return src::OrderedPool::Emit([this, out] { write(*out); });
  });
}

void Scan::progress(const std::string& name, std::uint64_t done, std::uint64_t total) {
  if (total < kProgressFrom || !isatty(STDERR_FILENO)) return;
  std::fflush(stdout);
  std::fprintf(stderr, "\rdlpvalidate: %s: %3u%% of %llu MB", scan::sinks::text(name).c_str(),
               static_cast<unsigned>(done * 100 / total),
               static_cast<unsigned long long>(total >> 20));
  if (done == total) std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress_shown_ = done != total;
}

scan::sinks::Summary Scan::summary() const {
  scan::sinks::Summary summary;
  for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code)
    if (counts_[code - kFirstCode] != 0)
      summary.codes.emplace_back(code, counts_[code - kFirstCode]);
  const std::pair<const char*, std::uint64_t> left_out[] = {
      {"below_minimum", ignored_.judge.below_minimum},
      {"merged", ignored_.judge.merged},
      {"marker", ignored_.marker},
      {"allow_list", ignored_.allow_list},
      {"baseline", ignored_.baseline},
  };
  for (const auto& [why, count] : left_out)
    if (count != 0) summary.ignored.emplace_back(why, count);
  const auto& skips = walker_.skips();
  for (std::size_t why = 0; why < src::kSkipKinds; ++why)
    if (skips[why] != 0) summary.skipped.emplace_back(src::kSkipNames[why], skips[why]);
  return summary;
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
  std::string error;
  if (!options.max_filesize.empty() &&
      !parse_size(options.max_filesize, options.selection.max_filesize)) {
    say("--max-filesize: '" + scan::sinks::text(options.max_filesize) +
        "' is not a size such as 4096, 64K, 10M or 2G");
    return kScanStatusError;
  }
  if (!read_limits(options.limits, options.read.limits, error)) {
    say(error);
    return kScanStatusError;
  }

  scan::CodeSet codes = scan::CodeSet::all();
  if (!options.codes.empty() && !scan::CodeSet::parse(options.codes, codes, error)) {
    say("--codes: " + scan::sinks::text(error));
    return kScanStatusError;
  }
  if ((options.files_with_matches || options.count) && options.format != "text" &&
      options.format != "jsonl") {
    say("-l and -c write paths and counts: they take no --format " + options.format);
    return kScanStatusError;
  }
  if (options.null && !options.files_with_matches && !options.count) {
    say("-0 ends the paths of -l or -c: give one of them");
    return kScanStatusError;
  }
  std::optional<scan::sinks::Pseudonyms> pseudonyms;
  if (!options.key_file.empty()) {
    std::string key;
    if (!read_key_file(options.key_file, key, error)) {
      say(error);
      return kScanStatusError;
    }
    pseudonyms.emplace(key);
  }
  // Standard output carries the findings; the name loader's line is dropped.
  set_standard_output_hook([](const char*) {});
  const scan::FirstNames first_names = load_first_names(codes, options.names_dir);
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
  scan::AllowList allow;
  scan::Baseline baseline;
  if ((!options.ignore_file.empty() && !allow.load(options.ignore_file, error)) ||
      (!options.baseline_file.empty() && !baseline.load(options.baseline_file, error))) {
    say(scan::sinks::text(error));
    return kScanStatusError;
  }
  const scan::Judge judge(*matcher);
  Judging judging{judge, {}, allow, baseline, pseudonyms ? &*pseudonyms : nullptr};
  judging.options.overlaps = options.overlaps;
  scan::parse_likelihood(options.min_likelihood, judging.options.minimum);
  options.read.overlap = judge.overlap();

  src::install_mapping_guard();
  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);

  scan::sinks::SinkOptions sink_options;
  sink_options.format = options.format;
  sink_options.files_with_matches = options.files_with_matches;
  sink_options.count = options.count;
  sink_options.null = options.null;
  sink_options.colour = options.format == "text" && use_colour(options.color);
  sink_options.fingerprints = pseudonyms.has_value();
  sink_options.codes = codes.codes();
  sink_options.version = DLPV_VERSION;
  {
    std::string paths;
    for (const std::string& path : options.paths) paths += (paths.empty() ? "" : " ") + path;
    sink_options.described = {
        {"paths", paths.empty() ? std::string("(standard input)") : paths},
        {"codes", options.codes.empty() ? std::string("all") : options.codes},
        {"minimum likelihood", options.min_likelihood},
        {"matches", options.reveal ? "in clear (--reveal)" : "masked but the last four"},
        {"jobs", std::to_string(options.jobs)},
        {"tool", std::string("dlpvalidate ") + DLPV_VERSION},
    };
  }
  SinkOutput output(scan::sinks::make_sink(sink_options));
  const auto started = std::chrono::steady_clock::now();

  bool broke = false;
  Scan scan(options, judging, output);
  output.begin();
  try {
    if (options.paths.empty()) options.paths.emplace_back("-");
    for (const std::string& path : options.paths) scan.path(path);
    scan.finish();
  } catch (const std::bad_alloc&) {
    broke = true;
  }
  if (broke) {
    std::fflush(stdout);
    say("out of memory while scanning");
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
  output.finish({!scan.failed() && !broke, seconds.count()});
  if (options.summary && write_error == 0 && output.write_error() == 0 &&
      !output.summary(scan.summary())) {
    // An output with no place for it (a document, a table, a list of
    // paths): the summary goes to standard error, one message a line.
    std::string lines;
    scan::sinks::append_summary_lines(scan.summary(), lines);
    std::fflush(stdout);
    for (std::size_t at = 0; at < lines.size();) {
      const std::size_t end = lines.find('\n', at);
      say(std::string_view(lines).substr(at, end - at));
      at = end + 1;
    }
  }
  if (output.write_error() != 0 && write_error == 0) write_error = output.write_error();
  const int failed_write = flushed(write_error);
  validate_external_entity_free_res();
  if (failed_write != 0 || scan.failed() || broke) return kScanStatusError;
  return scan.found() ? 1 : 0;
}

}  // namespace

scan::FirstNames load_first_names(const scan::CodeSet& codes, std::string& names_dir) {
  if (!codes.contains(core::kNamesCode)) return {};
  if (names_dir.empty()) names_dir = default_names_dir();
  if (names_dir.back() != '/') names_dir += '/';
  core::names::set_dir(names_dir);
  scan::FirstNames first_names = core::names::first_names();
  if (first_names.empty())
    say("no first names in " + scan::sinks::text(names_dir) +
        "spanish-name.txt: code 123 is left out");
  return first_names;
}

std::pair<CLI::App*, std::function<int()>> add_scan_command(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "scan",
      "finds the candidates of every code in files (or standard input) and reports those that "
      "the codes' validators accept");
  command->footer(
      "Exit status:\n"
      "  0  nothing was found\n"
      "  1  something was found (as secret scanners do)\n"
      "  2  an error: a path, member or document that could not be read or reached a limit,\n"
      "     the command line, standard output\n");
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
                   "text (PATH:LINE:COLUMN: CODE NAME LEVEL MATCH), jsonl, csv or tsv (a header "
                   "row, then a row per finding), sarif (SARIF 2.1.0) or html (a report in one "
                   "page)")
      ->check(CLI::IsMember({"text", "jsonl", "csv", "tsv", "sarif", "html"}));
  auto* files_with_matches =
      command->add_flag("-l,--files-with-matches", options->files_with_matches,
                        "print only the path of each file with findings");
  command->add_flag("-c,--count", options->count, "print PATH:COUNT for each file with findings")
      ->excludes(files_with_matches);
  command->add_flag("-0,--null", options->null,
                    "with -l or -c: end each path with a NUL byte (for xargs -0), as it is");
  command
      ->add_option("--color,--colour", options->color,
                   "colour text lines: auto (on a terminal, without NO_COLOR), always or never")
      ->check(CLI::IsMember({"auto", "always", "never"}));
  command
      ->add_option("--key-file", options->key_file,
                   "a secret key: SARIF's fingerprints are keyed hashes of each value")
      ->type_name("FILE");
  command->add_flag("--reveal", options->reveal, "show matches in full instead of masked");
  command
      ->add_option(
          "--jobs", options->jobs,
          "threads that share the files and a large file's pieces (default: all processors)")
      ->check(CLI::Range(1u, 1024u));
  command->add_flag("--summary", options->summary,
                    "finish with the count of findings per code and of files skipped, by reason");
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
  command->add_flag("--hidden", options->selection.hidden, "read hidden files and directories too");
  command->add_flag("--no-ignore", options->selection.no_ignore,
                    "read what .gitignore, .ignore and .git/ would leave out");
  command->add_flag("--binary", options->read.binary,
                    "read binary files of no known format as bytes instead of skipping them");
  command
      ->add_option("-g,--glob", options->selection.globs,
                   "read only files matching GLOB; !GLOB leaves matching files out (repeatable)")
      ->type_name("GLOB")
      ->allow_extra_args(false);  // one GLOB per --glob, so that the paths after stay paths
  command
      ->add_option("--max-filesize", options->max_filesize,
                   "skip files larger than SIZE on disk (e.g. 10M)")
      ->type_name("SIZE");
  add_read_limit_options(*command, options->limits);
  return {command, [options] { return run_scan(*options); }};
}

}  // namespace dlpv::cli
