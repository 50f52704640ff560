// The input layer over any bytes: format detection, the archive and
// compression readers, UTF-16 and the windowing, from memory and streamed in
// small reads, with tight limits. Every window must lie inside its buffer and
// own a part of the text that follows the last one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scan/sources/read.h"

namespace {

using namespace dlpv::scan::sources;

struct Checker final : Receiver {
  void window(const Location&, const TextWindow& w) override {
    if (w.own_from > w.own_to || w.own_to > w.size) std::abort();
    if (w.at_start) owned = 0;
    if (w.base + w.own_from != owned) std::abort();
    owned = w.base + w.own_to;
    volatile unsigned char sum = 0;
    for (std::size_t i = 0; i < w.size; ++i) sum = static_cast<unsigned char>(sum + w.data[i]);
  }
  void problem(std::string_view, const std::string& message) override {
    if (message.empty()) std::abort();
  }
  std::uint64_t owned = 0;
};

class Trickle final : public ByteStream {
 public:
  Trickle(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  long read(unsigned char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, std::size_t{61}, size_ - at_});
    for (std::size_t i = 0; i < n; ++i) buffer[i] = data_[at_ + i];
    at_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReadOptions options;
  options.binary = size > 0 && (data[0] & 1) != 0;
  options.block = 256;
  options.overlap = 32;
  options.limits.max_nesting = 4;
  options.limits.max_member_bytes = 1 << 20;
  options.limits.max_file_bytes = 4 << 20;
  options.limits.max_entries = 64;
  options.limits.max_document_bytes = 1 << 20;
  Checker memory_checker;
  MemoryStream memory({reinterpret_cast<const char*>(data), size});
  read_content(memory, "fuzz", size, options, memory_checker);
  Checker stream_checker;
  Trickle stream(data, size);
  read_content(stream, "fuzz.gz", 0, options, stream_checker);
  return 0;
}
