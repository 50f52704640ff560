// The test tools themselves: a guarded buffer must fault on the first byte
// past the candidate, and the debug capture must see what the library writes.
#include <gtest/gtest.h>

#include "interface/platform.h"
#include "tests/support/debug_capture.h"
#include "tests/support/guarded_buffer.h"

namespace dlpv {
namespace {

TEST(GuardedBufferDeathTest, ReadingPastTheCandidateFaults) {
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  testing::GuardedBuffer buffer("abc");
  EXPECT_EQ(buffer.view(), "abc");
  volatile const char* past = buffer.data() + buffer.size();
  EXPECT_DEATH((void)*past, "");
}

TEST(GuardedBufferDeathTest, EmptyCandidatePointsAtTheGuardPage) {
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  testing::GuardedBuffer buffer("");
  volatile const char* first = buffer.data();
  EXPECT_DEATH((void)*first, "");
}

TEST(DebugOutput, CaptureReceivesTheLines) {
  testing::DebugCapture capture;
  debug_output("first");
  debug_output("second");
  EXPECT_EQ(capture.take(), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace dlpv
