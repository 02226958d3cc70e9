// The clip node: its one content keeps its own size, and what of it lies
// outside the node draws into a pass cut to the node's rectangle or is not
// recorded at all; replacing the content releases the old one.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Nodes/ClipNode.h"
#include "KivComposite/Root/RootServices.h"
#include "Testing/CompositeFrame.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Testing::QuadDrawable;
using Kiv::Testing::RecordedTask;

class ClipNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setScreenSize(256, 128);
        mScreen.setSize(256, 128);
        mClip.attachTo(&mScreen, true);
        mClip.mPosition = {10.0f, 20.0f};
        mClip.setSize(50.0f, 30.0f);
        mClip.invalidateWorldTransform();
    }
    void TearDown() override
    {
        mClip.detach(false, false);
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    }

    Kiv::Testing::RecordingBackend mBackend;
    Kiv::Testing::CompositeFrame mFrame;
    ScreenNode mScreen;
    ClipNode mClip;
};

TEST_F(ClipNodeTest, AContentLargerThanTheNodeDrawsOnlyInsideIt)
{
    // 200 x 100 at the node's corner: far larger than the node.
    auto* content = new QuadDrawable(0.0f, 0.0f, 200.0f, 100.0f);
    mClip.setContent(content);
    EXPECT_EQ(mClip.getContent(), content);
    EXPECT_TRUE(content->hasFlag(kNodeOwnedByParent));
    // A piece of the content wholly outside the node, and one inside.
    auto* outside = new QuadDrawable(120.0f, 60.0f, 10.0f, 10.0f);
    auto* inside = new QuadDrawable(5.0f, 5.0f, 10.0f, 10.0f);
    outside->attachTo(content, true);
    outside->setFlag(kNodeOwnedByParent, true);
    inside->attachTo(content, true);
    inside->setFlag(kNodeOwnedByParent, true);
    mScreen.runLayoutPass(0.0f);

    const std::vector<RecordedTask> tasks = mFrame.recordScreen(mScreen);
    ASSERT_EQ(tasks.size(), 1u);
    // The content and the inside piece; the outside piece is not recorded.
    EXPECT_EQ(tasks[0].mItems, 2u);
    // The node's rectangle with a bottom-left origin: y = 128 - 50.
    const uint16_t scissor[4] = {10, 78, 50, 30};
    const uint16_t viewport[4] = {0, 0, 256, 128};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tasks[0].mScissor[i], scissor[i]) << i;
        EXPECT_EQ(tasks[0].mViewport[i], viewport[i]) << i;
    }
    // The content keeps its own size at the node's corner.
    EXPECT_FLOAT_EQ(content->mWidth, 200.0f);
    Kiv::Math::Vector2 min, max;
    content->getPixelRect(min, max);
    EXPECT_FLOAT_EQ(min.x, 10.0f);
    EXPECT_FLOAT_EQ(min.y, 20.0f);
}

TEST_F(ClipNodeTest, ReplacingOrRemovingTheContentForgetsTheOldOne)
{
    mClip.setContent(new QuadDrawable(0.0f, 0.0f, 20.0f, 20.0f));
    // The first content is owned: replacing it releases it (LSan checks).
    auto* second = new QuadDrawable(0.0f, 0.0f, 20.0f, 20.0f);
    mClip.setContent(second);
    EXPECT_EQ(mClip.getContent(), second);
    EXPECT_EQ(mClip.getChildCount(), 1u);
    // Removed from outside: the node shows nothing and draws nothing.
    second->detach(false, false);
    EXPECT_EQ(mClip.getContent(), nullptr);
    delete second;
    const std::vector<RecordedTask> tasks = mFrame.recordScreen(mScreen);
    for (const RecordedTask& task : tasks)
        EXPECT_EQ(task.mItems, 0u);
    mClip.setContent(nullptr);
    EXPECT_EQ(mClip.getChildCount(), 0u);
}

} // namespace
