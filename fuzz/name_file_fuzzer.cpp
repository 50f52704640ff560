// Fuzzes the name-file loader: the input is read from memory as the loader
// reads an opened "spanish-name.txt", from a fresh state, then matched
// against a few candidates through the entry and released, once per input,
// all in one process. (Opening the file is left to the tests: writing and
// opening a file for every input made the fuzzer a thousand times slower.) LeakSanitizer (through
// libFuzzer's leak detection) reports any allocation an input leaves behind.
//
// After loading, the lists must hold what the loader promises: counts from 0
// to 10,000,000, NUL-terminated 128-byte records in case-insensitive order.
// After the release they must be gone.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dlpvalidate.h"
#include "fuzz/name_state.h"
#include "interface/dispatch.h"
#include "interface/platform.h"
#include "interface/state.h"
#include "names/name_file.h"
#include "tests/support/allowed_writes.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "\n%s\n", what);
  std::abort();
}

// The order of the lists: ASCII letters compared as small letters, bytes as
// unsigned values, a prefix before the longer string.
int compare_names(const char* a, const char* b) {
  for (;; ++a, ++b) {
    auto x = static_cast<unsigned char>(*a);
    auto y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

void check_list(const dlpv::NameRecord* list, std::int32_t count) {
  if (count < 0 || count > 10'000'000) fail("a list count is outside 0 to 10,000,000");
  if (count > 0 && list == nullptr) fail("a list with names has no records");
  for (std::int32_t i = 0; i < count; ++i) {
    if (std::memchr(list[i].text, 0, dlpv::kNameRecordSize) == nullptr)
      fail("a name record is not terminated");
    if (i > 0 && compare_names(list[i - 1].text, list[i].text) > 0)
      fail("a name list is out of order");
  }
}

void judge(std::string_view candidate) {
  const std::size_t n = candidate.size();
  std::unique_ptr<unsigned char[]> copy(new unsigned char[n]);
  if (n > 0) std::memcpy(copy.get(), candidate.data(), n);
  const int answer = validate_external_entity_value_impl(123, reinterpret_cast<char*>(copy.get()),
                                                         static_cast<std::int32_t>(n));
  if (answer != 0 && answer != 1) fail("answer is neither 0 nor 1");
  if (dlpv::testing::first_forbidden_write(
          123, reinterpret_cast<const unsigned char*>(candidate.data()), copy.get(), n) >= 0)
    fail("the candidate was changed beyond its CR and LF bytes");
}

// The line after the first line that starts with `header`, or nothing. The
// first line that starts with it holds its first match at a line start.
std::string_view line_after(std::string_view file, std::string_view header) {
  for (std::size_t at = file.find(header); at != std::string_view::npos;
       at = file.find(header, at + 1)) {
    if (at != 0 && file[at - 1] != '\n') continue;
    const std::size_t end = file.find('\n', at);
    if (end == std::string_view::npos) return {};
    const std::size_t next = end + 1;
    std::size_t next_end = file.find('\n', next);
    if (next_end == std::string_view::npos) next_end = file.size();
    return file.substr(next, std::min<std::size_t>(next_end - next, 300));
  }
  return {};
}

void drop_line(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The loader's fixed line, once an input, would only slow the run.
  dlpv::set_standard_output_hook(drop_line);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return -1;
  dlpv::fuzz::return_to_fresh_name_state();
  dlpv::load_name_lists_from_memory(data, size);
  const dlpv::LibraryState& state = dlpv::library_state();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (!state.name_lists_loaded) fail("the name file was read but the lists are not marked loaded");
  check_list(state.first_name_list, state.first_name_count);
  check_list(state.last_name_list, state.last_name_count);

  // A first name and a last name of this very file, so that matches happen,
  // and one fixed candidate, chosen by the input so that its run repeats:
  // matching costs an input more than loading, so one is judged, not all.
  std::string own(line_after(text, "FIRST-NAME-TOTAL="));
  own += ' ';
  own += line_after(text, "LAST-NAME-TOTAL=");
  judge(own);
  constexpr std::string_view kCandidates[] = {
      "Juan Garcia",
      "JOS\xC3\x89 L\xC3\x93PEZ",
      " Sr Maria de la Fuente\r\n",
      "ana  garcia",
      "a b",
      "\xC3 \xC3",
      "Juan\r\nGarcia",
      "Juan ",
      "x y z w v u t s r q p o n m l k j i h g f e d c b a"};
  judge(kCandidates[size % std::size(kCandidates)]);

  validate_external_entity_free_res();
  if (state.first_name_list != nullptr || state.last_name_list != nullptr ||
      state.first_name_count != 0 || state.last_name_count != 0)
    fail("the release left a list behind");
  judge("Juan Garcia\r\n");  // released for good: rejected, without a reload
  if (state.first_name_list != nullptr || state.last_name_list != nullptr)
    fail("a call after the release loaded the lists again");
  return 0;
}
