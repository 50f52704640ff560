// The matcher over an engine that errs: this program puts its own hs_scan and
// hs_scan_vector in front of the library's, and they pass on the real
// matches with the faults one build of the engine was seen to have. The
// findings must be those of the sound engine: no span the engine reports is
// trusted, and no input byte lies where that build lost matches.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <hs.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/scan_prose.h"
#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"
#include "scan/scanner.h"
#include "tests/scan/examples.h"

namespace {

enum class EngineFault {
  kNone,
  kLosesTheEnd,    // drops the matches that end in a buffer's last bytes
  kForgesOffsets,  // adds matches with a start after the end, past the buffer, or too long
};
EngineFault fault = EngineFault::kNone;

// The bytes at the end of a buffer where that build lost matches: about 20.
constexpr unsigned long long kLostTail = 24;

struct Relay {
  match_event_handler handler;
  void* context;
  unsigned long long length;
};

int relay(unsigned id, unsigned long long from, unsigned long long to, unsigned flags, void* user) {
  const auto& r = *static_cast<Relay*>(user);
  if (fault == EngineFault::kLosesTheEnd && to + kLostTail > r.length) return 0;
  if (fault == EngineFault::kForgesOffsets) {
    // Spans no sound engine gives: a start after the end or at it, an end
    // past the buffer or before any candidate's width, a start before the
    // buffer's first piece.
    const unsigned long long forged[][2] = {{to + 1, to}, {to, to}, {from, r.length + 100}, {0, to},
                                            {0, 0},       {0, 1},   {from, ~0ull}};
    for (const auto& [f, t] : forged)
      if (r.handler(id, f, t, flags, r.context) != 0) return 1;
    // And an id no expression has.
    if (r.handler(id + 100000, from, to, flags, r.context) != 0) return 1;
  }
  return r.handler(id, from, to, flags, r.context);
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" hs_error_t HS_CDECL hs_scan(const hs_database_t* db, const char* data,
                                       unsigned int length, unsigned int flags,
                                       hs_scratch_t* scratch, match_event_handler on_event,
                                       void* context) {
  static const auto scan = real<decltype(&hs_scan)>("hs_scan");
  Relay r{on_event, context, length};
  return scan(db, data, length, flags, scratch, relay, &r);
}

extern "C" hs_error_t HS_CDECL hs_scan_vector(const hs_database_t* db, const char* const* data,
                                              const unsigned int* length, unsigned int count,
                                              unsigned int flags, hs_scratch_t* scratch,
                                              match_event_handler on_event, void* context) {
  static const auto scan = real<decltype(&hs_scan_vector)>("hs_scan_vector");
  unsigned long long total = 0;
  for (unsigned i = 0; i < count; ++i) total += length[i];
  Relay r{on_event, context, total};
  return scan(db, data, length, count, flags, scratch, relay, &r);
}

namespace dlpv::scan {

void PrintTo(const Finding& f, std::ostream* os) {
  *os << "{" << f.code << " at " << f.offset << ", " << f.length << " bytes}";
}

namespace {

class FaultyEngine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    set_standard_output_hook([](const char*) {});
    validate_external_entity_set_cfg_path(DLPV_SOURCE_DIR "/data/");
    std::string error;
    matcher_ = Matcher::compile(CodeSet::all(), core::names::first_names(), error).release();
    ASSERT_NE(matcher_, nullptr) << error;
  }
  static void TearDownTestSuite() { delete matcher_; }

  // Documents with candidates at their very end, and prose full of them.
  static std::vector<std::string> documents() {
    std::vector<std::string> out = {"Ref 12345678-Z", "Firma: Juan Garcia Lopez"};
    for (const char* name : {"scan-crash.txt", "scan-row8.txt", "scan-lost-match.txt"})
      out.push_back(testing::read_all(std::string(DLPV_SOURCE_DIR "/tests/scan/fixtures/") + name));
    bench::Prose prose(7);
    std::string long_one;
    const char* planted[] = {"GB82WEST12345698765432", "12345678-Z", "+359 2 987 6543",
                             "José García López", "030 12345678"};
    for (int i = 0; i < 200; ++i) {
      prose.append(long_one, 10 + prose.below(40));
      long_one += ' ';
      long_one += planted[i % 5];
      long_one += ' ';
    }
    out.push_back(long_one);
    return out;
  }

  static Matcher* matcher_;
};
Matcher* FaultyEngine::matcher_ = nullptr;

// Both faults were seen together: reversed spans crashed the matcher, lost
// ends changed its findings with the buffer's address.
void expect_sound_findings(EngineFault f, const Matcher& matcher,
                           const std::vector<std::string>& documents) {
  for (const std::string& document : documents) {
    fault = EngineFault::kNone;
    const auto expected = matcher.find(document);
    ASSERT_FALSE(expected.empty()) << document;
    fault = f;
    const auto found = matcher.find(document);
    fault = EngineFault::kNone;
    EXPECT_EQ(found, expected) << document;
    for (const Finding& finding : found) {
      EXPECT_GT(finding.length, 0u);
      EXPECT_LE(finding.offset + finding.length, document.size());
    }
  }
}

TEST_F(FaultyEngine, OffsetsNoSoundEngineGivesAreIgnored) {
  expect_sound_findings(EngineFault::kForgesOffsets, *matcher_, documents());
}

TEST_F(FaultyEngine, NoMatchIsLostAtTheEndOfABuffer) {
  expect_sound_findings(EngineFault::kLosesTheEnd, *matcher_, documents());
}

}  // namespace
}  // namespace dlpv::scan
