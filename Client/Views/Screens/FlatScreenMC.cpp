/*
 * Pairs an enter event in the constructor with a closed event in the destructor, both sent on the
 * client event bus under one screen name.
 */
#include "Client/Views/Screens/FlatScreenMC.h"

#include "Client/Views/Screens/FlatScreenView.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Solvane {

namespace {
constexpr uint32_t kScreenEnter = Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kScreenClosed = Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenClosed");
} // namespace

void publishScreenEnter(const char* screenName)
{
    if (screenName)
        Kiv::Base::gClientEventBus.publish(kScreenEnter, screenName);
}

void publishScreenClosed(const char* screenName)
{
    if (screenName)
        Kiv::Base::gClientEventBus.publish(kScreenClosed, screenName);
}

FlatScreenMC::FlatScreenMC(uint32_t colour, const char* analyticsName) : mpAnalyticsName(analyticsName)
{
    setViewController(makeFlatScreenView(colour));
    publishScreenEnter(mpAnalyticsName);
}

// The pointer stored by the constructor is read again here, so the name's characters must outlive
// the controller.
FlatScreenMC::~FlatScreenMC() { publishScreenClosed(mpAnalyticsName); }

Kiv::Composite::LayoutNode* FlatScreenMC::viewNode() const
{
    // Without a view controller the result is null.
    return viewController() ? viewController()->getView() : nullptr;
}

} // namespace Kiv::Solvane
