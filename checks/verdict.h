// What a rule found: accepted, or rejected with the kind of fault, the place
// of the character at fault and, for a check character, what the rule
// expected there. Plain readings return it; the entry keeps only
// accepted(), so building one costs nothing once inlined.
#pragma once

#include <cstdint>

namespace dlpv {

enum class Fault : std::uint8_t {
  kNone,       // accepted
  kLength,     // too short or too long, or no text at all
  kFormat,     // a character that may not stand where it stands
  kDate,       // an embedded date that is not a calendar date
  kChecksum,   // a check character that does not match
  kComponent,  // a value missing from its table: country, prefix, area code, name
};

struct Verdict {
  Fault fault = Fault::kNone;
  // The 0-based place of the character at fault, or -1 where no one
  // character is (a wrong length, a whole value missing from a table).
  std::int32_t position = -1;
  // What failed, as it reads in a sentence: "check letter", "month",
  // "country code", "8 or 9 characters". Static text, never null when
  // rejected.
  const char* what = nullptr;
  // For a check character: the byte the rule expected at `position`, else -1.
  std::int32_t expected = -1;
  // For a length fault: the count the rule measured (characters, or digits
  // once separators are skipped), else -1.
  std::int32_t count = -1;

  constexpr bool accepted() const { return fault == Fault::kNone; }
};

inline constexpr Verdict kAccepted{};

constexpr Verdict length_fault(const char* what, std::int32_t count) {
  return {Fault::kLength, -1, what, -1, count};
}
constexpr Verdict format_fault(std::int32_t position, const char* what) {
  return {Fault::kFormat, position, what, -1, -1};
}
constexpr Verdict date_fault(std::int32_t position, const char* what) {
  return {Fault::kDate, position, what, -1, -1};
}
constexpr Verdict checksum_fault(std::int32_t position, const char* what, std::int32_t expected) {
  return {Fault::kChecksum, position, what, expected, -1};
}
constexpr Verdict component_fault(std::int32_t position, const char* what) {
  return {Fault::kComponent, position, what, -1, -1};
}

}  // namespace dlpv
