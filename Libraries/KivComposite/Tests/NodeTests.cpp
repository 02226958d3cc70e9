/*
 * Checks the behaviour of a Node tree with googletest: cached world transforms, hit tests,
 * alignment, content size, child list edits, ownership and release, action chains, update and
 * layout passes, and events. Small subclasses give nodes a size or a clip, count destructions, or
 * write their hook calls to a trace that a test compares with the expected order. Nodes released
 * later go through one queue shared by the tests, so a test that queues a node also flushes it
 * before it ends. Many nodes live on the stack, and those made with new are freed through an
 * owning parent, the queue or deleteNode.
 */
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Node/Node.h"
#include "Testing/ActionPoolTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Math::Vector2;

// A node with a size of its own, counting its destructions.
class SizedNode : public Node {
public:
    // The counter is borrowed and may be null. It must outlive the node, because the destructor
    // writes to it; the tests therefore declare the counter first.
    explicit SizedNode(Vector2 size = {0, 0}, int* destroyed = nullptr) : mSize(size), mpDestroyed(destroyed) {}
    ~SizedNode() override
    {
        if (mpDestroyed)
            ++*mpDestroyed;
    }
    Vector2 getSize() const override { return mSize; }
    Vector2 mSize;
    int* mpDestroyed;
};

// Sets a real clip rectangle for its subtree, as a view node does.
class ClipNode : public SizedNode {
public:
    using SizedNode::SizedNode;
    void updateWorldTransform(const WorldTransform& parent) override
    {
        // A clean node returns early and keeps the clip it was given when it was last computed.
        if (!isWorldDirty())
            return;
        // The base call comes first, so that whatever it stores in the clip is replaced by the
        // real rectangle and not the other way round.
        SizedNode::updateWorldTransform(parent);
        mWorld.mClip[0] = 0;
        mWorld.mClip[1] = 0;
        mWorld.mClip[2] = 1000;
        mWorld.mClip[3] = 1000;
    }
};

TEST(Node, NewNodeDefaults)
{
    Node node;
    EXPECT_EQ(node.getAlpha(), 255);
    EXPECT_TRUE(node.isVisible());
    EXPECT_TRUE(node.isActive());
    EXPECT_TRUE(node.hasFlag(kNodeUseForChildBounds));
    EXPECT_TRUE(node.isWorldDirty());
    EXPECT_EQ(node.getNameHash(), 0);
    // Compares the whole flag word as well as the single getters above, so a change to a default
    // bit that has no check of its own still shows up here.
    EXPECT_EQ(node.mFlags, 0x4dff0000u);
    EXPECT_EQ(node.mFlagsByte, 0);
    EXPECT_FALSE(node.isLayoutRequested());
    EXPECT_FALSE(node.hasFlag(kNodeHittable));
    EXPECT_FALSE(node.hasParent());
    EXPECT_EQ(node.mScale.x, 1.0f);
    EXPECT_EQ(node.mWorld.mClip[0], -1);
}

// Invalidation stops at a node that is already dirty, on the understanding that its subtree was
// marked along with it. Code that sets the dirty flag by hand breaks that understanding, and the
// descendants keep their old transforms.
TEST(Node, InvalidatingADirtyNodeDoesNotDescend)
{
    Node parent, child;
    parent.addChild(&child, true);
    // Asking the child for its transform also brings its ancestors up to date, which is why the
    // parent is clean two lines below.
    child.getWorldTransform();
    ASSERT_FALSE(child.isWorldDirty());
    ASSERT_FALSE(parent.isWorldDirty());
    parent.setFlag(kNodeWorldDirty, true);
    parent.invalidateWorldTransform();
    EXPECT_FALSE(child.isWorldDirty());
    // From clean, it does reach the child.
    parent.getWorldTransform();
    parent.invalidateWorldTransform();
    EXPECT_TRUE(child.isWorldDirty());
}

// With the flag set, the position names the anchor point and not the corner. A size of 100 by 50
// with anchor 0.5 starts at -50, -25, so position 200, 100 puts the corner at 150, 75. Children
// count from the anchor point itself: 200 + 5 = 205 and 100 + 6 = 106.
TEST(Node, PositionByAnchorCentresBoundsAndGivesChildrenTheAnchorPoint)
{
    SizedNode parent({100, 50});
    Node child;
    parent.addChild(&child, true);
    parent.setFlag(kNodePositionByAnchor, true);
    parent.setAnchor({0.5f, 0.5f});
    parent.setPosition({200, 100});
    child.setPosition({5, 6});
    Vector2 min, max;
    parent.getLocalBounds(min, max);
    EXPECT_EQ(min.x, -50.0f);
    EXPECT_EQ(min.y, -25.0f);
    EXPECT_EQ(max.x, 50.0f);
    EXPECT_EQ(max.y, 25.0f);
    const WorldTransform& world = parent.getWorldTransform();
    EXPECT_EQ(world.mTopLeft.x, 150.0f);
    EXPECT_EQ(world.mTopLeft.y, 75.0f);
    EXPECT_EQ(world.mChildOrigin.x, 200.0f);
    EXPECT_EQ(child.getWorldTransform().mTopLeft.x, 205.0f);
    EXPECT_EQ(child.getWorldTransform().mTopLeft.y, 106.0f);

    // Without the flag the children start at the top-left corner.
    parent.setFlag(kNodePositionByAnchor, false);
    // The transforms were already computed with the flag set, so they are invalidated before the
    // next read. The child then counts from the corner: 150 + 5 = 155.
    parent.invalidateWorldTransform();
    EXPECT_EQ(child.getWorldTransform().mTopLeft.x, 155.0f);
}

// The parent's scale applies to the child's position and to its size. Position 1, 1 under scale 2,
// 3 lands at 2, 3, and the 4 by 4 size grows to 8 by 12, so the far corner is 10, 15. Alpha bytes
// become fractions of 255 before they are multiplied.
TEST(Node, WorldTransformMultipliesScaleAndAlpha)
{
    SizedNode parent({10, 10}), child({4, 4});
    parent.addChild(&child, true);
    parent.setScale({2, 3});
    parent.setAlpha(127);
    child.setAlpha(51);
    child.setPosition({1, 1});
    const WorldTransform& world = child.getWorldTransform();
    EXPECT_EQ(world.mScale.x, 2.0f);
    EXPECT_EQ(world.mScale.y, 3.0f);
    EXPECT_EQ(world.mTopLeft.x, 2.0f);
    EXPECT_EQ(world.mTopLeft.y, 3.0f);
    EXPECT_FLOAT_EQ(world.mAlpha, (127.0f / 255.0f) * (51.0f / 255.0f));
    Vector2 topLeft, bottomRight;
    child.getPixelRect(topLeft, bottomRight);
    EXPECT_EQ(bottomRight.x, 10.0f);
    EXPECT_EQ(bottomRight.y, 15.0f);
}

TEST(Node, PixelRectRoundsHalvesAwayFromZero)
{
    const struct {
        float x;
        float expected;
    } cases[] = {{2.5f, 3.0f}, {-2.5f, -3.0f}, {2.49f, 2.0f}, {-0.5f, -1.0f}};
    for (const auto& c : cases) {
        SizedNode node({1, 1});
        node.setPosition({c.x, 0});
        Vector2 topLeft, bottomRight;
        node.getPixelRect(topLeft, bottomRight);
        EXPECT_EQ(topLeft.x, c.expected) << c.x;
        // Rounding both edges of the node at -0.5 would give -1 and 1, which is two pixels. The
        // expected width is still 1, so the pixel size must not be computed as the difference of
        // two separately rounded edges.
        EXPECT_EQ(node.getPixelSize().x, 1.0f);
    }
}

TEST(Node, HitTestPicksTheLaterChildAndIncludesEdges)
{
    // The view is a ClipNode because hits need a real clip rectangle above the nodes; the next
    // test shows what happens without one.
    ClipNode view({1000, 1000});
    SizedNode first({100, 100}), second({100, 100});
    view.addChild(&first, true);
    view.addChild(&second, true);
    first.setFlag(kNodeHittable, true);
    second.setFlag(kNodeHittable, true);
    // The second node now spans 50 to 150 across, so it shares the strip from 50 to 100 with the
    // first.
    second.setPosition({50, 0});

    const struct {
        Vector2 point;
        Node* expected;
    } cases[] = {
        {{75, 50}, &second},  // both overlap: the later one
        {{25, 50}, &first},
        {{150, 50}, &second}, // exactly on the right edge
        {{150, 100}, &second}, // bottom-right corner
        {{151, 50}, nullptr},
        {{75, 101}, nullptr},  // within both horizontally, below them
        {{75, -1}, nullptr},   // and above them
        {{500, 500}, nullptr}, // the view itself is not hittable
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.hitTest(c.point, false), c.expected) << c.point.x << "," << c.point.y;

    // Margins widen the rectangle.
    second.mHitMargins[2] = 5;
    // The margin moves the right edge from 150 to 155, so x = 154 now hits although it lies
    // outside the node's own size.
    EXPECT_EQ(view.hitTest({154, 50}, false), &second);
    // A hidden child is not asked.
    second.setFlag(kNodeVisible, false);
    // With the later child hidden, the same point that gave the second node above falls through to
    // the first.
    EXPECT_EQ(view.hitTest({75, 50}, false), &first);
}

// A fresh world transform starts with -1 in its clip, and no node here sets a real rectangle.
// Points within the node's own 0 to 100 square therefore miss, and the one point that does hit is
// -1, -1, outside that square.
TEST(Node, HitTestUnderTheIdentityClipNeverHits)
{
    SizedNode root({100, 100});
    root.setFlag(kNodeHittable, true);
    for (const Vector2 point : {Vector2{0, 0}, Vector2{50, 50}, Vector2{100, 100}})
        EXPECT_EQ(root.hitTest(point, true), nullptr);
    EXPECT_EQ(root.hitTest({-1, -1}, false), &root);
}

TEST(Node, DeferredReleaseOfAnOwnedChild)
{
    int destroyed = 0;
    Node parent;
    // Made with new because the queue deletes it; a stack node must not carry the owned flag into
    // a release.
    auto* child = new SizedNode({1, 1}, &destroyed);
    child->setFlag(kNodeOwnedByParent, true);
    parent.addChild(child, true);
    // The owned child leaves the list and turns inactive at once, but its memory stays valid until
    // the flush. That is what allows the checks on child below to read it.
    parent.detach(true, true);
    EXPECT_FALSE(parent.hasParent());
    EXPECT_EQ(parent.getChildCount(), 0u);
    EXPECT_FALSE(child->isActive());
    EXPECT_TRUE(child->isReleasePending());
    EXPECT_EQ(destroyed, 0);
    // Queued once only: a second request must not free it twice.
    child->releaseDeferred();
    EXPECT_EQ(getDeferredReleaseCount(), 1u);
    flushDeferredReleases();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(getDeferredReleaseCount(), 0u);
    // A flush empties the queue, so a second one finds nothing and the count stays at 1.
    flushDeferredReleases();
    EXPECT_EQ(destroyed, 1);
}

// Deleting a queued node has to take it out of the queue too. Otherwise the later flush would
// follow a dangling pointer and free it a second time.
TEST(Node, NodesDeletedWhileQueuedAreNotFreedAgain)
{
    int destroyed = 0;
    auto* node = new SizedNode({1, 1}, &destroyed);
    node->setFlag(kNodeLayoutRequested, true);
    node->releaseDeferred();
    // Queuing a node also drops its pending layout request, so no layout work is left waiting for
    // a node that is about to go.
    EXPECT_FALSE(node->isLayoutRequested());
    deleteNode(node);
    EXPECT_EQ(destroyed, 1);
    flushDeferredReleases();
    EXPECT_EQ(destroyed, 1);
    deleteNode(nullptr);
}

TEST(Node, DestroyingAParentReleasesOwnedChildrenOnly)
{
    int destroyed = 0;
    // Declared outside the inner block, so it outlives the parent. Without the owned flag the
    // parent must only unlink it; deleting a stack object would corrupt memory.
    SizedNode kept({1, 1}, &destroyed);
    {
        Node parent;
        auto* owned = new SizedNode({1, 1}, &destroyed);
        owned->setFlag(kNodeOwnedByParent, true);
        auto* grandchild = new SizedNode({1, 1}, &destroyed);
        grandchild->setFlag(kNodeOwnedByParent, true);
        owned->addChild(grandchild, true);
        parent.addChild(owned, true);
        parent.addChild(&kept, true);
    }
    // The two are the owned child and the grandchild, since the release carries on down through
    // owned nodes.
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(kept.hasParent());
}

// Turning a world position into the parent's units divides by the parent's scale on each axis, and
// a zero scale would give infinity or NaN. On such an axis the undivided difference is kept. Code
// 9 aligns the node by its top-left corner, so its own 10 by 10 size does not enter the sums.
TEST(Node, AlignToSkipsTheDivisionUnderAZeroScale)
{
    Node parent;
    SizedNode node({10, 10}), target({20, 20});
    parent.addChild(&node, true);
    parent.setScale({2, 0});
    parent.setPosition({4, 4});
    target.setPosition({100, 50});
    Vector2 previous{-1, -1};
    node.setPosition({7, 7});
    // The last argument is optional and receives the position the node had before the move, here
    // 7, 7.
    const Vector2 position = node.alignTo(9, &target, 18, 1, 1, &previous);
    EXPECT_EQ(previous.x, 7.0f);
    EXPECT_EQ(previous.y, 7.0f);
    // world x = 100 + 20 + 2 * 1 = 122, relative to the parent's origin 4.
    EXPECT_EQ(position.x, 118.0f);
    // world y = 50 + 20 + 0 = 70, less 4, left undivided.
    EXPECT_EQ(position.y, 66.0f);
    EXPECT_TRUE(std::isfinite(position.y));
    EXPECT_EQ(node.mPosition.x, position.x);

    // With a usable scale the result is in the parent's units.
    parent.setScale({2, 2});
    // For x, 122 - 4 = 118, halved to 59. For y the offset now counts through the scale: 50 + 20 +
    // 2 * 1 = 72, less 4 is 68, halved to 34.
    const Vector2 divided = node.alignTo(9, &target, 18, 1, 1);
    EXPECT_EQ(divided.x, 59.0f);
    EXPECT_EQ(divided.y, 34.0f);
}

TEST(Node, AlignToParentAndAxes)
{
    SizedNode parent({100, 60}), child({10, 20});
    parent.addChild(&child, true);
    // Bottom-right on bottom-right: 100 - 10 = 90 and 60 - 20 = 40.
    child.alignToParent(18, 0, 0);
    EXPECT_EQ(child.mPosition.x, 90.0f);
    EXPECT_EQ(child.mPosition.y, 40.0f);
    // A code with just one axis moves the node along that axis alone. The centres meet at 50 - 5 =
    // 45, and y keeps its 40.
    child.alignAxisTo(4, &parent, 4, 0);
    EXPECT_EQ(child.mPosition.x, 45.0f);
    EXPECT_EQ(child.mPosition.y, 40.0f);
    // The node's vertical centre goes to the parent's top edge plus 3. The centre lies 10 below
    // the node's top, so y = 0 + 3 - 10 = -7.
    child.alignAxisTo(32, &parent, 8, 3);
    EXPECT_EQ(child.mPosition.y, -7.0f);

    SizedNode orphan({5, 5});
    orphan.setPosition({3, 3});
    // Without a parent the position is set to zero and the offsets of 1 are not used. This differs
    // from the calls below, which leave the position alone when they find no target.
    orphan.alignToParent(36, 1, 1);
    EXPECT_EQ(orphan.mPosition.x, 0.0f);
    EXPECT_EQ(orphan.mPosition.y, 0.0f);
    // No node is named "root-layer" without the root: nothing moves.
    orphan.setPosition({3, 3});
    orphan.alignToRootLayer(9, 0, 0);
    EXPECT_EQ(orphan.mPosition.x, 3.0f);
    orphan.alignTo(9, nullptr, 9, 0, 0);
    orphan.alignAxisTo(9, nullptr, 9, 0);
    EXPECT_EQ(orphan.mPosition.x, 3.0f);
}

// The content size is the extent of the union of the counted rectangles, each mapped through its
// node's position and scale into the space of the node asked. The third argument counts nodes that
// lack the use-for-child-bounds flag, and the fourth goes on below the direct children.
TEST(Node, ContentSize)
{
    SizedNode root({10, 10});
    SizedNode a({20, 10}), b({10, 10}), hidden({100, 100}), inner({5, 5});
    root.addChild(&a, true);
    root.addChild(&b, true);
    root.addChild(&hidden, true);
    a.addChild(&inner, true);
    a.setPosition({10, 0});
    b.setPosition({0, 30});
    b.setScale({2, 2});
    hidden.setFlag(kNodeVisible, false);
    inner.setPosition({30, 0});
    a.setScale({1, 2});

    const struct {
        bool shownOnly, includeSelf, deep;
        Vector2 expected;
    } cases[] = {
        // a: (10,0)-(30,20); b: (0,30)-(20,50)
        {true, false, false, {30, 50}},
        // plus inner in a's space (30,0)-(35,5), mapped: (40,0)-(45,10)
        {true, false, true, {45, 50}},
        // hidden counts without shownOnly: (0,0)-(100,100)
        {false, false, false, {100, 100}},
        {true, true, false, {30, 50}},
    };
    for (const auto& c : cases) {
        const Vector2 size = root.getContentSize(c.shownOnly, c.includeSelf, false, c.deep);
        EXPECT_EQ(size.x, c.expected.x) << c.shownOnly << c.includeSelf << c.deep;
        EXPECT_EQ(size.y, c.expected.y) << c.shownOnly << c.includeSelf << c.deep;
    }
    // The node's own bounds join when asked: a alone spans (0,0)-(20,10)
    // and its child (30,0)-(35,5).
    const Vector2 self = a.getContentSize(true, true, false, false);
    EXPECT_EQ(self.x, 35.0f);
    EXPECT_EQ(self.y, 10.0f);
    // The inner node alone spans 30 to 35, which gives 5: the width is measured from the left edge
    // of the content and not from the origin.
    const Vector2 children = a.getContentSize(true, false, false, false);
    EXPECT_EQ(children.x, 5.0f);
    // Nodes without use-for-child-bounds count only under includeAll.
    b.setFlag(kNodeUseForChildBounds, false);
    // Without b only a is counted, and it reaches down to 10 * 2 = 20.
    EXPECT_EQ(root.getContentSize(true, false, false, false).y, 20.0f);
    EXPECT_EQ(root.getContentSize(true, false, true, false).y, 50.0f);
    EXPECT_EQ(root.getScaledContentSize(true, false, true, false).y, 50.0f);
    Node empty;
    EXPECT_EQ(empty.getContentSize(true, true, true, true).x, 0.0f);
}

// The second argument of addChild chooses the end of the list when true and the start when false.
// Later children are drawn in front, so bringToFront moves a node to the end of the list.
TEST(Node, TreeOperations)
{
    Node parent, a, b, c;
    parent.addChild(&a, true);
    parent.addChild(&b, true);
    parent.addChild(&c, false);
    EXPECT_EQ(parent.mpFirstChild, &c);
    EXPECT_EQ(parent.getChildCount(), 3u);
    EXPECT_EQ(a.getEventParent(), &parent);

    c.bringToFront();
    EXPECT_EQ(parent.mpFirstChild, &a);
    EXPECT_EQ(b.mpNextSibling, &c);
    EXPECT_EQ(c.mpNextSibling, nullptr);
    EXPECT_TRUE(c.isLayoutRequested());

    b.removeFromParent(true);
    EXPECT_EQ(parent.getChildCount(), 2u);
    EXPECT_EQ(b.getEventParent(), nullptr);
    EXPECT_FALSE(b.hasParent());

    // Attaching a node that still has a parent moves it: it never sits in
    // two child lists.
#ifdef NDEBUG
    Node other;
    // Built only when NDEBUG is defined, so debug builds do not make this call. At this point the
    // parent holds c and a; moving a must leave c alone in the list and switch the event parent as
    // well.
    a.attachTo(&other, true);
    EXPECT_EQ(parent.getChildCount(), 1u);
    EXPECT_EQ(parent.mpFirstChild, &c);
    EXPECT_EQ(other.mpFirstChild, &a);
    EXPECT_EQ(a.getEventParent(), &other);
    a.removeFromParent(false);
#endif
}

TEST(Node, AppendingAfterRemovalsKeepsTheChildOrder)
{
    Node parent, n[5];
    // Spells the child list as letters, taken from the position of each child in the array n. The
    // pointer subtraction is valid only while the children of this parent are elements of that
    // array.
    const auto order = [&] {
        std::string out;
        for (const Node* child = parent.mpFirstChild; child; child = child->mpNextSibling)
            out += char('a' + (child - n));
        return out;
    };
    for (int i = 0; i < 3; ++i)
        parent.addChild(&n[i], true);
    EXPECT_EQ(order(), "abc");
    // The last child leaves: the next one still goes to the end.
    n[2].removeFromParent(false);
    parent.addChild(&n[3], true);
    EXPECT_EQ(order(), "abd");
    // A middle one leaves.
    n[1].removeFromParent(false);
    parent.addChild(&n[4], true);
    EXPECT_EQ(order(), "ade");
    // Emptied, then filled again from both ends.
    for (int i : {4, 0, 3})
        n[i].removeFromParent(false);
    EXPECT_EQ(order(), "");
    parent.addChild(&n[2], true);
    parent.addChild(&n[1], false);
    parent.addChild(&n[0], true);
    EXPECT_EQ(order(), "bca");
    // Brought to the front of the drawing order: the end of the list.
    n[1].bringToFront();
    EXPECT_EQ(order(), "cab");
    parent.addChild(&n[3], true);
    EXPECT_EQ(order(), "cabd");
}

// Records the hooks it hears.
class TracingNode : public Node {
public:
    // Keeps both pointers without copying. The trace must outlive the node, because hooks may
    // still write to it late, and the name should be a string literal.
    explicit TracingNode(std::vector<std::string>* trace, const char* name) : mpTrace(trace), mpName(name) {}
    void onAttached() override { note("attached"); }
    void onDetached() override { note("detached"); }
    void onDetaching() override { note("detaching"); }
    void onChildAdded(Node*) override { note("childAdded"); }
    void onChildRemoved(Node*) override { note("childRemoved"); }
    void onScreenSizeChanged(float width, float height) override
    {
        note(("screen " + std::to_string(int(width)) + "x" + std::to_string(int(height))).c_str());
    }
    void onUpdate(float) override { note("update"); }
    void onFrame(float) override { note("frame"); }
    void arrangeChildren() override { note("arrange"); }
    void note(const char* what) { mpTrace->push_back(std::string(mpName) + " " + what); }
    std::vector<std::string>* mpTrace;
    const char* mpName;
};

// The screen size travels through the whole attached subtree first, then the attached node hears
// of it, and the parent last. The grandchild gets no attached call, since its own parent did not
// change.
TEST(Node, AttachAndDetachNotifyInOrder)
{
    std::vector<std::string> trace;
    TracingNode parent(&trace, "P"), child(&trace, "C"), grandchild(&trace, "G");
    child.addChild(&grandchild, true);
    // Building the subtree has already written entries, which are dropped so that the comparison
    // covers the next step alone.
    trace.clear();
    parent.addChild(&child, true);
    EXPECT_EQ(trace, (std::vector<std::string>{"C screen 640x480", "G screen 640x480", "C attached",
                                               "P childAdded"}));
    trace.clear();
    // The detaching hook runs from the top down while the links still stand. After that the node's
    // own children are taken off, and only then does the node leave its parent, so the subtree
    // ends up dismantled.
    child.detach(true, false);
    EXPECT_EQ(trace, (std::vector<std::string>{"C detaching", "G detaching", "C childRemoved", "G detached",
                                               "P childRemoved", "C detached"}));
}

// A child's detaching hook releases or moves its next sibling: every child
// still leaves the parent, so none is left pointing at a parent that goes.
TEST(Node, DetachingChildrenGoesOnWhenAHookChangesTheList)
{
    class Hooked : public Node {
    public:
        void onDetaching() override
        {
            if (mAction)
                mAction();
            // Cleared after the run, so that a later detach or the deletion of this node does not
            // repeat the change.
            mAction = nullptr;
        }
        std::function<void()> mAction;
    };
    for (bool move : {false, true}) {
        SCOPED_TRACE(move);
        int destroyed = 0;
        auto* parent = new Node;
        Node elsewhere;
        auto* a = new Hooked;
        auto* b = new SizedNode({0, 0}, &destroyed);
        auto* c = new SizedNode({0, 0}, &destroyed);
        auto* d = new SizedNode({0, 0}, &destroyed);
        d->setFlag(kNodeOwnedByParent, true);
        for (Node* child : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c),
                            static_cast<Node*>(d)})
            parent->addChild(child, true);
        // Runs while the parent walks its children, and b is the very node the walk would visit
        // next. A next pointer saved before the hook would lead to a node that is queued or sits
        // in another list.
        a->mAction = [&] {
            if (move) {
                b->removeFromParent(false);
                elsewhere.addChild(b, true);
            } else {
                b->releaseDeferred();
            }
        };
        parent->detach(true, false); // the hooks run under a notifying detach
        deleteNode(parent);
        EXPECT_FALSE(a->hasParent());
        EXPECT_FALSE(c->hasParent());
        EXPECT_EQ(destroyed, 1); // d, owned
        EXPECT_EQ(b->hasParent(), move);
        flushDeferredReleases();
        // If released, b is freed by this flush and makes the count 2. If moved, it is still alive
        // and the count stays at 1.
        EXPECT_EQ(destroyed, move ? 1 : 2);
        // Freed before elsewhere goes out of scope. It does not carry the owned flag, so no parent
        // would delete it.
        if (move)
            deleteNode(b);
        deleteNode(a);
        deleteNode(c);
    }
}

// A scripted action: finished after `frames` updates (0 = instant).
class TraceAction : public Action {
public:
    TraceAction(std::vector<std::string>* trace, const char* name, int frames)
        : mpTrace(trace), mpName(name), mFrames(frames)
    {
    }
    // With 0 frames the action counts as finished before its first update, which is how an instant
    // action is told from a timed one. The chain still runs it once.
    bool isFinished() const override { return mRan >= mFrames; }
    void update(Node*, float) override
    {
        mpTrace->push_back(mpName);
        ++mRan;
    }
    std::vector<std::string>* mpTrace;
    const char* mpName;
    int mFrames;
    int mRan = 0;
};

// Returns one list of names for each frame. The trace must be the one the actions write to; it is
// cleared before each update, so an entry holds that frame's calls alone.
std::vector<std::vector<std::string>> runFrames(Node& node, std::vector<std::string>& trace, int frames)
{
    std::vector<std::vector<std::string>> perFrame;
    for (int i = 0; i < frames; ++i) {
        trace.clear();
        node.update(0.016f);
        perFrame.push_back(trace);
    }
    return perFrame;
}

// Needs a live action pool. A node that is given the action hands it back to the pool when it ends
// or is stopped.
TraceAction* traceAction(std::vector<std::string>* trace, const char* name, int frames)
{
    return ActionPool::make<TraceAction>(trace, name, frames);
}

TEST(NodeUpdate, ActionChainTiming)
{
    using Frames = std::vector<std::vector<std::string>>;
    // Declared before the nodes and thus destroyed after them, so their actions can still be
    // returned to it.
    Kiv::Testing::ScopedActionPool pool;
    std::vector<std::string> trace;
    {
        // An instant then a timed action: both start in the first frame.
        Node node;
        // The list ends at the first null: what follows is not run.
        TraceAction never(&trace, "never", 0);
        node.runActions({traceAction(&trace, "instant", 0), traceAction(&trace, "timed", 2), nullptr, &never});
        EXPECT_EQ(runFrames(node, trace, 3), (Frames{{"instant", "timed"}, {"timed"}, {}}));
        EXPECT_FALSE(node.hasActions());
    }
    {
        // Two timed actions: the second starts the frame after the first ends.
        Node node;
        node.runAction(traceAction(&trace, "one", 2));
        node.runAction(traceAction(&trace, "two", 1));
        // A timed action that ends during its update uses up the frame, so the second begins in
        // frame 3. An instant action, as in the block above, passes the same frame on to its
        // successor.
        EXPECT_EQ(runFrames(node, trace, 4), (Frames{{"one"}, {"one"}, {"two"}, {}}));
    }
    {
        // Stopping returns the whole chain (ASan checks the frees).
        Node node;
        node.runAction(traceAction(&trace, "a", 5));
        node.runAction(traceAction(&trace, "b", 5));
        EXPECT_TRUE(node.hasActions());
        node.stopAllActions();
        EXPECT_FALSE(node.hasActions());
        node.runAction(nullptr);
        EXPECT_FALSE(node.hasActions());
    }
}

class CountingEngine : public FocusEngine {
public:
    // The destruction counter may be null. The update is replaced outright, so counting is all
    // this engine does in a frame.
    explicit CountingEngine(int* updates, int* destroyed = nullptr) : mpUpdates(updates), mpDestroyed(destroyed) {}
    ~CountingEngine() override
    {
        if (mpDestroyed)
            ++*mpDestroyed;
    }
    void update(float) override { ++*mpUpdates; }
    int* mpUpdates;
    int* mpDestroyed;
};

// An inactive node cuts off the hooks for itself and its subtree, yet an update called on it still
// reaches its focus engine.
TEST(NodeUpdate, InactiveSubtreesSkipUpdatesButTheirEngineRuns)
{
    std::vector<std::string> trace;
    TracingNode root(&trace, "R"), child(&trace, "C"), grandchild(&trace, "G"), inactive(&trace, "I");
    root.addChild(&child, true);
    root.addChild(&inactive, true);
    child.addChild(&grandchild, true);
    inactive.setFlag(kNodeActive, false);
    trace.clear();
    root.update(0.016f);
    EXPECT_EQ(trace, (std::vector<std::string>{"R update", "C update", "G update"}));

    int updates = 0;
    inactive.setFocusEngine(new CountingEngine(&updates));
    EXPECT_EQ(inactive.getFocusEngine()->getNode(), &inactive);
    trace.clear();
    inactive.update(0.016f);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(updates, 1);
}

// The first child's pass changes the child list: the pass still reaches
// every child that remains, once, and no node of another list.
TEST(NodeUpdate, PassesGoOnWhenAChildChangesTheList)
{
    // Each hook writes its trace entry before it acts, so this node shows in the trace even when
    // its action releases it.
    class Changer : public TracingNode {
    public:
        using TracingNode::TracingNode;
        void onUpdate(float dt) override
        {
            TracingNode::onUpdate(dt);
            if (mAction)
                mAction();
        }
        void onFrame(float dt) override
        {
            TracingNode::onFrame(dt);
            if (mAction)
                mAction();
        }
        std::function<void()> mAction;
    };
    enum class Change { ReleaseNext, MoveNext, DeleteNext, ReleaseSelf };
    const struct {
        Change change;
        std::vector<std::string> trace;
    } cases[] = {
        {Change::ReleaseNext, {"A", "C"}},
        {Change::MoveNext, {"A", "C"}},
        {Change::DeleteNext, {"A", "C"}},
        {Change::ReleaseSelf, {"A", "B", "C"}},
    };
    for (bool layoutPass : {false, true}) {
        for (const auto& c : cases) {
            // The label joins both loops in one number: 12, for example, is the layout pass with
            // DeleteNext.
            SCOPED_TRACE(int(c.change) + (layoutPass ? 10 : 0));
            std::vector<std::string> trace;
            TracingNode root(&trace, "R"), other(&trace, "X"), otherChild(&trace, "Y");
            auto* a = new Changer(&trace, "A");
            auto* b = new TracingNode(&trace, "B");
            auto* cNode = new TracingNode(&trace, "C");
            root.addChild(a, true);
            root.addChild(b, true);
            root.addChild(cNode, true);
            other.addChild(&otherChild, true);
            bool done = false;
            a->mAction = [&] {
                // Limits the change to one run, since releasing, moving or deleting b again would
                // work on a node that is already gone or elsewhere.
                if (done)
                    return;
                done = true;
                switch (c.change) {
                case Change::ReleaseNext:
                    b->releaseDeferred();
                    break;
                case Change::MoveNext:
                    b->removeFromParent(false);
                    other.addChild(b, false); // Y now follows B
                    break;
                case Change::DeleteNext:
                    deleteNode(b);
                    b = nullptr;
                    break;
                case Change::ReleaseSelf:
                    // The node queues itself from inside its own hook. Its memory must last until
                    // the flush, because the call is still returning through it, and the pass must
                    // still find B after it.
                    a->releaseDeferred();
                    break;
                }
            };
            trace.clear();
            if (layoutPass)
                root.runLayoutPass(0.016f);
            else
                root.update(0.016f);
            std::vector<std::string> names;
            // Reduces the trace to the first letter of the update and frame entries. The root's
            // own entries are left out, so the list shows just which children were reached and in
            // what order.
            for (const std::string& line : trace) {
                if (line != "R update" && line != "R frame" && line.find("update") != std::string::npos)
                    names.push_back(line.substr(0, 1));
                if (line != "R frame" && line != "R update" && line.find("frame") != std::string::npos)
                    names.push_back(line.substr(0, 1));
            }
            EXPECT_EQ(names, c.trace);
            // Flushed after the comparison: frees b in the ReleaseNext case and a in the
            // ReleaseSelf case. The branches below delete what is left, and the conditions must
            // match the change made, or a node leaks or is freed twice.
            flushDeferredReleases();
            if (c.change == Change::MoveNext) {
                b->removeFromParent(false);
                deleteNode(b);
            } else if (c.change == Change::ReleaseSelf) {
                deleteNode(b);
            }
            if (c.change != Change::ReleaseSelf)
                deleteNode(a);
            deleteNode(cNode);
        }
    }
}

// The node owns its engine. Setting another one or null destroys the old engine at once, and the
// node's destructor destroys the last, which makes three.
TEST(NodeUpdate, FocusEngineIsOwnedAndReplaced)
{
    int updates = 0, destroyed = 0;
    {
        Node node;
        node.setFocusEngine(new CountingEngine(&updates, &destroyed));
        node.setFocusEngine(new CountingEngine(&updates, &destroyed));
        EXPECT_EQ(destroyed, 1);
        node.setFocusEngine(nullptr);
        EXPECT_EQ(destroyed, 2);
        node.setFocusEngine(new CountingEngine(&updates, &destroyed));
    }
    EXPECT_EQ(destroyed, 3);
}

// The pass visits a parent before its children and arranges a node before that node's frame hook,
// so the hook sees the new layout. An inactive node is skipped and keeps its request for a later
// pass.
TEST(NodeLayoutPass, ArrangesRequestedActiveNodesDepthFirst)
{
    std::vector<std::string> trace;
    TracingNode root(&trace, "R"), a(&trace, "A"), b(&trace, "B"), off(&trace, "O");
    root.addChild(&a, true);
    root.addChild(&off, true);
    a.addChild(&b, true);
    off.setFlag(kNodeActive, false);
    b.invalidateLayout(false);
    off.invalidateLayout(false);
    trace.clear();
    root.runLayoutPass(0.016f);
    EXPECT_EQ(trace, (std::vector<std::string>{"R frame", "A frame", "B arrange", "B frame"}));
    EXPECT_FALSE(b.isLayoutRequested());
    EXPECT_TRUE(off.isLayoutRequested());
    b.clearLayoutRequest();
}

TEST(Node, SendEventSetsTheTargetAndBubblesToParents)
{
    Node parent, child;
    parent.addChild(&child, true);
    Node* seen = nullptr;
    // The handler gets its context as a 64-bit integer, here the address of seen. That variable
    // must stay alive for as long as the listener is registered.
    parent.addListener(Kiv::UI::EVENT_COMMAND_CLICK,
                       EventHandler::function(
                           [](uint64_t stored, Event& event, uint64_t) {
                               *reinterpret_cast<Node**>(stored) = event.mpTarget;
                           },
                           uint64_t(reinterpret_cast<uintptr_t>(&seen))));
    ValueEvent event(Kiv::UI::EVENT_COMMAND_CLICK, 3);
    child.sendEvent(event, true);
    // The listener sits on the parent, yet the target is the child: bubbling leaves the original
    // sender in the event.
    EXPECT_EQ(seen, &child);
    EXPECT_TRUE(event.isHandled());

    // Detaching clears the node's listeners and its event parent.
    child.detach(false, false);
    EXPECT_EQ(child.getEventParent(), nullptr);
    parent.detach(false, false);
    // A new event is needed because the first one is already marked handled.
    ValueEvent again(Kiv::UI::EVENT_COMMAND_CLICK, 3);
    seen = nullptr;
    parent.sendEvent(again, true);
    EXPECT_EQ(seen, nullptr);
}

TEST(Node, BindInputEventsTakesTheTenEvents)
{
    // The null name takes the same path as a real one: ten listeners are still added and the
    // events still stop here, but the repeat bindings are tried with a real name alone.
    for (const char* name : {"hud-button", static_cast<const char*>(nullptr)}) {
        Node node;
        node.bindInputEvents(name);
        EXPECT_EQ(node.getListeners().count(), 10u);
        // Bound again under the same name it still forwards each event once;
        // another name forwards as well.
        if (name) {
            node.bindInputEvents(name);
            EXPECT_EQ(node.getListeners().count(), 10u);
            node.bindInputEvents("hover_gameview");
            EXPECT_EQ(node.getListeners().count(), 20u);
        }
        // Without the binding registry nothing runs, but the events stop
        // here.
        PointerEvent event(Kiv::UI::EVENT_MOUSE_RIGHT_RELEASED, kPointerMouse, false, false, false, nullptr, false,
                           10.7f, 3.2f, 0, 0, false, false);
        node.sendEvent(event, true);
        EXPECT_TRUE(event.isHandled());
        // A bound event may arrive without being a PointerEvent, so the handler must not rely on
        // pointer values being there.
        ValueEvent notPointer(Kiv::UI::EVENT_HOVER_KEY, 0);
        node.sendEvent(notPointer, true);
        EXPECT_TRUE(notPointer.isHandled());
    }
}

// A code joins one horizontal bit (1 left, 2 right, 4 centre) with one vertical bit (8 top, 16
// bottom, 32 centre). For example, 34 = 32 + 2 gives x = 1 and y = 0.5.
TEST(Node, AnchorFactorsOfTheNineCodes)
{
    const struct {
        uint32_t code;
        float x, y;
    } cases[] = {
        {9, 0, 0}, {10, 1, 0}, {12, 0.5f, 0}, {17, 0, 1}, {18, 1, 1},
        {20, 0.5f, 1}, {33, 0, 0.5f}, {34, 1, 0.5f}, {36, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        float x = -7, y = -7;
        EXPECT_TRUE(getAnchorFactors(c.code, x, y)) << c.code;
        EXPECT_EQ(x, c.x) << c.code;
        EXPECT_EQ(y, c.y) << c.code;
    }
    // These lack an axis (0, 1, 8) or set more than one bit on an axis (3, 63). The -7 shows that
    // a refused code leaves both outputs untouched, so a caller must check the result before using
    // them.
    for (const uint32_t code : {0u, 3u, 1u, 8u, 63u}) {
        float x = -7, y = -7;
        EXPECT_FALSE(getAnchorFactors(code, x, y)) << code;
        EXPECT_EQ(x, -7.0f);
        EXPECT_EQ(y, -7.0f);
    }
}

TEST(Node, BadInputChangesNothing)
{
    Node parent, stray;
    parent.addChild(nullptr, true);
    parent.attachTo(nullptr, true);
    parent.attachTo(&parent, true);
    EXPECT_EQ(parent.getChildCount(), 0u);
    EXPECT_FALSE(parent.hasParent());
    parent.setFocusEngine(nullptr);
    parent.bringToFront();
    parent.removeFromParent(true);
    parent.detach(true, true);
    parent.detachChildren(true, false);
    EXPECT_EQ(parent.hitTest({0, 0}, true), nullptr);

    // A node whose parent does not list it is left as it is.
    stray.mpParent = &parent;
    // The parent pointer is set by hand without a matching list entry. Removal has to search the
    // list and give up when the node is not there, without clearing the pointer.
    stray.removeFromParent(true);
    EXPECT_EQ(stray.mpParent, &parent);
    // Reset by hand, so that the destructor does not start from a parent that has no such child.
    stray.mpParent = nullptr;

    Event unknown(12345);
    parent.sendEvent(unknown, true);
    EXPECT_FALSE(unknown.isHandled());
    // The target is set even when no listener takes the event, so it tells who sent it and not
    // whether it was handled.
    EXPECT_EQ(unknown.mpTarget, &parent);
}

} // namespace
