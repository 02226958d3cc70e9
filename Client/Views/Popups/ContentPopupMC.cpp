/*
 * Links the view's close requests to the popup manager. The base owns the view while mpView stays
 * a plain pointer for calls, and closing names the popup by its view node.
 */
#include "Client/Views/Popups/ContentPopupMC.h"

#include "Client/Views/Popups/PopupScreenReport.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

ContentPopupMC::ContentPopupMC()
{
    auto view = std::make_unique<ContentPopupVC>();
    mpView = view.get();
    mpView->setOwner(this);
    setViewController(std::move(view));
}

ContentPopupMC::~ContentPopupMC()
{
    reportPopupScreenLeft(mScreenName.c_str());
    // The view goes with the base; nothing reaches this model any more.
    mpView->setOwner(nullptr);
}

void ContentPopupMC::setContent(Kiv::Composite::Node* node, const char* screenName)
{
    mpView->addContent(node);
    if (!screenName)
        return;
    mScreenName = screenName;
    reportPopupScreenEntered(screenName);
}

void ContentPopupMC::onCloseClicked()
{
    if (!mbClosable || mbDismissed)
        return;
    // Set before the dismissal, so a close request arriving during it stops at the check above.
    mbDismissed = true;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissPopup(mpView->getView());
}

void ContentPopupMC::onDarkVeilClicked() { onCloseClicked(); }

} // namespace Kiv::Solvane
