/*
 * Chooses which output a run writes to from its options, and renders a run's counts as text lines
 * for a caller whose sink has no place for them.
 */
#include "scan/sinks/sink.h"

#include "interface/core.h"
#include "scan/sinks/html.h"
#include "scan/sinks/lines.h"
#include "scan/sinks/sarif.h"

namespace dlpv::scan::sinks {

std::unique_ptr<Sink> make_sink(const SinkOptions& options) {
  // Tested ahead of the format, so count with format "csv" still gives a PathSink.
  if (options.files_with_matches || options.count)
    return std::make_unique<PathSink>(options.count, options.null);
  if (options.format == "jsonl") return std::make_unique<JsonLinesSink>();
  if (options.format == "csv") return std::make_unique<DelimitedSink>(',');
  if (options.format == "tsv") return std::make_unique<DelimitedSink>('\t');
  if (options.format == "sarif")
    return std::make_unique<SarifSink>(options.codes, options.version, options.fingerprints);
  if (options.format == "html") return std::make_unique<HtmlReport>(options.described);
  // Any format not matched above, "text" included, ends here.
  return std::make_unique<TextSink>(options.colour);
}

void append_summary_lines(const Summary& summary, std::string& out) {
  for (const auto& [code, count] : summary.codes)
    out += "summary: " + std::to_string(code) + ' ' + core::row(code)->name + ' ' +
           std::to_string(count) + '\n';
  for (const auto& [why, count] : summary.ignored)
    out += std::string("summary: ignored ") + why + ' ' + std::to_string(count) + '\n';
  // The count comes before the reason here, but after it for ignored findings: "skipped 3 why"
  // against "ignored why 3".
  for (const auto& [why, count] : summary.skipped)
    out += "summary: skipped " + std::to_string(count) + ' ' + why + '\n';
}

}  // namespace dlpv::scan::sinks
