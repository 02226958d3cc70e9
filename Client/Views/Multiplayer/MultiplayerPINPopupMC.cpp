/*
 * Keeps the last typed PIN in one process-wide string and turns a complete one into a join event
 * on the client event bus. The view writes that string as the text changes and passes it to
 * submitPin, which publishes first and then closes the popup. When the popup opens again, prepare
 * copies the string back into the field unless it was told to clear it.
 */
#include "Client/Views/Multiplayer/MultiplayerPINPopupMC.h"

#include "Client/Views/Multiplayer/JoinPinOrigin.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

namespace {
std::string& storedPin()
{
    static std::string pin;
    return pin;
}
} // namespace

const std::string& MultiplayerPINPopupMC::lastEnteredPin() { return storedPin(); }

void MultiplayerPINPopupMC::setLastEnteredPin(const std::string& pin) { storedPin() = pin; }

MultiplayerPINPopupMC::MultiplayerPINPopupMC()
{
    setViewController(std::make_unique<MultiplayerPINPopupVC>(this));
    publishScreenEnter(kAnalyticsName);
}

MultiplayerPINPopupMC::~MultiplayerPINPopupMC()
{
    // With the model cleared, the view's Join, close and edit handlers find null and make no call
    // into a destroyed object.
    if (MultiplayerPINPopupVC* own = view())
        own->setModel(nullptr);
    publishScreenClosed(kAnalyticsName);
}

void MultiplayerPINPopupMC::prepare(bool clear)
{
    if (clear)
        storedPin().clear();
    MultiplayerPINPopupVC* own = view();
    Kiv::UI::TextField* field = own ? own->pinField() : nullptr;
    if (!field)
        return;
    field->setText(Kiv::Base::WString(storedPin().c_str()));
    field->beginEditing();
}

void MultiplayerPINPopupMC::submitPin(const std::string& pin)
{
    // The size counts bytes: "AB12C" has five, so nothing is published, yet the popup is still
    // dismissed below.
    if (pin.size() == kPinLength) {
        KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerPINPopupMC: join pin %s", pin.c_str());
        Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(kEventRequestJoinPinName), pin.c_str(),
                                           uint32_t(JoinPinOriginPinEntry));
    }
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissPopup(nullptr);
}

void MultiplayerPINPopupMC::close()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    MultiplayerPINPopupVC* own = view();
    // submitPin passes null to mean the top popup, so a missing view must not reach this call.
    if (popups && own && own->getView())
        popups->dismissPopup(own->getView());
}

} // namespace Kiv::Solvane
