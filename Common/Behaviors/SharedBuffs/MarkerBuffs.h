#pragma once
// The shared spawn, portal and marker buffs: empty markers, portal and
// teleport effects, the team ring, the ground and spawn warnings, the dash
// markers and the crate-breaking narrative hook.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CBuff;
class EvalContext;
}

namespace Kiv::Solvane::MarkerBuffs {

constexpr uint32_t kFriendlyRing = 0xffff3226; // (38, 50, 255, 255)
constexpr uint32_t kHostileRing = 0xff0000ff;  // (255, 0, 0, 255)

// The ring colour: friendly when the bearer's team is the local player's
// (and set), hostile otherwise; packed alpha << 24 | blue << 16 | green << 8
// | red.
uint32_t teamColour(const Kiv::Gameplay::CActor* bearer);
// The warning's fade for the time t since it started of its full duration:
// in over the first 0.25 s, out over the last 0.25 s.
float spawnWarningFade(float t, float duration);
// The alpha: fade squared times (0.4 + 0.6 q), q the triangle wave of the
// world time (0 to 0.4 and back over 0.8 s).
float spawnWarningAlpha(float t, float duration, float worldTime);
// The warning radius of a family member for its integer override n.
float spawnWarningRadius(const float (&radii)[3], int32_t n);
// Runs the mortar marker's end phase unless it ran already for this buff.
bool claimEndPhase(Kiv::Gameplay::EvalContext& context);

// The builders of the group's definitions (the markers have none).
void buildPortalOutFx(Kiv::Gameplay::CBuff* buff);
void buildPortalOutToMinibossFx(Kiv::Gameplay::CBuff* buff);
void buildPortalOutToBossFx(Kiv::Gameplay::CBuff* buff);
void buildPortalTaken(Kiv::Gameplay::CBuff* buff);
void buildExitingBreakRoom(Kiv::Gameplay::CBuff* buff);
void buildDebugMarker(Kiv::Gameplay::CBuff* buff);
void buildActorTeleported(Kiv::Gameplay::CBuff* buff);
void buildTeamRing(Kiv::Gameplay::CBuff* buff);
void buildMortarMarker(Kiv::Gameplay::CBuff* buff);
void buildDashMarker(Kiv::Gameplay::CBuff* buff);
void buildDashAttackSwap(Kiv::Gameplay::CBuff* buff);
void buildThornWarning(Kiv::Gameplay::CBuff* buff);
void buildQuellsynWarning(Kiv::Gameplay::CBuff* buff);
void buildGrimVelkWarning(Kiv::Gameplay::CBuff* buff);
void buildBrokeACrate(Kiv::Gameplay::CBuff* buff);
void buildSelfDestructWarning(Kiv::Gameplay::CBuff* buff);
void buildExplosiveMarker(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::MarkerBuffs
