// Opening a file for reading, for every command: a small regular file read
// whole into memory, a larger one mapped whole where it can be (from where
// its descriptor stands, in either case, and as large as it was when
// opened), read in blocks where it cannot (a pipe, a file that reports no
// size, a file that refuses to be mapped). A file that shrinks while it is
// read is reported, never a crash (a mapped one gives zeros past its new
// end): each command then says so and treats it as a read error. A file that
// grows is read as large as it was when opened, so that one written without
// end ends too; a command that writes a copy of it (redact) asks to be told
// of that and of any other change as well.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dlpv::scan::sources {

// How far a regular file that is read rather than mapped is read when it
// tells a smaller size (a file of /proc tells none): past that it is cut, so
// that a file without end (/proc/self/pagemap) ends too.
inline constexpr std::uint64_t kSizelessBound = std::uint64_t{64} << 20;

// A source of bytes read in order.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Up to size bytes into buffer: the count, 0 at the end, -1 on an error
  // (then error() says what).
  virtual long read(unsigned char* buffer, std::size_t size) = 0;
  // The whole content when it is in memory already, else empty with null data.
  virtual std::string_view whole() const { return {}; }
  virtual const std::string& error() const { return error_; }

 protected:
  std::string error_;
};

// Bytes in memory, read as a stream.
class MemoryStream final : public ByteStream {
 public:
  explicit MemoryStream(std::string_view bytes) : bytes_(bytes) {}
  long read(unsigned char* buffer, std::size_t size) override;
  std::string_view whole() const override { return bytes_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Files up to this size are read whole rather than mapped: a mapping costs a
// mapping, an unmapping and, with many threads, a flush of every processor's
// address cache, far more than copying a few pages.
inline constexpr std::size_t kReadWholeBytes = std::size_t{128} << 10;

// How a regular file larger than kReadWholeBytes is read: mapped (scan looks
// at its pieces from many threads), or in blocks, as large as it was when
// opened (redact goes through it once, front to back: memory stays bounded
// whatever the file holds, where a mapping's pages would count as the
// process's).
enum class Larger : std::uint8_t { kMapped, kInBlocks };

// An open file on disk, a pipe or standard input.
class OpenFile final : public ByteStream {
 public:
  ~OpenFile() override;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Opens path; a named pipe (fifo) waits for its writer. Returns null with a
  // message when the file cannot be opened or is not a regular file or pipe
  // ("is a directory" for a directory).
  // A regular file of at most kReadWholeBytes is read whole here, as large
  // as it was when opened. A larger regular file that is read rather than
  // mapped (it reports no size, or refuses to be mapped) is read up to
  // sizeless_bound bytes (or its size); bounded() then says whether it went
  // on past that.
  static std::unique_ptr<OpenFile> open(const std::string& path, bool fifo,
                                        std::uint64_t sizeless_bound, std::string& error,
                                        Larger larger = Larger::kMapped);
  static std::unique_ptr<OpenFile> standard_input(Larger larger = Larger::kMapped);
  // A descriptor opened already, from where it stands; closed with the file
  // when `owned`. A regular file is read whole or mapped from there, as
  // open() reads one, and the descriptor left at its end, as reading it
  // would; a read error of a small one is then the first read's.
  static std::unique_ptr<OpenFile> adopt(int fd, bool owned, std::uint64_t sizeless_bound,
                                         Larger larger = Larger::kMapped);

  long read(unsigned char* buffer, std::size_t size) override;
  std::string_view whole() const override;
  bool mapped() const { return map_ != nullptr && held_ == nullptr; }
  // A regular file, not a pipe or a terminal.
  bool regular() const { return regular_; }
  // A regular file as fstat told it when opened (its mode, its owner).
  const struct stat& opened() const { return opened_; }
  // On disk, as it reported when opened; for a file read whole, what it gave.
  std::uint64_t size() const { return size_; }
  // After the read: whether the file shrank under its mapping (its end was
  // then read as zeros), before it was read whole or, read in blocks, before
  // its end; bounded(): whether a file read to its bound had more.
  bool shrank() const;
  bool bounded() const { return bounded_; }
  // How many bytes of whole() are known to be as the file held them: all of
  // them, unless it faulted (shrank) at a page or is shorter now.
  std::size_t intact_size() const;
  // What the reading missed, in the words of every command's message: the
  // file shrank, or one that tells no size gave more than its bound, or
  // (after watch_changes()) it changed; empty when it missed nothing.
  std::string missed() const;
  // Makes missed() tell a regular file that changed while it was read too:
  // one that grew (read as large as it was when opened) or was written over,
  // as its size and modification time show. For a copy that has to be one
  // version of the file.
  void watch_changes() { watch_changes_ = true; }
  // Whether path names this file still, as it was when opened: a copy may
  // then be renamed over it.
  bool still_at(const std::string& path) const;
  // Whether more bytes can be read within `milliseconds` (a slow writer's).
  bool readable_within(int milliseconds) const;

 private:
  OpenFile() = default;
  // Maps the regular file from the descriptor's offset, or reads it whole
  // when it is small; else sets the bound it is read to.
  bool map_or_bound(std::uint64_t sizeless_bound, std::string& error);
  bool read_whole(std::string& error);
  bool changed(const struct stat& now) const;

  int fd_ = -1;
  bool owns_fd_ = true;
  const unsigned char* map_ = nullptr;  // the mapping (whole() at map_ + skip_), or held_
  std::unique_ptr<unsigned char[]> held_;
  bool short_read_ = false;       // fewer bytes than the size came, which fell
  std::size_t skip_ = 0;          // the mapped page's bytes before the descriptor's offset
  std::size_t size_ = 0;          // of whole()
  off_t map_offset_ = 0;          // in the file, of whole()
  mutable bool shorter_ = false;  // intact_size() found the file shorter than it was
  std::size_t at_ = 0;
  int slot_ = -1;  // in the table of mappings the bus error handler knows
  std::uint64_t bound_ = 0;
  bool in_blocks_ = false;      // Larger::kInBlocks
  bool bound_is_size_ = false;  // read in blocks by choice: bound_ is its size when opened
  std::uint64_t read_ = 0;
  bool bounded_ = false;
  bool regular_ = false;
  bool watch_changes_ = false;
  struct stat opened_ {};  // of a regular file, when opened
};

// Installs the bus error handler that keeps a shrinking mapped file from
// ending the process; call once before files are mapped.
void install_mapping_guard();

}  // namespace dlpv::scan::sources
