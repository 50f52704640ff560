#include "cli/output.h"

#include <unistd.h>

#include <cerrno>

#include "cli/messages.h"

namespace dlpv::cli {

std::string Output::place(unsigned long line) const {
  return input_ + ":" + std::to_string(line) + ": ";
}

void Output::write(const Job& job) {
  // The warning takes its place among the messages by its line, so that
  // their order does not depend on where the input was cut into jobs.
  bool warned = job.unvalidated_line == 0;
  auto warn = [&] {
    warn_once(Warning::kNoValidator, place(lines_ + job.unvalidated_line) + "warning: code " +
                                         std::to_string(job.unvalidated_code) +
                                         " selects no validator: every candidate is accepted");
    warned = true;
  };
  for (const auto& [line, message] : job.errors) {
    if (!warned && job.unvalidated_line < line) warn();
    say(place(lines_ + line) + message);
    ++bad_lines_;
  }
  if (!warned) warn();
  write_out(job.out.data(), job.out.size());
  tally_.add(job.tally);
  lines_ += job.lines;
  if (job.overlong_follows) {
    say(place(lines_ + 1) + "longer than " + std::to_string(kMaxLine) + " bytes, skipped");
    ++bad_lines_;
  }
}

void Output::write(const OutBuffer& bytes) { write_out(bytes.data(), bytes.size()); }

void Output::write_out(const char* bytes, std::size_t size) {
  while (ok_ && size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      say(io_error("cannot write", "standard output", written < 0 ? errno : ENOSPC));
      ok_ = false;
      return;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace dlpv::cli
