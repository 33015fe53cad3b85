// Runs one of our programs as a child process, as a user or a caller would: its
// arguments, environment, folder, standard streams, limits and ignored signals; then
// how it ended (an exit status or a signal) and what it printed. Also a private folder
// to run it in, and a wait for the moment it has a file of that folder open.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quimbel::testing {

namespace fs = std::filesystem;

// Through the stream buffer, not character iterators: the tests are compiled without
// optimising under the sanitizers, and read sets of megabytes.
inline std::string FileText(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return std::move(text).str();
}

inline void PutFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The names in a folder, "name/" for a folder, and what is below it.
inline std::set<std::string> Tree(const fs::path& folder) {
  std::set<std::string> names;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    std::string name = fs::relative(it->path(), folder).string();
    if (it->is_directory() && !it->is_symlink()) name += "/";
    names.insert(name);
  }
  return names;
}

// The sanitizers' settings of the test's own environment, which a child run with an
// environment of its own still needs.
inline std::vector<std::string> SanitizerSettings() {
  std::vector<std::string> settings;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view setting(*entry);
    if (setting.starts_with("ASAN_OPTIONS=") || setting.starts_with("UBSAN_OPTIONS=") ||
        setting.starts_with("LSAN_OPTIONS=")) {
      settings.emplace_back(setting);
    }
  }
  return settings;
}

// The ASAN_OPTIONS of `settings` with the leak check off; it comes last, so it wins.
inline std::string WithoutLeakCheck(std::vector<std::string>& settings) {
  std::string options = "ASAN_OPTIONS=";
  const auto asan = std::find_if(settings.begin(), settings.end(), [](const std::string& s) {
    return s.starts_with("ASAN_OPTIONS=");
  });
  if (asan != settings.end()) {
    options = *asan + ":";
    settings.erase(asan);
  }
  return options + "detect_leaks=0";
}

// Where a child's standard output or error goes.
inline constexpr int kCapture = -1;  // a file the test reads afterwards
inline constexpr int kClosed = -2;   // closed, as with >&-

struct Launch {
  std::vector<std::string> args{};  // the program first
  // Nothing: the test's own environment. Otherwise these alone, with SanitizerSettings().
  std::optional<std::vector<std::string>> environment{};
  fs::path folder{};               // where it runs; empty: where the test runs
  int standard_output = kCapture;  // kCapture, kClosed or a descriptor of the test's
  int standard_error = kCapture;
  bool unprivileged = false;                // as nobody when the test runs as root
  std::optional<rlim_t> file_size_limit{};  // with SIGXFSZ ignored: a write past it fails
  bool file_size_signal = false;  // SIGXFSZ left to end it, as after `ulimit -f` in a shell
  std::optional<rlim_t> open_files_limit{};  // as `ulimit -n`
  std::vector<int> ignored_signals{};        // as a shell leaves them for nohup or a job
  bool traced = false;                       // held at its start for StopAtSystemCall()
};

struct Ending {
  bool signalled = false;
  int code = -1;  // the exit status, or the signal that ended it
  std::string out, err;
  long peak_kib = 0;  // the most memory it held resident
};

inline std::string Describe(const Ending& ending) {
  return (ending.signalled ? "ended by signal " : "exit status ") + std::to_string(ending.code) +
         ", stderr: " + ending.err;
}

class Child {
 public:
  explicit Child(const Launch& launch) {
    std::string capture = (fs::temp_directory_path() / "quimbel-capture-XXXXXX").string();
    if (!::mkdtemp(capture.data())) {
      ADD_FAILURE() << "no folder for the child's output";
      return;
    }
    capture_ = capture;
    std::vector<std::string> argv_strings = launch.args;
    std::vector<char*> argv;
    for (std::string& arg : argv_strings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_strings;
    std::vector<char*> env;
    const bool own_environment = launch.environment || launch.traced;
    if (own_environment) {
      if (launch.environment) {
        env_strings = *launch.environment;
        for (const std::string& setting : SanitizerSettings()) env_strings.push_back(setting);
      } else {
        for (char** entry = environ; *entry; ++entry) env_strings.emplace_back(*entry);
      }
      // LeakSanitizer cannot stop the world of a process that is already traced.
      if (launch.traced) env_strings.emplace_back(WithoutLeakCheck(env_strings));
      for (std::string& setting : env_strings) env.push_back(setting.data());
      env.push_back(nullptr);
    }
    char* const* envp = own_environment ? env.data() : environ;

    const auto stream = [this](int how, const char* name) {
      if (how != kCapture) return how;
      return ::open((capture_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    };
    const int out = stream(launch.standard_output, "out");
    const int err = stream(launch.standard_error, "err");
    const bool drop = launch.unprivileged && ::geteuid() == 0;
    const std::string folder = launch.folder.string();
    rlimit limit{};
    if (launch.file_size_limit) limit = {*launch.file_size_limit, *launch.file_size_limit};
    rlimit files{};
    if (launch.open_files_limit) files = {*launch.open_files_limit, *launch.open_files_limit};
    sigset_t none;
    ::sigemptyset(&none);
    // Only system calls between fork and exec: the test may have threads.
    pid_ = ::fork();
    if (pid_ == 0) {
      for (const auto& [how, fd] : {std::pair{out, 1}, std::pair{err, 2}}) {
        if (how == kClosed) {
          ::close(fd);
        } else if (::dup2(how, fd) < 0) {
          ::_exit(126);
        }
      }
      if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
      if (launch.file_size_limit &&
          (::setrlimit(RLIMIT_FSIZE, &limit) != 0 ||
           ::signal(SIGXFSZ, launch.file_size_signal ? SIG_DFL : SIG_IGN) == SIG_ERR)) {
        ::_exit(126);
      }
      if (launch.open_files_limit && ::setrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(126);
      for (const int signal_number : launch.ignored_signals) ::signal(signal_number, SIG_IGN);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (launch.traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
      if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        ::_exit(126);
      }
      ::execve(argv[0], argv.data(), envp);
      ::_exit(127);
    }
    if (launch.standard_output == kCapture) ::close(out);
    if (launch.standard_error == kCapture) ::close(err);
    if (pid_ < 0) ADD_FAILURE() << "cannot start " << launch.args.front();
  }

  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // A child still running when the test ends is killed, so that none outlives it.
  ~Child() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (!capture_.empty()) fs::remove_all(capture_);
  }

  pid_t Pid() const { return pid_; }

  Ending Wait() {
    Ending ending;
    int status = 0;
    rusage usage{};
    if (ended_) {
      status = *ended_;
      ::getrusage(RUSAGE_CHILDREN, &usage);
    } else if (pid_ <= 0 || ::wait4(pid_, &status, 0, &usage) != pid_) {
      return ending;
    }
    pid_ = -1;
    ending.peak_kib = usage.ru_maxrss;
    ending.signalled = WIFSIGNALED(status);
    ending.code = ending.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    ending.out = FileText(capture_ / "out");
    ending.err = FileText(capture_ / "err");
    return ending;
  }

  // Whether it is still running; an ended child is left to Wait().
  bool Running() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }

  // For a traced child: runs it up to its first call of system call `number` and holds
  // it there, the call not yet made. False if it ended first. Release() lets it go on.
  bool StopAtSystemCall(long number) { return Trace({number}, 1) == 1; }

  // For a traced child: runs it up to its `nth` call of any of `numbers` and holds it
  // there, that call not yet made; or, with nth 0, to its end. Returns how many such
  // calls it reached, the one it is held at included.
  std::size_t Trace(std::initializer_list<long> numbers, std::size_t nth) {
    std::size_t reached = 0;
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) return 0;  // at exec
    ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int pass_on = 0;  // a signal the child was sent, delivered as it goes on
    for (;;) {
      if (::ptrace(PTRACE_SYSCALL, pid_, nullptr, pass_on) != 0) return reached;
      pass_on = 0;
      if (::waitpid(pid_, &status, 0) != pid_) return reached;
      if (!WIFSTOPPED(status)) {
        ended_ = status;
        return reached;
      }
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        pass_on = WSTOPSIG(status);
        continue;
      }
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info) <= 0) return reached;
      if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
      for (const long number : numbers) {
        if (info.entry.nr == static_cast<__uint64_t>(number) && ++reached == nth) return reached;
      }
    }
  }

  void Release() const { ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr); }

  // How many files of `folder` the child holds open; a file without a name there counts.
  std::size_t OpenFilesUnder(const fs::path& folder) const {
    const std::string prefix = fs::canonical(folder).string() + "/";
    std::size_t open = 0;
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
      const fs::path target = fs::read_symlink(entry.path(), error);
      if (!error && target.string().starts_with(prefix)) ++open;
    }
    return open;
  }

  // Waits until `done` holds, or up to 60 s. Returns whether it does; false at once if
  // the child ended first.
  template <typename Done>
  bool WaitUntil(Done done) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      if (!Running()) return false;
    }
    return false;
  }

  // Waits until the child holds `count` files of `folder` open, as WaitUntil().
  bool WaitForOpenFiles(const fs::path& folder, std::size_t count = 1) const {
    return WaitUntil([&] { return OpenFilesUnder(folder) >= count; });
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> ended_;  // how it ended, once a trace has waited for it
  fs::path capture_;
};

inline Ending RunToEnd(const Launch& launch) { return Child(launch).Wait(); }

// A private folder for one test, removed with what it holds.
class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (fs::temp_directory_path() / "quimbel-tools-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TestFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Whether files without a name can be made in `folder` (O_TMPFILE), which is what lets
// an output leave nothing behind even when the program is killed.
inline bool HasUnnamedFiles(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The one line of an error: the program's name first, one newline, at the end.
inline void ExpectOneLine(const std::string& err, const std::string& program,
                          const std::string& part) {
  EXPECT_TRUE(err.starts_with(program + ": ")) << err;
  EXPECT_NE(err.find(part), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

}  // namespace quimbel::testing
