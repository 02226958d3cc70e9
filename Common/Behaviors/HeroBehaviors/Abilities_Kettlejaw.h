#pragma once
// Kettlejaw's attacks: the chain ability and its three shooting steps (or
// shotgun blasts with the shotgun mastery), the dash attack with its trigger
// and confirmation buff, the main-combo slowdown, the five shots of the
// chain and dash attack, and the special: twelve volleys at marked or near
// enemies (or at random locators), its slowdown, the marks and the two
// special shots. The definitions link at start-up.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CActor;
class TimelineContext;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Kettlejaw {

// Script memory keys.
constexpr uint32_t kComboStepIndex = 0xde46986f;
constexpr uint32_t kShotStage = 0x5286b75b;
constexpr uint32_t kSpecialShotCount = 0xeb8a6f6b;
constexpr uint32_t kSpecialVolleyParity = 0xcc5e302d;

// The draws, from the values the random source gave (0 to 2^31 - 1):
// the bullet spread -9 + r x 9 / 2^30 degrees;
float bulletSpreadOf(uint32_t r);
// the special shot's angle: odd sign draw negative, magnitude 90 + 240 x r /
// 2^31 degrees;
float specialShotAngleOf(uint32_t signDraw, uint32_t r);
// a random locator: x and z offsets -7.5 + r x 15 / 2^31 from the hero, the
// height twice the hero's;
Kiv::Math::Vector3 randomLocatorPositionOf(const Kiv::Math::Vector3& hero, uint32_t r1, uint32_t r2);
// the lobbed shot's side angle (radians) and elevation divisor;
struct Arc {
    float mSide;
    float mDivisor;
};
Arc lobbedArcOf(uint32_t r1, uint32_t r2);
// the direct special shot's start speed 20 + 5 x r / 2^30.
float directStartSpeedOf(uint32_t r);

// The dash shot's locator: "Shot_ChainGun" after a step index 1 to 3, else
// "Shot_Default".
uint32_t dashShotLocatorFor(int32_t stepIndex);
// The splash radius: area x (1 + magnitude) with the area mastery, else area
// x 1.0 above stage 1 and x 0.5 otherwise.
float splashRadius(float area, int32_t stage, bool mastery, float magnitude);
// One special shot's damage: attack x 0.96 x (1 + M007 with the mastery) / 12.
float specialShotDamage(float attackSpecial, bool mastery, float magnitude);

// Value callbacks.
Kiv::Gameplay::ValueWord kettlejawBulletSpread(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord kettlejawSpecialShotAngle(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord kettlejawShotgunDamage(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord kettlejawShotgunFinisherDamage(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord kettlejawDashShotLocator(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord kettlejawPriorityMarkRemaining(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 kettlejawRandomLocatorPosition(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 kettlejawFirstSelectedPosition(Kiv::Gameplay::TimelineContext& context);

// Filters: enemies of the hero without "Buff_Marker_DoNotTarget" within 30
// and 10 degrees of the facing; within 15 all around; the shotgun's cone (5,
// 45 degrees) and front circle (1.7 at 1.2 ahead) with 0.65 of a body; the
// area shot's splash around the shot; marked enemies within 200.
void kettlejawAutoAimCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void kettlejawBurstTargetCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void kettlejawShotgunCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void kettlejawShotgunFrontCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void kettlejawSplashCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void kettlejawPriorityMarkCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void kettlejawMarkedCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

void linkDefinitions();

// The mastery records whose values the kit reads.
std::span<const char* const> masteryRecordNames();

// The actor definitions the kit spawns.
std::span<const char* const> spawnedActors();

} // namespace Kiv::Solvane::Kettlejaw
