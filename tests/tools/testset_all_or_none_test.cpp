// quimbel-render testset: the set whole or not at all. A run stopped part way, by a
// signal or a full disk, leaves the old set as it was (or nothing where there was
// none), and score refuses a set whose files are not the ones its manifest lists.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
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

// The hidden folder a set is made in, and how many files it holds so far.
std::size_t StagedFiles(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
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
                "does not start with the line file,keys"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel::testset
