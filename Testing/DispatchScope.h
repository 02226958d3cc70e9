#pragma once
// The dispatch system's worker pool for one test: started here, shut down
// when the scope ends, also when an assertion leaves the test early. Queues
// declared after the scope are destroyed before it.
#include "KivBase/Dispatch/Dispatch.h"

#include <cstdint>

namespace Kiv::Testing {

struct DispatchScope {
    explicit DispatchScope(uint32_t threads, uint32_t jobNodes = 1024)
        : mbStarted(Kiv::Base::initDispatch(threads, jobNodes, nullptr))
    {
    }
    ~DispatchScope()
    {
        if (mbStarted)
            Kiv::Base::shutdownDispatch();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    bool mbStarted;
};

} // namespace Kiv::Testing
