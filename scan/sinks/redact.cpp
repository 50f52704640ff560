/*
 * Replaces findings in text by a mask, a label, a keyed pseudonym or nothing, and copies the bytes
 * between them unchanged. Redactor::feed walks a window's findings by offset and merges
 * overlapping ones into one open span; close_span passes the finished span to append_replacement,
 * which for the hash style calls on Pseudonyms. The offset written_ ties the steps together: input
 * before it is dealt with, so it must not move back. Windowed input takes one feed per window and
 * a finish at the end; redact() does both for a text in memory.
 */
#include "scan/sinks/redact.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "interface/core.h"
#include "scan/sinks/escape.h"

namespace dlpv::scan::sinks {
namespace {

// A span that grows past this many bytes is written at the end of its window
// even if a later finding would have joined it, so that what the caller holds
// stays bounded.
constexpr std::uint64_t kMaxOpenSpan = std::uint64_t{1} << 20;

// A character: a UTF-8 sequence, or a byte of none.
std::size_t character_length(std::string_view text) {
  // The floor of 1 keeps the loops that step by this length moving even if utf8_length gives 0 for
  // a byte that starts no sequence.
  return std::max<std::size_t>(1, utf8_length(text));
}

bool is_ascii_alnum(unsigned char c) {
  // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61), so one range test covers both cases; bytes
  // from 0x80 up stay above 'z' and fail it.
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// A separator is kept by the mask: ASCII that is neither a letter nor a digit.
bool is_separator(std::string_view character) {
  const auto c = static_cast<unsigned char>(character[0]);
  // A lone byte from 0x80 up, as in invalid UTF-8, is no separator, so the mask hides it.
  return character.size() == 1 && c < 0x80 && !is_ascii_alnum(c);
}

enum class Family : std::uint8_t { kIdentifier, kPhone, kDate, kName };

// Chooses how normalised() folds a value, mostly from the name of the code's validator; a code
// with no row or no validator is folded as an identifier.
Family family_of(std::uint32_t code) {
  const Row* row = core::row(code);
  if (row == nullptr || row->validator == nullptr) return Family::kIdentifier;
  const std::string_view validator = row->validator;
  if (code == 123) return Family::kName;
  if (validator.find("Phone") != std::string_view::npos) return Family::kPhone;
  if (validator == "validate_Date" || validator.starts_with("date_ok_")) return Family::kDate;
  return Family::kIdentifier;
}

const char* name_of(std::uint32_t code) {
  const Row* row = core::row(code);
  return row != nullptr && row->name != nullptr ? row->name : "FINDING";
}

}  // namespace

bool parse_redact_style(std::string_view text, RedactStyle& out) {
  if (text == "mask") {
    out = RedactStyle::kMask;
  } else if (text == "label") {
    out = RedactStyle::kLabel;
  } else if (text == "hash") {
    out = RedactStyle::kHash;
  } else if (text == "remove") {
    out = RedactStyle::kRemove;
  } else {
    // On an unknown word out keeps the value it had.
    return false;
  }
  return true;
}

std::string normalised(std::uint32_t code, std::string_view match) {
  std::string out;
  out.reserve(match.size());
  const Family family = family_of(code);
  for (std::size_t i = 0; i < match.size(); ++i) {
    const auto c = static_cast<unsigned char>(match[i]);
    switch (family) {
      case Family::kPhone:
        // Only a '+' ahead of the first digit counts: "+49 30 12" becomes "00493012", the same as
        // "0049 30 12".
        if (c == '+' && out.empty()) out += "00";
        if (c >= '0' && c <= '9') out += static_cast<char>(c);
        break;
      case Family::kDate:
        if (c >= '0' && c <= '9') out += static_cast<char>(c);
        break;
      case Family::kName:
        if (c == ' ' || c == '\t') {
          // A space is added only after a character that is none, which drops leading blanks and
          // shrinks a run to one; the single blank that may remain at the end is removed after the
          // loop.
          if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
          out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
        }
        break;
      case Family::kIdentifier:
        // Each byte of a multi-byte sequence is from 0x80 up, so keeping them all keeps the
        // sequence whole, while ASCII punctuation and blanks drop out: "de89-37" becomes "DE8937".
        if (c >= 0x80) {
          out += static_cast<char>(c);
        } else if (is_ascii_alnum(c)) {
          out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
        }
        break;
    }
  }
  if (family == Family::kName && !out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

Pseudonyms::Pseudonyms(std::string_view key) {
  if (key.empty()) return;
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  if (mac == nullptr) throw std::runtime_error("HMAC is not available");
  EVP_MAC_CTX* context = EVP_MAC_CTX_new(mac);
  EVP_MAC_free(mac);  // the context holds its own reference
  char digest_name[] = "SHA256";
  const OSSL_PARAM parameters[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0),
      OSSL_PARAM_construct_end()};
  if (context == nullptr ||
      EVP_MAC_init(context, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                   parameters) != 1) {
    // The destructor does not run when a constructor throws, so the context must be freed here;
    // freeing null does nothing.
    EVP_MAC_CTX_free(context);
    throw std::runtime_error("HMAC-SHA-256 is not available");
  }
  keyed_ = context;
}

Pseudonyms::~Pseudonyms() { EVP_MAC_CTX_free(static_cast<EVP_MAC_CTX*>(keyed_)); }

std::string Pseudonyms::digest(std::uint32_t code, std::string_view match,
                               std::size_t digits) const {
  if (keyed_ == nullptr) throw std::logic_error("a pseudonym needs a key");
  const std::string value = normalised(code, match);
  unsigned char mac[EVP_MAX_MD_SIZE];
  std::size_t mac_length = 0;
  // The copy takes the update and the final step, which leaves the keyed context as it was for the
  // next value.
  EVP_MAC_CTX* context = EVP_MAC_CTX_dup(static_cast<const EVP_MAC_CTX*>(keyed_));
  const bool done = context != nullptr &&
                    EVP_MAC_update(context, reinterpret_cast<const unsigned char*>(value.data()),
                                   value.size()) == 1 &&
                    EVP_MAC_final(context, mac, &mac_length, sizeof mac) == 1;
  EVP_MAC_CTX_free(context);
  if (!done) throw std::runtime_error("HMAC-SHA-256 failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // A SHA-256 MAC has 32 bytes, so a request for more than 64 digits is cut to 64.
  digits = std::min<std::size_t>(digits, mac_length * 2);
  for (std::size_t i = 0; i < digits; ++i) {
    const unsigned char byte = mac[i / 2];
    // Even positions take the high half of a byte and odd ones the low half, so 0x3f gives "3f".
    out += kHex[i % 2 == 0 ? byte >> 4 : byte & 15];
  }
  return out;
}

std::string Pseudonyms::pseudonym(std::uint32_t code, std::string_view match) const {
  // The code is not hashed itself: two codes whose normalised values are equal share the hex
  // digits and differ in the name before them.
  return std::string(name_of(code)) + '_' + digest(code, match, 12);
}

void append_replacement(std::string& out, std::uint32_t code, std::string_view match,
                        const RedactOptions& options) {
  switch (options.style) {
    case RedactStyle::kMask: {
      // A first pass counts the characters that may be hidden, since which ones are the last
      // keep_last is known only from the total.
      std::size_t maskable = 0;
      for (std::size_t i = 0; i < match.size();) {
        const std::size_t length = character_length(match.substr(i));
        maskable += !is_separator(match.substr(i, length));
        i += length;
      }
      // The inner minimum stops the unsigned subtraction from wrapping when keep_last exceeds the
      // count; the match is then written in clear. With keep_last 4, "1234-5678" has 8 maskable
      // characters, 4 are masked, and the result is "****-5678".
      const std::size_t masked = maskable - std::min(maskable, options.keep_last);
      std::size_t seen = 0;
      for (std::size_t i = 0; i < match.size();) {
        const std::string_view character = match.substr(i, character_length(match.substr(i)));
        // The order of the two tests matters: seen is not advanced for a separator, so separators
        // use up none of the masked count.
        if (is_separator(character) || seen++ >= masked) {
          out += character;
        } else {
          out += '*';
        }
        i += character.size();
      }
      break;
    }
    case RedactStyle::kLabel:
      out += '[';
      out += name_of(code);
      out += ']';
      break;
    case RedactStyle::kHash:
      if (options.pseudonyms == nullptr) throw std::logic_error("the hash style needs a key");
      out += options.pseudonyms->pseudonym(code, match);
      break;
    case RedactStyle::kRemove:
      break;
  }
}

void Redactor::close_span(const unsigned char* data, std::uint64_t base, std::string& out) {
  // The length comes from span_end_, as a merge may move that end without changing span_.length.
  // The window must still hold the span from its start.
  const std::string_view match(reinterpret_cast<const char*>(data + (span_.offset - base)),
                               static_cast<std::size_t>(span_end_ - span_.offset));
  append_replacement(out, span_.code, match, options_);
  written_ = span_end_;
  open_ = false;
  ++spans_;
}

void Redactor::feed(const unsigned char* data, std::size_t size, std::uint64_t base,
                    std::uint64_t own_to, const std::vector<Finding>& findings, std::string& out) {
  // Copies untouched input up to an offset. It reads from written_ - base, so a window must not
  // start after written_; keep_from() gives the caller that limit.
  auto copy_to = [&](std::uint64_t to) {
    if (to <= written_) return;
    out.append(reinterpret_cast<const char*>(data + (written_ - base)),
               static_cast<std::size_t>(to - written_));
    written_ = to;
  };
  for (const Finding& f : findings) {
    const std::uint64_t end = f.offset + f.length;
    if (end > base + size || f.offset < base) continue;  // not this window's: never read outside
    if (open_ && f.offset < span_end_) {
      // Overlaps: one span, named by the longest of the findings that start first.
      if (f.offset == span_.offset && f.length > span_.length) span_ = f;
      // Findings at 10 to 20 and 15 to 30 become one span from 10 to 30 under the first one's
      // code; the maximum keeps the end when the later finding lies inside.
      span_end_ = std::max(span_end_, end);
      continue;
    }
    if (open_) close_span(data, base, out);
    if (end <= written_) continue;  // within a span already written
    // The part past a span that was written before it could grow is a span of its own.
    const std::uint64_t from = std::max(f.offset, written_);
    copy_to(from);
    span_ = {f.code, from, static_cast<std::uint32_t>(end - from)};
    span_end_ = end;
    open_ = true;
  }
  // A span that ends past own_to may meet a finding of the next window, so it stays open. With
  // own_to 1000 and a span from 990 to 1010, output stops at 990 and keep_from() returns 990.
  if (open_ && (span_end_ <= own_to || span_end_ - span_.offset > kMaxOpenSpan))
    close_span(data, base, out);
  // While a span is open nothing after its start may be written. A span just closed can end past
  // own_to; the maximum then makes this copy nothing.
  if (!open_) copy_to(std::max(written_, std::min(own_to, base + size)));
}

void Redactor::finish(const unsigned char* data, std::uint64_t base, std::string& out) {
  // A span still open has had the text before it written already, so only its replacement is due.
  if (open_) close_span(data, base, out);
}

std::string redact(std::string_view text, std::vector<Finding> findings,
                   const RedactOptions& options) {
  // The first of the findings that start together is the longest, so that
  // it names the span.
  std::sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    if (a.offset != b.offset) return a.offset < b.offset;
    if (a.length != b.length) return a.length > b.length;
    // feed() renames a span only for a strictly longer finding, so among equals the first here,
    // with the lowest code, gives the name.
    return a.code < b.code;
  });
  std::string out;
  out.reserve(text.size());
  Redactor redactor(options);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  // With own_to at the end of the text, feed() closes the last span and copies the tail itself.
  redactor.feed(data, text.size(), 0, text.size(), findings, out);
  redactor.finish(data, 0, out);
  return out;
}

}  // namespace dlpv::scan::sinks
