#pragma once
// Job nodes and the first-in first-out list they travel through: a permanent
// sentinel node, a head pointer under a head mutex and a tail pointer under a
// tail mutex, so one thread may pop while another appends.
#include "KivBase/Threads/Mutex.h"

#include <atomic>
#include <cstdint>

namespace Kiv::Base {

using DispatchFunction = void (*)(void* userData);

struct DispatchJob {
    DispatchFunction mpFunction;
    uintptr_t mUserData;
    std::atomic<DispatchJob*> mpNext;
};

class DispatchJobList {
public:
    DispatchJobList() = default;
    DispatchJobList(const DispatchJobList&) = delete;
    DispatchJobList& operator=(const DispatchJobList&) = delete;

    // Makes the mutexes and leaves the sentinel as the only node.
    void init();
    void destroy();

    void append(DispatchJob* node);
    // The oldest node, or null when only the sentinel is left. A sentinel met
    // at the head goes back to the tail and the pop is repeated.
    DispatchJob* pop();
    bool isEmpty();

private:
    DispatchJob mSentinel{};
    DispatchJob* mpHead = nullptr;
    DispatchJob* mpTail = nullptr;
    Mutex mHeadMutex;
    Mutex mTailMutex;
};

} // namespace Kiv::Base
