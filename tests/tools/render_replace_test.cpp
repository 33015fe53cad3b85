// quimbel-render --force: the new file keeps the permission bits of the file it
// replaces (and, run as root, its owner and group), as editors and `sed -i` do; and what
// took the target's place while the new file was written is named, and left alone.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "sounds/clip_set.h"
#include "sounds/wav_format.h"
#include "tools/sequence_renderer.h"
#include "tools/wav_header.h"

namespace quimbel::replace_test {
namespace {

using namespace quimbel::testing;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

struct KeptCase {
  const char* name;
  bool clips;   // the target is a clip of `clips . --force`, else `sequence -o target`
  bool link;    // the target is a link to a file, which is replaced itself
  mode_t mode;  // of the file replaced
  uid_t owner;  // of the file replaced; -1: the test's own
  gid_t group;
  mode_t expected_mode;  // 0: a new file's, 0666 less the umask
  bool keeps_owner;      // else the new file is the runner's
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class ReplacedFile : public ::testing::TestWithParam<KeptCase> {};

TEST_P(ReplacedFile, KeepsItsModeAndOwner) {
  const KeptCase& c = GetParam();
  const bool foreign = c.owner != static_cast<uid_t>(-1);
  if (foreign && ::geteuid() != 0) GTEST_SKIP() << "only root can give a file to nobody";
  TestFolder folder;
  const std::string name = c.clips ? AllClips()[3].name + ".wav" : "target";
  const fs::path target = folder.Path() / name;
  const fs::path file = c.link ? folder.Path() / "other" : target;
  PutFile(file, "keep");
  if (c.link) fs::create_symlink("other", target);
  if (foreign) {
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
  }
  ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
  struct stat old {};
  ASSERT_EQ(::stat(file.c_str(), &old), 0);

  const std::vector<std::string> args =
      c.clips
          ? std::vector<std::string>{QUIMBEL_RENDER_PROGRAM, "clips", ".", "--force"}
          : std::vector<std::string>{
                QUIMBEL_RENDER_PROGRAM, "sequence", "1", "--tone", "50", "-o", "target", "--force"};
  const Ending ending = RunToEnd({.args = args, .folder = folder.Path()});
  ASSERT_EQ(ending.code, 0) << Describe(ending);

  struct stat now {};
  ASSERT_EQ(::lstat(target.c_str(), &now), 0);
  EXPECT_TRUE(S_ISREG(now.st_mode));
  EXPECT_NE(FileText(target), "keep");
  const mode_t expected = c.expected_mode != 0 ? c.expected_mode : 0666 & ~Umask();
  EXPECT_EQ(now.st_mode & 07777, expected) << std::oct << (now.st_mode & 07777);
  EXPECT_EQ(now.st_uid, c.keeps_owner ? old.st_uid : ::geteuid());
  EXPECT_EQ(now.st_gid, c.keeps_owner ? old.st_gid : ::getegid());
  if (c.link) {
    EXPECT_EQ(FileText(file), "keep");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplacedFile,
    ::testing::Values(
        KeptCase{"Private", false, false, 0600, uid_t(-1), gid_t(-1), 0600, true},
        KeptCase{"GroupReadable", false, false, 0640, uid_t(-1), gid_t(-1), 0640, true},
        KeptCase{"Executable", false, false, 0755, uid_t(-1), gid_t(-1), 0755, true},
        KeptCase{"ReadOnly", false, false, 0444, uid_t(-1), gid_t(-1), 0444, true},
        KeptCase{"WritableByAll", false, false, 0666, uid_t(-1), gid_t(-1), 0666, true},
        KeptCase{"PrivateOfNobody", false, false, 0600, kNobody, kNogroup, 0600, true},
        KeptCase{"GroupWritableOfNobody", false, false, 0664, kNobody, kNogroup, 0664, true},
        KeptCase{"AClip", true, false, 0600, uid_t(-1), gid_t(-1), 0600, true},
        KeptCase{"AClipOfNobody", true, false, 0640, kNobody, kNogroup, 0640, true},
        // A link is replaced by a new file of the runner's; the file it named is untouched.
        KeptCase{"Link", false, true, 0600, uid_t(-1), gid_t(-1), 0, false},
        KeptCase{"LinkToAFileOfNobody", false, true, 0600, kNobody, kNogroup, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// What stands at the target while the new file is written, and after.
enum class Stand { Nothing, File, Directory, Fifo, Socket };

void Make(Stand stand, const fs::path& path, const std::string& content) {
  switch (stand) {
    case Stand::Nothing:
      break;
    case Stand::File:
      PutFile(path, content);
      break;
    case Stand::Directory:
      fs::create_directory(path);
      break;
    case Stand::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Stand::Socket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string name = path.string();
      ASSERT_LT(name.size(), sizeof address.sun_path);
      std::copy(name.begin(), name.end(), address.sun_path);
      ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      ::close(fd);
      break;
    }
  }
}

// What stands at a path: a regular file as its content, the rendering as "the WAV".
std::string Seen(const fs::path& path, std::size_t wav_size) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "nothing";
  if (S_ISDIR(info.st_mode)) return "directory";
  if (S_ISFIFO(info.st_mode)) return "fifo";
  if (S_ISSOCK(info.st_mode)) return "socket";
  if (!S_ISREG(info.st_mode)) return "something else";
  if (static_cast<std::size_t>(info.st_size) == wav_size) return "the WAV";
  return "file holding '" + FileText(path) + "'";
}

struct ChangeCase {
  const char* name;
  bool force;
  Stand before;  // when the program starts
  Stand after;   // put there while it writes
  int status;
  std::string message;  // part of the one error line; empty: none
  std::string left;     // what stands at the target at the end
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class TargetChanged : public ::testing::TestWithParam<ChangeCase> {};

constexpr int kKeys = 100;

TEST_P(TargetChanged, WhileTheNewFileWasWritten) {
  const ChangeCase& c = GetParam();
  const auto samples =
      MeasureSequence(std::u32string(kKeys, U'1'), ToneSet::Long, 3, kMostWavSamples);
  ASSERT_TRUE(samples);
  const std::size_t wav_size = WavHeader(*samples).size() + 2 * static_cast<std::size_t>(*samples);
  std::vector<std::string> args{QUIMBEL_RENDER_PROGRAM,
                                "sequence",
                                std::string(kKeys, '1'),
                                "--tone",
                                "100",
                                "--passes",
                                "3",
                                "-o",
                                "target"};
  if (c.force) args.push_back("--force");

  // The change comes when the new file is whole and about to go in place: the program
  // is held at the fsync that ends its writing.
  TestFolder folder;
  const fs::path target = folder.Path() / "target";
  Make(c.before, target, "before");
  Child child({.args = args, .folder = folder.Path(), .traced = true});
  ASSERT_TRUE(child.StopAtSystemCall(SYS_fsync)) << "the program did not make its file whole";
  fs::remove(target);
  Make(c.after, target, "planted");
  child.Release();
  const Ending ending = child.Wait();

  EXPECT_FALSE(ending.signalled) << Describe(ending);
  EXPECT_EQ(ending.code, c.status) << Describe(ending);
  EXPECT_TRUE(ending.out.empty());
  if (c.message.empty()) {
    EXPECT_TRUE(ending.err.empty()) << ending.err;
  } else {
    ExpectOneLine(ending.err, "quimbel-render", c.message);
  }
  EXPECT_EQ(Seen(target, wav_size), c.left);
  // Nothing else: no temporary file, nothing kept aside.
  const std::set<std::string> only_the_target{c.left == "directory" ? "target/" : "target"};
  EXPECT_EQ(Tree(folder.Path()), only_the_target);
}

const std::string kLeftAlone =
    " while the new file was written: it is left as it is, and the "
    "new file is not kept";

INSTANTIATE_TEST_SUITE_P(
    Changes, TargetChanged,
    ::testing::Values(
        ChangeCase{"FileBecameDirectory", true, Stand::File, Stand::Directory, 1,
                   "'target' became a directory" + kLeftAlone, "directory"},
        ChangeCase{"FileBecameFifo", true, Stand::File, Stand::Fifo, 1,
                   "'target' became a FIFO" + kLeftAlone, "fifo"},
        ChangeCase{"FileBecameSocket", true, Stand::File, Stand::Socket, 1,
                   "'target' became a socket" + kLeftAlone, "socket"},
        ChangeCase{"FileBecameAnotherFile", true, Stand::File, Stand::File, 0, "", "the WAV"},
        ChangeCase{"FileWentAway", true, Stand::File, Stand::Nothing, 0, "", "the WAV"},
        ChangeCase{"NothingBecameAFileWhenForced", true, Stand::Nothing, Stand::File, 0, "",
                   "the WAV"},
        ChangeCase{"NothingBecameDirectoryWhenForced", true, Stand::Nothing, Stand::Directory, 1,
                   "'target' became a directory" + kLeftAlone, "directory"},
        ChangeCase{"NothingBecameAFile", false, Stand::Nothing, Stand::File, 1,
                   "'target' already exists (use --force to replace it)", "file holding 'planted'"},
        ChangeCase{"NothingBecameDirectory", false, Stand::Nothing, Stand::Directory, 1,
                   "a directory appeared at 'target'" + kLeftAlone, "directory"},
        ChangeCase{"NothingBecameFifo", false, Stand::Nothing, Stand::Fifo, 1,
                   "a FIFO appeared at 'target'" + kLeftAlone, "fifo"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel::replace_test
