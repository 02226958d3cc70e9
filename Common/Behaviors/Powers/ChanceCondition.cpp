#include "Common/Behaviors/Powers/ChanceCondition.h"

#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

namespace Kiv::Gameplay {

bool ChanceCondition::roll(float chance)
{
    const double r = static_cast<double>(static_cast<uint32_t>(Kiv::Base::drawRandom()) & 0x7fffffffu) / 2147483648.0;
    return r <= static_cast<double>(chance);
}

bool ChanceCondition::evaluate(TimelineContext& context) { return roll(evaluateFloat(mChance, context, nullptr)); }
bool ChanceCondition::evaluate(EvalContext& context) { return roll(evaluateFloat(mChance, context, nullptr)); }
bool ChanceCondition::evaluate(LevelLogicRunContext& context) { return roll(evaluateFloat(mChance, context, nullptr)); }
bool ChanceCondition::evaluate(ShotContext& context) { return roll(evaluateFloat(mChance, context, nullptr)); }

} // namespace Kiv::Gameplay
