#pragma once
// Hands a job to the main thread from any thread: through the platform's
// main queue when the host installed one, else through the engine's main
// queue. The services' platform answers go this way.
#include <functional>

namespace Kiv::Services {

// False (the job dropped) when no main queue took it; a dropped job with a
// `what` is named in a Warning line.
bool postMainQueueJob(std::function<void()> job, const char* what = nullptr);

} // namespace Kiv::Services
