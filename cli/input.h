// The batch's input: a regular file of a quarter megabyte or more is mapped
// and its lines answered where they lie, up to the size it had at the start;
// anything else is read as a stream.
#pragma once

#include <string>

#include "cli/pipeline.h"

namespace dlpv::cli {

// Cuts the input on `fd`, from its current offset to its end, into jobs of
// the pipeline. Returns false when a read failed (and says so, naming the
// input). A mapped file that loses pages while it is read (it shrank) ends
// the process with status 1 and the message of a read error.
bool read_input(int fd, const std::string& name, Pipeline& pipeline);

}  // namespace dlpv::cli
