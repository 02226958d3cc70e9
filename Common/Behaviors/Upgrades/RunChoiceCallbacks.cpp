#include "Common/Behaviors/Upgrades/RunChoiceCallbacks.h"

#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::RunChoices {

namespace G = Kiv::Gameplay;

namespace {

void markDamage(G::EvalContext& context, uint64_t bits)
{
    auto* damage = const_cast<G::DamageRecord*>(static_cast<const G::DamageRecord*>(context.mpDamageRecord));
    if (damage)
        damage->mFlags |= bits;
}

} // namespace

void markChainEnd(G::EvalContext& context) { markDamage(context, kDamageChainEnd); }
void markFlameDamage(G::EvalContext& context) { markDamage(context, kDamageFlame | kDamageElemental); }
void markWaterDamage(G::EvalContext& context) { markDamage(context, kDamageWater | kDamageElemental); }
void markElectricDamage(G::EvalContext& context) { markDamage(context, kDamageElectric | kDamageElemental); }

G::BuffScript* addAbilityTriggerPair(G::BuffScript* operation, const G::AbilityActivateTrigger& first,
                                     const G::AbilityActivateTrigger& second)
{
    if (!operation)
        return nullptr;
    operation->addTrigger(first);
    operation->addTrigger(second);
    return operation;
}

} // namespace Kiv::Solvane::RunChoices
