// The C face of the core for the extension: the only place where the
// PostgreSQL side reaches the validators. Nothing here throws: whatever the
// core or the standard library might throw is caught before it reaches a C
// frame.
#include "core_bridge.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "interface/dispatch.h"
#include "interface/explain.h"
#include "interface/platform.h"
#include "interface/state.h"

namespace {

constexpr std::string_view kNameFile = "spanish-name.txt";

void drop_line(const char*) {}

}  // namespace

extern "C" {

void dlpv_pg_init(void) { dlpv::set_standard_output_hook(drop_line); }

int dlpv_pg_valid(uint32_t code, unsigned char* text, int32_t text_len) {
  try {
    return dlpv::dispatch(code, text, text_len);
  } catch (...) {
    return -1;
  }
}

int dlpv_pg_explain(uint32_t code, unsigned char* text, int32_t text_len, DlpvPgExplanation* out) {
  try {
    const dlpv::Verdict verdict = dlpv::explain(code, text, text_len);
    out->accepted = verdict.accepted() ? 1 : 0;
    out->has_validator = dlpv::has_validator(code) ? 1 : 0;
    out->kind = dlpv::fault_name(verdict.fault);
    out->position = verdict.position;
    const std::string detail = dlpv::fault_detail(verdict, text, text_len);
    // The details are short sentences over static words; the cut is only a
    // guard for the buffer.
    const std::size_t kept = std::min(detail.size(), sizeof out->detail - 1);
    std::memcpy(out->detail, detail.data(), kept);
    out->detail[kept] = '\0';
    return 1;
  } catch (...) {
    return 0;
  }
}

int dlpv_pg_code_at(size_t n, uint32_t* code, const char** name, const char** description) {
  for (std::uint32_t c = dlpv::kFirstCode; c <= dlpv::kLastCode; ++c) {
    if (!dlpv::has_validator(c)) continue;
    if (n-- != 0) continue;
    const dlpv::Row* row = dlpv::row_of(c);
    *code = c;
    *name = row->name;
    *description = row->description;
    return 1;
  }
  return 0;
}

size_t dlpv_pg_names_dir_max(void) { return dlpv::kCfgPathSize - 1 - kNameFile.size(); }

int dlpv_pg_set_names_dir(const char* dir) {
  if (std::strlen(dir) > dlpv_pg_names_dir_max()) return 0;
  dlpv::set_cfg_path(dir);
  dlpv::release_name_lists();
  // The lists are read once per process; clearing the flag makes the next
  // candidate of code 123 read the file of the new directory.
  dlpv::library_state().name_lists_loaded = false;
  return 1;
}

}  // extern "C"
