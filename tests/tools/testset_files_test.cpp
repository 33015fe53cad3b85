// The real quimbel-render writing test sets and scoring decoder outputs, each file
// measured back by our own analysis against what its manifest line says.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "case_measure.h"
#include "program_run.h"
#include "sequencer/key_table.h"
#include "signal_analysis.h"
#include "tools/render_options.h"
#include "tools/testset/manifest.h"
#include "tools/testset/profile.h"
#include "tools/testset/set_cases.h"
#include "tools/testset/set_description.h"
#include "tools/testset/sweeps.h"
#include "tools/testset/synthesis.h"

namespace quimbel::testset {
namespace {

namespace fs = std::filesystem;
using quimbel::testing::Child;
using quimbel::testing::Describe;
using quimbel::testing::Ending;
using quimbel::testing::FileText;
using quimbel::testing::FitTwoTones;
using quimbel::testing::MeanPower;
using quimbel::testing::PeakFrequency;
using quimbel::testing::SoundingRuns;
using quimbel::testing::WindowedPower;

// Our own level reference: a full-scale sine (peak 32768) is +3.14 dBm0.
const double kZeroDbm0Peak = 32768 * std::pow(10.0, -3.14 / 20);

double Dbm0(double peak) { return 20 * std::log10(peak / kZeroDbm0Peak); }

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Wav {
  int rate = 0;
  std::vector<double> x;
};

Wav ReadWav(const fs::path& path) {
  const std::string bytes = FileText(path);
  Wav wav;
  if (bytes.size() < 44 || bytes.substr(0, 4) != "RIFF" || bytes.substr(36, 4) != "data") {
    ADD_FAILURE() << path << " is not one of our WAV files";
    return wav;
  }
  wav.rate = static_cast<int>(U32(bytes, 24));
  EXPECT_EQ(U32(bytes, 28), static_cast<std::uint32_t>(wav.rate * 2)) << path;
  EXPECT_EQ(U32(bytes, 40), bytes.size() - 44) << path;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    wav.x.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return wav;
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class TestSetProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quimbel-testset-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Folder(const std::string& name) {
    fs::create_directories(root_ / name);
    return root_ / name;
  }

  // `shell` is said after the arguments and the captures: redirections there win.
  Outcome Run(const std::vector<std::string>& args, const std::string& shell = "") {
    std::string command = std::string("'") + QUIMBEL_RENDER_PROGRAM + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "' " + shell;
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileText(root_ / "out"),
            FileText(root_ / "err")};
  }

  std::vector<ManifestRow> Manifest(const fs::path& folder) {
    const std::string text = FileText(folder / kManifestName);
    LineReader lines(text, "manifest.csv");
    const auto rows = ReadManifest(lines);
    if (const auto* error = std::get_if<std::string>(&rows)) {
      ADD_FAILURE() << *error;
      return {};
    }
    return std::get<std::vector<ManifestRow>>(rows);
  }

  fs::path root_;
};

const KeyRow& Key(char key) { return *FindKey(static_cast<unsigned char>(key)); }

// What our analysis finds in one file, held against its manifest line.
class Measurer {
 public:
  Measurer(const fs::path& folder, int rate) : folder_(folder), rate_(rate) {
    // The cases the command built, for those measured against their whole signal.
    TestSetRequest request;
    request.profile = std::string(DefaultProfile().name);
    request.rate = rate;
    auto built = SetCases(request, {});
    for (TestCase& c : std::get<std::vector<TestCase>>(built)) cases_.emplace(c.file, std::move(c));
  }

  void Check(const ManifestRow& row) {
    SCOPED_TRACE(row.file);
    const Wav wav = ReadWav(folder_ / row.file);
    ASSERT_EQ(wav.rate, rate_);
    EXPECT_EQ(row.rate, rate_);
    EXPECT_EQ(row.samples, static_cast<std::int64_t>(wav.x.size()));
    TonesStartWhereTheManifestSays(wav, row);
    const double value = row.value.empty() ? 0 : std::stod(row.value);
    switch (row.impairment) {
      case Impairment::Frequency:
        if (row.parameter == "opposite") return AsBuilt(wav, row);
        return Frequency(wav, row, value);
      case Impairment::Tone:
        return Lengths(wav, {value}, {});
      case Impairment::Pause:
        return Lengths(wav, {1.0 * kNominal.tone_ms, 1.0 * kNominal.tone_ms}, {value});
      case Impairment::Twist:
        return Levels(wav, row.keys[0], kNominal.level_dbm0 - value / 2,
                      kNominal.level_dbm0 + value / 2, kSweeps.twist_db.step);
      case Impairment::Level:
        return Levels(wav, row.keys[0], value, value, kSweeps.level_dbm0.step);
      case Impairment::Noise:
        return Noise(wav, row.keys[0], value);
      case Impairment::Keys:
        return Keys(wav, row.keys);
      case Impairment::TalkOff:
        return Speech(wav, value);
      case Impairment::Succession:
      case Impairment::Phase:
      case Impairment::Interference:
      case Impairment::Speed:
      case Impairment::Corner:
        return AsBuilt(wav, row);
      case Impairment::TalkDown:
        ADD_FAILURE() << "talk-down only comes with --speech";
    }
  }

 private:
  // Where a key's tones start, a run of sound begins, to the sample; a pause too short
  // to find is joined to the run before it.
  // Measured against everything the case's signal says, which its value is one of.
  void AsBuilt(const Wav& wav, const ManifestRow& row) {
    ASSERT_TRUE(cases_.contains(row.file));
    measure::Measured(cases_.at(row.file), wav.x, rate_).Check();
  }

  void TonesStartWhereTheManifestSays(const Wav& wav, const ManifestRow& row) {
    if (row.impairment == Impairment::TalkOff) {
      EXPECT_TRUE(row.tone_starts.empty());
      return;
    }
    ASSERT_EQ(row.tone_starts.size(), row.keys.size());
    const auto runs = SoundingRuns(wav.x, 1);
    ASSERT_FALSE(runs.empty());
    // Noise, dial tone and hum sound from the first sample.
    if (row.impairment == Impairment::Noise || row.impairment == Impairment::Interference) return;
    EXPECT_EQ(static_cast<std::int64_t>(runs[0].first), row.tone_starts[0]);
    // Keys with no pause run into each other, where a zero sample is no pause.
    const bool no_pause = row.impairment == Impairment::Succession && row.value == "0";
    if (runs.size() == row.keys.size() && !no_pause) {
      for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(static_cast<std::int64_t>(runs[i].first), row.tone_starts[i]) << i;
      }
    }
  }

  std::span<const double> FirstTone(const Wav& wav) const {
    return std::span(wav.x).subspan(static_cast<std::size_t>(kLeadMs * rate_ / 1000),
                                    static_cast<std::size_t>(kNominal.tone_ms * rate_ / 1000));
  }

  void Frequency(const Wav& wav, const ManifestRow& row, double deviation) {
    const KeyRow& key = Key(row.keys[0]);
    const auto tone = FirstTone(wav);
    const double tolerance = kSweeps.frequency_pct.step / 10;
    const double low = PeakFrequency(tone, rate_, key.low_hz * 0.94, key.low_hz * 1.06);
    const double high = PeakFrequency(tone, rate_, key.high_hz * 0.94, key.high_hz * 1.06);
    EXPECT_NEAR((low / key.low_hz - 1) * 100, row.parameter == "high" ? 0 : deviation, tolerance);
    EXPECT_NEAR((high / key.high_hz - 1) * 100, row.parameter == "low" ? 0 : deviation, tolerance);
  }

  // The tones and the pauses between them, in ms, and the first tone where it belongs.
  void Lengths(const Wav& wav, std::vector<double> tones_ms, std::vector<double> pauses_ms) {
    const auto runs = SoundingRuns(wav.x, static_cast<std::size_t>(rate_ / 1000));
    ASSERT_EQ(runs.size(), tones_ms.size());
    auto ms = [this](std::size_t samples) { return 1000.0 * static_cast<double>(samples) / rate_; };
    EXPECT_NEAR(ms(runs[0].first), kLeadMs, 1000.0 / rate_);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_NEAR(ms(runs[i].second - runs[i].first), tones_ms[i], kSweeps.tone_ms.step / 10);
      if (i > 0) {
        EXPECT_NEAR(ms(runs[i].first - runs[i - 1].second), pauses_ms[i - 1],
                    kSweeps.pause_ms.step / 10);
      }
    }
    EXPECT_NEAR(ms(wav.x.size() - runs.back().second), kTrailMs, 1000.0 / rate_);
  }

  void Levels(const Wav& wav, char key, double low_dbm0, double high_dbm0, double step) {
    const auto fit = FitTwoTones(FirstTone(wav), Key(key).low_hz, Key(key).high_hz, rate_);
    EXPECT_NEAR(Dbm0(fit.low_peak), low_dbm0, step / 10);
    EXPECT_NEAR(Dbm0(fit.high_peak), high_dbm0, step / 10);
    EXPECT_NEAR(Dbm0(fit.high_peak) - Dbm0(fit.low_peak), high_dbm0 - low_dbm0, step / 10);
  }

  // The tones' power where they are clean (the same key alone, at the same level), over
  // the power of what is left of the noisy file once its tones are taken away: the
  // noise, which has nothing above 4000 Hz at any rate.
  void Noise(const Wav& wav, char key, double snr_db) {
    const KeyRow& row = Key(key);
    const std::string clean_name = key == '*'   ? "key-star.wav"
                                   : key == '#' ? "key-hash.wav"
                                                : std::string("key-") + key + ".wav";
    const Wav clean = ReadWav(folder_ / clean_name);
    const auto clean_fit = FitTwoTones(FirstTone(clean), row.low_hz, row.high_hz, rate_);
    const double tone_power =
        (clean_fit.low_peak * clean_fit.low_peak + clean_fit.high_peak * clean_fit.high_peak) / 2;

    const auto tone = FirstTone(wav);
    const auto fit = FitTwoTones(tone, row.low_hz, row.high_hz, rate_);
    std::vector<double> rest(wav.x);
    const auto offset = static_cast<std::size_t>(tone.data() - wav.x.data());
    std::copy(fit.residual.begin(), fit.residual.end(), rest.begin() + offset);
    EXPECT_NEAR(10 * std::log10(tone_power / MeanPower(rest)), snr_db, 0.05);
  }

  void Keys(const Wav& wav, const std::string& keys) {
    const auto runs = SoundingRuns(wav.x, static_cast<std::size_t>(rate_ / 1000));
    ASSERT_EQ(runs.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const KeyRow& key = Key(keys[i]);
      const auto tone = std::span(wav.x).subspan(runs[i].first, runs[i].second - runs[i].first);
      // The strongest tone of each group is the key's own, at its own frequency.
      EXPECT_NEAR(PeakFrequency(tone, rate_, 650, 1000), key.low_hz, key.low_hz * 0.0005);
      EXPECT_NEAR(PeakFrequency(tone, rate_, 1150, 1700), key.high_hz, key.high_hz * 0.0005);
      const auto fit = FitTwoTones(tone, key.low_hz, key.high_hz, rate_);
      EXPECT_NEAR(Dbm0(fit.low_peak), kNominal.level_dbm0, 0.1);
      EXPECT_NEAR(Dbm0(fit.high_peak), kNominal.level_dbm0, 0.1);
    }
  }

  // Speech at -15 dBm0, at the voice's pitch, and never a clean pair of DTMF tones:
  // in no 40 ms do the strongest tone of each group carry 90 % of the power, as a key's do.
  void Speech(const Wav& wav, double pitch_hz) {
    const auto lead = static_cast<std::size_t>(kLeadMs * rate_ / 1000);
    const auto speech =
        std::span(wav.x).subspan(lead, wav.x.size() - lead - lead * kTrailMs / kLeadMs);
    EXPECT_NEAR(10 * std::log10(MeanPower(speech) * 2 / (kZeroDbm0Peak * kZeroDbm0Peak)), -15, 0.1);
    const auto window = static_cast<std::size_t>(rate_ / 25);
    double most = 0;
    for (std::size_t at = 0; at + window <= speech.size(); at += window / 4) {
      const auto part = speech.subspan(at, window);
      double windowed_energy = 0;
      for (std::size_t n = 0; n < window; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (n + 0.5) / window);
        windowed_energy += part[n] * w * part[n] * w;
      }
      if (windowed_energy == 0) continue;
      // A pure tone gives |X|^2 = N/3 of the windowed energy.
      const double full = windowed_energy * static_cast<double>(window) / 3;
      double low = 0;
      double high = 0;
      for (const int hz : {697, 770, 852, 941}) low = std::max(low, WindowedPower(part, hz, rate_));
      for (const int hz : {1209, 1336, 1477, 1633}) {
        high = std::max(high, WindowedPower(part, hz, rate_));
      }
      most = std::max(most, (low + high) / full);
    }
    EXPECT_LT(most, 0.9);
    // The pitch, by autocorrelation over 40 ms of the first syllable: the lag of the
    // strongest peak, refined between its neighbours.
    const auto voiced = speech.subspan(static_cast<std::size_t>(rate_ / 100), window);
    auto correlation = [&](std::size_t lag) {
      double sum = 0;
      for (std::size_t n = 0; n + lag < voiced.size(); ++n) sum += voiced[n] * voiced[n + lag];
      return sum / static_cast<double>(voiced.size() - lag);
    };
    // The shortest lag that comes close to the best, so that twice the period is not taken.
    const auto shortest = static_cast<std::size_t>(rate_ / 400);
    const auto longest = static_cast<std::size_t>(rate_ / 80);
    double strongest = 0;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
      strongest = std::max(strongest, correlation(lag));
    }
    std::size_t best = shortest;
    while (best < longest &&
           !(correlation(best) >= 0.8 * strongest && correlation(best) >= correlation(best + 1))) {
      ++best;
    }
    const double before = correlation(best - 1);
    const double at = correlation(best);
    const double after = correlation(best + 1);
    const double lag =
        static_cast<double>(best) + 0.5 * (before - after) / (before - 2 * at + after);
    EXPECT_NEAR(rate_ / lag, pitch_hz, 3.0);  // a tenth of the 30 Hz between two voices
  }

  fs::path folder_;
  int rate_;
  std::map<std::string, TestCase> cases_;
};

class TestSetAtRate : public TestSetProgram, public ::testing::WithParamInterface<int> {};

TEST_P(TestSetAtRate, EveryFileIsWhatItsManifestLineSays) {
  const int rate = GetParam();
  const fs::path folder = Folder("set");
  const Outcome outcome = Run({"testset", folder.string(), "--rate", std::to_string(rate)});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(outcome.out.empty());
  const std::vector<ManifestRow> rows = Manifest(folder);
  std::set<std::string> expected_files{std::string(kManifestName), std::string(kDescriptionName)};
  std::set<Impairment> impairments;
  for (const ManifestRow& row : rows) {
    expected_files.insert(row.file);
    impairments.insert(row.impairment);
  }
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.insert(entry.path().filename());
  EXPECT_EQ(files, expected_files);
  EXPECT_EQ(impairments.size(), 13u) << "every kind but talk-down, which needs speech";
  Measurer measurer(folder, rate);
  for (const ManifestRow& row : rows) measurer.Check(row);
}

// The description names the rate, the profile and its sources, the level reference as
// G.711 gives it for each law, the data sheets' noise figures as each states it, and
// each noise file's ratio in 300-3400 Hz too: the weaker of two equal tones
// is 3.01 dB below both, and 300-3400 Hz holds 3100/4000 of flat noise.
TEST_P(TestSetAtRate, DescribesWhatTheSetIs) {
  const int rate = GetParam();
  const fs::path folder = Folder("set");
  ASSERT_EQ(
      Run({"testset", folder.string(), "--rate", std::to_string(rate), "--profile", "etsi"}).status,
      0);
  const std::string text = FileText(folder / kDescriptionName);
  for (const std::string& words :
       {" at " + std::to_string(rate) + " Hz", std::string("etsi: ETSI ES 201 235-3"),
        std::string("0 dBm0 is a sine of peak 22827, 3.14 dB below a full-scale sine (peak "
                    "32768), as G.711 A-law sets it"),
        // mu-law's full-scale sine, 8159 x 4, at +3.17 dBm0: 0 dBm0 at 22657, 0.07 dB lower.
        std::string("at +3.17 dBm0, which puts 0 dBm0 at a peak of 22657"),
        std::string("every level here is 0.07 dB higher"), std::string("L + R dBm"),
        std::string("the MT8870D's gives -12 dB, noise in a 3 kHz band against the weaker tone"),
        std::string("pause, two keys: over 40 ms")}) {
    EXPECT_NE(text.find(words), std::string::npos) << words << " in\n" << text;
  }
  const std::string line = "noise-15dB.wav: 15.00 dB both tones over 0-4000 Hz, ";
  const std::size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos) << text;
  const double data_sheet = std::stod(text.substr(at + line.size()));
  EXPECT_NEAR(data_sheet, 15 - 10 * std::log10(2.0) + 10 * std::log10(4000.0 / 3100), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Rates, TestSetAtRate, ::testing::ValuesIn(kRates),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

TEST_F(TestSetProgram, TheSameCommandWritesTheSameBytes) {
  const fs::path first = Folder("first");
  const fs::path second = Folder("second");
  ASSERT_EQ(Run({"testset", first.string(), "--profile", "q24"}).status, 0);
  ASSERT_EQ(Run({"testset", second.string()}).status, 0);
  std::size_t compared = 0;
  for (const auto& entry : fs::directory_iterator(first)) {
    EXPECT_EQ(FileText(entry.path()), FileText(second / entry.path().filename()))
        << entry.path().filename();
    ++compared;
  }
  EXPECT_EQ(compared, Manifest(first).size() + 2);  // and the manifest and the description
}

TEST_F(TestSetProgram, SomethingInTheWayStopsTheSetBeforeItsFirstFile) {
  const fs::path folder = Folder("set");
  std::ofstream(folder / "tone-23ms.wav") << "keep";
  const Outcome outcome = Run({"testset", folder.string()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("tone-23ms.wav' already exists"), std::string::npos) << outcome.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_EQ(Run({"testset", folder.string(), "--force"}).status, 0);
}

// What a decoder that meets the profile prints: the outcome as sent, or the other one.
std::string DecodedAsExpected(const std::vector<ManifestRow>& rows, bool other_way) {
  std::string text = "file,keys\n";
  for (const ManifestRow& row : rows) {
    text += row.file + "," + (other_way ? row.outcomes.back() : row.outcomes.front()) + "\n";
  }
  return text;
}

TEST_F(TestSetProgram, ScoreExitsZeroOnlyWhenEveryCaseMatches) {
  const fs::path folder = Folder("set");
  ASSERT_EQ(Run({"testset", folder.string()}).status, 0);
  const std::vector<ManifestRow> rows = Manifest(folder);
  for (const bool other_way : {false, true}) {
    std::ofstream(root_ / "decoded.csv") << DecodedAsExpected(rows, other_way);
    const Outcome outcome = Run({"score", folder.string(), (root_ / "decoded.csv").string()});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("Every case as expected."), std::string::npos) << outcome.out;
  }
}

TEST_F(TestSetProgram, ScoreReportsExactlyThePlantedMisses) {
  const fs::path folder = Folder("set");
  ASSERT_EQ(Run({"testset", folder.string()}).status, 0);
  // As a Windows tool writes it: a byte-order mark, and CRLF.
  std::string decoded =
      "\xEF\xBB\xBF"
      "file,keys\r\n";
  for (const ManifestRow& row : Manifest(folder)) {
    if (row.file == "tone-40ms.wav") continue;  // no line at all
    std::string keys = row.outcomes.front();
    if (row.file == "frequency-low-plus1.5-5.wav") keys = "";
    if (row.file == "level-minus55dBm0.wav") keys = "c";  // counted as C, quoted as printed
    if (row.file == "pause-20ms.wav") keys = "444";
    if (row.file == "talk-off-2.wav") keys = "1";
    decoded += "/somewhere/" + row.file + ", " + keys + " \r\n";
  }
  std::ofstream(root_ / "decoded.csv") << decoded;
  const Outcome outcome = Run({"score", folder.string(), (root_ / "decoded.csv").string()});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  const std::size_t missed = outcome.out.find("\nMissed");
  const std::size_t figures = outcome.out.find("\nData-sheet figures (profile q24-att):\n");
  ASSERT_NE(figures, std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.substr(missed, figures - missed),
            "\nMissed 5:\n"
            "  frequency-low-plus1.5-5.wav: false reject, expected 5, decoded nothing\n"
            "  tone-40ms.wav: expected A, no line in the decoder output\n"
            "  pause-20ms.wav: split, expected 44 or 4, decoded '444'\n"
            "  level-minus55dBm0.wav: false accept, expected reject, decoded 'c'\n"
            "  talk-off-2.wav: false accept, expected reject, decoded '1'\n"
            // One key in the four voices' 8.6 s, an hour's rate with its Poisson interval.
            "\n"
            "Talk-off: 1 false key in 8.6 s of speech (4 files): 416.7 per hour (95 % interval "
            "10.5-2321.5)\n");
  // Key 5 refused at +1.5 % on its low tone ends 770 Hz's band at the step before.
  EXPECT_NE(outcome.out.find("\n  770 Hz band: decoded from -3 % to +1 %, centre -1 %, no key from "
                             "-3.5 % and +3.5 %; limit: a key within ±1.5 %, none from ±3.5 %; "
                             "not met\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("\n  697 Hz band: decoded from -3 % to +3 %"), std::string::npos);
  // Each miss counted by its kind.
  for (
      const char* row :
      {"\ntalk-off          3      4           0        0             1             0      0      0"
       "        0\n",
       "\ntone             14     15           5        5             0             0      0      0"
       "        1\n",
       "\nall             411    416         151      150             2             1      1      0"
       "        1\n"}) {
    EXPECT_NE(outcome.out.find(row), std::string::npos) << row << outcome.out;
  }
}

TEST_F(TestSetProgram, ScoreRefusesWhatItCannotRead) {
  const fs::path folder = Folder("set");
  std::ofstream(root_ / "decoded.csv") << "key-1.wav,1\n";
  EXPECT_EQ(Run({"score", folder.string(), (root_ / "decoded.csv").string()}).status, 2);
  ASSERT_EQ(Run({"testset", folder.string()}).status, 0);
  std::ofstream(root_ / "stranger.csv") << "key-1.wav,1\nnot-ours.wav,1\n";
  const Outcome outcome = Run({"score", folder.string(), (root_ / "stranger.csv").string()});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("'not-ours.wav'"), std::string::npos) << outcome.err;
  EXPECT_EQ(Run({"score", folder.string(), (root_ / "missing.csv").string()}).status, 2);
}

// What score cannot read is exit status 2 and one line, never a score; a report it
// cannot write is exit status 1 and one line.
TEST_F(TestSetProgram, ScoreNeverPassesWhatItCannotRead) {
  const fs::path folder = Folder("set");
  ASSERT_EQ(Run({"testset", folder.string()}).status, 0);
  std::ofstream(root_ / "decoded.csv") << DecodedAsExpected(Manifest(folder), false);
  const std::string decoded = (root_ / "decoded.csv").string();
  fs::create_directory(root_ / "folder");
  const struct {
    const char* name;
    std::string input;
    std::string shell;
    int status;
    std::string error;
  } table[] = {
      {"a folder", (root_ / "folder").string(), "", 2, "Is a directory"},
      {"closed standard input", "-", "<&-", 2, "cannot read standard input: Bad file descriptor"},
      {"a read error", "/proc/self/mem", "", 2, "cannot read '/proc/self/mem': Input/output error"},
      {"a full disk", decoded, ">/dev/full", 1,
       "cannot write the score to standard output: No space left on device"},
      {"closed standard output", decoded, ">&-", 1,
       "cannot write the score to standard output: Bad file descriptor"},
  };
  for (const auto& row : table) {
    const Outcome outcome = Run({"score", folder.string(), row.input}, row.shell);
    EXPECT_EQ(outcome.status, row.status) << row.name << ": " << outcome.err;
    EXPECT_TRUE(outcome.err.starts_with("quimbel-render: ")) << row.name << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(row.error), std::string::npos) << row.name << ": " << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << row.name << ": " << outcome.err;
    if (row.status == 2) {
      EXPECT_TRUE(outcome.out.empty()) << row.name;
    }
  }
}

// 100 MB of blank lines before the decoder's lines are read a line at a time: within
// 300 MB of address space where no sanitizer reserves its own.
// Judged by the scorer's peak resident memory, which the sanitizers' own few tens of
// MB leave far below the 100 MB a reader of the whole output would hold.
TEST_F(TestSetProgram, ScoreReadsALongOutputInBoundedMemory) {
  const fs::path folder = Folder("set");
  ASSERT_EQ(Run({"testset", folder.string()}).status, 0);
  const fs::path decoded = root_ / "decoded.csv";
  {
    std::ofstream out(decoded, std::ios::binary);
    const std::string blank(1 << 20, '\n');
    for (int megabyte = 0; megabyte < 100; ++megabyte) out << blank;
    out << DecodedAsExpected(Manifest(folder), false);
  }
  Child score({.args = {QUIMBEL_RENDER_PROGRAM, "score", folder.string(), decoded.string()}});
  const Ending ending = score.Wait();
  EXPECT_EQ(ending.code, 0) << Describe(ending);
  EXPECT_LT(ending.peak_kib, 64 * 1024);
}

// Inputs that cannot be used as asked: exit status 2 and one line, before anything is
// written; a speech file that never ends is not read until memory runs out.
TEST_F(TestSetProgram, RefusesWhatItCannotUseInOneLine) {
  const fs::path folder = Folder("set");
  ASSERT_EQ(Run({"testset", folder.string()}).status, 0);
  std::ofstream(root_ / "decoded.csv") << DecodedAsExpected(Manifest(folder), false);
  const fs::path other = Folder("other");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string error;
  } table[] = {
      {"speech that never ends",
       {"testset", other.string(), "--speech", "/dev/zero"},
       "'/dev/zero': refused (read: WAV"},
      {"a plot into the report",
       {"score", folder.string(), (root_ / "decoded.csv").string(), "--plot", "-"},
       "--plot - would mix the picture into the score"},
  };
  for (const auto& row : table) {
    const Outcome outcome = Run(row.args);
    EXPECT_EQ(outcome.status, 2) << row.name << ": " << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << row.name;
    EXPECT_TRUE(outcome.err.starts_with("quimbel-render: ")) << row.name << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(row.error), std::string::npos) << row.name << ": " << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << row.name << ": " << outcome.err;
  }
  EXPECT_TRUE(fs::is_empty(other));
}

TEST_F(TestSetProgram, TestSetNamesAMissingFolder) {
  const Outcome outcome = Run({"testset", (root_ / "missing").string()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "quimbel-render: cannot use the folder '" + (root_ / "missing").string() +
                             "': No such file or directory\n");
}

}  // namespace
}  // namespace quimbel::testset
