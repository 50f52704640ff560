// Weighted sums and the modulo-11 remainder-to-check-digit mappings that many
// national identifiers share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dlpv {

// Sum of values[i] * weights[i] over the weights. Values are digit values or
// character values (which may be negative or above 9).
template <typename Value, std::size_t N>
constexpr int weighted_sum(const Value* values, const std::array<int, N>& weights) {
  int sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += static_cast<int>(values[i]) * weights[i];
  return sum;
}

// Sum of values[i] * weights[i] over the first n weights (0 <= n <= N), for a
// number written with fewer digits than its longest form.
template <typename Value, std::size_t N>
constexpr int weighted_sum_first(const Value* values, const std::array<int, N>& weights, int n) {
  int sum = 0;
  for (int i = 0; i < n; ++i)
    sum += static_cast<int>(values[i]) * weights[static_cast<std::size_t>(i)];
  return sum;
}

// Sum of values[i] * weights[N - n + i] for i < n (0 <= n <= N): the n values
// meet the last n weights, for a number whose weights are fixed from the right.
template <typename Value, std::size_t N>
constexpr int weighted_sum_last(const Value* values, const std::array<int, N>& weights, int n) {
  const std::size_t first = N - static_cast<std::size_t>(n);
  int sum = 0;
  for (int i = 0; i < n; ++i)
    sum += static_cast<int>(values[i]) * weights[first + static_cast<std::size_t>(i)];
  return sum;
}

// Sum of the units digits of values[i] * weights[i] (28 counts 8, 30 counts 0),
// for digit values and non-negative weights.
template <typename Value, std::size_t N>
constexpr int weighted_units_sum(const Value* values, const std::array<int, N>& weights) {
  int sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += static_cast<int>(values[i]) * weights[i] % 10;
  return sum;
}

// Sum of (byte - '0') * weights[i] over the first N characters, without a
// digit test.
template <std::size_t N>
constexpr int weighted_char_sum(const unsigned char* text, const std::array<int, N>& weights) {
  int sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += (static_cast<int>(text[i]) - '0') * weights[i];
  return sum;
}

// Non-negative remainder of x modulo m (m > 0), also for negative x.
constexpr int mod_floor(int x, int m) {
  const int r = x % m;
  return r < 0 ? r + m : r;
}

// Check digit (11 - r) mod 10 for a remainder r = S mod 11: 0 gives 1,
// 1 gives 0, 2..10 give 9..1.
constexpr int mod11_complement_mod10(int r) { return (11 - r) % 10; }

// Check digit 11 - r, with remainders 0 and 1 giving 0.
constexpr int mod11_complement_or_zero(int r) { return r < 2 ? 0 : 11 - r; }

// The weights of eight byte lanes as the two multipliers that lane_weighted_sum
// applies, one to the even lanes and one to the odd; weights 0 to 255.
struct LaneWeights {
  std::uint64_t even = 0;
  std::uint64_t odd = 0;
};
constexpr LaneWeights lane_weights(const std::array<int, 8>& weights) {
  LaneWeights lanes;
  for (std::size_t i = 0; i < 4; ++i) {
    lanes.even |= static_cast<std::uint64_t>(weights[2 * i]) << (16 * (3 - i));
    lanes.odd |= static_cast<std::uint64_t>(weights[2 * i + 1]) << (16 * (3 - i));
  }
  return lanes;
}

// Sum of byte i of `values` times weight i over the eight bytes, for digit
// values (0 to 9) and the weights of lane_weights. The values of the even
// bytes spread over four 16-bit lanes, and one multiplication gathers the
// four products into the top lane; the odd bytes likewise. No lane passes
// 2^16 (8 * 9 * 255 < 2^16), so none carries into the next.
constexpr int lane_weighted_sum(std::uint64_t values, const LaneWeights& weights) {
  constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ffULL;
  const std::uint64_t even = values & kEvenBytes;
  const std::uint64_t odd = (values >> 8) & kEvenBytes;
  return static_cast<int>((even * weights.even + odd * weights.odd) >> 48);
}

// lane_weighted_sum over the two words of digits 0 to 7 and 8 to 15, with the
// lane weights of each (lane_weights_by_word), gathered by one shift: the
// four products still keep every lane below 2^16 (16 * 9 * 255 < 2^16).
constexpr int lane_weighted_sum(std::uint64_t first, std::uint64_t second,
                                const std::array<LaneWeights, 2>& weights) {
  constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ffULL;
  return static_cast<int>(
      ((first & kEvenBytes) * weights[0].even + ((first >> 8) & kEvenBytes) * weights[0].odd +
       (second & kEvenBytes) * weights[1].even + ((second >> 8) & kEvenBytes) * weights[1].odd) >>
      48);
}

// The weights of N digits as the lane weights of the words that hold digits
// 0 to 7, 8 to 15 and so on (zero weights past the last digit).
template <std::size_t N>
constexpr std::array<LaneWeights, (N + 7) / 8> lane_weights_by_word(
    const std::array<int, N>& weights) {
  std::array<LaneWeights, (N + 7) / 8> lanes{};
  for (std::size_t word = 0; word < lanes.size(); ++word) {
    std::array<int, 8> part{};
    for (std::size_t i = 0; i < 8 && 8 * word + i < N; ++i) part[i] = weights[8 * word + i];
    lanes[word] = lane_weights(part);
  }
  return lanes;
}

// The largest weighted sum of digit values (0 to 9) under these weights.
template <std::size_t N>
constexpr int max_digit_sum(const std::array<int, N>& weights) {
  int sum = 0;
  for (int weight : weights) sum += 9 * weight;
  return sum;
}

// The check digit that `rule` gives each weighted sum from 0 to N - 1, as a
// table: one load in place of the divisions of the rule.
template <std::size_t N, typename Rule>
constexpr std::array<std::uint8_t, N> check_digit_table(Rule rule) {
  std::array<std::uint8_t, N> check{};
  for (std::size_t sum = 0; sum < N; ++sum)
    check[sum] = static_cast<std::uint8_t>(rule(static_cast<int>(sum)));
  return check;
}

}  // namespace dlpv
