#pragma once
// The Nibbot artillery: the energy shell that arcs from the Nibbot's flower
// to its landing point, the shell steps that place a locator there, lay a
// zone on it and fire the shell so that it lands as the zone strikes, the
// landing points (a ring of three around the ability's target, or the
// target itself), and the four artillery pulses. The builders draw their
// sizes and delays and read the Pacing and Projection variables once, when
// the ability is built.
#include "Common/Blocks/AreaEffects.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CShot;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::NibbotArtillery {

using Kiv::Gameplay::TimelineElementList;

// ---- the shell ------------------------------------------------------------------
// Radius 0.4 (Nibbot_ArtilleryShot) or 0.25 (the light one); lifetime 2 s;
// the arc takes the second launch value as its flight time; on arrival the
// impact sound and the detonation, the impact effect sized by the first
// launch value. `presentation` is the spawn's ShotVisuals, or null.
constexpr float kShellLifetime = 2.0f;
void buildShell(Kiv::Gameplay::CShot* shot, void* presentation, float radius);

// ---- landing points -------------------------------------------------------------
// The back direction b: from the target toward the owner, divided by the
// three-dimensional length; else the owner's facing so divided; else (1, 0).
Kiv::Math::Vector2 backDirection(const Kiv::Math::Vector3& target, const Kiv::Math::Vector3& owner,
                                 const Kiv::Math::Vector3& facing);
// The point at radius r, turned by (cos, sin) from b, at the target's height.
Kiv::Math::Vector3 ringPointFrom(const Kiv::Math::Vector3& target, const Kiv::Math::Vector2& back, float radius,
                                 float cosine, float sine);

using PointFn = Kiv::Math::Vector3 (*)(Kiv::Gameplay::TimelineContext& context);
// The rings 1.8, 2.0, 2.2 and 4.0 (ring 0 to 3), points 0, 1, 2 at 0, 120
// and 240 degrees: the point callbacks of the ability's target position and
// its owner, read when the spawn runs. Null outside the twelve.
constexpr uint32_t kRingCount = 4;
constexpr float kRingRadii[kRingCount] = {1.8f, 2.0f, 2.2f, 4.0f};
PointFn ringPoint(uint32_t ring, uint32_t point);
// The ability's target position (the origin without an ability).
Kiv::Math::Vector3 targetPoint(Kiv::Gameplay::TimelineContext& context);

// One AB_SpawnActor of "*GenericEffectsLocator*" at the point, on the
// owner's team, joining the ability's selection.
TimelineElementList makeLocatorSpawn(PointFn point);

// ---- shell steps ----------------------------------------------------------------
// A drawn size: base x (0.85 + 0.3 U) as lo + U x span in single precision,
// from the draw r (U = r / 2^31); times 1.3 under Projection.
float drawnSize(float base, int32_t draw, bool projection);
// A later step's pre-spawn delay: 0.2 + 0.2 U.
float drawnDelay(int32_t draw);

struct ShellStep {
    PointFn mpPoint = nullptr;
    AreaEffectSpec mZone{};
    const char* mpShot = nullptr;
    float mImpactSize = 0.0f; // the first launch value
    float mFlightTime = 0.0f; // the second: warning + pre-spawn delay
};
// The step's zone request: the template, size, lifetime, warning, amount
// and pre-spawn delay; the rest as every step has them.
ShellStep shellStep(PointFn point, const char* zone, float size, float lifetime, float warning, float amount,
                    float delay, const char* shot, float impactFactor);

// The four elements of one step: the locator spawn, the zone's pre-spawn,
// the shell at the selected positions from "Beam_Start_Flower", the clear.
uint32_t appendShellStep(Kiv::Gameplay::Timeline& list, const ShellStep& step);
// The single-shell sound and one step (5); three steps behind the triple
// sound (13); six behind it (25).
uint32_t appendSingleShell(Kiv::Gameplay::Timeline& list, const ShellStep& step);
uint32_t appendTriple(Kiv::Gameplay::Timeline& list, const ShellStep (&steps)[3]);
uint32_t appendSalvo(Kiv::Gameplay::Timeline& list, const ShellStep (&steps)[6]);

// ---- the pulses -----------------------------------------------------------------
void buildPulseLight(Kiv::Gameplay::CAbility* ability);
void buildPulse(Kiv::Gameplay::CAbility* ability);
void buildPulseHeavy(Kiv::Gameplay::CAbility* ability);
void buildPulseMiniboss(Kiv::Gameplay::CAbility* ability);

} // namespace Kiv::Solvane::NibbotArtillery
