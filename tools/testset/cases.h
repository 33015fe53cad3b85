// The cases of a decoder test set: what each file sounds, what varies in it and by how
// much, and which outcomes a receiver that meets the profile may give.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/testset/profile.h"

namespace quimbel::testset {

enum class Impairment {
  Frequency,
  Tone,
  Pause,
  Twist,
  Level,
  Noise,
  Keys,
  TalkOff,
  Succession,    // two different keys with little or no pause between them
  Phase,         // random starting phases, the high tone starting after the low one
  Interference,  // dial tone or mains hum under a key
  Speed,         // every key at the shortest cycle the profile accepts
  Corner,        // the profile's limits together
  TalkDown,      // a key under a user's speech
};

// As the manifest and the score name it.
std::string_view ImpairmentName(Impairment impairment);
std::optional<Impairment> ImpairmentNamed(std::string_view name);

// A tone sounding through the whole file, as a line's own tones and hum do.
struct SteadyTone {
  double hz = 0;
  double dbm0 = 0;
};

// Keys sounded one after the other, each as its two tones.
struct KeySignal {
  std::string keys;
  double low_deviation_pct = 0;
  double high_deviation_pct = 0;
  int tone_ms = 0;
  int pause_ms = 0;  // between two keys
  double low_dbm0 = 0;
  double high_dbm0 = 0;
  std::optional<double> snr_db;  // white noise over the whole file
  // What a line does besides: each tone's starting phase (radians), the high tone
  // starting and ending this long after the low one, and tones under the whole file.
  double low_phase = 0;
  double high_phase = 0;
  int high_delay_ms = 0;
  std::vector<SteadyTone> under;
};

// Speech-like sound with no key in it: one of the voices of talk_off.h.
struct SpeechSignal {
  int voice = 0;
};

// A sound made beforehand at the set's rate: a piece of a user's speech, or keys under
// it. The samples are shared between the cases cut from one recording.
struct RecordedSound {
  std::shared_ptr<const std::vector<double>> samples;
  std::size_t first = 0;
  std::size_t end = 0;
  std::vector<std::int64_t> tone_starts;  // of the keys under the speech, from `first`
  std::string recording;                  // the file the speech came from
  double speech_dbm0 = 0;                 // the recording's active level, as set
  std::optional<double> key_dbm0;         // each tone of the key under it, if any
};

struct TestCase {
  std::string file;
  std::string keys;  // the keys sent; empty for speech
  Impairment impairment = Impairment::Keys;
  std::string parameter;  // which part of the signal varies
  std::string value;      // by how much, in `unit`; empty where nothing is swept
  std::string unit;
  // What a receiver that meets the profile may decode: key strings, "" for nothing.
  // The first is the keys as sent; more than one makes the case "either way", one
  // that lies between a profile's accept and reject limits.
  std::vector<std::string> outcomes;
  std::variant<KeySignal, SpeechSignal, RecordedSound> signal;
  std::uint64_t seed = 0;  // the set's, mixed into the noise's; 0 for the file's name alone
};

// The nominal signal of those keys, which a table changes in one respect.
KeySignal NominalSignal(std::string keys);

// Every case of the profile's test set, in the order of the manifest.
std::vector<TestCase> BuildCases(const Profile& profile);

}  // namespace quimbel::testset
