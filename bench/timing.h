// Wall time per call, taken so that a shared, noisy machine disturbs it least:
// the best of several repetitions, each of whole passes lasting at least 20 ms.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace dlpv::bench {

// pass() makes `calls` calls; returns nanoseconds per call.
template <typename Pass>
double ns_per_call(std::size_t calls, Pass pass, int repetitions = 7) {
  using Clock = std::chrono::steady_clock;
  pass();  // warm
  double best = 1e300;
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    long passes = 0;
    const auto start = Clock::now();
    Clock::duration elapsed{};
    do {
      pass();
      ++passes;
      elapsed = Clock::now() - start;
    } while (elapsed < std::chrono::milliseconds(20));
    const double ns = std::chrono::duration<double, std::nano>(elapsed).count() /
                      (static_cast<double>(passes) * static_cast<double>(calls));
    best = std::min(best, ns);
  }
  return best;
}

}  // namespace dlpv::bench
