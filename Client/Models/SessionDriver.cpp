#include "Client/Models/SessionDriver.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/Models/ClientSessionInfo.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/PlayerNames.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Root/PostedTasks.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace {

SessionDriver* gpDriver = nullptr;

void answerOffline(void* target, void*)
{
    static_cast<SessionDriver*>(target)->reportSessionFailed(0, "offline");
}

// The default answer, posted with the driver as its target.
void postOfflineAnswer(SessionDriver* driver, void*)
{
    Kiv::Composite::postTask(
        new Kiv::Composite::CallableTask(Kiv::Composite::Callable::fromFunction(&answerOffline, driver)));
}

} // namespace

void SessionDriver::create()
{
    if (!gpDriver)
        gpDriver = new SessionDriver();
}

void SessionDriver::destroy()
{
    Kiv::Composite::cancelUpdatersFor(gpDriver);
    delete gpDriver;
    gpDriver = nullptr;
}

SessionDriver* SessionDriver::get() { return gpDriver; }

bool SessionDriver::hasPlatformIdentity()
{
    return gpDriver && (gpDriver->mState == kPlatformIdentity || gpDriver->mState == kBackendSession);
}

bool SessionDriver::hasBackendSession() { return gpDriver && gpDriver->mState == kBackendSession; }

void SessionDriver::startSession()
{
    Kiv::Composite::cancelUpdatersFor(this);
    ++mSessionRequests;
    SessionAnswerer answerer = mpAnswerer ? mpAnswerer : &postOfflineAnswer;
    answerer(this, mpAnswererUser);
}

void SessionDriver::setSessionAnswerer(SessionAnswerer answerer, void* user)
{
    mpAnswerer = answerer;
    mpAnswererUser = answerer ? user : nullptr;
}

void SessionDriver::reportSessionStarted()
{
    Kiv::Base::gClientEventBus.publish(kEventSessionStart, static_cast<const ClientSessionInfo*>(nullptr));
}

void SessionDriver::reportSessionFailed(uint32_t code, const char* text)
{
    const ConsentModel* consent = ConsentModel::get(ConsentModel::DataCollection);
    if (consent && consent->isGranted())
        Kiv::Base::gClientEventBus.publish(kEventSessionFailed, code, text ? text : "");
    else
        Kiv::Base::gClientEventBus.publish(kEventSplashExit);
}

void SessionDriver::addListener(const Listener& listener)
{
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

std::string SessionDriver::getPlayerId() { return gpDriver ? gpDriver->mPlayerId : std::string(); }

std::string SessionDriver::displayName(const std::string& storedName)
{
    if (!gpDriver)
        return choosePlayerDisplayName(std::string(), storedName);
    return choosePlayerDisplayName(gpDriver->mGameCenterAlias,
                                   storedName.empty() ? gpDriver->mStoredPlayerName : storedName);
}

} // namespace Kiv::Solvane
