// ITU-T Q.24 Annex A, the column of the Japanese administration (NTT). Only its levels
// could be found; every other case of this profile may go either way.
#include "tools/testset/profiles/profiles.h"

namespace quimbel::testset {

namespace {

constexpr std::string_view kNttSecondary =
    "Q.24 Annex A, NTT column, as secondary copies of the table give it; not confirmed here";

}  // namespace

const Profile kQ24NttProfile{
    .name = "q24-ntt",
    .title = "ITU-T Q.24 Annex A, NTT (Japan) column",
    .level_accept_low_dbm = Limit{-24, true, kNttSecondary},
    .level_accept_high_dbm = Limit{-3, true, kNttSecondary},
    .level_reject_dbm = Limit{-29, true, kNttSecondary},
};

}  // namespace quimbel::testset
