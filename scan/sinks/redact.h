// Redacted text: the input written again with every finding replaced, in one
// of four styles. Bytes outside the findings are written exactly as they came
// (invalid UTF-8 included); inside a finding a UTF-8 sequence is one
// character, and a byte of no sequence is one character too.
//
// Findings that overlap are merged into one span, from the first start to the
// last end, named by the finding that starts first (the longest of those,
// then the lowest code); findings that only touch stay apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/scanner.h"

namespace dlpv::scan::sinks {

enum class RedactStyle : std::uint8_t {
  kMask,    // the length and the separators kept, every other character but the last N as '*'
  kLabel,   // "[IBAN]"
  kHash,    // "IBAN_3f2a9c41d0e7": a keyed pseudonym of the normalised value
  kRemove,  // nothing
};

// Reads "mask", "label", "hash" or "remove".
bool parse_redact_style(std::string_view text, RedactStyle& out);

// The value a pseudonym is computed from, so that one identifier written in
// several ways gets one pseudonym:
// - telephone numbers: the digits alone, a leading '+' written as "00";
// - dates: the digits alone, in the order written;
// - names: ASCII letters upper-cased, each run of spaces as one space, other
//   characters as they are;
// - every other identifier: ASCII letters and digits alone, letters
//   upper-cased (UTF-8 sequences kept as they are).
std::string normalised(std::uint32_t code, std::string_view match);

// A keyed HMAC-SHA-256 (OpenSSL's) of identifiers: pseudonyms and
// fingerprints that nobody without the key can test a guess against.
class Pseudonyms {
 public:
  // An empty key makes pseudonyms of nothing: digest() then throws.
  explicit Pseudonyms(std::string_view key);
  ~Pseudonyms();
  Pseudonyms(Pseudonyms&& other) noexcept : keyed_(other.keyed_) { other.keyed_ = nullptr; }
  Pseudonyms(const Pseudonyms&) = delete;
  Pseudonyms& operator=(const Pseudonyms&) = delete;

  // The code's name, '_' and the first 12 hex digits of the HMAC of the
  // normalised value.
  std::string pseudonym(std::uint32_t code, std::string_view match) const;
  // The first `digits` hex digits (at most 64) of the HMAC of the normalised
  // value.
  std::string digest(std::uint32_t code, std::string_view match, std::size_t digits) const;

 private:
  // An EVP_MAC_CTX set up with the key once; each digest works on a copy of
  // it, so that the key's own hashing is not repeated per value.
  void* keyed_ = nullptr;
};

struct RedactOptions {
  RedactStyle style = RedactStyle::kMask;
  std::size_t keep_last = 0;               // kMask: characters left in clear at the end
  const Pseudonyms* pseudonyms = nullptr;  // kHash: required
};

// The replacement of one span (already merged), appended to out.
void append_replacement(std::string& out, std::uint32_t code, std::string_view match,
                        const RedactOptions& options);

// Redacts an input that arrives in windows, as the matcher reads it: each
// window is the input from offset `base`, its findings are those that start
// before `own_to` and after the previous window's, and the bytes past own_to
// are context that the next window holds again. Output is written up to
// own_to, or up to the start of a span that may still grow into the next
// window; keep_from() says the first input offset the caller must still hold
// in the next window.
class Redactor {
 public:
  explicit Redactor(const RedactOptions& options) : options_(options) {}

  // data holds input offsets [base, base + size); findings are ordered by
  // offset and lie within data. Appends the output to out.
  void feed(const unsigned char* data, std::size_t size, std::uint64_t base, std::uint64_t own_to,
            const std::vector<Finding>& findings, std::string& out);
  // The input has ended at own_to of the last window fed.
  void finish(const unsigned char* data, std::uint64_t base, std::string& out);

  // The first input offset whose bytes the next window must hold.
  std::uint64_t keep_from() const { return open_ ? span_.offset : written_; }
  // Spans redacted so far (a merged span counts once).
  std::uint64_t spans() const { return spans_; }

 private:
  void close_span(const unsigned char* data, std::uint64_t base, std::string& out);

  RedactOptions options_;
  std::uint64_t written_ = 0;  // input before this offset is in the output
  bool open_ = false;          // span_ may still grow
  Finding span_{};
  std::uint64_t span_end_ = 0;
  std::uint64_t spans_ = 0;
};

// A whole text in memory with its findings (in any order).
std::string redact(std::string_view text, std::vector<Finding> findings,
                   const RedactOptions& options);

}  // namespace dlpv::scan::sinks
