/*
 * Computes move speed from a base value and two modifiers, and forwards buff events to a trigger's
 * script through a static relay that bind subscribes.
 */
#include "Common/Components/GameComponentHooks.h"

#include "KivGameplay/Common/World/AttributeValue.h"

#include <algorithm>

namespace Kiv::Solvane {

MoveSpeedAggregator::~MoveSpeedAggregator() = default;

void MoveSpeedAggregator::initValue(Kiv::Gameplay::AttributeSet&, Kiv::Gameplay::AttributeValue&, float*) {}

void MoveSpeedAggregator::recompute(Kiv::Gameplay::AttributeSet&, Kiv::Gameplay::AttributeValue& value,
                                    const float* modifiers)
{
    value.mCurrent = combine(value.mBase, modifiers[0], modifiers[1]);
}

// Each subtracted constant makes its segment start at zero, so the curve has no jumps: a bonus of
// 0.5 gives 0.3 + 0.2 - 0.12 = 0.38, and 1.5 gives 0.3 + 0.28 + 0.125 = 0.705. Negative bonuses
// pass through unchanged, so -1 brings the speed to 0.
float MoveSpeedAggregator::curve(float bonus)
{
    float result = std::min(bonus, 0.3f);
    if (bonus > 0.3f)
        result += 0.4f * std::min(bonus, 1.0f) - 0.12f;
    if (bonus > 1.0f)
        result += 0.25f * std::min(bonus, 2.0f) - 0.25f;
    if (bonus > 2.0f)
        result += 0.1f * bonus - 0.2f;
    return result;
}

float MoveSpeedAggregator::combine(float base, float add, float bonus)
{
    return (1.0f + curve(bonus)) * (base + add);
}

void EventRelayTrigger::bind(Kiv::Gameplay::Component* owner)
{
    subscribe(owner, mEventHash, &relay);
}

void EventRelayTrigger::relay(Kiv::Gameplay::LocalEventHandler* handler, Kiv::Gameplay::Component* owner,
                              uint32_t* eventHash, void* argument)
{
    fireHandler(handler, owner, eventHash, argument);
}

} // namespace Kiv::Solvane
