// The cache of compiled databases: a second matcher of the same codes is read
// from the cache and finds what a compiled one finds; a damaged, truncated or
// foreign entry is compiled afresh and written again; a directory that others
// may write into is never used. The shipped file beside the name list is read
// before the cache and finds the same; one that cannot serve (missing,
// damaged, of another engine, processor or set of codes, or writable by
// others) is compiled and cached, never a crash.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "interface/core.h"

#include "scan/database_cache.h"
#include "scan/scanner.h"

namespace dlpv::scan {
namespace {

namespace fs = std::filesystem;

// Tests compare whole lists of findings over this text, so a database that loads but matches
// differently shows as an unequal list.
constexpr std::string_view kDocument =
    "IBAN GB82WEST12345698765432, DNI 12345678-Z, Tel. +34 967 48 28 21, 2020-02-29.";

// Each test gets its own empty directory and names it as the cache through the environment. Tests
// change that variable between calls within one process, so they rely on it being read again at
// each lookup.
class DatabaseCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable array. It makes the directory with
    // mode 0700, which the check against directories writable by others requires.
    char pattern[] = "/tmp/dlpv-cache-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    setenv("DLPVALIDATE_CACHE_DIR", directory_.c_str(), 1);
    ASSERT_TRUE(CodeSet::parse("102,105,108,343-367", codes_, error_)) << error_;
  }
  void TearDown() override {
    unsetenv("DLPVALIDATE_CACHE_DIR");
    fs::remove_all(directory_);
  }

  // Builds a new matcher on each call, so each call goes through the database lookup again; some
  // tests call it only for the entry it leaves behind. A null matcher is recorded as a failure and
  // gives an empty list.
  std::vector<Finding> findings() {
    const auto matcher = Matcher::compile(codes_, {}, error_);
    EXPECT_NE(matcher, nullptr) << error_;
    return matcher == nullptr ? std::vector<Finding>{} : matcher->find(kDocument);
  }
  std::vector<fs::path> entries() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(directory_)) out.push_back(entry.path());
    return out;
  }
  // Tells a replaced file from an untouched one: a new file put in the entry's place has another
  // inode number, while bytes rewritten in place would keep it. Gives 0 when stat fails.
  static ino_t inode(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }

  std::string directory_;
  CodeSet codes_;
  std::string error_;
};

TEST_F(DatabaseCacheTest, SecondMatcherIsReadFromTheCacheAndFindsTheSame) {
  // The reference list is made with the cache off, so it cannot come from an entry under test.
  setenv("DLPVALIDATE_CACHE_DIR", "off", 1);
  const std::vector<Finding> compiled = findings();
  ASSERT_FALSE(compiled.empty());
  setenv("DLPVALIDATE_CACHE_DIR", directory_.c_str(), 1);
  // The directory is still empty here, so this call compiles and writes the one entry; the call
  // after the inode is taken must read it.
  EXPECT_EQ(findings(), compiled);
  const std::vector<fs::path> written = entries();
  ASSERT_EQ(written.size(), 1u);
  const ino_t first = inode(written[0]);
  EXPECT_EQ(findings(), compiled);
  EXPECT_EQ(inode(written[0]), first) << "read, not written again";
}

TEST_F(DatabaseCacheTest, DamagedEntriesAreCompiledAfreshAndWrittenAgain) {
  const std::vector<Finding> expected = findings();
  const fs::path entry = entries().at(0);
  std::string whole;
  {
    std::ifstream in(entry, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Makes both edits below valid: byte 40 exists, and the middle byte, at index 500 or later, is a
  // different one.
  ASSERT_GT(whole.size(), 1000u);
  std::string flipped = whole;
  // One changed bit keeps the length as it was, so a check of size alone would miss it.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
  std::string foreign_key = whole;
  foreign_key[40] = static_cast<char>(foreign_key[40] ^ 1);
  const std::pair<const char*, std::string> damages[] = {
      {"empty", ""},
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"one byte short", whole.substr(0, whole.size() - 1)},
      {"a byte flipped", flipped},
      {"another key", foreign_key},
      {"a byte more", whole + "x"},
  };
  for (const auto& [what, bytes] : damages) {
    SCOPED_TRACE(what);
    {
      // The inner scope closes the stream, so the damaged bytes are in the file before the next
      // matcher looks for it.
      std::ofstream out(entry, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    const ino_t damaged = inode(entry);
    EXPECT_EQ(findings(), expected);
    EXPECT_NE(inode(entry), damaged) << "written again";
    // The full size shows that a whole entry is back, which is also what the next round damages.
    EXPECT_EQ(fs::file_size(entry), whole.size());
  }
}

TEST_F(DatabaseCacheTest, OldestEntriesPastAFewDozenAreRemoved) {
  for (int i = 0; i < 40; ++i) {
    const fs::path old = fs::path(directory_) / ("old" + std::to_string(i) + ".hsdb");
    std::ofstream(old) << "stale";
    // The time is set after the temporary stream has closed, since writing would set it to now.
    // Ages run from 100 hours for old0 down to 61 for old39.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(100 - i));
  }
  std::ofstream(fs::path(directory_) / "notes.txt") << "not an entry";
  findings();
  const std::vector<fs::path> left = entries();
  // The 40 stale entries and the new one make 41. Keeping 32 drops the nine oldest, old0 to old8;
  // the extra 1 is notes.txt, which does not count towards the limit.
  EXPECT_EQ(left.size(), 32u + 1);
  EXPECT_FALSE(fs::exists(fs::path(directory_) / "old0.hsdb")) << "the oldest goes first";
  EXPECT_TRUE(fs::exists(fs::path(directory_) / "old39.hsdb"));
  EXPECT_TRUE(fs::exists(fs::path(directory_) / "notes.txt"));
}

TEST_F(DatabaseCacheTest, DirectoryOthersMayWriteIntoIsNotUsed) {
  ASSERT_EQ(chmod(directory_.c_str(), 0777), 0);
  EXPECT_EQ(database_cache_directory(), "");
  findings();
  EXPECT_TRUE(entries().empty());
  // With the mode restored the same directory serves again, so the refusal is not remembered.
  ASSERT_EQ(chmod(directory_.c_str(), 0700), 0);
  EXPECT_EQ(database_cache_directory(), directory_);
}

TEST_F(DatabaseCacheTest, MissingDirectoryIsMadeAndOffTurnsTheCacheOff) {
  const std::string nested = directory_ + "/a/b";
  setenv("DLPVALIDATE_CACHE_DIR", nested.c_str(), 1);
  EXPECT_EQ(database_cache_directory(), nested);
  EXPECT_TRUE(fs::is_directory(nested));
  // A variable set to the empty string turns the cache off just as "off" does; it is not treated
  // like an unset one.
  for (const char* off : {"off", ""}) {
    setenv("DLPVALIDATE_CACHE_DIR", off, 1);
    EXPECT_EQ(database_cache_directory(), "");
  }
}

// A server's backends may run without HOME: the user's home from the
// password database serves.
TEST_F(DatabaseCacheTest, WithoutHomeTheUsersHomeFromThePasswordDatabase) {
  const struct passwd* user = getpwuid(geteuid());
  if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/')
    GTEST_SKIP() << "no home directory in the password database";
  const std::string expected = std::string(user->pw_dir) + "/.cache/dlpvalidate";
  const char* home = std::getenv("HOME");
  // The values are copied because changing the environment may invalidate what getenv returned.
  // The old pointers are later only compared with null, to tell an unset variable from an empty
  // one.
  const std::string saved = home != nullptr ? home : "";
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const std::string saved_xdg = xdg != nullptr ? xdg : "";
  unsetenv("DLPVALIDATE_CACHE_DIR");
  unsetenv("HOME");
  unsetenv("XDG_CACHE_HOME");
  const std::string directory = database_cache_directory();
  // The environment belongs to the whole process, so it is put back before any expectation is
  // checked.
  if (home != nullptr) setenv("HOME", saved.c_str(), 1);
  if (xdg != nullptr) setenv("XDG_CACHE_HOME", saved_xdg.c_str(), 1);
  setenv("DLPVALIDATE_CACHE_DIR", directory_.c_str(), 1);
  // Empty only where that directory cannot be this user's own.
  if (!directory.empty()) {
    EXPECT_EQ(directory, expected);
  }
  struct stat st {};
  // Where the directory exists, is this user's and is closed to writing by group and others, an
  // empty answer is a failure too.
  if (stat(expected.c_str(), &st) == 0 && st.st_uid == geteuid() &&
      (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
    EXPECT_EQ(directory, expected);
  }
}

// The shipped file of codes_, made as the build step makes it, in a names
// directory of its own that the core points at.
class ShippedDatabasesTest : public DatabaseCacheTest {
 protected:
  // The order matters: the file is built while the cache is on, to show that building leaves no
  // entry; the reference list is then made with the cache off; the names directory is switched
  // last, so that shipped_ cannot supply that list.
  void SetUp() override {
    DatabaseCacheTest::SetUp();
    saved_names_dir_ = core::names::dir();
    char pattern[] = "/tmp/dlpv-shipped-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The trailing slash is needed because file names are appended directly.
    names_dir_ = std::string(pattern) + "/";
    shipped_ = names_dir_ + kShippedDatabases;
    write_databases_to(shipped_);
    EXPECT_NE(Matcher::compile(codes_, {}, error_), nullptr) << error_;
    // The output path stays set until it is cleared; otherwise later compiles would still be
    // directed at the shipped file.
    write_databases_to("");
    ASSERT_TRUE(fs::exists(shipped_));
    EXPECT_TRUE(entries().empty()) << "the build step writes no cache entry";
    std::ifstream in(shipped_, std::ios::binary);
    whole_.assign(std::istreambuf_iterator<char>(in), {});
    setenv("DLPVALIDATE_CACHE_DIR", "off", 1);
    compiled_ = findings();
    setenv("DLPVALIDATE_CACHE_DIR", directory_.c_str(), 1);
    ASSERT_FALSE(compiled_.empty());
    core::names::set_dir(names_dir_);
  }
  void TearDown() override {
    core::names::set_dir(saved_names_dir_);
    fs::remove_all(names_dir_);
    DatabaseCacheTest::TearDown();
  }
  void replace_shipped(const std::string& bytes) {
    // Removing the file first gives the new one fresh permissions. Overwriting would keep the 0666
    // of the last case below, and the whole file would still be refused at the end.
    fs::remove(shipped_);
    std::ofstream(shipped_, std::ios::binary) << bytes;
  }

  std::string saved_names_dir_;
  std::string names_dir_;
  std::string shipped_;
  std::string whole_;
  std::vector<Finding> compiled_;
};

TEST_F(ShippedDatabasesTest, ReadBeforeTheCacheAndFindTheSame) {
  EXPECT_EQ(findings(), compiled_);
  EXPECT_TRUE(entries().empty()) << "read from the shipped file, nothing compiled";
}

TEST_F(ShippedDatabasesTest, ThoseThatCannotServeAreCompiledAndCached) {
  ASSERT_GT(whole_.size(), 1000u);
  std::string flipped = whole_;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
  // The key opens with the engine's version.
  std::string another_engine = whole_;
  another_engine[40] = static_cast<char>(another_engine[40] ^ 1);
  // The first database's header names the processor features it needs
  // (after its magic, version and length): none missing asks for them all.
  std::string another_processor = whole_;
  const std::size_t database = whole_.find("\xdb\xdb\xdb\xdb");
  ASSERT_NE(database, std::string::npos);
  // Magic, version and length take 4 bytes each, so the 8 bytes of features start at offset 12.
  std::fill_n(another_processor.begin() + static_cast<std::ptrdiff_t>(database + 12), 8, '\0');
  hs_platform_info_t platform{};
  ASSERT_EQ(hs_populate_platform(&platform), HS_SUCCESS);
  // A processor with this feature set may lack nothing the altered header asks for, so that case
  // proves nothing there and is skipped.
  const bool runs_every_platform =
      (platform.cpu_features & HS_CPU_FEATURES_AVX512VBMI) == HS_CPU_FEATURES_AVX512VBMI;
  std::string another_set;
  {
    CodeSet other;
    // An intact file for fewer codes: if it were used, findings of the codes left out would be
    // lost.
    ASSERT_TRUE(CodeSet::parse("102,108", other, error_)) << error_;
    const std::string path = names_dir_ + "other.hsdb";
    write_databases_to(path);
    EXPECT_NE(Matcher::compile(other, {}, error_), nullptr) << error_;
    write_databases_to("");
    std::ifstream in(path, std::ios::binary);
    another_set.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(another_set.empty());
  }
  // "missing" and "empty" both carry no bytes and differ only in the removal inside the loop.
  // "writable by others" carries the good bytes, so only its mode can rule it out.
  const std::pair<const char*, std::string> cases[] = {
      {"missing", ""},
      {"empty", ""},
      {"truncated", whole_.substr(0, whole_.size() / 2)},
      {"one byte short", whole_.substr(0, whole_.size() - 1)},
      {"a byte more", whole_ + "x"},
      {"a byte flipped", flipped},
      {"another engine", another_engine},
      {"another processor", another_processor},
      {"another set of codes", another_set},
      {"writable by others", whole_},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    if (std::string_view(what) == "another processor" && runs_every_platform) continue;
    replace_shipped(bytes);
    if (std::string_view(what) == "missing") fs::remove(shipped_);
    if (std::string_view(what) == "writable by others") chmod(shipped_.c_str(), 0666);
    EXPECT_EQ(findings(), compiled_);
    // An entry appears only if the shipped file was passed over, so this catches a bad file that
    // happens to give the right findings.
    EXPECT_EQ(entries().size(), 1u) << "compiled and cached";
    // Without this the next case would be answered from the cache, and the count would say nothing
    // about it.
    for (const fs::path& entry : entries()) fs::remove(entry);
  }
  // Whole again, it serves.
  replace_shipped(whole_);
  EXPECT_EQ(findings(), compiled_);
  EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace dlpv::scan
