// Cancelling the posted calls aimed at one object: the target's tasks and
// updaters go wherever they wait (in the list, taken by the pass under way,
// or running), and every other task still runs. A second thread posts while
// the frame thread cancels.
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Kiv::Composite;

struct Log {
    std::vector<std::string> mRuns;
    int mDeleted = 0;
};

// A call aimed at the target, logging its name when run.
struct Target {
    Log* mpLog;
};

struct Call {
    Target* mpTarget;
    const char* mpName;
    std::function<void()> mAction;
};

void runCall(void* target, void* call)
{
    (void)target;
    (void)call;
}

// A target-carrying task that logs, may act during its run and counts its
// deletion.
class ProbeTask : public CallableTask {
public:
    ProbeTask(Log* log, const void* target, const char* name)
        : CallableTask(Callable::fromFunction(&runCall, const_cast<void*>(target))), mpLog(log), mpName(name)
    {
    }
    ~ProbeTask() override { ++mpLog->mDeleted; }
    void run() override
    {
        mpLog->mRuns.push_back(mpName);
        if (mAction)
            mAction();
    }
    std::function<void()> mAction;

private:
    Log* mpLog;
    const char* mpName;
};

// An updater aimed at a target through its own target answer.
class ProbeUpdater : public Updater {
public:
    ProbeUpdater(Log* log, const void* target, const char* name) : mpLog(log), mpTarget(target), mpName(name) {}
    ~ProbeUpdater() override { ++mpLog->mDeleted; }
    bool step() override
    {
        mpLog->mRuns.push_back(mpName);
        return false;
    }
    const void* target() const override { return mpTarget; }

private:
    Log* mpLog;
    const void* mpTarget;
    const char* mpName;
};

TEST(PostedTaskTarget, CancelRemovesExactlyTheTargetsTasksWhereverTheyWait)
{
    enum class When { Pending, TakenByPass, Running };
    struct Case {
        When when;
        // The runs of one update.
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        // Cancelled before the update: only the others run (the updater of
        // the other object once).
        {When::Pending, {"other", "other-updater"}},
        // Cancelled by the first task of the pass: the target's later task
        // and its updater do not run.
        {When::TakenByPass, {"other", "other-updater"}},
        // The target's task cancels its own target while it runs: it is
        // deleted when its run returns, and the rest of the target's calls
        // go.
        {When::Running, {"mine", "other", "other-updater"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.when));
        initialize(nullptr);
        Log log;
        int mine = 0;
        int other = 0;
        auto* first = new ProbeTask(&log, c.when == When::Running ? &mine : &other,
                                    c.when == When::Running ? "mine" : "other");
        postTask(first);
        if (c.when == When::Running)
            postTask(new ProbeTask(&log, &other, "other"));
        else
            postTask(new ProbeTask(&log, &mine, "mine"));
        registerUpdater(new ProbeUpdater(&log, &mine, "mine-updater"));
        registerUpdater(new ProbeUpdater(&log, &other, "other-updater"));
        if (c.when == When::Pending)
            cancelUpdatersFor(&mine);
        else
            first->mAction = [&] { cancelUpdatersFor(&mine); };
        cancelUpdatersFor(nullptr);
        update(0.016f);
        EXPECT_EQ(log.mRuns, c.runs);
        // The target's task and updater are deleted, and the other object's
        // finished task; its updater stays for the next update.
        EXPECT_EQ(log.mDeleted, 3);
        EXPECT_EQ(getPostedTaskCount(), 1u);
        shutdown();
        EXPECT_EQ(log.mDeleted, 4);
    }
}

TEST(PostedTaskTargetConcurrency, PostsFromASecondThreadWhileTheFrameThreadCancels)
{
    initialize(nullptr);
    Log log; // only the frame thread runs and deletes tasks
    int mine = 0;
    int other = 0;
    std::atomic<int> posted{0};
    std::atomic<bool> stop{false};
    constexpr int kPosts = 2000;
    std::thread poster([&] {
        for (int i = 0; i < kPosts; ++i) {
            postTask(new ProbeTask(&log, (i & 1) ? &mine : &other, (i & 1) ? "mine" : "other"));
            posted.fetch_add(1);
        }
        stop.store(true);
    });
    int mineRuns = 0;
    int otherRuns = 0;
    while (!stop.load() || getPostedTaskCount() > 0) {
        cancelUpdatersFor(&mine);
        update(0.0f);
        for (const std::string& run : log.mRuns)
            (run == "mine" ? mineRuns : otherRuns) += 1;
        log.mRuns.clear();
    }
    poster.join();
    EXPECT_EQ(posted.load(), kPosts);
    // A task of the target may run only when it was posted after the last
    // cancel of its update; every other task runs once.
    EXPECT_EQ(otherRuns, kPosts / 2);
    EXPECT_LE(mineRuns, kPosts / 2);
    EXPECT_EQ(log.mDeleted, kPosts);
    shutdown();
}

} // namespace
