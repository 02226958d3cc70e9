#pragma once
// An offer as the store screens take it: the game side's offer record
// itself, under the name the store uses (see RewardsNotice for its fields:
// the hero, the roll id handed back as user data, the three areas' ids, the
// doubled main slots, the bought main slots and the four lock and level
// flags).
#include "Common/Actions/RewardStoreActions.h"

namespace Kiv::Solvane {

using StoreOffer = RewardsNotice;

} // namespace Kiv::Solvane
