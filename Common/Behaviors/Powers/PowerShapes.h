#pragma once
// The shapes every hero power family builds its definitions from, while a
// power buff builds (the scratch arena open): the element tags, the
// while-held skeleton, the nested choice by level, the damage triggers and
// the power counter of a buff.
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Helpers/BuffDefinition.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace Kiv::Gameplay {
class BlockCondition;
class BuffScript;
class CBuff;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::PowerShapes {

// The tags a power hands its slot-effect buffs, so that the hero's attack
// shows the element (FNV-1a of the tag word).
namespace ElementTag {
constexpr uint32_t kAstralDark = Kiv::Base::hashFnv1a("AstralDark");
constexpr uint32_t kAstralLight = Kiv::Base::hashFnv1a("AstralLight");
constexpr uint32_t kFire = Kiv::Base::hashFnv1a("Fire");
constexpr uint32_t kMetal = Kiv::Base::hashFnv1a("Metal");
constexpr uint32_t kNinja = Kiv::Base::hashFnv1a("Ninja");
constexpr uint32_t kOoze = Kiv::Base::hashFnv1a("Ooze");
constexpr uint32_t kZhelk = Kiv::Base::hashFnv1a("Zhelk");
constexpr uint32_t kWater = Kiv::Base::hashFnv1a("Water");
} // namespace ElementTag

// The family categories are the buff categories of the prologue.
namespace FamilyCategory = BuffCategory;

// The power count trackers and slot-effect buffs the skeleton applies.
namespace HeldBuffs {
constexpr const char* kTrackerAstral = "Buff_PowerCountTracker_Astral";
constexpr const char* kTrackerDark = "Buff_PowerCountTracker_Dark";
constexpr const char* kTrackerLight = "Buff_PowerCountTracker_Light";
constexpr const char* kEffectPrimary = "Buff_Effect_Primary";
constexpr const char* kEffectStrike = "Buff_Effect_Strike";
constexpr const char* kEffectDash = "Buff_Effect_Dash";
constexpr const char* kEffectSpecial = "Buff_Effect_Special";
constexpr const char* kEffectTool = "Buff_Effect_Tool";
} // namespace HeldBuffs

// One application of the while-held operation: the buff on the bearer,
// carrying the power's element tag as its first id override when tagged.
struct Held {
    const char* mpBuff;
    bool mbTagged = false;
};

// The power skeleton: a while-held operation (restart as given) applying the
// buffs in order to the bearer; a tag of 0 is passed to no buff. The
// operation, so the caller may add blocks behind; null without memory.
Kiv::Gameplay::BuffScript* appendWhileHeld(Kiv::Gameplay::CBuff* buff, uint32_t elementTag,
                                           std::initializer_list<Held> held, bool restart = false);

// The nested choice by level: If (level >= 3) then [variant 3] else [If
// (level >= 2) then [variant 2] else [If (level >= 1) then [variant 1]]].
// `condition(n)` makes the has-buff test for minimum n stacks and
// `variant(n)` the chain of level n; below level 1 nothing runs.
template <class Condition, class Variant>
Kiv::Gameplay::BuildingBlockList appendLevelLadder(Condition condition, Variant variant);
// The ability form with "AB_If" appended to the timeline.
template <class Condition, class Variant>
void appendLevelLadder(Kiv::Gameplay::Timeline& timeline, Condition condition, Variant variant);

// The damage triggers with their filters (a zero mask tests nothing):
// before the damage is calculated, optionally only where the bearer is its
// source or its target; and after the bearer dealt it (amount above 0).
Kiv::Gameplay::PreDamageTrigger preDamage(uint64_t allOf, uint64_t anyOf, uint64_t noneOf, bool sourceIsBearer,
                                          bool targetIsBearer);
Kiv::Gameplay::DealDamageTrigger dealtDamage(uint64_t allOf, uint64_t anyOf, uint64_t noneOf);

// The flag word of the damage powers deal themselves, which power
// triggers exclude.
constexpr uint64_t kPowerDamageFlags = 0x402c0000;

// The buff's power counter (its own integer variable kBuffVar_Aux):
// nothing when the buff has none, which is not the same as 0.
std::optional<int32_t> powerCounter(const Kiv::Gameplay::CBuff* buff);
// The running buff's counter, 0 when missing.
int32_t powerCounterOrZero(Kiv::Gameplay::EvalContext& context);
// The condition callback of a one-time step: the counter is missing or
// below 1.
bool powerCounterUnset(Kiv::Gameplay::EvalContext& context);

} // namespace Kiv::Solvane::PowerShapes

#include "Common/Behaviors/Powers/PowerShapes.inl"
