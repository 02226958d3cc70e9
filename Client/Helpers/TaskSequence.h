#pragma once
// Runs asynchronous steps one after another: each step reports success or
// failure when it is done, success starts the next step, and the owner hears
// once of the completion of the last step or of the first failure (later
// steps then never start). Reports from a step that is not the running one
// (late or repeated), and any report after a failure, are ignored. Frame thread; no lock.
#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Solvane {

class TaskSequence {
public:
    // Called once after the last step succeeded.
    struct CompletionCallback {
        void* mpOwner = nullptr;
        void* mpData = nullptr;
        void (*mpFunction)(const CompletionCallback& callback) = nullptr;
    };
    // Called once with the name and code of the step that failed.
    struct FailureCallback {
        void* mpOwner = nullptr;
        void* mpData = nullptr;
        void (*mpFunction)(const FailureCallback& callback, const char* name, uint32_t code) = nullptr;
    };

    // One asynchronous step. The sequence calls start(); the step answers
    // with succeeded() or failed(), at once or later.
    class Step {
    public:
        virtual ~Step() = default;
        virtual void start() = 0;

    protected:
        // Both may be the caller's last action: the next step starts, or the
        // owner's callback runs, inside them (and may end the sequence).
        void succeeded();
        void failed(const char* name, uint32_t code);

    private:
        friend class TaskSequence;
        TaskSequence* mpSequence = nullptr;
    };

    TaskSequence(const CompletionCallback& onComplete, const FailureCallback& onFailure);
    ~TaskSequence();
    TaskSequence(const TaskSequence&) = delete;
    TaskSequence& operator=(const TaskSequence&) = delete;

    // The sequence owns the step; a null step is ignored.
    void add(std::unique_ptr<Step> step);
    // Starts the first step (with no steps nothing happens).
    void start();

    // -1 before start; the number of steps once complete; the failed step's
    // index after a failure.
    int32_t currentIndex() const { return mCurrent; }
    uint32_t stepCount() const { return static_cast<uint32_t>(mSteps.size()); }

private:
    bool isCurrent(const Step* step) const;
    void stepSucceeded(Step* step);
    void stepFailed(Step* step, const char* name, uint32_t code);

    std::vector<std::unique_ptr<Step>> mSteps;
    int32_t mCurrent = -1;
    // Set by the first failure: the failed step stays current, and no
    // report of it counts any more.
    bool mbFailed = false;
    CompletionCallback mOnComplete;
    FailureCallback mOnFailure;
};

} // namespace Kiv::Solvane
