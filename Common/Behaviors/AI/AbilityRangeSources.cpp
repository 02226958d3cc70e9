/*
 * Supplies ability ranges and two fixed distances as callbacks that a behavior tree can evaluate.
 * The named sources differ only in the hash they pass to rangeOf, which wraps the float from
 * abilityRangeOf in a ValueWord. sourceValue turns such a function into a typed value, and the
 * lookup runs anew at each evaluation, with no result cached here.
 */
#include "Common/Behaviors/AI/AbilityRangeSources.h"

#include "Common/Behaviors/AI/BotKitKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

using Kiv::Gameplay::BehaviorTreeContext;
using Kiv::Gameplay::ValueWord;

float abilityRangeOf(BehaviorTreeContext& context, uint32_t abilityId)
{
    Kiv::Gameplay::CActor* actor = context.owner();
    auto* set = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor) : nullptr;
    // The id goes through BotKitKeys first, so the ability looked up may have another id than the
    // one passed in. A missing actor, set or ability falls through as null to the 0 below.
    Kiv::Gameplay::CAbility* ability = set ? set->findAbility(BotKitKeys::resolve(*set, abilityId)) : nullptr;
    return ability ? ability->getRange() : 0.0f;
}

namespace {
// A RangeSource is a plain function pointer that takes only the context, so the ability id has to
// be fixed at compile time as a template argument.
template <uint32_t kId>
ValueWord rangeOf(BehaviorTreeContext& context)
{
    return ValueWord::ofFloat(abilityRangeOf(context, kId));
}
} // namespace

ValueWord meleeAttackRange(BehaviorTreeContext& c) { return rangeOf<Kiv::Base::hashFnv1a("Attack_Melee")>(c); }
ValueWord specialMeleeRange(BehaviorTreeContext& c) { return rangeOf<Kiv::Base::hashFnv1a("Attack_Melee_Special")>(c); }
ValueWord rangedAttackRange(BehaviorTreeContext& c) { return rangeOf<Kiv::Base::hashFnv1a("Attack_Ranged")>(c); }
ValueWord specialRangedRange(BehaviorTreeContext& c)
{
    return rangeOf<Kiv::Base::hashFnv1a("Attack_Ranged_Special")>(c);
}
ValueWord ultimateRange(BehaviorTreeContext& c) { return rangeOf<Kiv::Base::hashFnv1a("Ultimate")>(c); }
ValueWord targetedDashRange(BehaviorTreeContext& c) { return rangeOf<Kiv::Base::hashFnv1a("Attack_Dash_Targeted")>(c); }
ValueWord locationDashRange(BehaviorTreeContext& c) { return rangeOf<Kiv::Base::hashFnv1a("Attack_Dash_Location")>(c); }
ValueWord allyGroupCastRange(BehaviorTreeContext& c) { return rangeOf<Kiv::Base::hashFnv1a("Ally_Cast_Group_A")>(c); }
ValueWord allyTargetedCastRange(BehaviorTreeContext& c)
{
    return rangeOf<Kiv::Base::hashFnv1a("Ally_Cast_Targeted_A")>(c);
}

ValueWord goalAreaRadius(BehaviorTreeContext&) { return ValueWord::ofFloat(18.0f); }
ValueWord goalSpreadSource(BehaviorTreeContext&) { return ValueWord::ofFloat(14.4f); }

Kiv::Gameplay::TypedValue32 sourceValue(RangeSource source)
{
    Kiv::Gameplay::TypedValue32 value;
    // Stores the function itself and not its present result.
    BehaviorTreeContext::setCallback(value, source);
    return value;
}

} // namespace Kiv::Solvane
