// Variants of a candidate for robustness tests: every proper prefix, and every
// candidate that differs from it in exactly one byte (all 255 other values at
// every position). Run through `answer`, each comes from a guarded buffer, so
// a read past the end faults and a write is caught.
#pragma once

#include <string>
#include <string_view>

namespace dlpv::testing {

template <typename F>
void for_each_prefix(std::string_view candidate, F&& f) {
  for (std::size_t n = 0; n < candidate.size(); ++n) f(candidate.substr(0, n));
}

template <typename F>
void for_each_substitution(std::string_view candidate, F&& f) {
  std::string variant(candidate);
  for (std::size_t i = 0; i < variant.size(); ++i) {
    const char original = variant[i];
    for (int byte = 0; byte < 256; ++byte) {
      if (static_cast<char>(byte) == original) continue;
      variant[i] = static_cast<char>(byte);
      f(std::string_view(variant));
    }
    variant[i] = original;
  }
}

// Every candidate that puts a byte that is not a digit in place of one of the
// candidate's digits: f(variant, place). Rules read their digits word by word
// where a candidate opens with them, so each place of each word is tried.
template <typename F>
void for_each_non_digit_in_a_digit_place(std::string_view candidate, F&& f) {
  std::string variant(candidate);
  for (std::size_t i = 0; i < variant.size(); ++i) {
    const char original = variant[i];
    if (original < '0' || original > '9') continue;
    for (int byte = 0; byte < 256; ++byte) {
      if (byte >= '0' && byte <= '9') continue;
      variant[i] = static_cast<char>(byte);
      f(std::string_view(variant), i);
    }
    variant[i] = original;
  }
}

}  // namespace dlpv::testing
