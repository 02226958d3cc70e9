/*
 * Shows a number tied to a buff on its owner's plaque. One of the setUp variants picks what is
 * counted and starts the watch, then the phase 4 handler copies the current number into the
 * control each time it runs. The destroyed-phase handler ends it.
 */
#include "Client/Components/GameBuffCounterPlaque.h"

#include "Client/Components/ClientComponentRegistry.h"
#include "Client/Helpers/BuffCounterAttachment.h"
#include "Client/UI/Kit/PlaqueStyles.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CBuffCounterPlaque::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void CBuffCounterPlaque::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CBuffCounterPlaque>(*registry, "CBuffCounterPlaque", 32);
    registry->setHandler(4, &CBuffCounterPlaque::update, false);
    registry->setHandler(Kiv::Gameplay::kPhaseDestroyed, &CBuffCounterPlaque::onRelease, false);
}

void CBuffCounterPlaque::update(Kiv::Gameplay::Component* component)
{
    auto* counter = static_cast<CBuffCounterPlaque*>(component);
    // The number is pushed on every update, whether or not it has changed, so no change tracking
    // is kept here.
    Kiv::Client::setBuffCounterCount(counter->mControl, counter->currentNumber());
}

void CBuffCounterPlaque::onRelease(Kiv::Gameplay::Component* component)
{
    // The full qualification matters: inside this class the bare name would mean the Solvane class
    // and not the Gameplay one.
    Kiv::Gameplay::CBuffCounterPlaque::onDestroyed(component);
}

// The shared path behind the variants below. They pass a variable hash of 0 unless a variable is
// watched, and set at most one of the two counter flags. The control is placed and given its
// default style before the watch starts.
void CBuffCounterPlaque::setUp(uint32_t buffId, uint32_t variableHash, bool firstCounter, bool secondCounter)
{
    mControl.setUp(Kiv::Gameplay::CPlaque::kPlaceAbove, kBuffCounterDefaultStyle);
    Kiv::Client::watchBuff(*this, buffId, variableHash, firstCounter, secondCounter);
}

// With no variable and neither counter flag set, this is the plain form that counts stacks.
void CBuffCounterPlaque::setUpStacks(uint32_t buffId) { setUp(buffId, 0, false, false); }

void CBuffCounterPlaque::setUpVariable(uint32_t buffId, uint32_t variableHash)
{
    setUp(buffId, variableHash, false, false);
}

void CBuffCounterPlaque::setUpFirstCounter(uint32_t buffId) { setUp(buffId, 0, true, false); }

void CBuffCounterPlaque::setUpSecondCounter(uint32_t buffId) { setUp(buffId, 0, false, true); }

// Replaces the default style given in setUp, so it belongs after the set-up call.
void CBuffCounterPlaque::setStyle(const char* styleName) { Kiv::Client::setBuffCounterIcon(*this, styleName); }

} // namespace Kiv::Solvane
