// The profiles, one per source; profile.cpp lists them.
#pragma once

#include "tools/testset/profile.h"

namespace quimbel::testset {

extern const Profile kQ24AttProfile;
extern const Profile kQ24NttProfile;
extern const Profile kEtsiProfile;

}  // namespace quimbel::testset
