// Writes the scanner benchmark's input: English prose of the given size with
// about one accepted candidate of the corpora planted per kilobyte.
//   dlpvalidate_scan_corpus OUT MEGABYTES
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "bench/scan_prose.h"

// Pools the accepted candidates of all codes, then alternates stretches of prose with a candidate
// drawn at random from the pool, and writes the result in batches until the size is reached. The
// seed is fixed, so the same corpora and size give the same file.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dlpvalidate_scan_corpus OUT MEGABYTES\n");
    return 2;
  }
  // Megabytes are units of 2^20 bytes: 64 gives 67,108,864.
  const std::size_t size = std::strtoull(argv[2], nullptr, 10) << 20;
  std::vector<dlpv::bench::Candidate> planted;
  for (const auto& [code, candidates] : dlpv::bench::load_corpora(DLPV_CORPORA_DIR))
    for (const auto& c : candidates)
      if (c.expected == 1) planted.push_back(c);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || planted.empty()) {
    std::fprintf(stderr, "dlpvalidate_scan_corpus: cannot write %s\n", argv[1]);
    return 2;
  }
  dlpv::bench::Prose prose(20261230);
  std::string text;
  std::size_t written = 0;
  std::size_t count = 0;
  while (written < size) {
    text.clear();
    for (int i = 0; i < 1024; ++i) {
      // Draws 900 to 1099 bytes of prose, so that with its candidate each round comes to about a
      // kilobyte.
      prose.append(text, 900 + prose.below(200));
      text += ' ';
      text += planted[prose.below(static_cast<std::uint32_t>(planted.size()))].text;
      text += ' ';
      ++count;
    }
    // Cuts the last batch so that the file has exactly the size asked for, even in the middle of a
    // word.
    const std::size_t n = std::min(text.size(), size - written);
    std::fwrite(text.data(), 1, n, out);
    written += n;
  }
  std::fclose(out);
  std::printf("%zu bytes, %zu candidates planted\n", written, count);
  return 0;
}
