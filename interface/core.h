// The core as the library's own tools see it: the command-line tool, the
// scanner, the Python module, the PostgreSQL extension and the benchmarks.
// They judge and explain candidates, read the code rows and their names, and
// manage the Spanish name lists of code 123 through this header alone; the
// library's state stays behind it. Not exported by the shared library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interface/dispatch.h"

namespace dlpv::core {

// The code whose validator reads the name lists.
inline constexpr std::uint32_t kNamesCode = 123;

// --- The code rows and their names ---

// Every code that selects a validator, in code order.
std::span<const std::uint32_t> codes();

// The code's row (nullptr outside 101..370); its name is row->name.
inline const Row* row(std::uint32_t code) { return row_of(code); }

// Whether the code's validator writes into its candidate (the row says so).
inline bool writes_candidate(std::uint32_t code) {
  const Row* r = row_of(code);
  return r != nullptr && r->writes_candidate;
}

// The code a name stands for, ignoring case: a code's own name (IBAN) or an
// alias (PHONE_AUSTRIA). False for any other text.
bool code_named(std::string_view name, std::uint32_t& code);

enum class CodeError {
  kNone,
  kUnknown,     // neither a number nor a code's name
  kOutOfRange,  // digits only, past 4294967295
};

// A code as a user writes it: a decimal number (any from 0 to 4294967295,
// with or without a row) or a name as code_named takes it.
CodeError parse_code(std::string_view field, std::uint32_t& code);

// --- Judging ---

// The entry's answer for the bytes (at most INT32_MAX of them), which
// are never written: a code whose row writes its candidate judges a copy.
// Calls of code 123 run under the names service's lock.
bool judge(std::uint32_t code, std::span<const unsigned char> bytes);
inline bool judge(std::uint32_t code, std::string_view bytes) {
  return judge(code, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

// The same on bytes the caller lets the validator write, as the exported
// entry does (a Python bytearray judged in place).
bool judge_in_place(std::uint32_t code, unsigned char* text, std::int32_t text_len);

// Why a candidate is accepted or rejected.
struct Explanation {
  bool accepted = true;
  bool has_validator = false;     // false: the code selects nothing and accepts all
  const char* kind = "accepted";  // "length", "format", "date", "checksum", "component"
  std::int32_t position = -1;     // 0-based offset of the byte at fault, or -1
  std::string detail;             // a short sentence, empty when accepted
};

// The verdict of the plain readings, whose `accepted` is judge()'s answer;
// the detail shows the bytes as the validator left them.
Explanation explain(std::uint32_t code, std::span<const unsigned char> bytes);
inline Explanation explain(std::uint32_t code, std::string_view bytes) {
  return explain(code, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}
Explanation explain_in_place(std::uint32_t code, unsigned char* text, std::int32_t text_len);

// --- The names service ---
// The name lists of code 123 are read once, by the first code-123 call that
// finds the file, under the service's lock; later calls share the lists.
// Every function here may run on any thread at any time.
namespace names {

// The longest directory, with its final '/', that leaves room for the name
// file's name in the library's path.
std::size_t max_dir_length();

// Points code 123 at `dir` (ending in '/'). Returns false, changing
// nothing, when it is longer than max_dir_length() or holds a NUL. The
// lists once read stay: see reload().
bool set_dir(std::string_view dir);

// The directory set (as set_dir stored it), empty when none was.
std::string dir();

// Forgets the lists read, so that the next code-123 call reads the file of
// the directory set.
void reload();

// Releases the lists; every later code-123 candidate is rejected until
// reload().
void release();

// The first names of the list, in the list's order, reading the file first
// when it was not read yet.
std::vector<std::string> first_names();

struct Status {
  bool loaded = false;  // the file was read (whatever it held)
  std::int32_t first_names = 0;
  std::int32_t last_names = 0;
};
Status status();

}  // namespace names

}  // namespace dlpv::core
