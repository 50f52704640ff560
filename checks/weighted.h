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

// Sum of (byte - '0') * weights[i] over the first N characters, without a
// digit test.
template <std::size_t N>
constexpr int weighted_char_sum(const unsigned char* text, const std::array<int, N>& weights) {
  int sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += (static_cast<int>(text[i]) - '0') * weights[i];
  return sum;
}

// Weights under which a weighted sum of N digits is congruent mod m to the
// number they spell: the powers of ten mod m, the last digit weighing 1.
template <std::size_t N>
consteval std::array<int, N> decimal_weights_mod(int m) {
  std::array<int, N> weights{};
  int power = 1 % m;
  for (std::size_t i = N; i-- > 0; power = power * 10 % m) weights[i] = power;
  return weights;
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
