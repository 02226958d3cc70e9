// The navigation node: popping and dismissing with the covering rules, the
// transitions and events, the release of leaving entries at the next pass
// of the posted tasks, and destruction. Entries here are pushed by hand;
// the game's push has tests of its own.
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Navigation/NavigationTransition.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "Testing/NavigationTrace.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Composite;

namespace {

// A fade of 0.15 s therefore takes three updates and one of 0.1 s takes two, which is where the
// arguments to frames() below come from.
constexpr float kFrame = 0.05f;

// Deletions by entry name.
std::map<std::string, int> gDeleted;

// A screen: its user object, a view node inside a container node.
class TestEntry : public NavigationEntry {
public:
    // The entry holds its nodes as members, so deleting the entry also ends the view and the
    // container. The covers flag is what hideCoveredEntries() reads to decide whether entries
    // underneath stay visible.
    TestEntry(const std::string& name, bool covers = true) : mName(name)
    {
        mCovers = covers ? 1 : 0;
        mContainer.addChild(&mView, true);
    }
    // Counting instead of setting a flag lets a test tell an entry still held (0) from one
    // released exactly once (1).
    ~TestEntry() override { ++gDeleted[mName]; }

    // The address of kType is handed out, not its value.
    const uint32_t* typeId() const override { return &kType; }
    // The address of mUser is the entry's identity: pop() accepts it as a target and the trace
    // turns it back into a name. It differs for each entry although the value stays 0.
    void* userObject() const override { return const_cast<int*>(&mUser); }
    Node* viewNode() const override { return const_cast<LayoutNode*>(&mView); }
    Node* containerNode() const override { return const_cast<LayoutNode*>(&mContainer); }
    // Returning true means the entry has dealt with the back request itself, so the node must not
    // pop it.
    bool handleBack(void*) override { return mbTakesBack; }
    // Only the pointer is stored and it is never dereferenced, which lets a test pass a made-up
    // address.
    bool handleDeepLink(DeepLink* record) override
    {
        mOffered.push_back(record);
        return true;
    }

    static constexpr uint32_t kType = 7;
    std::string mName;
    int mUser = 0;
    bool mbTakesBack = false;
    std::vector<DeepLink*> mOffered;
    // The view goes first and leaves the container.
    LayoutNode mContainer;
    LayoutNode mView;
};

class NavigationNodeTest : public ::testing::Test {
protected:
    // gDeleted is global and outlives each test, so it is cleared before any entry exists. The
    // library must be initialized before getRoot() can take the node as a child.
    void SetUp() override
    {
        gDeleted.clear();
        initialize(nullptr);
        mpNav = new NavigationNode();
        getRoot()->addChild(mpNav, true);
        mTrace.watch(mpNav, "nav");
    }
    // The node goes before the library it lives in. A test that deletes the node itself must leave
    // a fresh one in mpNav, so that this call does not delete the same node twice.
    void TearDown() override
    {
        deleteNode(mpNav);
        shutdown();
    }

    // Stores and lays out entries as the game's push does, without its
    // actions and events.
    TestEntry* add(const std::string& name, bool covers = true)
    {
        // Once addEntry() accepts the entry, the node owns it and deletes it. The trace watches
        // the view, because events go there, and learns the user object's name, because events
        // carry that pointer as their argument.
        auto* entry = new TestEntry(name, covers);
        EXPECT_TRUE(mpNav->addEntry(entry));
        mpNav->addContainer(&entry->mContainer);
        mTrace.watch(&entry->mView, name);
        mTrace.name(entry->userObject(), name);
        // The map keeps a plain pointer that is not removed when the node deletes the entry, so
        // look up a name only while its entry is alive.
        mEntries[name] = entry;
        return entry;
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The counter goes up before the update, so events sent by the first update read
            // "frame 1" and those sent directly from a test body read "frame 0".
            ++mTrace.mFrame;
            update(kFrame);
        }
    }
    // Joins the names from bottom to top: "AB" means B is on top of the root A. Entries that are
    // still fading out are no longer part of it.
    std::string stack() const
    {
        std::string names;
        for (uint32_t i = 0; i < mpNav->getEntryCount(); ++i)
            names += static_cast<TestEntry*>(mpNav->getEntry(i))->mName;
        return names;
    }
    // The name must have been passed to add() first; operator[] would otherwise insert a null
    // pointer that is then dereferenced.
    bool shown(const std::string& name) { return mEntries[name]->mContainer.isVisible(); }

    NavigationNode* mpNav = nullptr;
    Kiv::Testing::NavigationTrace mTrace;
    std::map<std::string, TestEntry*> mEntries;
};

TEST_F(NavigationNodeTest, StartsEmptyWithAStackedLayoutShowingAll)
{
    ASSERT_NE(mpNav->getStackLayout(), nullptr);
    EXPECT_EQ(mpNav->mpLayout, mpNav->getStackLayout());
    EXPECT_EQ(mpNav->getStackLayout()->getMode(), LayoutStacked::STACK_ALL);
    EXPECT_EQ(mpNav->getEntryCount(), 0u);
    EXPECT_FALSE(mpNav->canGoBack());
    EXPECT_EQ(mpNav->topViewNode(), nullptr);
    EXPECT_FALSE(mpNav->forwardToTop(nullptr));
    // These calls must do nothing on an empty stack, with no event sent.
    mpNav->notifyVisibility(true);
    mpNav->hideCoveredEntries();
    mpNav->popAll();
    EXPECT_TRUE(mTrace.mLines.empty());
}

TEST_F(NavigationNodeTest, AnimatedPopOfTheTopRevealsTheEntryBelowAndReleasesItAtTheNextPass)
{
    add("A");
    add("B");
    TestEntry* c = add("C");
    // The second argument makes the entry the owner of the transition; false, as used further
    // down, means it only borrows it.
    c->setTransition(new FadeTransition(0.15f, 0.15f), true);
    mpNav->hideCoveredEntries();
    EXPECT_FALSE(shown("A"));
    EXPECT_FALSE(shown("B"));
    EXPECT_TRUE(shown("C"));

    // The listener writes the entry count seen during the event into this local. A value of 3
    // shows that the event is sent while C is still on the stack; right after pop() the count is
    // 2.
    uint32_t countAtWillPop = 0;
    c->mView.addListener(EVENT_NAVIGATION_WILL_POP,
                         EventHandler::function(
                             [](uint64_t nav, Event&, uint64_t out) {
                                 *reinterpret_cast<uint32_t*>(uintptr_t(out)) =
                                     reinterpret_cast<NavigationNode*>(uintptr_t(nav))->getEntryCount();
                             },
                             uint64_t(uintptr_t(mpNav))),
                         uint64_t(uintptr_t(&countAtWillPop)));
    mpNav->pop(nullptr, true);
    EXPECT_EQ(countAtWillPop, 3u);
    EXPECT_EQ(stack(), "AB");
    // B is made visible as soon as the fade begins, so that it shows through the fading C. A stays
    // hidden because B covers it.
    EXPECT_TRUE(shown("B"));
    EXPECT_FALSE(shown("A"));
    EXPECT_EQ(mpNav->getPendingPopCount(), 1u);
    EXPECT_EQ(mTrace.text(), "frame 0: C EVENT_NAVIGATION_WILL_POP C\n");

    // The fade takes three frames of 0.05 s; the callback follows it.
    mTrace.clear();
    // 0.15 s at 0.05 s a frame brings alpha to 0 in the third update, yet the entry is still
    // pending then. The fourth update runs the callback, which sends the events and posts the
    // release job, and the fifth deletes the entry.
    frames(3);
    EXPECT_TRUE(mTrace.mLines.empty());
    EXPECT_EQ(c->mView.getAlpha(), 0);
    frames(1);
    EXPECT_EQ(mTrace.text(), "frame 4: nav EVENT_NAVIGATION_WAS_POPPED C\n"
                             "frame 4: B EVENT_VISIBILITY_CHANGED 1\n");
    EXPECT_EQ(mpNav->getPendingPopCount(), 0u);
    EXPECT_FALSE(c->mView.hasParent());
    EXPECT_EQ(gDeleted["C"], 0) << "released only at the next pass";
    EXPECT_TRUE(mpNav->hasReleaseJob());
    frames(1);
    EXPECT_EQ(gDeleted["C"], 1);
    EXPECT_FALSE(mpNav->hasReleaseJob());
    EXPECT_EQ(mpNav->getPendingReleaseCount(), 0u);
}

// An entry is hidden exactly when every entry above it covers.
TEST_F(NavigationNodeTest, CoveringPassTable)
{
    struct Case {
        std::vector<bool> covers; // bottom first
        std::string shown;        // 1 visible, 0 hidden, bottom first
    };
    // In "1001" the bottom entry shows because the one above it does not cover, while the second
    // and third are hidden by what lies over them. In "001" for {false, true, true} the bottom
    // entry's own flag does not matter, since only the flags above it count.
    const Case cases[] = {
        {{true, true, true}, "001"},
        {{true, false, true}, "101"},
        {{true, true, false}, "111"},
        {{false, true, true}, "001"},
        {{true, false, true, true}, "1001"},
        {{true}, "1"},
    };
    for (const Case& test : cases) {
        // A new node for each case, deleted at the end of the round together with the entries it
        // accepted.
        NavigationNode nav;
        std::vector<TestEntry*> entries;
        for (size_t i = 0; i < test.covers.size(); ++i) {
            entries.push_back(new TestEntry(std::to_string(i), test.covers[i]));
            ASSERT_TRUE(nav.addEntry(entries.back()));
        }
        nav.hideCoveredEntries();
        std::string got;
        for (TestEntry* entry : entries)
            got += entry->mContainer.isVisible() ? "1" : "0";
        EXPECT_EQ(got, test.shown) << "case " << &test - cases;
    }
}

TEST_F(NavigationNodeTest, CoveringRegistersTheFocusEnginesOfShownContainers)
{
    TestEntry* a = add("A");
    add("B");
    a->mContainer.setFocusEngine(new FocusEngine());
    FocusEngine* engine = a->mContainer.getFocusEngine();
    ASSERT_NE(engine, nullptr);
    // The engine is registered by hand first, so that the check after hideCoveredEntries() proves
    // it was taken out and not merely never added. The pop that uncovers A must register it again.
    registerFocusEngine(engine, true);
    mpNav->hideCoveredEntries();
    EXPECT_FALSE(isTopFocusEngine(engine));
    mpNav->pop(nullptr, false);
    EXPECT_TRUE(shown("A"));
    EXPECT_TRUE(isTopFocusEngine(engine));
}

TEST_F(NavigationNodeTest, PopOfAnEntryBelowTheTopLeavesAtOnceAndKeepsTheOthers)
{
    add("A");
    TestEntry* b = add("B");
    add("C");
    mpNav->hideCoveredEntries();
    // Animation is asked for but not used, since B is not the top. The entry goes straight to the
    // release list, and both the will-pop and the visibility event go to C, which is the top
    // before and after.
    mpNav->pop(b->userObject(), true);
    EXPECT_EQ(stack(), "AC");
    EXPECT_EQ(mpNav->getPendingPopCount(), 0u) << "no animation";
    EXPECT_EQ(mpNav->getPendingReleaseCount(), 1u);
    EXPECT_FALSE(shown("A")) << "visibility is not recomputed";
    EXPECT_EQ(mTrace.text(), "frame 0: C EVENT_NAVIGATION_WILL_POP B\n"
                             "frame 0: nav EVENT_NAVIGATION_WAS_POPPED B\n"
                             "frame 0: C EVENT_VISIBILITY_CHANGED 1\n");
    frames(1);
    EXPECT_EQ(gDeleted["B"], 1);
}

// A target is an entry's container node, view node or user object.
TEST_F(NavigationNodeTest, PopOfTheBottomEntryMakesTheSecondTheRootWhateverNamesIt)
{
    for (int kind = 0; kind < 3; ++kind) {
        auto* nav = new NavigationNode();
        getRoot()->addChild(nav, true);
        auto* a = new TestEntry("A");
        auto* b = new TestEntry("B");
        auto* c = new TestEntry("C");
        for (TestEntry* entry : {a, b, c}) {
            ASSERT_TRUE(nav->addEntry(entry));
            nav->addContainer(&entry->mContainer);
        }
        // The three ways of naming the same entry, one used in each round.
        void* targets[] = {&a->mContainer, &a->mView, a->userObject()};
        nav->pop(targets[kind], true);
        ASSERT_EQ(nav->getEntryCount(), 2u) << kind;
        EXPECT_EQ(nav->getEntry(0), b) << kind;
        EXPECT_EQ(nav->getEntry(1), c) << kind;
        EXPECT_EQ(nav->getPendingPopCount(), 0u) << kind;
        frames(1);
        // The counter is not cleared between rounds, so it reads 1, 2 and 3 for kinds 0, 1 and 2.
        EXPECT_EQ(gDeleted["A"], kind + 1);
        deleteNode(nav);
    }
}

TEST_F(NavigationNodeTest, TheRootEntryAndUnknownTargetsArePoppedByNothing)
{
    TestEntry* a = add("A");
    // A null target means the top entry. Here that is also the root, which must stay whether it is
    // reached through null, its user object, popTop() or back().
    mpNav->pop(nullptr, true);
    mpNav->pop(a->userObject(), false);
    mpNav->popTop();
    EXPECT_FALSE(mpNav->back(nullptr));
    add("B");
    int stranger = 0;
    mpNav->pop(&stranger, true);
    EXPECT_EQ(stack(), "AB");
    EXPECT_TRUE(mTrace.mLines.empty());
    EXPECT_EQ(mpNav->getPendingReleaseCount() + mpNav->getPendingPopCount(), 0u);
}

TEST_F(NavigationNodeTest, PopAllPopsTheLastWithAnimationThenTellsTheRoot)
{
    add("A");
    add("B");
    add("C");
    TestEntry* d = add("D");
    // Both B and D have a fade, but only B's is used: popAll() works from the top down and
    // animates just the last entry above the root. D and C leave without waiting.
    mEntries["B"]->setTransition(new FadeTransition(0.15f, 0.15f), true);
    d->setTransition(new FadeTransition(0.15f, 0.15f), true);
    mpNav->popAll();
    EXPECT_EQ(stack(), "A");
    EXPECT_EQ(mpNav->getPendingReleaseCount(), 2u) << "D and C left at once";
    EXPECT_EQ(mpNav->getPendingPopCount(), 1u) << "B fades out";
    // The root is told of its visibility while B is still fading, so B's was-popped event is not
    // yet in this trace. In a single animated pop the visibility event comes after was-popped.
    EXPECT_EQ(mTrace.text(), "frame 0: D EVENT_NAVIGATION_WILL_POP D\n"
                             "frame 0: nav EVENT_NAVIGATION_WAS_POPPED D\n"
                             "frame 0: C EVENT_VISIBILITY_CHANGED 1\n"
                             "frame 0: C EVENT_NAVIGATION_WILL_POP C\n"
                             "frame 0: nav EVENT_NAVIGATION_WAS_POPPED C\n"
                             "frame 0: B EVENT_VISIBILITY_CHANGED 1\n"
                             "frame 0: B EVENT_NAVIGATION_WILL_POP B\n"
                             "frame 0: A EVENT_VISIBILITY_CHANGED 1\n");
    // Three updates for the fade, one for its callback and one for the release job.
    frames(5);
    EXPECT_EQ(gDeleted["B"] + gDeleted["C"] + gDeleted["D"], 3);
}

TEST_F(NavigationNodeTest, BackAsksTheTopFirst)
{
    add("A");
    TestEntry* b = add("B");
    b->mbTakesBack = true;
    // True means the request was used, even though nothing was popped. With only the root left and
    // the root declining, back() returns false so that the caller can act on it.
    EXPECT_TRUE(mpNav->back(nullptr));
    EXPECT_EQ(stack(), "AB");
    EXPECT_TRUE(mTrace.mLines.empty());
    b->mbTakesBack = false;
    EXPECT_TRUE(mpNav->back(nullptr));
    EXPECT_EQ(stack(), "A");
    EXPECT_FALSE(mpNav->back(nullptr));
}

TEST_F(NavigationNodeTest, ForwardsDeepLinksAndNotifiesVisibilityOfTheTop)
{
    add("A");
    TestEntry* b = add("B");
    EXPECT_EQ(mpNav->topViewNode(), &b->mView);
    // An address that points to no record; it is only compared, never read.
    auto* record = reinterpret_cast<DeepLink*>(uintptr_t(0x10));
    EXPECT_TRUE(mpNav->forwardToTop(record));
    ASSERT_EQ(b->mOffered.size(), 1u);
    EXPECT_EQ(b->mOffered[0], record);
    EXPECT_TRUE(mEntries["A"]->mOffered.empty());
    // The argument is not the visibility that gets sent: the second call passes false, yet the top
    // is told 1 both times.
    mpNav->notifyVisibility(true);
    mpNav->notifyVisibility(false);
    EXPECT_EQ(mTrace.text(), "frame 0: A EVENT_VISIBILITY_CHANGED null\n"
                             "frame 0: B EVENT_VISIBILITY_CHANGED 1\n"
                             "frame 0: B EVENT_VISIBILITY_CHANGED 1\n");
}

// Within one frame more entries may leave than the stack holds; each is
// deleted once, in leaving order.
TEST_F(NavigationNodeTest, SeventeenEntriesLeavingBeforeOneReleaseJobAreEachDeletedOnce)
{
    for (int i = 0; i < 16; ++i)
        add("E" + std::to_string(i));
    auto* spare = new TestEntry("spare");
    EXPECT_FALSE(mpNav->addEntry(spare)) << "the stack holds 16";
    delete spare; // the refused entry stays the caller's
    // Fifteen pops leave only the root E0, which makes room for F0 and F1. Popping those as well
    // gives 15 + 2 = 17 waiting entries, one more than the stack can hold, so the release list
    // must not be limited to the stack's size.
    for (int i = 0; i < 15; ++i)
        mpNav->pop(nullptr, false);
    add("F0");
    add("F1");
    mpNav->pop(nullptr, false);
    mpNav->pop(nullptr, false);
    EXPECT_EQ(mpNav->getPendingReleaseCount(), 17u);
    // All the waiting entries share one job; later pops do not post another.
    EXPECT_EQ(getPostedTaskCount(), 1u);
    frames(1);
    EXPECT_EQ(mpNav->getPendingReleaseCount(), 0u);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(gDeleted["E" + std::to_string(i)], 1) << i;
    EXPECT_EQ(gDeleted["F0"], 1);
    EXPECT_EQ(gDeleted["F1"], 1);
    EXPECT_EQ(gDeleted["E0"], 0);
}

TEST_F(NavigationNodeTest, DestroyingTheNodeDeletesLiveLeavingAndWaitingEntriesOnce)
{
    add("A");
    add("B");
    add("C");
    TestEntry* d = add("D");
    d->setTransition(new FadeTransition(0.15f, 0.15f), true);
    // After the two pops, A and C are live on the stack, B waits for the release job and D is in
    // its fade, so the destructor meets an entry in each state.
    mpNav->pop(mEntries["B"]->userObject(), false); // waits for release
    mpNav->pop(nullptr, true);                      // D fades out
    mpNav->setDefaultTransition(new FadeTransition(0.1f, 0.1f));
    ASSERT_EQ(mpNav->getPendingReleaseCount(), 1u);
    ASSERT_EQ(mpNav->getPendingPopCount(), 1u);
    deleteNode(mpNav);
    mpNav = nullptr;
    EXPECT_EQ(getPostedTaskCount(), 0u) << "the release job is cancelled";
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_EQ(gDeleted[name], 1) << name;
    frames(2); // nothing runs on the gone node
    mpNav = new NavigationNode();
}

// A task of the same pass deletes the node before its release job runs:
// the job, already taken by the pass, must not touch the gone node.
TEST_F(NavigationNodeTest, DeletedByAnEarlierTaskOfThePassTheJobDoesNothing)
{
    // Posted before the pop so that it stands ahead of the release job in the list. The node is
    // passed as the callable's first argument.
    postTask(new CallableTask(Callable::fromFunction([](void* nav, void*) { deleteNode(static_cast<Node*>(nav)); },
                                                     mpNav)));
    add("A");
    add("B");
    mpNav->pop(nullptr, false);
    ASSERT_EQ(getPostedTaskCount(), 2u);
    // The posted task now does the deleting, so the fixture must let go of the pointer before the
    // frame runs.
    mpNav = nullptr;
    frames(1);
    EXPECT_EQ(gDeleted["A"], 1);
    EXPECT_EQ(gDeleted["B"], 1);
    EXPECT_EQ(getPostedTaskCount(), 0u);
    mpNav = new NavigationNode();
}

// The scene graph deletes its posted tasks unrun when it stops; the node
// still deletes its waiting entries once, and touches no deleted job.
TEST_F(NavigationNodeTest, OutlivingTheSceneGraphKeepsNoStaleReleaseJob)
{
    add("A");
    add("B");
    mpNav->pop(nullptr, false);
    ASSERT_TRUE(mpNav->hasReleaseJob());
    // What the scene graph's stop does to the list.
    destroyPostedTaskList();
    // The node must notice that its job was deleted, or its destructor would later try to cancel a
    // task that no longer exists.
    EXPECT_FALSE(mpNav->hasReleaseJob());
    // The list is put back before the remaining calls and the fixture's shutdown.
    createPostedTaskList();
    mpNav->pop(nullptr, false); // nothing left to pop
    deleteNode(mpNav);
    mpNav = nullptr;
    EXPECT_EQ(gDeleted["A"], 1);
    EXPECT_EQ(gDeleted["B"], 1);
    mpNav = new NavigationNode();
}

// Entries borrowing the default transition follow its replacement.
TEST_F(NavigationNodeTest, ReplacingTheDefaultTransitionMovesItsBorrowers)
{
    auto* first = new FadeTransition(0.15f, 0.15f);
    mpNav->setDefaultTransition(first);
    add("A");
    TestEntry* b = add("B");
    // B borrows the very object that is the node's default. Replacing the default must move B to
    // the new one, and B must still not own it.
    b->setTransition(first, false);
    auto* second = new FadeTransition(0.2f, 0.2f);
    mpNav->setDefaultTransition(second);
    EXPECT_EQ(b->mpTransition, second);
    EXPECT_FALSE(b->mOwnsTransition);
    mpNav->pop(nullptr, true);
    EXPECT_EQ(mpNav->getPendingPopCount(), 1u);
    // 0.2 s takes four updates, then one for the callback and one for the release, which makes
    // six. B therefore fades with the replacement's duration.
    frames(6);
    EXPECT_EQ(gDeleted["B"], 1);
}

TEST(FadeTransition, PreparesAtAlphaZeroAndFadesBothWays)
{
    // There is no fixture here, so the action pool is made by hand. The inner block ends the
    // transition and the node before the pool is checked for actions still taken and then
    // destroyed.
    Kiv::Composite::ActionPool::create();
    {
        FadeTransition fade(0.1f, 0.2f);
        LayoutNode node;
        // Clears the dirty flag first, so that finding it set afterwards can only be the work of
        // prepare().
        node.updateWorldTransform(WorldTransform::kIdentity);
        ASSERT_FALSE(node.isWorldDirty());
        fade.prepare(&node);
        EXPECT_EQ(node.getAlpha(), 0);
        EXPECT_TRUE(node.isWorldDirty());
        // The first duration belongs to the push: 0.1 s reaches full alpha in two updates. The
        // second belongs to the pop: 0.2 s leaves some alpha after three updates and none after
        // the fourth.
        node.runAction(fade.pushAction());
        for (int i = 0; i < 2; ++i)
            node.update(0.05f);
        EXPECT_EQ(node.getAlpha(), 255);
        node.runAction(fade.popAction());
        for (int i = 0; i < 3; ++i)
            node.update(0.05f);
        EXPECT_GT(node.getAlpha(), 0);
        node.update(0.05f);
        EXPECT_EQ(node.getAlpha(), 0);
        // One further update is run before checking that the finished actions have left the node.
        node.update(0.05f);
        EXPECT_FALSE(node.hasActions());
    }
    EXPECT_EQ(Kiv::Composite::ActionPool::getTakenCount(), 0u);
    Kiv::Composite::ActionPool::destroy();
}

TEST(NavigationEvents, HaveTheIdsOfTheirNames)
{
    EXPECT_EQ(EVENT_NAVIGATION_WILL_POP, eventIdFromName("EVENT_NAVIGATION_WILL_POP"));
    EXPECT_EQ(EVENT_VISIBILITY_CHANGED, eventIdFromName("EVENT_VISIBILITY_CHANGED"));
    const uint32_t ids[] = {EVENT_NAVIGATION_WILL_POP,  EVENT_NAVIGATION_WAS_POPPED,  EVENT_NAVIGATION_WAS_PUSHED,
                            EVENT_DISMISS_NAVIGATION,   EVENT_DISMISS_ALL_NAVIGATION, EVENT_VISIBILITY_CHANGED};
    // Compares each pair once, as j starts after i; two events with the same id would reach each
    // other's listeners.
    for (size_t i = 0; i < 6; ++i)
        for (size_t j = i + 1; j < 6; ++j)
            EXPECT_NE(ids[i], ids[j]);
}

} // namespace
