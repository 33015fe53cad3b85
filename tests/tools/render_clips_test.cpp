// quimbel-render clips: all 32 files or none. A run that fails part way, on a full
// disk, a full device or a name taken while it ran, leaves the folder as it found it:
// no new clip, and every file that --force was replacing back as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "sounds/clip_set.h"

namespace quimbel::clips_test {
namespace {

using namespace quimbel::testing;

std::string ClipFile(std::size_t index) { return AllClips()[index].name + ".wav"; }

// The last clip written is a FIFO: the program waits at it, with every other clip made,
// until the test reads it.
const std::string& LastClip() {
  static const std::string name = ClipFile(AllClips().size() - 1);
  return name;
}

std::size_t HiddenFiles(const fs::path& folder) {
  std::size_t hidden = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().filename().string().starts_with(".quimbel-render-")) ++hidden;
  }
  return hidden;
}

enum class Setup {
  SmallDisk,         // a 64 kB file system, room for 16 clips
  FullDevice,        // a clip's name is a device that takes nothing (as /dev/full)
  FileAppears,       // a file takes the first clip's name while the others are written
  DirectoryAppears,  // a folder takes the 17th clip's name while the others are written
};

struct AllOrNoneCase {
  const char* name;
  Setup setup;
  bool force;
  std::string message;         // part of the one error line
  std::set<std::string> left;  // what the folder holds afterwards
};

void PrintTo(const AllOrNoneCase& c, std::ostream* os) { *os << c.name; }

class ClipsFailingPartWay : public ::testing::TestWithParam<AllOrNoneCase> {
 protected:
  void TearDown() override {
    if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
  }

  // A file system of its own, seen by this test and the programs it starts alone.
  bool MountSmallDisk(const fs::path& at) {
    fs::create_directory(at);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("quimbel-test", at.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
      return false;
    }
    disk_ = at;
    mounted_ = true;
    return true;
  }

  bool mounted_ = false;
  fs::path disk_;
  TestFolder test_folder_;  // removed once the disk in it is unmounted
};

TEST_P(ClipsFailingPartWay, LeaveTheFolderAsItWas) {
  const AllOrNoneCase& c = GetParam();
  fs::path folder = test_folder_.Path();
  switch (c.setup) {
    case Setup::SmallDisk:
      folder /= "disk";
      if (!MountSmallDisk(folder)) GTEST_SKIP() << "no file system of our own can be mounted";
      break;
    case Setup::FullDevice:
      if (::mknod((folder / "KS5.wav").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "device nodes can be made only as root";
      }
      break;
    case Setup::FileAppears:
    case Setup::DirectoryAppears:
      ASSERT_EQ(::mkfifo((folder / LastClip()).c_str(), 0600), 0);
      break;
  }
  // A file --force replaces, which must come back.
  if (c.force) PutFile(folder / ClipFile(3), "keep");

  std::vector<std::string> args{QUIMBEL_RENDER_PROGRAM, "clips", "."};
  if (c.force) args.push_back("--force");
  Child child({.args = args, .folder = folder});
  std::string received;
  if (c.setup == Setup::FileAppears || c.setup == Setup::DirectoryAppears) {
    // Every other clip is whole, under a hidden name, once the program waits at the FIFO.
    ASSERT_TRUE(child.WaitUntil([&] { return HiddenFiles(folder) == AllClips().size() - 1; }))
        << "the program did not wait at the FIFO with the other clips made";
    if (c.setup == Setup::FileAppears) {
      PutFile(folder / ClipFile(0), "planted");
    } else {
      fs::create_directory(folder / ClipFile(16));
    }
    const int fifo = ::open((folder / LastClip()).c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fifo, buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fifo);
    EXPECT_EQ(received,
              std::string(AllClips().back().image.begin(), AllClips().back().image.end()));
  }
  const Ending ending = child.Wait();

  EXPECT_FALSE(ending.signalled) << Describe(ending);
  EXPECT_EQ(ending.code, 1) << Describe(ending);
  EXPECT_TRUE(ending.out.empty());
  ExpectOneLine(ending.err, "quimbel-render", c.message);
  std::set<std::string> left = c.left;
  if (c.force) left.insert(ClipFile(3));
  EXPECT_EQ(Tree(folder), left);
  if (c.force) {
    EXPECT_EQ(FileText(folder / ClipFile(3)), "keep");
  }
  if (c.setup == Setup::FileAppears) {
    EXPECT_EQ(FileText(folder / ClipFile(0)), "planted");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ClipsFailingPartWay,
    ::testing::Values(
        AllOrNoneCase{"SmallDisk", Setup::SmallDisk, false, "No space left on device", {}},
        AllOrNoneCase{"SmallDiskForced", Setup::SmallDisk, true, "No space left on device", {}},
        AllOrNoneCase{"FullDevice",
                      Setup::FullDevice,
                      false,
                      "cannot write './KS5.wav': No space left on device",
                      {"KS5.wav"}},
        AllOrNoneCase{"FullDeviceForced",
                      Setup::FullDevice,
                      true,
                      "cannot write './KS5.wav': No space left on device",
                      {"KS5.wav"}},
        AllOrNoneCase{"FileAppears",
                      Setup::FileAppears,
                      false,
                      "'./" + ClipFile(0) + "' already exists (use --force to replace it)",
                      {ClipFile(0), LastClip()}},
        AllOrNoneCase{"DirectoryAppears",
                      Setup::DirectoryAppears,
                      false,
                      "a directory appeared at './" + ClipFile(16) + "'",
                      {ClipFile(16) + "/", LastClip()}},
        AllOrNoneCase{"DirectoryAppearsForced",
                      Setup::DirectoryAppears,
                      true,
                      "'./" + ClipFile(16) + "' became a directory",
                      {ClipFile(16) + "/", LastClip()}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each clip is closed once written: 32 files need not be open at once.
TEST(Clips, AreWrittenWithFewFilesOpen) {
  TestFolder folder;
  const Ending ending = RunToEnd({.args = {QUIMBEL_RENDER_PROGRAM, "clips", "."},
                                  .folder = folder.Path(),
                                  .open_files_limit = 20});
  EXPECT_EQ(ending.code, 0) << Describe(ending);
  std::set<std::string> clips;
  for (std::size_t i = 0; i < AllClips().size(); ++i) clips.insert(ClipFile(i));
  EXPECT_EQ(Tree(folder.Path()), clips);
}

}  // namespace
}  // namespace quimbel::clips_test
