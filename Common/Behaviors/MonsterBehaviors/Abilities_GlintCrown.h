#pragma once
// The GlintCrown: a dual-sword robot with a barrier (attribute 18) besides
// its health. When damage empties the barrier it drops what it does and
// reboots for 4.5 s, marked "GC_DualSword_Rebooting", and comes back with
// the barrier full. It swipes, dash-attacks behind a self shot that rides
// with it, and lobs a five-volley barrage whose landings are marked on the
// ground. Ten definitions, linked at start-up in the unit's table order.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CAbility;
class CBuff;
class CShot;
class EvalContext;
class ShotTrigger;
class TimelineContext;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::GlintCrown {

constexpr const char* kRebootWatch = "GC_DualSword_RebootWatch";
constexpr const char* kRebooting = "GC_DualSword_Rebooting";
constexpr const char* kReboot = "GC_DualSword_Reboot";
constexpr const char* kDashShot = "GC_DualSword_DashShot";
constexpr const char* kBarrageShot = "GC_BarrageShot";

constexpr uint32_t kBarrier = 18;
constexpr uint32_t kBarrierMaximum = 19;
// The barrage shot's variables (keys as stored; no name is kept).
constexpr uint32_t kBarrageDamage = 0x2df7d460;
constexpr uint32_t kBarrageRadius = 0x3a8111d3;

// The timeline shapes: one record per element, in each shape's fixed order;
// a null record gives its element the defaults, an element that cannot be
// made is left out. Answers the number appended (0 for a wrong count).
enum class Shape : uint32_t { kSpawn, kDeath, kReboot, kVolley, kSwipe, kDashAttack, kCount };
std::span<const uint32_t> shapeKinds(Shape shape);
uint32_t appendElements(Kiv::Gameplay::Timeline& list, Shape shape, std::span<const void* const> records);
// "SB_SelectActorsFromFilter", "SB_Sound3D", "SB_DealDamage", "SB_Detonate"
// onto the trigger, blocks that cannot be made left out.
void impactBlocks(Kiv::Gameplay::ShotTrigger* trigger, const void* select, const void* sound, const void* damage,
                  const void* detonate);

// Other teams than the owner's in a circle 1.5 ahead of the owner, of the
// owner's attribute 28 as radius (nothing without an owner).
void frontCircleFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The shot's kBarrageDamage and kBarrageRadius; 0 when absent.
Kiv::Gameplay::ValueWord barrageDamage(Kiv::Gameplay::ShotContext& context);
Kiv::Gameplay::ValueWord barrageRadius(Kiv::Gameplay::ShotContext& context);
// The damage the bearer has taken this frame and not yet had written off
// its barrier and health (0 without a combat component). Damage is written
// after the hit's triggers have run, so the watch compares the barrier with
// it: the barrier a hit leaves is at most 0.0 when the barrier is at most
// this.
Kiv::Gameplay::ValueWord damageToBeTaken(Kiv::Gameplay::EvalContext& context);
// The owner's current maximum barrier, clamped to its bounds (0 without).
Kiv::Gameplay::ValueWord maxBarrier(Kiv::Gameplay::TimelineContext& context);
// The ability's target position (the owner's without an ability).
Kiv::Math::Vector3 targetPosition(Kiv::Gameplay::TimelineContext& context);

void buildRebootWatch(Kiv::Gameplay::CBuff* buff);
void buildSpawn(Kiv::Gameplay::CAbility* ability);
void buildDeath(Kiv::Gameplay::CAbility* ability);
void buildReboot(Kiv::Gameplay::CAbility* ability);
void buildBarrage(Kiv::Gameplay::CAbility* ability);
void buildSwipe(Kiv::Gameplay::CAbility* ability);
void buildDashAttack(Kiv::Gameplay::CAbility* ability);
void buildDashShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildBarrageShot(Kiv::Gameplay::CShot* shot, void* presentation);

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::GlintCrown
