/*
 * Composes the text of a set's description from the profile, the rate, the cases and their
 * manifest rows. SetDescription writes the fixed prose with the constants filled in, and three
 * helpers each walk the cases for the lines that differ from file to file. Each helper picks its
 * cases by the kind of signal they hold and the optional values set in it. Nothing is written to
 * disk here; the caller gets one string.
 */
#include "tools/testset/set_description.h"

#include <cmath>
#include <cstdio>
#include <variant>

#include "tools/testset/speech_cases.h"
#include "tools/testset/sweeps.h"
#include "tools/testset/synthesis.h"

namespace quimbel::testset {

namespace {

// Rounds to a fixed number of decimals, so Fixed(-15, 2) gives "-15.00". The buffer holds 31
// characters and snprintf cuts what goes beyond, which is ample for the levels and ratios printed
// here.
std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Each noise case's ratio both ways.
std::string NoiseTable(int rate, std::span<const TestCase> cases,
                       std::span<const ManifestRow> rows) {
  std::string table;
  // rows is indexed in step with cases, so it must be at least as long and in the same order; a
  // row out of place would give a ratio worked out from another file's length.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto* signal = std::get_if<KeySignal>(&cases[i].signal);
    // Recorded sounds and key signals without a noise ratio have nothing to convert and get no
    // line.
    if (!signal || !signal->snr_db) continue;
    // The first figure is the ratio the case asked for; the second is worked out from it by
    // DataSheetSnrDb, which also needs the file's length in samples and the rate.
    table += "  " + cases[i].file + ": " + Fixed(*signal->snr_db, 2) +
             " dB both tones over 0-4000 Hz, " +
             Fixed(DataSheetSnrDb(*signal, rows[i].samples, rate), 2) +
             " dB the weaker tone over 300-3400 Hz\n";
  }
  return table;
}

// The level each recording was set to, once per recording, and what full scale held back.
std::string SpeechTable(std::span<const TestCase> cases) {
  std::string table;
  // Holding just the previous name is enough because SpeechCases adds all pieces of one recording
  // in a row. If cases of different recordings were interleaved, a recording would be listed again
  // at each return to it.
  std::string last;
  for (const TestCase& test_case : cases) {
    const auto* sound = std::get_if<RecordedSound>(&test_case.signal);
    // Talk-down cases hold a RecordedSound too, and they go through the recordings in turn, so
    // without the impairment test names would come up repeatedly.
    if (!sound || test_case.impairment != Impairment::TalkOff || sound->recording == last) continue;
    last = sound->recording;
    // The margin of 0.005 is half of the last decimal printed. With a target of -15, a level of
    // -15.004 prints as -15.00 and gets no remark, while -15.20 is reported as 0.20 dB short.
    table += "  " + sound->recording + ": " + Fixed(sound->speech_dbm0, 2) + " dBm0" +
             (sound->speech_dbm0 < kSpeechDbm0 - 0.005
                  ? ", " + Fixed(kSpeechDbm0 - sound->speech_dbm0, 2) +
                        " dB short of the level asked: full scale held it back"
                  : "") +
             "\n";
  }
  // Without recordings the heading goes too, so the section vanishes from the description.
  return table.empty() ? "" : "\nSpeech levels (P.56 method B):\n" + table;
}

// Each talk-down case's recording and the level its key was sent at.
std::string TalkDownTable(std::span<const TestCase> cases) {
  std::string table;
  for (const TestCase& test_case : cases) {
    const auto* sound = std::get_if<RecordedSound>(&test_case.signal);
    // key_dbm0 is what marks a talk-down case: SpeechCases leaves it empty for the talk-off
    // pieces. The level can lie below the nominal one, since it includes the gain applied to keep
    // the mix within full scale.
    if (!sound || !sound->key_dbm0) continue;
    table += "  " + test_case.file + ": " + test_case.value + " dB speech over the key, under " +
             sound->recording + ", the key at " + Fixed(*sound->key_dbm0, 2) + " dBm0 each tone\n";
  }
  return table.empty() ? ""
                       : "\nTalk-down: the ratio is the speech's mean power over the key's while "
                         "the key sounds. Where the sum would pass full scale, key and speech are "
                         "lowered together and the ratio holds; each case's key level:\n" +
                             table;
}

}  // namespace

std::string SetDescription(const Profile& profile, int rate, std::span<const TestCase> cases,
                           std::span<const ManifestRow> rows) {
  // Used twice below: printed as the peak of 0 dBm0, and divided by the peak mu-law gives to 0
  // dBm0. 20 log10 of that quotient is how many dB higher the levels read by mu-law's reference.
  const double zero_dbm0_peak = PeakOfDbm0(0);
  // Values inserted from constants, such as kNominal, kLeadMs and kTrailMs, follow a change by
  // themselves. Figures typed inside the literals, such as the 0-4000 Hz noise band or the phase
  // the tones start at, do not, and have to be edited along with the code they describe.
  std::string text =
      "A DTMF decoder test set written by quimbel-render.\n"
      "\n"
      "Files: " +
      std::to_string(cases.size()) + " WAV files, 16-bit signed PCM, mono, at " +
      std::to_string(rate) +
      " Hz, each listed in manifest.csv with the keys sent, what varies and by how much, "
      "the result expected, its rate, its length in samples and the first sample of each "
      "tone (counted from 0).\n"
      "\n"
      "Profile: the expected results follow the limits below and nothing else; a case no "
      "limit decides may go either way.\n" +
      LimitsText(profile) +
      "\n"
      "Nominal signal: each table sweeps one impairment and holds the rest here: " +
      std::to_string(kNominal.tone_ms) + " ms tones, " + std::to_string(kNominal.pause_ms) +
      " ms pauses, each tone at " + Fixed(kNominal.level_dbm0, 0) +
      " dBm0 at its nominal frequency, no noise; " + std::to_string(kLeadMs) +
      " ms of silence before the first tone and " + std::to_string(kTrailMs) +
      " ms after the last. Tones start at the phase of half a sample and end abruptly.\n"
      "\n"
      "Level reference: 0 dBm0 is a sine of peak " +
      Fixed(zero_dbm0_peak, 0) + ", " + Fixed(kFullScaleSineDbm0, 2) +
      " dB below a full-scale sine (peak 32768), as G.711 A-law sets it: its full-scale sine "
      "(4096 in its 13 bits) is +3.14 dBm0. G.711 mu-law sets its full-scale sine (8159 in its "
      "14 bits, 32636 here) at +3.17 dBm0, which puts 0 dBm0 at a peak of " +
      Fixed(kUlawFullScalePeak * std::pow(10.0, -kUlawFullScaleSineDbm0 / 20), 0) +
      ": read by mu-law's reference, every level here is " +
      Fixed(20 * std::log10(zero_dbm0_peak /
                            (kUlawFullScalePeak * std::pow(10.0, -kUlawFullScaleSineDbm0 / 20))),
            2) +
      " dB higher. A tone at L dBm0 reaches a receiver "
      "at a point of relative level R dBr at L + R dBm; the profiles' limits in dBm are read "
      "for a receiver at a 0 dBr point, where dBm and dBm0 are the same.\n"
      "\n"
      "Noise: the noise cases add noise over the whole file, flat from 0 to 4000 Hz and "
      "nothing above: one sine at each frequency k x rate / N that a file of N samples "
      "resolves below 4000 Hz, all of the same amplitude, each at a phase drawn from a "
      "generator seeded by the file's name. Over the whole file its power is exactly the sum "
      "of theirs, at every rate. The manifest's value is the ratio of both tones' power to "
      "the noise's power in 0-4000 Hz. Receiver data sheets state noise each their own way: "
      "the MT8870D's gives -12 dB, noise in a 3 kHz band against the weaker tone; the "
      "CMX869's -10 dB in 300-3400 Hz; summaries derived from AT&T's figures give 15 dB. "
      "Beside each file's own ratio stands the weaker tone's power over the noise's in "
      "300-3400 Hz, about 1.9 dB less for these equal tones:\n" +
      NoiseTable(rate, cases, rows) +
      "\n"
      "Full scale: no sample reaches beyond it. A case that would is refused and the set is "
      "not written; nothing is clipped, and only speech is scaled, as stated below.\n" +
      SpeechTable(cases) + TalkDownTable(cases);
  return text;
}

}  // namespace quimbel::testset
