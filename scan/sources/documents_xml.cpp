/*
 * Streams XML from a pull function through libxml2's push parser and hands each start tag, end tag
 * and run of text to a handler, without building a tree. walk_xml feeds chunks; the SAX callbacks
 * turn libxml2's arguments into views and pass them through deliver, sharing one Walk on the
 * stack. Either side can end the walk: the handler by returning false, the source by returning a
 * negative count.
 */
#include "scan/sources/documents_xml.h"

#include <libxml/parser.h>

#include <array>
#include <cstring>

namespace dlpv::scan::sources {
namespace {

// The state of one walk_xml call, which libxml2 passes back to the callbacks as their user
// pointer.
struct Walk {
  const XmlHandler* handler;
  xmlParserCtxtPtr context = nullptr;
  bool stopped = false;
  std::string first_error;
};

std::string_view view(const xmlChar* text) {
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), std::strlen(reinterpret_cast<const char*>(text))};
}

void deliver(Walk& walk, XmlEvent event, std::string_view name, std::string_view text,
             const XmlAttributes& attributes) {
  // Once the handler has refused an event it is not called again, even if the parser still has
  // callbacks to make.
  if (walk.stopped) return;
  if (!(*walk.handler)(event, name, text, attributes)) {
    walk.stopped = true;
    xmlStopParser(walk.context);
  }
}

void on_start(void* user, const xmlChar* local_name, const xmlChar*, const xmlChar*, int,
              const xmlChar**, int attribute_count, int, const xmlChar** attributes) {
  deliver(*static_cast<Walk*>(user), XmlEvent::kStart, view(local_name), {},
          XmlAttributes(attributes, attribute_count));
}

void on_end(void* user, const xmlChar* local_name, const xmlChar*, const xmlChar*) {
  deliver(*static_cast<Walk*>(user), XmlEvent::kEnd, view(local_name), {},
          XmlAttributes(nullptr, 0));
}

// The text is not null-terminated, so its length is used. One stretch of text may come in several
// calls, and handlers have to join the pieces.
void on_characters(void* user, const xmlChar* text, int length) {
  deliver(*static_cast<Walk*>(user), XmlEvent::kText, {},
          {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)},
          XmlAttributes(nullptr, 0));
}

void on_error(void* user, xmlErrorPtr error) {
  auto& walk = *static_cast<Walk*>(user);
  // Warnings are passed over, and the first error is kept because later ones often follow from it.
  if (!walk.first_error.empty() || error == nullptr || error->level < XML_ERR_ERROR) return;
  walk.first_error = error->message != nullptr ? error->message : "XML error";
  while (!walk.first_error.empty() &&
         (walk.first_error.back() == '\n' || walk.first_error.back() == ' '))
    walk.first_error.pop_back();
}

}  // namespace

// Prefixes are ignored and the first match wins. A missing attribute and an empty one both give an
// empty view. The view points into the parser's memory, so a handler must copy what it keeps.
std::string_view XmlAttributes::operator[](std::string_view local_name) const {
  // Five pointers an attribute: local name, prefix, URI, value, value's end.
  for (int i = 0; i < count_; ++i) {
    const unsigned char** attribute = attributes_ + 5 * i;
    if (view(attribute[0]) != local_name) continue;
    return {reinterpret_cast<const char*>(attribute[3]),
            static_cast<std::size_t>(attribute[4] - attribute[3])};
  }
  return {};
}

std::string walk_xml(const XmlPull& pull, const XmlHandler& handler) {
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  // Without this mark libxml2 would not use the namespace-aware element callbacks or serror.
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = on_start;
  sax.endElementNs = on_end;
  sax.characters = on_characters;
  sax.ignorableWhitespace = on_characters;
  sax.cdataBlock = on_characters;
  sax.serror = on_error;
  Walk walk;
  walk.handler = &handler;
  walk.context = xmlCreatePushParserCtxt(&sax, &walk, nullptr, 0, nullptr);
  if (walk.context == nullptr) return "cannot start the XML parser";
  // No XML_PARSE_NOENT (which would fetch external entities) and no
  // XML_PARSE_HUGE: libxml2's own limits end entity expansion bombs.
  xmlCtxtUseOptions(walk.context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  std::array<char, 65536> buffer;
  for (;;) {
    const int n = pull(buffer.data(), static_cast<int>(buffer.size()));
    if (n < 0) break;  // the source says why
    // An empty read is passed on as the final chunk, which lets the parser report elements still
    // open at the end of input.
    const int status = xmlParseChunk(walk.context, buffer.data(), n, n == 0 ? 1 : 0);
    if (walk.stopped || status != 0 || n == 0) break;
  }
  if (walk.context->wellFormed == 0 && walk.first_error.empty() && !walk.stopped)
    walk.first_error = "not well-formed";
  xmlFreeParserCtxt(walk.context);
  // Stopping early is the handler's choice, not an error, so whatever the parser reported is
  // dropped.
  return walk.stopped ? std::string() : walk.first_error;
}

}  // namespace dlpv::scan::sources
