/*
 * Makes the popup's view, registers itself as the view's owner and turns the view's callbacks into
 * one filed report. The view supplies the reason through setReason, then onReportClicked checks
 * it, files it and ends in dismiss, as both ways of closing do.
 */
#include "Client/Views/ReportPlayerPopup/ReportPlayerPopupMC.h"

#include "Client/Models/MultiPlayerModel.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivPlatform2/Modules/Zendesk/PlatformModule_Zendesk.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

ReportPlayerPopupMC::ReportPlayerPopupMC()
{
    auto view = std::make_unique<ReportPlayerPopupVC>();
    mpView = view.get();
    mpView->setOwner(this);
    setViewController(std::move(view));
}

// Detaches first, so a view event that arrives during teardown meets a null owner and not a partly
// destroyed model.
ReportPlayerPopupMC::~ReportPlayerPopupMC() { mpView->setOwner(nullptr); }

const char* ReportPlayerPopupMC::reasonText(int32_t reason)
{
    switch (reason) {
    case 0: return "Disruptive Behavior";
    case 1: return "Idle";
    case 2: return "Offensive Name";
    case kNoReason: return nullptr;
    default: return "";
    }
}

void ReportPlayerPopupMC::dismiss()
{
    if (mbDismissed)
        return;
    // Set before the popup manager is called, so a close that comes back in from there returns at
    // the check above.
    mbDismissed = true;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissPopup(mpView->getView());
}

void ReportPlayerPopupMC::onCloseClicked() { dismiss(); }

void ReportPlayerPopupMC::onDarkVeilClicked() { dismiss(); }

void ReportPlayerPopupMC::onReportClicked()
{
    // One report per popup: a confirmation after the report or the close
    // files nothing more.
    if (mReason == kNoReason || mbReported || mbDismissed)
        return;
    const char* language = Kiv::Base::languageCode(Kiv::Base::getLanguage());
    Kiv::Platform::Zendesk::reportPlayer(mReporterId.c_str(), mTargetId.c_str(), reasonText(mReason),
                                         language ? language : "");
    // Set before the publish below, so a listener that confirms again from inside the event stops
    // at the guard.
    mbReported = true;
    MultiPlayerModel::addReportedPlayer(mTargetId);
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(kReportedEvent));
    dismiss();
}

} // namespace Kiv::Solvane
