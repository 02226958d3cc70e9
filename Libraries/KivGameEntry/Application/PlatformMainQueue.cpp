/*
 * Keeps one copy of the host's main-queue operations and the flag that says whether they are
 * usable, both changed and read under one mutex so that no thread sees a half-replaced set.
 */
#include "KivGameEntry/Application/PlatformMainQueue.h"

#include <mutex>

namespace Kiv::GameEntry {

namespace {

std::mutex gMutex;
PlatformMainQueue gQueue;
bool gbInstalled = false;

} // namespace

void setPlatformMainQueue(const PlatformMainQueue& queue)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gbInstalled = queue.mpIsMainThread && queue.mpPostAsync && queue.mpPostSync;
    gQueue = gbInstalled ? queue : PlatformMainQueue{};
}

void clearPlatformMainQueue() { setPlatformMainQueue(PlatformMainQueue{}); }

bool getPlatformMainQueue(PlatformMainQueue& out)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // With none installed this overwrites the caller's struct with null pointers, so test the
    // result before calling through it.
    out = gQueue;
    return gbInstalled;
}

} // namespace Kiv::GameEntry
