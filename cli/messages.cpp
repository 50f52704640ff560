/*
 * Formats the tool's messages and writes them to standard error. say() prefixes one message and
 * hands it to say_lines(), whose lock keeps the output of concurrent threads from mixing. Warnings
 * first pass claim_warning(), which consults the process-wide quiet flag and one flag per kind.
 */
#include "cli/messages.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "scan/sinks/escape.h"

namespace dlpv::cli {

namespace {

std::mutex say_lock;
std::atomic<bool> quiet_run{false};
std::array<std::atomic<bool>, static_cast<std::size_t>(Warning::kCount)> warned{};

}  // namespace

std::string input_name(const std::string& path) {
  return path.empty() || path == "-" ? "standard input" : scan::sinks::text(path);
}

std::string shown(std::string_view bytes, std::size_t limit) {
  return scan::sinks::ascii(bytes, limit);
}

void say(std::string_view text) {
  std::string line = "dlpvalidate: ";
  line.append(text);
  line += '\n';
  say_lines(line);
}

void say_lines(std::string_view lines) {
  if (lines.empty()) return;
  const std::lock_guard<std::mutex> lock(say_lock);
  std::fwrite(lines.data(), 1, lines.size(), stderr);
  std::fflush(stderr);
}

bool claim_warning(Warning kind) {
  // Quiet is tested first, so a quiet run leaves the kind unclaimed. exchange() sets the flag and
  // returns its old value in one step, so only one of several racing threads gets true.
  return !quiet_run.load() && !warned[static_cast<std::size_t>(kind)].exchange(true);
}

void warn_once(Warning kind, std::string_view text) {
  if (claim_warning(kind)) say(text);
}

void set_quiet(bool quiet) { quiet_run.store(quiet); }
bool quiet() { return quiet_run.load(); }

std::string io_error(const char* what, const std::string& name, int error_number) {
  return std::string(what) + " " + name + ": " + std::strerror(error_number);
}

}  // namespace dlpv::cli
