// On Windows the diagnostic lines go to the debugger output channel.
// OutputDebugStringA raises DBG_PRINTEXCEPTION_C, which a vectored exception
// handler sees before the system swallows it, so the lines are read back in
// this process with no debugger attached.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "dlpvalidate.h"
#include "interface/dispatch.h"
#include "interface/platform.h"

namespace dlpv {
namespace {

// The handler is a plain callback with no fixture pointer, so it and the tests meet in the static
// list behind lines(). That list outlives each test.
class DebuggerOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this, lines recorded by an earlier test in the same process would break the exact
    // comparisons.
    lines().clear();
    // The nonzero first argument puts record at the head of the vectored handlers.
    handler_ = AddVectoredExceptionHandler(1, &DebuggerOutput::record);
    ASSERT_NE(handler_, nullptr);
  }
  void TearDown() override { RemoveVectoredExceptionHandler(handler_); }

  static std::vector<std::string>& lines() {
    static std::vector<std::string> v;
    return v;
  }

  // Taking the string by value gives the validator a writable buffer of its own; the length passed
  // leaves out the terminator.
  static int answer(std::uint32_t code, std::string candidate) {
    return validate_external_entity_value_impl(code, candidate.data(),
                                               static_cast<std::int32_t>(candidate.size()));
  }

 private:
  static LONG CALLBACK record(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* e = info->ExceptionRecord;
    // Parameter 0 holds the length and parameter 1 the text's address, hence at least two. Other
    // exceptions pass through unrecorded.
    if (e->ExceptionCode == DBG_PRINTEXCEPTION_C && e->NumberParameters >= 2)
      lines().emplace_back(reinterpret_cast<const char*>(e->ExceptionInformation[1]));
    // Continuing the search leaves the exception to the system's own handling, so
    // OutputDebugStringA returns normally.
    return EXCEPTION_CONTINUE_SEARCH;
  }

  void* handler_ = nullptr;
};

TEST_F(DebuggerOutput, ReceivesTheLinesWhenNoHookIsSet) {
  debug_output("DLP first");
  debug_output("DLP second");
  EXPECT_EQ(lines(), (std::vector<std::string>{"DLP first", "DLP second"}));
}

// The line appears whether the answer is 1 or 0.
TEST_F(DebuggerOutput, Code333WritesItsLineOnEveryCall) {
  EXPECT_EQ(answer(333, "622202123456789"), 1);
  EXPECT_EQ(answer(333, "1030001234567"), 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{"DLP validate_ChinaBankAccount",
                                               "DLP validate_ChinaBankAccount"}));
}

TEST_F(DebuggerOutput, Code121WritesTheLengthAndNoCharacter) {
  EXPECT_EQ(answer(121, "GODE561231"), 1);
  ASSERT_EQ(lines().size(), 1u);
  // GODE561231 has ten characters but does not contain "10", so a match cannot come from an echoed
  // candidate.
  EXPECT_NE(lines()[0].find("10"), std::string::npos) << lines()[0];
  for (const char* part : {"GODE", "5612", "1231"})
    EXPECT_EQ(lines()[0].find(part), std::string::npos) << lines()[0];
  EXPECT_EQ(answer(121, "GODE5612311"), 0);
  // The list is not cleared between calls, so the count stays 1 after the eleven-character
  // candidate.
  EXPECT_EQ(lines().size(), 1u) << "a rejected length writes no line";
}

}  // namespace
}  // namespace dlpv
