// Flow coordinators: the per-frame walk that removes finished children,
// requests offered down the tree, and the deletion of children.
#include "KivComposite/Flow/Coordinator.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Composite;

namespace {

// Calls of every coordinator, in order: "update A", "delete B", ...
std::vector<std::string> gCalls;

class TestCoordinator : public Coordinator {
public:
    // A node is passed on to the base, which sets up a layout on it; without one the coordinator
    // takes part only in the tree.
    explicit TestCoordinator(const std::string& name, bool accepts = false, LayoutNode* node = nullptr)
        : Coordinator(node), mName(name), mbAccepts(accepts)
    {
    }
    ~TestCoordinator() override { gCalls.push_back("delete " + mName); }
    void start() override { gCalls.push_back("start " + mName); }
    void onUpdate() override { gCalls.push_back("update " + mName); }
    // Logs before it decides, so a declined offer shows up too. A coordinator that does not accept
    // by itself falls back to the base, which offers the request to its children.
    bool handle(DeepLink* request) override
    {
        gCalls.push_back("handle " + mName);
        return mbAccepts || Coordinator::handle(request);
    }

    std::string names() const
    {
        std::string all;
        for (uint32_t i = 0; i < getChildCount(); ++i)
            all += static_cast<TestCoordinator*>(getChild(i))->mName;
        return all;
    }
    // The parent owns the new child. The returned pointer is for setting the child up and dangles
    // once the child is removed or the parent is destroyed.
    TestCoordinator* add(const std::string& name, bool accepts = false)
    {
        auto* child = new TestCoordinator(name, accepts);
        EXPECT_TRUE(addChild(child));
        return child;
    }

    std::string mName;
    bool mbAccepts;
};

class CoordinatorTest : public ::testing::Test {
protected:
    // Needed because a root destroyed at the end of a test still logs its deletions after that
    // test's last check.
    void SetUp() override { gCalls.clear(); }
};

TEST_F(CoordinatorTest, UpdateRemovesAFinishedChildByMovingTheLastIntoItsPlace)
{
    TestCoordinator root("R");
    root.add("A")->finish();
    root.add("B");
    root.add("C");
    // Slot 0 holds the finished A, so A is deleted and C moves in from the end. Slot 0 is then
    // looked at again, which updates C before B. The root's own onUpdate comes last.
    root.update();
    EXPECT_EQ(root.names(), "CB");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"delete A", "update C", "update B", "update R"}));
}

TEST_F(CoordinatorTest, TwoFinishedInARowGoInTheSameUpdate)
{
    TestCoordinator root("R");
    root.add("A")->finish();
    root.add("B");
    root.add("C")->finish();
    // C lands in slot 0 after A is deleted and is finished as well, so the same slot is cleared
    // twice before B moves in and is updated.
    root.update();
    EXPECT_EQ(root.names(), "B");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"delete A", "delete C", "update B", "update R"}));
}

TEST_F(CoordinatorTest, ChildrenAreUpdatedDepthFirstAndGoWithTheirParent)
{
    TestCoordinator root("R");
    TestCoordinator* a = root.add("A");
    a->add("X");
    a->add("Y");
    root.update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"update X", "update Y", "update A", "update R"}));
    gCalls.clear();
    a->finish();
    // A is deleted before the walk goes down into it. Its own destructor body logs first, and the
    // base then deletes X and Y.
    root.update();
    // No last update for a finished flow or its children.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"delete A", "delete X", "delete Y", "update R"}));
}

TEST_F(CoordinatorTest, HandleOffersToUnfinishedChildrenInOrderUntilOneAccepts)
{
    TestCoordinator empty("E");
    // The qualified call runs the base walk directly, so the root neither logs an offer nor
    // accepts by itself.
    EXPECT_FALSE(empty.Coordinator::handle(nullptr));

    TestCoordinator root("R");
    root.add("A", true)->finish();
    TestCoordinator* b = root.add("B");
    b->add("X", true)->finish(); // a finished subtree is skipped too
    root.add("C", true);
    root.add("D", true);
    // A is finished and is passed over although it would accept. B is asked and declines, C
    // accepts, and D is never asked.
    EXPECT_TRUE(root.Coordinator::handle(nullptr));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"handle B", "handle C"}));

    gCalls.clear();
    TestCoordinator none("N");
    none.add("A");
    none.add("B", true)->finish();
    EXPECT_FALSE(none.Coordinator::handle(nullptr));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"handle A"}));
}

TEST_F(CoordinatorTest, RemoveAllChildrenAndDestructionDeleteEveryChild)
{
    {
        TestCoordinator root("R");
        root.add("A");
        root.add("B")->finish();
        // Takes finished and unfinished children alike, in child order.
        root.removeAllChildren();
        EXPECT_EQ(root.getChildCount(), 0u);
        EXPECT_EQ(gCalls, (std::vector<std::string>{"delete A", "delete B"}));
        gCalls.clear();
        root.add("C")->add("X");
    }
    EXPECT_EQ(gCalls, (std::vector<std::string>{"delete R", "delete C", "delete X"}));
}

TEST_F(CoordinatorTest, TheViewHostStacksEveryViewOnTheNode)
{
    LayoutPool::create();
    {
        // Declared before the root so that it outlives the coordinator holding it. Both are gone
        // when the pool's count is read, and the pool is destroyed only after that.
        LayoutNode node;
        TestCoordinator root("R", false, &node);
        auto* stacked = dynamic_cast<LayoutStacked*>(node.mpLayout);
        ASSERT_NE(stacked, nullptr);
        EXPECT_EQ(stacked->getMode(), LayoutStacked::STACK_ALL);
        EXPECT_FALSE(root.isFinished());
    }
    EXPECT_EQ(LayoutPool::getCount(), 0u);
    LayoutPool::destroy();
}

} // namespace
