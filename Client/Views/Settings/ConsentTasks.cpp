/*
 * Runs the settings' consent changes. Selecting an analytics option stores the choice at once,
 * while a data-collection choice becomes a TaskSequence: giving consent needs only the record
 * step, refusing it first asks for confirmation and then runs the whole deletion chain. Each step
 * ends by calling succeeded or failed, either inside start or later from an event, a listener call
 * or the time limit. The sequence's end comes back to SettingsMC, which corrects the option pair,
 * hides the busy overlay, shows a failure popup if needed and retires the sequence.
 * mbConsentTarget holds the wanted consent throughout, and a set mpConsentTasks means a chain is
 * running.
 */
#include "Client/Views/Settings/ConsentTasks.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Settings/SettingsVC.h"
#include "Client/Models/ConnectivityCheck.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/SessionDriver.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/Format.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivServices/AnalyticsClient.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>
#include <string>

#include <cstring>

namespace Kiv::Solvane {

namespace {

using Kiv::Composite::Callable;
using Kiv::Composite::Scheduler;

std::string text(uint32_t id) { return Kiv::Base::getLocalizedText(id).str(); }

// The no-Game-Center popup's first button: the platform's own sign-in.
void signInAgain(void*) { Kiv::Services::serviceGameConnectAuthenticate(false, false); }

// The reason starts with the word (the word's own length compared).
bool startsWith(const char* reason, const char* word) { return std::strncmp(reason, word, std::strlen(word)) == 0; }

} // namespace

namespace ConsentChain {

// Null is allowed and counts as a platform failure. "no_authentication" also ends up there: it
// shares the "no_" beginning but matches neither word in full.
Failure classify(const char* reason)
{
    if (reason && startsWith(reason, kNoInternet))
        return Failure::NoInternet;
    if (reason && startsWith(reason, kNoGameCenter))
        return Failure::NoGameCenter;
    return Failure::Platform;
}

// The two known reasons drop the code and use fixed texts. For example, "session_timeout" with
// code 0 gives "delete_account_failed_platform_session_timeout_0".
void formatErrorText(char (&text)[kErrorTextSize], const char* reason, uint32_t code)
{
    switch (classify(reason)) {
    case Failure::NoInternet:
        Kiv::Base::strFormatN(text, kErrorTextSize, "%s", "delete_account_failed_no_internet");
        return;
    case Failure::NoGameCenter:
        Kiv::Base::strFormatN(text, kErrorTextSize, "%s", "delete_account_failed_no_gamecenter");
        return;
    case Failure::Platform:
        break;
    }
    // An empty reason is treated like a null one, so the text never holds two underscores around
    // nothing: code 7 alone gives "delete_account_failed_platform_7".
    if (reason && *reason)
        Kiv::Base::strFormatN(text, kErrorTextSize, "delete_account_failed_platform_%s_%u", reason, unsigned(code));
    else
        Kiv::Base::strFormatN(text, kErrorTextSize, "delete_account_failed_platform_%u", unsigned(code));
}

} // namespace ConsentChain

// --- TaskCheckConnectivity

TaskCheckConnectivity::~TaskCheckConnectivity() { stopWaiting(); }

void TaskCheckConnectivity::start()
{
    // The subscription and the time limit are both in place before the check is asked for, so an
    // answer given inside check() is still received and finds a timer to cancel.
    Kiv::Base::gClientEventBus.subscribe(this, kEventConnectivityUpdated, &onConnectivityUpdated, 0, name(),
                                         "onConnectivityUpdated");
    Scheduler::schedule(Callable::fromFunction(&onTimeLimit, this), nullptr, false, ConsentChain::kWaitLimitSeconds);
    ConnectivityCheck::check();
}

// Removes both ways the step can still be called back. Both are registered under this, so one call
// each is enough, and calling it again from the destructor after a normal end is harmless.
void TaskCheckConnectivity::stopWaiting()
{
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    Scheduler::cancelAllFor(this);
}

void TaskCheckConnectivity::onConnectivityUpdated(void* self, bool connected)
{
    auto* task = static_cast<TaskCheckConnectivity*>(self);
    // Waiting stops before the result is reported. Otherwise the time limit could still fire and
    // report a second result for a step that has already ended.
    task->stopWaiting();
    if (connected)
        task->succeeded();
    else
        task->failed(ConsentChain::kNoInternet, 0);
}

void TaskCheckConnectivity::onTimeLimit(void* self, void*)
{
    auto* task = static_cast<TaskCheckConnectivity*>(self);
    KIV_LOG(Kiv::Base::kLogInfo, "[%s] No connectivity answer in %.0f s", task->name(),
            double(ConsentChain::kWaitLimitSeconds));
    // A late answer must not reach the step after this, so the bus is left first. Silence is then
    // reported exactly like a missing connection and leads to the same popup.
    task->stopWaiting();
    task->failed(ConsentChain::kNoInternet, 0);
}

// --- TaskCheckGameCenterSignIn

void TaskCheckGameCenterSignIn::start()
{
    // The identity is read only after the refresh, so a sign-in or sign-out since the last one
    // counts. The step gives its result inside start and therefore needs no time limit.
    SessionDriver::refreshPlatformState();
    if (SessionDriver::hasPlatformIdentity())
        succeeded();
    else
        failed(ConsentChain::kNoGameCenter, 0);
}

// --- TaskCreatePlatformSession

TaskCreatePlatformSession::~TaskCreatePlatformSession() { stopWaiting(); }

void TaskCreatePlatformSession::start()
{
    // With a session already open nothing is subscribed or scheduled, and the chain goes on within
    // this call.
    if (SessionDriver::hasBackendSession()) {
        succeeded();
        return;
    }
    // Both outcomes and the time limit are registered before the sign-in starts, so that even an
    // immediate result is caught. Whichever of the three comes first removes the others through
    // stopWaiting.
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    bus.subscribe(this, kEventSessionStart, &onSessionStarted, 0, name(), "onSessionStarted");
    bus.subscribe(this, kEventSessionFailed, &onSessionFailed, 0, name(), "onSessionFailed");
    Scheduler::schedule(Callable::fromFunction(&onTimeLimit, this), nullptr, false, ConsentChain::kWaitLimitSeconds);
    SessionDriver::startFullSignIn();
}

void TaskCreatePlatformSession::stopWaiting()
{
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    Scheduler::cancelAllFor(this);
}

void TaskCreatePlatformSession::onSessionStarted(void* self, const ClientSessionInfo*)
{
    auto* task = static_cast<TaskCreatePlatformSession*>(self);
    task->stopWaiting();
    task->succeeded();
}

void TaskCreatePlatformSession::onSessionFailed(void* self, uint32_t code, const char* text)
{
    auto* task = static_cast<TaskCreatePlatformSession*>(self);
    task->stopWaiting();
    // The event gives the code first and the text second, while failed takes them the other way
    // round. A failure text that starts with "no_internet" would show the connectivity popup
    // instead of the platform one.
    task->failed(text, code);
}

void TaskCreatePlatformSession::onTimeLimit(void* self, void*)
{
    auto* task = static_cast<TaskCreatePlatformSession*>(self);
    KIV_LOG(Kiv::Base::kLogInfo, "[%s] No session in %.0f s", task->name(), double(ConsentChain::kWaitLimitSeconds));
    task->stopWaiting();
    // This reason matches neither special word, so a timeout here shows the platform failure
    // popup, unlike the connectivity step's timeout.
    task->failed(ConsentChain::kSessionTimeout, 0);
}

// --- TaskDeleteAccount

TaskDeleteAccount::~TaskDeleteAccount()
{
    // Only a step destroyed while its answer is outstanding is still registered; after an answer
    // the flag is already false.
    if (mbListening)
        Kiv::Platform::Auth::removeListener(this);
}

void TaskDeleteAccount::start()
{
    // Without the module nobody would ever answer.
    if (!Kiv::Platform::Auth::isAvailable()) {
        KIV_LOG(Kiv::Base::kLogWarning, "[%s] No authentication module", name());
        failed(ConsentChain::kNoAuthentication, 0);
        return;
    }
    // The flag and the listener are set before the request. If the answer comes inside
    // deletePlayerData, the handlers clear the flag, and nothing afterwards sets it again.
    mbListening = true;
    Kiv::Platform::Auth::addListener(this);
    Kiv::Platform::Auth::deletePlayerData();
}

void TaskDeleteAccount::onPlayerDataDeleted()
{
    // The listener is dropped before the result is reported, so the step is already detached when
    // the sequence moves on.
    mbListening = false;
    Kiv::Platform::Auth::removeListener(this);
    succeeded();
}

void TaskDeleteAccount::onPlayerDataDeleteFailed(const Kiv::Platform::PlatformError& error)
{
    mbListening = false;
    Kiv::Platform::Auth::removeListener(this);
    // The texts are copied: the error goes with the module's call.
    const Kiv::Base::String message = error.mMessage;
    // The local copy lives until failed returns, which covers a failure callback that reads the
    // reason during this call.
    failed(message.c_str(), uint32_t(error.mErrorCode));
}

// --- TaskSignOut

void TaskSignOut::start()
{
    SessionDriver::signOut();
    succeeded();
}

// --- TaskSetConsentState

void TaskSetConsentState::start()
{
    // The stored record is read first and only mState is replaced, so its other fields go back as
    // they were read.
    StateCounterRecord record;
    ConsentModel::getState(ConsentModel::DataCollection, record);
    record.mState = mbGiven ? 1 : 2;
    ConsentModel::setState(ConsentModel::DataCollection, record, true);
    succeeded();
}

// --- The settings' side

void SettingsMC::onAnalyticsCheckboxSelected(uint16_t controlId, bool selected)
{
    // A choice is carried by the option that goes on; the one that goes off is ignored, so a
    // switch between the two is not handled twice.
    if (!selected || !acceptsInput())
        return;
    StateCounterRecord record;
    ConsentModel::getState(ConsentModel::Analytics, record);
    bool accepted = false;
    // An id that is neither accept nor deny returns before anything is stored or sent to the
    // analytics service.
    if (controlId == SettingsVC::kAnalyticsAcceptId)
        accepted = true;
    else if (controlId != SettingsVC::kAnalyticsDenyId)
        return;
    record.mState = accepted ? 1 : 2;
    ConsentModel::setState(ConsentModel::Analytics, record, true);
    Kiv::Services::serviceAnalyticsSetUploadConsent(accepted);
    if (mpView)
        mpView->setAnalyticsConsent(accepted);
}

void SettingsMC::setDataCollectionPair(bool accepted)
{
    if (!mpView)
        return;
    // The earlier value is put back instead of false, so a call made while an update is already
    // under way does not end that update's mark.
    const bool updating = mbUpdating;
    mbUpdating = true;
    mpView->setDataCollectionConsent(accepted);
    mbUpdating = updating;
}

void SettingsMC::setDataCollectionConsent(bool accepted)
{
    if (!acceptsInput())
        return;
    // One chain at a time: the pair goes on showing the consent it applies.
    if (mpConsentTasks) {
        setDataCollectionPair(mbConsentTarget);
        return;
    }
    // The target is stored before the popup opens because both popup callbacks read it later:
    // confirm runs the chain for it, cancel shows its opposite.
    mbConsentTarget = accepted;
    if (accepted) {
        startConsentChain();
        return;
    }
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    const Kiv::UI::PopupCallback confirm{&onDeleteConfirmed, this};
    const Kiv::UI::PopupCallback cancel{&onDeleteCancelled, this};
    // If no popup could be shown, nobody can confirm, so the pair returns to the consent before
    // the tap. The target is false here, so accepted is shown again.
    if (Kiv::UI::Popup* popup = popups->showChoice("", text(kConfirmDeleteText), text(kConfirmButton),
                                                   text(kCancelButton), confirm, cancel, cancel))
        popup->setIdentifier(kConfirmDeletePopup);
    else
        setDataCollectionPair(!mbConsentTarget);
}

// The popup may be answered late, so self goes through liveModel and a null result is ignored. An
// answer that arrives while a chain runs starts no second one.
void SettingsMC::onDeleteConfirmed(void* self)
{
    if (SettingsMC* model = liveModel(self); model && !model->mpConsentTasks)
        model->startConsentChain();
}

void SettingsMC::onDeleteCancelled(void* self)
{
    if (SettingsMC* model = liveModel(self); model && !model->mpConsentTasks)
        model->setDataCollectionPair(!model->mbConsentTarget);
}

void SettingsMC::startConsentChain()
{
    // The overlay goes up before the sequence starts. A chain that ends inside start hides it
    // again in its end handler; in the opposite order it would be shown after that and stay.
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->showBusy("");
    // A chain that ended since the last update pass may still be held, so it is let go before a
    // new one is built.
    releaseRetiredConsentTasks();
    TaskSequence::CompletionCallback done;
    done.mpOwner = this;
    done.mpFunction = [](const TaskSequence::CompletionCallback& callback) {
        static_cast<SettingsMC*>(callback.mpOwner)->onConsentChainDone();
    };
    TaskSequence::FailureCallback failed;
    failed.mpOwner = this;
    failed.mpFunction = [](const TaskSequence::FailureCallback& callback, const char* reason, uint32_t code) {
        static_cast<SettingsMC*>(callback.mpOwner)->onConsentChainFailed(reason, code);
    };
    mpConsentTasks = std::make_unique<TaskSequence>(done, failed);
    // The order matters: deletion comes after the connection, the platform identity and the
    // session it relies on, and sign-out only after deletion has been answered. Giving consent
    // skips all five steps.
    if (!mbConsentTarget) {
        mpConsentTasks->add(std::make_unique<TaskCheckConnectivity>());
        mpConsentTasks->add(std::make_unique<TaskCheckGameCenterSignIn>());
        mpConsentTasks->add(std::make_unique<TaskCreatePlatformSession>());
        mpConsentTasks->add(std::make_unique<TaskDeleteAccount>());
        mpConsentTasks->add(std::make_unique<TaskSignOut>());
    }
    // The record comes last in both directions, so a refusal is stored only once the deletion
    // steps are through.
    mpConsentTasks->add(std::make_unique<TaskSetConsentState>(mbConsentTarget));
    // The sequence may end inside its start; it stays alive until its
    // release.
    TaskSequence* tasks = mpConsentTasks.get();
    // When this returns, the end handler may already have moved mpConsentTasks away, so nothing
    // after the call may use that member.
    tasks->start();
}

void SettingsMC::onConsentChainDone()
{
    setDataCollectionPair(mbConsentTarget);
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->hideBusy();
    retireConsentTasks();
}

void SettingsMC::onConsentChainFailed(const char* reason, uint32_t code)
{
    // The reason may live in the failing step: it is used before the
    // sequence is retired.
    setDataCollectionPair(!mbConsentTarget);
    // A session may be open from the chain's own sign-in step or from before the chain. It is
    // closed in both cases, whichever step failed.
    if (SessionDriver::hasBackendSession())
        SessionDriver::signOut();
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (popups)
        popups->hideBusy();
    char error[ConsentChain::kErrorTextSize];
    ConsentChain::formatErrorText(error, reason, code);
    KIV_LOG(Kiv::Base::kLogInfo, "[Settings] The consent change failed: %s", error);
    // Without a popup manager the failure is still logged and published; only the message is left
    // out.
    if (popups) {
        Kiv::UI::Popup* popup = nullptr;
        const char* name = kPlatformFailurePopup;
        switch (ConsentChain::classify(reason)) {
        case ConsentChain::Failure::NoInternet:
            popup = popups->showMessage("", text(kNoInternetText), text(kConfirmButton), {}, true);
            name = kNoInternetPopup;
            break;
        case ConsentChain::Failure::NoGameCenter:
            // Only the sign-in button has an action. It starts the platform's sign-in but does not
            // resume the chain, so the player has to choose again.
            popup = popups->showChoice("", text(kNoGameCenterText), text(kSignInButton), text(kNotNowButton),
                                       Kiv::UI::PopupCallback{&signInAgain, nullptr}, {}, {});
            name = kNoGameCenterPopup;
            break;
        case ConsentChain::Failure::Platform:
            popup = popups->showMessage("", text(kPlatformFailureText), text(kConfirmButton), {}, true);
            break;
        }
        if (popup)
            popup->setIdentifier(name);
    }
    // The text lives in this function's buffer, so a receiver that wants it for longer has to copy
    // it.
    Kiv::Base::gClientEventBus.publish(kEventAnalyticsRecoverableError, static_cast<const char*>(error));
    retireConsentTasks();
}

// Releases the model's ended chain on the next update pass, once the
// sequence's call that ended it has returned.
class SettingsMC::ConsentRelease final : public Kiv::Composite::Updater {
public:
    explicit ConsentRelease(SettingsMC* model) : mpModel(model) {}
    bool step() override
    {
        mpModel->releaseRetiredConsentTasks();
        // True marks the updater as finished after a single pass.
        return true;
    }
    const void* target() const override { return mpModel; }

private:
    // Not owned: this pointer does not keep the model alive, so step must not run once the model
    // is gone.
    SettingsMC* mpModel;
};

// The sequence cannot be destroyed here, because its own call is still on the stack beneath the
// end handlers. Moving it out also empties mpConsentTasks, which lets the next consent change
// start a chain.
void SettingsMC::retireConsentTasks()
{
    // An earlier ended chain has long returned from its calls.
    mpRetiredConsentTasks = std::move(mpConsentTasks);
    // Without an update list the chain waits for the next chain or for the
    // model's end.
    Kiv::Composite::registerUpdater(new ConsentRelease(this));
}

// Does nothing when no chain is held, so the updater and startConsentChain may both call it for
// the same chain.
void SettingsMC::releaseRetiredConsentTasks() { mpRetiredConsentTasks.reset(); }

} // namespace Kiv::Solvane
