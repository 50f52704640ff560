// E-mail: one message or an mbox of them, through GMime, which decodes the
// transfer encodings, the encoded words of the headers and the charsets.
#include <gmime/gmime.h>

#include <memory>
#include <mutex>
#include <vector>

#include "scan/sources/documents.h"
#include "scan/sources/documents_text.h"

namespace dlpv::scan::sources {
namespace {

// The headers that people write in, read as text; the transport's own
// (Received, Message-ID, DKIM...) are left out.
constexpr std::string_view kTextHeaders[] = {"From",     "Sender",      "Reply-To", "To",
                                             "Cc",       "Bcc",         "Subject",  "Comments",
                                             "Keywords", "Organization"};

// Installed by start_gmime() as GLib's handler for the "gmime" log domain; its empty body is what
// keeps those messages off stderr.
void ignore_log(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// GMime's warnings about a malformed message would go to stderr, which is
// the caller's to write on; what matters of them comes back as the outcome.
void start_gmime() {
  static std::once_flag once;
  // Extractors may run on several threads at once: one caller initialises GMime and the others
  // wait here until that is done.
  std::call_once(once, [] {
    g_mime_init();
    g_log_set_handler(
        "gmime",
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
                                    G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_CRITICAL),
        ignore_log, nullptr);
  });
}

// Gives back one reference, so Owned must hold only references this code owns. Pointers borrowed
// from a message, such as its parts and headers, stay raw.
struct GObjectDeleter {
  void operator()(void* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using Owned = std::unique_ptr<T, GObjectDeleter>;

struct GFreeDeleter {
  void operator()(char* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<char, GFreeDeleter>;

// Compares without regard to ASCII case. The first test covers b.size() bytes and the second
// rejects longer names: "Subjects" matches "Subject" for 7 bytes but has 8. Because a may be
// shorter than b, it must be NUL-terminated, which stops the comparison in time.
bool same_name(std::string_view a, std::string_view b) {
  return g_ascii_strncasecmp(a.data(), b.data(), b.size()) == 0 && a.size() == b.size();
}

// The decoded bytes of a leaf part.
std::string content_of(GMimePart* part) {
  std::string bytes;
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) return bytes;
  Owned<GMimeStream> stream(g_mime_stream_mem_new());
  g_mime_data_wrapper_write_to_stream(content, stream.get());
  // The array belongs to the stream, so its bytes are copied into the result before the stream is
  // released.
  const GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
  if (array != nullptr && array->len > 0)
    bytes.assign(reinterpret_cast<const char*>(array->data), array->len);
  return bytes;
}

// A body's lines as the rest of the text has them: a message on the wire
// ends its lines with CR LF.
std::string with_line_feeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A CR is dropped only when an LF follows it: "a\r\nb\rc" becomes "a\nb\rc", and a CR at the
  // very end is kept.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') out += text[i];
  return out;
}

// Of the S/MIME types only enveloped data counts as encrypted. A signed one gives false and is
// handed to leaf() as an ordinary part.
bool is_encrypted(GMimeObject* object) {
  if (GMIME_IS_MULTIPART_ENCRYPTED(object)) return true;
  if (!GMIME_IS_APPLICATION_PKCS7_MIME(object)) return false;
  const GMimeSecureMimeType type =
      g_mime_application_pkcs7_mime_get_smime_type(GMIME_APPLICATION_PKCS7_MIME(object));
  return type == GMIME_SECURE_MIME_TYPE_ENVELOPED_DATA;
}

// Turns parsed messages into text parts and embedded files. One reader serves a whole mbox, so the
// text limit and the part count run across all its messages: call read() for each message in turn,
// then finish() once. It keeps references to out and limits, which must outlive it.
class MessageReader {
 public:
  MessageReader(Extracted& out, const DocumentLimits& limits)
      : out_(out), limits_(limits), writer_(out, limits) {}

  void read(GMimeMessage* message, const std::string& prefix) {
    headers(message, prefix);
    GMimeObject* body = g_mime_message_get_mime_part(message);
    if (body == nullptr) return;
    // IMAP numbers a single part "1", and the parts of a multipart from 1.
    struct Pending {
      GMimeObject* object;
      std::string number;
    };
    std::vector<Pending> pending;
    // An encrypted multipart is queued whole as "1" instead of being opened, so that the loop
    // below reports it as encrypted.
    if (GMIME_IS_MULTIPART(body) && !is_encrypted(body)) {
      push_children(GMIME_MULTIPART(body), "", pending);
    } else {
      pending.push_back({body, "1"});
    }
    // A stack in place of recursion walks the parts depth first: a multipart's children are pushed
    // on top of its later siblings, giving for example "1", "2.1", "2.2", "3".
    while (!pending.empty() && !stopped()) {
      // Copied before the pop, since push_children() may then grow the vector and move its
      // elements.
      const Pending next = pending.back();
      pending.pop_back();
      // Nested multiparts count as entries too, but a multipart body opened above does not. With a
      // limit of 2, the third entry popped ends the reading.
      if (++entries_ > limits_.max_entries) {
        set_outcome(out_, Outcome::kLimit,
                    "more than " + std::to_string(limits_.max_entries) + " parts");
        return;
      }
      const std::string name = prefix + "part " + next.number;
      // Tested first because an encrypted multipart is also a multipart, and would otherwise be
      // opened by the next branch.
      if (is_encrypted(next.object)) {
        set_outcome(out_, Outcome::kEncrypted, name + " is encrypted");
      } else if (GMIME_IS_MULTIPART(next.object)) {
        push_children(GMIME_MULTIPART(next.object), next.number + ".", pending);
      } else if (GMIME_IS_MESSAGE_PART(next.object)) {
        forwarded(GMIME_MESSAGE_PART(next.object), name);
      } else if (GMIME_IS_PART(next.object)) {
        leaf(GMIME_PART(next.object), name);
      }
    }
  }

  void finish() { writer_.finish(); }
  // Only a limit stops the reading; after an encrypted or damaged part the remaining parts are
  // still read.
  bool stopped() const { return writer_.full() || out_.outcome == Outcome::kLimit; }

 private:
  // In the order of the message: the last child is pushed first.
  template <typename Stack>
  static void push_children(GMimeMultipart* multipart, const std::string& number, Stack& pending) {
    const int count = g_mime_multipart_get_count(multipart);
    // The pointers pushed are borrowed from the multipart, so the message must stay alive until
    // the stack is empty. Names count from 1: the child at index 0 of "2." is "2.1".
    for (int i = count - 1; i >= 0; --i)
      pending.push_back({g_mime_multipart_get_part(multipart, i), number + std::to_string(i + 1)});
  }

  void headers(GMimeMessage* message, const std::string& prefix) {
    writer_.begin_part(prefix + "headers");
    GMimeHeaderList* list = g_mime_object_get_header_list(GMIME_OBJECT(message));
    const int count = list != nullptr ? g_mime_header_list_get_count(list) : 0;
    for (int i = 0; i < count; ++i) {
      GMimeHeader* header = g_mime_header_list_get_header_at(list, i);
      const char* name = g_mime_header_get_name(header);
      const char* value = g_mime_header_get_value(header);
      if (name == nullptr || value == nullptr) continue;
      bool wanted = false;
      // Every occurrence of a wanted header is written, in the message's order, as a "Name: value"
      // paragraph with the name spelled as the message spells it.
      for (std::string_view text_header : kTextHeaders)
        wanted = wanted || same_name(name, text_header);
      if (!wanted) continue;
      writer_.append(name);
      writer_.append(": ");
      writer_.append_collapsed(value);
      writer_.end_paragraph();
    }
  }

  // Sends a part one of two ways: a plain or HTML body not marked as an attachment becomes text
  // through writer_, and anything else becomes a file. A text file sent as an attachment is
  // therefore scanned as a file.
  void leaf(GMimePart* part, const std::string& name) {
    GMimeObject* object = GMIME_OBJECT(part);
    GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(object);
    const bool attached =
        disposition != nullptr && g_mime_content_disposition_is_attachment(disposition);
    GMimeContentType* type = g_mime_object_get_content_type(object);
    const bool plain = type != nullptr && g_mime_content_type_is_type(type, "text", "plain");
    const bool html = type != nullptr && g_mime_content_type_is_type(type, "text", "html");
    if (!attached && (plain || html) && GMIME_IS_TEXT_PART(object)) {
      OwnedText text(g_mime_text_part_get_text(GMIME_TEXT_PART(object)));
      if (!text) return;
      const std::string_view body(text.get());
      // Measured on the decoded text, not on its encoded size in the message. A refusal also
      // reports kLimit, which ends the loop in read().
      if (!within_part_limit(body.size(), name)) return;
      if (html) {
        body_html(body, name);
      } else {
        writer_.begin_part(name);
        writer_.append(with_line_feeds(body));
        writer_.end_paragraph();
      }
      return;
    }
    // Attachments and every other kind of part are files of their own.
    const char* filename = g_mime_part_get_filename(part);
    // A missing or empty file name falls back to the part's name, such as "message 2/part 3". The
    // content is decoded before its size can be checked, and is dropped if it is too large.
    EmbeddedFile file{filename != nullptr && *filename != '\0' ? filename : name, content_of(part)};
    if (within_part_limit(file.bytes.size(), name)) out_.files.push_back(std::move(file));
  }

  // An HTML body's text, under what is left of the message's text limit.
  void body_html(std::string_view html, const std::string& name) {
    DocumentLimits rest = limits_;
    // With a limit of 100 bytes and 30 already written, the markup extractor may give 70. The
    // subtraction is unsigned, so it relies on written() not exceeding the limit.
    rest.max_text_bytes = limits_.max_text_bytes - writer_.written();
    // The encoding is given because GMime has already converted the body to UTF-8, whatever
    // charset the page itself declares.
    Extracted markup = extract_markup_as(html, true, "UTF-8", rest);
    // The markup extractor leaves inner empty, so its text is written again under this part's
    // name.
    for (TextPart& part : markup.parts) {
      writer_.begin_part(name);
      writer_.append(part.text);
    }
    if (markup.outcome != Outcome::kComplete)
      set_outcome(out_, markup.outcome, name + ": " + markup.message);
  }

  void forwarded(GMimeMessagePart* part, const std::string& name) {
    GMimeMessage* message = g_mime_message_part_get_message(part);
    if (message == nullptr) return;
    // The message is serialised whole, headers and attachments included, and its parts are not
    // walked here; the caller scans the result as a separate file, such as "part 2.eml".
    OwnedText text(g_mime_object_to_string(GMIME_OBJECT(message), nullptr));
    if (!text) return;
    std::string bytes(text.get());
    if (within_part_limit(bytes.size(), name))
      out_.files.push_back({name + ".eml", std::move(bytes)});
  }

  // A size equal to the limit passes. On false the outcome has already been reported, so the
  // caller has only to drop the part.
  bool within_part_limit(std::size_t size, const std::string& name) {
    if (size <= limits_.max_part_bytes) return true;
    set_outcome(out_, Outcome::kLimit,
                name + " decodes past " + std::to_string(limits_.max_part_bytes) + " bytes");
    return false;
  }

  Extracted& out_;
  const DocumentLimits& limits_;
  TextWriter writer_;
  std::uint32_t entries_ = 0;
};

// What the parser noticed that changes what is read: a nesting too deep for
// it (the parts below are not read) or a message cut short.
void on_parser_warning(gint64, GMimeParserWarning warning, const gchar*, gpointer out) {
  // GMime calls this while it parses, with out being the Extracted registered in extract_email().
  // Other warnings leave the outcome alone.
  if (warning == GMIME_CRIT_NESTING_OVERFLOW) {
    set_outcome(*static_cast<Extracted*>(out), Outcome::kLimit,
                "MIME parts nested deeper than the parser reads");
  } else if (warning == GMIME_WARN_TRUNCATED_MESSAGE) {
    set_outcome(*static_cast<Extracted*>(out), Outcome::kDamaged, "a truncated message");
  }
}

// Parser options are not a GObject, so they need GMime's own free function rather than Owned.
struct ParserOptionsDeleter {
  void operator()(GMimeParserOptions* options) const { g_mime_parser_options_free(options); }
};

}  // namespace

Extracted extract_email(std::string_view bytes, const DocumentLimits& limits) {
  start_gmime();
  Extracted out;
  // An mbox opens with a "From " separator line. The space tells it from a message whose first
  // header is "From:".
  const bool mbox = bytes.substr(0, 5) == "From ";
  Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  Owned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  if (mbox) g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MBOX);
  std::unique_ptr<GMimeParserOptions, ParserOptionsDeleter> options(g_mime_parser_options_new());
  g_mime_parser_options_set_warning_callback(options.get(), on_parser_warning, &out);
  MessageReader reader(out, limits);
  std::uint32_t messages = 0;
  while (!reader.stopped()) {
    Owned<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options.get()));
    if (!message) {
      // Failing on the first message means the input is no message at all; failing after at least
      // one was read just ends the mbox.
      if (messages == 0) set_outcome(out, Outcome::kDamaged, "not a readable message");
      break;
    }
    ++messages;
    // The prefix keeps the parts of different messages apart, as in "message 2/part 1"; a single
    // message has none.
    reader.read(message.get(), mbox ? "message " + std::to_string(messages) + "/" : "");
    if (!mbox || g_mime_parser_eos(parser.get())) break;
  }
  // Reached however the loop ended, so what was written before a limit or a failed parse is
  // completed too.
  reader.finish();
  return out;
}

}  // namespace dlpv::scan::sources
