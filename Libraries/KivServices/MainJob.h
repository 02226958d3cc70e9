#pragma once
// Hands a job to the main thread: the platform's main queue, else the
// engine's. With neither, the job is dropped with a Warning line naming
// what it was for. Any thread.
#include <functional>

namespace Kiv::Services {

bool postMainJob(std::function<void()> job, const char* what);

} // namespace Kiv::Services
