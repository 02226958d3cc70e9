/*
 * Holds the popup's callbacks and decides what a click or a close does with them. The view reports
 * its events to the click handlers; yes, no and a close that still has an answer to give go
 * through answer(), which runs one callback and dismisses the popup if it returns true. An input
 * delay clears mbAcceptsInput until the scheduler calls onDelayOver, and the click handlers check
 * that flag first. The opener's setButton() stores the callback here and hands the label and
 * visibility to the view.
 */
#include "Client/Views/Popups/SimplePopupMC.h"

#include "Client/Views/Popups/PopupScreenReport.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <memory>

namespace Kiv::Solvane {

using Kiv::Base::WString;

SimplePopupMC::SimplePopupMC() : mDelayOver(Kiv::Composite::Callable::fromFunction(&SimplePopupMC::onDelayOver, this))
{
    auto view = std::make_unique<SimplePopupVC>();
    mpView = view.get();
    mpView->setOwner(this);
    setViewController(std::move(view));
}

SimplePopupMC::~SimplePopupMC()
{
    // A delay still pending would call onDelayOver with this deleted model.
    Kiv::Composite::Scheduler::cancel(mDelayOver);
    reportPopupScreenLeft(mScreenName.c_str());
    mpView->setOwner(nullptr);
}

void SimplePopupMC::onDelayOver(void* self, void*) { static_cast<SimplePopupMC*>(self)->mbAcceptsInput = true; }

void SimplePopupMC::dismiss()
{
    mbClosed = true;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissPopup(mpView->getView());
}

void SimplePopupMC::answer(Kiv::UI::PopupCallback& callback)
{
    // The callback may open another popup; this one stays alive until the
    // manager deletes it on a later update.
    const Kiv::UI::PopupCallback ran = callback;
    // On false the member is untouched, so the same button can be tried again.
    if (!ran.answer())
        return;
    callback = {};
    dismiss();
}

void SimplePopupMC::onYesClicked()
{
    if (mbAcceptsInput)
        answer(mYesCallback);
}

void SimplePopupMC::onNoClicked()
{
    if (mbAcceptsInput)
        answer(mNoCallback);
}

void SimplePopupMC::onCloseClicked()
{
    if (!mbAcceptsInput)
        return;
    // Once mbClosed is set, a further close runs no callback and only asks for the dismissal
    // again. Otherwise the first match wins: with no close callback and both buttons showing, it
    // is the no callback.
    if (!mbClosed && !mCloseCallback.isEmpty())
        answer(mCloseCallback);
    else if (!mbClosed && mpView->isNoVisible())
        answer(mNoCallback);
    else if (!mbClosed && mpView->isYesVisible())
        answer(mYesCallback);
    else
        dismiss();
}

void SimplePopupMC::onContentButtonClicked()
{
    if (!mbAcceptsInput || mContentCallback.isEmpty())
        return;
    // Run from a copy, so the callback may set this button anew while it runs.
    const Kiv::UI::PopupCallback ran = mContentCallback;
    ran.answer();
}

void SimplePopupMC::setTitle(const std::string& text) { mpView->setTitle(WString(text.c_str())); }

void SimplePopupMC::setMessage(const std::string& text) { mpView->setContent(WString(text.c_str())); }

void SimplePopupMC::setButton(uint32_t kind, const std::string& label, const Kiv::UI::PopupCallback& action,
                              bool shown)
{
    const WString text(label.c_str());
    switch (kind) {
    case kYes:
        mYesCallback = action;
        mpView->setYesButton(text, shown);
        break;
    case kNo:
        mNoCallback = action;
        mpView->setNoButton(text, shown);
        break;
    case kClose: {
        mCloseCallback = action;
        const Kiv::UI::UIMLDocumentManager* documents = Kiv::UI::UIMLDocumentManager::get();
        // Without a document manager there is no idiom to check, and shown alone decides.
        mpView->setCloseAllowed(shown && !(documents && documents->idiom() == kNoCloseIdiom));
        break;
    }
    case kContentButton:
        mContentCallback = action;
        mpView->setContentButton(text, shown);
        break;
    default: break;
    }
}

SimplePopupConfig& SimplePopupMC::setScreenName(const std::string& name)
{
    mScreenName = name;
    reportPopupScreenEntered(name.c_str());
    return *this;
}

SimplePopupConfig& SimplePopupMC::setDefaultButton(int32_t index)
{
    mpView->setDefaultButton(index);
    return *this;
}

SimplePopupConfig& SimplePopupMC::setInputDelay(float seconds)
{
    if (seconds > 0.0f) {
        mbAcceptsInput = false;
        // The same mDelayOver object is scheduled here and cancelled in the destructor.
        Kiv::Composite::Scheduler::schedule(mDelayOver, nullptr, false, seconds);
    }
    return *this;
}

const Kiv::UI::PopupCallback& SimplePopupMC::callback(uint32_t kind) const
{
    // Static, because the method returns a reference that must outlive the call.
    static const Kiv::UI::PopupCallback sNone;
    switch (kind) {
    case kYes: return mYesCallback;
    case kNo: return mNoCallback;
    case kClose: return mCloseCallback;
    case kContentButton: return mContentCallback;
    default: return sNone;
    }
}

} // namespace Kiv::Solvane
