/*
 * Writes each job's messages to standard error, then its answers to standard output. Jobs number
 * their lines from 1, and lines_ holds the count already written, so jobs must arrive in input
 * order.
 */
#include "cli/output.h"

#include <unistd.h>

#include <cerrno>

#include "cli/messages.h"

namespace dlpv::cli {

std::string Output::place(unsigned long line) const {
  return input_ + ":" + std::to_string(line) + ": ";
}

void Output::write(const Job& job) {
  // The job's messages go out at once. Its warning stands among its errors
  // where its line falls, so that the messages come in line order however the
  // input was cut into jobs.
  messages_.clear();
  const auto add = [&](unsigned long line, std::string_view text) {
    messages_ += "dlpvalidate: ";
    messages_ += place(lines_ + line);
    messages_ += text;
    messages_ += '\n';
  };
  bool warning_due = job.unvalidated_line != 0;
  const auto warn = [&] {
    if (claim_warning(Warning::kNoValidator))
      add(job.unvalidated_line, "warning: code " + std::to_string(job.unvalidated_code) +
                                    " selects no validator: every candidate is accepted");
    warning_due = false;
  };
  for (const auto& [line, message] : job.errors) {
    if (warning_due && job.unvalidated_line < line) warn();
    add(line, message);
    ++bad_lines_;
  }
  if (warning_due) warn();
  say_lines(messages_);
  write_out(job.out.data(), job.out.size());
  tally_.add(job.tally);
  lines_ += job.lines;
  // A job written in parts reports the overlong line only with its last part, once lines_ covers
  // everything before it.
  if (job.overlong_follows && job.resume == nullptr) {
    say(place(lines_ + 1) + "longer than " + std::to_string(kMaxLine) + " bytes, skipped");
    ++bad_lines_;
  }
}

void Output::write(const OutBuffer& bytes) { write_out(bytes.data(), bytes.size()); }

void Output::write_out(const char* bytes, std::size_t size) {
  while (ok_ && size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    // A return of zero sets no errno, so ENOSPC is reported, and stopping here avoids an endless
    // loop.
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
