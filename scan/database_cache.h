// Compiled pattern databases kept between runs, so that a process starts
// without compiling its patterns. They are looked for first in the file
// shipped beside the name list (kShippedDatabases in the directory of
// spanish-name.txt, made at build time for every code and the shipped
// names), then in the user's cache directory, one file per set of
// expressions, where the oldest entries past a few dozen are removed. A file
// is taken only when the engine's version and every expression are the same
// as when it was written (and, in the user's cache, the processor's
// features); the engine itself refuses a database of a processor that this
// one cannot run, and one whose checksum fails. The files only save time: a
// file that is missing, unreadable, damaged or of another set is compiled
// afresh and written again into the user's cache.
#pragma once

#include <hs.h>

#include <string>
#include <vector>

namespace dlpv::scan {

// What the matcher needs of each expression besides its database.
struct ExpressionShape {
  bool fixed = false;  // one width only
  unsigned max_width = 0;
};

// The name of the shipped file in the names directory.
inline constexpr char kShippedDatabases[] = "pattern-databases.hsdb";

// For the build step that makes the shipped file: every matcher compiled
// from now on is compiled (nothing is read) and written to path, in the
// shipped file's form, in place of the user's cache. Empty: as usual.
void write_databases_to(std::string path);

// The directory of the cache: $DLPVALIDATE_CACHE_DIR, else
// $XDG_CACHE_HOME/dlpvalidate, else $HOME/.cache/dlpvalidate. Empty, "off"
// or a directory that others may write into turns the cache off.
std::string database_cache_directory();

// The cache entry of one set of expressions; key holds everything the
// databases are compiled from.
class DatabaseCache {
 public:
  DatabaseCache(std::string directory, std::string key);

  // The shapes and databases stored for the key (a null database where none
  // was compiled), from the shipped file or else the user's cache, or false
  // with nothing allocated.
  bool load(std::size_t expression_count, std::size_t database_count,
            std::vector<ExpressionShape>& shapes, std::vector<hs_database_t*>& databases) const;
  // Writes the entry of the user's cache (or the shipped file being made)
  // beside its place, then renames it there, so that a reader sees a whole
  // file or none. Failures are ignored.
  void store(const std::vector<ExpressionShape>& shapes,
             const std::vector<hs_database_t*>& databases) const;

  const std::string& path() const { return path_; }

 private:
  // Removes the oldest entries past a few dozen.
  void prune() const;

  std::string directory_;
  std::string key_;           // of the user's cache: with the processor's features
  std::string shipped_key_;   // of the shipped file: the engine checks the processor
  std::string path_;          // empty: no cache
  std::string shipped_path_;  // empty: none to read
  std::string output_path_;   // the shipped file being made, or empty
};

}  // namespace dlpv::scan
