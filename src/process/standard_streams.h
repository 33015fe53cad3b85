// Process plumbing that both programs, the window and quimbel-render, do first thing.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quimbel {

// A standard stream the caller closed is held by /dev/null, opened so that writing fails
// there as on a closed stream: else the first file or connection opened (an output file,
// the display, the sound server) would take its number, and messages would go into it.
inline void HoldClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
      if (held >= 0 && held != fd) ::close(held);
    }
  }
}

}  // namespace quimbel
