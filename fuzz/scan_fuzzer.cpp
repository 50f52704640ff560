// Fuzzes the scanner's matcher with every code, code 123 with the first
// names of the shipped list.
//
// Input: one byte that places the document at an address past a 64-byte
// boundary, two that choose a cut (little-endian, taken modulo the length
// plus one), then the document. The document is scanned from an exact-size
// heap copy, so AddressSanitizer sees any read past it. Every finding must lie
// inside the document with its start before its end and be accepted by its
// code's validator on a copy; the document cut in two windows at the chosen
// point, copied at the chosen address, and scanned with each expression in a
// database of its own over every neighbourhood, must give the same findings. The
// judge, over the same document, must give every finding of the matcher with
// --overlaps, and the same findings and levels from the two windows with the
// context it asks for.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"
#include "scan/judge.h"
#include "scan/scanner.h"

namespace {

const dlpv::scan::Matcher* matcher = nullptr;
// Each expression in a database of its own, every database over every
// neighbourhood: what the matcher's databases grouped by shape must find.
const dlpv::scan::Matcher* alone = nullptr;
const dlpv::scan::Judge* judge = nullptr;

void discard_line(const char*) {}

[[noreturn]] void fail(const char* what, const dlpv::scan::Finding* f) {
  if (f != nullptr)
    std::fprintf(stderr, "\n%s: code %u at %llu, %u bytes\n", what, f->code,
                 static_cast<unsigned long long>(f->offset), f->length);
  else
    std::fprintf(stderr, "\n%s\n", what);
  std::abort();
}

using Findings = std::vector<dlpv::scan::Finding>;

Findings find_in(const unsigned char* data, std::size_t size) {
  Findings out;
  matcher->find({data, size, 0, size, true, true, 0}, out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dlpv::set_debug_output_hook(&discard_line);
  dlpv::set_standard_output_hook(&discard_line);
  validate_external_entity_set_cfg_path(DLPV_SOURCE_DIR "/data/");
  std::string error;
  matcher = dlpv::scan::Matcher::compile(dlpv::scan::CodeSet::all(),
                                         dlpv::core::names::first_names(), error)
                .release();
  if (matcher == nullptr) {
    std::fprintf(stderr, "scan_fuzzer: %s\n", error.c_str());
    std::abort();
  }
  alone = dlpv::scan::Matcher::compile(dlpv::scan::CodeSet::all(), dlpv::core::names::first_names(),
                                       error, 1, true, false)
              .release();
  if (alone == nullptr) {
    std::fprintf(stderr, "scan_fuzzer: %s\n", error.c_str());
    std::abort();
  }
  judge = new dlpv::scan::Judge(*matcher);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  if (size < 3) return -1;
  const std::size_t alignment = input[0] % 64;
  const std::size_t n = size - 3;
  const std::size_t cut = static_cast<std::size_t>(input[1] | input[2] << 8) % (n + 1);

  std::unique_ptr<unsigned char[]> document(new unsigned char[n]);
  if (n > 0) std::memcpy(document.get(), input + 3, n);
  const Findings whole = find_in(document.get(), n);

  std::vector<unsigned char> candidate;
  for (const dlpv::scan::Finding& f : whole) {
    if (f.length == 0 || f.offset >= n || f.length > n - f.offset)
      fail("a finding outside the document", &f);
    candidate.assign(document.get() + f.offset, document.get() + f.offset + f.length);
    if (validate_external_entity_value_impl(f.code, reinterpret_cast<char*>(candidate.data()),
                                            static_cast<std::int32_t>(f.length)) != 1)
      fail("a finding its validator rejects", &f);
  }
  if (std::memcmp(document.get(), input + 3, n) != 0) fail("the document was written", nullptr);
  Findings each_alone;
  alone->find({document.get(), n, 0, n, true, true, 0}, each_alone);
  if (each_alone != whole) fail("each expression alone, other findings", nullptr);

  // Two windows, each with the context the matcher asks for around its part.
  const std::size_t overlap = matcher->overlap();
  Findings halves;
  const std::size_t first_end = n - cut > overlap ? cut + overlap : n;
  matcher->find({document.get(), first_end, 0, cut, true, first_end == n, 0}, halves);
  const std::size_t second_from = cut > overlap ? cut - overlap : 0;
  matcher->find({document.get() + second_from, n - second_from, cut - second_from, n - second_from,
                 second_from == 0, true, second_from},
                halves);
  if (halves != whole) fail("cut in two windows, other findings", nullptr);

  // At another address.
  std::vector<unsigned char> memory(n + 128);
  const auto address = reinterpret_cast<std::uintptr_t>(memory.data());
  unsigned char* moved = memory.data() + (64 - address % 64) % 64 + alignment;
  if (n > 0) std::memcpy(moved, document.get(), n);
  if (find_in(moved, n) != whole) fail("at another address, other findings", nullptr);

  // The judge: every finding with --overlaps; one per span the same whatever
  // the cut, levels, context words and the other codes included.
  using Judged = std::vector<dlpv::scan::JudgedFinding>;
  const dlpv::scan::Window all{document.get(), n, 0, n, true, true, 0};
  Judged every;
  judge->find(all, {dlpv::scan::Likelihood::kLow, true}, every);
  if (every.size() != whole.size()) fail("the judge with overlaps, other findings", nullptr);
  for (std::size_t i = 0; i < every.size(); ++i)
    if (every[i].finding != whole[i]) fail("the judge with overlaps, another finding", &whole[i]);
  const dlpv::scan::JudgeOptions one_per_span{dlpv::scan::Likelihood::kLow, false};
  Judged judged;
  judge->find(all, one_per_span, judged);
  const std::size_t context = judge->overlap();
  Judged judged_halves;
  const std::size_t judged_end = n - cut > context ? cut + context : n;
  judge->find({document.get(), judged_end, 0, cut, true, judged_end == n, 0}, one_per_span,
              judged_halves);
  const std::size_t judged_from = cut > context ? cut - context : 0;
  judge->find({document.get() + judged_from, n - judged_from, cut - judged_from, n - judged_from,
               judged_from == 0, true, judged_from},
              one_per_span, judged_halves);
  auto same = [](const dlpv::scan::JudgedFinding& a, const dlpv::scan::JudgedFinding& b) {
    return a.finding == b.finding && a.likelihood == b.likelihood && a.score == b.score &&
           a.context_word == b.context_word && a.context_distance == b.context_distance &&
           a.also == b.also && a.marked == b.marked;
  };
  if (judged_halves.size() != judged.size() ||
      !std::equal(judged.begin(), judged.end(), judged_halves.begin(), same))
    fail("the judge cut in two windows, other findings or levels", nullptr);
  return 0;
}
