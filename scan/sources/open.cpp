#include "scan/sources/open.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace dlpv::scan::sources {
namespace {

// The mappings being read, which the bus error handler looks up: a file that
// shrinks under its mapping raises SIGBUS on the pages past its new end; the
// handler maps a page of zeros there instead, so that the read finishes, and
// marks the slot with the lowest page it did so for, so that the file is
// reported and a reader knows which bytes stand. A fixed table, as a signal
// handler may not allocate; a file that finds no free slot is read instead.
constexpr int kSlots = 256;
struct Slot {
  std::atomic<const unsigned char*> begin{nullptr};
  std::atomic<std::size_t> size{0};
  std::atomic<bool> faulted{false};
  std::atomic<std::uintptr_t> first_fault{UINTPTR_MAX};
};
Slot slots[kSlots];
std::atomic<bool> guard_installed{false};

void on_bus_error(int, siginfo_t* info, void*) {
  const auto* address = static_cast<const unsigned char*>(info->si_addr);
  for (Slot& slot : slots) {
    const unsigned char* begin = slot.begin.load();
    const std::size_t size = slot.size.load();
    if (begin == nullptr || address < begin || address >= begin + size) continue;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void* at = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~(page - 1));
    // The system call itself, not the library's wrapper: ThreadSanitizer
    // counts a mapping made through the wrapper as a write to its pages,
    // which the threads still reading the file would race with, where the
    // page only turns from the file's bytes to zeros.
    if (syscall(SYS_mmap, at, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        -1) {
      const auto at_address = reinterpret_cast<std::uintptr_t>(at);
      std::uintptr_t first = slot.first_fault.load();
      while (at_address < first && !slot.first_fault.compare_exchange_weak(first, at_address)) {
      }
      slot.faulted = true;
      return;
    }
    break;
  }
  signal(SIGBUS, SIG_DFL);  // not ours: the fault repeats and ends the process
}

int take_slot(const unsigned char* begin, std::size_t size) {
  for (int i = 0; i < kSlots; ++i) {
    const unsigned char* expected = nullptr;
    if (slots[i].begin.compare_exchange_strong(expected, begin)) {
      slots[i].faulted = false;
      slots[i].first_fault = UINTPTR_MAX;
      slots[i].size = size;
      return i;
    }
  }
  return -1;
}

}  // namespace

void install_mapping_guard() {
  if (guard_installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

long MemoryStream::read(unsigned char* buffer, std::size_t size) {
  const std::size_t n = std::min(size, bytes_.size() - at_);
  if (n != 0) std::memcpy(buffer, bytes_.data() + at_, n);
  at_ += n;
  return static_cast<long>(n);
}

OpenFile::~OpenFile() {
  if (mapped()) {
    if (slot_ >= 0) {
      slots[slot_].size = 0;
      slots[slot_].begin = nullptr;
    }
    munmap(const_cast<unsigned char*>(map_), skip_ + size_);
  }
  if (fd_ >= 0 && owns_fd_) close(fd_);
}

std::unique_ptr<OpenFile> OpenFile::standard_input(Larger larger) {
  return adopt(STDIN_FILENO, false, kSizelessBound, larger);
}

std::unique_ptr<OpenFile> OpenFile::adopt(int fd, bool owned, std::uint64_t sizeless_bound,
                                          Larger larger) {
  std::unique_ptr<OpenFile> file(new OpenFile);
  file->fd_ = fd;
  file->owns_fd_ = owned;
  file->in_blocks_ = larger == Larger::kInBlocks;
  std::string error;
  if (!file->map_or_bound(sizeless_bound, error)) {
    // Read in blocks from where it stood, the first read meeting the error.
    file->held_.reset();
    file->map_ = nullptr;
    lseek(fd, file->map_offset_, SEEK_SET);
    file->bound_ = std::max<std::uint64_t>(file->size_, sizeless_bound);
  }
  return file;
}

bool OpenFile::map_or_bound(std::uint64_t sizeless_bound, std::string& error) {
  struct stat st {};
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return true;  // a pipe: read to its end
  regular_ = true;
  opened_ = st;
  const off_t offset = lseek(fd_, 0, SEEK_CUR);
  if (offset >= 0 && offset < st.st_size) {
    map_offset_ = offset;
    size_ = static_cast<std::size_t>(st.st_size - offset);
    if (size_ <= kReadWholeBytes) return read_whole(error);
    if (in_blocks_) {
      bound_ = size_;
      bound_is_size_ = true;
      return true;
    }
    const auto page = static_cast<off_t>(sysconf(_SC_PAGESIZE));
    const off_t map_from = offset - offset % page;
    const auto mapped_size = static_cast<std::size_t>(st.st_size - map_from);
    void* map = mmap(nullptr, mapped_size, PROT_READ, MAP_PRIVATE, fd_, map_from);
    if (map != MAP_FAILED) {
      const int slot = take_slot(static_cast<const unsigned char*>(map), mapped_size);
      if (slot >= 0) {
        madvise(map, mapped_size, MADV_SEQUENTIAL);
        map_ = static_cast<const unsigned char*>(map);
        slot_ = slot;
        skip_ = static_cast<std::size_t>(offset - map_from);
        lseek(fd_, st.st_size, SEEK_SET);
        return true;
      }
      munmap(map, mapped_size);
    }
    // Where mapping fails (a sysfs file says "No such device") the file is
    // read, to its size or the bound, whichever is larger.
    bound_ = std::max<std::uint64_t>(size_, sizeless_bound);
    return true;
  }
  bound_ = sizeless_bound;  // as in /proc: reading may not end
  return true;
}

std::unique_ptr<OpenFile> OpenFile::open(const std::string& path, bool fifo,
                                         std::uint64_t sizeless_bound, std::string& error,
                                         Larger larger) {
  // A pipe the user names waits for its writer; anything else is opened
  // without waiting, in case it became a pipe since it was listed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (fifo ? 0 : O_NONBLOCK));
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<OpenFile> file(new OpenFile);
  file->fd_ = fd;
  file->in_blocks_ = larger == Larger::kInBlocks;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode) && !(fifo && S_ISFIFO(st.st_mode))) {
    // A device could give bytes without end (/dev/zero).
    error = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file, directory or pipe";
    return nullptr;
  }
  // O_NONBLOCK stays: it changes nothing on a regular file, and a pipe the
  // user names was opened without it.
  if (!file->map_or_bound(sizeless_bound, error)) return nullptr;
  return file;
}

bool OpenFile::read_whole(std::string& error) {
  held_ = std::make_unique_for_overwrite<unsigned char[]>(size_);
  std::size_t filled = 0;
  while (filled < size_) {
    const ssize_t got = ::read(fd_, held_.get() + filled, size_ - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // Fewer bytes than the size: a file that shrank is told of, one that tells
  // more than it holds (as those of /sys do) is not.
  if (filled < size_) {
    struct stat st {};
    short_read_ = fstat(fd_, &st) != 0 || static_cast<std::uint64_t>(st.st_size) <
                                              static_cast<std::uint64_t>(map_offset_) + size_;
    size_ = filled;
  }
  map_ = held_.get();
  return true;
}

long OpenFile::read(unsigned char* buffer, std::size_t size) {
  if (map_ != nullptr) {
    const std::size_t n = std::min(size, size_ - at_);
    if (n != 0) std::memcpy(buffer, map_ + skip_ + at_, n);
    at_ += n;
    return static_cast<long>(n);
  }
  if (bound_ != 0) {
    if (read_ >= bound_) {
      if (bound_is_size_) return 0;  // as large as when opened: a change is missed()'s
      // A read more says whether the file goes on past its bound (a block:
      // some files of /proc give whole records only).
      unsigned char probe[512];
      ssize_t more;
      while ((more = ::read(fd_, probe, sizeof probe)) < 0 && errno == EINTR) {
      }
      bounded_ = more > 0;
      return 0;
    }
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, bound_ - read_));
  }
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) {
      read_ += static_cast<std::uint64_t>(got);
      if (got == 0 && bound_is_size_) short_read_ = true;  // its end came before its size
      return static_cast<long>(got);
    }
    if (errno == EINTR) continue;
    error_ = std::strerror(errno);
    return -1;
  }
}

std::string_view OpenFile::whole() const {
  if (map_ == nullptr) return {};
  return {reinterpret_cast<const char*>(map_ + skip_), size_};
}

bool OpenFile::shrank() const { return short_read_ || (slot_ >= 0 && slots[slot_].faulted.load()); }

std::size_t OpenFile::intact_size() const {
  if (!mapped()) return size_;  // bytes read are the file's
  std::size_t intact = size_;
  const std::uintptr_t fault = slots[slot_].first_fault.load();
  const auto begin = reinterpret_cast<std::uintptr_t>(map_ + skip_);
  if (fault != UINTPTR_MAX)
    intact = fault > begin ? std::min<std::size_t>(intact, fault - begin) : 0;
  // The end of the file's last page reads as zeros without a fault.
  struct stat st {};
  if (fstat(fd_, &st) == 0) {
    const auto now = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
    const std::uint64_t from = static_cast<std::uint64_t>(map_offset_);
    intact = static_cast<std::size_t>(std::min<std::uint64_t>(intact, now > from ? now - from : 0));
  }
  if (intact < size_) shorter_ = true;
  return intact;
}

bool OpenFile::changed(const struct stat& now) const {
  return now.st_dev != opened_.st_dev || now.st_ino != opened_.st_ino ||
         now.st_size != opened_.st_size || now.st_mtim.tv_sec != opened_.st_mtim.tv_sec ||
         now.st_mtim.tv_nsec != opened_.st_mtim.tv_nsec;
}

bool OpenFile::still_at(const std::string& path) const {
  struct stat now {};
  return regular_ && stat(path.c_str(), &now) == 0 && !changed(now);
}

std::string OpenFile::missed() const {
  if (shrank() || shorter_) return "the file shrank while it was read";
  if (watch_changes_ && regular_) {
    struct stat now {};
    if (fstat(fd_, &now) == 0 && now.st_size < opened_.st_size)
      return "the file shrank while it was read";
    if (fstat(fd_, &now) != 0 || changed(now)) return "the file changed while it was read";
  }
  if (bounded_)
    return "a file that tells no size gave more than " + std::to_string(bound_ >> 20) + " MB";
  return {};
}

bool OpenFile::readable_within(int milliseconds) const {
  if (map_ != nullptr) return true;
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, milliseconds) == 1;
}

}  // namespace dlpv::scan::sources
