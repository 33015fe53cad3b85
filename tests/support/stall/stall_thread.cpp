// Holds up one thread of a running program for a while, as a long handler or a page
// fault would, while its other threads run on. PTRACE_SEIZE sends no signal, so only
// that thread stops.
// Usage: stall_thread TID MILLISECONDS
#include <sys/ptrace.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stall_thread TID MILLISECONDS\n");
    return 2;
  }
  const pid_t tid = static_cast<pid_t>(std::atol(argv[1]));
  const std::chrono::milliseconds length(std::atol(argv[2]));
  if (ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0 ||
      ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0) {
    std::perror("stall_thread: ptrace");
    return 1;
  }
  int status = 0;
  if (waitpid(tid, &status, __WALL) != tid) {
    std::perror("stall_thread: waitpid");
    return 1;
  }
  std::this_thread::sleep_for(length);
  if (ptrace(PTRACE_DETACH, tid, nullptr, nullptr) != 0) {
    std::perror("stall_thread: detach");
    return 1;
  }
  return 0;
}
