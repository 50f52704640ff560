/*
 * Gathers findings into counts and a few samples while a scan runs, then writes one HTML page at
 * its end. finding() adds to the maps keyed by code and by path, file_end() counts scanned files,
 * and neither writes output; finish() reads those maps and builds the sections, so it must come
 * last. sample_context() serves the step before: it cuts the text around a match and masks the
 * other findings there. Paths, samples and options are kept raw and pass through append_html()
 * when the page is written.
 */
#include "scan/sinks/html.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "interface/core.h"
#include "scan/sinks/escape.h"
#include "scan/sinks/redact.h"

namespace dlpv::scan::sinks {
namespace {

// Likelihoods in the order of the counts: none given, low, medium, high.
constexpr std::array<const char*, 4> kLevelNames = {"not graded", "low", "medium", "high"};
constexpr std::array<const char*, 4> kLevelColours = {"#7f8c8d", "#2e86c1", "#e67e22", "#c0392b"};
constexpr std::size_t kCodesCharted = 30;

// An empty or unknown word counts as index 0, not graded.
std::size_t level_index(std::string_view likelihood) {
  if (likelihood == "low") return 1;
  if (likelihood == "medium") return 2;
  if (likelihood == "high") return 3;
  return 0;
}

// A separator goes before a digit that has a multiple of three digits left, itself included:
// 1234567 gets one at i = 1 (6 left) and i = 4 (3 left). The test on i keeps 123456 from starting
// with one.
std::string number(std::uint64_t value) {
  // Thousands apart with a thin space, as a reader scans a column of counts.
  std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += "\xe2\x80\x89";
    out += digits[i];
  }
  return out;
}

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes [from, to) of the input, with every finding in them but the one
// at `index` masked.
std::string masked_context(const unsigned char* data, std::uint64_t base,
                           const std::vector<Finding>& all, std::size_t index, std::uint64_t from,
                           std::uint64_t to) {
  // Findings are clipped to the range and rebased to its start, since redact() gets only that
  // slice: with from 100 and to 140, a finding at 130 of length 20 becomes offset 30, length 10.
  // One that lies outside ends up with start >= end and is dropped.
  std::vector<Finding> inside;
  for (std::size_t j = 0; j < all.size(); ++j) {
    // The sample's own match lies outside both ranges that sample_context() asks for and is shown
    // separately.
    if (j == index) continue;
    const Finding& f = all[j];
    const std::uint64_t start = std::max<std::uint64_t>(f.offset, from);
    const std::uint64_t end = std::min<std::uint64_t>(f.offset + f.length, to);
    if (start < end)
      inside.push_back({f.code, start - from, static_cast<std::uint32_t>(end - start)});
  }
  const std::string_view text(reinterpret_cast<const char*>(data + (from - base)),
                              static_cast<std::size_t>(to - from));
  return redact(text, std::move(inside), {RedactStyle::kMask, 0, nullptr});
}

// A member's label under its file: the chain, then the page.
std::string member_label(std::string_view inner, std::uint32_t page) {
  std::string label(inner);
  if (page != 0) label += (label.empty() ? "page " : ", page ") + std::to_string(page);
  return label;
}

// "a/b.txt" gives "a" and "b.txt" gives "."; "/b.txt" is a case of its own because the text before
// its slash is empty.
std::string folder_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

constexpr char kStyle[] = R"(
body{font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif;color:#1f2933;margin:0;background:#f4f6f8}
header{background:#1f3a5f;color:#fff;padding:20px 32px}
header h1{margin:0 0 4px;font-size:24px}header p{margin:0;opacity:.85}
main{padding:8px 32px 32px;max-width:1100px}
section{background:#fff;border-radius:8px;box-shadow:0 1px 3px rgba(0,0,0,.12);padding:16px 20px;margin:16px 0}
h2{font-size:17px;margin:0 0 12px}
.cards{display:flex;flex-wrap:wrap;gap:12px;background:none;box-shadow:none;padding:0}
.card{background:#fff;border-radius:8px;box-shadow:0 1px 3px rgba(0,0,0,.12);padding:12px 18px;min-width:130px;border-top:4px solid #1f3a5f}
.card b{display:block;font-size:26px}.card span{color:#52606d;font-size:13px}
table{border-collapse:collapse;width:100%}th,td{text-align:left;padding:4px 8px;border-bottom:1px solid #e4e7eb;vertical-align:top}
th{font-size:13px;color:#52606d}td.n{text-align:right;font-variant-numeric:tabular-nums}
code,.sample{font-family:ui-monospace,"DejaVu Sans Mono",monospace;font-size:13px}
.sample{background:#f4f6f8;padding:4px 8px;border-radius:4px;white-space:pre-wrap;word-break:break-all}
mark{background:#fde2e1;color:#8e1b10;padding:0 2px;border-radius:2px}
.where{color:#52606d;font-size:13px}.legend span{display:inline-block;margin-right:14px;font-size:13px}
.legend i{display:inline-block;width:12px;height:12px;margin-right:4px;vertical-align:-1px;border-radius:2px}
dl{display:grid;grid-template-columns:max-content 1fr;gap:4px 16px;margin:0}dt{color:#52606d}dd{margin:0}
)";

}  // namespace

void append_html(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    switch (c) {
      case '&':
        out += "&amp;";
        ++i;
        continue;
      case '<':
        out += "&lt;";
        ++i;
        continue;
      case '>':
        out += "&gt;";
        ++i;
        continue;
      case '"':
        out += "&quot;";
        ++i;
        continue;
      case '\'':
        out += "&#39;";
        ++i;
        continue;
      // Tested before the control characters below, which would turn a tab into U+FFFD.
      case '\t':
        out += ' ';
        ++i;
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7f) {
      out += "\xef\xbf\xbd";
      ++i;
      continue;
    }
    // A valid sequence is copied whole; otherwise one byte is replaced and reading resumes at the
    // next, so two stray bytes give two U+FFFD.
    if (const std::size_t length = utf8_length(bytes.substr(i)); length != 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out += "\xef\xbf\xbd";
      ++i;
    }
  }
}

void sample_context(const unsigned char* data, std::size_t size, std::uint64_t base,
                    const std::vector<Finding>& all, std::size_t index, std::string& before,
                    std::string& after) {
  const Finding& f = all[index];
  const std::uint64_t data_end = base + size;
  const std::size_t reach = HtmlReport::kContextBytes;
  // The distance back is capped by what data holds, so from does not fall below base: with base
  // 1000 and a match at 1010, only 10 bytes are taken instead of 40.
  std::uint64_t from = f.offset - std::min<std::uint64_t>(reach, f.offset - base);
  for (std::uint64_t i = f.offset; i > from; --i)
    if (data[i - 1 - base] == '\n') {
      // i is the position just after the nearest line feed, so the context starts on the match's
      // own line. If none is found, the cut may fall inside a character, and the loop below then
      // skips forward to the next first byte.
      from = i;
      break;
    }
  while (from < f.offset && continuation(data[from - base])) ++from;
  const std::uint64_t match_end = f.offset + f.length;
  // The end is bounded by the data, then by the line; a CR stops it as well, so a CRLF leaves no
  // stray CR. If the byte at the end is a continuation byte, the cut split a character and backs
  // up to leave all of it out: in C3 A9 cut before A9, to moves back to C3.
  std::uint64_t to = std::min<std::uint64_t>(data_end, match_end + reach);
  for (std::uint64_t i = match_end; i < to; ++i)
    if (data[i - base] == '\n' || data[i - base] == '\r') {
      to = i;
      break;
    }
  while (to > match_end && to < data_end && continuation(data[to - base])) --to;
  before = masked_context(data, base, all, index, from, f.offset);
  after = masked_context(data, base, all, index, match_end, to);
}

// Writes nothing yet. The strings are copied into the maps because those of the finding last only
// until the next one is made.
void HtmlReport::finding(const SinkFinding& finding, std::string& out) {
  (void)out;
  PerCode& per_code = codes_[finding.code];
  ++per_code.by_likelihood[level_index(finding.likelihood)];
  PerFile& per_file = files_[std::string(finding.path)];
  ++per_file.count;
  if (!finding.inner.empty() || finding.page != 0)
    ++per_file.members[member_label(finding.inner, finding.page)];
  ++total_;
  // The samples are the first three findings to arrive for the code, whatever their likelihood.
  if (per_code.samples.size() < kSamplesPerCode) {
    std::string location(finding.path);
    if (!finding.inner.empty()) {
      location += "//";
      location += finding.inner;
    }
    if (finding.page != 0) location += "#page=" + std::to_string(finding.page);
    // The column kept is the one in characters, which needs() asks for; the byte column is not
    // used.
    per_code.samples.push_back({std::move(location), finding.line, finding.character_column,
                                std::string(finding.likelihood), std::string(finding.before),
                                std::string(finding.shown), std::string(finding.after)});
  }
}

void HtmlReport::file_end(std::string_view path, std::string& out) {
  (void)path;
  (void)out;
  // This count is the total in "2 of 10 files scanned"; files_ cannot give it, as it holds only
  // paths with a finding.
  ++files_scanned_;
}

void HtmlReport::finish(const RunEnd& end, std::string& out) {
  const double seconds = end.seconds;
  const auto& options = options_;
  std::array<std::uint64_t, 4> levels{};
  for (const auto& [code, per_code] : codes_)
    for (std::size_t l = 0; l < levels.size(); ++l) levels[l] += per_code.by_likelihood[l];
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.2f s", seconds);

  out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
  out += "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">";
  out += "<title>dlpvalidate scan report</title><style>";
  out += kStyle;
  out += "</style></head><body>\n<header><h1>Sensitive data found</h1><p>";
  out += number(total_) + (total_ == 1 ? " finding in " : " findings in ");
  out += number(files_.size()) + " of " + number(files_scanned_) + " files scanned, in ";
  out += duration;
  out += "</p></header>\n<main>\n<section class=\"cards\">";
  auto card = [&](const std::string& value, const char* label, const char* colour) {
    out += "<div class=\"card\" style=\"border-top-color:";
    out += colour;
    out += "\"><b>" + value + "</b><span>";
    out += label;
    out += "</span></div>";
  };
  card(number(total_), "findings", "#1f3a5f");
  // The three likelihoods once any finding has one; "not graded" for those
  // that have none.
  const bool graded = levels[1] + levels[2] + levels[3] != 0;
  // The test decrements l after comparing, so the unsigned index runs 3, 2, 1, 0 without wrapping:
  // high first, ungraded last. Once any finding is graded, low, medium and high get a card even
  // with a zero count.
  for (std::size_t l = levels.size(); l-- > 0;)
    if (l == 0 ? levels[0] != 0 : graded) card(number(levels[l]), kLevelNames[l], kLevelColours[l]);
  card(number(files_.size()), "files with findings", "#1f3a5f");
  card(number(codes_.size()), "codes found", "#1f3a5f");
  out += "</section>\n";

  // Codes by their count, the largest first.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> by_count;
  for (const auto& [code, per_code] : codes_) {
    std::uint64_t sum = 0;
    for (const std::uint64_t n : per_code.by_likelihood) sum += n;
    by_count.emplace_back(sum, code);
  }
  // Equal counts fall back to the lower code, so the order does not vary between runs: codes 12
  // and 40 with five findings each list 12 first.
  std::sort(by_count.begin(), by_count.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });

  out += "<section><h2>Findings per code</h2>";
  if (by_count.empty()) {
    out += "<p>No findings.</p>";
  } else {
    const std::size_t rows = std::min(by_count.size(), kCodesCharted);
    const int label_width = 260;
    const int bar_width = 560;
    const int row_height = 24;
    const int height = static_cast<int>(rows) * row_height + 8;
    // The largest count scales the bars. It is at least 1, because a code enters codes_ only along
    // with a finding, so the division below is defined.
    const double most = static_cast<double>(by_count.front().first);
    out += "<div class=\"legend\">";
    for (std::size_t l = levels.size(); l-- > 0;) {
      // Unlike the cards, the legend leaves out any level without findings, as no bar uses its
      // colour.
      if (levels[l] == 0) continue;
      out += "<span><i style=\"background:";
      out += kLevelColours[l];
      out += "\"></i>";
      out += kLevelNames[l];
      out += "</span>";
    }
    out += "</div><svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
           std::to_string(label_width + bar_width + 80) + "\" height=\"" + std::to_string(height) +
           "\" font-size=\"13\" font-family=\"sans-serif\">";
    for (std::size_t r = 0; r < rows; ++r) {
      const auto [count, code] = by_count[r];
      const PerCode& per_code = codes_.at(code);
      const int y = static_cast<int>(r) * row_height + 4;
      out += "<text x=\"" + std::to_string(label_width - 8) + "\" y=\"" + std::to_string(y + 15) +
             "\" text-anchor=\"end\" fill=\"#1f2933\">";
      out += std::to_string(code) + ' ';
      append_html(out, core::row(code)->name);
      out += "</text>";
      // Segments of one bar are laid end to end: x starts at the label's edge and moves on by each
      // width.
      double x = label_width;
      for (std::size_t l = levels.size(); l-- > 0;) {
        const std::uint64_t n = per_code.by_likelihood[l];
        if (n == 0) continue;
        // With a largest count of 200, 50 findings give 560 * 50 / 200 = 140 pixels. A share below
        // one pixel is widened to one so that it stays visible, which can make a bar slightly
        // longer than its exact scale.
        const double w = std::max(1.0, bar_width * static_cast<double>(n) / most);
        char rect[200];
        std::snprintf(rect, sizeof rect,
                      "<rect x=\"%.1f\" y=\"%d\" width=\"%.1f\" height=\"%d\" fill=\"%s\" "
                      "rx=\"2\"><title>%s: %llu</title></rect>",
                      x, y, w, row_height - 6, kLevelColours[l], kLevelNames[l],
                      static_cast<unsigned long long>(n));
        out += rect;
        x += w;
      }
      char label[96];
      std::snprintf(label, sizeof label, "<text x=\"%.1f\" y=\"%d\" fill=\"#52606d\">", x + 6,
                    y + 15);
      out += label;
      out += number(count) + "</text>";
    }
    out += "</svg>";
    // The chart stops at kCodesCharted; the table below has a row for every code.
    if (by_count.size() > rows)
      out +=
          "<p class=\"where\">" + number(by_count.size() - rows) + " more codes in the table.</p>";
  }
  out += "</section>\n";

  out +=
      "<section><h2>Totals per code and likelihood</h2><table><tr><th>Code</th><th>Name</th>"
      "<th>What it identifies</th>";
  // Header and rows use the same test, so their columns line up; it matches the choice made for
  // the cards.
  auto shown_level = [&](std::size_t l) { return l == 0 ? levels[0] != 0 : graded; };
  for (std::size_t l = levels.size(); l-- > 0;)
    if (shown_level(l)) out += std::string("<th>") + kLevelNames[l] + "</th>";
  out += "<th>Total</th></tr>";
  for (const auto& [count, code] : by_count) {
    const Row* row = core::row(code);
    out += "<tr><td>" + std::to_string(code) + "</td><td><code>";
    append_html(out, row->name);
    out += "</code></td><td>";
    append_html(out, row->description);
    out += "</td>";
    for (std::size_t l = levels.size(); l-- > 0;)
      if (shown_level(l))
        out += "<td class=\"n\">" + number(codes_.at(code).by_likelihood[l]) + "</td>";
    out += "<td class=\"n\"><b>" + number(count) + "</b></td></tr>";
  }
  out += "</table></section>\n";

  // Folders and files count the file on disk; a container's members and a
  // PDF's pages are listed under it.
  std::map<std::string, std::uint64_t> folders;
  std::map<std::string, std::uint64_t> files;
  for (const auto& [path, per_file] : files_) {
    // Counts go to the direct folder alone: a finding in "a/b/x.txt" adds to "a/b", not to "a".
    folders[folder_of(path)] += per_file.count;
    files[path] = per_file.count;
  }
  // With members set, each name must be a key of files_, which at() looks up; folder names are
  // not, so that table passes false.
  auto table = [&](const char* title, const char* what,
                   const std::map<std::string, std::uint64_t>& counts, std::size_t limit,
                   bool members) {
    // Points at the map's own keys, which stay put because counts is not changed here.
    std::vector<std::pair<std::uint64_t, const std::string*>> sorted;
    for (const auto& [name, count] : counts) sorted.emplace_back(count, &name);
    // The map yields names in order and the sort is stable, so equal counts stay in order of name.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    out += "<section><h2>";
    out += title;
    out += "</h2><table><tr><th>";
    out += what;
    out += "</th><th>Findings</th></tr>";
    for (std::size_t i = 0; i < sorted.size() && i < limit; ++i) {
      out += "<tr><td><code>";
      append_html(out, *sorted[i].second);
      out += "</code></td><td class=\"n\">" + number(sorted[i].first) + "</td></tr>";
      if (!members) continue;
      const std::map<std::string, std::uint64_t>& inside = files_.at(*sorted[i].second).members;
      std::vector<std::pair<std::uint64_t, const std::string*>> listed;
      for (const auto& [name, count] : inside) listed.emplace_back(count, &name);
      std::stable_sort(listed.begin(), listed.end(),
                       [](const auto& a, const auto& b) { return a.first > b.first; });
      for (std::size_t m = 0; m < listed.size() && m < kMembersListed; ++m) {
        out += "<tr class=\"member\"><td style=\"padding-left:28px\"><code>&#8627; ";
        append_html(out, *listed[m].second);
        out += "</code></td><td class=\"n\">" + number(listed[m].first) + "</td></tr>";
      }
      // With 13 members, ten are listed and this row says "and 3 more".
      if (listed.size() > kMembersListed)
        out += "<tr class=\"member\"><td style=\"padding-left:28px\" class=\"where\">and " +
               number(listed.size() - kMembersListed) + " more</td><td></td></tr>";
    }
    out += "</table>";
    if (sorted.size() > limit)
      out += "<p class=\"where\">and " + number(sorted.size() - limit) + " more.</p>";
    out += "</section>\n";
  };
  table("Findings per folder", "Folder", folders, kFilesListed, false);
  table("Findings per file", "File", files, kFilesListed, true);

  out += "<section><h2>Samples, masked</h2>";
  if (by_count.empty()) out += "<p>No findings.</p>";
  // Goes through every code, beyond those charted, with up to three samples each.
  for (const auto& [count, code] : by_count) {
    const PerCode& per_code = codes_.at(code);
    out += "<h3 style=\"font-size:14px;margin:12px 0 6px\">" + std::to_string(code) + ' ';
    append_html(out, core::row(code)->name);
    out += "</h3>";
    for (const Sample& s : per_code.samples) {
      out += "<div class=\"where\"><code>";
      append_html(out, s.location);
      out += ':' + std::to_string(s.line) + ':' + std::to_string(s.column) + "</code>";
      if (!s.likelihood.empty()) {
        out += " &middot; ";
        append_html(out, s.likelihood);
      }
      out += "</div><div class=\"sample\">";
      // The pieces are escaped one by one so that the mark tags between them stay markup.
      append_html(out, s.before);
      out += "<mark>";
      append_html(out, s.shown);
      out += "</mark>";
      append_html(out, s.after);
      out += "</div>";
    }
  }
  out += "</section>\n";

  out += "<section><h2>How the scan was run</h2><dl>";
  for (const auto& [name, value] : options) {
    out += "<dt>";
    append_html(out, name);
    out += "</dt><dd><code>";
    append_html(out, value);
    out += "</code></dd>";
  }
  out += "<dt>duration</dt><dd>";
  out += duration;
  out += "</dd></dl></section>\n</main></body></html>\n";
}

}  // namespace dlpv::scan::sinks
