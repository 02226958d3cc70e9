// The behaviour-tree core: the node tick protocol, the tree's evaluation and
// abort rule, the builder and the registry, every composite and decorator,
// the context (perception, typed values, memory scopes) and the controller's
// time-sliced pass.
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Behavior/DecoratorNodes.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using S = BehaviorStatus;

// A leaf whose updates answer from a script (the last entry repeats) and
// which counts its protocol calls.
class Probe : public BehaviorTreeNode {
public:
    // The log pointer is borrowed and may be null. Several probes can share one log, and the ids
    // in it then show the order in which they were ticked.
    explicit Probe(std::vector<S> script, std::vector<int>* log = nullptr, int id = 0)
        : mScript(std::move(script)), mpLog(log), mId(id)
    {
    }

    void enter(BehaviorTreeContext&, BehaviorTreeNode*&) override { ++mEnters; }
    void abort() override { ++mAborts; }
    void exit() override { ++mExits; }
    S update(BehaviorTreeContext&, BehaviorTreeNode*&) override
    {
        // Logged before the status is chosen, so a visit counts whatever the probe answers.
        if (mpLog)
            mpLog->push_back(mId);
        // The empty check must come first: size() - 1 on an empty vector wraps round to the
        // largest size_t and the index would run off the end. With {Running, Success} the updates
        // read index 0, 1, then min(2, 1) = 1 again, so Success repeats.
        const S status = mScript.empty() ? S::Success : mScript[std::min(mUpdates, mScript.size() - 1)];
        ++mUpdates;
        return status;
    }

    std::vector<S> mScript;
    std::vector<int>* mpLog;
    int mId;
    size_t mUpdates = 0;
    int mEnters = 0;
    int mExits = 0;
    int mAborts = 0;
};

// A tree bound to a context without an owner (nothing is perceived).
class TreeTest : public ::testing::Test {
protected:
    // Links the tree and the context to each other by hand instead of through bind(), which is why
    // there is no owner. Trees built inside a test borrow the same context by setting mpContext
    // themselves.
    TreeTest()
    {
        mTree.mpContext = &mContext;
        mContext.mpTree = &mTree;
    }

    // Nodes come from the tree's own createNode, so a test links them below a root to have them
    // destroyed with the tree.
    template <class T, class... Args>
    T* make(Args&&... args)
    {
        return mTree.createNode<T>(std::forward<Args>(args)...);
    }
    Probe* probe(std::vector<S> script) { return make<Probe>(std::move(script)); }
    // The parent with the children linked in order.
    template <class T>
    T* parentOf(std::initializer_list<BehaviorTreeNode*> children)
    {
        // Children are appended in the order of the list, which is the order a sequence or a
        // selector ticks them in.
        T* parent = make<T>();
        for (BehaviorTreeNode* child : children)
            parent->appendChild(child);
        return parent;
    }
    S evaluate()
    {
        // A tick that was skipped returns false, and mLastResult would then be left over from an
        // earlier evaluation, so this check keeps a test from reading a stale status. It is an
        // EXPECT because ASSERT macros return without a value and do not compile in a function
        // that returns one.
        EXPECT_TRUE(mTree.tick());
        return mTree.mLastResult;
    }

    // Declared before the tree, so the tree is destroyed first, while the context it points to
    // still exists.
    BehaviorTreeContext mContext;
    BehaviorTree mTree;
};

// ------------------------------------------------------------ tick protocol

TEST_F(TreeTest, EnterRunsOnceAndExitFollowsEveryFinishedUpdate)
{
    Probe* leaf = probe({S::Running, S::Running, S::Success, S::Success});
    mTree.mpRoot = leaf;
    EXPECT_EQ(evaluate(), S::Running);
    EXPECT_EQ(mTree.mpRunningLeaf, leaf);
    EXPECT_EQ(evaluate(), S::Running);
    EXPECT_EQ(evaluate(), S::Success);
    EXPECT_EQ(mTree.mpRunningLeaf, nullptr);
    EXPECT_EQ(evaluate(), S::Success);
    // Entered once (its status never went back to None), exited after each
    // finished update.
    EXPECT_EQ(leaf->mEnters, 1);
    // Four updates but two exits: the two Running answers leave the node open, and each Success
    // closes it.
    EXPECT_EQ(leaf->mExits, 2);
    EXPECT_EQ(leaf->mUpdates, 4u);
}

TEST_F(TreeTest, AnUpdateAnsweringNoneIsEnteredAgain)
{
    // None puts the node back in the state it had before its first tick, so the next evaluation
    // calls enter again. Running and Success do not have that effect, as the test above shows.
    Probe* leaf = probe({S::None, S::Success});
    mTree.mpRoot = leaf;
    EXPECT_EQ(evaluate(), S::None);
    EXPECT_EQ(evaluate(), S::Success);
    EXPECT_EQ(leaf->mEnters, 2);
}

TEST_F(TreeTest, TheDeepestRunningNodeClaimsTheRunningLeaf)
{
    Probe* first = probe({S::Success});
    Probe* deep = probe({S::Running});
    auto* inner = parentOf<SequenceNode>({deep});
    mTree.mpRoot = parentOf<SequenceNode>({first, inner});
    EXPECT_EQ(evaluate(), S::Running);
    // Both sequences also answer Running while the result travels up, yet the claim stays with the
    // probe below them.
    EXPECT_EQ(mTree.mpRunningLeaf, deep);
    // The succeeded child is not entered again.
    EXPECT_EQ(evaluate(), S::Running);
    EXPECT_EQ(first->mEnters, 1);
    // Two updates show that the sequence starts from its first child in every evaluation instead
    // of resuming at the child that was running. Conditions placed early in a sequence are
    // therefore checked again while a later child runs.
    EXPECT_EQ(first->mUpdates, 2u);
}

TEST_F(TreeTest, APreviouslyRunningLeafIsAbortedOnceWhenAnotherTakesOver)
{
    // The first evaluation stops at a, which is Running. In the second a answers Failure, the
    // selector moves on to b, and b takes over the running leaf. The script's last entry repeats,
    // so a fails in the third evaluation too.
    Probe* a = probe({S::Running, S::Failure});
    Probe* b = probe({S::Running});
    mTree.mpRoot = parentOf<SelectorNode>({a, b});
    EXPECT_EQ(evaluate(), S::Running);
    EXPECT_EQ(mTree.mpRunningLeaf, a);
    EXPECT_EQ(evaluate(), S::Running);
    EXPECT_EQ(mTree.mpRunningLeaf, b);
    EXPECT_EQ(a->mAborts, 1);
    EXPECT_EQ(evaluate(), S::Running);
    // The third evaluation leaves b as the running leaf, so nothing changes hands and neither
    // probe gets another abort.
    EXPECT_EQ(a->mAborts, 1);
    EXPECT_EQ(b->mAborts, 0);
}

TEST_F(TreeTest, SuccessWithoutARunningLeafAbortsButFailureDoesNot)
{
    struct Case {
        S finalStatus;
        int aborts;
    };
    // Each case has its own tree, because the running leaf and the probe's counters carry over
    // between evaluations. The first tick makes the probe the running leaf and the second ends
    // with the status under test, with no running leaf left. The probe is then aborted after
    // Success even though it finished by itself.
    for (const Case& c : {Case{S::Success, 1}, Case{S::Failure, 0}}) {
        BehaviorTree tree;
        tree.mpContext = &mContext;
        Probe* leaf = tree.createNode<Probe>(std::vector<S>{S::Running, c.finalStatus});
        tree.mpRoot = leaf;
        ASSERT_TRUE(tree.tick());
        ASSERT_TRUE(tree.tick());
        EXPECT_EQ(tree.mLastResult, c.finalStatus);
        EXPECT_EQ(leaf->mAborts, c.aborts) << static_cast<int>(c.finalStatus);
    }
}

TEST_F(TreeTest, AnInverterOverARunningChildReportsNoneAndSoDoesASequenceAbove)
{
    // The inverter turns Running into None, and the sequence passes on any status other than
    // Success. A caller that looks at the result alone cannot tell that something below is still
    // running.
    auto* inverter = parentOf<InverterNode>({probe({S::Running})});
    mTree.mpRoot = parentOf<SequenceNode>({inverter});
    EXPECT_EQ(evaluate(), S::None);
}

TEST_F(TreeTest, WithoutContextOrRootNothingHappens)
{
    BehaviorTree lonely;
    // The return value tells whether an evaluation took place, not whether a node ran: a missing
    // context gives false, a missing root gives true with the result None.
    EXPECT_FALSE(lonely.tick());
    BehaviorTree empty;
    empty.mpContext = &mContext;
    EXPECT_TRUE(empty.tick());
    EXPECT_EQ(empty.mLastResult, S::None);
}

TEST_F(TreeTest, AnIntervalSkipsEvaluationsUntilItsCountdownRunsOut)
{
    // The clock is replaced before the tree is built, so that the tree measures its time on the
    // hand-set counter from the start. One tick is one nanosecond here.
    Kiv::Testing::ScopedTimebase clock(1, 1);
    BehaviorTree tree;
    tree.mpContext = &mContext;
    Probe* leaf = tree.createNode<Probe>(std::vector<S>{S::Success});
    tree.mpRoot = leaf;
    tree.mInterval = 1.0f;
    EXPECT_TRUE(tree.tick()); // countdown starts at 0
    // The first evaluation sets the countdown to 1.0 s. Three calls 0.4 s apart take it to 0.6,
    // 0.2 and -0.2, and the call that takes it below zero is itself still skipped. The next call
    // evaluates although no time has passed since.
    clock.advance(400'000'000);
    EXPECT_FALSE(tree.tick());
    clock.advance(400'000'000);
    EXPECT_FALSE(tree.tick());
    clock.advance(400'000'000);
    EXPECT_FALSE(tree.tick()); // the countdown reaches 0 here (-0.2)
    EXPECT_TRUE(tree.tick());
    EXPECT_EQ(leaf->mUpdates, 2u);
    // The delta is measured from the previous call, skipped or not. No time passed between the
    // last two calls, so it is 0 and not the 1.2 s since the previous evaluation.
    EXPECT_EQ(mContext.mDeltaTime, 0.0f);
}

TEST_F(TreeTest, TheContextSeesTheDeltaSinceThePreviousCall)
{
    Kiv::Testing::ScopedTimebase clock(1, 1);
    // Copies the delta during the update, because each later tick overwrites the one in the
    // context.
    struct DeltaProbe : BehaviorTreeNode {
        S update(BehaviorTreeContext& context, BehaviorTreeNode*&) override
        {
            mSeen.push_back(context.mDeltaTime);
            return S::Success;
        }
        std::vector<float> mSeen;
    };
    BehaviorTree tree;
    tree.mpContext = &mContext;
    auto* leaf = tree.createNode<DeltaProbe>();
    tree.mpRoot = leaf;
    clock.advance(250'000'000);
    tree.tick();
    clock.advance(100'000'000);
    tree.tick();
    ASSERT_EQ(leaf->mSeen.size(), 2u);
    // The first delta covers the time since the clock was installed, so a tree's first evaluation
    // does not have to see a delta of 0.
    EXPECT_FLOAT_EQ(leaf->mSeen[0], 0.25f);
    EXPECT_FLOAT_EQ(leaf->mSeen[1], 0.1f);
}

// ---------------------------------------------------------------- composites

TEST_F(TreeTest, SequenceAndSelectorStopAtTheirDecidingChild)
{
    struct Case {
        bool selector;
        std::vector<S> children;
        S expected;
        // The number of children that were visited before the parent had its answer.
        size_t ticked;
    };
    // A sequence goes on only after Success and a selector only after Failure; every other status
    // ends the walk and becomes the parent's answer. {Success, None, Success} therefore gives None
    // after two visits. Without children each gives the status it would have after passing them
    // all: Success for the sequence, Failure for the selector.
    const Case cases[] = {
        {false, {}, S::Success, 0},
        {false, {S::Success, S::Success}, S::Success, 2},
        {false, {S::Success, S::Failure, S::Success}, S::Failure, 2},
        {false, {S::Running, S::Success}, S::Running, 1},
        {false, {S::Success, S::None, S::Success}, S::None, 2},
        {true, {}, S::Failure, 0},
        {true, {S::Failure, S::Failure}, S::Failure, 2},
        {true, {S::Failure, S::Success, S::Failure}, S::Success, 2},
        {true, {S::Running, S::Success}, S::Running, 1},
        {true, {S::Failure, S::None}, S::None, 2},
    };
    for (const Case& c : cases) {
        BehaviorTree tree;
        tree.mpContext = &mContext;
        // Destroyed before the tree whose probes point to it. That works because a probe touches
        // the log in update() and not in its destructor.
        std::vector<int> log;
        // The casts give both branches a common type; the two node pointers have none that the
        // conditional operator could find by itself.
        BehaviorTreeNode* parent = c.selector ? static_cast<BehaviorTreeNode*>(tree.createNode<SelectorNode>())
                                              : static_cast<BehaviorTreeNode*>(tree.createNode<SequenceNode>());
        for (size_t i = 0; i < c.children.size(); ++i)
            parent->appendChild(tree.createNode<Probe>(std::vector<S>{c.children[i]}, &log, static_cast<int>(i)));
        tree.mpRoot = parent;
        ASSERT_TRUE(tree.tick());
        EXPECT_EQ(tree.mLastResult, c.expected) << (c.selector ? "selector " : "sequence ") << c.children.size();
        EXPECT_EQ(log.size(), c.ticked);
    }
}

TEST_F(TreeTest, ScoresOfTheComposites)
{
    struct Scored : Probe {
        explicit Scored(float value) : Probe({S::Success}), mValue(value) {}
        float score() override { return mValue; }
        float mValue;
    };
    auto* sequence = parentOf<SequenceNode>({make<Scored>(-2.0f), make<Scored>(5.0f)});
    auto* selector = parentOf<SelectorNode>({make<Scored>(-2.0f), make<Scored>(5.0f), make<Scored>(3.0f)});
    auto* negative = parentOf<SelectorNode>({make<Scored>(-2.0f)});
    // A negative score passes through a sequence, while a selector does not go below 0: its
    // highest child score counts, starting from 0. So {-2, 5, 3} gives 5 and {-2} alone gives 0.
    EXPECT_EQ(sequence->score(), -2.0f);
    EXPECT_EQ(make<SequenceNode>()->score(), 0.0f);
    EXPECT_EQ(selector->score(), 5.0f);
    EXPECT_EQ(negative->score(), 0.0f);
    mTree.mpRoot = parentOf<SequenceNode>({sequence, selector, negative}); // destroyed with the tree
}

TEST_F(TreeTest, TheRandomSelectorShufflesReproduciblyFromItsSeed)
{
    auto orderFor = [this](uint32_t seed) {
        BehaviorTree tree;
        tree.mpContext = &mContext;
        std::vector<int> log;
        auto* random = tree.createNode<RandomSelectorNode>();
        // All children fail, so the selector has to try each of them, and four rounds over five
        // children leave 20 ids in the log.
        for (int i = 0; i < 5; ++i)
            random->appendChild(tree.createNode<Probe>(std::vector<S>{S::Failure}, &log, i));
        tree.mpRoot = random;
        // The generator belongs to the class and not to the node, so any other random selector
        // that runs between the seeding and the ticks would change the order. Seeding comes
        // directly before the first tick for that reason.
        RandomSelectorNode::seedThreadGenerator(seed);
        for (int round = 0; round < 4; ++round) {
            EXPECT_TRUE(tree.tick());
            EXPECT_EQ(tree.mLastResult, S::Failure);
        }
        return log;
    };
    const std::vector<int> first = orderFor(7);
    // An ASSERT, because the ranges below reach up to index 20 and would run past the end of a
    // shorter log.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(orderFor(7), first);
    // Every evaluation visits each child once.
    for (size_t round = 0; round < 4; ++round) {
        std::vector<int> visited(first.begin() + 5 * round, first.begin() + 5 * (round + 1));
        // Sorting takes the order out of the comparison: what remains is whether each id from 0 to
        // 4 occurs exactly once in the round.
        std::sort(visited.begin(), visited.end());
        EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
    }
    // Over the rounds the order changes.
    EXPECT_NE(std::vector<int>(first.begin(), first.begin() + 5), std::vector<int>(first.begin() + 5, first.begin() + 10));
}

TEST_F(TreeTest, TheRandomSelectorAnswersTheFirstStatusOtherThanFailure)
{
    RandomSelectorNode::seedThreadGenerator(11);
    // Two children fail and one is Running, so the answer is Running in whatever order they are
    // tried, and the check does not depend on the seed.
    auto* random = parentOf<RandomSelectorNode>({probe({S::Failure}), probe({S::Running}), probe({S::Failure})});
    mTree.mpRoot = random;
    EXPECT_EQ(evaluate(), S::Running);
    EXPECT_EQ(random->mChildren.size(), 3u);
    // Children added after the first evaluation are not picked up.
    random->appendChild(probe({S::Success}));
    // The list in mChildren is filled by the first evaluation and is then kept. A tree must
    // therefore be complete before it is ticked, or a later child is left out.
    evaluate();
    EXPECT_EQ(random->mChildren.size(), 3u);

    BehaviorTree empty;
    empty.mpContext = &mContext;
    empty.mpRoot = empty.createNode<RandomSelectorNode>();
    ASSERT_TRUE(empty.tick());
    EXPECT_EQ(empty.mLastResult, S::Failure);
}

// ---------------------------------------------------------------- decorators

TEST_F(TreeTest, SucceederInverterAndFailerMapTheirChildsStatus)
{
    struct Case {
        int kind; // 0 succeeder, 1 inverter, 2 failer
        S child;
        S expected;
    };
    // The succeeder changes Failure alone and passes Running and None on. The inverter swaps
    // Success and Failure and gives None for both other statuses. The failer hides its child's
    // status completely, even Running.
    const Case cases[] = {
        {0, S::Success, S::Success}, {0, S::Failure, S::Success}, {0, S::Running, S::Running},
        {0, S::None, S::None},       {1, S::Success, S::Failure}, {1, S::Failure, S::Success},
        {1, S::Running, S::None},    {1, S::None, S::None},       {2, S::Success, S::Failure},
        {2, S::Failure, S::Failure}, {2, S::Running, S::Failure}, {2, S::None, S::Failure},
    };
    for (const Case& c : cases) {
        BehaviorTree tree;
        tree.mpContext = &mContext;
        BehaviorTreeNode* decorator = nullptr;
        if (c.kind == 0)
            decorator = tree.createNode<SucceederNode>();
        else if (c.kind == 1)
            decorator = tree.createNode<InverterNode>();
        else
            decorator = tree.createNode<FailerNode>();
        auto* child = tree.createNode<Probe>(std::vector<S>{c.child});
        decorator->appendChild(child);
        tree.mpRoot = decorator;
        ASSERT_TRUE(tree.tick());
        EXPECT_EQ(tree.mLastResult, c.expected) << c.kind << " over " << static_cast<int>(c.child);
        // The child runs once under every decorator, including the failer, whose answer does not
        // depend on it. A failer is thus a way to run a child for its effects and still move a
        // selector on.
        EXPECT_EQ(child->mUpdates, 1u);
    }
}

TEST_F(TreeTest, ADecoratorWithoutAChildFails)
{
    mTree.mpRoot = make<SucceederNode>();
    EXPECT_EQ(evaluate(), S::Success); // the missing child counts as Failure
    BehaviorTree other;
    other.mpContext = &mContext;
    // The succeeder above hides the missing child behind its own mapping. Once passes the status
    // on, so here the Failure itself can be seen.
    other.mpRoot = other.createNode<OnceNode>();
    other.tick();
    EXPECT_EQ(other.mLastResult, S::Failure);
}

TEST_F(TreeTest, OnceFailsAfterTheFirstSuccessWithoutTickingAgain)
{
    // Only a Success uses the node up; the Failure and the Running before it leave it open. The
    // fourth entry is there to show up as a Success if the child were ticked again, and the count
    // of three updates for five evaluations confirms that it is not.
    Probe* child = probe({S::Failure, S::Running, S::Success, S::Success});
    mTree.mpRoot = parentOf<OnceNode>({child});
    EXPECT_EQ(evaluate(), S::Failure);
    EXPECT_EQ(evaluate(), S::Running);
    EXPECT_EQ(evaluate(), S::Success);
    EXPECT_EQ(evaluate(), S::Failure);
    EXPECT_EQ(evaluate(), S::Failure);
    EXPECT_EQ(child->mUpdates, 3u);
}

// World-time decorators: the world clock is moved to 0 first, and left at 0
// (the world time is process-wide).
class WorldDelayTest : public TreeTest {
protected:
    WorldDelayTest() { setTime(0.0f); }
    ~WorldDelayTest() override { setTime(0.0f); }
    void setTime(float seconds)
    {
        // The world time moves by a delta, so the distance to the wanted time is passed in,
        // negative when going back. Each call also counts as a new frame. The comparison below is
        // exact, so the times used in the tests should be values that a float holds exactly.
        beginWorldFrame(0, 0, getFrameNumber() + 1, 0.0f, seconds - getWorldTime());
        ASSERT_EQ(getWorldTime(), seconds);
    }
};

TEST_F(WorldDelayTest, AThrottleWithDelaysTwoAndOneWaitsExactlyTwoSeconds)
{
    Probe* child = probe({S::Failure});
    auto* throttle = parentOf<ThrottleNode>({child});
    // The false leaves the wait ungated, so the child's Failure starts it too. With the first
    // bound above the second the delay is exactly the first: 2 s, with nothing drawn in between.
    throttle->setDelay(false, 2.0f, 1.0f);
    mTree.mpRoot = throttle;
    EXPECT_EQ(evaluate(), S::Failure); // the child's status, then the wait starts
    // 1.9990234 is 2 - 1/1024, just short of the end. While it waits the throttle answers Success,
    // although the child's last status was Failure.
    for (float t : {0.5f, 1.0f, 1.5f, 1.9990234f}) {
        setTime(t);
        EXPECT_EQ(evaluate(), S::Success) << t;
    }
    EXPECT_EQ(child->mUpdates, 1u);
    // The end of the wait is inclusive: at exactly 2.0 the child runs again.
    setTime(2.0f);
    EXPECT_EQ(evaluate(), S::Failure);
    EXPECT_EQ(child->mUpdates, 2u);
}

TEST_F(WorldDelayTest, AGatedThrottleWaitsOnlyAfterASuccessAndRepeatsTheLastResult)
{
    Probe* child = probe({S::Failure, S::Running, S::Success, S::Failure});
    auto* throttle = parentOf<ThrottleNode>({child});
    // With the gate set, Failure and Running start no wait, so the first three evaluations all
    // reach the child at time 0. The Success at time 0 then holds until 1.0.
    throttle->setDelay(true, 1.0f, 1.0f);
    mTree.mpRoot = throttle;
    EXPECT_EQ(evaluate(), S::Failure); // no wait after a failure
    EXPECT_EQ(evaluate(), S::Running);
    EXPECT_EQ(evaluate(), S::Success); // now it waits
    setTime(0.5f);
    EXPECT_EQ(evaluate(), S::Success);
    EXPECT_EQ(child->mUpdates, 3u);
    setTime(1.0f);
    EXPECT_EQ(evaluate(), S::Failure);
    EXPECT_EQ(child->mUpdates, 4u);
}

TEST_F(WorldDelayTest, ACooldownFailsWhileWaiting)
{
    struct Case {
        bool gate;
        std::vector<S> script;
        std::vector<S> expected; // at t = 0, 0, 0.5, 1.0
    };
    // Ungated, the first Failure is the child's, the next two come from the cooldown, and the
    // child's Success follows at 1.0. Gated, the child's Failure starts no wait, its Success does,
    // the Failure at 0.5 is the cooldown's, and the third entry runs at 1.0.
    const Case cases[] = {
        {false, {S::Failure, S::Success}, {S::Failure, S::Failure, S::Failure, S::Success}},
        {true, {S::Failure, S::Success, S::Success}, {S::Failure, S::Success, S::Failure, S::Success}},
    };
    for (const Case& c : cases) {
        // The previous case left the clock at 1.0, so it is set back before the nodes are built.
        setTime(0.0f);
        BehaviorTree tree;
        tree.mpContext = &mContext;
        auto* cooldown = tree.createNode<CooldownNode>();
        cooldown->appendChild(tree.createNode<Probe>(c.script));
        cooldown->setDelay(c.gate, 1.0f, 1.0f);
        tree.mpRoot = cooldown;
        const float times[] = {0.0f, 0.0f, 0.5f, 1.0f};
        for (size_t i = 0; i < 4; ++i) {
            setTime(times[i]);
            ASSERT_TRUE(tree.tick());
            EXPECT_EQ(tree.mLastResult, c.expected[i]) << "gate " << c.gate << " step " << i;
        }
    }
}

TEST_F(WorldDelayTest, DelaysAreDrawnBetweenTheirBounds)
{
    std::srand(1234);
    auto* throttle = parentOf<ThrottleNode>({probe({S::Success})});
    throttle->setDelay(false, 1.0f, 3.0f);
    mTree.mpRoot = throttle;
    for (int i = 0; i < 20; ++i) {
        // A step of 4 s is longer than the longest delay of 3 s, so every evaluation finds the
        // wait over, runs the child and draws a new delay.
        setTime(4.0f * static_cast<float>(i));
        evaluate();
        // mReadyTime is the absolute world time at which the wait ends, so the current time is
        // taken off to get the delay back.
        const float delay = throttle->mReadyTime - getWorldTime();
        EXPECT_GE(delay, 1.0f);
        EXPECT_LE(delay, 3.0f);
    }
}

// Real-time decorators run on a hand-set tick counter (nanoseconds).
class RealTimeTest : public TreeTest {
protected:
    // A member of the derived fixture, so it is set up after the base's tree but before the test
    // body. The nodes a test creates therefore start counting on this clock.
    Kiv::Testing::ScopedTimebase mClock{1, 1};
    // The fraction of a nanosecond is cut off. The durations used here, such as 1.5 s =
    // 1,500,000,000 ticks, are whole numbers.
    void advance(double seconds) { mClock.advance(static_cast<uint64_t>(seconds * 1e9)); }
};

TEST_F(RealTimeTest, ARealTimeCooldownHoldsSuccessForItsDuration)
{
    Probe* child = probe({S::Failure, S::Success, S::Running});
    auto* cooldown = parentOf<RealTimeCooldownNode>({child});
    // Equal bounds make the drawn duration fixed, which the exact checks on time need.
    cooldown->setDuration(2.0f, 2.0f);
    EXPECT_EQ(cooldown->currentDuration(), 2.0f);
    mTree.mpRoot = cooldown;
    advance(1.0);
    EXPECT_EQ(evaluate(), S::Failure);
    // The Failure just before started no hold, so the child runs again at once. This Success
    // starts the hold at 1 s.
    EXPECT_EQ(evaluate(), S::Success); // at 1 s
    advance(1.5);
    EXPECT_EQ(evaluate(), S::Success); // held
    EXPECT_EQ(child->mUpdates, 2u);
    // The clock reaches 3.0 s, exactly 2 s after the Success, and the child runs again. Its next
    // status is Running, which cannot be mistaken for the held Success.
    advance(0.5);
    EXPECT_EQ(evaluate(), S::Running); // 2 s after the success
    EXPECT_EQ(child->mUpdates, 3u);
}

TEST_F(RealTimeTest, AMinimumIntervalCountsFromCreationAndFromEachRun)
{
    // Failure is both the answer while waiting and one of the child's own statuses, so the update
    // counts are what tells the two apart.
    Probe* child = probe({S::Running, S::Failure, S::Success});
    auto* interval = parentOf<MinIntervalNode>({child});
    interval->setInterval(true, 1.0f, 1.0f);
    mTree.mpRoot = interval;
    EXPECT_EQ(evaluate(), S::Failure); // not yet 1 s since creation
    EXPECT_EQ(child->mUpdates, 0u);
    advance(1.0);
    EXPECT_EQ(evaluate(), S::Running); // runs; the run time is taken
    EXPECT_EQ(evaluate(), S::Failure);
    EXPECT_EQ(child->mUpdates, 1u);
    advance(1.0);
    // The child ran at 1 s and the clock is now at 2 s, so it runs again and fails. The failure
    // leaves the start of the wait where it was, and the next evaluation reaches the child at the
    // same time and gets Success.
    EXPECT_EQ(evaluate(), S::Failure); // the child's failure does not restart the wait
    EXPECT_EQ(evaluate(), S::Success);
    EXPECT_EQ(child->mUpdates, 3u);
}

// ---------------------------------------------------------------- builder and registry

TEST_F(TreeTest, TheBuilderFillsTheOpenNodeOnTop)
{
    BehaviorTreeBuilder builder(&mTree);
    auto* root = builder.create<SelectorNode>();
    // The first node added to an empty builder becomes the root and is opened as well, which gives
    // depth 1 without a push.
    builder.add(root);
    EXPECT_EQ(mTree.mpRoot, root);
    EXPECT_EQ(builder.depth(), 1u);
    auto* sequence = builder.create<SequenceNode>();
    // Adding links the sequence below the root but does not open it. Without the push that
    // follows, the next two probes would become children of the selector.
    builder.add(sequence);
    builder.push(sequence);
    builder.add(builder.create<Probe>(std::vector<S>{S::Success}));
    builder.add(builder.create<Probe>(std::vector<S>{S::Failure}));
    // Closes the sequence, so the Running probe goes to the selector again. The sequence fails at
    // its second child, and the selector then moves on to that probe and answers Running.
    builder.pop();
    builder.add(builder.create<Probe>(std::vector<S>{S::Running}));
    EXPECT_EQ(root->childCount(), 2u);
    EXPECT_EQ(sequence->childCount(), 2u);
    EXPECT_EQ(evaluate(), S::Running);

    // Pushing the same node again and again fills the stack of open nodes without adding anything
    // to the tree, so only the depth limit is tested.
    for (uint32_t i = builder.depth(); i < BehaviorTreeBuilder::kMaxDepth; ++i)
        builder.push(sequence);
    EXPECT_EQ(builder.depth(), BehaviorTreeBuilder::kMaxDepth);
    builder.push(sequence); // refused
    EXPECT_EQ(builder.depth(), BehaviorTreeBuilder::kMaxDepth);
}

std::string gBuiltWith;

void buildRunner(BehaviorTreeBuilder& builder, const char* argument)
{
    // A std::string must not be assigned from a null pointer, so a missing argument is stored as a
    // readable mark.
    gBuiltWith = argument ? argument : "(null)";
    builder.add(builder.create<Probe>(std::vector<S>{S::Running}));
}

void buildWinner(BehaviorTreeBuilder& builder, const char*)
{
    builder.add(builder.create<Probe>(std::vector<S>{S::Success}));
}

TEST_F(TreeTest, TheRegistryBuildsByNameAndALaterRegistrationReplaces)
{
    // The registry is static and shared by the whole process, so entries that other tests left
    // behind are removed first and this test's own are removed at the end.
    BehaviorTreeRegistry::clear();
    BehaviorTreeRegistry::add("BehaviorTreeTests_Patrol", &buildRunner);
    // An unknown name returns false and leaves the root null. The tree can still be ticked
    // afterwards and answers None.
    EXPECT_FALSE(BehaviorTreeRegistry::build(&mTree, "BehaviorTreeTests_Unknown", "x"));
    EXPECT_EQ(mTree.mpRoot, nullptr);
    EXPECT_EQ(evaluate(), S::None);

    EXPECT_TRUE(BehaviorTreeRegistry::build(&mTree, "BehaviorTreeTests_Patrol", "north"));
    EXPECT_EQ(gBuiltWith, "north");
    EXPECT_EQ(evaluate(), S::Running);

    BehaviorTreeRegistry::add("BehaviorTreeTests_Patrol", &buildWinner);
    // A fresh tree, because the first one already has the root that the earlier registration
    // built.
    BehaviorTree other;
    other.mpContext = &mContext;
    EXPECT_TRUE(BehaviorTreeRegistry::build(&other, "BehaviorTreeTests_Patrol", nullptr));
    other.tick();
    EXPECT_EQ(other.mLastResult, S::Success);

    BehaviorTreeRegistry::clear();
    BehaviorTree cleared;
    EXPECT_FALSE(BehaviorTreeRegistry::build(&cleared, "BehaviorTreeTests_Patrol", nullptr));
    EXPECT_EQ(cleared.mpRoot, nullptr);
}

TEST(BehaviorTreeNode, DestroyingARootDestroysEveryNodeOnce)
{
    // Static because the members of a local struct cannot use the function's automatic variables.
    // It keeps its value between calls, so it is set to 0 again before use when the test is
    // repeated in one process.
    static int destroyed = 0;
    struct Counted : Probe {
        Counted() : Probe({S::Success}) {}
        ~Counted() override { ++destroyed; }
    };
    destroyed = 0;
    {
        BehaviorTree tree;
        auto* root = tree.createNode<SequenceNode>();
        auto* inner = tree.createNode<SelectorNode>();
        inner->appendChild(tree.createNode<Counted>());
        inner->appendChild(tree.createNode<Counted>());
        root->appendChild(inner);
        root->appendChild(tree.createNode<Counted>());
        tree.mpRoot = root;
        EXPECT_EQ(root->childCount(), 2u);
    }
    // Fewer than 3 would mean a node was left behind, more would mean one was destroyed twice. The
    // counted leaves sit at two depths, so the destruction has to go through the inner selector.
    EXPECT_EQ(destroyed, 3);
}

// ---------------------------------------------------------------- context in a world

std::vector<Kiv::Testing::TestActor> unitDefinition()
{
    Kiv::Testing::TestActor unit;
    // The same name has to be passed to spawnStandard, or no actor of this definition is found.
    unit.name = "Unit";
    return {unit};
}

class TreeContextTest : public ::testing::Test {
protected:
    TreeContextTest() : mScene(unitDefinition()) {}

    CActor* actor(const Vector3& position, uint8_t team, uint64_t flags)
    {
        CActor* a = mScene.spawnStandard("Unit", position);
        // A failed spawn gives null back to the test, so a test that uses the pointer has to check
        // it.
        if (a) {
            a->mTeam = team;
            changeWorldFlags(a, flags, true);
        }
        return a;
    }

    static constexpr uint64_t kVisible = (1ull << 5) | (1ull << 17); // the actor query's defaults
    // Either this bit or bit 9 is enough for a visible actor to be perceived. The tests set each
    // without the other to cover both ways in.
    static constexpr uint64_t kAlive = 1ull << 0;
    static constexpr uint64_t kBit9 = 1ull << 9;

    Kiv::Testing::ActorScene mScene;
};

TEST_F(TreeContextTest, BeginTickPerceivesLiveActorsOtherThanTheOwner)
{
    ASSERT_TRUE(mScene.loaded());
    // The owner has the same flags as the ally, so it is left out because it is the owner and not
    // because the query rejects it.
    CActor* owner = actor({0, 0, 0}, 1, kVisible | kAlive);
    CActor* ally = actor({1, 0, 0}, 1, kVisible | kAlive);
    CActor* enemy = actor({2, 0, 0}, 2, kVisible | kBit9);
    CActor* neutral = actor({3, 0, 0}, 0, kVisible | kAlive | (1ull << 14)); // bit 14 admitted
    actor({4, 0, 0}, 2, kVisible);                                             // neither bit 0 nor 9
    actor({5, 0, 0}, 2, kVisible | kAlive | (1ull << 11));                     // excluded by the query
    ASSERT_NE(owner, nullptr);

    BehaviorTree tree;
    BehaviorTreeContext context;
    context.bind(owner, &tree);
    // The point of interest and the target are filled in beforehand so that the clearing done by
    // beginTick can be seen.
    context.mPointOfInterest = {1, 2, 3};
    context.mTarget.capture(enemy);
    context.beginTick();
    EXPECT_EQ(context.mTarget.resolve(), nullptr);
    EXPECT_EQ(context.mPointOfInterest.x, 0.0f);
    std::vector<CActor*> seen;
    for (ActorSnapshot& snapshot : context.mPerceived)
        seen.push_back(snapshot.resolve());
    // Collection order is pool slot order, which is address order.
    std::vector<CActor*> expected{ally, enemy, neutral};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    for (ActorSnapshot& snapshot : context.mPerceived) {
        EXPECT_EQ(snapshot.mPosition.x, snapshot.resolve()->getPosition().x);
        EXPECT_FLOAT_EQ(snapshot.mFacing.z, 1.0f);
    }

    // The self snapshot follows the owner.
    owner->setTransformFromFacing({7, 0, 0}, {1, 0, 0});
    context.beginTick();
    EXPECT_EQ(context.mSelf.mPosition.x, 7.0f);
}

TEST_F(TreeContextTest, TransientEntriesStayOnlyWhileRefreshed)
{
    BehaviorTreeContext context;
    // The first number is the kind and the second the refreshed flag. endTick drops the entries
    // whose flag is 0, keeps the order of the rest and sets their flag to 0. An entry that nothing
    // refreshes before the following endTick is then dropped, which is why the second call empties
    // the list.
    context.mTransient.push_back({1, 1, {}, {}});
    context.mTransient.push_back({2, 0, {}, {}});
    context.mTransient.push_back({3, 1, {}, {}});
    context.endTick();
    ASSERT_EQ(context.mTransient.size(), 2u);
    EXPECT_EQ(context.mTransient[0].mKind, 1);
    EXPECT_EQ(context.mTransient[1].mKind, 3);
    EXPECT_EQ(context.mTransient[0].mbRefreshed, 0);
    context.endTick();
    EXPECT_TRUE(context.mTransient.empty());
}

// The three callbacks differ in their parameters, and setCallback chooses the kind of value from
// that. The -1 and -7 returned for a null owner differ from the values the tests expect, so a
// missing owner shows up as a failed check.
ValueWord ownerX(CActor* owner) { return ValueWord::ofFloat(owner ? owner->getPosition().x : -1.0f); }
ValueWord contextDelta(BehaviorTreeContext& context) { return ValueWord::ofFloat(context.mDeltaTime); }
ValueWord ownerTeam(BehaviorTreeContext&, CActor* owner) { return ValueWord::ofInt(owner ? owner->getTeam() : -7); }

TEST_F(TreeContextTest, TypedValuesEvaluateByKind)
{
    CActor* owner = actor({4, 0, 0}, 3, kVisible);
    BehaviorTree tree;
    BehaviorTreeContext context;
    context.bind(owner, &tree);
    context.mDeltaTime = 0.25f;
    *static_cast<int32_t*>(context.mMemory.find(0x77, true)) = -5;

    TypedValue32 value;
    EXPECT_EQ(BehaviorTreeContext::evalFloat(value, context, owner), 0.0f);
    EXPECT_EQ(BehaviorTreeContext::evalFloat(makeFloatValue(1.5f), context, owner), 1.5f);
    EXPECT_EQ(BehaviorTreeContext::evalInt(makeIntValue(-3), context, owner), -3);
    // The same 32 bits read as unsigned: 2^32 - 3 = 0xfffffffd.
    EXPECT_EQ(BehaviorTreeContext::evalId(makeIntValue(-3), context, owner), 0xfffffffdu);
    value.setCallback(&ownerX);
    // The actor passed in is null, yet the answer is 4. A callback of this kind gets the owner
    // bound to the context, not the actor given to the evaluation; otherwise the result would be
    // -1.
    EXPECT_EQ(BehaviorTreeContext::evalFloat(value, context, nullptr), 4.0f);
    BehaviorTreeContext::setCallback(value, &contextDelta);
    EXPECT_EQ(value.kind(), kValueCallbackContext);
    EXPECT_EQ(BehaviorTreeContext::evalFloat(value, context, owner), 0.25f);
    BehaviorTreeContext::setCallback(value, &ownerTeam);
    EXPECT_EQ(value.kind(), kValueCallbackContextExtra);
    // This kind does receive the actor that is passed in, next to the context, and returns its
    // team 3.
    EXPECT_EQ(BehaviorTreeContext::evalInt(value, context, owner), 3);
    // Kind 2 takes nothing.
    value.setCallback(+[]() { return ValueWord::ofInt(11); });
    EXPECT_EQ(value.kind(), kValueCallbackPlain);
    EXPECT_EQ(BehaviorTreeContext::evalInt(value, context, owner), 11);
    value.setVariable(0x77, kTreeScopeOwn);
    EXPECT_EQ(BehaviorTreeContext::evalInt(value, context, owner), -5);
    // A variable that is missing and a scope that does not exist both evaluate to 0, the same as a
    // variable that holds 0. A script cannot tell these apart from the value.
    value.setVariable(0x78, kTreeScopeOwn); // missing variable
    EXPECT_EQ(BehaviorTreeContext::evalInt(value, context, owner), 0);
    value.setVariable(0x77, 99); // no such scope
    EXPECT_EQ(BehaviorTreeContext::evalInt(value, context, owner), 0);

    // The error text is process-wide and keeps its last value, so it is emptied first. The text
    // found below must then come from the unknown kind 9, which evaluates to 0 as well.
    Kiv::Base::setErrorText("");
    value.setKind(9);
    EXPECT_EQ(BehaviorTreeContext::evalInt(value, context, owner), 0);
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
}

TEST_F(TreeContextTest, ScopesResolveTheTreeTable)
{
    CActor* owner = actor({0, 0, 0}, 1, kVisible);
    CActor* target = actor({1, 0, 0}, 2, kVisible);
    auto* ownerTeamComponent = static_cast<CTeam*>(spawnComponent(CTeam::sTypeIndex, nullptr));
    auto* targetTeamComponent = static_cast<CTeam*>(spawnComponent(CTeam::sTypeIndex, nullptr));
    ASSERT_NE(targetTeamComponent, nullptr);
    // The actors hold just a team number, and the team component with the same number is the one
    // whose memory the team scopes find. The values 1 and 2 must therefore match those given to
    // the two actors above.
    ownerTeamComponent->setTeam(1);
    targetTeamComponent->setTeam(2);
    BehaviorMemory* ownerTeam = getOrAddScriptMemory(ownerTeamComponent);
    BehaviorMemory* targetTeam = getOrAddScriptMemory(targetTeamComponent);
    BehaviorMemory* ownerMemory = getOrAddScriptMemory(owner);
    BehaviorMemory* targetMemory = getOrAddScriptMemory(target);

    BehaviorTree tree;
    BehaviorTreeContext context;
    context.bind(owner, &tree);
    context.mTarget.capture(target);

    // No level yet.
    EXPECT_EQ(resolveScriptMemory(context, kTreeScopeLevel), nullptr);
    auto* level = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
    ASSERT_NE(level, nullptr);

    struct Case {
        uint8_t scope;
        BehaviorMemory* expected;
    };
    // The scopes are written as plain numbers here, so a change to the values behind the named
    // constants makes this table fail. The last four entries are numbers that resolve to nothing.
    const Case cases[] = {
        {3, &level->mVariables}, {7, ownerTeam}, {10, targetTeam}, {11, ownerMemory}, {15, targetMemory},
        {17, &context.mMemory}, {0, nullptr},   {1, nullptr},      {2, nullptr},     {12, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveScriptMemory(context, c.scope), c.expected) << int(c.scope);

    // A target gone stale clears its handle; an owner without team has no
    // team memory.
    freeComponentNow(target);
    EXPECT_EQ(resolveScriptMemory(context, kTreeScopeTarget), nullptr);
    EXPECT_EQ(context.mTarget.mActor.target(), nullptr);
    // The team component with number 2 still exists, but it is reached through the target, and
    // there is no target any more.
    EXPECT_EQ(resolveScriptMemory(context, kTreeScopeTargetTeam), nullptr);
    owner->mTeam = CActor::kNoTeam;
    EXPECT_EQ(resolveScriptMemory(context, kTreeScopeOwnerTeam), nullptr);
}

// ---------------------------------------------------------------- controller

// Counts the evaluations of every tree built with it.
int gEvaluations[64];

class CountingLeaf : public BehaviorTreeNode {
public:
    explicit CountingLeaf(int index) : mIndex(index) {}
    S update(BehaviorTreeContext&, BehaviorTreeNode*&) override
    {
        ++gEvaluations[mIndex];
        // Moving the clock inside the update makes the evaluation appear to take that long to the
        // pass that runs it. Without a clock an evaluation takes no time at all.
        if (mpClock)
            mpClock->advance(mAdvanceTicks);
        return S::Success;
    }
    int mIndex;
    Kiv::Testing::ScopedTimebase* mpClock = nullptr;
    uint64_t mAdvanceTicks = 0;
};

// A build function receives only the builder and a string, so the clock and the cost reach the
// leaf through these globals. They are read while the tree is built and must be set before
// controllers() is called.
Kiv::Testing::ScopedTimebase* gClockForLeaves = nullptr;
uint64_t gLeafTicks = 0;

void buildCounter(BehaviorTreeBuilder& builder, const char* argument)
{
    // The argument is the leaf's index as text. It must not be null, since atoi reads through the
    // pointer.
    auto* leaf = builder.create<CountingLeaf>(std::atoi(argument));
    leaf->mpClock = gClockForLeaves;
    leaf->mAdvanceTicks = gLeafTicks;
    builder.add(leaf);
}

// The gameplay components include the behaviour-tree controller.
void registerWithControllers(ComponentRegistry& registry) { registerGameplayComponents(registry); }

class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() : mScene(unitDefinition(), &registerWithControllers)
    {
        // The pass keeps its grant and its place in the list in static state that outlives a
        // scene. Without the reset, the exact counts in these tests would depend on which test ran
        // before.
        CBehaviorTreeController::resetTickPass();
        BehaviorTreeRegistry::add("BehaviorTreeTests_Counter", &buildCounter);
        std::memset(gEvaluations, 0, sizeof(gEvaluations));
        gClockForLeaves = nullptr;
        gLeafTicks = 0;
    }
    ~ControllerTest() override
    {
        // Runs before the members are destroyed, so the scene and its controllers still exist
        // while the pass is reset.
        CBehaviorTreeController::resetTickPass();
        BehaviorTreeRegistry::clear();
    }

    std::vector<CBehaviorTreeController*> controllers(int count)
    {
        std::vector<CBehaviorTreeController*> made;
        for (int i = 0; i < count; ++i) {
            CActor* owner = mScene.spawnStandard("Unit", {static_cast<float>(i), 0, 0});
            auto* controller =
                static_cast<CBehaviorTreeController*>(createComponent(owner, CBehaviorTreeController::sTypeIndex));
            EXPECT_NE(controller, nullptr);
            if (!controller)
                break;
            // The temporary string lives until the end of this statement, so the build function
            // has to read the argument during the call. The index also matches the controller's
            // place in the returned vector.
            controller->setBehavior(owner, "BehaviorTreeTests_Counter", std::to_string(i).c_str());
            made.push_back(controller);
        }
        return made;
    }
    void frames(int count, float delta)
    {
        for (int i = 0; i < count; ++i) {
            // World time moves by the delta while mClock stands still, so a pass cannot run over
            // its time limit unless a leaf moves the clock.
            mScene.advance(delta);
            updateWorld();
        }
    }

    // Declared before the scene, so the scene is created and destroyed on the hand-set clock.
    Kiv::Testing::ScopedTimebase mClock{1, 1}; // frozen unless a leaf moves it
    Kiv::Testing::ActorScene mScene;
};

TEST_F(ControllerTest, WithThreeControllersEachTreeRunsAboutTenTimesASecond)
{
    ASSERT_TRUE(mScene.loaded());
    const auto made = controllers(3);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->mpActor, findActor(made[0]));
    EXPECT_EQ(made[0]->mTree.mpContext, &made[0]->mContext);
    // Two seconds at ten evaluations a second make 20 for each tree. Each frame adds 3 x 10 / 60 =
    // 0.5 to the grant, which is enough for about one visit every second frame, or 60 shared by
    // three trees. The tolerance of 1 covers the start and the remainder.
    frames(120, 1.0f / 60.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(gEvaluations[i], 20, 1) << i;
}

TEST_F(ControllerTest, AGrantOfFivePerFrameVisitsFourThenFive)
{
    // 16 controllers at 32 frames a second: 16 x 10 / 32 = 5 evaluations
    // due per frame, exactly. A pass stops once the grant is no longer above
    // 1, so the first visits 4 (5 -> 1) and every later one 5 (6 -> 1).
    const auto made = controllers(16);
    ASSERT_EQ(made.size(), 16u);
    auto total = [] {
        int sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += gEvaluations[i];
        return sum;
    };
    frames(1, 1.0f / 32.0f);
    EXPECT_EQ(total(), 4);
    frames(1, 1.0f / 32.0f);
    EXPECT_EQ(total(), 9);
    frames(2, 1.0f / 32.0f);
    EXPECT_EQ(total(), 19);
    // The pass went round: three controllers were visited twice, the others
    // once.
    int twice = 0;
    // At least one visit for each and exactly three with two add up to the total of 19 = 16 + 3. A
    // pass that started from the front of the list in every frame would leave the last controllers
    // at 0.
    for (int i = 0; i < 16; ++i) {
        EXPECT_GE(gEvaluations[i], 1) << i;
        twice += gEvaluations[i] == 2;
    }
    EXPECT_EQ(twice, 3);
}

TEST_F(ControllerTest, ThirtyControllersAtSixtyFramesEachRunEverySixthFrame)
{
    // 30 x 10 / 60 = 5 due per frame: the first pass visits 4, every later
    // one 5, so after the first frame each tree runs once in six frames.
    const auto made = controllers(30);
    ASSERT_EQ(made.size(), 30u);
    auto total = [] {
        int sum = 0;
        for (int i = 0; i < 30; ++i)
            sum += gEvaluations[i];
        return sum;
    };
    frames(1, 1.0f / 60.0f);
    EXPECT_EQ(total(), 4);
    for (int frame = 2; frame <= 13; ++frame) {
        frames(1, 1.0f / 60.0f);
        // For frame 13 this gives 4 + 5 x 12 = 64, which is twice round the 30 controllers plus 4.
        EXPECT_EQ(total(), 4 + 5 * (frame - 1)) << frame;
    }
    // 64 visits over 13 frames, round the list: four trees ran three times.
    int thrice = 0;
    for (int i = 0; i < 30; ++i) {
        EXPECT_GE(gEvaluations[i], 2) << i;
        EXPECT_LE(gEvaluations[i], 3) << i;
        thrice += gEvaluations[i] == 3;
    }
    EXPECT_EQ(thrice, 4);
    // A disabled controller still takes its unit of the budget.
    for (int i = 0; i < 30; ++i)
        made[i]->setEnabled(false);
    std::memset(gEvaluations, 0, sizeof(gEvaluations));
    frames(6, 1.0f / 60.0f);
    EXPECT_EQ(total(), 0);
    made[4]->setEnabled(true);
    // Six frames of five visits go round the list of 30 once, so the one enabled tree runs once.
    // If disabled controllers cost nothing, it would run more often than that.
    frames(6, 1.0f / 60.0f);
    EXPECT_EQ(gEvaluations[4], 1);
}

TEST_F(ControllerTest, LessThanOneEvaluationDueVisitsNothing)
{
    controllers(2);
    frames(1, 0.04f); // 0.8 due
    EXPECT_EQ(gEvaluations[0] + gEvaluations[1], 0);
    // What was not used stays in the grant: 0.8 + 0.8 = 1.6. One visit takes it to 0.6, which is
    // no longer above 1, so the other controller has to wait.
    frames(1, 0.04f); // 1.6 due: one visit
    EXPECT_EQ(gEvaluations[0] + gEvaluations[1], 1);
}

TEST_F(ControllerTest, DisabledControllersUseTheGrantWithoutEvaluating)
{
    const auto made = controllers(3);
    // The message takes effect during the call, so the flag can be checked straight away.
    sendMessage(made[1], CBehaviorTreeController::kMsgSetBehaviorTreeEnabled, 0);
    EXPECT_FALSE(made[1]->isEnabled());
    frames(120, 1.0f / 60.0f);
    EXPECT_EQ(gEvaluations[1], 0);
    // Still 20, not 30: the disabled controller uses up its third of about 60 visits, and the
    // other two do not run faster because of it.
    EXPECT_NEAR(gEvaluations[0], 20, 1);
    EXPECT_NEAR(gEvaluations[2], 20, 1);
    sendMessage(made[1], CBehaviorTreeController::kMsgSetBehaviorTreeEnabled, 1);
    EXPECT_TRUE(made[1]->isEnabled());
}

TEST_F(ControllerTest, APassOverTimeStopsAfterTheFifthAndTheNextFrameContinues)
{
    // Set before the controllers are made, because each leaf copies the clock and the cost when
    // its tree is built.
    gClockForLeaves = &mClock;
    gLeafTicks = 200'000; // 0.2 ms per evaluation
    controllers(20);
    frames(1, 0.1f); // 20 due, at most 19 by the grant
    auto visitedOnce = [] {
        int count = 0;
        for (int i = 0; i < 20; ++i) {
            // No tree may run twice, which shows that the second pass goes on with the sixth
            // controller instead of starting again at the first.
            EXPECT_LE(gEvaluations[i], 1) << i;
            count += gEvaluations[i];
        }
        return count;
    };
    EXPECT_EQ(visitedOnce(), 5); // 1 ms had passed after the fifth
    // A delta of 0 adds nothing to the grant. The five visits are paid from what the first pass
    // left over: 20 - 5 = 15.
    frames(1, 0.0f);
    EXPECT_EQ(visitedOnce(), 10); // five more, none twice
}

TEST_F(ControllerTest, AnUnknownBehaviourLeavesTheTreeEmpty)
{
    CActor* owner = mScene.spawnStandard("Unit");
    auto* controller =
        static_cast<CBehaviorTreeController*>(createComponent(owner, CBehaviorTreeController::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    controller->setBehavior(owner, "BehaviorTreeTests_Nothing", nullptr);
    EXPECT_EQ(controller->mTree.mpRoot, nullptr);
    // One second of frames, long enough for the controller to get several turns. The empty tree is
    // ticked without a root and its result stays None.
    frames(30, 1.0f / 30.0f);
    EXPECT_EQ(controller->mTree.mLastResult, S::None);
}

} // namespace
