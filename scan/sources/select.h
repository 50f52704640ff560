// Which files a scan reads, as ripgrep users expect: the paths walked in name
// order; hidden entries, `.git/` and what `.gitignore` and `.ignore` files
// exclude left out; `--glob` patterns over all of that.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dlpv::scan::sources {

// Whether text matches a glob as git reads one: `*` and `?` within one path
// segment, `[a-z]` and `[!a-z]` classes, `\` quoting the next character, and
// `**` as a whole segment matching any number of segments.
bool glob_match(std::string_view pattern, std::string_view text);

// The rules of one ignore file (or of the `--glob` list), read as git reads
// a .gitignore: `#` comments, `!` negation, a trailing `/` for directories
// only, a pattern with a `/` before its end anchored to the file's directory
// and one without matching a name at any depth.
class IgnoreRules {
 public:
  enum class Verdict : std::uint8_t { kNone, kIgnore, kKeep };

  void add_line(std::string_view line);
  void add_file_text(std::string_view text);
  bool empty() const { return rules_.empty(); }
  bool has_positive() const;  // any rule without `!`
  // The verdict of the last rule that matches path (relative to the rules'
  // directory, `/`-separated); kKeep for a negated rule.
  Verdict match(std::string_view path, bool directory) const;

 private:
  struct Rule {
    std::string pattern;
    bool negated;
    bool directory_only;
    bool anchored;
  };
  std::vector<Rule> rules_;
};

// Why a file was not read.
enum class Skip : std::uint8_t {
  kHidden,    // its name, or a directory's on its path, begins with a dot
  kIgnored,   // .gitignore, .ignore or `.git/`
  kGlob,      // --glob
  kTooLarge,  // --max-filesize
  kBinary,    // NUL bytes in its first 8 KB and no format that is read
  kSpecial,   // a pipe, socket or device found in a directory
};
inline constexpr std::size_t kSkipKinds = 6;
inline constexpr std::array<const char*, kSkipKinds> kSkipNames = {
    "hidden", "ignored", "excluded by --glob", "larger than --max-filesize", "binary", "special"};

struct Selection {
  bool hidden = false;     // read hidden files and directories too
  bool no_ignore = false;  // .gitignore and .ignore files not read
  std::vector<std::string> globs;
  std::uint64_t max_filesize = 0;  // 0: no bound
};

struct FileEntry {
  std::string path;
  bool named;          // given by the user, not found in a directory
  bool fifo;           // a named pipe given by the user
  std::uint64_t size;  // as it was when listed
};

// The file of the user's global git excludes: core.excludesFile as
// $XDG_CONFIG_HOME/git/config (or ~/.config/git/config) and then ~/.gitconfig
// set it (the last wins, "~/" read as the home directory), else
// $XDG_CONFIG_HOME/git/ignore, else ~/.config/git/ignore; empty when there is
// no home to look in.
std::string global_excludes_file();

// Walks paths: directories in byte order of their entries, links followed to
// files but never to directories. A path the user names is read whatever the
// rules say, as ripgrep does. The ignore files of the directories above a
// walked directory count too, up to the top of the git repository it lies
// in (none when it lies in none, so that a stray ignore file in a home
// directory does not hide everything below it). A repository's top also
// brings git's own excludes, below every ignore file in it: its
// `.git/info/exclude`, over the global excludes file.
class Walker {
 public:
  using OnFile = std::function<void(const FileEntry&)>;
  using OnProblem = std::function<void(const std::string& path, const std::string& message)>;

  Walker(Selection selection, OnFile on_file, OnProblem on_problem);
  void walk(const std::string& path);
  void skipped(Skip why) { ++skips_[static_cast<std::size_t>(why)]; }
  const std::array<std::uint64_t, kSkipKinds>& skips() const { return skips_; }

 private:
  struct Level {
    std::string directory;  // relative to the walked path, with a trailing '/'
    std::string above;      // for a directory above the walked path: the way down to it
    IgnoreRules rules;
  };
  void parent_levels(const std::string& path);
  // The excludes of the repository whose top is `prefix` (with its '/').
  IgnoreRules repository_excludes(const std::string& prefix) const;
  void directory(const std::string& path, const std::string& relative);
  bool chosen(const std::string& full, const std::string& relative, std::string_view name,
              bool is_directory, std::uint64_t size);

  Selection selection_;
  IgnoreRules globs_;
  bool globs_whitelist_ = false;
  std::string global_excludes_;  // the text of global_excludes_file()
  OnFile on_file_;
  OnProblem on_problem_;
  std::vector<Level> levels_;
  std::array<std::uint64_t, kSkipKinds> skips_{};
};

}  // namespace dlpv::scan::sources
