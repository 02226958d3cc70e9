/*
 * Turns the entering and leaving of a popup screen into two client bus events, each keyed by the
 * hash of its event name and carrying the screen name.
 */
#include "Client/Views/Popups/PopupScreenReport.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Solvane {

namespace {

// Hashed at compile time; a changed spelling gives another id, which existing listeners would not
// match.
constexpr uint32_t kScreenEnter = Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kScreenClosed = Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenClosed");

void publish(uint32_t event, const char* screenName)
{
    if (screenName && screenName[0] != '\0')
        Kiv::Base::gClientEventBus.publish(event, screenName);
}

} // namespace

void reportPopupScreenEntered(const char* screenName) { publish(kScreenEnter, screenName); }

void reportPopupScreenLeft(const char* screenName) { publish(kScreenClosed, screenName); }

} // namespace Kiv::Solvane
