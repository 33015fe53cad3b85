// The real quimbel-render with the test set's wider options: a companded line, trials
// from a seed, the user's own speech (made here by a speech synthesiser, never
// shipped), and the score's shares, false keys per hour and picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "program_run.h"
#include "tools/testset/g711.h"
#include "tools/testset/line_reader.h"
#include "tools/testset/manifest.h"
#include "tools/testset/speech_cases.h"
#include "tools/testset/speech_pieces.h"
#include "tools/testset/synthesis.h"
#include "tools/testset/talk_down.h"

namespace quimbel::testset {
namespace {

namespace fs = std::filesystem;
using quimbel::testing::Ending;
using quimbel::testing::ExpectOneLine;
using quimbel::testing::FileText;
using quimbel::testing::PutFile;
using quimbel::testing::RunToEnd;
using quimbel::testing::TestFolder;

// Runs the renderer as a child process and judges it by its exit code, its messages and the files
// it leaves behind. Render starts it; Samples, Manifest and Files turn a finished folder into
// values to compare, so a set has to be rendered before they are called. TestSetBreadth gives a
// test its folders, and SpeechSet adds two recordings of the same words before the test body
// starts. The scoring test closes the loop: it reads a set's manifest, has Planted write a
// decoder's answers from it with chosen faults, and hands both back to the program.
Ending Render(std::vector<std::string> args) {
  args.insert(args.begin(), QUIMBEL_RENDER_PROGRAM);
  return RunToEnd({.args = args});
}

// The header is taken to be the plain 44 bytes, so the file must have just that before its 16-bit
// samples. For a mono file the result has one value per sampling instant; two channels would come
// out interleaved.
std::vector<std::int16_t> Samples(const fs::path& wav) {
  const std::string bytes = FileText(wav);
  std::vector<std::int16_t> x;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    // Low byte first. Without the unsigned casts a byte of 0x80 or more would be sign-extended,
    // and the OR would overwrite the high byte with ones. Bytes 34 FF (hex) give 0xFF34, which is
    // -204.
    x.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return x;
}

// A manifest that does not parse fails the test but does not stop it: the caller gets no rows and
// its loop runs zero times. Tests that loop over the rows therefore also check a count.
std::vector<ManifestRow> Manifest(const fs::path& folder) {
  const std::string text = FileText(folder / kManifestName);
  LineReader lines(text, "manifest.csv");
  auto rows = ReadManifest(lines);
  if (const auto* error = std::get_if<std::string>(&rows)) {
    ADD_FAILURE() << *error;
    return {};
  }
  return std::get<std::vector<ManifestRow>>(rows);
}

// Keyed by bare file name, without the folder, so that the maps of two folders are equal exactly
// when the names and bytes in them are.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files.emplace(entry.path().filename(), FileText(entry.path()));
  }
  return files;
}

class TestSetBreadth : public ::testing::Test {
 protected:
  // Creating a folder that exists changes nothing, so a later call with the same name gives the
  // path of a set already written there.
  fs::path Folder(const std::string& name) {
    fs::create_directories(folder_.Path() / name);
    return folder_.Path() / name;
  }
  TestFolder folder_;
};

// Sending a sample through the law a second time changes nothing if it already is one of the law's
// output values, and moves it if it lies between two of them. Comparing each file with its own
// round trip thus needs no table of permitted values.
TEST_F(TestSetBreadth, ACompandedSetHoldsOnlyTheLawsOwnValues) {
  for (const auto& [name, codec] : {std::pair{"ulaw", Codec::Ulaw}, {"alaw", Codec::Alaw}}) {
    const fs::path set = Folder(name);
    const Ending ending = Render({"testset", set.string(), "--codec", name});
    ASSERT_EQ(ending.code, 0) << ending.err;
    std::size_t checked = 0;
    for (const ManifestRow& row : Manifest(set)) {
      const std::vector<std::int16_t> x = Samples(set / row.file);
      const std::vector<std::int16_t> line = CompandedRoundTrip(x, codec);
      ASSERT_EQ(x, line) << name << ": " << row.file << " is not what the line passes on";
      ++checked;
    }
    // Guards against a pass with nothing checked, as an empty manifest would give.
    EXPECT_GT(checked, 300u);
    EXPECT_NE(FileText(set / "description.txt").find(codec == Codec::Ulaw ? "mu-law" : "A-law"),
              std::string::npos);
  }
  // Coded, the loudest key differs from the linear one by no more than the law's step.
  const fs::path linear = Folder("linear");
  ASSERT_EQ(Render({"testset", linear.string()}).code, 0);
  // This folder was filled by the mu-law pass of the loop above.
  const auto coded = Samples(Folder("ulaw") / "level-minus3dBm0.wav");
  const auto plain = Samples(linear / "level-minus3dBm0.wav");
  ASSERT_EQ(coded.size(), plain.size());
  for (std::size_t n = 0; n < plain.size(); ++n) {
    // The top mu-law step is 1024 on the 16-bit scale, so rounding to the nearest value is off by
    // 512 at most. The subtraction is done in int and cannot overflow.
    ASSERT_LE(std::abs(coded[n] - plain[n]), 512) << n;  // half the top segment's step
  }
}

// Folders a and b share a seed and must agree in every file, manifest and description included.
// Folder c has another seed, and only its sound files are compared.
TEST_F(TestSetBreadth, TrialsFromOneSeedWriteTheSameBytesAndAnotherSeedOnlyTheTrialsAnew) {
  const fs::path a = Folder("a");
  const fs::path b = Folder("b");
  const fs::path c = Folder("c");
  for (const auto& [folder, seed] : {std::pair{a, "5"}, {b, "5"}, {c, "6"}}) {
    const Ending ending = Render({"testset", folder.string(), "--trials", "3", "--seed", seed});
    ASSERT_EQ(ending.code, 0) << ending.err;
  }
  const auto first = Files(a);
  EXPECT_EQ(first, Files(b));
  const auto other = Files(c);
  ASSERT_EQ(first.size(), other.size());
  std::size_t trials = 0;
  for (const auto& [file, bytes] : first) {
    if (!file.ends_with(".wav")) continue;
    // Trial files carry a two-digit number, as in noise-12dB-t02.wav. With three trials the first
    // digit is 0, so this finds them all.
    const bool trial = file.find("-t0") != std::string::npos;
    trials += trial ? 1 : 0;
    // One comparison tests both directions: a trial must differ under the other seed, and any
    // other sound file must not.
    EXPECT_EQ(bytes != other.at(file), trial) << file;
  }
  // Three trials were asked for, so a remainder would mean that some case had too few or too many.
  EXPECT_EQ(trials % 3, 0u);
  EXPECT_GE(trials, 3u * 12);  // the noise table at least
}

// Speech from espeak-ng, 22050 Hz mono, and the same made stereo at 44100 Hz by sox, as
// Debian installs them.
class SpeechSet : public TestSetBreadth {
 protected:
  // A fatal failure here keeps the test body from running, so a missing synthesiser shows up as
  // that and not as a puzzling result later. The second recording is made from the first, so both
  // last equally long though rate and channels differ.
  void SetUp() override {
    mono_ = folder_.Path() / "speech.wav";
    stereo_ = folder_.Path() / "speech-stereo.wav";
    const Ending spoken = RunToEnd(
        {.args = {"/usr/bin/espeak-ng", "-w", mono_.string(),
                  "Please call Stella. Ask her to bring these things with her from the store: "
                  "six spoons of fresh snow peas, five thick slabs of blue cheese, and maybe a "
                  "snack for her brother Bob."}});
    ASSERT_EQ(spoken.code, 0) << "espeak-ng (scripts/install-deps.sh test): " << spoken.err;
    const Ending converted = RunToEnd(
        {.args = {"/usr/bin/sox", mono_.string(), "-r", "44100", "-c", "2", stereo_.string()}});
    ASSERT_EQ(converted.code, 0) << converted.err;
  }
  fs::path mono_;
  fs::path stereo_;
};

TEST_F(SpeechSet, CutsTheSpeechIntoTalkOffAndPutsKeysUnderItAtTheStatedRatios) {
  const fs::path set = Folder("set");
  // The set's rate is neither recording's own, so both have to be converted on the way in.
  const Ending ending = Render({"testset", set.string(), "--speech", mono_.string(), "--speech",
                                stereo_.string(), "--rate", "16000"});
  ASSERT_EQ(ending.code, 0) << ending.err;
  const std::vector<ManifestRow> rows = Manifest(set);
  std::map<std::string, double> seconds;  // per recording
  int talk_down = 0;
  std::set<double> ratios;
  std::set<std::string> under;  // recordings with keys under them
  const std::string description = FileText(set / "description.txt");
  // Each recording at the level asked, P.56 method B, or below it where stated.
  EXPECT_NE(description.find("Speech levels (P.56 method B):\n  speech.wav: -15.00 dBm0\n"),
            std::string::npos)
      << description;
  for (const ManifestRow& row : rows) {
    SCOPED_TRACE(row.file);
    const auto x = Samples(set / row.file);
    ASSERT_EQ(static_cast<std::int64_t>(x.size()), row.samples);
    if (row.impairment == Impairment::TalkOff) {
      EXPECT_TRUE(row.file.starts_with("speech-")) << "the built-in voices give way";
      // A single empty outcome means that the right answer is no key at all.
      EXPECT_EQ(row.outcomes, std::vector<std::string>{""});
      EXPECT_NEAR(std::stod(row.value), static_cast<double>(x.size()) / 16000, 0.0005);
      seconds[row.parameter] += std::stod(row.value);
    } else if (row.impairment == Impairment::TalkDown) {
      ++talk_down;
      // The description gives the recording and the key's level, lowered where the sum
      // would pass full scale; the speech alone is the file less that key.
      const std::size_t at = description.find("  " + row.file + ": ");
      // The two leading spaces and the colon make the whole file name match, not a part of a
      // longer one.
      ASSERT_NE(at, std::string::npos) << description;
      const std::string line = description.substr(at, description.find('\n', at) - at);
      // Takes the recording's name from between "under " and ", the key"; 6 is the length of
      // "under ".
      under.insert(
          line.substr(line.find("under ") + 6, line.find(", the key") - line.find("under ") - 6));
      // The 11 skips "the key at "; the conversion stops by itself at the text after the number.
      const double key_dbm0 = std::stod(line.substr(line.find("the key at ") + 11));
      EXPECT_LE(key_dbm0, -10);
      // The gain that takes a key made at -10 dBm0 down to the stated level: -10 gives 1, and -16
      // gives about 0.5.
      const double lowered = std::pow(10.0, (key_dbm0 + 10) / 20);
      TestCase key{"", row.keys, Impairment::Keys, "", "", "", {}, NominalSignal(row.keys), 0};
      const auto tones = std::get<std::vector<std::int16_t>>(Synthesize(key, 16000));
      // The key alone must line up with the file sample for sample, or the subtraction below would
      // leave some of the key in the speech.
      ASSERT_EQ(tones.size(), x.size());
      ASSERT_EQ(row.tone_starts,
                std::vector<std::int64_t>{ToneStart(NominalSignal(row.keys), 0, 16000)});
      // Over the key's own 100 ms, the ratio stated.
      double speech_power = 0;
      const auto first = static_cast<std::size_t>(row.tone_starts[0]);
      // 1600 samples are 100 ms at 16000 Hz.
      for (std::size_t n = first; n < first + 1600; ++n) {
        const double speech = x[n] - lowered * tones[n];
        speech_power += speech * speech / 1600;
      }
      // A sine of peak P has power P²/2, and the key has two of equal level, so its power is P²,
      // scaled by the square of the gain.
      const double key_power = lowered * lowered * PeakOfDbm0(-10) * PeakOfDbm0(-10);
      EXPECT_NEAR(10 * std::log10(speech_power / key_power), std::stod(row.value), 0.1);
      ratios.insert(std::stod(row.value));
      // Under speech, hearing the key and hearing nothing are both accepted.
      EXPECT_EQ(row.outcomes, (std::vector<std::string>{row.keys, ""}));
    }
  }
  // From speech well under the key to speech 10 dB over it, under both recordings.
  EXPECT_EQ(ratios, (std::set<double>{-20, -15, -10, -5, 0, 5, 10}));
  EXPECT_EQ(under.size(), 2u);
  // Both recordings whole: the speech's length, to a piece's rounding, whatever its rate.
  ASSERT_EQ(seconds.size(), 2u);
  EXPECT_NEAR(seconds.begin()->second, std::next(seconds.begin())->second, 0.002);
  // The mono file has one sample per instant, so its count over its rate is the length in seconds.
  const double spoken = static_cast<double>(Samples(mono_).size()) / 22050;
  EXPECT_NEAR(seconds.begin()->second, spoken, 0.002);
  // Each ratio takes up to four pieces, one key under each.
  int pieces = 0;
  // Counted over both recordings together, as the limit on pieces in the next check is.
  for (const ManifestRow& row : rows) pieces += row.impairment == Impairment::TalkOff ? 1 : 0;
  EXPECT_EQ(talk_down, std::size(kSpeechToToneDb) * std::min<std::size_t>(kTalkDownPieces, pieces));
}

// The good recording comes first, so the test would notice a set begun before the second one had
// been read.
TEST_F(SpeechSet, RefusesARecordingItCannotReadInOneLineAndWritesNothing) {
  const fs::path set = Folder("set");
  const fs::path text = folder_.Path() / "notes.wav";
  PutFile(text, "not a recording at all");
  const Ending ending =
      Render({"testset", set.string(), "--speech", mono_.string(), "--speech", text.string()});
  EXPECT_EQ(ending.code, 2);
  ExpectOneLine(ending.err, "quimbel-render", "notes.wav");
  EXPECT_NE(ending.err.find("not a WAV file it reads"), std::string::npos) << ending.err;
  EXPECT_TRUE(fs::is_empty(set));
}

// A decoder that hears every key of the set as sent, but for planted faults.
std::string Planted(const std::vector<ManifestRow>& rows,
                    const std::map<std::string, std::string>& faults) {
  std::string out = "file,keys\n";
  for (const ManifestRow& row : rows) {
    // A fault for a file that is not in the manifest has no effect; the scoring test's counts
    // would then come out short.
    const auto fault = faults.find(row.file);
    // The first outcome is the key as sent. Where it is empty the line ends at the comma, which
    // reads as nothing decoded.
    out += row.file + "," + (fault != faults.end() ? fault->second : row.outcomes.front()) + "\n";
  }
  return out;
}

TEST_F(SpeechSet, ScoresSharesOverTrialsFalseKeysPerHourAndDrawsTheSweeps) {
  const fs::path set = Folder("set");
  ASSERT_EQ(Render({"testset", set.string(), "--speech", mono_.string(), "--trials", "4"}).code, 0);
  const std::vector<ManifestRow> rows = Manifest(set);
  const fs::path decoded = folder_.Path() / "decoded.csv";
  // One trial of four of the 12 dB case taken for another key, two false keys in the
  // first piece of speech.
  PutFile(decoded, Planted(rows, {{"noise-12dB-t02.wav", "4"}, {"speech-01-001.wav", "5#"}}));
  const fs::path plot = folder_.Path() / "plot.svg";
  const Ending ending = Render({"score", set.string(), decoded.string(), "--plot", plot.string()});
  EXPECT_EQ(ending.code, 1) << ending.err;
  double speech_seconds = 0;
  for (const ManifestRow& row : rows) {
    if (row.impairment == Impairment::TalkOff) speech_seconds += std::stod(row.value);
  }
  char per_hour[64];
  // The "5#" planted in one file is two keys. Over 12 s of speech, for example, they would make 2
  // * 3600 / 12 = 600.0 per hour. The leading colon keeps a longer number with the same ending
  // from matching.
  std::snprintf(per_hour, sizeof per_hour, ": %.1f per hour", 2 * 3600 / speech_seconds);
  EXPECT_NE(ending.out.find("Talk-off: 2 false keys in"), std::string::npos) << ending.out;
  EXPECT_NE(ending.out.find(per_hour), std::string::npos) << ending.out;
  // 3 of 4: 75 %, Wilson 30.1-95.4 %.
  EXPECT_NE(ending.out.find("noise-12dB.wav"), std::string::npos) << ending.out;
  // With z = 1.96 the interval's centre is 0.6275 and its half-width 0.3269, which gives 30.1 and
  // 95.4 %.
  EXPECT_NE(ending.out.find("4   75.0 %  ( 30.1- 95.4 %)   75.0 %"), std::string::npos)
      << ending.out;
  // The same as JSON, read back by Python's own parser.
  const fs::path json = folder_.Path() / "score.json";
  EXPECT_EQ(Render({"score", set.string(), decoded.string(), "--json", json.string()}).code, 1);
  const Ending read = RunToEnd({.args = {"/usr/bin/python3", "-c",
                                         "import json, sys\n"
                                         "d = json.load(open(sys.argv[1]))\n"
                                         "c = {x['file']: x for x in d['cases']}\n"
                                         "s = {x['case']: x for x in d['shares']}\n"
                                         "n = c['noise-12dB-t02.wav']\n"
                                         "print(d['profile'], n['decoded'], n['fault'], "
                                         "c['speech-01-001.wav']['fault'], "
                                         "d['talk_off']['false_keys'], d['all']['wrong'], "
                                         "d['all']['false_accept'], d['all']['right'] + 2 == "
                                         "len(d['cases']), s['noise-12dB.wav']['as_expected'], "
                                         "c['key-1.wav']['right'])\n",
                                         json.string()}});
  EXPECT_EQ(read.code, 0) << read.err;
  // In the order printed: the file with two false keys counts as 2 under talk-off but as one false
  // accept among the cases. Together with the one wrong key that leaves all cases but two right,
  // and three of the four noise trials as expected.
  EXPECT_EQ(read.out, "q24-att 4 wrong false accept 2 1 1 True 3 True\n");
  const std::string svg = FileText(plot);
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 100);
  for (const char* panel : {"frequency, both", "tone, tone", "noise, signal to noise",
                            "phase, high tone after low", "talk-down, speech over tone"}) {
    EXPECT_NE(svg.find(panel), std::string::npos) << panel;
  }
  EXPECT_NE(svg.find(">accept<"), std::string::npos);
  // Not replaced without --force; replaced with it.
  const Ending again = Render({"score", set.string(), decoded.string(), "--plot", plot.string()});
  // The planted faults alone already give exit code 1, so it is the error line naming the picture
  // that shows the refusal.
  EXPECT_EQ(again.code, 1);
  ExpectOneLine(again.err, "quimbel-render", "plot.svg");
  // Still 1 with the picture replaced, because the decoder's faults are still there.
  EXPECT_EQ(
      Render({"score", set.string(), decoded.string(), "--plot", plot.string(), "--force"}).code,
      1);
}

}  // namespace
}  // namespace quimbel::testset
