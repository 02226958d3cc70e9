#pragma once
// "Rogue_EncounterBuilder_SpawnFromProfile": spawns the actors of one spawn
// profile, at once or one by one on a timer, tracks them and removes itself
// when they are gone or the room's encounter ends. Its inputs are level
// variables that a writer sets just before starting an instance; the
// builder reads them once, and writes most of them back to their defaults.
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane::ProfileSpawner {

constexpr const char* kDefinitionName = "Rogue_EncounterBuilder_SpawnFromProfile";

// What one instance is built from.
struct SpawnPlan {
    uint32_t mProfileId = 0;
    ScalingProfileCopy mProfile;
    bool mbProfileFound = false;
    int32_t mCount = 1;
    int32_t mRankNumber = 1;
    int32_t mRank = 0; // 0 common, 1 veteran, 2 champion
    int32_t mGrade = 1;
    EncounterSpawner::SpawnStyle mStyle;
    uint32_t mArea = 0;
    float mDelay = 0.0f;
    float mInterval = 0.0f;
    uint32_t mTrackedSet = 0;
    uint32_t mDoneEvent = 0;
};

// 3 or 4 -> 1, 5 -> 2, anything else 0.
int32_t spawnRankOf(int32_t rankNumber);
// The grade of the game mode's kind.
using EncounterSpawner::gradeOfKind;
// Reads the inputs and takes the build's random decisions (the interval,
// then the tracked set) in that order.
SpawnPlan plan();

// The builder (a scratch scope is open).
void build(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::ProfileSpawner
