#include "cli/batch.h"

#include <fcntl.h>

#include <cerrno>

#include "cli/input.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "cli/pipeline.h"
#include "scan/sinks/answers.h"
#include "scan/sources/open.h"

namespace dlpv::cli {

namespace src = scan::sources;

BatchResult run_batch(const std::string& path, const Style& style) {
  const std::string name = input_name(path);
  BatchResult result;
  // A mapped file that shrinks reads as zeros past its end: the jobs that
  // met them are not written, and the batch ends with a read error.
  src::install_mapping_guard();
  std::unique_ptr<src::OpenFile> input;
  if (path.empty() || path == "-") {
    input = src::OpenFile::standard_input();
  } else {
    // Whatever the user names is read: a pipe waits for its writer, and a
    // device or a socket is read as a stream.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      say(io_error("cannot read", name, errno));
      result.io_failed = true;
      return result;
    }
    input = src::OpenFile::adopt(fd, true, src::kSizelessBound);
  }
  Output output(name);
  OutBuffer header;
  scan::sinks::write_header(style, header);
  output.write(header);
  bool read_ok = true;
  {
    Pipeline pipeline(style, output, *input);
    if (output.ok()) read_ok = read_input(*input, name, pipeline);
    pipeline.finish();
    if (pipeline.shrank() || input->shrank()) {
      say("cannot read " + name + ": " + input->missed());
      read_ok = false;
    }
  }
  result.bad_lines = output.bad_lines();
  result.io_failed = !read_ok || !output.ok();
  result.tally = output.tally();
  return result;
}

}  // namespace dlpv::cli
