#include "cli/input.h"

#include <cstring>

#include "cli/cutter.h"
#include "cli/messages.h"

namespace dlpv::cli {

namespace {

namespace src = scan::sources;

// How long, in milliseconds, a read that got less than a chunk waits for more
// (a fast writer's next bytes, which make a job of a useful size), and how
// long a batch waiting for input goes before it writes the answers that are
// done.
constexpr int kFillWait = 1;
constexpr int kWriteInterval = 10;

bool answer_stream(src::OpenFile& input, const std::string& name, Pipeline& pipeline) {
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
      const long n =
          input.read(reinterpret_cast<unsigned char*>(buffer.get() + held + got), want - got);
      if (n < 0) {
        say("cannot read " + name + ": " + input.error());
        failed = at_end = true;
      } else if (n == 0) {
        // A file cut at its bound is a read error too.
        if (input.bounded()) {
          say("cannot read " + name + ": " + input.missed() + "; the rest is not read");
          failed = true;
        }
        at_end = true;
      } else {
        got += static_cast<std::size_t>(n);
        if (got < want && !input.readable_within(kFillWait)) break;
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
      while (!pipeline.idle() && !input.readable_within(kWriteInterval)) pipeline.write_answered();
    if (pipeline.failed()) return true;
  }
}

// A mapped file, cut as the stream of the same bytes would be; the jobs
// answer the lines where they lie.
void answer_mapped(const src::OpenFile& input, Pipeline& pipeline) {
  const char* const data = input.whole().data();
  const std::size_t size = input.whole().size();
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
    if (pipeline.failed() || input.shrank()) return;
  }
}

}  // namespace

bool read_input(src::OpenFile& input, const std::string& name, Pipeline& pipeline) {
  if (input.mapped()) {
    answer_mapped(input, pipeline);
    return true;
  }
  return answer_stream(input, name, pipeline);
}

}  // namespace dlpv::cli
