#include "Client/Components/CCapturePointRep.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CCapturePointRep::sTypeIndex = kNoTypeIndex;

void CCapturePointRep::setUp(const void* definition, GameWorldView* view, Kiv::Composite::Node* layer)
{
    mpDefinition = definition;
    mpView = view;
    mpLayer = layer;
}

void CCapturePointRep::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CCapturePointRep>(*registry, "CCapturePointRep", 32);
    registry->setHandler(4, &CCapturePointRep::update, false);
}

void CCapturePointRep::update(Component*) {}

} // namespace Kiv::Gameplay
