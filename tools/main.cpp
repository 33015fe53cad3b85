// quimbel-render: exports the tone clips, or renders a key string as the player
// would sound it, to WAV files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/output_file.h"
#include "tools/render_commands.h"

namespace {

// A standard stream closed by the caller is held by /dev/null opened the wrong way, so
// that no output file takes its number and writing to it still fails as it would.
void HoldClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
      if (held >= 0 && held != fd) ::close(held);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  // A reader that goes away is a write error to report, not a reason to die silently.
  std::signal(SIGPIPE, SIG_IGN);
  quimbel::RemoveTemporariesOnSignals();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return quimbel::RunCommand(quimbel::ParseArguments(args), std::cout, std::cerr);
}
