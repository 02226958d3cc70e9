#pragma once
// The hand-made encounter of a room: "EncounterLogic" reads the current
// room's design record, picks one of its encounter variants, starts the
// logics the room names and, when the room asks, one "WaveLogic" per wave
// set of the variant; it counts the wave logics that report themselves
// finished and announces the encounter's end to every level logic.
//
// The views below read the room records of the definition store; a
// reference field names its record (FNV-1a of the name) and is resolved
// through the store.
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterFlow.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/RogueHelpers.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane {

namespace RoomEncounterIds {
// Variables of the encounter logic (scope 0); the two indices are copied
// into every wave logic it starts.
constexpr uint32_t kScriptVar_Encounter_RecordName = 0xf8835433;
constexpr uint32_t kScriptVar_Encounter_Stopped = 0x0ce34e4b;
constexpr uint32_t kScriptVar_Encounter_WavesStarted = 0x9c8e04e6;
constexpr uint32_t kScriptVar_Encounter_VariantIndex = 0xbae1f7ae;
constexpr uint32_t kScriptVar_Encounter_WaveSetIndex = 0xbfab7610;
// Level variables (scope 3).
constexpr uint32_t kRogueVar_EncounterWaveLogicsFinished = 0x1f22b6d3;
// The room's name while the encounter runs, its completion label after:
// the chapter flow places and revives the heroes at that locator.
constexpr uint32_t kRogueVar_EncounterLabel = kRogueVar_PlayerSpawnLocator;
// Read by the encounter at its start; the same variable forces unlock-all.
constexpr uint32_t kRogueVar_SkipEncounter = GameModeHelpers::kUnlockAllVariable;
// Level events.
constexpr uint32_t LogicEvent_StartEncounterWaves = 0xf74989a5;
constexpr uint32_t LogicEvent_WaveLogicFinished = 0x0717034e;
// The chapter flow hears it as its order to revive the fallen heroes.
constexpr uint32_t LogicEvent_EncounterCleared = 0x973dda01;
constexpr uint32_t RogueEvent_RespawnDeadHeroes = LogicEvent_EncounterCleared;
constexpr uint32_t LogicEvent_EncounterComplete = 0xd2287b96;
constexpr uint32_t RogueEvent_OnEncounterLogicEnded = LogicEvent_EncounterComplete;
constexpr uint32_t LogicEvent_OnAllHeroesDown = EncounterIds::LogicEvent_OnAllHeroesDown;
constexpr uint32_t LogicEvent_EndEncounter = 0xb9548ff2;
constexpr uint32_t LogicEvent_ForceRoomEnd = 0xd967ba02;
constexpr uint32_t LogicEvent_ForceRoomEndAlt = 0x039774d9;
constexpr uint32_t LogicEvent_DiscardEncounter = 0x2b0f699d;
constexpr uint32_t LogicEvent_RestartWaves = 0x2551bd35;
} // namespace RoomEncounterIds

namespace RoomData {
// The Room record named by the current room-sequence element; empty when
// the store holds none.
DesignRecord currentRoom();
// A record of the store by id and type name check; empty when missing or of
// another type.
DesignRecord roomById(uint32_t id);
uint32_t variantCount(const DesignRecord& room);
// The variant (an Encounter); empty past the list, and empty with one Error
// line when the list points at a record of another type.
DesignRecord variant(const DesignRecord& room, int32_t index);
uint32_t waveSetCount(const DesignRecord& encounter);
// The wave set (an EncounterWave) the reference names; empty when the
// reference is past the list or resolves to nothing.
DesignRecord waveSet(const DesignRecord& encounter, int32_t index);
uint32_t waveCount(const DesignRecord& waveSet);
DesignRecord wave(const DesignRecord& waveSet, int32_t index);
// The name a list of references holds at `index`; null past the list or
// when the element is not a reference (one Error line).
const char* referenceName(const DesignRecord& record, uint32_t offset, int32_t index);
} // namespace RoomData

namespace RoomEncounter {
// "EncounterLogic".
void build(Kiv::Gameplay::CLevelLogic* logic);
} // namespace RoomEncounter

} // namespace Kiv::Solvane
