#include "Client/Models/AuthenticatorStartListener.h"

#include "Client/Models/ClientAuthenticator.h"

namespace Kiv::Solvane::AuthenticatorStartListener {

namespace {

struct StartListener {
    ClientAuthenticator::Listener mRecord;
};

StartListener* gpListener = nullptr;

void onSignInStarted(void*, void*) {}

} // namespace

void create()
{
    if (gpListener)
        return;
    gpListener = new StartListener();
    gpListener->mRecord = ClientAuthenticator::Listener::fromFunction(&onSignInStarted, gpListener);
    if (ClientAuthenticator* authenticator = ClientAuthenticator::get())
        authenticator->addListener(gpListener->mRecord);
}

void destroy()
{
    if (!gpListener)
        return;
    if (ClientAuthenticator* authenticator = ClientAuthenticator::get())
        authenticator->removeListener(gpListener->mRecord);
    delete gpListener;
    gpListener = nullptr;
}

bool exists() { return gpListener != nullptr; }

} // namespace Kiv::Solvane::AuthenticatorStartListener
