#pragma once
// UIKit work runs on the main thread, the owner of the main queue
// ("__Main_OS_Serial_Queue"). While there is no main queue (no main loop
// runs) the calling thread counts as the main thread.
namespace Kiv::Input {

using MainThreadJob = void (*)(void* argument);

bool isMainThread();
// Runs the job on the main thread: at once when called there, otherwise as a
// synchronous job of the main queue, so the caller waits for it. False, with
// an Error line, when the job could not be run.
bool runOnMainThread(MainThreadJob job, void* argument);

} // namespace Kiv::Input
