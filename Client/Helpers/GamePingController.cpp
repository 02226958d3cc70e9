/*
 * Counts the pings heard on the game event bus while the controller exists. The controller's own
 * address is both the subscriber key and the pointer handed back to the handler.
 */
#include "Client/Helpers/GamePingController.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Solvane::GamePingController {

namespace {

struct Controller {
    uint32_t mPings = 0;
};
Controller* gpController = nullptr;

void onPing(void* self) { ++static_cast<Controller*>(self)->mPings; }

} // namespace

void create()
{
    if (gpController)
        return;
    gpController = new Controller();
    Kiv::Base::gGameEventBus.subscribe(gpController, Kiv::Base::hashFnv1a(kEventPing), &onPing, 0,
                                       "GamePingController", kEventPing);
}

void destroy()
{
    if (!gpController)
        return;
    // The bus holds the raw pointer, so it has to forget it before the delete; a later ping would
    // otherwise write to freed memory.
    Kiv::Base::gGameEventBus.unsubscribeAll(gpController);
    delete gpController;
    gpController = nullptr;
}

bool exists() { return gpController != nullptr; }

uint32_t pingsHeard() { return gpController ? gpController->mPings : 0; }

} // namespace Kiv::Solvane::GamePingController
