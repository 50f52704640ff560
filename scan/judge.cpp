#include "scan/judge.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>

#include "checks/ascii.h"
#include "interface/core.h"
#include "scan/profiles.h"

namespace dlpv::scan {
namespace {

// Scores: a weak rule starts low and a strong one medium; a context word
// lifts by a level (a little less the further it is), negative context
// lowers by one, and a candidate that fails a reader's check stays low.
constexpr int kWeakBase = 30;
constexpr int kByFormBase = 28;  // below a weak rule's, so that a more specific code wins a tie
constexpr int kStrongBase = 60;
constexpr int kContextLift = 30;
constexpr int kNegativeDrop = 30;
constexpr int kImplausibleCeiling = 20;
constexpr int kMediumFrom = 50;
constexpr int kHighFrom = 80;
// A weak rule's finding never reaches high: its layout passes too often by
// chance for one word to vouch for it.
constexpr int kWeakCeiling = kHighFrom - 1;

// How far the judge reads a token on either side of a candidate to see what it
// is part of.
constexpr std::size_t kTokenReach = 64;

bool is_hex(unsigned char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool ends_cell(unsigned char c) { return c == '|' || c == '\t'; }

// Words for context: runs of ASCII letters and digits and of letters beyond
// ASCII. Latin-1 punctuation (UTF-8 0xC2 ..., and × ÷) breaks a word like
// ASCII punctuation; any other byte of 128 or more is taken as a letter, so
// that text in other scripts and bytes that are not UTF-8 stay inside a word
// rather than making words of their pieces. A word is compared with the
// listed ones by a hash of its folded bytes (ASCII and Latin-1 capitals made
// small, as many bytes as it has) and, where the hash agrees, by the bytes
// themselves.
struct Word {
  std::size_t begin;
  std::size_t end;
  std::uint64_t key;  // the hash of its first kLongestListedWord folded bytes
  // The phrases that may begin with it (by the key alone), or none.
  std::span<const std::uint32_t> phrases;
};

// No listed word folds to more bytes than this (the dictionary checks it), so
// that a longer word in the text is told apart by its size alone.
constexpr std::size_t kLongestListedWord = 40;
// A word's key: its first kLongestListedWord folded bytes, eight to a lane
// word (the first byte lowest, the rest of the last word zero: no folded byte
// is 0), each word mixed in by one multiplication. Made a byte at a time as a
// word is read, or a lane word at a time from ASCII text: the same key.
constexpr std::uint64_t kKeySeed = 0x9E3779B97F4A7C15;
constexpr std::uint64_t mix_key(std::uint64_t key, std::uint64_t lanes) {
  return (key ^ lanes) * 0xBF58476D1CE4E5B9;
}

class KeyMaker {
 public:
  void take(unsigned char c) {
    if (size_ < kLongestListedWord) {
      lanes_ |= std::uint64_t{c} << (8 * (size_ % 8));
      if (size_ % 8 == 7) {
        key_ = mix_key(key_, lanes_);
        lanes_ = 0;
      }
    }
    ++size_;
  }
  std::uint64_t key() const { return lanes_ != 0 ? mix_key(key_, lanes_) : key_; }

 private:
  std::uint64_t key_ = kKeySeed;
  std::uint64_t lanes_ = 0;
  std::size_t size_ = 0;
};

// What a byte is to words: a part of one, a break, or the lead byte of a
// Latin-1 character, which its next byte makes a break or a letter.
enum class WordByte : std::uint8_t { kPart, kBreak, kLeadC2, kLeadC3 };
constexpr auto kWordBytes = [] {
  std::array<WordByte, 256> kinds{};
  for (unsigned c = 0; c < 0x80; ++c)
    kinds[c] = is_alnum(static_cast<unsigned char>(c)) ? WordByte::kPart : WordByte::kBreak;
  kinds[0xC2] = WordByte::kLeadC2;
  kinds[0xC3] = WordByte::kLeadC3;
  return kinds;
}();

// The width of the separator at data[i], or 0 when a word byte is there.
std::size_t separator_width(const unsigned char* data, std::size_t i, std::size_t to) {
  switch (kWordBytes[data[i]]) {
    case WordByte::kPart:
      return 0;
    case WordByte::kBreak:
      return 1;
    case WordByte::kLeadC2:
      return i + 1 < to && (data[i + 1] & 0xC0) == 0x80 ? 2 : 1;
    case WordByte::kLeadC3:
      return i + 1 < to && (data[i + 1] == 0x97 || data[i + 1] == 0xB7) ? 2 : 0;
  }
  return 0;
}

bool word_byte_at(const unsigned char* data, std::size_t size, std::size_t i) {
  return i < size && separator_width(data, i, size) == 0;
}

// Hands the folded byte of the word byte at data[i] to take, with the next
// where the two are a Latin-1 capital (0xC3 then 0x80 to 0x9E, made small in
// the second), and returns where the next word byte is. No such second byte
// begins a separator, so a word never ends between the two.
template <typename Take>
std::size_t fold_at(const unsigned char* data, std::size_t i, std::size_t to, Take&& take) {
  const unsigned char c = to_lower(data[i]);
  take(c);
  if (c == 0xC3 && i + 1 < to && data[i + 1] >= 0x80 && data[i + 1] <= 0x9E) {
    take(static_cast<unsigned char>(data[i + 1] + 0x20));
    return i + 2;
  }
  return i + 1;
}

template <typename Take>
void fold(const unsigned char* data, std::size_t begin, std::size_t end, Take&& take) {
  for (std::size_t i = begin; i < end;) i = fold_at(data, i, end, take);
}

bool folds_to(const unsigned char* data, const Word& word, std::string_view folded) {
  if (word.end - word.begin != folded.size()) return false;
  std::size_t k = 0;
  bool same = true;
  fold(data, word.begin, word.end, [&](unsigned char c) {
    same = same && static_cast<unsigned char>(folded[k]) == c;
    ++k;
  });
  return same;
}

// Appends the whole words of [from, to): a word cut by either end is left out.
void words_of(const unsigned char* data, std::size_t size, std::size_t from, std::size_t to,
              std::vector<Word>& out) {
  std::size_t i = from;
  // A word that began before the range is not a whole word of it.
  if (i > 0 && i < to && word_byte_at(data, size, i - 1) && word_byte_at(data, size, i))
    while (i < to && word_byte_at(data, size, i)) ++i;
  while (i < to) {
    const std::size_t width = separator_width(data, i, to);
    if (width != 0) {
      i += width;
      continue;
    }
    const std::size_t begin = i;
    KeyMaker key;
    auto take = [&key](unsigned char c) { key.take(c); };
    while (i < to && separator_width(data, i, to) == 0) i = fold_at(data, i, to, take);
    if (i == to && word_byte_at(data, size, to)) break;  // runs on past the range
    out.push_back({begin, i, key.key(), {}});
  }
}

// words_of for a range of ASCII bytes, or false (nothing appended) where it
// holds another byte or is longer than kLongestRange: the word bytes found a
// lane word at a time and the words read off their bits, each folded and
// keyed a lane word at a time, with no test of a byte for each way a word
// may end.
bool ascii_words_of(const unsigned char* data, std::size_t size, std::size_t from, std::size_t to,
                    std::vector<Word>& out) {
  constexpr std::size_t kLongestRange = 128;
  const std::size_t n = to - from;
  if (from >= to || n > kLongestRange) return false;
  // The eight bytes from data + at, those past the end read as 0.
  auto lanes_at = [&](std::size_t at) {
    if (at + 8 <= size) return load_word(data + at);
    std::uint64_t lanes = 0;
    for (std::size_t k = 0; at + k < size && k < 8; ++k)
      lanes |= std::uint64_t{data[at + k]} << (8 * k);
    return lanes;
  };
  std::uint64_t bits[2] = {0, 0};  // bit k: data[from + k] is a letter or digit
  for (std::size_t k = 0; k < n; k += 8) {
    const std::uint64_t lanes = lanes_at(from + k);
    const std::uint64_t inside = n - k >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n - k)) - 1;
    if ((marked_bytes(lanes & kHighBitOfEachByte) & inside) != 0) return false;
    bits[k / 64] |= (std::uint64_t{marked_bytes(alnum_bytes(lanes))} & inside) << (k % 64);
  }
  // The first place at or after k whose bit is set (or clear), or n.
  auto next = [&](std::size_t k, bool set) {
    for (std::size_t w = k / 64; w < 2; ++w) {
      const std::uint64_t word = set ? bits[w] : ~bits[w];
      const std::uint64_t after = w == k / 64 ? word & (~std::uint64_t{0} << (k % 64)) : word;
      if (after != 0)
        return std::min(n, w * 64 + static_cast<std::size_t>(std::countr_zero(after)));
    }
    return n;
  };
  std::size_t k = 0;
  // A word that began before the range is not a whole word of it.
  if (from > 0 && word_byte_at(data, size, from - 1) && (bits[0] & 1) != 0) k = next(0, false);
  for (;;) {
    const std::size_t begin = next(k, true);
    if (begin >= n) break;
    const std::size_t end = next(begin, false);
    if (end == n && word_byte_at(data, size, to)) break;  // runs on past the range
    const std::size_t keyed = std::min(end - begin, kLongestListedWord);
    std::uint64_t key = kKeySeed;
    for (std::size_t j = 0; j < keyed; j += 8) {
      std::uint64_t lanes = lanes_at(from + begin + j);
      if (keyed - j < 8) lanes &= (std::uint64_t{1} << (8 * (keyed - j))) - 1;
      key = mix_key(key, lanes | (bytes_in_range(lanes, 'A', 'Z') >> 2));  // capitals made small
    }
    out.push_back({from + begin, from + end, key, {}});
    k = end;
  }
  return true;
}

// The context words of every code, by their first word.
struct Phrase {
  std::vector<std::string> words;  // folded
  std::vector<std::uint64_t> keys;
  std::bitset<kRowCount> codes;
  std::string listed;  // as the profile writes it
};

class Dictionary {
 public:
  Dictionary() {
    for (const Profile& profile : profile_rows()) {
      add_all(profile, group_words(profile.group));
      add_all(profile, profile.words);
    }
    // An open-addressed table of the first words' keys, a quarter full at
    // most, each slot naming its run of phrases in starting_.
    std::size_t slots = 16;
    while (slots < 4 * phrases_.size()) slots *= 2;
    slots_.assign(slots, Slot{});
    mask_ = slots - 1;
    std::vector<std::vector<std::uint32_t>> by_slot(slots);
    for (std::size_t p = 0; p < phrases_.size(); ++p) {
      std::size_t s = slot_of(phrases_[p]->keys.front());
      while (!by_slot[s].empty() && slots_[s].key != phrases_[p]->keys.front()) s = (s + 1) & mask_;
      slots_[s].key = phrases_[p]->keys.front();
      by_slot[s].push_back(static_cast<std::uint32_t>(p));
      const std::size_t bit = filter_bit(phrases_[p]->keys.front());
      filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    for (std::size_t s = 0; s < slots; ++s) {
      slots_[s].first = static_cast<std::uint32_t>(starting_.size());
      slots_[s].count = static_cast<std::uint32_t>(by_slot[s].size());
      starting_.insert(starting_.end(), by_slot[s].begin(), by_slot[s].end());
    }
  }

  // The phrases whose first word has this key, in the order they were listed.
  std::span<const std::uint32_t> starting_with(std::uint64_t key) const {
    const std::size_t bit = filter_bit(key);
    if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) return {};  // most words of the text
    for (std::size_t s = slot_of(key);; s = (s + 1) & mask_) {
      const Slot& slot = slots_[s];
      if (slot.count == 0) return {};
      if (slot.key == key) return {starting_.data() + slot.first, slot.count};
    }
  }

  // The phrase of the code that starts at words[i], the longest if several.
  const Phrase* match(const unsigned char* data, const std::vector<Word>& words, std::size_t i,
                      std::uint32_t code) const {
    const Phrase* best = nullptr;
    for (std::uint32_t index : words[i].phrases) {
      const Phrase& phrase = *phrases_[index];
      if (!phrase.codes.test(code - kFirstCode)) continue;
      if (i + phrase.words.size() > words.size()) continue;
      bool same = true;
      for (std::size_t k = 0; same && k < phrase.words.size(); ++k)
        same = words[i + k].key == phrase.keys[k] && folds_to(data, words[i + k], phrase.words[k]);
      if (same && (best == nullptr || phrase.words.size() > best->words.size())) best = &phrase;
    }
    return best;
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;  // 0: empty
  };

  static std::uint64_t mixed(std::uint64_t key) { return key * 0x9E3779B97F4A7C15; }
  std::size_t slot_of(std::uint64_t key) const {
    return static_cast<std::size_t>(mixed(key) >> 40) & mask_;
  }
  // A bit per first word's key in a few cache lines: one load tells most
  // words of a text from every listed one.
  static constexpr std::size_t kFilterBits = 4096;
  static std::size_t filter_bit(std::uint64_t key) {
    return static_cast<std::size_t>(mixed(key) >> (64 - std::bit_width(kFilterBits - 1)));
  }

  void add_all(const Profile& profile, std::string_view list) {
    while (!list.empty()) {
      const std::size_t bar = list.find('|');
      add(profile, list.substr(0, bar));
      list = bar == std::string_view::npos ? std::string_view{} : list.substr(bar + 1);
    }
  }
  void add(const Profile& profile, std::string_view listed) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(listed.data());
    std::vector<Word> words;
    words_of(bytes, listed.size(), 0, listed.size(), words);
    if (words.empty()) return;
    std::vector<std::string> folded;
    std::vector<std::uint64_t> keys;
    for (const Word& w : words) {
      if (w.end - w.begin > kLongestListedWord)
        throw std::logic_error("a context word longer than kLongestListedWord");
      folded.emplace_back();
      fold(bytes, w.begin, w.end, [&](unsigned char c) { folded.back() += static_cast<char>(c); });
      keys.push_back(w.key);
    }
    Phrase* phrase = nullptr;
    for (auto& p : phrases_)
      if (p->words == folded) phrase = p.get();
    if (phrase == nullptr) {
      phrases_.push_back(std::make_unique<Phrase>(Phrase{folded, keys, {}, std::string(listed)}));
      phrase = phrases_.back().get();
    }
    for (std::uint32_t c = profile.first_code; c <= profile.last_code; ++c)
      if (c >= kFirstCode && c <= kLastCode) phrase->codes.set(c - kFirstCode);
  }

  std::vector<std::unique_ptr<Phrase>> phrases_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> starting_;
  std::size_t mask_ = 0;
  std::array<std::uint64_t, kFilterBits / 64> filter_{};
};

const Dictionary& dictionary() {
  static const Dictionary d;
  return d;
}

// The bytes where the context before a candidate may end: a line feed and
// the ends of cells.
constexpr auto kEndsContext = [] {
  std::array<bool, 256> ends{};
  ends['\n'] = ends['|'] = ends['\t'] = true;
  return ends;
}();

// Where the context before a candidate at `start` begins: kContextBefore
// bytes back at most, not across a blank line, and no further than the cell
// left of the candidate's.
std::size_t context_from(const unsigned char* data, std::size_t start) {
  const std::size_t limit = start > kContextBefore ? start - kContextBefore : 0;
  int cells = 0;
  bool blank_since_feed = false;
  std::size_t later_feed = 0;
  for (std::size_t i = start; i > limit; --i) {
    const unsigned char c = data[i - 1];
    if (!kEndsContext[c]) {
      blank_since_feed = blank_since_feed && is_blank(c);
      continue;
    }
    if (c == '\n') {
      if (blank_since_feed) return later_feed + 1;
      blank_since_feed = true;
      later_feed = i - 1;
    } else if (!is_blank(c)) {
      blank_since_feed = false;
    }
    if (ends_cell(c) && ++cells == 2) return i;
  }
  return limit;
}

// Where the context after a candidate ending at `end` stops: at the end of
// its line, since a word on the next line labels what follows it there.
std::size_t context_to(const unsigned char* data, std::size_t size, std::size_t end) {
  const std::size_t limit = std::min(size, end + kContextAfter);
  for (std::size_t i = end; i < limit; ++i) {
    if (ends_cell(data[i]) || data[i] == '\n') return i;
  }
  return limit;
}

bool ends_its_line(const unsigned char* data, std::size_t from, std::size_t to) {
  const void* feed = std::memchr(data + from, '\n', to - from);
  if (feed == nullptr) return true;
  for (const unsigned char* p = data + from; p < static_cast<const unsigned char*>(feed); ++p)
    if (is_alnum(*p) || *p >= 0x80) return false;
  return true;
}

// The whole words of the context on either side of a span, each with the
// phrases that may begin with it: what every code that found the span reads.
struct ContextWords {
  std::vector<Word> before;
  std::vector<Word> after;
};

void read_context_words(const unsigned char* data, std::size_t size, std::size_t start,
                        std::size_t end, bool plain, ContextWords& out) {
  out.before.clear();
  out.after.clear();
  const std::size_t from = context_from(data, start);
  if (plain || !ascii_words_of(data, size, from, start, out.before))
    words_of(data, size, from, start, out.before);
  const std::size_t to = context_to(data, size, end);
  if (plain || !ascii_words_of(data, size, end, to, out.after))
    words_of(data, size, end, to, out.after);
  const Dictionary& words = dictionary();
  for (Word& w : out.before) w.phrases = words.starting_with(w.key);
  for (Word& w : out.after) w.phrases = words.starting_with(w.key);
}

struct Context {
  const Phrase* phrase = nullptr;
  std::int32_t distance = 0;
};

Context context_of(const unsigned char* data, const ContextWords& around, std::size_t start,
                   std::size_t end, std::uint32_t code) {
  Context best;
  std::size_t best_gap = SIZE_MAX;
  const std::vector<Word>& before = around.before;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].phrases.empty()) continue;
    const Phrase* phrase = dictionary().match(data, before, i, code);
    if (phrase == nullptr) continue;
    const std::size_t word_end = before[i + phrase->words.size() - 1].end;
    // A word on an earlier line labels the candidate only if it ends its
    // line ("IBAN:" above the number), not when a value of its own follows.
    if (!ends_its_line(data, word_end, start)) continue;
    const std::size_t gap = start - word_end;
    if (gap <= best_gap) {  // the nearest one; the longest at one place
      best_gap = gap;
      best = {phrase, -static_cast<std::int32_t>(gap)};
    }
  }
  const std::vector<Word>& after = around.after;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i].phrases.empty()) continue;
    const Phrase* phrase = dictionary().match(data, after, i, code);
    if (phrase == nullptr) continue;
    const std::size_t gap = after[i].begin - end;
    if (gap < best_gap) best = {phrase, static_cast<std::int32_t>(gap)};
    break;  // the first after it is the nearest
  }
  return best;
}

// The candidate's letters and digits, capitals made of small letters, in a
// buffer of the thread's that the next call overwrites.
std::string_view compact(const unsigned char* text, std::size_t length) {
  thread_local std::string out;
  out.clear();
  for (std::size_t i = 0; i < length; ++i)
    if (is_alnum(text[i])) out += static_cast<char>(is_lower(text[i]) ? text[i] - 32 : text[i]);
  return out;
}

// Why a reader would doubt the candidate, or null.
const char* implausible(Plausibility check, const unsigned char* text, std::size_t length) {
  switch (check) {
    case Plausibility::kNone:
      return nullptr;
    case Plausibility::kIbanCountry: {
      const std::string_view iban = compact(text, length);
      if (iban.size() < 2) return "no IBAN country";
      const int wanted = iban_length(iban[0], iban[1]);
      if (wanted == 0) return "no IBAN country";
      if (static_cast<int>(iban.size()) != wanted) return "not its country's IBAN length";
      return nullptr;
    }
    case Plausibility::kBicCountry: {
      const std::string_view bic = compact(text, length);
      if (bic.size() < 6 || !is_country(bic[4], bic[5])) return "no BIC country";
      return nullptr;
    }
    case Plausibility::kBirthYear: {
      // YYYYMMDD, YYYY-M-D and YYYY M D give four digits first; YY-M-D two.
      std::size_t digits = 0;
      while (digits < length && is_digit(text[digits])) ++digits;
      if (digits != 4 && digits != 8) return nullptr;
      const int year =
          (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
      return year >= 1900 && year <= 2029 ? nullptr : "not a year of birth";
    }
    case Plausibility::kPhoneLength: {
      int digits = 0;
      for (std::size_t i = 0; i < length; ++i) digits += is_digit(text[i]);
      return digits >= 7 ? nullptr : "too few digits for a subscriber's number";
    }
    case Plausibility::kFiscalCode: {
      // Six letters of the name, the year, the month as a letter, the day,
      // the place and the check letter; a digit may be written as one of
      // the letters that stand for digits where codes coincide.
      const std::string_view code = compact(text, length);
      if (code.size() != 16) return "not a fiscal code's layout";
      constexpr std::string_view kDigitLetters = "LMNPQRSTUV";
      constexpr std::string_view kMonths = "ABCDEHLMPRST";
      constexpr std::size_t kDigitPlaces[] = {6, 7, 9, 10, 12, 13, 14};
      for (std::size_t i : kDigitPlaces)
        if (!is_digit(static_cast<unsigned char>(code[i])) &&
            kDigitLetters.find(code[i]) == std::string_view::npos)
          return "not a fiscal code's layout";
      if (kMonths.find(code[8]) == std::string_view::npos) return "not a fiscal code's layout";
      return nullptr;
    }
    case Plausibility::kCardIssuer: {
      std::size_t i = 0;
      while (i < length && !is_digit(text[i])) ++i;
      return i < length && text[i] >= '2' && text[i] <= '6' ? nullptr : "no card issuer";
    }
    case Plausibility::kNameCase: {
      // Each word capitalised, but for the small words that join family
      // names (de, la, y); not every letter a capital.
      auto capital_at = [&](std::size_t i) {
        return is_upper(text[i]) || (text[i] == 0xC3 && i + 1 < length && text[i + 1] >= 0x80 &&
                                     text[i + 1] <= 0x9E && text[i + 1] != 0x97);
      };
      bool small_seen = false;
      for (std::size_t i = 0; i < length;) {
        std::size_t e = i;
        while (e < length && text[e] != ' ') ++e;
        if (!capital_at(i) && (i == 0 || e - i > 3)) return "not written as a name";
        for (std::size_t k = i + 1; k < e; ++k) small_seen = small_seen || is_lower(text[k]);
        i = e + 1;
      }
      return small_seen ? nullptr : "not written as a name";
    }
  }
  return nullptr;
}

bool is_caps_word(const unsigned char* data, std::size_t from, std::size_t to) {
  int capitals = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (is_lower(data[i])) return false;
    capitals += is_upper(data[i]);
  }
  return capitals >= 2;
}

// The digits, letters and numbers of a part of a line beside a candidate; a
// number at the part's end ends there.
struct LineCounts {
  int digits = 0;
  int letters = 0;
  int numbers = 0;
  void add(const unsigned char* data, std::size_t from, std::size_t to) {
    if (from >= to) return;
    // In locals: to the compiler, a member written could be a byte of data.
    int d = 0;
    int l = 0;
    int n = 0;
    for (std::size_t i = from; i + 1 < to; ++i) {
      const int digit = is_digit(data[i]);
      d += digit;
      l += is_alpha(data[i]);
      n += digit & !is_digit(data[i + 1]);
    }
    digits += d + is_digit(data[to - 1]);
    letters += l + is_alpha(data[to - 1]);
    numbers += n + is_digit(data[to - 1]);
  }
};

// What the candidate is part of, when that makes it no identifier: a number
// with a decimal point, a version, an address or a time; a hexadecimal string;
// a name in code or a reference; a run of words in capitals; a table of
// numbers (the last only where no context word speaks for it).
const char* negative_context(const unsigned char* data, std::size_t size, std::size_t start,
                             std::size_t end, bool has_context) {
  const unsigned char before = start > 0 ? data[start - 1] : '\n';
  const unsigned char before2 = start > 1 ? data[start - 2] : '\n';
  const unsigned char after = end < size ? data[end] : '\n';
  const unsigned char after2 = end + 1 < size ? data[end + 1] : '\n';
  auto joins_number = [](unsigned char mark, unsigned char other) {
    return (mark == '.' || mark == ',' || mark == ':' || mark == '-') && is_digit(other);
  };
  if ((is_digit(data[start]) && joins_number(before, before2)) ||
      (is_digit(data[end - 1]) && joins_number(after, after2)))
    return "part of a longer number";
  {
    // A number with a decimal point or comma, read whole as a candidate.
    std::size_t i = start;
    while (i < end && is_digit(data[i])) ++i;
    std::size_t j = i < end && (data[i] == '.' || data[i] == ',') ? i + 1 : end;
    while (j < end && is_digit(data[j])) ++j;
    if (i > start && i + 1 < end && j == end && (data[i] == '.' || data[i] == ','))
      return "a decimal number";
  }
  if (before == '_' || after == '_' || before == '#' || before == '$' || before == '@' ||
      before == '&' || before == '\\' || after == '\\')
    return "part of a name or reference";
  if ((before == '/' && is_alnum(before2)) || (after == '/' && is_alnum(after2)))
    return "part of a path";
  if ((before == '+' || before == '=') && is_alnum(before2)) return "part of a longer token";
  {
    // Inside a URL: "://" earlier in the same run of non-blank bytes.
    std::size_t i = start;
    const std::size_t left = start > kTokenReach ? start - kTokenReach : 0;
    while (i > left && data[i - 1] > ' ') --i;
    const std::string_view token(reinterpret_cast<const char*>(data + i), start - i);
    if (token.find("://") != std::string_view::npos) return "part of a URL";
  }
  // A hexadecimal string around the candidate, joined by hyphens.
  {
    std::size_t from = start;
    std::size_t to = end;
    const std::size_t left = start > kTokenReach ? start - kTokenReach : 0;
    const std::size_t right = std::min(size, end + kTokenReach);
    while (from > left && (is_hex(data[from - 1]) || data[from - 1] == '-')) --from;
    while (to < right && (is_hex(data[to]) || data[to] == '-')) ++to;
    const bool delimited =
        (from == 0 || !is_alnum(data[from - 1])) && (to >= size || !is_alnum(data[to]));
    int outside = 0;
    bool hex_letter = false;
    bool digit = false;
    for (std::size_t i = from; i < to; ++i) {
      if (data[i] == '-') continue;
      if (i < start || i >= end) ++outside;
      hex_letter = hex_letter || !is_digit(data[i]);
      digit = digit || is_digit(data[i]);
    }
    for (std::size_t i = start; i < end && !hex_letter; ++i)
      hex_letter = is_hex(data[i]) && !is_digit(data[i]);
    if (delimited && outside >= 4 && hex_letter && digit && to - from >= 16)
      return "part of a hexadecimal string";
  }
  // A word in capitals beside other words in capitals.
  bool digits_in_candidate = false;
  for (std::size_t i = start; i < end; ++i) digits_in_candidate |= is_digit(data[i]);
  if (!digits_in_candidate && !has_context && is_caps_word(data, start, end)) {
    std::size_t p = start;
    while (p > 0 && start - p < 3 && (data[p - 1] == ' ' || data[p - 1] == ',')) --p;
    std::size_t q = p;
    while (q > 0 && p - q < 40 && is_alnum(data[q - 1])) --q;
    std::size_t r = end;
    while (r < size && r - end < 3 && (data[r] == ' ' || data[r] == ',')) ++r;
    std::size_t s = r;
    while (s < size && s - r < 40 && is_alnum(data[s])) ++s;
    if ((p < start && is_caps_word(data, q, p)) || (r > end && is_caps_word(data, r, s)))
      return "among words in capitals";
  }
  if (!has_context) {
    // Mostly numbers around it on its line: a table of numbers.
    LineCounts counts;
    const std::size_t from = start > kContextBefore ? start - kContextBefore : 0;
    std::size_t line_from = start;
    while (line_from > from && data[line_from - 1] != '\n') --line_from;
    counts.add(data, line_from, start);
    const std::size_t to = std::min(size, end + kContextAfter);
    const void* feed = std::memchr(data + end, '\n', to - end);
    counts.add(data, end,
               feed != nullptr
                   ? static_cast<std::size_t>(static_cast<const unsigned char*>(feed) - data)
                   : to);
    if (counts.numbers >= 3 && counts.digits >= 6 && counts.letters * 4 < counts.digits)
      return "in a table of numbers";
  }
  return nullptr;
}

// Whether the marker lies within kMarkerReach of the span, found by its ':'
// (rare in text, where its first letter is common): the line's test below
// holds only where this does.
bool marker_near(const unsigned char* data, std::size_t size, std::size_t start, std::size_t end) {
  constexpr std::size_t kColon = kIgnoreMarker.find(':');
  constexpr std::size_t kAfterColon = kIgnoreMarker.size() - kColon;
  const std::size_t left = start > kMarkerReach ? start - kMarkerReach : 0;
  const std::size_t right = std::min(size, end + kMarkerReach);
  for (std::size_t at = left + kColon; at + kAfterColon <= right; ++at) {
    const void* colon = std::memchr(data + at, ':', right - kAfterColon + 1 - at);
    if (colon == nullptr) return false;
    at = static_cast<std::size_t>(static_cast<const unsigned char*>(colon) - data);
    if (std::memcmp(data + at - kColon, kIgnoreMarker.data(), kIgnoreMarker.size()) == 0)
      return true;
  }
  return false;
}

bool marked(const unsigned char* data, std::size_t size, std::size_t start, std::size_t end) {
  std::size_t from = start;
  const std::size_t left = start > kMarkerReach ? start - kMarkerReach : 0;
  while (from > left && data[from - 1] != '\n') --from;
  std::size_t to = end;
  const std::size_t right = std::min(size, end + kMarkerReach);
  while (to < right && data[to] != '\n') ++to;
  const std::string_view line(reinterpret_cast<const char*>(data + from), to - from);
  return line.find(kIgnoreMarker) != std::string_view::npos;
}

Likelihood level_of(int score) {
  return score >= kHighFrom     ? Likelihood::kHigh
         : score >= kMediumFrom ? Likelihood::kMedium
                                : Likelihood::kLow;
}

// What the judge reads around a span whatever code found it, read once for
// all the codes that found the same span.
struct Surroundings {
  std::size_t start = 0;
  std::size_t end = 0;
  ContextWords words;
  bool marked = false;
  // What it is part of, with a context word and without, once read.
  const char* negative[2] = {};
  bool negative_read[2] = {};
};

void read_surroundings(const Window& window, std::size_t start, std::size_t end, bool plain,
                       Surroundings& out) {
  out.start = start;
  out.end = end;
  read_context_words(window.data, window.size, start, end, plain, out.words);
  out.marked = (plain || marker_near(window.data, window.size, start, end)) &&
               marked(window.data, window.size, start, end);
  out.negative_read[0] = out.negative_read[1] = false;
}

JudgedFinding judge_one(const Finding& f, const Window& window, Surroundings& around) {
  JudgedFinding out;
  out.finding = f;
  const std::size_t start = around.start;
  const std::size_t end = around.end;
  const unsigned char* data = window.data;
  const Profile* profile = profile_of(f.code);
  const bool strong = profile != nullptr && profile->strength == Strength::kStrong;
  int score = strong                                                         ? kStrongBase
              : profile != nullptr && profile->strength == Strength::kByForm ? kByFormBase
                                                                             : kWeakBase;
  const Context context = context_of(data, around.words, start, end, f.code);
  if (context.phrase != nullptr) {
    const std::int32_t gap = context.distance < 0 ? -context.distance : context.distance;
    score += kContextLift - std::min(8, gap / 10);
    out.context_word = context.phrase->listed.c_str();
    out.context_distance = context.distance;
  } else if (!strong) {
    out.held_back = "no context word";
  }
  const bool has_context = context.phrase != nullptr;
  if (!around.negative_read[has_context]) {
    around.negative[has_context] = negative_context(data, window.size, start, end, has_context);
    around.negative_read[has_context] = true;
  }
  if (const char* reason = around.negative[has_context]) {
    score -= kNegativeDrop;
    out.held_back = reason;
  }
  if (profile != nullptr) {
    if (const char* reason = implausible(profile->plausibility, data + start, f.length)) {
      score = std::min(score, kImplausibleCeiling);
      out.held_back = reason;
    }
  }
  if (!strong) score = std::min(score, kWeakCeiling);
  out.score = std::clamp(score, 0, 100);
  out.likelihood = level_of(out.score);
  out.marked = around.marked;
  return out;
}

// Whether a is reported over b where their spans meet: the more likely, then
// the longer, then the earlier, then the lower code.
bool outranks(const JudgedFinding& a, const JudgedFinding& b) {
  if (a.likelihood != b.likelihood) return a.likelihood > b.likelihood;
  if (a.score != b.score) return a.score > b.score;
  if (a.finding.length != b.finding.length) return a.finding.length > b.finding.length;
  if (a.finding.offset != b.finding.offset) return a.finding.offset < b.finding.offset;
  return a.finding.code < b.finding.code;
}

bool meet(const Finding& a, const Finding& b) {
  return a.offset < b.offset + b.length && b.offset < a.offset + a.length;
}

}  // namespace

const char* likelihood_name(Likelihood likelihood) {
  switch (likelihood) {
    case Likelihood::kLow:
      return "low";
    case Likelihood::kMedium:
      return "medium";
    case Likelihood::kHigh:
      return "high";
  }
  return "low";
}

bool parse_likelihood(std::string_view text, Likelihood& out) {
  for (Likelihood l : {Likelihood::kLow, Likelihood::kMedium, Likelihood::kHigh}) {
    if (text == likelihood_name(l)) {
      out = l;
      return true;
    }
  }
  return false;
}

Judge::Judge(const Matcher& matcher, bool plain) : matcher_(matcher), plain_(plain) {
  dictionary();
}

std::size_t Judge::overlap() const {
  // A finding that meets one starting in the window starts at most half the
  // matcher's overlap (the longest candidate) before it; the matcher needs
  // its own overlap before that one, and the judge its context words,
  // tokens and marker reach around each.
  return matcher_.overlap() + matcher_.overlap() / 2 + kMarkerReach + kContextBefore;
}

void Judge::find(const Window& window, const JudgeOptions& options, std::vector<JudgedFinding>& out,
                 JudgeTally* tally) const {
  const std::size_t reach = matcher_.overlap() / 2;
  Window wide = window;
  wide.own_from = window.own_from > reach ? window.own_from - reach : 0;
  wide.own_to = std::min(window.size, window.own_to + reach);
  if (window.own_from >= window.own_to) return;
  thread_local std::vector<Finding> found;
  found.clear();
  matcher_.find(wide, found);
  thread_local std::vector<JudgedFinding> judged;
  judged.clear();
  // The surroundings of the spans at the current offset (the findings come
  // in the order of their offsets): several codes often find one span.
  thread_local std::vector<Surroundings> spans;
  std::size_t spans_used = 0;
  std::uint64_t spans_offset = 0;
  for (const Finding& f : found) {
    const std::size_t start = static_cast<std::size_t>(f.offset - window.base);
    const std::size_t end = start + f.length;
    if (f.offset != spans_offset || plain_) {
      spans_used = 0;
      spans_offset = f.offset;
    }
    Surroundings* around = nullptr;
    for (std::size_t k = 0; k < spans_used && around == nullptr; ++k)
      if (spans[k].end == end) around = &spans[k];
    if (around == nullptr) {
      if (spans_used == spans.size()) spans.emplace_back();
      around = &spans[spans_used++];
      read_surroundings(window, start, end, plain_, *around);
    }
    judged.push_back(judge_one(f, window, *around));
  }
  const std::uint64_t own_from = window.base + window.own_from;
  const std::uint64_t own_to = window.base + window.own_to;
  for (std::size_t i = 0; i < judged.size(); ++i) {
    const Finding& f = judged[i].finding;
    if (f.offset < own_from || f.offset >= own_to) continue;
    bool beaten = false;
    thread_local std::vector<std::uint32_t> also;
    also.clear();
    if (!options.overlaps) {
      for (std::size_t j = i; j > 0 && judged[j - 1].finding.offset + reach > f.offset; --j) {
        const JudgedFinding& g = judged[j - 1];
        if (g.finding.code == f.code || !meet(g.finding, f)) continue;
        if (outranks(g, judged[i])) beaten = true;
        also.push_back(g.finding.code);
      }
      for (std::size_t j = i + 1;
           j < judged.size() && judged[j].finding.offset < f.offset + f.length; ++j) {
        const JudgedFinding& g = judged[j];
        if (g.finding.code == f.code) continue;
        if (outranks(g, judged[i])) beaten = true;
        also.push_back(g.finding.code);
      }
    }
    if (beaten) {
      if (tally != nullptr) ++tally->merged;
      continue;
    }
    if (judged[i].likelihood < options.minimum) {
      if (tally != nullptr) ++tally->below_minimum;
      continue;
    }
    std::sort(also.begin(), also.end());
    also.erase(std::unique(also.begin(), also.end()), also.end());
    out.push_back(judged[i]);
    out.back().also.assign(also.begin(), also.end());
  }
}

std::vector<JudgedFinding> Judge::find(std::string_view document,
                                       const JudgeOptions& options) const {
  std::vector<JudgedFinding> out;
  find(Window::whole(document), options, out);
  return out;
}

const Judge& judge_for(const CodeSet& codes) {
  struct Held {
    std::unique_ptr<Matcher> matcher;
    std::unique_ptr<Judge> judge;
  };
  static std::mutex mutex;
  static std::map<std::string, Held> held;
  std::string key;
  for (std::uint32_t code : codes.codes()) key += std::to_string(code) + ",";
  const FirstNames names =
      codes.contains(core::kNamesCode) ? core::names::first_names() : FirstNames{};
  std::lock_guard lock(mutex);
  Held& slot = held[key];
  if (slot.judge == nullptr) {
    std::string error;
    slot.matcher = Matcher::compile(codes, names, error);
    if (slot.matcher == nullptr) throw std::runtime_error(error);
    slot.judge = std::make_unique<Judge>(*slot.matcher);
  }
  return *slot.judge;
}

}  // namespace dlpv::scan
