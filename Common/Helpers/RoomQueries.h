#pragma once
// The room the players are in, the one before it and the one after it, read
// from the chapter plan at the level variable
// "kRogueVar_CurrentRoomSequenceIndex" (I). The current entry is rooms[I],
// the next rooms[I + 1] and the previous rooms[I - 1], each only while its
// position lies inside the plan; otherwise, and whenever the variable or the
// level is missing, the query reads the fallback entry (room id -1, reward
// 2, secondary portal 1, miniboss 212, no scripted room). With it come the
// index callbacks of the chapter flow, the scripted-room hooks, the
// encounter filter and the price scaling. Frame thread only.
//
// Callback forms take the block's context and ignore it.
#include <cstdint>

namespace Kiv::Gameplay {
class EvalContext;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class DesignRecord;
class GameModeDefinition;
struct PlannedRoom;

namespace RoomQueries {

// The weather variable that forces weather 3 while it holds 1.
constexpr uint32_t kForcedWeatherVariable = 0x236b9dbf;

const PlannedRoom& currentEntry();
const PlannedRoom& nextEntry();
const PlannedRoom& previousEntry();

// Index callbacks. Writes go through the replicated level-variable request.
// I + 1, or 0 while the index is absent.
void advanceIndex();
bool isFirstRoom();
bool isFirstRoom(Kiv::Gameplay::EvalContext& context);
// True while the index is absent or -1, or on the plan's last entry and
// beyond.
bool isAtOrPastLastRoom();
bool isAtOrPastLastRoom(Kiv::Gameplay::EvalContext& context);
// Plans the chapter of the mode, then sets the index to 0.
void regenerateForMode(const GameModeDefinition* mode);

// Room types of the current entry: 0 none, 1 and 2 early rooms, 3 plain,
// 4 break, 5 miniboss, 6 boss.
bool isType0();
bool isType1();
bool isType1(Kiv::Gameplay::EvalContext& context);
bool isType2();
bool isType2(Kiv::Gameplay::EvalContext& context);
bool isType3();
bool isType3(Kiv::Gameplay::EvalContext& context);
bool isBreakRoom();
bool isBreakRoom(Kiv::Gameplay::EvalContext& context);
bool isMinibossRoom();
bool isBossRoom();
int32_t nextRoomType();
bool isNextBreakRoom();
bool isNextMinibossRoom();
bool isNextBossRoom();
bool isNextBossRoom(Kiv::Gameplay::EvalContext& context);
int32_t previousRoomType();
int32_t currentRoomId();
int32_t previousRoomId();
int32_t nextRoomId();
int32_t currentPortal();
int32_t currentPortalSecondary();
int32_t currentPortalSecondary(Kiv::Gameplay::EvalContext& context);
bool portalSecondaryIsNotOne();
bool portalSecondaryIsNotOne(Kiv::Gameplay::EvalContext& context);
int32_t currentWeatherState();
int32_t currentMiniboss();

// The plan's room-sequence element at the position "kRogueVar_CurrentRoom"
// holds; 0 while that variable is absent or outside the sequence.
int32_t currentSequenceElement();
// 3 while the forced-weather variable holds 1, else the room's weather
// variable (0 when absent).
int32_t currentWeather();
// The room's challenge variable is neither 0 nor 3; false when absent.
bool hasRoomChallenge();
bool hasRoomChallenge(Kiv::Gameplay::EvalContext& context);
uint32_t portalModifierType();
// floor(m x amount x price factor) in single precision: m is 2 under
// Paupers, the factor that of the reward balancer of the mode kind and the
// current entry's chapter state, else that of "*Balancer_Fallback*".
// Without any balancer record the factor is
// 1 (a missing record must not make everything free) and an error is
// logged once per mode kind and chapter state. The same as effectivePrice.
int32_t scaledPrice(int32_t amount);
// Whether an "EncounterEnemies" set may be used in the current room: its
// flags for the room's chapter state and behaviour, then its kind against
// the room's faction and the mode kind.
bool encounterFitsCurrentRoom(const DesignRecord& set);

// Scripted-room hooks. The scripted room of an entry is element
// scripted_room_index of the current mode's "SolvaneRoom" list; an index
// outside the list means none.
bool hasStartEvent();
uint32_t startEventId();
bool hasEncounterOverride();
uint32_t encounterOverrideId();
// The chapter flow's hook on entering a room: raises the start event on
// every level logic, then starts the encounter override's level logic with
// the context's payload when there is one; answers whether there was.
bool runScriptedRoomHooks(Kiv::Gameplay::LevelLogicRunContext& context);

} // namespace RoomQueries

// The price charged for a base price: floor(m x base x factor) as above. A
// base of 0 costs 0; a product that is not finite or lies beyond the int
// range is held at INT32_MIN or INT32_MAX (NaN at INT32_MAX: an unknown
// price is never free).
int32_t effectivePrice(int32_t base);
// The conversion effectivePrice ends with, for a multiplier and factor known.
int32_t saturatedPrice(int32_t base, float multiplier, float factor);

} // namespace Kiv::Solvane
