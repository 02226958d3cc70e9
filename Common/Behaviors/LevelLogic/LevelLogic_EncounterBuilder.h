#pragma once
// "Rogue_EncounterBuilder": the level logic that fills an ordinary combat
// room with a generated encounter. Its builder takes every random decision
// when the logic is instantiated (goal waves, enemy types, the roster entry
// of each type, its rank profiles and counts, the wave of each enemy) and
// assembles the nodes that run the encounter wave by wave until it is
// cleared, forced to end or ended gracefully. The composition is also
// available on its own, as a plan, for the tools and tests that inspect it.
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"

#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class ActorQuery;
class CLevelLogic;
struct LevelLogicRunContext;
class BlockContextRef;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

struct EncounterChapterMap;

namespace ActorFilters {
// Player heroes whose team is not 0, dead ones included.
void roomEncounterFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Living actors of the teams opposed to team 1 that carry
// "Buff_SpawnedActor_Standard".
void spawnedOpponentsFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
} // namespace ActorFilters

namespace EncounterBuilder {

// One spawn step of the plan.
struct PlannedSpawn {
    int32_t mType = 0;
    int32_t mWave = 0;
    float mInterval = 0.0f;
    EncounterSpawner::SpawnSpec mSpec;
    ScalingProfileCopy mProfile; // the bytes mSpec.mProfile reads
};

// One enemy type of the plan.
struct PlannedType {
    int32_t mCounts[3] = {}; // common, veteran, champion
    float mVeteranChance = 0.0f;
    float mChampionChance = 0.0f;
    float mBudget = 0.0f;
    int32_t mComposition = 0;
    int32_t mTeam = 0;
};

struct EncounterPlan {
    int32_t mStage = 0; // 0 early, 1 middle, 2 late
    int32_t mGoalWaves = 0;
    int32_t mEnemyTypes = 0;
    float mScorePerType = 0.0f;
    int32_t mWaves = 0; // W
    int32_t mTotal = 0; // N
    int32_t mRankTotals[3] = {};
    std::vector<PlannedType> mTypes;
    std::vector<PlannedSpawn> mSpawns;
    bool mbTimedWaves = false;
    float mTimedStep = 0.0f;
};

// The composition over the chapter map and roster slot 0, drawing from the
// game's random source in the fixed order of the builder.
EncounterPlan compose(const EncounterChapterMap& map, EncounterRoster& roster);

// Builds the encounter's nodes into the logic (a scratch scope is open):
// the composition, then buildPlan.
void build(Kiv::Gameplay::CLevelLogic* logic);
// Builds the nodes that run the plan's spawns wave by wave (a scratch scope
// is open); the plan's random decisions are already taken.
void buildPlan(Kiv::Gameplay::CLevelLogic* logic, const EncounterPlan& plan);

// The wave event of the running logic's current wave (-1 when missing).
Kiv::Gameplay::ValueWord currentWaveEvent(Kiv::Gameplay::LevelLogicRunContext* first,
                                          Kiv::Gameplay::LevelLogicRunContext* second);

} // namespace EncounterBuilder

} // namespace Kiv::Solvane
