/*
 * Compares a random draw with a chance, in the same way for four kinds of context through one
 * template.
 */
#include "Common/Behaviors/Powers/ChanceCondition.h"

#include "Common/Helpers/GameRandom.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

namespace Kiv::Gameplay {

bool ChanceCondition::decide(int draw, float chance)
{
    // The mask drops the sign bit, so r lies in [0, 1): a draw of 0x40000000 gives 0.5 and still
    // passes at p = 0.5.
    const double r = static_cast<double>(static_cast<uint32_t>(draw) & 0x7fffffffu) / 2147483648.0;
    return r <= static_cast<double>(chance);
}

bool ChanceCondition::roll(float chance) { return decide(Kiv::Solvane::GameRandom::draw(), chance); }

namespace {

template <class Context>
bool drawThenDecide(const TypedValue32& chance, Context& context)
{
    // A statement of its own fixes the order; as two arguments of one call, draw and evaluation
    // would be unsequenced.
    const int draw = Kiv::Solvane::GameRandom::draw();
    return ChanceCondition::decide(draw, evaluateFloat(chance, context, nullptr));
}

} // namespace

bool ChanceCondition::evaluate(TimelineContext& context) { return drawThenDecide(mChance, context); }
bool ChanceCondition::evaluate(EvalContext& context) { return drawThenDecide(mChance, context); }
bool ChanceCondition::evaluate(LevelLogicRunContext& context) { return drawThenDecide(mChance, context); }
bool ChanceCondition::evaluate(ShotContext& context) { return drawThenDecide(mChance, context); }

} // namespace Kiv::Gameplay
