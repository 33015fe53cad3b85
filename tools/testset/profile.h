// The limits a DTMF receiver is held to, one profile per source, each limit beside
// where it was read. A limit the source does not give is absent: the cases around it
// may go either way.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quimbel::testset {

// One bound as its source states it.
struct Limit {
  double value = 0;
  bool inclusive = true;  // the value itself lies within the bound ("40 ms or more")
  std::string_view source;
};

struct Profile {
  std::string_view name;
  std::string_view title;

  // Either tone off its nominal frequency, in percent of it: a key within the first,
  // no key beyond the second.
  std::optional<Limit> frequency_accept_pct{};
  std::optional<Limit> frequency_reject_pct{};
  // A tone this long or longer is a key; this short or shorter is none.
  std::optional<Limit> tone_accept_ms{};
  std::optional<Limit> tone_reject_ms{};
  // The same key twice: a pause this long or longer separates two keys; an
  // interruption this short or shorter must not split one key into two.
  std::optional<Limit> pause_accept_ms{};
  std::optional<Limit> interruption_bridged_ms{};
  // Twist, the high tone's level over the low tone's in dB: a key within the range.
  std::optional<Limit> twist_accept_low_db{};
  std::optional<Limit> twist_accept_high_db{};
  // The level of each tone in dBm at the receiver: a key within the range, none at
  // or below the reject level.
  std::optional<Limit> level_accept_low_dbm{};
  std::optional<Limit> level_accept_high_dbm{};
  std::optional<Limit> level_reject_dbm{};
};

// The profile used when none is named.
const Profile& DefaultProfile();

// The profile of that name (or of an older name for it), or nullptr.
const Profile* FindProfile(std::string_view name);

// Every profile, the default first.
std::span<const Profile* const> AllProfiles();

// The profile's limits, one a line with its source, and the cases without one.
std::string LimitsText(const Profile& profile);

}  // namespace quimbel::testset
