/*
 * Keeps the process-wide list of connected controllers in one mutex-guarded table whose order
 * answers both index lookups and the current controller. Connecting and disconnecting change the
 * table under its lock, release it, and then post the notification, so an observer sees the new
 * list and may call back into these functions. Callers receive shared references, so a controller
 * can outlive its entry.
 */
#include "Platform/GameController/ControllerList.h"

#include "Platform/GameController/SystemVersion.h"
#include "Platform/UIKit/NotificationCenter.h"

#include <mutex>

namespace Kiv::Platform {

const char kGCControllerDidConnectNotification[] = "GCControllerDidConnectNotification";
const char kGCControllerDidDisconnectNotification[] = "GCControllerDidDisconnectNotification";

namespace {

struct Entry {
    uint32_t mId;
    ControllerRef mController;
};

struct ControllerTable {
    std::mutex mMutex;
    std::vector<Entry> mEntries; // connection order
};

ControllerTable& table()
{
    // Built on first use; C++ makes that initialisation thread-safe.
    static ControllerTable sTable;
    return sTable;
}

} // namespace

void copyControllers(std::vector<ControllerRef>& out)
{
    out.clear();
    ControllerTable& t = table();
    std::lock_guard<std::mutex> lock(t.mMutex);
    for (const Entry& entry : t.mEntries)
        out.push_back(entry.mController);
}

ControllerRef controllerAtIndex(uint32_t index)
{
    ControllerTable& t = table();
    std::lock_guard<std::mutex> lock(t.mMutex);
    // The bounds check and the read share one lock, so the list cannot shrink between them.
    return index < t.mEntries.size() ? t.mEntries[index].mController : nullptr;
}

ControllerRef currentController()
{
    // Version 13.9 gives null even while controllers are listed.
    if (!isSystemVersionAtLeast(14))
        return nullptr;
    ControllerTable& t = table();
    std::lock_guard<std::mutex> lock(t.mMutex);
    // New entries go to the back, so the last one is the latest. With 1 and 2 connected, dropping
    // 2 makes 1 current again.
    return t.mEntries.empty() ? nullptr : t.mEntries.back().mController;
}

ControllerRef connectVirtualController(uint32_t id, const char* productCategory, const char* vendorName,
                                       bool extendedProfile)
{
    ControllerRef controller;
    {
        ControllerTable& t = table();
        std::lock_guard<std::mutex> lock(t.mMutex);
        // Checked under the same lock as the insertion, so two threads cannot both claim one id.
        for (const Entry& entry : t.mEntries) {
            if (entry.mId == id)
                return nullptr;
        }
        controller = std::make_shared<VirtualController>(productCategory, vendorName, extendedProfile);
        t.mEntries.push_back(Entry{id, controller});
    }
    NSNotificationCenter::defaultCenter().postNotificationName(kGCControllerDidConnectNotification,
                                                               controller.get());
    return controller;
}

bool disconnectVirtualController(uint32_t id)
{
    ControllerRef controller; // keeps the object alive while observers look at it
    {
        ControllerTable& t = table();
        std::lock_guard<std::mutex> lock(t.mMutex);
        for (auto it = t.mEntries.begin(); it != t.mEntries.end(); ++it) {
            if (it->mId == id) {
                // Taken before the erase, which destroys the entry's own reference.
                controller = it->mController;
                t.mEntries.erase(it);
                break;
            }
        }
    }
    if (!controller)
        return false;
    NSNotificationCenter::defaultCenter().postNotificationName(kGCControllerDidDisconnectNotification,
                                                               controller.get());
    return true;
}

ControllerRef findVirtualController(uint32_t id)
{
    ControllerTable& t = table();
    std::lock_guard<std::mutex> lock(t.mMutex);
    for (const Entry& entry : t.mEntries) {
        if (entry.mId == id)
            return entry.mController;
    }
    return nullptr;
}

void resetGameControllers()
{
    std::vector<Entry> old;
    {
        ControllerTable& t = table();
        std::lock_guard<std::mutex> lock(t.mMutex);
        // Leaves the table empty at once, with the old entries now owned by this local.
        old.swap(t.mEntries);
    }
    // The controllers die here, outside the lock.
}

} // namespace Kiv::Platform
