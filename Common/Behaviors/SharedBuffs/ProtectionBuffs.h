#pragma once
// The protection and visibility buffs: invulnerability and intangibility
// (counted in the bearer's script memory, so overlapping windows of any
// names keep the bearer protected until the last one ends), undying and
// immovable (plain state bits), stun immunity and the mobility lockout
// (markers), raised stance, the movement lock, and hiding of the mesh and of
// the plaque. None has a duration of its own; most extend themselves when
// applied again. The shared-buff unit links them by name.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class EvalContext;
}

namespace Kiv::Solvane::ProtectionBuffs {

// The bearer's counters; the actor delegate keeps the invulnerable and
// intangible state bits equal to (count > 0).
constexpr uint32_t kInvulnerableCount = 0x6b2a5605;
constexpr uint32_t kIntangibleCount = 0x96ece235;
// The attribute the raised stance adds to, an id of the attribute schema.
constexpr uint8_t kAttributeStance = 32;

// Counter changes: only where the context simulates, through the replicated
// script-variable action (so every peer's counts follow the simulating one).
void addInvulnerable(Kiv::Gameplay::EvalContext& context);
void removeInvulnerable(Kiv::Gameplay::EvalContext& context);
void addIntangible(Kiv::Gameplay::EvalContext& context);
void removeIntangible(Kiv::Gameplay::EvalContext& context);
// State bits: wherever the buff's operations run, not replicated.
void setUndying(Kiv::Gameplay::EvalContext& context);
void clearUndying(Kiv::Gameplay::EvalContext& context);
void setImmovable(Kiv::Gameplay::EvalContext& context);
void clearImmovable(Kiv::Gameplay::EvalContext& context);

// Builders, one per shape (several names share some).
void buildLockMovement(Kiv::Gameplay::CBuff* buff);
void buildExpandOnly(Kiv::Gameplay::CBuff* buff);
void buildUndyingInternal(Kiv::Gameplay::CBuff* buff);
void buildUndying(Kiv::Gameplay::CBuff* buff);
void buildInvulnerability(Kiv::Gameplay::CBuff* buff);
void buildImmovable(Kiv::Gameplay::CBuff* buff);
void buildIncreaseStance(Kiv::Gameplay::CBuff* buff);
void buildHideMesh(Kiv::Gameplay::CBuff* buff);
void buildHideMeshInternal(Kiv::Gameplay::CBuff* buff);
void buildHidePlaqueInternal(Kiv::Gameplay::CBuff* buff);
void buildHidePlaque(Kiv::Gameplay::CBuff* buff);
void buildIntangibility(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::ProtectionBuffs
