#include "cli/batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cli/formats.h"
#include "cli/input.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "cli/pipeline.h"

namespace dlpv::cli {

BatchResult run_batch(const std::string& path, const Style& style) {
  const std::string name = input_name(path);
  BatchResult result;
  int fd = STDIN_FILENO;
  if (!path.empty() && path != "-") {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      say(io_error("cannot read", name, errno));
      result.io_failed = true;
      return result;
    }
  }
  Output output(name);
  OutBuffer header;
  write_header(style, header);
  output.write(header);
  bool read_ok = true;
  {
    Pipeline pipeline(style, output);
    if (output.ok()) read_ok = read_input(fd, name, pipeline);
    pipeline.finish();
  }
  if (fd != STDIN_FILENO) ::close(fd);
  result.bad_lines = output.bad_lines();
  result.io_failed = !read_ok || !output.ok();
  result.tally = output.tally();
  return result;
}

}  // namespace dlpv::cli
