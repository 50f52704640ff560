// Findings held in a batch reach a sink as they would have fed it at once,
// whether it writes them where they are made (independent) or in order, and
// whatever the writer's ranges, cut at the marks that messages take.
#include "scan/sinks/batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/sinks/lines.h"
#include "scan/sinks/sarif.h"

namespace dlpv::scan::sinks {
namespace {

// Three files, the second without findings; each finding's strings made
// anew, as a unit of work makes them, so that the batch must keep its own.
struct Fed {
  std::vector<std::string> paths{"a.txt", "b.zip", "empty.txt"};
  std::vector<std::uint32_t> also{105, 119};

  template <typename Each, typename End>
  void feed(Each each, End end) const {
    for (int file = 0; file < 3; ++file) {
      for (int k = 0; file != 2 && k < 40; ++k) {
        std::string path = paths[file];  // a copy that dies after the call
        std::string inner = file == 1 ? "letter.docx//word/document.xml" : "";
        std::string shown = "****" + std::to_string(k);
        SinkFinding f;
        f.path = path;
        f.inner = inner;
        f.page = file == 1 ? 2 : 0;
        f.offset = 10u * k;
        f.length = 6;
        f.line = k + 1u;
        f.column = 3;
        f.character_column = 3;
        f.end_column = 9;
        f.code = k % 2 == 0 ? 102 : 108;
        f.likelihood = "medium";
        f.score = 60;
        f.also = also;
        f.shown = shown;
        each(f);
      }
      end(paths[file]);
    }
  }
};

template <typename MakeSink>
void expect_same(MakeSink make_sink) {
  const Fed fed;
  const auto direct_sink = make_sink();
  // A message after every seventh finding, where its mark falls.
  std::string direct;
  int count = 0;
  fed.feed(
      [&](const SinkFinding& f) {
        direct_sink->finding(f, direct);
        if (++count % 7 == 0) direct += "|message|";
      },
      [&](const std::string& path) { direct_sink->file_end(path, direct); });
  direct_sink->finish({}, direct);

  const auto batched_sink = make_sink();
  FindingBatch batch;
  std::vector<std::size_t> marks{0};
  count = 0;
  fed.feed(
      [&](const SinkFinding& f) {
        batch.add(*batched_sink, f);
        if (++count % 7 == 0) marks.push_back(batch.mark());
      },
      [&](const std::string& path) { batch.file_end(path); });
  marks.push_back(batch.size());
  std::string batched;
  for (std::size_t i = 1; i < marks.size(); ++i) {
    batch.write(*batched_sink, marks[i - 1], marks[i], batched);
    if (i + 1 < marks.size()) batched += "|message|";
  }
  batched_sink->finish({}, batched);
  EXPECT_EQ(batched, direct);
  EXPECT_FALSE(direct.empty());
}

TEST(FindingBatch, GivesTheSinkWhatFeedingItAtOnceGives) {
  expect_same([] { return std::make_unique<TextSink>(true); });
  expect_same([] { return std::make_unique<JsonLinesSink>(); });
  expect_same([] { return std::make_unique<DelimitedSink>(','); });
  expect_same([] { return std::make_unique<PathSink>(true, false); });
  expect_same([] { return std::make_unique<PathSink>(false, true); });
  expect_same([] {
    return std::make_unique<SarifSink>(std::vector<std::uint32_t>{102, 108}, "1", false);
  });
}

}  // namespace
}  // namespace dlpv::scan::sinks
