// ETSI ES 201 235-3, DTMF receivers. Its own text could not be read here; its timing
// limits are as secondary sources quote them, and it gives no other value we could find.
#include "tools/testset/profiles/profiles.h"

namespace quimbel::testset {

namespace {

constexpr std::string_view kEtsiQuoted =
    "ES 201 235-3, as secondary sources quote it; not confirmed here";
constexpr std::string_view kEtsiPartlyConfirmed =
    "ES 201 235-3, as secondary sources quote it; that tones over 40 ms are recognised is "
    "confirmed from an encyclopaedia summary of DTMF signalling";

}  // namespace

const Profile kEtsiProfile{
    .name = "etsi",
    .title = "ETSI ES 201 235-3, DTMF receivers",
    // Over 40 ms shall be recognised, 20 to 40 ms may be, under 20 ms shall not.
    .tone_accept_ms = Limit{40, false, kEtsiPartlyConfirmed},
    .tone_reject_ms = Limit{20, false, kEtsiQuoted},
    // An interruption under 20 ms shall not end a digit.
    .interruption_bridged_ms = Limit{20, false, kEtsiQuoted},
};

}  // namespace quimbel::testset
