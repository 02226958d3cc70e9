/*
 * Hands one fixed list of starting values to giveAttributes and passes its result straight back,
 * null included.
 */
#include "Testing/Scenarios/MatchSetup.h"

#include "Testing/Scenarios/FixtureAttributes.h"

namespace Kiv::Testing {

using namespace Kiv::Solvane;

Kiv::Gameplay::CAttributeSet* equipFighter(Kiv::Gameplay::CActor* actor)
{
    // Health starts at its maximum; the barrier gets only a maximum here.
    return giveAttributes(actor, {{kAttributeHealthMax, 100.0f},
                                  {kAttributeHealth, 100.0f},
                                  {kAttributeBarrierMax, 1000.0f},
                                  {kAttributeVisionRange, 12.0f}});
}

} // namespace Kiv::Testing
