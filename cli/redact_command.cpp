// dlpvalidate redact [--codes LIST] [--min-likelihood L] [--style mask|label|hash|remove]
// [--keep-last N] [--key-file FILE] [-o OUT | --in-place] [--ignore FILE]
// [--baseline FILE] [read limits] [PATH... | -]
//
// Every input is opened and read through scan's input layer, so that the
// findings are scan's and a file that shrinks or changes is told as every
// command tells it. A text input is written as it is read: a file (as large
// as it was when opened) a block at a time, a pipe or a terminal line by
// line, each line as soon as it is whole (with the lines before it as
// context, the ones after it not read yet); memory is bounded whatever the
// input. A document, archive or compressed stream is written as its text,
// redacted, once it has been read whole.
#include "cli/redact_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/messages.h"
#include "cli/names.h"
#include "cli/read_limits.h"
#include "cli/scan_command.h"
#include "cli/scan_output.h"
#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"
#include "scan/allow.h"
#include "scan/judge.h"
#include "scan/scanner.h"
#include "scan/sinks/escape.h"
#include "scan/sinks/masked.h"
#include "scan/sinks/redact.h"
#include "scan/sources/formats.h"
#include "scan/sources/open.h"
#include "scan/sources/read.h"

namespace dlpv::cli {
namespace {

namespace src = scan::sources;

constexpr int kRedacted = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr std::size_t kBlockSize = std::size_t{1} << 20;  // of a text found and written at once

std::string system_error(const std::string& what, int error_number) {
  return what + ": " + std::strerror(error_number);
}

// Output to a descriptor, in blocks, every write checked.
class Writer {
 public:
  explicit Writer(int fd) : fd_(fd) {}
  void append(const std::string& bytes) {
    pending_ += bytes;
    if (pending_.size() >= kBlockSize) flush();
  }
  // Writes what is held; false once any write failed (errno kept in error()).
  bool flush() {
    std::size_t done = 0;
    while (error_ == 0 && done < pending_.size()) {
      const ssize_t wrote = write(fd_, pending_.data() + done, pending_.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) error_ = errno;
      if (wrote > 0) done += static_cast<std::size_t>(wrote);
    }
    pending_.clear();
    return error_ == 0;
  }
  int error() const { return error_; }

 private:
  int fd_;
  std::string pending_;
  int error_ = 0;
};

struct Options {
  std::vector<std::string> paths;
  std::string codes;
  std::string style_name = "mask";
  std::size_t keep_last = 0;
  std::string key_file;
  std::string output;
  bool in_place = false;
  std::string names_dir;
  std::string min_likelihood = "medium";
  std::string ignore_file;
  std::string baseline_file;
  ReadLimitOptions limits;
};

// What leaves a judged finding in clear, as scan leaves it out of its
// report: the ignore marker on its line, the allow list, the baseline.
struct Selection {
  const scan::AllowList& allow;
  scan::Baseline& baseline;
};

// One input as it is being redacted: its name in messages, and its path as
// scan reports it, which a baseline's entries name.
struct Input {
  std::string shown;
  std::string reported;
  // How scan names it before the chain through a container: its path, or
  // "(standard input)".
  std::string located;
};

// The formats whose bytes are no text to redact as they are: scan reads
// them through its input layer, and redact writes the text that layer
// extracts from them. Written as bytes they would come out with their
// findings in clear (compressed, encoded, split by markup).
const char* document_kind(src::Format format) {
  switch (format) {
    case src::Format::kUtf16Le:
    case src::Format::kUtf16Be:
      return "UTF-16 text";
    case src::Format::kCompressed:
      return "a compressed stream";
    case src::Format::kZip:
      return "a zip archive or office document";
    case src::Format::kCompound:
      return "a compound (OLE) document";
    case src::Format::kArchive:
      return "an archive";
    case src::Format::kPdf:
      return "a PDF document";
    case src::Format::kHtml:
      return "an HTML document";
    case src::Format::kXml:
      return "an XML document";
    case src::Format::kEmail:
      return "an e-mail message or mailbox";
    case src::Format::kText:
    case src::Format::kBinary:
      break;
  }
  return nullptr;  // text, or bytes of no format: redacted as they are
}

// The redacted text of one document, held until the document has been read
// whole: a damaged member or a limit reached may cut a text in the middle of
// an identifier, whose first characters no finding covers, so that nothing
// of a document with a problem is written. The text is held in memory up to
// kHeldInMemory bytes, past that in a temporary file (deleted as it is
// made), so that memory stays bounded whatever the document expands to;
// what it holds is redacted already.
class Spool {
 public:
  Spool() = default;
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;
  ~Spool() {
    if (file_ >= 0) close(file_);
  }

  void append(const std::string& bytes) {
    if (error_ != 0) return;
    if (file_ < 0 && held_.size() + bytes.size() > kHeldInMemory && !open_file()) return;
    held_ += bytes;
    if (file_ >= 0 && held_.size() >= kBlockSize) spill();
  }
  // Writes what it holds to writer; false (with error()) where it could not
  // hold it all.
  bool commit(Writer& writer) {
    if (file_ >= 0) spill();
    if (error_ != 0) return false;
    if (file_ < 0) {
      writer.append(held_);
      return true;
    }
    if (lseek(file_, 0, SEEK_SET) != 0) {
      error_ = errno;
      return false;
    }
    std::string block(kBlockSize, '\0');
    for (;;) {
      const ssize_t got = read(file_, block.data(), block.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error_ = errno;
        return false;
      }
      if (got == 0) return true;
      writer.append(block.substr(0, static_cast<std::size_t>(got)));
    }
  }
  int error() const { return error_; }

 private:
  static constexpr std::size_t kHeldInMemory = std::size_t{16} << 20;

  bool open_file() {
    const char* directory = std::getenv("TMPDIR");
    std::string path =
        std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
        "/dlpvalidate-redact-XXXXXX";
    file_ = mkostemp(path.data(), O_CLOEXEC);
    if (file_ < 0) {
      error_ = errno;
      return false;
    }
    unlink(path.c_str());
    return true;
  }
  void spill() {
    std::size_t done = 0;
    while (error_ == 0 && done < held_.size()) {
      const ssize_t wrote = write(file_, held_.data() + done, held_.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) error_ = errno;
      if (wrote > 0) done += static_cast<std::size_t>(wrote);
    }
    held_.clear();
  }

  std::string held_;
  int file_ = -1;
  int error_ = 0;
};

class Redaction {
 public:
  Redaction(const scan::Judge& judge, const scan::JudgeOptions& judging,
            const scan::sinks::RedactOptions& options, Selection selection,
            const src::ReadOptions& read)
      : judge_(judge), judging_(judging), options_(options), selection_(selection), read_(read) {}

  // The judged findings of a window that are to be replaced, in order.
  void select(const std::vector<scan::JudgedFinding>& judged, const unsigned char* data,
              std::uint64_t base, const std::string& reported, std::vector<scan::Finding>& out);

  const scan::Judge& judge() const { return judge_; }
  const scan::JudgeOptions& judging() const { return judging_; }
  const scan::sinks::RedactOptions& options() const { return options_; }
  const src::ReadOptions& read() const { return read_; }

 private:
  const scan::Judge& judge_;
  const scan::JudgeOptions& judging_;
  const scan::sinks::RedactOptions& options_;
  Selection selection_;
  const src::ReadOptions& read_;
  std::string masked_;
};

void Redaction::select(const std::vector<scan::JudgedFinding>& judged, const unsigned char* data,
                       std::uint64_t base, const std::string& reported,
                       std::vector<scan::Finding>& out) {
  out.clear();
  for (const scan::JudgedFinding& j : judged) {
    const scan::Finding& f = j.finding;
    if (j.marked) continue;
    const unsigned char* text = data + (f.offset - base);
    if (!selection_.allow.empty() &&
        selection_.allow.allows(f.code, {reinterpret_cast<const char*>(text), f.length}))
      continue;
    if (!selection_.baseline.empty()) {
      scan::sinks::masked(text, f.length, masked_);
      if (selection_.baseline.take(reported, f.code, f.length, masked_)) continue;
    }
    out.push_back(f);
  }
}

// One input as the input layer reads it, redacted as its windows come. A
// text input is written as it is read: a file in blocks, a pipe (read line
// by line) each line as soon as it is whole. A document's texts are held in
// the spool until it has been read whole; each text of a member or a page
// opens with a line that names it as scan names it ("==> bundle.zip//a.txt
// <=="), on a line of its own; the text of the file itself has none.
class InputReceiver final : public src::Receiver {
 public:
  InputReceiver(Redaction& redaction, const Input& input, src::OpenFile& file, Writer& writer,
                Spool& spool, bool in_place)
      : redaction_(redaction),
        input_(input),
        file_(file),
        writer_(writer),
        spool_(spool),
        in_place_(in_place) {}

  bool begin(src::Format format) override {
    kind_ = document_kind(format);
    if (kind_ == nullptr) return true;
    // What redact writes of a document is text, which cannot stand for it.
    if (in_place_) return false;
    say(input_.shown + ": " + kind_ + "; its text is written" +
        (std::string_view(kind_) == "UTF-16 text" ? " in UTF-8" : "") + ", not the file");
    return true;
  }
  void window(const src::Location& where, const src::TextWindow& w) override;
  void problem(std::string_view where, const std::string& message) override {
    failed_ = true;
    if (kind_ == nullptr) {
      read_error_ = message;  // a text's: its reading ended there
      return;
    }
    // A reader's message may quote the document: escaped as a path is.
    say(location({where, 0}) + ": " + scan::sinks::text(message));
  }
  std::uint64_t keep_from() const override {
    return redactor_ ? redactor_->keep_from() : UINT64_MAX;
  }
  bool stopped() const override { return writer_.error() != 0 || spool_.error() != 0; }

  // The kind of document the input is, or null for a text written as it is.
  const char* kind() const { return kind_; }
  bool failed() const { return failed_; }
  const std::string& read_error() const { return read_error_; }

 private:
  std::string location(const src::Location& where) const {
    std::string shown = input_.located;
    if (!where.inner.empty()) {
      shown += "//";
      scan::sinks::append_text(shown, where.inner);
    }
    if (where.page != 0) shown += "#page=" + std::to_string(where.page);
    return shown;
  }
  void emit() {
    if (kind_ == nullptr) {
      writer_.append(out_);
      return;
    }
    if (out_.empty()) return;
    written_ = true;
    ends_line_ = out_.back() == '\n';
    spool_.append(out_);
  }

  Redaction& redaction_;
  const Input& input_;
  src::OpenFile& file_;
  Writer& writer_;
  Spool& spool_;
  bool in_place_;
  const char* kind_ = nullptr;
  std::optional<scan::sinks::Redactor> redactor_;
  std::vector<scan::JudgedFinding> judged_;
  std::vector<scan::Finding> found_;
  std::string out_;
  bool written_ = false;
  bool ends_line_ = true;
  bool failed_ = false;
  std::string read_error_;
};

void InputReceiver::window(const src::Location& where, const src::TextWindow& w) {
  if (stopped()) return;
  out_.clear();
  if (w.at_start && w.own_from == 0) {  // a text's first window (the next may start at 0 too)
    redactor_.emplace(redaction_.options());
    if (kind_ != nullptr && (!where.inner.empty() || where.page != 0)) {
      if (written_ && !ends_line_) out_ += '\n';
      out_ += "==> ";
      out_ += location(where);
      out_ += " <==\n";
    }
  }
  const std::size_t overlap = redaction_.judge().overlap();
  // A text in memory (a small file, a document's part) is found and written
  // a block at a time, so that its output is too.
  const bool ends = w.at_end || w.at_read_end;
  std::size_t from = w.own_from;
  do {
    const std::size_t to = std::min(w.own_to, from + kBlockSize);
    judged_.clear();
    redaction_.judge().find({w.data, w.size, from, to, w.at_start, ends, w.base},
                            redaction_.judging(), judged_);
    redaction_.select(judged_, w.data, w.base, input_.reported, found_);
    redactor_->feed(w.data, w.size, w.base, w.base + to, found_, out_);
    // A span the layer cannot hold for the next window (past kHoldBytes) is
    // written now, its part past the window's context a span of its own.
    const std::uint64_t context = w.base + (to > overlap ? to - overlap : 0);
    if (to == w.own_to && (w.at_end || redactor_->keep_from() + src::kHoldBytes < context))
      redactor_->finish(w.data, w.base, out_);
    emit();
    out_.clear();
    from = to;
  } while (from < w.own_to);
  // A line from a pipe is written as soon as it is redacted.
  if (kind_ == nullptr && !file_.regular()) writer_.flush();
}

// Redacts the file at path into a temporary file beside it, which then takes
// its place with its mode; on any failure the temporary file is removed and
// the original left as it was.
std::string redact_in_place(Redaction& redaction, const std::string& path) {
  std::string error;
  const std::unique_ptr<src::OpenFile> file =
      src::OpenFile::open(path, false, src::kSizelessBound, error, src::Larger::kInBlocks);
  if (file == nullptr) return "cannot open: " + error;
  file->watch_changes();
  const struct stat& before = file->opened();
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                          "." + leaf + ".dlpvalidate-XXXXXX";
  const int out = mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) return system_error("cannot create a temporary file in " + dir, errno);
  Writer writer(out);
  Spool spool;
  const Input input{scan::sinks::text(path), path, scan::sinks::text(path)};
  InputReceiver receiver(redaction, input, *file, writer, spool, true);
  src::read_content(*file, path, file->size(), redaction.read(), receiver);
  std::string failure;
  if (receiver.kind() != nullptr) {
    failure = std::string(receiver.kind()) +
              ": its redacted text cannot replace it (--in-place); write it elsewhere with -o";
  }
  if (failure.empty() && receiver.failed()) failure = "cannot read: " + receiver.read_error();
  if (failure.empty() && !writer.flush()) failure = system_error("cannot write", writer.error());
  if (failure.empty() && fchmod(out, before.st_mode & 07777) != 0)
    failure = system_error("cannot set the mode", errno);
  // The owner is kept where we may (as root); elsewhere the file is ours.
  if (failure.empty() && fchown(out, before.st_uid, before.st_gid) != 0 && errno != EPERM)
    failure = system_error("cannot set the owner", errno);
  if (failure.empty() && fsync(out) != 0) failure = system_error("cannot write", errno);
  if (failure.empty()) failure = file->missed();
  if (close(out) != 0 && failure.empty()) failure = system_error("cannot write", errno);
  // Renamed over only where the path still names the file as it was read.
  if (failure.empty() && !file->still_at(path)) failure = "the file changed while it was read";
  if (failure.empty() && rename(temporary.c_str(), path.c_str()) != 0)
    failure = system_error("cannot replace it", errno);
  if (!failure.empty()) {
    unlink(temporary.c_str());
    return failure + "; the file is left as it was";
  }
  // The rename itself is made durable with the directory.
  const int directory = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  return "";
}

// Redacts one input to writer, through the input layer; false when it was
// not redacted whole (said).
bool redact_input(Redaction& redaction, const std::string& path, Writer& writer) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? std::string("standard input") : scan::sinks::text(path);
  std::string error;
  const std::unique_ptr<src::OpenFile> file =
      standard_input
          ? src::OpenFile::standard_input(src::Larger::kInBlocks)
          : src::OpenFile::open(path, true, src::kSizelessBound, error, src::Larger::kInBlocks);
  if (file == nullptr) {
    say(name + ": " + error);
    return false;
  }
  file->watch_changes();
  // As scan names it, for a baseline's entries.
  const Input input{name, standard_input ? std::string("(standard input)") : path,
                    standard_input ? std::string("(standard input)") : name};
  src::ReadOptions read = redaction.read();
  read.lines = !file->regular();
  Spool spool;
  InputReceiver receiver(redaction, input, *file, writer, spool, false);
  const src::ReadResult result =
      src::read_content(*file, standard_input ? std::string_view() : std::string_view(path),
                        file->regular() ? file->size() : 0, read, receiver);
  const std::string missed = file->missed();
  if (receiver.kind() == nullptr) {
    if (receiver.failed()) {
      say(name + ": cannot read: " + receiver.read_error());
      return false;
    }
    if (!missed.empty()) {
      say(name + ": " + missed + "; its output is not one version of it");
      return false;
    }
    return true;
  }
  if (result == src::ReadResult::kBinary) {
    say(input.shown +
        ": holds no text that is read (an old office document, say); nothing of it "
        "is written");
    return false;
  }
  if (receiver.failed()) {
    say(input.shown + ": nothing of it is written, as it was not read whole");
    return false;
  }
  if (!missed.empty()) {
    say(input.shown + ": " + missed + "; nothing of it is written");
    return false;
  }
  if (!spool.commit(writer)) {
    say(system_error(input.shown + ": cannot hold its text until it is read whole", spool.error()) +
        "; nothing of it is written");
    return false;
  }
  return true;
}

int run_redact(Options& options) {
  // A file size limit makes a write fail with a message, not end the process
  // with a temporary file left behind.
  signal(SIGXFSZ, SIG_IGN);
  scan::sinks::RedactOptions redact_options;
  scan::sinks::parse_redact_style(options.style_name, redact_options.style);
  redact_options.keep_last = options.keep_last;
  std::optional<scan::sinks::Pseudonyms> pseudonyms;
  if (redact_options.style == scan::sinks::RedactStyle::kHash) {
    if (options.key_file.empty()) {
      say("--style hash needs --key-file: a pseudonym without a secret key can be guessed");
      return kUsage;
    }
  }
  if (!options.key_file.empty()) {
    std::string key;
    std::string error;
    if (!read_key_file(options.key_file, key, error)) {
      say(error);
      return kUsage;
    }
    pseudonyms.emplace(std::move(key));
    redact_options.pseudonyms = &*pseudonyms;
  }
  if (options.paths.empty()) options.paths.emplace_back("-");
  if (options.in_place) {
    for (const std::string& path : options.paths)
      if (path == "-") {
        say("--in-place needs files: standard input cannot be replaced");
        return kUsage;
      }
  }

  // The inputs, as they are now: none may be the output.
  std::vector<std::pair<dev_t, ino_t>> inputs;
  for (const std::string& path : options.paths) {
    struct stat st {};
    if (path == "-" ? fstat(STDIN_FILENO, &st) == 0 : stat(path.c_str(), &st) == 0)
      if (S_ISREG(st.st_mode)) inputs.emplace_back(st.st_dev, st.st_ino);
  }
  auto is_input = [&](const struct stat& st) {
    return std::find(inputs.begin(), inputs.end(), std::make_pair(st.st_dev, st.st_ino)) !=
           inputs.end();
  };
  int out_fd = STDOUT_FILENO;
  if (!options.output.empty() && options.output != "-") {
    struct stat st {};
    if (stat(options.output.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        say("-o " + scan::sinks::text(options.output) + ": is a directory");
        return kUsage;
      }
      if (is_input(st)) {
        say("-o " + scan::sinks::text(options.output) +
            ": is also an input; redact it with --in-place, or write elsewhere");
        return kUsage;
      }
    }
  } else if (!options.in_place) {
    struct stat st {};
    if (fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode) && is_input(st)) {
      say("standard output is also an input; redact it with --in-place, or write elsewhere");
      return kUsage;
    }
  }

  scan::CodeSet codes = scan::CodeSet::all();
  std::string error;
  if (!options.codes.empty() && !scan::CodeSet::parse(options.codes, codes, error)) {
    say("--codes: " + error);
    return kUsage;
  }
  set_standard_output_hook([](const char*) {});
  const scan::FirstNames first_names = load_first_names(codes, options.names_dir);
  const auto matcher = scan::Matcher::compile(codes, first_names, error);
  if (matcher == nullptr) {
    say(error);
    return kUsage;
  }

  scan::AllowList allow;
  scan::Baseline baseline;
  if ((!options.ignore_file.empty() && !allow.load(options.ignore_file, error)) ||
      (!options.baseline_file.empty() && !baseline.load(options.baseline_file, error))) {
    say(scan::sinks::text(error));
    return kUsage;
  }
  src::ReadOptions read;
  if (!read_limits(options.limits, read.limits, error)) {
    say(error);
    return kUsage;
  }

  scan::JudgeOptions judging;
  scan::parse_likelihood(options.min_likelihood, judging.minimum);
  const scan::Judge judge(*matcher);
  read.overlap = judge.overlap();
  read.binary_file = true;  // bytes of no format are written again as they came
  Redaction redaction(judge, judging, redact_options, {allow, baseline}, read);
  int status = kRedacted;
  if (options.in_place) {
    for (const std::string& path : options.paths) {
      const std::string failure = redact_in_place(redaction, path);
      if (!failure.empty()) {
        say(scan::sinks::text(path) + ": " + failure);
        status = kFailed;
      }
    }
    validate_external_entity_free_res();
    return status;
  }

  if (!options.output.empty() && options.output != "-") {
    out_fd = open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out_fd < 0) {
      say(system_error("-o " + scan::sinks::text(options.output), errno));
      return kUsage;
    }
  }
  const std::string output_name =
      out_fd == STDOUT_FILENO ? std::string("standard output") : scan::sinks::text(options.output);
  Writer writer(out_fd);
  for (const std::string& path : options.paths) {
    if (!redact_input(redaction, path, writer)) status = kFailed;
    if (writer.error() != 0) break;
  }
  if (!writer.flush()) {
    say(system_error("cannot write " + output_name, writer.error()));
    status = kFailed;
  }
  if (out_fd != STDOUT_FILENO && close(out_fd) != 0) {
    say(system_error("cannot write " + output_name, errno));
    status = kFailed;
  }
  validate_external_entity_free_res();
  return status;
}

}  // namespace

std::pair<CLI::App*, std::function<int()>> add_redact_command(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "redact",
      "writes text inputs again with every finding of the chosen codes replaced: the same "
      "findings as scan (documents, archives and compressed streams as their text)");
  command->footer(
      "Exit status:\n"
      "  0  every input was redacted and written\n"
      "  1  an input could not be read whole (a document is then not written) or redacted in\n"
      "     place, or the output not written (a file redacted in place is then left as it was)\n"
      "  2  the command line is wrong: a bad key file, allow list, baseline or size, an output\n"
      "     that is a directory or an input\n");
  auto options = std::make_shared<Options>();
  command->add_option("PATH", options->paths,
                      "text files (plain text, CSV, TSV, JSON lines, logs), or documents, "
                      "archives and compressed streams, written as their text; standard input "
                      "when none or -");
  command
      ->add_option("--codes", options->codes,
                   "codes to redact, e.g. 102,108,343-367 (default: all)")
      ->type_name("LIST");
  command
      ->add_option("--min-likelihood", options->min_likelihood,
                   "redact the findings of this likelihood and above, as scan reports them: low, "
                   "medium (the default) or high")
      ->check(CLI::IsMember({"low", "medium", "high"}));
  command
      ->add_option("--style", options->style_name,
                   "mask (keeps the length and separators), label ([IBAN]), hash (a keyed "
                   "pseudonym: IBAN_3f2a9c41d0e7) or remove")
      ->check(CLI::IsMember({"mask", "label", "hash", "remove"}));
  command
      ->add_option("--keep-last", options->keep_last,
                   "with mask: characters left in clear at the end of each finding (default: 0)")
      ->check(CLI::Range(std::size_t{0}, std::size_t{1000}));
  command
      ->add_option("--key-file", options->key_file,
                   "the secret key of the hash style (its bytes, a final line feed aside)")
      ->type_name("FILE");
  auto* output =
      command->add_option("-o,--output", options->output, "write to OUT instead of standard output")
          ->type_name("OUT");
  command
      ->add_flag("--in-place", options->in_place,
                 "replace each file by its redacted copy (written beside it, synced, renamed "
                 "over it, with its mode)")
      ->excludes(output);
  command
      ->add_option("--ignore", options->ignore_file,
                   "allow list, as scan's: lines of VALUE, CODE:VALUE or /REGEX/ left in clear")
      ->type_name("FILE");
  command
      ->add_option("--baseline", options->baseline_file,
                   "leave in clear the findings of this earlier scan --format jsonl output")
      ->type_name("FILE");
  add_read_limit_options(*command, options->limits);
  command
      ->add_option("--names-dir", options->names_dir,
                   "directory holding spanish-name.txt (default: the shipped data directory)")
      ->type_name("DIR");
  return {command, [options] { return run_redact(*options); }};
}

}  // namespace dlpv::cli
