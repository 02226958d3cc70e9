#pragma once
// The activated run-modifier buffs of the hero core file, their counter and
// the two run-end portal buffs: the builders the file's table links and the
// callbacks they bind.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CBuff;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::HeroCore {

// The scrap the Coffers modifier caps the balance at.
constexpr int32_t kCofferScrapCap = 500;
// The scrap a landed hit costs under the Pockets modifier.
constexpr int32_t kPocketsScrapCost = 5;

// The grant that brings a scrap balance down to the cap: -(balance - 500)
// above it, else 0. Computed in single precision; saturates, NaN gives 0.
int32_t cofferScrapLoss(float balance);
Kiv::Gameplay::ValueWord cofferScrapLoss(Kiv::Gameplay::EvalContext& context);
// The hit being computed landed on the bearer: the bearer is neither
// invulnerable (0x2000) nor in state 0x4000, the hit's raw amount is above
// 0 and it is not dodged (0x200).
bool isLandedHitOnBearer(Kiv::Gameplay::EvalContext& context);
// The maximum charges of the bearer's "dash" ability less one, at least 1;
// 1 without such an ability.
int32_t dashChargeLimit(Kiv::Gameplay::CActor* bearer);
Kiv::Gameplay::ValueWord dashChargeLimit(Kiv::Gameplay::EvalContext& context);

// Adds the handler that holds one stack of
// "Buff_Shimmering_Activated_TotalCount" on the bearer while the buff lasts.
void grantShimmeringTotal(Kiv::Gameplay::CBuff* buff);

// "Buff_Shimmering_Activated_TotalCount": no behaviour of its own.
void buildShimmeringTotalCount(Kiv::Gameplay::CBuff* buff);
// The sixteen modifiers that only count themselves.
void buildShimmeringPlain(Kiv::Gameplay::CBuff* buff);
void buildShimmeringCoffers(Kiv::Gameplay::CBuff* buff);
void buildShimmeringPockets(Kiv::Gameplay::CBuff* buff);
void buildShimmeringDashes(Kiv::Gameplay::CBuff* buff);
// The portal effect where the hero stands when the buff ends; 0 the lost
// run's colour, 1 the completed run's.
template <uint32_t Outcome>
void buildRunEndPortal(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::HeroCore
