/*
 * Turns a set of level variables into a one-off enemy spawner: plan() reads them into a SpawnPlan,
 * and build() uses that copy to hang callbacks on the level logic, then resets variables for the
 * next user. The callbacks share one tracked set of actors and talk through events. The ways to
 * finish, whether by deaths, a forced or graceful end, or the end of the room's encounter, meet in
 * encounterSpawner_EnemiesDespawned, whose callback announces the result and destroys the logic.
 */
#include "Common/Behaviors/LevelLogic/ProfileSpawner.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>

namespace Kiv::Solvane::ProfileSpawner {

namespace G = Kiv::Gameplay;
using namespace EncounterIds;
using namespace EncounterHelperIds;
using namespace EncounterSteps;
using RogueSteps::append;

// Folds the rank number into three steps: 3 and 4 give 1, 5 gives 2, and everything else,
// including 0, 1, 2 and numbers above 5, gives 0.
int32_t spawnRankOf(int32_t rankNumber)
{
    if (rankNumber == 3 || rankNumber == 4)
        return 1;
    return rankNumber == 5 ? 2 : 0;
}

// Draws random numbers for the interval and the set name, so two calls can differ; build() calls
// it once and passes the same plan on.
SpawnPlan plan()
{
    SpawnPlan out;
    out.mProfileId = static_cast<uint32_t>(LevelVariables::getInt(kScriptVar_EncounterBuilder_Profile, 0));
    out.mCount = LevelVariables::getInt(kScriptVar_EncounterBuilder_SpawnCount, 1);
    out.mRankNumber = LevelVariables::getInt(kScriptVar_EncounterBuilder_Rank, 1);
    out.mDelay = LevelVariables::getFloat(kScriptVar_EncounterBuilder_SpawnDelay, 0.0f);
    const float interval = LevelVariables::getFloat(kScriptVar_EncounterBuilder_SpawnInterval, 0.0f);
    const auto locator = static_cast<uint32_t>(LevelVariables::getInt(kScriptVar_EncounterBuilder_SpawnLocator, 0));
    out.mDoneEvent = static_cast<uint32_t>(LevelVariables::getInt(kScriptVar_EncounterBuilder_DoneEvent, 0));
    out.mTrackedSet = static_cast<uint32_t>(LevelVariables::getInt(kScriptVar_EncounterBuilder_TrackedSet, 0));

    // An id of 0 skips the lookup and ends as a profile not found, which addSpawner() later
    // reports.
    const DesignRecord profile =
        out.mProfileId ? ArenaRecords::find(out.mProfileId, DesignTypes::gActorScalingProfile) : DesignRecord();
    out.mbProfileFound = profile.data() != nullptr;
    out.mProfile = ScalingProfileCopy::of(profile.data());
    out.mRank = spawnRankOf(out.mRankNumber);
    out.mGrade = gradeOfKind(GameModeHelpers::modeKind());
    const int32_t styleIndex = out.mProfile.record().readI32(ActorScalingProfileLayout::kSpawnStyle);
    // The style is resolved only for a found profile with an index from 0 to 7; otherwise mStyle
    // keeps its defaults. It has to come before the area and the interval, which both fall back on
    // it.
    if (out.mbProfileFound && styleIndex >= 0 && styleIndex < 8)
        out.mStyle = EncounterSpawner::spawnStyle(out.mProfile.record(), out.mRank);
    out.mArea = locator != 0 ? locator : out.mStyle.mArea;
    // Zero or more is taken as given, so a negative interval is the request for a random one from
    // the style: a range of 2 to 4 s with a draw of 0.5 gives 2 + 2 * 0.5 = 3 s. Without a
    // positive range mInterval keeps its default.
    if (interval >= 0.0f)
        out.mInterval = interval;
    else if (out.mStyle.mIntervalLow > 0.0f && out.mStyle.mIntervalHigh > 0.0f)
        out.mInterval = out.mStyle.mIntervalLow + (out.mStyle.mIntervalHigh - out.mStyle.mIntervalLow) * GameRandom::unit();
    // Written as a negated test so that a NaN becomes 0 as well as a negative delay.
    if (!(out.mDelay > 0.0f))
        out.mDelay = 0.0f;
    // The spawn step, the death callbacks and the despawns all find their actors through this set,
    // so a caller that names none gets a generated name.
    if (out.mTrackedSet == 0)
        out.mTrackedSet = EncounterHelpers::uniqueSetName(GameRandom::draw(), 10001.0f, "CustomSpawner");
    return out;
}

namespace {

G::LevelLogicCallback* onEvent(G::CLevelLogic* logic, uint32_t event)
{
    return G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
}

// Selection comes first because the despawn acts on the selected actors; the closing raise then
// leads to the done callback. overrideFour is 1 for the forced end and 0 for the graceful one.
void appendDespawn(G::CLevelLogic* logic, uint32_t event, uint32_t set, int32_t overrideFour)
{
    G::LevelLogicCallback* node = onEvent(logic, event);
    append(node, selectTracked(set));
    append(node, gracefulDespawn(overrideFour));
    append(node, RogueSteps::raise(encounterSpawner_EnemiesDespawned, false));
}

// Returning early leaves out the spawn step only: build() still adds the counters and the end
// callbacks, so the logic can still be ended by its events.
void addSpawner(G::CLevelLogic* logic, const SpawnPlan& spawn)
{
    if (!spawn.mbProfileFound) {
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                              "Profile spawner: spawn profile 0x%08x is not in the design data; nothing spawns",
                              spawn.mProfileId);
        return;
    }
    if (spawn.mCount < 1) {
        // A count below 1 would make the timer's limit endless.
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                              "Profile spawner: spawn count %d of profile 0x%08x; nothing spawns", spawn.mCount,
                              spawn.mProfileId);
        return;
    }
    EncounterSpawner::SpawnSpec spec;
    spec.mCount = spawn.mCount;
    spec.mProfile = spawn.mProfile.record();
    spec.mProfileId = spawn.mProfileId;
    spec.mRank = spawn.mRank;
    spec.mGrade = spawn.mGrade;
    spec.mArea = spawn.mArea;
    spec.mStageValue = 0.0f;
    spec.mScatterRadius = spawn.mStyle.mScatterRadius;
    spec.mStyleValue = spawn.mStyle.mStyleValue;
    spec.mFlags.mbDespawnMarker = true;
    spec.mFlags.mbNarrativeMarkers = false;
    spec.mFlags.mTeam = 0;
    EncounterSpawner::addStartSpawnStep(logic, spawn.mTrackedSet, spawn.mDelay, spawn.mInterval, spec);
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {kDefinitionName, &levelLogicThunk<&build>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // The statics are set up before the definition is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // Copied before anything else, since the variables it comes from are reset at the bottom of
    // this function.
    const SpawnPlan spawn = plan();
    const uint32_t set = spawn.mTrackedSet;
    // 3: the spawn.
    addSpawner(logic, spawn);
    // 4: the counters.
    G::LevelLogicCallback* start = onEvent(logic, LevelLogic_OnInstantiated);
    // Both counters start at the planned count: a plan of 5 gives a total of 5 and 5 remaining.
    append(start, trackSelected(set));
    append(start, RogueSteps::setOwnInt(encounterSpawner_TotalEncounterEnemies, spawn.mCount));
    append(start, RogueSteps::setOwnInt(encounterSpawner_RemainingEncounterEnemies, spawn.mCount));
    // 5, 6: the last actor died and nothing is left to spawn.
    auto* dead = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, set);
    RogueSteps::StepList stop;
    stop << RogueSteps::breakFromList();
    // The break stands ahead of the raise in the same list, so allEnemiesDefeated is not raised
    // when the comparison holds.
    append(dead, RogueSteps::ifThen(RogueSteps::compareOwnInt(encounterSpawner_RemainingEncounterEnemies, 0, 0),
                                    stop.take()));
    append(dead, RogueSteps::raise(allEnemiesDefeated, false));
    append(onEvent(logic, allEnemiesDefeated), RogueSteps::raise(encounterSpawner_EnemiesDespawned, false));
    // 7: 2 s after the set was left without a living member.
    auto* later = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, set);
    append(later, RogueSteps::delay(2.0f));
    append(later, RogueSteps::raise(encounterSpawner_EnemiesDespawned, false));
    // 8, 9: the encounter is ended, forced or gracefully.
    appendDespawn(logic, encounterSpawner_ForceEndEncounter, set, 1);
    appendDespawn(logic, encounterSpawner_GracefulEndEncounter, set, 0);
    // 10: done.
    G::LevelLogicCallback* done = onEvent(logic, encounterSpawner_EnemiesDespawned);
    RogueSteps::StepList announce;
    announce << RogueSteps::raise(spawn.mDoneEvent, true);
    // The condition is fixed while building: with a done event of 0 there is nobody to tell, and
    // the raise is skipped.
    append(done, RogueSteps::ifThen(EncounterHelpers::constantCondition(spawn.mDoneEvent != 0), announce.take()));
    // Stands outside the condition, so the logic is destroyed with or without a done event, and
    // last, so the announcement goes out first.
    append(done, RogueSteps::destroyThis());
    // 11: the room's encounter ended; the actors stay.
    append(onEvent(logic, encounterSpawner_AllEnemiesDefeated), RogueSteps::raise(encounterSpawner_EnemiesDespawned, false));
    // 12: the next instance starts clean.
    LevelVariables::setInt(kScriptVar_EncounterBuilder_SpawnCount, 1);
    // plan() falls back to 1 when the variable is unset, but spawnRankOf() maps 0 and 1 alike to
    // rank 0.
    LevelVariables::setInt(kScriptVar_EncounterBuilder_Rank, 0);
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_SpawnDelay, 0.0f);
    // With the profile back at 0, an instance that starts without setting its own logs the warning
    // and spawns nothing instead of repeating this one's enemies.
    LevelVariables::setName(kScriptVar_EncounterBuilder_Profile, 0);
    LevelVariables::setName(kScriptVar_EncounterBuilder_DoneEvent, 0);
    LevelVariables::setName(kScriptVar_EncounterBuilder_SpawnLocator, 0);
    EncounterSpawner::resetSpawnOverrides();
}

} // namespace Kiv::Solvane::ProfileSpawner
