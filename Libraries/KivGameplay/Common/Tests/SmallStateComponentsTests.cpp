// Timers, owners, teams, script memories and the variable tables, and the
// actor set's chain when its pool runs out.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/COwner.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Testing::ActorScene;

namespace {

// Fixture whose scene supplies actors and the frame clock: advance() moves the game time on, and a
// following updateWorld() lets the timers act on it.
class SmallStateTest : public ::testing::Test {
protected:
    // The cast is unchecked and relies on sTypeIndex naming T itself. A failed creation passes
    // through it as null, so callers that go on to use the result test it first.
    template <class T>
    T* add(Component* parent)
    {
        return static_cast<T*>(createComponent(parent, T::sTypeIndex));
    }
    // EXPECT and not ASSERT, because ASSERT macros return without a value and so only fit void
    // functions. A failed spawn is recorded, but the null still reaches the caller.
    CActor* spawn()
    {
        CActor* actor = mScene.spawnStandard("Hero");
        EXPECT_NE(actor, nullptr);
        return actor;
    }

    // spawn() asks for "Hero" by name, so the two strings must stay the same.
    ActorScene mScene{{{"Hero", 0.5f, {}, {}, ""}}};
};

// One call of a timer's callable. Both times are milliseconds, as the callable receives them,
// although timers are started and read in seconds.
struct Firing {
    uint32_t frame;
    float remaining;
    float previous;
};

// Target of logFiring. The test sets mFrame itself before it updates the world, so each firing is
// stamped with the frame it happened in.
struct FiringLog {
    uint32_t mFrame = 0;
    std::vector<Firing> mFirings;
};

// Recovers the log from the untyped target pointer. The FiringLog must therefore outlive the
// timer, or at least its last tick.
void logFiring(TimerCallback* callback, CTimer*, float remaining, float previous)
{
    auto* log = static_cast<FiringLog*>(callback->mpTarget);
    log->mFirings.push_back({log->mFrame, remaining, previous});
}

} // namespace

// Runs one timer per case and compares its calls with a list. For 1.5 s at 0.5 s a frame the time
// left goes 1500, 1000, 500, 0 ms, so the call comes in frame 3 with 0 left and 500 before.
// Reaching exactly zero is enough to fire.
TEST_F(SmallStateTest, TimersCountTheGameDeltaOncePerFrame)
{
    struct Case {
        const char* name;
        bool wholeMilliseconds;
        bool paused;
        bool early;
        float seconds;
        float delta;
        uint32_t frames;
        std::vector<Firing> firings;
        float remainingAtEnd; // seconds
    };
    // The two modes part on the same input. From 15.625 ms, whole milliseconds give 8.625, 1.625,
    // -5.375 and fire in frame 3; the exact delta gives 7.8125, 0, -7.8125 and fires in frames 2
    // and 3. A callable that neither restarts nor stops its timer is called again below zero.
    const Case cases[] = {
        {"fires in the third frame", false, false, false, 1.5f, 0.5f, 3, {{3, 0.0f, 500.0f}}, 0.0f},
        {"an idle callable fires every later frame", false, false, false, 1.0f, 0.5f, 4,
         {{2, 0.0f, 500.0f}, {3, -500.0f, 0.0f}, {4, -1000.0f, -500.0f}}, -1.0f},
        {"early timers count in phase 3 the same way", false, false, true, 1.5f, 0.5f, 3, {{3, 0.0f, 500.0f}},
         0.0f},
        // 7.8125 ms of game delta are 7 whole milliseconds.
        {"whole milliseconds subtract the integer delta", true, false, false, 0.015625f, 0.0078125f, 3,
         {{3, -5.375f, 1.625f}}, -0.005375f},
        {"fractional milliseconds subtract the exact delta", false, false, false, 0.015625f, 0.0078125f, 3,
         {{2, 0.0f, 7.8125f}, {3, -7.8125f, 0.0f}}, -0.0078125f},
        {"paused timers do not move", false, true, false, 1.5f, 0.5f, 5, {}, 1.5f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CActor* actor = spawn();
        auto* timer = add<CTimer>(actor);
        ASSERT_NE(timer, nullptr);
        FiringLog log;
        // Both states are set before the start and must survive it: the paused case would
        // otherwise count down and fire.
        timer->setEarly(test.early);
        timer->setPaused(test.paused);
        if (test.wholeMilliseconds)
            timer->startWholeMilliseconds({&log, 0, &logFiring}, test.seconds);
        else
            timer->start({&log, 0, &logFiring}, test.seconds);
        // The loop counter is the log's own frame number, counted from 1, so the callable sees the
        // current frame without being told.
        for (log.mFrame = 1; log.mFrame <= test.frames; ++log.mFrame) {
            mScene.advance(test.delta);
            updateWorld();
        }
        // Stops here on a wrong count, since the loop below indexes both lists with the expected
        // size.
        ASSERT_EQ(log.mFirings.size(), test.firings.size());
        for (size_t i = 0; i < test.firings.size(); ++i) {
            EXPECT_EQ(log.mFirings[i].frame, test.firings[i].frame) << i;
            EXPECT_NEAR(log.mFirings[i].remaining, test.firings[i].remaining, 1e-3f) << i;
            EXPECT_NEAR(log.mFirings[i].previous, test.firings[i].previous, 1e-3f) << i;
        }
        // The frame has already been ticked by updateWorld(), so this read takes nothing further
        // off. It returns seconds: -1.0 here matches the -1000 ms of the last firing in the idle
        // case.
        EXPECT_NEAR(timer->getRemaining(), test.remainingAtEnd, 1e-6f);
        EXPECT_EQ(timer->mState & CTimer::kPaused, test.paused ? CTimer::kPaused : 0u);
        // The timer still points at log, and one that has run out keeps firing, so the actor goes
        // together with its timer before log leaves scope.
        freeComponentNow(actor);
    }
}

// Timers due in the same frame fire phase by phase, the early ones first,
// and within a phase in the order the pool holds them, whichever order
// they were started in; a paused one among them stays out.
TEST_F(SmallStateTest, TimersDueTogetherFireEarlyFirstThenInPoolOrder)
{
    CActor* actor = spawn();
    struct Timed {
        bool early;
        bool paused;
        uint64_t word;
    };
    // Words 2 and 5 are early, 1 and 4 are late, and 3 is paused and must not show up. The words
    // identify the timers in the recorded order.
    const Timed timed[] = {{false, false, 1}, {true, false, 2}, {false, true, 3}, {false, false, 4}, {true, false, 5}};
    std::vector<CTimer*> timers;
    for (const Timed& entry : timed) {
        auto* timer = add<CTimer>(actor);
        ASSERT_NE(timer, nullptr);
        timer->setEarly(entry.early);
        timer->setPaused(entry.paused);
        timers.push_back(timer);
    }
    std::vector<uint64_t> order;
    // Captures nothing, so it converts to a plain function pointer; the vector to fill arrives
    // through the callback's target instead.
    const TimerCallback::Invoke note = [](TimerCallback* callback, CTimer*, float, float) {
        static_cast<std::vector<uint64_t>*>(callback->mpTarget)->push_back(callback->mWord);
    };
    // Started from the last to the first, so the start order is no guide.
    for (size_t i = timers.size(); i-- > 0;)
        timers[i]->start({&order, timed[i].word, note}, 0.25f);
    // The expected order is read from the pool, not assumed from the creation order, so the test
    // holds however the pool hands out its slots.
    const ComponentType* type = getComponentType(CTimer::sTypeIndex);
    ASSERT_NE(type, nullptr);
    // The pool's order: the used part of the slot list, front to back.
    std::vector<uint64_t> early;
    std::vector<uint64_t> late;
    // The used slots lie at the back of the slot list, from firstUsedPosition() up to the
    // capacity. An entry is a slot number that instanceAt() turns into the component.
    for (uint32_t position = type->firstUsedPosition(); position < type->capacity(); ++position) {
        for (size_t i = 0; i < timers.size(); ++i) {
            // Passes over slots that hold some other timer, and over the paused one.
            if (type->instanceAt(type->mpSlotList[position]) != timers[i] || timed[i].paused)
                continue;
            (timed[i].early ? early : late).push_back(timed[i].word);
        }
    }
    std::vector<uint64_t> expected = early;
    expected.insert(expected.end(), late.begin(), late.end());
    // Five timers less the paused one. Without this check a walk that found nothing would agree
    // with an update that fired nothing.
    ASSERT_EQ(expected.size(), 4u);

    // The delta equals the time each timer was started with, so the unpaused ones reach zero in
    // this same frame.
    mScene.advance(0.25f);
    updateWorld();
    EXPECT_EQ(order, expected);
    freeComponentNow(actor);
}

// getRemaining() itself ticks the timer when the frame has moved on, and the timer remembers that
// it did. Whichever comes first in a frame, the read or the world update, takes the delta off; the
// other finds it done. Two advances of 0.25 s thus leave 0.5 s of 1.0.
TEST_F(SmallStateTest, GetRemainingTicksAtMostOncePerFrame)
{
    CActor* actor = spawn();
    auto* timer = add<CTimer>(actor);
    FiringLog log;
    timer->start({&log, 0, &logFiring}, 1.0f);
    EXPECT_FLOAT_EQ(timer->getRemaining(), 1.0f); // the starting frame does not count
    mScene.advance(0.25f);
    EXPECT_FLOAT_EQ(timer->getRemaining(), 0.75f);
    EXPECT_FLOAT_EQ(timer->getRemaining(), 0.75f);
    updateWorld(); // already ticked in this frame
    EXPECT_FLOAT_EQ(timer->getRemaining(), 0.75f);
    mScene.advance(0.25f);
    updateWorld();
    EXPECT_FLOAT_EQ(timer->getRemaining(), 0.5f);
    EXPECT_TRUE(log.mFirings.empty());
}

// Follows the stored milliseconds through each setter. The rule is that the time left does not
// exceed the duration: a larger time left raises the duration, a smaller one leaves it alone, and
// a new duration resets both.
TEST_F(SmallStateTest, TimerSettersKeepDurationAndTimeLeftConsistent)
{
    CActor* actor = spawn();
    auto* timer = add<CTimer>(actor);
    FiringLog log;
    timer->setEarly(true);
    // Comes first so that the whole milliseconds flag is set and the plain start below has
    // something to clear.
    timer->startWholeMilliseconds({&log, 7, &logFiring}, 2.0f);
    timer->start({&log, 7, &logFiring}, 2.0f); // keeps early, clears whole milliseconds
    EXPECT_NE(timer->mState & CTimer::kEarly, 0u);
    EXPECT_EQ(timer->mState & CTimer::kWholeMilliseconds, 0u);
    EXPECT_EQ(timer->mCallback.mWord, 7u);

    timer->setRemaining(3.0f); // grows the duration
    EXPECT_FLOAT_EQ(timer->mRemainingMs, 3000.0f);
    EXPECT_FLOAT_EQ(timer->mDurationMs, 3000.0f);
    timer->setRemaining(1.0f); // the duration stays
    EXPECT_FLOAT_EQ(timer->mRemainingMs, 1000.0f);
    EXPECT_FLOAT_EQ(timer->mDurationMs, 3000.0f);
    // Goes back to the grown duration of 3000 ms, not to the 2 s given at the start.
    timer->restart();
    EXPECT_FLOAT_EQ(timer->mRemainingMs, 3000.0f);
    timer->setDuration(0.5f);
    EXPECT_FLOAT_EQ(timer->mRemainingMs, 500.0f);
    EXPECT_FLOAT_EQ(timer->mDurationMs, 500.0f);

    // Nothing left: the callable runs at once; the time left stays.
    timer->setRemaining(0.0f);
    // The second call still reports 500 ms as the previous time, which shows that the call with
    // zero before it did not store its value. Here -0.25 s reaches the callable as -250 ms.
    timer->setRemaining(-0.25f);
    ASSERT_EQ(log.mFirings.size(), 2u);
    EXPECT_FLOAT_EQ(log.mFirings[1].remaining, -250.0f);
    EXPECT_FLOAT_EQ(log.mFirings[1].previous, 500.0f);
    EXPECT_FLOAT_EQ(timer->mRemainingMs, 500.0f);
    timer->setEarly(false);
    EXPECT_EQ(timer->mState & CTimer::kEarly, 0u);
}

TEST_F(SmallStateTest, TimersPendingDestroyDoNotTick)
{
    CActor* actor = spawn();
    auto* timer = add<CTimer>(actor);
    FiringLog log;
    timer->start({&log, 0, &logFiring}, 0.1f);
    timer->destroy(0);
    mScene.advance(0.5f);
    // Called directly, so the refusal has to come from the timer itself and not from the update
    // that would visit it.
    timer->tick();
    EXPECT_TRUE(log.mFirings.empty());
    // Reads the field and not getRemaining(), which could tick the timer on its own.
    EXPECT_FLOAT_EQ(timer->mRemainingMs, 100.0f);
}

// The link keeps a handle with a serial number, not a plain pointer, so freeing the owner leaves
// nothing dangling.
TEST_F(SmallStateTest, OwnerIsHeldWeakly)
{
    CActor* projectile = spawn();
    CActor* owner = spawn();
    auto* link = add<COwner>(projectile);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getOwner(), nullptr);
    link->setOwner(owner);
    EXPECT_EQ(link->getOwner(), owner);
    freeComponentNow(owner);
    // This call has to come before the two handle checks: looking up a freed owner is what resets
    // the handle.
    EXPECT_EQ(link->getOwner(), nullptr);
    EXPECT_EQ(link->mOwner.target(), nullptr); // the stale handle is cleared
    EXPECT_EQ(link->mOwner.serial(), kInvalidSerial);
    // Null is a valid argument and leaves the link without an owner.
    link->setOwner(nullptr);
    EXPECT_EQ(link->getOwner(), nullptr);
}

// Covers the lookups by team number first, then the predicates that work on bare numbers and need
// no component.
TEST_F(SmallStateTest, TeamsAndTheirPredicates)
{
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    // Asked before a team component exists, so the lookup must cope with finding none.
    EXPECT_EQ(CTeam::findTeamZero(), nullptr);
    auto* neutral = add<CTeam>(level);
    auto* red = add<CTeam>(level);
    ASSERT_TRUE(neutral && red);
    // A new component starts at 255, which counts as no real team, until setTeam() is called.
    EXPECT_EQ(neutral->mTeam, 255);
    neutral->setTeam(0);
    red->setTeam(3);
    EXPECT_EQ(CTeam::findTeamZero(), neutral);
    // A negative number means no team and matches nothing.
    EXPECT_EQ(CTeam::findByTeam(-1), nullptr);
    EXPECT_EQ(CTeam::findByTeam(3), red);
    red->destroy(0);
    EXPECT_EQ(CTeam::findByTeam(3), nullptr); // pending destroy counts as gone

    struct Case {
        int32_t a, b;
        bool same, hostile;
    };
    // A negative number on either side is neither same nor hostile, so one predicate is not the
    // negation of the other. Hostility needs two different numbers from zero up; team 0 takes part
    // in it although it is not a real team.
    const Case pairs[] = {{3, -1, false, false}, {-1, 3, false, false}, {3, 3, true, false}, {3, 4, false, true},
                          {0, 254, false, true}};
    for (const Case& test : pairs) {
        EXPECT_EQ(CTeam::isSameTeam(test.a, test.b), test.same) << test.a << "," << test.b;
        EXPECT_EQ(CTeam::isHostileTeam(test.a, test.b), test.hostile) << test.a << "," << test.b;
    }
    // Real teams run from 1 to 254. These four values lie just outside that range or beyond it.
    for (int32_t team : {0, 255, -1, 256})
        EXPECT_FALSE(CTeam::isRealTeam(team)) << team;
    for (int32_t team : {1, 254})
        EXPECT_TRUE(CTeam::isRealTeam(team)) << team;
}

// Fills tables of 5, 24, 26 and 60 entries through their common base class, then asks each for one
// key more. The full table must answer null, keep its count and leave the stored values as they
// were.
TEST(VariableTables, EachFormHoldsItsCapacityAndRefusesOneMore)
{
    Kiv::Testing::LogCapture log;
    VariableTable<5> shot;
    ScriptMemoryTable script;
    VariableTable<26> buff;
    VariableTable<60> level;
    for (BehaviorMemory* table : std::vector<BehaviorMemory*>{&shot, &script, &buff, &level}) {
        const uint32_t capacity = table->capacity();
        for (uint32_t key = 1; key <= capacity; ++key) {
            void* value = table->find(key, true);
            ASSERT_NE(value, nullptr) << capacity << " " << key;
            // Fills the whole value with its key. The largest key is 60, so it fits in a byte and
            // each value in a table has its own pattern.
            std::memset(value, int(key), BehaviorMemory::kValueSize);
        }
        // Starts as true so that the check below proves find() wrote false on the refusal, and did
        // not just leave the flag untouched.
        bool created = true;
        EXPECT_EQ(table->find(capacity + 1, true, &created), nullptr) << capacity;
        EXPECT_FALSE(created);
        EXPECT_EQ(table->count(), capacity);
        // Nothing was written past the table: every value is still its own.
        const BehaviorMemory::List list = table->list();
        ASSERT_EQ(list.mCount, capacity);
        for (uint32_t i = 0; i < capacity; ++i) {
            EXPECT_EQ(list.mEntries[i].mKey, i + 1);
            // Byte 15 is the last of the 16. It would carry a foreign key if a neighbouring value
            // overlapped this one, and the key check above it shows that entries are listed in the
            // order they were created.
            EXPECT_EQ(static_cast<uint8_t*>(list.mEntries[i].mpValue)[15], uint8_t(i + 1));
        }
        EXPECT_EQ(table->valueSize(), 16u);
    }
    EXPECT_EQ(shot.capacity(), 5u);
    EXPECT_EQ(ScriptMemoryTable::kCapacity, 24u);
}

// Two separate limits: 24 variables in one table, and a fixed number of tables in the pool. When
// the pool is full the result is null, and callers have to handle that.
TEST_F(SmallStateTest, ScriptMemoryHoldsTwentyFourAndIsMadeOnlyWhileThePoolHasRoom)
{
    CActor* actor = spawn();
    BehaviorMemory* memory = getOrAddScriptMemory(actor);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->capacity(), 24u);
    Kiv::Testing::LogCapture log;
    for (uint32_t key = 1; key <= 24; ++key)
        ASSERT_NE(memory->find(key, true), nullptr);
    EXPECT_EQ(memory->find(25, true), nullptr);

    // Fill the pool: a further actor gets no table, and nothing is made.
    const ComponentType* type = getComponentType(CScriptMemory::sTypeIndex);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->capacity(), 2057u);
    // A single level takes the filler tables, so filling the pool does not need an actor for each
    // of them.
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    // The ASSERT also ends the loop: a failed creation leaves used() unchanged, and the condition
    // would then stay true for good.
    while (type->used() < type->capacity())
        ASSERT_NE(add<CScriptMemory>(level), nullptr);
    CActor* late = spawn();
    EXPECT_EQ(getOrAddScriptMemory(late), nullptr);
    EXPECT_EQ(findScriptMemory(late), nullptr);
    EXPECT_EQ(late->firstChild() ? findChild<CScriptMemory>(late) : nullptr, nullptr);
    EXPECT_EQ(getOrAddScriptMemory(actor), memory); // an existing table is still found
}

// One CActorSet holds eight actors, and a ninth needs a further set chained below it as a child.
// With the pool full that child cannot be made, so the add must leave the existing set as it was.
TEST_F(SmallStateTest, ActorSetLeavesTheActorOutWhenItsPoolIsFull)
{
    CActor* holder = spawn();
    auto* set = add<CActorSet>(holder);
    ASSERT_NE(set, nullptr);
    std::vector<CActor*> actors;
    for (int i = 0; i < 9; ++i)
        actors.push_back(spawn());
    // Exactly fills the first set, so that the next add is the one that needs a new component.
    for (int i = 0; i < 8; ++i)
        set->add(actors[i]);

    const ComponentType* type = getComponentType(CActorSet::sTypeIndex);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->capacity(), 1024u);
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    std::vector<CActorSet*> filler;
    // The sets already in use count towards the capacity, and the fillers are remembered so that
    // one can be given back later.
    while (type->used() < type->capacity())
        filler.push_back(add<CActorSet>(level));

    set->add(actors[8]);
    EXPECT_EQ(set->getCount(), 8u);
    // No half-made link may remain: the set has no child, and index 8 answers null.
    EXPECT_EQ(findChild<CActorSet>(set), nullptr);
    EXPECT_EQ(set->get(8), nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(set->get(i), actors[i]) << i;

    // With room again the chain grows.
    freeComponentNow(filler.back());
    set->add(actors[8]);
    EXPECT_EQ(set->getCount(), 9u);
    EXPECT_EQ(set->get(8), actors[8]);
}
