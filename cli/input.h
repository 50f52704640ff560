// The batch's input, as the input layer opened it: a mapped file has its
// lines answered where they lie, anything else is read as a stream; both are
// cut into the same jobs.
#pragma once

#include <string>

#include "cli/pipeline.h"
#include "scan/sources/open.h"

namespace dlpv::cli {

// Cuts `input` into jobs of the pipeline. Returns false when a read failed
// (and says so, naming the input `name`). A mapped file that shrinks while it
// is read stops the cutting; the pipeline then says it shrank.
bool read_input(scan::sources::OpenFile& input, const std::string& name, Pipeline& pipeline);

}  // namespace dlpv::cli
