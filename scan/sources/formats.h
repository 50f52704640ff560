// The format of a file or member, told by its first bytes and, where they
// leave it open, by its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dlpv::scan::sources {

enum class Format : std::uint8_t {
  kText,        // read as it is
  kUtf16Le,     // text behind the byte order mark FF FE
  kUtf16Be,     // FE FF
  kBinary,      // NUL bytes and no format that is read
  kCompressed,  // gzip, bzip2, xz, zstd, lz4, lzip, compress: one stream
  kZip,         // a zip archive, or an office package
  kCompound,    // an OLE compound file: an encrypted office package, or a binary of its own
  kArchive,     // tar, 7z, rar, cpio, ar, cab, xar
  kPdf,
  kHtml,
  kXml,
  kEmail,  // a message (.eml) or an mbox
};

// How much of the start of a file detect_format looks at.
inline constexpr std::size_t kHeadBytes = 8192;

// head: the first kHeadBytes of the content (fewer where it is shorter);
// name: its file or member name, for the extension.
Format detect_format(std::string_view head, std::string_view name);

// Whether the first bytes of a stream written as it goes (a pipe) tell its
// format as its first kHeadBytes would: a whole first line, and where that
// line could open a message's headers ("From " or "Name:"), the whole header
// block. A log whose first line is no header thus waits for nothing more.
bool head_tells_format(std::string_view head);

}  // namespace dlpv::scan::sources
