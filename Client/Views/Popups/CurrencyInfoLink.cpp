/*
 * Presents the currency popup and follows its life through the manager's dismiss listener: open()
 * sets the pointer, onDismissed clears it, and only then can open() present another.
 */
#include "Client/Views/Popups/CurrencyInfoLink.h"

#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "KivUI/Popups/PopupManager.h"

namespace Kiv::Solvane {

CurrencyInfoLink::~CurrencyInfoLink() { listen(false); }

void CurrencyInfoLink::listen(bool on)
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    // The listener is added once, at the first successful open, and stays on until the destructor.
    if (!popups || on == mbListening)
        return;
    const Kiv::Composite::Callable listener = Kiv::Composite::Callable::fromFunction(&onDismissed, this);
    if (on)
        popups->addDismissListener(listener);
    else
        popups->removeDismissListener(listener);
    mbListening = on;
}

void CurrencyInfoLink::onDismissed(void* self, void* popup)
{
    auto* link = static_cast<CurrencyInfoLink*>(self);
    // Dismissals of other popups may arrive here too, so the pointers are compared.
    if (popup == link->mpPopup)
        link->mpPopup = nullptr;
}

bool CurrencyInfoLink::open()
{
    if (mpPopup)
        return false;
    ScreenPopup<InfoPopupMC>* popup = presentScreenPopup<InfoPopupMC>(true, true, false);
    if (!popup)
        return false;
    listen(true);
    mpPopup = popup;
    return true;
}

bool CurrencyInfoLink::dismiss()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!mpPopup || !popups)
        return false;
    // The pointer is left alone here; onDismissed clears it.
    popups->dismissPopup(mpPopup->contentNode());
    return true;
}

} // namespace Kiv::Solvane
