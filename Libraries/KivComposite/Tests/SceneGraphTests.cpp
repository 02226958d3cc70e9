#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/SceneGraph.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Kiv::Composite;

TEST(SceneGraph, LivesBetweenInitAndShutdownAndCountsCalls)
{
    const SceneGraphCalls before = sceneGraphCalls();
    EXPECT_EQ(getSceneGraph(), nullptr);
    shutdownSceneGraph(); // nothing to destroy
    EXPECT_EQ(getSceneGraph(), nullptr);

    auto* memory = reinterpret_cast<Kiv::Rasterizer::FrameMemory*>(uintptr_t(0x1000));
    initSceneGraph(memory);
    ASSERT_NE(getSceneGraph(), nullptr);
    EXPECT_EQ(getSceneGraph()->mpFrameMemory, memory);
    initSceneGraph(nullptr); // replaces the first
    ASSERT_NE(getSceneGraph(), nullptr);
    EXPECT_EQ(getSceneGraph()->mpFrameMemory, nullptr);
    shutdownSceneGraph();
    EXPECT_EQ(getSceneGraph(), nullptr);

    EXPECT_EQ(sceneGraphCalls().mInits, before.mInits + 2);
    EXPECT_EQ(sceneGraphCalls().mShutdowns, before.mShutdowns + 2);
}

// The action pool and the posted-task list live with the scene graph; tasks
// left at shutdown are deleted without running, and a task posted while the
// scene graph is stopped is deleted at once.
TEST(SceneGraph, OwnsTheActionPoolAndThePostedTasks)
{
    struct Task : PostedTask {
        explicit Task(int* runs, int* deleted) : mpRuns(runs), mpDeleted(deleted) {}
        ~Task() override { ++*mpDeleted; }
        void run() override { ++*mpRuns; }
        bool refersTo(const Node*) const override { return false; }
        int* mpRuns;
        int* mpDeleted;
    };
    int runs = 0, deleted = 0;
    EXPECT_EQ(postTask(new Task(&runs, &deleted)), nullptr);
    EXPECT_EQ(deleted, 1);
    initSceneGraph(nullptr);
    EXPECT_TRUE(ActionPool::exists());
    // The quad renderer and the scheduler come and go with it too.
    EXPECT_NE(QuadRenderer::getInstance(), nullptr);
    EXPECT_TRUE(Scheduler::exists());
    ASSERT_NE(postTask(new Task(&runs, &deleted)), nullptr);
    PostedTask* cancelled = postTask(new Task(&runs, &deleted));
    EXPECT_TRUE(cancelTask(cancelled));
    EXPECT_FALSE(cancelTask(cancelled));
    EXPECT_EQ(deleted, 2);
    postTask(new Task(&runs, &deleted));
    shutdownSceneGraph();
    EXPECT_FALSE(ActionPool::exists());
    EXPECT_EQ(QuadRenderer::getInstance(), nullptr);
    EXPECT_FALSE(Scheduler::exists());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(deleted, 4);
}

// A task that posts a task: the second runs in the next pass of the same
// call, up to five passes.
TEST(SceneGraph, PostedTasksRunInPassesOfAtMostFive)
{
    struct Chain : PostedTask {
        Chain(std::vector<int>* log, int depth) : mpLog(log), mDepth(depth) {}
        void run() override
        {
            mpLog->push_back(mDepth);
            if (mDepth < 7)
                postTask(new Chain(mpLog, mDepth + 1));
        }
        bool refersTo(const Node*) const override { return false; }
        std::vector<int>* mpLog;
        int mDepth;
    };
    initSceneGraph(nullptr);
    std::vector<int> log;
    postTask(new Chain(&log, 1));
    runPostedTasks();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5}));
    runPostedTasks();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    shutdownSceneGraph();
}

TEST(SceneGraph, MakesTheFontManagerAndTheGlyphAtlasAndDestroysThem)
{
    initSceneGraph(nullptr);
    EXPECT_NE(getFontManager(), nullptr);
    ASSERT_TRUE(GlyphAtlas::exists());
    EXPECT_EQ(GlyphAtlas::get()->size(), kGlyphAtlasSize);
    EXPECT_EQ(kGlyphAtlasSize, 1024u);
    shutdownSceneGraph();
    EXPECT_EQ(getFontManager(), nullptr);
    EXPECT_FALSE(GlyphAtlas::exists());
}

} // namespace
