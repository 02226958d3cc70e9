#pragma once
// The platform's own main dispatch queue, as the host lends it to engine
// code whose platform work must run on the main thread: the text field of
// the virtual keyboard (synchronous jobs, the caller waits) and impact
// feedback (asynchronous jobs). The host installs it at start-up, before any
// other thread exists, and removes it once its other threads are gone. While
// none is installed, that work goes through the main queue of MainQueue.h.
namespace Kiv::GameEntry {

using PlatformMainJob = void (*)(void* argument);

struct PlatformMainQueue {
    // True on the thread that runs the queue's jobs.
    bool (*mpIsMainThread)() = nullptr;
    // Queues the job and returns at once; false when it was not queued.
    bool (*mpPostAsync)(PlatformMainJob job, void* argument) = nullptr;
    // Runs the job on the main thread (at once when called there) and
    // returns once it has run; false when it did not run.
    bool (*mpPostSync)(PlatformMainJob job, void* argument) = nullptr;
};

// Installs the queue; one that lacks an operation removes any installed one.
void setPlatformMainQueue(const PlatformMainQueue& queue);
void clearPlatformMainQueue();
// True while a queue is installed, with its operations in out.
bool getPlatformMainQueue(PlatformMainQueue& out);

} // namespace Kiv::GameEntry
