#pragma once
// A kernel: a thread of its own that polls its request queue, starts due
// requests through their endpoints' connections and finishes them; the
// frame thread's tick delivers what it finished. Request ids carry the
// kernel's id in their top four bits.
#include "KivBase/Strings/String.h"
#include "KivBase/Threads/Mutex.h"
#include "KivBase/Threads/Thread.h"
#include "KivPlatform2/Platform.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Kiv::Platform {

enum class HttpMethod : uint32_t { Get, Put, Post, Delete };

// What a connection hands to a kernel for one HTTP call.
struct KernelHttpRequest {
    uint32_t mRequestId = 0;
    Kiv::Base::String mUrl;
    Kiv::Base::String mBody;
    std::vector<Kiv::Base::String> mHeaderLines; // "Name: value"
    uint32_t mTimeoutSeconds = 90;
    bool mbFreshConnection = false;
};

class PlatformRequestQueue {
public:
    enum : uint32_t { kQueued = 0, kStarted = 1, kDone = 2, kCancelled = 3 };

    struct Entry {
        PlatformRequest* mpRequest = nullptr;
        PlatformReply* mpReply = nullptr;
        double mDueTime = 0.0;
        double mQueuedTime = 0.0;
        float mStartDelay = 0.0f;
        uint64_t mStartTicks = 0;
        double mDuration = 0.0;
        uint32_t mState = kQueued;
    };
    struct Found {
        PlatformRequest* mpRequest = nullptr;
        PlatformReply* mpReply = nullptr;
    };

    PlatformRequestQueue(uint64_t startTicks, int32_t kernelId);
    // Entries still queued go back to the pools without delivery.
    ~PlatformRequestQueue();
    PlatformRequestQueue(const PlatformRequestQueue&) = delete;
    PlatformRequestQueue& operator=(const PlatformRequestQueue&) = delete;

    // The new request id (also stored in the request); 0 without a reply
    // tree (memory).
    uint32_t enqueue(PlatformRequest* request);
    Found takeNextDue();
    bool markDone(uint32_t id);
    bool cancel(uint32_t id, bool dropDelegates);
    Found find(uint32_t id);
    // Kernel thread: done and cancelled entries move to the finished array.
    void collectFinished();
    // Frame thread: delivers the finished entries, outside the lock.
    void deliverFinished();
    uint32_t pendingCount();
    uint32_t finishedCount();
    // Seconds since the kernel's start.
    double now() const;

private:
    void deliver(Entry& entry);

    Kiv::Base::Mutex mMutex;
    std::vector<Entry> mPending; // sorted by due time
    std::vector<Entry> mFinished;
    uint64_t mStartTicks;
    int32_t mKernelId;
};

class PlatformKernel {
public:
    static constexpr uint32_t kPollIntervalMs = 100;

    PlatformKernel();
    virtual ~PlatformKernel();
    PlatformKernel(const PlatformKernel&) = delete;
    PlatformKernel& operator=(const PlatformKernel&) = delete;

    // The thread body: collect, process, collect what it finished, sleep the
    // poll interval (at least 10 ms), until the stop flag is set.
    virtual void run();
    virtual const char* name() const = 0;
    virtual void onRegistered() {}
    virtual void onStopped() {}
    virtual void onTick() {}
    virtual void onSuspend() {}
    virtual void onResume() {}
    // One step of work on the kernel thread.
    virtual void process() {}
    // HTTP kernels start a transfer of the request; false when they cannot
    // take it (the base takes none).
    virtual bool startTransfer(HttpMethod, const KernelHttpRequest&) { return false; }

    PlatformRequestQueue& queue() { return mQueue; }
    int32_t kernelId() const { return mKernelId; }
    // Any thread: the kernel thread reads it before each sleep.
    uint32_t pollIntervalMs() const { return mPollIntervalMs.load(std::memory_order_relaxed); }
    void setPollIntervalMs(uint32_t milliseconds) { mPollIntervalMs.store(milliseconds, std::memory_order_relaxed); }

    // Registry side: start and stop the thread.
    bool startThread();
    void stopThread();

protected:
    // Starts every due request through its endpoint's connection; a request
    // whose send failed, or whose endpoint is gone, is cancelled keeping its
    // delegates so that it is delivered through the error path.
    void startDueRequests();
    // Finishes the HTTP transfer of a request: "url", and on success the
    // figures and the connection's parsed body, else the failure.
    void completeTransfer(uint32_t id, const Kiv::Base::String& url, int32_t result, const char* resultText,
                          int32_t httpStatus, uint64_t bytes, double firstByte, double total, char* body,
                          uint32_t length);

private:
    static void* threadEntry(void* kernel);

    uint64_t mStartTicks;
    int32_t mKernelId;
    PlatformRequestQueue mQueue;
    std::atomic<uint32_t> mPollIntervalMs{kPollIntervalMs};
    std::atomic<bool> mbStop{false};
    Kiv::Base::Thread mThread{};
    bool mbThreadRunning = false;
};

} // namespace Kiv::Platform
