// The name file is text: a header "FIRST-NAME-TOTAL=<count>", that many
// first names one per line, a header "LAST-NAME-TOTAL=<count>" and that many
// last names. Each line becomes a fixed 128-byte record; a line too long for
// one record continues in the next, and both count.
#include "names/name_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "checks/ascii.h"
#include "interface/platform.h"
#include "interface/state.h"
#include "names/name_fold.h"

namespace dlpv {

namespace {

constexpr std::string_view kFileName = "spanish-name.txt";
constexpr std::string_view kFirstHeader = "FIRST-NAME-TOTAL=";
constexpr std::string_view kLastHeader = "LAST-NAME-TOTAL=";
constexpr std::int64_t kMaxNames = 10'000'000;
constexpr const char* kLastSectionLine = "At the last of lname\n";
// Lists are reserved in steps that double, from this many records.
constexpr std::int64_t kFirstReservation = 16384;

// Where the bytes of the name file come from: the open file, or memory (for
// the name-file fuzzer, which reads millions of files a minute).
class ByteSource {
 public:
  explicit ByteSource(std::FILE* file) : file_(file) {}
  ByteSource(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t read(unsigned char* out, std::size_t n) {
    if (file_ != nullptr) return std::fread(out, 1, n, file_);
    const std::size_t got = std::min(n, size_ - offset_);
    if (got > 0) std::memcpy(out, data_ + offset_, got);
    offset_ += got;
    return got;
  }

  // The bytes themselves when they are held in memory, or null.
  const unsigned char* memory() const { return file_ == nullptr ? data_ : nullptr; }

  // The size of the whole file, or -1 when it says nothing (a file that is
  // not regular).
  std::int64_t size() const {
    if (file_ == nullptr) return static_cast<std::int64_t>(size_);
    std::uint64_t file_size = 0;
    if (file_kind(file_, file_size) != FileKind::kRegular) return -1;
    return static_cast<std::int64_t>(std::min<std::uint64_t>(file_size, INT64_MAX));
  }

 private:
  std::FILE* file_ = nullptr;
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t offset_ = 0;
};

// The file read as text: a CR LF pair reads as one line feed, on every
// platform alike, since the file is opened in binary mode. Bytes held in
// memory are read where they lie; a file's pass through a buffer.
class TextReader {
 public:
  explicit TextReader(ByteSource& source) : source_(source), bytes_(buffer_) {
    if (const unsigned char* data = source.memory()) {
      bytes_ = data;
      end_ = static_cast<std::size_t>(source.size());
      at_end_ = true;
    }
  }

  int peek() {
    const int c = raw_peek(0);
    if (c == '\r' && raw_peek(1) == '\n') return '\n';
    return c;
  }

  int get() {
    const int c = peek();
    if (c == EOF) return EOF;
    const std::size_t width = raw_peek(0) == '\r' && c == '\n' ? 2 : 1;
    pos_ += width;
    consumed_ += width;
    return c;
  }

  // Takes `literal`, which holds no CR or LF, when the next bytes are it;
  // otherwise what is taken does not matter.
  bool take(std::string_view literal) {
    if (literal.empty()) return true;
    if (raw_peek(literal.size() - 1) == EOF ||
        std::memcmp(bytes_ + pos_, literal.data(), literal.size()) != 0)
      return false;
    pos_ += literal.size();
    consumed_ += literal.size();
    return true;
  }

  // Takes up to `max` characters into `out` as that many get() calls would,
  // stopping after a line feed; a line is copied whole rather than character
  // by character. Returns how many were stored, and in `last_break` the
  // place of the last CR or LF stored, or `max` when there is none.
  std::size_t get_line(unsigned char* out, std::size_t max, std::size_t& last_break) {
    std::size_t n = 0;
    last_break = max;
    while (n < max) {
      if (pos_ == end_ && !fill()) break;
      const unsigned char* from = bytes_ + pos_;
      const std::size_t span = std::min(max - n, end_ - pos_);
      const auto* line_feed = static_cast<const unsigned char*>(std::memchr(from, '\n', span));
      std::size_t take =
          line_feed != nullptr ? static_cast<std::size_t>(line_feed - from) + 1 : span;
      const auto* carriage_return =
          static_cast<const unsigned char*>(std::memchr(from, '\r', take));
      if (carriage_return != nullptr) take = static_cast<std::size_t>(carriage_return - from);
      std::memcpy(out + n, from, take);
      n += take;
      pos_ += take;
      consumed_ += take;
      if (carriage_return == nullptr) {
        if (line_feed != nullptr) {
          last_break = n - 1;
          break;
        }
        continue;
      }
      // A CR, alone or before a line feed, which get() tells apart; it lies
      // before `max`, so there is room for it.
      const int c = get();
      last_break = n;
      out[n++] = static_cast<unsigned char>(c);
      if (c == '\n') break;
    }
    return n;
  }

  // Bytes of the file taken so far.
  std::uint64_t consumed() const { return consumed_; }

  // For bytes held in memory, how many more records they can fill, counted
  // up to `cap`: each record ends at a line feed, or fills a record, or ends
  // the file. -1 for a file.
  std::int64_t records_in_memory(std::int64_t cap) const {
    if (bytes_ == buffer_) return -1;
    const std::size_t rest = end_ - pos_;
    if (rest == 0) return 0;
    std::int64_t records = static_cast<std::int64_t>(rest / (kNameRecordSize - 1)) + 1;
    const unsigned char* const end = bytes_ + end_;
    for (const unsigned char* p = bytes_ + pos_; records < cap; ++records) {
      p = static_cast<const unsigned char*>(
          std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (p == nullptr) break;
      ++p;
    }
    return std::min(records, cap);
  }

 private:
  // The byte `ahead` places after the next one, or EOF.
  int raw_peek(std::size_t ahead) {
    while (pos_ + ahead >= end_)
      if (!fill()) return EOF;
    return bytes_[pos_ + ahead];
  }

  // Keeps the unread bytes and reads more behind them.
  bool fill() {
    if (at_end_) return false;
    const std::size_t left = end_ - pos_;
    std::memmove(buffer_, buffer_ + pos_, left);
    pos_ = 0;
    end_ = left;
    const std::size_t got = source_.read(buffer_ + end_, sizeof buffer_ - end_);
    if (got == 0) at_end_ = true;
    end_ += got;
    return got > 0;
  }

  ByteSource& source_;
  unsigned char buffer_[4096];
  const unsigned char* bytes_;  // buffer_, or the bytes in memory
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t consumed_ = 0;
  bool at_end_ = false;
};

// White space as formatted input skips it.
bool is_format_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A header read as "LITERAL%d\n" would be: the literal exactly, a decimal
// count after any white space with an optional sign, then any run of white
// space. Returns 0 when the header does not match. A count too large for an
// int is above the limit rather than wrapped, so it is returned as one more
// than the limit.
std::int64_t read_header(TextReader& in, std::string_view literal) {
  if (!in.take(literal)) return 0;
  while (is_format_space(in.peek())) in.get();
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') negative = in.get() == '-';
  if (in.peek() == EOF || !is_digit(static_cast<unsigned char>(in.peek()))) return 0;
  std::int64_t count = 0;
  while (in.peek() != EOF && is_digit(static_cast<unsigned char>(in.peek()))) {
    count = count * 10 + (in.get() - '0');
    if (count > kMaxNames) count = kMaxNames + 1;
  }
  while (is_format_space(in.peek())) in.get();
  return negative ? -count : count;
}

// Reads one line, or its next 127 bytes when it is longer, into a record the
// way a line read of 128 bytes does, then ends the name at the last CR or LF
// it holds and folds it. Returns false at the end of the file.
bool read_record(TextReader& in, NameRecord& record) {
  auto* text = reinterpret_cast<unsigned char*>(record.text);
  // A short line leaves bytes of the record's sort key unwritten.
  std::memset(text, 0, kSortKeyBytes);
  std::size_t last_break = 0;
  const std::size_t length = in.get_line(text, kNameRecordSize - 1, last_break);
  if (length == 0) return false;
  text[length] = '\0';
  // A NUL read from the file ends the name; so does the last CR or LF
  // before it.
  if (const void* nul = std::memchr(text, '\0', length)) {
    const auto* name_end = static_cast<const unsigned char*>(nul);
    last_break = length;
    for (const unsigned char* p = text; p != name_end; ++p)
      if (*p == '\r' || *p == '\n') last_break = static_cast<std::size_t>(p - text);
  }
  if (last_break < length) text[last_break] = '\0';
  fold_name(text);
  return true;
}

// How many more records the rest of the file can fill, each taking at least
// one byte (or, for bytes in memory, each ending at a line feed or after a
// full record), or -1 for a file whose size says nothing (a pipe, a device).
std::int64_t records_left(const ByteSource& source, const TextReader& in) {
  if (const std::int64_t in_memory = in.records_in_memory(kMaxNames); in_memory >= 0)
    return in_memory;
  const std::int64_t size = source.size();
  if (size < 0) return -1;
  const auto whole = static_cast<std::uint64_t>(size);
  if (whole <= in.consumed()) return 0;
  return static_cast<std::int64_t>(std::min<std::uint64_t>(whole - in.consumed(), kMaxNames));
}

struct Section {
  NameRecord* list = nullptr;
  std::int32_t count = 0;
  bool allocation_failed = false;
};

// Reads the records of one section. A header count beyond the lines present
// shortens the list to the records actually read, and no more memory is
// reserved than the rest of the file can fill, whatever the header claims.
// With `announce_last`, the fixed line is written once the last record is
// read, or the file has ended before it.
Section read_section(const ByteSource& source, TextReader& in, std::int64_t count,
                     bool announce_last) {
  NameRecord* list = nullptr;
  std::int64_t reserved = 0;
  std::int64_t read = 0;
  for (; read < count && in.peek() != EOF; ++read) {
    if (read == reserved) {
      // Twice as much each time, within what the header claims and the rest
      // of the file (when its size is known) can fill.
      const std::int64_t room = records_left(source, in);
      const std::int64_t limit =
          room < 0 ? count : std::min(count, read + std::max<std::int64_t>(room, 1));
      const std::int64_t wanted = std::min(limit, reserved == 0 ? kFirstReservation : 2 * reserved);
      auto* grown = static_cast<NameRecord*>(
          std::realloc(list, static_cast<std::size_t>(wanted) * sizeof(NameRecord)));
      if (grown == nullptr) {
        std::free(list);
        return {nullptr, 0, true};
      }
      list = grown;
      reserved = wanted;
    }
    if (!read_record(in, list[read])) break;
  }
  if (announce_last) standard_output(kLastSectionLine);
  if (read == 0) {
    std::free(list);
    return {};
  }
  if (read < reserved) {
    // Give back what the lines did not fill; keeping the larger block is
    // harmless when that fails.
    if (auto* fitted = static_cast<NameRecord*>(
            std::realloc(list, static_cast<std::size_t>(read) * sizeof(NameRecord))))
      list = fitted;
  }
  sort_names(list, static_cast<std::int32_t>(read));
  return {list, static_cast<std::int32_t>(read), false};
}

// Reads one section, its header first, into one list of the state and
// indexes it. False where the header is missing or its count out of range,
// or memory ran out: nothing after it is read.
bool read_list(ByteSource& source, TextReader& in, std::string_view header, bool announce_last,
               NameRecord*& list, std::int32_t& count, NameIndex& index) {
  const std::int64_t claimed = read_header(in, header);
  if (claimed < 1 || claimed > kMaxNames) return false;
  const Section section = read_section(source, in, claimed, announce_last);
  list = section.list;
  count = section.count;
  build_name_index(section.list, section.count, index);
  return !section.allocation_failed;
}

// Frees any lists held, reads both sections, folds, sorts and indexes them,
// and sets name_lists_loaded whatever went wrong while reading.
void read_name_lists(ByteSource& source) {
  LibraryState& state = library_state();
  release_name_lists();
  TextReader in(source);
  if (read_list(source, in, kFirstHeader, false, state.first_name_list, state.first_name_count,
                state.first_name_index))
    read_list(source, in, kLastHeader, true, state.last_name_list, state.last_name_count,
              state.last_name_index);
  state.name_lists_loaded = true;
}

}  // namespace

bool load_name_lists() {
  LibraryState& state = library_state();
  // cfg_path, then the file name, in a buffer of the path's size.
  char path[kCfgPathSize];
  const std::size_t dir_length = std::strlen(state.cfg_path);
  if (dir_length + kFileName.size() >= sizeof path) return false;
  std::memcpy(path, state.cfg_path, dir_length);
  std::memcpy(path + dir_length, kFileName.data(), kFileName.size());
  path[dir_length + kFileName.size()] = '\0';

  // A FIFO, a device or a directory in the file's place is treated as no
  // file, so the next call looks again, and is never waited on.
  std::FILE* file = open_regular_file(path);
  if (file == nullptr) return false;

  ByteSource source(file);
  read_name_lists(source);
  std::fclose(file);
  return true;
}

void load_name_lists_from_memory(const unsigned char* data, std::size_t size) {
  ByteSource source(data, size);
  read_name_lists(source);
}

}  // namespace dlpv
