/*
 * Runs a marker's countdown on its owner's plaque. setUp attaches the marker, each phase 4 step
 * takes the frame time off what remains and sets the alpha, and a spent countdown marks the
 * component for destruction. Detaching is left to the destroyed-phase handler, so an instance
 * destroyed early takes the same way out.
 */
#include "Client/Components/CPingPlaqueAttachment.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>

namespace Kiv::Solvane {

uint32_t CPingPlaqueAttachment::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void CPingPlaqueAttachment::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CPingPlaqueAttachment>(*registry, "CPingPlaqueAttachment", 32);
    registry->setHandler(4, &CPingPlaqueAttachment::update, false);
    registry->setHandler(Kiv::Gameplay::kPhaseDestroyed, &CPingPlaqueAttachment::onRelease, false);
}

void CPingPlaqueAttachment::setUp()
{
    mMarker.setUp(Kiv::Gameplay::CPlaque::kPlaceBelow, 0);
    attachToOwnerPlaque(*this, mMarker, Kiv::Gameplay::CPlaque::kPlaceBelow);
}

bool CPingPlaqueAttachment::advance(float seconds)
{
    mRemaining -= seconds;
    // The negated test also ends the countdown when the remainder is NaN, which a plain <= 0 would
    // let through.
    if (!(mRemaining > 0.0f))
        return true;
    // With 2.5 seconds left the alpha is 1; with 0.4 left it is 0.4.
    mMarker.setAlpha(std::min(mRemaining, 1.0f));
    return false;
}

void CPingPlaqueAttachment::update(Kiv::Gameplay::Component* component)
{
    auto* self = static_cast<CPingPlaqueAttachment*>(component);
    // An instance already pending destruction still counts down but is not marked a second time.
    if (self->advance(Kiv::Gameplay::getFrameDelta()) && !self->isPendingDestroy())
        Kiv::Gameplay::markForDestroy(self);
}

void CPingPlaqueAttachment::onRelease(Kiv::Gameplay::Component* component)
{
    auto* self = static_cast<CPingPlaqueAttachment*>(component);
    detachFromOwnerPlaque(*self, self->mMarker);
}

} // namespace Kiv::Solvane
