// Every write error of both programs is one line and exit status 1, --help included; a
// standard stream the caller closed stays unused, so that nothing the program opens
// takes its number and receives its messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace quimbel::write_errors_test {
namespace {

using namespace quimbel::testing;

enum class Program { Render, Window };
enum class Stream { Capture, Full, Closed, PipeNobodyReads };

struct WriteCase {
  const char* name;
  Program program;
  std::vector<std::string> args;
  Stream out;
  Stream err;
  std::string message;  // part of the one error line, when standard error is captured
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteError : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteError, IsOneLineAndExitStatusOne) {
  const WriteCase& c = GetParam();
  TestFolder folder;
  const fs::path runtime = folder.Path() / "run";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  Launch launch{.folder = folder.Path()};
  if (c.program == Program::Render) {
    launch.args = {QUIMBEL_RENDER_PROGRAM};
  } else {
    // No display at all: the program says so in one line.
    launch.args = {QUIMBEL_PROGRAM};
    launch.environment = {"HOME=" + folder.Path().string(), "XDG_RUNTIME_DIR=" + runtime.string()};
  }
  launch.args.insert(launch.args.end(), c.args.begin(), c.args.end());

  std::vector<int> to_close;
  const auto stream = [&](Stream how) {
    switch (how) {
      case Stream::Capture:
        return kCapture;
      case Stream::Closed:
        return kClosed;
      case Stream::Full:
        return to_close.emplace_back(::open("/dev/full", O_WRONLY | O_CLOEXEC));
      case Stream::PipeNobodyReads: {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        return to_close.emplace_back(ends[1]);
      }
    }
    return kCapture;
  };
  launch.standard_output = stream(c.out);
  launch.standard_error = stream(c.err);
  const Ending ending = RunToEnd(launch);
  for (const int fd : to_close) ::close(fd);

  EXPECT_FALSE(ending.signalled) << Describe(ending);
  EXPECT_EQ(ending.code, 1) << Describe(ending);
  if (c.err == Stream::Capture) {
    ExpectOneLine(ending.err, c.program == Program::Render ? "quimbel-render" : "quimbel",
                  c.message);
  }
  if (c.program == Program::Render) {
    EXPECT_EQ(Tree(folder.Path()), std::set<std::string>{"run/"});
  }
}

const std::string kHelpNotWritten = "cannot write the help to standard output: ";
const std::vector<std::string> kNoArguments;

INSTANTIATE_TEST_SUITE_P(
    Outputs, WriteError,
    ::testing::Values(WriteCase{"HelpToAFullDisk",
                                Program::Render,
                                {"--help"},
                                Stream::Full,
                                Stream::Capture,
                                kHelpNotWritten + "No space left on device"},
                      WriteCase{"ShortHelpToAFullDisk",
                                Program::Render,
                                {"-h"},
                                Stream::Full,
                                Stream::Capture,
                                kHelpNotWritten + "No space left on device"},
                      WriteCase{"HelpOverErrorsToAFullDisk",
                                Program::Render,
                                {"--bogus", "--help"},
                                Stream::Full,
                                Stream::Capture,
                                kHelpNotWritten + "No space left on device"},
                      WriteCase{"HelpToAClosedOutput",
                                Program::Render,
                                {"--help"},
                                Stream::Closed,
                                Stream::Capture,
                                kHelpNotWritten + "Bad file descriptor"},
                      WriteCase{"HelpToAPipeNobodyReads",
                                Program::Render,
                                {"--help"},
                                Stream::PipeNobodyReads,
                                Stream::Capture,
                                kHelpNotWritten + "Broken pipe"},
                      WriteCase{"HelpWithNowhereToSaySo",
                                Program::Render,
                                {"--help"},
                                Stream::Full,
                                Stream::Closed,
                                ""},
                      WriteCase{"SequenceToAClosedOutput",
                                Program::Render,
                                {"sequence", "1", "--tone", "50", "-o", "-"},
                                Stream::Closed,
                                Stream::Capture,
                                "cannot write to standard output: Bad file descriptor"},
                      WriteCase{"WindowWithoutDisplayOutputFull", Program::Window, kNoArguments,
                                Stream::Full, Stream::Capture, "no display to open"},
                      WriteCase{"WindowWithoutDisplayOutputClosed", Program::Window, kNoArguments,
                                Stream::Closed, Stream::Capture, "no display to open"},
                      WriteCase{"WindowWithoutDisplayErrorsFull", Program::Window, kNoArguments,
                                Stream::Capture, Stream::Full, ""},
                      WriteCase{"WindowWithoutDisplayErrorsClosed", Program::Window, kNoArguments,
                                Stream::Capture, Stream::Closed, ""},
                      WriteCase{"WindowHelpWithoutDisplay",
                                Program::Window,
                                {"--help"},
                                Stream::Full,
                                Stream::Capture,
                                "no display to open"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClosedCase {
  const char* name;
  Program program;
  int closed;  // 1 or 2
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class ClosedStream : public ::testing::TestWithParam<ClosedCase> {};

// What holds a descriptor of the child: its target, or "closed".
std::string Holder(pid_t pid, int fd) {
  std::error_code error;
  const fs::path target =
      fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
  return error ? "closed" : target.string();
}

TEST_P(ClosedStream, IsTakenByNothingTheProgramOpens) {
  const ClosedCase& c = GetParam();
  TestFolder folder;
  const fs::path runtime = folder.Path() / "run";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  Launch launch{.folder = folder.Path()};
  if (c.program == Program::Render) {
    // Held with its new file open, at the fsync that ends its writing.
    launch.args = {QUIMBEL_RENDER_PROGRAM, "sequence", "1", "--tone", "100", "-o", "out.wav"};
    launch.traced = true;
  } else {
    // The window on Qt's offscreen platform, with no sound server to find.
    launch.args = {QUIMBEL_PROGRAM};
    launch.environment = {"HOME=" + folder.Path().string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                          "QT_QPA_PLATFORM=offscreen"};
  }
  (c.closed == 1 ? launch.standard_output : launch.standard_error) = kClosed;
  Child child(launch);

  if (c.program == Program::Render) {
    ASSERT_TRUE(child.StopAtSystemCall(SYS_fsync)) << "the program did not write its file";
  } else {
    // Up and running: once its window is shown it looks for a sound server, and the
    // sound library makes its folder in XDG_RUNTIME_DIR.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(runtime / "pulse") && std::chrono::steady_clock::now() < deadline &&
           child.Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(runtime / "pulse")) << "the window program did not start";
  }
  const std::string holder = Holder(child.Pid(), c.closed);
  EXPECT_TRUE(holder == "closed" || holder == "/dev/null") << c.closed << " -> " << holder;
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStream,
                         ::testing::Values(ClosedCase{"RenderOutput", Program::Render, 1},
                                           ClosedCase{"RenderErrors", Program::Render, 2},
                                           ClosedCase{"WindowOutput", Program::Window, 1},
                                           ClosedCase{"WindowErrors", Program::Window, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel::write_errors_test
