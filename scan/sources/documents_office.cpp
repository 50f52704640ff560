// Office packages: OOXML (docx, xlsx, pptx) and ODF (odt, ods, odp) are zip
// files of XML members. Each member that holds text is expanded as it is
// parsed, its bytes counted as they come (a member's claimed size is never
// trusted), and its text written one paragraph or cell to a line.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "scan/sources/documents.h"
#include "scan/sources/documents_text.h"
#include "scan/sources/documents_xml.h"

namespace dlpv::scan::sources {
namespace {

constexpr std::string_view kZipMagic = "PK\x03\x04";
constexpr std::string_view kCompoundFileMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// The stream that an encrypted OOXML package is kept in, as its directory
// entry names it (UTF-16LE).
constexpr std::string_view kEncryptedPackageName{"E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0",
                                                 32};
constexpr std::string_view kOdfMimePrefix = "application/vnd.oasis.opendocument.";

struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveDeleter>;

ArchivePtr open_zip(std::string_view bytes) {
  ArchivePtr a(archive_read_new());
  if (!a) return a;
  archive_read_support_format_zip(a.get());
  if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) a.reset();
  return a;
}

std::string error_of(archive* a) {
  const char* text = archive_error_string(a);
  std::string message = text != nullptr ? text : "unreadable zip";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "word/header2.xml" is of the family "word/header".
bool numbered_member(std::string_view name, std::string_view prefix) {
  if (!starts_with(name, prefix) || !ends_with(name, ".xml")) return false;
  const std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

enum class Member {
  kWord,
  kSlides,
  kSheet,
  kSharedStrings,
  kSheetComments,
  kOdf,
  kEmbedded,
  kOther
};

Member member_kind(std::string_view name, bool odf) {
  if (odf) {
    // Embedded objects (charts, formulas) keep their own content.xml under a
    // folder of their own.
    if (name == "content.xml" || name == "styles.xml" || ends_with(name, "/content.xml"))
      return Member::kOdf;
    return Member::kOther;
  }
  // Word Online names the body word/document2.xml.
  if (numbered_member(name, "word/document") || name == "word/footnotes.xml" ||
      name == "word/endnotes.xml" || name == "word/comments.xml" ||
      numbered_member(name, "word/header") || numbered_member(name, "word/footer"))
    return Member::kWord;
  if (numbered_member(name, "ppt/slides/slide") ||
      numbered_member(name, "ppt/notesSlides/notesSlide"))
    return Member::kSlides;
  if (numbered_member(name, "xl/worksheets/sheet")) return Member::kSheet;
  if (name == "xl/sharedStrings.xml") return Member::kSharedStrings;
  if (numbered_member(name, "xl/comments")) return Member::kSheetComments;
  const std::size_t embeddings = name.find("/embeddings/");
  if (embeddings != std::string_view::npos && embeddings + 12 < name.size())
    return Member::kEmbedded;
  return Member::kOther;
}

// How the elements of one family of members map to text, by local name.
struct Markup {
  std::vector<std::string_view> text;       // whose text nodes are the text
  std::vector<std::string_view> blank;      // a tab or a line break inside a paragraph
  std::vector<std::string_view> paragraph;  // ended by a line feed
  std::vector<std::string_view> block;      // ended by a blank line
  std::vector<std::string_view> skip;       // whose content is not text (phonetic guides)
  bool collapse = false;                    // runs of white space are one blank
};

bool among(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// w:t, and w:delText: a tracked deletion is still in the file, and read.
const Markup kWordMarkup{
    {"t", "delText"}, {"tab", "br", "cr", "ptab"}, {"p", "tc"}, {"tr"}, {}, false};
const Markup kSlidesMarkup{{"t"}, {"br"}, {"p", "tc"}, {"tr"}, {}, false};
const Markup kSheetCommentsMarkup{{"t"}, {}, {"comment"}, {}, {"rPh"}, false};
// ODF keeps text in its paragraphs and headings with white space collapsed;
// text:s, text:tab and text:line-break stand for the blanks.
const Markup kOdfMarkup{{"p", "h"},
                        {"s", "tab", "line-break"},
                        {"p", "h", "table-cell", "list-item"},
                        {"table-row", "page"},
                        {},
                        true};

// Reads the data of the current entry, counting it against the limits.
class MemberSource {
 public:
  MemberSource(archive* a, std::string_view name, std::uint64_t& expanded, std::uint64_t input_size,
               const DocumentLimits& limits)
      : archive_(a), name_(name), expanded_(expanded), input_size_(input_size), limits_(limits) {}

  int pull(char* buffer, int size) {
    if (stopped()) return -1;
    const la_ssize_t n = archive_read_data(archive_, buffer, static_cast<std::size_t>(size));
    if (n < 0) {
      damage_ = error_of(archive_);
      return -1;
    }
    const auto count = static_cast<std::uint64_t>(n);
    member_bytes_ += count;
    expanded_ += count;
    if (member_bytes_ > limits_.max_part_bytes) {
      limit_ = "member " + std::string(name_) + " expands past " +
               std::to_string(limits_.max_part_bytes) + " bytes";
    } else if (expanded_ > limits_.max_expanded_bytes) {
      limit_ = "members expand past " + std::to_string(limits_.max_expanded_bytes) + " bytes";
    } else if (limits_.max_ratio != 0 && expanded_ > limits_.ratio_floor_bytes &&
               expanded_ / limits_.max_ratio > input_size_) {
      limit_ = "members expand past " + std::to_string(limits_.max_ratio) +
               " times the size of the document";
    }
    return stopped() ? -1 : static_cast<int>(n);
  }

  bool stopped() const { return !damage_.empty() || !limit_.empty(); }
  const std::string& damage() const { return damage_; }
  const std::string& limit() const { return limit_; }

 private:
  archive* archive_;
  std::string_view name_;
  std::uint64_t& expanded_;
  std::uint64_t input_size_;
  const DocumentLimits& limits_;
  std::uint64_t member_bytes_ = 0;
  std::string damage_;
  std::string limit_;
};

XmlHandler markup_handler(const Markup& markup, TextWriter& writer) {
  return [&markup, &writer, text_depth = 0, skip_depth = 0](XmlEvent event, std::string_view name,
                                                            std::string_view text,
                                                            const XmlAttributes&) mutable {
    switch (event) {
      case XmlEvent::kStart:
        if (among(markup.skip, name)) ++skip_depth;
        if (among(markup.text, name)) ++text_depth;
        if (text_depth > 0 && among(markup.blank, name)) writer.blank();
        break;
      case XmlEvent::kEnd:
        if (among(markup.skip, name) && skip_depth > 0) --skip_depth;
        if (among(markup.text, name) && text_depth > 0) --text_depth;
        if (among(markup.block, name)) {
          writer.end_block();
        } else if (among(markup.paragraph, name)) {
          writer.end_paragraph();
        } else if (text_depth == 0 && among(markup.blank, name)) {
          writer.blank();  // w:tab and w:br stand between runs, not in them
        }
        break;
      case XmlEvent::kText:
        if (text_depth > 0 && skip_depth == 0)
          return markup.collapse ? writer.append_collapsed(text) : writer.append(text);
        break;
    }
    return !writer.full();
  };
}

// A workbook's shared strings, in the order cells refer to them. The table
// is text held in memory, and held to the text limit, each string counted
// with what keeping it costs (millions of empty ones are no small table).
XmlHandler shared_strings_handler(std::vector<std::string>& strings, std::uint64_t budget,
                                  bool& over_budget) {
  return [&strings, &over_budget, budget, held = std::uint64_t{0}, in_string = false,
          text_depth = 0, skip_depth = 0](XmlEvent event, std::string_view name,
                                          std::string_view text, const XmlAttributes&) mutable {
    held += event == XmlEvent::kText ? text.size() : 0;
    if (event == XmlEvent::kStart && name == "si") held += sizeof(std::string);
    if (held > budget) {
      over_budget = true;
      return false;
    }
    if (event == XmlEvent::kStart) {
      if (name == "si") {
        strings.emplace_back();
        in_string = true;
      } else if (name == "rPh") {
        ++skip_depth;
      } else if (name == "t") {
        ++text_depth;
      }
    } else if (event == XmlEvent::kEnd) {
      if (name == "si") in_string = false;
      if (name == "rPh" && skip_depth > 0) --skip_depth;
      if (name == "t" && text_depth > 0) --text_depth;
    } else if (in_string && text_depth > 0 && skip_depth == 0) {
      strings.back().append(text);
    }
    return true;
  };
}

// A worksheet: each cell's value (a shared string resolved, an inline
// string, a number or a formula's result) on a line of its own.
XmlHandler sheet_handler(const std::vector<std::string>& strings, TextWriter& writer) {
  return [&strings, &writer, type = std::string(), value = std::string(), text_depth = 0,
          skip_depth = 0](XmlEvent event, std::string_view name, std::string_view text,
                          const XmlAttributes& attributes) mutable {
    if (event == XmlEvent::kStart) {
      if (name == "c") {
        type = attributes["t"];
        value.clear();
      } else if (name == "v" || name == "t") {
        ++text_depth;
      } else if (name == "rPh") {
        ++skip_depth;
      }
    } else if (event == XmlEvent::kEnd) {
      if ((name == "v" || name == "t") && text_depth > 0) --text_depth;
      if (name == "rPh" && skip_depth > 0) --skip_depth;
      if (name == "c") {
        if (type == "s") {
          char* end = nullptr;
          const unsigned long long index = std::strtoull(value.c_str(), &end, 10);
          if (!value.empty() && end != nullptr && *end == '\0' && index < strings.size())
            writer.append(strings[index]);
        } else {
          writer.append(value);
        }
        writer.end_paragraph();
      } else if (name == "row") {
        writer.end_block();
      }
    } else if (text_depth > 0 && skip_depth == 0 && value.size() < (std::size_t{1} << 26)) {
      value.append(text);  // a cell holds at most 32767 characters; this bounds a hostile one
    }
    return !writer.full();
  };
}

// Walks the package's members; for each, which is told to handle.
class Package {
 public:
  Package(std::string_view bytes, const DocumentLimits& limits, Extracted& out)
      : bytes_(bytes), limits_(limits), out_(out) {}

  // Calls visit(name, source) for each member; false when the zip cannot
  // be read at all.
  template <typename Visit>
  bool each_member(Visit visit) {
    ArchivePtr a = open_zip(bytes_);
    if (!a) {
      set_outcome(out_, Outcome::kDamaged, "not a readable zip");
      return false;
    }
    std::uint32_t entries = 0;
    for (;;) {
      archive_entry* entry = nullptr;
      const int status = archive_read_next_header(a.get(), &entry);
      if (status == ARCHIVE_EOF) return true;
      if (status < ARCHIVE_WARN) {
        set_outcome(out_, Outcome::kDamaged, error_of(a.get()));
        return true;
      }
      if (++entries > limits_.max_entries) {
        set_outcome(out_, Outcome::kLimit,
                    "more than " + std::to_string(limits_.max_entries) + " members");
        return true;
      }
      const char* path = archive_entry_pathname(entry);
      const std::string name = path != nullptr ? path : "";
      if (archive_entry_filetype(entry) != AE_IFREG) continue;
      MemberSource source(a.get(), name, expanded_, bytes_.size(), limits_);
      const bool encrypted = archive_entry_is_data_encrypted(entry) != 0;
      if (!visit(name, encrypted, source)) return true;
      if (!source.limit().empty()) {
        set_outcome(out_, Outcome::kLimit, source.limit());
        return true;
      }
      if (!source.damage().empty()) {
        set_outcome(out_, Outcome::kDamaged, "member " + name + ": " + source.damage());
        return true;
      }
    }
  }

 private:
  std::string_view bytes_;
  const DocumentLimits& limits_;
  Extracted& out_;
  std::uint64_t expanded_ = 0;
};

XmlPull pull_of(MemberSource& source) {
  return [&source](char* buffer, int size) { return source.pull(buffer, size); };
}

// Whether a zip holds [Content_Types].xml, or an ODF mimetype member.
enum class ZipKind { kOther, kOoxml, kOdf };

ZipKind zip_kind(std::string_view bytes) {
  ArchivePtr a = open_zip(bytes);
  if (!a) return ZipKind::kOther;
  archive_entry* entry = nullptr;
  ZipKind kind = ZipKind::kOther;
  bool content_types = false;
  bool office_parts = false;
  while (archive_read_next_header(a.get(), &entry) >= ARCHIVE_WARN) {
    const char* path = archive_entry_pathname(entry);
    const std::string_view name = path != nullptr ? path : "";
    // Other packages of the same convention (NuGet, VSIX, XPS) hold
    // [Content_Types].xml too; an office document has its parts under
    // word/, xl/ or ppt/.
    if (name == "[Content_Types].xml") content_types = true;
    if (starts_with(name, "word/") || starts_with(name, "xl/") || starts_with(name, "ppt/"))
      office_parts = true;
    if (content_types && office_parts) kind = ZipKind::kOoxml;
    if (name == "mimetype" && archive_entry_is_data_encrypted(entry) == 0) {
      std::array<char, 64> type{};
      const la_ssize_t n = archive_read_data(a.get(), type.data(), type.size());
      if (n > 0 &&
          starts_with(std::string_view(type.data(), static_cast<std::size_t>(n)), kOdfMimePrefix))
        return ZipKind::kOdf;
    }
  }
  return kind;
}

bool is_encrypted_ooxml(std::string_view bytes) {
  return starts_with(bytes, kCompoundFileMagic) &&
         bytes.find(kEncryptedPackageName) != std::string_view::npos;
}

}  // namespace

bool is_office_package(std::string_view bytes) {
  if (is_encrypted_ooxml(bytes)) return true;
  return starts_with(bytes, kZipMagic) && zip_kind(bytes) != ZipKind::kOther;
}

Extracted extract_office(std::string_view bytes, const DocumentLimits& limits) {
  Extracted out;
  if (is_encrypted_ooxml(bytes)) {
    set_outcome(out, Outcome::kEncrypted, "an encrypted office document");
    return out;
  }
  if (starts_with(bytes, kCompoundFileMagic)) {
    set_outcome(out, Outcome::kDamaged, "a compound file of an older office format, not read");
    return out;
  }
  start_libxml2();
  const bool odf = zip_kind(bytes) == ZipKind::kOdf;
  Package package(bytes, limits, out);
  TextWriter writer(out, limits);

  // ODF encrypts its members itself, and its manifest says so: the zip
  // sees ordinary members whose bytes are not XML.
  if (odf) {
    bool encrypted = false;
    package.each_member([&](const std::string& name, bool, MemberSource& source) {
      if (name != "META-INF/manifest.xml") return true;
      std::string manifest;
      std::array<char, 65536> buffer;
      int n = 0;
      while ((n = source.pull(buffer.data(), static_cast<int>(buffer.size()))) > 0)
        manifest.append(buffer.data(), static_cast<std::size_t>(n));
      encrypted = manifest.find("encryption-data") != std::string::npos;
      return false;
    });
    if (encrypted) {
      set_outcome(out, Outcome::kEncrypted, "an encrypted OpenDocument (it needs its password)");
      return out;
    }
    if (out.outcome == Outcome::kLimit) return out;
  }

  // Cells name shared strings by index, and the strings may come after the
  // sheets: they are read first.
  std::vector<std::string> strings;
  if (!odf) {
    const bool readable =
        package.each_member([&](const std::string& name, bool encrypted, MemberSource& source) {
          if (encrypted || member_kind(name, odf) != Member::kSharedStrings) return true;
          bool over_budget = false;
          const std::string error = walk_xml(
              pull_of(source), shared_strings_handler(strings, limits.max_text_bytes, over_budget));
          if (over_budget) {
            set_outcome(out, Outcome::kLimit,
                        "shared strings past " + std::to_string(limits.max_text_bytes) + " bytes");
          } else if (!error.empty() && !source.stopped()) {
            set_outcome(out, Outcome::kDamaged, "member " + name + ": " + error);
          }
          return false;
        });
    if (!readable || out.outcome == Outcome::kLimit) return out;
  }

  package.each_member([&](const std::string& name, bool encrypted, MemberSource& source) {
    const Member kind = member_kind(name, odf);
    if (kind == Member::kOther || kind == Member::kSharedStrings) return true;
    if (encrypted) {
      set_outcome(out, Outcome::kEncrypted, "member " + name + " is encrypted");
      return true;
    }
    if (kind == Member::kEmbedded) {
      EmbeddedFile file{name, {}};
      std::array<char, 65536> buffer;
      int n = 0;
      while ((n = source.pull(buffer.data(), static_cast<int>(buffer.size()))) > 0)
        file.bytes.append(buffer.data(), static_cast<std::size_t>(n));
      if (!source.stopped()) out.files.push_back(std::move(file));
      return true;
    }
    writer.begin_part(name);
    XmlHandler handler;
    switch (kind) {
      case Member::kWord:
        handler = markup_handler(kWordMarkup, writer);
        break;
      case Member::kSlides:
        handler = markup_handler(kSlidesMarkup, writer);
        break;
      case Member::kSheetComments:
        handler = markup_handler(kSheetCommentsMarkup, writer);
        break;
      case Member::kOdf:
        handler = markup_handler(kOdfMarkup, writer);
        break;
      default:
        handler = sheet_handler(strings, writer);
        break;
    }
    const std::string error = walk_xml(pull_of(source), handler);
    writer.end_paragraph();
    if (writer.full()) return false;
    // A member that is not well-formed is damaged; the others are still read.
    if (!error.empty() && !source.stopped())
      set_outcome(out, Outcome::kDamaged, "member " + name + ": " + error);
    return true;
  });
  writer.finish();
  return out;
}

}  // namespace dlpv::scan::sources
