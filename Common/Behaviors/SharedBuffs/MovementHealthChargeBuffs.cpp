/*
 * Pairs triggers with blocks and parameter records, through the Steps helpers, to give a buff its
 * operations. The speed builders fix their value while the buff is being built, from its overrides
 * or a constant, and share one function that adds the change. The health cost instead leaves a
 * callback in its record, so the bearer's upgrade stacks are read when the amount is evaluated.
 * The special refund sets two triggers against each other, and whichever fires first cancels the
 * buff.
 */
#include "Common/Behaviors/SharedBuffs/MovementHealthChargeBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::MovementHealthChargeBuffs {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint8_t kBearer = 2;
constexpr uint8_t kHealth = 0;
constexpr uint8_t kHealthMax = 1;
constexpr uint8_t kMoveSpeed = 2;
constexpr uint32_t kSpeedChannel = 1;

// Design entries of the two upgrades that soften the cost.
constexpr uint32_t kRejuvenationEntry = 0x6a5130c1;
constexpr uint32_t kSealEntry = 0x15f143c3;
// Each upgrade has two keys: the entry above finds its design numbers, this hash of the buff's
// name counts its stacks. If the buff is renamed, the string must follow, or the count looks for
// the old name.
constexpr uint32_t kRejuvenation = hashFnv1a("Buff_PermaUpgrade_Combat_005_AstralRejuvenation");
constexpr uint32_t kSeal = hashFnv1a("Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal");

constexpr uint32_t kSpecialSlot = 0xd940d530; // "special"
constexpr uint32_t kDamageMoment = hashFnv1a("SpecialAbility_DamageTrigger");

float entryWord(uint32_t key, uint32_t word)
{
    // Fields are numbered in 32-bit words while the read takes a byte offset: word 18 is byte 72,
    // words 20 and 21 are bytes 80 and 84.
    const DesignRecord record = DesignRows::anyRecord(0, key);
    return record.readF32(word * 4);
}

int32_t stacksOn(G::CActor* actor, uint32_t buff)
{
    // A null actor or a negative count gives 0, so the cost formula never multiplies by a negative
    // number of stacks.
    const int32_t count = actor ? G::getBuffStacks(actor, buff) : 0;
    return count < 0 ? 0 : count;
}

G::ValueWord healthCostOfBearer(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const float cost = healthCost(stacksOn(bearer, kRejuvenation), stacksOn(bearer, kSeal),
                                  entryWord(kRejuvenationEntry, 18), entryWord(kSealEntry, 20),
                                  entryWord(kSealEntry, 21));
    return G::ValueWord::ofFloat(cost);
}

// The change hangs on a while-active trigger, so the builders add no end operation to take it
// back.
void speedChange(G::CBuff* buff, uint32_t mode, uint32_t channel, float value)
{
    G::ModifyAttributeParams record;
    record.mTargets = kBearer;
    record.mMode = mode;
    record.mAttributeIndex = kMoveSpeed;
    record.mSlot = channel;
    record.mValue = G::makeFloatValue(value);
    Steps::block(Steps::operation(buff, G::WhileActiveTrigger()), G::BB_ModifyAttribute::kHash, &record);
}

void doNothing(G::EvalContext&) {}

} // namespace

float healthCost(int32_t rejuvenationStacks, int32_t sealStacks, float perStackA, float firstB, float perExtraB)
{
    // The first seal stack has a value of its own, hence the minus 1 for the rest. With 3 seal
    // stacks, 0.1 for the first and 0.05 per extra, the base is 0.1 + 0.05 x 2 - 0.67 = -0.47; 2
    // rejuvenation stacks at 0.05 then bring the result to -0.37.
    const float base =
        sealStacks < 1 ? -0.67f : firstB + perExtraB * static_cast<float>(sealStacks - 1) - 0.67f;
    return perStackA * static_cast<float>(rejuvenationStacks) + base;
}

void buildHealthCost(G::CBuff* buff)
{
    G::BuffModifyResourceParams record;
    record.mTargets = kBearer;
    record.mAttributeIndex = kHealth;
    record.mScalingAttributeIndex = kHealthMax;
    record.mAmount.setCallback(&healthCostOfBearer);
    // The callback returns a fraction, which is scaled by the bearer's maximum health: -0.67 with
    // a maximum of 100 takes 67 health.
    record.mScaleSource = G::kScaleByBearer;
    Steps::block(Steps::operation(buff, G::OnApplyTrigger()), G::BB_ModifyResource::kHash, &record);
}

void buildSelfSlow(G::CBuff* buff)
{
    // The override holds the slowdown as a positive number, so 0.3 reaches the attribute as -0.3.
    if (buff)
        speedChange(buff, G::ModifyAttributeParams::kModeSlot, kSpeedChannel, -Steps::firstFloatOverride(buff));
}

void buildSelfSpeed(G::CBuff* buff)
{
    if (!buff)
        return;
    // An integer override of exactly 1 selects override mode with slot 0; other values use the
    // slot mode and channel that the slow and the pacing use too.
    const float value = Steps::firstFloatOverride(buff);
    if (Steps::firstIntOverride(buff) == 1)
        speedChange(buff, G::ModifyAttributeParams::kModeOverride, 0, value);
    else
        speedChange(buff, G::ModifyAttributeParams::kModeSlot, kSpeedChannel, value);
}

void buildAssertOnTimeout(G::CBuff* buff)
{
    G::CallbackBlockParams record{&doNothing};
    Steps::block(Steps::operation(buff, G::OnTimeOutTrigger()), hashFnv1a("BB_Callback"), &record);
}

void buildPacing(G::CBuff* buff)
{
    if (buff)
        speedChange(buff, G::ModifyAttributeParams::kModeSlot, kSpeedChannel, 0.2f);
}

// A dash while the buff runs gives one charge back and then cancels the buff, so a second dash
// refunds nothing.
void buildRefundSpecial(G::CBuff* buff)
{
    G::BuffScript* dash = Steps::operation(buff, G::AbilityActivateTrigger::fromHash(hashFnv1a("dash")));
    G::ModifyAbilityChargeParams refund;
    refund.setAbility(kSpecialSlot);
    refund.setAdd(1.0f);
    Steps::block(dash, hashFnv1a("BB_ModifyAbilityCharge"), &refund);
    Steps::block(dash, hashFnv1a("BB_CancelThisBuff"), nullptr);
    // Once the damage moment is reached the special counts as used: the buff goes without a
    // refund, and a later dash finds nothing to trigger.
    G::BuffScript* moment = Steps::operation(buff, G::CustomEventTrigger::fromHash(kDamageMoment));
    Steps::block(moment, hashFnv1a("BB_CancelThisBuff"), nullptr);
}

} // namespace Kiv::Solvane::MovementHealthChargeBuffs
