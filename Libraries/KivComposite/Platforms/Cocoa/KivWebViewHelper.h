#pragma once
// Runs web view work on the main thread: at once when called there,
// otherwise queued on the platform's main queue.
#include <functional>

namespace Kiv::Composite {

class KivWebViewHelper {
public:
    static void executeOnMainThreadQueue(std::function<void()> block);
};

} // namespace Kiv::Composite
