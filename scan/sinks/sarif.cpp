#include "scan/sinks/sarif.h"

#include <string_view>
#include <utility>

#include "interface/core.h"
#include "scan/sinks/escape.h"

namespace dlpv::scan::sinks {
namespace {

void append_number(std::string& out, std::uint64_t value) { out += std::to_string(value); }

const char* level_of(std::string_view likelihood) {
  if (likelihood == "high") return "error";
  if (likelihood == "low") return "note";
  return "warning";  // medium, and every finding where no likelihood was given
}

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  append_json(out, text);
  out += '"';
}

}  // namespace

std::string path_uri(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  if (path.starts_with('/')) out = "file://";
  while (path.starts_with("./")) path.remove_prefix(2);
  for (const char byte : path) {
    const auto c = static_cast<unsigned char>(byte);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~' || c == '/';
    if (unreserved) {
      out += byte;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

SarifSink::SarifSink(std::vector<std::uint32_t> codes, std::string version)
    : codes_(std::move(codes)), version_(std::move(version)) {
  for (std::size_t i = 0; i < codes_.size(); ++i) rule_index_[codes_[i]] = i;
}

void SarifSink::begin(std::string& out) const {
  out +=
      "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\","
      "\"runs\":[{\"tool\":{\"driver\":{\"name\":\"dlpvalidate\",\"semanticVersion\":";
  append_quoted(out, version_);
  out += ",\"rules\":[";
  for (std::size_t i = 0; i < codes_.size(); ++i) {
    const Row* row = core::row(codes_[i]);
    if (i != 0) out += ',';
    out += "\n{\"id\":";
    append_quoted(out, std::to_string(codes_[i]));
    out += ",\"name\":";
    append_quoted(out, row->name);
    out += ",\"shortDescription\":{\"text\":";
    append_quoted(out, row->description);
    out += "},\"fullDescription\":{\"text\":";
    append_quoted(out, std::string(row->description) + "; written as " + row->layout);
    out += "},\"defaultConfiguration\":{\"level\":\"warning\"}}";
  }
  // Columns count characters, as the tool counts them, not UTF-16 units.
  out += "]}},\"columnKind\":\"unicodeCodePoints\",\"results\":[";
}

void SarifSink::add(const ReportFinding& finding, std::string& out) {
  const auto rule = rule_index_.find(finding.code);
  const Row* row = core::row(finding.code);
  out += first_result_ ? "\n" : ",\n";
  first_result_ = false;
  out += "{\"ruleId\":";
  append_quoted(out, std::to_string(finding.code));
  if (rule != rule_index_.end()) {
    out += ",\"ruleIndex\":";
    append_number(out, rule->second);
  }
  out += ",\"level\":\"";
  out += level_of(finding.likelihood);
  out += "\",\"message\":{\"text\":";
  std::string text = std::string(row->name) + " (" + row->description + "): ";
  text += finding.shown;
  append_quoted(out, text);
  out += "},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":";
  append_quoted(out, path_uri(finding.path));
  out += "},\"region\":{\"startLine\":";
  append_number(out, finding.line);
  out += ",\"startColumn\":";
  append_number(out, finding.column);
  out += ",\"endColumn\":";
  append_number(out, finding.end_column);
  out += "}}}]";
  if (!finding.fingerprint.empty()) {
    if (finding.path != last_path_) {
      last_path_ = finding.path;
      seen_in_file_.clear();
    }
    const std::uint32_t occurrence = ++seen_in_file_[std::string(finding.fingerprint)];
    out += ",\"partialFingerprints\":{\"dlpvalidateValueHash/v1\":";
    append_quoted(out, std::string(finding.fingerprint) + ':' + std::to_string(occurrence));
    out += '}';
  }
  if (!finding.likelihood.empty()) {
    out += ",\"properties\":{\"likelihood\":";
    append_quoted(out, finding.likelihood);
    out += '}';
  }
  out += '}';
}

void SarifSink::end(bool succeeded, std::string& out) const {
  out += "],\"invocations\":[{\"executionSuccessful\":";
  out += succeeded ? "true" : "false";
  out += "}]}]}\n";
}

}  // namespace dlpv::scan::sinks
