/*
 * Runs the player's sign-in as one flow at a time and records how far it got: no identity, a
 * platform identity or a backend session. Starting a flow replaces the running one and tells the
 * listeners. The flow's callback then retires it, updates the state or reports the failure, and
 * publishes the end of the sign-in on the client bus. A retired flow is deleted later through the
 * scheduler, because its callback is still on the stack. The scheduler also repeats the expiry
 * check, which ends an expired session. The driver is one global object used without locks.
 */
#include "Client/Models/SessionDriver.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/SolvaneClientNetworkingPing.h"
#include "Client/Models/ClientAuthenticator.h"
#include "Client/Models/ConnectivityCheck.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Models/PlayerNames.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivPlatform2/Modules/Auth/PlatformModule_Auth.h"
#include "KivServices/Services.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace {

using Kiv::Composite::Callable;
using Kiv::Composite::Scheduler;

// The one driver, owned here; the static entry points check it for null before they use it.
SessionDriver* gpDriver = nullptr;
// This run's first light sign-in has finished.
bool gbFirstLightSignInDone = false;
// Kept outside the driver, so hooks can be set before create and survive destroy. A hook left null
// is skipped.
SessionDriver::AnalyticsHooks gAnalyticsHooks;

// The has-completed-FTUX bits of the game state's flag word.
constexpr int32_t kFtuxFirstBit = 1 << 1;
// Both bits are needed for the FTUX to count as completed: a flag word of 2 does not, 6 does.
constexpr int32_t kFtuxSecondBit = 1 << 2;

// Ignores its target, which expiryCall binds only so that the call can be cancelled by driver.
void onExpiryTick(void*, void*) { SessionDriver::checkExpiry(); }

void onRetiredFlowsDue(void* target, void*) { static_cast<SessionDriver*>(target)->destroyRetiredFlows(); }

void publishSignInEnded() { Kiv::Base::gClientEventBus.publish(kEventSignInEnded); }

} // namespace

// Marks the time a flow's callback runs on the driver.
struct SessionDriver::CallbackScope {
    // A counter rather than a flag keeps nested callbacks right: when the inner one ends, the
    // depth falls from 2 to 1 and flows still may not be deleted.
    explicit CallbackScope(SessionDriver& driver) : mDriver(driver) { ++mDriver.mCallbackDepth; }
    ~CallbackScope() { --mDriver.mCallbackDepth; }
    SessionDriver& mDriver;
};

void SessionDriver::setAnalyticsHooks(const AnalyticsHooks& hooks) { gAnalyticsHooks = hooks; }

void SessionDriver::create()
{
    if (!gpDriver)
        gpDriver = new SessionDriver();
}

void SessionDriver::destroy()
{
    // The global is cleared first, so code reached from the destructor through the static
    // functions finds no driver.
    SessionDriver* driver = gpDriver;
    gpDriver = nullptr;
    delete driver;
}

SessionDriver::~SessionDriver()
{
    // Comes before the deletions so that neither the expiry check nor the pending flow clean-up
    // can run on a freed driver; both calls are bound to it as their target.
    Scheduler::cancelAllFor(this);
    // Destroyed without its callbacks.
    delete mpFlow;
    mpFlow = nullptr;
    for (ClientAuthenticator* flow : mRetiredFlows)
        delete flow;
    mRetiredFlows.clear();
}

SessionDriver* SessionDriver::get() { return gpDriver; }

// Builds an equal callable each time, so endSession can cancel what onFullSignInFinished scheduled
// without storing a handle.
Callable SessionDriver::expiryCall() { return Callable::fromFunction(&onExpiryTick, this); }

void SessionDriver::startFullSignIn()
{
    if (gpDriver)
        gpDriver->startFlow(true);
}

void SessionDriver::startLightSignIn()
{
    if (gpDriver)
        gpDriver->startFlow(false);
}

void SessionDriver::startFlow(bool full)
{
    // A full sign-in gives up only the backend session and keeps a platform identity already
    // gained. A light one starts from nothing: the session record is emptied and the state falls
    // to kNotSignedIn.
    if (full) {
        if (mState == kBackendSession)
            mState = kPlatformIdentity;
    } else {
        mSessionInfo.reset();
        mState = kNotSignedIn;
    }
    // The running flow is abandoned: destroyed without its callbacks.
    delete mpFlow;
    mpFlow = nullptr;
    // Does nothing when a callback has led here, for instance through an event subscriber; the
    // flow just retired then waits for its scheduled clean-up.
    destroyRetiredFlows();

    auto* flow = new ClientAuthenticator(full ? ClientAuthenticator::kFull : ClientAuthenticator::kLight);
    flow->setOnFinished({this, full ? [](const Kiv::Platform::AuthFlow::FinishedCallback&) { onFullSignInFinished(); }
                                    : [](const Kiv::Platform::AuthFlow::FinishedCallback&) { onLightSignInFinished(); }});
    flow->setOnFailed({this, [](const Kiv::Platform::AuthFlow::FailedCallback&,
                                const Kiv::Platform::AuthFlow::Failure& failure) { onSignInFailed(failure); }});
    flow->setOnProgress({this, [](const Kiv::Platform::AuthFlow::ProgressCallback&, const char*,
                                  const Kiv::Platform::AuthFlow::ProgressMap&) {}});
    // Set before the listeners and start run, because a flow that ends inside start is ignored by
    // its callbacks unless mpFlow is set.
    mpFlow = flow;
    traceLine("session %s sign-in starts", full ? "full" : "light");
    tellStartListeners();
    // It may end (and be retired) before start returns.
    flow->start();
}

void SessionDriver::tellStartListeners()
{
    // From a copy: a listener may add or remove listeners.
    const std::vector<Listener> listeners = mListeners;
    for (const Listener& listener : listeners)
        listener.invoke(this);
}

// Takes the flow out of use without deleting it, so the callback that called this can return into
// a live object. Clearing mpFlow also makes a second callback from the same flow do nothing.
void SessionDriver::retireFlow()
{
    if (!mpFlow)
        return;
    mRetiredFlows.push_back(mpFlow);
    mpFlow = nullptr;
    const Callable due = Callable::fromFunction(&onRetiredFlowsDue, this);
    // Cancelling first leaves one pending clean-up however many flows are retired before it runs;
    // that one call deletes the whole list.
    Scheduler::cancel(due);
    Scheduler::schedule(due, nullptr, false, 0.0f);
}

void SessionDriver::destroyRetiredFlows()
{
    // Not while a flow's callback runs: that flow is still on the stack.
    if (mCallbackDepth > 0)
        return;
    for (ClientAuthenticator* flow : mRetiredFlows)
        delete flow;
    mRetiredFlows.clear();
}

void SessionDriver::onFullSignInFinished()
{
    // The callbacks are static and look the driver up again, so one that arrives without a driver
    // or a current flow is dropped.
    SessionDriver* driver = gpDriver;
    if (!driver || !driver->mpFlow)
        return;
    CallbackScope scope(*driver);
    // Must come before retireFlow, which clears mpFlow.
    driver->mSessionInfo = driver->mpFlow->clientSessionInfo();
    driver->retireFlow();
    std::string playerKey = kLocalPlayer;
    // A finished flow does not by itself mean a session: the state follows what the service
    // reports now, and kLocalPlayer stands in as the key when it reports no authentication.
    if (Kiv::Services::serviceGameConnectIsAuthenticated()) {
        driver->mState = kBackendSession;
        playerKey = Kiv::Services::serviceGameConnectPlayerId();
        Scheduler::schedule(driver->expiryCall(), nullptr, true, kExpiryCheckSeconds);
    } else {
        driver->mState = kNotSignedIn;
    }
    traceLine("session full sign-in finished, state %d", int(driver->mState));
    const ClientSessionInfo& record = driver->mSessionInfo;
    // The session token stays in the record: the settings get none.
    ClientSettings::setPlayerIdentity(playerKey, record.mPlayerId, std::string(), record.mExtra);
    if (!record.mExtra.empty())
        ClientSettings::setLastUserId(record.mExtra);
    // Subscribers get a pointer to the driver's own record, which a later sign-out empties. The
    // light sign-in publishes the same event with null, so the pointer must be checked.
    Kiv::Base::gClientEventBus.publish(kEventSessionStart, static_cast<const ClientSessionInfo*>(&record));
    publishSignInEnded();
}

void SessionDriver::onLightSignInFinished()
{
    SessionDriver* driver = gpDriver;
    if (!driver || !driver->mpFlow)
        return;
    CallbackScope scope(*driver);
    driver->retireFlow();
    std::string playerKey = kLocalPlayer;
    std::string name;
    if (Kiv::Services::serviceGameConnectIsAuthenticated()) {
        driver->mState = kPlatformIdentity;
        Kiv::Base::String token;
        Kiv::Services::serviceGameConnectGetPlayerIdAndToken(playerKey, token);
        name = Kiv::Services::serviceGameConnectDisplayName().str();
    } else {
        driver->mState = kNotSignedIn;
    }
    // Also assigned when empty, so an alias from an earlier sign-in does not outlive a sign-in
    // that ended unauthenticated.
    driver->mGameCenterAlias = name;
    traceLine("session light sign-in finished, state %d", int(driver->mState));
    // The game connect token is not stored.
    ClientSettings::setPlayerIdentity(playerKey, playerKey, std::string(), name);
    if (!name.empty())
        ClientSettings::setLastUserId(name);
    Kiv::Base::gClientEventBus.publish(kEventSessionStart, static_cast<const ClientSessionInfo*>(nullptr));
    publishSignInEnded();

    // Reloaded once the new identity is in the settings and before the consent is read below.
    ConsentModel::reload(ConsentModel::DataCollection);
    ConsentModel::reload(ConsentModel::Analytics);
    DifficultyModel::reload();
    traceLine("session reloaded DataCollectionConsent, AnalyticsConsent and DifficultySelection");

    StateCounterRecord consent;
    ConsentModel::getState(ConsentModel::Analytics, consent);
    // Read before the flag is set at the end. The short circuit below means later light sign-ins
    // neither advance nor save the consent record.
    const bool first = !gbFirstLightSignInDone;
    if (first && consent.advance())
        ConsentModel::setState(ConsentModel::Analytics, consent, true);
    // Uses the state after any advance, so the upload setting matches what was just saved.
    updateAnalyticsConsentFor(consent.mState);
    if (first && gAnalyticsHooks.mpSessionStart) {
        const MetaRecord& meta = ProgressionModel::currentGameState().mLifetime;
        const bool ftux = Flags::test(meta, kFtuxFirstBit) && Flags::test(meta, kFtuxSecondBit);
        gAnalyticsHooks.mpSessionStart(ftux, ClientSettings::firstRunTime(), ClientSettings::lastRunTime());
    }
    gbFirstLightSignInDone = true;
}

// Kiosk mode, a missing sign-in or an under-age player turns the upload off whatever the consent
// says. Otherwise state 1 turns it on, 0 leaves the present setting untouched, and another value
// such as 2 turns it off.
void SessionDriver::updateAnalyticsConsentFor(int32_t consentState)
{
    if (!gAnalyticsHooks.mpSetUploadConsent)
        return;
    if (ClientSettings::isKioskMode() || !Kiv::Services::serviceGameConnectIsAuthenticated() ||
        Kiv::Services::serviceGameConnectIsPlayerUnderAge()) {
        gAnalyticsHooks.mpSetUploadConsent(false);
        return;
    }
    traceLine("session analytics upload consent from state %d", int(consentState));
    if (consentState == 1)
        gAnalyticsHooks.mpSetUploadConsent(true);
    else if (consentState != 0)
        gAnalyticsHooks.mpSetUploadConsent(false);
}

// Leaves mState as startFlow set it: after a failed full sign-in the platform identity still
// counts, after a failed light one there is none.
void SessionDriver::onSignInFailed(const Kiv::Platform::AuthFlow::Failure& failure)
{
    SessionDriver* driver = gpDriver;
    if (!driver || !driver->mpFlow)
        return;
    CallbackScope scope(*driver);
    // Copied before the flow that holds the failure is retired.
    const uint32_t code = uint32_t(failure.mErrorCode);
    const std::string text = failure.mCode;
    driver->retireFlow();
    traceLine("session sign-in failed, code %d", int(code));
    KIV_LOG(Kiv::Base::kLogInfo, "[SessionDriver] Sign-in failed: '%s' (%s, %d)", failure.mMessage.c_str(),
            text.c_str(), int(code));
    // The error code is published only when the network can be reached; without a connection the
    // splash exit event goes out instead.
    if (ConnectivityCheck::isReachable())
        Kiv::Base::gClientEventBus.publish(kEventSessionFailed, code, text.c_str());
    else
        Kiv::Base::gClientEventBus.publish(kEventSplashExit);
    publishSignInEnded();
}

void SessionDriver::signOut()
{
    if (gpDriver)
        gpDriver->endSession();
}

void SessionDriver::endSession()
{
    // Signing out drops a backend session to the platform identity, not to kNotSignedIn; a driver
    // that was not signed in stays so.
    if (mState == kPlatformIdentity || mState == kBackendSession) {
        mState = kPlatformIdentity;
        Scheduler::cancel(expiryCall());
    }
    traceLine("session signs out, state %d", int(mState));
    ClientNetworkPing::setPaused(true);
    // Not waited for: the answer changes nothing here.
    Kiv::Platform::Auth::endSession(mSessionInfo.mSessionId);
    ClientSettings::clearPlayerIdentity();
    mSessionInfo.reset();
}

void SessionDriver::checkExpiry()
{
    if (gpDriver && gpDriver->mSessionInfo.isExpired()) {
        KIV_LOG(Kiv::Base::kLogInfo, "[SessionDriver] The session expired: signing out");
        gpDriver->endSession();
    }
}

bool SessionDriver::hasPlatformIdentity()
{
    // A backend session includes the platform identity, so both states count.
    return gpDriver && (gpDriver->mState == kPlatformIdentity || gpDriver->mState == kBackendSession);
}

bool SessionDriver::hasBackendSession() { return gpDriver && gpDriver->mState == kBackendSession; }

bool SessionDriver::hasSessionId() { return gpDriver && !gpDriver->mSessionInfo.mSessionId.empty(); }

std::string SessionDriver::getPlayerId() { return gpDriver ? gpDriver->mSessionInfo.mPlayerId : std::string(); }

// Brings the state in line with the service without starting a flow. It can raise kNotSignedIn to
// kPlatformIdentity but no further, and it leaves a backend session alone while the service stays
// authenticated.
void SessionDriver::refreshPlatformState()
{
    if (!gpDriver)
        return;
    if (!Kiv::Services::serviceGameConnectIsAuthenticated())
        gpDriver->mState = kNotSignedIn;
    else if (gpDriver->mState == kNotSignedIn)
        gpDriver->mState = kPlatformIdentity;
}

bool SessionDriver::isFirstLightSignInDone() { return gbFirstLightSignInDone; }

// The flag is not part of the driver, so destroy and create keep it; after this call the next
// light sign-in counts as the first again.
void SessionDriver::forgetFirstLightSignIn() { gbFirstLightSignInDone = false; }

void SessionDriver::addListener(const Listener& listener)
{
    // An equal listener is added once, so a single removeListener is enough to undo repeated adds.
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

bool SessionDriver::removeListener(const Listener& listener)
{
    const auto found = std::find(mListeners.begin(), mListeners.end(), listener);
    if (found == mListeners.end())
        return false;
    mListeners.erase(found);
    return true;
}

std::string SessionDriver::displayName(const std::string& storedName)
{
    // Without a driver there is no alias to offer, so an empty one is passed. With one, the
    // caller's name takes precedence over the driver's stored name, which fills in only when the
    // caller's is empty.
    if (!gpDriver)
        return choosePlayerDisplayName(std::string(), storedName);
    return choosePlayerDisplayName(gpDriver->mGameCenterAlias,
                                   storedName.empty() ? gpDriver->mStoredPlayerName : storedName);
}

} // namespace Kiv::Solvane
