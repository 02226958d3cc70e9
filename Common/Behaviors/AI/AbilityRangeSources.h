#pragma once
// Float value sources of the bot trees' target nodes: the current range of
// one named ability of the actor whose tree is ticking (0 when it lacks the
// ability or an ability set), and two constants of the goal area. Each has
// the context-callback shape, so a range changed at run time is seen at the
// next evaluation.
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class BehaviorTreeContext;
}

namespace Kiv::Solvane {

using RangeSource = Kiv::Gameplay::ValueWord (*)(Kiv::Gameplay::BehaviorTreeContext& context);

Kiv::Gameplay::ValueWord meleeAttackRange(Kiv::Gameplay::BehaviorTreeContext& context);      // "Attack_Melee"
Kiv::Gameplay::ValueWord specialMeleeRange(Kiv::Gameplay::BehaviorTreeContext& context);     // "Attack_Melee_Special"
Kiv::Gameplay::ValueWord rangedAttackRange(Kiv::Gameplay::BehaviorTreeContext& context);     // "Attack_Ranged"
Kiv::Gameplay::ValueWord specialRangedRange(Kiv::Gameplay::BehaviorTreeContext& context);    // "Attack_Ranged_Special"
Kiv::Gameplay::ValueWord ultimateRange(Kiv::Gameplay::BehaviorTreeContext& context);         // "Ultimate"
Kiv::Gameplay::ValueWord targetedDashRange(Kiv::Gameplay::BehaviorTreeContext& context);     // "Attack_Dash_Targeted"
Kiv::Gameplay::ValueWord locationDashRange(Kiv::Gameplay::BehaviorTreeContext& context);     // "Attack_Dash_Location"
Kiv::Gameplay::ValueWord allyGroupCastRange(Kiv::Gameplay::BehaviorTreeContext& context);    // "Ally_Cast_Group_A"
Kiv::Gameplay::ValueWord allyTargetedCastRange(Kiv::Gameplay::BehaviorTreeContext& context); // "Ally_Cast_Targeted_A"

// The radius of a bot's goal area, 18.0.
Kiv::Gameplay::ValueWord goalAreaRadius(Kiv::Gameplay::BehaviorTreeContext& context);
// The spread of the main-objective goal point, 14.4.
Kiv::Gameplay::ValueWord goalSpreadSource(Kiv::Gameplay::BehaviorTreeContext& context);

// The current range of the ability (by its name's hash) of the context's
// actor; 0 without it.
float abilityRangeOf(Kiv::Gameplay::BehaviorTreeContext& context, uint32_t abilityId);

// A typed value that evaluates the source.
Kiv::Gameplay::TypedValue32 sourceValue(RangeSource source);

} // namespace Kiv::Solvane
