// Words for a verdict: the kind of fault and a short sentence on it, for the
// tools that show why a candidate was rejected. Not on the entry's path.
#pragma once

#include <cstdint>
#include <string>

#include "checks/verdict.h"

namespace dlpv {

// "length", "format", "date", "checksum" or "component"; "accepted" for none.
const char* fault_name(Fault fault);

// The detail of a rejected verdict, e.g. "check letter at position 9 is A,
// expected Z" or "expected 11 characters, found 9"; empty when accepted.
// Bytes of the candidate are shown as the tools' output escapes them:
// printable ASCII as itself (a space quoted, a backslash doubled), else as
// \xNN in lower-case hex.
std::string fault_detail(const Verdict& verdict, const unsigned char* text, std::int32_t text_len);

}  // namespace dlpv
