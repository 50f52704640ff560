// One candidate judged and written as a line of the chosen format: the
// entry's answer, or with `explain` the verdict of the plain readings and
// its reason. Used alike by the argument mode and the batch's workers.
#pragma once

#include "scan/sinks/answers.h"

namespace dlpv::cli {

// The answers' sink and its types, which the batch's jobs carry.
using scan::sinks::Candidate;
using scan::sinks::Format;
using scan::sinks::OutBuffer;
using scan::sinks::Reason;
using scan::sinks::Style;
using scan::sinks::Tally;

enum class Answer { kRejected, kAccepted, kAcceptedWithoutValidator };

// Judges the candidate and writes its line to `out`; the candidate is left
// as it was read, so that the line is echoed as it came.
Answer judge(const Style& style, const Candidate& candidate, OutBuffer& out);

}  // namespace dlpv::cli
