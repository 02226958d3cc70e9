#pragma once
// The pickup spawn service: a level logic that spawns one pickup actor per
// request. A requester sets the five request variables on the level, then
// raises the request event on the logic; the logic spawns the archetype
// near the position, locks the pickup for its first second, hands it the
// value and clears the request (the archetype stays).
#include "KivGameplay/Common/World/TypedValue.h"

#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::PickupSystem {

constexpr const char* kDefinitionName = "PickupSystem";
// The request event's name, as requesters raise it.
extern const char* const kSpawnRequestEventName;
constexpr uint32_t kSpawnRequestEvent = 0x8bd11029;
constexpr uint32_t LogicEvent_PickupSystemReset = 0xd7870675;
constexpr uint32_t LogicEvent_OnAllHeroesDown = 0xc13ae4d7;

// The request variables (level scope).
constexpr uint32_t kRogueVar_PickupSpawnX = 0x6cc58834;
constexpr uint32_t kRogueVar_PickupSpawnY = 0x6dc589c7;
constexpr uint32_t kRogueVar_PickupSpawnZ = 0x6ec58b5a;
constexpr uint32_t kRogueVar_PickupSpawnArchetype = 0xae8352ac;
constexpr uint32_t kRogueVar_PickupSpawnValue = 0xa8799122;

// How far from the requested position the pickup may land, and how long
// its spawn lock lasts.
constexpr float kScatterRadius = 1.5f;
constexpr float kSpawnLockSeconds = 1.0f;

// The request as it stands (read when the spawn runs).
Kiv::Math::Vector3 requestedPosition(Kiv::Gameplay::LevelLogicRunContext* first,
                                     Kiv::Gameplay::LevelLogicRunContext* second);
Kiv::Gameplay::ValueWord requestedArchetype(Kiv::Gameplay::LevelLogicRunContext* first,
                                            Kiv::Gameplay::LevelLogicRunContext* second);
Kiv::Gameplay::ValueWord requestedValue(Kiv::Gameplay::LevelLogicRunContext* first,
                                        Kiv::Gameplay::LevelLogicRunContext* second);

void build(Kiv::Gameplay::CLevelLogic* logic);

// Links the definition (once).
void linkDefinitions();

} // namespace Kiv::Solvane::PickupSystem
