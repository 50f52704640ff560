// Batch mode: one CODE<TAB>CANDIDATE line in, one ANSWER<TAB>CODE<TAB>CANDIDATE
// line out, streamed in constant memory. Reads of the input are answered on
// several threads and written in input order. A regular file of a quarter
// megabyte or more is mapped rather than read (on POSIX systems), up to the
// size it had at the start.
#pragma once

#include <cstdio>

namespace dlpv::cli {

// Reads lines from in until its end and answers each on out; bad lines are
// reported on err with their line number. Returns the count of bad lines, or
// -1 when reading or writing failed; a mapped file that loses pages while it
// is read (it shrank) ends the process with status 1 and the message of a
// read error.
long run_batch(std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace dlpv::cli
