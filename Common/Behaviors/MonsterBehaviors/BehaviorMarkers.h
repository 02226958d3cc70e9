#pragma once
// The behaviour markers enemies, encounters and level logic tag actors with:
// the graceful despawn with its two triggers, the plaque controller that
// keeps an enemy's plaque hidden until its first hit, the untargetable
// marker, the dash marker whose reapplication only extends it, and the
// empty markers the behaviour trees test by name. Linked at start-up.
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CBuff;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::BehaviorMarkers {

constexpr const char* kGracefulDespawn = "Buff_GracefulDespawn";
constexpr const char* kGracefulDespawnMarker = "Buff_GracefulDespawn_Marker";
constexpr const char* kDespawnAbility = "GracefulDespawn";
constexpr const char* kDespawnActivated = "GracefulDespawnActivated";
// The despawn instance's own variable: 0 until the despawn ability reports
// that it started, then 1.
constexpr uint32_t kActivatedVariable = 0x67071e07;
// The custom event that sends spawned actors away at once.
constexpr uint32_t kSpawnedActorsLeave = 0x1e7e1c5f;
// The retry period of the despawn, and its first delay's base and spread
// (0.9 / 2^31 per unit of the draw).
constexpr float kRetryPeriod = 0.3f;
constexpr float kRetryDelayBase = 0.1f;
constexpr float kRetryDelaySpread = 4.1909515e-10f;
// The flag bit actor queries read as the permission to be targeted.
constexpr uint64_t kTargetableFlag = 0x400;

// The first retry delay of a despawn: the base for an immediate despawn,
// else the base plus the draw (0 to 2^31 - 1) times the spread, in single
// precision.
float retryDelay(bool immediate, int32_t draw);

// Callbacks of the markers (they act on every peer).
void clearBearerTargetable(Kiv::Gameplay::EvalContext& context);
void setBearerTargetable(Kiv::Gameplay::EvalContext& context);
// Where the context simulates, cancels the bearer's "Buff_HidePlaque" and
// then its "Buff_HidePlaque_Internal", replicated; elsewhere nothing.
void cancelHiddenPlaquesIfSimulated(Kiv::Gameplay::EvalContext& context);

void buildGracefulDespawn(Kiv::Gameplay::CBuff* buff);
void buildDespawnAfterDuration(Kiv::Gameplay::CBuff* buff);
void buildSpawnedActorStandard(Kiv::Gameplay::CBuff* buff);
void buildPlaqueController(Kiv::Gameplay::CBuff* buff);
void buildDoNotTarget(Kiv::Gameplay::CBuff* buff);
void buildDontDash(Kiv::Gameplay::CBuff* buff);

std::span<const Kiv::Gameplay::BuffDefinitionRecord> links();

} // namespace Kiv::Solvane::BehaviorMarkers
