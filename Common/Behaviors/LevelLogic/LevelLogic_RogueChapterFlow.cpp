/*
 * Turns the room sequence's name hashes into level variables through one table and two level
 * logics. Each table row pairs a variable's key with functions that yield its hash in the chapter,
 * hub and debug forms, and the build functions make one write block per usable row. The valid-room
 * logic carries both the hub and the chapter writes and chooses between them by a condition in its
 * start list, while the debug logic reads its own column without a choice. Both end with the same
 * wait and self-removal. A static linker registers the two builders by name, which is how other
 * level logics start them.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterFlow.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/CArenaManager.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"

#include <array>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;

namespace GameModeHelpers {

bool debugRoomVars()
{
    const GameModeDefinition* mode = currentMode();
    // The mode is tested first because the flag is read through its pointer.
    return mode && mode->companionFlag(GameModeCompanion::kDebugRoomVars);
}

} // namespace GameModeHelpers

namespace ChapterFlow {

namespace {

using RoomNames::asValueWord;

// One written variable and its value in the chapter, hub and debug forms
// (a null hub value: not written in a hub mode).
struct RoomVariable {
    uint32_t mKey;
    // The three columns hold functions, not hashes, so the static table stays free of anything
    // that depends on the room.
    HashFn mChapter;
    // Null in the eight exit-end rows; the other eleven rows have a hub form.
    HashFn mHub;
    // Filled in all nineteen rows, which buildDebugRoomVars relies on, since it hands the cell on
    // without a null test.
    HashFn mDebug;
};

// Answers 1 or 0 in a value word because callbackIsSet is given a value callback, not a bool
// function.
G::ValueWord isHub() { return G::ValueWord{GameModeHelpers::isArenaKind() ? 1u : 0u, 0}; }

// Adapts a plain hash function to HashFn at compile time: every F gets its own asValueWord
// instance, so a table cell needs no captured state.
template <uint32_t (*F)()>
constexpr HashFn word = &asValueWord<F>;

// Shared by ten of the eleven hub cells: entries and exit starts all fall together on one arena
// locator, and only the bounds still come from the current room.
constexpr HashFn kArena = word<&arenaEntryLocator>;

// In the order the definitions write them.
const std::array<RoomVariable, 19> kRoomVariables{{
    {kRogueVar_PlayerSpawnLocator, word<&RoomNames::currentRoomEntryHash>, kArena, word<&debugEntryLocator>},
    {kScriptVar_Transitions_CurrentRoom_Bounds, word<&RoomNames::currentRoomBoundsHash>,
     word<&RoomNames::currentRoomBoundsHash>, word<&RoomNames::debugRoomBoundsHash>},
    {kScriptVar_Transitions_CurrentRoom_Entry, word<&RoomNames::currentRoomEntryHash>, kArena,
     word<&RoomNames::debugRoomEntryHash>},
    {kScriptVar_Transitions_CurrentRoom_NamedEntry1, word<&RoomNames::currentRoomNamedEntryHash1>, kArena,
     word<&RoomNames::debugRoomNamedEntryHash1>},
    {kScriptVar_Transitions_CurrentRoom_NamedEntry2, word<&RoomNames::currentRoomNamedEntryHash2>, kArena,
     word<&RoomNames::debugRoomNamedEntryHash2>},
    {kScriptVar_Transitions_CurrentRoom_NamedEntry3, word<&RoomNames::currentRoomNamedEntryHash3>, kArena,
     word<&RoomNames::debugRoomNamedEntryHash3>},
    {kScriptVar_Transitions_CurrentRoom_NamedEntry4, word<&RoomNames::currentRoomNamedEntryHash4>, kArena,
     word<&RoomNames::debugRoomNamedEntryHash4>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitStart1, word<&RoomNames::currentRoomExitStartHash1>, kArena,
     word<&RoomNames::debugRoomExitStartHash1>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitStart2, word<&RoomNames::currentRoomExitStartHash2>, kArena,
     word<&RoomNames::debugRoomExitStartHash2>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitStart3, word<&RoomNames::currentRoomExitStartHash3>, kArena,
     word<&RoomNames::debugRoomExitStartHash3>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitStart4, word<&RoomNames::currentRoomExitStartHash4>, kArena,
     word<&RoomNames::debugRoomExitStartHash4>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitEnd1, word<&RoomNames::currentRoomExitEndHash1>, nullptr,
     word<&RoomNames::debugRoomExitEndHash1>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitEnd2, word<&RoomNames::currentRoomExitEndHash2>, nullptr,
     word<&RoomNames::debugRoomExitEndHash2>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitEnd3, word<&RoomNames::currentRoomExitEndHash3>, nullptr,
     word<&RoomNames::debugRoomExitEndHash3>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitEnd4, word<&RoomNames::currentRoomExitEndHash4>, nullptr,
     word<&RoomNames::debugRoomExitEndHash4>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1, word<&RoomNames::currentRoomHardExitEndHash1>, nullptr,
     word<&RoomNames::debugRoomHardExitEndHash1>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2, word<&RoomNames::currentRoomHardExitEndHash2>, nullptr,
     word<&RoomNames::debugRoomHardExitEndHash2>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3, word<&RoomNames::currentRoomHardExitEndHash3>, nullptr,
     word<&RoomNames::debugRoomHardExitEndHash3>},
    {kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4, word<&RoomNames::currentRoomHardExitEndHash4>, nullptr,
     word<&RoomNames::debugRoomHardExitEndHash4>},
}};

// The debug form has no enumerator because buildDebugRoomVars reads its column directly.
enum class Column { kChapter, kHub };

void appendWrites(G::BuildingBlockList& list, Column column)
{
    for (const RoomVariable& variable : kRoomVariables) {
        const HashFn value = column == Column::kChapter ? variable.mChapter : variable.mHub;
        // A row without a hub form is skipped, not written as 0, so this logic leaves that
        // variable as it was.
        if (!value)
            continue;
        // A block that could not be made costs only its own variable; the later rows are still
        // appended.
        if (G::LevelLogicBlock* block = setLevelName(variable.mKey, value))
            list.append(block);
    }
}

// Call it after the writes are appended: destroyThis has to be the last step of the list, as it
// ends the logic that runs it.
void appendWaitAndLeave(G::LevelLogicCallback* start)
{
    append(start, delay(0.1f));
    append(start, destroyThis());
}

// The names are looked up as text. The chapter flow's opening instantiates
// "Rogue_SetValidRoomVars", so a renamed entry must be renamed there too.
std::array<G::DefinitionListNode, 2> gLinks{{
    {"Rogue_SetValidRoomVars", &levelLogicThunk<&buildValidRoomVars>, nullptr},
    {"Rogue_SetDebugRoomVars", &levelLogicThunk<&buildDebugRoomVars>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // C++ does not fix the order in which statics of different units are constructed, so each
        // unit linker initializes the game statics itself before it links.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

// Exists for its constructor's side effect. It must stay below gLinks, since statics of one unit
// are initialized in order of definition.
UnitLinker gLinker;

} // namespace

uint32_t arenaEntryLocator()
{
    // An entry of 0 means none. With entry 0 and respawn 0x1234 the result is 0x1234; with entry
    // 0x5678 it is 0x5678, whatever the respawn locator holds.
    const CArenaManager* arena = findArenaManager();
    if (!arena)
        return 0;
    // A challenge just started has entered no room yet: its group stands at
    // the respawn point (the shop's entry), where the first hero to be ready
    // is placed and spawned.
    return arena->getEntryLocator() != 0 ? arena->getEntryLocator() : arena->getRespawnLocator();
}

uint32_t debugEntryLocator()
{
    // The flag, a live level with a locator set and the marker itself must all be present; if one
    // is missing, control falls through to the mode's entry room.
    if (GameModeHelpers::debugRoomVars()) {
        G::CLevel* level = G::CLevel::findLive();
        const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
        // Asking the level first keeps the spawn variable from naming a marker that this level
        // does not hold.
        if (locators && locators->hasLocator(kDebugEntryLocator))
            return kDebugEntryLocator;
    }
    return RoomNames::debugRoomEntryHash();
}

void buildValidRoomVars(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    G::BuildingBlockList hub;
    appendWrites(hub, Column::kHub);
    G::BuildingBlockList chapter;
    if (G::LevelLogicBlock* trace = silentTrace("[LevelRespawnPoint::setvalidroomvars] %s"))
        chapter.append(trace);
    appendWrites(chapter, Column::kChapter);
    // Both lists are complete before this point and the hub test is a block condition, so the
    // choice falls when the start list runs. Without a condition no write is appended, but the
    // logic still waits and removes itself.
    if (G::CompareCondition* condition = callbackIsSet(&isHub)) {
        G::IfParams params;
        params.mpCondition = condition;
        params.mThen = static_cast<G::BuildingBlockList&&>(hub);
        params.mElse = static_cast<G::BuildingBlockList&&>(chapter);
        append(start, G::LevelLogicBlockRegistry::create(0x79522bab, "LB_If", &params));
    }
    appendWaitAndLeave(start);
}

void buildDebugRoomVars(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, silentTrace("[LevelRespawnPoint::setdebugroomvars] %s"));
    // Goes straight through the table instead of using appendWrites, because this form has neither
    // a hub choice nor empty cells.
    for (const RoomVariable& variable : kRoomVariables)
        append(start, setLevelName(variable.mKey, variable.mDebug));
    appendWaitAndLeave(start);
}

} // namespace ChapterFlow

} // namespace Kiv::Solvane
