// The input layer's parts that need no tree of files: globs and ignore rules
// read as git documents them, formats told by content, UTF-16 transcoded,
// locations, the pool's order, a file opened where its descriptor stands
// and one that changes, and a stream handed over line by line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "scan/sources/formats.h"
#include "scan/sources/open.h"
#include "scan/sources/pool.h"
#include "scan/sources/read.h"
#include "scan/sources/select.h"

namespace dlpv::scan::sources {
namespace {

TEST(Sources, GlobMatchesAsGitDoes) {
  struct Case {
    const char* pattern;
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      // * and ? stay within one segment.
      {"*.log", "app.log", true},
      {"*.log", "dir/app.log", false},
      {"a?c", "abc", true},
      {"a?c", "a/c", false},
      {"a*", "a", true},
      {"*", "", true},
      // Classes, negated classes, ranges, ']' first, an unclosed '['.
      {"[abc].txt", "b.txt", true},
      {"[!abc].txt", "b.txt", false},
      {"[^abc].txt", "d.txt", true},
      {"[a-c]x", "cx", true},
      {"[a-c]x", "dx", false},
      {"[]]x", "]x", true},
      {"[a", "[a", true},
      {"a[/]b", "a/b", false},
      // A backslash quotes.
      {"\\*", "*", true},
      {"\\*", "a", false},
      // ** as a whole segment: leading, trailing, inside.
      {"**/foo", "foo", true},
      {"**/foo", "a/b/foo", true},
      {"foo/**", "foo/a/b", true},
      {"foo/**", "foo", false},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "a/xb", false},
      // ** inside a segment is a plain star.
      {"a**b", "axxb", true},
      {"a**b", "ax/xb", false},
      // Many stars against a long name: remembered failures keep it short.
      {"*a*a*a*a*a*a*a*a*a*a*b", std::string(200, 'a'), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glob_match(c.pattern, c.text), c.expected) << c.pattern << " ~ " << c.text;
}

TEST(Sources, IgnoreRulesReadAsAGitignore) {
  IgnoreRules rules;
  rules.add_file_text(
      "# a comment\n"
      "\n"
      "*.log\n"
      "!keep.log\n"
      "build/\n"
      "/root-only.txt\n"
      "docs/*.tmp\n"
      "\\#hash\n"
      "trailing   \n"
      "escaped\\ \n"
      "**/deep/x\n"
      "crlf\r\n");
  using V = IgnoreRules::Verdict;
  struct Case {
    const char* path;
    bool directory;
    V expected;
  };
  const Case cases[] = {
      {"a.log", false, V::kIgnore},
      {"sub/a.log", false, V::kIgnore},  // no slash: any depth
      {"keep.log", false, V::kKeep},     // the last match wins
      {"build", true, V::kIgnore},
      {"build", false, V::kNone},  // a trailing slash: directories only
      {"root-only.txt", false, V::kIgnore},
      {"sub/root-only.txt", false, V::kNone},  // a leading slash anchors
      {"docs/a.tmp", false, V::kIgnore},
      {"sub/docs/a.tmp", false, V::kNone},  // a slash inside anchors too
      {"#hash", false, V::kIgnore},
      {"trailing", false, V::kIgnore},
      {"escaped ", false, V::kIgnore},
      {"a/b/deep/x", false, V::kIgnore},
      {"crlf", false, V::kIgnore},
      {"a comment", false, V::kNone},
      {"other.txt", false, V::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(rules.match(c.path, c.directory), c.expected) << c.path;
}

TEST(Sources, FormatByContentThenName) {
  using namespace std::string_literals;
  std::string tar(512, '\0');
  tar.replace(257, 5, "ustar");
  struct Case {
    std::string head;
    const char* name;
    Format expected;
  };
  const Case cases[] = {
      {"\x1f\x8b\x08\x00"s, "x.txt", Format::kCompressed},  // content before the name
      {"BZh91AY"s, "x", Format::kCompressed},
      {"BZhx"s, "x", Format::kText},
      {"\xfd"
       "7zXZ\0"s,
       "x", Format::kCompressed},
      {"\x28\xb5\x2f\xfd"s, "x", Format::kCompressed},
      {"PK\x03\x04"s, "x.docx", Format::kZip},
      {"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\0"s, "x.doc", Format::kCompound},
      {tar, "x", Format::kArchive},
      {"\0\0\0"s, "old.tar", Format::kArchive},
      {"\0\0\0"s, "a.out", Format::kBinary},
      {"junk%PDF-1.7"s, "x", Format::kPdf},
      {"\xff\xfe"
       "a\0"s,
       "x", Format::kUtf16Le},
      {"\xfe\xff\0a"s, "x", Format::kUtf16Be},
      {"\xef\xbb\xbf  <!DOCTYPE html><p>"s, "x", Format::kHtml},
      {"<p>hello</p>"s, "page.HTM", Format::kHtml},
      {"<p>hello</p>"s, "page.txt", Format::kText},
      {"<?xml version=\"1.0\"?>"s, "x", Format::kXml},
      {"From a@b Sat Jan  1 00:00:00 2000\nFrom: a@b\nSubject: x\n\nbody"s, "inbox",
       Format::kEmail},
      {"Received: by x\nFrom: a@b\nDate: now\n\nbody"s, "msg", Format::kEmail},
      {"Subject: only\n\nbody"s, "note", Format::kText},
      {"any text"s, "mail.eml", Format::kEmail},
      {"Dear reader,\n"s, "letter", Format::kText},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_format(c.head, c.name), c.expected) << c.head;
}

// Collects the text a read gives, and its problems.
struct Collector final : Receiver {
  void window(const Location& where, const TextWindow& w) override {
    if (w.at_start) texts.push_back({std::string(where.inner), ""});
    texts.back().second.append(reinterpret_cast<const char*>(w.data) + w.own_from,
                               w.own_to - w.own_from);
  }
  void problem(std::string_view where, const std::string& message) override {
    problems.push_back(std::string(where) + ": " + message);
  }
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<std::string> problems;
};

// A stream that gives its bytes a few at a time, as a pipe may.
class Trickle final : public ByteStream {
 public:
  Trickle(std::string bytes, std::size_t step) : bytes_(std::move(bytes)), step_(step) {}
  long read(unsigned char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, step_, bytes_.size() - at_});
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    return static_cast<long>(n);
  }

 private:
  std::string bytes_;
  std::size_t step_;
  std::size_t at_ = 0;
};

TEST(Sources, Utf16TranscodedWhateverTheReadsCut) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::string text;
    bool odd;
  };
  const Case cases[] = {
      {"\xff\xfe"
       "A\0\xe9\0"s,
       "A\xc3\xa9", false},
      {"\xfe\xff\0A\x20\xac"s, "A\xe2\x82\xac", false},
      {"\xff\xfe\x3d\xd8\x00\xde"s, "\xf0\x9f\x98\x80", false},  // a surrogate pair
      {"\xff\xfe\x3d\xd8"
       "A\0"s,
       "\xef\xbf\xbd"
       "A",
       false},                                       // a lone high surrogate
      {"\xff\xfe\x00\xdc"s, "\xef\xbf\xbd", false},  // a lone low surrogate
      {"\xff\xfe\x3d\xd8"s, "\xef\xbf\xbd", false},  // a high surrogate at the end
      {"\xff\xfe"
       "A\0B"s,
       "A\xef\xbf\xbd", true},  // an odd last byte
  };
  for (const Case& c : cases) {
    for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      Trickle in(c.bytes, step);
      Collector out;
      ReadOptions options;
      options.block = 64;
      options.overlap = 8;
      EXPECT_EQ(read_content(in, "x", 0, options, out), ReadResult::kRead);
      ASSERT_EQ(out.texts.size(), 1u);
      EXPECT_EQ(out.texts[0].second, c.text) << step;
      EXPECT_EQ(out.problems.size(), c.odd ? 1u : 0u) << step;
    }
  }
}

TEST(Sources, StreamedWindowsCoverTheTextOnceWithTheirContext) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
  struct Windows final : Receiver {
    void window(const Location&, const TextWindow& w) override {
      if (!w.at_start) {
        EXPECT_GE(w.own_from, 16u);
      }
      if (!w.at_end) {
        EXPECT_GE(w.size - w.own_to, 16u);
      }
      EXPECT_EQ(w.base + w.own_from, owned.size());
      owned.append(reinterpret_cast<const char*>(w.data) + w.own_from, w.own_to - w.own_from);
    }
    void problem(std::string_view, const std::string&) override { ADD_FAILURE(); }
    std::string owned;
  } windows;
  Trickle in(text, 1000);
  ReadOptions options;
  options.block = 100;
  options.overlap = 16;
  read_content(in, "x", 0, options, windows);
  EXPECT_EQ(windows.owned, text);
}

TEST(Sources, BinaryOfNoFormatLeftUnlessAsked) {
  const std::string bytes(
      "\x7f"
      "ELF\0\0\0 GB82WEST12345698765432",
      30);
  Collector out;
  MemoryStream skipped(bytes);
  EXPECT_EQ(read_content(skipped, "a.out", bytes.size(), {}, out), ReadResult::kBinary);
  EXPECT_TRUE(out.texts.empty());
  ReadOptions options;
  options.binary = true;
  MemoryStream read(bytes);
  EXPECT_EQ(read_content(read, "a.out", bytes.size(), options, out), ReadResult::kRead);
  ASSERT_EQ(out.texts.size(), 1u);
  EXPECT_EQ(out.texts[0].second, bytes);
}

TEST(Sources, CompoundFileOfNoOfficePackageIsBinary) {
  std::string bytes("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);
  bytes += std::string(504, '\0') + "GB82WEST12345698765432";
  Collector out;
  MemoryStream in(bytes);
  EXPECT_EQ(read_content(in, "old.doc", bytes.size(), {}, out), ReadResult::kBinary);
  EXPECT_TRUE(out.texts.empty());
  EXPECT_TRUE(out.problems.empty());
}

TEST(Sources, MemberStepsNeverHoldTheSeparator) {
  EXPECT_EQ(member_step("word/document.xml"), "word/document.xml");
  EXPECT_EQ(member_step("a//b///c"), "a/b/c");
  EXPECT_EQ(member_step("/etc/passwd"), "etc/passwd");
  EXPECT_EQ(member_step("../../x"), "../../x");  // named as it is; nothing is written
  EXPECT_EQ(member_step("dir/"), "dir");
  EXPECT_EQ(member_step(""), "(unnamed)");
  EXPECT_EQ(member_step("//"), "(unnamed)");
}

TEST(Sources, PoolWritesInSubmissionOrder) {
  for (const unsigned threads : {1u, 2u, 8u}) {
    std::vector<int> written;
    {
      OrderedPool pool(threads, 5);
      for (int i = 0; i < 200; ++i) {
        pool.submit([i, &written] {
          // Later units finish first.
          std::this_thread::sleep_for(std::chrono::microseconds((200 - i) % 13 * 50));
          return OrderedPool::Emit([i, &written] { written.push_back(i); });
        });
      }
      pool.finish();
    }
    ASSERT_EQ(written.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(written[static_cast<std::size_t>(i)], i) << threads;
  }
}

TEST(Sources, PoolWorkWritesItselfInItsTurn) {
  for (const unsigned threads : {1u, 4u}) {
    std::vector<int> written;
    {
      OrderedPool pool(threads, 3);
      for (int i = 0; i < 100; ++i) {
        pool.submit([i, &written, &pool] {
          std::this_thread::sleep_for(std::chrono::microseconds((100 - i) % 7 * 40));
          if (i % 3 == 0) {
            EXPECT_TRUE(pool.wait_for_turn());
            written.push_back(i);
            return OrderedPool::Emit();
          }
          return OrderedPool::Emit([i, &written] { written.push_back(i); });
        });
      }
      pool.finish();
    }
    ASSERT_EQ(written.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(written[static_cast<std::size_t>(i)], i) << threads;
  }
}

TEST(Sources, PoolRethrowsInTurn) {
  OrderedPool pool(4, 2);
  std::vector<int> written;
  auto unit = [&written](int i) {
    return [i, &written] {
      if (i == 3) throw std::bad_alloc();
      return OrderedPool::Emit([i, &written] { written.push_back(i); });
    };
  };
  bool thrown = false;
  try {
    for (int i = 0; i < 10; ++i) pool.submit(unit(i));
    pool.finish();
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(written, (std::vector<int>{0, 1, 2}));
}

TEST(Sources, PoolWritesWhatIsDoneWithoutWaiting) {
  OrderedPool pool(4, 8);
  std::vector<int> written;
  std::atomic<bool> release{false};
  pool.submit([&written] { return OrderedPool::Emit([&written] { written.push_back(0); }); });
  pool.submit([&written, &release] {
    while (!release) std::this_thread::yield();
    return OrderedPool::Emit([&written] { written.push_back(1); });
  });
  pool.submit([&written] { return OrderedPool::Emit([&written] { written.push_back(2); }); });
  // The first is written as soon as it is done; the third waits for the second.
  for (int i = 0; i < 10000 && written.empty(); ++i) {
    pool.write_done();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  EXPECT_EQ(written, (std::vector<int>{0}));
  EXPECT_FALSE(pool.idle());
  release = true;
  pool.finish();
  EXPECT_TRUE(pool.idle());
  EXPECT_EQ(written, (std::vector<int>{0, 1, 2}));
}

// A descriptor that stands inside a regular file (as a shell's standard input
// may) is read from there, mapped or whole as the file's size left to read
// says, and left at the end; a file shorter than when it was mapped is said
// to have shrunk, even where its last page reads as zeros without a fault.
TEST(Sources, OpenFileFromWhereItsDescriptorStands) {
  char path[] = "/tmp/dlpv-open-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string content;
  for (int i = 0; content.size() < kReadWholeBytes + 20000; ++i)
    content += std::to_string(i) + '\n';
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  const int small = open(path, O_RDONLY);
  ASSERT_EQ(lseek(small, static_cast<off_t>(content.size()) - 100, SEEK_SET),
            static_cast<off_t>(content.size()) - 100);
  const std::unique_ptr<OpenFile> held = OpenFile::adopt(small, true, kSizelessBound);
  EXPECT_FALSE(held->mapped());
  EXPECT_EQ(held->whole(), std::string_view(content).substr(content.size() - 100));
  EXPECT_EQ(lseek(small, 0, SEEK_CUR), static_cast<off_t>(content.size()));

  ASSERT_EQ(lseek(fd, 5001, SEEK_SET), 5001);
  install_mapping_guard();
  const std::unique_ptr<OpenFile> file = OpenFile::adopt(fd, true, kSizelessBound);
  ASSERT_TRUE(file->mapped());
  EXPECT_EQ(file->whole(), std::string_view(content).substr(5001));
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(content.size()));
  EXPECT_EQ(file->intact_size(), content.size() - 5001);
  EXPECT_EQ(file->missed(), "");
  ASSERT_EQ(ftruncate(fd, 6000), 0);
  EXPECT_EQ(file->intact_size(), 999u);
  EXPECT_EQ(file->missed(), "the file shrank while it was read");
  unlink(path);

  // A pipe is read, not mapped.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "105\tx\n", 6), 6);
  close(ends[1]);
  const std::unique_ptr<OpenFile> piped = OpenFile::adopt(ends[0], true, kSizelessBound);
  EXPECT_FALSE(piped->mapped());
  unsigned char buffer[16];
  EXPECT_EQ(piped->read(buffer, sizeof buffer), 6);
  EXPECT_EQ(piped->read(buffer, sizeof buffer), 0);
}

// Reads given one at a time, each an event: a read's bytes ("" is its end),
// or a window's own text as it was handed over.
class Scripted final : public ByteStream {
 public:
  Scripted(std::vector<std::string> reads, std::vector<std::string>& events)
      : reads_(std::move(reads)), events_(events) {}
  long read(unsigned char* buffer, std::size_t size) override {
    if (next_ == reads_.size()) return 0;
    const std::string& bytes = reads_[next_++];
    EXPECT_LE(bytes.size(), size);
    std::copy(bytes.begin(), bytes.end(), buffer);
    events_.push_back("read " + bytes);
    return static_cast<long>(bytes.size());
  }

 private:
  std::vector<std::string> reads_;
  std::size_t next_ = 0;
  std::vector<std::string>& events_;
};

struct Lines final : Receiver {
  void window(const Location&, const TextWindow& w) override {
    EXPECT_EQ(w.base + w.own_from, owned);
    owned = w.base + w.own_to;
    if (w.at_read_end) {
      EXPECT_EQ(w.size, w.own_to);
    }
    events.push_back(
        std::string(w.at_read_end ? "line " : "window ") +
        std::string(reinterpret_cast<const char*>(w.data) + w.own_from, w.own_to - w.own_from));
  }
  void problem(std::string_view, const std::string& message) override { ADD_FAILURE() << message; }
  std::vector<std::string> events;
  std::uint64_t owned = 0;
};

// From a pipe a program writes as it goes, every complete line is handed over
// as soon as a read gives it, the head first (a log's first line tells its
// format), before anything more is read; an end of input is not read twice
// (a terminal would be waited on again).
TEST(Sources, StreamHandedOverLineByLine) {
  struct Case {
    std::vector<std::string> reads;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {{"one\n", "two\nthr", "ee\n", "four"},
       {"read one\n", "line one\n", "read two\nthr", "line two\n", "read ee\n", "line three\n",
        "read four", "window four"}},
      // A first line that could open a message's headers waits for a blank line.
      {{"Subject: x\n", "\n", "body\n"},
       {"read Subject: x\n", "read \n", "line Subject: x\n\n", "read body\n", "line body\n",
        "window "}},
      // Read once to its end: never again.
      {{"no feed", "", "never read"}, {"read no feed", "read ", "window no feed"}},
  };
  for (const Case& c : cases) {
    Lines lines;
    Scripted in(c.reads, lines.events);
    ReadOptions options;
    options.lines = true;
    read_content(in, "", 0, options, lines);
    EXPECT_EQ(lines.events, c.events);
  }
  // Without lines, a stream waits for whole blocks.
  Lines blocks;
  Scripted in({"one\n", "two\n"}, blocks.events);
  read_content(in, "", 0, {}, blocks);
  EXPECT_EQ(blocks.events,
            (std::vector<std::string>{"read one\n", "read two\n", "window one\ntwo\n"}));
}

TEST(Sources, HeadTellsFormatOnceItsHeadersEnd) {
  EXPECT_FALSE(head_tells_format("2027-01-04 request"));
  EXPECT_TRUE(head_tells_format("2027-01-04 request\n"));
  EXPECT_FALSE(head_tells_format("From a@b Sat Jan  1 00:00:00 2000\nFrom: a@b\n"));
  EXPECT_FALSE(head_tells_format("Content-Type: text/plain\n"));
  EXPECT_TRUE(head_tells_format("Content-Type: text/plain\r\n\r\nbody"));
  EXPECT_TRUE(head_tells_format("Subject: x\n\n"));
}

// A receiver that has not written a span yet gets its bytes again in the next
// window, up to kHoldBytes past the context; one that stops ends the reading.
TEST(Sources, StreamHoldsWhatTheReceiverKeepsAndStopsWhenItStops) {
  struct Holding final : Receiver {
    void window(const Location&, const TextWindow& w) override {
      if (!w.at_start || w.own_from != 0) {
        EXPECT_LE(w.base, std::max(held, w.base + w.own_from - 16 - kHoldBytes));
      }
      ++windows;
    }
    void problem(std::string_view, const std::string&) override { ADD_FAILURE(); }
    std::uint64_t keep_from() const override { return held; }
    bool stopped() const override { return windows == stop_after; }
    std::uint64_t held = 10;
    int windows = 0;
    int stop_after = -1;
  };
  std::string text(std::size_t{3} << 20, 'x');
  Holding holding;
  Trickle in(text, 4096);
  ReadOptions options;
  options.block = 64 << 10;
  options.overlap = 16;
  read_content(in, "", 0, options, holding);
  EXPECT_GT(holding.windows, 40);

  Holding stopping;
  stopping.held = UINT64_MAX;
  stopping.stop_after = 2;
  Trickle rest(text, 4096);
  read_content(rest, "", 0, options, stopping);
  EXPECT_EQ(stopping.windows, 2);
}

// Asked to watch, a file tells that it changed while it was read (it grew or
// was written over); one renamed over it is another file. Mapped or read in
// blocks, it is read as large as it was when opened, and one that shrank is
// told whether watched or not.
TEST(Sources, OpenFileWatchedForChanges) {
  install_mapping_guard();
  for (const Larger larger : {Larger::kMapped, Larger::kInBlocks}) {
    char path[] = "/tmp/dlpv-watch-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string content(kReadWholeBytes * 2, 'a');
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    std::string error;
    const auto watched = OpenFile::open(path, false, kSizelessBound, error, larger);
    const auto unwatched = OpenFile::open(path, false, kSizelessBound, error, larger);
    ASSERT_TRUE(watched && unwatched) << error;
    EXPECT_EQ(watched->mapped(), larger == Larger::kMapped);
    watched->watch_changes();
    EXPECT_EQ(watched->missed(), "");
    EXPECT_TRUE(watched->still_at(path));
    ASSERT_EQ(write(fd, "grown", 5), 5);
    std::string read;
    std::vector<unsigned char> buffer(4096);
    for (long got; (got = watched->read(buffer.data(), buffer.size())) > 0;)
      read.append(buffer.begin(), buffer.begin() + got);
    EXPECT_EQ(read, content);  // as large as when opened
    EXPECT_EQ(watched->missed(), "the file changed while it was read");
    EXPECT_EQ(unwatched->missed(), "");
    EXPECT_FALSE(watched->still_at(path));
    ASSERT_EQ(ftruncate(fd, 100), 0);
    EXPECT_EQ(watched->missed(), "the file shrank while it was read");
    if (larger == Larger::kInBlocks) {
      while (unwatched->read(buffer.data(), buffer.size()) > 0) {
      }
      EXPECT_EQ(unwatched->missed(), "the file shrank while it was read");
    }
    close(fd);
    unlink(path);
  }
  std::string error;
  EXPECT_EQ(OpenFile::open("/tmp", false, kSizelessBound, error), nullptr);
  EXPECT_EQ(error, "is a directory");
}

}  // namespace
}  // namespace dlpv::scan::sources
