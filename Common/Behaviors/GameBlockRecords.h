#pragma once
// The parameter records of the game's blocks whose behaviour lives in the
// game's gameplay. One behaviour that exists for several kinds of block
// shares one record. The fields are those content fills today; the game's
// gameplay grows them with their behaviour.
#include "Common/Blocks/BlockParams.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Solvane {

// A value carried by a custom buff event.
struct BuffEventValueParams {
    Kiv::Gameplay::TypedValue32 mValue;
};

// A 32-bit value written into a field of one of the bearer's components
// while the buff is active.
struct OverrideBearerValueParams {
    uint32_t mField = 0;
    int32_t mValue = 0;
};

struct VisibilityRuleParams {
    uint32_t mRule = 0;
};

struct QueueRewardsParams {
    uint32_t mRewards = 0;
};

struct RoomRewardsOverrideParams {
    int32_t mValue = 0;
};

struct PublishGameEventParams {
    uint8_t mValue = 0;
};

// Up to the limit, the actors of one game component kind that pass the team
// and state filters, in ranking order.
struct RankedActorsParams {
    uint32_t mComponentKind = 0;
    uint32_t mLimit = 0;
    uint8_t mTeamFilter = 0;
    uint8_t mStateFilter = 0;
    uint8_t mRanking = 0;
};

struct SetAbilityEnabledParams {
    uint32_t mAbility = 0;
    uint8_t mbEnabled = 1;
};

} // namespace Kiv::Solvane
