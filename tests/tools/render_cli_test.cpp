// The real quimbel-render program, run in a private folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "sounds/clip_set.h"
#include "sounds/wav_format.h"
#include "tools/sequence_renderer.h"

extern char** environ;

namespace quimbel {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class RenderProgram : public ::testing::Test {
 protected:
  void SetUp() override {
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
  Outcome Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv_strings{QUIMBEL_RENDER_PROGRAM};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_strings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string out_path = (capture_ / "stdout").string();
    const std::string err_path = (capture_ / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      return outcome;
    }
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    outcome.out = ReadFile(out_path);
    outcome.err = ReadFile(err_path);
    return outcome;
  }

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
    EXPECT_NE(outcome.err.find(part), std::string::npos) << outcome.err;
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
  EXPECT_TRUE(FolderContents().empty());
}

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
    EXPECT_EQ(ReadFile(folder_ / (clip.name + ".wav")), AsText(clip.image)) << clip.name;
  }
}

TEST_F(RenderProgram, ClipsLeaveAnExistingFileAndWriteNoneOfTheOthers) {
  WriteFile(folder_ / "S3.wav", "keep");
  const Outcome outcome = Run({"clips", folder_.string()});
  EXPECT_EQ(outcome.status, 1);
  ExpectOneErrorLine(outcome, "S3.wav' already exists");
  EXPECT_EQ(FolderContents(), std::set<std::string>{"S3.wav"});
  EXPECT_EQ(ReadFile(folder_ / "S3.wav"), "keep");
}

TEST_F(RenderProgram, ClipsReplaceExistingFilesWhenForced) {
  WriteFile(folder_ / "S3.wav", "keep");
  const Outcome outcome = Run({"clips", folder_.string() + "/", "--force"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(FolderContents(), ClipFileNames());
  EXPECT_EQ(ReadFile(folder_ / "S3.wav"), AsText(AllClips()[3].image));
}

TEST_F(RenderProgram, ClipsNeedAnExistingFolder) {
  const Outcome outcome = Run({"clips", "missing"});
  EXPECT_EQ(outcome.status, 1);
  ExpectOneErrorLine(outcome, "cannot write 'missing/");
  EXPECT_TRUE(FolderContents().empty());
}

TEST_F(RenderProgram, SequenceGoesExactlyWhereNamed) {
  const Outcome outcome = Run({"sequence", "12", "--tone", "100", "-o", "out"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(outcome.out.empty());
  EXPECT_TRUE(outcome.err.empty());
  EXPECT_EQ(FolderContents(), std::set<std::string>{"out"});
  EXPECT_EQ(ReadFile(folder_ / "out"), AsText(EncodeWav(RenderSequence(U"12", ToneSet::Long, 1))));
}

TEST_F(RenderProgram, SequenceKeepsAnExistingFile) {
  WriteFile(folder_ / "out.wav", "keep");
  const Outcome outcome = Run({"sequence", "1", "--tone", "50", "-o", "out.wav"});
  EXPECT_EQ(outcome.status, 1);
  ExpectOneErrorLine(outcome, "'out.wav' already exists");
  EXPECT_EQ(FolderContents(), std::set<std::string>{"out.wav"});
  EXPECT_EQ(ReadFile(folder_ / "out.wav"), "keep");
}

TEST_F(RenderProgram, SequenceReplacesAnExistingFileWhenForced) {
  WriteFile(folder_ / "out.wav", "keep");
  const Outcome outcome =
      Run({"sequence", "1", "--tone", "50", "--passes", "2", "-o", "out.wav", "--force"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(FolderContents(), std::set<std::string>{"out.wav"});
  EXPECT_EQ(ReadFile(folder_ / "out.wav"),
            AsText(EncodeWav(RenderSequence(U"1", ToneSet::Short, 2))));
}

TEST_F(RenderProgram, UnwritablePathsLeaveNothingBehind) {
  WriteFile(folder_ / "plain", "keep");
  fs::create_directory(folder_ / "sub");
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
    EXPECT_TRUE(fs::is_empty(folder_ / "sub"));
  }
  EXPECT_EQ(ReadFile(folder_ / "plain"), "keep");
}

}  // namespace
}  // namespace quimbel
