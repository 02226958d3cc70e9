#pragma once
// The bits of an actor's 64-bit world flag word that the lifecycle, combat
// and state actions read and write.
#include <cstdint>

namespace Kiv::Gameplay {

constexpr uint64_t kActorFlagNetworked = 0x100;
constexpr uint64_t kActorFlagDead = 0x800;
constexpr uint64_t kActorFlagIgnoresDamage = 0x2000;
constexpr uint64_t kActorFlagKeepsOneHealth = 0x8000;
constexpr uint64_t kActorFlagSpawned = 0x20000;
constexpr uint64_t kActorFlagLocalPlayer = 0x100000;
constexpr uint64_t kActorFlagDisabled = 0x400000;

// The same word by the names content uses; set and cleared through
// Kiv::Gameplay::Component::setFlags, which tells the actor's direct children.
namespace ActorStateFlags {
constexpr uint64_t Dead = kActorFlagDead; // bit 11
constexpr uint64_t Invulnerable = 1ull << 13; // takes no damage
constexpr uint64_t Intangible = 1ull << 14; // left out of actor queries that do not admit it
constexpr uint64_t Undying = 1ull << 15; // health never drops below 1
constexpr uint64_t Immovable = 1ull << 16; // dash and knockback movement skip it
constexpr uint64_t Inactive = kActorFlagDisabled; // bit 22: created in entry state 0
constexpr uint64_t OnRadar = 1ull << 33;
constexpr uint64_t OnBossRadar = 1ull << 34;
// The radar icon of an actor on the radar, one bit each.
constexpr uint64_t RadarInteract = 1ull << 35;
constexpr uint64_t RadarShop = 1ull << 36;
constexpr uint64_t RadarDreamer = 1ull << 37;
constexpr uint64_t RadarDragon = 1ull << 38;
constexpr uint64_t RadarArtifact = 1ull << 39;
constexpr uint64_t RadarShimmering = 1ull << 40;
constexpr uint64_t RadarGauntlet = 1ull << 41;
constexpr uint64_t RadarSwapChar = 1ull << 42;
static_assert(Invulnerable == kActorFlagIgnoresDamage && Undying == kActorFlagKeepsOneHealth);
} // namespace ActorStateFlags

} // namespace Kiv::Gameplay
