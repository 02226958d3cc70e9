// The draggable node through the root's pointer routing: a node at world
// scale 2 (under a parent scaled by 2) wrapping a hittable content node.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/DraggableNode.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace C = Kiv::Composite;
using Kiv::UI::DraggableNode;

namespace {

// Each test starts from the same tree: harness root, mParent at scale 2, the draggable node, and
// mContent inside it. Coordinates given to pressAt, moveTo and send are world coordinates, while
// offsets and sizes are in the parent's units, so a pointer move of 10 changes an offset by 5.
// Presses and moves through the harness go through hit testing; send hands an event straight to
// the handle. What reached the content is read from the harness's recorded lines.
class DraggableNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The task system comes before the harness and the nodes, and TearDown destroys it after
        // them, because a press on the node posts a task.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        // Its layout comes from the composite library's pool.
        mpNode = std::make_unique<DraggableNode>();
        mParent.setScale({2.0f, 2.0f});
        mParent.setSize(128, 64);
        mpHarness->add(mParent);
        // At (10, 10) in the parent, 40 x 20: world (20, 20) to (100, 60).
        mParent.addChild(mpNode.get(), true);
        mpNode->setPosition({10, 10});
        mpNode->setSize(40, 20);
        mContent.setFlag(C::kNodeHittable, true);
        mpNode->setContent(&mContent);
        // Placed by hand, not by a parent's layout: its own arranges now.
        mpNode->arrangeChildren();
        // Let the layout settle before checking it. The expected 40 and 20 are local sizes; the
        // parent's scale doesn't enter into mWidth or mHeight.
        mpHarness->step(2);
        ASSERT_FLOAT_EQ(mpNode->handle()->mWidth, 40.0f);
        ASSERT_FLOAT_EQ(mContent.mHeight, 20.0f);
        // Just the left press is recorded, so the number of lines equals the number of presses
        // that reached the content.
        mpHarness->record(mContent, "content", {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED});
    }
    void TearDown() override
    {
        // The node leaves the tree and is destroyed while mParent, mContent and the harness still
        // exist. mContent is a member, so it outlives the node that points to it.
        mpNode->removeFromParent(false);
        mpNode.reset();
        mParent.removeFromParent(false);
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    void pressAt(float x, float y)
    {
        mpHarness->press(x, y);
        mpHarness->step();
    }
    void moveTo(float x, float y)
    {
        mpHarness->hover(x, y);
        mpHarness->step();
    }
    // A pointer event of the kind sent to the handle as the root sends it.
    void send(uint32_t id, const void* pointer, float x, float y)
    {
        // The pointer argument is an identity compared by address, so a test can play the dragging
        // pointer or a foreign one.
        C::PointerEvent event(id, C::kPointerTouch, true, false, false, pointer, false, x, y, 0, 0, false, false);
        mpNode->handle()->sendEvent(event, true);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    C::LayoutNode mParent;
    std::unique_ptr<DraggableNode> mpNode;
    C::LayoutNode mContent;
};

} // namespace

TEST_F(DraggableNodeTest, DisabledThePressReachesTheContent)
{
    EXPECT_FALSE(mpNode->isDraggable());
    EXPECT_FALSE(mpNode->handle()->hasFlag(C::kNodeHittable));
    // (40, 40) lies inside the node's world rectangle. The handle isn't hittable yet, so the hit
    // falls through to the content.
    pressAt(40, 40);
    EXPECT_EQ(mpHarness->lines().size(), 1u);
    EXPECT_EQ(mpNode->dragPointer(), nullptr);
    // End the first press, so that the one after setDraggable(true) is a new press and not a held
    // button.
    mpHarness->release(40, 40);
    mpHarness->step();

    mpNode->setDraggable(true);
    EXPECT_TRUE(mpNode->handle()->hasFlag(C::kNodeHittable));
    mpHarness->clearLines();
    pressAt(40, 40);
    EXPECT_TRUE(mpHarness->lines().empty()) << "the handle lies over the content";
    EXPECT_NE(mpNode->dragPointer(), nullptr);
}

TEST_F(DraggableNodeTest, ADragRightMovesByTheWorldScaleAndShowsThrough)
{
    mpNode->setDraggable(true);
    // Starting from a nonzero offset shows that a drag adds to the offset instead of replacing it.
    mpNode->setOffset({3, 4});
    pressAt(40, 40);
    ASSERT_NE(mpNode->dragPointer(), nullptr);
    EXPECT_EQ(C::getPointerOfNode(mpNode->handle()), mpNode->dragPointer());
    // 10 world units right, divided by the scale of 2, is 5: x goes from 3 to 8 and y stays at 4.
    moveTo(50, 40);
    EXPECT_FLOAT_EQ(mpNode->offset().x, 8.0f);
    EXPECT_FLOAT_EQ(mpNode->offset().y, 4.0f);
    EXPECT_EQ(mpNode->getAlpha(), 0x7f);
    mpHarness->release(50, 40);
    mpHarness->step();
    EXPECT_EQ(mpNode->dragPointer(), nullptr);
    EXPECT_EQ(mpNode->getAlpha(), 0xff);
    // The release restores the alpha but keeps the offset the drag reached.
    EXPECT_FLOAT_EQ(mpNode->offset().x, 8.0f);

    // Up and left move but stay opaque; small moves right too.
    struct Case {
        float mX, mY;
        float mOffsetX, mOffsetY;
        uint8_t mAlpha;
    };
    // All cases start at offset (8, 4). A move to (30, 40) is -10 / 2 = -5, giving x = 3. The last
    // two bracket the point where the node turns see-through: 2 world units right stays opaque, 3
    // does not.
    const Case cases[] = {
        {30, 40, 3.0f, 4.0f, 0xff}, {40, 30, 8.0f, -1.0f, 0xff}, {42, 42, 9.0f, 5.0f, 0xff}, {43, 40, 9.5f, 4.0f, 0x7f}};
    for (const Case& c : cases) {
        // The trace packs both coordinates into one number: the case (43, 40) reads 4340.
        SCOPED_TRACE(c.mX * 100 + c.mY);
        mpNode->setOffset({8, 4});
        pressAt(40, 40);
        moveTo(c.mX, c.mY);
        EXPECT_FLOAT_EQ(mpNode->offset().x, c.mOffsetX);
        EXPECT_FLOAT_EQ(mpNode->offset().y, c.mOffsetY);
        EXPECT_EQ(mpNode->getAlpha(), c.mAlpha);
        mpHarness->release(c.mX, c.mY);
        mpHarness->step();
        EXPECT_EQ(mpNode->getAlpha(), 0xff);
    }
}

TEST_F(DraggableNodeTest, ASecondPointerIsIgnored)
{
    mpNode->setDraggable(true);
    pressAt(40, 40);
    const void* first = mpNode->dragPointer();
    ASSERT_NE(first, nullptr);
    // The value is unused; the address of this local stands for the second pointer.
    int other = 0;
    send(Kiv::UI::EVENT_TOUCH_TRIGGERED, &other, 60, 50);
    EXPECT_EQ(mpNode->dragPointer(), first);
    send(Kiv::UI::EVENT_TOUCH_DOWN, &other, 90, 50);
    EXPECT_FLOAT_EQ(mpNode->offset().x, 0.0f);
    send(Kiv::UI::EVENT_TOUCH_RELEASED, &other, 90, 50);
    EXPECT_EQ(mpNode->dragPointer(), first);
    // The first pointer still measures from its own press at 40: (60 - 40) / 2 = 10. Had the
    // second press at x = 60 become the start, the offset would stay at 0.
    moveTo(60, 40);
    EXPECT_FLOAT_EQ(mpNode->offset().x, 10.0f);
}

TEST_F(DraggableNodeTest, AFocusKillEndsTheDragAndLeavesTheAlpha)
{
    mpNode->setDraggable(true);
    pressAt(40, 40);
    moveTo(60, 40);
    ASSERT_EQ(mpNode->getAlpha(), 0x7f);
    // Losing the focus clears the drag pointer but, unlike a release, doesn't restore the alpha.
    C::killFocus(mpNode->handle());
    EXPECT_EQ(mpNode->dragPointer(), nullptr);
    EXPECT_EQ(mpNode->getAlpha(), 0x7f);
    // A drag still running would give (80 - 40) / 2 = 20 here.
    moveTo(80, 40);
    EXPECT_FLOAT_EQ(mpNode->offset().x, 10.0f) << "no drag after the kill";
}

TEST_F(DraggableNodeTest, NewContentGoesUnderTheHandle)
{
    C::LayoutNode second;
    mpNode->setContent(&second);
    C::Node* last = nullptr;
    uint32_t children = 0;
    // Children are linked from back to front, so the last one found lies on top. The handle must
    // stay there when content is added, or the new content would take the presses.
    for (C::Node* child = mpNode->mover()->mpFirstChild; child; child = child->mpNextSibling, ++children)
        last = child;
    EXPECT_EQ(last, mpNode->handle());
    EXPECT_EQ(children, 3u);
    EXPECT_EQ(mpNode->content(), &second);
    // second is a local and dies before the fixture's node, so it has to leave the tree first.
    second.removeFromParent(false);
}

// The release left the pointer bound to the handle, so a mouse kept
// sending its events there and a press elsewhere never arrived.
TEST_F(DraggableNodeTest, TheReleaseFreesThePointer)
{
    mpNode->setDraggable(true);
    pressAt(40, 40);
    const void* pointer = mpNode->dragPointer();
    ASSERT_NE(pointer, nullptr);
    ASSERT_EQ(C::getPointerOfNode(mpNode->handle()), pointer);
    // The node's own release, sent as the root sends it.
    send(Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, pointer, 40, 40);
    // Checked before the harness releases its own mouse, so the unbinding can come only from the
    // release sent to the handle.
    EXPECT_EQ(C::getPointerOfNode(mpNode->handle()), nullptr);
    EXPECT_EQ(mpNode->dragPointer(), nullptr);
    mpHarness->release(40, 40);
    mpHarness->step();

    mpNode->setDraggable(false);
    mpHarness->clearLines();
    // With the handle no longer hittable, this press arrives at the content as long as the pointer
    // isn't still bound to the handle.
    pressAt(30, 30);
    EXPECT_EQ(mpHarness->lines().size(), 1u) << "the press reaches the content";
}

TEST_F(DraggableNodeTest, APressBringsTheNodeToTheFrontOnTheNextPass)
{
    C::LayoutNode sibling;
    // Added after the node, the sibling becomes the last child, so the node has to move to pass
    // the check.
    mParent.addChild(&sibling, true);
    mpNode->setDraggable(true);
    mpHarness->press(40, 40);
    // The first step delivers the press, which posts the reordering as a task; the second gives
    // that task a pass to run in.
    mpHarness->step();
    mpHarness->step();
    C::Node* last = nullptr;
    for (C::Node* child = mParent.mpFirstChild; child; child = child->mpNextSibling)
        last = child;
    EXPECT_EQ(last, mpNode.get());
    sibling.removeFromParent(false);
}

// The bring-to-front task outlived a node destroyed before the next pass.
TEST_F(DraggableNodeTest, ANodeDestroyedBeforeItsTaskRunsWithdrawsIt)
{
    auto doomed = std::make_unique<DraggableNode>();
    mParent.addChild(doomed.get(), true);
    doomed->setPosition({0, 40});
    doomed->setSize(40, 20);
    doomed->arrangeChildren();
    doomed->setDraggable(true);
    // Counted after the set-up calls, so the one extra task below comes from the press alone.
    const uint32_t before = C::getPostedTaskCount();
    C::PointerEvent press(Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, C::kPointerMouse, true, false, false, &before, false,
                          10, 90, 0, 0, false, false);
    // Sent directly and with no step afterwards, so the task is still waiting when the node is
    // destroyed. The point (10, 90) lies inside the node's world rectangle, (0, 80) to (80, 120).
    doomed->handle()->sendEvent(press, true);
    EXPECT_EQ(C::getPostedTaskCount(), before + 1);
    doomed.reset();
    EXPECT_EQ(C::getPostedTaskCount(), before);
    // Run passes with the node gone: a task left behind would work on a destroyed node.
    mpHarness->step(2);
}
