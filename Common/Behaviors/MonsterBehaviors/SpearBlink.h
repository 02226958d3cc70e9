#pragma once
// The spear fighter's blink-to abilities: the fighter vanishes in smoke,
// reappears near its target while still hidden and queues a follow-up
// attack of its own unit. Far blinks land 8 beyond the target as seen from
// the fighter, turned up to 90 degrees either way; close blinks land 2.5
// beyond it, from 3 degrees to one side to 30 to the other. The landing
// point is made reachable on the fighter's navigation mesh (stepping back
// toward the fighter 1 unit at a time, else the fighter's own position).
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::SpearBlink {

constexpr float kFarDistance = 8.0f;
constexpr float kCloseDistance = 2.5f;
constexpr float kQueueRadius = 20.0f;

// The 22-element blink timeline queueing the ability of the hash.
void build(Kiv::Gameplay::CAbility* ability, uint32_t followUp, bool close);

// The turn of one blink in radians from one draw of the C library's
// generator (0 to 2^31 - 1).
float farAngle(int draw);
float closeAngle(int draw);
// The point `distance` beyond the target as seen from the caster, turned by
// `angle` about the vertical; a caster on its target (squared distance
// below 1e-4) looks along +z.
Kiv::Math::Vector3 blinkPoint(const Kiv::Math::Vector3& caster, const Kiv::Math::Vector3& target, float angle,
                              float distance);

// The teleport's callbacks: the destination (one draw each run) and the
// caster's own ground facing (the default ground direction when it has
// none).
void farDestination(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner,
                    Kiv::Gameplay::CActor* actor, Kiv::Math::Vector2* out);
void closeDestination(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner,
                      Kiv::Gameplay::CActor* actor, Kiv::Math::Vector2* out);
void keepFacing(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner, Kiv::Gameplay::CActor* actor,
                Kiv::Math::Vector2* out);

} // namespace Kiv::Solvane::SpearBlink
