/*
 * Builds the list of cases for a request, turns a single case into samples, and words the part of
 * the description that depends on the request. SetCases passes the built cases through WithTrials
 * and then adds the speech cases, while CaseSamples is called with one case at a time. The codec
 * acts on finished samples there, so the cases themselves carry values from before the coding.
 * SetCasesNote reads the same request fields and has to change together with SetCases.
 */
#include "tools/testset/set_cases.h"

#include "tools/testset/case_names.h"
#include "tools/testset/fine_cases.h"
#include "tools/testset/line_cases.h"
#include "tools/testset/synthesis.h"
#include "tools/testset/trials.h"

namespace quimbel::testset {

namespace {

// "1, 5, 9 and D".
std::string KeysListed(std::string_view keys) {
  std::string text;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The first key is tested for first, so a single key stands alone without "and"; no keys give
    // an empty text.
    text += (i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ") + std::string(1, keys[i]);
  }
  return text;
}

}  // namespace

std::variant<std::vector<TestCase>, std::string> SetCases(const TestSetRequest& request,
                                                          std::span<const SpeechFile> speech) {
  // Precondition: request.profile is a name FindProfile knows, as its result is dereferenced
  // straight away.
  const Profile& profile = *FindProfile(request.profile);
  const bool own_speech = !speech.empty();
  std::vector<TestCase> cases = WithTrials(
      [&](Prng& prng) {
        // A fine request gets the fine sweep in place of the profile's tables and the line cases;
        // speech is still added further down.
        if (request.fine) return FineCases(profile);
        std::vector<TestCase> built = BuildCases(profile);
        // The user's speech takes the place of the speech-like sounds.
        if (own_speech) {
          // This runs before the line cases are added, so it filters what BuildCases returned and
          // nothing else. The recordings' own talk-off cases come later, from SpeechCases.
          std::erase_if(built,
                        [](const TestCase& c) { return c.impairment == Impairment::TalkOff; });
        }
        for (TestCase& c : LineCases(profile, prng)) built.push_back(std::move(c));
        return built;
      },
      request.trials, request.seed);
  // Speech stays outside WithTrials: its cases are made once, whatever request.trials says. A
  // refusal here drops the cases gathered so far, and the caller gets the reason alone.
  if (own_speech) {
    auto spoken = SpeechCases(speech, request.rate);
    if (auto* refusal = std::get_if<std::string>(&spoken)) return std::move(*refusal);
    for (TestCase& c : std::get<std::vector<TestCase>>(spoken)) cases.push_back(std::move(c));
  }
  return cases;
}

std::variant<std::vector<std::int16_t>, std::string> CaseSamples(const TestCase& test_case,
                                                                 int rate,
                                                                 std::optional<Codec> codec) {
  auto samples = Synthesize(test_case, rate);
  // A refusal from Synthesize holds no samples, so it skips the codec and is returned as it came.
  if (auto* wave = std::get_if<std::vector<std::int16_t>>(&samples); wave && codec) {
    *wave = CompandedRoundTrip(*wave, *codec);
  }
  return samples;
}

std::string SetCasesNote(const TestSetRequest& request) {
  std::string note =
      "\nTrials: " + std::to_string(request.trials) +
      (request.trials > 1
           ? " of each case that varies by chance (noise, starting phases), named -t01 and on "
             "before .wav; the scorer gives each case's share over its trials"
           : "") +
      ". Seed: " + std::to_string(request.seed) +
      "; the same command with the same seed writes the same bytes.\n";
  if (request.fine) {
    // The widest offset is the step times the number of steps: 10 steps of 0.5 % would read "0.5 %
    // to 5 %".
    note += "\nFine sweep: one tone group off by " + Decimal(kFineFrequencyStepPct) + " % to " +
            Decimal(kFineFrequencySteps * kFineFrequencyStepPct) + " % each way in steps of " +
            Decimal(kFineFrequencyStepPct) + " % on all 16 keys; twist from " +
            Decimal(kFineTwistLowestDb) + " to +" + Decimal(kFineTwistHighestDb) +
            " dB in steps of " + Decimal(kFineTwistStepDb) + " dB on keys " +
            KeysListed(kFineTwistKeys) +
            "; the rest nominal. score reads the receiver's recognition band per tone and the "
            "twist it takes each way from them.\n";
  }
  // A request whose codec gives no value here is described as linear, which matches CaseSamples
  // leaving the samples alone when it gets no codec.
  const auto codec = CodecNamed(request.codec);
  note += codec ? "\nLine: every file passed through G.711 " +
                      std::string(*codec == Codec::Ulaw ? "mu-law" : "A-law") +
                      ", coded to 8 bits and back, as a digital exchange passes it on; the "
                      "manifest's values are those before the coding.\n"
                : "\nLine: linear, no companding.\n";
  if (!request.speech.empty()) {
    note += "\nSpeech: the talk-off cases are the recordings given, set to an active level of " +
            Decimal(kSpeechDbm0) +
            " dBm0 (ITU-T P.56 method B) or as near as full scale allows, "
            "resampled to the set's rate and cut into pieces of up to " +
            Decimal(kPieceSeconds) +
            " s; the manifest's value is each piece's length in seconds. Talk-down puts one key "
            "under the loudest stretch of a piece, the recordings taken in turn, the speech's "
            "mean power over the key's while the key sounds at the manifest's value in dB.\n";
  }
  return note;
}

}  // namespace quimbel::testset
