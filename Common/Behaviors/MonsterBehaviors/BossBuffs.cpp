/*
 * Builds the shared parts of boss state buffs by appending operations, meaning a trigger with
 * building blocks under it, to the buff passed in. Nothing takes effect while these functions run;
 * the blocks act later, when their trigger fires. The small append functions fill one parameter
 * record and hang it under one trigger, and the two post-boss builders call three of them in a
 * row. The persistent set instead gathers its blocks under a single while-active operation, and
 * the hit impacts go to a caller's block list rather than to a buff.
 */
#include "Common/Behaviors/MonsterBehaviors/BossBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::BossBuffs {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {
constexpr uint8_t kHealth = 0;
constexpr uint8_t kMaximumHealth = 1;
constexpr uint32_t kMultiplierSlot = 2;
} // namespace

void appendMaximumHealth(G::CBuff* buff, float share)
{
    G::ModifyAttributeParams record;
    record.mTargets = G::kTargetsOwner;
    record.mMode = G::ModifyAttributeParams::kModeSlot;
    record.mAttributeIndex = kMaximumHealth;
    record.mSlot = kMultiplierSlot;
    record.mValue = G::makeFloatValue(share);
    Steps::block(Steps::operation(buff, G::WhileActiveTrigger()), G::BB_ModifyAttribute::kHash, &record);
}

void appendRefill(G::CBuff* buff)
{
    G::BuffModifyResourceParams health;
    health.mTargets = G::kTargetsOwner;
    health.mAttributeIndex = kHealth;
    // The amount is a fixed large number and is not derived from the bearer's maximum, so the same
    // refill serves both boss strengths.
    health.mAmount = G::makeFloatValue(9999999.0f);
    Steps::block(Steps::operation(buff, G::OnApplyTrigger()), G::BB_ModifyResource::kHash, &health);
}

void appendDamageShare(G::CBuff* buff, float term)
{
    G::PreDamageTrigger dealt;
    // Limits the trigger to hits where the bearer is the attacker; without it, hits the bearer
    // takes would not be filtered out.
    dealt.mFilter.mbAttackerIsBearer = 1;
    ModifyValueParams power;
    power.clear();
    power.setOp2(G::makeFloatValue(term));
    Steps::block(Steps::operation(buff, dealt), hashFnv1a("BB_ModifyDamageInstance"), &power);
}

void buildPostBoss(G::CBuff* buff)
{
    appendMaximumHealth(buff, 0.1f);
    appendRefill(buff);
    appendDamageShare(buff, 0.1f);
}

void buildPostBossStrong(G::CBuff* buff)
{
    // Differs from the normal boost in health alone: 0.3 instead of 0.1, with the same damage term
    // of 0.1.
    appendMaximumHealth(buff, 0.3f);
    appendRefill(buff);
    appendDamageShare(buff, 0.1f);
}

void appendPersistentSet(G::CBuff* buff, int32_t healthRow, std::span<const char* const, 6> others)
{
    // One operation carries all eight blocks, so the seven buffs and the hidden plaque share one
    // trigger. It is checked here because it is reused below.
    G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger());
    if (!held)
        return;
    G::ApplyBuffParams scaling = Steps::bearerApply(hashFnv1a("Buff_ActorScaling_HealthCalculator"));
    scaling.mIntParam1 = G::makeIntValue(healthRow);
    scaling.mIntParam2 = G::makeIntValue(0);
    Steps::block(held, G::BB_ApplyBuff::kHash, &scaling);
    for (const char* name : others) {
        const G::ApplyBuffParams apply = Steps::bearerApply(hashFnv1a(name));
        Steps::block(held, G::BB_ApplyBuff::kHash, &apply);
    }
    const G::HidePlaqueParams hidden{255, 0};
    Steps::block(held, hashFnv1a("BB_HidePlaque"), &hidden);
}

void appendHitImpacts(Kiv::Gameplay::BuildingBlockList& list, float red, float green, float blue)
{
    Kiv::Gameplay::PfxParams impact;
    impact.setPath("build://Effects/CombatCommon/Impacts/Impact_Hit_Generic/Impact_Hit_Generic.pfx")
        .setJoint("Chest")
        .setFollow(true);
    impact.setColorFloat(red, green, blue);
    Steps::pfx(list, impact);
    Kiv::Gameplay::PfxParams text;
    // Unlike the chest impact, the text does not follow its joint.
    text.setPath("build://Effects/CombatCommon/Impacts/Text_Impact.pfx").setJointHash("Plaque").setFollow(false);
    text.setColorFloat(1.0f, 0.1f, 0.0f);
    text.setRadius(9.0f);
    Steps::pfx(list, text);
}

} // namespace Kiv::Solvane::BossBuffs
