// The validators share nothing between calls: sixteen threads judging the
// same candidates at once, each on buffers of its own, give the answers of a
// single-threaded run and leave the same bytes. Built with DLPV_TSAN, this
// test also lets ThreadSanitizer watch every code run concurrently.
//
// Code 123 is left out: its name lists are process-wide state that the
// caller serialises.
#include <gtest/gtest.h>

#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "dlpvalidate.h"
#include "interface/platform.h"
#include "tests/support/cases.h"
#include "tests/support/generated.h"

namespace dlpv {
namespace {

struct Job {
  std::uint32_t code;
  std::string candidate;
};

struct Outcome {
  int answer;
  std::string buffer;  // the candidate's bytes after the call
  bool operator==(const Outcome&) const = default;
};

Outcome run(const Job& job) {
  std::vector<char> buffer(job.candidate.begin(), job.candidate.end());
  const int answer = validate_external_entity_value_impl(job.code, buffer.data(),
                                                         static_cast<std::int32_t>(buffer.size()));
  return {answer, std::string(buffer.begin(), buffer.end())};
}

std::vector<Job> jobs_for_every_code_but_123() {
  const auto known = testing::known_candidates(DLPV_SOURCE_DIR);
  testing::CandidateGenerator generate(99);
  std::vector<Job> jobs;
  for (std::uint32_t code : testing::codes_with_rows()) {
    if (code == 123) continue;
    const auto found = known.find(code);
    const std::vector<std::string> none;
    const std::vector<std::string>& of_code = found == known.end() ? none : found->second;
    for (const std::string& candidate : of_code) jobs.push_back({code, candidate});
    for (std::size_t length : {0u, 1u, 6u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 16u, 19u, 24u, 40u})
      for (std::string& candidate : generate.of_length(length, of_code))
        jobs.push_back({code, std::move(candidate)});
  }
  return jobs;
}

void discard_debug_line(const char*) {}

TEST(Concurrency, SixteenThreadsGiveTheSingleThreadedAnswers) {
  set_debug_output_hook(&discard_debug_line);
  const std::vector<Job> jobs = jobs_for_every_code_but_123();
  std::vector<Outcome> expected;
  expected.reserve(jobs.size());
  for (const Job& job : jobs) expected.push_back(run(job));

  constexpr int kThreads = 16;
  std::vector<std::vector<Outcome>> got(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<Outcome>& mine = got[static_cast<std::size_t>(t)];
      mine.resize(jobs.size());
      start.arrive_and_wait();
      // Each thread starts at another place, so different codes overlap.
      const std::size_t first = jobs.size() * static_cast<std::size_t>(t) / kThreads;
      for (std::size_t k = 0; k < jobs.size(); ++k) {
        const std::size_t i = (first + k) % jobs.size();
        mine[i] = run(jobs[i]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  set_debug_output_hook(nullptr);

  for (int t = 0; t < kThreads; ++t) {
    int differences = 0;
    for (std::size_t i = 0; i < jobs.size() && differences < 5; ++i) {
      if (got[static_cast<std::size_t>(t)][i] == expected[i]) continue;
      ++differences;
      ADD_FAILURE() << "thread " << t << ", code " << jobs[i].code << ", candidate \""
                    << testing::printable(jobs[i].candidate) << "\": answer "
                    << got[static_cast<std::size_t>(t)][i].answer << ", single-threaded "
                    << expected[i].answer;
    }
  }
}

}  // namespace
}  // namespace dlpv
