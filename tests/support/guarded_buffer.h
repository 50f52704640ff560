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

// One readable page followed by an inaccessible one, reused for many
// candidates of up to a page each: place() copies a candidate so that it ends
// at the guard.
class GuardedPage {
 public:
  GuardedPage() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    mapping_ = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) throw std::runtime_error("mmap failed");
    if (mprotect(static_cast<char*>(mapping_) + page_, page_, PROT_NONE) != 0)
      throw std::runtime_error("mprotect");
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
  ~GuardedPage() { munmap(mapping_, 2 * page_); }

  std::size_t capacity() const { return page_; }

  char* place(std::string_view bytes) {
    if (bytes.size() > page_) throw std::length_error("candidate larger than a page");
    char* data = static_cast<char*>(mapping_) + page_ - bytes.size();
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return data;
  }

 private:
  std::size_t page_;
  void* mapping_ = nullptr;
};

}  // namespace dlpv::testing
