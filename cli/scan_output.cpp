/*
 * Carries what the sink produces to standard output and answers two questions for the output's
 * options: whether to colour and what key a file holds. The sink appends text to one shared
 * buffer, which is written out and emptied after the opening, the end and the summary; batches
 * hand their bytes straight to the same writing step. The first failed write is remembered and
 * silences all later ones.
 */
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

constexpr std::size_t kMaxKeyBytes = 4096;

}  // namespace

bool use_colour(std::string_view choice) {
  if (choice == "always") return true;
  if (choice == "never") return false;
  // An empty NO_COLOR counts as unset, so only a non-empty value turns colour off on a terminal.
  const char* no_colour = std::getenv("NO_COLOR");
  return isatty(STDOUT_FILENO) && (no_colour == nullptr || *no_colour == '\0');
}

// Bytes are appended to `key`, so it must be empty on entry.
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
  // Reading goes on at exactly 4096 bytes, so that a longer file shows itself: four full chunks
  // make 4096, and a fifth read finds the end or the excess.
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
  // Checked after the line ends are stripped, so 4096 key bytes and a line feed still pass.
  if (key.size() > kMaxKeyBytes) {
    error = shown + ": longer than " + std::to_string(kMaxKeyBytes) + " bytes";
    return false;
  }
  return true;
}

void SinkOutput::flush() {
  put(out_);
  out_.clear();
}

void SinkOutput::begin() {
  sink_->begin(out_);
  flush();
}

void SinkOutput::write(const scan::sinks::FindingBatch& batch, std::size_t from, std::size_t to) {
  batch.write(*sink_, from, to, out_, [this](std::string_view bytes) { put(bytes); });
}

void SinkOutput::put(std::string_view bytes) {
  if (write_error_ == 0 && !bytes.empty() &&
      std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
    write_error_ = errno != 0 ? errno : EIO;
}

void SinkOutput::finish(const scan::sinks::RunEnd& end) {
  sink_->finish(end, out_);
  flush();
}

bool SinkOutput::summary(const scan::sinks::Summary& summary) {
  const bool taken = sink_->summary(summary, out_);
  flush();
  return taken;
}

}  // namespace dlpv::cli
