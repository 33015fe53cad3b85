// quimbel-render: exports the tone clips, or renders a key string as the player
// would sound it, to WAV files.
#include <csignal>
#include <iostream>
#include <new>
#include <string_view>
#include <vector>

#include "process/standard_streams.h"
#include "tools/output_file.h"
#include "tools/render_commands.h"

int main(int argc, char** argv) {
  quimbel::HoldClosedStandardStreams();
  // A reader that goes away is a write error to report, not a reason to die silently.
  std::signal(SIGPIPE, SIG_IGN);
  // So is a file grown past the size limit (EFBIG): reported, and nothing left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  quimbel::RemoveTemporariesOnSignals();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    return quimbel::RunCommand(quimbel::ParseArguments(args), std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    // Caught, so that what is made apart is removed on the way out (ulimit -v).
    std::cerr << "quimbel-render: out of memory\n";
    return 1;
  }
}
