#include "cli/input.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "cli/cutter.h"
#include "cli/messages.h"

namespace dlpv::cli {

namespace {

// Whether more bytes can be read within `milliseconds`.
bool readable_within(int fd, int milliseconds) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, milliseconds) == 1;
}

// How long, in milliseconds, a read that got less than a chunk waits for more
// (a fast writer's next bytes, which make a job of a useful size), and how
// long a batch waiting for input goes before it writes the answers that are
// done.
constexpr int kFillWait = 1;
constexpr int kWriteInterval = 10;

// A regular file read as a stream (one that tells no size, as those of /proc
// do, or is too small to map or cannot be mapped, as those of /sys) is read
// up to this, or to its size if it tells a larger one; past that the batch
// stops with a read error, so that a file without end (/proc/self/pagemap)
// ends too.
constexpr std::uint64_t kUnsizedLimit = std::uint64_t{64} << 20;

// How far `fd` is read: no bound for a pipe or a terminal.
std::uint64_t read_limit(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return std::max(static_cast<std::uint64_t>(st.st_size), kUnsizedLimit);
}

bool answer_stream(int fd, const std::string& name, Pipeline& pipeline) {
  const std::uint64_t limit = read_limit(fd);
  std::uint64_t total = 0;  // bytes read
  Cutter cutter(pipeline);
  std::unique_ptr<char[]> buffer = pipeline.new_buffer();
  std::size_t held = 0;  // bytes of an unfinished line at the start of buffer
  for (;;) {
    // Between two checks the unfinished line grows by at most kReadSize, so
    // the buffer holds it and a chunk. A chunk is as much as is there: the
    // lines of a slow writer are answered as they come.
    const std::size_t want = cutter.next_chunk();
    std::size_t got = 0;
    bool at_end = false;
    bool failed = false;
    while (got < want && !at_end) {
      if (limit != 0 && total >= limit) {
        // A read more says whether the file goes on past its bound (a block,
        // as some files of /proc take reads of whole records only).
        char probe[512];
        ssize_t more;
        while ((more = ::read(fd, probe, sizeof probe)) < 0 && errno == EINTR) {
        }
        if (more > 0)
          say("cannot read " + name + ": a file that tells no size gave more than " +
              std::to_string(limit >> 20) + " MB; the rest is not read");
        else if (more < 0)
          say(io_error("cannot read", name, errno));
        failed = more != 0;
        at_end = true;
        break;
      }
      std::size_t ask = want - got;
      if (limit != 0) ask = static_cast<std::size_t>(std::min<std::uint64_t>(ask, limit - total));
      const ssize_t n = ::read(fd, buffer.get() + held + got, ask);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        say(io_error("cannot read", name, errno));
        failed = at_end = true;
      } else if (n == 0) {
        at_end = true;
      } else {
        got += static_cast<std::size_t>(n);
        total += static_cast<std::uint64_t>(n);
        if (got < want && !readable_within(fd, kFillWait)) break;
      }
    }
    const bool waiting = !at_end && got < want;
    const std::size_t size = held + got;
    std::size_t rest = 0;
    // The job takes the buffer; the unfinished line moves to a new one.
    std::unique_ptr<char[]> next;
    auto make_job = [&](std::size_t bytes) {
      auto job = pipeline.new_job();
      next = pipeline.new_buffer();
      std::memcpy(next.get(), buffer.get() + bytes, size - bytes);
      job->lines_begin = buffer.get();
      job->size = bytes;
      job->data = std::move(buffer);
      return job;
    };
    // The last line without a line feed: where it was read, or at the start
    // of the new buffer when a job took that one.
    auto make_last = [&](std::size_t begin, std::size_t bytes) {
      auto job = pipeline.new_job();
      const bool moved = !buffer;
      job->data = moved ? std::move(next) : std::move(buffer);
      job->lines_begin = job->data.get() + (moved ? 0 : begin);
      job->size = bytes;
      return job;
    };
    const std::size_t lines_size = whole_lines(buffer.get(), size);
    if (!cutter.after_chunk(size, got, lines_size, at_end, failed, make_job, make_last, rest))
      return !failed;
    if (next) {
      buffer = std::move(next);
    } else if (rest > 0) {
      std::memmove(buffer.get(), buffer.get() + rest, size - rest);
    }
    held = size - rest;
    // While no more input is there, the answers come out as they are done;
    // a read waits only once all are out.
    pipeline.write_answered();
    if (waiting)
      while (!pipeline.idle() && !readable_within(fd, kWriteInterval)) pipeline.write_answered();
    if (pipeline.failed()) return true;
  }
}

// Small regular files take the stream's way: a file that says it is empty or
// small may hold more, or less, than it says (those of /proc and /sys).
constexpr off_t kLeastFileSize = static_cast<off_t>(kChunkSize);

// A mapped file that shrinks faults at the first byte read past its new end
// (SIGBUS), as does a page that cannot be read. The process ends there, with
// the message and status of a read error; the answers of the jobs written
// stand.
std::atomic<const char*> mapped_begin{nullptr};
std::atomic<const char*> mapped_end{nullptr};
std::string bus_error_message;  // set before the handler is

void on_bus_error(int signal_number, siginfo_t* info, void*) {
  const auto* address = static_cast<const char*>(info->si_addr);
  if (address >= mapped_begin.load() && address < mapped_end.load()) {
    // Several threads may fault at once: one reports and ends the process,
    // the others wait for it.
    static std::atomic<bool> reported{false};
    if (reported.exchange(true))
      for (;;) pause();
    static_cast<void>(!::write(STDERR_FILENO, bus_error_message.data(), bus_error_message.size()));
    _exit(1);
  }
  // Any other fault is left as it would be without this handler: the faulting
  // instruction runs again, under the default action.
  std::signal(signal_number, SIG_DFL);
}

// The `size` bytes at `data` of a mapped file, cut as the stream of the same
// bytes would be; the jobs answer the lines where they lie.
void answer_mapped(const char* data, std::size_t size, Pipeline& pipeline) {
  Cutter cutter(pipeline);
  std::size_t window = 0;  // where the unfinished line begins
  std::size_t read_to = 0;
  std::size_t held = 0;
  pipeline.set_mapped_start(data);
  for (;;) {
    const std::size_t got = std::min(cutter.next_chunk(), size - read_to);
    read_to += got;
    const std::size_t window_size = held + got;
    const char* const window_begin = data + window;
    auto make_job = [&](std::size_t bytes) {
      auto job = pipeline.new_job();
      job->lines_begin = window_begin;
      job->size = bytes;
      job->mapped = true;
      return job;
    };
    auto make_last = [&](std::size_t begin, std::size_t bytes) {
      auto job = pipeline.new_job();
      job->lines_begin = window_begin + begin;
      job->size = bytes;
      job->mapped = true;
      return job;
    };
    const std::size_t lines_size = whole_lines(window_begin, window_size);
    std::size_t rest = 0;
    if (!cutter.after_chunk(window_size, got, lines_size, read_to == size, false, make_job,
                            make_last, rest))
      return;
    window += rest;
    held = window_size - rest;
    // The bytes behind the window are in jobs or were skipped: their pages
    // go back as soon as no job needs them, a skipped line's at once.
    pipeline.release_mapped_before(data + window);
    pipeline.write_answered();
    if (pipeline.failed()) return;
  }
}

// Answers `fd` from a mapping when it is a regular file of some size, from
// its current offset, leaving that offset at the file's end as reading it
// would. Returns false when `fd` is left to be read as a stream.
bool answer_regular_file(int fd, const std::string& name, Pipeline& pipeline) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const off_t start = lseek(fd, 0, SEEK_CUR);
  if (start < 0 || st.st_size - start < kLeastFileSize) return false;
  const off_t page = sysconf(_SC_PAGESIZE);
  const off_t map_start = start - start % page;
  const auto map_size = static_cast<std::size_t>(st.st_size - map_start);
  // Private and writable, like the stream's buffers: a validator that wrote
  // into its candidate would change only its own copy of the page.
  void* const mapped = mmap(nullptr, map_size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, map_start);
  if (mapped == MAP_FAILED) return false;
  const auto* base = static_cast<const char*>(mapped);
  bus_error_message = "dlpvalidate: cannot read " + name + ": the file shrank while it was read\n";
  mapped_begin.store(base);
  mapped_end.store(base + map_size);
  struct sigaction on_bus {};
  struct sigaction before {};
  on_bus.sa_sigaction = on_bus_error;
  on_bus.sa_flags = SA_SIGINFO;
  sigemptyset(&on_bus.sa_mask);
  sigaction(SIGBUS, &on_bus, &before);
  answer_mapped(base + (start - map_start), static_cast<std::size_t>(st.st_size - start), pipeline);
  pipeline.finish();
  sigaction(SIGBUS, &before, nullptr);
  mapped_end.store(nullptr);
  munmap(mapped, map_size);
  static_cast<void>(lseek(fd, st.st_size, SEEK_SET));
  return true;
}

}  // namespace

bool read_input(int fd, const std::string& name, Pipeline& pipeline) {
  if (answer_regular_file(fd, name, pipeline)) return true;
  return answer_stream(fd, name, pipeline);
}

}  // namespace dlpv::cli
