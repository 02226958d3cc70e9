#pragma once
// Signing in as a numbered chain of asynchronous steps that share one
// property object. The owner fills the initial properties, adds the steps
// (each with its index and the index of the step after it), marks the first
// and the final one and starts the flow; every step does its work, writes
// what it learned into the shared properties and names the step that comes
// next. A flow is driven from the frame thread (the replies and events that
// move it arrive there) and has no lock of its own; it is destroyed before
// the platform shuts down, as its properties live in the platform's pool.
#include "KivBase/Strings/String.h"
#include "KivPlatform2/PlatformProperty.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Kiv::Platform {

class AuthFlow;
class AuthSessionInfo;

class AuthStep {
public:
    AuthStep() = default;
    virtual ~AuthStep() = default;
    AuthStep(const AuthStep&) = delete;
    AuthStep& operator=(const AuthStep&) = delete;

    virtual const char* name() const = 0;
    virtual void run(PlatformProperty* properties) = 0;
    virtual void leave(PlatformProperty*) {}
    virtual void reset() {}

    // The flow's first (final) index becomes this step's index.
    void markFirst();
    void markFinal();
    void setNext(int32_t index) { mNext = index; }
    int32_t index() const { return mIndex; }
    int32_t next() const { return mNext; }
    AuthFlow* flow() const { return mpFlow; }
    // The flow's session record (null without a flow or in the base flow).
    AuthSessionInfo* sessionInfo() const;
    // The shared properties while this step is current, else null.
    PlatformProperty* properties() const { return mpProperties; }

protected:
    // The flow moves on to the next index. The flow (and this step) may be
    // gone when this returns: nothing of the step is touched after it.
    void goToNext();
    void fail(const char* message, const char* code, int32_t errorCode);

private:
    friend class AuthFlow;
    int32_t mIndex = 0;
    AuthFlow* mpFlow = nullptr;
    PlatformProperty* mpProperties = nullptr;
    int32_t mNext = -1;
};

class AuthFlow {
public:
    struct Failure {
        Kiv::Base::String mMessage;
        Kiv::Base::String mCode;
        int32_t mErrorCode = 0;
    };
    using ProgressMap = std::map<Kiv::Base::String, Kiv::Base::String>;

    struct FinishedCallback {
        void* mpObject = nullptr;
        void (*mpFunction)(const FinishedCallback& callback) = nullptr;
    };
    struct ProgressCallback {
        void* mpObject = nullptr;
        void (*mpFunction)(const ProgressCallback& callback, const char* stepName, const ProgressMap& values) = nullptr;
    };
    struct FailedCallback {
        void* mpObject = nullptr;
        void (*mpFunction)(const FailedCallback& callback, const Failure& failure) = nullptr;
    };

    // The index "SetAuthenticated" goes to: past every step.
    static constexpr int32_t kDoneIndex = 255;

    AuthFlow();
    // Destroys every step, then the property objects.
    virtual ~AuthFlow();
    AuthFlow(const AuthFlow&) = delete;
    AuthFlow& operator=(const AuthFlow&) = delete;

    // The owner's place to build its chain of steps.
    virtual void onStart(void* argument);
    // With the index handed to the last goTo.
    virtual void onFinished(int32_t index);
    virtual void onFailed();
    // The record the steps write into; null in the base flow.
    virtual AuthSessionInfo* sessionInfo();

    void setInitialText(const char* key, const Kiv::Base::String& text);
    void setInitialInt(const char* key, int32_t value);
    void setHost(const Kiv::Base::String& host) { setInitialText("host", host); }
    void setPort(int32_t port) { setInitialInt("port", port); }
    void setGameId(const Kiv::Base::String& gameId) { setInitialText("game_id", gameId); }
    // The owner's own tree of initial properties (for other kinds).
    PlatformProperty* initialProperties() { return mpInitial; }

    void setOnFinished(FinishedCallback callback) { mOnFinished = callback; }
    void setOnProgress(ProgressCallback callback) { mOnProgress = callback; }
    void setOnFailed(FailedCallback callback) { mOnFailed = callback; }

    // Gives the step its index and this flow and keeps it; false (the step
    // destroyed) when a step holds that index already.
    bool addStep(int32_t index, std::unique_ptr<AuthStep> step);
    AuthStep* findStep(int32_t index) const;

    // Resets every step, rebuilds the working properties from the initial
    // ones (bool, text and 32-bit integer members only) and goes to the
    // first step.
    void start(void* argument = nullptr);
    // Leaves the current step and runs the one at the index; from the final
    // step the flow finishes instead. An index without a step leaves the flow
    // with no current step, waiting.
    void goTo(int32_t index);
    // Stores the failure and reports it; the current step stays until the
    // next start.
    void fail(const char* message, const char* code, int32_t errorCode);

    const Failure& failure() const { return mFailure; }
    int32_t firstIndex() const { return mFirst; }
    int32_t finalIndex() const { return mFinal; }
    int32_t currentIndex() const { return mCurrent; }
    const PlatformProperty* workingProperties() const { return mpWorking; }
    // The texts a progress report hands on (secrets left out).
    ProgressMap progressMap() const;

protected:
    // Set by an owner that builds its steps before the start.
    bool mbStartHook = false;

private:
    friend class AuthStep;
    void releaseTrees();

    std::map<int32_t, std::unique_ptr<AuthStep>> mSteps;
    PlatformProperty* mpInitial = nullptr;
    PlatformProperty* mpWorking = nullptr;
    // The pool the trees came from; they are returned only to it.
    PlatformPropertyPool* mpPool = nullptr;
    Failure mFailure;
    int32_t mFirst = 0;
    int32_t mFinal = 0;
    int32_t mCurrent = 0;
    FinishedCallback mOnFinished;
    ProgressCallback mOnProgress;
    FailedCallback mOnFailed;
};

} // namespace Kiv::Platform
