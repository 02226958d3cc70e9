/*
 * Runs one kernel pass as two steps: due requests are started, which can queue answers through
 * startTransfer, and then the queued answers are completed. The script, the call record and the
 * running list are shared between the kernel's thread and the test, so each access here takes
 * mMutex.
 */
#include "Testing/ScriptedPlatformKernel.h"

namespace Kiv::Testing {

// The thread is stopped here because process uses this class's members, which are already
// destroyed when the base destructor runs.
ScriptedPlatformKernel::~ScriptedPlatformKernel() { stopThread(); }

void ScriptedPlatformKernel::process()
{
    // Runs before mMutex is taken: startTransfer locks the same non-recursive mutex.
    startDueRequests();
    std::vector<Answer> finished;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mProcessCount;
        // A release lasts for one pass: while holding, finishHeld lets the next pass finish
        // everything running, and calls started afterwards are held again.
        if (!mbHolding || mbRelease) {
            finished.swap(mRunning);
            mbRelease = false;
        }
    }
    // Completed outside the lock, so a completion may use the methods that take it. The appended 0
    // terminates the body but is not counted in the sizes passed: "ok" gives three bytes and size
    // 2.
    for (Answer& answer : finished) {
        std::vector<char> body(answer.mBody.begin(), answer.mBody.end());
        body.push_back(0);
        completeTransfer(answer.mId, answer.mUrl, answer.mResult, answer.mText.c_str(), answer.mStatus,
                         answer.mBody.size(), 0.001, 0.002, body.data(), uint32_t(answer.mBody.size()));
    }
}

bool ScriptedPlatformKernel::startTransfer(Kiv::Platform::HttpMethod method,
                                           const Kiv::Platform::KernelHttpRequest& request)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Recorded before the accepting check, so refused calls appear in calls() too.
    mCalls.push_back({method, request, queue().now()});
    if (!mbAccepting)
        return false;
    // The script is copied at the start, so changing it later leaves a held call's answer as it
    // was.
    mRunning.push_back({request.mRequestId, request.mUrl, mResult, mResultText, mStatus, mBody});
    return true;
}

void ScriptedPlatformKernel::setAccepting(bool accepting)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbAccepting = accepting;
}

void ScriptedPlatformKernel::setAnswer(int32_t httpStatus, const std::string& body)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mStatus = httpStatus;
    mBody = body;
    mResult = 0;
}

void ScriptedPlatformKernel::setTransferFailure(int32_t result, const std::string& text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mResult = result;
    mResultText = text;
}

void ScriptedPlatformKernel::setHolding(bool holding)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbHolding = holding;
}

void ScriptedPlatformKernel::finishHeld()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbRelease = true;
}

std::vector<ScriptedPlatformKernel::Call> ScriptedPlatformKernel::calls()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

uint32_t ScriptedPlatformKernel::processCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mProcessCount;
}

} // namespace Kiv::Testing
