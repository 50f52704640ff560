#include "scan/sinks/sarif.h"

#include <string_view>
#include <utility>

#include "interface/dispatch.h"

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
  append_json_string(out, text);
  out += '"';
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return 1;
  const std::size_t need = c >= 0xC2 && c <= 0xDF   ? 2
                           : c >= 0xE0 && c <= 0xEF ? 3
                           : c >= 0xF0 && c <= 0xF4 ? 4
                                                    : 0;
  if (need == 0 || need > text.size()) return 0;
  // The second byte's range rules out overlong forms, surrogates and values
  // past U+10FFFF.
  const auto second = static_cast<unsigned char>(text[1]);
  const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < need; ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 0;
  return need;
}

void append_json_string(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    } else if (const std::size_t length = utf8_sequence_length(bytes.substr(i)); length != 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out += "\xef\xbf\xbd";
      ++i;
    }
  }
}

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
    const Row* row = row_of(codes_[i]);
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
  const Row* row = row_of(finding.code);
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
