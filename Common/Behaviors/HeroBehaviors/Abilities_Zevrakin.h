#pragma once
// Zevrakin's attacks: the chain ability that picks the next step, the three
// chain steps and the dash attack (attack steps), the dash attack's
// confirmation buff, the special and the hitbox it carries along the hero.
// The definitions link at start-up; the callbacks are the file's own.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CActor;
class TimelineContext;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Zevrakin {

// The chain's script memory values and the effect and animation ids.
constexpr uint32_t kStepEffects[4] = {0xeeafd730, 0xf1afdbe9, 0xf0afda56, 0x4ae00a21};
constexpr uint32_t kStepAnimations[4] = {0x59513b73, 0x5a513d06, 0x5b513e99, 0xc003eb1d};
constexpr uint32_t kSpecialEffect = 0x4ae00a21;

// The lunge: at most 2.5 with "Buff_DashMarker" on the hero, else 1.5,
// ending 0.6 x ATTR_AREA_PRIMARY short of the target point.
float lungeMaximum(Kiv::Gameplay::CActor* hero);
Kiv::Gameplay::ValueWord zevrakinLunge(Kiv::Gameplay::TimelineContext& context);
// The hit areas: the 45 (dash: 22.5) degree cone of radius ATTR_AREA_PRIMARY
// around the hero's facing, and the circle of 1.7 centred 1.2 ahead.
void zevrakinAimedCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void zevrakinDashCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void zevrakinFrontCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The special's destination: 6.0 from the hero toward the ability's target
// point (three-dimensional); along the default forward when the two points
// coincide within 0.01.
Kiv::Math::Vector3 specialDestination(const Kiv::Math::Vector3& hero, const Kiv::Math::Vector3& target);
void zevrakinSpecialDestination(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* actor,
                                Kiv::Math::Vector3& out);
// The hitbox's damage: the owner's ATTR_ATTACK_SPECIAL truncated toward
// zero; 1.0 without an owner.
float specialDamage(Kiv::Gameplay::CActor* owner);
Kiv::Gameplay::ValueWord zevrakinSpecialDamage(Kiv::Gameplay::ShotContext& context);

// Links the file's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::Zevrakin
