#pragma once
// "RogueWeather_LightningStorm_Default": a room's lightning storm. Two
// repeating timers, far and near, raise one strike tick on the logic; every
// tick gives each member of "trackedPlayersSet" one far-strike and one
// near-strike buff. The storm's strength is fixed when it starts, from the
// run's storm, pacing and projection portals. It ends when the room is
// cleared, at a narrative pause, or when the debug override goes off.
#include "Common/Behaviors/LevelLogic/PortalLogic.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane {

struct AreaEffectSpec;

namespace LightningStorm {

constexpr uint32_t kNarrativePaused = RoguePortals::kRogueVar_NarrativePaused;
constexpr uint32_t kRoomCleared = 0x774a198c;
constexpr const char* kTargets = "trackedPlayersSet";
constexpr const char* kStrikeRecord = "*AOE_Lightning_Strike_Default*";
constexpr const char* kFarStrikeBuff = "Buff_AOE_Lightning_SpawnBeneathBearer_Neutral_Jitter_BearerFar";
constexpr const char* kNearStrikeBuff = "Buff_AOE_Lightning_SpawnBeneathBearer_Neutral_Jitter_BearerNear_LowChance";

struct StormValues {
    float mFarInterval;
    float mNearInterval;
    float mValueA;
    float mValueC;
    float mValueD;
};

StormValues stormValues(bool storms, bool pacing, bool projection);
// The strike record of a timer (far or near) with the storm's values.
AreaEffectSpec strikeSpec(const StormValues& values, bool far);
// The strike's two integer overrides, as the area helpers compute them.
int32_t firstOverride(const StormValues& values);
int32_t secondOverride(const StormValues& values);

void buildLightningStorm(Kiv::Gameplay::CLevelLogic* logic);

} // namespace LightningStorm

} // namespace Kiv::Solvane
