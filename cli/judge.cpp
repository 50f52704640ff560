/*
 * Judges one candidate and writes its answer line to the caller's buffer. With explain, verdict
 * and reason come from one core::explain result; otherwise core::judge decides alone and the
 * reason stays empty.
 */
#include "cli/judge.h"

#include <cstring>
#include <string>

#include "cli/names.h"

namespace dlpv::cli {

namespace {

// The entry's answer for the candidate, or the plain readings' verdict.
bool run(const Style& style, const Candidate& candidate, Reason& reason) {
  const std::uint32_t code = candidate.code;
  if (!style.explain) {
    const bool accepted = core::judge(code, candidate.text);
    if (code == core::kNamesCode) check_names();
    return accepted;
  }
  const core::Explanation why = core::explain(code, candidate.text);
  if (code == core::kNamesCode) check_names();
  reason = scan::sinks::reason_of(why);
  return why.accepted;
}

}  // namespace

Answer judge(const Style& style, const Candidate& candidate, OutBuffer& out) {
  Reason reason;
  const bool accepted = run(style, candidate, reason);
  scan::sinks::write_answer(style, candidate, accepted, reason, out);
  if (!accepted) return Answer::kRejected;
  // An acceptance that no validator backs is told apart, so that the argument mode can warn about
  // it.
  return has_validator(candidate.code) ? Answer::kAccepted : Answer::kAcceptedWithoutValidator;
}

}  // namespace dlpv::cli
