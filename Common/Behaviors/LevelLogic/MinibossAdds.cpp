/*
 * Builds the logics that start a mini-boss encounter and spawn its extra enemies from three
 * numbered slots. A spawner turns the roster entries of its slot into timed spawn steps, tracks
 * the spawned actors in one set, and funnels its ways of ending through a despawn event that
 * finally destroys it. For a repeating slot, spawner and handler instantiate each other in turn,
 * passing the set id and the team through level variables. Those variables must be written before
 * the receiving logic is instantiated, because it reads them while it is being built.
 */
#include "Common/Behaviors/LevelLogic/MinibossAdds.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <string>

namespace Kiv::Solvane::MinibossAdds {

namespace G = Kiv::Gameplay;
using namespace EncounterIds;
using namespace EncounterSteps;
using EncounterSpawner::kScriptVar_EncounterBuilder_Team;
using RogueSteps::append;

namespace {

// Indexed by slot - 1, so the rows must stay in slot order. The two numbers closing each row are
// offsets into the boss record, from which buildSpawner reads the event text and the repeat flag.
const AddsSlot kSlots[3] = {
    {1, "Rogue_EncounterBuilder_Boss_SpawnAdds_A", "Rogue_EncounterBuilder_Adds_A_Continuous_Handler",
     encounterSpawner_AddsA_GracefulEnd, encounterSpawner_AddsA_ForceEnd, 64, 88},
    {2, "Rogue_EncounterBuilder_Boss_SpawnAdds_B", "Rogue_EncounterBuilder_Adds_B_Continuous_Handler",
     encounterSpawner_AddsB_GracefulEnd, encounterSpawner_AddsB_ForceEnd, 72, 89},
    {3, "Rogue_EncounterBuilder_Boss_SpawnAdds_C", "Rogue_EncounterBuilder_Adds_C_Continuous_Handler",
     encounterSpawner_AddsC_GracefulEnd, encounterSpawner_AddsC_ForceEnd, 80, 90},
};

G::LevelLogicCallback* onEvent(G::CLevelLogic* logic, uint32_t event)
{
    return G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
}

// buildSpawner later appends its real totals to the same node, so there two of these zeros are
// overwritten as the node runs.
void appendCounterResets(G::LevelLogicCallback* node)
{
    append(node, RogueSteps::setOwnInt(encounterSpawner_CurrentWave, 0));
    append(node, RogueSteps::setOwnInt(encounterSpawner_RequestedWave, 0));
    append(node, RogueSteps::setOwnInt(encounterSpawner_RemainingEncounterEnemies, 0));
    append(node, RogueSteps::setOwnInt(encounterSpawner_RemainingWaveEnemies, 0));
    append(node, RogueSteps::setOwnInt(encounterSpawner_TotalEncounterEnemies, 0));
    append(node, RogueSteps::setOwnInt(encounterSpawner_LastTriggeredWave, -1));
}

G::BuildingBlockList single(G::LevelLogicBlock* block)
{
    RogueSteps::StepList steps;
    steps << block;
    return steps.take();
}

// Shared tail of the ways a spawner ends. Raising encounterSpawner_EnemiesDespawned last is what
// leads to the node that destroys the logic, so an ending that skips it would leave the spawner
// alive.
void appendDespawnNode(G::CLevelLogic* logic, uint32_t event, uint32_t set, int32_t overrideFour)
{
    G::LevelLogicCallback* node = onEvent(logic, event);
    append(node, selectTracked(set));
    append(node, gracefulDespawn(overrideFour));
    append(node, RogueSteps::raise(encounterSpawner_EnemiesDespawned, false));
}

// One spawn step for the slot's selected entry; the count it adds.
int32_t addEntryStep(G::CLevelLogic* logic, EncounterRoster& roster, uint32_t slot, uint32_t set)
{
    const EnemyEntryCopy* selected = roster.slot(slot).selected();
    if (!selected)
        return 0;
    // Copied by value, so the entry does not depend on the roster's pointer once pickRankProfiles
    // has run. Each early return below yields 0, which keeps the caller's sum equal to the spawns
    // really scheduled.
    const EnemyEntryCopy entry = *selected;
    const DesignRecord record = entry.record();
    const RankProfiles profiles = roster.pickRankProfiles(slot);
    if (record.listCount(EncounterEnemiesLayout::kProfiles) == 0) {
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                              "Mini-boss adds: an entry of slot %u names no spawn profile; it spawns nothing", slot);
        return 0;
    }
    const int32_t composition = record.readI32(EncounterEnemiesLayout::kComposition);
    // Compositions 2 to 4 give rank 1, 5 gives rank 2, and anything else, such as 0, 1 or 6, gives
    // rank 0. The rank is the index into both mProfiles and mIds.
    const int32_t rank = (composition >= 2 && composition <= 4) ? 1 : composition == 5 ? 2 : 0;
    const int32_t count = record.readI32(EncounterEnemiesLayout::kAddsCount);
    if (count < 1) {
        // A count below 1 would make a timed spawn's limit endless.
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                              "Mini-boss adds: an entry of slot %u has the count %d; it spawns nothing", slot, count);
        return 0;
    }
    const float firstDelay = record.readF32(EncounterEnemiesLayout::kAddsFirstDelay);
    const float interval = record.readF32(EncounterEnemiesLayout::kAddsInterval);
    const char* areaName = record.readText(EncounterEnemiesLayout::kAddsArea);

    const DesignRecord profile = profiles.mProfiles[rank].record();
    const EncounterSpawner::SpawnStyle style = EncounterSpawner::spawnStyle(profile, rank);
    float randomInterval = 0.0f;
    // Drawn only when both bounds are positive. With bounds 2 and 4 and a draw of 0.25 the
    // interval is 2.5; otherwise it stays 0.
    if (style.mIntervalLow > 0.0f && style.mIntervalHigh > 0.0f)
        randomInterval = style.mIntervalLow + (style.mIntervalHigh - style.mIntervalLow) * GameRandom::unit();

    EncounterSpawner::SpawnSpec spec;
    spec.mCount = count;
    spec.mProfile = profile;
    spec.mProfileId = profiles.mIds[rank];
    spec.mRank = rank;
    spec.mGrade = profiles.mGrade;
    // A null or empty area name falls back to the area of the spawn style.
    spec.mArea = (areaName && *areaName) ? Kiv::Base::hashFnv1a(areaName) : style.mArea;
    spec.mStageValue = 0.0f;
    spec.mScatterRadius = style.mScatterRadius;
    spec.mStyleValue = style.mStyleValue;
    spec.mFlags.mbDespawnMarker = true;
    spec.mFlags.mbNarrativeMarkers = false;
    spec.mFlags.mTeam = 0;
    // A negative first delay becomes 0. An interval of 0 is a valid setting and is kept; only a
    // negative one selects the random interval.
    EncounterSpawner::addStartSpawnStep(logic, set, firstDelay > 0.0f ? firstDelay : 0.0f,
                                        interval >= 0.0f ? interval : randomInterval, spec);
    return count;
}

// levelLogicThunk takes a function that receives just the logic, so the slot number has to be
// fixed at compile time.
template <uint32_t Slot>
void spawnerThunk(G::CLevelLogic* logic)
{
    buildSpawner(logic, Slot);
}

template <uint32_t Slot>
void handlerThunk(G::CLevelLogic* logic)
{
    buildHandler(logic, Slot);
}

// The slot names here must match those in kSlots, because spawner and handler instantiate each
// other by these names.
std::array<G::DefinitionListNode, 7> gLinks{{
    {"Rogue_EncounterBuilder_Boss", &levelLogicThunk<&buildBoss>, nullptr},
    {"Rogue_EncounterBuilder_Boss_SpawnAdds_A", &levelLogicThunk<&spawnerThunk<1>>, nullptr},
    {"Rogue_EncounterBuilder_Boss_SpawnAdds_B", &levelLogicThunk<&spawnerThunk<2>>, nullptr},
    {"Rogue_EncounterBuilder_Boss_SpawnAdds_C", &levelLogicThunk<&spawnerThunk<3>>, nullptr},
    {"Rogue_EncounterBuilder_Adds_A_Continuous_Handler", &levelLogicThunk<&handlerThunk<1>>, nullptr},
    {"Rogue_EncounterBuilder_Adds_B_Continuous_Handler", &levelLogicThunk<&handlerThunk<2>>, nullptr},
    {"Rogue_EncounterBuilder_Adds_C_Continuous_Handler", &levelLogicThunk<&handlerThunk<3>>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

// Slots count from 1. Slot 0 or 4 gives null, which both builders treat as nothing to build.
const AddsSlot* addsSlot(uint32_t slot) { return slot >= 1 && slot <= 3 ? &kSlots[slot - 1] : nullptr; }

void buildBoss(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    appendCounterResets(onEvent(logic, LevelLogic_OnInstantiated));
    const BossEncounterCopy* boss = EncounterRoster::instance().selectedMiniboss();
    if (!boss) {
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                              "Mini-boss encounter: the roster holds no selected mini-boss encounter; none starts");
    } else {
        const char* name = boss->record().readText(BossEncounterLayout::kLogicName);
        // A null or empty logic name starts nothing and logs nothing, unlike an unselected
        // mini-boss.
        if (name && *name)
            append(onEvent(logic, LevelLogic_OnInstantiated), instantiateId(Kiv::Base::hashFnv1a(name)));
    }
    EncounterSpawner::resetSpawnOverrides();
}

// Most of this only appends steps that run later on events, while the roster picks, the random
// draws and the direct LevelVariables calls happen at once during the build. A step's place in its
// node therefore matters as much as the order of the lines here.
void buildSpawner(G::CLevelLogic* logic, uint32_t slot)
{
    const AddsSlot* row = addsSlot(slot);
    if (!logic || !row)
        return;
    EncounterRoster& roster = EncounterRoster::instance();
    const BossEncounterCopy* boss = roster.selectedMiniboss();
    const DesignRecord bossRecord = boss ? boss->record() : DesignRecord();
    const char* addsEvent = bossRecord.readText(row->mEventOffset);
    const bool repeating = bossRecord.readBool(row->mRepeatOffset);

    // The slot's own end events are translated into the common ones, so the despawn nodes below
    // need no knowledge of the slot.
    append(onEvent(logic, row->mGracefulEnd), RogueSteps::raise(encounterSpawner_GracefulEndEncounter, false));
    append(onEvent(logic, row->mForceEnd), RogueSteps::raise(encounterSpawner_ForceEndEncounter, false));
    append(onEvent(logic, encounterSpawner_AllEnemiesDefeated), RogueSteps::raise(encounterSpawner_ForceEndEncounter, false));

    if (roster.slot(slot).mSource.empty()) {
        // The overrides are reset when the spawner starts, not while it builds.
        G::LevelLogicCallback* start = onEvent(logic, LevelLogic_OnInstantiated);
        append(start, RogueSteps::callback(&EncounterSpawner::resetSpawnOverridesCallback));
        append(start, RogueSteps::destroyThis());
        return;
    }
    // The random draw gives each build its own set, which keeps a repeated spawner from sharing a
    // set with the one before it. The same id doubles as the event that tells the handler to
    // repeat.
    const uint32_t set =
        EncounterHelpers::uniqueSetName(GameRandom::draw(), 10000.0f, ("Enemies" + std::to_string(slot)).c_str());
    // Created ahead of the spawn steps but filled in twice: zeros now, the sum once the loop has
    // counted the entries. Keep the pointer; a new node made after the loop would come behind the
    // spawn nodes.
    G::LevelLogicCallback* resets = onEvent(logic, LevelLogic_OnInstantiated);
    appendCounterResets(resets);
    LevelVariables::setInt(kScriptVar_EncounterBuilder_AddsReset, 0);
    // True at most for the first repick. With 5 sources and 3 candidates the first call may
    // rebuild and later ones may not, so the rebuild cannot be asked for again and again.
    bool allowRebuild = roster.slot(slot).mSource.size() != roster.slot(slot).mCandidates.size();
    int32_t sum = 0;
    while (roster.slot(slot).selected()) {
        sum += addEntryStep(logic, roster, slot, set);
        if (!roster.repickSlot(slot, allowRebuild))
            break;
        allowRebuild = false;
    }

    const auto team = static_cast<int8_t>(LevelVariables::getInt(kScriptVar_EncounterBuilder_Team, 0));
    RogueSteps::StepList repeat;
    // The event id and the team come before the instantiate step, since the handler reads both
    // while it is built.
    repeat << setLevelNameConstant(kScriptVar_EncounterBuilder_RepeatEvent, set)
           << RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_Team, team) << RogueSteps::instantiate(row->mHandler);
    G::LevelLogicCallback* start = onEvent(logic, LevelLogic_OnInstantiated);
    append(start, trackSelected(set));
    // The condition is a constant taken from the boss record during the build, so changing the
    // record later does not alter a running spawner.
    append(start, RogueSteps::ifThen(EncounterHelpers::constantCondition(repeating), repeat.take()));
    // The counters start at the sum before the spawn nodes run: a spawn
    // without delay counts itself off at once, and counters set after it
    // would never come down to 0, so the spawner would never end.
    append(resets, RogueSteps::setOwnInt(encounterSpawner_TotalEncounterEnemies, sum));
    append(resets, RogueSteps::setOwnInt(encounterSpawner_RemainingEncounterEnemies, sum));

    auto* dead = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, set);
    // Raised ahead of the possible break, so a repeating slot signals its handler each time this
    // node runs, even if the list stops before allEnemiesDefeated.
    append(dead, RogueSteps::ifThen(EncounterHelpers::constantCondition(repeating), single(RogueSteps::raise(set, true))));
    append(dead, RogueSteps::ifThen(RogueSteps::compareOwnInt(encounterSpawner_RemainingEncounterEnemies, 0, 0),
                                    single(RogueSteps::breakFromList())));
    append(dead, RogueSteps::raise(allEnemiesDefeated, false));

    // The three endings differ only in the despawn override: 1 when defeated or forced, 0 when
    // graceful. A forced end runs from the slot's event to encounterSpawner_ForceEndEncounter,
    // then the despawn, then encounterSpawner_EnemiesDespawned, and last to destroyThis.
    appendDespawnNode(logic, allEnemiesDefeated, set, 1);
    appendDespawnNode(logic, encounterSpawner_ForceEndEncounter, set, 1);
    appendDespawnNode(logic, encounterSpawner_GracefulEndEncounter, set, 0);

    const bool hasEvent = addsEvent && *addsEvent;
    G::LevelLogicCallback* despawned = onEvent(logic, encounterSpawner_EnemiesDespawned);
    append(despawned, RogueSteps::ifThen(EncounterHelpers::constantCondition(hasEvent),
                                         single(RogueSteps::raise(Kiv::Base::hashFnv1a(addsEvent), true))));
    // Comes after the raise, so the adds event goes out while the logic still exists.
    append(despawned, RogueSteps::destroyThis());
    // Here the overrides are reset during the build, after the spawn steps have been added, unlike
    // on the empty-slot path.
    EncounterSpawner::resetSpawnOverrides();
}

// Waits for one repeat event, then replaces itself with a new spawner. That spawner brings its own
// handler if the slot still repeats.
void buildHandler(G::CLevelLogic* logic, uint32_t slot)
{
    const AddsSlot* row = addsSlot(slot);
    if (!logic || !row)
        return;
    const int32_t team = LevelVariables::getInt(kScriptVar_EncounterBuilder_Team, 0);
    // Both variables are cleared once read, so a later reader does not pick up this handler's team
    // or event. The team lives on in the step below.
    LevelVariables::setInt(kScriptVar_EncounterBuilder_Team, -1);
    const auto event = static_cast<uint32_t>(LevelVariables::getInt(kScriptVar_EncounterBuilder_RepeatEvent, 0));
    LevelVariables::setName(kScriptVar_EncounterBuilder_RepeatEvent, 0);

    // Whichever end event arrives first removes the handler, so an ended encounter is not started
    // again.
    for (const uint32_t end : {row->mGracefulEnd, row->mForceEnd, encounterSpawner_AllEnemiesDefeated,
                               encounterSpawner_ForceEndEncounter, encounterSpawner_GracefulEndEncounter})
        append(onEvent(logic, end), RogueSteps::destroyThis());
    G::LevelLogicCallback* again = onEvent(logic, event);
    append(again, RogueSteps::delay(0.5f));
    // The spawner reads the team while it is built, and the variable has held -1 since this
    // handler was built, so the team must be put back before the instantiate step.
    append(again, wrapped(single(RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_Team, team))));
    append(again, RogueSteps::instantiate(row->mSpawner));
    append(again, RogueSteps::destroyThis());
}

} // namespace Kiv::Solvane::MinibossAdds
