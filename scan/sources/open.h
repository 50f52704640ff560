// Opening a file for reading, for every command: a regular file mapped whole
// (from where its descriptor stands) and read as large as it was when
// opened; anything else read in blocks (a pipe, a file that reports no size,
// a file that refuses to be mapped). A mapped file that shrinks while it is
// read gives zeros past its new end and is reported, never a crash: each
// command then says so and treats it as a read error.
#pragma once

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

// An open file on disk, a pipe or standard input.
class OpenFile final : public ByteStream {
 public:
  ~OpenFile() override;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Opens path; a named pipe (fifo) waits for its writer. Returns null with a
  // message when the file cannot be opened or is not a regular file or pipe.
  // A regular file that is read rather than mapped (it reports no size, or
  // refuses to be mapped) is read up to sizeless_bound bytes (or its size);
  // bounded() then says whether it went on past that.
  static std::unique_ptr<OpenFile> open(const std::string& path, bool fifo,
                                        std::uint64_t sizeless_bound, std::string& error);
  static std::unique_ptr<OpenFile> standard_input();
  // A descriptor opened already, from where it stands; closed with the file
  // when `owned`. A regular file is mapped from there, and the descriptor
  // left at its end, as reading it would.
  static std::unique_ptr<OpenFile> adopt(int fd, bool owned, std::uint64_t sizeless_bound);

  long read(unsigned char* buffer, std::size_t size) override;
  std::string_view whole() const override;
  bool mapped() const { return map_ != nullptr; }
  std::uint64_t size() const { return size_; }  // on disk, as it reported when opened
  // After the read: whether the file shrank under its mapping (its end was
  // then read as zeros), or a file read to its bound had more.
  bool shrank() const;
  bool bounded() const { return bounded_; }
  // How many bytes of whole() are known to be as the file held them: all of
  // them, unless it faulted (shrank) at a page or is shorter now.
  std::size_t intact_size() const;
  // What the reading missed, in the words of every command's message: the
  // file shrank, or one that tells no size gave more than its bound; empty
  // when it missed nothing.
  std::string missed() const;
  // Whether more bytes can be read within `milliseconds` (a slow writer's).
  bool readable_within(int milliseconds) const;

 private:
  OpenFile() = default;
  void map_or_bound(std::uint64_t sizeless_bound);

  int fd_ = -1;
  bool owns_fd_ = true;
  const unsigned char* map_ = nullptr;  // the mapping; whole() starts at map_ + skip_
  std::size_t skip_ = 0;                // the page's bytes before the descriptor's offset
  std::size_t size_ = 0;                // of whole()
  off_t map_offset_ = 0;                // in the file, of whole()
  mutable bool shorter_ = false;        // intact_size() found it shorter than it was
  std::size_t at_ = 0;
  int slot_ = -1;  // in the table of mappings the bus error handler knows
  std::uint64_t bound_ = 0;
  std::uint64_t read_ = 0;
  bool bounded_ = false;
};

// Installs the bus error handler that keeps a shrinking mapped file from
// ending the process; call once before files are mapped.
void install_mapping_guard();

}  // namespace dlpv::scan::sources
