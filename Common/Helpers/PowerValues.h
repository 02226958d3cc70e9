#pragma once
// The value callbacks that hero powers, mastery buffs and permanent upgrades
// bind into their buff definitions: tuning-row values by power level, the
// chance roll, upgrade values per stack, the scaled value of the metal power
// family, and the picking and cancelling of buffs named in design lists.
//
// The callbacks get the evaluation context of a buff: the buff running the
// block and its bearer. The power level is the bearer's stack count of a
// named level buff, or the buff's own stack count when none is named. Rows
// are read from definition pool 0 (see UpgradeValues.h: a missing row reads
// as all 0 with an Error line). Levels 1, 2 and 3 read their entry; any
// other level gives 0. Frame thread only.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class EvalContext;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane {

namespace PowerValues {

int32_t powerLevel(Kiv::Gameplay::EvalContext& context, uint32_t levelBuff);

// Entries 1-3: the chance, compared with one chance roll (always drawn).
bool chanceSucceeds(Kiv::Gameplay::EvalContext& context, uint32_t rowKey, uint32_t levelBuff);
// Entries 5-7, 9-11, 13-15, 17-19 and the ints 21-23.
float group1ByLevel(Kiv::Gameplay::EvalContext& context, uint32_t rowKey, uint32_t levelBuff);
float group2ByLevel(Kiv::Gameplay::EvalContext& context, uint32_t rowKey, uint32_t levelBuff);
float group3ByLevel(Kiv::Gameplay::EvalContext& context, uint32_t rowKey, uint32_t levelBuff);
float group4ByLevel(Kiv::Gameplay::EvalContext& context, uint32_t rowKey, uint32_t levelBuff);
int32_t intGroup5ByLevel(Kiv::Gameplay::EvalContext& context, uint32_t rowKey, uint32_t levelBuff);

// One draw of the game's random source as a unit value, lowered by the
// mastery luck row's entry 0 when the bearer carries the luck mastery.
float chanceRoll(Kiv::Gameplay::EvalContext& context);

// The stacks of the upgrade's buff on the actor times the upgrade's float
// 1, 2 or 3 (field 1 to 3; 0 for any other field or without an actor).
float upgradeValuePerStack(Kiv::Gameplay::CActor* actor, uint32_t upgradeKey, int32_t field);
int32_t upgradeValuePerStackInt(Kiv::Gameplay::CActor* actor, uint32_t upgradeKey, int32_t field);

struct MetalValue {
    float mValue;
    float mBase;
    float mBonus;
};
// Entry 12 of the row, raised by the bearer's quick-study, calibration and
// last-stand buffs (the last by missing health) and scaled by the ancient
// scroll's payload.
MetalValue metalScaledValue(Kiv::Gameplay::EvalContext& context, uint32_t rowKey);

// A value divided by a word of the named record: 0, with one Error line
// naming the record, when the divisor is at most 0 or the quotient is not
// finite.
float guardedQuotient(float numerator, float divisor, const char* recordName);

// The level-logic callback that sets the power counter (kBuffVar_Aux) to 0
// on every buff of the world that keeps one; answers 1 (go on).
uint32_t resetPowerCounters(Kiv::Gameplay::LevelLogicRunContext& context);

} // namespace PowerValues

// A permanent upgrade's values at its level L (the stack count of the buff
// its "PermaUpgrade" record names; 0 without it).
namespace PermaUpgrade {
// Vk x L (k = 1 to 3).
inline float levelValue(Kiv::Gameplay::CActor* actor, uint32_t upgradeKey, int32_t k)
{
    return PowerValues::upgradeValuePerStack(actor, upgradeKey, k);
}
// 0 at level 0; V1 x L when V2 is 0, else V1 + V2 x (L - 1); at most 1. A
// missing record gives 0.
float chance(Kiv::Gameplay::CActor* actor, uint32_t upgradeKey);
} // namespace PermaUpgrade

namespace PowerUpgrades {

// A buff of the upgradable-power list that the bearer carries, may upgrade
// (its progress gates) and has not yet at the entry's target stacks, picked
// with one draw among all such; 0 (and no draw) when there is none.
uint32_t pickUpgradable(Kiv::Gameplay::CActor* bearer);
uint32_t pickUpgradable(Kiv::Gameplay::EvalContext& context);
bool hasUpgradable(Kiv::Gameplay::EvalContext& context);
// The same pick as a buff-name value callback answers it.
Kiv::Gameplay::ValueWord pickedPower(Kiv::Gameplay::EvalContext& context);

// Cancels, in list order, every buff of the cancelable list that the bearer
// carries, each through one replicated cancel action.
void cancelListedBuffs(Kiv::Gameplay::CActor* bearer);
void cancelListedBuffs(Kiv::Gameplay::EvalContext& context);

} // namespace PowerUpgrades

} // namespace Kiv::Solvane
