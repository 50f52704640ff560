/*
 * Turns a file's bytes into text windows: the first bytes decide the format, and the content goes
 * on as plain text, through the UTF-16 transcoder, through libarchive or through a document
 * extractor. Reader::content is where the recursion turns: archive_members and document call it
 * again, one level deeper, for what they find, and text ends in read_stream, which cuts the
 * windows a Receiver gets. Streams are stacked by reference and pull from the one beneath, so what
 * lies below must outlive the read above. One Reader serves a whole file, and its count of
 * expanded bytes is shared by the nested levels; read_content reports that limit at the end.
 */
#include "scan/sources/read.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "scan/sources/documents.h"
#include "scan/sources/formats.h"

namespace dlpv::scan::sources {
namespace {

// Takes the larger unit only when it divides evenly, so no limit is rounded in a message: 1 << 30
// gives "1 GiB", 1536 << 20 gives "1536 MiB", 1000 gives "1000 bytes".
std::string size_text(std::uint64_t bytes) {
  if (bytes % (std::uint64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
  if (bytes % (std::uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

std::string joined(const std::string& chain, std::string_view name) {
  const std::string step = member_step(name);
  return chain.empty() ? step : chain + "//" + step;
}

// The first bytes, already read to tell the format, then the rest; nothing
// more where the rest ended with them (a terminal's end of input is not
// repeated: it would be waited for again).
class PrefixedStream final : public ByteStream {
 public:
  // The prefix is a view: its owner must neither change nor free it while this stream is read.
  PrefixedStream(std::string_view prefix, bool ended, ByteStream& rest)
      : prefix_(prefix), ended_(ended), rest_(rest) {}
  // The prefix is handed over alone, even where the buffer has room for more, so a short read is
  // no sign of the end; only 0 is.
  long read(unsigned char* buffer, std::size_t size) override {
    if (at_ < prefix_.size()) {
      const std::size_t n = std::min(size, prefix_.size() - at_);
      std::memcpy(buffer, prefix_.data() + at_, n);
      at_ += n;
      return static_cast<long>(n);
    }
    if (ended_) return 0;
    const long got = rest_.read(buffer, size);
    // Copied up because the reader on top asks this stream for the error, not the one beneath.
    if (got < 0) error_ = rest_.error();
    return got;
  }

 private:
  std::string_view prefix_;
  bool ended_;
  ByteStream& rest_;
  std::size_t at_ = 0;
};

// UTF-16 with its byte order mark, as UTF-8. An unpaired surrogate becomes
// U+FFFD; so does an odd last byte, which is also noted.
class Utf16Stream final : public ByteStream {
 public:
  Utf16Stream(ByteStream& in, bool big_endian) : in_(in), big_endian_(big_endian) {}

  // Loops until at least one character is out, since a return of 0 means the end of the text. The
  // caller must offer 4 bytes or more, the longest encoding: with less the loop is not entered and
  // 0 comes back.
  long read(unsigned char* out, std::size_t size) override {
    std::size_t produced = 0;
    while (produced == 0 && size >= 4) {
      if (!at_end_ && filled_ < sizeof raw_) {
        const long got = in_.read(raw_ + filled_, sizeof raw_ - filled_);
        if (got < 0) {
          error_ = in_.error();
          return -1;
        }
        if (got == 0) at_end_ = true;
        filled_ += static_cast<std::size_t>(got);
        // The mark is dropped unchecked, once both its bytes are there: a first read of a single
        // byte leaves it for the next pass.
        if (bom_ && filled_ >= 2) {
          std::memmove(raw_, raw_ + 2, filled_ - 2);
          filled_ -= 2;
          bom_ = false;
        }
      }
      std::size_t i = 0;
      // Room for the longest encoding is asked before a unit is consumed, so a character is not
      // split between two calls.
      while (i + 2 <= filled_ && produced + 4 <= size) {
        const unsigned unit = unit_at(i);
        char32_t point = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          if (i + 4 > filled_ && !at_end_) break;  // its pair comes with the next read
          // At the end of the input a high surrogate has no partner: 0 is outside the low range
          // and leads to U+FFFD.
          const unsigned low = i + 4 <= filled_ ? unit_at(i + 2) : 0;
          if (low >= 0xDC00 && low <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The step here and the
            // common one below pass over the four bytes of the pair.
            point = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
          } else {
            // Only the high surrogate is consumed; the unit after it is decoded in its own right
            // on the next turn.
            point = 0xFFFD;
          }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
          point = 0xFFFD;
        }
        i += 2;
        produced += encode(point, out + produced);
      }
      // What was not decoded, a split pair, an odd byte or units the output had no room for, moves
      // to the front, where the next read is appended.
      std::memmove(raw_, raw_ + i, filled_ - i);
      filled_ -= i;
      // U+FFFD takes 3 bytes. Where they do not fit, the byte stays in raw_ and is written by the
      // next call.
      if (at_end_ && filled_ == 1 && produced + 3 <= size) {
        odd_ = true;
        produced += encode(0xFFFD, out + produced);
        filled_ = 0;
      }
      if (at_end_ && filled_ == 0) break;
    }
    return static_cast<long>(produced);
  }
  bool odd() const { return odd_; }

 private:
  unsigned unit_at(std::size_t i) const {
    return big_endian_ ? (unsigned{raw_[i]} << 8) | raw_[i + 1]
                       : (unsigned{raw_[i + 1]} << 8) | raw_[i];
  }
  // Writes the 1 to 4 bytes of c in UTF-8 and returns their count, trusting the caller for the
  // room: U+00E9 becomes C3 A9, U+FFFD becomes EF BF BD.
  static std::size_t encode(char32_t c, unsigned char* out) {
    if (c < 0x80) {
      out[0] = static_cast<unsigned char>(c);
      return 1;
    }
    if (c < 0x800) {
      out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
      out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      return 2;
    }
    if (c < 0x10000) {
      out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
      out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
  }

  ByteStream& in_;
  bool big_endian_;
  bool bom_ = true;
  bool at_end_ = false;
  bool odd_ = false;
  unsigned char raw_[1 << 16];
  std::size_t filled_ = 0;
};

// Declared ahead because MemberStream holds a reference to it; MemberStream::read calls into
// Reader and so is defined after it.
class Reader;

// One member of an open archive, its expanded bytes counted against the
// limits as they come.
class MemberStream final : public ByteStream {
 public:
  MemberStream(archive* a, Reader& reader) : archive_(a), reader_(reader) {}
  long read(unsigned char* buffer, std::size_t size) override;
  bool member_limit() const { return member_limit_; }

 private:
  // Borrowed from archive_members and standing at this member's data: the stream is of use only
  // until the next header is read.
  archive* archive_;
  Reader& reader_;
  // Bytes handed out so far, after any cut; expand measures the next read against the member limit
  // from here.
  std::uint64_t bytes_ = 0;
  bool member_limit_ = false;
};

// A stream as libarchive's source.
struct ArchiveSource {
  // The block libarchive is given lies in buffer and is reused by the next callback, so the source
  // must stay in place until the archive is freed.
  ByteStream* in;
  std::vector<unsigned char> buffer = std::vector<unsigned char>(std::size_t{1} << 16);
};

// Follows libarchive's convention for a read callback: the count of bytes, 0 at the end, -1 for an
// error. The error's text is stored in the archive, from where archive_error_string brings it back
// into the problem reported.
la_ssize_t archive_source_read(archive* a, void* context, const void** buffer) {
  auto* source = static_cast<ArchiveSource*>(context);
  const long got = source->in->read(source->buffer.data(), source->buffer.size());
  if (got < 0) {
    // Passed as an argument and not as the format, so that a percent sign in the message is not
    // interpreted.
    archive_set_error(a, EIO, "%s", source->in->error().c_str());
    return -1;
  }
  *buffer = source->buffer.data();
  return got;
}

// The text windows of content. From a stream: blocks of options.block bytes
// with their context, and with `lines`, every complete line as soon as a
// read gives it (a pipe a program writes as it goes).
void read_stream(ByteStream& content, const Location& where, const ReadOptions& options, bool lines,
                 Receiver& receiver) {
  // Content in memory is one window that owns all of it, without a copy. The test is on the
  // pointer and not the size, so empty content in memory still gives its one window.
  const std::string_view whole = content.whole();
  if (whole.data() != nullptr) {
    const auto* data = reinterpret_cast<const unsigned char*>(whole.data());
    receiver.window(where, {data, whole.size(), 0, whole.size(), true, true, 0, false});
    return;
  }
  const std::size_t overlap = options.overlap;
  // Grown by what a receiver holds, up to kHoldBytes, when it does.
  std::vector<unsigned char> buffer(options.block + 3 * overlap);
  // filled, own_from and own_to are offsets in the buffer, base is the text offset of its first
  // byte. base + own_from is where the last window's own bytes ended, so the owned ranges join
  // without gap or overlap.
  std::size_t filled = 0;
  std::size_t own_from = 0;
  std::uint64_t base = 0;
  bool at_end = false;
  while (!at_end) {
    std::size_t own_to = 0;
    bool at_read_end = false;
    while (!at_end) {
      // Enough is read for a block to own and the context after it. The second test matters as
      // well: a read with no room left would return 0 and be taken for the end of the text.
      if (filled >= own_from + options.block + overlap || filled == buffer.size()) {
        own_to = filled - overlap;
        break;
      }
      // Asked before each read, so that a receiver whose output failed does not wait for more
      // input. The text then has no window marked at_end.
      if (receiver.stopped()) return;
      const long got = content.read(buffer.data() + filled, buffer.size() - filled);
      // A failed read ends the text but does not lose it: what was read before goes out below as
      // the last window.
      if (got < 0) {
        receiver.problem(where.inner, content.error());
        at_end = true;
        break;
      }
      if (got == 0) at_end = true;
      filled += static_cast<std::size_t>(got);
      // A block that is already full goes out the ordinary way, with its context. Below that, a
      // line without its end yet is left to grow with the next read.
      if (lines && !at_end && filled < own_from + options.block + overlap) {
        const unsigned char* first = buffer.data() + own_from;
        // Searched from own_from, so a newline already owned cannot give an empty window. With
        // "ab\ncd" read, own_to is 3 and "cd" waits for the next window.
        const auto* feed =
            static_cast<const unsigned char*>(memrchr(first, '\n', filled - own_from));
        if (feed != nullptr) {
          own_to = static_cast<std::size_t>(feed - buffer.data()) + 1;
          at_read_end = true;
          break;
        }
      }
    }
    if (at_end) own_to = filled;
    // The start of an unfinished line is kept out of the window but stays in the buffer, and is
    // owned by a later one.
    const std::size_t size = at_read_end ? own_to : filled;
    receiver.window(where,
                    {buffer.data(), size, own_from, own_to, base == 0, at_end, base, at_read_end});
    if (at_end) break;
    // Keep the context the next block needs before its first byte, and what
    // the receiver holds.
    std::size_t keep_from = own_to > overlap ? own_to - overlap : 0;
    // Both sides are compared as offsets in the text. The default, UINT64_MAX, asks for nothing
    // beyond the context.
    const std::uint64_t held = receiver.keep_from();
    if (held < base + keep_from) {
      // The start may move back by kHoldBytes at most, and not before base, since earlier bytes
      // have left the buffer. The buffer grows by as much, so that a full block still fits behind
      // what is held.
      const std::size_t most = keep_from - std::min(keep_from, kHoldBytes);
      keep_from = std::max(most, static_cast<std::size_t>(std::max(held, base) - base));
      buffer.resize(std::max(buffer.size(), options.block + 3 * overlap + kHoldBytes));
    }
    // With a block of 1048576, an overlap of 256 and 1048832 bytes filled, own_to was 1048576: the
    // last 512 bytes move to the front, base becomes 1048320 and own_from 256. A window's data
    // pointer is therefore good only during the call that hands it over.
    std::memmove(buffer.data(), buffer.data() + keep_from, filled - keep_from);
    filled -= keep_from;
    base += keep_from;
    own_from = own_to - keep_from;
  }
}

// The state of the limits for one file. Nothing resets the counts, so each file needs a Reader of
// its own, and the options and receiver it refers to must outlive it.
class Reader {
 public:
  Reader(const ReadOptions& options, Receiver& receiver, std::uint64_t size_on_disk)
      : options_(options), limits_(options.limits), receiver_(receiver) {
    // A pipe tells no size: only the absolute bound holds for it.
    if (limits_.max_ratio != 0 && size_on_disk != 0) {
      // Compared by division first, because the product could wrap to a small number and give a
      // bound far too low.
      const std::uint64_t by_ratio = size_on_disk > UINT64_MAX / limits_.max_ratio
                                         ? UINT64_MAX
                                         : size_on_disk * limits_.max_ratio;
      // With the defaults, 1000 bytes on disk get the floor of 1 MiB and not 200000 bytes; 10 MiB
      // get 2000 MiB, where the ratio binds; 100 MiB would get 20000 MiB, so the 4 GiB of
      // max_file_bytes hold instead.
      file_bound_ = std::min(limits_.max_file_bytes, std::max(kRatioFloor, by_ratio));
      ratio_binds_ = file_bound_ < limits_.max_file_bytes;
    } else {
      file_bound_ = limits_.max_file_bytes;
    }
  }

  ReadResult content(ByteStream& in, const std::string& chain, std::string_view name,
                     std::uint32_t depth);

  // Counts n more expanded bytes of a member that has member_bytes so far;
  // returns how many of them may be read.
  std::size_t expand(std::size_t n, std::uint64_t member_bytes, bool& member_limit) {
    // The member's limit cuts first, then the file's cuts what is left: with 100 bytes to go in
    // the member and n 4096, 100 are allowed and member_limit is set. Reaching a limit exactly
    // sets no flag, only going past it does. Bytes count at each level they pass: a zip inside a
    // tar is charged as the tar's member, and its own members again.
    std::uint64_t allowed = n;
    if (member_bytes + allowed > limits_.max_member_bytes) {
      // The min keeps the unsigned subtraction from wrapping.
      allowed = limits_.max_member_bytes - std::min(member_bytes, limits_.max_member_bytes);
      member_limit = true;
    }
    if (expanded_ + allowed > file_bound_) {
      allowed = file_bound_ - std::min(expanded_, file_bound_);
      file_limit_ = true;
    }
    expanded_ += allowed;
    return static_cast<std::size_t>(allowed);
  }
  bool file_limit() const { return file_limit_; }
  // The message concerns the whole file, hence the empty location. ratio_binds_ picks the option
  // named, so that the user is told which one to raise.
  void report_file_limit() {
    if (!file_limit_ || file_limit_reported_) return;
    file_limit_reported_ = true;
    receiver_.problem("", ratio_binds_
                              ? "expands to more than " + std::to_string(limits_.max_ratio) +
                                    " times its size (--max-ratio); the rest was not read"
                              : "expands to more than " + size_text(limits_.max_file_bytes) +
                                    " (--max-file-bytes); the rest was not read");
  }

 private:
  // The Location made here only views chain, which must live until the text is read. lines is
  // passed only by content, for text that needs no transcoding.
  void text(ByteStream& in, const std::string& chain, std::uint32_t page, bool lines = false) {
    read_stream(in, {chain, page}, options_, lines, receiver_);
  }
  void archive_members(ByteStream& in, const std::string& chain, std::string_view name,
                       std::uint32_t depth, bool compressed_stream);
  ReadResult document(Format format, ByteStream& in, const std::string& chain, std::uint32_t depth);
  // Asked for containers only. With a limit of 8 they are opened at depths 0 to 7 and refused at
  // 8, while plain text at depth 8 is still read.
  bool nesting_allows(const std::string& chain, std::uint32_t depth) {
    if (depth < limits_.max_nesting) return true;
    receiver_.problem(chain, "nested more than " + std::to_string(limits_.max_nesting) +
                                 " deep (--max-nesting); not read");
    return false;
  }

  const ReadOptions& options_;
  const Limits& limits_;
  Receiver& receiver_;
  std::uint64_t expanded_ = 0;
  std::uint64_t file_bound_ = 0;
  bool ratio_binds_ = false;
  bool file_limit_ = false;
  bool file_limit_reported_ = false;
};

// A limit reached looks like an ordinary end, so the text read so far is closed properly with its
// last window; the flags tell archive_members and report_file_limit what happened. An error text
// left in error_ is also how archive_members learns that the member was damaged.
long MemberStream::read(unsigned char* buffer, std::size_t size) {
  if (member_limit_ || reader_.file_limit()) return 0;
  const la_ssize_t got = archive_read_data(archive_, buffer, size);
  if (got < 0) {
    const char* message = archive_error_string(archive_);
    error_ = std::string("damaged: ") + (message != nullptr ? message : "unreadable");
    return -1;
  }
  const std::size_t allowed = reader_.expand(static_cast<std::size_t>(got), bytes_, member_limit_);
  bytes_ += allowed;
  return static_cast<long>(allowed);
}

// Tells the format from the head, then sends head and rest on to the reader for it. chain is empty
// for the file itself, and name serves the detection alone. kBinary means passed over for its
// format; an error or a limit is reported to the receiver and still gives kRead.
ReadResult Reader::content(ByteStream& in, const std::string& chain, std::string_view name,
                           std::uint32_t depth) {
  // The file's own text, from a stream, is read line by line where asked.
  const bool lines = options_.lines && depth == 0 && in.whole().data() == nullptr;
  std::string head_bytes;
  std::string_view head = in.whole().substr(0, kHeadBytes);
  bool ended = false;
  if (in.whole().data() == nullptr) {
    head_bytes.resize(kHeadBytes);
    std::size_t filled = 0;
    // A pipe or a member may give a few bytes at a time, so reading goes on until the head is full
    // or the input ends. With lines it stops as soon as the format can be told, or the first line
    // of a slow writer would be held back.
    while (filled < kHeadBytes) {
      const long got = in.read(reinterpret_cast<unsigned char*>(head_bytes.data()) + filled,
                               kHeadBytes - filled);
      if (got < 0) {
        receiver_.problem(chain, in.error());
        return ReadResult::kRead;
      }
      ended = got == 0;
      if (ended) break;
      filled += static_cast<std::size_t>(got);
      if (lines && head_tells_format({head_bytes.data(), filled})) break;
    }
    // Cut to size before the views below are taken, since they point into it.
    head_bytes.resize(filled);
    head = head_bytes;
  }
  PrefixedStream prefixed(head_bytes, ended, in);
  // Content in memory goes on as itself, so that whole() still works further down and neither
  // read_stream nor document has to copy it.
  ByteStream& stream = in.whole().data() != nullptr ? in : prefixed;

  const Format format = detect_format(head, name);
  if (depth == 0 && !receiver_.begin(format)) return ReadResult::kRead;
  switch (format) {
    case Format::kBinary:
      if (!options_.binary && !(options_.binary_file && depth == 0)) return ReadResult::kBinary;
      text(stream, chain, 0, lines);
      break;
    case Format::kText:
      text(stream, chain, 0, lines);
      break;
    case Format::kUtf16Le:
    case Format::kUtf16Be: {
      // Windows of this text count their offsets in the UTF-8 made here, not in the file's bytes.
      Utf16Stream utf8(stream, format == Format::kUtf16Be);
      text(utf8, chain, 0);
      // Known only after the text is read to its end, hence asked last.
      if (utf8.odd()) receiver_.problem(chain, "UTF-16 text with an odd last byte, read as U+FFFD");
      break;
    }
    case Format::kCompressed:
    case Format::kArchive:
      if (nesting_allows(chain, depth))
        archive_members(stream, chain, name, depth, format == Format::kCompressed);
      break;
    case Format::kZip:
    case Format::kCompound:
    case Format::kPdf:
    case Format::kHtml:
    case Format::kXml:
    case Format::kEmail:
      if (nesting_allows(chain, depth)) return document(format, stream, chain, depth);
      break;
  }
  return ReadResult::kRead;
}

// A compressed file's name without its compression's extension, for the
// format of what it holds.
std::string_view decompressed_name(std::string_view name) {
  // "data.csv.gz" becomes "data.csv". The match is by case, and a name that is nothing but an
  // extension stays as it is.
  for (std::string_view extension : {".gz", ".bz2", ".xz", ".zst", ".lz4", ".lz", ".Z", ".tgz"}) {
    if (name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension)
      return name.substr(0, name.size() - extension.size());
  }
  return name;
}

void Reader::archive_members(ByteStream& in, const std::string& chain, std::string_view name,
                             std::uint32_t depth, bool compressed_stream) {
  // Walks the members in order and gives each regular one to content. Every way out after this
  // must free the archive, and only once its error text is read, which belongs to it.
  archive* a = archive_read_new();
  if (a == nullptr) {
    receiver_.problem(chain, "out of memory");
    return;
  }
  // The archives known by their own magic bytes, not the formats guessed
  // from text (mtree), which a compressed changelog was taken for; a
  // compressed stream that holds none of them is read raw.
  archive_read_support_filter_all(a);
  archive_read_support_format_7zip(a);
  archive_read_support_format_ar(a);
  archive_read_support_format_cab(a);
  archive_read_support_format_cpio(a);
  archive_read_support_format_iso9660(a);
  archive_read_support_format_lha(a);
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_tar(a);
  archive_read_support_format_xar(a);
  archive_read_support_format_zip(a);
  // Without raw, a stream that fits none of the formats above fails and is reported as damage
  // instead of being read as text.
  if (compressed_stream) archive_read_support_format_raw(a);
  ArchiveSource source{&in};
  const std::string_view whole = in.whole();
  // Opened from memory, libarchive can seek; through the callback it can only go forward.
  const int opened = whole.data() != nullptr
                         ? archive_read_open_memory(a, whole.data(), whole.size())
                         : archive_read_open(a, &source, nullptr, archive_source_read, nullptr);
  auto damaged = [&](const std::string& where) {
    const char* message = archive_error_string(a);
    receiver_.problem(where,
                      std::string("damaged: ") + (message != nullptr ? message : "unreadable"));
  };
  if (opened != ARCHIVE_OK) {
    damaged(chain);
    archive_read_free(a);
    return;
  }
  std::uint32_t entries = 0;
  bool member_damaged = false;
  for (;;) {
    archive_entry* entry = nullptr;
    const int next = archive_read_next_header(a, &entry);
    if (next == ARCHIVE_EOF) break;
    // Warnings are negative too but leave the entry usable, so only what is worse than
    // ARCHIVE_WARN ends the walk.
    if (next < ARCHIVE_WARN) {
      if (!member_damaged) damaged(chain);  // else said for the member
      break;
    }
    // Set by a member before this one, at whatever depth, so the loops of the outer archives end
    // here in turn. The message is left to report_file_limit.
    if (file_limit_) break;
    // Directories and links count as well, although they are skipped below: an archive of nothing
    // but those is bounded too.
    if (++entries > limits_.max_entries) {
      receiver_.problem(chain, "more than " + std::to_string(limits_.max_entries) +
                                   " members (--max-entries); the rest were not read");
      break;
    }
    // Known only once a header is read.
    const bool raw = archive_format(a) == ARCHIVE_FORMAT_RAW;
    if (!raw && archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* entry_name = archive_entry_pathname(entry);
    const std::string member_name = raw                     ? std::string(decompressed_name(name))
                                    : entry_name != nullptr ? entry_name
                                                            : "";
    // A compressed stream is the file's content, not a member of it.
    const std::string member_chain = raw ? chain : joined(chain, member_name);
    if (archive_entry_is_encrypted(entry)) {
      receiver_.problem(member_chain, "encrypted; not read");
      continue;
    }
    MemberStream member(a, *this);
    // A compressed stream adds no step to the chain but does add a level, so gzip within gzip also
    // meets max_nesting.
    const ReadResult result = content(member, member_chain, member_name, depth + 1);
    (void)result;  // a binary member, an image say, is passed over without a word
    // The member's reader reported its damage. A zip in memory goes on with
    // its next member; a stream that is lost past it ends at the next header.
    member_damaged = !member.error().empty();
    if (member.member_limit()) {
      receiver_.problem(member_chain, "expands to more than " +
                                          size_text(limits_.max_member_bytes) +
                                          " (--max-member-bytes); the rest was not read");
    }
    // A raw stream has one entry, which held it all.
    if (raw) break;
  }
  archive_read_free(a);
}

// The extractors need the document whole, so a stream is gathered first; content already in memory
// is used where it is.
ReadResult Reader::document(Format format, ByteStream& in, const std::string& chain,
                            std::uint32_t depth) {
  std::string held;
  std::string_view bytes = in.whole();
  if (bytes.data() == nullptr) {
    std::vector<unsigned char> block(std::size_t{1} << 16);
    for (;;) {
      const long got = in.read(block.data(), block.size());
      if (got < 0) {
        receiver_.problem(chain, in.error());
        return ReadResult::kRead;
      }
      if (got == 0) break;
      // Checked before the append, so what is held does not pass the limit.
      if (held.size() + static_cast<std::size_t>(got) > limits_.max_document_bytes) {
        receiver_.problem(chain, "a document larger than " + size_text(limits_.max_document_bytes) +
                                     " (--max-document-bytes); not read");
        return ReadResult::kRead;
      }
      held.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(got));
    }
    // Taken after the last append, which may have moved the string's storage.
    bytes = held;
  }
  // Past the file's limit the bytes may stop in the middle of the document, which would then be
  // called damaged for the wrong reason.
  if (file_limit_) return ReadResult::kRead;
  // A plain zip goes to libarchive at the same depth: it is the container whose nesting was
  // checked already. The name can be empty because it is used for raw streams only.
  if (format == Format::kZip && !is_office_package(bytes)) {
    MemoryStream memory(bytes);
    archive_members(memory, chain, "", depth, false);
    return ReadResult::kRead;
  }
  if (format == Format::kCompound && !is_office_package(bytes)) {
    // An old office file or another compound binary: no format that is read.
    if (!options_.binary) return ReadResult::kBinary;
    MemoryStream memory(bytes);
    text(memory, chain, 0);
    return ReadResult::kRead;
  }
  DocumentLimits document_limits;
  document_limits.max_text_bytes = std::min(limits_.max_member_bytes, file_bound_);
  document_limits.max_part_bytes = limits_.max_member_bytes;
  document_limits.max_ratio = limits_.max_ratio;
  document_limits.max_entries = limits_.max_entries;
  // The bound of the whole file, not what is left of it: the text that comes back is charged to
  // the shared count by expand below.
  document_limits.max_expanded_bytes = file_bound_;
  document_limits.ratio_floor_bytes = kRatioFloor;
  Extracted extracted;
  switch (format) {
    case Format::kZip:
    case Format::kCompound:
      extracted = extract_office(bytes, document_limits);
      break;
    case Format::kPdf:
      extracted = extract_pdf(bytes, document_limits);
      break;
    case Format::kHtml:
    case Format::kXml:
      extracted = extract_markup(bytes, format == Format::kHtml, document_limits);
      break;
    default:
      // Of the formats content sends here, only email is left; a new one needs a case of its own.
      extracted = extract_email(bytes, document_limits);
      break;
  }
  for (const TextPart& part : extracted.parts) {
    bool unused = false;
    const std::size_t allowed = expand(part.text.size(), 0, unused);
    const std::string where = part.inner.empty() ? chain : joined(chain, part.inner);
    MemoryStream text_stream(std::string_view(part.text).substr(0, allowed));
    text(text_stream, where, part.page);
    if (file_limit_) break;
  }
  // Said after the parts, so that text extracted before the limit or damage is still read.
  if (extracted.outcome != Outcome::kComplete) {
    const char* kind = extracted.outcome == Outcome::kLimit       ? "a limit reached: "
                       : extracted.outcome == Outcome::kEncrypted ? "encrypted: "
                                                                  : "damaged: ";
    receiver_.problem(chain, kind + extracted.message);
  }
  // The bytes of an embedded file are not charged here; what is expanded out of it is. A binary
  // one is passed over silently, as in an archive.
  for (const EmbeddedFile& file : extracted.files) {
    if (file_limit_) break;
    MemoryStream stream(file.bytes);
    content(stream, joined(chain, file.name), file.name, depth + 1);
  }
  return ReadResult::kRead;
}

}  // namespace

// "/a//b/" gives "a/b" and "///" gives "(unnamed)". Runs are already single when the loop ends, so
// one pop_back is enough for a trailing slash.
std::string member_step(std::string_view name) {
  std::string step;
  step.reserve(name.size());
  for (const char c : name) {
    if (c == '/' && (step.empty() || step.back() == '/')) continue;
    step += c;
  }
  if (!step.empty() && step.back() == '/') step.pop_back();
  return step.empty() ? "(unnamed)" : step;
}

void read_text(ByteStream& content, const Location& where, const ReadOptions& options,
               Receiver& receiver) {
  // Blocks are used even where options.lines is set.
  read_stream(content, where, options, false, receiver);
}

// A size_on_disk of 0 stands for unknown and leaves out the ratio. The file's limit is reported
// after everything else, once, at whatever depth it was met.
ReadResult read_content(ByteStream& content, std::string_view name, std::uint64_t size_on_disk,
                        const ReadOptions& options, Receiver& receiver) {
  Reader reader(options, receiver, size_on_disk);
  const ReadResult result = reader.content(content, "", name, 0);
  reader.report_file_limit();
  return result;
}

}  // namespace dlpv::scan::sources

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// libarchive's zip reader converts DOS times through mktime, whose tzset
// frees and copies the zone's name under a lock of glibc's own that
// ThreadSanitizer cannot see (glibc is not instrumented).
extern "C" const char* __tsan_default_suppressions() { return "race:tzset_internal\n"; }
#endif
#endif
