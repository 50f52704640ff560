// The one file that knows which platform the library runs on.
#include "interface/platform.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include <sys/stat.h>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>
#endif

#if defined(__linux__)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#endif

namespace dlpv {

namespace {
std::atomic<DebugOutputHook> hook{nullptr};
std::atomic<StandardOutputHook> stdout_hook{nullptr};

// Hands the line to the hook where a test or tool has set one.
template <typename Hook>
bool sent_to_hook(const std::atomic<Hook>& to, const char* line) {
  const Hook h = to.load(std::memory_order_relaxed);
  if (h == nullptr) return false;
  h(line);
  return true;
}
}  // namespace

#if defined(__linux__)
namespace {

// The system log at debug priority, spoken to directly. The C library's
// syslog() opens a connection to the log socket for each line while none can
// be made: where no log daemon listens, every line costs a socket, a failed
// connect and a close, microseconds for a line nobody reads, on the path of
// every candidate of the codes that write one. This client keeps one
// datagram socket for the life of the library and, while no daemon listens,
// tries to connect it at most once per retry interval; lines in between are
// dropped, as syslog() drops a line it cannot deliver. A line that finds the
// daemon's queue full is dropped too, rather than stalling the scan. When the
// daemon goes away (restarted, say) the next line connects again at once. A
// log socket of the stream kind is left to syslog() itself.
class SystemLog {
 public:
  SystemLog() { point_at(kPath, std::chrono::seconds(1)); }
  ~SystemLog() {
    const int fd = fd_.exchange(-1);
    if (fd >= 0) close(fd);
  }
  SystemLog(const SystemLog&) = delete;
  SystemLog& operator=(const SystemLog&) = delete;

  void write(const char* line) {
    Mode mode = mode_.load(std::memory_order_acquire);
    if (mode != Mode::kConnected) mode = connect_if_due();
    if (mode == Mode::kStream) {
      syslog(LOG_DEBUG, "%s", line);
      return;
    }
    if (mode != Mode::kConnected) return;
    char message[kMaxMessage];
    const std::size_t size = format(message, line);
    if (send_message(message, size) || (errno != ECONNREFUSED && errno != ENOTCONN)) return;
    mode_.store(Mode::kUnconnected, std::memory_order_release);
    next_attempt_ns_.store(0, std::memory_order_relaxed);
    if (connect_if_due() == Mode::kConnected) send_message(message, size);
  }

  void point_at(const char* path, std::chrono::nanoseconds retry) {
    std::lock_guard lock(mutex_);
    address_ = sockaddr_un{};
    address_.sun_family = AF_UNIX;
    std::strncpy(address_.sun_path, path, sizeof address_.sun_path - 1);
    retry_ns_ = retry.count();
    next_attempt_ns_.store(0, std::memory_order_relaxed);
    mode_.store(Mode::kUnconnected, std::memory_order_release);
  }

  static constexpr const char* kPath = "/dev/log";

 private:
  enum class Mode : std::uint8_t { kUnconnected, kConnected, kStream };
  static constexpr std::size_t kMaxMessage = 512;

  // The coarse monotonic clock: read without a system call, and fine enough
  // for an interval of a second.
  static std::int64_t now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
  }

  // Connects when the retry interval has passed since the last attempt;
  // the mode after. A thread that finds another one connecting does not
  // wait: its line is dropped.
  Mode connect_if_due() {
    if (now_ns() < next_attempt_ns_.load(std::memory_order_relaxed)) return Mode::kUnconnected;
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return Mode::kUnconnected;
    const Mode mode = mode_.load(std::memory_order_relaxed);
    if (mode != Mode::kUnconnected) return mode;
    next_attempt_ns_.store(now_ns() + retry_ns_, std::memory_order_relaxed);
    int fd = fd_.load(std::memory_order_relaxed);
    if (fd < 0) {
      fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return Mode::kUnconnected;
      fd_.store(fd, std::memory_order_relaxed);
    }
    // A datagram socket may be connected again, to the same or another
    // address, while other threads send on it: it is never closed before the
    // library is unloaded, so no thread can send on a reused descriptor.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) == 0) {
      mode_.store(Mode::kConnected, std::memory_order_release);
      return Mode::kConnected;
    }
    if (errno == EPROTOTYPE) {
      mode_.store(Mode::kStream, std::memory_order_release);
      return Mode::kStream;
    }
    return Mode::kUnconnected;
  }

  bool send_message(const char* message, std::size_t size) const {
    return send(fd_.load(std::memory_order_relaxed), message, size, MSG_NOSIGNAL | MSG_DONTWAIT) >=
           0;
  }

  // "<15>Mmm dd hh:mm:ss tag: line", the form syslog() sends: user facility,
  // debug priority, the local time, the program's name as the tag.
  static std::size_t format(char (&message)[kMaxMessage], const char* line) {
    static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
    const int written =
        std::snprintf(message, sizeof message, "<%d>%.3s %2d %02d:%02d:%02d %s: %s",
                      LOG_USER | LOG_DEBUG, kMonths + 3 * month, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, program_invocation_short_name, line);
    if (written < 0) return 0;
    return std::min(static_cast<std::size_t>(written), sizeof message - 1);
  }

  std::mutex mutex_;
  std::atomic<Mode> mode_{Mode::kUnconnected};
  std::atomic<int> fd_{-1};
  std::atomic<std::int64_t> next_attempt_ns_{0};
  std::int64_t retry_ns_ = 0;  // written under mutex_
  sockaddr_un address_{};      // written under mutex_
};

SystemLog system_log;

}  // namespace

void set_system_log_for_test(const char* path, std::chrono::nanoseconds retry) {
  system_log.point_at(path != nullptr ? path : SystemLog::kPath, retry);
}
#endif

void set_debug_output_hook(DebugOutputHook new_hook) { hook.store(new_hook); }

void debug_output(const char* line) {
  if (sent_to_hook(hook, line)) return;
#if defined(_WIN32)
  OutputDebugStringA(line);
#elif defined(__linux__)
  system_log.write(line);
#else
  syslog(LOG_DEBUG, "%s", line);
#endif
}

void set_standard_output_hook(StandardOutputHook new_hook) { stdout_hook.store(new_hook); }

void standard_output(const char* line) {
  if (sent_to_hook(stdout_hook, line)) return;
  std::fputs(line, stdout);
}

FileKind file_kind(std::FILE* file, std::uint64_t& size) {
#if defined(_WIN32)
  struct _stat64 info {};
  if (_fstat64(_fileno(file), &info) != 0) return FileKind::kOther;
  if ((info.st_mode & _S_IFMT) == _S_IFDIR) return FileKind::kDirectory;
  if ((info.st_mode & _S_IFMT) != _S_IFREG) return FileKind::kOther;
#else
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return FileKind::kOther;
  if (S_ISDIR(info.st_mode)) return FileKind::kDirectory;
  if (!S_ISREG(info.st_mode)) return FileKind::kOther;
#endif
  size = static_cast<std::uint64_t>(info.st_size);
  return FileKind::kRegular;
}

std::FILE* open_regular_file(const char* path) {
#if defined(_WIN32)
  // No FIFO lives in a directory here, so opening cannot wait; a directory or
  // a device that opens is judged once open.
  std::FILE* file = std::fopen(path, "rb");
  std::uint64_t size = 0;
  if (file != nullptr && file_kind(file, size) != FileKind::kRegular) {
    std::fclose(file);
    return nullptr;
  }
  return file;
#else
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  const int flags = fcntl(fd, F_GETFL);
  std::FILE* file = nullptr;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 &&
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
    file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
#endif
}

}  // namespace dlpv

#if defined(_WIN32)
// Loading and unloading do no work, for every reason: in particular the name
// lists stay until the host releases them.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
