/*
 * Writes one SARIF document piece by piece: begin() opens it with the rules, finding() adds a
 * result at a time, and finish() closes the results and adds what was gathered on the way. The
 * calls must come in that order, as each continues the JSON the one before left open. Two things
 * are gathered: the artifacts of nested members, kept for the whole run because results refer to
 * them by index, and the counts of equal fingerprints, which file_end() clears. The findings of
 * one file must therefore all come before its file_end().
 */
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
    // Encoding works byte by byte, so "a b" becomes "a%20b" and a UTF-8 character becomes one
    // escape per byte. A ':' is encoded too, which keeps a relative path from being read as a URI
    // with a scheme.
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

SarifSink::SarifSink(std::vector<std::uint32_t> codes, std::string version, bool fingerprints)
    : codes_(std::move(codes)), version_(std::move(version)), fingerprints_(fingerprints) {
  // Maps a code to its place in codes_, the order in which begin() writes the rules; ruleIndex is
  // right only while the two agree.
  for (std::size_t i = 0; i < codes_.size(); ++i) rule_index_[codes_[i]] = i;
}

void SarifSink::begin(std::string& out) {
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

std::size_t SarifSink::artifact(std::string_view path, std::string_view inner, std::string& uri) {
  // The key is the path and the chain so far, so members of the same name in different containers
  // get entries of their own. For "a.zip" with inner "b.tar//c.txt" the keys are "a.zip",
  // "a.zip//b.tar" and "a.zip//b.tar//c.txt", at indexes 0, 1 and 2 in an empty list, with parents
  // -1, 0 and 1; uri ends as "c.txt".
  std::string key(path);
  std::int64_t parent = -1;
  uri = path_uri(path);
  // The chain's steps are "//" apart: a member's name never holds "//".
  for (std::string_view rest = inner;;) {
    const auto found = artifact_index_.find(key);
    std::size_t index;
    if (found != artifact_index_.end()) {
      index = found->second;
    } else {
      // Entries are only appended, so an index already written into a result stays valid until
      // finish().
      index = artifacts_.size();
      artifacts_.push_back({uri, parent});
      artifact_index_.emplace(key, index);
    }
    // The test comes after the lookup, so the last member is registered before its index is
    // returned.
    if (rest.empty()) return index;
    parent = static_cast<std::int64_t>(index);
    const std::size_t cut = rest.find("//");
    const std::string_view name = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 2);
    key += "//";
    key += name;
    uri = path_uri(name);
  }
}

void SarifSink::finding(const SinkFinding& finding, std::string& out) {
  const auto rule = rule_index_.find(finding.code);
  const Row* row = core::row(finding.code);
  // The comma goes before each result but the first, since no result can know whether another
  // follows.
  out += first_result_ ? "\n" : ",\n";
  first_result_ = false;
  out += "{\"ruleId\":";
  append_quoted(out, std::to_string(finding.code));
  // A code that is not among the rules still gets its result, with ruleId alone.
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
  // A file that is no container is given by its URI alone and takes no entry in the artifacts.
  if (finding.inner.empty()) {
    append_quoted(out, path_uri(finding.path));
  } else {
    std::string uri;
    const std::size_t index = artifact(finding.path, finding.inner, uri);
    append_quoted(out, uri);
    out += ",\"index\":";
    append_number(out, index);
  }
  out += "},\"region\":{\"startLine\":";
  append_number(out, finding.line);
  out += ",\"startColumn\":";
  // Counted in characters, which is what the columnKind written by begin() declares.
  append_number(out, finding.character_column);
  out += ",\"endColumn\":";
  append_number(out, finding.end_column);
  if (finding.page != 0) {
    out += ",\"properties\":{\"page\":";
    append_number(out, finding.page);
    out += '}';
  }
  // Closes the region, the physical location, the location and the list of locations.
  out += "}}}]";
  if (!finding.fingerprint.empty()) {
    // Counted per member, so that a change in one member of an archive does
    // not renumber the others.
    std::string key(finding.inner);
    // The NUL byte marks where the member's chain ends and the fingerprint begins.
    key += '\0';
    key += finding.fingerprint;
    // A new key starts at 0 and is raised before use, so the first result ends in ":1" and an
    // equal value later in the same member in ":2".
    const std::uint32_t occurrence = ++seen_in_file_[key];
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

void SarifSink::file_end(std::string_view path, std::string& out) {
  (void)path;
  (void)out;
  // Numbering restarts with each file, so findings added to one file do not shift the fingerprints
  // of another.
  seen_in_file_.clear();
}

void SarifSink::finish(const RunEnd& end, std::string& out) {
  out += ']';
  if (!artifacts_.empty()) {
    out += ",\"artifacts\":[";
    // The list is written in the order of insertion, because ruleless references such as index and
    // parentIndex are positions in it.
    for (std::size_t i = 0; i < artifacts_.size(); ++i) {
      out += i == 0 ? "\n" : ",\n";
      out += "{\"location\":{\"uri\":";
      append_quoted(out, artifacts_[i].uri);
      out += '}';
      // A file on disk has parent -1 and gets no parentIndex; the test also keeps the cast to
      // unsigned from seeing a negative number.
      if (artifacts_[i].parent >= 0) {
        out += ",\"parentIndex\":";
        append_number(out, static_cast<std::uint64_t>(artifacts_[i].parent));
      }
      out += '}';
    }
    out += ']';
  }
  out += ",\"invocations\":[{\"executionSuccessful\":";
  out += end.succeeded ? "true" : "false";
  // Closes the invocation and its list, then the run, the list of runs and the document.
  out += "}]}]}\n";
}

}  // namespace dlpv::scan::sinks
