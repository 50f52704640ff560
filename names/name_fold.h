// How names are compared: the fold that list names and candidate words both
// pass through, the case-insensitive order the lists are sorted in, and the
// index of each list that candidate pieces are looked up in.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "checks/digits.h"
#include "interface/state.h"

namespace dlpv {

// Folds a NUL-terminated name in place and returns its new length. ASCII
// capitals become small letters; a two-byte sequence led by 0xC3 that is an
// accented Spanish letter becomes its base letter, any other loses one byte.
// The positions visited are those of the string as it was when the fold began.
std::size_t fold_name(unsigned char* name);

// Each position of the fold removes at most one byte, and a position can only
// remove while it still lies inside the shortened string, so a string of n
// bytes folds to at least n / 2 - 1 bytes. A longer string than this one
// therefore folds to more than the 127 bytes a record can hold and can never
// equal a list name.
inline constexpr std::size_t kLongestMatchableName = 2 * (kNameRecordSize - 1) + 2;

// Orders names by their bytes as unsigned values, 'A' to 'Z' taken as 'a' to
// 'z'; a prefix comes before the longer name.
int compare_names(const unsigned char* a, const unsigned char* b);

// The bytes at the start of every record that the sort reads a word at a
// time, those after the name's NUL among them (they count as 0 whatever they
// hold, but they must have been written).
inline constexpr std::size_t kSortKeyBytes = 16;

// Sorts a list in the order of compare_names.
void sort_names(NameRecord* list, std::int32_t count);

// Binary search of a sorted list.
bool list_contains(const NameRecord* list, std::int32_t count, const unsigned char* name);

// Nonzero when a byte of the word is below `bound` (at most 128): the high
// bit of the first such byte is the lowest bit set.
constexpr std::uint64_t bytes_below(std::uint64_t word, unsigned bound) {
  return (word - kEveryByte * bound) & ~word & (kEveryByte * 0x80);
}

// Nonzero when a byte of the word is c, the first such byte marked as above.
constexpr std::uint64_t bytes_equal(std::uint64_t word, unsigned char c) {
  return bytes_below(word ^ kEveryByte * c, 1);
}

// The longest name a record holds.
inline constexpr std::size_t kLongestName = kNameRecordSize - 1;

// A name as the index compares it: its folded bytes with every ASCII capital
// made small, then zeros to the end of the next word.
struct NameKey {
  std::uint64_t words[kLongestMatchableName / 8 + 1];
  // Above kLongestName for a name that folds to more than a record holds.
  std::size_t length;

  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(words); }
  const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(words); }
};

// The key of [begin, end), which holds no NUL: the bytes fold_name leaves of
// it, ASCII capitals made small, in one pass and without moving bytes. A
// piece longer than kLongestMatchableName is only marked as too long.
void fold_key(const unsigned char* begin, const unsigned char* end, NameKey& key);

// Builds the index of a list into an empty one (as zero-initialisation or
// release_name_index leaves it), or leaves it empty (null slots) when there
// is no room for it. The list's empty records are left out.
void build_name_index(const NameRecord* list, std::int32_t count, NameIndex& index);

// False when [begin, end) cannot be one of the index's names by its first
// two bytes alone: when neither is a 0xC3 they stay the key's first two
// bytes, made small, and no name of the index begins with those.
bool may_be_indexed(const NameIndex& index, const unsigned char* begin, const unsigned char* end);

// Whether the key is one of the index's names.
bool index_contains(const NameIndex& index, const NameKey& key);

}  // namespace dlpv
