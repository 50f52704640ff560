// dlpvalidate redact [--codes LIST] [--min-likelihood L] [--style mask|label|hash|remove]
// [--keep-last N] [--key-file FILE] [-o OUT | --in-place] [PATH... | -]
//
// Every input is read in blocks and found in windows as scan reads a pipe, so
// that the findings are scan's and memory is bounded whatever the input. A
// file is read in large blocks; a pipe or a terminal line by line, each line
// written as soon as it is whole (with the lines before it as context, the
// ones after it not read yet).
#include "cli/redact_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/messages.h"
#include "cli/names.h"
#include "cli/scan_command.h"
#include "cli/scan_output.h"
#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"
#include "scan/judge.h"
#include "scan/scanner.h"
#include "scan/sinks/escape.h"
#include "scan/sinks/redact.h"
#include "scan/sources/formats.h"

namespace dlpv::cli {
namespace {

// No bound on what is read: a pipe, a terminal.
constexpr std::uint64_t kNoSize = ~std::uint64_t{0};

constexpr int kRedacted = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr std::size_t kBlockSize = std::size_t{1} << 20;  // a file's block, a line's window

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
};

// What a file was, to tell whether it changed while it was redacted.
struct Version {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
  bool operator==(const Version& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

Version version_of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

class Redaction {
 public:
  Redaction(const scan::Judge& judge, const scan::JudgeOptions& judging,
            const scan::sinks::RedactOptions& options)
      : judge_(judge), judging_(judging), options_(options) {}

  // Redacts the input of fd (named name in messages) to writer. Returns an
  // empty string, or what failed.
  // Reads fd to its end, or to its first `bound` bytes where that is not
  // kNoSize: a regular file is redacted as large as it was when opened, so
  // that one that keeps growing ends all the same (and is then reported as
  // changed).
  std::string run(int fd, std::string_view name, bool by_line, std::uint64_t size, Writer& writer);

 private:
  const scan::Judge& judge_;
  const scan::JudgeOptions& judging_;
  const scan::sinks::RedactOptions& options_;
};

// The formats whose bytes are no text to redact: scan reads them through its
// input layer, whose extracted text redact does not write yet. Written as
// bytes they would come out with their findings in clear.
const char* not_text(std::string_view head, std::string_view name) {
  switch (scan::sources::detect_format(head, name)) {
    case scan::sources::Format::kUtf16Le:
    case scan::sources::Format::kUtf16Be:
      return "UTF-16 text";
    case scan::sources::Format::kCompressed:
      return "a compressed stream";
    case scan::sources::Format::kZip:
      return "a zip archive or office document";
    case scan::sources::Format::kCompound:
      return "a compound (OLE) document";
    case scan::sources::Format::kArchive:
      return "an archive";
    case scan::sources::Format::kPdf:
      return "a PDF document";
    default:
      return nullptr;  // text, markup, mail, or bytes of no format: redacted as they are
  }
}

std::string Redaction::run(int fd, std::string_view name, bool by_line, std::uint64_t bound,
                           Writer& writer) {
  const std::size_t overlap = judge_.overlap();
  // Room for a block and its context, and for a span held open across blocks.
  std::vector<unsigned char> buffer(kBlockSize + 3 * overlap + (std::size_t{1} << 20) + overlap);
  scan::sinks::Redactor redactor(options_);
  std::vector<scan::JudgedFinding> judged;
  std::vector<scan::Finding> found;
  std::string out;
  std::size_t filled = 0;
  std::size_t own_from = 0;  // in the buffer
  std::uint64_t base = 0;    // the input offset of buffer[0]
  bool at_end = false;
  bool checked = false;  // the format of the input's head
  std::uint64_t read_so_far = 0;
  while (true) {
    if (!at_end) {
      const std::size_t room = static_cast<std::size_t>(
          std::min<std::uint64_t>(buffer.size() - filled, bound - read_so_far));
      const ssize_t got = room == 0 ? 0 : read(fd, buffer.data() + filled, room);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return system_error("cannot read", errno);
      if (got == 0) at_end = true;
      filled += static_cast<std::size_t>(got);
      read_so_far += static_cast<std::uint64_t>(got);
      if (base == 0 && !checked && (filled >= scan::sources::kHeadBytes || at_end || by_line)) {
        checked = true;
        const std::string_view head(reinterpret_cast<const char*>(buffer.data()),
                                    std::min(filled, scan::sources::kHeadBytes));
        if (const char* format = not_text(head, name))
          return std::string(format) +
                 ", which redact does not write (it writes text; scan reads it)";
      }
    }
    // Where this window's own range ends, and whether its data ends the input
    // as far as the matcher is concerned.
    std::size_t own_to = 0;
    bool window_ends = false;
    if (at_end) {
      own_to = filled;
      window_ends = true;
    } else if (filled >= own_from + kBlockSize + overlap || filled == buffer.size()) {
      own_to = filled - overlap;
    } else if (by_line) {
      const unsigned char* first = buffer.data() + own_from;
      const auto* feed = static_cast<const unsigned char*>(memrchr(first, '\n', filled - own_from));
      if (feed == nullptr) continue;
      own_to = static_cast<std::size_t>(feed - buffer.data()) + 1;
      window_ends = true;  // what follows is not read yet
    } else {
      continue;
    }
    const std::size_t size = window_ends ? own_to : filled;
    found.clear();
    judged.clear();
    judge_.find({buffer.data(), size, own_from, own_to, base == 0, window_ends, base}, judging_,
                judged);
    // As scan, a finding on a line with the ignore marker is left as it is.
    found.clear();
    for (const scan::JudgedFinding& j : judged)
      if (!j.marked) found.push_back(j.finding);
    out.clear();
    redactor.feed(buffer.data(), size, base, base + own_to, found, out);
    if (at_end) redactor.finish(buffer.data(), base, out);
    writer.append(out);
    if (by_line && !writer.flush()) return "";  // the caller reports the writer's error
    if (at_end) return "";
    // Keep the context the next window needs before its first byte, and the
    // span the redactor still holds.
    std::uint64_t keep = base + (own_to > overlap ? own_to - overlap : 0);
    keep = std::min(keep, redactor.keep_from());
    const auto keep_from = static_cast<std::size_t>(keep - base);
    std::memmove(buffer.data(), buffer.data() + keep_from, filled - keep_from);
    filled -= keep_from;
    base += keep_from;
    own_from = own_to - keep_from;
  }
}

// Redacts the file at path into a temporary file beside it, which then takes
// its place with its mode; on any failure the temporary file is removed and
// the original left as it was.
std::string redact_in_place(Redaction& redaction, const std::string& path) {
  const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return system_error("cannot open", errno);
  struct stat before {};
  if (fstat(in, &before) != 0 || !S_ISREG(before.st_mode)) {
    close(in);
    return "not a regular file: --in-place redacts regular files only";
  }
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                          "." + leaf + ".dlpvalidate-XXXXXX";
  const int out = mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    close(in);
    return system_error("cannot create a temporary file in " + dir, errno);
  }
  std::string failure;
  Writer writer(out);
  failure = redaction.run(in, path, false, static_cast<std::uint64_t>(before.st_size), writer);
  if (failure.empty() && !writer.flush()) failure = system_error("cannot write", writer.error());
  if (failure.empty() && fchmod(out, before.st_mode & 07777) != 0)
    failure = system_error("cannot set the mode", errno);
  // The owner is kept where we may (as root); elsewhere the file is ours.
  if (failure.empty() && fchown(out, before.st_uid, before.st_gid) != 0 && errno != EPERM)
    failure = system_error("cannot set the owner", errno);
  if (failure.empty() && fsync(out) != 0) failure = system_error("cannot write", errno);
  struct stat after {};
  if (failure.empty() && (fstat(in, &after) != 0 || !(version_of(after) == version_of(before))))
    failure = "the file changed while it was redacted";
  if (close(out) != 0 && failure.empty()) failure = system_error("cannot write", errno);
  close(in);
  if (failure.empty()) {
    struct stat now {};
    if (stat(path.c_str(), &now) != 0 || !(version_of(now) == version_of(before)))
      failure = "the file changed while it was redacted";
  }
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

  scan::JudgeOptions judging;
  scan::parse_likelihood(options.min_likelihood, judging.minimum);
  const scan::Judge judge(*matcher);
  Redaction redaction(judge, judging, redact_options);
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
    const bool standard_input = path == "-";
    const std::string name =
        standard_input ? std::string("standard input") : scan::sinks::text(path);
    const int in = standard_input ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      say(system_error(name, errno));
      status = kFailed;
      continue;
    }
    struct stat before {};
    fstat(in, &before);
    if (S_ISDIR(before.st_mode)) {
      say(name + ": is a directory; redact takes files");
      status = kFailed;
    } else {
      const std::string failure = redaction.run(
          in, standard_input ? std::string_view() : std::string_view(path),
          !S_ISREG(before.st_mode),
          S_ISREG(before.st_mode) ? static_cast<std::uint64_t>(before.st_size) : kNoSize, writer);
      struct stat after {};
      if (!failure.empty()) {
        say(name + ": " + failure);
        status = kFailed;
      } else if (S_ISREG(before.st_mode) &&
                 (fstat(in, &after) != 0 || !(version_of(after) == version_of(before)))) {
        say(name + ": the file changed while it was redacted; its output is not one version of it");
        status = kFailed;
      }
    }
    if (!standard_input) close(in);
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
      "findings as scan");
  command->footer(
      "Exit status:\n"
      "  0  every input was redacted and written\n"
      "  1  an input could not be read or the output not written (a file redacted in place is\n"
      "     then left as it was)\n"
      "  2  the command line is wrong: a bad key file, an output that is a directory or an "
      "input\n");
  auto options = std::make_shared<Options>();
  command->add_option("PATH", options->paths,
                      "text files (plain text, CSV, TSV, JSON lines, logs); standard input when "
                      "none or -");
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
      ->add_option("--names-dir", options->names_dir,
                   "directory holding spanish-name.txt (default: the shipped data directory)")
      ->type_name("DIR");
  return {command, [options] { return run_redact(*options); }};
}

}  // namespace dlpv::cli
