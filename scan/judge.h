// The judge: what the matcher's findings are worth. The validators' answer is
// the gate (the matcher reports only what they accept); the judge grades each
// finding low, medium or high from its code's detection profile
// (scan/profiles.h), the words around it and what it is part of, and keeps one
// finding per span.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "scan/scanner.h"

namespace dlpv::scan {

enum class Likelihood : std::uint8_t { kLow, kMedium, kHigh };

const char* likelihood_name(Likelihood likelihood);
// Reads "low", "medium" or "high".
bool parse_likelihood(std::string_view text, Likelihood& out);

// Where the judge looks for context words: this many bytes before the
// candidate and after it, never across a blank line; before it, no further
// than the table cell left of the candidate's ('|' and tab end a cell), after
// it, not past the candidate's own cell.
inline constexpr std::size_t kContextBefore = 80;
inline constexpr std::size_t kContextAfter = 40;
// How far a "dlpvalidate:ignore" marker on the candidate's line may be from
// it, so that a line of megabytes costs no more than a short one.
inline constexpr std::size_t kMarkerReach = 256;
inline constexpr std::string_view kIgnoreMarker = "dlpvalidate:ignore";

struct JudgedFinding {
  Finding finding;
  Likelihood likelihood = Likelihood::kLow;
  int score = 0;  // 0 to 100; low below 50, high from 80
  // The context word that raised it, as the profile lists it (null: none),
  // and its distance in bytes: negative before the candidate, else after it.
  const char* context_word = nullptr;
  std::int32_t context_distance = 0;
  // Why it was held low or lowered (null: nothing held against it).
  const char* held_back = nullptr;
  // The other codes that accept this span or a part of it, less likely.
  std::vector<std::uint32_t> also;
  bool marked = false;  // its line holds the ignore marker
};

struct JudgeOptions {
  Likelihood minimum = Likelihood::kMedium;
  // Every code's finding as the matcher gives it, none merged or dropped.
  bool overlaps = false;
};

// What the judge left out of a window's findings.
struct JudgeTally {
  std::uint64_t below_minimum = 0;
  std::uint64_t merged = 0;  // listed in the `also` of a more likely finding
};

class Judge {
 public:
  // With plain, every finding is judged on its own and each reading is done
  // in full; else what does not depend on the code is read once for a span
  // that several codes found (the same findings, faster; plain is for the
  // tests that compare the two).
  explicit Judge(const Matcher& matcher, bool plain = false);

  // Context a window needs on each side, so that every finding and its
  // likelihood are the same wherever the input is cut: the matcher's, the
  // neighbouring findings' reach and the context words'.
  std::size_t overlap() const;

  // Appends the judged findings that start in the window's own range, in the
  // order of the input.
  void find(const Window& window, const JudgeOptions& options, std::vector<JudgedFinding>& out,
            JudgeTally* tally = nullptr) const;
  std::vector<JudgedFinding> find(std::string_view document, const JudgeOptions& options) const;

  const Matcher& matcher() const { return matcher_; }

 private:
  const Matcher& matcher_;
  bool plain_ = false;
};

// The judge of a set of codes, with its matcher compiled on the first call for
// each set and kept for the life of the process (code 123 with the first
// names loaded then).
const Judge& judge_for(const CodeSet& codes);

}  // namespace dlpv::scan
