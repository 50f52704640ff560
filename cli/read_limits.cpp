/*
 * Carries the read limits from the command line to the input layer in two stages. Registration
 * binds the counts straight to numeric fields but the sizes to strings, because their suffixes
 * need parsing of their own. Once the command line is parsed, read_limits copies the limits and
 * converts each size string that was given over its field.
 */
#include "cli/read_limits.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include "scan/sinks/escape.h"

namespace dlpv::cli {

bool parse_size(const std::string& text, std::uint64_t& out) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars skips no blanks and takes no sign here, so "", " 4K" and "-1" fail, as do digits
  // past 64 bits.
  if (ec != std::errc() || ptr == text.data()) return false;
  unsigned shift = 0;
  if (ptr != end) {
    if (ptr + 1 != end) return false;
    // Setting bit 0x20 folds case: 'K' (0x4B) becomes 'k' (0x6B).
    switch (*ptr | 0x20) {
      case 'k':
        shift = 10;
        break;
      case 'm':
        shift = 20;
        break;
      case 'g':
        shift = 30;
        break;
      default:
        return false;
    }
  }
  // Tested before shifting, which would silently drop high bits: 17179869183G fits, 17179869184G
  // does not.
  if (shift != 0 && value > (UINT64_MAX >> shift)) return false;
  out = value << shift;
  return true;
}

// The options are bound by reference, so the struct must outlive the parsing.
void add_read_limit_options(CLI::App& command, ReadLimitOptions& options) {
  command.add_option("--max-nesting", options.limits.max_nesting,
                     "containers inside containers that are opened (default: 8)");
  command
      .add_option("--max-member-bytes", options.max_member_bytes,
                  "bytes one member may expand to (default: 1G)")
      ->type_name("SIZE");
  command
      .add_option("--max-file-bytes", options.max_file_bytes,
                  "bytes everything in one file may expand to (default: 4G)")
      ->type_name("SIZE");
  command.add_option("--max-ratio", options.limits.max_ratio,
                     "expanded bytes per byte of a file, once past 1M (default: 200; 0: none)");
  command.add_option("--max-entries", options.limits.max_entries,
                     "members read of one archive (default: 100000)");
  command
      .add_option("--max-document-bytes", options.max_document_bytes,
                  "bytes of a document read whole: office, PDF, HTML, mail (default: 256M)")
      ->type_name("SIZE");
}

bool read_limits(const ReadLimitOptions& options, scan::sources::Limits& out, std::string& error) {
  // Copied first, so that a size left empty keeps the value already in limits.
  out = options.limits;
  const std::pair<const char*, std::pair<const std::string*, std::uint64_t*>> sizes[] = {
      {"--max-member-bytes", {&options.max_member_bytes, &out.max_member_bytes}},
      {"--max-file-bytes", {&options.max_file_bytes, &out.max_file_bytes}},
      {"--max-document-bytes", {&options.max_document_bytes, &out.max_document_bytes}},
  };
  for (const auto& [flag, size] : sizes) {
    if (!size.first->empty() && !parse_size(*size.first, *size.second)) {
      error = std::string(flag) + ": '" + scan::sinks::text(*size.first) +
              "' is not a size such as 4096, 64K, 10M or 2G";
      return false;
    }
  }
  return true;
}

}  // namespace dlpv::cli
