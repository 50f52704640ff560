// The lines of a job: CODE<TAB>CANDIDATE each, judged one by one; a line that
// is not of that form gets a message in place of its answer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "checks/ascii.h"
#include "cli/jobs.h"
#include "cli/messages.h"

namespace dlpv::cli {

namespace {

// The longest line of a mapped file copied on the stack to be judged.
constexpr std::size_t kHeldLine = 256;
constexpr std::size_t kShortLine = 32;

// The tab after the entity type code that opens [line, end), for the common
// line: three digits (as every code is) and a tab. Null for any other line,
// which core::parse_code then reads (and reports): a number or a name.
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

// The end of the line's text: a CR before its line feed is no part of it.
const char* text_end(const char* line, const char* stop, const char* end) {
  return stop < end && stop > line && stop[-1] == '\r' ? stop - 1 : stop;
}

class LineAnswerer {
 public:
  // Lines of the job that end by `end`.
  LineAnswerer(Job& job, const Style& style, const char* end)
      : job_(job), style_(style), end_(end) {}

  // Answers the line that starts at `line` and returns where the next one
  // starts.
  const char* answer_next(const char* line, unsigned long number) {
    std::uint32_t code = 0;
    if (const char* tab = quick_code(line, end_, code)) {
      const char* const stop = line_end(tab + 1, end_);
      respond(line, tab, text_end(line, stop, end_), code, number);
      return next_line(stop, end_);
    }
    const char* const stop = line_end(line, end_);
    check_and_answer(line, text_end(line, stop, end_), number);
    return next_line(stop, end_);
  }

 private:
  void check_and_answer(const char* line, const char* stop, unsigned long number) {
    const std::string_view text(line, static_cast<std::size_t>(stop - line));
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos) {
      report(number, "no tab between the entity type code and the candidate");
      return;
    }
    const std::string_view code_field = text.substr(0, tab);
    std::uint32_t code = 0;
    switch (core::parse_code(code_field, code)) {
      case core::CodeError::kUnknown:
        report(number, "entity type code '" + shown(code_field) +
                           "' is neither a number nor a code's name");
        return;
      case core::CodeError::kOutOfRange:
        report(number, "entity type code '" + shown(code_field) + "' is out of range");
        return;
      case core::CodeError::kNone:
        break;
    }
    respond(line, line + tab, stop, code, number);
  }

  // Answers the line [line, stop) whose code field ends at the tab `tab`.
  void respond(const char* line, const char* tab, const char* stop, std::uint32_t code,
               unsigned long number) {
    const char* readable_end = end_;
    char small[kHeldLine];
    std::string large;
    if (job_.mapped) {
      // The bytes of a mapped file can change while they are judged (another
      // writer; a shrink turns pages to zeros), and a validator may read a
      // byte twice: it judges a copy that holds still, and the answer
      // repeats that copy.
      const auto size = static_cast<std::size_t>(stop - line);
      char* held = small;
      readable_end = small + sizeof small;  // the answer's short-line copy reads that far
      if (size > sizeof small) {
        large.assign(line, size);
        held = large.data();
        readable_end = held + size;
      } else if (size <= kShortLine && end_ - line >= static_cast<std::ptrdiff_t>(kShortLine)) {
        std::memcpy(small, line, kShortLine);  // one copy of fixed size, without a call
      } else {
        std::memcpy(small, line, size);
      }
      tab = held + (tab - line);
      stop = held + size;
      line = held;
    }
    const Candidate candidate{code,
                              {line, static_cast<std::size_t>(tab - line)},
                              {tab + 1, static_cast<std::size_t>(stop - tab - 1)},
                              readable_end};
    const Answer answer = judge(style_, candidate, job_.out);
    job_.tally.add(code, answer != Answer::kRejected);
    if (answer == Answer::kAcceptedWithoutValidator && job_.unvalidated_line == 0) {
      job_.unvalidated_line = number;
      job_.unvalidated_code = code;
    }
  }

  void report(unsigned long number, std::string message) {
    job_.errors.emplace_back(number, std::move(message));
  }

  Job& job_;
  const Style& style_;
  const char* const end_;
};

// Lets go of the pages that lie wholly in [begin, begin + size) of a mapped
// file: unmapped, they leave the process (a file larger than memory is not
// held whole).
void release_pages(const char* begin, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(begin) + size) / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace

void answer_job(Job& job, const Style& style) {
  const char* line = job.resume != nullptr ? job.resume : job.lines_begin;
  const char* const end = job.lines_begin + job.size;
  job.resume = nullptr;
  LineAnswerer answerer(job, style, end);
  if (job.first_line_skipped && line < end) {
    job.first_line_skipped = false;
    ++job.lines;
    line = next_line(line_end(line, end), end);
  }
  while (line < end) {
    line = answerer.answer_next(line, ++job.lines);
    if (job.errors.size() >= kHeldMessages && line < end) {
      job.resume = line;
      return;
    }
  }
  if (job.mapped) release_pages(job.lines_begin, job.size);
}

void clear_results(Job& job) {
  job.out.clear();
  job.errors.clear();
  job.lines = 0;
  job.unvalidated_line = 0;
  job.unvalidated_code = 0;
  job.tally = Tally();
}

}  // namespace dlpv::cli
