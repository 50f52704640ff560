// A candidate placed at the very end of readable memory: the page after its
// last byte is inaccessible, so any read past text_len faults at once.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace dlpv::testing {

class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::string_view bytes) : size_(bytes.size()) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    readable_ = (size_ + page - 1) / page * page;
    if (readable_ == 0) readable_ = page;
    mapping_ =
        mmap(nullptr, readable_ + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) throw std::runtime_error("mmap failed");
    auto* base = static_cast<char*>(mapping_);
    if (mprotect(base + readable_, page, PROT_NONE) != 0) throw std::runtime_error("mprotect");
    data_ = base + readable_ - size_;
    if (size_ > 0) std::memcpy(data_, bytes.data(), size_);
    total_ = readable_ + page;
  }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
  ~GuardedBuffer() { munmap(mapping_, total_); }

  char* data() { return data_; }
  std::int32_t size() const { return static_cast<std::int32_t>(size_); }
  std::string_view view() const { return {data_, size_}; }

 private:
  std::size_t size_;
  std::size_t readable_ = 0;
  std::size_t total_ = 0;
  void* mapping_ = nullptr;
  char* data_ = nullptr;
};

}  // namespace dlpv::testing
