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
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "interface/core.h"

namespace dlpv::scan {
namespace {

// The databases come after a header that says what they were compiled from
// and how long each is; the header's sum finds a file damaged on the disk,
// the engine's own checksum a damaged database.
constexpr std::string_view kMagic = "dlpvalidate pattern databases 2\n";
// Larger files are not ours: the databases of every code take a few MB.
constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 30;
// Entries kept: each set of codes has its own, and old ones go first.
constexpr std::size_t kMostEntries = 32;

std::mutex output_mutex;
std::string output_path;  // write_databases_to's

// Who may have written a file that is read: the engine runs what it finds
// there. The cache's entries are this user's own; the shipped file may also
// be the administrator's, who installed it. Neither may be writable by others.
enum class Writer : std::uint8_t { kUser, kUserOrAdministrator };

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
  std::size_t at() const { return at_; }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

bool read_file(const std::string& path, Writer writer, std::unique_ptr<char[]>& out,
               std::size_t& size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok =
      fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_uid == geteuid() || (writer == Writer::kUserOrAdministrator && st.st_uid == 0)) &&
      (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
      static_cast<std::uint64_t>(st.st_size) <= kLargestFile;
  if (ok) {
    size = static_cast<std::size_t>(st.st_size);
    out = std::make_unique_for_overwrite<char[]>(size);
    std::size_t filled = 0;
    while (ok && filled < size) {
      const ssize_t got = read(fd, out.get() + filled, size - filled);
      if (got < 0 && errno == EINTR) continue;
      ok = got > 0;
      if (ok) filled += static_cast<std::size_t>(got);
    }
  }
  close(fd);
  return ok;
}

bool load_file(const std::string& path, Writer writer, std::string_view key,
               std::size_t expression_count, std::size_t database_count,
               std::vector<ExpressionShape>& shapes, std::vector<hs_database_t*>& databases) {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  if (!read_file(path, writer, bytes, size)) return false;
  const std::string_view file(bytes.get(), size);
  Reader reader(file);
  std::string_view magic;
  std::string_view stored_key;
  std::uint64_t length = 0;
  if (!reader.bytes(kMagic.size(), magic) || magic != kMagic || !reader.u64(length) ||
      !reader.bytes(length, stored_key) || stored_key != key)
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
  std::vector<std::uint64_t> lengths(database_count);
  std::uint64_t total = 0;
  for (std::uint64_t& database_length : lengths) {
    if (!reader.u64(database_length) || database_length > kLargestFile) return false;
    total += database_length;
  }
  const std::size_t header = reader.at();
  std::uint64_t sum = 0;
  if (!reader.u64(sum) || sum != fnv1a(file.substr(0, header)) ||
      total != file.size() - reader.at())
    return false;
  std::vector<hs_database_t*> read_databases(database_count, nullptr);
  for (std::size_t d = 0; d < database_count; ++d) {
    std::string_view database;
    reader.bytes(lengths[d], database);  // within the file: the lengths add up to its rest
    if (database.empty()) continue;
    if (hs_deserialize_database(database.data(), database.size(), &read_databases[d]) !=
        HS_SUCCESS) {
      read_databases[d] = nullptr;
      for (hs_database_t* read_database : read_databases) hs_free_database(read_database);
      return false;
    }
  }
  shapes = std::move(read_shapes);
  databases = std::move(read_databases);
  return true;
}

bool store_file(const std::string& path, std::string_view key,
                const std::vector<ExpressionShape>& shapes,
                const std::vector<hs_database_t*>& databases, mode_t mode) {
  std::string file(kMagic);
  put_u64(file, key.size());
  file += key;
  put_u64(file, shapes.size());
  for (const ExpressionShape& shape : shapes) {
    put_u64(file, shape.fixed ? 1 : 0);
    put_u64(file, shape.max_width);
  }
  put_u64(file, databases.size());
  std::vector<std::pair<char*, std::size_t>> serialized;
  bool ok = true;
  for (const hs_database_t* database : databases) {
    char* bytes = nullptr;
    std::size_t length = 0;
    if (ok && database != nullptr)
      ok = hs_serialize_database(database, &bytes, &length) == HS_SUCCESS;
    serialized.emplace_back(bytes, length);
    put_u64(file, length);
  }
  put_u64(file, fnv1a(file));
  for (const auto& [bytes, length] : serialized) {
    if (bytes != nullptr) file.append(bytes, length);
    std::free(bytes);
  }
  if (!ok) return false;
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (ok && written < file.size()) {
    const ssize_t put = write(fd, file.data() + written, file.size() - written);
    if (put < 0 && errno == EINTR) continue;
    ok = put > 0;
    if (ok) written += static_cast<std::size_t>(put);
  }
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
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

void write_databases_to(std::string path) {
  const std::lock_guard lock(output_mutex);
  output_path = std::move(path);
}

DatabaseCache::DatabaseCache(std::string directory, std::string key)
    : directory_(std::move(directory)) {
  const std::string version = std::string(hs_version()) + '\n';
  shipped_key_ = version + key;
  {
    const std::lock_guard lock(output_mutex);
    output_path_ = output_path;
  }
  if (!output_path_.empty()) {
    directory_.clear();
    return;
  }
  // The shipped file holds the names of the list beside it; the key tells
  // whether they are the ones asked for.
  const std::string names = core::names::dir();
  if (!names.empty()) shipped_path_ = names + (names.back() == '/' ? "" : "/") + kShippedDatabases;
  if (directory_.empty()) return;
  // The processor's features decide what the engine compiles, as much as the
  // expressions do: the entries of several machines that share a home
  // directory stay apart.
  hs_platform_info_t platform{};
  if (hs_populate_platform(&platform) != HS_SUCCESS) {
    directory_.clear();
    return;
  }
  key_ = version;
  key_.append(reinterpret_cast<const char*>(&platform), sizeof platform);
  key_ += key;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.hsdb", static_cast<unsigned long long>(fnv1a(key_)));
  path_ = directory_ + "/" + name;
}

bool DatabaseCache::load(std::size_t expression_count, std::size_t database_count,
                         std::vector<ExpressionShape>& shapes,
                         std::vector<hs_database_t*>& databases) const {
  if (!shipped_path_.empty() && load_file(shipped_path_, Writer::kUserOrAdministrator, shipped_key_,
                                          expression_count, database_count, shapes, databases))
    return true;
  return !path_.empty() &&
         load_file(path_, Writer::kUser, key_, expression_count, database_count, shapes, databases);
}

void DatabaseCache::store(const std::vector<ExpressionShape>& shapes,
                          const std::vector<hs_database_t*>& databases) const {
  if (!output_path_.empty()) {
    store_file(output_path_, shipped_key_, shapes, databases, 0644);
    return;
  }
  if (!path_.empty() && store_file(path_, key_, shapes, databases, 0600)) prune();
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
