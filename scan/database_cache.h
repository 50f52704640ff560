// Compiled pattern databases kept between runs, so that a process starts
// without compiling its patterns: one file per set of expressions in the
// user's cache directory, taken again only when the engine's version, the
// processor's features and every expression are the same as when it was
// written; the oldest entries past a few dozen are removed. The cache only
// saves time: a file that is missing, unreadable, damaged or of another set
// is compiled afresh and written again.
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
  // was compiled), or false with nothing allocated.
  bool load(std::size_t expression_count, std::size_t database_count,
            std::vector<ExpressionShape>& shapes, std::vector<hs_database_t*>& databases) const;
  // Writes the entry beside its place, then renames it there, so that a
  // reader sees a whole file or none. Failures are ignored.
  void store(const std::vector<ExpressionShape>& shapes,
             const std::vector<hs_database_t*>& databases) const;

  const std::string& path() const { return path_; }

 private:
  // Removes the oldest entries past a few dozen.
  void prune() const;

  std::string directory_;
  std::string key_;
  std::string path_;  // empty: no cache
};

}  // namespace dlpv::scan
