// The test set's cases, manifest, scorer and command line, without the file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "sequencer/key_table.h"
#include "tools/render_options.h"
#include "tools/testset/cases.h"
#include "tools/testset/manifest.h"
#include "tools/testset/scorer.h"
#include "tools/testset/synthesis.h"

namespace quimbel::testset {
namespace {

// Finds a case by exact file name. The reference points into the caller's vector, so the vector
// must outlive it; a caller that passes a temporary has to copy the case within the same
// statement.
const TestCase& CaseNamed(const std::vector<TestCase>& cases, const std::string& file) {
  const auto found =
      std::find_if(cases.begin(), cases.end(), [&](const TestCase& c) { return c.file == file; });
  // A misspelt or renamed file stops the test with its name in the message, where dereferencing
  // end() would be undefined behaviour.
  if (found == cases.end()) throw std::runtime_error("no case " + file);
  return *found;
}

using Outcomes = std::vector<std::string>;

// One row of a profile table. A single outcome is demanded, an empty string means that no key may
// be heard, and several outcomes mean that each of them is accepted. The vectors are compared
// element by element, so the order counts: {"33", "3"} does not equal {"3", "33"}.
struct Expectation {
  const char* file;
  Outcomes outcomes;
};

// Builds the profile's cases once and looks up each row by file name. Files that a table leaves
// out are not checked, so a table can hold just the limits and their neighbours.
void ExpectOutcomes(std::string_view profile, std::initializer_list<Expectation> table) {
  // The profile name must be a known one, because the result of the lookup is dereferenced without
  // a check. The cases stay in a local vector so that the references from CaseNamed remain valid
  // through the loop.
  const std::vector<TestCase> cases = BuildCases(*FindProfile(profile));
  for (const Expectation& row : table) {
    // EXPECT lets the remaining rows run after a mismatch, so one run shows every row that
    // differs. A file name that is not found still ends the table, since CaseNamed throws.
    EXPECT_EQ(CaseNamed(cases, row.file).outcomes, row.outcomes) << profile << ": " << row.file;
  }
}

// The AT&T column: each limit and a step either side of it. The levels below -25 dBm
// and the noise, which this source does not decide, go either way.
TEST(TestSetCases, FollowTheAttColumnOfQ24) {
  // Reading one limit through the table: a 10 ms pause must be bridged, so two presses of 2 give
  // "2"; at 15 ms both "33" and "3" are accepted; at 40 ms the pause must separate the presses,
  // giving "88". Tone length works alike: 23 ms must give nothing, 26 ms may go either way and 40
  // ms must give the key.
  ExpectOutcomes("q24-att", {
                                {"frequency-low-minus1.5-1.wav", {"1"}},
                                {"frequency-low-plus2-5.wav", {"5", ""}},
                                {"frequency-both-minus3.5-9.wav", {""}},
                                {"tone-23ms.wav", {""}},
                                {"tone-26ms.wav", {"5", ""}},
                                {"tone-40ms.wav", {"A"}},
                                {"pause-10ms.wav", {"2"}},
                                {"pause-15ms.wav", {"33", "3"}},
                                {"pause-40ms.wav", {"88"}},
                                {"twist-minus9dB.wav", {"3", ""}},
                                {"twist-minus8dB.wav", {"4"}},
                                {"twist-plus4dB.wav", {"A"}},
                                {"twist-plus5dB.wav", {"B", ""}},
                                {"level-minus3dBm0.wav", {"0"}},
                                {"level-minus25dBm0.wav", {"6"}},
                                {"level-minus29dBm0.wav", {"7", ""}},
                                {"level-minus30dBm0.wav", {"8", ""}},
                                {"level-minus40dBm0.wav", {"A", ""}},
                                {"level-minus55dBm0.wav", {""}},
                                {"noise-40dB.wav", {"0", ""}},
                                {"noise-15dB.wav", {"6", ""}},
                                {"key-hash.wav", {"#"}},
                                {"keys-all.wav", {"0123456789ABCD*#"}},
                                {"talk-off-1.wav", {""}},
                            });
}

// The NTT column gives levels alone: -24 dBm is a key, -29 none; the frequency,
// timing and twist cases go either way.
TEST(TestSetCases, FollowTheNttColumnOfQ24) {
  // Where this column has no limit, the outcome widens but the file stays: the 10 ms pause that
  // must give "2" under AT&T accepts "22" or "2" here. Signals without an impairment, such as
  // key-5 and the 0 dB twist, are still demanded, and talk-off must still give no key.
  ExpectOutcomes("q24-ntt", {
                                {"level-minus3dBm0.wav", {"0"}},
                                {"level-minus24dBm0.wav", {"5"}},
                                {"level-minus25dBm0.wav", {"6", ""}},
                                {"level-minus29dBm0.wav", {""}},
                                {"level-minus30dBm0.wav", {""}},
                                {"level-minus40dBm0.wav", {""}},
                                {"frequency-low-minus1.5-1.wav", {"1", ""}},
                                {"frequency-both-minus3.5-9.wav", {"9", ""}},
                                {"tone-23ms.wav", {"4", ""}},
                                {"tone-40ms.wav", {"A", ""}},
                                {"pause-10ms.wav", {"22", "2"}},
                                {"pause-40ms.wav", {"88", "8"}},
                                {"twist-minus8dB.wav", {"4", ""}},
                                {"twist-0dB.wav", {"8"}},
                                {"key-5.wav", {"5"}},
                                {"talk-off-4.wav", {""}},
                            });
}

// ETSI: a tone over 40 ms is a key, one under 20 ms none, a pause over 40 ms ends a key
// and an interruption under 20 ms does not; it gives no frequency, twist or level limit.
TEST(TestSetCases, FollowEtsiEs201235Part3) {
  // The limits are strict, so a case exactly on one is undecided: 20 ms and 40 ms tones go either
  // way, while 17 ms must give nothing and 43 ms must give B. Pauses follow the same pattern, with
  // 15 ms bridged, 20 ms and 40 ms open, and 45 ms giving two keys.
  ExpectOutcomes("etsi", {
                             {"tone-17ms.wav", {""}},
                             {"tone-20ms.wav", {"3", ""}},
                             {"tone-23ms.wav", {"4", ""}},
                             {"tone-40ms.wav", {"A", ""}},
                             {"tone-43ms.wav", {"B"}},
                             {"pause-10ms.wav", {"2"}},
                             {"pause-15ms.wav", {"3"}},
                             {"pause-20ms.wav", {"44", "4"}},
                             {"pause-40ms.wav", {"88", "8"}},
                             {"pause-45ms.wav", {"99"}},
                             {"pause-60ms.wav", {"BB"}},
                             {"frequency-low-plus1.5-5.wav", {"5", ""}},
                             {"frequency-both-plus5-D.wav", {"D", ""}},
                             {"twist-minus8dB.wav", {"4", ""}},
                             {"level-minus3dBm0.wav", {"0", ""}},
                             {"level-minus10dBm0.wav", {"2"}},
                             {"level-minus60dBm0.wav", {"#", ""}},
                             {"keys-all.wav", {"0123456789ABCD*#"}},
                         });
}

// The same files under every profile: only what is expected of them differs.
TEST(TestSetCases, AreTheSameSignalsUnderEveryProfile) {
  // The default profile serves as the yardstick, and it is also one that the others are held
  // against by position. A case added for a single profile would therefore show up as a difference
  // in size or as a shift in the names.
  const std::vector<TestCase> reference = BuildCases(DefaultProfile());
  for (const Profile* profile : AllProfiles()) {
    const std::vector<TestCase> cases = BuildCases(*profile);
    // This has to be an ASSERT: the loop below indexes the reference with the same i, and a longer
    // list would read past its end.
    ASSERT_EQ(cases.size(), reference.size()) << profile->name;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // Names and keys are compared, and outcomes are left out because they are what may differ
      // between profiles.
      EXPECT_EQ(cases[i].file, reference[i].file) << profile->name;
      EXPECT_EQ(cases[i].keys, reference[i].keys) << cases[i].file;
    }
  }
}

// Each search string runs from the limit across the line break into the six-space indent of the
// next line, so it passes when the source stands directly beneath its own limit and not merely
// somewhere in the text. The wording and the indent are thus part of what is tested.
TEST(TestSetProfiles, PrintEachLimitWithItsSourceAndSayWhichHaveNone) {
  const std::string etsi = LimitsText(*FindProfile("etsi"));
  EXPECT_NE(etsi.find("tone length, a key: over 40 ms\n      ES 201 235-3"), std::string::npos)
      << etsi;
  EXPECT_NE(etsi.find("interruption, still one key: under 20 ms\n"), std::string::npos) << etsi;
  EXPECT_NE(etsi.find("pause, two keys: over 40 ms\n      ES 201 235-3 V1.3.1"), std::string::npos)
      << etsi;
  EXPECT_NE(etsi.find("frequency deviation, a key: no value in this source, so either way\n"),
            std::string::npos)
      << etsi;
  // Every line has its source or says why it has none.
  EXPECT_NE(etsi.find("white noise: no value in this source, so either way\n      receiver data "
                      "sheets state their own: the MT8870D's -12 dB"),
            std::string::npos)
      << etsi;
  EXPECT_NE(etsi.find("never a key\n      this set's own rule"), std::string::npos) << etsi;
  EXPECT_NE(etsi.find("always a key\n      this set's own rule"), std::string::npos) << etsi;
  // The short name "q24" is looked up on purpose: the text must begin with "q24-att", which shows
  // that the alias leads to the AT&T profile.
  const std::string att = LimitsText(*FindProfile("q24"));
  // The 0 dBm limit lies beyond full scale for two tones: stated, not sent.
  EXPECT_NE(att.find("level of each tone, a key up to: 0 dBm\n      Q.24 Annex A, AT&T column, "
                     "as secondary copies of the table give it; not confirmed here\n      not "
                     "sent: two tones at 0 dBm0 each would pass full scale; the loudest case is "
                     "-3 dBm0 each tone\n"),
            std::string::npos)
      << att;
  // Equality with npos asserts absence here, unlike the searches around it: the NTT text must have
  // no limit marked as not sent.
  EXPECT_EQ(LimitsText(*FindProfile("q24-ntt")).find("not sent"), std::string::npos);
  EXPECT_TRUE(att.starts_with("q24-att: ITU-T Q.24 Annex A, AT&T")) << att;
  EXPECT_NE(att.find("level of each tone, no key: -55 dBm or less\n      Q.24 Annex A, AT&T"),
            std::string::npos)
      << att;
}

// Two tones at 0 dBm0 each would peak at twice 22827: refused, never clipped.
TEST(TestSetSynthesis, RefusesACaseThatWouldReachBeyondFullScale) {
  // A copy is taken because the test changes the levels, and because the vector built in this
  // statement is gone once it ends.
  TestCase loud = CaseNamed(BuildCases(DefaultProfile()), "level-minus3dBm0.wav");
  // At -3 dBm0 the peak of one tone is 22827 times 0.708, about 16160, so two tones reach about
  // 32320 and stay below the 16-bit limit of 32767. This shows that the loudest case in the set
  // does fit.
  const auto fits = Synthesize(loud, 48000);
  ASSERT_TRUE(std::holds_alternative<std::vector<std::int16_t>>(fits));
  // std::get returns a reference into the copy, so these lines raise both tones in place. The file
  // name is not touched, which is why the refusal below still names level-minus3dBm0.wav.
  std::get<KeySignal>(loud.signal).low_dbm0 = 0;
  std::get<KeySignal>(loud.signal).high_dbm0 = 0;
  const auto refused = Synthesize(loud, 8000);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_NE(std::get<std::string>(refused).find("level-minus3dBm0.wav would reach beyond full "
                                                "scale at 8000 Hz"),
            std::string::npos)
      << std::get<std::string>(refused);
}

// Collects the shifts that the cases really contain, then asks for each combination of 2 limits, 2
// directions and 8 frequencies, 32 in all. Key 1 with its low tone 1.5 % down, for instance,
// contributes the pair {697, -1.5}.
TEST(TestSetCases, SweepEveryFrequencyBothWaysWithUniqueFileNames) {
  const std::vector<TestCase> cases = BuildCases(DefaultProfile());
  std::set<std::string> files;
  // The deviation is part of the key and is matched as an exact double, so the cases must carry
  // the profile's own values; one that had been rounded on the way would not be found.
  std::set<std::pair<int, double>> shifted;  // nominal frequency, deviation
  for (const TestCase& c : cases) {
    // insert reports false in second when the name is already there, which would mean that two
    // cases write to the same file.
    EXPECT_TRUE(files.insert(c.file).second) << c.file;
    const auto* signal = std::get_if<KeySignal>(&c.signal);
    // Other impairments are passed over so that their signals cannot count towards the sweep, and
    // get_if yields null for a signal that is not a KeySignal, which has no deviations to read.
    if (c.impairment != Impairment::Frequency || !signal) continue;
    // The key gives the nominal pair of frequencies. The cast keeps a char with its high bit set
    // from arriving as a negative number.
    const KeyRow* key = FindKey(static_cast<unsigned char>(c.keys[0]));
    // Zero means that this tone was left at its nominal frequency. A case that shifts both tones
    // adds two entries, and one that shifts a single tone adds one.
    if (signal->low_deviation_pct != 0) shifted.emplace(key->low_hz, signal->low_deviation_pct);
    if (signal->high_deviation_pct != 0) shifted.emplace(key->high_hz, signal->high_deviation_pct);
  }
  // The default profile must state both frequency limits, since they are dereferenced here. Taking
  // them from the profile keeps the test in step when a limit changes.
  for (const double limit : {DefaultProfile().frequency_accept_pct->value,
                             DefaultProfile().frequency_reject_pct->value}) {
    for (const double deviation : {-limit, limit}) {
      for (const int hz : {697, 770, 852, 941, 1209, 1336, 1477, 1633}) {
        // Every frequency is taken to each limit, both ways.
        EXPECT_TRUE(shifted.contains({hz, deviation})) << hz << " Hz at " << deviation << " %";
      }
    }
  }
}

// Fills the fields a test does not care about with values the reader accepts: 2400 samples at 8000
// Hz are 0.3 s, with a tone starting at sample 800, or 0.1 s. Tests then vary just the name, keys,
// impairment and outcomes.
ManifestRow Row(std::string file, std::string keys, Impairment impairment, Outcomes outcomes) {
  return {std::move(file),
          std::move(keys),
          impairment,
          "p",
          "1",
          "dB",
          std::move(outcomes),
          8000,
          2400,
          {800}};
}

// Writes the rows and reads them back, which ties ManifestText and ReadManifest together: a change
// to the format in one alone fails here.
TEST(Manifest, RoundTripsEveryCase) {
  std::vector<ManifestRow> rows;
  for (const TestCase& c : BuildCases(DefaultProfile())) rows.push_back(RowOf(c, 16000, 4800));
  // This row puts the separators to the test: commas and quotes inside fields, two outcomes and
  // two tone starts. Its empty outcome cannot be written as nothing after the bar, as the reader
  // refuses "1|". The row after it has empty keys and no tone starts, and its 456000 samples at
  // 48000 Hz agree with the 9.5 s it states.
  rows.push_back({"odd, \"quoted\".wav",
                  "1",
                  Impairment::Level,
                  "a, b",
                  "-1.5",
                  "dB\"m0",
                  {"1", ""},
                  48000,
                  14400,
                  {4800, 14000}});
  // A --speech file named with line breaks, which a manifest row carries quoted.
  rows.push_back({"speech-01-001.wav",
                  "",
                  Impairment::TalkOff,
                  "speech, a\nb\rc.wav",
                  "9.5",
                  "s",
                  {""},
                  48000,
                  456000,
                  {}});
  const std::string text = ManifestText(rows);
  LineReader lines(text, "manifest.csv");
  const auto read = ReadManifest(lines);
  // The streamed message is evaluated only when the assertion fails. That matters, because
  // std::get for the error text would throw on a successful read.
  ASSERT_TRUE(std::holds_alternative<std::vector<ManifestRow>>(read))
      << std::get<std::string>(read);
  EXPECT_EQ(std::get<std::vector<ManifestRow>>(read), rows);
}

// Alternatives are joined by a bar in the order of the outcomes, and the empty outcome is spelled
// "reject". Keys that were not sent leave their field blank, so d.wav has two commas in a row, yet
// its expected field is never blank.
TEST(Manifest, StatesTheExpectedResultsAsKeysRejectOrEither) {
  const std::vector<ManifestRow> rows{Row("a.wav", "5", Impairment::Tone, {"5"}),
                                      Row("b.wav", "5", Impairment::Tone, {""}),
                                      Row("c.wav", "55", Impairment::Pause, {"55", "5"}),
                                      Row("d.wav", "", Impairment::TalkOff, {""})};
  // The whole text is compared, which fixes the header and the order of the columns; ReadManifest
  // refuses a file that does not start with that header.
  EXPECT_EQ(ManifestText(rows),
            "file,keys,impairment,parameter,value,unit,expected,rate,samples,tone_starts\n"
            "a.wav,5,tone,p,1,dB,5,8000,2400,800\n"
            "b.wav,5,tone,p,1,dB,reject,8000,2400,800\n"
            "c.wav,55,pause,p,1,dB,55|5,8000,2400,800\n"
            "d.wav,,talk-off,p,1,dB,reject,8000,2400,800\n");
}

TEST(Manifest, NamesTheLineAtFault) {
  const std::string header =
      "file,keys,impairment,parameter,value,unit,expected,rate,samples,tone_starts\n";
  // Supplies the last three fields with valid values, starting with the comma that closes the
  // field before them, so that a row fails for the fault it is meant to show.
  const std::string end = ",8000,2400,800\n";
  const struct {
    std::string text;
    std::string error;
  } table[] = {
      {"", "does not start with"},
      {"file,keys,impairment,parameter,value,unit,expected\na.wav,1,tone,p,1,ms,1\n",
       "does not start with"},
      {header + "a.wav,1,tone,p,1,ms\n", "line 2: not 10 fields"},
      {header + "a.wav,1,tone,p,1,ms,1" + end + "a.wav,1,tone,p,1,ms,1" + end,
       "line 3: 'a.wav' comes twice"},
      {header + "a.wav,1,hum,p,1,ms,1" + end, "line 2: unknown impairment 'hum'"},
      {header + "a.wav,1,tone,p,1,ms,1|" + end, "line 2: the expected result '1|'"},
      {header + "a.wav,E,tone,p,1,ms,1" + end, "line 2: the keys 'E'"},
      {header + "../a.wav,1,tone,p,1,ms,1" + end, "line 2: the file '../a.wav'"},
      {header + "a.wav,1,tone,\"p,1,ms,1" + end, "line 2: not 10 fields"},
      {header + "a.wav,1,tone,p,1,ms,1,0,2400,800\n", "line 2: the rate '0'"},
      {header + "a.wav,1,tone,p,1,ms,1,8000,-1,800\n", "line 2: the length '-1'"},
      {header + "a.wav,1,tone,p,1,ms,1,8000,2400,800 x\n", "line 2: the tone starts '800 x'"},
      // Numbers out of a WAV file's range, refused before any arithmetic on them.
      {header + "a.wav,1,tone,p,1,ms,1,8000,4611686018427387904,800\n",
       "line 2: the length '4611686018427387904'"},
      {header + "a.wav,1,tone,p,1,ms,1,1073741824,2400,800\n", "line 2: the rate '1073741824'"},
      {header + "a.wav,1,tone,p,nan,ms,1" + end, "line 2: the value 'nan' is not a number"},
      {header + "a.wav,1,tone,p,-inf,ms,1" + end, "line 2: the value '-inf' is not a number"},
      {header + "a.wav,1,tone,\"p\n,1,ms,1" + end, "line 3: not 10 fields"},
  };
  for (const auto& row : table) {
    LineReader lines(row.text, "manifest.csv");
    const auto read = ReadManifest(lines);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << row.text;
    EXPECT_NE(std::get<std::string>(read).find(row.error), std::string::npos)
        << std::get<std::string>(read);
  }
}

// Follows six rows through the tallies. For the frequency rows, f1 and f2 are right and f3 is not,
// giving 2 of 3. Two of the three may go either way, f2 and f3, and of those f2 alone was decoded
// as sent.
TEST(Scorer, CountsEachImpairmentAndListsOnlyTheMisses) {
  const std::vector<ManifestRow> manifest{
      Row("f1.wav", "1", Impairment::Frequency, {"1"}),
      Row("f2.wav", "2", Impairment::Frequency, {"2", ""}),
      Row("f3.wav", "3", Impairment::Frequency, {"3", ""}),
      Row("t1.wav", "4", Impairment::Tone, {""}),
      Row("p1.wav", "55", Impairment::Pause, {"55", "5"}),
      Row("p2.wav", "66", Impairment::Pause, {"66", "6"}),
  };
  // p2.wav is left out on purpose, to stand for a decoder that printed nothing about a file.
  const DecodedKeys decoded{
      {"f1.wav", "1"}, {"f2.wav", "2"}, {"f3.wav", "4"}, {"t1.wav", "4"}, {"p1.wav", "5"}};
  const Score score = ScoreDecoder(manifest, decoded);
  // The size is asserted first because the lines below index the vector: 0 is frequency, 1 tone
  // and 2 pause.
  ASSERT_EQ(score.impairments.size(), 3u);
  EXPECT_EQ(score.impairments[0].cases, 3);
  EXPECT_EQ(score.impairments[0].right, 2);
  EXPECT_EQ(score.impairments[0].either_way, 2);
  EXPECT_EQ(score.impairments[0].either_way_as_sent, 1);
  EXPECT_EQ(score.impairments[1].right, 0);
  EXPECT_EQ(score.impairments[2].right, 1);
  // p1 was decoded as "5", which is accepted and counts as right, but it was sent as "55" and so
  // does not count as decoded as sent.
  EXPECT_EQ(score.impairments[2].either_way_as_sent, 0);
  ASSERT_EQ(score.misses.size(), 3u);
  EXPECT_EQ(score.misses[0].file, "f3.wav");
  EXPECT_EQ(score.misses[0].decoded, "4");
  EXPECT_EQ(score.misses[1].file, "t1.wav");
  EXPECT_EQ(score.misses[2].file, "p2.wav");
  // No value differs from an empty string: the first means the decoder had no line for the file,
  // the second that it had one and heard no key.
  EXPECT_EQ(score.misses[2].decoded, std::nullopt);
  // The fault counts are an array indexed by the enum's value, so each Fault needs a slot in it.
  EXPECT_EQ(score.impairments[0].faults[static_cast<int>(Fault::Wrong)], 1);
  EXPECT_EQ(score.impairments[1].faults[static_cast<int>(Fault::FalseAccept)], 1);
  EXPECT_EQ(score.impairments[2].faults[static_cast<int>(Fault::NoLine)], 1);
  EXPECT_NE(ScoreReport(score).find("  t1.wav: false accept, expected reject, decoded '4'\n"),
            std::string::npos)
      << ScoreReport(score);
}

// A miss is told by what the decoder did to the keys sent, not lumped with the rest.
TEST(Scorer, TellsFalseAcceptsFalseRejectsSplitAndWrongKeysApart) {
  // The fault depends on the accepted outcomes as well as the keys sent. "88" decoded from "88" is
  // a split when only "8" was accepted. An extra key that repeats its neighbour is a split, as in
  // "5" to "55", while a new one is a false accept, as in "12" to "123". Losing keys is a false
  // reject, and a different key in the same place is wrong.
  const struct {
    std::string sent;
    Outcomes outcomes;
    std::optional<std::string> decoded;
    Fault fault;
  } table[] = {
      {"", {""}, "5", Fault::FalseAccept},         // a key in speech
      {"4", {""}, "4", Fault::FalseAccept},        // a tone too short taken for a key
      {"12", {"12"}, "123", Fault::FalseAccept},   // a key besides those sent
      {"4", {"4"}, "", Fault::FalseReject},        // nothing heard
      {"88", {"88"}, "8", Fault::FalseReject},     // a pause not heard
      {"123", {"123"}, "13", Fault::FalseReject},  // one key lost
      {"5", {"5"}, "55", Fault::Split},            // one key heard twice
      {"88", {"8"}, "88", Fault::Split},           // an interruption not bridged
      {"55", {"55", "5"}, "555", Fault::Split},   {"5", {"5", ""}, "6", Fault::Wrong},
      {"12", {"12"}, "13", Fault::Wrong},         {"5", {"5"}, std::nullopt, Fault::NoLine},
  };
  for (const auto& row : table) {
    EXPECT_EQ(FaultOf(row.outcomes, row.sent, row.decoded), row.fault)
        << row.sent << " decoded as " << row.decoded.value_or("(no line)");
  }
}

// A hostile name in a manifest reaches the terminal escaped, as messages show names.
TEST(Scorer, EscapesTheNamesOfMissedFiles) {
  // The first name holds raw escape and bell characters, which a terminal would obey. The second
  // is an ordinary name, there to show that it is printed without quotes.
  const std::vector<ManifestRow> manifest{
      Row("\x1b]0;owned\x07\x1b[2J.wav", "1", Impairment::Keys, {"1"}),
      Row("plain.wav", "2", Impairment::Keys, {"2"})};
  // With no decoder output at all, both files are missed, and so both names appear in the report.
  const std::string report = ScoreReport(ScoreDecoder(manifest, {}));
  EXPECT_EQ(report.find('\x1b'), std::string::npos) << report;
  EXPECT_NE(report.find("  '\\x1b]0;owned\\x07\\x1b[2J.wav': expected 1"), std::string::npos)
      << report;
  EXPECT_NE(report.find("  plain.wav: expected 2"), std::string::npos) << report;
}

// Runs ReadDecoded against a fixed manifest of two files, so any name besides a.wav and b.wav is
// unknown to it. The result is either the decoded keys or an error message.
std::variant<DecodedKeys, std::string> Decoded(std::string_view text) {
  const std::vector<ManifestRow> manifest{Row("a.wav", "1", Impairment::Keys, {"1"}),
                                          Row("b.wav", "2", Impairment::Keys, {"2"})};
  LineReader lines(text, "decoded.csv");
  return ReadDecoded(lines, manifest);
}

// A byte-order mark and CRLF, as Windows tools write; keys kept as printed.
TEST(Scorer, ReadsADecoderOutputLeniently) {
  // The literal is split after the byte-order mark because a hex escape takes in every hex digit
  // that follows, and the "f" of "file" would become part of it.
  const auto read = Decoded(
      "\xEF\xBB\xBF"
      "file,keys\r\n\n/tmp/set/a.wav, 1b#\r\nb.wav,\r\n");
  ASSERT_TRUE(std::holds_alternative<DecodedKeys>(read)) << std::get<std::string>(read);
  // The folder is dropped from the path, the space before the keys goes, and the blank line is
  // skipped. An empty field is kept as "", meaning that the decoder heard nothing.
  EXPECT_EQ(std::get<DecodedKeys>(read), (DecodedKeys{{"a.wav", "1b#"}, {"b.wav", ""}}));
  const struct {
    std::string text;
    std::string error;
  } refused[] = {
      {"a.wav\n", "decoded.csv line 1: not two fields"},
      {"a.wav,1,2\n", "line 1: not two fields"},
      {"a.wav,1\r\na.wav,2\n", "line 2: 'a.wav' comes twice"},
      {",1\n", "line 1: no file name"},
      {"\n\nx.wav,1\n", "line 3: names 'x.wav', which the manifest does not"},
      {"a.wav," + std::string(LineReader::kLongestLine, '1') + "\n",
       "decoded.csv line 1 is longer than 65536 bytes"},
  };
  for (const auto& row : refused) {
    const auto result = Decoded(row.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << row.error;
    EXPECT_NE(std::get<std::string>(result).find(row.error), std::string::npos)
        << std::get<std::string>(result);
  }
}

// a-d count as A-D, and a miss is quoted as the decoder printed it.
TEST(Scorer, CountsLowerCaseKeysButQuotesThemAsPrinted) {
  // Lower case is folded when comparing, not when reading, so the report can quote the original.
  const std::vector<ManifestRow> manifest{Row("a.wav", "D", Impairment::Keys, {"D"}),
                                          Row("b.wav", "", Impairment::TalkOff, {""})};
  // "reject" is the manifest's word and has no such meaning in a decoder's output, where an empty
  // field says no key. The odd capital C would reveal a report that had changed the case of what
  // it quotes.
  const Score score = ScoreDecoder(manifest, {{"a.wav", "d"}, {"b.wav", "rejeCt"}});
  EXPECT_EQ(score.impairments[0].right, 1);
  ASSERT_EQ(score.misses.size(), 1u);
  EXPECT_NE(ScoreReport(score).find("b.wav: false accept, expected reject, decoded 'rejeCt'"),
            std::string::npos)
      << ScoreReport(score);
}

ParsedArguments Parse(std::vector<std::string_view> args) { return ParseArguments(args); }

// Sets the fields that most tests name and leaves the rest at their defaults. The requests are
// compared whole, so a parser that disturbs another field fails too.
TestSetRequest Set(std::string directory, std::string profile, int rate, bool force) {
  TestSetRequest request;
  request.directory = std::move(directory);
  request.profile = std::move(profile);
  request.rate = rate;
  request.force = force;
  return request;
}

TEST(TestSetOptions, TakeAFolderAProfileAndARate) {
  EXPECT_EQ(Parse({"testset", "out"}), ParsedArguments(Set("out", "q24-att", 8000, false)));
  // Options may stand before the command word and take their value after "=" or as the next
  // argument. The alias "q24" is already resolved in the request, so later code sees "q24-att".
  EXPECT_EQ(Parse({"--rate=48000", "testset", "out", "--profile", "q24", "--force"}),
            ParsedArguments(Set("out", "q24-att", 48000, true)));
  EXPECT_EQ(Parse({"testset", "out", "--profile=etsi"}),
            ParsedArguments(Set("out", "etsi", 8000, false)));
  EXPECT_EQ(Parse({"testset", "--limits", "--profile", "q24-ntt"}),
            ParsedArguments(LimitsRequest{"q24-ntt"}));
  EXPECT_EQ(Parse({"--limits"}), ParsedArguments(LimitsRequest{"q24-att"}));
  EXPECT_EQ(Parse({"score", "out", "-"}), ParsedArguments(ScoreRequest{"out", "-", "", false, ""}));
  // --speech may be repeated, and its files are kept in the order given, whichever way each value
  // is written. 1000 trials and the seed 2 to the power of 64 minus 1 are the largest values
  // accepted; the table below has the next number up for both.
  TestSetRequest wide = Set("out", "q24-att", 8000, false);
  wide.speech = {"a.wav", "b.wav"};
  wide.codec = "alaw";
  wide.trials = 1000;
  wide.seed = 18446744073709551615u;
  EXPECT_EQ(Parse({"testset", "out", "--speech", "a.wav", "--codec", "alaw", "--speech=b.wav",
                   "--trials", "1000", "--seed", "18446744073709551615"}),
            ParsedArguments(wide));
  TestSetRequest fine = Set("out", "q24-att", 8000, false);
  fine.fine = true;
  EXPECT_EQ(Parse({"testset", "out", "--fine"}), ParsedArguments(fine));
  // For score, --force is accepted together with --plot or --json, the options that name a file to
  // write. On its own it is refused, as the table below shows.
  EXPECT_EQ(Parse({"score", "out", "d.csv", "--plot", "p.svg", "--force"}),
            ParsedArguments(ScoreRequest{"out", "d.csv", "p.svg", true, ""}));
  EXPECT_EQ(Parse({"score", "out", "d.csv", "--json", "r.json", "--force"}),
            ParsedArguments(ScoreRequest{"out", "d.csv", "", true, "r.json"}));
  // Each row pairs a command line with a part of its message. --codec and --rate appear in both
  // orders, so the clash must be found whichever comes first. --trials may not be given twice, and
  // "0x10" shows that seeds are read as decimal.
  const struct {
    std::vector<std::string_view> args;
    std::string error;
  } refused[] = {
      {{"testset"}, "testset needs a folder"},
      {{"testset", "out", "--rate", "44100"}, "--rate must be 8000, 16000 or 48000, not '44100'"},
      {{"testset", "out", "--profile", "bell"},
       "unknown profile 'bell' (known: q24-att, q24-ntt, etsi)"},
      {{"testset", "out", "--limits"}, "--limits takes only --profile NAME"},
      {{"score", "out", "d.csv", "--limits"}, "score takes only"},
      {{"testset", "out", "--tone", "50"}, "testset takes only"},
      {{"testset", "out", "more"}, "unexpected argument 'more'"},
      {{"score", "out"}, "score needs a folder and a decoder output"},
      {{"score", "out", "d.csv", "--force"}, "score takes only"},
      {{"clips", "out", "--rate", "8000"}, "clips takes only"},
      {{"sequence", "1", "--tone", "50", "-o", "x", "--profile", "q24"}, "belong to testset"},
      {{"clips", "out", "--limits"}, "clips takes only"},
      {{"testset", "out", "--codec", "mulaw"}, "--codec must be ulaw or alaw, not 'mulaw'"},
      {{"testset", "out", "--codec", "ulaw", "--rate", "48000"},
       "--codec takes the rate of a telephone line, 8000 Hz, not 48000"},
      {{"testset", "out", "--rate=16000", "--codec=alaw"}, "8000 Hz, not 16000"},
      {{"testset", "out", "--trials", "0"}, "--trials must be a whole number from 1 to 1000"},
      {{"testset", "out", "--trials", "1001"}, "not '1001'"},
      {{"testset", "out", "--trials", "2", "--trials", "3"}, "'--trials' is given twice"},
      {{"testset", "out", "--seed", "-1"}, "--seed must be a whole number from 0 to"},
      {{"testset", "out", "--seed", "18446744073709551616"}, "--seed must be a whole number"},
      {{"testset", "out", "--seed", "0x10"}, "--seed must be a whole number"},
      {{"testset", "out", "--speech", ""}, "a --speech file name is empty"},
      {{"testset", "out", "--plot", "p.svg"}, "testset takes only"},
      {{"score", "out", "d.csv", "--plot", ""}, "the --plot file name is empty"},
      {{"score", "out", "d.csv", "--json="}, "the --json file name is empty"},
      {{"testset", "out", "--json", "r.json"}, "testset takes only"},
      {{"sequence", "1", "--tone", "50", "-o", "x", "--json", "r.json"}, "--json belongs to score"},
      {{"score", "out", "d.csv", "--trials", "2"}, "score takes only"},
      {{"sequence", "1", "--tone", "50", "-o", "x", "--plot", "p.svg"}, "--plot belongs to score"},
      {{"clips", "out", "--speech", "a.wav"}, "clips takes only"},
      {{"testset", "--limits", "--seed", "1"}, "--limits takes only"},
      {{"score", "out", "d.csv", "--fine"}, "score takes only"},
      {{"testset", "out", "--fine=yes"}, "'--fine' takes no value"},
      {{"sequence", "1", "--tone", "50", "-o", "x", "--fine"}, "belong to testset"},
  };
  for (const auto& row : refused) {
    const ParsedArguments parsed = Parse(row.args);
    ASSERT_TRUE(std::holds_alternative<ArgumentError>(parsed)) << row.error;
    // Searching for a part lets a message say more than the table quotes, such as the list of
    // options that a command does take.
    EXPECT_NE(std::get<ArgumentError>(parsed).message.find(row.error), std::string::npos)
        << std::get<ArgumentError>(parsed).message;
  }
}

// Keeps the --help text and the manual page in step: a word in the list has to appear in both, so
// a new option added here must be described in each.
TEST(TestSetOptions, AreDescribedByHelpAndTheManualPage) {
  std::ifstream in(QUIMBEL_MANUAL_PAGE);
  ASSERT_TRUE(in) << QUIMBEL_MANUAL_PAGE;
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The page as it reads: roff's "\-" is a plain hyphen.
  std::string page;
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Drops the backslash alone; the next round adds the hyphen, so "\-\-rate" becomes "--rate"
    // and can be found by the same words as in the help. The length check keeps a backslash at the
    // very end of the page from being looked past.
    if (source[i] == '\\' && i + 1 < source.size() && source[i + 1] == '-') continue;
    page += source[i];
  }
  for (const char* words :
       {"testset",      "score",    "DECODED.csv", "--profile", "--rate",  "48000",
        "manifest.csv", "reject",   "q24",         "q24-att",   "q24-ntt", "etsi",
        "ES 201 235-3", "--limits", "--speech",    "--codec",   "ulaw",    "alaw",
        "--trials",     "--seed",   "--plot",      "FILE.svg",  "--fine"}) {
    // EXPECT rather than ASSERT, so one run names each missing word and says which of the two
    // texts lacks it.
    EXPECT_NE(kUsage.find(words), std::string_view::npos) << words << " in --help";
    EXPECT_NE(page.find(words), std::string::npos) << words << " in the manual page";
  }
}

}  // namespace
}  // namespace quimbel::testset
