// The document extractors on documents made by the tools people use
// (files/, from make_documents.sh) and on hostile ones built here: an
// identifier must come out whole, in the right part, and a damaged,
// encrypted or expanding document must end with its outcome and what was
// read before it.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scan/sources/documents.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// The libraries are not built with ThreadSanitizer, which does not see the
// locks they take inside glibc: libarchive gives a member's DOS time to
// mktime, which re-reads the time zone under tzset's lock; iconv loads and
// unloads glibc's charset modules under the dynamic loader's. (GLib's slice
// allocator, which it does not see either, is turned off by G_SLICE in the
// tests' environment.)
extern "C" const char* __tsan_default_suppressions() {
  // Each line is a kind and a function name; ThreadSanitizer drops a race report when a function
  // of that name is in one of its stacks. Races in the extractors themselves are still reported
  // unless they pass through one of these three.
  return "race:tzset_internal\nrace:_dl_close_worker\nrace:_dl_check_map_versions\n";
}
#endif
#endif

namespace dlpv::scan::sources {
namespace {

// The grouped form, 29 characters with its blanks. The tests look for exactly this text, so an
// extractor that loses or doubles a blank, or breaks the line inside it, fails them.
constexpr std::string_view kIban = "ES91 2100 0418 4502 0005 1332";

// The check does not stop the test: a file that cannot be opened is reported with its path and
// then read as an empty string, so later failures of the same test may only follow from that one.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// DLPV_DOCUMENTS_DIR is a macro given by the build; the name is relative to that directory.
std::string document(const std::string& name) {
  return read_file(std::string(DLPV_DOCUMENTS_DIR) + "/" + name);
}

// The pointer is into extracted.parts, so it holds only while that object lives and its parts are
// not changed. With two parts of one name the first is returned; with none, null.
const TextPart* part_named(const Extracted& extracted, std::string_view inner) {
  for (const TextPart& part : extracted.parts)
    if (part.inner == inner) return &part;
  return nullptr;
}

// A missing part gives a marker with its name instead of an empty string, so a comparison can tell
// a part that was not produced from one that has no text.
std::string text_of(const Extracted& extracted, std::string_view inner) {
  const TextPart* part = part_named(extracted, inner);
  return part != nullptr ? part->text : "<no part " + std::string(inner) + ">";
}

// The names are put in with the texts, so comparing two results this way also compares which parts
// came out and in which order.
std::string all_text(const Extracted& extracted) {
  std::string text;
  for (const TextPart& part : extracted.parts) text += "[" + part.inner + "]\n" + part.text;
  return text;
}

// The whole line must be equal; a line that merely contains the text does not count. That is what
// shows an identifier was neither split over two lines nor run together with its neighbour.
bool has_line(const std::string& text, std::string_view line) {
  std::istringstream lines(text);
  for (std::string each; std::getline(lines, each);)
    if (each == line) return true;
  return false;
}

// A zip written by libarchive: members in order, deflated unless stored;
// options such as "zip:encryption=zipcrypt" apply to every member.
using Members = std::vector<std::pair<std::string, std::string>>;

// The write callback of libarchive: out is the client data handed to archive_write_open. It must
// return the number of bytes taken, and here that is the full length, as a string takes them all.
la_ssize_t append_to(archive*, void* out, const void* buffer, size_t length) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

// The order of calls matters to libarchive: the format first, then its options and passphrase,
// then the open, and for each member its header before its data. The results of the member calls
// are not checked, so a bad fixture shows up in the test that uses it.
std::string zip_of(const Members& members, const char* options = nullptr) {
  std::string out;
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  if (options != nullptr) {
    EXPECT_EQ(archive_write_set_options(a, options), ARCHIVE_OK) << archive_error_string(a);
    archive_write_set_passphrase(a, "secret");
  }
  // The address of out is kept by the archive until it is closed, so the string must stay in place
  // until then. The two nulls are the open and close callbacks, which a string has no use for.
  archive_write_open(a, &out, nullptr, append_to, nullptr);
  for (const auto& [name, content] : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The size goes in before the header is written and must equal the number of bytes passed to
    // archive_write_data.
    archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
    archive_write_header(a, entry);
    archive_write_data(a, content.data(), content.size());
    archive_entry_free(entry);
  }
  // Closing writes the central directory through append_to, so out is a whole zip only after this
  // call.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// Binds the prefix w for the hand-made members; without it their w: names would have no namespace.
constexpr std::string_view kWordNamespace =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// The body is put in as it stands, without escaping, so a test can pass markup that is huge or
// odd. The content types member comes with it, as a package needs it to be taken for Office.
std::string docx_of(const std::string& body) {
  return zip_of({{"[Content_Types].xml", "<Types/>"},
                 {"word/document.xml", "<w:document " + std::string(kWordNamespace) + "><w:body>" +
                                           body + "</w:body></w:document>"}});
}

// The reserve matters for the large inputs: 800000 pieces are then appended without the string
// growing step by step.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A file appears once for each member checked, so runs.docx is extracted three times. Rows list
// only the lines that must be there; other text in the member does not fail the test.
TEST(Office, ToolMadeDocumentsGiveTheIdentifierWholeInTheirMember) {
  struct Case {
    const char* file;
    const char* inner;
    std::vector<std::string> lines;  // lines the member's text must have
  };
  const std::string iban(kIban);
  const Case cases[] = {
      {"letter.docx",
       "word/document.xml",
       {"Please transfer the amount to the account " + iban + " before Friday.", "Ana", iban}},
      {"letter.odt",
       "content.xml",
       {"Please transfer the amount to the account " + iban + " before Friday.", "Ana", iban}},
      {"letter.pptx", "ppt/slides/slide2.xml", {"Holder", "Account", iban}},
      // python-docx: the IBAN in two runs, a header and a footer, a table.
      {"runs.docx", "word/document.xml", {"Account: " + iban, "Second paragraph", "0418", "4502"}},
      {"runs.docx", "word/header1.xml", {"Header note " + iban}},
      {"runs.docx", "word/footer1.xml", {"Footer 2100"}},
      // openpyxl: every string shared, resolved into its cell.
      {"accounts.xlsx", "xl/worksheets/sheet2.xml", {"Holder", "Ana", iban, "987654321"}},
      {"accounts.xlsx", "xl/worksheets/sheet1.xml", {"Total", "1234.5"}},
  };
  for (const Case& c : cases) {
    const std::string bytes = document(c.file);
    // Detection is checked on the same bytes as extraction, so a document that extracts well but
    // would not be recognised also fails.
    EXPECT_TRUE(is_office_package(bytes)) << c.file;
    const Extracted extracted = extract_office(bytes, {});
    EXPECT_EQ(extracted.outcome, Outcome::kComplete) << c.file << ": " << extracted.message;
    const std::string text = text_of(extracted, c.inner);
    for (const std::string& line : c.lines)
      EXPECT_TRUE(has_line(text, line)) << c.file << " " << c.inner << " lacks " << line << " in\n"
                                        << text;
  }
}

// Each cell ends with one line feed and the row adds another: "Holder", "Account", an empty line,
// then "Ana" of the next row. Values of neighbouring cells therefore cannot join into one false
// identifier.
TEST(Office, TableRowsEndWithABlankLineAndCellsWithALineFeed) {
  const Extracted extracted = extract_office(document("letter.docx"), {});
  EXPECT_NE(text_of(extracted, "word/document.xml").find("Holder\nAccount\n\nAna\n"),
            std::string::npos)
      << all_text(extracted);
}

// Unlike the tool-made documents, these are compared exactly, so an additional blank or line feed
// fails. In the tab case, the w:tab among the paragraph's properties defines a stop and gives
// nothing, while the one in the run gives the blank between A and B.
TEST(Office, HandMadeMembersAreReadByTheirMarkup) {
  const std::string iban(kIban);
  struct Case {
    const char* what;
    std::string package;
    const char* inner;
    std::string text;
  };
  // In the spreadsheet, cell index 0 finds the only shared string, whose two runs join to "0418
  // 4502 0005 1332"; index 7 is past the table and gives no line. The formula A1 is dropped and
  // its result kept. The sheet is stored before the shared strings, so the result must not depend
  // on the order of members. In the ODF sheet, the empty cell repeated 1000 times adds nothing
  // between "ES91 2100 0418" and "x".
  const Case cases[] = {
      {"runs of one paragraph joined",
       docx_of("<w:p><w:r><w:t>ES91 2100</w:t></w:r><w:r><w:t> 0418 4502 0005 1332</w:t></w:r>"
               "</w:p><w:p><w:r><w:t>next</w:t></w:r></w:p>"),
       "word/document.xml", iban + "\nnext\n"},
      {"tabs and breaks as blanks, tab stops not",
       docx_of("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
               "<w:r><w:t>A</w:t><w:tab/><w:t>B</w:t><w:br/><w:t>C</w:t></w:r></w:p>"),
       "word/document.xml", "A B C\n"},
      {"the body as Word Online names it",
       zip_of({{"[Content_Types].xml", "<Types/>"},
               {"word/document2.xml", "<w:document " + std::string(kWordNamespace) +
                                          "><w:body><w:p><w:r><w:t>ES91</w:t></w:r></w:p>"
                                          "</w:body></w:document>"}}),
       "word/document2.xml", "ES91\n"},
      {"a tracked deletion is read, field codes are not",
       docx_of("<w:p><w:del><w:r><w:delText>ES91</w:delText></w:r></w:del>"
               "<w:r><w:instrText>PAGE</w:instrText></w:r></w:p>"),
       "word/document.xml", "ES91\n"},
      {"inline strings, shared strings of rich runs, phonetic guides dropped",
       zip_of({{"[Content_Types].xml", "<Types/>"},
               {"xl/worksheets/sheet1.xml",
                "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>ES91 2100</t></is></c>"
                "<c t=\"s\"><v>0</v></c><c t=\"s\"><v>7</v></c><c><v>42</v></c></row>"
                "<row><c t=\"str\"><f>A1</f><v>result</v></c></row></sheetData></worksheet>"},
               {"xl/sharedStrings.xml",
                "<sst><si><r><t>0418 4502</t></r><r><t> 0005 1332</t></r><rPh><t>yomi</t></rPh>"
                "</si></sst>"}}),
       "xl/worksheets/sheet1.xml", "ES91 2100\n0418 4502 0005 1332\n42\n\nresult\n\n"},
      {"ODF: spans joined, text:s as a blank, cells and rows",
       zip_of({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
               {"content.xml",
                "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\" xmlns:table=\"b\">"
                "<office:body><table:table><table:table-row><table:table-cell><text:p>ES91"
                "<text:s/><text:span>2100</text:span>\n  0418</text:p></table:table-cell>"
                "<table:table-cell table:number-columns-repeated=\"1000\"/>"
                "<table:table-cell><text:p>x</text:p></table:table-cell></table:table-row>"
                "<table:table-row><table:table-cell><text:p>y</text:p></table:table-cell>"
                "</table:table-row></table:table></office:body></office:document-content>"}}),
       "content.xml", "ES91 2100 0418\nx\n\ny\n\n"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(is_office_package(c.package)) << c.what;
    const Extracted extracted = extract_office(c.package, {});
    EXPECT_EQ(extracted.outcome, Outcome::kComplete) << c.what << ": " << extracted.message;
    EXPECT_EQ(text_of(extracted, c.inner), c.text) << c.what;
  }
}

// Neither a mimetype member nor a content types member is enough by itself: an EPUB has the first
// and a NuGet package the second. For ODF the value of the mimetype decides, even with no other
// member present.
TEST(Office, OnlyOfficePackagesAreTakenForOne) {
  const std::string odf_mimetype = "application/vnd.oasis.opendocument.text";
  EXPECT_TRUE(is_office_package(zip_of({{"mimetype", odf_mimetype}})));
  EXPECT_FALSE(is_office_package(zip_of({{"mimetype", "application/epub+zip"}})));
  EXPECT_FALSE(is_office_package(zip_of({{"notes.txt", std::string(kIban)}})));
  // A NuGet package follows the same packaging convention.
  EXPECT_FALSE(
      is_office_package(zip_of({{"[Content_Types].xml", "<Types/>"}, {"lib/net8.0/a.dll", "MZ"}})));
  EXPECT_FALSE(is_office_package(document("statement.pdf")));
  // Inputs too short to hold a zip must be refused without reading past their end: no bytes at
  // all, and only the four of a local header's signature.
  EXPECT_FALSE(is_office_package(""));
  EXPECT_FALSE(is_office_package("PK\x03\x04"));
}

// The embedded document comes back as bytes under its member name, not as text of the outer one,
// and the bytes must be those put in, so that the caller can extract them in turn.
TEST(Office, EmbeddedFilesAreReturnedToBeScanned) {
  const std::string inner = docx_of("<w:p><w:r><w:t>x</w:t></w:r></w:p>");
  const std::string outer = zip_of({{"[Content_Types].xml", "<Types/>"},
                                    {"word/document.xml", "<w:document/>"},
                                    {"word/embeddings/sheet.docx", inner}});
  const Extracted extracted = extract_office(outer, {});
  // A fatal check, since the lines below index files[0].
  ASSERT_EQ(extracted.files.size(), 1u);
  EXPECT_EQ(extracted.files[0].name, "word/embeddings/sheet.docx");
  EXPECT_EQ(extracted.files[0].bytes, inner);
}

TEST(Office, EncryptedMembersAndPackagesAreTold) {
  const Extracted zip_e = extract_office(document("encrypted.docx"), {});
  EXPECT_EQ(zip_e.outcome, Outcome::kEncrypted);
  // The message must name the member, so that the user learns which text was not read.
  EXPECT_NE(zip_e.message.find("word/document.xml"), std::string::npos) << zip_e.message;

  // libarchive's own traditional and AES encryption, and an encrypted OOXML: an OLE
  // compound file with an EncryptedPackage stream.
  const std::string zipcrypt =
      zip_of({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w:document/>"}},
             "zip:encryption=zipcrypt");
  EXPECT_EQ(extract_office(zipcrypt, {}).outcome, Outcome::kEncrypted);
  const std::string aes =
      zip_of({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w:document/>"}},
             "zip:encryption=aes256");
  EXPECT_EQ(extract_office(aes, {}).outcome, Outcome::kEncrypted);
  std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // The 504 zeros fill the 512-byte header after the 8-byte signature. The stream name follows in
  // UTF-16, little endian: 16 letters, 32 bytes. The length is given because the literal has null
  // bytes, at the first of which a plain C string would end.
  compound +=
      std::string(504, '\0') + std::string("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
  EXPECT_TRUE(is_office_package(compound));
  EXPECT_EQ(extract_office(compound, {}).outcome, Outcome::kEncrypted);

  // ODF encrypts its members itself; only its manifest tells.
  const std::string odf = zip_of(
      {{"mimetype", "application/vnd.oasis.opendocument.text"},
       {"META-INF/manifest.xml",
        "<manifest:manifest xmlns:manifest=\"m\"><manifest:file-entry manifest:full-path="
        "\"content.xml\"><manifest:encryption-data/></manifest:file-entry></manifest:manifest>"},
       {"content.xml", std::string("\x93\x1f\xe2\x00\x41", 5)}});
  // The zip itself says nothing of encryption here, and content.xml holds bytes that are not XML.
  // The outcome must come from the manifest, or the document would be told as damaged instead of
  // encrypted.
  EXPECT_EQ(extract_office(odf, {}).outcome, Outcome::kEncrypted);
}

TEST(Office, DamagedPackagesKeepWhatWasReadBeforeTheDamage) {
  // A member that is not well-formed: its text up to the fault, and the
  // members after it still read.
  const Extracted broken = extract_office(
      zip_of({{"[Content_Types].xml", "<Types/>"},
              {"word/document.xml",
               "<w:document " + std::string(kWordNamespace) +
                   "><w:body><w:p><w:r><w:t>ES91 2100</w:t></w:r></w:p><w:p><w:t>x</w:body>"},
              {"word/footer1.xml", "<w:ftr " + std::string(kWordNamespace) +
                                       "><w:p><w:r><w:t>after</w:t></w:r></w:p></w:ftr>"}}),
      {});
  // In the second paragraph w:t is closed by w:body, which is the fault. One bad member sets the
  // outcome of the whole package, though the footer after it is read without trouble.
  EXPECT_EQ(broken.outcome, Outcome::kDamaged);
  EXPECT_NE(broken.message.find("word/document.xml"), std::string::npos) << broken.message;
  EXPECT_TRUE(has_line(text_of(broken, "word/document.xml"), "ES91 2100")) << all_text(broken);
  EXPECT_EQ(text_of(broken, "word/footer1.xml"), "after\n");

  // Truncated anywhere, or with a byte of its compressed data changed:
  // never a crash, never a complete outcome from half a file.
  const std::string letter = document("letter.docx");
  // Only the lack of a crash matters here, so the results are dropped. A step of 61 bytes makes
  // the cuts fall at varied places in headers and data while keeping the test quick.
  for (std::size_t length = 0; length < letter.size(); length += 61)
    (void)extract_office(std::string_view(letter).substr(0, length), {});
  // A zip has its central directory at the end, so half a file has lost it.
  EXPECT_EQ(extract_office(std::string_view(letter).substr(0, letter.size() / 2), {}).outcome,
            Outcome::kDamaged);
  // The repeated paragraphs give the member a compressed stream long enough to change bytes in
  // many places.
  const std::string big = docx_of(repeated("<w:p><w:r><w:t>filler text</w:t></w:r></w:p>", 2000));
  // The first occurrence of the name is in the member's local header. The name takes 17 bytes, so
  // 40 leaves 23 for the extra field behind it before the compressed data.
  const std::size_t data = big.find("word/document.xml") + 40;
  for (std::size_t at = data; at < data + 200; at += 7) {
    std::string corrupt = big;
    // Exclusive or with a value other than zero changes the byte whatever it was, so no round
    // tests the intact file by chance. The change shows either as a stream that does not inflate
    // or as a checksum that does not match.
    corrupt[at] = static_cast<char>(corrupt[at] ^ 0x5A);
    EXPECT_NE(extract_office(corrupt, {}).outcome, Outcome::kComplete) << "byte " << at;
  }
  EXPECT_EQ(extract_office("not a zip at all", {}).outcome, Outcome::kDamaged);
}

TEST(Office, AMemberIsCountedAsItExpandsNotByWhatItClaims) {
  // size-lie.docx claims 40 bytes for a member of a megabyte.
  const std::string lie = document("size-lie.docx");
  const Extracted told = extract_office(lie, {});
  // With the default limits the member is read, and the disagreement between claim and content
  // makes it damaged.
  EXPECT_EQ(told.outcome, Outcome::kDamaged) << told.message;
  DocumentLimits small;
  small.max_part_bytes = 64 << 10;
  const Extracted limited = extract_office(lie, small);
  // The claimed 40 bytes would fit in 64 KiB and the real megabyte does not, so kLimit shows that
  // the bytes are counted as they come out. What was read up to there is kept.
  EXPECT_EQ(limited.outcome, Outcome::kLimit) << limited.message;
  EXPECT_LT(text_of(limited, "word/document.xml").size(), std::size_t{64} << 10);
}

TEST(Office, LimitsEndTheExtractionWithWhatWasRead) {
  // 40 MB of paragraphs that deflate to a few hundred kilobytes.
  const std::string bomb =
      docx_of(repeated("<w:p><w:r><w:t>ES91 2100 0418</w:t></w:r></w:p>", 800000));
  // Makes sure that the input is small on disk: 800000 paragraphs of 47 bytes are 37.6 million
  // bytes, and must have deflated to less than 1 MiB.
  ASSERT_LT(bomb.size(), std::size_t{1} << 20);
  struct Case {
    const char* what;
    DocumentLimits limits;
    const char* message;
  };
  // Each set changes one field and leaves the others at their defaults; the message then tells
  // that the limit meant, and not another, ended the reading.
  DocumentLimits part;
  part.max_part_bytes = 1 << 20;
  DocumentLimits ratio;
  ratio.max_ratio = 10;
  DocumentLimits expanded;
  expanded.max_expanded_bytes = 2 << 20;
  DocumentLimits text;
  text.max_text_bytes = 1000;
  // The messages quote the limit in bytes: 1 << 20 is 1048576 and 2 << 20 is 2097152. Changing a
  // limit above means changing its text here.
  const Case cases[] = {{"member", part, "expands past 1048576"},
                        {"ratio", ratio, "10 times"},
                        {"all members", expanded, "expand past 2097152"},
                        {"text", text, "text past 1000"}};
  for (const Case& c : cases) {
    const Extracted extracted = extract_office(bomb, c.limits);
    EXPECT_EQ(extracted.outcome, Outcome::kLimit) << c.what;
    EXPECT_NE(extracted.message.find(c.message), std::string::npos) << extracted.message;
    const std::string body = text_of(extracted, "word/document.xml");
    // Whatever limit ends the reading, the text must start with the first paragraph, 14 characters
    // and its line feed.
    EXPECT_EQ(body.substr(0, 15), "ES91 2100 0418\n") << c.what;
    EXPECT_LE(body.size(), c.limits.max_part_bytes) << c.what;
  }
  // A paragraph gives 15 bytes, so 66 of them make 990 and the next would pass 1000. The limit may
  // cost the paragraph that crosses it, but not those before.
  EXPECT_GE(extract_office(bomb, text).parts[0].text.size(), 990u);

  // A million empty shared strings: a table that costs more to hold than
  // its text says.
  DocumentLimits table;
  // The strings hold no text at all, so a count of their characters would stay at zero. The limit
  // is reached only if each entry is charged for the room it takes.
  table.max_text_bytes = 1 << 20;
  const Extracted strings = extract_office(
      zip_of({{"[Content_Types].xml", "<Types/>"},
              {"xl/sharedStrings.xml", "<sst>" + repeated("<si/>", 1000000) + "</sst>"},
              {"xl/worksheets/sheet1.xml", "<worksheet/>"}}),
      table);
  EXPECT_EQ(strings.outcome, Outcome::kLimit);
  EXPECT_NE(strings.message.find("shared strings past 1048576"), std::string::npos)
      << strings.message;

  // With the content types member there are 21 members, against a limit of 10.
  Members many = {{"[Content_Types].xml", "<Types/>"}};
  for (int i = 1; i <= 20; ++i)
    many.push_back({"word/header" + std::to_string(i) + ".xml", "<x/>"});
  DocumentLimits entries;
  entries.max_entries = 10;
  const Extracted crowded = extract_office(zip_of(many), entries);
  EXPECT_EQ(crowded.outcome, Outcome::kLimit);
  EXPECT_NE(crowded.message.find("more than 10 members"), std::string::npos) << crowded.message;
}

TEST(Pdf, EachPageIsAPartNumberedFromOne) {
  const Extracted extracted = extract_pdf(document("statement.pdf"), {});
  EXPECT_EQ(extracted.outcome, Outcome::kComplete) << extracted.message;
  ASSERT_EQ(extracted.parts.size(), 2u);
  EXPECT_EQ(extracted.parts[0].page, 1u);
  EXPECT_EQ(extracted.parts[1].page, 2u);
  // The account is on the second page only; finding it in the first part would mean that the text
  // of one page had run into another.
  EXPECT_EQ(extracted.parts[0].text.find("ES91"), std::string::npos);
  EXPECT_TRUE(has_line(extracted.parts[1].text, "Account " + std::string(kIban)))
      << extracted.parts[1].text;
}

TEST(Pdf, AThousandPagesAreReadUpToThePageLimit) {
  // This macro is the path of the file itself, so it does not go through document().
  const std::string pages = read_file(DLPV_PAGES_PDF);
  const Extracted all = extract_pdf(pages, {});
  EXPECT_EQ(all.outcome, Outcome::kComplete);
  // Fatal, because index 999 is read next; that part is page 1000, as parts count from zero and
  // pages from one.
  ASSERT_EQ(all.parts.size(), 1000u);
  EXPECT_EQ(all.parts[999].page, 1000u);
  EXPECT_TRUE(has_line(all.parts[999].text, "Page 1000")) << all.parts[999].text;
  DocumentLimits limits;
  limits.max_pages = 100;
  const Extracted some = extract_pdf(pages, limits);
  // Reaching the page limit is told in the outcome, and the first 100 pages are kept in full, up
  // to index 99 for page 100.
  EXPECT_EQ(some.outcome, Outcome::kLimit);
  EXPECT_NE(some.message.find("more than 100 pages"), std::string::npos) << some.message;
  ASSERT_EQ(some.parts.size(), 100u);
  EXPECT_TRUE(has_line(some.parts[99].text, "Page 100"));
}

// A PDF of many pages that share one content stream, written out with its
// cross-reference table.
std::string pdf_of_pages(int pages) {
  const std::string content = "BT /F1 12 Tf 72 720 Td (ES91 2100 0418) Tj ET";
  // The object at index i gets number i + 1: the catalog is 1, the page tree 2, the font 3 and the
  // content stream 4, and the references in the strings count on it. The page tree stays empty
  // until its pages have numbers.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
  const std::string page =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
      "/Resources << /Font << /F1 3 0 R >> >> >>";
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    // Taken before the push, the size plus one is the number the page is about to get: 5 for the
    // first, as four objects are there already.
    kids += std::to_string(objects.size() + 1) + " 0 R ";
    objects.push_back(page);
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset must be noted before the object is written, since the table points to the start
    // of "N 0 obj".
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The table counts one entry more than there are objects, because entry 0 is the head of the
  // free list.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    const std::string number = std::to_string(offset);
    // An entry has a fixed 20 bytes, the blank before the line feed included, so that a reader can
    // jump to any of them: offset 9 becomes 0000000009. The offset must not have more than ten
    // digits, or the subtraction would wrap.
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

TEST(Pdf, LockedDamagedAndEndlessDocumentsAreTold) {
  EXPECT_EQ(extract_pdf(document("locked.pdf"), {}).outcome, Outcome::kEncrypted);
  // A header with no objects after it is damaged, not an empty document read completely.
  EXPECT_EQ(extract_pdf("%PDF-1.4\nnothing else", {}).outcome, Outcome::kDamaged);
  EXPECT_EQ(extract_pdf("", {}).outcome, Outcome::kDamaged);
  const std::string statement = document("statement.pdf");
  for (std::size_t length = 0; length < statement.size(); length += 37)
    (void)extract_pdf(std::string_view(statement).substr(0, length), {});

  DocumentLimits limits;
  // A tenth of the pages that the document really has. The pages share one content stream, so the
  // last one allowed must give the same line as the first.
  limits.max_pages = 2000;
  const Extracted many = extract_pdf(pdf_of_pages(20000), limits);
  EXPECT_EQ(many.outcome, Outcome::kLimit);
  ASSERT_EQ(many.parts.size(), 2000u);
  EXPECT_TRUE(has_line(many.parts[1999].text, "ES91 2100 0418")) << many.parts[1999].text;
}

// The second argument of extract_markup is true for HTML and false for XML. The text of a markup
// file is one part with an empty inner name.
TEST(Markup, HtmlTextIsCollapsedAndEndedByItsBlocks) {
  const std::string iban(kIban);
  struct Case {
    const char* what;
    std::string html;
    std::string text;
  };
  // In the wrapped IBAN, the &nbsp;, the line feed with its four blanks, the tab and the &#x20;
  // each come out as one plain blank. For the encodings, C3 B1 is valid UTF-8 and gives ñ, while
  // F1 followed by "o" is not and is read as Latin-1. A4 is the euro sign only because ISO-8859-15
  // is declared.
  const Case cases[] = {
      {"a wrapped IBAN in one paragraph, entities decoded",
       "<p>IBAN ES91&nbsp;2100\n    0418 <b>4502</b>\t0005&#x20;1332 &amp; more</p><p>next</p>",
       "IBAN " + iban + " & more\nnext\n"},
      {"script and style dropped, comments too",
       "<html><head><style>p{}</style><script>var a='ES91';</script></head>"
       "<body><!-- ES91 --><div>kept</div></body></html>",
       "kept\n"},
      {"cells on lines, rows as blank lines, br ends a line",
       "<table><tr><td>ES91</td><td>2100</td></tr><tr><th>x</th></tr></table>a<br>b",
       "ES91\n2100\n\nx\n\na\nb\n"},
      {"preformatted text keeps its lines", "<pre>ES91 2100\n0418\n</pre>", "ES91 2100\n0418\n"},
      {"unclosed elements recovered", "<div><p>ES91 2100<li>one", "ES91 2100\none\n"},
      {"UTF-8 read as UTF-8 though undeclared", "<p>Se\xC3\xB1ora &euro;</p>",
       "Se\xC3\xB1ora \xE2\x82\xAC\n"},
      {"Latin-1 read as Latin-1", "<p>Se\xF1ora</p>", "Se\xC3\xB1ora\n"},
      {"a declared charset", "<meta charset=\"iso-8859-15\"><p>\xA4</p>", "\xE2\x82\xAC\n"},
  };
  for (const Case& c : cases) {
    const Extracted extracted = extract_markup(c.html, true, {});
    // Unclosed HTML elements are recovered and leave the outcome complete, whereas the XML reader
    // gives kDamaged for them.
    EXPECT_EQ(extracted.outcome, Outcome::kComplete) << c.what;
    EXPECT_EQ(text_of(extracted, ""), c.text) << c.what;
  }
  // No tree is built: nesting costs nothing and hides nothing.
  const Extracted deep =
      extract_markup("<p>before</p>" + repeated("<div>", 100000) + "ES91", true, {});
  EXPECT_EQ(deep.outcome, Outcome::kComplete);
  // Opening a div with no text before it adds no line, so 100000 of them leave just the two lines.
  EXPECT_EQ(text_of(deep, ""), "before\nES91\n");
  const Extracted letter = extract_markup(document("letter.html"), true, {});
  EXPECT_TRUE(has_line(text_of(letter, ""), iban)) << all_text(letter);
}

TEST(Markup, XmlFieldsAreLinesAndMixedContentIsInline) {
  struct Case {
    const char* what;
    std::string xml;
    std::string text;
  };
  // An element that holds only text becomes a line, and the empty n gives none. In para the text
  // stands beside the element em, so all of it stays on one line. The external entity leaves
  // nothing in its place, and the blanks on both sides of it collapse into one: "a b", with a
  // complete outcome.
  const Case cases[] = {
      {"fields of a record", "<r><name>Ana</name><iban>ES91 2100\n 0418</iban><n/></r>",
       "Ana\nES91 2100 0418\n"},
      {"mixed content inline", "<para>IBAN <em>ES91</em> 2100 <![CDATA[0418]]></para>",
       "IBAN ES91 2100 0418\n"},
      {"an internal entity expanded",
       "<!DOCTYPE r [<!ENTITY bank \"2100 0418\">]><r>ES91 &bank; &#65;</r>", "ES91 2100 0418 A\n"},
      {"an external entity never loaded",
       "<!DOCTYPE r [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]><r>a &secret; b</r>", "a b\n"},
  };
  for (const Case& c : cases) {
    const Extracted extracted = extract_markup(c.xml, false, {});
    EXPECT_EQ(extracted.outcome, Outcome::kComplete) << c.what << ": " << extracted.message;
    EXPECT_EQ(text_of(extracted, ""), c.text) << c.what;
  }
  const Extracted broken = extract_markup("<r><a>ES91 2100</a><b>unclosed", false, {});
  // XML cut off inside an element is damaged, but the field already closed is kept.
  EXPECT_EQ(broken.outcome, Outcome::kDamaged);
  EXPECT_TRUE(has_line(text_of(broken, ""), "ES91 2100")) << all_text(broken);
}

TEST(Markup, EntityExpansionBombsEndEarly) {
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
  // Each level is ten times the one below, from the three letters of lol0, so lol9 would be
  // 3,000,000,000 bytes from a document of a few hundred characters per level.
  for (int level = 1; level <= 9; ++level) {
    laughs += "<!ENTITY lol" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) laughs += "&lol" + std::to_string(level - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><lolz>&lol9;</lolz>";
  const Extracted billion = extract_markup(laughs, false, {});
  // This bomb ends as a fault in the document, the next one as a limit. In both, the text kept is
  // bounded far below the full expansion.
  EXPECT_EQ(billion.outcome, Outcome::kDamaged);
  EXPECT_LT(all_text(billion).size(), std::size_t{1} << 20);

  // One large entity referenced many times: each reference is small, the
  // whole is a gigabyte.
  const std::string quadratic = "<!DOCTYPE d [<!ENTITY e \"" + std::string(100000, 'x') +
                                "\">]><d>" + repeated("&e;", 10000) + "</d>";
  const Extracted blown = extract_markup(quadratic, false, {});
  // 10000 references to 100000 characters make 1,000,000,000, from a document of about 130 kB with
  // no entity inside another.
  EXPECT_EQ(blown.outcome, Outcome::kLimit) << blown.message;
  EXPECT_LT(all_text(blown).size(), std::size_t{8} << 20);
}

TEST(Email, HeadersBodiesAndAttachmentsAreDecoded) {
  const Extracted message = extract_email(document("message.eml"), {});
  EXPECT_EQ(message.outcome, Outcome::kComplete) << message.message;
  // The header fields form a part of their own. Body parts are named by their place in the tree,
  // so "part 1.1" is the first child of the first part.
  const std::string headers = text_of(message, "headers");
  // Compared as bytes: the literals rely on this source being saved and compiled as UTF-8.
  EXPECT_TRUE(has_line(headers, "From: José Muñoz <jose@example.com>")) << headers;
  EXPECT_TRUE(has_line(headers, "Subject: Cuenta de Núñez ES91")) << headers;
  // Quoted-printable in ISO-8859-1, as UTF-8.
  const std::string plain = text_of(message, "part 1.1");
  EXPECT_TRUE(has_line(plain, "Señora: la cuenta es")) << plain;
  EXPECT_TRUE(has_line(plain, std::string(kIban))) << plain;
  // The HTML alternative through the markup reader: the IBAN split by <b>.
  EXPECT_EQ(text_of(message, "part 1.2"), "La cuenta es " + std::string(kIban) + "\n");
  // An attachment is returned as a file with its transfer encoding undone and its content not
  // interpreted.
  ASSERT_EQ(message.files.size(), 1u);
  EXPECT_EQ(message.files[0].name, "accounts.csv");
  EXPECT_EQ(message.files[0].bytes, "Holder;Account\nAna;" + std::string(kIban) + "\n");
}

TEST(Email, AnMboxIsReadMessageByMessage) {
  const Extracted box = extract_email(document("two.mbox"), {});
  EXPECT_EQ(box.outcome, Outcome::kComplete);
  std::vector<std::string> inners;
  for (const TextPart& part : box.parts) inners.push_back(part.inner);
  // Comparing whole lists checks the number and order of the parts as well as their names. The
  // "message N/" prefix appears for an mbox; a single message has plain names. The extra
  // parentheses keep the macro from splitting its arguments at the commas in the braces.
  EXPECT_EQ(inners, (std::vector<std::string>{"message 1/headers", "message 1/part 1",
                                              "message 2/headers", "message 2/part 1"}));
  EXPECT_TRUE(has_line(text_of(box, "message 2/part 1"), "Body of letter 2"));
}

// The type may bring its own parameters, as the boundary is appended after them. Each part brings
// its own headers and the empty line that ends them. The boundary is fixed, so a result cannot be
// nested in another, nor may a line of a part start with "--b".
std::string multipart_message(const std::string& type, const std::vector<std::string>& parts) {
  std::string message =
      "From: a@example.com\nSubject: s\nMIME-Version: 1.0\nContent-Type: " + type +
      "; boundary=\"b\"\n\n";
  for (const std::string& part : parts) message += "--b\n" + part + "\n";
  return message + "--b--\n";
}

TEST(Email, ForwardedEncryptedAndCrowdedMessagesAreTold) {
  const std::string forwarded = multipart_message(
      "multipart/mixed", {"Content-Type: text/plain\n\nsee below",
                          "Content-Type: message/rfc822\n\nFrom: b@example.com\nSubject: "
                          "inner\n\nES91 2100 0418 4502 0005 1332\n"});
  const Extracted with_forward = extract_email(forwarded, {});
  ASSERT_EQ(with_forward.files.size(), 1u);
  // The forwarded message has no file name, so it is named after its place, second of the two
  // parts.
  EXPECT_EQ(with_forward.files[0].name, "part 2.eml");
  EXPECT_NE(with_forward.files[0].bytes.find(kIban), std::string::npos);
  // The forwarded bytes must be a whole message that can be extracted on its own; its only body,
  // outside any multipart, is "part 1".
  const Extracted inner = extract_email(with_forward.files[0].bytes, {});
  EXPECT_TRUE(has_line(text_of(inner, "part 1"), std::string(kIban))) << all_text(inner);

  const Extracted encrypted = extract_email(
      multipart_message("multipart/encrypted; protocol=\"application/pgp-encrypted\"",
                        {"Content-Type: application/pgp-encrypted\n\nVersion: 1",
                         "Content-Type: application/octet-stream\n\n-----BEGIN PGP MESSAGE-----"}),
      {});
  EXPECT_EQ(encrypted.outcome, Outcome::kEncrypted);
  // Encryption covers the body only, so the subject and the other headers are still read.
  EXPECT_TRUE(has_line(text_of(encrypted, "headers"), "Subject: s"));

  std::vector<std::string> attachments;
  for (int i = 0; i < 10; ++i)
    attachments.push_back(
        "Content-Type: application/octet-stream\nContent-Disposition: "
        "attachment; filename=\"f" +
        std::to_string(i) + "\"\nContent-Transfer-Encoding: base64\n\nRVM5MQ==");
  const std::string crowded = multipart_message("multipart/mixed", attachments);
  const Extracted all = extract_email(crowded, {});
  ASSERT_EQ(all.files.size(), 10u);
  EXPECT_EQ(all.files[9].name, "f9");
  EXPECT_EQ(all.files[9].bytes, "ES91");
  DocumentLimits limits;
  limits.max_entries = 3;
  const Extracted some = extract_email(crowded, limits);
  EXPECT_EQ(some.outcome, Outcome::kLimit);
  // The attachments within the limit are kept; only those after the third are left out.
  EXPECT_EQ(some.files.size(), 3u);
  // Back to the defaults first, so that max_entries cannot be the cause of the next outcome. Each
  // attachment decodes to the four bytes "ES91", one more than the limit set below.
  limits = {};
  limits.max_part_bytes = 3;
  EXPECT_EQ(extract_email(crowded, limits).outcome, Outcome::kLimit);

  EXPECT_EQ(extract_email("", {}).outcome, Outcome::kDamaged);

  // Multiparts nested past what GMime parses, and a message cut short.
  std::string deep = "From: a@example.com\nMIME-Version: 1.0\n";
  // Each level needs a boundary of its own, or its line would be taken for one of an outer level.
  // None is closed, and the text lies below the last.
  for (int i = 0; i < 20000; ++i)
    deep += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(i) + "\"\n\n--b" +
            std::to_string(i) + "\n";
  deep += "Content-Type: text/plain\n\nES91\n";
  // Text too deep to be reached must not pass for a message read completely.
  EXPECT_EQ(extract_email(deep, {}).outcome, Outcome::kLimit);
  const std::string message = document("message.eml");
  // The cut falls inside the header of the HTML alternative, so the plain text before it is whole
  // and must come out, while the closing boundaries are gone.
  const Extracted cut =
      extract_email(std::string_view(message).substr(0, message.find("text/html")), {});
  EXPECT_EQ(cut.outcome, Outcome::kDamaged);
  EXPECT_TRUE(has_line(text_of(cut, "part 1.1"), std::string(kIban))) << all_text(cut);
}

// The extractors hold no state of their own between calls; the libraries'
// one-time set-up is done once. Each thread must read what one thread reads.
TEST(Documents, ThreadsReadAsOneThreadDoes) {
  struct Job {
    std::string bytes;
    Extracted (*extract)(std::string_view, const DocumentLimits&);
  };
  // Adapts extract_markup, which takes one argument more, to the type of Job::extract. It must
  // capture nothing, as only such a lambda converts to a plain function pointer.
  const auto html = [](std::string_view bytes, const DocumentLimits& limits) {
    return extract_markup(bytes, true, limits);
  };
  const std::vector<Job> jobs = {
      {document("letter.docx"), extract_office}, {document("accounts.xlsx"), extract_office},
      {document("letter.odt"), extract_office},  {document("statement.pdf"), extract_pdf},
      {document("letter.html"), html},           {document("message.eml"), extract_email}};
  // The expected texts are made on this thread before any other starts, and the threads only read
  // them.
  std::vector<std::string> expected;
  for (const Job& job : jobs) expected.push_back(all_text(job.extract(job.bytes, {})));
  std::vector<std::thread> threads;
  // One counter for each thread, so that none writes what another does and no lock is needed. The
  // vector must keep its size while they run.
  std::vector<int> mismatches(4, 0);
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    // t is captured by value because the loop goes on changing it; the rest is shared by reference
    // and outlives the threads, which are joined below. Each thread does 20 rounds of the six
    // jobs, 120 extractions.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round)
        for (std::size_t j = 0; j < jobs.size(); ++j)
          if (all_text(jobs[j].extract(jobs[j].bytes, {})) != expected[j]) ++mismatches[t];
    });
  }
  // The counters may be read only after every thread has been joined.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(mismatches.size(), 0));
}

}  // namespace
}  // namespace dlpv::scan::sources
