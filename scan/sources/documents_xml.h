// The XML members of office packages, read as they are expanded: a SAX
// parser fed by a callback that pulls the bytes, so that memory stays
// bounded by the text, not by the member, and the text before a fault is
// kept. Internal to the extractors.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dlpv::scan::sources {

// One event of a document walk: an element's start or end, or text.
enum class XmlEvent { kStart, kEnd, kText };

// The attributes of the element that starts, as libxml2 gives them.
class XmlAttributes {
 public:
  XmlAttributes(const unsigned char** attributes, int count)
      : attributes_(attributes), count_(count) {}
  // The value of the attribute of this local name; empty when there is none.
  std::string_view operator[](std::string_view local_name) const;

 private:
  const unsigned char** attributes_;
  int count_;
};

// Called for each event; name is the element's local name (namespaces are
// told by the member, not by prefix), text the characters for kText, which
// may come in several pieces. Returning false stops the walk.
using XmlHandler = std::function<bool(XmlEvent event, std::string_view name, std::string_view text,
                                      const XmlAttributes& attributes)>;

// Pulls up to size bytes into buffer; returns how many, 0 at the end, or -1
// to stop the parse (an error or a limit, which the source records).
using XmlPull = std::function<int(char* buffer, int size)>;

// Parses the bytes that pull gives, never fetching anything from the
// network or the file system and substituting no entity. Returns the
// parser's first error, empty when the member parsed.
std::string walk_xml(const XmlPull& pull, const XmlHandler& handler);

}  // namespace dlpv::scan::sources
