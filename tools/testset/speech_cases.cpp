#include "tools/testset/speech_cases.h"

#include <cmath>
#include <cstdio>

#include "tools/quoted.h"
#include "tools/testset/case_names.h"
#include "tools/testset/recording.h"
#include "tools/testset/resampler.h"
#include "tools/testset/speech_pieces.h"
#include "tools/testset/sweeps.h"
#include "tools/testset/synthesis.h"
#include "tools/testset/talk_down.h"

namespace quimbel::testset {

namespace {

std::string Number(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// Seconds to the millisecond, as the manifest gives the length of speech.
std::string Seconds(std::size_t samples, int rate) {
  return Decimal(std::round(1000.0 * static_cast<double>(samples) / rate) / 1000);
}

struct Speech {
  std::string name;
  std::shared_ptr<const std::vector<double>> speech;
  std::vector<Piece> pieces;
};

TestCase TalkDown(const Speech& recording, const Piece& piece, const std::string& key,
                  double ratio_db, int rate, std::size_t number) {
  TestCase keys{"", key, Impairment::TalkDown, "", "", "", {}, NominalSignal(key), 0};
  const KeySignal& signal = std::get<KeySignal>(keys.signal);
  const auto tones = std::get<std::vector<std::int16_t>>(Synthesize(keys, rate));
  const std::vector<double> key_samples(tones.begin(), tones.end());
  const double low = PeakOfDbm0(signal.low_dbm0);
  const double high = PeakOfDbm0(signal.high_dbm0);
  const Piece stretch = LoudestStretch(*recording.speech, piece, rate,
                                       static_cast<double>(key_samples.size()) / rate);
  const Mixed mixed =
      UnderSpeech(std::span(*recording.speech).subspan(stretch.first, key_samples.size()),
                  key_samples, (low * low + high * high) / 2, rate, ratio_db);
  const std::string value = Decimal(std::round(mixed.ratio_db * 10) / 10);
  auto samples = std::make_shared<const std::vector<double>>(mixed.samples);
  return {"talk-down-" + Signed(ratio_db) + "dB-" + Number(static_cast<int>(number), 2) + ".wav",
          key,
          Impairment::TalkDown,
          "speech over tone, " + recording.name,
          value,
          "dB",
          {key, ""},
          RecordedSound{samples, 0, samples->size(), {ToneStart(signal, 0, rate)}},
          0};
}

}  // namespace

std::variant<std::vector<TestCase>, std::string> SpeechCases(std::span<const SpeechFile> files,
                                                             int rate) {
  std::vector<Speech> recordings;
  for (const SpeechFile& file : files) {
    const auto read = ReadRecording(file.bytes);
    if (const auto* refusal = std::get_if<std::string>(&read)) {
      return Quoted(file.name) + ": " + *refusal;
    }
    const Recording& recording = std::get<Recording>(read);
    std::vector<double> speech = Resample(recording.samples, recording.rate, rate);
    const Leveled level = LevelTo(speech, rate, kSpeechDbm0);
    if (level.gain == 0) return Quoted(file.name) + ": no speech in it, only silence";
    for (double& x : speech) x *= level.gain;
    // The manifest names a recording by its file's name, not where it lies.
    const std::size_t slash = file.name.rfind('/');
    const std::string name = slash == std::string::npos ? file.name : file.name.substr(slash + 1);
    recordings.push_back(
        {name, std::make_shared<const std::vector<double>>(std::move(speech)), {}});
    recordings.back().pieces =
        CutIntoPieces(recordings.back().speech->size(), rate, kPieceSeconds, kShortestPieceSeconds);
  }
  std::vector<TestCase> cases;
  for (std::size_t r = 0; r < recordings.size(); ++r) {
    const Speech& recording = recordings[r];
    for (std::size_t p = 0; p < recording.pieces.size(); ++p) {
      const Piece& piece = recording.pieces[p];
      cases.push_back({"speech-" + Number(static_cast<int>(r + 1), 2) + "-" +
                           Number(static_cast<int>(p + 1), 3) + ".wav",
                       "",
                       Impairment::TalkOff,
                       "speech, " + recording.name,
                       Seconds(piece.end - piece.first, rate),
                       "s",
                       {""},
                       RecordedSound{recording.speech, piece.first, piece.end, {}},
                       0});
    }
  }
  std::size_t number = 0;
  for (const double ratio : kSpeechToToneDb) {
    std::size_t taken = 0;
    for (const Speech& recording : recordings) {
      for (const Piece& piece : recording.pieces) {
        if (taken == kTalkDownPieces) break;
        if (piece.end - piece.first < static_cast<std::size_t>(kShortestPieceSeconds * rate)) {
          continue;  // a recording shorter than a piece: too short to hide a key in
        }
        cases.push_back(TalkDown(recording, piece, KeyAt(number), ratio, rate, taken + 1));
        ++taken;
        ++number;
      }
    }
  }
  return cases;
}

}  // namespace quimbel::testset
