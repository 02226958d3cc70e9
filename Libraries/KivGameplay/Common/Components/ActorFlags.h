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

} // namespace Kiv::Gameplay
