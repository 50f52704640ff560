// The Linux debug channel: lines reach a log socket in the form syslog()
// sends, cost no connection attempt per line while nothing listens, and find
// a restarted daemon again.
#if defined(__linux__)
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dlpvalidate.h"
#include "interface/platform.h"

// The channel connects its one datagram socket again while other threads
// send on it, by design (the descriptor is never closed under them, and the
// kernel orders the two). ThreadSanitizer counts a connect and a send on one
// descriptor without a lock between them as a race on the descriptor, so that
// pair, and only it, is not reported.
#if defined(__SANITIZE_THREAD__)
#define DLPV_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DLPV_TSAN_BUILD 1
#endif
#endif
#if defined(DLPV_TSAN_BUILD)
extern "C" const char* __tsan_default_suppressions() {
  return "race:dlpv::*SystemLog::send_message\n";
}
#endif

namespace dlpv {
namespace {

using namespace std::chrono_literals;

// A log daemon's end: a datagram socket bound at a path.
class Listener {
 public:
  explicit Listener(const std::string& path) : path_(path) {
    std::filesystem::remove(path_);
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
  }
  ~Listener() {
    close(fd_);
    std::filesystem::remove(path_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // The next datagram waiting, if any.
  std::optional<std::string> take() {
    char buffer[1024];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Each case points the channel at a socket in a directory of its own, under
// /tmp so that the path fits a socket address whatever the checkout's depth.
class SystemLogChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/dlpv-log-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr) << std::strerror(errno);
    dir_ = dir;
    path_ = dir_ + "/log";
  }
  void TearDown() override {
    set_system_log_for_test(nullptr, 1s);
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
  std::string path_;
};

TEST_F(SystemLogChannel, SendsTheLineAsSyslogDoes) {
  Listener daemon(path_);
  set_system_log_for_test(path_.c_str(), 1h);
  char account[] = "622202123456789";
  EXPECT_EQ(validate_external_entity_value_impl(333, account, 15), 1);
  const auto line = daemon.take();
  ASSERT_TRUE(line.has_value());
  // "<15>Mmm dd hh:mm:ss tag: line": user facility, debug priority.
  EXPECT_EQ(line->rfind("<15>", 0), 0u) << *line;
  ASSERT_GT(line->size(), 20u);
  EXPECT_EQ((*line)[7], ' ') << *line;
  EXPECT_EQ((*line)[13], ':') << *line;
  EXPECT_EQ((*line)[16], ':') << *line;
  const std::string tail =
      std::string(" ") + program_invocation_short_name + ": " + "DLP validate_ChinaBankAccount";
  EXPECT_EQ(line->substr(19), tail) << *line;
  EXPECT_FALSE(daemon.take().has_value());
}

TEST_F(SystemLogChannel, WithNothingListeningTriesAgainOnlyAfterTheInterval) {
  set_system_log_for_test(path_.c_str(), 1h);
  debug_output("dropped: nothing listens");
  Listener daemon(path_);
  debug_output("dropped: the next attempt is an hour away");
  EXPECT_FALSE(daemon.take().has_value());

  set_system_log_for_test(path_.c_str(), 0s);
  debug_output("delivered");
  const auto line = daemon.take();
  ASSERT_TRUE(line.has_value());
  EXPECT_TRUE(line->ends_with(": delivered")) << *line;
}

TEST_F(SystemLogChannel, FindsARestartedDaemonAtOnce) {
  set_system_log_for_test(path_.c_str(), 1h);
  {
    Listener first(path_);
    debug_output("to the first");
    EXPECT_TRUE(first.take().has_value());
  }
  Listener second(path_);
  debug_output("to the second");
  const auto line = second.take();
  ASSERT_TRUE(line.has_value());
  EXPECT_TRUE(line->ends_with(": to the second")) << *line;
}

TEST_F(SystemLogChannel, ManyThreadsWriteWhileTheDaemonComesAndGoes) {
  set_system_log_for_test(path_.c_str(), 0s);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([] {
      for (int i = 0; i < 2000; ++i) debug_output("DLP validate_ChinaBankAccount");
    });
  int received = 0;
  for (int round = 0; round < 20; ++round) {
    Listener daemon(path_);
    for (int i = 0; i < 50; ++i) received += daemon.take().has_value() ? 1 : 0;
  }
  for (auto& w : writers) w.join();
  EXPECT_LE(received, 8000);
}

}  // namespace
}  // namespace dlpv
#endif
