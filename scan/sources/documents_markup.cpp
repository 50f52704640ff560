// HTML and XML: the text of the document tree that libxml2 builds, white
// space collapsed, with block elements ending as paragraphs do.
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <array>
#include <climits>
#include <cstring>
#include <vector>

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

class TreeText {
 public:
  TreeText(bool html, TextWriter& writer, Extracted& out, std::uint64_t entity_budget)
      : html_(html), writer_(writer), out_(out), entity_budget_(entity_budget) {}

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
        } else {
          end_element(closed.node, !open.empty() && open.back().mixed);
        }
        node = closed.resume;
        continue;
      }
      if (in_entity_ > 0 && !spend(1 + view(node->content).size())) return;
      switch (node->type) {
        case XML_ELEMENT_NODE: {
          const std::string_view name = view(node->name);
          if (html_ && among(kSkippedElements, name)) break;
          if (html_ && name == "pre") ++pre_depth_;
          open.push_back({node, node->next, !html_ && has_mixed_content(node)});
          node = node->children;
          continue;
        }
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
          text(view(node->content));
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
  void end_element(const xmlNode* element, bool parent_mixed) {
    const std::string_view name = view(element->name);
    if (html_) {
      if (name == "pre" && pre_depth_ > 0) --pre_depth_;
      if (among(kBlockElements, name)) {
        writer_.end_block();
      } else if (among(kParagraphElements, name)) {
        writer_.end_paragraph();
      }
    } else if (!parent_mixed) {
      writer_.end_paragraph();
    }
  }

  void text(std::string_view content) {
    if (pre_depth_ == 0) {
      writer_.append_collapsed(content);
      return;
    }
    // Preformatted text keeps its lines.
    for (std::size_t start = 0; start <= content.size();) {
      std::size_t end = content.find('\n', start);
      if (end == std::string_view::npos) end = content.size();
      writer_.append_collapsed(content.substr(start, end - start));
      if (end < content.size()) writer_.end_paragraph();
      start = end + 1;
    }
  }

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

  bool html_;
  TextWriter& writer_;
  Extracted& out_;
  std::uint64_t entity_budget_;
  int in_entity_ = 0;
  int pre_depth_ = 0;
};

std::string error_message(xmlParserCtxtPtr context) {
  const xmlError* error = xmlCtxtGetLastError(context);
  std::string message = error != nullptr && error->message != nullptr ? error->message : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message.empty() ? "not well-formed" : message;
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
  const int size = static_cast<int>(bytes.size());
  xmlParserCtxtPtr context = html ? htmlNewParserCtxt() : xmlNewParserCtxt();
  if (context == nullptr) {
    set_outcome(out, Outcome::kDamaged, "cannot start the parser");
    return out;
  }
  xmlDocPtr document = nullptr;
  if (html) {
    document = htmlCtxtReadMemory(
        context, bytes.data(), size, nullptr, encoding,
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  } else {
    // Entities are not substituted (which would load external ones) and
    // XML_PARSE_HUGE is not set: libxml2's limits stop expansion bombs.
    document = xmlCtxtReadMemory(
        context, bytes.data(), size, nullptr, encoding,
        XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  }
  if (!html && context->wellFormed == 0)
    set_outcome(out, Outcome::kDamaged, "XML: " + error_message(context));
  // The HTML parser recovers from tag soup, and halts only where it cannot
  // go on (nesting past its depth limit): the rest of the document is lost.
  if (html && context->disableSAX != 0)
    set_outcome(out, Outcome::kDamaged, "HTML: " + error_message(context));
  if (document != nullptr) {
    TextWriter writer(out, limits);
    writer.begin_part("");
    TreeText tree(html, writer, out, bytes.size() * std::uint64_t{4} + (std::uint64_t{1} << 20));
    tree.walk(document->children);
    writer.end_paragraph();
    writer.finish();
    xmlFreeDoc(document);
  }
  if (html) {
    htmlFreeParserCtxt(context);
  } else {
    xmlFreeParserCtxt(context);
  }
  return out;
}

}  // namespace dlpv::scan::sources
