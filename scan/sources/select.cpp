#include "scan/sources/select.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dlpv::scan::sources {
namespace {

// The glob matcher walks pattern and text together; a star tries each
// length. The states already known to fail are remembered, so that a pattern
// of many stars costs at most pattern × text steps.
class GlobMatch {
 public:
  GlobMatch(std::string_view pattern, std::string_view text)
      : p_(pattern), t_(text), failed_((p_.size() + 1) * (t_.size() + 1), false) {}

  bool at(std::size_t pi, std::size_t ti) {
    const std::size_t state = pi * (t_.size() + 1) + ti;
    if (failed_[state]) return false;
    if (step(pi, ti)) return true;
    failed_[state] = true;
    return false;
  }

 private:
  bool step(std::size_t pi, std::size_t ti) {
    while (pi < p_.size()) {
      const char c = p_[pi];
      if (c == '*') return star(pi, ti);
      if (ti == t_.size()) return false;
      if (c == '?') {
        if (t_[ti] == '/') return false;
      } else if (c == '[') {
        std::size_t next = 0;
        const int matched = bracket(pi, t_[ti], next);
        if (matched >= 0) {
          if (matched == 0) return false;
          pi = next;
          ++ti;
          continue;
        }
        if (t_[ti] != '[') return false;  // no closing bracket: a plain '['
      } else if (c == '\\' && pi + 1 < p_.size()) {
        ++pi;
        if (t_[ti] != p_[pi]) return false;
      } else if (t_[ti] != c) {
        return false;
      }
      ++pi;
      ++ti;
    }
    return ti == t_.size();
  }

  bool star(std::size_t pi, std::size_t ti) {
    std::size_t end = pi;
    while (end < p_.size() && p_[end] == '*') ++end;
    const bool whole_segment =
        end - pi == 2 && (pi == 0 || p_[pi - 1] == '/') && (end == p_.size() || p_[end] == '/');
    if (whole_segment) {
      if (end == p_.size()) return true;  // "dir/**": everything below
      // "**/": no segment, or any number of whole segments.
      if (at(end + 1, ti)) return true;
      for (std::size_t k = ti; k < t_.size(); ++k)
        if (t_[k] == '/' && at(end + 1, k + 1)) return true;
      return false;
    }
    for (std::size_t k = ti;; ++k) {
      if (at(end, k)) return true;
      if (k == t_.size() || t_[k] == '/') return false;
    }
  }

  // 1 when c is in the class opening at pi, 0 when not, -1 when the class
  // does not close (the '[' is then a plain character). next: after the ']'.
  int bracket(std::size_t pi, char c, std::size_t& next) const {
    std::size_t i = pi + 1;
    const bool negated = i < p_.size() && (p_[i] == '!' || p_[i] == '^');
    if (negated) ++i;
    bool matched = false;
    bool first = true;
    for (; i < p_.size(); first = false) {
      if (p_[i] == ']' && !first) {
        next = i + 1;
        return c != '/' && matched != negated ? 1 : 0;
      }
      char low = p_[i];
      if (low == '\\' && i + 1 < p_.size()) low = p_[++i];
      ++i;
      char high = low;
      if (i + 1 < p_.size() && p_[i] == '-' && p_[i + 1] != ']') {
        high = p_[i + 1];
        if (high == '\\' && i + 2 < p_.size()) high = p_[++i + 1];
        i += 2;
      }
      const auto u = static_cast<unsigned char>(c);
      if (static_cast<unsigned char>(low) <= u && u <= static_cast<unsigned char>(high))
        matched = true;
    }
    return -1;
  }

  std::string_view p_;
  std::string_view t_;
  std::vector<bool> failed_;
};

std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
  return GlobMatch(pattern, text).at(0, 0);
}

void IgnoreRules::add_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Trailing blanks go unless quoted with a backslash.
  while (!line.empty() && line.back() == ' ' &&
         !(line.size() >= 2 && line[line.size() - 2] == '\\'))
    line.remove_suffix(1);
  if (line.empty() || line.front() == '#') return;
  Rule rule{{}, false, false, false};
  if (line.front() == '!') {
    rule.negated = true;
    line.remove_prefix(1);
  } else if (line.size() >= 2 && line[0] == '\\' && (line[1] == '!' || line[1] == '#')) {
    line.remove_prefix(1);
  }
  if (!line.empty() && line.back() == '/') {
    rule.directory_only = true;
    line.remove_suffix(1);
  }
  if (line.empty()) return;
  rule.anchored = line.find('/') != std::string_view::npos;
  if (line.front() == '/') line.remove_prefix(1);
  if (line.empty()) return;
  rule.pattern = std::string(line);
  rules_.push_back(std::move(rule));
}

void IgnoreRules::add_file_text(std::string_view text) {
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    add_line(text.substr(0, feed));
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
}

bool IgnoreRules::has_positive() const {
  return std::any_of(rules_.begin(), rules_.end(), [](const Rule& r) { return !r.negated; });
}

IgnoreRules::Verdict IgnoreRules::match(std::string_view path, bool directory) const {
  for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule) {
    if (rule->directory_only && !directory) continue;
    const std::string_view subject = rule->anchored ? path : base_name(path);
    if (glob_match(rule->pattern, subject))
      return rule->negated ? Verdict::kKeep : Verdict::kIgnore;
  }
  return Verdict::kNone;
}

namespace {

bool read_small_file(const std::string& path, std::string& out);

std::string_view trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t\r\n");
  if (from == std::string_view::npos) return {};
  return text.substr(from, text.find_last_not_of(" \t\r\n") - from + 1);
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A value of a git configuration line: quotes removed, escapes read, a
// comment (`#` or `;` outside quotes) and unquoted trailing blanks dropped.
std::string config_value(std::string_view raw) {
  std::string value;
  std::size_t keep = 0;  // the value's length up to its last byte that is no trailing blank
  bool quoted = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '"') {
      quoted = !quoted;
      keep = value.size();
    } else if (!quoted && (c == '#' || c == ';')) {
      break;
    } else if (c == '\\' && i + 1 < raw.size()) {
      const char next = raw[++i];
      value += next == 'n' ? '\n' : next == 't' ? '\t' : next;
      keep = value.size();
    } else {
      value += c;
      if (quoted || (c != ' ' && c != '\t')) keep = value.size();
    }
  }
  value.resize(keep);
  return std::string(trimmed(value));
}

// core.excludesFile as the git configuration file at `path` sets it, into
// `value`; left as it was when the file does not set it.
void read_excludes_setting(const std::string& path, std::string& value) {
  std::string text;
  if (!read_small_file(path, text)) return;
  bool in_core = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t feed = rest.find('\n');
    std::string_view line = trimmed(rest.substr(0, feed));
    rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
    if (!line.empty() && line.front() == '[') {
      // "[core]" alone: "[core \"x\"]" is a subsection of its own.
      const std::size_t end = line.find_first_of(" \t\"]", 1);
      in_core = end != std::string_view::npos && line[end] == ']' &&
                lower(line.substr(1, end - 1)) == "core";
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) continue;
      line = trimmed(line.substr(close + 1));  // "[core] excludesFile = x" is allowed
    }
    if (!in_core || line.empty()) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (lower(trimmed(line.substr(0, equals))) != "excludesfile") continue;
    value = config_value(line.substr(equals + 1));
  }
}

}  // namespace

std::string global_excludes_file() {
  const char* home = std::getenv("HOME");
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string home_dir = home != nullptr ? home : "";
  const std::string config_home = xdg != nullptr && *xdg != '\0' ? xdg
                                  : home_dir.empty()             ? ""
                                                                 : home_dir + "/.config";
  std::string setting;
  // In git's order: the later file's setting wins.
  if (!config_home.empty()) read_excludes_setting(config_home + "/git/config", setting);
  if (!home_dir.empty()) read_excludes_setting(home_dir + "/.gitconfig", setting);
  if (!setting.empty()) {
    if (setting.compare(0, 2, "~/") == 0 && !home_dir.empty()) return home_dir + setting.substr(1);
    return setting;
  }
  return config_home.empty() ? "" : config_home + "/git/ignore";
}

Walker::Walker(Selection selection, OnFile on_file, OnProblem on_problem)
    : selection_(std::move(selection)),
      on_file_(std::move(on_file)),
      on_problem_(std::move(on_problem)) {
  // A --glob names what to read and "!GLOB" what not to: the reverse of an
  // ignore file's sense.
  for (const std::string& glob : selection_.globs) {
    if (!glob.empty() && glob.front() == '!') {
      globs_.add_line(std::string_view(glob).substr(1));
    } else {
      globs_.add_line("!" + glob);
      globs_whitelist_ = true;
    }
  }
  if (!selection_.no_ignore) {
    const std::string file = global_excludes_file();
    if (!file.empty() && !read_small_file(file, global_excludes_)) global_excludes_.clear();
  }
}

void Walker::walk(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    on_problem_(path, std::strerror(errno));
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    levels_.clear();
    if (!selection_.no_ignore) parent_levels(path);
    directory(path, "");
    return;
  }
  on_file_({path, true, S_ISFIFO(st.st_mode), static_cast<std::uint64_t>(st.st_size)});
}

namespace {

bool read_small_file(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  // A pipe or device under an ignore file's name is not waited on.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  constexpr std::size_t kMost = std::size_t{1} << 20;  // deliberate: larger ignore files cut here
  out.clear();
  char block[8192];
  for (ssize_t got; out.size() < kMost && (got = read(fd, block, sizeof block)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.append(block, static_cast<std::size_t>(got));
  }
  close(fd);
  return true;
}

}  // namespace

bool Walker::chosen(const std::string& full, const std::string& relative, std::string_view name,
                    bool is_directory, std::uint64_t size) {
  (void)full;
  // --glob overrides every other rule, as in ripgrep; a file that no
  // positive glob names is left out.
  const IgnoreRules::Verdict glob = globs_.match(relative, is_directory);
  if (glob == IgnoreRules::Verdict::kIgnore) {
    skipped(Skip::kGlob);
    return false;
  }
  if (glob == IgnoreRules::Verdict::kNone && globs_whitelist_ && !is_directory) {
    skipped(Skip::kGlob);
    return false;
  }
  if (glob != IgnoreRules::Verdict::kKeep) {
    if (name == ".git" && is_directory && !selection_.no_ignore) {
      skipped(Skip::kIgnored);
      return false;
    }
    if (name.front() == '.' && !selection_.hidden) {
      skipped(Skip::kHidden);
      return false;
    }
    if (!selection_.no_ignore) {
      // The deepest directory's files first; in one directory the last
      // matching rule, with .ignore read after .gitignore.
      for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
        const std::string inside = level->above + relative.substr(level->directory.size());
        const IgnoreRules::Verdict verdict = level->rules.match(inside, is_directory);
        if (verdict == IgnoreRules::Verdict::kKeep) break;
        if (verdict == IgnoreRules::Verdict::kIgnore) {
          skipped(Skip::kIgnored);
          return false;
        }
      }
    }
  }
  if (!is_directory && selection_.max_filesize != 0 && size > selection_.max_filesize) {
    skipped(Skip::kTooLarge);
    return false;
  }
  return true;
}

IgnoreRules Walker::repository_excludes(const std::string& prefix) const {
  IgnoreRules rules;
  rules.add_file_text(global_excludes_);
  // A worktree's or a submodule's `.git` is a file that names its git
  // directory; a worktree's shares the exclude file of the main one.
  std::string git_dir = prefix + ".git";
  struct stat st {};
  if (stat(git_dir.c_str(), &st) != 0) return rules;
  std::string text;
  if (S_ISREG(st.st_mode)) {
    if (!read_small_file(git_dir, text)) return rules;
    const std::string_view line = trimmed(std::string_view(text).substr(0, text.find('\n')));
    if (line.compare(0, 7, "gitdir:") != 0) return rules;
    const std::string named(trimmed(line.substr(7)));
    git_dir = !named.empty() && named.front() == '/' ? named : prefix + named;
  }
  if (read_small_file(git_dir + "/commondir", text)) {
    const std::string common(trimmed(text));
    git_dir = !common.empty() && common.front() == '/' ? common : git_dir + '/' + common;
  }
  if (read_small_file(git_dir + "/info/exclude", text)) rules.add_file_text(text);
  return rules;
}

void Walker::parent_levels(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return;
  std::string directory = real;
  std::free(real);
  auto holds_git = [](const std::string& dir) {
    const std::string git = (dir == "/" ? dir : dir + '/') + ".git";
    struct stat st {};
    return stat(git.c_str(), &st) == 0;
  };
  // The directories above, nearest first, up to the repository's top.
  std::vector<Level> above;
  std::string down;
  bool in_repository = holds_git(directory);
  while (!in_repository && directory != "/") {
    const std::size_t slash = directory.rfind('/');
    if (slash == std::string::npos) return;
    down = directory.substr(slash + 1) + '/' + down;
    directory = slash == 0 ? "/" : directory.substr(0, slash);
    Level level{"", down, {}};
    std::string text;
    const std::string prefix = directory == "/" ? directory : directory + '/';
    for (const char* file : {".gitignore", ".ignore"})
      if (read_small_file(prefix + file, text)) level.rules.add_file_text(text);
    if (!level.rules.empty()) above.push_back(std::move(level));
    in_repository = holds_git(directory);
  }
  if (!in_repository) return;
  // The top's own excludes weigh least; a walked top reads them itself.
  if (!down.empty()) {
    Level excludes{"", down, repository_excludes(directory == "/" ? directory : directory + '/')};
    if (!excludes.rules.empty()) levels_.push_back(std::move(excludes));
  }
  for (auto level = above.rbegin(); level != above.rend(); ++level)
    levels_.push_back(std::move(*level));
}

void Walker::directory(const std::string& path, const std::string& relative) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) {
    on_problem_(path, std::strerror(errno));
    return;
  }
  std::vector<std::string> entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") entries.emplace_back(entry_name);
  }
  std::sort(entries.begin(), entries.end());
  // Each entry is looked up from its directory, not by its whole path (the
  // kernel walks one step, not every step of the path), all before the
  // directory is closed and any below it opened: one open directory at a
  // time, however deep the tree. A link is followed to a file, never to a
  // directory: no loops.
  struct Found {
    std::uint64_t size;
    mode_t mode;  // a link's target's
    bool linked;
    int error;  // of the lookup, or 0
  };
  std::vector<Found> found(entries.size());
  const int at = dirfd(dir);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    struct stat st {};
    Found& f = found[i];
    f.error = fstatat(at, entries[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    f.linked = f.error == 0 && S_ISLNK(st.st_mode);
    if (f.linked) f.error = fstatat(at, entries[i].c_str(), &st, 0) == 0 ? 0 : errno;
    f.size = static_cast<std::uint64_t>(st.st_size);
    f.mode = st.st_mode;
  }
  closedir(dir);
  const std::string prefix = path.empty() || path.back() == '/' ? path : path + '/';

  std::size_t pushed = 0;
  if (!selection_.no_ignore && std::binary_search(entries.begin(), entries.end(), ".git")) {
    // A repository's top, walked or found: its excludes under its ignore files.
    Level excludes{relative, "", repository_excludes(prefix)};
    if (!excludes.rules.empty()) {
      levels_.push_back(std::move(excludes));
      ++pushed;
    }
  }
  Level level{relative, "", {}};
  if (!selection_.no_ignore) {
    std::string text;
    for (const char* file : {".gitignore", ".ignore"})
      if (read_small_file(prefix + file, text)) level.rules.add_file_text(text);
  }
  if (!level.rules.empty()) {
    levels_.push_back(std::move(level));
    ++pushed;
  }

  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    const std::string full = prefix + entry;
    const std::string inner = relative + entry;
    if (found[i].error != 0) {
      on_problem_(full, std::strerror(found[i].error));
      continue;
    }
    const Found& f = found[i];
    if (f.linked && S_ISDIR(f.mode)) continue;
    const bool is_directory = S_ISDIR(f.mode);
    if (!is_directory && !S_ISREG(f.mode)) {
      // A pipe would wait for a writer, a device could give bytes without end.
      skipped(Skip::kSpecial);
      continue;
    }
    if (!chosen(full, inner, entry, is_directory, f.size)) continue;
    if (is_directory) {
      directory(full, inner + '/');
    } else {
      on_file_({full, false, false, f.size});
    }
  }
  levels_.resize(levels_.size() - pushed);
}

}  // namespace dlpv::scan::sources
