// The real quimbel-render program, run in a private folder.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "rendered_sequence.h"
#include "sounds/clip_set.h"
#include "sounds/wav_format.h"

// The test's own environment, which Run hands to the program unchanged.
extern char** environ;

namespace quimbel {
namespace {

namespace fs = std::filesystem;
using testing::FileText;

// A status of -1 means that the program did not exit by itself: it was ended by a signal or never
// started.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Turns bytes into a string, so that they compare directly with what FileText reads from a file.
std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The expected file, rendered inside the test. Comparing with it shows that the program delivers
// these bytes unchanged, not that they sound right.
std::string RenderedWav(std::u32string_view keys, ToneSet tone, int passes) {
  return AsText(EncodeWav(testing::Rendered(keys, tone, passes)));
}

struct RunOptions {
  // The descriptor stays the caller's: Run does not close it, and leaves `out` empty because
  // nothing was captured.
  int standard_output = -1;   // instead of a capture file
  bool unprivileged = false;  // as nobody when run as root, so that modes count
};

// Gives each test two fresh folders: the one the program runs in, and one for its captured output.
// A test prepares the first, calls Run as often as it likes, and then compares status, output and
// the folder's contents. Relative paths in the arguments are therefore relative to folder_.
class RenderProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so it needs a buffer that can be changed.
    std::string pattern = (fs::temp_directory_path() / "quimbel-render-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The program's own output is kept outside the folder under test.
    std::string capture = (fs::temp_directory_path() / "quimbel-render-out-XXXXXX").string();
    ASSERT_NE(::mkdtemp(capture.data()), nullptr);
    capture_ = capture;
  }
  void TearDown() override {
    fs::remove_all(folder_);
    fs::remove_all(capture_);
  }

  // Runs the program in the test's folder.
  Outcome Run(const std::vector<std::string>& args, RunOptions options = {}) {
    std::vector<std::string> argv_strings{QUIMBEL_RENDER_PROGRAM};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken once all strings are in place; adding another string later could move
    // them and leave the pointers dangling.
    for (std::string& arg : argv_strings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string out_path = (capture_ / "stdout").string();
    const std::string err_path = (capture_ / "stderr").string();
    // Truncated on opening, because a test may run the program several times and must not see the
    // output of an earlier run. Both files are opened before the privileges are dropped, so the
    // child can write to them without rights of its own in their folder.
    const int out = options.standard_output >= 0
                        ? options.standard_output
                        : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // An ordinary user is already subject to file modes and could not change identity anyway.
    const bool drop = options.unprivileged && ::geteuid() == 0;
    // Only system calls between fork and exec: a reader thread may be running.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // 126 marks a failed preparation and 127 a failed start, both apart from the 0, 1 and 2 the
      // tests expect of the program. The copies on descriptors 1 and 2 stay open over the exec,
      // while the originals are closed by O_CLOEXEC. _exit leaves without flushing the parent's
      // buffered output a second time.
      if (::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(folder_.c_str()) != 0) ::_exit(126);
      // The user is changed last: once root is given up, the groups can no longer be changed.
      // 65534 is the usual number of nobody.
      if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        ::_exit(126);
      }
      ::execve(argv[0], argv.data(), environ);
      ::_exit(127);
    }
    if (options.standard_output < 0) ::close(out);
    ::close(err);
    Outcome outcome;
    // Handled before the wait, as waitpid with -1 would wait for any child at all.
    if (pid < 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      return outcome;
    }
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    if (options.standard_output < 0) outcome.out = FileText(out_path);
    outcome.err = FileText(err_path);
    return outcome;
  }

  // Takes the names at the top level, hidden ones included, so a temporary file left behind shows
  // up. It does not look into subfolders, which is why some tests check those separately.
  std::set<std::string> FolderContents() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  static void ExpectOneErrorLine(const Outcome& outcome, const std::string& part) {
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_TRUE(outcome.err.starts_with("quimbel-render: ")) << outcome.err;
    // An empty `part` is found in any text, so then just the form of the line is checked.
    EXPECT_NE(outcome.err.find(part), std::string::npos) << outcome.err;
    // The first line break must be the last character, which rules out both a second line and a
    // missing break.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  }

  fs::path folder_;
  fs::path capture_;
};

TEST_F(RenderProgram, HelpGoesToStandardOutput) {
  const Outcome outcome = Run({"--help"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.out.starts_with("Usage: quimbel-render")) << outcome.out;
  EXPECT_TRUE(outcome.err.empty());
}

TEST_F(RenderProgram, UsageErrorsExitWithTwo) {
  // In turn: no command, a tone length that is not offered, keys that are not valid UTF-8, and an
  // option that belongs to the other command.
  const std::vector<std::vector<std::string>> cases{
      {},
      {"sequence", "12", "--tone", "75", "-o", "x.wav"},
      {"sequence", "12\xFF", "--tone", "50", "-o", "x.wav"},
      {"clips", ".", "--passes", "2"},
  };
  for (const auto& args : cases) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    ExpectOneErrorLine(outcome, "");
  }
  // Looked at once after all runs: none of them may have made its output file.
  EXPECT_TRUE(FolderContents().empty());
}

std::vector<std::uint8_t> FindClipImage(std::string_view name) {
  const auto image = FindClip(name);
  return {image.begin(), image.end()};
}

// What a complete run of the clips command must leave, no more and no less.
std::set<std::string> ClipFileNames() {
  std::set<std::string> names;
  for (const NamedClip& clip : AllClips()) names.insert(clip.name + ".wav");
  return names;
}

TEST_F(RenderProgram, ClipsAreWrittenByteForByte) {
  const Outcome outcome = Run({"clips", "."});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(FolderContents(), ClipFileNames());
  for (const NamedClip& clip : AllClips()) {
    EXPECT_EQ(FileText(folder_ / (clip.name + ".wav")), AsText(clip.image)) << clip.name;
  }
}

TEST_F(RenderProgram, ClipsLeaveAnExistingFileAndWriteNoneOfTheOthers) {
  // One taken name must stop the whole set, so that the user is never left with a mixture of old
  // and new clips.
  WriteFile(folder_ / "S3.wav", "keep");
  const Outcome outcome = Run({"clips", folder_.string()});
  EXPECT_EQ(outcome.status, 1);
  ExpectOneErrorLine(outcome, "S3.wav' already exists");
  EXPECT_EQ(FolderContents(), std::set<std::string>{"S3.wav"});
  EXPECT_EQ(FileText(folder_ / "S3.wav"), "keep");
}

TEST_F(RenderProgram, ClipsReplaceExistingFilesWhenForced) {
  WriteFile(folder_ / "S3.wav", "keep");
  // The folder is named with a slash at its end this time, which must work as well as without.
  const Outcome outcome = Run({"clips", folder_.string() + "/", "--force"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(FolderContents(), ClipFileNames());
  // Index 3 of the list is S3, the clip whose file was in the way.
  EXPECT_EQ(FileText(folder_ / "S3.wav"), AsText(AllClips()[3].image));
}

TEST_F(RenderProgram, ClipsMakeTheirFolder) {
  const Outcome outcome = Run({"clips", "new"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(FolderContents(), std::set<std::string>{"new"});
  for (const NamedClip& clip : AllClips()) {
    EXPECT_EQ(FileText(folder_ / "new" / (clip.name + ".wav")), AsText(clip.image)) << clip.name;
  }
}

TEST_F(RenderProgram, ClipsMakeNoFolderButTheirOwn) {
  // Only the last folder of the path may be made. Here its parent is missing too, so the run fails
  // and makes neither.
  const Outcome outcome = Run({"clips", "missing/new"});
  EXPECT_EQ(outcome.status, 1);
  ExpectOneErrorLine(outcome, "cannot make the folder 'missing/new': No such file or directory");
  EXPECT_TRUE(FolderContents().empty());
}

TEST_F(RenderProgram, SequenceGoesExactlyWhereNamed) {
  // The name has no ending, and none may be added to it.
  const Outcome outcome = Run({"sequence", "12", "--tone", "100", "-o", "out"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(outcome.out.empty());
  EXPECT_TRUE(outcome.err.empty());
  EXPECT_EQ(FolderContents(), std::set<std::string>{"out"});
  // A tone of 100 corresponds to ToneSet::Long and 50 to ToneSet::Short; without --passes there is
  // one pass.
  EXPECT_EQ(FileText(folder_ / "out"), RenderedWav(U"12", ToneSet::Long, 1));
}

TEST_F(RenderProgram, SequenceKeepsAnExistingFile) {
  WriteFile(folder_ / "out.wav", "keep");
  const Outcome outcome = Run({"sequence", "1", "--tone", "50", "-o", "out.wav"});
  EXPECT_EQ(outcome.status, 1);
  ExpectOneErrorLine(outcome, "'out.wav' already exists");
  EXPECT_EQ(FolderContents(), std::set<std::string>{"out.wav"});
  EXPECT_EQ(FileText(folder_ / "out.wav"), "keep");
}

TEST_F(RenderProgram, SequenceReplacesAnExistingFileWhenForced) {
  WriteFile(folder_ / "out.wav", "keep");
  const Outcome outcome =
      Run({"sequence", "1", "--tone", "50", "--passes", "2", "-o", "out.wav", "--force"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(FolderContents(), std::set<std::string>{"out.wav"});
  EXPECT_EQ(FileText(folder_ / "out.wav"), RenderedWav(U"1", ToneSet::Short, 2));
}

TEST_F(RenderProgram, UnwritablePathsLeaveNothingBehind) {
  WriteFile(folder_ / "plain", "keep");
  fs::create_directory(folder_ / "sub");
  // A folder that is missing, a plain file used as a folder, and a folder where the file should
  // go, which --force does not replace either.
  const std::vector<std::vector<std::string>> cases{
      {"-o", "missing/out.wav"},
      {"-o", "plain/out.wav"},
      {"-o", "sub", "--force"},
  };
  for (const auto& output : cases) {
    std::vector<std::string> args{"sequence", "1", "--tone", "100"};
    args.insert(args.end(), output.begin(), output.end());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 1) << output[1];
    ExpectOneErrorLine(outcome, "cannot write '" + output[1] + "'");
    EXPECT_EQ(FolderContents(), (std::set<std::string>{"plain", "sub"})) << output[1];
    // FolderContents does not see inside "sub", where a temporary file could have been left.
    EXPECT_TRUE(fs::is_empty(folder_ / "sub"));
  }
  EXPECT_EQ(FileText(folder_ / "plain"), "keep");
}

// What stands at a path, as the table below expects to find it.
std::string Describe(const fs::path& path) {
  // lstat looks at the link itself. Following it would describe the target instead, and call a
  // dangling link "nothing".
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "nothing";
  if (S_ISLNK(info.st_mode)) return "link to " + fs::read_symlink(path).string();
  if (S_ISDIR(info.st_mode)) return fs::is_empty(path) ? "empty directory" : "directory";
  if (S_ISFIFO(info.st_mode)) return "fifo";
  if (S_ISSOCK(info.st_mode)) return "socket";
  if (S_ISCHR(info.st_mode)) {
    return "character device " + std::to_string(major(info.st_rdev)) + "," +
           std::to_string(minor(info.st_rdev));
  }
  if (S_ISBLK(info.st_mode)) return "block device";
  // Reached only once the special kinds are ruled out; reading a FIFO here would wait for a
  // writer.
  const std::string content = FileText(path);
  // The one rendering that the table's runs make: key 1, the short tone, one pass.
  if (content == RenderedWav(U"1", ToneSet::Short, 1)) return "the WAV file";
  return "file holding '" + content + "'";
}

// Reads everything one writer sends through a FIFO or a socket in the folder.
class Reader {
 public:
  static std::unique_ptr<Reader> OfFifo(const fs::path& path) {
    auto reader = std::make_unique<Reader>();
    // If no writer came, the thread still waits in open, and opening and closing the other end
    // lets it go on to an empty read. If the thread is already done, the non-blocking open fails
    // at once instead of waiting for a reader.
    reader->knock_ = [path] { ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)); };
    // Opening a FIFO waits for the other end, so this must run beside the program. The thread uses
    // the Reader through a plain pointer and must be joined by Received before the Reader goes:
    // destroying a running std::thread ends the whole test program.
    reader->thread_ = std::thread([path, r = reader.get()] {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      r->Drain(fd);
    });
    return reader;
  }
  static std::unique_ptr<Reader> OfSocket(const fs::path& path) {
    auto reader = std::make_unique<Reader>();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // Strictly less, so that the zeroed rest of the array still ends the name with a zero.
    EXPECT_LT(name.size(), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    // Bound and listening before the function returns, so the program finds the socket even if the
    // thread has not reached accept yet.
    EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener, 1), 0);
    // Stands in for a missing writer by connecting and closing again. The results are not checked,
    // since after a real writer this may well fail.
    reader->knock_ = [address] {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      ::close(fd);
    };
    reader->thread_ = std::thread([listener, r = reader.get()] {
      // Takes a single connection; its bytes up to the close are what Received returns.
      r->Drain(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
      ::close(listener);
    });
    return reader;
  }
  // Call once the writer has finished. A writer that never came is stood in for, so
  // that a failing run cannot leave the reader waiting.
  std::string Received() {
    knock_();
    // Joining first also makes it sound to read received_ without a lock, as the thread that
    // filled it has ended.
    thread_.join();
    return received_;
  }

 private:
  void Drain(int fd) {
    char buffer[4096];
    // A descriptor that could not be opened gives no data. Reading stops at the end of the stream,
    // and likewise at an error.
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd >= 0) ::close(fd);
  }
  std::function<void()> knock_;
  std::thread thread_;
  std::string received_;
};

// What stands at the output path before the run. Prepare builds it, and the table further down
// states the result.
enum class Kind {
  Missing,
  Regular,
  Directory,
  Fifo,
  Socket,
  CharacterDevice,
  BlockDevice,
  Link,
  DanglingLink,
  ReadOnlyFolder,
  DeviceFull,
};

struct PathCase {
  const char* name;
  Kind kind;
  bool force;
  int status;
  // An empty message also means that standard output must be empty.
  std::string message;  // part of the one error line; empty: no error
  std::string left;     // what stands at the path afterwards
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture, with its folders and Run, to the table's parameter.
class OutputPaths : public RenderProgram, public ::testing::WithParamInterface<PathCase> {
 protected:
  // Makes the kind of path under test; returns the -o argument, or nothing to skip.
  std::optional<std::string> Prepare(Kind kind) {
    const fs::path target = folder_ / "target";
    switch (kind) {
      case Kind::Missing:
        return "target";
      case Kind::Regular:
        WriteFile(target, "keep");
        return "target";
      case Kind::Directory:
        fs::create_directory(target);
        return "target";
      case Kind::Fifo:
        EXPECT_EQ(::mkfifo(target.c_str(), 0600), 0);
        // The reader has to be there before the program starts, as a program opening a FIFO for
        // writing may wait for one.
        reader_ = Reader::OfFifo(target);
        return "target";
      case Kind::Socket:
        reader_ = Reader::OfSocket(target);
        return "target";
      // Device nodes of our own, never the system's: the null device, and a block
      // device with a number left to local use, which no driver answers.
      case Kind::CharacterDevice:
        if (::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return std::nullopt;
        return "target";
      case Kind::BlockDevice:
        if (::mknod(target.c_str(), S_IFBLK | 0600, makedev(60, 0)) != 0) return std::nullopt;
        return "target";
      case Kind::Link:
        WriteFile(folder_ / "other", "other");
        // The link's text is relative and is resolved from the folder it lies in.
        fs::create_symlink("other", target);
        return "target";
      case Kind::DanglingLink:
        fs::create_symlink("nowhere", target);
        return "target";
      case Kind::ReadOnlyFolder:
        fs::create_directory(folder_ / "ro");
        // Read and search for everyone but write for no one, so a file can be looked for there but
        // not made.
        fs::permissions(folder_ / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        // mkdtemp makes the folder for its owner alone. Without these added rights the program,
        // running as nobody, could not pass through it, and would fail before it reached the
        // folder under test.
        fs::permissions(folder_,
                        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        fs::perm_options::add);
        return "ro/target";
      case Kind::DeviceFull:
        // The system's device on which every write fails for lack of space, so the path is
        // absolute and nothing is made in the test's folder.
        return "/dev/full";
    }
    return std::nullopt;
  }

  // Set for the FIFO and the socket, null for the other kinds.
  std::unique_ptr<Reader> reader_;
};

TEST_P(OutputPaths, AreWrittenReplacedOrRefusedByWhatStandsThere) {
  const PathCase& c = GetParam();
  const std::optional<std::string> output = Prepare(c.kind);
  // Prepare comes back empty here when mknod was refused, which is usual without root.
  if (!output) GTEST_SKIP() << "device nodes can be made only as root";
  std::vector<std::string> args{"sequence", "1", "--tone", "50", "-o", *output};
  if (c.force) args.push_back("--force");
  // Root may write in spite of the modes, so the read-only folder means something only to another
  // user.
  const Outcome outcome = Run(args, {.unprivileged = c.kind == Kind::ReadOnlyFolder});

  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  if (c.message.empty()) {
    EXPECT_TRUE(outcome.err.empty()) << outcome.err;
    EXPECT_TRUE(outcome.out.empty());
  } else {
    ExpectOneErrorLine(outcome, c.message);
  }
  const fs::path written = c.kind == Kind::DeviceFull ? fs::path("/dev/full") : folder_ / *output;
  // Checked even after a refusal: what stood there must be left as it was.
  EXPECT_EQ(Describe(written), c.left);
  // After the run, as Received expects the writer to have finished. For these two kinds the bytes
  // go through the path, and the FIFO or socket itself stays in place.
  if (reader_) {
    EXPECT_EQ(reader_->Received(), RenderedWav(U"1", ToneSet::Short, 1));
  }

  // Nothing else appears or goes: no temporary file, and a link's target is untouched.
  std::set<std::string> expected{c.kind == Kind::ReadOnlyFolder ? "ro" : "target"};
  if (c.kind == Kind::DeviceFull) expected.clear();
  if (c.kind == Kind::Link) expected.insert("other");
  EXPECT_EQ(FolderContents(), expected);
  if (c.kind == Kind::Link) {
    // With --force the link itself is replaced. Had it been followed, the rendering would stand in
    // this file.
    EXPECT_EQ(FileText(folder_ / "other"), "other");
  }
  if (c.kind == Kind::ReadOnlyFolder) {
    // A temporary file beside the target would have been left in here.
    EXPECT_TRUE(fs::is_empty(folder_ / "ro"));
  }
}

// Must match the words Describe returns for a file with the expected rendering.
const std::string kWav = "the WAV file";
const std::string kTaken = "already exists (use --force to replace it)";

// Each kind is tried without and with --force. The option changes the result for a regular file
// and for the two links; for the others both rows agree, so it neither overrides a refusal nor
// turns a FIFO, socket or device into a file.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputPaths,
    ::testing::Values(
        PathCase{"Missing", Kind::Missing, false, 0, "", kWav},
        PathCase{"MissingForced", Kind::Missing, true, 0, "", kWav},
        PathCase{"Regular", Kind::Regular, false, 1, "'target' " + kTaken, "file holding 'keep'"},
        PathCase{"RegularForced", Kind::Regular, true, 0, "", kWav},
        PathCase{"Directory", Kind::Directory, false, 1, "cannot write 'target': Is a directory",
                 "empty directory"},
        PathCase{"DirectoryForced", Kind::Directory, true, 1,
                 "cannot write 'target': Is a directory", "empty directory"},
        PathCase{"Fifo", Kind::Fifo, false, 0, "", "fifo"},
        PathCase{"FifoForced", Kind::Fifo, true, 0, "", "fifo"},
        PathCase{"Socket", Kind::Socket, false, 0, "", "socket"},
        PathCase{"SocketForced", Kind::Socket, true, 0, "", "socket"},
        PathCase{"CharacterDevice", Kind::CharacterDevice, false, 0, "", "character device 1,3"},
        PathCase{"CharacterDeviceForced", Kind::CharacterDevice, true, 0, "",
                 "character device 1,3"},
        PathCase{"BlockDevice", Kind::BlockDevice, false, 1, "a block device is never written",
                 "block device"},
        PathCase{"BlockDeviceForced", Kind::BlockDevice, true, 1, "a block device is never written",
                 "block device"},
        PathCase{"Link", Kind::Link, false, 1, "'target' " + kTaken, "link to other"},
        PathCase{"LinkForced", Kind::Link, true, 0, "", kWav},
        PathCase{"DanglingLink", Kind::DanglingLink, false, 1, kTaken, "link to nowhere"},
        PathCase{"DanglingLinkForced", Kind::DanglingLink, true, 0, "", kWav},
        PathCase{"ReadOnlyFolder", Kind::ReadOnlyFolder, false, 1,
                 "cannot write 'ro/target': Permission denied", "nothing"},
        PathCase{"ReadOnlyFolderForced", Kind::ReadOnlyFolder, true, 1,
                 "cannot write 'ro/target': Permission denied", "nothing"},
        PathCase{"DeviceFull", Kind::DeviceFull, false, 1,
                 "cannot write '/dev/full': No space left on device", "character device 1,7"},
        PathCase{"DeviceFullForced", Kind::DeviceFull, true, 1,
                 "cannot write '/dev/full': No space left on device", "character device 1,7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderProgram, StandardOutputGetsTheWavAndNothingElse) {
  // Three names for the same output. Two of them are paths, and --force must not lead the program
  // to replace what stands there with a file of its own.
  for (const std::string output : {"-", "/dev/stdout", "/dev/fd/1"}) {
    const Outcome outcome = Run({"sequence", "1", "--tone", "50", "-o", output, "--force"});
    EXPECT_EQ(outcome.status, 0) << output << ": " << outcome.err;
    EXPECT_TRUE(outcome.err.empty()) << output;
    EXPECT_EQ(outcome.out, RenderedWav(U"1", ToneSet::Short, 1)) << output;
  }
  EXPECT_TRUE(FolderContents().empty());
  struct stat info {};
  // Still a link, so the run wrote through it and did not put a file in its place.
  ASSERT_EQ(::lstat("/dev/stdout", &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(RenderProgram, AWavFileIsNotWrittenToATerminal) {
  // A pseudo-terminal gives the program a real terminal as its output, while this end shows what
  // arrives there. O_NOCTTY keeps it from becoming the test's own controlling terminal.
  const int controller = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(controller, 0);
  // The other end can be opened only after it has been granted and unlocked.
  ASSERT_EQ(::grantpt(controller), 0);
  ASSERT_EQ(::unlockpt(controller), 0);
  const int terminal = ::open(::ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  const Outcome outcome =
      Run({"sequence", "1", "--tone", "50", "-o", "-"}, {.standard_output = terminal});
  ::close(terminal);
  EXPECT_EQ(outcome.status, 1);
  ExpectOneErrorLine(outcome, "not writing a WAV file to standard output: it is a terminal");
  char byte = 0;
  ::fcntl(controller, F_SETFL, O_NONBLOCK);
  // The controller was set not to block, so with nothing sent the read fails or finds the end, and
  // does not hang the test.
  EXPECT_LE(::read(controller, &byte, 1), 0) << "something reached the terminal";
  ::close(controller);
}

TEST_F(RenderProgram, AReaderThatGoesAwayIsAWriteError) {
  int pipe_fds[2];
  // The reading end is closed before the program starts, so its writes meet a broken pipe. A
  // program ended by SIGPIPE would show as status -1 here; it has to take the failed write as an
  // error and report it.
  ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
  ::close(pipe_fds[0]);
  const Outcome outcome = Run({"sequence", "123", "--tone", "100", "--passes", "50", "-o", "-"},
                              {.standard_output = pipe_fds[1]});
  ::close(pipe_fds[1]);
  EXPECT_EQ(outcome.status, 1);
  ExpectOneErrorLine(outcome, "cannot write to standard output: Broken pipe");
}

TEST_F(RenderProgram, ARenderingTooLongForTheFormatIsRefusedFirst) {
  // 2147483647 is the largest count --passes takes, so the command line is well formed and it is
  // the length that is refused. The empty sequence is too long as well, so a pass takes time even
  // without keys. Status 2 and the empty folder show that nothing was begun.
  for (const std::string keys : {"1", ""}) {
    const Outcome outcome =
        Run({"sequence", keys, "--tone", "50", "--passes", "2147483647", "-o", "out.wav"});
    EXPECT_EQ(outcome.status, 2);
    ExpectOneErrorLine(outcome, "longer than a WAV file holds (at most 74 h 33 min 55 s");
  }
  EXPECT_TRUE(FolderContents().empty());
}

TEST_F(RenderProgram, ClipsWriteIntoAFifoAndReplaceALinkOnlyWhenForced) {
  // One clip's name is taken by a link and another's by a FIFO, so a single run meets both rules.
  WriteFile(folder_ / "other", "other");
  fs::create_symlink("other", folder_ / "S0.wav");
  ASSERT_EQ(::mkfifo((folder_ / "KS5.wav").c_str(), 0600), 0);

  // Nobody reads the FIFO yet. The run has to stop at the taken name and not wait for a reader.
  const Outcome refused = Run({"clips", "."});
  EXPECT_EQ(refused.status, 1);
  ExpectOneErrorLine(refused, "'./S0.wav' " + kTaken);
  EXPECT_EQ(FolderContents(), (std::set<std::string>{"other", "S0.wav", "KS5.wav"}));

  auto reader = Reader::OfFifo(folder_ / "KS5.wav");
  const Outcome forced = Run({"clips", ".", "--force"});
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(reader->Received(), AsText(FindClipImage("KS5")));
  EXPECT_EQ(Describe(folder_ / "KS5.wav"), "fifo");
  // The clip now stands where the link was, and the next check but one, on the file the link
  // pointed to, shows that it was not written through.
  EXPECT_EQ(FileText(folder_ / "S0.wav"), AsText(FindClipImage("S0")));
  EXPECT_EQ(FileText(folder_ / "other"), "other");
  std::set<std::string> expected = ClipFileNames();
  expected.insert("other");
  EXPECT_EQ(FolderContents(), expected);
}

TEST_F(RenderProgram, ClipsRefuseAFolderNamedLikeAClipBeforeWritingAny) {
  // Replacing files is allowed here, but a folder is still not replaced, and finding it must keep
  // all the other clips from being written too.
  fs::create_directory(folder_ / "SF.wav");
  const Outcome outcome = Run({"clips", ".", "--force"});
  EXPECT_EQ(outcome.status, 1);
  ExpectOneErrorLine(outcome, "cannot write './SF.wav': Is a directory");
  EXPECT_EQ(FolderContents(), std::set<std::string>{"SF.wav"});
}

}  // namespace
}  // namespace quimbel
