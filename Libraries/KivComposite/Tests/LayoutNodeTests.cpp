/*
 * Checks what a layout node stores, how a layout request climbs to its ancestors, how nodes, items
 * and layouts stay linked as one of them goes away, and in what order a layout pass works. The
 * helpers write into one string trace, nodes under their own name and a layout under its owner's
 * name, so a test can compare a whole call sequence. Building a tree and making requests write to
 * that trace too, so it is cleared just before the step under test. Requests are also left pending
 * by building a tree, and tests use them up or clear them first.
 */
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "Testing/LayoutPoolTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;

struct PlainRecord {
    LayoutItem* mpItem;
};

// Records the owner node of every arrangement; places nothing.
class RecordingLayout : public LayoutRecords<PlainRecord> {
public:
    // The trace is borrowed, so the vector has to outlive the layout; the tests pass the fixture's
    // own member.
    explicit RecordingLayout(std::vector<std::string>* trace) : mpTrace(trace) {}
    static RecordingLayout* create(std::vector<std::string>* trace) { return LayoutPool::make<RecordingLayout>(trace); }
    void setGeometry(float, float, float, float) override;
    std::vector<std::string>* mpTrace;

protected:
    // Nothing is cached here, so there is nothing to mark.
    void markStale() override {}
};

// Notes its hooks into a trace under its name.
class TracedNode : public LayoutNode {
public:
    // The name is kept as a bare pointer, not copied. String literals, as used in these tests,
    // live long enough.
    TracedNode(std::vector<std::string>* trace, const char* name) : mpTrace(trace), mpName(name) {}
    void arrangeChildren() override
    {
        // Noted before the base call, so "arrange" stands ahead of the "layout" that the base call
        // brings about.
        note("arrange");
        LayoutNode::arrangeChildren();
    }
    void onFrame(float) override { note("frame"); }
    void onSizeChanged(float, float) override { note("size"); }
    void invalidateLayout(bool force) override
    {
        // Noted before the base call, which passes the request on to the parent. That is why a
        // trace lists the leaf first and the topmost node last.
        note(force ? "invalidate forced" : "invalidate");
        LayoutNode::invalidateLayout(force);
    }
    void note(const char* what) { mpTrace->push_back(std::string(mpName) + " " + what); }
    std::vector<std::string>* mpTrace;
    const char* mpName;
};

// Defined down here because it needs the complete TracedNode. The cast is unchecked: a node that
// owns this layout must be a TracedNode by the time it is arranged. Tests that use a plain
// LayoutNode as owner must not arrange it. Without an owner the entry reads "? layout".
void RecordingLayout::setGeometry(float, float, float, float)
{
    const auto* owner = static_cast<TracedNode*>(getOwnerNode());
    mpTrace->push_back(std::string(owner ? owner->mpName : "?") + " layout");
}

class LayoutNodeTest : public Kiv::Testing::LayoutPoolTest {
protected:
    std::vector<std::string> mTrace;
};

TEST_F(LayoutNodeTest, NewNodeDefaults)
{
    LayoutNode node;
    EXPECT_EQ(node.getSize().x, 0.0f);
    EXPECT_EQ(node.getSize().y, 0.0f);
    // 65535 stands for no upper limit, so a new node is unbounded in both directions.
    EXPECT_EQ(node.maximumSize().mWidth, 65535u);
    EXPECT_EQ(node.maximumSize().mHeight, 65535u);
    EXPECT_EQ(node.minimumSize().mWidth, 0u);
    // 0x1855 is bits 11 and 12, which let the node expand with its layout, plus policy 5 in the
    // low four bits for the width and in the next four for the height.
    EXPECT_EQ(node.getLayoutFlags(), 0x1855);
    EXPECT_FALSE(node.hasLayout());
    EXPECT_EQ(node.sizeHint().mWidth, 0u);
    EXPECT_EQ(node.minimumSizeHint().mHeight, 0u);
    // -1 is the answer when the node has no rule that ties one length to the other.
    EXPECT_EQ(node.heightForWidth(10), -1);
    EXPECT_EQ(node.widthForHeight(10), -1);
    EXPECT_EQ(node.setWidthKeepAspect(10), -1);
    EXPECT_EQ(node.setHeightKeepAspect(10), -1);
}

TEST_F(LayoutNodeTest, SetSizeIgnoresChangesBelowATenth)
{
    // The axes are compared one by one against the stored 10 x 20. 10.05 is off by 0.05 and
    // ignored, 19.8 is off by 0.2 and taken. In the last case both axes move by 0.05, and the two
    // small changes do not add up to one that counts.
    const struct {
        float width, height;
        bool changes;
    } cases[] = {
        {10.05f, 20.0f, false}, {10.0f, 20.09f, false}, {10.1f, 20.0f, true},
        {10.0f, 19.8f, true},   {9.95f, 20.05f, false},
    };
    for (const auto& c : cases) {
        TracedNode node(&mTrace, "N");
        node.setSize(10, 20);
        // Reading the world transform brings it up to date. Otherwise the dirty mark from the
        // first setSize would still be there, and the cases that expect no change would fail.
        node.getWorldTransform();
        mTrace.clear();
        node.setSize(c.width, c.height);
        EXPECT_EQ(!mTrace.empty(), c.changes) << c.width << "x" << c.height;
        EXPECT_EQ(node.getSize().x, c.changes ? c.width : 10.0f);
        EXPECT_EQ(node.getSize().y, c.changes ? c.height : 20.0f);
        EXPECT_EQ(node.isWorldDirty(), c.changes);
    }
}

TEST_F(LayoutNodeTest, LimitsOnlyStore)
{
    LayoutNode node;
    node.setFixedSize({30, 40});
    EXPECT_EQ(node.minimumSize().mWidth, 30u);
    EXPECT_EQ(node.maximumSize().mHeight, 40u);
    node.setMinHeight(5);
    node.setMaxHeight(50);
    node.setFixedWidth(12);
    EXPECT_EQ(node.minimumSize().mWidth, 12u);
    EXPECT_EQ(node.maximumSize().mWidth, 12u);
    EXPECT_EQ(node.minimumSize().mHeight, 5u);
    EXPECT_EQ(node.maximumSize().mHeight, 50u);
    node.setFixedHeight(7);
    EXPECT_EQ(node.minimumSize().mHeight, 7u);
    node.setSizePair2({100, 3});
    // The width of 100 is stored although the maximum width is 12 by now: the limits do not cut a
    // size that is set directly.
    EXPECT_EQ(node.getSize().x, 100.0f);
    node.setSizePair({1.5f, 2.5f});
    EXPECT_EQ(node.getSize().y, 2.5f);
    EXPECT_FALSE(node.isLayoutRequested());

    node.setLayoutOption(true);
    EXPECT_TRUE(node.isLayoutWhenHidden());
    node.setExpandWithLayout(false, true);
    // From 0x1855 the layout option adds bit 10 (0x0400), and refusing horizontal expansion drops
    // bit 11 (0x0800), which gives 0x1455. The calls below drop bits 10 and 12 and bring bit 11
    // back, which gives 0x0855.
    EXPECT_EQ(node.getLayoutFlags(), 0x1455);
    node.setLayoutOption(false);
    node.setExpandWithLayout(true, false);
    EXPECT_EQ(node.getLayoutFlags(), 0x0855);
}

TEST_F(LayoutNodeTest, RequestsClimbUntilAPendingAncestor)
{
    TracedNode top(&mTrace, "T"), middle(&mTrace, "M"), leaf(&mTrace, "L");
    top.addChild(&middle, true);
    middle.addChild(&leaf, true);
    // Attaching the children has left requests pending, and these would stop the climb under test.
    top.clearLayoutRequest();
    middle.clearLayoutRequest();
    leaf.clearLayoutRequest();

    // A climb ends below an ancestor that is already pending, since that one's request has gone up
    // before; with the middle pending, its hook is not even called. A forced request climbs past
    // pending ancestors up to the top.
    const struct {
        bool middlePending, force;
        std::vector<std::string> expected;
    } cases[] = {
        {false, false, {"L invalidate", "M invalidate", "T invalidate"}},
        {true, false, {"L invalidate"}},
        {true, true, {"L invalidate forced", "M invalidate forced", "T invalidate forced"}},
    };
    for (const auto& c : cases) {
        top.clearLayoutRequest();
        middle.setFlag(kNodeLayoutRequested, c.middlePending);
        leaf.clearLayoutRequest();
        mTrace.clear();
        leaf.invalidateLayout(c.force);
        EXPECT_EQ(mTrace, c.expected);
        EXPECT_TRUE(leaf.isLayoutRequested());
    }
    // Attaching requests without force.
    leaf.removeFromParent(false);
    // Pending ancestors would cut the climb short, so both are cleared before the leaf comes back.
    top.clearLayoutRequest();
    middle.clearLayoutRequest();
    mTrace.clear();
    middle.addChild(&leaf, true);
    EXPECT_EQ(mTrace, (std::vector<std::string>{"L invalidate", "M invalidate", "T invalidate"}));
}

TEST_F(LayoutNodeTest, DestroyedNodesLeaveEmptyItems)
{
    LayoutNode owner;
    RecordingLayout* layout = RecordingLayout::create(&mTrace);
    owner.setLayout(layout);
    auto* child = new LayoutNode;
    child->setFixedSize({40, 40});
    // The layout already has an owner, so adding the item also makes the child a child of that
    // owner.
    layout->addItem(LayoutNodeItem::create(child, 0, ALIGN_LEFT));
    LayoutItem* item = layout->getItemAt(0);
    EXPECT_EQ(item->sizeHint().mWidth, 40u);
    // The pointer to the child is dead from here on. The item belongs to the layout and stays in
    // it with its node link cleared, so the item count remains 1 while the owner's child count
    // drops to 0.
    deleteNode(child);
    EXPECT_EQ(owner.getChildCount(), 0u);
    ASSERT_EQ(layout->getItemCount(), 1u);
    EXPECT_TRUE(item->isEmpty());
    EXPECT_EQ(item->getNode(), nullptr);
    EXPECT_EQ(item->sizeHint().mWidth, 0u);
    EXPECT_EQ(item->maximumSize().mHeight, 0u);
    // Not placed: its geometry does nothing without a node.
    item->setGeometry(0, 0, 10, 10);
}

TEST_F(LayoutNodeTest, SetLayoutAdoptsItemNodesInOrder)
{
    LayoutNode owner, existing, a, b, c;
    owner.addChild(&existing, true);
    RecordingLayout* layout = RecordingLayout::create(&mTrace);
    for (LayoutNode* node : {&a, &b, &c})
        layout->addItem(LayoutNodeItem::create(node, 0, ALIGN_LEFT));
    // The layout has no owner yet, so there is no parent to give. Adoption waits for setLayout.
    EXPECT_EQ(a.mpParent, nullptr);
    owner.setLayout(layout);
    EXPECT_TRUE(owner.hasLayout());
    EXPECT_EQ(layout->getOwnerNode(), &owner);
    // Nodes from the items are appended behind the children the owner already had, in the order of
    // the items.
    EXPECT_EQ(owner.mpFirstChild, &existing);
    EXPECT_EQ(existing.mpNextSibling, &a);
    EXPECT_EQ(a.mpNextSibling, &b);
    EXPECT_EQ(b.mpNextSibling, &c);
    EXPECT_TRUE(owner.isLayoutRequested());

    // Replacing releases the old layout with its items; the nodes stay.
    owner.setLayout(RecordingLayout::create(&mTrace));
    EXPECT_EQ(a.mOwnerItem.mpItem, nullptr);
    // The existing child plus a, b and c: losing their items does not take the nodes out of the
    // tree.
    EXPECT_EQ(owner.getChildCount(), 4u);
    owner.releaseLayout();
    EXPECT_FALSE(owner.hasLayout());
    owner.detachChildren(false, false);
}

TEST_F(LayoutNodeTest, LayoutPassArrangesRequestedNodesOncePerFrameDepthFirst)
{
    TracedNode root(&mTrace, "R"), left(&mTrace, "A"), leftChild(&mTrace, "B"), right(&mTrace, "C"),
        off(&mTrace, "O");
    for (TracedNode* node : {&root, &left, &leftChild, &right, &off})
        node->setLayout(RecordingLayout::create(&mTrace));
    root.addChild(&left, true);
    left.addChild(&leftChild, true);
    root.addChild(&right, true);
    root.addChild(&off, true);
    // An inactive node is passed over by the layout pass and keeps its request, as checked below.
    off.setFlag(kNodeActive, false);
    // Uses up the requests left over from building the tree, so that the second pass starts from a
    // known state.
    root.runLayoutPass(0.016f);
    mTrace.clear();

    // The leaf is asked twice, yet must be arranged once. Its request also climbs to A and R,
    // which is why they are arranged although nobody asked them directly.
    leftChild.invalidateLayout(false);
    right.invalidateLayout(false);
    leftChild.invalidateLayout(false);
    off.invalidateLayout(false);
    mTrace.clear();
    root.runLayoutPass(0.016f);
    // A node is finished, with its arrangement, its layout and its frame hook, before the pass
    // goes down to its children. B, the child of A, therefore comes before C, the sibling of A.
    EXPECT_EQ(mTrace, (std::vector<std::string>{"R arrange", "R layout", "R frame", "A arrange", "A layout",
                                                "A frame", "B arrange", "B layout", "B frame", "C arrange",
                                                "C layout", "C frame"}));
    for (TracedNode* node : {&root, &left, &leftChild, &right})
        EXPECT_FALSE(node->isLayoutRequested());
    EXPECT_TRUE(off.isLayoutRequested());

    // Nothing requested: only the frame hooks run.
    mTrace.clear();
    root.runLayoutPass(0.016f);
    EXPECT_EQ(mTrace, (std::vector<std::string>{"R frame", "A frame", "B frame", "C frame"}));
    root.detachChildren(false, false);
    left.detachChildren(false, false);
}

// Notes the two layout hooks and whether the request is still pending when
// the end hook runs.
class HookedNode : public TracedNode {
public:
    using TracedNode::TracedNode;
    void onLayoutBegin() override { note("begin"); }
    // Reads the flag at the moment the hook runs, which is what tells the two paths in the next
    // test apart.
    void onLayoutEnd() override { note(isLayoutRequested() ? "end, still requested" : "end, cleared"); }
};

TEST_F(LayoutNodeTest, TheEndHookRunsAfterTheLayoutPlacedTheChildrenThenTheRequestClears)
{
    // Through the node's own arrangement and through its item in a parent's
    // layout.
    for (bool throughItem : {false, true}) {
        SCOPED_TRACE(throughItem ? "item" : "node");
        mTrace.clear();
        HookedNode node(&mTrace, "n");
        node.setLayout(RecordingLayout::create(&mTrace));
        node.invalidateLayout(true);
        mTrace.clear();
        if (throughItem) {
            LayoutNodeItem* item = LayoutNodeItem::create(&node, 0, ALIGN_LEFT);
            // The item goes straight to the node's layout without calling arrangeChildren, so
            // "arrange" is missing from this trace.
            item->setGeometry(0.0f, 0.0f, 10.0f, 10.0f);
            // The item clears the request before its layout runs.
            EXPECT_EQ(mTrace, (std::vector<std::string>{"n begin", "n layout", "n end, cleared"}));
            // This item was not added to a layout, so the test itself has to give it back to the
            // pool.
            LayoutPool::release(item);
        } else {
            node.arrangeChildren();
            EXPECT_EQ(mTrace, (std::vector<std::string>{"n arrange", "n begin", "n layout", "n end, still requested"}));
        }
        EXPECT_FALSE(node.isLayoutRequested());
    }
}

TEST_F(LayoutNodeTest, BadInputDoesNothing)
{
    LayoutNode node;
    node.setLayout(nullptr);
    node.releaseLayout();
    node.arrangeChildren();
    node.onDetachingChildren();
    node.invalidateLayout(true);
    // The request is recorded even on a node with neither a parent nor a layout.
    EXPECT_TRUE(node.isLayoutRequested());
    LayoutNodeItem* orphan = LayoutNodeItem::create(nullptr, 0, ALIGN_LEFT);
    EXPECT_TRUE(orphan->isEmpty());
    orphan->invalidate();
    orphan->setGeometry(1, 2, 3, 4);
    LayoutPool::release(orphan);

    RecordingLayout* layout = RecordingLayout::create(&mTrace);
    layout->adopt(nullptr);
    EXPECT_FALSE(layout->removeNode(&node));
    EXPECT_EQ(layout->getOwnerNode(), nullptr);
    layout->addItem(LayoutNodeItem::create(&node, 0, ALIGN_LEFT));
    // No owner: the node keeps having no parent.
    EXPECT_EQ(node.mpParent, nullptr);
    layout->clear();
    // Clearing the layout releases its items, and a released item takes itself out of its node. A
    // stale link here would point into a freed slot.
    EXPECT_EQ(node.mOwnerItem.mpItem, nullptr);
    LayoutPool::release(layout);
}

// An item kind of its own that names a node (as a view's root item names
// its view) answers its own measures, not those of a node item.
struct NamingItem final : public LayoutItem {
    // The link goes one way: the item knows the node, but nothing here enters the item into the
    // node's mOwnerItem.
    explicit NamingItem(LayoutNode* node) : LayoutItem(0, 0), mpNode(node) {}
    LayoutSize sizeHint() const override { return {30, 40}; }
    LayoutSize minimumSize() const override { return {3, 4}; }
    LayoutSize maximumSize() const override { return {300, 400}; }
    uint32_t expandingDirections() const override { return kExpandVertical; }
    LayoutNode* getNode() const override { return mpNode; }
    LayoutNode* mpNode;
};

TEST_F(LayoutNodeTest, AnItemOfAnotherKindNamingANodeAnswersItsOwnMeasures)
{
    LayoutNode node;
    // 7 x 9 matches none of the item's own numbers, so a measure taken from the node would show
    // up.
    node.setSize(7, 9);
    const NamingItem item(&node);
    const ItemMeasures measures = measureItem(&item);
    EXPECT_EQ(measures.mHint.mWidth, 30u);
    EXPECT_EQ(measures.mHint.mHeight, 40u);
    EXPECT_EQ(measures.mMinimum.mWidth, 3u);
    EXPECT_EQ(measures.mMaximum.mHeight, 400u);
    EXPECT_EQ(measures.mExpanding, kExpandVertical);
    EXPECT_FALSE(measures.mEmpty);
}

} // namespace
