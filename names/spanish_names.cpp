// Spanish personal names: a known first name followed by a known last name,
// the last name possibly of several words (de la Fuente, García López). Both
// lists come from the name file, read on first use; list names and candidate
// words are compared after the same fold, so JOSÉ and jose are one name.
#include <cstddef>
#include <cstring>

#include "interface/state.h"
#include "interface/validators.h"
#include "names/name_file.h"
#include "names/name_fold.h"

namespace dlpv {

namespace {

// Looks [begin, end) up in one list: in its index, or in its sorted records
// when there was no room for the index.
bool listed(const NameRecord* list, std::int32_t count, const NameIndex& index,
            const unsigned char* begin, const unsigned char* end) {
  if (count == 0) return false;
  NameKey key;
  fold_key(begin, end, key);
  // An empty record comes from a blank line or the rest of a long one; it is
  // never a name, so nothing that folds to nothing matches it.
  if (key.length == 0 || key.length > kLongestName) return false;
  if (index.slots != nullptr) return index_contains(index, key);
  return list_contains(list, count, key.bytes());
}

}  // namespace

// A Spanish name: one word of the candidate (the first that is a known first
// name) followed by blank-separated words of which a leading run is a known
// last name. CR and LF in the candidate become NUL and end the name.
int validate_SpanishName(MutableText text, std::int32_t text_len) {
  const LibraryState& state = library_state();
  if (!state.name_lists_loaded && !load_name_lists()) return 0;
  if (text == nullptr || text_len < 3) return 0;

  // The whole candidate up to a NUL loses its CR and LF; the name ends at
  // the first of them.
  std::int32_t name_length = -1;
  std::int32_t i = 0;
  for (; i < text_len && text[i] != '\0'; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      text[i] = '\0';
      if (name_length < 0) name_length = i;
    }
  }
  if (name_length < 0) name_length = i;
  const unsigned char* const name = text;
  const unsigned char* const name_end = text + name_length;
  const auto word_end = [&](const unsigned char* from) {
    const void* blank = std::memchr(from, ' ', static_cast<std::size_t>(name_end - from));
    return blank != nullptr ? static_cast<const unsigned char*>(blank) : name_end;
  };
  if (word_end(name) == name_end) return 0;

  // The first word, the last one excepted, that is a first name.
  const unsigned char* word = name;
  const unsigned char* end = word_end(word);
  while (end == word || !listed(state.first_name_list, state.first_name_count,
                                state.first_name_index, word, end)) {
    if (end == name_end) return 0;
    word = end + 1;
    end = word_end(word);
  }
  if (end == name_end) return 0;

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
