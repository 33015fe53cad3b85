/*
 * Turns recordings into test cases in two passes. The first reads, resamples and levels each
 * recording and cuts it into pieces; the second makes a talk-off case of each piece, then mixes
 * keys under some of them for talk-down. Talk-off cases share their recording's samples and mark a
 * range in them, while each talk-down case owns a fresh mix. A refusal at any step ends the work
 * and is returned in place of the cases.
 */
#include "tools/testset/speech_cases.h"

#include <algorithm>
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

// Pads with zeros to at least the width, so Number(7, 3) is "007"; a longer number is kept whole.
std::string Number(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// Seconds to the millisecond, as the manifest gives the length of speech.
std::string Seconds(std::size_t samples, int rate) {
  // 80123 samples at 8000 Hz last 10.015375 s; times 1000 and rounded that is 10015, given as
  // 10.015.
  return Decimal(std::round(1000.0 * static_cast<double>(samples) / rate) / 1000);
}

struct Speech {
  std::string name;
  // Shared by the talk-off cases cut from this recording, so the samples are held once however
  // many pieces there are; const because they all read the same copy.
  std::shared_ptr<const std::vector<double>> speech;
  double dbm0 = 0;  // its active level, as set
  // Ranges of indices into speech, with end one past the last sample.
  std::vector<Piece> pieces;
};

// One key at the nominal level under the loudest stretch of the piece, the speech at
// `ratio_db` over the key's span; a refusal when the piece is silent there.
std::variant<TestCase, std::string> TalkDown(const Speech& recording, const Piece& piece,
                                             const std::string& key, double ratio_db, int rate,
                                             std::size_t number) {
  // A throwaway case that exists to have Synthesize render the key alone. Its name and value stay
  // empty, as the case returned below is built separately.
  TestCase keys{"", key, Impairment::TalkDown, "", "", "", {}, NominalSignal(key), 0};
  const KeySignal& signal = std::get<KeySignal>(keys.signal);
  const auto tones = std::get<std::vector<std::int16_t>>(Synthesize(keys, rate));
  const std::vector<double> key_samples(tones.begin(), tones.end());
  const double low = PeakOfDbm0(signal.low_dbm0);
  const double high = PeakOfDbm0(signal.high_dbm0);
  const auto tone_start = static_cast<std::size_t>(ToneStart(signal, 0, rate));
  // Where the key sounds, counted from the start of the rendered file and its leading silence. A
  // 50 ms tone at 8000 Hz covers 400 samples. The same span fits the speech, because the stretch
  // taken below is as long as the rendered key.
  const Piece key_span{tone_start, tone_start + static_cast<std::size_t>(
                                                    std::llround(signal.tone_ms * rate / 1000.0))};
  const Piece stretch =
      LoudestStretch(*recording.speech, piece, rate, key_samples.size(), key_span);
  // A sine of peak A has mean power A * A / 2, and two at different frequencies add up: peaks of
  // 1000 and 1000 give 1000000. UnderSpeech gets this figure for the key along with the ratio
  // wanted.
  const Mixed mixed =
      UnderSpeech(std::span(*recording.speech).subspan(stretch.first, key_samples.size()),
                  key_samples, key_span, (low * low + high * high) / 2, ratio_db);
  // An empty mix is how UnderSpeech reports that there was no speech to set the ratio by.
  if (mixed.samples.empty()) return Quoted(recording.name) + ": no speech where a key would go";
  auto samples = std::make_shared<const std::vector<double>>(mixed.samples);
  // The number starts again at 01 for each ratio, so the ratio in the name is what keeps the names
  // apart. Both the key and an empty result are listed as outcomes: a decoder may hear the key or
  // miss it under speech, but not report another.
  return TestCase{
      "talk-down-" + Signed(ratio_db) + "dB-" + Number(static_cast<int>(number), 2) + ".wav",
      key,
      Impairment::TalkDown,
      "speech over tone",
      Decimal(ratio_db),
      "dB",
      {key, ""},
      RecordedSound{samples,
                    0,
                    samples->size(),
                    {static_cast<std::int64_t>(tone_start)},
                    recording.name,
                    recording.dbm0,
                    signal.low_dbm0 + mixed.key_gain_db},
      0};
}

}  // namespace

std::variant<std::vector<TestCase>, std::string> SpeechCases(std::span<const SpeechFile> files,
                                                             int rate) {
  std::vector<Speech> recordings;
  // All recordings are prepared before the first case is made. The descriptors are read but not
  // closed, since they belong to the caller.
  for (const SpeechFile& file : files) {
    const auto read = ReadRecording(file.fd);
    if (const auto* refusal = std::get_if<std::string>(&read)) {
      return Quoted(file.name) + ": " + *refusal;
    }
    const Recording& recording = std::get<Recording>(read);
    std::vector<double> speech = Resample(recording.samples, recording.rate, rate);
    // Levelled after resampling, so the level is measured on the samples the set will use. A gain
    // of 0 is the sign that there was nothing to measure.
    const Leveled level = LevelTo(speech, rate, kSpeechDbm0);
    if (level.gain == 0) return Quoted(file.name) + ": no speech in it, only silence";
    for (double& x : speech) x *= level.gain;
    // The manifest names a recording by its file's name, not where it lies.
    const std::size_t slash = file.name.rfind('/');
    const std::string name = slash == std::string::npos ? file.name : file.name.substr(slash + 1);
    // Taken before the move below, which leaves speech empty; CutIntoPieces comes later in the
    // same list and would otherwise see a length of 0.
    const std::size_t samples = speech.size();
    recordings.push_back({name, std::make_shared<const std::vector<double>>(std::move(speech)),
                          level.dbm0,
                          CutIntoPieces(samples, rate, kPieceSeconds, kShortestPieceSeconds)});
  }
  std::vector<TestCase> cases;
  for (std::size_t r = 0; r < recordings.size(); ++r) {
    const Speech& recording = recordings[r];
    for (std::size_t p = 0; p < recording.pieces.size(); ++p) {
      const Piece& piece = recording.pieces[p];
      // Both numbers count from 1: speech-02-003.wav is the third piece of the second recording.
      cases.push_back({"speech-" + Number(static_cast<int>(r + 1), 2) + "-" +
                           Number(static_cast<int>(p + 1), 3) + ".wav",
                       "",
                       Impairment::TalkOff,
                       "speech, " + recording.name,
                       Seconds(piece.end - piece.first, rate),
                       "s",
                       {""},
                       RecordedSound{recording.speech,
                                     piece.first,
                                     piece.end,
                                     {},
                                     recording.name,
                                     recording.dbm0,
                                     std::nullopt},
                       0});
    }
  }
  // The pieces long enough to hide a key in, the recordings taken in turn, so that
  // every recording is heard under keys and each ratio under different speech.
  std::vector<std::pair<const Speech*, Piece>> in_turn;
  // Round p takes piece p of each recording that has one. With three pieces in A and one in B the
  // order is A1, B1, A2, A3. The loop ends at the first round that no recording reaches.
  for (std::size_t p = 0;; ++p) {
    bool any = false;
    for (const Speech& recording : recordings) {
      if (p >= recording.pieces.size()) continue;
      any = true;
      const Piece& piece = recording.pieces[p];
      if (piece.end - piece.first >= static_cast<std::size_t>(kShortestPieceSeconds * rate)) {
        in_turn.emplace_back(&recording, piece);
      }
    }
    if (!any) break;
  }
  // Recordings with no piece long enough still give a valid set, with talk-off cases and no
  // talk-down.
  if (in_turn.empty()) return cases;
  // Runs on across the ratios instead of starting again, so each ratio goes on where the last one
  // stopped. With six pieces, the first ratio uses pieces 1 to 4 and the second 5, 6, 1 and 2; the
  // index passed to KeyAt moves along with it.
  std::size_t number = 0;
  for (const double ratio : kSpeechToToneDb) {
    // Capped at the pieces at hand, so no piece serves twice within one ratio: two pieces give two
    // cases per ratio, not four.
    for (std::size_t taken = 0; taken < std::min(kTalkDownPieces, in_turn.size()); ++taken) {
      const auto& [recording, piece] = in_turn[number % in_turn.size()];
      auto talk_down = TalkDown(*recording, piece, KeyAt(number), ratio, rate, taken + 1);
      if (auto* refusal = std::get_if<std::string>(&talk_down)) return std::move(*refusal);
      cases.push_back(std::move(std::get<TestCase>(talk_down)));
      ++number;
    }
  }
  return cases;
}

}  // namespace quimbel::testset
