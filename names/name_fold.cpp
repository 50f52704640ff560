// The fold reduces the accented letters of Spanish names, written in UTF-8 as
// 0xC3 followed by one byte, to their base letters, so that JOSÉ, José and jose
// are one name; the order then ignores ASCII case, which the fold leaves
// behind on the byte after a folded letter.
#include "names/name_fold.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>

#include "checks/ascii.h"

namespace dlpv {

namespace {

constexpr unsigned char kUtf8Lead = 0xC3;
// The bytes where the fold of a name can begin to change it.
constexpr std::array<bool, 256> kFoldStart = [] {
  std::array<bool, 256> t{};
  for (std::size_t b = 'A'; b <= 'Z'; ++b) t[b] = true;
  t[kUtf8Lead] = true;
  return t;
}();

// The base letter of each second byte after 0xC3, or 0 where there is none.
constexpr std::array<unsigned char, 256> kBaseLetter = [] {
  std::array<unsigned char, 256> t{};
  const auto fold_to = [&t](unsigned char letter, std::initializer_list<std::size_t> seconds) {
    for (std::size_t b : seconds) t[b] = letter;
  };
  fold_to('a', {0x80, 0x81, 0xA0, 0xA1});              // À Á à á
  fold_to('e', {0x88, 0x89, 0xA8, 0xA9});              // È É è é
  fold_to('i', {0x8C, 0x8D, 0xAC, 0xAD});              // Ì Í ì í
  fold_to('n', {0x91, 0xB1});                          // Ñ ñ
  fold_to('o', {0x92, 0x93, 0xB2, 0xB3});              // Ò Ó ò ó
  fold_to('u', {0x99, 0x9A, 0x9C, 0xB9, 0xBA, 0xBC});  // Ù Ú Ü ù ú ü
  return t;
}();
static_assert(kBaseLetter.size() == 256);

// to_lower of every byte, one load in the candidate's fold.
constexpr std::array<unsigned char, 256> kSmall = [] {
  std::array<unsigned char, 256> t{};
  for (std::size_t b = 0; b < t.size(); ++b) t[b] = to_lower(static_cast<unsigned char>(b));
  return t;
}();
static_assert(kSmall.size() == 256);

// The first sixteen bytes of a name as the order sees them, packed so that
// comparing keys compares those bytes; the bytes after the NUL count 0.
struct SortEntry {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t index;
};

constexpr std::size_t kKeyBytes = kSortKeyBytes;

// Every lane of 'A' to 'Z' made small; the sums stay inside their lanes.
constexpr std::uint64_t small_lanes(std::uint64_t word) {
  const std::uint64_t low_seven = word & (0x7F * kEveryByte);
  const std::uint64_t from_a = low_seven + (0x80 - 'A') * kEveryByte;
  const std::uint64_t past_z = low_seven + (0x7F - 'Z') * kEveryByte;
  const std::uint64_t capital = from_a & ~past_z & ~word & kHighBitOfEachByte;
  return word | capital >> 2;
}
static_assert(small_lanes(0x5B5A41407A615A41) == 0x5B7A61407A617A61);
static_assert(small_lanes(0xDAC1C3E2FF807F00) == 0xDAC1C3E2FF807F00);

// The lanes before a word's first NUL made small, the lanes from the NUL on
// zero; `ended` tells whether the word held a NUL.
std::uint64_t small_lanes_to_nul(std::uint64_t word, bool& ended) {
  if (const std::uint64_t nul = bytes_below(word, 1)) {
    ended = true;
    word &= ((nul & (~nul + 1)) >> 7) - 1;
  }
  return small_lanes(word);
}

SortEntry sort_entry(const unsigned char* name, std::uint32_t index) {
  // A name's record holds at least kKeyBytes bytes, whatever its length.
  static_assert(kNameRecordSize >= kKeyBytes && kKeyBytes == 16);
  bool ended = false;
  const std::uint64_t first = small_lanes_to_nul(load_word(name), ended);
  const std::uint64_t second = ended ? 0 : small_lanes_to_nul(load_word(name + 8), ended);
  // The first byte highest, so that the words compare as the bytes do.
  return {byte_reversed(first), byte_reversed(second), index};
}

// Where the key's bytes end, zeros follow to the end of the next word.
void pad_key(NameKey& key) {
  static_assert(sizeof key.words >= kLongestMatchableName + 8);
  std::memset(key.bytes() + key.length, 0, 8);
}

std::size_t key_words(const NameKey& key) { return (key.length + 7) / 8; }

std::uint64_t key_hash(const NameKey& key) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
  std::uint64_t h = key.length;
  for (std::size_t i = 0, n = key_words(key); i < n; ++i) h = (h ^ key.words[i]) * kMultiplier;
  return h ^ h >> 29;
}

// The key's length in the lowest byte, which is never 0 for a key the index
// holds; other bits of its hash above it.
std::uint32_t key_tag(const NameKey& key, std::uint64_t hash) {
  return static_cast<std::uint32_t>((hash >> 32 & ~std::uint64_t{0xFF}) | key.length);
}

bool same_words(const std::uint64_t* stored, const NameKey& key) {
  for (std::size_t i = 0, n = key_words(key); i < n; ++i)
    if (stored[i] != key.words[i]) return false;
  return true;
}

}  // namespace

std::size_t fold_name(unsigned char* name) {
  const std::size_t n = std::strlen(reinterpret_cast<const char*>(name));
  std::size_t length = n;
  // Until the first capital or 0xC3 no position changes anything, and the
  // string is as it began.
  std::size_t i = 0;
  while (i < n && !kFoldStart[name[i]]) ++i;
  for (; i < n; ++i) {
    if (is_upper(name[i])) {
      name[i] = to_lower(name[i]);
      continue;
    }
    // At position 0 the pair is the first two bytes; later it ends at i.
    const std::size_t lead = i == 0 ? 0 : i - 1;
    if (name[lead] != kUtf8Lead) continue;
    const std::size_t kept = i == 0 ? 0 : i;
    const std::size_t removed = i == 0 ? 1 : i - 1;
    if (const unsigned char letter = kBaseLetter[name[lead + 1]]) name[kept] = letter;
    // A lone 0xC3 has only the terminating NUL after it, which stays.
    if (removed >= length) continue;
    std::memmove(name + removed, name + removed + 1, length - removed);
    --length;
  }
  return length;
}

int compare_names(const unsigned char* a, const unsigned char* b) {
  for (;; ++a, ++b) {
    const unsigned char x = to_lower(*a);
    const unsigned char y = to_lower(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == '\0') return 0;
  }
}

void sort_names(NameRecord* list, std::int32_t count) {
  if (count < 2) return;
  const auto n = static_cast<std::size_t>(count);
  const auto text = [](const NameRecord& r) {
    return reinterpret_cast<const unsigned char*>(r.text);
  };
  // A short list sorts its keys on the stack.
  constexpr std::size_t kKeysOnStack = 256;
  SortEntry on_stack[kKeysOnStack];
  std::unique_ptr<SortEntry[]> on_heap;
  SortEntry* order = on_stack;
  if (n > kKeysOnStack) {
    on_heap.reset(new (std::nothrow) SortEntry[n]);
    order = on_heap.get();
  }
  if (order == nullptr) {
    // Without room for the keys, move the records themselves.
    std::sort(list, list + n, [&](const NameRecord& a, const NameRecord& b) {
      return compare_names(text(a), text(b)) < 0;
    });
    return;
  }
  // Sorting small keys and moving each record once afterwards is several
  // times faster than sorting the 128-byte records.
  for (std::size_t i = 0; i < n; ++i)
    order[i] = sort_entry(text(list[i]), static_cast<std::uint32_t>(i));
  std::sort(order, order + n, [&](const SortEntry& a, const SortEntry& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    // Equal keys with a NUL among their bytes are equal names.
    if ((a.low & 0xff) == 0) return false;
    return compare_names(text(list[a.index]) + kKeyBytes, text(list[b.index]) + kKeyBytes) < 0;
  });
  // Position j receives record order[j].index: follow each cycle of that
  // permutation with one record held aside. Only the name moves, not the
  // bytes of its record after the NUL.
  const auto move_name = [](NameRecord& to, const NameRecord& from) {
    std::memcpy(to.text, from.text, std::strlen(from.text) + 1);
  };
  for (std::size_t start = 0; start < n; ++start) {
    if (order[start].index == start) continue;
    NameRecord held;
    move_name(held, list[start]);
    std::size_t j = start;
    for (;;) {
      const std::size_t from = order[j].index;
      order[j].index = static_cast<std::uint32_t>(j);
      if (from == start) {
        move_name(list[j], held);
        break;
      }
      move_name(list[j], list[from]);
      j = from;
    }
  }
}

bool list_contains(const NameRecord* list, std::int32_t count, const unsigned char* name) {
  std::int32_t low = 0;
  std::int32_t high = count;
  while (low < high) {
    const std::int32_t mid = low + (high - low) / 2;
    const int c = compare_names(reinterpret_cast<const unsigned char*>(list[mid].text), name);
    if (c == 0) return true;
    if (c < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return false;
}

// fold_name visits each position of the string as it began, and a removal
// moves the rest of the string one place towards the front; read against the
// original bytes, that leaves these rules. A 0xC3 and the byte after it,
// unless that is a capital, become that byte's base letter, or the byte
// itself where it has none; the byte that follows a pair is not visited (its
// case stays, which the key ignores). At position 0 the pair is the first
// two bytes whatever the second is, and where that has no base letter the
// 0xC3 stays, to pair with the byte after. A last 0xC3 stays unless
// something was removed before it: then the positions visited reach the
// NUL, which the 0xC3 pairs with and goes.
void fold_key(const unsigned char* begin, const unsigned char* end, NameKey& key) {
  if (static_cast<std::size_t>(end - begin) > kLongestMatchableName) {
    key.length = kLongestName + 1;
    return;
  }
  unsigned char* out = key.bytes();
  bool removed = false;
  // A 0xC3 followed by [after, end): the pair, or the 0xC3 alone. Returns
  // where the bytes not yet taken begin.
  const auto lead = [&](const unsigned char* after) {
    if (after == end) {
      if (!removed) *out++ = kUtf8Lead;
      return end;
    }
    if (is_upper(*after)) {
      *out++ = kUtf8Lead;
      return after;
    }
    const unsigned char letter = kBaseLetter[*after];
    *out++ = letter != 0 ? letter : *after;
    removed = true;
    return after + 1;
  };
  const unsigned char* s = begin;
  if (end - begin >= 2 && *begin == kUtf8Lead) {
    removed = true;
    if (const unsigned char letter = kBaseLetter[begin[1]]) {
      *out++ = letter;
      s = begin + 2;
    } else {
      s = lead(begin + 2);
    }
  }
  for (;;) {
    while (s != end && *s != kUtf8Lead) *out++ = kSmall[*s++];
    if (s == end) break;
    s = lead(s + 1);
  }
  key.length = static_cast<std::size_t>(out - key.bytes());
  pad_key(key);
}

void build_name_index(const NameRecord* list, std::int32_t count, NameIndex& index) {
  index.slots = nullptr;
  index.keys = nullptr;
  index.mask = 0;
  if (count <= 0) return;
  const auto n = static_cast<std::size_t>(count);
  // At most half the slots are taken, so that a miss ends soon.
  std::size_t slot_count = 2;
  while (slot_count < 2 * n) slot_count *= 2;
  std::size_t word_count = 0;
  for (std::size_t i = 0; i < n; ++i) word_count += (std::strlen(list[i].text) + 7) / 8;
  // Offsets are 32 bits: ten million names of 127 bytes take a twentieth of that.
  if (word_count > std::numeric_limits<std::uint32_t>::max()) return;
  auto* slots = static_cast<NameIndex::Slot*>(std::calloc(slot_count, sizeof(NameIndex::Slot)));
  auto* keys = static_cast<std::uint64_t*>(
      std::malloc(std::max<std::size_t>(word_count, 1) * sizeof(std::uint64_t)));
  if (slots == nullptr || keys == nullptr) {
    std::free(slots);
    std::free(keys);
    return;
  }
  index.slots = slots;
  index.keys = keys;
  index.mask = slot_count - 1;
  std::size_t used = 0;
  NameKey key;
  for (std::size_t i = 0; i < n; ++i) {
    const auto* text = reinterpret_cast<const unsigned char*>(list[i].text);
    key.length = std::strlen(list[i].text);
    if (key.length == 0) continue;
    std::memcpy(key.bytes(), text, key.length);
    pad_key(key);
    for (std::size_t w = 0, words = key_words(key); w < words; ++w)
      key.words[w] = small_lanes(key.words[w]);
    const std::uint64_t hash = key_hash(key);
    const std::uint32_t tag = key_tag(key, hash);
    std::size_t s = static_cast<std::size_t>(hash) & index.mask;
    for (; slots[s].tag != 0; s = (s + 1) & index.mask)
      if (slots[s].tag == tag && same_words(keys + slots[s].offset, key)) break;
    if (slots[s].tag != 0) continue;  // a name listed twice
    slots[s] = {tag, static_cast<std::uint32_t>(used)};
    if (key.length >= 2) {
      const unsigned opening = key.bytes()[0] * 256u + key.bytes()[1];
      index.openings[opening / 64] |= std::uint64_t{1} << (opening % 64);
    }
    std::memcpy(keys + used, key.words, key_words(key) * sizeof(std::uint64_t));
    used += key_words(key);
  }
}

bool may_be_indexed(const NameIndex& index, const unsigned char* begin, const unsigned char* end) {
  if (end - begin < 2 || begin[0] == kUtf8Lead || begin[1] == kUtf8Lead) return true;
  const unsigned opening = kSmall[begin[0]] * 256u + kSmall[begin[1]];
  return (index.openings[opening / 64] >> (opening % 64) & 1) != 0;
}

bool index_contains(const NameIndex& index, const NameKey& key) {
  const std::uint64_t hash = key_hash(key);
  const std::uint32_t tag = key_tag(key, hash);
  for (std::size_t s = static_cast<std::size_t>(hash) & index.mask;; s = (s + 1) & index.mask) {
    const NameIndex::Slot& slot = index.slots[s];
    if (slot.tag == 0) return false;
    if (slot.tag == tag && same_words(index.keys + slot.offset, key)) return true;
  }
}

}  // namespace dlpv
