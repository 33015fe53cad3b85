// quimbel-render testset: the set whole or not at all. A run stopped part way, by a
// signal or a full disk, leaves the old set as it was (or nothing where there was
// none), and score refuses a set whose files are not the ones its manifest lists.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "program_run.h"
#include "tools/testset/manifest.h"

namespace quimbel::testset {
namespace {

using namespace quimbel::testing;

constexpr const char* kProgram = "quimbel-render";

// Every file of a folder and what it holds; a folder in it as "/".
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename()] = entry.is_directory() ? "/" : FileText(entry.path());
  }
  return files;
}

bool IsHidden(const std::string& name) { return name.starts_with(".quimbel-"); }

// The hidden folders a run left in the folder.
std::size_t HiddenIn(const fs::path& folder) {
  std::size_t hidden = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    hidden += IsHidden(entry.path().filename()) ? 1 : 0;
  }
  return hidden;
}

void RemoveHidden(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (IsHidden(entry.path().filename())) fs::remove_all(entry.path());
  }
}

// The folder holds exactly these files, and nothing else but hidden folders.
void PutBack(const fs::path& folder, const std::map<std::string, std::string>& files) {
  fs::remove_all(folder);
  fs::create_directory(folder);
  for (const auto& [name, text] : files) PutFile(folder / name, text);
}

// The hidden folder a set is made in, beside the set's own, and how many files it holds
// so far.
std::size_t StagedFiles(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder.parent_path(), error)) {
    if (entry.path().filename().string().starts_with(".quimbel-render-")) {
      std::size_t files = 0;
      for (const auto& staged : fs::directory_iterator(entry.path(), error)) {
        static_cast<void>(staged);
        ++files;
      }
      return files;
    }
  }
  return 0;
}

std::vector<ManifestRow> Rows(const fs::path& folder) {
  const std::string text = FileText(folder / kManifestName);
  LineReader lines(text, "manifest.csv");
  const auto rows = ReadManifest(lines);
  if (const auto* error = std::get_if<std::string>(&rows)) ADD_FAILURE() << *error;
  return std::get<std::vector<ManifestRow>>(rows);
}

// What a decoder that meets the profile prints for the set.
void PutExpectedOutput(const fs::path& set, const fs::path& decoded) {
  std::string text;
  for (const ManifestRow& row : Rows(set)) text += row.file + "," + row.outcomes.front() + "\n";
  PutFile(decoded, text);
}

Ending Render(const fs::path& folder, std::vector<std::string> args) {
  args.insert(args.begin(), QUIMBEL_RENDER_PROGRAM);
  return RunToEnd({.args = args, .folder = folder});
}

struct Interruption {
  const char* name;
  int signal_number;
  bool old_set;  // a set at 8000 Hz is there, and --force rewrites it at 48000 Hz
};

void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }

class InterruptedTestSet : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedTestSet, LeavesTheOldSetOrNothing) {
  const Interruption& c = GetParam();
  TestFolder folder;
  const fs::path set = folder.Path() / "set";
  fs::create_directory(set);
  if (c.old_set) {
    ASSERT_EQ(Render(folder.Path(), {"testset", "set"}).code, 0);
  }
  const auto before = Snapshot(set);

  std::vector<std::string> args{QUIMBEL_RENDER_PROGRAM, "testset", "set", "--rate", "48000"};
  if (c.old_set) args.push_back("--force");
  Child child({.args = args, .folder = folder.Path()});
  ASSERT_TRUE(child.WaitUntil([&] { return StagedFiles(set) >= 100; }))
      << "the new set was not being made";
  ASSERT_EQ(::kill(child.Pid(), c.signal_number), 0);
  const Ending ending = child.Wait();
  EXPECT_TRUE(ending.signalled) << Describe(ending);
  EXPECT_EQ(ending.code, c.signal_number) << Describe(ending);

  auto after = Snapshot(set);
  // Killed outright, the program leaves the hidden folder it was making the set in.
  if (c.signal_number == SIGKILL) {
    std::erase_if(after, [](const auto& file) { return file.first.starts_with(".quimbel-"); });
  }
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(after == before) << "the old set changed";
  if (c.old_set) {
    PutExpectedOutput(set, folder.Path() / "decoded.csv");
    const Ending score = Render(folder.Path(), {"score", "set", "decoded.csv"});
    EXPECT_EQ(score.code, 0) << Describe(score);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedTestSet,
                         ::testing::Values(Interruption{"IntOverAnOldSet", SIGINT, true},
                                           Interruption{"TermOverAnOldSet", SIGTERM, true},
                                           Interruption{"HupOverAnOldSet", SIGHUP, true},
                                           Interruption{"KillOverAnOldSet", SIGKILL, true},
                                           Interruption{"IntInAnEmptyFolder", SIGINT, false},
                                           Interruption{"KillInAnEmptyFolder", SIGKILL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The calls that change names in a folder: the steps of putting a set in place.
constexpr std::initializer_list<long> kNameChanges = {SYS_rename,   SYS_renameat, SYS_renameat2,
                                                      SYS_link,     SYS_linkat,   SYS_unlink,
                                                      SYS_unlinkat, SYS_rmdir};

// Killed at any step of putting a new set in place of an old one, the folder holds the
// old set or the new one, each whole, beside the user's own file; the next run removes
// what the killed one left. The old set has trial files the new one does not list.
TEST(TestSetKilledWhilePutInPlace, HoldsTheOldSetOrTheNewOne) {
  TestFolder folder;
  const fs::path set = folder.Path() / "set";
  const fs::path fresh = folder.Path() / "fresh";
  fs::create_directory(set);
  fs::create_directory(fresh);
  ASSERT_EQ(Render(folder.Path(), {"testset", "fresh"}).code, 0);
  ASSERT_EQ(Render(folder.Path(), {"testset", "set", "--trials", "2"}).code, 0);
  PutFile(set / "notes.txt", "the user's own\n");
  const auto old_set = Snapshot(set);
  auto new_set = Snapshot(fresh);
  new_set["notes.txt"] = "the user's own\n";
  const std::vector<std::string> args{QUIMBEL_RENDER_PROGRAM, "testset", "set", "--force"};

  // How many steps the whole run takes.
  std::size_t steps = 0;
  {
    Child child({.args = args, .folder = folder.Path(), .traced = true});
    steps = child.Trace(kNameChanges, 0);
    EXPECT_EQ(child.Wait().code, 0);
    EXPECT_TRUE(Snapshot(set) == new_set) << "the new set is not as a fresh one";
    EXPECT_EQ(HiddenIn(folder.Path()), 0U);
    PutBack(set, old_set);
  }
  ASSERT_GT(steps, 0U);
  std::set<std::size_t> instants{1, 2, 3, 4, steps / 4, steps / 2, steps - 2, steps - 1, steps};
  for (const std::size_t nth : instants) {
    if (nth == 0) continue;
    Child child({.args = args, .folder = folder.Path(), .traced = true});
    ASSERT_EQ(child.Trace(kNameChanges, nth), nth);
    ::kill(child.Pid(), SIGKILL);
    EXPECT_TRUE(child.Wait().signalled);
    const bool hidden = HiddenIn(folder.Path()) + HiddenIn(set) > 0;
    auto after = Snapshot(set);
    std::erase_if(after, [](const auto& file) { return IsHidden(file.first); });
    const char* left = after == old_set   ? "the old set"
                       : after == new_set ? "the new set"
                                          : nullptr;
    std::cout << "killed before step " << nth << " of " << steps << ": "
              << (left ? left : "neither set") << (hidden ? ", and a hidden folder" : "") << " ("
              << after.size() << " files)\n";
    EXPECT_TRUE(left) << "killed before step " << nth << " of " << steps << ", the folder holds "
                      << after.size() << " files, manifest "
                      << (after.contains("manifest.csv") ? "there" : "missing");
    if (nth == *instants.rbegin()) break;
    RemoveHidden(set);
    RemoveHidden(folder.Path());
    PutBack(set, old_set);
  }
  const Ending next = Render(folder.Path(), {"testset", "set", "--force"});
  EXPECT_EQ(next.code, 0) << Describe(next);
  EXPECT_EQ(HiddenIn(folder.Path()) + HiddenIn(set), 0U) << "a killed run's hidden folder is left";
  EXPECT_TRUE(Snapshot(set) == new_set);
}

// --force drops the files of the old set that the new one does not list, and keeps
// the user's own.
TEST(TestSetForced, DropsTheOldSetsFilesAndKeepsOthers) {
  TestFolder folder;
  const fs::path set = folder.Path() / "set";
  const fs::path fresh = folder.Path() / "fresh";
  fs::create_directories(set / "plots");
  fs::create_directory(fresh);
  ASSERT_EQ(Render(folder.Path(), {"testset", "fresh"}).code, 0);
  ASSERT_EQ(Render(folder.Path(), {"testset", "set", "--trials", "3"}).code, 0);
  PutFile(set / "decoded.csv", "mine\n");
  PutFile(set / "plots" / "a.svg", "<svg/>");
  ASSERT_EQ(::chmod(set.c_str(), 0750), 0);
  const Ending ending = Render(folder.Path(), {"testset", "set", "--force"});
  EXPECT_EQ(ending.code, 0) << Describe(ending);
  auto expected = Snapshot(fresh);
  expected["decoded.csv"] = "mine\n";
  expected["plots"] = "/";
  EXPECT_TRUE(Snapshot(set) == expected)
      << Snapshot(set).size() << " files, not " << expected.size();
  EXPECT_EQ(FileText(set / "plots" / "a.svg"), "<svg/>");
  EXPECT_EQ(fs::status(set).permissions(), static_cast<fs::perms>(0750));
  EXPECT_EQ(HiddenIn(folder.Path()), 0U);
}

// A disk that fills up part way: the 48 kHz file of all 16 keys is larger than the
// limit, and comes after most of the set is made.
TEST(TestSetOnAFullDisk, LeavesTheOldSetAsItWas) {
  TestFolder folder;
  const fs::path set = folder.Path() / "set";
  fs::create_directory(set);
  ASSERT_EQ(Render(folder.Path(), {"testset", "set"}).code, 0);
  const auto before = Snapshot(set);
  const Ending ending =
      RunToEnd({.args = {QUIMBEL_RENDER_PROGRAM, "testset", "set", "--rate", "48000", "--force"},
                .folder = folder.Path(),
                .file_size_limit = 200000});
  EXPECT_EQ(ending.code, 1) << Describe(ending);
  ExpectOneLine(ending.err, kProgram, "cannot write 'set/keys-all.wav': File too large");
  EXPECT_TRUE(Snapshot(set) == before) << "the old set changed";
}

// Past the file size limit of `ulimit -f`, whatever the command: a one-line error, exit
// status 1 and the folder as it was, not a silent death by SIGXFSZ.
struct OverLimit {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const OverLimit& c, std::ostream* os) { *os << c.name; }

class PastTheFileSizeLimit : public ::testing::TestWithParam<OverLimit> {};

TEST_P(PastTheFileSizeLimit, IsOneLineAndLeavesNothing) {
  const OverLimit& c = GetParam();
  TestFolder folder;
  const fs::path set = folder.Path() / "set";
  fs::create_directory(set);
  ASSERT_EQ(Render(folder.Path(), {"testset", "set"}).code, 0);
  PutExpectedOutput(set, folder.Path() / "decoded.csv");
  const auto before = Tree(folder.Path());
  std::vector<std::string> args = c.args;
  args.insert(args.begin(), QUIMBEL_RENDER_PROGRAM);
  const Ending ending = RunToEnd(
      {.args = args, .folder = folder.Path(), .file_size_limit = 20480, .file_size_signal = true});
  EXPECT_FALSE(ending.signalled) << Describe(ending);
  EXPECT_EQ(ending.code, 1) << Describe(ending);
  ExpectOneLine(ending.err, kProgram, c.message);
  EXPECT_TRUE(Tree(folder.Path()) == before) << "something was left";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PastTheFileSizeLimit,
    ::testing::Values(
        OverLimit{"TestSet", {"testset", "set", "--rate", "48000", "--force"}, "File too large"},
        OverLimit{"Sequence",
                  {"sequence", "123", "--tone", "100", "--passes", "100", "-o", "out.wav"},
                  "cannot write 'out.wav': File too large"},
        OverLimit{"ScorePlot",
                  {"score", "set", "decoded.csv", "--plot", "plot.svg"},
                  "cannot write 'plot.svg': File too large"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Spoiled {
  const char* name;
  void (*spoil)(const fs::path& set);
  std::string reason;
};

void PrintTo(const Spoiled& c, std::ostream* os) { *os << c.name; }

class SpoiledTestSet : public ::testing::TestWithParam<Spoiled> {};

TEST_P(SpoiledTestSet, IsRefusedBeforeAnyScore) {
  const Spoiled& c = GetParam();
  TestFolder folder;
  const fs::path set = folder.Path() / "set";
  fs::create_directory(set);
  ASSERT_EQ(Render(folder.Path(), {"testset", "set"}).code, 0);
  PutExpectedOutput(set, folder.Path() / "decoded.csv");
  c.spoil(set);
  ASSERT_FALSE(HasFatalFailure());
  const Ending ending = Render(folder.Path(), {"score", "set", "decoded.csv"});
  EXPECT_EQ(ending.code, 2) << Describe(ending);
  EXPECT_TRUE(ending.out.empty()) << ending.out;
  ExpectOneLine(ending.err, kProgram, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SpoiledTestSet,
    ::testing::Values(
        Spoiled{"FileMissing", [](const fs::path& set) { fs::remove(set / "tone-40ms.wav"); },
                "the set in 'set' is not whole: 'tone-40ms.wav' is missing"},
        Spoiled{
            "FileOfAnotherRate",
            [](const fs::path& set) {
              const fs::path other = set.parent_path() / "other";
              fs::create_directory(other);
              ASSERT_EQ(Render(set.parent_path(), {"testset", "other", "--rate", "16000"}).code, 0);
              fs::copy_file(other / "key-5.wav", set / "key-5.wav",
                            fs::copy_options::overwrite_existing);
            },
            "'key-5.wav' is at 16000 Hz, the set at 8000 Hz"},
        Spoiled{"FileCut",
                [](const fs::path& set) { fs::resize_file(set / "twist-0dB.wav", 1000); },
                "'twist-0dB.wav' is not the WAV file of 2400 samples the manifest lists"},
        Spoiled{"NoCases",
                [](const fs::path& set) {
                  PutFile(set / kManifestName, std::string(kManifestHeader) + "\n");
                },
                "the set in 'set' is not whole: the manifest lists no case"},
        Spoiled{"ManifestOfAnOlderKind",
                [](const fs::path& set) {
                  PutFile(set / kManifestName,
                          "file,keys,impairment,parameter,value,unit,expected\n"
                          "key-5.wav,5,keys,key,,,5\n");
                },
                "does not start with the line file,keys"},
        // Not waited on, as a FIFO's reader would be for ever.
        Spoiled{"FifoForAFile",
                [](const fs::path& set) {
                  fs::remove(set / "key-5.wav");
                  ASSERT_EQ(::mkfifo((set / "key-5.wav").c_str(), 0600), 0);
                },
                "the set in 'set' is not whole: 'key-5.wav' is not a file"},
        Spoiled{"FifoForTheManifest",
                [](const fs::path& set) {
                  fs::remove(set / kManifestName);
                  ASSERT_EQ(::mkfifo((set / kManifestName).c_str(), 0600), 0);
                },
                "cannot read 'set/manifest.csv': not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel::testset
