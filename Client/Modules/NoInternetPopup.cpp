/*
 * Builds the popup from two localised texts and hands it back already tagged with its identifier.
 */
#include "Client/Modules/NoInternetPopup.h"

#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivUI/Popups/PopupManager.h"

namespace Kiv::Solvane {

Kiv::UI::Popup* showNoInternetPopup()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return nullptr;
    const std::string message = Kiv::Base::getLocalizedText(kNoInternetMessageText).str();
    const std::string caption = Kiv::Base::getLocalizedText(kPopupButtonText).str();
    // The empty first string is the title, and the default-constructed callback leaves the button
    // without an action of its own.
    Kiv::UI::Popup* popup = popups->showMessage("", message, caption, Kiv::UI::PopupCallback{}, true);
    if (!popup)
        return nullptr;
    popup->setIdentifier(kNoInternetPopupIdentifier);
    return popup;
}

} // namespace Kiv::Solvane
