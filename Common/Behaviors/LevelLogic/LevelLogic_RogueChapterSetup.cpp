/*
 * Builds the level logics that prepare a chapter and watch for a party wipe, and links them by
 * name during static initialisation. The set-up logic picks between resetting, regenerating and
 * continuing when it starts, then hands over to the flow that plays the rooms. The regenerate
 * logic leaves the chapter and room index in level variables, and the set-up logic reads them back
 * to tell whether a plan already exists. The tracker's wipe event also ends a set-up logic that is
 * still alive.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterSetup.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterFlow.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <array>
#include <new>

namespace Kiv::Solvane::ChapterFlow {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;

namespace {


// Puts the truth into the first member as 1 or 0, the form handed to the callbackIsSet conditions
// in buildSetup.
G::ValueWord flagWord(bool value) { return G::ValueWord{value ? 1u : 0u, 0}; }
G::ValueWord isTutorial() { return flagWord(GameModeHelpers::isTutorialMode()); }
G::ValueWord mustRegenerate() { return flagWord(RunGuards::isSaveMismatch()); }
G::ValueWord isDirectStart() { return flagWord(PlayMenu::isDirectStart() != 0); }

// Falls back to 0 when there is no current mode, so the regenerate logic still has a number to
// record.
int32_t runRevision()
{
    const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull();
    return mode ? mode->record().readI32(GameModeLayout::kSaveCompatibility) : 0;
}

// Shared by the tutorial and the save mismatch branches. The reset stands first because the
// regeneration writes the chapter and room index anew; in the other order the reset could undo
// them.
G::BuildingBlockList resetAndRegenerate()
{
    StepList steps;
    steps << instantiate("RogueResetRunData_OnRunStart") << instantiate("Rogue_Chapter_Setup_Regenerate");
    return steps.take();
}

// Tests whatever is selected at that moment, so the selecting block must come before this one in
// the list.
G::LevelLogicBlock* ifSelectionNotEmpty(G::BuildingBlockList&& then, G::BuildingBlockList&& otherwise)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::SelectionCountCondition),
                                             alignof(G::SelectionCountCondition));
    auto* condition = memory ? new (memory) G::SelectionCountCondition() : nullptr;
    if (condition)
        condition->mA.setConstant(0u); // n > 0
    return ifThenElse(condition, static_cast<G::BuildingBlockList&&>(then), static_cast<G::BuildingBlockList&&>(otherwise));
}

// Not const, because linkDefinitions takes a span of writable nodes; static storage keeps them
// alive after linking.
std::array<G::DefinitionListNode, 3> gLinks{{
    {"Rogue_ChapterFlow_Setup", &levelLogicThunk<&buildSetup>, nullptr},
    {"Rogue_Chapter_Setup_Regenerate", &levelLogicThunk<&buildRegenerate>, nullptr},
    {"Rogue_ChapterFlow_VonnelTracker", &levelLogicThunk<&buildVonnelTracker>, nullptr},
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

uint32_t regenerateRoomSequence(G::LevelLogicRunContext&)
{
    RoomQueries::regenerateForMode(GameModeHelpers::currentModeOrNull());
    return 1;
}

void buildSetup(G::CLevelLogic* logic)
{
    const int32_t kind = GameModeHelpers::modeKind();
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, setLevelInt(kRogueVar_ChapterSetupDone, 1));
    append(start, setLevelName(kRogueVar_PlayerSpawnLocator, []() { return G::ValueWord{0, 0}; }));

    // Another chapter of a run in progress regenerates only; the first
    // chapter starts a new run.
    StepList generatedElsewhere;
    {
        // The difference is worked out while building: kind 1 gives 0, kind 3 gives 2.
        StepList sewers;
        sewers << instantiate("RogueResetRunData_OnRunStart");
        generatedElsewhere << ifThenElse(compareConstant(kind - 1, kCompareEqual), sewers.take(), G::BuildingBlockList{})
                           << instantiate("Rogue_Chapter_Setup_Regenerate");
    }
    // Stays empty: when the recorded chapter equals this kind, the existing plan and index are
    // kept. With kind 2, a recorded 2 changes nothing, while a recorded 1 takes the other branch
    // and regenerates.
    StepList generatedHere;
    StepList byGenerated;
    byGenerated << ifThenElse(compareLevelInt(RogueVar_CurrentGeneratedChapter, kCompareEqual, kind), generatedHere.take(),
                          generatedElsewhere.take());
    StepList ended;
    ended << instantiate("Rogue_Chapter_Setup_Regenerate");
    StepList chosen;
    // A direct start resets first and then looks at the room index: below 0 it plans a new
    // sequence, at 0 or above it keeps the one in place.
    chosen << instantiate("RogueResetRunData_OnRunStart")
           << ifThenElse(compareLevelInt(kRogueVar_CurrentRoomSequenceIndex, kCompareLess, 0), ended.take(),
                     G::BuildingBlockList{});
    StepList notMismatch;
    notMismatch << ifThenElse(callbackIsSet(&isDirectStart), chosen.take(), byGenerated.take());
    StepList notTutorial;
    notTutorial << ifThenElse(callbackIsSet(&mustRegenerate), resetAndRegenerate(), notMismatch.take());
    // The nested lists were built from the inside out, so the order of decision reads upwards from
    // here: tutorial, save mismatch, direct start, then the recorded chapter. The first match
    // wins. The tests are passed as functions, not as values taken during the build.
    append(start, ifThenElse(callbackIsSet(&isTutorial), resetAndRegenerate(), notTutorial.take()));
    // Stands after the decision, so the reset and regenerate logics are instantiated before the
    // flow that relies on their plan.
    append(start, instantiate("Rogue_ChapterFlow"));
    append(start, destroyThis());
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, EncounterIds::LevelEvent_AllVonnelsDowned),
           destroyThis());
}

void buildRegenerate(G::CLevelLogic* logic)
{
    const int32_t kind = GameModeHelpers::modeKind();
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, setLevelInt(RogueVar_CurrentChapter, kind));
    // This record is what lets a later buildSetup logic of the same kind skip the regeneration.
    append(start, setLevelInt(RogueVar_CurrentGeneratedChapter, kind));
    append(start, callback(&regenerateRoomSequence));
    append(start, setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0));
    append(start, setLevelInt(RogueVar_GeneratedRunRevision, runRevision()));
    StepList state;
    // Room events are numbered 1 to 5 and refuse to run when the state equals their own number, so
    // 0 blocks none of them.
    state << setLevelInt(kRogueVar_RoomState, 0);
    append(start, behaviorList(state.take()));
    // Comes after the writes above, so the save is taken with the new chapter, index and room
    // state already set.
    append(start, callback(&saveGameStateCallback));
    append(start, destroyThis());
}

// Decides in two steps on each timer tick. One living hero is enough to do nothing; with none
// living, at least one dead hero must be found. So 0 living and 3 dead is a wipe, but 0 living and
// 0 dead, a level without heroes, is not.
void buildVonnelTracker(G::CLevelLogic* logic)
{
    auto* tick = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(1.0f), 0u, 0u, false);
    if (!tick)
        return;
    StepList wiped;
    // Removing itself right after the event is what keeps the next tick from announcing the same
    // wipe again.
    wiped << raise(EncounterIds::LevelEvent_AllVonnelsDowned, true) << destroyThis();
    StepList noneStanding;
    noneStanding << clearSelection() << selectFiltered(&ActorQueryPresets::deadHeroes)
                 << ifSelectionNotEmpty(wiped.take(), G::BuildingBlockList{});
    append(tick, selectFiltered(&ActorQueryPresets::livingHeroes));
    append(tick, ifSelectionNotEmpty(G::BuildingBlockList{}, noneStanding.take()));
}

} // namespace Kiv::Solvane::ChapterFlow
