#pragma once
// A platform kernel without a network, named as the libcurl kernel so the
// connections bind to it: its thread starts due requests through their
// connections as the real kernel does, records every call handed to it and
// finishes each with the scripted HTTP status and body (or holds it until
// the test finishes it).
#include "KivPlatform2/PlatformKernel.h"

#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Testing {

class ScriptedPlatformKernel : public Kiv::Platform::PlatformKernel {
public:
    struct Call {
        Kiv::Platform::HttpMethod mMethod;
        Kiv::Platform::KernelHttpRequest mRequest;
        double mStartedAt; // seconds since the kernel's start
    };

    ScriptedPlatformKernel() = default;
    ~ScriptedPlatformKernel() override;

    const char* name() const override { return "PlatformKernel_cURLPost"; }
    void process() override;
    bool startTransfer(Kiv::Platform::HttpMethod method, const Kiv::Platform::KernelHttpRequest& request) override;

    // Calls are refused (the connection's refusal failure).
    void setAccepting(bool accepting);
    // The answer of every later call: HTTP status and body, or a transfer
    // failure (result not 0, with its text).
    void setAnswer(int32_t httpStatus, const std::string& body);
    void setTransferFailure(int32_t result, const std::string& text);
    // Calls stay running until finishHeld.
    void setHolding(bool holding);
    void finishHeld();

    void onSuspend() override { ++mSuspends; }
    void onResume() override { ++mResumes; }

    std::vector<Call> calls();
    uint32_t processCount();
    uint32_t suspendCount() const { return mSuspends; }
    uint32_t resumeCount() const { return mResumes; }

private:
    struct Answer {
        uint32_t mId;
        std::string mUrl;
        int32_t mResult;
        std::string mText;
        int32_t mStatus;
        std::string mBody;
    };

    std::mutex mMutex;
    std::vector<Call> mCalls;
    std::vector<Answer> mRunning;
    bool mbAccepting = true;
    bool mbHolding = false;
    bool mbRelease = false;
    int32_t mStatus = 200;
    std::string mBody;
    int32_t mResult = 0;
    std::string mResultText;
    uint32_t mProcessCount = 0;
    uint32_t mSuspends = 0; // frame thread only
    uint32_t mResumes = 0;
};

} // namespace Kiv::Testing
