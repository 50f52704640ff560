// The XML members of office packages, read as they are expanded: a reader
// over a callback that pulls the bytes, so that memory stays bounded by the
// text, not by the member. Internal to the extractors.
#pragma once

#include <libxml/xmlreader.h>

#include <functional>
#include <string>
#include <string_view>

namespace dlpv::scan::sources {

// One event of a document walk: an element's start or end, or text.
enum class XmlEvent { kStart, kEnd, kText };

// Called for each event; name is the element's local name (namespaces are
// told by the member, not by prefix), text the node's text for kText.
// Returning false stops the walk.
using XmlHandler = std::function<bool(XmlEvent event, std::string_view name, std::string_view text,
                                      xmlTextReaderPtr reader)>;

// Pulls up to size bytes into buffer; returns how many, 0 at the end, or -1
// to stop the parse (an error or a limit, which the source records).
using XmlPull = std::function<int(char* buffer, int size)>;

// Parses the bytes that pull gives, never fetching anything from the
// network or the file system and substituting no entity. Returns the
// parser's first error, empty when the member parsed.
std::string walk_xml(const XmlPull& pull, const XmlHandler& handler);

// The value of an attribute of the element at the reader, by local name.
std::string xml_attribute(xmlTextReaderPtr reader, const char* local_name);

}  // namespace dlpv::scan::sources
