#include "cli/batch.h"

#include <algorithm>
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

// The last line feed of window[0, size), or null. Lines are short, so the
// search from the end is short too.
const char* last_line_feed(const char* window, std::size_t size) {
  for (std::size_t k = size; k > 0; --k)
    if (window[k - 1] == '\n') return window + k - 1;
  return nullptr;
}

// Code-123 calls share the name lists: the library leaves their
// serialisation to the caller.
std::mutex name_calls;

// The lines of one read, answered apart from the others: whole lines, each
// ended by a line feed, except at the end of the input. Jobs are answered on
// any thread and written in the order they were read, so the output is the
// same as answering line by line.
struct Job {
  const char* lines_begin = nullptr;  // in `data`
  std::size_t size = 0;
  std::unique_ptr<char[]> data;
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
  explicit LineAnswerer(Job& job) : job_(job) {}

  void answer(std::string_view line, unsigned long number) {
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
    const std::string_view candidate = line.substr(tab + 1);
    const auto len = static_cast<std::int32_t>(candidate.size());
    int result = 0;
    // The validators of codes 123 and 125 write into their candidate; they get
    // a copy so that the line is echoed as it was read.
    if (code == 123 || code == 125) {
      // Sized to the line (never a null buffer, even for an empty candidate):
      // a line can be longer than kMaxLine when it ends before the next read.
      scratch_.resize(candidate.size() + 1);
      std::memcpy(scratch_.data(), candidate.data(), candidate.size());
      std::unique_lock<std::mutex> lock(name_calls, std::defer_lock);
      if (code == 123) lock.lock();
      result = validate_external_entity_value_impl(code, scratch_.data(), len);
    } else {
      result = validate_external_entity_value_impl(code, const_cast<char*>(candidate.data()), len);
    }
    char* answer_line = job_.out.get() + job_.out_size;
    answer_line[0] = result ? '1' : '0';
    answer_line[1] = '\t';
    std::memcpy(answer_line + 2, line.data(), line.size());
    answer_line[2 + line.size()] = '\n';
    job_.out_size += line.size() + 3;
  }

  template <typename... Parts>
  void report(unsigned long number, Parts... parts) {
    std::string message;
    (message.append(std::string_view(parts)), ...);
    job_.errors.emplace_back(number, std::move(message));
  }

 private:
  Job& job_;
  std::vector<char> scratch_;
};

void answer_job(Job& job) {
  LineAnswerer answerer(job);
  const char* const data = job.lines_begin;
  std::size_t start = 0;
  while (start < job.size) {
    const void* lf = std::memchr(data + start, '\n', job.size - start);
    const std::size_t stop =
        lf == nullptr ? job.size : static_cast<std::size_t>(static_cast<const char*>(lf) - data);
    ++job.lines;
    if (!(job.first_line_skipped && job.lines == 1))
      answerer.answer({data + start, stop - start}, job.lines);
    start = stop + 1;
  }
}

// Answers jobs on worker threads; the reading thread takes them back in order.
class Workers {
 public:
  explicit Workers(unsigned count) {
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
  }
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

  std::mutex mutex_;
  std::condition_variable wake_workers_;
  std::condition_variable job_done_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

class Output {
 public:
  Output(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  // Writes a finished job: its messages first, as they were reported while
  // its lines were answered, then its answers.
  void write(const Job& job) {
    for (const auto& [place, message] : job.errors) {
      std::fprintf(err_, "line %lu: ", lines_ + place);
      std::fwrite(message.data(), 1, message.size(), err_);
      std::fputc('\n', err_);
      ++bad_lines_;
    }
    if (job.out_size > 0)
      ok_ = ok_ && std::fwrite(job.out.get(), 1, job.out_size, out_) == job.out_size;
    lines_ += job.lines;
    if (job.overlong_follows) {
      std::fprintf(err_, "line %lu: longer than 1048576 bytes, skipped\n", lines_ + 1);
      ++bad_lines_;
    }
  }

  bool ok() const { return ok_; }
  long bad_lines() const { return bad_lines_; }

 private:
  std::FILE* out_;
  std::FILE* err_;
  unsigned long lines_ = 0;
  long bad_lines_ = 0;
  bool ok_ = true;
};

unsigned worker_count() {
  // One thread reads and writes; the others answer, up to eight in all.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min(cores, 8u) - 1;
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
    if (threads_ == 0) {
      answer_job(*job);
      job->done = true;
    } else {
      if (!workers_) workers_ = std::make_unique<Workers>(threads_);
      workers_->submit(job.get());
    }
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
    if (workers_) workers_->wait(&job);
    output_.write(job);
    if (job.data) spare_buffers_.push_back(std::move(job.data));
    spare_outs_.push_back(std::move(job.out));
    pending_.pop_front();
  }

  Output output_;
  const unsigned threads_ = worker_count();
  std::unique_ptr<Workers> workers_;
  // At most limit_ jobs wait to be written, which bounds memory whatever the
  // input; written buffers are used again.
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

  // After a chunk of `got` bytes (0 at the end of the input), `window` holds
  // the unfinished line carried over and the chunk. Submits its whole lines
  // as one job (make_job, from their byte count) and, at the end, the last
  // line without a line feed (make_last). Sets rest_begin to where the bytes
  // to carry over begin (the window's end when they are dropped), and
  // returns false at the end of the input.
  template <typename MakeJob, typename MakeLast>
  bool after_chunk(const char* window, std::size_t size, std::size_t got, MakeJob make_job,
                   MakeLast make_last, std::size_t& rest_begin) {
    since_check_ += got;
    const char* last_lf = last_line_feed(window, size);
    std::unique_ptr<Job> job;
    rest_begin = 0;
    if (last_lf != nullptr) {
      rest_begin = static_cast<std::size_t>(last_lf - window) + 1;
      job = make_job(rest_begin);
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
    const bool more = cutter.after_chunk(buffer.get(), size, got, make_job, make_last, rest);
    if (!more) return;
    if (next) {
      buffer = std::move(next);
    } else if (rest > 0) {
      std::memmove(buffer.get(), buffer.get() + rest, size - rest);
    }
    held = size - rest;
  }
}

}  // namespace

long run_batch(std::FILE* in, std::FILE* out, std::FILE* err) {
  Batch batch(out, err);
  answer_stream(in, batch);
  batch.finish();
  if (std::ferror(in) || !batch.output().ok()) return -1;
  return batch.output().bad_lines();
}

}  // namespace dlpv::cli
