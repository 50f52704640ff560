// Text out of the documents people store: office packages (OOXML, ODF),
// PDF, HTML and XML, e-mail. Each extractor takes a whole document in memory
// and gives its text as UTF-8, in parts that say where in the document they
// lie, and the files it carries (an e-mail's attachments), which the caller
// scans as files of their own. The walker, format detection, archives and
// compressed streams are the caller's; nothing here touches the file system
// or the network, and nothing is written to standard error. The extractors
// keep no state between calls: any number of threads may call them at once.
// docs/documents.md has the table of what is read of each format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dlpv::scan::sources {

// What one document may expand to; a limit reached ends the extraction with
// Outcome::kLimit and what was extracted so far. Expanded bytes are counted
// as they come out of the decompressor, never taken from a member's header.
struct DocumentLimits {
  std::uint64_t max_text_bytes = std::uint64_t{256} << 20;  // text of the whole document
  std::uint64_t max_part_bytes = std::uint64_t{256} << 20;  // one member of a package, expanded
  std::uint64_t max_ratio = 200;      // expanded bytes per byte of the document; 0: none
  std::uint32_t max_entries = 65536;  // members of a package, parts and attachments of a message
  std::uint32_t max_pages = 100000;   // pages of a PDF
  // All the members of a package read, expanded; and the expansion below
  // which the ratio is not held against a small document (a short letter's
  // XML compresses tenfold and more).
  std::uint64_t max_expanded_bytes = std::uint64_t{1} << 30;
  std::uint64_t ratio_floor_bytes = std::uint64_t{1} << 20;
};

// One piece of a document's text. Paragraphs, table cells and list items end
// with a line feed and a table row or slide with a blank line, so that no
// candidate runs across them; the runs of one paragraph or cell are joined.
struct TextPart {
  std::string inner;       // where in the document: "word/document.xml"; empty for the body of
                           // a format without members
  std::uint32_t page = 0;  // a PDF's page, from 1; 0 for formats without pages
  std::string text;
};

// A file that a document carries, scanned as a file of its own.
struct EmbeddedFile {
  std::string name;  // as the document names it, never trusted as a path
  std::string bytes;
};

// Whatever the outcome, the parts and files are what was read before it: a
// damaged member's text up to the fault, the other members of its package.
// Where several things happened, the first is told.
enum class Outcome : std::uint8_t {
  kComplete,
  kLimit,      // a limit of DocumentLimits was reached
  kEncrypted,  // the document or a member is encrypted
  kDamaged,    // truncated, corrupt or not of the format
};

struct Extracted {
  Outcome outcome = Outcome::kComplete;
  std::string message;  // for a message that names the file, where outcome is not kComplete
  std::vector<TextPart> parts;
  std::vector<EmbeddedFile> files;
};

// Whether bytes are a package that extract_office reads: a zip with OOXML's
// "[Content_Types].xml" member and parts under "word/", "xl/" or "ppt/"
// (other packages of that convention, NuGet's or XPS, are archives), or
// ODF's "mimetype" member of an OpenDocument type; or an encrypted OOXML,
// which is an OLE compound file holding an "EncryptedPackage" stream
// (extract_office tells it kEncrypted).
bool is_office_package(std::string_view bytes);

// docx, xlsx, pptx, odt, ods, odp (and their templates): the text of their
// XML parts, one part per member ("word/document.xml", "content.xml"), with
// the shared strings of a workbook resolved into its cells. The files
// embedded in an OOXML package (its "embeddings/" members) are returned as
// files, under their member's name.
Extracted extract_office(std::string_view bytes, const DocumentLimits& limits);

// The text of each page as poppler lays it out, one part per page, page
// numbered from 1 and inner empty; a PDF that needs a password is
// kEncrypted.
Extracted extract_pdf(std::string_view bytes, const DocumentLimits& limits);

// HTML (html true) or XML: the text, entities decoded, runs of white space
// (and no-break spaces) collapsed to one blank. In HTML, block elements end
// as paragraphs do, table rows as rows, and scripts and styles are dropped;
// in XML, every element ends as a paragraph unless it sits in mixed content
// (text beside elements, as in XHTML or DocBook), where it is inline. An
// internal entity is expanded, an external one never loaded; XML nested
// past libxml2's depth limit (256) ends as damaged. HTML is read as it
// streams; XML is read into a tree of about twenty times its size.
Extracted extract_markup(std::string_view bytes, bool html, const DocumentLimits& limits);

// One message (.eml) or an mbox of them: headers and bodies decoded to UTF-8
// as parts, attachments as files. A part's inner names it: "headers",
// "part 1", "part 2.1" (numbered as IMAP numbers a message's sections), in an
// mbox after "message N/"; an attachment's name is its file name, or its
// part's name where it has none. A forwarded message is returned as a file.
Extracted extract_email(std::string_view bytes, const DocumentLimits& limits);

}  // namespace dlpv::scan::sources
