// The table from entity type code to validator.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "checks/verdict.h"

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
using Explainer = Verdict (*)(std::uint32_t code, unsigned char* text, std::int32_t text_len);

struct Row {
  RowKind kind = RowKind::kNoValidator;
  Precondition precondition = Precondition::kNone;
  Entry entry = nullptr;
  Explainer explain = nullptr;        // the plain reading behind the entry
  const char* validator = nullptr;    // the validator's name, or the date check applied
  const char* name = nullptr;         // the code's own name: IBAN, SPAIN_DNI, AUSTRIA_PHONE
  const char* description = nullptr;  // what the code identifies, for --list
  const char* layout = nullptr;       // how a candidate is written: "DDDDDDDD-L (hyphen required)"
  // The validator writes into its candidate (codes 123 and 125); every
  // other one only reads, so its candidate may lie in read-only memory.
  bool writes_candidate = false;
};

// Another name a code answers to, kept from an earlier naming.
struct CodeAlias {
  std::uint32_t code;
  const char* name;
};

// The row of a code, or nullptr when the code is outside 101..370.
const Row* row_of(std::uint32_t code);

// Every alias, ordered by code.
std::span<const CodeAlias> code_aliases();

// Runs the code's row on the candidate: the whole behaviour of the exported
// validation entry.
int dispatch(std::uint32_t code, unsigned char* text, std::int32_t text_len);

// The same judgement by the plain readings, with the reason for a reject: a
// failed precondition is a length (or, for a null text, a length of none)
// fault. accepted() is dispatch()'s answer on every candidate, and the
// candidate is written exactly as dispatch() writes it. A code that selects
// no validator is accepted (has_validator tells such codes apart).
Verdict explain(std::uint32_t code, unsigned char* text, std::int32_t text_len);

// Whether the code selects a validator (or a date check) at all.
bool has_validator(std::uint32_t code);

// The number of codes that select a validator, and of distinct validators
// (the date checks applied directly not counted).
std::size_t code_count();
std::size_t validator_count();

}  // namespace dlpv
