// A candidate placed at the very end of readable memory: the page after its
// last byte is inaccessible, so any read past text_len faults at once.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace dlpv::testing {

// Memory of `total` bytes whose part from `readable` on is inaccessible.
namespace guard_detail {
#if defined(_WIN32)
inline std::size_t page_size() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}
inline char* map_with_guard(std::size_t total, std::size_t readable) {
  void* base = VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (base == nullptr) throw std::runtime_error("VirtualAlloc failed");
  DWORD old = 0;
  if (!VirtualProtect(static_cast<char*>(base) + readable, total - readable, PAGE_NOACCESS, &old)) {
    VirtualFree(base, 0, MEM_RELEASE);
    throw std::runtime_error("VirtualProtect failed");
  }
  return static_cast<char*>(base);
}
inline void unmap(void* base, std::size_t) { VirtualFree(base, 0, MEM_RELEASE); }
#else
inline std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
inline char* map_with_guard(std::size_t total, std::size_t readable) {
  void* base = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) throw std::runtime_error("mmap failed");
  if (mprotect(static_cast<char*>(base) + readable, total - readable, PROT_NONE) != 0) {
    munmap(base, total);
    throw std::runtime_error("mprotect failed");
  }
  return static_cast<char*>(base);
}
inline void unmap(void* base, std::size_t total) { munmap(base, total); }
#endif
}  // namespace guard_detail

class GuardedBuffer {
 public:
  // A candidate of `size` NUL bytes, without copying: untouched pages of the
  // mapping cost no memory, so even a length near the limit is cheap.
  struct Zeros {
    std::size_t size;
  };
  explicit GuardedBuffer(Zeros zeros) : GuardedBuffer(std::string_view{}, zeros.size) {}

  explicit GuardedBuffer(std::string_view bytes) : GuardedBuffer(bytes, bytes.size()) {}

 private:
  GuardedBuffer(std::string_view bytes, std::size_t size) : size_(size) {
    const std::size_t page = guard_detail::page_size();
    std::size_t readable = (size_ + page - 1) / page * page;
    if (readable == 0) readable = page;
    total_ = readable + page;
    char* base = guard_detail::map_with_guard(total_, readable);
    mapping_ = base;
    data_ = base + readable - size_;
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), size_);
  }

 public:
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
  ~GuardedBuffer() { guard_detail::unmap(mapping_, total_); }

  char* data() { return data_; }
  std::int32_t size() const { return static_cast<std::int32_t>(size_); }
  std::string_view view() const { return {data_, size_}; }

 private:
  std::size_t size_;
  std::size_t total_ = 0;
  void* mapping_ = nullptr;
  char* data_ = nullptr;
};

// One readable page followed by an inaccessible one, reused for many
// candidates of up to a page each: place() copies a candidate so that it ends
// at the guard.
class GuardedPage {
 public:
  GuardedPage()
      : page_(guard_detail::page_size()),
        mapping_(guard_detail::map_with_guard(2 * page_, page_)) {}
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
  ~GuardedPage() { guard_detail::unmap(mapping_, 2 * page_); }

  std::size_t capacity() const { return page_; }

  char* place(std::string_view bytes) {
    if (bytes.size() > page_) throw std::length_error("candidate larger than a page");
    char* data = mapping_ + page_ - bytes.size();
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return data;
  }

 private:
  std::size_t page_;
  char* mapping_;
};

}  // namespace dlpv::testing
