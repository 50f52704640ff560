// The two judging commands, answers (the default) and `explain`: their
// options and their run.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/judge.h"

namespace dlpv::cli {

struct Request {
  std::vector<std::string> arguments;  // CODE CANDIDATE...
  std::string batch_file;
  CLI::Option* batch = nullptr;
  CLI::Option* positional = nullptr;
  std::string names_dir;
  std::string format = "tsv";  // tsv, jsonl or csv
  bool summary = false;
  bool quiet = false;
  bool fail_on_reject = false;
  // The options that only judging takes, for the commands that take none.
  std::vector<CLI::Option*> judging_options;

  // Says what is wrong with the combination given, if anything.
  bool conflicting() const;
};

// Adds the judging options to `app`.
void add_judging_options(CLI::App& app, Request& request);

// Runs the request and returns the exit status.
int run_request(const Request& request, bool explain);

// The exit statuses, as --help and the manual list them.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusError = 1;
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusRejected = 3;

}  // namespace dlpv::cli
