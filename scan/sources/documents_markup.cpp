// HTML and XML: their text as libxml2 parses it, white space collapsed,
// with block elements ending as paragraphs do.
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "checks/utf8.h"
#include "scan/sources/documents.h"
#include "scan/sources/documents_text.h"

namespace dlpv::scan::sources {
namespace {

std::string_view view(const xmlChar* text) {
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), std::strlen(reinterpret_cast<const char*>(text))};
}

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view candidate : names)
    if (candidate == name) return true;
  return false;
}

// HTML's elements that end a line (libxml2 gives their names in lower case).
constexpr std::array<std::string_view, 43> kParagraphElements = {
    "address", "article", "aside", "blockquote", "body",    "br",       "caption",    "dd",
    "details", "dialog",  "div",   "dl",         "dt",      "fieldset", "figcaption", "figure",
    "footer",  "form",    "h1",    "h2",         "h3",      "h4",       "h5",         "h6",
    "head",    "header",  "hr",    "html",       "legend",  "li",       "main",       "nav",
    "ol",      "option",  "p",     "pre",        "section", "summary",  "td",         "th",
    "title",   "ul",      "center"};
constexpr std::array<std::string_view, 5> kBlockElements = {"table", "tr", "thead", "tbody",
                                                            "tfoot"};
// Whose content is code, not text.
constexpr std::array<std::string_view, 3> kSkippedElements = {"script", "style", "template"};

// An element whose children include non-blank text holds them inline, as
// XHTML's or DocBook's paragraphs do; any other XML element is a field of
// its own, ended as a paragraph is.
bool has_mixed_content(const xmlNode* element) {
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_ENTITY_REF_NODE) return true;
    if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) continue;
    for (const char c : view(child->content))
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return true;
  }
  return false;
}

// Preformatted text keeps its lines; any other text is collapsed.
void write_text(TextWriter& writer, std::string_view content, bool preformatted) {
  if (!preformatted) {
    writer.append_collapsed(content);
    return;
  }
  for (std::size_t start = 0; start <= content.size();) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    writer.append_collapsed(content.substr(start, end - start));
    if (end < content.size()) writer.end_paragraph();
    start = end + 1;
  }
}

// HTML, as the parser reads it: no tree is built, so that memory stays that
// of the text whatever the page. The parser closes the elements it implies.
class HtmlText {
 public:
  explicit HtmlText(TextWriter& writer) : writer_(writer) {}

  static void on_start(void* user, const xmlChar* name, const xmlChar**) {
    auto& self = *static_cast<HtmlText*>(user);
    const std::string_view element = view(name);
    if (among(kSkippedElements, element)) ++self.skip_depth_;
    if (element == "pre") ++self.pre_depth_;
    // A line ends before a block as after it: "a<div>b</div>" is two lines.
    if (among(kBlockElements, element) || among(kParagraphElements, element))
      self.writer_.end_paragraph();
  }

  static void on_end(void* user, const xmlChar* name) {
    auto& self = *static_cast<HtmlText*>(user);
    const std::string_view element = view(name);
    if (among(kSkippedElements, element) && self.skip_depth_ > 0) --self.skip_depth_;
    if (element == "pre" && self.pre_depth_ > 0) --self.pre_depth_;
    if (among(kBlockElements, element)) {
      self.writer_.end_block();
    } else if (among(kParagraphElements, element)) {
      self.writer_.end_paragraph();
    }
  }

  static void on_characters(void* user, const xmlChar* text, int length) {
    auto& self = *static_cast<HtmlText*>(user);
    if (self.skip_depth_ > 0 || self.writer_.full()) return;
    write_text(self.writer_,
               {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)},
               self.pre_depth_ > 0);
  }

 private:
  TextWriter& writer_;
  int skip_depth_ = 0;
  int pre_depth_ = 0;
};

// XML, from the tree libxml2 builds: an element's end is a paragraph's
// unless its parent holds mixed content, which needs the parent's children
// seen first.
class XmlTreeText {
 public:
  XmlTreeText(TextWriter& writer, Extracted& out, std::uint64_t entity_budget)
      : writer_(writer), out_(out), entity_budget_(entity_budget) {}

  void walk(xmlNode* first) {
    struct Open {
      xmlNode* node;  // an element, or an entity reference whose content is walked
      xmlNode* resume;
      bool mixed;
    };
    std::vector<Open> open;
    xmlNode* node = first;
    while (!writer_.full()) {
      if (node == nullptr) {
        if (open.empty()) return;
        const Open closed = open.back();
        open.pop_back();
        if (closed.node->type == XML_ENTITY_REF_NODE) {
          --in_entity_;
        } else if (open.empty() || !open.back().mixed) {
          writer_.end_paragraph();
        }
        node = closed.resume;
        continue;
      }
      if (in_entity_ > 0 && !spend(1 + view(node->content).size())) return;
      switch (node->type) {
        case XML_ELEMENT_NODE:
          open.push_back({node, node->next, has_mixed_content(node)});
          node = node->children;
          continue;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
          writer_.append_collapsed(view(node->content));
          break;
        case XML_ENTITY_REF_NODE: {
          // An internal entity's content, parsed once by libxml2; external
          // ones are never loaded.
          const auto* entity = reinterpret_cast<const xmlEntity*>(node->children);
          if (entity != nullptr && entity->etype == XML_INTERNAL_GENERAL_ENTITY &&
              entity->children != nullptr) {
            ++in_entity_;
            open.push_back({node, node->next, false});
            node = entity->children;
            continue;
          }
          break;
        }
        default:
          break;
      }
      node = node->next;
    }
  }

 private:
  // Entity content is walked where it is referenced; a document that refers
  // to one entity many times is held to a budget of its own.
  bool spend(std::uint64_t cost) {
    if (cost <= entity_budget_) {
      entity_budget_ -= cost;
      return true;
    }
    set_outcome(out_, Outcome::kLimit, "entity references expand too far");
    return false;
  }

  TextWriter& writer_;
  Extracted& out_;
  std::uint64_t entity_budget_;
  int in_entity_ = 0;
};

std::string error_message(xmlParserCtxtPtr context) {
  const xmlError* error = xmlCtxtGetLastError(context);
  std::string message = error != nullptr && error->message != nullptr ? error->message : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message.empty() ? "not well-formed" : message;
}

void html_text(std::string_view bytes, const char* encoding, TextWriter& writer, Extracted& out) {
  // A page that does not say its charset is taken by libxml2 for Latin-1;
  // one whose bytes are all well-formed UTF-8 is read as UTF-8 (a Latin-1
  // text with accents almost never is).
  if (encoding == nullptr && is_utf8(bytes)) encoding = "UTF-8";
  htmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.startElement = HtmlText::on_start;
  sax.endElement = HtmlText::on_end;
  sax.characters = HtmlText::on_characters;
  sax.cdataBlock = HtmlText::on_characters;
  sax.ignorableWhitespace = HtmlText::on_characters;
  HtmlText text(writer);
  const xmlCharEncoding known =
      encoding != nullptr ? xmlParseCharEncoding(encoding) : XML_CHAR_ENCODING_NONE;
  htmlParserCtxtPtr context = htmlCreatePushParserCtxt(&sax, &text, nullptr, 0, nullptr, known);
  if (context == nullptr) {
    set_outcome(out, Outcome::kDamaged, "cannot start the parser");
    return;
  }
  htmlCtxtUseOptions(
      context, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  constexpr std::size_t kChunk = 1 << 16;
  for (std::size_t at = 0; at < bytes.size() && !writer.full(); at += kChunk) {
    const std::size_t length = std::min(kChunk, bytes.size() - at);
    htmlParseChunk(context, bytes.data() + at, static_cast<int>(length), 0);
  }
  if (!writer.full()) htmlParseChunk(context, nullptr, 0, 1);
  // The HTML parser recovers from tag soup, and halts only where it cannot
  // go on (nesting past its depth limit): the rest of the document is lost.
  if (context->disableSAX != 0 && !writer.full())
    set_outcome(out, Outcome::kDamaged, "HTML: " + error_message(context));
  htmlFreeParserCtxt(context);
}

void xml_text(std::string_view bytes, const char* encoding, TextWriter& writer, Extracted& out) {
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (context == nullptr) {
    set_outcome(out, Outcome::kDamaged, "cannot start the parser");
    return;
  }
  // Entities are not substituted (which would load external ones) and
  // XML_PARSE_HUGE is not set: libxml2's limits stop expansion bombs.
  xmlDocPtr document = xmlCtxtReadMemory(
      context, bytes.data(), static_cast<int>(bytes.size()), nullptr, encoding,
      XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (context->wellFormed == 0)
    set_outcome(out, Outcome::kDamaged, "XML: " + error_message(context));
  if (document != nullptr) {
    XmlTreeText tree(writer, out, bytes.size() * std::uint64_t{4} + (std::uint64_t{1} << 20));
    tree.walk(document->children);
    xmlFreeDoc(document);
  }
  xmlFreeParserCtxt(context);
}

}  // namespace

Extracted extract_markup(std::string_view bytes, bool html, const DocumentLimits& limits) {
  return extract_markup_as(bytes, html, nullptr, limits);
}

Extracted extract_markup_as(std::string_view bytes, bool html, const char* encoding,
                            const DocumentLimits& limits) {
  Extracted out;
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    set_outcome(out, Outcome::kLimit, "a document past " + std::to_string(INT_MAX) + " bytes");
    return out;
  }
  if (bytes.empty()) return out;
  start_libxml2();
  TextWriter writer(out, limits);
  writer.begin_part("");
  if (html) {
    html_text(bytes, encoding, writer, out);
  } else {
    xml_text(bytes, encoding, writer, out);
  }
  writer.end_paragraph();
  writer.finish();
  return out;
}

}  // namespace dlpv::scan::sources
