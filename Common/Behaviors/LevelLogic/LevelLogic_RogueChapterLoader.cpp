/*
 * Registers one level logic that answers a loaded saved state with a switch of game mode. Its
 * callback waits, resets an ended run if the room index is negative, and then switches to the mode
 * that the chapter variable names. The reset has to come before the switch, because both work on
 * that same variable.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterLoader.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <cstdio>

namespace Kiv::Solvane::ChapterLoader {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;

namespace {

std::array<G::DefinitionListNode, 1> gLinks{{
    {"Rogue_ChapterLoader", &levelLogicThunk<&build>, nullptr},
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

const char* chapterGameModeNameText()
{
    // A missing variable gives -1, which becomes 4294967295 in the cast: far outside 1 to 5, so it
    // takes the path of a run without a chapter.
    const int32_t chapter = LevelVariables::getInt(RogueVar_CurrentChapter, -1);
    return ChapterHelpers::chapterModeName(static_cast<uint32_t>(chapter));
}

void chapterGameModeName(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    // snprintf cuts a long name to the capacity and still terminates it; a null buffer or a
    // capacity of 0 is left alone.
    if (out && capacity > 0)
        std::snprintf(out, capacity, "%s", chapterGameModeNameText());
}

void build(G::CLevelLogic* logic)
{
    auto* loaded = G::createCallback<LevelLogicCallback_LoadedGameState>(logic);
    append(loaded, delay(0.1f));
    // With index -1 and chapter 3, both become 0 and are saved, so the switch below no longer sees
    // chapter 3. Index 0 or higher leaves the run as it is.
    if (G::CompareCondition* ended = compareLevelInt(kRogueVar_CurrentRoomSequenceIndex, kCompareLess, 0)) {
        G::BuildingBlockList reset;
        reset.append(setLevelInt(RogueVar_CurrentChapter, 0));
        reset.append(setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0));
        reset.append(callback(&saveGameStateCallback));
        append(loaded, ifThen(ended, static_cast<G::BuildingBlockList&&>(reset)));
    }
    // Passes the function, not its text: the name has to be read after the reset, not while the
    // list is being built.
    append(loaded, switchGameMode(&chapterGameModeName));
}

} // namespace Kiv::Solvane::ChapterLoader
