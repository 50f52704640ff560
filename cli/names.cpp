/*
 * Points the core's names service at a directory and warns once when its lists cannot serve code
 * 123. set_names_dir() must finish before judging starts, because check_names() reads the strings
 * it sets without a lock.
 */
#include "cli/names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/messages.h"
#include "interface/core.h"
#include "scan/sinks/escape.h"

namespace dlpv::cli {

namespace {

std::atomic<bool> names_read{false};

constexpr char kFileName[] = "spanish-name.txt";
std::string name_file;  // set before any candidate is judged

// Why the library could not open the name file, without opening it (a FIFO
// would block).
std::string why_unreadable(const std::string& dir) {
  // The length includes the slash that set_names_dir() appended.
  if (dir.size() > core::names::max_dir_length())
    return "the names directory is longer than " + std::to_string(core::names::max_dir_length()) +
           " bytes";
  struct stat st {};
  if (stat(name_file.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (access(name_file.c_str(), R_OK) != 0) return std::strerror(errno);
  // access() tests the real user id, not the effective one, so every check above can pass although
  // the open failed.
  return "it cannot be opened";
}

std::string names_dir;

}  // namespace

void set_names_dir(std::string dir) {
  if (dir.empty()) dir = default_names_dir();
  // When no default directory is found, dir stays empty instead of becoming "/", the root.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  names_dir = dir;
  name_file = dir + kFileName;
  core::names::set_dir(dir);  // a directory too long is told of by check_names()
}

void check_names() {
  if (names_read.load(std::memory_order_acquire)) return;
  const core::names::Status state = core::names::status();
  if (!state.loaded) {
    warn_once(Warning::kNames, "warning: cannot read " + scan::sinks::text(name_file) + ": " +
                                   why_unreadable(names_dir) +
                                   ": every code-123 candidate is rejected");
    // names_read stays false here, so the next call asks for the status again; warn_once() keeps
    // repeats silent.
    return;
  }
  // If both lists are empty, the message mentions only the first names.
  if (state.first_names == 0 || state.last_names == 0)
    warn_once(Warning::kNames, "warning: " + scan::sinks::text(name_file) + " gives no " +
                                   (state.first_names == 0 ? "first" : "last") +
                                   " names: every code-123 candidate is rejected");
  names_read.store(true, std::memory_order_release);
}

std::string default_names_dir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // lexically_normal() folds ".." in the text alone, without looking at the disk.
  return (exe.parent_path() / DLPV_NAMES_DIR_FROM_TOOL).lexically_normal().string();
}

}  // namespace dlpv::cli
