#pragma once
// The progression store is the running game's GameStateRecord
// (GameStateRecord::instance). These operations move it between the live
// world and the saved game states: the level side of the run (level
// variables, shimmering modifiers, the chapter plan's rooms) and the
// narrative facts are captured from the world and applied back to it, the
// latter only through replicated level-variable actions. Frame thread only.
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
struct LevelLogicRunContext;
}

namespace Kiv::Solvane {

class DifficultyRecord;

namespace ProgressionStore {

// Published once a game state has been applied; handlers get their
// subscriber only: void (*)(void*).
inline constexpr uint32_t kOnLoadedGameState = Kiv::Base::hashFnv1a("gameEvent_onLoadedGameState");
// Asks for a save: void (*)(void*, GameStateRecord* store, int32_t 0,
// uint32_t argument).
inline constexpr uint32_t kSaveGameState = Kiv::Base::hashFnv1a("gameEvent_SaveGameState");

// The level side of the live run into the store's run in progress; nothing
// in an arena mode.
void captureLevelState();
// The store takes the game state, migrates unknown shimmering codes, then
// its run in progress, the chapter plan's rooms and the lifetime narrative
// are pushed into the world; publishes kOnLoadedGameState.
void applyToWorld(const GameStateRecord& state);
// The same; the entry the client's session start calls.
void applyGameState(const GameStateRecord& state);
// Clears the store's run side and publishes kSaveGameState.
void abandonRun(uint32_t argument);
// "kScriptVar_StoryMode_IsActive" := 1 for the difficulty modes 0 and 1
// (read as unsigned), else 0.
void setStoryModeVariable(const DifficultyRecord& difficulty);
// The save path: every hero whose data-load attribute is above 0 is read
// into the store (the local host's into its run, lifetime and co-op entry,
// with the level side when players are counted), remote players' lifetimes
// into the RemoteLifetimeCache under their uuid.
void captureWorld();
// Hands the facts and interactions of the level's response manager to the
// record (nothing without a level or a response manager).
void exportNarrative(FactsRecord& narrative);

} // namespace ProgressionStore

namespace ShimmeringPortals {
// The modifier codes a migration may hand out, in this order.
inline constexpr int32_t kFreeModifierCodes[] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17, 18};
inline constexpr uint32_t kKnownCodeMask = 0x7FFFFu;

// `count` codes: the free codes the run has not consumed, shuffled, the
// first `count` of them, padded with 0 (Storms) when too few are left.
std::vector<int32_t> pickFreeModifiers(const RunRecord& run, uint32_t count);
// In every room element, a "portal_if_shimmering" or "room_if_shimmering"
// equal to oldCodes[i] becomes newCodes[i] (lists of one length).
void remapRoomModifiers(Kiv::Base::Array<RoomRecord>& rooms, const std::vector<int32_t>& oldCodes,
                        const std::vector<int32_t>& newCodes);
} // namespace ShimmeringPortals

// Level-logic callback: applies a copy of the store to the world again.
uint32_t onReapplyProgressionStore(Kiv::Gameplay::LevelLogicRunContext& context);

} // namespace Kiv::Solvane
