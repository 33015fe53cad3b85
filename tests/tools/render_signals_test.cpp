// quimbel-render ended by a signal in the middle of a rendering: nothing it was making
// is left beside the target, and it ends by that same signal, so that its caller sees
// what stopped it. A signal its caller ignores stays ignored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "tools/output_file.h"

namespace quimbel::signals_test {
namespace {

using namespace quimbel::testing;

// A rendering of `keys` keys, three times over: 9.6 kB a key.
std::vector<std::string> Rendering(int keys, bool force) {
  std::vector<std::string> args{QUIMBEL_RENDER_PROGRAM,
                                "sequence",
                                std::string(static_cast<std::size_t>(keys), '1'),
                                "--tone",
                                "100",
                                "--passes",
                                "3",
                                "-o",
                                "out.wav"};
  if (force) args.push_back("--force");
  return args;
}

struct SignalCase {
  const char* name;
  int signal;
  bool over_a_file;  // with --force over a file that must come through unchanged
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class EndedBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, LeavesNothingAndEndsByThatSignal) {
  const SignalCase& c = GetParam();
  TestFolder folder;
  // SIGKILL cannot be caught: only a file without a name leaves nothing then.
  if (c.signal == SIGKILL && !HasUnnamedFiles(folder.Path())) {
    GTEST_SKIP() << "the file system of " << folder.Path() << " has no O_TMPFILE";
  }
  if (c.over_a_file) PutFile(folder.Path() / "out.wav", "keep");
  const std::set<std::string> before = Tree(folder.Path());

  // The signal comes when the file is written and about to be made whole on disk: the
  // program is held at that fsync, and meets the signal as it goes on.
  Child child(
      Launch{.args = Rendering(100, c.over_a_file), .folder = folder.Path(), .traced = true});
  ASSERT_TRUE(child.StopAtSystemCall(SYS_fsync)) << "the program did not write its file";
  ASSERT_EQ(::kill(child.Pid(), c.signal), 0);
  child.Release();
  const Ending ending = child.Wait();

  EXPECT_TRUE(ending.signalled) << Describe(ending);
  EXPECT_EQ(ending.code, c.signal) << Describe(ending);
  EXPECT_TRUE(ending.err.empty()) << ending.err;
  EXPECT_EQ(Tree(folder.Path()), before);
  if (c.over_a_file) {
    EXPECT_EQ(FileText(folder.Path() / "out.wav"), "keep");
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, false},
                                           SignalCase{"Terminate", SIGTERM, false},
                                           SignalCase{"HangUp", SIGHUP, false},
                                           SignalCase{"Kill", SIGKILL, false},
                                           SignalCase{"InterruptOverAFile", SIGINT, true},
                                           SignalCase{"TerminateOverAFile", SIGTERM, true},
                                           SignalCase{"HangUpOverAFile", SIGHUP, true},
                                           SignalCase{"KillOverAFile", SIGKILL, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the file system has no O_TMPFILE the new file has a hidden name beside the
// target, which the manual page's FILES names; a signal removes it. The output is made
// here in a child of the test, as the program makes it, but always with a name.
class EndedBySignalWithANamedTemporary : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignalWithANamedTemporary, RemovesItAndEndsByThatSignal) {
  const SignalCase& c = GetParam();
  TestFolder folder;
  if (c.over_a_file) PutFile(folder.Path() / "out.wav", "keep");
  const std::set<std::string> before = Tree(folder.Path());
  int ready[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);

  const pid_t pid = ::fork();
  if (pid == 0) {
    RemoveTemporariesOnSignals();
    auto opened = OutputFile::Open((folder.Path() / "out.wav").string(), c.over_a_file,
                                   OutputFile::Temporary::Named);
    if (!std::holds_alternative<std::unique_ptr<OutputFile>>(opened)) ::_exit(3);
    const std::vector<std::uint8_t> bytes(1 << 20, 0x55);
    std::get<std::unique_ptr<OutputFile>>(opened)->Write(bytes);
    if (::write(ready[1], "r", 1) != 1) ::_exit(4);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  const bool opened = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (!opened) ::kill(pid, SIGKILL);
  std::set<std::string> during = Tree(folder.Path());
  if (opened) ::kill(pid, c.signal);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(opened) << "the child could not open its output: exit status " << WEXITSTATUS(status);

  const std::string hidden = ".quimbel-render-" + std::to_string(pid) + "-0.tmp";
  EXPECT_EQ(during.erase(hidden), 1u) << "no " << hidden << " while writing";
  EXPECT_EQ(during, before);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), c.signal);
  EXPECT_EQ(Tree(folder.Path()), before);
  if (c.over_a_file) {
    EXPECT_EQ(FileText(folder.Path() / "out.wav"), "keep");
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignalWithANamedTemporary,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, false},
                                           SignalCase{"Terminate", SIGTERM, false},
                                           SignalCase{"HangUp", SIGHUP, false},
                                           SignalCase{"InterruptOverAFile", SIGINT, true},
                                           SignalCase{"TerminateOverAFile", SIGTERM, true},
                                           SignalCase{"HangUpOverAFile", SIGHUP, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// As after nohup, or for a job a shell starts in the background: the signals the caller
// ignores do not stop the rendering.
TEST(IgnoredSignal, StaysIgnored) {
  TestFolder folder;
  Child child(Launch{.args = Rendering(100, false),
                     .folder = folder.Path(),
                     .ignored_signals = {SIGINT, SIGHUP, SIGTERM},
                     .traced = true});
  ASSERT_TRUE(child.StopAtSystemCall(SYS_fsync)) << "the program did not write its file";
  for (const int signal_number : {SIGINT, SIGHUP, SIGTERM}) ::kill(child.Pid(), signal_number);
  child.Release();
  const Ending ending = child.Wait();
  EXPECT_FALSE(ending.signalled) << Describe(ending);
  EXPECT_EQ(ending.code, 0) << Describe(ending);
  EXPECT_EQ(Tree(folder.Path()), std::set<std::string>{"out.wav"});
}

}  // namespace
}  // namespace quimbel::signals_test
