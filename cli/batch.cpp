#include "cli/batch.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "checks/ascii.h"
#include "dlpvalidate.h"

namespace dlpv::cli {

namespace {

constexpr std::size_t kReadSize = 1 << 20;
// A line longer than this is reported and skipped, which keeps memory
// constant whatever the input.
constexpr std::size_t kMaxLine = 1 << 20;
constexpr std::size_t kWriteSize = 1 << 20;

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

// Output through one large buffer, flushed when full.
class Writer {
 public:
  explicit Writer(std::FILE* out) : out_(out), buffer_(new char[kWriteSize]) {}
  ~Writer() { flush(); }
  void put(std::string_view s) {
    if (s.size() > kWriteSize - used_) flush();
    if (s.size() > kWriteSize) {
      ok_ = ok_ && std::fwrite(s.data(), 1, s.size(), out_) == s.size();
      return;
    }
    std::memcpy(buffer_.get() + used_, s.data(), s.size());
    used_ += s.size();
  }
  void flush() {
    if (used_ > 0) ok_ = ok_ && std::fwrite(buffer_.get(), 1, used_, out_) == used_;
    used_ = 0;
  }
  bool ok() const { return ok_; }

 private:
  std::FILE* out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

class LineAnswerer {
 public:
  LineAnswerer(Writer& writer, std::FILE* err) : writer_(writer), err_(err) {}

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
    // The validators of codes 123 and 125 write into their candidate; they get
    // a copy so that the line is echoed as it was read.
    char* text = const_cast<char*>(candidate.data());
    if (code == 123 || code == 125) {
      std::memcpy(scratch_.get(), candidate.data(), candidate.size());
      text = scratch_.get();
    }
    const int result = validate_external_entity_value_impl(
        code, text, static_cast<std::int32_t>(candidate.size()));
    writer_.put(result ? "1\t" : "0\t");
    writer_.put(line);
    writer_.put("\n");
  }

  template <typename... Parts>
  void report(unsigned long number, Parts... parts) {
    std::fprintf(err_, "line %lu: ", number);
    (std::fwrite(std::string_view(parts).data(), 1, std::string_view(parts).size(), err_), ...);
    std::fputc('\n', err_);
    ++bad_lines_;
  }

  long bad_lines() const { return bad_lines_; }

 private:
  Writer& writer_;
  std::FILE* err_;
  std::unique_ptr<char[]> scratch_{new char[kMaxLine]};
  long bad_lines_ = 0;
};

}  // namespace

long run_batch(std::FILE* in, std::FILE* out, std::FILE* err) {
  Writer writer(out);
  LineAnswerer answerer(writer, err);
  // Room for one carried partial line plus a full read.
  std::unique_ptr<char[]> buffer(new char[kMaxLine + kReadSize]);
  std::size_t held = 0;   // bytes of an unfinished line at the start of buffer
  bool skipping = false;  // inside a line that was too long
  unsigned long number = 0;

  for (;;) {
    const std::size_t got = std::fread(buffer.get() + held, 1, kReadSize, in);
    const std::size_t end = held + got;
    std::size_t start = 0;
    for (;;) {
      const void* lf = std::memchr(buffer.get() + start, '\n', end - start);
      if (lf == nullptr) break;
      const std::size_t stop =
          static_cast<std::size_t>(static_cast<const char*>(lf) - buffer.get());
      ++number;
      if (!skipping) answerer.answer({buffer.get() + start, stop - start}, number);
      skipping = false;
      start = stop + 1;
    }
    held = end - start;
    if (got == 0) {
      if (held > 0 && !skipping) answerer.answer({buffer.get() + start, held}, ++number);
      break;
    }
    if (held > kMaxLine) {
      if (!skipping) answerer.report(number + 1, "longer than 1048576 bytes, skipped");
      skipping = true;
      held = 0;
    } else if (skipping) {
      held = 0;
    } else {
      std::memmove(buffer.get(), buffer.get() + start, held);
    }
  }
  writer.flush();
  if (std::ferror(in) || !writer.ok()) return -1;
  return answerer.bad_lines();
}

}  // namespace dlpv::cli
