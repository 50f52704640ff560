// A small name file for runs that exercise code 123 without the shipped lists.
#pragma once

#include <cstdio>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace dlpv::testing {

inline constexpr char kSmallNameFile[] =
    "FIRST-NAME-TOTAL=4\n"
    "juan\n"
    "jos\xC3\xA9\n"
    "Mar\xC3\xAD"
    "a\n"
    "ana\n"
    "LAST-NAME-TOTAL=4\n"
    "garcia\n"
    "L\xC3\xB3pez\n"
    "garcia lopez\n"
    "de la fuente\n";

// Writes kSmallNameFile as "spanish-name.txt" in `dir` (which ends with a
// separator); false when it cannot. Test processes that run at once write the
// same file: each writes a file of its own and renames it into place, so that
// a reader in another process never sees a half-written list. (Windows
// renames over no file: there it is written in place.)
inline bool write_small_name_file(const std::string& dir) {
  const std::string path = dir + "spanish-name.txt";
#ifdef _WIN32
  const std::string own = path;
#else
  const std::string own = path + "." + std::to_string(getpid()) + ".tmp";
#endif
  std::FILE* file = std::fopen(own.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fputs(kSmallNameFile, file) >= 0;
  if (std::fclose(file) != 0 || !written) return false;
  if (own != path && std::rename(own.c_str(), path.c_str()) != 0) {
    std::remove(own.c_str());
    return false;
  }
  return true;
}

}  // namespace dlpv::testing
