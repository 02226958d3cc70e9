/*
 * Checks that a TaskSequence runs its steps one after another and ends in at most one callback,
 * completion or failure. ScriptedStep stands in for real work: it reports from inside start(), or
 * waits until a test calls reportSuccess or reportFailure. Steps and the fixture's callbacks write
 * to a shared Journal, which the tests read back to compare order and counts. The sequence owns
 * its steps, so the raw step pointers kept by the fixture are good only while the sequence lives.
 */
#include "Client/Helpers/TaskSequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Kiv::Solvane::TaskSequence;

namespace {

// What the owner and the steps saw, in order.
struct Journal {
    std::vector<std::string> mEvents;
    int mCompleted = 0;
    int mFailed = 0;
    std::string mFailedName;
    uint32_t mFailedCode = 0;
    // Counted in the step's destructor, so the journal has to outlive the steps.
    int mDeleted = 0;
};

class ScriptedStep : public TaskSequence::Step {
public:
    // SucceedTwice reports again after the first report has already been handled, the case in
    // which a step is no longer the running one.
    enum class OnStart { Wait, Succeed, SucceedTwice, Fail };

    ScriptedStep(Journal& journal, std::string name, OnStart onStart = OnStart::Wait)
        : mJournal(journal), mName(std::move(name)), mOnStart(onStart)
    {
    }
    ~ScriptedStep() override { ++mJournal.mDeleted; }

    void start() override
    {
        mJournal.mEvents.push_back("start " + mName);
        switch (mOnStart) {
        case OnStart::Wait:
            break;
        case OnStart::Succeed:
            succeeded();
            break;
        case OnStart::SucceedTwice:
            succeeded();
            succeeded();
            break;
        case OnStart::Fail:
            failed(mName.c_str(), 7);
            break;
        }
    }
    // Lets a test report from outside start(), at a moment of its choosing, even when the step is
    // not running.
    void reportSuccess() { succeeded(); }
    void reportFailure(const char* name, uint32_t code) { failed(name, code); }

private:
    Journal& mJournal;
    std::string mName;
    OnStart mOnStart;
};

class TaskSequenceTest : public ::testing::Test {
protected:
    TaskSequenceTest()
        : mSequence(std::make_unique<TaskSequence>(
              TaskSequence::CompletionCallback{&mJournal, nullptr,
                                               [](const TaskSequence::CompletionCallback& callback) {
                                                   // The callbacks are lambdas without captures, so the
                                                   // journal reaches them only through mpOwner.
                                                   auto& journal = *static_cast<Journal*>(callback.mpOwner);
                                                   ++journal.mCompleted;
                                                   journal.mEvents.push_back("complete");
                                               }},
              TaskSequence::FailureCallback{&mJournal, nullptr,
                                            [](const TaskSequence::FailureCallback& callback, const char* name,
                                               uint32_t code) {
                                                auto& journal = *static_cast<Journal*>(callback.mpOwner);
                                                ++journal.mFailed;
                                                journal.mFailedName = name;
                                                journal.mFailedCode = code;
                                                journal.mEvents.push_back("fail");
                                            }}))
    {
    }

    ScriptedStep* addStep(const std::string& name, ScriptedStep::OnStart onStart = ScriptedStep::OnStart::Wait)
    {
        auto step = std::make_unique<ScriptedStep>(mJournal, name, onStart);
        // Taken before the move, which leaves `step` empty. The sequence then owns the step, and
        // the returned pointer only observes it.
        ScriptedStep* raw = step.get();
        mSequence->add(std::move(step));
        mSteps.push_back(raw);
        return raw;
    }

    using Events = std::vector<std::string>;

    // Declared before mSequence and so destroyed after it: step destructors still write to the
    // journal while the sequence is torn down.
    Journal mJournal;
    std::unique_ptr<TaskSequence> mSequence;
    std::vector<ScriptedStep*> mSteps;
};

TEST_F(TaskSequenceTest, AnEmptySequenceCallsNeitherCallback)
{
    // A null step is ignored: the count stays 0 and the index stays at -1, its value before a
    // start.
    mSequence->add(nullptr);
    EXPECT_EQ(mSequence->stepCount(), 0u);
    EXPECT_EQ(mSequence->currentIndex(), -1);
    mSequence->start();
    EXPECT_EQ(mJournal.mCompleted, 0);
    EXPECT_EQ(mJournal.mFailed, 0);
    EXPECT_TRUE(mJournal.mEvents.empty());
}

TEST_F(TaskSequenceTest, StepsRunInOrderAndCompleteOnceAfterTheLast)
{
    for (const char* name : {"a", "b", "c"})
        addStep(name);
    EXPECT_TRUE(mJournal.mEvents.empty()) << "nothing starts before start()";
    mSequence->start();
    EXPECT_EQ(mJournal.mEvents, (Events{"start a"}));
    mSteps[0]->reportSuccess();
    mSteps[0]->reportSuccess(); // a repeated report
    EXPECT_EQ(mSequence->currentIndex(), 1);
    mSteps[2]->reportSuccess(); // not yet running
    EXPECT_EQ(mSequence->currentIndex(), 1);
    mSteps[1]->reportSuccess();
    EXPECT_EQ(mJournal.mCompleted, 0);
    mSteps[2]->reportSuccess();
    mSteps[2]->reportSuccess();
    // After completion, late reports from the last step and from an earlier one add no event and
    // do not move the index.
    mSteps[1]->reportSuccess();
    EXPECT_EQ(mJournal.mEvents, (Events{"start a", "start b", "start c", "complete"}));
    EXPECT_EQ(mJournal.mCompleted, 1);
    EXPECT_EQ(mJournal.mFailed, 0);
    // One past the last index: three steps have indices 0 to 2, so 3 means finished.
    EXPECT_EQ(mSequence->currentIndex(), 3);
}

TEST_F(TaskSequenceTest, StepsThatFinishInsideStartStillCompleteOnce)
{
    // The second report of "a" must neither advance the sequence again nor lead to a second
    // "complete". The same holds for "c", whose first report already ends the sequence.
    addStep("a", ScriptedStep::OnStart::SucceedTwice);
    addStep("b", ScriptedStep::OnStart::Succeed);
    addStep("c", ScriptedStep::OnStart::SucceedTwice);
    mSequence->start();
    EXPECT_EQ(mJournal.mEvents, (Events{"start a", "start b", "start c", "complete"}));
    EXPECT_EQ(mJournal.mCompleted, 1);
}

TEST_F(TaskSequenceTest, TheFirstFailureIsReportedOnceAndStopsTheSequence)
{
    for (const char* name : {"s0", "s1", "s2", "s3", "s4"})
        addStep(name);
    mSequence->start();
    mSteps[0]->reportSuccess();
    mSteps[1]->reportSuccess();
    // The index is 2 by now, so a failure from step 0 is as stale as a repeated success and must
    // not reach the callback.
    mSteps[0]->reportFailure("late", 1); // no longer running
    EXPECT_EQ(mJournal.mFailed, 0);
    mSteps[2]->reportFailure("TaskCreatePlatformSession", 42);
    EXPECT_EQ(mJournal.mFailed, 1);
    EXPECT_EQ(mJournal.mFailedName, "TaskCreatePlatformSession");
    EXPECT_EQ(mJournal.mFailedCode, 42u);
    EXPECT_EQ(mSequence->currentIndex(), 2) << "the index stays on the failed step";
    // Whatever the failed step reports afterwards changes nothing.
    mSteps[2]->reportFailure("again", 3);
    mSteps[2]->reportSuccess();
    // Step 3 was never started; its success must not revive a sequence that has failed.
    mSteps[3]->reportSuccess();
    EXPECT_EQ(mJournal.mEvents, (Events{"start s0", "start s1", "start s2", "fail"}));
    EXPECT_EQ(mJournal.mFailed, 1);
    EXPECT_EQ(mJournal.mCompleted, 0);
    EXPECT_EQ(mSequence->currentIndex(), 2);
}

TEST_F(TaskSequenceTest, AFailureInsideStartIsReported)
{
    addStep("only", ScriptedStep::OnStart::Fail);
    // The event list below has no "start never": a failure inside start() stops the sequence
    // before the next step begins.
    addStep("never");
    mSequence->start();
    EXPECT_EQ(mJournal.mEvents, (Events{"start only", "fail"}));
    EXPECT_EQ(mJournal.mFailedName, "only");
    EXPECT_EQ(mJournal.mFailedCode, 7u);
}

TEST_F(TaskSequenceTest, DestroyingTheSequenceDeletesEveryStep)
{
    for (int i = 0; i < 5; ++i)
        addStep("s" + std::to_string(i));
    mSequence->start();
    // Leaves one step finished, one running and three not started, so the five deletions cover
    // steps in different states. Destruction itself is neither a completion nor a failure.
    mSteps[0]->reportSuccess();
    mSequence.reset();
    EXPECT_EQ(mJournal.mDeleted, 5);
    EXPECT_EQ(mJournal.mCompleted + mJournal.mFailed, 0);
}

// The owner may end the sequence from its completion: that is the last
// thing the sequence does.
TEST_F(TaskSequenceTest, TheOwnerMayDeleteTheSequenceFromItsCallbacks)
{
    // Holds the sequence as a real owner would, so that a callback can delete it through mpOwner
    // while the sequence is still on the call stack.
    struct Owner {
        std::unique_ptr<TaskSequence> mSequence;
        int mCalls = 0;
    };
    for (bool fail : {false, true}) {
        // The journal comes before the owner so that it outlives the sequence, whose steps count
        // their deletion in it.
        Journal journal;
        Owner owner;
        owner.mSequence = std::make_unique<TaskSequence>(
            TaskSequence::CompletionCallback{&owner, nullptr,
                                             [](const TaskSequence::CompletionCallback& callback) {
                                                 auto* self = static_cast<Owner*>(callback.mpOwner);
                                                 ++self->mCalls;
                                                 // This deletes the steps too, including the one
                                                 // whose start() is still running. Nothing in the
                                                 // callback touches the sequence or its steps
                                                 // afterwards.
                                                 self->mSequence.reset();
                                             }},
            TaskSequence::FailureCallback{&owner, nullptr,
                                          [](const TaskSequence::FailureCallback& callback, const char*, uint32_t) {
                                              auto* self = static_cast<Owner*>(callback.mpOwner);
                                              ++self->mCalls;
                                              self->mSequence.reset();
                                          }});
        // The steps report once only: with SucceedTwice, step "b" would make its second call on an
        // object the callback has already deleted.
        owner.mSequence->add(std::make_unique<ScriptedStep>(journal, "a", ScriptedStep::OnStart::Succeed));
        owner.mSequence->add(std::make_unique<ScriptedStep>(
            journal, "b", fail ? ScriptedStep::OnStart::Fail : ScriptedStep::OnStart::Succeed));
        owner.mSequence->start();
        EXPECT_EQ(owner.mCalls, 1) << fail;
        EXPECT_EQ(owner.mSequence, nullptr) << fail;
        EXPECT_EQ(journal.mDeleted, 2) << fail;
    }
}

} // namespace
