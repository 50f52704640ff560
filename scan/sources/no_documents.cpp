// The build without the document extractors: a package is read as the zip it
// is, markup and mail as plain text, and a PDF is reported as not read.
#include "scan/sources/documents.h"

namespace dlpv::scan::sources {
namespace {

Extracted as_text(std::string_view bytes) {
  Extracted out;
  out.parts.push_back({"", 0, std::string(bytes)});
  return out;
}

}  // namespace

bool is_office_package(std::string_view) { return false; }

Extracted extract_office(std::string_view bytes, const DocumentLimits&) { return as_text(bytes); }

Extracted extract_pdf(std::string_view, const DocumentLimits&) {
  Extracted out;
  out.outcome = Outcome::kDamaged;
  out.message = "this build reads no PDF";
  return out;
}

Extracted extract_markup(std::string_view bytes, bool, const DocumentLimits&) {
  return as_text(bytes);
}

Extracted extract_email(std::string_view bytes, const DocumentLimits&) { return as_text(bytes); }

}  // namespace dlpv::scan::sources
