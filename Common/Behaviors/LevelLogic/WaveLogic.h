#pragma once
// One wave set of a room encounter: "WaveLogic" waits until enough other
// wave logics of the room have finished, spawns its members one step at a
// time in a shuffled order, marks each with "Buff_WaveMember" (stacks = its
// wave id, the wave-set index plus 1), counts its own members' deaths and,
// when all are dead, records where the last one died and tells the room.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::WaveLogic {

// Own variables of the wave logic.
constexpr uint32_t kScriptVar_Wave_WaveIndex = 0x9ef46b11;
constexpr uint32_t kScriptVar_Wave_UsedSpawnPoints = 0x5957c19f;
constexpr uint32_t kScriptVar_Wave_MembersKilled = 0xe3a483c1;
constexpr uint32_t kScriptVar_Wave_MembersTotal = 0x371a66dd;
constexpr uint32_t kScriptVar_Wave_Id = 0x0ae669f9;
// Level variables: where the last member of a finished wave logic died.
constexpr uint32_t kRogueVar_EncounterEndPositionX = 0x87a5e328;
constexpr uint32_t kRogueVar_EncounterEndPositionY = 0x88a5e4bb;
constexpr uint32_t kRogueVar_EncounterEndPositionZ = 0x89a5e64e;

constexpr const char* kMemberBuff = "Buff_WaveMember";
constexpr const char* kMemberSet = "waveMember";

// The event that spawns one step of wave w, and the one that runs spawn
// slot j of the shuffled chain.
uint32_t spawnTriggerEvent(int32_t wave);
uint32_t spawnHandlerEvent(int32_t slot);

// The spawn-point choice over n points with the used-bit set (point i uses
// bit i mod 32): up to three draws of rand() mod n, the first with its bit
// clear wins; then the first point in list order with its bit clear; with
// every bit set a fourth draw, the set unchanged. The bit of the chosen
// point is set. -1 (no draw, set unchanged) for n below 1.
int32_t choosePoint(int32_t count, uint32_t& used);

// The run-time value callback of the spawn block: the locator id (FNV-1a of
// the name) of the point chosen for the running logic's current wave, 0
// (any missing locator, with a warning) when the wave has no spawn points
// or cannot be resolved.
Kiv::Gameplay::ValueWord pickSpawnPoint(Kiv::Gameplay::LevelLogicRunContext* first,
                                        Kiv::Gameplay::LevelLogicRunContext* second);

// "WaveLogic".
void build(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::WaveLogic
