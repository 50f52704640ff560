// The table from entity type code to validator.
#pragma once

#include <array>
#include <cstdint>

namespace dlpv {

inline constexpr std::uint32_t kFirstCode = 101;
inline constexpr std::uint32_t kLastCode = 370;
inline constexpr std::size_t kRowCount = kLastCode - kFirstCode + 1;

// A test at dispatch, applied before the validator runs; a failed test is the
// answer 0.
enum class Precondition : std::uint8_t {
  kNone,
  kLengthIs10,
  kLengthIs11,
  kLengthAtLeast6,
  kTextAndLengthIs14,
  kText,
};

enum class RowKind : std::uint8_t {
  kNoValidator,  // the code selects nothing: answered 1
  kValidator,
};

using Entry = int (*)(std::uint32_t code, unsigned char* text, std::int32_t text_len);

struct Row {
  RowKind kind = RowKind::kNoValidator;
  Precondition precondition = Precondition::kNone;
  Entry entry = nullptr;
  const char* validator = nullptr;    // the validator's name, or the date check applied
  const char* description = nullptr;  // what the code identifies, for --list
};

// The row of a code, or nullptr when the code is outside 101..370.
const Row* row_of(std::uint32_t code);

// Runs the code's row on the candidate: the whole behaviour of the exported
// validation entry.
int dispatch(std::uint32_t code, unsigned char* text, std::int32_t text_len);

}  // namespace dlpv
