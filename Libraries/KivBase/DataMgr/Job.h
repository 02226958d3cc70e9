#pragma once
// One load request while the scheduler runs it: the store, the URL, four
// value slots and the completion id. Records come from the job queue's fixed
// pool; stores see them in their start, load and finish phases.
#include "KivBase/Strings/String.h"

#include <atomic>
#include <cstdint>

namespace Kiv::DataMgr {

class JobQueue;
class Store;

constexpr int kJobSlotCount = 4;

struct Job {
    // While the record is free: the index of the next free record.
    uint32_t mLink = 0;
    Store* mpStore = nullptr;
    Kiv::Base::String mUrl;
    // Slot 0: the request's target; slot 1: a task the store's finish waits
    // for; slots 2 and 3 stay 0.
    uintptr_t mSlots[kJobSlotCount] = {};
    JobQueue* mpQueue = nullptr;
    uint32_t mCompletionId = 0; // 0 = no waiters to fire
    std::atomic<int32_t> mUseCount{0};

    uintptr_t target() const { return mSlots[0]; }
    const char* url() const { return mUrl.c_str(); }
};

} // namespace Kiv::DataMgr
