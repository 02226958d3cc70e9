// View and screen nodes cutting the recording walk into named tasks: which
// items land in which task, culling against the clip rectangle, hidden
// subtrees, own-pass hit tests and views, the screen's size, full lists,
// and the coordinator's view host.
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Node/CoordinatorViewHost.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/ViewRoutines.h"
#include "KivComposite/Root/RootServices.h"
#include "Testing/CompositeFrame.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Testing::QuadDrawable;
using Kiv::Testing::RecordedTask;

const std::string kScreen = "Composite task (ScreenNode)";
const std::string kView = "Composite task (ViewNode)";

struct Expected {
    std::string mName;
    uint32_t mItems;
};

// Every node a test builds is owned by mOwned through make(), while the tree works with the raw
// pointers. A node that a test detaches stays alive until the fixture itself goes.
class ViewNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setScreenSize(256, 128);
        mScreen.setSize(256, 128);
    }
    void TearDown() override
    {
        // Children are made after the parent passed to make(), so the reverse order detaches the
        // deepest nodes first. A test may have detached a node already, so detach() also meets
        // nodes that have no parent left.
        for (auto it = mOwned.rbegin(); it != mOwned.rend(); ++it)
            (*it)->detach(false, false);
        // The screen size set in SetUp() is global state and would otherwise carry over into the
        // next test.
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    }

    // The raw pointer stays good after the move, because moving a unique_ptr hands over ownership
    // without moving the node.
    template <typename T, typename... Args>
    T* make(Node* parent, Args... args)
    {
        auto node = std::make_unique<T>(args...);
        T* raw = node.get();
        raw->attachTo(parent, true);
        mOwned.push_back(std::move(node));
        return raw;
    }
    QuadDrawable* quad(Node* parent, float x = 0, float y = 0, float size = 8)
    {
        return make<QuadDrawable>(parent, x, y, size, size, 0xFFFFFFFFu);
    }
    ViewNode* view(Node* parent, bool ownPass, float x = 0, float y = 0, float width = 100, float height = 100)
    {
        ViewNode* node = make<ViewNode>(parent);
        node->setOwnPass(ownPass);
        // The position is written straight into the field, so the world transform has to be
        // invalidated by hand below. A position is relative to the parent.
        node->mPosition = {x, y};
        node->setSize(width, height);
        node->invalidateWorldTransform();
        return node;
    }
    void expectTasks(const std::vector<Expected>& expected, const char* what)
    {
        const std::vector<RecordedTask> tasks = mFrame.recordScreen(mScreen);
        // A failed ASSERT leaves only this helper, not the calling test. It has to come before the
        // loop, which indexes expected by the recorded tasks.
        ASSERT_EQ(tasks.size(), expected.size()) << what;
        for (size_t i = 0; i < tasks.size(); ++i) {
            EXPECT_EQ(tasks[i].mName, expected[i].mName) << what << " task " << i;
            EXPECT_EQ(tasks[i].mItems, expected[i].mItems) << what << " task " << i;
        }
    }

    Kiv::Testing::RecordingBackend mBackend;
    Kiv::Testing::CompositeFrame mFrame;
    ScreenNode mScreen;
    // Declared last, so the nodes are destroyed before the screen, the frame and the back end.
    std::vector<std::unique_ptr<Node>> mOwned;
};

TEST_F(ViewNodeTest, AViewWithoutOwnPassOrCallbackJoinsTheCallersTask)
{
    quad(&mScreen);
    ViewNode* plain = view(&mScreen, false);
    quad(plain);
    quad(&mScreen);
    expectTasks({{kScreen, 3}}, "plain view");
}

TEST_F(ViewNodeTest, AnOwnPassFlushesTheCallersItemsFirst)
{
    quad(&mScreen);
    ViewNode* empty = view(&mScreen, true);
    quad(&mScreen);
    // The single item under the view's name is the screen's first quad: entering the own pass
    // flushes what the caller had gathered, and that task is named after the view. The empty view
    // adds no task of its own.
    expectTasks({{kView, 1}, {kScreen, 1}}, "empty own pass");

    quad(empty);
    quad(empty);
    // The first task is again the screen's flushed quad. The view's two quads follow as a second
    // task, and the last quad goes to the screen.
    expectTasks({{kView, 1}, {kView, 2}, {kScreen, 1}}, "own pass with items");
}

TEST_F(ViewNodeTest, ADrawCallbackRunsIntoTheViewsOwnView)
{
    struct Seen {
        ViewNode* mpNode = nullptr;
        uint16_t mScissor[4] = {};
        int mCalls = 0;
    } seen;
    ViewNode* drawing = view(&mScreen, true, 10, 20, 50, 30);
    drawing->mpUserData = &seen;
    // The lambda captures nothing and reaches the test's record only through the data pointer, so
    // seen has to outlive the recording.
    drawing->mpDrawCallback = [](Kiv::Rasterizer::RenderFrame*, ViewNode* node, RenderView& own, void* data) {
        auto* record = static_cast<Seen*>(data);
        record->mpNode = node;
        for (int i = 0; i < 4; ++i)
            record->mScissor[i] = own.mTarget.mScissor[i];
        ++record->mCalls;
    };
    // An own pass without items gave no task in the test above, so this quad makes sure there is
    // one to inspect.
    quad(drawing, 0, 0, 4);
    const std::vector<RecordedTask> tasks = mFrame.recordScreen(mScreen);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].mName, kView);
    EXPECT_EQ(seen.mCalls, 1);
    EXPECT_EQ(seen.mpNode, drawing);
    // The clip rectangle with a bottom-left origin: y = 128 - 50.
    const uint16_t scissor[4] = {10, 78, 50, 30};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen.mScissor[i], scissor[i]) << i;
        EXPECT_EQ(tasks[0].mScissor[i], scissor[i]) << i;
    }
    const uint16_t viewport[4] = {0, 0, 256, 128};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tasks[0].mViewport[i], viewport[i]) << i;

    RenderView screenView, bounds;
    setScreenView(screenView, 256, 128);
    // The bounds view takes the clip rectangle as its viewport too, where the recorded task kept
    // the whole screen as viewport.
    drawing->computeBoundsView(screenView, bounds);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bounds.mTarget.mViewport[i], scissor[i]) << i;
        EXPECT_EQ(bounds.mTarget.mScissor[i], scissor[i]) << i;
    }
}

TEST_F(ViewNodeTest, DrawablesOutsideTheClipAreCulledButTheirChildrenAreNot)
{
    // Clip rectangle (10, 10) to (60, 60).
    ViewNode* clip = view(&mScreen, true, 10, 10, 50, 50);
    struct Case {
        float mX, mY;
        bool mbRecorded;
    };
    // Touching an edge still counts as inside. A quad 8 wide at x = 60 starts on the right edge
    // and is recorded, at 61 it is not; at x = 2 it ends on the left edge at 10, at 1 it ends at 9
    // and is culled.
    const Case cases[] = {
        {60, 20, true}, {61, 20, false}, {20, 60, true}, {20, 61, false},
        {2, 20, true},  {1, 20, false},  {20, 2, true},  {20, 1, false},
    };
    for (const Case& test : cases) {
        // Subtracting the clip's origin makes the case's numbers screen positions. The child
        // undoes its parent's offset in the same way and lands at (25, 25) in each case, so the
        // count is 1 when only the parent is culled.
        QuadDrawable* node = quad(clip, test.mX - 10, test.mY - 10, 8);
        // A child back inside the clip.
        quad(node, 25 - test.mX, 25 - test.mY, 4);
        const uint32_t expected = test.mbRecorded ? 2 : 1;
        expectTasks({{kView, expected}}, ("quad at " + std::to_string(test.mX) + ", " + std::to_string(test.mY)).c_str());
        // Without this the quads of earlier cases would add to the next count.
        node->detach(false, false);
    }
}

TEST_F(ViewNodeTest, WorldAlphaZeroHidesTheWholeSubtree)
{
    QuadDrawable* parent = quad(&mScreen);
    quad(parent, 1, 1, 4);
    quad(&mScreen, 20, 0);
    parent->setAlpha(0);
    expectTasks({{kScreen, 1}}, "alpha 0");
    parent->setAlpha(1);
    expectTasks({{kScreen, 3}}, "alpha 1 of 255");
}

TEST_F(ViewNodeTest, APointOutsideAnOwnPassViewHitsNothingInside)
{
    // As the tree's root, the screen clips to itself.
    mScreen.setOwnPass(true);
    mScreen.invalidateWorldTransform();
    for (bool ownPass : {true, false}) {
        ViewNode* node = view(&mScreen, ownPass, 0, 0, 50, 50);
        // No frame is recorded in this test, so the view's world transform is brought up to date
        // by hand before the hits.
        node->updateWorldTransform(mScreen.getWorldTransform());
        // The child covers 40 to 70 while the view ends at 50. The point 45 is inside both, the
        // point 60 only inside the child.
        QuadDrawable* child = quad(node, 40, 40, 30);
        child->setFlag(kNodeHittable, true);
        EXPECT_EQ(mScreen.hitTest({45, 45}, true), child) << ownPass;
        // Where the child sticks out of the view.
        EXPECT_EQ(mScreen.hitTest({60, 60}, true) == child, !ownPass) << ownPass;
        // The view of the first round would otherwise still lie under the same points in the
        // second.
        node->detach(false, false);
    }
}

TEST_F(ViewNodeTest, AScreenResizeSetsTheSizeAndRequestsLayout)
{
    // Starting without a request makes the check below show that the resize raised it.
    mScreen.clearLayoutRequest();
    mScreen.notifyScreenSize(800, 600);
    EXPECT_EQ(mScreen.getSize().x, 800.0f);
    EXPECT_EQ(mScreen.getSize().y, 600.0f);
    EXPECT_TRUE(mScreen.isLayoutRequested());
}

TEST_F(ViewNodeTest, FullListsBecomeTasksInOrder)
{
    // The remainder keeps the small quads within 200 pixels, so none is culled and the counts
    // depend on the list's capacity alone.
    for (uint32_t i = 0; i < kScreenPassItems + 1; ++i)
        quad(&mScreen, float(i % 200), 0, 1);
    expectTasks({{kScreen, kScreenPassItems}, {kScreen, 1}}, "screen pass");
    ViewNode* own = view(&mScreen, true, 0, 0, 256, 128);
    for (uint32_t i = 0; i < kViewPassItems + 1; ++i)
        quad(own, float(i % 200), 0, 1);
    // The screen's leftover quad is flushed under the view's name when the own pass begins. Then
    // come the view's full list and its one extra quad. Nothing follows the view, so no screen
    // task closes the frame.
    expectTasks({{kScreen, kScreenPassItems}, {kView, 1}, {kView, kViewPassItems}, {kView, 1}}, "view pass");
}

TEST_F(ViewNodeTest, ViewRoutinesCopyAndReplaceRectangles)
{
    RenderView screenView;
    setScreenView(screenView, 200, 100);
    // The scale is 2 / 200 in x and -2 / 100 in y. With the offsets -1 and 1 below, pixel (0, 0)
    // lands in the top-left corner of clip space and y runs downwards.
    EXPECT_FLOAT_EQ(screenView.mCamera.mProjection[0], 0.01f);
    EXPECT_FLOAT_EQ(screenView.mCamera.mProjection[5], -0.02f);
    EXPECT_FLOAT_EQ(screenView.mCamera.mProjection[10], -0.01f);
    EXPECT_FLOAT_EQ(screenView.mCamera.mProjection[12], -1.0f);
    EXPECT_FLOAT_EQ(screenView.mCamera.mProjection[13], 1.0f);
    RenderView scissored, reframed;
    copyViewWithScissor(scissored, screenView, 1, 2, 3, 4);
    EXPECT_EQ(scissored.mTarget.mViewport[2], 200);
    EXPECT_EQ(scissored.mTarget.mScissor[0], 1);
    EXPECT_EQ(scissored.mTarget.mScissor[3], 4);
    EXPECT_FLOAT_EQ(scissored.mCamera.mProjection[0], 0.01f);
    const uint16_t viewport[4] = {5, 6, 7, 8};
    // With null as the last argument the scissor follows the new viewport instead of keeping the
    // source's.
    copyViewWithViewport(reframed, screenView, viewport, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reframed.mTarget.mViewport[i], viewport[i]);
        EXPECT_EQ(reframed.mTarget.mScissor[i], viewport[i]);
    }
}

TEST(CoordinatorViewHostTest, SetViewShowsOneViewOverTheRoot)
{
    // The inner block ends before destroy(), so the layout nodes and hosts are gone while the pool
    // still exists.
    LayoutPool::create();
    {
        LayoutNode root;
        root.setSize(100, 100);
        CoordinatorViewHost host(&root);
        ASSERT_NE(root.mpLayout, nullptr);
        EXPECT_EQ(static_cast<LayoutStacked*>(root.mpLayout)->getMode(), LayoutStacked::STACK_ALL);
        LayoutNode first, second;
        host.setView(&first, Alignment(0));
        EXPECT_EQ(root.mpLayout->getItemCount(), 1u);
        // The second view replaces the first, so the count stays at 1 instead of growing.
        host.setView(&second, Alignment(0));
        EXPECT_EQ(root.mpLayout->getItemCount(), 1u);
        host.removeView(&second);
        EXPECT_EQ(root.mpLayout->getItemCount(), 0u);
        host.setView(nullptr, Alignment(0));
        // The views are declared after the root and are destroyed before it, so the links between
        // them are undone first.
        first.detach(false, false);
        second.detach(false, false);
        root.detachChildren(false, false);
        // Without a root nothing is hosted.
        CoordinatorViewHost none(nullptr);
        // Nothing is checked here: the calls only have to return without touching the absent root.
        none.setView(&first, Alignment(0));
        none.removeView(&first);
    }
    LayoutPool::destroy();
}

} // namespace
