#pragma once
// The Nibbots: robot mice that burrow out in packs (plain, shielded,
// artillery and mine variants), hop at their target with a hitbox on their
// body, and blow up when they die. Thirty-six abilities and seven shots,
// linked at start-up in the unit's table order; the definitions this unit
// does not script yet are linked with empty builders, so every name the
// data uses is found.
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CAbility;
class CActor;
class CShot;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::NibbotAbilities {

constexpr const char* kSpawn = "Nibbots_Spawn";
constexpr const char* kSpawnShielded = "Nibbots_Spawn_Shielded";
constexpr const char* kSpawnArtillery = "Nibbots_Spawn_Artillery";
constexpr const char* kSpawnArtilleryLight = "Nibbots_Spawn_ArtilleryLight";
constexpr const char* kSpawnMiniMine = "Nibbots_Spawn_MiniMine";
constexpr const char* kSpawnMegaMine = "Nibbots_Spawn_MegaMine";
constexpr const char* kDespawn = "GracefulDespawn_Nibbot";
constexpr const char* kDeath = "Nibbots_Death";
constexpr const char* kAttack = "Nibbots_Attack_Default";
constexpr const char* kSelfProjectile = "Nibbot_SelfProjectile";

// The unit's effect table, by position (1 to 29; 0 is unused).
constexpr uint32_t kEffectCount = 30;
extern const char* const kEffects[kEffectCount];

// The buffs the spawns leave on a Nibbot.
constexpr const char* kShieldForwardBuff = "Buff_Quellsyn_ShieldForward";
constexpr const char* kArtilleryBuff = "Buff_Quellsyn_Artillery";
constexpr const char* kMineBuff = "Buff_Quellsyn_Mine";
constexpr const char* kSelfDestructWarningBuff = "Buff_Quellsyn_SelfDestructWarning";

// The team whose shielded Nibbots carry no forward shield.
constexpr uint8_t kUnshieldedTeam = 1;

// Creates each element from its key and record and appends the created
// ones in order (an unregistered kind is left out); the number appended.
uint32_t appendNodes(Kiv::Gameplay::Timeline& list, std::initializer_list<AttackStep::ElementRecord> records);

// The builders.
void buildSpawn(Kiv::Gameplay::CAbility* ability);
void buildSpawnShielded(Kiv::Gameplay::CAbility* ability);
void buildSpawnArtillery(Kiv::Gameplay::CAbility* ability);
// `mineSize` is the mine buff's first integer: 1 for the mini mine, 0 for
// the mega mine.
void buildSpawnMine(Kiv::Gameplay::CAbility* ability, int32_t mineSize);
void buildDespawn(Kiv::Gameplay::CAbility* ability);
void buildAttack(Kiv::Gameplay::CAbility* ability);
void buildSelfProjectile(Kiv::Gameplay::CShot* shot, void* presentation);
void buildDeath(Kiv::Gameplay::CAbility* ability);
// Variant 1 NotReally, 2 MiniMine, 3 MegaMine, 4 Large, 5 Ultimate.
void buildSelfDestruct(Kiv::Gameplay::CAbility* ability, uint32_t variant);

// The self-destruct that plays: the variant itself for the mines (2, 3) or
// under the Mice portal, else 0 (the harmless fizzle).
uint32_t effectiveVariant(uint32_t variant, bool micePortal);

// Callbacks. The shielded spawn's test: the owner is on kUnshieldedTeam.
bool ownerOnUnshieldedTeam(Kiv::Gameplay::TimelineContext& context);
// The owner's position (the origin without one).
Kiv::Math::Vector3 ownerPosition(Kiv::Gameplay::TimelineContext& context);
// The death blast's query: every team but the Nibbot itself, centred on it,
// radius the first component of its ATTR_AREA_SPECIAL, bodies reaching in
// at 0.5 of their radius. Without an owner the query reaches nobody.
void deathFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::NibbotAbilities
