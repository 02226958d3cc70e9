/*
 * Runs web requests on a kernel's own thread and hands their replies back to the frame thread. A
 * request enters the pending list sorted by due time, is started through its endpoint's
 * connection, and is marked done or cancelled while it stays in that list. collectFinished then
 * moves it to the finished list, and deliverFinished calls its delegates and hooks and returns
 * request and reply to where they came from. The queue's mutex guards both lists. The pointers
 * given out by takeNextDue and find are used without it, which works because entries leave the
 * pending list solely in collectFinished, on the kernel thread.
 */
#include "KivPlatform2/PlatformKernel.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Strings/Format.h"
#include "KivBase/Time/Clock.h"
#include "KivPlatform2/PlatformConnection.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformModule.h"
#include "KivPlatform2/PlatformRequest.h"
#include "KivPlatform2/PlatformRouter.h"

#include <algorithm>

namespace Kiv::Platform {

namespace {

// Shared by all kernels, so the lower part of a request id also differs between queues until the
// counter wraps.
std::atomic<uint32_t> gRequestCounter{0};
std::atomic<int32_t> gKernelCounter{0};

uint64_t ticksNow()
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return ticks;
}

void freeReply(PlatformReply* reply)
{
    if (!reply)
        return;
    releaseProperty(reply->mpRoot);
    delete reply;
}

} // namespace

PlatformRequestQueue::PlatformRequestQueue(uint64_t startTicks, int32_t kernelId)
    : mStartTicks(startTicks), mKernelId(kernelId)
{
    mMutex.init(true);
}

// No delegate is called here. Entries that were collected but not yet delivered are given back
// too.
PlatformRequestQueue::~PlatformRequestQueue()
{
    for (Entry& entry : mPending) {
        PlatformRequestPool::instance().give(entry.mpRequest);
        freeReply(entry.mpReply);
    }
    for (Entry& entry : mFinished) {
        PlatformRequestPool::instance().give(entry.mpRequest);
        freeReply(entry.mpReply);
    }
    mMutex.destroy();
}

double PlatformRequestQueue::now() const { return Kiv::Base::ticksToSeconds(ticksNow() - mStartTicks); }

// The queue takes over the request and later gives it back to the pool. Must not be called with a
// request that is already queued, since each entry is given back separately.
uint32_t PlatformRequestQueue::enqueue(PlatformRequest* request)
{
    if (!request)
        return 0;
    Kiv::Base::ScopedLock lock(mMutex);
    Entry entry;
    entry.mQueuedTime = now();
    const uint32_t counter = gRequestCounter.fetch_add(1) + 1;
    // The kernel id fills the top 4 bits, which hold 0 to 15, and the counter the lower 28. Kernel
    // 2 with counter 5 gives 0x20000005.
    const uint32_t id = (uint32_t(mKernelId) << 28) | (counter & 0x0FFFFFFFu);
    request->mId = id;
    auto* reply = new PlatformReply();
    reply->mpRoot = takeProperty();
    reply->mRequestId = id;
    entry.mpRequest = request;
    entry.mpReply = reply;
    entry.mStartDelay = request->mStartDelay < 0.0f ? 0.0f : request->mStartDelay;
    entry.mDueTime = entry.mQueuedTime + double(entry.mStartDelay);
    // Also set here, not just at the start, so that a request cancelled while it waits gets a
    // duration counted from its queueing.
    entry.mStartTicks = ticksNow();
    // upper_bound places the entry behind those with the same due time, so equal ones start in the
    // order they were queued. With 1.0, 2.0 and 2.0 pending, a new 2.0 goes to index 3.
    auto at = std::upper_bound(mPending.begin(), mPending.end(), entry.mDueTime,
                               [](double due, const Entry& other) { return due < other.mDueTime; });
    mPending.insert(at, entry);
    return id;
}

// Marks the entry as started and leaves it in the pending list, where find and markDone look for
// it. Calling it until it returns an empty Found starts each due request once.
PlatformRequestQueue::Found PlatformRequestQueue::takeNextDue()
{
    Kiv::Base::ScopedLock lock(mMutex);
    const double time = now();
    for (Entry& entry : mPending) {
        // The list is sorted by due time, so nothing behind this entry is due either.
        if (entry.mDueTime > time)
            break;
        if (entry.mState == kQueued) {
            entry.mState = kStarted;
            entry.mStartTicks = ticksNow();
            // Hands out the two pointers rather than the Entry, whose address changes when the
            // vector grows or shifts.
            return {entry.mpRequest, entry.mpReply};
        }
    }
    return {};
}

bool PlatformRequestQueue::markDone(uint32_t id)
{
    Kiv::Base::ScopedLock lock(mMutex);
    for (Entry& entry : mPending) {
        if (entry.mpRequest->mId != id)
            continue;
        // A cancel that came while the transfer ran wins: the state stays cancelled and the reply
        // goes down the error path. The id was still found, so the result is true.
        if (entry.mState != kCancelled) {
            entry.mState = kDone;
            entry.mDuration = Kiv::Base::ticksToSeconds(ticksNow() - entry.mStartTicks);
        }
        return true;
    }
    return false;
}

// Changes just the state; a transfer already under way is not stopped here. The entry is delivered
// like a finished one, as a failure.
bool PlatformRequestQueue::cancel(uint32_t id, bool dropDelegates)
{
    Kiv::Base::ScopedLock lock(mMutex);
    for (Entry& entry : mPending) {
        if (entry.mpRequest->mId != id)
            continue;
        entry.mState = kCancelled;
        entry.mDuration = Kiv::Base::ticksToSeconds(ticksNow() - entry.mStartTicks);
        // Silences the request's own delegates. The module's or the router's error hook can still
        // receive the failed reply.
        if (dropDelegates) {
            entry.mpRequest->mOnComplete = PlatformDelegate::nothing();
            entry.mpRequest->mOnError = PlatformDelegate::nothing();
        }
        return true;
    }
    return false;
}

PlatformRequestQueue::Found PlatformRequestQueue::find(uint32_t id)
{
    Kiv::Base::ScopedLock lock(mMutex);
    for (Entry& entry : mPending) {
        if (entry.mpRequest->mId == id)
            return {entry.mpRequest, entry.mpReply};
    }
    return {};
}

void PlatformRequestQueue::collectFinished()
{
    Kiv::Base::ScopedLock lock(mMutex);
    // Walks backwards so that an erase shifts only entries already looked at. Entries collected in
    // one pass therefore land last due first: with A, B, C pending and A and C done, the finished
    // list gets C, then A.
    for (size_t i = mPending.size(); i-- > 0;) {
        if (mPending[i].mState == kDone || mPending[i].mState == kCancelled) {
            mFinished.push_back(mPending[i]);
            mPending.erase(mPending.begin() + long(i));
        }
    }
}

void PlatformRequestQueue::deliverFinished()
{
    std::vector<Entry> finished;
    {
        Kiv::Base::ScopedLock lock(mMutex);
        if (mFinished.empty())
            return;
        // The swap empties the shared list in one step. Delegates then run on the local copy, and
        // a slow one does not block the kernel thread at the mutex.
        finished.swap(mFinished);
    }
    for (Entry& entry : finished)
        deliver(entry);
}

void PlatformRequestQueue::deliver(Entry& entry)
{
    PlatformRequest& request = *entry.mpRequest;
    PlatformReply& reply = *entry.mpReply;
    PlatformRouter* platform = router();
    // A plain cancel has no error yet and gets one here. A request cancelled by startDueRequests
    // after a recorded error keeps that error.
    if (entry.mState == kCancelled && reply.mErrorCode == 0)
        reply.setFailure(kStatusSchedule, -1, "cancelled");
    if (reply.isFailed()) {
        PlatformDelegate onError = request.mOnError;
        onError.invokeReply(reply);
        // After the request's own delegate one hook at most is called: the module's if the module
        // is found and has one, otherwise the router's.
        PlatformModule* module = request.mModuleName.empty() ? nullptr : findModule(request.mModuleName.c_str());
        if (module && !module->errorHook().empty())
            module->errorHook().invokeReply(reply);
        else if (platform && !platform->mErrorHook.empty())
            platform->mErrorHook.invokeReply(reply);
    } else {
        const uint64_t before = ticksNow();
        PlatformDelegate onComplete = request.mOnComplete;
        onComplete.invokeReply(reply);
        const double runTime = Kiv::Base::ticksToSeconds(ticksNow() - before);
        // The hook gets two times: mDuration, from the start of the request to markDone, and
        // runTime, spent inside the completion delegate.
        if (platform && !platform->mCompletionHook.empty())
            platform->mCompletionHook.invokeCompletion(request, reply, &entry.mDuration, &runTime);
    }
    // Request and reply end here, so a delegate or hook that needs their contents later must copy
    // them during its call.
    PlatformRequestPool::instance().give(entry.mpRequest);
    freeReply(entry.mpReply);
    entry.mpRequest = nullptr;
    entry.mpReply = nullptr;
}

uint32_t PlatformRequestQueue::pendingCount()
{
    Kiv::Base::ScopedLock lock(mMutex);
    return uint32_t(mPending.size());
}

uint32_t PlatformRequestQueue::finishedCount()
{
    Kiv::Base::ScopedLock lock(mMutex);
    return uint32_t(mFinished.size());
}

// mQueue is built from mStartTicks and mKernelId, so both must stay declared before it in the
// class.
PlatformKernel::PlatformKernel()
    : mStartTicks(ticksNow()), mKernelId(gKernelCounter.fetch_add(1)), mQueue(mStartTicks, mKernelId)
{
}

PlatformKernel::~PlatformKernel() { stopThread(); }

void* PlatformKernel::threadEntry(void* kernel)
{
    static_cast<PlatformKernel*>(kernel)->run();
    return nullptr;
}

bool PlatformKernel::startThread()
{
    if (mbThreadRunning)
        return true;
    // Cleared before the thread exists; clearing it afterwards could wipe out a stop request.
    mbStop = false;
    if (Kiv::Base::Thread::create(&mThread, &threadEntry, this, Kiv::Base::kThreadClassDefault, 0) != 0) {
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "Platform kernel '%s': no thread", name());
        return false;
    }
    // Set after a successful create only, so that stopThread does not join a thread that was never
    // made.
    mbThreadRunning = true;
    return true;
}

void PlatformKernel::stopThread()
{
    if (!mbThreadRunning)
        return;
    mbStop = true;
    // Can block for the rest of the current process step plus one sleep, about 100 ms at the
    // default poll interval.
    Kiv::Base::Thread::join(mThread);
    mbStop = false;
    mbThreadRunning = false;
}

void PlatformKernel::run()
{
    while (!mbStop.load()) {
        // Picks up entries that other threads cancelled during the sleep, before process looks at
        // the queue.
        mQueue.collectFinished();
        process();
        // What this step finished is delivered at the next frame, not a
        // poll interval later.
        mQueue.collectFinished();
        if (mbStop.load())
            break;
        // An interval of 0 still sleeps 10 ms, which keeps the loop from spinning.
        Kiv::Base::sleepMs(int32_t(std::max<uint32_t>(pollIntervalMs(), 10)));
    }
    mQueue.collectFinished();
}

void PlatformKernel::startDueRequests()
{
    for (;;) {
        const PlatformRequestQueue::Found due = mQueue.takeNextDue();
        if (!due.mpRequest)
            return;
        // The endpoint is looked up by name at the start, not at queueing, so one removed in
        // between fails the request. The reference keeps it alive through send, even if it is
        // removed meanwhile.
        PlatformEndpointRef endpoint = findEndpoint(due.mpRequest->mEndpointName);
        if (!endpoint || !endpoint->connection()) {
            due.mpReply->setFailure(kStatusKernel, -1);
            mQueue.cancel(due.mpRequest->mId, false);
            continue;
        }
        endpoint->connection()->send(*due.mpReply, *due.mpRequest, *endpoint.get());
        // After a send that did not fail, the entry stays started until completeTransfer marks it
        // done.
        if (due.mpReply->isFailed())
            mQueue.cancel(due.mpRequest->mId, false);
    }
}

void PlatformKernel::completeTransfer(uint32_t id, const Kiv::Base::String& url, int32_t result,
                                      const char* resultText, int32_t httpStatus, uint64_t bytes, double firstByte,
                                      double total, char* body, uint32_t length)
{
    const PlatformRequestQueue::Found found = mQueue.find(id);
    // The entry has already left the pending list, for example after a cancel that was collected
    // before the transfer ended.
    if (!found.mpRequest) {
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__,
                              "CURL couldn't find request ID %08x. Was it abandoned / cancelled?", id);
        return;
    }
    PlatformRequest& request = *found.mpRequest;
    PlatformReply& reply = *found.mpReply;
    PlatformProperty::setString(reply.mpRoot, "url", url);
    const char* bodyText = body ? body : "";
    // A result of 0 is curl's success code; it says the transfer worked, not that the server
    // accepted the request, so the HTTP status is checked next.
    if (result != 0) {
        Kiv::Base::String message;
        Kiv::Base::formatString(message, "%s (%s)", resultText ? resultText : "", url.c_str());
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "CURL request %08x failed: %d %s", id,
                              int(result), message.c_str());
        reply.setFailure(kStatusKernel, result, message.c_str());
    } else if (httpStatus >= 200 && httpStatus <= 299) {
        PlatformEndpointRef endpoint = findEndpoint(request.mEndpointName);
        if (endpoint && endpoint->connection()) {
            Kiv::Base::logMessage(Kiv::Base::kLogDebug, __FILE__, __LINE__, "HTTP request %08x succeeded: %d", id,
                                  int(httpStatus));
            // The figures go into the reply tree before parseReply runs, so the connection can
            // already see them there.
            PlatformProperty::setFloat(reply.mpRoot, "curl_first_byte", float(firstByte));
            PlatformProperty::setFloat(reply.mpRoot, "curl_total", float(total));
            PlatformProperty::setInt32(reply.mpRoot, "curl_result", 0);
            PlatformProperty::setInt64(reply.mpRoot, "curl_dl_bytes", int64_t(bytes));
            PlatformProperty::setInt32(reply.mpRoot, "http_code", httpStatus);
            endpoint->connection()->parseReply(reply, request, *endpoint.get(), body, length);
        } else {
            Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__,
                                  "HTTP request %08x failed: %d due to missing connection '%s' for method '%s' from "
                                  "module '%s'",
                                  id, int(httpStatus), request.mEndpointName, request.mPath.c_str(),
                                  request.mModuleName.c_str());
            reply.setFailure(kStatusKernel, -1);
        }
    } else {
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "CURL HTTP request %08x failed: %d %s", id,
                              int(httpStatus), bodyText);
        reply.setFailure(kStatusKernel, httpStatus, bodyText);
    }
    // Reached on failure too, since a request left in the started state would never be collected
    // or delivered.
    mQueue.markDone(id);
}

} // namespace Kiv::Platform
