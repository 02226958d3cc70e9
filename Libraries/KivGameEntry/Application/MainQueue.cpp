/*
 * Wraps one process-wide, owner-drained queue whose created state decides what every function
 * does. Creation has to come first; until then draining and destroying do nothing and the getter
 * gives null.
 */
#include "KivGameEntry/Application/MainQueue.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"

namespace Kiv::GameEntry {

namespace {
// Lives for the whole process; created and destroyed by the game.
Kiv::Base::DispatchQueue gMainQueue;
} // namespace

void createMainQueue()
{
    if (!Kiv::Base::isDispatchEnabled() || gMainQueue.isCreated())
        return;
    gMainQueue.create(Kiv::Base::kQueueOwnerDrained, Kiv::Base::kMainQueueName);
}

void drainMainQueue()
{
    if (gMainQueue.isCreated())
        gMainQueue.drain(false);
}

void destroyMainQueue()
{
    if (!gMainQueue.isCreated())
        return;
    // Runs what is still pending before the queue goes, so jobs pushed ahead of shutdown are not
    // lost.
    gMainQueue.drain(true);
    gMainQueue.destroy();
}

Kiv::Base::DispatchQueue* getMainQueue() { return gMainQueue.isCreated() ? &gMainQueue : nullptr; }

} // namespace Kiv::GameEntry
