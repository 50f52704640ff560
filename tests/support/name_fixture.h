// A small name file for runs that exercise code 123 without the shipped lists.
#pragma once

#include <cstdio>
#include <string>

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
// separator); false when it cannot.
inline bool write_small_name_file(const std::string& dir) {
  std::FILE* file = std::fopen((dir + "spanish-name.txt").c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fputs(kSmallNameFile, file) >= 0;
  return std::fclose(file) == 0 && written;
}

}  // namespace dlpv::testing
