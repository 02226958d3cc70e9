#pragma once
// The feral rat: a short lunging bite, and a headbutt it sets up by chasing
// its target. Three abilities, one buff and one shot, linked at start-up in
// the unit's table order. Every wait, animation rate and dash speed follows
// the enemy attack-time scale; the bite's reach follows the run's reach
// modifier.
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class BlockContextRef;
class CAbility;
class CActor;
class CBuff;
class CShot;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::FeralRat {

constexpr const char* kMelee = "FeralRat_Attack_Melee";
constexpr const char* kSelfProjectile = "Feral_Headbutt_Attack_SelfProjectile";
constexpr const char* kPursuer = "Buff_Feral_Headbutt_Pursuer";
constexpr const char* kLunge = "FeralRat_Attack_Headbutt_Lunge";
constexpr const char* kPursue = "FeralRat_Attack_Headbutt_Pursue";

constexpr float kPursuitStopDistance = 2.0f;
constexpr float kPursuitSpeed = 5.0f;

// Element appenders: one record per element in the fixed order of the
// timeline (17, 11 and 16 records); a null record gives its element the
// defaults, an element that cannot be made is left out.
uint32_t appendMeleeElements(Kiv::Gameplay::Timeline& list, std::span<const void* const> records);
uint32_t appendLungeElements(Kiv::Gameplay::Timeline& list, std::span<const void* const> records);
uint32_t appendPursueElements(Kiv::Gameplay::Timeline& list, std::span<const void* const> records);

// The builders.
void buildMelee(Kiv::Gameplay::CAbility* ability);
void buildLunge(Kiv::Gameplay::CAbility* ability);
void buildPursue(Kiv::Gameplay::CAbility* ability);
void buildPursuer(Kiv::Gameplay::CBuff* buff);
void buildSelfProjectile(Kiv::Gameplay::CShot* shot, void* presentation);

// The pursuit's end: the rat stopped moving, its target is gone (or was
// never set), or the target stands within 2.0 over the ground.
bool pursuitDone(Kiv::Gameplay::TimelineContext& context);
// The queued lunge's aim: the ability's target position (the actor's own
// without an ability).
void targetPositionOut(const Kiv::Gameplay::BlockContextRef& context, Kiv::Gameplay::CActor* actor,
                       Kiv::Math::Vector3& position);

// The unit's records by kind, in link order.
struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::FeralRat
