/*
 * Owns a single listener record whose callback does nothing and registers it with the session
 * driver present when create runs. A driver made later does not get it, because a repeated create
 * returns early.
 */
#include "Client/Models/AuthenticatorStartListener.h"

#include "Client/Models/SessionDriver.h"

namespace Kiv::Solvane::AuthenticatorStartListener {

namespace {

struct StartListener {
    SessionDriver::Listener mRecord;
};

StartListener* gpListener = nullptr;

void onSignInStarted(void*, void*) {}

} // namespace

void create()
{
    if (gpListener)
        return;
    gpListener = new StartListener();
    gpListener->mRecord = SessionDriver::Listener::fromFunction(&onSignInStarted, gpListener);
    if (SessionDriver* authenticator = SessionDriver::get())
        authenticator->addListener(gpListener->mRecord);
}

void destroy()
{
    if (!gpListener)
        return;
    // The record leaves the driver's list before the object it points to is deleted.
    if (SessionDriver* authenticator = SessionDriver::get())
        authenticator->removeListener(gpListener->mRecord);
    delete gpListener;
    gpListener = nullptr;
}

bool exists() { return gpListener != nullptr; }

} // namespace Kiv::Solvane::AuthenticatorStartListener
