/*
 * Declares the judging options and carries out the parsed request. add_judging_options binds the
 * options to fields of the Request, which must therefore stay in place until parsing is done, and
 * it must run before conflicting and run_request, since both follow the option pointers it stores.
 * run_request makes the process-wide settings first, then hands the work to run_batch or
 * run_arguments, and turns failures and the tally into one exit status.
 */
#include "cli/judging.h"

#include <climits>
#include <cstdio>

#include "cli/batch.h"
#include "cli/messages.h"
#include "cli/names.h"
#include "cli/output.h"
#include "interface/core.h"
#include "interface/platform.h"
#include "scan/sinks/answers.h"

namespace dlpv::cli {

void add_judging_options(CLI::App& app, Request& request) {
  request.positional = app.add_option(
      "CODE CANDIDATE", request.arguments,
      "entity type code (a number or a name such as IBAN), then the candidates to judge under it");
  // The file may be left out, so whether batch mode was chosen is read from the option's count,
  // not from batch_file.
  request.batch = app.add_option("--batch", request.batch_file,
                                 "read CODE<TAB>CANDIDATE lines from FILE (default, or '-': "
                                 "standard input); a CR before the line feed is dropped")
                      ->expected(0, 1)
                      ->type_name("[FILE]");
  // CLI11 takes an empty string as a pass and any other as the error message. run_request relies
  // on this check: it reads every name but jsonl and csv as tsv.
  const CLI::Validator format_names(
      [](const std::string& name) {
        return name == "tsv" || name == "jsonl" || name == "csv"
                   ? std::string()
                   : "FORMAT is tsv, jsonl or csv, not " + name;
      },
      "");
  request.judging_options = {
      request.positional,
      request.batch,
      app.add_option("--names-dir", request.names_dir,
                     "directory holding spanish-name.txt (default: share/dlpvalidate beside the "
                     "tool's prefix)")
          ->type_name("DIR"),
      app.add_option("--format", request.format,
                     "answer lines as tsv (default), jsonl (one JSON object a line) or csv")
          ->check(format_names)
          ->type_name("FORMAT"),
      app.add_flag("--summary", request.summary,
                   "at the end, write the accepted and rejected candidates per code to standard "
                   "error"),
      app.add_flag("--fail-on-reject", request.fail_on_reject,
                   "exit with status 3 when a candidate was rejected"),
  };
  app.add_flag("--quiet", request.quiet, "say no warnings (and drop the name loader's line)");
}

// Reports the clash itself, so a caller that gets true has only to stop.
bool Request::conflicting() const {
  if (batch->count() > 0 && positional->count() > 0) {
    say("--batch takes no CODE or CANDIDATE arguments");
    return true;
  }
  return false;
}

namespace {

// The argument mode: every candidate under one code, in the order given.
int run_arguments(const Request& request, const Style& style, Output& output, Tally& tally) {
  if (request.arguments.size() < 2) {
    say("expected CODE and at least one CANDIDATE, or --batch (see --help)");
    return kStatusUsage;
  }
  const std::string& code_field = request.arguments[0];
  std::uint32_t code = 0;
  switch (core::parse_code(code_field, code)) {
    case core::CodeError::kUnknown:
      say("entity type code '" + shown(code_field) + "' is neither a number nor a code's name");
      return kStatusUsage;
    case core::CodeError::kOutOfRange:
      say("entity type code '" + shown(code_field) + "' is out of range");
      return kStatusUsage;
    case core::CodeError::kNone:
      break;
  }
  OutBuffer out;
  // The header waits in out and is handed to the output together with the first answer.
  scan::sinks::write_header(style, out);
  int status = kStatusOk;
  // Place 0 holds the code, so i is also the candidate's number, counted from 1, in the message
  // below. A failed output ends the loop early.
  for (std::size_t i = 1; i < request.arguments.size() && output.ok(); ++i) {
    const std::string& text = request.arguments[i];
    // Such a candidate gets no answer line and no place in the tally; the ones after it are still
    // judged, and the error status stays.
    if (text.size() > INT32_MAX) {
      say("candidate " + std::to_string(i) + " is too long");
      status = kStatusError;
      continue;
    }
    const Candidate candidate{code, code_field, text, text.data() + text.size()};
    const Answer answer = judge(style, candidate, out);
    tally.add(code, answer != Answer::kRejected);
    output.write(out);
    out.clear();
    if (answer == Answer::kAcceptedWithoutValidator)
      warn_once(Warning::kNoValidator, "warning: code " + std::to_string(code) +
                                           " selects no validator: every candidate is accepted");
  }
  return output.ok() ? status : kStatusError;
}

}  // namespace

int run_request(const Request& request, bool explain) {
  set_quiet(request.quiet);
  // Standard output carries the answers; the line the name loader writes
  // goes to standard error instead.
  set_standard_output_hook([](const char* line) {
    if (!quiet()) std::fputs(line, stderr);
  });
  set_names_dir(request.names_dir);
  Style style;
  style.format = request.format == "jsonl" ? Format::kJsonl
                 : request.format == "csv" ? Format::kCsv
                                           : Format::kTsv;
  style.explain = explain;
  // Without explain, the argument mode judges everything under the one code the user gave, so its
  // lines can do without it; batch lines may each have their own.
  style.code_column = explain || request.batch->count() > 0;

  Tally tally;
  int status = kStatusOk;
  if (request.batch->count() > 0) {
    const BatchResult result = run_batch(request.batch_file, style);
    tally = result.tally;
    // One unreadable line is enough for the error status, even when all the others were answered.
    if (result.bad_lines > 0 || result.io_failed) status = kStatusError;
  } else {
    Output output("arguments");
    status = run_arguments(request, style, output, tally);
    // A usage error comes before any candidate is judged, so there is nothing to sum up.
    if (status == kStatusUsage) return status;
  }
  core::names::release();
  if (request.summary) {
    OutBuffer summary;
    scan::sinks::write_summary(style, tally, summary);
    std::fwrite(summary.data(), 1, summary.size(), stderr);
  }
  // Rejections change only a status that is still good: a batch with two rejected candidates and
  // one bad line ends with kStatusError, whatever --fail-on-reject says.
  if (status == kStatusOk && request.fail_on_reject && tally.rejected() > 0)
    status = kStatusRejected;
  return status;
}

}  // namespace dlpv::cli
