#include "cli/scan_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scan/sinks/escape.h"

namespace dlpv::cli {
namespace {

constexpr std::size_t kContextBytes = 40;  // each side of a sample, on its line
constexpr std::size_t kMaxKeyBytes = 4096;
constexpr std::size_t kFingerprintDigits = 32;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::uint64_t characters(const unsigned char* text, std::size_t length) {
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < length;) {
    const std::size_t n = scan::sinks::utf8_length(
        std::string_view(reinterpret_cast<const char*>(text + i), length - i));
    i += n == 0 ? 1 : n;
    ++count;
  }
  return count;
}

// The bytes [from, to) of the input, with every finding in them masked.
std::string masked_context(const FindingAt& at, std::uint64_t from, std::uint64_t to) {
  std::vector<scan::Finding> inside;
  for (std::size_t j = 0; j < at.all->size(); ++j) {
    if (j == at.index) continue;
    const scan::Finding& f = (*at.all)[j];
    const std::uint64_t start = std::max<std::uint64_t>(f.offset, from);
    const std::uint64_t end = std::min<std::uint64_t>(f.offset + f.length, to);
    if (start < end)
      inside.push_back({f.code, start - from, static_cast<std::uint32_t>(end - start)});
  }
  const std::string_view text(reinterpret_cast<const char*>(at.data + (from - at.base)),
                              static_cast<std::size_t>(to - from));
  return scan::sinks::redact(text, std::move(inside),
                             {scan::sinks::RedactStyle::kMask, 0, nullptr});
}

}  // namespace

bool use_colour(std::string_view choice) {
  if (choice == "always") return true;
  if (choice == "never") return false;
  const char* no_colour = std::getenv("NO_COLOR");
  return isatty(STDOUT_FILENO) && (no_colour == nullptr || *no_colour == '\0');
}

bool read_key_file(const std::string& path, std::string& key, std::string& error) {
  const std::string shown = "--key-file " + scan::sinks::text(path);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = shown + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = shown + ": not a regular file";
    close(fd);
    return false;
  }
  char chunk[1024];
  while (key.size() <= kMaxKeyBytes) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = shown + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    if (got == 0) break;
    key.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  // A key written by `echo` ends with a line feed that is no part of it.
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  if (key.empty()) {
    error = shown + ": the file is empty";
    return false;
  }
  if (key.size() > kMaxKeyBytes) {
    error = shown + ": longer than " + std::to_string(kMaxKeyBytes) + " bytes";
    return false;
  }
  return true;
}

ScanOutput::ScanOutput(ScanOutputOptions options)
    : options_(std::move(options)), started_(std::chrono::steady_clock::now()) {
  if (options_.format == "sarif") sarif_.emplace(options_.codes, DLPV_VERSION);
  if (options_.format == "html") html_ = std::make_unique<scan::sinks::HtmlReport>();
}

bool takes_findings(const ScanOutputOptions& options) {
  return options.format == "sarif" || options.format == "html" || options.files_with_matches ||
         options.count;
}

void ScanOutput::write(const std::string& bytes) {
  if (write_error_ != 0 || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
    write_error_ = errno != 0 ? errno : EIO;
}

void ScanOutput::begin() {
  if (!sarif_) return;
  out_.clear();
  sarif_->begin(out_);
  write(out_);
}

SinkRecord make_record(const ScanOutputOptions& options, std::string_view path,
                       const FindingAt& at) {
  SinkRecord record;
  record.path = path;
  const scan::Finding& f = (*at.all)[at.index];
  record.line = at.line;
  record.column = at.column;
  record.code = f.code;
  record.likelihood = at.likelihood;
  if (options.files_with_matches || options.count) return record;  // the path is all they need
  const unsigned char* match = at.data + (f.offset - at.base);
  const std::string_view match_text(reinterpret_cast<const char*>(match), f.length);
  if (options.reveal) {
    record.shown = match_text;
  } else {
    scan::sinks::append_replacement(record.shown, f.code, match_text,
                                    {scan::sinks::RedactStyle::kMask, 4, nullptr});
  }
  if (options.pseudonyms != nullptr)
    record.fingerprint = options.pseudonyms->digest(f.code, match_text, kFingerprintDigits);
  record.end_column = at.column + characters(match, f.length);
  if (options.format != "html") return record;
  // The line around the match, up to kContextBytes each side, cut at whole
  // characters.
  const std::uint64_t data_end = at.base + at.size;
  std::uint64_t from = f.offset - std::min<std::uint64_t>(kContextBytes, f.offset - at.base);
  for (std::uint64_t i = f.offset; i > from; --i)
    if (at.data[i - 1 - at.base] == '\n') {
      from = i;
      break;
    }
  while (from < f.offset && continuation(at.data[from - at.base])) ++from;
  const std::uint64_t match_end = f.offset + f.length;
  std::uint64_t to = std::min<std::uint64_t>(data_end, match_end + kContextBytes);
  for (std::uint64_t i = match_end; i < to; ++i)
    if (at.data[i - at.base] == '\n' || at.data[i - at.base] == '\r') {
      to = i;
      break;
    }
  while (to > match_end && to < data_end && continuation(at.data[to - at.base])) --to;
  record.before = masked_context(at, from, f.offset);
  record.after = masked_context(at, match_end, to);
  return record;
}

void ScanOutput::add(const SinkRecord& record) {
  if (record.path != path_) {
    file_done();
    path_ = record.path;
  }
  ++in_file_;
  if (options_.files_with_matches || options_.count) {
    if (options_.files_with_matches && in_file_ == 1) {
      out_.clear();
      if (options_.null) {
        out_.append(record.path);
        out_ += '\0';
      } else {
        scan::sinks::append_text(out_, record.path);
        out_ += '\n';
      }
      write(out_);
    }
    return;
  }
  scan::sinks::ReportFinding finding;
  finding.path = record.path;
  finding.line = record.line;
  finding.column = record.column;
  finding.end_column = record.end_column;
  finding.code = record.code;
  finding.likelihood = record.likelihood;
  finding.shown = record.shown;
  finding.fingerprint = record.fingerprint;
  finding.before = record.before;
  finding.after = record.after;
  if (sarif_) {
    out_.clear();
    sarif_->add(finding, out_);
    write(out_);
  } else if (html_) {
    html_->add(finding);
  }
}

void ScanOutput::scanned(std::uint64_t files) {
  if (html_)
    for (std::uint64_t i = 0; i < files; ++i) html_->scanned("");
}

void ScanOutput::file_done() {
  if (options_.count && in_file_ > 0) {
    out_.clear();
    if (options_.null) {
      out_.append(path_);
      out_ += '\0';
    } else {
      scan::sinks::append_text(out_, path_);
      out_ += ':';
    }
    out_ += std::to_string(in_file_);
    out_ += '\n';
    write(out_);
  }
  in_file_ = 0;
}

void ScanOutput::end(bool succeeded) {
  file_done();
  out_.clear();
  if (sarif_) sarif_->end(succeeded, out_);
  if (html_) {
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started_;
    html_->write(options_.described, seconds.count(), out_);
  }
  write(out_);
}

}  // namespace dlpv::cli
