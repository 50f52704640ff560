#include "scan/sources/documents_xml.h"

#include <cstring>

namespace dlpv::scan::sources {
namespace {

struct ReadContext {
  const XmlPull* pull;
};

int read_callback(void* context, char* buffer, int size) {
  return (*static_cast<ReadContext*>(context)->pull)(buffer, size);
}

int close_callback(void*) { return 0; }

void record_error(void* first_error, xmlErrorPtr error) {
  auto* message = static_cast<std::string*>(first_error);
  if (!message->empty() || error == nullptr || error->level < XML_ERR_ERROR) return;
  *message = error->message != nullptr ? error->message : "XML error";
  while (!message->empty() && (message->back() == '\n' || message->back() == ' '))
    message->pop_back();
}

std::string_view view(const xmlChar* text) {
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), std::strlen(reinterpret_cast<const char*>(text))};
}

}  // namespace

std::string walk_xml(const XmlPull& pull, const XmlHandler& handler) {
  ReadContext context{&pull};
  // No XML_PARSE_NOENT (which would fetch external entities) and no
  // XML_PARSE_HUGE: libxml2's own limits end entity expansion bombs.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlTextReaderPtr reader =
      xmlReaderForIO(read_callback, close_callback, &context, nullptr, nullptr, options);
  if (reader == nullptr) return "cannot start the XML parser";
  std::string first_error;
  xmlTextReaderSetStructuredErrorHandler(reader, record_error, &first_error);
  int status = 0;
  bool go_on = true;
  while (go_on && (status = xmlTextReaderRead(reader)) == 1) {
    switch (xmlTextReaderNodeType(reader)) {
      case XML_READER_TYPE_ELEMENT: {
        const std::string_view name = view(xmlTextReaderConstLocalName(reader));
        const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
        go_on = handler(XmlEvent::kStart, name, {}, reader);
        if (go_on && empty) go_on = handler(XmlEvent::kEnd, name, {}, reader);
        break;
      }
      case XML_READER_TYPE_END_ELEMENT:
        go_on = handler(XmlEvent::kEnd, view(xmlTextReaderConstLocalName(reader)), {}, reader);
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        go_on = handler(XmlEvent::kText, {}, view(xmlTextReaderConstValue(reader)), reader);
        break;
      default:
        break;
    }
  }
  xmlFreeTextReader(reader);
  if (status < 0 && first_error.empty()) first_error = "XML error";
  return first_error;
}

std::string xml_attribute(xmlTextReaderPtr reader, const char* local_name) {
  std::string value;
  if (xmlTextReaderMoveToFirstAttribute(reader) != 1) return value;
  do {
    if (view(xmlTextReaderConstLocalName(reader)) == local_name) {
      value = view(xmlTextReaderConstValue(reader));
      break;
    }
  } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
  xmlTextReaderMoveToElement(reader);
  return value;
}

}  // namespace dlpv::scan::sources
