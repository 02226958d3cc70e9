#include "Client/Models/ClientAuthenticator.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/PlayerNames.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Root/PostedTasks.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace {

ClientAuthenticator* gpAuthenticator = nullptr;

void answerOffline(void* target, void*)
{
    static_cast<ClientAuthenticator*>(target)->reportSessionFailed(0, "offline");
}

// The default answer, posted with the authenticator as its target.
void postOfflineAnswer(ClientAuthenticator* authenticator, void*)
{
    Kiv::Composite::postTask(
        new Kiv::Composite::CallableTask(Kiv::Composite::Callable::fromFunction(&answerOffline, authenticator)));
}

} // namespace

void ClientAuthenticator::create()
{
    if (!gpAuthenticator)
        gpAuthenticator = new ClientAuthenticator();
}

void ClientAuthenticator::destroy()
{
    Kiv::Composite::cancelUpdatersFor(gpAuthenticator);
    delete gpAuthenticator;
    gpAuthenticator = nullptr;
}

ClientAuthenticator* ClientAuthenticator::get() { return gpAuthenticator; }

void ClientAuthenticator::startSession()
{
    Kiv::Composite::cancelUpdatersFor(this);
    ++mSessionRequests;
    SessionAnswerer answerer = mpAnswerer ? mpAnswerer : &postOfflineAnswer;
    answerer(this, mpAnswererUser);
}

void ClientAuthenticator::setSessionAnswerer(SessionAnswerer answerer, void* user)
{
    mpAnswerer = answerer;
    mpAnswererUser = answerer ? user : nullptr;
}

void ClientAuthenticator::reportSessionStarted() { Kiv::Base::gClientEventBus.publish(kEventSessionStart); }

void ClientAuthenticator::reportSessionFailed(uint32_t code, const char* text)
{
    const ConsentModel* consent = ConsentModel::get(ConsentModel::DataCollection);
    if (consent && consent->isGranted())
        Kiv::Base::gClientEventBus.publish(kEventSessionFailed, code, text ? text : "");
    else
        Kiv::Base::gClientEventBus.publish(kEventSplashExit);
}

void ClientAuthenticator::addListener(const Listener& listener)
{
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

bool ClientAuthenticator::removeListener(const Listener& listener)
{
    const auto found = std::find(mListeners.begin(), mListeners.end(), listener);
    if (found == mListeners.end())
        return false;
    mListeners.erase(found);
    return true;
}

std::string ClientAuthenticator::signedInPlayerId() { return gpAuthenticator ? gpAuthenticator->mPlayerId : std::string(); }

std::string ClientAuthenticator::displayName(const std::string& storedName)
{
    if (!gpAuthenticator)
        return choosePlayerDisplayName(std::string(), storedName);
    return choosePlayerDisplayName(gpAuthenticator->mGameCenterAlias,
                                   storedName.empty() ? gpAuthenticator->mStoredPlayerName : storedName);
}

} // namespace Kiv::Solvane
