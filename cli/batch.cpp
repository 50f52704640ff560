#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif
#ifdef __linux__
#include <sched.h>
#endif

#include "checks/ascii.h"
#include "dlpvalidate.h"

namespace dlpv::cli {

namespace {

// A line whose unfinished part exceeds kMaxLine at a multiple of kReadSize
// bytes into the input (or at its end) is reported and skipped, which keeps
// memory constant whatever the input.
constexpr std::size_t kReadSize = 1 << 20;
constexpr std::size_t kMaxLine = 1 << 20;
// Reads are smaller than that, so that the lines of a read are answered while
// they are still in the cache; kReadSize is a multiple.
constexpr std::size_t kChunkSize = 1 << 18;
static_assert(kReadSize % kChunkSize == 0);
constexpr std::size_t kBufferSize = kMaxLine + kReadSize;
constexpr std::size_t kOutSize = 3 * kBufferSize;

enum class CodeError { kNone, kNotANumber, kOutOfRange };

CodeError parse_code(std::string_view field, std::uint32_t& code) {
  if (field.empty()) return CodeError::kNotANumber;
  std::uint64_t value = 0;
  for (char c : field) {
    if (!is_digit(static_cast<unsigned char>(c))) return CodeError::kNotANumber;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xffffffffu) return CodeError::kOutOfRange;
  }
  code = static_cast<std::uint32_t>(value);
  return CodeError::kNone;
}

// The tab after the entity type code that opens [line, end), for the common
// line: three digits (as every code is) and a tab. Null for any other line,
// which parse_code then judges (and reports).
const char* quick_code(const char* line, const char* end, std::uint32_t& code) {
  if (end - line < 4 || line[3] != '\t') return nullptr;
  const auto hundreds = static_cast<unsigned char>(line[0] - '0');
  const auto tens = static_cast<unsigned char>(line[1] - '0');
  const auto units = static_cast<unsigned char>(line[2] - '0');
  if (hundreds > 9 || tens > 9 || units > 9) return nullptr;
  code = 100u * hundreds + 10u * tens + units;
  return line + 3;
}

// The first line feed of [from, end), or end.
const char* line_end(const char* from, const char* end) {
  const void* lf = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
  return lf != nullptr ? static_cast<const char*>(lf) : end;
}

// Where the line after the one that stops at `stop` starts: past its line
// feed, or at the end.
const char* next_line(const char* stop, const char* end) { return stop < end ? stop + 1 : end; }

// The bytes of window[0, size) up to and with its last line feed: 0 when it
// has none. Lines are short, so the search from the end is short too.
std::size_t whole_lines(const char* window, std::size_t size) {
  for (std::size_t k = size; k > 0; --k)
    if (window[k - 1] == '\n') return k;
  return 0;
}

// Code-123 calls share the name lists: the library leaves their
// serialisation to the caller. The first call loads them, whatever its
// candidate; after it they are only read, so the calls that follow it go
// without the lock.
std::mutex name_load;
std::atomic<bool> names_loaded{false};

int validate_name(char* text, std::int32_t len) {
  if (names_loaded.load(std::memory_order_acquire))
    return validate_external_entity_value_impl(123, text, len);
  std::lock_guard<std::mutex> lock(name_load);
  const int result = validate_external_entity_value_impl(123, text, len);
  names_loaded.store(true, std::memory_order_release);
  return result;
}

// The lines of one read, answered apart from the others: whole lines, each
// ended by a line feed, except at the end of the input. Jobs are answered on
// any thread and written in the order they were read, so the output is the
// same as answering line by line.
struct Job {
  const char* lines_begin = nullptr;  // in `data`, or in a mapped file
  std::size_t size = 0;
  std::unique_ptr<char[]> data;
  bool mapped = false;              // in a mapped file
  bool first_line_skipped = false;  // the rest of a line too long to answer
  bool overlong_follows = false;    // the unfinished line after these is too long
  // Results: the answer lines, and the messages for bad lines with the line's
  // place in the job (from 1). An answer line is two bytes longer than its
  // line, so the answers of kBufferSize bytes of lines fit kOutSize.
  std::unique_ptr<char[]> out;
  std::size_t out_size = 0;
  std::vector<std::pair<unsigned long, std::string>> errors;
  unsigned long lines = 0;
  bool done = false;
};

class LineAnswerer {
 public:
  // Lines of the job that end by `end`.
  LineAnswerer(Job& job, const char* end) : job_(job), end_(end) {}

  // Answers the line that starts at `line` and returns where the next one
  // starts.
  const char* answer_next(const char* line, unsigned long number) {
    std::uint32_t code = 0;
    if (const char* tab = quick_code(line, end_, code)) {
      const char* const stop = line_end(tab + 1, end_);
      respond(line, stop, tab + 1, code);
      return next_line(stop, end_);
    }
    const char* const stop = line_end(line, end_);
    check_and_answer({line, static_cast<std::size_t>(stop - line)}, number);
    return next_line(stop, end_);
  }

 private:
  void check_and_answer(std::string_view line, unsigned long number) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      report(number, "no tab between the entity type code and the candidate");
      return;
    }
    const std::string_view code_field = line.substr(0, tab);
    std::uint32_t code = 0;
    switch (parse_code(code_field, code)) {
      case CodeError::kNotANumber:
        report(number, "entity type code '", code_field, "' is not a number");
        return;
      case CodeError::kOutOfRange:
        report(number, "entity type code '", code_field, "' is out of range");
        return;
      case CodeError::kNone:
        break;
    }
    respond(line.data(), line.data() + line.size(), line.data() + tab + 1, code);
  }

  // Answers the line [line, stop) whose candidate begins at `candidate`.
  void respond(const char* line, const char* stop, const char* candidate, std::uint32_t code) {
    const auto size = static_cast<std::size_t>(stop - candidate);
    const auto len = static_cast<std::int32_t>(size);
    int result = 0;
    // The validators of codes 123 and 125 write into their candidate; they get
    // a copy so that the line is echoed as it was read.
    if (code == 123 || code == 125) {
      // Sized to the line (never a null buffer, even for an empty candidate):
      // a line can be longer than kMaxLine when it ends before the next read.
      scratch_.resize(size + 1);
      std::memcpy(scratch_.data(), candidate, size);
      result = code == 123 ? validate_name(scratch_.data(), len)
                           : validate_external_entity_value_impl(code, scratch_.data(), len);
    } else {
      result = validate_external_entity_value_impl(code, const_cast<char*>(candidate), len);
    }
    const auto line_size = static_cast<std::size_t>(stop - line);
    char* answer_line = job_.out.get() + job_.out_size;
    answer_line[0] = result ? '1' : '0';
    answer_line[1] = '\t';
    // A short line goes as one block of fixed size where the job's bytes and
    // the answers' buffer reach that far: a copy without a call. The bytes
    // past the line are overwritten by the next answer.
    constexpr std::size_t kBlock = 32;
    if (line_size <= kBlock && end_ - line >= static_cast<std::ptrdiff_t>(kBlock) &&
        job_.out_size + 2 + kBlock <= kOutSize)
      std::memcpy(answer_line + 2, line, kBlock);
    else
      std::memcpy(answer_line + 2, line, line_size);
    answer_line[2 + line_size] = '\n';
    job_.out_size += line_size + 3;
  }

  template <typename... Parts>
  void report(unsigned long number, Parts... parts) {
    std::string message;
    (message.append(std::string_view(parts)), ...);
    job_.errors.emplace_back(number, std::move(message));
  }

  Job& job_;
  const char* const end_;
  std::vector<char> scratch_;
};

#ifndef _WIN32
// Lets go of the pages that lie wholly in [begin, begin + size) of a mapped
// file: unmapped, they leave the process (a file larger than memory is not
// held whole), and at its end there is little left to unmap.
void release_pages(const char* begin, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(begin) + size) / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}
#endif

void answer_job(Job& job) {
  const char* line = job.lines_begin;
  const char* const end = line + job.size;
  LineAnswerer answerer(job, end);
  if (job.first_line_skipped && line < end) {
    ++job.lines;
    line = next_line(line_end(line, end), end);
  }
  while (line < end) line = answerer.answer_next(line, ++job.lines);
#ifndef _WIN32
  if (job.mapped) release_pages(job.lines_begin, job.size);
#endif
}

// Answers jobs on worker threads, started as jobs come up to their count;
// the reading thread takes them back in order.
class Workers {
 public:
  explicit Workers(unsigned count) : count_(count) {}
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_workers_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void submit(Job* job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(job);
    }
    if (threads_.size() < count_) threads_.emplace_back([this] { work(); });
    wake_workers_.notify_one();
  }

  void wait(Job* job) {
    std::unique_lock<std::mutex> lock(mutex_);
    job_done_.wait(lock, [job] { return job->done; });
  }

 private:
  void work() {
    for (;;) {
      Job* job = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_workers_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        job = queue_.front();
        queue_.pop_front();
      }
      answer_job(*job);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        job->done = true;
      }
      job_done_.notify_all();
    }
  }

  const unsigned count_;
  std::mutex mutex_;
  std::condition_variable wake_workers_;
  std::condition_variable job_done_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

class Output {
 public:
  Output(std::FILE* out, std::FILE* err) : out_(out), err_(err) { std::fflush(out_); }

  // Writes a finished job: its messages first, as they were reported while
  // its lines were answered, then its answers.
  void write(const Job& job) {
    for (const auto& [place, message] : job.errors) {
      std::fprintf(err_, "line %lu: ", lines_ + place);
      std::fwrite(message.data(), 1, message.size(), err_);
      std::fputc('\n', err_);
      ++bad_lines_;
    }
    if (job.out_size > 0) ok_ = ok_ && write_out(job.out.get(), job.out_size);
    lines_ += job.lines;
    if (job.overlong_follows) {
      std::fprintf(err_, "line %lu: longer than 1048576 bytes, skipped\n", lines_ + 1);
      ++bad_lines_;
    }
  }

  bool ok() const { return ok_; }
  long bad_lines() const { return bad_lines_; }

 private:
  // The answers of a job go out at once, past the stream's buffer: what was
  // written is out, whatever ends the process.
  bool write_out(const char* bytes, std::size_t size) {
#ifdef _WIN32
    return std::fwrite(bytes, 1, size, out_) == size;
#else
    while (size > 0) {
      const ssize_t written = ::write(fileno(out_), bytes, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
#endif
  }

  std::FILE* out_;
  std::FILE* err_;
  unsigned long lines_ = 0;
  long bad_lines_ = 0;
  bool ok_ = true;
};

// One worker for every processor this process may run on: the reading
// thread mostly waits.
unsigned worker_count() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// Jobs in flight: answered by the workers, written in the order submitted.
class Batch {
 public:
  Batch(std::FILE* out, std::FILE* err) : output_(out, err) {}
  ~Batch() { finish(); }

  std::unique_ptr<Job> new_job() {
    auto job = std::make_unique<Job>();
    job->out = take(spare_outs_, kOutSize);
    return job;
  }
  std::unique_ptr<char[]> new_buffer() { return take(spare_buffers_, kBufferSize); }

  void submit(std::unique_ptr<Job> job) {
    workers_->submit(job.get());
    pending_.push_back(std::move(job));
    while (pending_.size() > limit_) write_oldest();
  }

  void finish() {
    while (!pending_.empty()) write_oldest();
    workers_.reset();
  }

  const Output& output() const { return output_; }

 private:
  static std::unique_ptr<char[]> take(std::vector<std::unique_ptr<char[]>>& spares,
                                      std::size_t size) {
    if (spares.empty()) return std::unique_ptr<char[]>(new char[size]);
    auto buffer = std::move(spares.back());
    spares.pop_back();
    return buffer;
  }

  void write_oldest() {
    Job& job = *pending_.front();
    workers_->wait(&job);
    output_.write(job);
    if (job.data) spare_buffers_.push_back(std::move(job.data));
    spare_outs_.push_back(std::move(job.out));
    pending_.pop_front();
  }

  Output output_;
  const unsigned threads_ = worker_count();
  std::unique_ptr<Workers> workers_ = std::make_unique<Workers>(threads_);
  // At most limit_ jobs wait to be written, which bounds memory whatever the
  // input; written buffers are used again. (More in flight helps little on a
  // busy machine and costs the pages of their answers on a quiet one.)
  std::deque<std::unique_ptr<Job>> pending_;
  const std::size_t limit_ = 2 * static_cast<std::size_t>(threads_) + 2;
  std::vector<std::unique_ptr<char[]>> spare_buffers_;
  std::vector<std::unique_ptr<char[]>> spare_outs_;
};

// Where the input is cut into jobs, and which lines are too long. The input
// arrives in chunks; every kReadSize bytes, and at its end, a line still
// unfinished after more than kMaxLine bytes is reported and skipped to its
// end.
class Cutter {
 public:
  explicit Cutter(Batch& batch) : batch_(batch) {}

  // After a chunk of `got` bytes (0 at the end of the input), the window
  // holds `size` bytes: the unfinished line carried over and the chunk, with
  // whole lines in its first `lines_size`. Submits them as one job (make_job,
  // from their byte count) and, at the end, the last line without a line
  // feed (make_last). Sets rest_begin to where the bytes to carry over begin
  // (the window's end when they are dropped), and returns false at the end of
  // the input.
  template <typename MakeJob, typename MakeLast>
  bool after_chunk(std::size_t size, std::size_t got, std::size_t lines_size, MakeJob make_job,
                   MakeLast make_last, std::size_t& rest_begin) {
    since_check_ += got;
    std::unique_ptr<Job> job;
    rest_begin = lines_size;
    if (lines_size > 0) {
      job = make_job(lines_size);
      job->first_line_skipped = skipping_;
      skipping_ = false;
    }
    const std::size_t held = size - rest_begin;
    // The length check at every kReadSize bytes and at the end of the input.
    if (since_check_ > 0 && (since_check_ == kReadSize || got < kChunkSize)) {
      since_check_ = 0;
      if (held > kMaxLine) {
        if (!skipping_) {
          if (!job) job = batch_.new_job();
          job->overlong_follows = true;
        }
        skipping_ = true;
      }
    }
    if (job) batch_.submit(std::move(job));
    if (got == 0) {
      if (held > 0 && !skipping_) batch_.submit(make_last(rest_begin, held));
      return false;
    }
    // A skipped line's bytes are dropped as they come.
    if (skipping_) rest_begin = size;
    return true;
  }

 private:
  Batch& batch_;
  bool skipping_ = false;  // inside a line that was too long
  std::size_t since_check_ = 0;
};

void answer_stream(std::FILE* in, Batch& batch) {
  Cutter cutter(batch);
  std::unique_ptr<char[]> buffer = batch.new_buffer();
  std::size_t held = 0;  // bytes of an unfinished line at the start of buffer
  for (;;) {
    // Between two checks the unfinished line grows by at most kReadSize, so
    // the buffer holds it and a chunk.
    const std::size_t got = std::fread(buffer.get() + held, 1, kChunkSize, in);
    const std::size_t size = held + got;
    std::size_t rest = 0;
    // The job takes the buffer; the unfinished line moves to a new one.
    std::unique_ptr<char[]> next;
    auto make_job = [&](std::size_t bytes) {
      auto job = batch.new_job();
      next = batch.new_buffer();
      std::memcpy(next.get(), buffer.get() + bytes, size - bytes);
      job->lines_begin = buffer.get();
      job->size = bytes;
      job->data = std::move(buffer);
      return job;
    };
    // At the end no line feed is left to find, so the buffer is still here.
    auto make_last = [&](std::size_t begin, std::size_t bytes) {
      auto job = batch.new_job();
      job->data = std::move(buffer);
      job->lines_begin = job->data.get() + begin;
      job->size = bytes;
      return job;
    };
    const std::size_t lines_size = whole_lines(buffer.get(), size);
    const bool more = cutter.after_chunk(size, got, lines_size, make_job, make_last, rest);
    if (!more) return;
    if (next) {
      buffer = std::move(next);
    } else if (rest > 0) {
      std::memmove(buffer.get(), buffer.get() + rest, size - rest);
    }
    held = size - rest;
  }
}

#ifndef _WIN32
// Small regular files take the stream's way: a file that says it is empty or
// small may hold more, or less, than it says (those of /proc and /sys).
constexpr off_t kLeastFileSize = static_cast<off_t>(kChunkSize);

// A mapped file that shrinks faults at the first byte read past its new end
// (SIGBUS), as does a page that cannot be read. The process ends there, with
// the message and status main gives a read error; the answers of the jobs
// written stand.
std::atomic<const char*> mapped_begin{nullptr};
std::atomic<const char*> mapped_end{nullptr};
std::atomic<int> error_fd{-1};

void on_bus_error(int signal_number, siginfo_t* info, void*) {
  const auto* address = static_cast<const char*>(info->si_addr);
  if (address >= mapped_begin.load() && address < mapped_end.load()) {
    // Several threads may fault at once: one reports and ends the process,
    // the others wait for it.
    static std::atomic<bool> reported{false};
    if (reported.exchange(true))
      for (;;) pause();
    constexpr char kMessage[] = "dlpvalidate: read or write error\n";
    static_cast<void>(!::write(error_fd.load(), kMessage, sizeof kMessage - 1));
    _exit(1);
  }
  // Any other fault is left as it would be without this handler: the faulting
  // instruction runs again, under the default action.
  std::signal(signal_number, SIG_DFL);
}

// The `size` bytes at `data` of a mapped file, cut as the stream of the same
// bytes would be; the jobs answer the lines where they lie.
void answer_mapped(const char* data, std::size_t size, Batch& batch) {
  Cutter cutter(batch);
  std::size_t window = 0;  // where the unfinished line begins
  std::size_t read_to = 0;
  std::size_t held = 0;
  for (;;) {
    const std::size_t got = std::min(kChunkSize, size - read_to);
    read_to += got;
    const std::size_t window_size = held + got;
    const char* const window_begin = data + window;
    auto make_job = [&](std::size_t bytes) {
      auto job = batch.new_job();
      job->lines_begin = window_begin;
      job->size = bytes;
      job->mapped = true;
      return job;
    };
    auto make_last = [&](std::size_t begin, std::size_t bytes) {
      auto job = batch.new_job();
      job->lines_begin = window_begin + begin;
      job->size = bytes;
      job->mapped = true;
      return job;
    };
    const std::size_t lines_size = whole_lines(window_begin, window_size);
    std::size_t rest = 0;
    if (!cutter.after_chunk(window_size, got, lines_size, make_job, make_last, rest)) return;
    window += rest;
    held = window_size - rest;
  }
}

// Answers `in` from a mapping when it is a regular file of some size, from
// its current offset, leaving that offset at the file's end as reading it
// would. Returns false when `in` is left to be read as a stream.
bool answer_regular_file(std::FILE* in, std::FILE* err, Batch& batch) {
  const int fd = fileno(in);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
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
  mapped_begin.store(base);
  mapped_end.store(base + map_size);
  error_fd.store(fileno(err));
  struct sigaction on_bus {};
  struct sigaction before {};
  on_bus.sa_sigaction = on_bus_error;
  on_bus.sa_flags = SA_SIGINFO;
  sigemptyset(&on_bus.sa_mask);
  sigaction(SIGBUS, &on_bus, &before);
  answer_mapped(base + (start - map_start), static_cast<std::size_t>(st.st_size - start), batch);
  batch.finish();
  sigaction(SIGBUS, &before, nullptr);
  mapped_end.store(nullptr);
  munmap(mapped, map_size);
  static_cast<void>(lseek(fd, st.st_size, SEEK_SET));
  return true;
}
#endif

}  // namespace

long run_batch(std::FILE* in, std::FILE* out, std::FILE* err) {
  Batch batch(out, err);
#ifdef _WIN32
  const bool mapped = false;
#else
  const bool mapped = answer_regular_file(in, err, batch);
#endif
  if (!mapped) answer_stream(in, batch);
  batch.finish();
  if (std::ferror(in) || !batch.output().ok()) return -1;
  return batch.output().bad_lines();
}

}  // namespace dlpv::cli
