#pragma once
// The sewers level's own room walk: a fixed chain of rooms, each left
// through an exit portal that sends every hero to the next room's entrance.
// "RogueSewers_Common" keeps the active room and places its portal,
// "Buff_Sewers_ExitPortal" watches the portal for heroes and
// "Buff_Sewers_ExitToNewRoom" sends a hero to the active room's entrance.
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivBase/Math/Vector.h"

#include <span>
#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CActor;
class EvalContext;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::SewersRooms {

constexpr uint32_t kRogueVar_SewersActiveRoom = 0xfe9614e4;
constexpr uint32_t kRogueVar_SewersTransitionBusy = 0x14db0217;

constexpr uint32_t RogueSewers_LevelReady = 0x529b62d5;
constexpr uint32_t RogueSewers_PortalEntered = 0xe5730613;
constexpr uint32_t RogueSewers_SpawnExitPortal = 0xd73f6038;
constexpr uint32_t RogueSewers_RemoveExitPortals = 0xfbdfb26d;

constexpr int32_t kRoomCount = 23;

// The room's locator prefix; null outside the table.
const char* roomPrefix(int32_t index);
// FNV-1a of the prefix followed by the suffix; 0 outside the table (there
// is no room past the last one, so no portal and no teleport).
uint32_t roomLocatorHash(int32_t index, const char* suffix);

// The active room's exit and entrance locator hashes.
Kiv::Gameplay::ValueWord exitLocatorHash();
Kiv::Gameplay::ValueWord entranceLocatorHash();
// Moves the active room on by one and writes the move to standard output.
uint32_t advanceActiveRoom(Kiv::Gameplay::LevelLogicRunContext& context);
bool isTransitionBusy();

void heroFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void portalFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void portalTouchFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
bool hasSelection(Kiv::Gameplay::EvalContext& context);
bool isMobilityLocked(Kiv::Gameplay::EvalContext& context);
// The entrance whose hash the buff carries in its fourth integer: the
// actor's own position without a hash (no room named), nothing written
// without a level, the zero position for an unknown locator.
void entrancePosition(const Kiv::Gameplay::BlockContextRef& context, Kiv::Gameplay::CActor* actor,
                      Kiv::Math::Vector3& position);

// The actor definitions the Sewers rooms spawn.
std::span<const char* const> spawnedActors();

} // namespace Kiv::Solvane::SewersRooms
