// A file's content as text windows with their location: compressed streams
// decompressed, archives read member by member, documents through their
// extractors, UTF-16 transcoded, all of it in memory or streamed, never
// written anywhere, within limits that keep a bomb's memory and time bounded.
//
// A location names the path through containers after the file's own path,
// each step after "//": "letter.docx//word/document.xml" in bundle.zip. A
// member's name has its runs of '/' made one, so that "//" is only ever the
// separator; a compressed stream (file.csv.gz) is no step of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/sources/formats.h"
#include "scan/sources/open.h"

namespace dlpv::scan::sources {

struct Limits {
  std::uint32_t max_nesting = 8;                            // containers inside containers
  std::uint64_t max_member_bytes = std::uint64_t{1} << 30;  // one member, expanded
  std::uint64_t max_file_bytes = std::uint64_t{4} << 30;    // everything out of one file
  std::uint64_t max_ratio = 200;                            // expanded per byte on disk; 0: none
  std::uint32_t max_entries = 100000;                       // members of one archive
  std::uint64_t max_document_bytes = std::uint64_t{256} << 20;  // a document read whole
};

// Ratios are not applied below this many expanded bytes: small files
// compress well without being bombs.
inline constexpr std::uint64_t kRatioFloor = std::uint64_t{1} << 20;

struct ReadOptions {
  Limits limits;
  bool binary = false;        // read binary files of no known format as bytes
  std::size_t overlap = 256;  // context each window has around the bytes it owns
  std::size_t block = std::size_t{1} << 20;
  // A stream's own text handed over line by line: every complete line as
  // soon as it is read, its format told from its first line (see
  // head_tells_format), for a pipe a program writes as it goes (tail -f).
  // The text of its members is read in blocks all the same.
  bool lines = false;
  // The file itself read as bytes where it is binary of no known format, its
  // binary members not (redact writes such a file again as it came).
  bool binary_file = false;
};

// How much of a text a receiver may have held for it past a window's
// context (see Receiver::keep_from).
inline constexpr std::size_t kHoldBytes = std::size_t{1} << 20;

// Where a window's text comes from, inside the file being read.
struct Location {
  std::string_view inner;  // the chain through containers; empty for the file itself
  std::uint32_t page;      // a PDF's page from 1; 0 for text without pages
};

// A part of one text. Its owner reports the candidates that start in
// [own_from, own_to); the bytes around are context: at least overlap bytes on
// each side, unless at_start (data[0] is the text's first byte) or at_end.
// The windows of one text come in order, the first at_start with own_from 0
// (others may start at 0 too), the last at_end.
struct TextWindow {
  const unsigned char* data;
  std::size_t size;
  std::size_t own_from;
  std::size_t own_to;
  bool at_start;
  bool at_end;
  std::uint64_t base;  // the offset of data[0] in the text
  // The window ends with what was read so far (a line handed over as soon as
  // it came, ReadOptions::lines): no context after own_to, so that its
  // candidates are judged as at the end of a text; the next window goes on
  // from own_to.
  bool at_read_end;
};

class Receiver {
 public:
  virtual ~Receiver() = default;
  virtual void window(const Location& where, const TextWindow& window) = 0;
  // A limit reached, an encrypted member, damage or a read error: where is
  // the chain to the member concerned (empty: the file itself).
  virtual void problem(std::string_view where, const std::string& message) = 0;
  // The file's own format, once its first bytes are read and before the rest
  // is: false leaves it unread.
  virtual bool begin(Format) { return true; }
  // The first offset of the current text that the next window must hold
  // (output a receiver has not written yet), honoured up to kHoldBytes
  // before the context a window holds anyway; none by default.
  virtual std::uint64_t keep_from() const { return UINT64_MAX; }
  // Whether the receiver takes nothing more (its output failed): the text
  // being read then ends without another window.
  virtual bool stopped() const { return false; }
};

enum class ReadResult : std::uint8_t { kRead, kBinary };

// Reads content (a file of size_on_disk bytes named name) into receiver. A
// binary file of no known format is left unread (kBinary) unless
// options.binary.
ReadResult read_content(ByteStream& content, std::string_view name, std::uint64_t size_on_disk,
                        const ReadOptions& options, Receiver& receiver);

// The text windows of bytes held in memory or streamed, with no format
// detection: the plain reading of a file as it is.
void read_text(ByteStream& content, const Location& where, const ReadOptions& options,
               Receiver& receiver);

// A member's name as a step of a location: runs of '/' made one, a leading
// '/' dropped; "(unnamed)" where nothing is left.
std::string member_step(std::string_view name);

}  // namespace dlpv::scan::sources
