/*
 * Creates the process's one bus listener on first use, and removes its subscriptions before
 * deleting it.
 */
#include "Client/Views/Store/StoreClientBus.h"

#include "KivBase/Events/EventBus.h"

namespace Kiv::Solvane {

namespace {

StoreClientBus* gpInstance = nullptr;

} // namespace

StoreClientBus* StoreClientBus::getInstance()
{
    if (!gpInstance)
        gpInstance = new StoreClientBus();
    return gpInstance;
}

void StoreClientBus::destroy()
{
    if (!gpInstance)
        return;
    // Must precede the delete, or the bus could keep a dangling pointer.
    Kiv::Base::gClientEventBus.unsubscribeAll(gpInstance);
    delete gpInstance;
    gpInstance = nullptr;
}

bool StoreClientBus::exists() { return gpInstance != nullptr; }

} // namespace Kiv::Solvane
