#include "Client/Models/ClientAuthenticator.h"

#include "Client/Models/PlayerNames.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace {

ClientAuthenticator* gpAuthenticator = nullptr;

} // namespace

void ClientAuthenticator::create()
{
    if (!gpAuthenticator)
        gpAuthenticator = new ClientAuthenticator();
}

void ClientAuthenticator::destroy()
{
    delete gpAuthenticator;
    gpAuthenticator = nullptr;
}

ClientAuthenticator* ClientAuthenticator::get() { return gpAuthenticator; }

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
