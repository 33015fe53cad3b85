// ETSI ES 201 235-3, DTMF receivers. Its own text could not be read here; its timing
// limits are as a quotation of V1.3.1 gives them, and it gives no other value we could find.
#include "tools/testset/profiles/profiles.h"

namespace quimbel::testset {

namespace {

constexpr std::string_view kEtsiQuoted =
    "ES 201 235-3 V1.3.1, as quoted in the source of an open-source PBX's DTMF detector; "
    "not confirmed from the standard's own text";

}  // namespace

const Profile kEtsiProfile{
    .name = "etsi",
    .title = "ETSI ES 201 235-3, DTMF receivers",
    // Over 40 ms shall be recognised, 20 to 40 ms may be, under 20 ms shall not.
    .tone_accept_ms = Limit{40, false, kEtsiQuoted},
    .tone_reject_ms = Limit{20, false, kEtsiQuoted},
    // "Shall cease: not a valid signal for over 40 ms": such a pause ends the key, so the
    // same key after it is a second one; an interruption under 20 ms shall not end it.
    .pause_accept_ms = Limit{40, false, kEtsiQuoted},
    .interruption_bridged_ms = Limit{20, false, kEtsiQuoted},
};

}  // namespace quimbel::testset
