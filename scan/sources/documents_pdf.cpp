// PDF: the text of each page as poppler lays it out, one part per page.
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <climits>
#include <memory>
#include <mutex>

#include "scan/sources/documents.h"
#include "scan/sources/documents_text.h"

namespace dlpv::scan::sources {
namespace {

void ignore_message(const std::string&, void*) {}

// poppler writes its complaints about a damaged file to stderr, which is
// the caller's to write on.
void silence_poppler() {
  // The handler is global to poppler, so it is installed a single time, even when several threads
  // extract at once.
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function(ignore_message, nullptr); });
}

}  // namespace

Extracted extract_pdf(std::string_view bytes, const DocumentLimits& limits) {
  silence_poppler();
  Extracted out;
  // The loader takes its length as an int. This check comes before the cast below, which could
  // otherwise turn a larger size into a negative or wrong length.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    set_outcome(out, Outcome::kLimit, "a PDF past " + std::to_string(INT_MAX) + " bytes");
    return out;
  }
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!document) {
    set_outcome(out, Outcome::kDamaged, "not a readable PDF");
    return out;
  }
  if (document->is_locked()) {
    set_outcome(out, Outcome::kEncrypted, "an encrypted PDF (it needs its password)");
    return out;
  }
  TextWriter writer(out, limits);
  const int pages = document->pages();
  for (int index = 0; index < pages && !writer.full(); ++index) {
    // The limit is tested before the page is created. With max_pages at 2 and three pages, indexes
    // 0 and 1 are read, and index 2 sets kLimit while the text of the first two stays in out.
    if (static_cast<std::uint32_t>(index) >= limits.max_pages) {
      set_outcome(out, Outcome::kLimit, "more than " + std::to_string(limits.max_pages) + " pages");
      break;
    }
    std::unique_ptr<poppler::page> page(document->create_page(index));
    // One bad page does not end the loop: the outcome records it and later pages are still read.
    if (!page) {
      set_outcome(out, Outcome::kDamaged, "page " + std::to_string(index + 1) + " is unreadable");
      continue;
    }
    const poppler::byte_array text = page->text().to_utf8();
    // Indexes count from 0 and reported pages from 1. A page without text leaves an empty part,
    // which the next begin_part or the closing finish drops.
    writer.begin_part("", static_cast<std::uint32_t>(index) + 1);
    writer.append(std::string_view(text.data(), text.size()));
    writer.end_paragraph();
  }
  writer.finish();
  return out;
}

}  // namespace dlpv::scan::sources
