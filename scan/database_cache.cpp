#include "scan/database_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace dlpv::scan {
namespace {

constexpr std::string_view kMagic = "dlpvalidate pattern databases 1\n";
// Larger files are not ours: the databases of every code take a few MB.
constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 30;
// Entries kept: each set of codes has its own, and old ones go first.
constexpr std::size_t kMostEntries = 32;

// Whether the directory is one that only this user can write into; it is
// made, with its parents, where it is missing.
bool usable_directory(const std::string& directory) {
  std::string made;
  for (std::size_t at = 0; at != std::string::npos;) {
    const std::size_t slash = directory.find('/', at + 1);
    made = directory.substr(0, slash);
    if (!made.empty()) mkdir(made.c_str(), 0700);  // EEXIST and the like are judged below
    at = slash;
  }
  struct stat st {};
  if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

void put_u64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// Reads the file's pieces in order, refusing to run past its end.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  bool u64(std::uint64_t& value) {
    if (data_.size() - at_ < 8) return false;
    value = 0;
    for (int i = 0; i < 8; ++i)
      value |= std::uint64_t{static_cast<unsigned char>(data_[at_ + static_cast<std::size_t>(i)])}
               << (8 * i);
    at_ += 8;
    return true;
  }
  bool bytes(std::uint64_t length, std::string_view& out) {
    if (length > data_.size() - at_) return false;
    out = data_.substr(at_, static_cast<std::size_t>(length));
    at_ += static_cast<std::size_t>(length);
    return true;
  }
  bool at_end() const { return at_ == data_.size(); }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

bool read_file(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            static_cast<std::uint64_t>(st.st_size) <= kLargestFile;
  if (ok) {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    while (ok && filled < out.size()) {
      const ssize_t got = read(fd, out.data() + filled, out.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      ok = got > 0;
      if (ok) filled += static_cast<std::size_t>(got);
    }
  }
  close(fd);
  return ok;
}

}  // namespace

std::string database_cache_directory() {
  std::string directory;
  if (const char* set = std::getenv("DLPVALIDATE_CACHE_DIR")) {
    directory = set;
  } else if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
    directory = std::string(xdg) + "/dlpvalidate";
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    directory = std::string(home) + "/.cache/dlpvalidate";
  } else {
    // A service may run without HOME (a database server's backends, a
    // daemon's children): the home of the user it runs as.
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
      directory = std::string(found->pw_dir) + "/.cache/dlpvalidate";
  }
  if (directory.empty() || directory == "off") return {};
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return usable_directory(directory) ? directory : std::string();
}

DatabaseCache::DatabaseCache(std::string directory, std::string key)
    : directory_(std::move(directory)) {
  if (directory_.empty()) return;
  // The engine's version and the processor's features decide what it
  // compiles as much as the expressions do.
  hs_platform_info_t platform{};
  if (hs_populate_platform(&platform) != HS_SUCCESS) {
    directory_.clear();
    return;
  }
  key_ = std::string(hs_version()) + '\n';
  key_.append(reinterpret_cast<const char*>(&platform), sizeof platform);
  key_ += key;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.hsdb", static_cast<unsigned long long>(fnv1a(key_)));
  path_ = directory_ + "/" + name;
}

bool DatabaseCache::load(std::size_t expression_count, std::size_t database_count,
                         std::vector<ExpressionShape>& shapes,
                         std::vector<hs_database_t*>& databases) const {
  std::string file;
  if (path_.empty() || !read_file(path_, file) || file.size() < 8) return false;
  // The sum at the end finds a file damaged on the disk before the engine
  // reads it.
  Reader sum_reader(std::string_view(file).substr(file.size() - 8));
  std::uint64_t sum = 0;
  if (!sum_reader.u64(sum)) return false;
  file.resize(file.size() - 8);
  if (sum != fnv1a(file)) return false;
  Reader reader(file);
  std::string_view magic;
  std::string_view key;
  std::uint64_t length = 0;
  if (!reader.bytes(kMagic.size(), magic) || magic != kMagic || !reader.u64(length) ||
      !reader.bytes(length, key) || key != key_)
    return false;
  std::uint64_t count = 0;
  if (!reader.u64(count) || count != expression_count) return false;
  std::vector<ExpressionShape> read_shapes(expression_count);
  for (ExpressionShape& shape : read_shapes) {
    std::uint64_t fixed = 0;
    std::uint64_t width = 0;
    if (!reader.u64(fixed) || !reader.u64(width) || fixed > 1 || width > 0xffffffffULL)
      return false;
    shape = {fixed == 1, static_cast<unsigned>(width)};
  }
  if (!reader.u64(count) || count != database_count) return false;
  std::vector<hs_database_t*> read_databases(database_count, nullptr);
  bool ok = true;
  for (hs_database_t*& database : read_databases) {
    std::string_view bytes;
    ok = reader.u64(length) && reader.bytes(length, bytes);
    if (!ok) break;
    if (length == 0) continue;
    ok = hs_deserialize_database(bytes.data(), bytes.size(), &database) == HS_SUCCESS;
    if (!ok) {
      database = nullptr;
      break;
    }
  }
  if (!ok || !reader.at_end()) {
    for (hs_database_t* database : read_databases) hs_free_database(database);
    return false;
  }
  shapes = std::move(read_shapes);
  databases = std::move(read_databases);
  return true;
}

void DatabaseCache::store(const std::vector<ExpressionShape>& shapes,
                          const std::vector<hs_database_t*>& databases) const {
  if (path_.empty()) return;
  std::string file(kMagic);
  put_u64(file, key_.size());
  file += key_;
  put_u64(file, shapes.size());
  for (const ExpressionShape& shape : shapes) {
    put_u64(file, shape.fixed ? 1 : 0);
    put_u64(file, shape.max_width);
  }
  put_u64(file, databases.size());
  for (const hs_database_t* database : databases) {
    if (database == nullptr) {
      put_u64(file, 0);
      continue;
    }
    char* bytes = nullptr;
    std::size_t length = 0;
    if (hs_serialize_database(database, &bytes, &length) != HS_SUCCESS) return;
    put_u64(file, length);
    file.append(bytes, length);
    std::free(bytes);
  }
  put_u64(file, fnv1a(file));
  const std::string temporary = path_ + ".tmp" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::size_t written = 0;
  bool ok = true;
  while (ok && written < file.size()) {
    const ssize_t put = write(fd, file.data() + written, file.size() - written);
    if (put < 0 && errno == EINTR) continue;
    ok = put > 0;
    if (ok) written += static_cast<std::size_t>(put);
  }
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temporary.c_str(), path_.c_str()) != 0) {
    unlink(temporary.c_str());
    return;
  }
  prune();
}

void DatabaseCache::prune() const {
  DIR* dir = opendir(directory_.c_str());
  if (dir == nullptr) return;
  std::vector<std::pair<std::int64_t, std::string>> entries;  // modified, path
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() < 5 || name.substr(name.size() - 5) != ".hsdb") continue;
    const std::string path = directory_ + "/" + std::string(name);
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) entries.emplace_back(st.st_mtime, path);
  }
  closedir(dir);
  if (entries.size() <= kMostEntries) return;
  std::sort(entries.begin(), entries.end());
  for (std::size_t i = 0; i + kMostEntries < entries.size(); ++i)
    if (entries[i].second != path_) unlink(entries[i].second.c_str());
}

}  // namespace dlpv::scan
