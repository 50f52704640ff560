// Spanish personal names: a known first name followed by a known last name,
// the last name possibly of several words (de la Fuente, García López). Both
// lists come from the name file, read on first use; list names and candidate
// words are compared after the same fold, so JOSÉ and jose are one name.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interface/state.h"
#include "interface/validators.h"
#include "names/name_file.h"
#include "names/name_fold.h"

namespace dlpv {

namespace {

// Looks [begin, end) up in one list: in its index, or in its sorted records
// when there was no room for the index. Most pieces that are not names fail
// on their first two bytes, before the fold.
bool listed(const NameRecord* list, std::int32_t count, const NameIndex& index,
            const unsigned char* begin, const unsigned char* end) {
  if (count == 0) return false;
  if (index.slots != nullptr && begin != end && !may_be_indexed(index, begin, end)) return false;
  NameKey key;
  fold_key(begin, end, key);
  if (key.length > kLongestName) return false;
  // An empty record (a blank line, or the rest of a line of 127 bytes) is a
  // name like any other, which a piece that folds to nothing matches. The
  // index leaves such records out: they are looked for in the list.
  if (key.length == 0 || index.slots == nullptr) return list_contains(list, count, key.bytes());
  return index_contains(index, key);
}

// Up to the first NUL of the text, CR and LF become NUL: the length of the
// name, which ends at the first of them.
std::int32_t cut_at_line_breaks(MutableText text, std::int32_t text_len) {
  std::int32_t length = 0;
  while (length < text_len && text[length] != '\0') ++length;
  std::int32_t name_length = length;
  for (std::int32_t i = 0; i < length; ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    text[i] = '\0';
    if (i < name_length) name_length = i;
  }
  return name_length;
}

}  // namespace

// Spanish personal name (code 123), against the lists of the name file.
// Layout: words parted by blanks; CR and LF become NUL in the caller's
//   buffer up to its first NUL, and the name ends at the first of them.
// Rule: a word, the last excepted, is a first name of the list (the first
//   such word counts), and the words after it, one more at a time from the
//   next, are a last name of the list; names compare after the fold.
// Accepted: "Sr Juan Garcia". Rejected: "Garcia Juan".
Verdict explain_SpanishName(MutableText text, std::int32_t text_len) {
  const LibraryState& state = library_state();
  if (!state.name_lists_loaded && !load_name_lists())
    return component_fault(-1, "name (no name file)");
  if (text == nullptr || text_len < 3)
    return length_fault("at least 3 characters", text_len < 0 ? 0 : text_len);
  const unsigned char* const name_end = text + cut_at_line_breaks(text, text_len);
  const auto word_end = [name_end](const unsigned char* from) {
    return std::find(from, name_end, ' ');
  };
  // The first name: the first word that is listed, the last word excepted.
  const unsigned char* word = text;
  const unsigned char* end = word_end(word);
  for (; end != name_end; word = end + 1, end = word_end(word))
    if (end != word &&
        listed(state.first_name_list, state.first_name_count, state.first_name_index, word, end))
      break;
  if (end == name_end) return component_fault(-1, "first name before a last name");
  // The last name: the words after it, one more at a time; none longer than
  // a record can hold can match, nor can the longer ones after it.
  const unsigned char* const last_name = end + 1;
  for (end = word_end(last_name);
       static_cast<std::size_t>(end - last_name) <= kLongestMatchableName;
       end = word_end(end + 1)) {
    if (listed(state.last_name_list, state.last_name_count, state.last_name_index, last_name, end))
      return kAccepted;
    if (end == name_end) break;
  }
  return component_fault(static_cast<std::int32_t>(last_name - text), "last name");
}

// The fast path finds CR, LF and blanks eight bytes at a time.
int validate_SpanishName(MutableText text, std::int32_t text_len) {
  const LibraryState& state = library_state();
  if (!state.name_lists_loaded && !load_name_lists()) return 0;
  if (text == nullptr || text_len < 3) return 0;

  // The whole candidate up to a NUL loses its CR and LF; the name ends at
  // the first of them. The NUL may lie before text_len, in a shorter buffer:
  // memchr stops at it, and no byte after it is read.
  const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(text_len));
  const std::int32_t length =
      nul != nullptr ? static_cast<std::int32_t>(static_cast<const unsigned char*>(nul) - text)
                     : text_len;
  // Eight bytes at a time while none is below 14, so none a CR or LF; the
  // last few as the top of the last eight, the bytes seen below them taken
  // as 0xFF.
  std::int32_t i = 0;
  while (length - i >= 8 && bytes_below(load_word(text + i), '\r' + 1) == 0) i += 8;
  if (const std::int32_t left = length - i; left > 0 && left < 8 && length >= 8) {
    const std::uint64_t seen = (std::uint64_t{1} << (8 * (8 - left))) - 1;
    if (bytes_below(load_word(text + length - 8) | seen, '\r' + 1) == 0) i = length;
  }
  std::int32_t name_length = -1;
  for (; i < length; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      text[i] = '\0';
      if (name_length < 0) name_length = i;
    }
  }
  if (name_length < 0) name_length = length;
  const unsigned char* const name = text;
  const unsigned char* const name_end = text + name_length;
  // The next blank from `from` on, or the end of the name; the last bytes
  // are read as the name's last word, shifted.
  const auto word_end = [&](const unsigned char* from) {
    for (; name_end - from >= 8; from += 8)
      if (const std::uint64_t blanks = bytes_equal(load_word(from), ' '))
        return from + std::countr_zero(blanks) / 8;
    const auto left = static_cast<unsigned>(name_end - from);
    if (left == 0) return name_end;
    if (name_length < 8) {
      while (from != name_end && *from != ' ') ++from;
      return from;
    }
    const std::uint64_t blanks = bytes_equal(load_word(name_end - 8) >> (8 * (8 - left)), ' ');
    return blanks != 0 ? from + std::countr_zero(blanks) / 8 : name_end;
  };

  // The first word, the last one excepted, that is a first name.
  const unsigned char* word = name;
  const unsigned char* end = word_end(word);
  // (A first name in the last word would leave no last name: it is not
  // looked up.)
  for (;;) {
    if (end == name_end) return 0;
    if (end != word &&
        listed(state.first_name_list, state.first_name_count, state.first_name_index, word, end))
      break;
    word = end + 1;
    end = word_end(word);
  }

  // The words after it, one more at a time, as a last name.
  const unsigned char* const last_name = end + 1;
  for (end = word_end(last_name);; end = word_end(end + 1)) {
    if (static_cast<std::size_t>(end - last_name) > kLongestMatchableName) return 0;
    if (listed(state.last_name_list, state.last_name_count, state.last_name_index, last_name, end))
      return 1;
    if (end == name_end) return 0;
  }
}

}  // namespace dlpv
