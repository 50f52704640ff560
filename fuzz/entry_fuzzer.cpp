// Fuzzes the exported validation entry over every code of the dispatch table.
//
// Input: two bytes that select the code (little-endian; a value that is not
// one of the codes below picks one by its remainder), then the candidate. The
// candidate is judged from an exact-size heap copy, so AddressSanitizer sees
// any read or write past it. Every call must answer 0 or 1 and may change the
// candidate only where the entry allows it; a code other than 123 and 125 must
// give the same answer when asked again. The same length is also tried with a
// null text, and its negation with an empty allocation.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dlpvalidate.h"
#include "interface/dispatch.h"
#include "interface/platform.h"
#include "tests/support/allowed_writes.h"
#include "tests/support/name_fixture.h"

namespace {

// The codes with a row, then a few that select nothing.
std::vector<std::uint32_t> make_codes() {
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = dlpv::kFirstCode; code <= dlpv::kLastCode; ++code)
    if (dlpv::row_of(code)->kind != dlpv::RowKind::kNoValidator) codes.push_back(code);
  for (std::uint32_t code : {0u, 100u, 112u, 127u, 299u, 330u, 332u, 371u, 4294967295u})
    codes.push_back(code);
  return codes;
}

const std::vector<std::uint32_t>& codes() {
  static const std::vector<std::uint32_t> all = make_codes();
  return all;
}

std::uint32_t select_code(std::uint16_t selector) {
  const std::vector<std::uint32_t>& all = codes();
  if (std::find(all.begin(), all.end(), selector) != all.end()) return selector;
  return all[selector % all.size()];
}

[[noreturn]] void fail(const char* what, std::uint32_t code, std::int32_t length) {
  std::fprintf(stderr, "\n%s: code %u, length %d\n", what, code, length);
  std::abort();
}

void check_answer(int answer, std::uint32_t code, std::int32_t length) {
  if (answer != 0 && answer != 1) fail("answer is neither 0 nor 1", code, length);
}

void discard_debug_line(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dlpv::set_debug_output_hook(&discard_debug_line);
  // Code 123 matches against a small list of its own rather than failing to
  // open a file on every call.
  char dir[] = "/tmp/dlpv-entry-fuzz-XXXXXX";
  if (mkdtemp(dir) != nullptr) {
    const std::string path = std::string(dir) + "/";
    if (dlpv::testing::write_small_name_file(path))
      validate_external_entity_set_cfg_path(path.c_str());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size - 2 > 1 << 20) return -1;
  const std::uint32_t code = select_code(static_cast<std::uint16_t>(data[0] | data[1] << 8));
  const unsigned char* candidate = data + 2;
  const std::size_t n = size - 2;
  const auto length = static_cast<std::int32_t>(n);

  // new[] of zero bytes still gives a distinct allocation that ASan guards.
  std::unique_ptr<unsigned char[]> copy(new unsigned char[n]);
  if (n > 0) std::memcpy(copy.get(), candidate, n);
  const int answer =
      validate_external_entity_value_impl(code, reinterpret_cast<char*>(copy.get()), length);
  check_answer(answer, code, length);
  if (dlpv::testing::first_forbidden_write(code, candidate, copy.get(), n) >= 0)
    fail("the candidate was changed", code, length);

  if (code != 123 && code != 125) {
    const int again =
        validate_external_entity_value_impl(code, reinterpret_cast<char*>(copy.get()), length);
    if (again != answer) fail("a second call gave another answer", code, length);
  }

  check_answer(validate_external_entity_value_impl(code, nullptr, length), code, length);
  std::unique_ptr<unsigned char[]> empty(new unsigned char[0]);
  const std::int32_t negative = -length - 1;
  check_answer(
      validate_external_entity_value_impl(code, reinterpret_cast<char*>(empty.get()), negative),
      code, negative);
  return 0;
}
