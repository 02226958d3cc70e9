/*
 * Checks the ActionQueue, the ArenaBlockPool beneath it, ActorReference and two actions that use
 * them. execute() applies an action at once and holds nested sends back until the outermost
 * replicating action has applied; post() leaves a copy for flush(), unless it is local-only and
 * immediate. Test actions write each step to gTrace, and a packet sink records what was sent, so
 * order is compared as lists of strings. Queue, pool, trace and counters are shared by the
 * process: a test resets the ones it reads and destroys what it creates.
 */
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffDuration.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include "KivBase/Memory/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::ArenaBlock;
using Kiv::Base::LinearArena;

namespace {

// What the test actions did, in order: "apply X", "send X", "done X".
std::vector<std::string> gTrace;
// Queue copies destroyed (the caller's own objects are not counted).
int gCopiesDestroyed = 0;

// An action that records its apply and its replication and may run a body
// inside its apply (to execute or post further actions).
class TraceAction : public GameplayAction {
public:
    using Body = void (*)(TraceAction& self);

    // Stores the pointer and not the text. A queued copy can outlive the object it was made from,
    // so the name must be a string that lives on, such as a literal.
    explicit TraceAction(const char* name, Body body = nullptr) : mpName(name), mpBody(body) {}
    // Being built through this constructor is what marks an object as a copy; the destructor then
    // counts it, while the caller's own object stays uncounted.
    TraceAction(const TraceAction& other)
        : GameplayAction(other), mpName(other.mpName), mpBody(other.mpBody), mbCopy(true)
    {
    }
    ~TraceAction() override
    {
        if (mbCopy)
            ++gCopiesDestroyed;
    }

    // cloneAs() gets *this as a TraceAction. A derived class with fields of its own must override
    // clone() again, as Guarded does below, or its copy would lose them.
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override
    {
        // Recorded before the body runs, so the lines of nested actions follow their parent's in
        // the trace.
        gTrace.push_back(std::string("apply ") + mpName);
        if (mpBody)
            mpBody(*this);
    }
    void replicate() override
    {
        gTrace.push_back(std::string("send ") + mpName);
        // A three-byte packet: an id no table uses, then the name's letter.
        const uint8_t packet[3] = {0xf0, 0x00, uint8_t(mpName[0])};
        // mOriginPeer travels with the packet and comes out as excludedPeer in the recording sink;
        // the name is what mSink.names() returns.
        sendReplicated(-1, mOriginPeer, packet, sizeof packet, mpName);
    }

    const char* mpName;
    Body mpBody;
    bool mbCopy = false;
    // Sends real bytes (through the router when no sink is installed).
};

// Gives each test a fresh queue with immediate posting on. Tests that need no queue, a queue
// without immediate posting or a whole world use plain TEST and set themselves up.
class ActionQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gTrace.clear();
        gCopiesDestroyed = 0;
        // If this fails, the test body is skipped but TearDown still runs; destroy() without a
        // queue does nothing.
        ASSERT_TRUE(ActionQueue::create(true));
    }
    void TearDown() override { ActionQueue::destroy(); }

    // As a fixture member it exists before SetUp creates the queue and until after TearDown
    // destroys it.
    Kiv::Testing::RecordingPacketSink mSink;
};

std::vector<std::string> trace(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }

} // namespace

// ------------------------------------------------------------ execute

TEST_F(ActionQueueTest, NestedReplicationKeepsStartOrderAfterAllApplies)
{
    // A's apply executes B, whose apply executes C; then A executes D.
    TraceAction a("A", [](TraceAction&) {
        TraceAction b("B", [](TraceAction&) {
            TraceAction c("C");
            c.execute(false);
        });
        b.execute(false);
        TraceAction d("D");
        d.execute(false);
    });
    // b, c and d are locals of the bodies and are gone by the time their packets are due, so the
    // queue keeps copies of them. A needs none, being still alive in this scope; hence three
    // copies destroyed and not four.
    a.execute(false);

    EXPECT_EQ(gTrace, trace({"apply A", "apply B", "apply C", "apply D", "send A", "send B", "send C", "send D"}));
    EXPECT_EQ(mSink.names(), trace({"A", "B", "C", "D"}));
    EXPECT_EQ(ActionQueue::instance()->deferredCount(), 0u);
    EXPECT_EQ(gCopiesDestroyed, 3); // the deferred copies of B, C and D
}

TEST_F(ActionQueueTest, LocalOnlyAppliesAndCompletesWithoutSending)
{
    struct Completion {
        void* data = nullptr;
        GameplayAction* action = nullptr;
    };
    // The completion callback captures nothing, so it can reach only static storage. The reset on
    // the next line keeps a repeated run from seeing old values.
    static Completion seen;
    seen = Completion();

    TraceAction action("L");
    action.mCompletionData[0] = 42;
    action.mpfnOnComplete = [](void* data, GameplayAction* done) {
        seen.data = data;
        seen.action = done;
        gTrace.push_back("done");
    };
    action.execute(true);

    EXPECT_EQ(gTrace, trace({"apply L", "done"}));
    // The callback gets the buffer inside the caller's object: an executed action runs in place,
    // not as a copy.
    EXPECT_EQ(seen.data, static_cast<void*>(action.mCompletionData));
    EXPECT_EQ(seen.action, &action);
    EXPECT_EQ(mSink.count(), 0u);
}

// A local-only action sends nothing itself and so does not hold nested sends back. "send R"
// therefore comes before "after R", while a replicating outer action would have put it after the
// whole body.
TEST_F(ActionQueueTest, ReplicatingActionInsideLocalOnlyOneSendsAtOnce)
{
    TraceAction outer("L", [](TraceAction&) {
        TraceAction inner("R");
        inner.execute(false);
        gTrace.push_back("after R");
    });
    outer.execute(true);
    EXPECT_EQ(gTrace, trace({"apply L", "apply R", "send R", "after R"}));
}

TEST_F(ActionQueueTest, OriginPeerReachesTheSink)
{
    TraceAction action("P");
    action.mOriginPeer = 7;
    action.execute(false);
    ASSERT_EQ(mSink.count(), 1u);
    EXPECT_EQ(mSink.packets()[0].excludedPeer, 7);
}

// Uses no fixture, because the point is that no queue exists; the ASSERT_EQ stops the test if an
// earlier one left its queue behind.
TEST(ActionQueueAbsent, EveryEntryIsANoOpWithoutAQueue)
{
    gTrace.clear();
    Kiv::Testing::RecordingPacketSink sink;
    ASSERT_EQ(ActionQueue::instance(), nullptr);
    TraceAction action("X");
    action.execute(false);
    action.post(false, false);
    action.post(true, true);
    ActionQueue::flush();
    ActionQueue::setEnabled(false);
    ActionQueue::clear(true);
    EXPECT_EQ(ActionQueue::allocate(16, 8), nullptr);
    ActionQueue::destroy();
    EXPECT_TRUE(gTrace.empty());
    EXPECT_EQ(sink.count(), 0u);
    // post() writes its flag before it needs a queue. The first post asked for replication, the
    // second for local only, and the second value stays.
    EXPECT_EQ(action.mbReplicate, 0); // the last post asked for local only
}

// Installs no sink, so the packets go through the router to the recording connection. That shows
// the order on the connection itself and not just the order of the replicate() calls.
TEST(ActionQueueWire, NestedActionsReachTheConnectionInStartOrder)
{
    gTrace.clear();
    ASSERT_TRUE(ActionQueue::create(true));
    {
        Kiv::Testing::RecordingConnection connection;
        // A temporary lives to the end of the full expression, so this object outlasts its
        // execute() call and all the nested sends that call drains.
        TraceAction("A", [](TraceAction&) {
            TraceAction("B", [](TraceAction&) { TraceAction("C").execute(false); }).execute(false);
            TraceAction("D").execute(false);
        }).execute(false);

        EXPECT_EQ(gTrace, trace({"apply A", "apply B", "apply C", "apply D", "send A", "send B", "send C", "send D"}));
        std::string letters;
        for (const Kiv::Testing::SentPacket& packet : connection.packets()) {
            // Guards the read of the third byte, which holds the first letter of the action's
            // name.
            ASSERT_EQ(packet.bytes.size(), 3u);
            letters += char(packet.bytes[2]);
        }
        EXPECT_EQ(letters, "ABCD");
    }
    ActionQueue::destroy();
}

TEST_F(ActionQueueTest, CompletionRunsAfterApplyAndBeforeTheSend)
{
    TraceAction action("R");
    action.mpfnOnComplete = [](void* data, GameplayAction*) {
        // Reads byte 3 of the action's completion data, set to 9 below, so "done 9" proves that
        // the callback got this action's buffer.
        gTrace.push_back("done " + std::to_string(static_cast<uint8_t*>(data)[3]));
    };
    action.mCompletionData[3] = 9;
    action.execute(false);
    EXPECT_EQ(gTrace, trace({"apply R", "done 9", "send R"}));
}

// "Inner" is expected before "Outer": the observer is told when an apply has returned, so nested
// actions finish first. "Discarded" is missing because the flush destroys it unapplied.
TEST_F(ActionQueueTest, ObserverSeesEveryAppliedActionButNoDiscardedOne)
{
    struct Names : ActionDispatchObserver {
        void onApplied(const GameplayAction& action) override
        {
            // The cast holds because the actions run while this observer is installed are all
            // TraceActions.
            names.push_back(static_cast<const TraceAction&>(action).mpName);
        }
        std::vector<std::string> names;
    } observer;
    ActionQueue::setDispatchObserver(&observer);
    TraceAction("Outer", [](TraceAction&) { TraceAction("Inner").execute(false); }).execute(false);
    TraceAction("Now").post(true, true);
    TraceAction("Later").post(false, false);
    ActionQueue::flush();
    TraceAction("Discarded").post(false, false);
    ActionQueue::clear(false);
    ActionQueue::flush();
    // The observer is a local, so the queue must let go of it before the test returns; TearDown
    // destroys the queue later.
    ActionQueue::setDispatchObserver(nullptr);
    EXPECT_EQ(observer.names, trace({"Inner", "Outer", "Now", "Later"}));
}

// Here the scene owns both the queue and the block pool, and stopWorld() takes both down. Two
// destroyed copies with an empty trace mean the pending actions were destructed, neither run nor
// merely dropped with their memory.
TEST(ActionQueueWorld, StoppingTheWorldDestroysPendingActionsUnrun)
{
    gTrace.clear();
    gCopiesDestroyed = 0;
    {
        Kiv::Testing::ActorScene scene(std::vector<Kiv::Testing::TestActor>{});
        ASSERT_NE(ActionQueue::instance(), nullptr);
        ASSERT_NE(ArenaBlockPool::instance(), nullptr);
        TraceAction("Q1").post(false, false);
        TraceAction("Q2").post(true, false);
        stopWorld();
        EXPECT_EQ(ActionQueue::instance(), nullptr);
        EXPECT_EQ(ArenaBlockPool::instance(), nullptr);
    }
    EXPECT_TRUE(gTrace.empty());
    EXPECT_EQ(gCopiesDestroyed, 2);
}

// ------------------------------------------------------------ steady state

namespace {

// Atomic because the hook may be called from whichever thread allocates.
std::atomic<uint64_t> gAllocations{0};

void countAllocation(void*, size_t, size_t) { gAllocations.fetch_add(1, std::memory_order_relaxed); }

// A replicating action that executes a chain of nested ones and posts one for
// the flush; its packet goes to a sink that only counts.
class ChainAction : public GameplayAction {
public:
    explicit ChainAction(int depth) : mDepth(depth) {}
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override
    {
        // Each level executes the next one down until depth 0, so depth 3 applies four actions,
        // with depths 3, 2, 1 and 0.
        if (mDepth > 0)
            ChainAction(mDepth - 1).execute(false);
        // Just one depth posts, so a chain that passes through 2 leaves exactly one action for the
        // flush.
        if (mDepth == 2)
            ChainAction(0).post(false, false);
    }
    void replicate() override
    {
        const uint8_t packet[4] = {0xf1, 0x00, uint8_t(mDepth), 0};
        sendPacket(-1, packet, sizeof packet, "Chain");
    }
    int mDepth;
};

// Installs itself for its lifetime and stores nothing. A sink that kept the packets could allocate
// and spoil the count of heap requests. Its destructor leaves no sink installed, whatever was
// there before.
class CountingSink : public PacketSink {
public:
    CountingSink() { setPacketSink(this); }
    ~CountingSink() override { setPacketSink(nullptr); }
    void send(int32_t, int32_t, const uint8_t*, uint32_t, const char*) override { ++mCount; }
    uint64_t mCount = 0;
};

// Sends ten packets. The chain from 3 gives 4 plus 1 for its posted action, and the posted chain
// from 2 gives 3 plus 1. The local-only chain from 1 sends just its nested action, 1. The last one
// sends none.
void runFrame()
{
    ChainAction(3).execute(false);
    ChainAction(2).post(false, false);
    ChainAction(1).post(true, true);
    ChainAction(0).execute(true);
    for (int i = 0; i < 5; ++i) // the five flushes of a frame
        ActionQueue::flush();
}

} // namespace

TEST(ActionQueueSteadyState, ThousandFramesAfterWarmUpTakeNoHeapMemory)
{
    ASSERT_TRUE(ActionQueue::create(true));
    CountingSink sink;
    // The first frames may take heap memory while the arenas grow to the size a frame needs; the
    // hook is installed after them, so that growth is not counted.
    for (int frame = 0; frame < 10; ++frame)
        runFrame();
    const uint64_t sentInWarmUp = sink.mCount;

    // Zeroed before the hook goes in, and the hook comes out before the checks, so the count
    // covers the thousand frames and nothing around them.
    gAllocations = 0;
    Kiv::Base::gAllocHook = &countAllocation;
    for (int frame = 0; frame < 1000; ++frame)
        runFrame();
    Kiv::Base::gAllocHook = nullptr;

    EXPECT_EQ(gAllocations.load(), 0u);
    // The total includes the warm-up: 10 frames sent 100 packets, and 1010 frames must have sent
    // 10100, which is 100 * 101. Without this check a queue that did nothing would pass.
    EXPECT_EQ(sink.mCount, sentInWarmUp * 101); // the frames did their work
    ActionQueue::destroy();
}

// ------------------------------------------------------------ post and flush

TEST_F(ActionQueueTest, ImmediateLocalPostRunsTheCallersObjectAtOnce)
{
    TraceAction action("I");
    action.post(true, true);
    EXPECT_EQ(gTrace, trace({"apply I"}));
    EXPECT_EQ(ActionQueue::instance()->pendingCount(), 0u);
    // No copy was made at all, since the queue of this fixture was created with immediate posting.
    EXPECT_EQ(gCopiesDestroyed, 0);
}

// The same post(true, true) as in the test before, on a queue created with false. The caller's
// object is gone before the flush, so what runs must be the queue's copy.
TEST(ActionQueueImmediate, WithoutImmediatePostingACopyWaitsForTheFlush)
{
    gTrace.clear();
    gCopiesDestroyed = 0;
    ASSERT_TRUE(ActionQueue::create(false));
    {
        TraceAction action("I");
        action.post(true, true);
    }
    EXPECT_TRUE(gTrace.empty());
    EXPECT_EQ(ActionQueue::instance()->pendingCount(), 1u);
    ActionQueue::flush();
    EXPECT_EQ(gTrace, trace({"apply I"}));
    EXPECT_EQ(gCopiesDestroyed, 1);
    ActionQueue::destroy();
}

// A flush finishes each action, its send included, before it starts the next: "send P1" stands
// before "apply P2". P3 was posted local-only and has no send.
TEST_F(ActionQueueTest, PostedActionsRunAtTheNextFlushInPostingOrder)
{
    TraceAction("P1").post(false, false);
    TraceAction("P2").post(false, false);
    TraceAction("P3").post(true, false);
    EXPECT_TRUE(gTrace.empty());
    EXPECT_EQ(ActionQueue::instance()->pendingCount(), 3u);

    ActionQueue::flush();
    EXPECT_EQ(gTrace, trace({"apply P1", "send P1", "apply P2", "send P2", "apply P3"}));
    EXPECT_EQ(mSink.names(), trace({"P1", "P2"}));
    EXPECT_EQ(ActionQueue::instance()->pendingCount(), 0u);
    EXPECT_EQ(gCopiesDestroyed, 3);
}

// A flush works until the queue is empty, not through a list fixed at its start. An action that
// posted itself again from each apply would therefore keep one flush going.
TEST_F(ActionQueueTest, ActionPostedDuringAFlushRunsInTheSameFlush)
{
    TraceAction("First", [](TraceAction&) { TraceAction("Later").post(false, false); }).post(false, false);
    ActionQueue::flush();
    EXPECT_EQ(gTrace, trace({"apply First", "send First", "apply Later", "send Later"}));
    EXPECT_EQ(ActionQueue::instance()->pendingCount(), 0u);
}

TEST_F(ActionQueueTest, DisablingDiscardsQueuedActionsAtTheNextFlush)
{
    TraceAction("Q1").post(false, false);
    TraceAction("Q2").post(false, false);
    // Disabling destroys nothing by itself; it marks the queue, and the next flush does the
    // discarding. So two actions are still pending below.
    ActionQueue::setEnabled(false);

    // A disabled queue drops executes and posts.
    TraceAction("Dropped").execute(false);
    TraceAction("Dropped").post(false, false);
    EXPECT_EQ(ActionQueue::instance()->pendingCount(), 2u);

    ActionQueue::flush();
    EXPECT_TRUE(gTrace.empty());
    // Two and not three: the post refused by the disabled queue left no copy behind.
    EXPECT_EQ(gCopiesDestroyed, 2);
    EXPECT_EQ(mSink.count(), 0u);
}

// Enabling the queue again does not take back the discard mark that disabling set. The mark hits
// whatever is pending at the next flush, including actions posted after the queue was back on.
TEST_F(ActionQueueTest, PostAfterReEnablingIsDiscardedByThePendingMark)
{
    ActionQueue::setEnabled(false);
    ActionQueue::setEnabled(true);
    TraceAction("Q").post(false, false);
    ActionQueue::flush();
    EXPECT_TRUE(gTrace.empty());
    EXPECT_EQ(gCopiesDestroyed, 1);

    // The mark is gone after that flush.
    TraceAction("R").post(false, false);
    ActionQueue::flush();
    EXPECT_EQ(gTrace, trace({"apply R", "send R"}));
}

// clear(true) empties the queue before it returns, clear(false) leaves the work to the next flush.
// Both destroy the copies without applying them, so the trace stays empty.
TEST_F(ActionQueueTest, ClearNowDestroysAtOnceAndClearLaterMarksADiscard)
{
    TraceAction("Q1").post(false, false);
    ActionQueue::clear(true);
    EXPECT_EQ(ActionQueue::instance()->pendingCount(), 0u);
    EXPECT_EQ(gCopiesDestroyed, 1);

    TraceAction("Q2").post(false, false);
    ActionQueue::clear(false);
    EXPECT_EQ(ActionQueue::instance()->pendingCount(), 1u);
    ActionQueue::flush();
    EXPECT_TRUE(gTrace.empty());
    EXPECT_EQ(gCopiesDestroyed, 2);
}

TEST_F(ActionQueueTest, ActionDisablingTheQueueMidFlushStopsTheRest)
{
    TraceAction("Off", [](TraceAction&) { ActionQueue::setEnabled(false); }).post(true, false);
    TraceAction("Never").post(true, false);
    // "Off" completes because it is already running when it disables the queue. The same flush
    // then discards "Never", so both copies are gone when it returns.
    ActionQueue::flush();
    EXPECT_EQ(gTrace, trace({"apply Off"}));
    EXPECT_EQ(gCopiesDestroyed, 2);
}

TEST_F(ActionQueueTest, DestroyDropsQueuedActionsUnrun)
{
    TraceAction("Q1").post(false, false);
    TraceAction("Q2").post(false, false);
    // TearDown calls destroy() a second time, which is allowed: without a queue it does nothing.
    ActionQueue::destroy();
    EXPECT_EQ(ActionQueue::instance(), nullptr);
    EXPECT_EQ(gCopiesDestroyed, 2);
    EXPECT_TRUE(gTrace.empty());
}

TEST_F(ActionQueueTest, RunningQueuedCopyKeepsItsMemoryWhileNestedActionsDrain)
{
    // A queued local-only copy whose apply runs a replicating action with a
    // nested one: the nested replication drains while the copy still runs,
    // and later allocations must not land on the copy.
    static bool overlapped;
    // Static because the body below is a captureless lambda turned into a plain function pointer.
    static uint32_t magicAfter;
    // Starts at the failing value, so the test also fails if the body does not get as far as the
    // overlap check.
    overlapped = true;
    magicAfter = 0;
    // A TraceAction with a known value behind the base fields. Were the copy's memory handed out
    // again while it runs, the fill with 0xAB below would overwrite that value.
    struct Guarded : TraceAction {
        Guarded()
            : TraceAction("G", [](TraceAction& self) {
                  TraceAction outer("R", [](TraceAction&) { TraceAction("S").execute(false); });
                  outer.execute(false);
                  // Asks for as many bytes as the running copy takes up, right after the nested
                  // sends drained: the moment when an arena reset too early would hand out the
                  // copy's place again.
                  auto* record = static_cast<uint8_t*>(ActionQueue::allocate(sizeof(Guarded), 8));
                  ASSERT_NE(record, nullptr);
                  std::memset(record, 0xAB, sizeof(Guarded));
                  auto* begin = reinterpret_cast<uint8_t*>(&self);
                  // Two half-open ranges overlap when each begins before the other ends.
                  // Neighbours such as [0, 64) and [64, 128) do not, as 64 < 64 is false.
                  overlapped = record < begin + sizeof(Guarded) && begin < record + sizeof(Guarded);
                  magicAfter = static_cast<Guarded&>(self).mMagic;
              })
        {
        }
        // Without this override the queue would hold a plain TraceAction, and the cast in the body
        // would read a field the copy does not have.
        GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
        uint32_t mMagic = 0x600df00d;
    };
    // Posted local-only, so it does not hold nested sends back: R's send and S's deferred one
    // drain inside this copy's apply. The temporary itself is gone before the flush.
    Guarded().post(true, false);
    ActionQueue::flush();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(magicAfter, 0x600df00du);
    EXPECT_EQ(mSink.names(), trace({"R", "S"}));
}

TEST_F(ActionQueueTest, AllocateHandsOutAlignedArenaMemory)
{
    auto* small = static_cast<uint8_t*>(ActionQueue::allocate(40, 8));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 8, 0u);
    // The 40 bytes before it leave the arena at no particular 64-byte boundary, so the allocator
    // has to skip ahead to meet the alignment.
    auto* wide = static_cast<uint8_t*>(ActionQueue::allocate(24, 64));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    // Larger than a heap block of the arena: a block of its own.
    auto* large = static_cast<uint8_t*>(ActionQueue::allocate(40000, 8));
    ASSERT_NE(large, nullptr);
    // Both records are written over their full length, so memory shorter than what was asked for
    // can show up under a memory checker. Nothing is freed here; the arena belongs to the queue.
    std::memset(large, 1, 40000);
    std::memset(small, 2, 40);
}

// ------------------------------------------------------------ concurrency

TEST(ActionQueueConcurrency, ActionsFromManyThreadsEachRunOnce)
{
    ASSERT_TRUE(ActionQueue::create(true));
    static std::atomic<int> applied;
    // A plain int on purpose: if two applies ran at once, increments could get lost and the total
    // would fall short of the atomic counter.
    static int appliedUnderLock; // written only under the queue's mutex
    applied = 0;
    appliedUnderLock = 0;
    class Counter : public GameplayAction {
    public:
        GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
        void apply() override
        {
            ++appliedUnderLock;
            applied.fetch_add(1, std::memory_order_relaxed);
        }
        void replicate() override {}
    };

    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&finished, t] {
            for (int i = 0; i < kPerThread; ++i) {
                Counter action;
                // Neighbouring threads start on different entry points: thread 0 executes at i = 0
                // while thread 1 posts. Over the whole run 1000 actions are executed and 1000
                // posted.
                if ((i + t) % 2)
                    action.post(false, false);
                else
                    action.execute(false);
            }
            finished.fetch_add(1);
        });
    }
    // This thread flushes while the workers add actions, so posted copies run here and executed
    // ones on the workers.
    while (finished.load() < kThreads)
        ActionQueue::flush();
    for (std::thread& thread : threads)
        thread.join();
    // A post can land after the loop's last flush. With the workers joined, this flush takes what
    // is left, and the total must be 4 * 500 = 2000.
    ActionQueue::flush();

    EXPECT_EQ(applied.load(), kThreads * kPerThread);
    EXPECT_EQ(appliedUnderLock, kThreads * kPerThread);
    ActionQueue::destroy();
}

// ------------------------------------------------------------ arena block pool

namespace {

// Works on the pool alone, without a queue. Arenas are locals of the test bodies, so they give
// their blocks back before TearDown destroys the pool.
class ArenaBlockPoolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ArenaBlockPool::create()); }
    void TearDown() override { ArenaBlockPool::destroy(); }

    static ArenaBlockPool& pool() { return *ArenaBlockPool::instance(); }
};

// An arena over the pool, released wholesale when it goes.
struct PooledArena {
    // The arena starts out with no grow function and a minimum of 0; initArena() then ties it to
    // the pool. Until that call it has nowhere to take blocks from.
    PooledArena() : mArena(nullptr, 0) { ArenaBlockPool::initArena(mArena); }
    // Gives back all blocks the arena holds. Tests may call reset(false) earlier themselves; this
    // second reset then finds an empty arena.
    ~PooledArena() { mArena.reset(false); }
    LinearArena mArena;
};

} // namespace

TEST_F(ArenaBlockPoolTest, StartsWith32ReadyBlocksAndRoomFor512)
{
    EXPECT_EQ(pool().freeCount(), 32u);
    EXPECT_EQ(pool().capacity(), 512u);
    EXPECT_TRUE(ArenaBlockPool::create()); // a second create keeps the pool
    EXPECT_EQ(pool().freeCount(), 32u);
}

TEST_F(ArenaBlockPoolTest, ArenaTakesPooledBlocksAndGivesThemBack)
{
    PooledArena first;
    EXPECT_EQ(first.mArena.minimumBlockSize(), kArenaBlockSize);
    auto* a = static_cast<uint8_t*>(first.mArena.allocate(24, 8));
    auto* b = static_cast<uint8_t*>(first.mArena.allocate(24, 8));
    ASSERT_NE(a, nullptr);
    ArenaBlock* block = first.mArena.currentBlock();
    EXPECT_EQ(a, block->data());
    // 24 is a multiple of 8, so the second record follows the first without padding.
    EXPECT_EQ(b, a + 24);
    // The header is counted inside the pooled block size, so the usable capacity is smaller by
    // kHeaderSize.
    EXPECT_EQ(block->mCapacity, kArenaBlockSize - ArenaBlock::kHeaderSize);
    EXPECT_EQ(pool().freeCount(), 31u);

    first.mArena.reset(false);
    EXPECT_EQ(pool().freeCount(), 32u);

    // The next owner gets the same block back.
    PooledArena second;
    second.mArena.allocate(100, 8);
    EXPECT_EQ(second.mArena.currentBlock(), block);
}

TEST_F(ArenaBlockPoolTest, ARecreatedOwnerReusesTheSameBlocks)
{
    // Owners of one shape, made and destroyed in turn, keep to one set of
    // blocks (the stack hands them out last in, first out).
    auto blocksOf = [](int count) {
        std::vector<ArenaBlock*> blocks;
        PooledArena owner;
        for (int i = 0; i < count; ++i) {
            // Two requests of 3000 bytes do not fit one pooled block, so each iteration takes a
            // new block and currentBlock() names a different one.
            EXPECT_NE(owner.mArena.allocate(3000, 8), nullptr);
            blocks.push_back(owner.mArena.currentBlock());
        }
        // The stack reverses the order from one owner to the next. Sorting makes the comparison
        // ask whether the set is the same, not the sequence.
        std::sort(blocks.begin(), blocks.end());
        // The owner is destroyed as the lambda returns, so the blocks are back before the second
        // call. The pointers are compared and not dereferenced.
        return blocks;
    };
    const std::vector<ArenaBlock*> first = blocksOf(6);
    EXPECT_EQ(blocksOf(6), first);
    EXPECT_EQ(pool().freeCount(), 32u);
}

TEST_F(ArenaBlockPoolTest, The33rdBlockIsANewHeapBlockThatJoinsThePool)
{
    {
        PooledArena arena;
        for (int i = 0; i < 33; ++i)
            ASSERT_NE(arena.mArena.allocate(3000, 8), nullptr); // one block each
        // 32 requests emptied the pool and the 33rd came from the heap. Released, that block joins
        // the others instead of being freed, so 33 are free below.
        EXPECT_EQ(pool().freeCount(), 0u);
    }
    EXPECT_EQ(pool().freeCount(), 33u);
}

TEST_F(ArenaBlockPoolTest, LargeRequestGetsAHeapBlockOfItsSize)
{
    PooledArena arena;
    auto* memory = static_cast<uint8_t*>(arena.mArena.allocate(10000, 8));
    ASSERT_NE(memory, nullptr);
    std::memset(memory, 0x5A, 10000);
    EXPECT_EQ(pool().freeCount(), 32u); // nothing popped
    // An oversized block is made for exactly the bytes requested, unlike an ordinary one, whose
    // capacity follows from kArenaBlockSize.
    EXPECT_EQ(arena.mArena.currentBlock()->mCapacity, 10000u);
    arena.mArena.reset(false);
    EXPECT_EQ(pool().freeCount(), 33u);

    // The big block now serves an ordinary request like any other.
    auto* again = static_cast<uint8_t*>(arena.mArena.allocate(3900, 8));
    ASSERT_NE(again, nullptr);
    std::memset(again, 0x5A, 3900);
    // Blocks come back last in, first out, so the 10000-byte block was on top of the stack and
    // this request popped it: 33 - 1 = 32.
    EXPECT_EQ(pool().freeCount(), 32u);
}

TEST_F(ArenaBlockPoolTest, Giving513BlocksBackGrowsTheStackTo1024)
{
    {
        PooledArena arena;
        for (int i = 0; i < 513; ++i)
            ASSERT_NE(arena.mArena.allocate(3000, 8), nullptr);
        // Handing blocks out does not grow the stack, though 513 are in use. Only the 513th block
        // given back finds no room in 512 slots and doubles them.
        EXPECT_EQ(pool().capacity(), 512u);
    }
    EXPECT_EQ(pool().freeCount(), 513u);
    EXPECT_EQ(pool().capacity(), 1024u);
}

TEST(ArenaBlockPoolLifetime, BlocksReleasedAfterThePoolWentGoBackToTheHeap)
{
    ASSERT_TRUE(ArenaBlockPool::create());
    // Declared after the pool is created but outlives it: the first block comes from the pool, the
    // 5000-byte one after destroy() does not.
    PooledArena arena;
    ASSERT_NE(arena.mArena.allocate(64, 8), nullptr);
    ArenaBlockPool::destroy();
    EXPECT_EQ(ArenaBlockPool::instance(), nullptr);
    // Without a pool the arena still grows, from the heap, and its release
    // frees its blocks (the leak checker watches).
    ASSERT_NE(arena.mArena.allocate(5000, 8), nullptr);
    arena.mArena.reset(false);
}

TEST_F(ArenaBlockPoolTest, UndersizedGrowRequestStillGetsAFullBlock)
{
    // An arena over the pool with a smaller minimum: a new block is never
    // smaller than a pooled one, so it can be handed out as one later.
    {
        // Calls takeBlock with a minimum of 64 instead of going through initArena(). The 33rd
        // request finds the pool empty, so a new block is made for it.
        LinearArena arena(&ArenaBlockPool::takeBlock, 64);
        for (int i = 0; i < 33; ++i)
            ASSERT_NE(arena.allocate(3000, 8), nullptr);
        arena.reset(false);
    }
    PooledArena arena;
    for (int i = 0; i < 33; ++i) {
        // 3900 bytes fit a full block but not one cut to the earlier 3000-byte request. Writing
        // all 33 records would run past the end of such a short block.
        auto* memory = static_cast<uint8_t*>(arena.mArena.allocate(3900, 8));
        ASSERT_NE(memory, nullptr);
        std::memset(memory, 0x11, 3900);
    }
}

// ------------------------------------------------------------ actor references

namespace {

Kiv::Testing::TestActor actorNamed(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

// The scene brings up the world and with it the action queue that these tests execute and post
// into. Buff definitions are folded for each test and cleared afterwards.
class ActorActionTest : public ::testing::Test {
protected:
    ActorActionTest() { foldBuffDefinitions(); }
    ~ActorActionTest() override { clearBuffDefinitions(); }

    // The component is created by T's own type index, which is what makes the static_cast to T
    // valid.
    template <class T>
    T* addController(CActor* actor)
    {
        return static_cast<T*>(createComponent(actor, T::sTypeIndex));
    }

    // Members are built in this order: the scene must exist before the two spawns use it. A spawn
    // that fails leaves null, which is why tests assert the pointers they need.
    Kiv::Testing::ActorScene mScene{{actorNamed("Hero"), actorNamed("Other")}};
    CActor* mpHero = mScene.spawnStandard("Hero");
    CActor* mpOther = mScene.spawnStandard("Other");
    Kiv::Testing::RecordingPacketSink mSink;
};

void buildNothing(CBuff*) {}
// Registers the name that the buff test applies; its build function adds nothing, so duration and
// remaining time come from the application alone.
BuffDefinitionLink gSlowDefinition("ActionTests_Slow", &buildNothing);

} // namespace

TEST_F(ActorActionTest, ReferenceResolvesFromAGuidOnceAndThenByHandle)
{
    ASSERT_NE(mpHero, nullptr);
    ASSERT_NE(mpOther, nullptr);
    // The first resolve() looks the GUID up and swaps it for a handle, so isGuid() turns false;
    // the second one goes through the handle.
    ActorReference byGuid = ActorReference::fromGuid(getWorldId(mpOther));
    EXPECT_TRUE(byGuid.isGuid());
    EXPECT_EQ(byGuid.resolve(), mpOther);
    EXPECT_FALSE(byGuid.isGuid());
    EXPECT_EQ(byGuid.resolve(), mpOther);

    ActorReference byPointer(mpHero);
    ActorReference copy = byPointer;
    EXPECT_EQ(copy.resolve(), mpHero);

    ActorReference none = ActorReference::fromGuid(0);
    EXPECT_EQ(none.resolve(), nullptr);
    ActorReference unknown = ActorReference::fromGuid(0x7fffffffffull);
    EXPECT_EQ(unknown.resolve(), nullptr);
    EXPECT_EQ(ActorReference(nullptr).resolve(), nullptr);
    EXPECT_EQ(ActorReference().resolve(), nullptr);
}

TEST_F(ActorActionTest, ReferenceToADeadActorReadsNull)
{
    ASSERT_NE(mpOther, nullptr);
    // Read while the actor lives: after freeComponentNow() the pointer must not be used again.
    const uint64_t guid = getWorldId(mpOther);
    ActorReference reference(mpOther);
    // Left unresolved until the actor is gone, so its lookup happens after the death, while the
    // other reference goes stale holding a handle.
    ActorReference byGuid = ActorReference::fromGuid(guid);
    EXPECT_EQ(reference.guid(), guid);
    freeComponentNow(mpOther);
    EXPECT_EQ(reference.resolve(), nullptr);
    // The stale handle was reset to null and the invalid serial.
    EXPECT_EQ(reference.handle().target(), nullptr);
    EXPECT_EQ(reference.handle().serial(), kInvalidSerial);
    EXPECT_EQ(reference.resolve(), nullptr);
    EXPECT_EQ(byGuid.resolve(), nullptr);
    EXPECT_EQ(reference.guid(), guid); // still names the actor it was made for
}

TEST_F(ActorActionTest, QueuedCopyKeepsAnUnresolvedGuid)
{
    ASSERT_NE(mpHero, nullptr);
    const uint64_t guid = getWorldId(mpHero);
    ActionLockNavigation action(ActorReference::fromGuid(guid), true, false, 0);
    // Cloned directly, without posting, to look at the copy before anything resolves it.
    GameplayAction* copy = action.clone(*ActionQueue::instance());
    ASSERT_NE(copy, nullptr);
    auto* lock = static_cast<ActionLockNavigation*>(copy);
    EXPECT_TRUE(lock->mpActor.isGuid());
    EXPECT_EQ(lock->mpActor.guid(), guid);
    EXPECT_EQ(lock->mpActor.resolve(), mpHero);
    EXPECT_TRUE(action.mpActor.isGuid()); // the original is untouched
    // Destroyed by an explicit destructor call and not with delete, since the memory came from the
    // queue's arena and goes back with it.
    copy->~GameplayAction();

    // A resolved reference is copied resolved.
    ASSERT_EQ(action.mpActor.resolve(), mpHero);
    ActorReference resolvedCopy = action.mpActor;
    EXPECT_FALSE(resolvedCopy.isGuid());
    EXPECT_EQ(resolvedCopy.resolve(), mpHero);
}

TEST_F(ActorActionTest, OriginPeerAndSimulationFollowTheWorld)
{
    ASSERT_NE(mpHero, nullptr);
    TraceAction action("O");
    action.setOriginPeerFromActor(getWorldId(mpHero)); // no peer table
    EXPECT_EQ(action.mOriginPeer, -1);

    action.mSourceActorGuid = getWorldId(mpHero);
    setServer(true);
    setClient(true);
    EXPECT_TRUE(action.shouldSimulate()); // the host simulates everything
    setServer(false);
    EXPECT_FALSE(action.shouldSimulate()); // a client outside a networked session does not
}

// ------------------------------------------------------------ navigation lock

TEST_F(ActorActionTest, LockThenUnlockReturnsBothCountsOfBothControllers)
{
    ASSERT_NE(mpHero, nullptr);
    auto* authoritative = addController<CMovementControllerAuthoritative>(mpHero);
    auto* predictive = addController<CMovementControllerPredictive>(mpHero);
    ASSERT_NE(authoritative, nullptr);
    ASSERT_NE(predictive, nullptr);
    authoritative->mbMoving = 1;

    // Lock and unlock must reach both controllers: an actor can have the two at once, and a count
    // left over in one would keep it suspended.
    ActionLockNavigation(mpHero, true, true, 0).execute(false);
    for (MovementController* controller : {static_cast<MovementController*>(authoritative),
                                           static_cast<MovementController*>(predictive)}) {
        EXPECT_EQ(controller->mSuspendCount, 1);
        EXPECT_EQ(controller->mNavLockCount, 1);
    }
    EXPECT_EQ(authoritative->mbMoving, 0); // the first suspension stops the move

    ActionLockNavigation(mpHero, false, true, 1).execute(false);
    for (MovementController* controller : {static_cast<MovementController*>(authoritative),
                                           static_cast<MovementController*>(predictive)}) {
        EXPECT_EQ(controller->mSuspendCount, 0);
        EXPECT_EQ(controller->mNavLockCount, 0);
    }
    EXPECT_EQ(mSink.names(), (std::vector<std::string>{"PktLockNavigation", "PktLockNavigation"}));
}

TEST_F(ActorActionTest, UnlockCountsDecideHowManyStepsAreReleased)
{
    ASSERT_NE(mpHero, nullptr);
    auto* controller = addController<CMovementControllerAuthoritative>(mpHero);
    ASSERT_NE(controller, nullptr);
    // Suspends three times but takes the navigation lock just for i = 0, so the two counts start
    // at 3 and 1 and can be told apart.
    for (int i = 0; i < 3; ++i)
        ActionLockNavigation(mpHero, true, i == 0, 0).execute(false);
    ASSERT_EQ(controller->mSuspendCount, 3);
    ASSERT_EQ(controller->mNavLockCount, 1);

    struct Step {
        bool navigationLock;
        int32_t count;
        int32_t suspendAfter;
        int32_t navLockAfter;
    };
    // The rows build on each other. From 3 and 1 the first two change nothing, the third lowers
    // the suspension to 2, and the last asks for 70000 and stops at 0 and 0.
    const Step steps[] = {
        {true, 0, 3, 1},   // count 0 releases nothing
        {false, -5, 3, 1}, // nor does a negative count
        {false, 1, 2, 1},  // without the navigation lock only the suspension
        {true, 70000, 0, 0}, // more than was taken: both stop at 0
    };
    for (const Step& step : steps) {
        ActionLockNavigation(mpHero, false, step.navigationLock, step.count).execute(false);
        EXPECT_EQ(controller->mSuspendCount, step.suspendAfter) << step.count;
        EXPECT_EQ(controller->mNavLockCount, step.navLockAfter) << step.count;
    }
    EXPECT_EQ(mSink.count(), 3u + 4u); // every one is replicated
}

TEST_F(ActorActionTest, LockPacketCarriesTheActorsWorldIdAndTheLowBitsOfTheCount)
{
    ASSERT_NE(mpHero, nullptr);
    ASSERT_NE(mpOther, nullptr);
    // The count is applied with its full 32 bits but sent with 16, so 70000 is a value that shows
    // the cut.
    ActionLockNavigation action(mpHero, false, true, 70000);
    action.mSourceActorGuid = getWorldId(mpOther);
    action.mOriginPeer = 2;
    action.execute(false);
    ASSERT_EQ(mSink.count(), 1u);
    const Kiv::Testing::SentPacket packet = mSink.packets()[0];
    EXPECT_EQ(packet.excludedPeer, 2);
    std::vector<uint8_t> expected(21, 0);
    expected[0] = 63;
    const uint64_t hero = getWorldId(mpHero);
    const uint64_t other = getWorldId(mpOther);
    // Both ids are little-endian, the actor's at byte 2 and the source actor's at byte 12, with
    // the two bytes of the count between them.
    for (int i = 0; i < 8; ++i) {
        expected[2 + i] = uint8_t(hero >> (8 * i));
        expected[12 + i] = uint8_t(other >> (8 * i));
    }
    expected[10] = 0x70; // 70000 - 65536 = 4464 = 0x1170
    expected[11] = 0x11;
    expected[20] = 2;
    EXPECT_EQ(packet.bytes, expected);
}

// What decides the send is whether the actor resolves, not whether there was a controller to lock.
// An unknown GUID and a null pointer both end without a packet.
TEST_F(ActorActionTest, LockWithoutControllersStillReplicatesButNotWithoutAnActor)
{
    ASSERT_NE(mpOther, nullptr);
    ActionLockNavigation(mpOther, true, true, 0).execute(false);
    EXPECT_EQ(mSink.names(), (std::vector<std::string>{"PktLockNavigation"}));

    mSink.clear();
    ActionLockNavigation(ActorReference::fromGuid(0x7fffffffffull), true, true, 0).execute(false);
    ActionLockNavigation(nullptr, false, true, 1).execute(false);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(ActorActionTest, LockByGuidPostedAsAReceiverDoesAndQueuedCopies)
{
    ASSERT_NE(mpHero, nullptr);
    auto* controller = addController<CMovementControllerAuthoritative>(mpHero);
    ASSERT_NE(controller, nullptr);

    // A receiver posts local-only and immediate: applied now, never sent.
    ActionLockNavigation(ActorReference::fromGuid(getWorldId(mpHero)), true, true, 0).post(true, true);
    EXPECT_EQ(controller->mSuspendCount, 1);
    EXPECT_EQ(mSink.count(), 0u);

    // A copy queued for the next flush keeps its reference.
    ActionLockNavigation(ActorReference::fromGuid(getWorldId(mpHero)), false, true, 1).post(false, false);
    // Still 1 here: the unlock has been posted but not applied. It was posted as replicating, so
    // the flush below also sends the one packet expected at the end.
    EXPECT_EQ(controller->mSuspendCount, 1);
    ActionQueue::flush();
    EXPECT_EQ(controller->mSuspendCount, 0);
    EXPECT_EQ(controller->mNavLockCount, 0);
    EXPECT_EQ(mSink.names(), (std::vector<std::string>{"PktLockNavigation"}));
}

// ------------------------------------------------------------ buff duration

TEST_F(ActorActionTest, BuffDurationIsSetOnTheBuffWithTheGuid)
{
    ASSERT_NE(mpHero, nullptr);
    BuffApplication application;
    application.mDuration = 8.0f;
    CBuff* buff = applyBuffByName(mpHero, "ActionTests_Slow", application);
    CBuff* other = applyBuffByName(mpOther, "ActionTests_Slow", application);
    ASSERT_NE(buff, nullptr);
    ASSERT_NE(other, nullptr);

    struct Case {
        float seconds;
        float duration;
        float remaining;
    };
    // The rows run in order on one buff: the 12 seconds set by the first are the duration the
    // second must leave alone while it lowers the remaining time to 5.
    const Case cases[] = {
        {12.0f, 12.0f, 12.0f}, // longer than the duration: both
        {5.0f, 12.0f, 5.0f},   // shorter: the time left only
        {-1.0f, -1.0f, -1.0f}, // negative: infinite
    };
    for (const Case& c : cases) {
        ActionModifyBuffDuration(mpHero, getWorldId(buff), c.seconds).execute(false);
        EXPECT_EQ(buff->getDuration(), c.duration) << c.seconds;
        EXPECT_EQ(buff->getRemaining(), c.remaining) << c.seconds;
    }
    EXPECT_EQ(other->getDuration(), 8.0f); // only the addressed buff
    EXPECT_EQ(mSink.count(), 3u);
    EXPECT_EQ(mSink.names()[0], "PktModifyBuffDuration");
}

// Unlike the navigation lock, this action is sent even when nothing is found here, be it an
// unknown buff GUID or no actor at all.
TEST_F(ActorActionTest, BuffDurationWithoutABuffIsStillReplicated)
{
    ActionModifyBuffDuration(mpHero, 0x7fffffffffull, 3.0f).execute(false);
    ActionModifyBuffDuration(nullptr, 0, 3.0f).execute(false);
    EXPECT_EQ(mSink.names(), (std::vector<std::string>{"PktModifyBuffDuration", "PktModifyBuffDuration"}));

    mSink.clear();
    ActionModifyBuffDuration action(mpHero, 0x7fffffffffull, 3.0f);
    action.mOriginPeer = 4;
    action.execute(false);
    ASSERT_EQ(mSink.count(), 1u);
    EXPECT_EQ(mSink.packets()[0].excludedPeer, 4);
}
