#pragma once
// UIKit work runs on the main thread. While the host lends the platform's
// own main queue (PlatformMainQueue.h), that queue says which thread it is
// and takes the jobs; otherwise the main thread is the owner of the main
// queue ("__Main_OS_Serial_Queue"), and while there is no main queue either
// (no main loop runs) the calling thread counts as the main thread.
namespace Kiv::Input {

using MainThreadJob = void (*)(void* argument);

bool isMainThread();
// Runs the job on the main thread: at once when called there, otherwise as a
// synchronous job of the platform's main queue (or the main queue), so the
// caller waits for it. False, with
// an Error line, when the job could not be run.
bool runOnMainThread(MainThreadJob job, void* argument);

} // namespace Kiv::Input
