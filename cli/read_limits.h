// The input layer's limits as command-line options (--max-nesting,
// --max-member-bytes, ...), for a command that reads documents and archives
// through it. Sizes are written as scan takes them: 4096, 64K, 10M, 2G.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "scan/sources/read.h"

namespace dlpv::cli {

struct ReadLimitOptions {
  scan::sources::Limits limits;  // the counts, set by the options directly
  std::string max_member_bytes;
  std::string max_file_bytes;
  std::string max_document_bytes;
};

void add_read_limit_options(CLI::App& command, ReadLimitOptions& options);

// A size such as 4096, 10K, 256M or 2G (powers of 1024); false for anything
// else or one too large.
bool parse_size(const std::string& text, std::uint64_t& out);

// The limits the options give; false with a message naming the option when
// a size is not one.
bool read_limits(const ReadLimitOptions& options, scan::sources::Limits& out, std::string& error);

}  // namespace dlpv::cli
