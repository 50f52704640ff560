// The document extractors on any bytes: the first byte chooses the format,
// the rest is the document. Whatever it is, an extractor returns, within
// its limits, and its text is UTF-8 where the input's was.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/sources/documents.h"

using namespace dlpv::scan::sources;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  DocumentLimits limits;
  limits.max_text_bytes = 1 << 20;
  limits.max_part_bytes = 4 << 20;
  limits.max_expanded_bytes = 8 << 20;
  limits.max_pages = 64;
  limits.max_entries = 256;
  Extracted out;
  switch (data[0] % 5) {
    case 0:
      (void)is_office_package(bytes);
      out = extract_office(bytes, limits);
      break;
    case 1:
      out = extract_pdf(bytes, limits);
      break;
    case 2:
      out = extract_markup(bytes, true, limits);
      break;
    case 3:
      out = extract_markup(bytes, false, limits);
      break;
    default:
      out = extract_email(bytes, limits);
      break;
  }
  std::uint64_t text = 0;
  for (const TextPart& part : out.parts) text += part.text.size();
  if (text > limits.max_text_bytes) __builtin_trap();
  return 0;
}
