#pragma once
// The training dummy: a target that cannot die or be pushed and that
// reacts to every hit. One buff, meant to stay on the dummy for its whole
// life, and the reaction ability the buff queues; linked at start-up.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CBuff;
class EvalContext;
struct CancelAbilitiesBlockParams;
struct QueueAbilityBlockParams;
struct SoundParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Dummy {

constexpr const char* kHitReactionBuff = "Buff_Dummy_Hit_Reaction";
constexpr const char* kHitReaction = "Dummy_Hit_Reaction";
constexpr float kRefillPeriod = 1.0f;

// 1 when the bearer's current health is at least its current maximum,
// else 0 (0 without a bearer or attributes: a missing dummy is not full).
Kiv::Gameplay::ValueWord isAtFullHealth(Kiv::Gameplay::EvalContext& context);

// "BB_CancelAbilities", "BB_Sound3D", "BB_QueueAbility", in this order.
void appendHitReactionBlocks(Kiv::Gameplay::BuildingBlockList& list,
                             const Kiv::Gameplay::CancelAbilitiesBlockParams& cancel,
                             const Kiv::Gameplay::SoundParams& sound,
                             const Kiv::Gameplay::QueueAbilityBlockParams& queue);
// AB_LockAbilities, AB_PlayAnimation, AB_Time, AB_LockAnimations,
// AB_ShakeMesh, AB_If, AB_LockAbilities: one record each (7), in this
// order; an element that cannot be made is left out.
uint32_t appendReactionElements(Kiv::Gameplay::Timeline& list, std::span<const void* const> records);

void buildHitReactionBuff(Kiv::Gameplay::CBuff* buff);
void buildHitReaction(Kiv::Gameplay::CAbility* ability);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
};
UnitLinks links();

} // namespace Kiv::Solvane::Dummy
