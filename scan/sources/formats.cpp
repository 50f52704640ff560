/*
 * Tells a format from the first bytes of some content, and from the extension of its name where
 * those bytes leave it open. detect_format runs its tests in a fixed order (signatures, the PDF
 * header, NUL bytes, markup, mail) and the first that matches decides, so moving one can change
 * results. The helpers work on views of the caller's bytes and keep no state. head_tells_format
 * takes a head that may still be growing and looks only at how its first line opens and whether a
 * blank line has come.
 */
#include "scan/sources/formats.h"

#include <array>
#include <cstring>

namespace dlpv::scan::sources {
namespace {

struct Magic {
  std::size_t at;
  std::string_view bytes;
  Format format;
};

using namespace std::string_view_literals;
// The sv suffix keeps the NUL that ends the xz signature, which a plain literal turned into a view
// would lose. That signature is split in two because \xfd followed by 7 would be read as one
// longer hex escape.
constexpr std::array kMagics = {
    Magic{0, "\x1f\x8b"sv, Format::kCompressed},  // gzip
    Magic{0,
          "\xfd"
          "7zXZ\x00"sv,
          Format::kCompressed},                           // xz
    Magic{0, "\x28\xb5\x2f\xfd"sv, Format::kCompressed},  // zstd
    Magic{0, "\x04\x22\x4d\x18"sv, Format::kCompressed},  // lz4
    Magic{0, "LZIP"sv, Format::kCompressed},              // lzip
    Magic{0, "\x1f\x9d"sv, Format::kCompressed},          // compress (.Z)
    Magic{0, "PK\x03\x04"sv, Format::kZip},               //
    Magic{0, "PK\x05\x06"sv, Format::kZip},               // an empty zip
    Magic{0, "PK\x07\x08"sv, Format::kZip},               // a spanned zip's first part
    Magic{0, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"sv, Format::kCompound},
    Magic{257, "ustar"sv, Format::kArchive},             // tar
    Magic{0, "7z\xbc\xaf\x27\x1c"sv, Format::kArchive},  // 7z
    Magic{0, "Rar!\x1a\x07"sv, Format::kArchive},        // rar
    Magic{0, "070701"sv, Format::kArchive},              // cpio, new ASCII
    Magic{0, "070702"sv, Format::kArchive},              // cpio, with checksums
    Magic{0, "070707"sv, Format::kArchive},              // cpio, old ASCII
    Magic{0, "!<arch>\n"sv, Format::kArchive},           // ar
    Magic{0, "MSCF"sv, Format::kArchive},                // cab
    Magic{0, "xar!"sv, Format::kArchive},                // xar
    Magic{0, "\xff\xfe"sv, Format::kUtf16Le},            //
    Magic{0, "\xfe\xff"sv, Format::kUtf16Be},            //
};

bool has_magic(std::string_view head, const Magic& magic) {
  // The size test comes first because substr throws when its start is past the end. The tar entry
  // thus needs 257 + 5 = 262 bytes to match.
  return head.size() >= magic.at + magic.bytes.size() &&
         head.substr(magic.at, magic.bytes.size()) == magic.bytes;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is folded, and only in ASCII: prefix must be given in lower case or it can't match.
bool starts_with_folded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[i]) != prefix[i]) return false;
  return true;
}

bool ends_with_folded(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         starts_with_folded(name.substr(name.size() - suffix.size()), suffix);
}

std::string_view skip_blanks(std::string_view text) {
  if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);  // UTF-8's byte order mark
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                           text.front() == '\n'))
    text.remove_prefix(1);
  return text;
}

// A header block that mail programs write: its first line a header, and
// From: with one of the headers every message carries before the first blank
// line. An mbox begins with a "From " line before it.
bool looks_like_mail(std::string_view head) {
  if (head.substr(0, 5) == "From ") {
    const std::size_t feed = head.find('\n');
    if (feed == std::string_view::npos) return false;
    head.remove_prefix(feed + 1);
  }
  // Measures the header name: "Subject: hi" stops at 7, on the colon. A line that opens with a
  // blank stops at 0 and is refused.
  std::size_t colon = 0;
  while (colon < head.size() && colon < 80 &&
         (head[colon] == '-' || (head[colon] >= '0' && head[colon] <= '9') ||
          ((head[colon] | 0x20) >= 'a' && (head[colon] | 0x20) <= 'z')))
    ++colon;
  if (colon == 0 || colon >= head.size() || head[colon] != ':') return false;
  bool from = false;
  bool other = false;
  for (std::string_view rest = head; !rest.empty();) {
    const std::size_t feed = rest.find('\n');
    std::string_view line = rest.substr(0, feed);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The blank line ends the headers, so a "From:" in the body doesn't count.
    if (line.empty()) break;
    from = from || starts_with_folded(line, "from:");
    for (std::string_view name : {"date:", "subject:", "message-id:", "mime-version:", "received:"})
      other = other || starts_with_folded(line, name);
    // A last line cut off by the end of head has been tested by now.
    if (feed == std::string_view::npos) break;
    rest.remove_prefix(feed + 1);
  }
  return from && other;
}

}  // namespace

Format detect_format(std::string_view head, std::string_view name) {
  for (const Magic& magic : kMagics)
    if (has_magic(head, magic)) return magic.format;
  // The fourth byte is a digit from 1 to 9, so this is a range test and not a table entry.
  if (head.substr(0, 3) == "BZh" && head.size() > 3 && head[3] >= '1' && head[3] <= '9')
    return Format::kCompressed;
  // A PDF may have bytes before its header.
  const std::size_t pdf = head.find("%PDF-");
  if (pdf != std::string_view::npos && pdf < 1024) return Format::kPdf;
  // Has to follow the signatures: UTF-16 text, archives and PDFs commonly hold NULs too. A tar
  // without "ustar" at 257 is known by its name alone.
  if (std::memchr(head.data(), 0, head.size()) != nullptr) {
    return ends_with_folded(name, ".tar") ? Format::kArchive : Format::kBinary;
  }
  const std::string_view text = skip_blanks(head);
  if (starts_with_folded(text, "<!doctype html") || starts_with_folded(text, "<html"))
    return Format::kHtml;
  // The extension counts only if the text opens with "<"; a page.html that starts with "Hello"
  // goes on to the later tests.
  for (std::string_view extension : {".html", ".htm", ".xhtml"})
    if (ends_with_folded(name, extension) && text.substr(0, 1) == "<") return Format::kHtml;
  // Comes after the HTML tests, so that an .xhtml file opening with "<?xml" is HTML.
  if (text.substr(0, 5) == "<?xml") return Format::kXml;
  for (std::string_view extension : {".xml", ".svg"})
    if (ends_with_folded(name, extension) && text.substr(0, 1) == "<") return Format::kXml;
  if (looks_like_mail(head)) return Format::kEmail;
  // Here the name is enough, whatever the text holds.
  for (std::string_view extension : {".eml", ".mbox"})
    if (ends_with_folded(name, extension)) return Format::kEmail;
  return Format::kText;
}

bool head_tells_format(std::string_view head) {
  const std::size_t feed = head.find('\n');
  if (feed == std::string_view::npos) return false;
  std::size_t name = 0;
  while (name < feed && (head[name] == '-' || (head[name] >= '0' && head[name] <= '9') ||
                         ((head[name] | 0x20) >= 'a' && (head[name] | 0x20) <= 'z')))
    ++name;
  // "12:00:01 started" passes as a header, its name being "12", and waits for a blank line;
  // "2024-01-01 started" stops at the space and is told at once.
  const bool header =
      head.substr(0, 5) == "From " || (name > 0 && name < feed && head[name] == ':');
  return !header || head.find("\n\n") != std::string_view::npos ||
         head.find("\n\r\n") != std::string_view::npos;
}

}  // namespace dlpv::scan::sources
