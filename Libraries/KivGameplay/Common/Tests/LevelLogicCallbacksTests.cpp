// The callback nodes of a level logic: fresh runs, suspended runs kept in
// the pool and resumed by the logic's phase 4, aborts, cancels from inside a
// run, the timer and in-range nodes, and the game events the nodes take
// their arguments from.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/SuspendedRunPool.h"
#include "KivGameplay/Common/Tests/LevelLogicTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::LevelLogicFixture;
using Kiv::Testing::levelTrace;
using Kiv::Testing::TraceBlock;

namespace {

// Event hash of the custom nodes below. Tests that need a second, independent node use kCustom +
// 1.
constexpr uint32_t kCustom = 0x00c0ffee;

// The arguments a run started with, as the callback block saw them.
struct SeenArgs {
    Component* mpA = nullptr;
    Component* mpB = nullptr;
    Component* mpC = nullptr;
    uint32_t mValue = 0;
    // Tells a run that saw null actors from no run at all: the pointers are null in both cases,
    // but the count differs.
    int mRuns = 0;
};
// Global because the callback blocks take plain functions, which can carry no test state. The
// fixture clears it in SetUp; a test that checks several cases has to clear it before each one.
SeenArgs gSeen;

// Resolves the handles while the run is on, so the test compares plain pointers afterwards. The
// result 1 means the step is finished and the list goes on to its next block; in the scripted
// trace blocks 0 suspends the run and 2 aborts it.
uint32_t recordArgs(LevelLogicRunContext& context)
{
    gSeen.mpA = context.mArgs.mActorA.resolve();
    gSeen.mpB = context.mArgs.mActorB.resolve();
    gSeen.mpC = context.mArgs.mActorC.resolve();
    gSeen.mValue = context.mArgs.mValue;
    ++gSeen.mRuns;
    return 1;
}

// Must be set before the node fires, since cancelTarget follows it without a check.
LevelLogicCallback* gCancelTarget = nullptr;
uint32_t cancelTarget(LevelLogicRunContext&)
{
    levelTrace().push_back("cancelAll");
    gCancelTarget->cancelAll();
    return 1;
}

// Gives each test a level logic of its own and measures the shared suspended-run pool relative to
// its state at the start. Nodes are created on logic(), given blocks, and then driven either by
// fire(), which runs them before it returns, or by frame(), which moves the game time and resumes
// what is waiting.
class LevelLogicCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFixture.ready());
        gSeen = {};
        // The pool is shared by the whole process, so records held by something else must not
        // count. poolUsed() subtracts this number.
        mPoolInUse = SuspendedRunPool::instance().inUse();
    }
    void TearDown() override { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

    CLevelLogic* logic() { return mFixture.mpLogic; }
    // The logic takes a non-const pointer, hence the cast. The default argument is a temporary
    // that ends with the calling expression, which is enough because the nodes run inside the call
    // and a suspended run keeps its own arguments.
    void fire(uint32_t hash, const LevelEventArgs& args = {}) { logic()->fire(hash, const_cast<LevelEventArgs*>(&args)); }
    // A new world frame of the given game delta: timers and phase 4 run.
    void frame(float delta = 0.5f)
    {
        // The time has to move first: updateWorld() then works with the new delta.
        mFixture.mScene.advance(delta);
        updateWorld();
    }
    uint32_t poolUsed() const { return SuspendedRunPool::instance().inUse() - mPoolInUse; }
    CActor* spawn(const Kiv::Math::Vector3& position = {0.0f, 0.0f, 0.0f})
    {
        return mFixture.mScene.spawnStandard("Walker", position);
    }
    // Creates an empty set in the level and tags it with the hash by which the nodes look it up.
    // The lookup happens late enough that a test may create the node first and its set afterwards.
    CActorSet* trackedSet(uint32_t hash)
    {
        auto* set = componentAs<CActorSet>(createComponent(mFixture.mpLevel, CActorSet::sTypeIndex));
        setSlotTag(set, hash);
        return set;
    }

    LevelLogicFixture mFixture;
    uint32_t mPoolInUse = 0;
};

// Two runs of one node wait at the same delay block, so the waiting state has to live in each
// run's record and not in the block. With 0.5 s frames the first run starts at 0.0 s and ends at
// 1.0 s; the second starts at 0.5 s and ends at 1.5 s.
TEST_F(LevelLogicCallbackTest, TwoSuspendedRunsOfOneNodeResumeOlderFirst)
{
    auto* node = createCallback<LevelLogicCallback_Custom>(logic(), kCustom);
    ASSERT_NE(node, nullptr);
    DelayParams wait;
    setFloatPair(wait, 1.0f);
    node->mBlocks.append(mFixture.make<TraceBlock>("start"));
    node->mBlocks.append(mFixture.build<LB_Delay>(wait));
    node->mBlocks.append(mFixture.callback(&recordArgs));
    EXPECT_EQ(logic()->callbackCount(), 1u);

    LevelEventArgs first;
    first.mValue = 1;
    fire(kCustom, first);
    frame();
    LevelEventArgs second;
    second.mValue = 2;
    fire(kCustom, second);
    // The second fire neither replaces nor restarts the waiting run; the node now holds one record
    // for each.
    ASSERT_EQ(node->suspendedCount(), 2u);
    EXPECT_EQ(poolUsed(), 2u);
    // The list is kept oldest first, and the value stored in the record proves that the arguments
    // were saved with the run.
    EXPECT_EQ(node->firstSuspended()->mContext.mArgs.mValue, 1u);
    // Each run waits 1.0 s from the frame it started in: the older one
    // finishes first.
    frame();
    EXPECT_EQ(gSeen.mRuns, 1);
    EXPECT_EQ(gSeen.mValue, 1u);
    EXPECT_EQ(node->suspendedCount(), 1u);
    EXPECT_EQ(node->firstSuspended()->mContext.mArgs.mValue, 2u);
    frame();
    EXPECT_EQ(gSeen.mRuns, 2);
    EXPECT_EQ(gSeen.mValue, 2u);
    EXPECT_EQ(node->suspendedCount(), 0u);
    EXPECT_EQ(poolUsed(), 0u);
}

// Block "b" returns 2, which aborts the run. Cancelling starts at the block that aborted and goes
// on through the rest of the list, so "c" is cancelled although it did not run, while "a", already
// finished, is not.
TEST_F(LevelLogicCallbackTest, AnAbortIsCancelledAtOnceAndNeverSaved)
{
    auto* node = createCallback<LevelLogicCallback_Custom>(logic(), kCustom);
    node->mBlocks.append(mFixture.make<TraceBlock>("a"));
    node->mBlocks.append(mFixture.make<TraceBlock>("b", std::deque<uint32_t>{2}));
    node->mBlocks.append(mFixture.make<TraceBlock>("c"));
    fire(kCustom);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"a", "b", "cancel b", "cancel c"}));
    EXPECT_EQ(node->suspendedCount(), 0u);
    EXPECT_EQ(poolUsed(), 0u);
}

// The trace block hands out its scripted results one per call, whichever run calls it. The five
// values therefore go to the first fire (0), the second fire (0), the first record resumed (1),
// the second record resumed (0) and the last fire (0).
TEST_F(LevelLogicCallbackTest, CancelAllFromTheNodesOwnRunCancelsThatStepAndEveryLaterOne)
{
    auto* node = createCallback<LevelLogicCallback_Custom>(logic(), kCustom);
    gCancelTarget = node;
    // Both runs suspend at "wait"; resumed, the first goes on and cancels
    // from inside, the second suspends again; a later fresh run suspends.
    node->mBlocks.append(mFixture.make<TraceBlock>("wait", std::deque<uint32_t>{0, 0, 1, 0, 0}));
    node->mBlocks.append(mFixture.callback(&cancelTarget));
    node->mBlocks.append(mFixture.make<TraceBlock>("after"));
    fire(kCustom);
    fire(kCustom);
    ASSERT_EQ(node->suspendedCount(), 2u);
    levelTrace().clear();
    // The first record finishes its step (nothing of it is left to cancel);
    // the second record's step is cancelled as soon as it returns.
    frame();
    // "after" still runs behind "cancelAll": a cancel from inside does not cut the running step
    // short, it takes effect when the step returns. The callback block between "wait" and "after"
    // writes no cancel line of its own.
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"wait", "cancelAll", "after", "wait", "cancel wait",
                                                      "cancel after"}));
    EXPECT_EQ(node->suspendedCount(), 0u);
    // Later fresh runs of the node are cancelled right after they run.
    levelTrace().clear();
    // The cancel stays in force on the node. A new run still executes its first step, but the
    // suspension that follows is turned into a cancel and takes no pool record.
    fire(kCustom);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"wait", "cancel wait", "cancel after"}));
    EXPECT_EQ(poolUsed(), 0u);
}

// With no run in progress there is no step to wait for, so both records are cancelled and returned
// to the pool before stopCallbacks() comes back.
TEST_F(LevelLogicCallbackTest, CancelAllOutsideARunCancelsEverySuspendedRun)
{
    auto* node = createCallback<LevelLogicCallback_Custom>(logic(), kCustom);
    node->mBlocks.append(mFixture.make<TraceBlock>("wait", std::deque<uint32_t>{0, 0}));
    fire(kCustom);
    fire(kCustom);
    levelTrace().clear();
    logic()->stopCallbacks();
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"cancel wait", "cancel wait"}));
    EXPECT_EQ(node->suspendedCount(), 0u);
    EXPECT_EQ(poolUsed(), 0u);
    // Nothing of it is left to resume.
    levelTrace().clear();
    frame();
    EXPECT_TRUE(levelTrace().empty());
}

// Stops the whole logic from inside one of its own runs, so the node and its block list must
// outlive the call that is still using them.
uint32_t stopOwner(LevelLogicRunContext& context)
{
    levelTrace().push_back("stop");
    context.mpOwner->stop();
    return 1;
}

// Covers the two ways a run can meet a stop: "waiting" is already suspended, while the stopper is
// in the middle of its step. The stopper even goes on to "later", because its list is not
// interrupted; the 0 returned there would normally suspend it, but now leads to a cancel.
TEST_F(LevelLogicCallbackTest, StoppingFromABlockCancelsEveryNodeAndDestroysTheLogic)
{
    auto* waiting = createCallback<LevelLogicCallback_Custom>(logic(), kCustom);
    waiting->mBlocks.append(mFixture.make<TraceBlock>("waiting", std::deque<uint32_t>{0}));
    auto* stopper = createCallback<LevelLogicCallback_Custom>(logic(), kCustom + 1);
    stopper->mBlocks.append(mFixture.callback(&stopOwner));
    stopper->mBlocks.append(mFixture.make<TraceBlock>("later", std::deque<uint32_t>{0}));
    // The tests that start, stop or free the logic close the build first, once the nodes and their
    // blocks exist.
    mFixture.closeBuild();
    fire(kCustom);
    fire(kCustom + 1);
    // The other node's run is cancelled at once; the stopping run is
    // cancelled as soon as its step returns, and nothing of it is kept.
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"waiting", "stop", "cancel waiting", "later", "cancel later"}));
    EXPECT_EQ(waiting->suspendedCount(), 0u);
    EXPECT_EQ(stopper->suspendedCount(), 0u);
    EXPECT_EQ(poolUsed(), 0u);
    // Stopping just marks the component. It still exists here, which is why the nodes can be read
    // above, and the next world frame removes it.
    EXPECT_TRUE(logic()->isPendingDestroy());
    // A weak handle, since the raw pointer may not be used after the frame that destroys the
    // logic.
    WeakHandle handle(logic());
    frame();
    EXPECT_EQ(handle.resolve(), nullptr);
    // The fixture must not keep a pointer to a component that is gone.
    mFixture.mpLogic = nullptr;
}

// start() runs the start node before it returns and tags the logic with the definition hash. The
// level-ready node stays quiet until its event is fired, which gives the order "started", "ready".
TEST_F(LevelLogicCallbackTest, StartRunsTheStartNodesOnApply)
{
    auto* start = createCallback<LevelLogicCallback_Start>(logic());
    auto* ready = createCallback<LevelLogicCallback_LevelReady>(logic());
    start->mBlocks.append(mFixture.make<TraceBlock>("started"));
    ready->mBlocks.append(mFixture.make<TraceBlock>("ready"));
    mFixture.closeBuild();
    logic()->start(nullptr, 0x1234);
    EXPECT_EQ(getSlotTag(logic()), 0x1234u);
    fire(LevelEvents::kOnLevelReady);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"started", "ready"}));
}

// The literal event hashes tie each node type to the event it listens for: a node subscribed to
// anything else would leave mRuns at 0. The nodes of earlier cases stay alive, but each case fires
// a different event, so the count is still 1.
TEST_F(LevelLogicCallbackTest, LevelEventNodesTakeTheEventsArguments)
{
    struct Case {
        const char* name;
        // A plain function pointer lets the table hold different node types. The lambdas capture
        // nothing, so they convert to it, and each one returns its node as the common base.
        LevelLogicCallback* (*create)(CLevelLogic*);
        uint32_t event;
    };
    const Case cases[] = {
        {"player connected", [](CLevelLogic* o) -> LevelLogicCallback* {
             return createCallback<LevelLogicCallback_PlayerConnected>(o);
         }, 0xa2c11c99},
        {"volume enter", [](CLevelLogic* o) -> LevelLogicCallback* {
             return createCallback<LevelLogicCallback_VolumeEnter>(o);
         }, 0xaef43438},
        {"volume exit", [](CLevelLogic* o) -> LevelLogicCallback* {
             return createCallback<LevelLogicCallback_VolumeExit>(o);
         }, 0xb9727c76},
        {"volume inside", [](CLevelLogic* o) -> LevelLogicCallback* {
             return createCallback<LevelLogicCallback_VolumeInside>(o);
         }, 0xb60d0181},
    };
    CActor* actor = spawn();
    CActor* carrier = spawn({2.0f, 0.0f, 0.0f});
    for (const Case& c : cases) {
        LevelLogicCallback* node = c.create(logic());
        node->mBlocks.append(mFixture.callback(&recordArgs));
        gSeen = {};
        LevelEventArgs args;
        args.mActorA.set(actor);
        args.mActorB.set(carrier);
        args.mValue = 3;
        fire(c.event, args);
        EXPECT_EQ(gSeen.mRuns, 1) << c.name;
        EXPECT_EQ(gSeen.mpA, actor) << c.name;
        EXPECT_EQ(gSeen.mpB, carrier) << c.name;
        EXPECT_EQ(gSeen.mValue, 3u) << c.name;
    }
}

// One node serves all cases, with its filter bytes changed between events, so the filters have to
// be read when a death arrives and not when the node is created. The victim becomes actor A and
// the killer actor B; actor C stays empty.
TEST_F(LevelLogicCallbackTest, ActorDeathFiltersAndArguments)
{
    auto* node = createCallback<LevelLogicCallback_ActorDeath>(logic());
    node->mBlocks.append(mFixture.callback(&recordArgs));
    CActor* player = spawn();
    CActor* monster = spawn({1.0f, 0.0f, 0.0f});
    // Flag 0x1 is what makes an actor count as a player for the filters. The monster simply does
    // not have it.
    changeWorldFlags(player, 0x1, true);
    struct Case {
        const char* name;
        uint8_t deadMustBePlayer;
        uint8_t killerMustBePlayer;
        CActor* victim;
        CActor* killer;
        bool runs;
    };
    const Case cases[] = {
        {"no filters", 0, 0, monster, player, true},
        {"a monster's death with deadMustBePlayer", 1, 0, monster, player, false},
        {"a player's death with deadMustBePlayer", 1, 0, player, monster, true},
        {"a monster killer with killerMustBePlayer", 0, 1, player, monster, false},
        {"a player killer with killerMustBePlayer", 0, 1, monster, player, true},
        {"a death without killer passes the killer filter", 0, 1, monster, nullptr, true},
    };
    const Kiv::Math::Vector3 direction{1.0f, 0.0f, 0.0f};
    for (const Case& c : cases) {
        node->mbDeadMustBePlayer = c.deadMustBePlayer;
        node->mbKillerMustBePlayer = c.killerMustBePlayer;
        gSeen = {};
        // The killer may be null. The last case expects such a death to pass killerMustBePlayer
        // and to reach the run with a null actor B.
        Kiv::Base::gGameEventBus.publish(kEventOnActorDeath, c.victim, c.killer, int32_t(0), 1.0f,
                                         static_cast<const void*>(&direction));
        EXPECT_EQ(gSeen.mRuns, c.runs ? 1 : 0) << c.name;
        if (c.runs) {
            EXPECT_EQ(gSeen.mpA, c.victim) << c.name;
            EXPECT_EQ(gSeen.mpB, c.killer) << c.name;
            EXPECT_EQ(gSeen.mpC, nullptr) << c.name;
        }
    }
}

// Nested node runs: node i (event kNestBase + i) checks that its run starts
// with an empty selection, selects its own actor, runs node i + 1, then
// checks that its selection and arguments are still its own.
constexpr uint32_t kNestBase = 0x0badf000;
// Shared state of the nested runs. mActors is indexed by nesting level, mDepth is the number of
// levels to run, and mFaults collects messages so that a fault deep inside is reported by the test
// itself with the depth it belongs to.
struct NestProbe {
    CLevelLogic* mpLogic = nullptr;
    std::vector<CActor*> mActors;
    uint32_t mDepth = 0;
    std::vector<std::string> mFaults;
    int mRuns = 0;
};
NestProbe gNest;

// The level travels in the event's value. With mDepth 2, level 0 selects actor 0 and fires
// kNestBase + 1 with value 1; level 1 selects actor 1 and stops there because 1 + 1 is not below
// 2; then level 0 goes on with its checks.
uint32_t nestedRun(LevelLogicRunContext& context)
{
    const uint32_t level = context.mArgs.mValue;
    ++gNest.mRuns;
    if (context.mSelection.count() != 0)
        gNest.mFaults.push_back("level " + std::to_string(level) + " started with a selection");
    context.mSelection.add(gNest.mActors[level]);
    if (level + 1 < gNest.mDepth) {
        LevelEventArgs inner;
        inner.mValue = level + 1;
        inner.mActorA.set(gNest.mActors[level + 1]);
        // The inner node runs to its end inside this call. The checks below therefore see what is
        // left of this run's context after all deeper levels have used theirs.
        gNest.mpLogic->fire(kNestBase + level + 1, &inner);
    }
    if (context.mArgs.mValue != level || context.mArgs.mActorA.resolve() != gNest.mActors[level])
        gNest.mFaults.push_back("level " + std::to_string(level) + " lost its arguments");
    // One entry that is still this level's actor: the inner runs neither added to this selection
    // nor cleared it.
    if (context.mSelection.count() != 1 || context.mSelection.actorAt(0) != gNest.mActors[level])
        gNest.mFaults.push_back("level " + std::to_string(level) + " lost its selection");
    return 1;
}

TEST_F(LevelLogicCallbackTest, NestedRunsKeepEachRunsOwnContext)
{
    // The nodes' contexts are kept for a few nesting levels; deeper runs
    // take their own. Every depth must behave alike, and a later run starts
    // clean after the deepest one.
    constexpr uint32_t kMost = 7;
    gNest = {};
    gNest.mpLogic = logic();
    for (uint32_t i = 0; i < kMost; ++i) {
        gNest.mActors.push_back(spawn({float(i), 0.0f, 0.0f}));
        auto* node = createCallback<LevelLogicCallback_Custom>(logic(), kNestBase + i);
        ASSERT_NE(node, nullptr);
        node->mBlocks.append(mFixture.callback(&nestedRun));
    }
    // The chain of seven nodes is built once and mDepth decides how far it is followed. The
    // closing depth 1 comes after the deepest run, to show that nothing stays selected in a
    // context that is used again.
    for (const uint32_t depth : {1u, 2u, 4u, 5u, kMost, 1u}) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        gNest.mDepth = depth;
        gNest.mRuns = 0;
        gNest.mFaults.clear();
        LevelEventArgs outer;
        outer.mActorA.set(gNest.mActors[0]);
        // The outer arguments leave mValue at its default, which has to be 0 for the first node to
        // take itself as level 0.
        fire(kNestBase, outer);
        EXPECT_EQ(gNest.mRuns, int(depth));
        EXPECT_EQ(gNest.mFaults, std::vector<std::string>{});
    }
}

// The waiting run selects sFirst and then sleeps for 1.0 s. Two runs of another node select sOther
// in the meantime, so a context reused without saving would bring the wrong selection back on
// resume.
TEST_F(LevelLogicCallbackTest, ASuspendedRunKeepsItsSelectionWhileOtherRunsComeAndGo)
{
    // A run that waits keeps the selection and arguments it had; the runs
    // that start meanwhile start with nothing selected.
    static CActor* sFirst = nullptr;
    // Static locals, because the lambdas below are passed as plain function pointers and cannot
    // capture. They outlive the test, which is why the list is cleared at the start. The unary
    // plus forces the conversion to a function pointer.
    static CActor* sOther = nullptr;
    static std::vector<std::string> sSeen;
    sSeen.clear();
    sFirst = spawn();
    sOther = spawn({2.0f, 0.0f, 0.0f});
    auto* waiting = createCallback<LevelLogicCallback_Custom>(logic(), kCustom);
    auto* other = createCallback<LevelLogicCallback_Custom>(logic(), kCustom + 1);
    ASSERT_TRUE(waiting && other);
    DelayParams wait;
    setFloatPair(wait, 1.0f);
    waiting->mBlocks.append(mFixture.callback(+[](LevelLogicRunContext& context) -> uint32_t {
        context.mSelection.add(sFirst);
        return 1;
    }));
    waiting->mBlocks.append(mFixture.build<LB_Delay>(wait));
    waiting->mBlocks.append(mFixture.callback(+[](LevelLogicRunContext& context) -> uint32_t {
        const bool own = context.mSelection.count() == 1 && context.mSelection.actorAt(0) == sFirst;
        sSeen.push_back(std::string("resumed ") + (own ? "with its selection" : "without its selection") +
                        " value " + std::to_string(context.mArgs.mValue));
        return 1;
    }));
    other->mBlocks.append(mFixture.callback(+[](LevelLogicRunContext& context) -> uint32_t {
        sSeen.push_back("other starts with " + std::to_string(context.mSelection.count()));
        context.mSelection.add(sOther);
        return 1;
    }));
    LevelEventArgs args;
    args.mValue = 9;
    fire(kCustom, args);
    fire(kCustom + 1);
    // The second run of the same node must start with 0 again: the selection made by the first one
    // may not be carried over.
    fire(kCustom + 1);
    frame(0.5f);
    frame(0.5f);
    // The delay is over after the second frame. This third one would add another "resumed" line if
    // the finished run were still on the list.
    frame(0.5f);
    EXPECT_EQ(sSeen, (std::vector<std::string>{"other starts with 0", "other starts with 0",
                                               "resumed with its selection value 9"}));
}

// The hero event carries the actor itself, the leave event a world id that the node has to look
// up. An id that matches no actor does not suppress the run; it just arrives with a null actor A.
TEST_F(LevelLogicCallbackTest, HeroReadyAndPrePlayerLeaveTakeTheirActors)
{
    auto* hero = createCallback<LevelLogicCallback_HeroReady>(logic());
    hero->mBlocks.append(mFixture.callback(&recordArgs));
    CActor* actor = spawn();
    Kiv::Base::gGameEventBus.publish(kEventOnHeroReady, actor);
    EXPECT_EQ(gSeen.mRuns, 1);
    EXPECT_EQ(gSeen.mpA, actor);
    EXPECT_EQ(gSeen.mpB, nullptr);

    auto* leave = createCallback<LevelLogicCallback_PrePlayerLeave>(logic());
    leave->mBlocks.append(mFixture.callback(&recordArgs));
    const uint64_t found = getWorldId(actor);
    const uint64_t missing = 0x0000123456789aull;
    gSeen = {};
    Kiv::Base::gGameEventBus.publish(kEventOnPrePlayerLeave, "uuid-1", &found, uint8_t(0));
    EXPECT_EQ(gSeen.mRuns, 1);
    EXPECT_EQ(gSeen.mpA, actor);
    gSeen = {};
    Kiv::Base::gGameEventBus.publish(kEventOnPrePlayerLeave, "uuid-2", &missing, uint8_t(0));
    EXPECT_EQ(gSeen.mRuns, 1);
    EXPECT_EQ(gSeen.mpA, nullptr);
}

// Frees the logic directly, without stop(), and then publishes the events its nodes were
// subscribed to. A subscription left behind would call into a node that no longer exists.
TEST_F(LevelLogicCallbackTest, ADestroyedNodeNoLongerReceivesItsEvents)
{
    auto* death = createCallback<LevelLogicCallback_ActorDeath>(logic());
    death->mBlocks.append(mFixture.callback(&recordArgs));
    auto* hero = createCallback<LevelLogicCallback_HeroReady>(logic());
    hero->mBlocks.append(mFixture.callback(&recordArgs));
    auto* custom = createCallback<LevelLogicCallback_Custom>(logic(), kCustom);
    custom->mBlocks.append(mFixture.make<TraceBlock>("wait", std::deque<uint32_t>{0}));
    fire(kCustom);
    // One run is waiting, so there is a record to return when the logic goes.
    EXPECT_EQ(poolUsed(), 1u);
    mFixture.closeBuild();
    CActor* actor = spawn();
    freeComponentNow(logic());
    mFixture.mpLogic = nullptr;
    // The suspended run went back to the pool uncancelled.
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"wait"}));
    EXPECT_EQ(poolUsed(), 0u);
    const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
    Kiv::Base::gGameEventBus.publish(kEventOnActorDeath, actor, static_cast<CActor*>(nullptr), int32_t(0), 0.0f,
                                     static_cast<const void*>(&direction));
    Kiv::Base::gGameEventBus.publish(kEventOnHeroReady, actor);
    EXPECT_EQ(gSeen.mRuns, 0);
}

// The node runs when a member dies and no living member is left. It passes no victim on, so actor
// A is null in the run.
TEST_F(LevelLogicCallbackTest, AllTrackedActorsDeadFiresOnTheLastLivingMember)
{
    const uint32_t setHash = hashFnv1a("Guards");
    auto* node = createCallback<LevelLogicCallback_AllTrackedActorsDead>(logic(), setHash);
    node->mBlocks.append(mFixture.callback(&recordArgs));
    CActor* a = spawn();
    CActor* b = spawn({1.0f, 0.0f, 0.0f});
    CActor* outsider = spawn({2.0f, 0.0f, 0.0f});
    CActorSet* set = trackedSet(setHash);
    set->add(a);
    set->add(b);
    const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
    auto die = [&](CActor* actor) {
        // The flag goes up before the event, so a scan for living members during the event already
        // finds this actor dead.
        changeWorldFlags(actor, 0x800, true);
        Kiv::Base::gGameEventBus.publish(kEventOnActorDeath, actor, static_cast<CActor*>(nullptr), int32_t(0), 0.0f,
                                         static_cast<const void*>(&direction));
    };
    die(outsider);
    EXPECT_EQ(gSeen.mRuns, 0);
    die(a);
    EXPECT_EQ(gSeen.mRuns, 0);
    die(b);
    EXPECT_EQ(gSeen.mRuns, 1);
    EXPECT_EQ(gSeen.mpA, nullptr);
    // A set that does not exist: the event is ignored.
    auto* missing = createCallback<LevelLogicCallback_AllTrackedActorsDead>(logic(), hashFnv1a("Nobody"));
    missing->mBlocks.append(mFixture.callback(&recordArgs));
    // b is dead already, but its death is published again. The first node runs a second time, so
    // it does not switch itself off after firing.
    die(b);
    EXPECT_EQ(gSeen.mRuns, 2); // the first node again, not the missing one
}

// The scan for a living member starts where the last one was found: members
// revived or added behind that point, victims behind it and a set cleared
// and refilled must all count as they would from the front.
TEST_F(LevelLogicCallbackTest, AllTrackedActorsDeadAnswersAlikeFromAnyScanStart)
{
    // One step applies its operation to each letter of mMembers in turn, so {'d', "abc"} publishes
    // three separate deaths.
    struct Step {
        // 'd' dies, 'k' is marked dead without an event, 'r' revives, 'c'
        // clears the set and adds the named members again.
        char mOp;
        const char* mMembers;
    };
    struct Case {
        const char* mpName;
        std::vector<Step> mSteps;
        int mRuns;
    };
    // Example, "a refilled set shorter than the scan start": a, b and c die while d lives, which
    // moves the scan to the fourth member. The set is then refilled with a and b, both dead, so
    // the deaths of b and of a each find nobody alive: two runs. In the last case c dies outside
    // the refilled set, and that adds no run although all its members are dead.
    const Case cases[] = {
        {"in set order", {{'d', "a"}, {'d', "b"}, {'d', "c"}, {'d', "d"}}, 1},
        {"in reverse order", {{'d', "d"}, {'d', "c"}, {'d', "b"}, {'d', "a"}}, 1},
        {"a member revived behind the scan start", {{'d', "a"}, {'d', "b"}, {'d', "c"}, {'r', "a"}, {'d', "d"}}, 0},
        {"the revived member dies last", {{'d', "abc"}, {'r', "a"}, {'d', "d"}, {'d', "a"}}, 1},
        {"the last victim sits behind the scan start", {{'d', "ab"}, {'k', "cd"}, {'r', "a"}, {'d', "a"}}, 1},
        {"a refilled set shorter than the scan start", {{'d', "abc"}, {'c', "ab"}, {'d', "b"}, {'r', "c"}, {'d', "a"}}, 2},
        {"a dead outsider after all died", {{'d', "abcd"}, {'c', "ab"}, {'d', "c"}}, 1},
    };
    const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // A hash of its own for each case, because the sets of earlier cases are still in the
        // level under their tags.
        const uint32_t setHash = hashFnv1a(c.mpName);
        auto* node = createCallback<LevelLogicCallback_AllTrackedActorsDead>(logic(), setHash);
        node->mBlocks.append(mFixture.callback(&recordArgs));
        CActor* actors[4] = {};
        for (int i = 0; i < 4; ++i)
            actors[i] = spawn({float(i), 0.0f, 0.0f});
        CActorSet* set = trackedSet(setHash);
        for (CActor* actor : actors)
            set->add(actor);
        gSeen = {};
        for (const Step& step : c.mSteps) {
            if (step.mOp == 'c')
                set->clear();
            for (const char* name = step.mMembers; *name; ++name) {
                // The letters a to d stand for the indices 0 to 3 of the spawned actors, which is
                // also the order in which they joined the set.
                CActor* actor = actors[*name - 'a'];
                if (step.mOp == 'c') {
                    // Adding again leaves the flags alone: a member that was dead before the set
                    // was cleared comes back dead.
                    set->add(actor);
                    continue;
                }
                // 'd' and 'k' both set the dead flag and 'r' clears it; just 'd' publishes an
                // event as well. With 'k' the node gets no chance to move its scan start.
                changeWorldFlags(actor, 0x800, step.mOp != 'r');
                if (step.mOp == 'd')
                    Kiv::Base::gGameEventBus.publish(kEventOnActorDeath, actor, static_cast<CActor*>(nullptr),
                                                     int32_t(0), 0.0f, static_cast<const void*>(&direction));
            }
        }
        EXPECT_EQ(gSeen.mRuns, c.mRuns);
        // The node lives on in the logic until the fixture goes, so it is taken off the bus to
        // keep it from hearing the deaths of later cases.
        Kiv::Base::gGameEventBus.unsubscribeAll(node);
    }
}

// Each case gets a new fixture, and gSeen is cleared by hand because no SetUp runs here. Ten
// frames of 0.5 s make 5 s, so an interval of 1.0 s allows five runs unless the limit ends them
// earlier.
TEST(LevelLogicCallbackTimer, Limits)
{
    struct Case {
        const char* name;
        int32_t limit; // -2: no limit set
        int runs;
    };
    const Case cases[] = {
        {"limit 0 never runs", 0, 0},
        {"limit 2 runs twice", 2, 2},
        {"limit -1 runs until stopped", -1, 5},
        {"no limit set runs until stopped", -2, 5},
    };
    constexpr uint32_t kStop = 0x5709;
    for (const Case& c : cases) {
        LevelLogicFixture fixture;
        ASSERT_TRUE(fixture.ready());
        gSeen = {};
        // Interval 1.0 s, no start event, kStop as the stop event, and false so that the timer
        // begins with the logic instead of waiting for an event.
        auto* node = createCallback<LevelLogicCallback_Timer>(fixture.mpLogic, makeFloatValue(1.0f), 0u, kStop, false);
        if (c.limit != -2)
            node->setLimit(makeIntValue(c.limit));
        node->mBlocks.append(fixture.callback(&recordArgs));
        fixture.closeBuild();
        fixture.mpLogic->start(nullptr, 0);
        // Ten frames of 0.5 s: a run every second.
        for (int i = 0; i < 10; ++i) {
            fixture.mScene.advance(0.5f);
            updateWorld();
        }
        EXPECT_EQ(gSeen.mRuns, c.runs) << c.name;
        LevelEventArgs none;
        // The stop event must remove the timer, also where the limit was used up before. The four
        // frames that follow would bring two more runs if it still ticked.
        fixture.mpLogic->fire(kStop, &none);
        EXPECT_EQ(node->timer(), nullptr) << c.name;
        for (int i = 0; i < 4; ++i) {
            fixture.mScene.advance(0.5f);
            updateWorld();
        }
        EXPECT_EQ(gSeen.mRuns, c.runs) << c.name;
    }
}

// Scripted results on a scale of 2^31, as the expected periods show: 1.0 + 2.0 * r / 2^31 gives
// 1.0 for 0, 2.0 for 2^30 and 2.5 for 3 * 2^29.
int gDraws[] = {0, 1 << 30, 3 << 29};
int gDrawIndex = 0;
// Starts over after the third value, so extra draws stay inside the array. gDrawIndex has to be
// reset before a test relies on the order.
int scriptedDraw() { return gDraws[gDrawIndex++ % 3]; }

TEST_F(LevelLogicCallbackTest, RandomTimerDrawsEveryPeriodAnew)
{
    Kiv::Base::setRandomSource(&scriptedDraw);
    gDrawIndex = 0;
    // Periods 1.0 (r = 0), then 2.0 (r = 2^30), then 2.5 (r = 3 x 2^29).
    auto* node = createCallback<LevelLogicCallback_Timer>(logic(), 0u, 0u, false, 1.0f, 3.0f);
    node->mBlocks.append(mFixture.callback(&recordArgs));
    mFixture.closeBuild();
    logic()->start(nullptr, 0);
    std::vector<int> runsAtFrame;
    for (int i = 1; i <= 12; ++i) {
        frame();
        // Notes the frame in which the count went up. With 0.5 s frames the runs are due at 1.0,
        // 3.0 and 5.5 s, which are frames 2, 6 and 11.
        if (gSeen.mRuns > static_cast<int>(runsAtFrame.size()))
            runsAtFrame.push_back(i);
    }
    // The source is set for the whole process, so the scripted one is taken out before other tests
    // draw from it.
    Kiv::Base::setRandomSource(nullptr);
    // Fires at 1.0 s, then 2.0 s later, then 2.5 s later.
    EXPECT_EQ(runsAtFrame, (std::vector<int>{2, 6, 11}));
}

// With the last argument true, starting the logic creates no timer; just the kGo event does. The
// two frames before the event must not count towards the delay, which runs from the event: 0.5 s
// initial delay plus 1.0 s interval, hence the third frame.
TEST_F(LevelLogicCallbackTest, TimerStartEventRestartsAndStartOnEventOnlyWaits)
{
    constexpr uint32_t kGo = 0x6060;
    auto* node = createCallback<LevelLogicCallback_Timer>(logic(), makeFloatValue(1.0f), kGo, 0u, true);
    node->setInitialDelay(0.5f);
    node->mBlocks.append(mFixture.callback(&recordArgs));
    mFixture.closeBuild();
    logic()->start(nullptr, 0);
    EXPECT_EQ(node->timer(), nullptr);
    frame();
    frame();
    EXPECT_EQ(gSeen.mRuns, 0);
    fire(kGo);
    ASSERT_NE(node->timer(), nullptr);
    frame();
    frame();
    EXPECT_EQ(gSeen.mRuns, 0);
    frame(); // 1.5 s: initial delay + interval
    EXPECT_EQ(gSeen.mRuns, 1);
}

TEST_F(LevelLogicCallbackTest, AFullTimerPoolLeavesATimerThatNeverFires)
{
    std::vector<Component*> fillers;
    // Takes timers until the pool has none left and createComponent returns null.
    while (Component* timer = createComponent(mFixture.mpLevel, CTimer::sTypeIndex))
        fillers.push_back(timer);
    auto* node = createCallback<LevelLogicCallback_Timer>(logic(), makeFloatValue(0.5f), 0u, 0u, false);
    node->mBlocks.append(mFixture.callback(&recordArgs));
    auto* inRange = createCallback<LevelLogicCallback_ActorSetInRange>(logic(), hashFnv1a("Party"), 0u);
    inRange->mBlocks.append(mFixture.make<TraceBlock>("in range"));
    mFixture.closeBuild();
    logic()->start(nullptr, 0);
    EXPECT_EQ(node->timer(), nullptr);
    // Four frames of 0.5 s cover four intervals, so a node that had got a timer after all would
    // show up in the run count.
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(gSeen.mRuns, 0);
    EXPECT_TRUE(levelTrace().empty());
    // Gives the slots back so that timers can be created again after this test.
    for (Component* timer : fillers)
        freeComponentNow(timer);
}

// Three nodes watch the same set: "all" needs both members in range, "first" looks at the first
// member alone, and "origin" names a locator that does not exist. Each one checks as soon as the
// logic starts and then again on its timer.
TEST_F(LevelLogicCallbackTest, InRangeFiresOnceWhenTheSetStandsNearTheLocator)
{
    const uint32_t setHash = hashFnv1a("Party");
    const uint32_t locatorHash = hashFnv1a("Gate");
    auto* locators = componentAs<CLocatorSet>(createComponent(mFixture.mpLevel, CLocatorSet::sTypeIndex));
    ASSERT_NE(locators, nullptr);
    Kiv::Math::Matrix4 gate{};
    gate.m[0] = gate.m[5] = gate.m[10] = gate.m[15] = 1.0f;
    gate.m[12] = 10.0f;
    locators->setLocator(locatorHash, gate, 0, false);
    CActorSet* set = trackedSet(setHash);
    CActor* near = spawn({10.0f, 0.0f, 1.0f});
    CActor* far = spawn({0.0f, 0.0f, 0.0f});
    // The order matters: near has to be the first member for the "first" node to fire at the
    // start.
    set->add(near);
    set->add(far);

    auto* all = createCallback<LevelLogicCallback_ActorSetInRange>(logic(), setHash, locatorHash);
    all->mBlocks.append(mFixture.make<TraceBlock>("all"));
    auto* first = createCallback<LevelLogicCallback_ActorSetInRange>(logic(), setHash, locatorHash);
    first->setFirstMemberOnly(true);
    first->mBlocks.append(mFixture.make<TraceBlock>("first"));
    auto* missing = createCallback<LevelLogicCallback_ActorSetInRange>(logic(), setHash, hashFnv1a("Nowhere"));
    missing->mBlocks.append(mFixture.make<TraceBlock>("origin"));
    // Seen from the origin, far is at distance 0 but near is about 10 away, so the test fails for
    // the set as a whole. Once far has moved to the gate, neither is in range.
    missing->setRadius(0.5f);
    mFixture.closeBuild();
    logic()->start(nullptr, 0);
    // The first member is near at once; the far one (at the origin) is
    // within 0.5 of the origin the missing locator gives, but the near one
    // is not.
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"first"}));
    // Puts far 1.0 from the gate, as near is on its other side. Now both members are in range and
    // "all" fires at one of the next checks.
    far->setTransformFromFacing({10.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f});
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"first", "all"}));
    // Having fired, the node has dropped its timer, and the three further frames add nothing to
    // the trace.
    EXPECT_EQ(all->mTimer.resolve(), nullptr);
    for (int i = 0; i < 3; ++i)
        frame(0.1f);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"first", "all"}));
}

// With no members there is none out of range, so the condition holds at the first check, inside
// start(). The frame afterwards shows that it fires just once here as well.
TEST_F(LevelLogicCallbackTest, InRangeOverAnEmptySetFiresOnItsFirstCheck)
{
    const uint32_t setHash = hashFnv1a("Empty");
    trackedSet(setHash);
    auto* node = createCallback<LevelLogicCallback_ActorSetInRange>(logic(), setHash, 0u);
    node->mBlocks.append(mFixture.make<TraceBlock>("empty"));
    mFixture.closeBuild();
    logic()->start(nullptr, 0);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"empty"}));
    frame();
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"empty"}));
}

// Uses a pool of its own, so the counts start at zero whatever the shared pool holds. A page has
// 128 records: filling it leaves one page, and the next take() opens the second.
TEST(SuspendedRunPool, The129thRecordAllocatesASecondPageAndRecordsAreReused)
{
    SuspendedRunPool pool;
    std::vector<SuspendedRun*> records;
    for (uint32_t i = 0; i < SuspendedRunPool::kRecordsPerPage; ++i)
        records.push_back(pool.take());
    EXPECT_EQ(pool.pageCount(), 1u);
    records.push_back(pool.take());
    EXPECT_EQ(pool.pageCount(), 2u);
    EXPECT_EQ(pool.inUse(), 129u);
    // Distinct records.
    std::vector<SuspendedRun*> sorted = records;
    // Once the pointers are sorted, a record handed out twice would stand next to itself.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // A record given back to the full first page is handed out again before
    // any new page is needed.
    SuspendedRun* freed = records[5];
    pool.give(freed);
    SuspendedRun* again = nullptr;
    // One record was given back and the second page has 127 unused, so these 128 takes use up both
    // pages exactly. The freed record must therefore be among them, and no third page may appear.
    for (uint32_t i = 0; i < SuspendedRunPool::kRecordsPerPage; ++i) {
        SuspendedRun* record = pool.take();
        records.push_back(record);
        if (record == freed)
            again = record;
    }
    EXPECT_EQ(again, freed);
    EXPECT_EQ(pool.pageCount(), 2u);
    // The freed record is in the list twice, from its first and its second take. It is skipped in
    // the loop and given back once below; otherwise it would be returned twice.
    for (SuspendedRun* record : records)
        if (record != freed)
            pool.give(record);
    pool.give(freed);
    EXPECT_EQ(pool.inUse(), 0u);
}

} // namespace
