// The root's render-task recording: on the composite queue when the dispatch
// system runs, inline otherwise, with the same tasks either way.
#include "KivComposite/Root/CompositeQueue.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "Testing/CompositeFrame.h"
#include "Testing/DispatchScope.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Testing::QuadDrawable;
using Kiv::Testing::RecordedTask;

// What one run of recordRoot() leaves behind: whether a composite queue existed during the run,
// and the tasks that came out of it.
struct Recorded {
    bool mbQueue = false;
    std::vector<RecordedTask> mTasks;
};

// Records three quads under the root and returns the tasks. A thread count of 0 creates no
// dispatch system and gives the inline path; another count starts that many threads first. Without
// a root the task list stays empty.
Recorded recordRoot(uint32_t threads, bool hidden)
{
    Recorded result;
    // Declared before the frame, so the dispatch system exists when the frame is set up and is
    // destroyed after it.
    std::optional<Kiv::Testing::DispatchScope> dispatch;
    if (threads)
        dispatch.emplace(threads);
    Kiv::Testing::RecordingBackend backend;
    Kiv::Testing::CompositeFrame frame;
    result.mbQueue = hasCompositeQueue();
    Root* root = getRoot();
    if (!root)
        return result;
    update(0.0f); // the root takes its size
    std::vector<std::unique_ptr<QuadDrawable>> quads;
    for (int i = 0; i < 3; ++i) {
        quads.push_back(std::make_unique<QuadDrawable>(float(10 + 40 * i), 10.0f, 30.0f, 30.0f, 0xFF00FFFFu));
        quads.back()->attachTo(root, true);
    }
    root->setFlag(kNodeVisible, !hidden);
    recordRenderTasks(&frame.frame());
    // The renderer's frame preparation waits for the queue's jobs.
    result.mTasks = frame.prepareAndRun(true);
    // The quads are detached only after prepareAndRun(), since until then a queued job may still
    // be reading them.
    for (auto& quad : quads)
        quad->detach(false, false);
    return result;
}

TEST(RootRecording, TheQueueAndTheInlinePathRecordTheSameTasks)
{
    const Recorded inlined = recordRoot(0, false);
    const Recorded queued = recordRoot(4, false);
    EXPECT_FALSE(inlined.mbQueue);
    EXPECT_TRUE(queued.mbQueue);
    // Fixes the inline result first, so that the comparison below cannot pass on two empty lists.
    ASSERT_EQ(inlined.mTasks.size(), 1u);
    // The root draws its subtree as a pass of its own.
    EXPECT_EQ(inlined.mTasks[0].mName, "Composite task (ViewNode)");
    EXPECT_EQ(inlined.mTasks[0].mItems, 3u);
    ASSERT_EQ(queued.mTasks.size(), inlined.mTasks.size());
    for (size_t i = 0; i < queued.mTasks.size(); ++i) {
        EXPECT_EQ(queued.mTasks[i].mName, inlined.mTasks[i].mName);
        EXPECT_EQ(queued.mTasks[i].mItems, inlined.mTasks[i].mItems);
        EXPECT_EQ(queued.mTasks[i].mDraws, inlined.mTasks[i].mDraws);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(queued.mTasks[i].mViewport[k], inlined.mTasks[i].mViewport[k]);
    }
    EXPECT_FALSE(hasCompositeQueue()); // gone with the library
}

TEST(RootRecording, AHiddenRootRecordsNothing)
{
    // Covers both paths: 0 threads records inline, 2 threads through the queue.
    for (uint32_t threads : {0u, 2u}) {
        const Recorded hidden = recordRoot(threads, true);
        EXPECT_TRUE(hidden.mTasks.empty()) << threads << " threads";
    }
}

} // namespace
