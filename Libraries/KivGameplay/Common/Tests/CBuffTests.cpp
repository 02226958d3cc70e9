// The buff component: stacks, reapplies, the countdown and its stacking
// rules, time-outs, the end, the relays of game events and component
// messages, the variable table and the definition's scripts.
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/ScriptTrigger.h"
#include "KivGameplay/Common/Components/BuffGameEvents.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/HandledEvents.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Tests/BuffWorld.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace BuffWorld;
using Kiv::Testing::BuffRecorder;

namespace {

using Names = std::vector<std::string>;

// Shared helpers over the buff world: reading the recorded arguments of one buff, advancing time
// in fixed steps and publishing deaths with one argument list. The duration-block fixture further
// down derives from it to reuse them.
class BuffTest : public BuffWorldTest {
public:
    // The argument words of one event of the buff, in order.
    static std::vector<int64_t> argumentsOf(const CBuff* buff, uint32_t hash)
    {
        // The recorder keeps arguments as unsigned words, so they are turned back into signed ones
        // here. A loss of four stacks then compares as -4 and not as a huge positive number.
        std::vector<int64_t> arguments;
        for (const auto& seen : BuffRecorder::log()) {
            if (seen.mpBuff == buff && seen.mHash == hash)
                arguments.push_back(static_cast<int64_t>(seen.mArgument));
        }
        return arguments;
    }

    // Frames of 0.5 s until `seconds` have passed.
    void run(float seconds)
    {
        // The step is fixed, so a time that is not a multiple of 0.5 is rounded up: run(1.0f)
        // makes two frames, at t = 0 and t = 0.5, and run(0.7f) would also make two. The small
        // tolerance keeps float error in t from adding a frame.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.5f)
            frame(0.5f);
    }

    // The death events carry victim, killer, an integer, a float and a pointer. The explicit types
    // keep this argument list the same as the one logDeath publishes for its nested death.
    static void publishDeath(uint32_t event, CActor* victim, CActor* killer)
    {
        Kiv::Base::gGameEventBus.publish(event, victim, killer, int32_t(3), 1.0f, static_cast<const void*>(nullptr));
    }
};

} // namespace

// The initial stacks are part of the making of the buff: nine requested stacks of kPlain become
// five, and no onStacksChanged is seen for them. The onReceiveBuff in the list is the announcement
// of the buff to itself.
TEST_F(BuffTest, StartCapsTheRequestedStacksAndRaisesOnlyOnApply)
{
    struct Case {
        const char* buff;
        int32_t stacks;
        uint32_t expected;
    };
    // Each row uses another buff name, so no apply turns into a reapply of an earlier row's buff.
    // The last row shows that a buff kept at zero may start there.
    const Case cases[] = {{kPlain, 9, 5}, {kMine, 2, 2}, {kKeep, 0, 0}};
    for (const Case& c : cases) {
        BuffRecorder::reset();
        CBuff* buff = apply(mpHero, c.buff, c.stacks);
        ASSERT_NE(buff, nullptr) << c.buff;
        EXPECT_EQ(buff->getStackCount(), c.expected) << c.buff;
        EXPECT_EQ(BuffRecorder::names(buff), (Names{"onApply", "onReceiveBuff"})) << c.buff;
    }
}

// Two numbers are compared for a reapply: the change really made to the stacks, sent with
// onStacksChanged, and the change given in the reapply record. They differ at the maximum, where
// nothing changes but the record still holds the full request.
TEST_F(BuffTest, ReapplyClampsTheChangeAndReportsItToTheHandlers)
{
    struct Case {
        const char* name;
        const char* buff;
        int32_t initial;
        int32_t delta;
        uint32_t stacks;
        std::vector<int64_t> changes;
        int32_t reported;
        bool active;
    };
    // The record's change is limited downwards but not upwards. With 5 stacks and +3 the count
    // stays 5, no change event is raised and the record says 3; with 4 stacks and -10 both the
    // event and the record say -4.
    const Case cases[] = {
        {"at the maximum", kPlain, 5, 3, 5, {}, 3, true},
        {"below the maximum", kPlain, 2, 2, 4, {2}, 2, true},
        {"past zero, removed there", kPlain, 4, -10, 0, {-4}, -4, false},
        {"past zero, kept", kKeep, 4, -10, 0, {-4}, -4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows share a buff name. Ending the buff left by the previous row makes the next
        // apply create a new one; an ended buff is not reapplied, even before the sweep takes it.
        buffsOf(mpHero)->cancelByTag(tagOf(c.buff));
        CBuff* buff = apply(mpHero, c.buff, c.initial);
        ASSERT_NE(buff, nullptr);
        // Drops the events of the first apply, so the stack changes collected below belong to the
        // reapply alone.
        BuffRecorder::reset();
        int32_t reported = 0;
        float duration = 0.0f;
        BuffRecorder::hook() = [&](CBuff*, uint32_t hash, uint64_t argument) {
            if (hash != BuffEvents::kOnReapply)
                return;
            // The argument word is the address of the reapply record. Its values are copied out
            // while the event runs, and the pointer is not kept.
            const auto* record = reinterpret_cast<const BuffReapplyRecord*>(static_cast<uintptr_t>(argument));
            reported = record->mStackChange;
            duration = record->mNewDuration;
        };
        // Starts as true so that the false expected below must have been written by the apply.
        bool created = true;
        CBuff* again = apply(mpHero, c.buff, c.delta, 7.0f, nullptr, &created);
        EXPECT_FALSE(created);
        // A reapply that ends the buff returns null, unlike a first apply whose buff is cancelled
        // in its own onApply. The kept buff at zero stacks is still returned.
        EXPECT_EQ(again, c.active ? buff : nullptr);
        EXPECT_EQ(buff->getStackCount(), c.stacks);
        EXPECT_EQ(argumentsOf(buff, BuffEvents::kOnStacksChanged), c.changes);
        // Repeats the lower limit by hand: for 4 stacks and -10, -10 is below -4, so -4 is
        // expected; for 5 stacks and +3 the request passes unchanged.
        EXPECT_EQ(reported, c.delta < -c.initial ? -c.initial : c.delta);
        EXPECT_EQ(duration, 7.0f);
        EXPECT_EQ(buff->isActive(), c.active);
        EXPECT_EQ(buff->getAppliedStacks(), 0); // cleared after the reapply
        EXPECT_EQ(buff->getDuration(), -1.0f);  // time is the handlers' business
    }
}

// The stack delta is readable on the buff during onStacksChanged and is zero again afterwards, so
// the hook has to sample it while the event runs.
TEST_F(BuffTest, StackChangesStayWithinZeroAndTheMaximum)
{
    CBuff* buff = apply(mpHero, kKeep, 3);
    ASSERT_NE(buff, nullptr);
    int32_t deltaSeen = 0;
    BuffRecorder::hook() = [&](CBuff* b, uint32_t hash, uint64_t) {
        if (hash == BuffEvents::kOnStacksChanged)
            deltaSeen = b->getStackDelta();
    };
    // 3 + 10 is cut to the maximum of 5, which makes the real change 2. Handlers see that 2 and
    // not the requested 10.
    buff->addStacks(10);
    EXPECT_EQ(buff->getStackCount(), 5u);
    EXPECT_EQ(deltaSeen, 2);
    EXPECT_EQ(buff->getStackDelta(), 0); // only while the event runs
    BuffRecorder::reset();
    buff->addStacks(1); // at the maximum: nothing
    buff->addStacks(0);
    EXPECT_TRUE(BuffRecorder::log().empty());
    // Five stacks minus seven stop at zero, so the event carries -5. The count is unsigned, and
    // without the lower limit it would wrap to a huge value.
    buff->removeStacks(7);
    EXPECT_EQ(buff->getStackCount(), 0u);
    EXPECT_EQ(argumentsOf(buff, BuffEvents::kOnStacksChanged), (std::vector<int64_t>{-5}));
    EXPECT_TRUE(buff->isActive()); // kept at zero

    // The same calls on a buff that is removed at zero: reaching zero ends it, while removing
    // nothing from two stacks leaves it alone.
    CBuff* plain = apply(mpHero, kPlain, 2);
    plain->removeStacks(0); // still two: stays
    EXPECT_TRUE(plain->isActive());
    plain->removeStacks(2);
    EXPECT_FALSE(plain->isActive());
}

// What happens when the time runs out depends on the buff's stacking rule: lose one stack and
// restart, gain one, lose all of them, or end. The table follows each rule second by second, with
// two frames to a second.
TEST_F(BuffTest, CountdownRulesOverTime)
{
    struct Case {
        const char* name;
        const char* buff;
        int32_t stacks;
        float duration;
        // Stacks and activity after each second.
        std::vector<uint32_t> stacksBySecond;
        std::vector<bool> activeBySecond;
        bool infiniteAtEnd;
    };
    // In the decay row 3 stacks of 2 s drop after seconds 2, 4 and 6, and the buff ends with the
    // last one. The grow row gains a stack a second up to 3 and then becomes infinite. The drop
    // row loses its 4 stacks at 1.5 s, seen after second 2, and lives on without a time limit.
    const Case cases[] = {
        {"decay", kDecay, 3, 2.0f, {3, 2, 2, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 0, 0}, false},
        {"grow", kGrow, 1, 1.0f, {2, 3, 3, 3}, {1, 1, 1, 1}, true},
        {"drop all", kDrop, 4, 1.5f, {4, 0, 0}, {1, 1, 1}, true},
        {"plain end", kKeep, 2, 1.0f, {0, 0}, {0, 0}, false},
        {"infinite", kKeep, 2, -1.0f, {2, 2, 2}, {1, 1, 1}, true},
        // A time that is not a number (a half float from a peer can carry
        // one) is no time left, not a countdown that never ends.
        {"not a number", kKeep, 2, std::numeric_limits<float>::quiet_NaN(), {0, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBuff* buff = apply(mpFoe, c.buff, c.stacks, c.duration);
        ASSERT_NE(buff, nullptr);
        // An ended buff leaves the list, and the pool, in the frame it ends.
        const uint64_t id = getWorldId(buff);
        // The buff is looked up again by its world id after each second, because the old pointer
        // may refer to a slot already given back to the pool. A failed lookup counts as zero
        // stacks and inactive, and ends the row.
        for (size_t second = 0; second < c.stacksBySecond.size(); ++second) {
            run(1.0f);
            buff = buffsOf(mpFoe)->findByNetId(id);
            EXPECT_EQ(buff ? buff->getStackCount() : 0u, c.stacksBySecond[second]) << "after second " << second + 1;
            EXPECT_EQ(buff != nullptr, c.activeBySecond[second]) << "after second " << second + 1;
            if (!buff)
                break;
        }
        if (buff) {
            EXPECT_EQ((getWorldFlags(buff) & CBuff::kFlagInfinite) != 0, c.infiniteAtEnd);
            // Survivors are ended by hand, since kKeep appears in several rows and a living one
            // would be reapplied by the next row.
            buff->cancel();
        }
        frame(0.5f); // the sweep
        EXPECT_EQ(buffsOf(mpFoe)->getCount(), 0u);
    }
}

// Infinite time at the maximum is a state that the update can take back. After a stack is lost,
// the next 0.5 s frame restores the full 1.0 s and also counts itself, leaving 0.5 s; the frame
// after that runs out and brings the third stack back.
TEST_F(BuffTest, AGrownBuffCountsDownAgainOnceItLosesAStack)
{
    CBuff* buff = apply(mpHero, kGrow, 3, 1.0f);
    ASSERT_NE(buff, nullptr);
    run(1.0f);
    EXPECT_NE(getWorldFlags(buff) & CBuff::kFlagInfinite, 0u); // at the maximum
    buff->removeStacks(1);
    run(0.5f); // the update makes it finite again with the full duration
    EXPECT_EQ(getWorldFlags(buff) & CBuff::kFlagInfinite, 0u);
    EXPECT_FLOAT_EQ(buff->getRemaining(), 0.5f);
    run(0.5f);
    EXPECT_EQ(buff->getStackCount(), 3u);
}

// The time-out event is raised before the stacking rule acts, and the rule is skipped if a handler
// has given time. Otherwise this decaying buff would fall from 3 to 2 stacks. The total follows
// the new time from 1.0 to 4.0, and the frame that timed out takes nothing from it.
TEST_F(BuffTest, ATimeOutHandlerThatGivesTimeKeepsTheBuff)
{
    CBuff* buff = apply(mpHero, kDecay, 3, 1.0f);
    ASSERT_NE(buff, nullptr);
    BuffRecorder::hook() = [](CBuff* b, uint32_t hash, uint64_t) {
        if (hash == BuffEvents::kOnTimeOut)
            b->setRemaining(4.0f);
    };
    run(1.0f);
    EXPECT_TRUE(buff->isActive());
    EXPECT_EQ(buff->getStackCount(), 3u);
    EXPECT_EQ(buff->getRemaining(), 4.0f);
    EXPECT_EQ(buff->getDuration(), 4.0f);
}

// Cancelling raises onCancel and then onEnd, and the further calls to cancel or end add no events.
// The stacks are already cleared when onEnd runs.
TEST_F(BuffTest, TheEndIsSeenWithNoStacksAndOnlyOnce)
{
    CBuff* buff = apply(mpHero, kKeep, 4);
    ASSERT_NE(buff, nullptr);
    BuffRecorder::reset();
    buff->cancel();
    buff->cancel();
    buff->end();
    buff->raiseEvent(BuffEvents::kOnApply, 0, true); // guarded: nothing on an ended buff
    // An assertion that stops the test, because the next line indexes the second log entry and
    // needs it to exist.
    ASSERT_EQ(BuffRecorder::names(buff), (Names{"onCancel", "onEnd"}));
    EXPECT_EQ(BuffRecorder::log()[1].mStacks, 0u);
}

// Handlers may change the table they are being called from. The first one adds many events and one
// more handler to the event being raised, and the raise must still find the second and the third
// in order. The third ends the buff, so neither the handler behind it nor the late one runs.
TEST_F(BuffTest, TheGuardedRaiseStopsAfterAnEndAndToleratesNewHandlers)
{
    CBuff* buff = apply(mpHero, kKeep, 1);
    ASSERT_NE(buff, nullptr);
    // Static because the handlers are passed as plain function pointers, and a lambda that
    // captures a local cannot become one. It keeps its contents between runs in one process, hence
    // the clear.
    static std::vector<std::string> calls;
    calls.clear();
    const auto subscriber = [](LocalEventHandler*, Component* owner, uint32_t*, void*) {
        calls.push_back("subscriber");
        auto* self = static_cast<CBuff*>(owner);
        // Enough new events to move the table's lists.
        for (uint32_t hash = 1; hash < 40; ++hash)
            self->mEvents.subscribe(hash * 0x05f5e0ffu, LocalEventHandler::make(nullptr, 0, nullptr));
        // Added to the very list that is being walked, behind the handler that ends the buff.
        self->mEvents.subscribe(77, LocalEventHandler::make(nullptr, 0, [](LocalEventHandler*, Component*,
                                                                           uint32_t*, void*) {
                                                             calls.push_back("late");
                                                         }));
    };
    const auto second = [](LocalEventHandler*, Component*, uint32_t*, void*) { calls.push_back("second"); };
    const auto ender = [](LocalEventHandler*, Component* owner, uint32_t*, void*) {
        calls.push_back("ender");
        static_cast<CBuff*>(owner)->end();
    };
    buff->mEvents.subscribe(77, LocalEventHandler::make(nullptr, 0, subscriber));
    buff->mEvents.subscribe(77, LocalEventHandler::make(nullptr, 0, second));
    buff->mEvents.subscribe(77, LocalEventHandler::make(nullptr, 0, ender));
    buff->mEvents.subscribe(77, LocalEventHandler::make(nullptr, 0, second));
    // The last argument asks for the guarded raise, which checks that the buff is still active
    // between handlers.
    buff->raiseEvent(77, 0, true);
    EXPECT_EQ(calls, (Names{"subscriber", "second", "ender"}));
}

// Events a buff's table takes handlers for are noted for good (the buff's
// end does not forget them); events no buff listens for are not, whatever
// their hash.
TEST_F(BuffTest, EventsWithHandlersAreNotedAsMaybeHandled)
{
    // Notes outlast the buffs that caused them, so these names must not be subscribed elsewhere in
    // the process. The first check below relies on nobody having taken the event before.
    const uint32_t taken = Kiv::Base::hashFnv1a("HandledEventsTest_Taken");
    const uint32_t twice = Kiv::Base::hashFnv1a("HandledEventsTest_Twice");
    const uint32_t never = Kiv::Base::hashFnv1a("HandledEventsTest_Never");
    EXPECT_FALSE(HandledEvents::mayBeHandled(taken));
    CBuff* buff = apply(mpHero, kKeep, 1);
    CBuff* other = apply(mpFoe, kKeep, 1);
    ASSERT_TRUE(buff && other);
    const auto nothing = [](LocalEventHandler*, Component*, uint32_t*, void*) {};
    buff->mEvents.subscribe(taken, LocalEventHandler::make(nullptr, 0, nothing));
    buff->mEvents.subscribe(twice, LocalEventHandler::make(nullptr, 0, nothing));
    other->mEvents.subscribe(twice, LocalEventHandler::make(nullptr, 0, nothing));
    buff->end();
    struct Case {
        const char* name;
        uint32_t hash;
        bool handled;
    };
    // The lookup goes by the whole hash, not by a shared bit as the event masks of the sets do:
    // the value right next to a taken one is still unhandled.
    const Case cases[] = {
        {"taken by one buff, which ended", taken, true},
        {"taken by two buffs", twice, true},
        {"never taken", never, false},
        {"next to a taken hash", taken + 1, false},
        {"the largest hash", 0xffffffffu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HandledEvents::mayBeHandled(c.hash), c.handled);
    }
    // The hash 0 (the table's empty mark) is kept apart.
    HandledEvents::note(0);
    // Zero marks an empty slot in the table, so noting it there would be the same as noting
    // nothing. It has to be remembered separately to be reported.
    EXPECT_TRUE(HandledEvents::mayBeHandled(0));
}

// Deaths reach buffs on any actor, but only a buff whose own bearer died is cancelled, and a
// persistent one is spared even then. The foe's buff hears both events and stays active.
TEST_F(BuffTest, TheBearersDeathCancelsUnlessPersistent)
{
    CBuff* plain = apply(mpHero, kKeep, 1);
    CBuff* persistent = apply(mpHero, kPersist, 1);
    CBuff* foes = apply(mpFoe, kKeep, 1);
    ASSERT_TRUE(plain && persistent && foes);
    BuffRecorder::reset();
    // Both events are published in the order of a real death. The recorded order shows that the
    // cancel comes after onPostActorDeath, so handlers of both events still run on an active buff.
    publishDeath(BuffGameEvents::kOnActorDeath, mpHero, mpFoe);
    publishDeath(BuffGameEvents::kOnPostActorDeath, mpHero, mpFoe);
    EXPECT_EQ(BuffRecorder::names(plain), (Names{"onActorDeath", "onPostActorDeath", "onCancel", "onEnd"}));
    EXPECT_EQ(BuffRecorder::names(persistent), (Names{"onActorDeath", "onPostActorDeath"}));
    EXPECT_EQ(BuffRecorder::names(foes), (Names{"onActorDeath", "onPostActorDeath"}));
    EXPECT_TRUE(persistent->isActive());
    EXPECT_TRUE(foes->isActive());
    // The death record: victim, killer, the hit kind.
    const auto& first = BuffRecorder::log()[0];
    const auto* record = reinterpret_cast<const DeathRecord*>(static_cast<uintptr_t>(first.mArgument));
    ASSERT_NE(record, nullptr);
}

// Game events come over the global bus and component messages are sent to the buff itself; both
// end up as events of the buff, in the order they were sent. The log is compared as one sequence.
TEST_F(BuffTest, GameEventsAndMessagesReachTheBuffsEvents)
{
    CBuff* buff = apply(mpHero, kKeep, 1);
    ASSERT_NE(buff, nullptr);
    BuffRecorder::reset();
    Kiv::Base::gGameEventBus.publish(BuffGameEvents::kOnLocalPlayerSet, mpHero);
    Kiv::Base::gGameEventBus.publish(BuffGameEvents::kOnMatchEnd, 2u, 0u);
    Kiv::Base::gGameEventBus.publish(BuffGameEvents::kOnPostMatchEnd, 2u, 0u);
    DamageRecord damage;
    // Pairs each damage message with the buff event it must raise. The order matters, as the
    // expected names are built by walking the same table.
    const struct {
        uint32_t message;
        const char* event;
    } relays[] = {
        {DamagePipeline::kMsgDealDamage, "onDealDamage"},
        {DamagePipeline::kMsgReceiveDamage, "onReceiveDamage"},
        {DamagePipeline::kMsgPostReceiveDamage, "onPostReceiveDamage"},
        {DamagePipeline::kMsgReceiveHeal, "onReceiveHeal"},
        {DamagePipeline::kMsgPreCalculateDamage, "onPreCalculateDamage"},
        {DamagePipeline::kMsgPostCalculateDamage, "onPostCalculateDamage"},
    };
    for (const auto& relay : relays)
        sendMessage(buff, relay.message, &damage);
    sendMessage(buff, 0x5bbd07fe, static_cast<void*>(nullptr)); // MsgBuffNotify
    sendMessage(buff, 0x5299078c, static_cast<Component*>(buff)); // MsgChargeUnavailable: the sender's tag
    Names expected = {"onLocalPlayerSet", "onMatchEnd", "onPostMatchEnd"};
    for (const auto& relay : relays)
        expected.push_back(relay.event);
    expected.push_back("onBuffNotify");
    expected.push_back("onChargeUnavailable");
    EXPECT_EQ(BuffRecorder::names(buff), expected);
    // Index 3 is the first relayed message, after the three bus events. The argument is the
    // address of the caller's record and not of a copy, so handlers work on the damage itself.
    EXPECT_EQ(BuffRecorder::log()[3].mArgument, reinterpret_cast<uintptr_t>(&damage));
    EXPECT_EQ(BuffRecorder::log().back().mArgument, getSlotTag(buff));

    // A destroyed buff hears nothing more.
    freeComponentNow(buff);
    // The hero has no other buff here, so the whole log must stay empty and not just the part of
    // the freed buff.
    BuffRecorder::reset();
    Kiv::Base::gGameEventBus.publish(BuffGameEvents::kOnLocalPlayerSet, mpHero);
    EXPECT_TRUE(BuffRecorder::log().empty());
}

// The parameters are entries of the variable table and are created on first write. If the table is
// full, a setter changes nothing and the getter reads zero, as for an absent parameter.
TEST_F(BuffTest, AFullVariableTableRefusesNewParameters)
{
    CBuff* buff = apply(mpHero, kKeep, 1);
    ASSERT_NE(buff, nullptr);
    // The apply made the seven parameters; fill the table with others.
    for (uint32_t hash : CBuff::kParameterHashes)
        EXPECT_TRUE(buff->mVariables.remove(hash));
    // The second argument of find asks for the entry to be created. The loop goes by the table's
    // count and not by the key, so it stops exactly at the capacity. The parameters were removed
    // first, as a setter would otherwise find its old entry and succeed.
    for (uint32_t key = 1; buff->mVariables.count() < BuffVariableTable::kCapacity; ++key)
        ASSERT_NE(buff->mVariables.find(key, true), nullptr);
    EXPECT_EQ(buff->mVariables.find(0xdeadbeef, true), nullptr);
    buff->setIntParam1(5);
    buff->setFloatParam2(1.5f);
    EXPECT_EQ(buff->getIntParam1(), 0);
    EXPECT_EQ(buff->getFloatParam2(), 0.0f);
    EXPECT_EQ(buff->mVariables.count(), 26u);
}

// A gated buff counts down only if its gate lets it. With the flag set and no gate function the
// 1.0 s stays untouched for a whole second; with a gate that returns true it runs out in the next
// one.
TEST_F(BuffTest, FlagChangesAreToldToTheBuffsChildren)
{
    CBuff* buff = apply(mpHero, kKeep, 1);
    ASSERT_NE(buff, nullptr);
    buff->setFlags(CBuff::kFlagGated, true);
    EXPECT_NE(getWorldFlags(buff) & CBuff::kFlagGated, 0u);
    buff->setRemaining(1.0f);
    run(1.0f); // gated without a gate: no countdown
    EXPECT_EQ(buff->getRemaining(), 1.0f);
    buff->mpfnGate = [](CBuff*) { return true; };
    // The id is read before the run, because the buff is freed during it and must not be touched
    // afterwards.
    const uint64_t id = getWorldId(buff);
    run(1.0f);
    EXPECT_EQ(buffsOf(mpHero)->findByNetId(id), nullptr); // ended and swept
}

// The ticker behaves as if its countdown began at zero. The first 0.25 s frame passes the
// boundary, leaving 0 - 0.25 + 1.0 = 0.75 and an elapsed time of 0; the second frame is the first
// to add to the elapsed time.
TEST_F(BuffTest, ThePeriodTickerCrossesABoundaryOnTheFirstUpdate)
{
    CBuff* buff = apply(mpHero, kKeep, 1);
    ASSERT_NE(buff, nullptr);
    buff->mPeriod = 1.0f;
    frame(0.25f);
    EXPECT_FLOAT_EQ(buff->mPeriodCountdown, 0.75f);
    EXPECT_EQ(buff->mPeriodElapsed, 0.0f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(buff->mPeriodElapsed, 0.25f);
}

// A key without a design record does not stop the apply: the buff is made, has no record, and
// still reports the key as its id.
TEST_F(BuffTest, TheDataKeyFindsTheDesignRecord)
{
    CBuffSet* set = buffsOf(mpHero);
    BuffApplyArgs args;
    // A kind that makes a new buff on each apply, so the second apply with the unknown key does
    // not land on the first buff.
    args.mpDescriptor = static_cast<const BuffDescriptor*>(findNamedDefinition(tagOf(kEach), "*AllBuffs*"));
    bool created = false;
    args.mDataKey = Kiv::Base::hashFnv1a("BuffHero"); // a record of definition pool 0
    CBuff* found = set->applyBuff(created, args);
    args.mDataKey = 0x1234;
    CBuff* missing = set->applyBuff(created, args);
    ASSERT_TRUE(found && missing);
    EXPECT_NE(found->mpDataRecord, nullptr);
    EXPECT_NE(found->mpDataAux, nullptr);
    EXPECT_EQ(found->getId(), Kiv::Base::hashFnv1a("BuffHero"));
    EXPECT_EQ(missing->mpDataRecord, nullptr);
    EXPECT_EQ(missing->getId(), 0x1234u);
}

namespace {

// A definition that appends two scripts, each with a trigger on onApply.
void buildScripted(CBuff* buff)
{
    // appendOperation can return null, in which case no trigger is added. The test's count of two
    // scripts shows whether both were made.
    for (int i = 0; i < 2; ++i) {
        BuffScript* script = buff->appendOperation();
        if (script)
            script->addTrigger(OnApplyTrigger());
    }
}
// Ties the name to the builder during static initialisation. The test folds the definitions before
// it applies the buff by this name.
BuffDefinitionLink gScripted("Test_Scripted", &buildScripted);

} // namespace

TEST_F(BuffTest, TheDefinitionsScriptsLiveInTheBuffsArena)
{
    foldBuffDefinitions();
    CBuff* buff = applyBuffByName(mpHero, "Test_Scripted", BuffApplication());
    ASSERT_NE(buff, nullptr);
    // The scripts form a singly linked list with a first and a last pointer, so with two of them
    // the first one's next is the last.
    EXPECT_EQ(buff->mOperationCount, 2u);
    ASSERT_NE(buff->mpFirstOperation, nullptr);
    EXPECT_EQ(buff->mpFirstOperation->mpNext, buff->mpLastOperation);
    EXPECT_EQ(buff->mpFirstOperation->mTriggerCount, 1u);
    EXPECT_NE(buff->mArena.currentBlock(), nullptr);
    EXPECT_NE(buff->mEvents.find(BuffEvents::kOnApply), nullptr); // the triggers bound
    EXPECT_EQ(ScratchArena::current(), nullptr); // the build's scope is closed
    // Freed with the buff: scripts, triggers and arena blocks.
    freeComponentNow(buff);
}

namespace {

// The duration blocks, built in a scratch arena of the test's own.
class DurationBlocksTest : public BuffTest {
protected:
    // The scratch arena stays open for the whole life of the fixture, so the blocks that the tests
    // create take their memory from it and need no delete.
    DurationBlocksTest() { ScratchArena::open(&mScope, &mArena); }
    ~DurationBlocksTest() override
    {
        // The scope is closed before the memory goes, so that the current scratch arena does not
        // refer to an arena that was already reset.
        ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    // Runs the block as an onReapply handler of the buff with the new duration.
    static void reapplyWith(BuildingBlock* block, CBuff* buff, float newDuration)
    {
        BuffReapplyRecord record{};
        record.mNewDuration = newDuration;
        EvalContext context;
        context.init(buff);
        // The block reads the new duration from the event argument, as in a real onReapply. The
        // record lives on this stack frame, so the pointer is good only until execute returns.
        context.mpEventArgument = &record;
        block->execute(context);
    }

    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 4000};
    ScratchArena mScope{};
};

} // namespace

// The asked duration is compared with the time left, not with the total, and the longer one wins.
// One block serves all rows, since the duration comes from the record and not from its parameters.
TEST_F(DurationBlocksTest, ExpandDurationComparesWithTheTimeLeft)
{
    BuildingBlock* expand = createExpandDurationBlock(nullptr);
    ASSERT_NE(expand, nullptr);
    struct Case {
        const char* name;
        float duration;
        float elapsed; // before the re-application
        float newDuration;
        float remainingAfter;
        bool infiniteAfter;
    };
    // A negative duration means endless and beats any finite one, whichever side has it. With 2.0
    // s of which 0.5 s have passed, 1.5 s are left: asking for 1.0 changes nothing, asking for 3.0
    // sets 3.0, and asking for -1.0 makes the buff endless.
    const Case cases[] = {
        // A buff of 0.5 s re-applied with 0.2 s left is back at 0.5 s.
        {"late re-application", 0.5f, 0.3f, 0.5f, 0.5f, false},
        {"shorter than the time left", 2.0f, 0.5f, 1.0f, 1.5f, false},
        {"longer than the total", 2.0f, 0.5f, 3.0f, 3.0f, false},
        {"fresh, shorter", 8.0f, 0.0f, 5.0f, 8.0f, false},
        {"fresh, equal", 8.0f, 0.0f, 8.0f, 8.0f, false},
        {"fresh, longer", 8.0f, 0.0f, 10.0f, 10.0f, false},
        {"to unlimited", 2.0f, 0.5f, -1.0f, -1.0f, true},
        {"unlimited, finite asked", -1.0f, 0.5f, 5.0f, -1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBuff* buff = apply(mpHero, kKeep, 1, c.duration);
        ASSERT_NE(buff, nullptr);
        if (c.elapsed > 0.0f)
            frame(c.elapsed);
        reapplyWith(expand, buff, c.newDuration);
        EXPECT_FLOAT_EQ(buff->getRemaining(), c.remainingAfter);
        EXPECT_EQ((getWorldFlags(buff) & CBuff::kFlagInfinite) != 0, c.infiniteAfter);
        buff->cancel();
        frame(0.1f);
    }
}

// Setting a duration replaces the time left and keeps the infinite flag in step with it, in both
// directions. The frames that follow prove that the countdown really runs or really stays off.
TEST_F(DurationBlocksTest, SetDurationMakesAnEndlessBuffCountDown)
{
    const SetDurationBlockParams oneSecond{1.0f};
    BuildingBlock* set = createSetDurationBlock(&oneSecond);
    ASSERT_NE(set, nullptr);
    CBuff* buff = apply(mpHero, kKeep, 1, -1.0f);
    ASSERT_NE(buff, nullptr);
    const uint64_t id = getWorldId(buff);
    EvalContext context;
    context.init(buff);
    set->execute(context);
    EXPECT_EQ(buff->getRemaining(), 1.0f);
    EXPECT_EQ(getWorldFlags(buff) & CBuff::kFlagInfinite, 0u);
    run(0.5f);
    EXPECT_NE(buffsOf(mpHero)->findByNetId(id), nullptr);
    run(0.5f);
    EXPECT_EQ(buffsOf(mpHero)->findByNetId(id), nullptr);

    // A negative value makes a counting buff endless, and its total with it.
    const SetDurationBlockParams endless{-1.0f};
    BuildingBlock* forever = createSetDurationBlock(&endless);
    buff = apply(mpHero, kKeep, 1, 2.0f);
    ASSERT_NE(buff, nullptr);
    // The first buff has been swept by now, so the context has to be bound to the new one before
    // the block runs.
    context.init(buff);
    forever->execute(context);
    EXPECT_LT(buff->getRemaining(), 0.0f);
    EXPECT_LT(buff->getDuration(), 0.0f);
    EXPECT_NE(getWorldFlags(buff) & CBuff::kFlagInfinite, 0u);
    // Longer than the 2.0 s the buff started with, so it would have ended if the old countdown
    // were still running.
    run(3.0f);
    EXPECT_TRUE(buff->isActive());
}

namespace {

// What the first buff's death handler does while the first death is being
// delivered.
enum class DuringDeath { kNothing, kGiveSecondAHandler, kEndSecond, kDestroySecond, kNestedDeath, kApplyRecorded };

// State shared by the death tests and logDeath. The handler is a plain function subscribed without
// a target, so it can reach the test's buffs and the chosen action only through a global. The
// tests reset it before each use.
struct DeathProbe {
    CBuff* mpFirst = nullptr;
    CBuff* mpSecond = nullptr;
    CActor* mpHero = nullptr;
    CActor* mpFoe = nullptr;
    DuringDeath mAction = DuringDeath::kNothing;
    // Makes the action happen once per case. The second death then shows what the action left
    // behind, and a nested death does not publish another one without end.
    bool mbActed = false;
    CBuff* mpApplied = nullptr;
    std::vector<std::string> mLog;
    // Set by the test, as the handler has no access to the fixture that can apply buffs.
    std::function<CBuff*()> mApply; // applies a recorded buff to the hero
};
DeathProbe gDeaths;

// Declared ahead because the handler and the function that subscribes it refer to each other.
void logDeath(LocalEventHandler*, Component* owner, uint32_t*, void* argument);

void subscribeDeathLog(CBuff* buff)
{
    buff->mEvents.subscribe(BuffEvents::kOnActorDeath, LocalEventHandler::make(nullptr, 0, &logDeath));
}

void logDeath(LocalEventHandler*, Component* owner, uint32_t*, void* argument)
{
    const auto* record = eventRecord<const DeathRecord>(argument);
    // Owners are told apart by address alone. Once the second buff is destroyed its pointer is
    // null and no longer matches an owner.
    const std::string who = owner == gDeaths.mpFirst ? "first" : owner == gDeaths.mpSecond ? "second" : "other";
    const std::string victim = record && record->mpVictim == gDeaths.mpFoe ? "foe" : "hero";
    const std::string killer = !record || !record->mpKiller ? "nobody" : record->mpKiller == gDeaths.mpHero ? "hero" : "foe";
    // Logged before the action, so an outer delivery has its entry ahead of those of a nested
    // death it causes.
    gDeaths.mLog.push_back(who + ": " + victim + " by " + killer);
    if (owner != gDeaths.mpFirst || gDeaths.mbActed)
        return;
    // Set before the switch, because the nested death calls this same handler for the first buff
    // again, and that call must return above.
    gDeaths.mbActed = true;
    switch (gDeaths.mAction) {
    case DuringDeath::kNothing:
        break;
    case DuringDeath::kGiveSecondAHandler:
        subscribeDeathLog(gDeaths.mpSecond);
        break;
    case DuringDeath::kEndSecond:
        gDeaths.mpSecond->end();
        break;
    case DuringDeath::kDestroySecond:
        freeComponentNow(gDeaths.mpSecond);
        // Cleared so that the test's cleanup skips this buff and does not free it a second time.
        gDeaths.mpSecond = nullptr;
        break;
    case DuringDeath::kNestedDeath:
        // Publishes from inside a delivery. The expected log has the inner death reach both buffs
        // before the outer one goes on to the second buff.
        Kiv::Base::gGameEventBus.publish(BuffGameEvents::kOnActorDeath, gDeaths.mpHero, static_cast<CActor*>(nullptr),
                                         int32_t(0), 0.0f, static_cast<const void*>(nullptr));
        break;
    case DuringDeath::kApplyRecorded:
        gDeaths.mpApplied = gDeaths.mApply();
        break;
    }
}

} // namespace

// The set of receivers is not fixed when a death is published: whether the second buff hears it is
// decided when its turn comes. Each row changes the second buff from the first one's handler and
// compares this death with the next.
TEST_F(BuffTest, DeathsReachTheBuffsThatHandleThemAsTheyStandDuringTheDelivery)
{
    struct Case {
        const char* name;
        bool firstHandles;
        bool secondHandles;
        DuringDeath action;
        // The deliveries of a foe's death by the hero, then of a second one.
        Names firstDeath;
        Names secondDeath;
    };
    const Case cases[] = {
        {"a buff without a death handler hears nothing", true, false, DuringDeath::kNothing,
         {"first: foe by hero"}, {"first: foe by hero"}},
        {"neither handles", false, false, DuringDeath::kNothing, {}, {}},
        {"both handle, in the order they were made", true, true, DuringDeath::kNothing,
         {"first: foe by hero", "second: foe by hero"}, {"first: foe by hero", "second: foe by hero"}},
        {"a first handler gained during the delivery runs in it", true, false, DuringDeath::kGiveSecondAHandler,
         {"first: foe by hero", "second: foe by hero"}, {"first: foe by hero", "second: foe by hero"}},
        {"a buff ended during the delivery is skipped", true, true, DuringDeath::kEndSecond,
         {"first: foe by hero"}, {"first: foe by hero"}},
        {"a buff destroyed during the delivery is skipped", true, true, DuringDeath::kDestroySecond,
         {"first: foe by hero"}, {"first: foe by hero"}},
        {"a nested death is delivered whole first", true, true, DuringDeath::kNestedDeath,
         {"first: foe by hero", "first: hero by nobody", "second: hero by nobody", "second: foe by hero"},
         {"first: foe by hero", "second: foe by hero"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDeaths = {};
        gDeaths.mpHero = mpHero;
        gDeaths.mpFoe = mpFoe;
        gDeaths.mAction = c.action;
        // Buffs with no definition behind them: no handler until given one.
        const auto* descriptor = static_cast<const BuffDescriptor*>(findNamedDefinition(tagOf(kKeep), "*AllBuffs*"));
        // The first buff goes to the hero and the second to the foe. They are made in this order
        // because deliveries follow it, so the first one's handler can act before the second one
        // is reached.
        for (CBuff** slot : {&gDeaths.mpFirst, &gDeaths.mpSecond}) {
            CBuffSet* set = buffsOf(slot == &gDeaths.mpFirst ? mpHero : mpFoe);
            // Built by hand and not through applyBuff, so no definition adds handlers. It still
            // has to be initialised and then linked into the set.
            auto* buff = componentAs<CBuff>(createComponent(set, CBuff::sTypeIndex));
            ASSERT_NE(buff, nullptr);
            buff->init(0, "Test_Bare", descriptor, 0, 1, -1.0f);
            set->appendBuff(buff);
            *slot = buff;
        }
        if (c.firstHandles)
            subscribeDeathLog(gDeaths.mpFirst);
        if (c.secondHandles)
            subscribeDeathLog(gDeaths.mpSecond);
        publishDeath(BuffGameEvents::kOnActorDeath, mpFoe, mpHero);
        EXPECT_EQ(gDeaths.mLog, c.firstDeath);
        // Clears the log but not the acted mark, so the second death is delivered without a new
        // action.
        gDeaths.mLog.clear();
        publishDeath(BuffGameEvents::kOnActorDeath, mpFoe, mpHero);
        EXPECT_EQ(gDeaths.mLog, c.secondDeath);
        // The list is read after the deliveries, so a buff destroyed on the way is null here and
        // skipped. Freeing the rest keeps them from hearing the next row's deaths.
        for (CBuff* buff : {gDeaths.mpFirst, gDeaths.mpSecond})
            if (buff)
                freeComponentNow(buff);
    }
}

TEST_F(BuffTest, ABuffMadeDuringADeathsDeliveryHearsThatDeath)
{
    // As a definition builds its handlers, the buff joins the delivery under
    // way, like any buff made before it.
    gDeaths = {};
    gDeaths.mpHero = mpHero;
    gDeaths.mpFoe = mpFoe;
    gDeaths.mAction = DuringDeath::kApplyRecorded;
    gDeaths.mApply = [this] { return apply(mpHero, kKeep, 1); };
    const auto* descriptor = static_cast<const BuffDescriptor*>(findNamedDefinition(tagOf(kKeep), "*AllBuffs*"));
    // A bare buff on the foe, whose one handler applies the recorded buff to the hero in the
    // middle of the delivery.
    auto* first = componentAs<CBuff>(createComponent(buffsOf(mpFoe), CBuff::sTypeIndex));
    ASSERT_NE(first, nullptr);
    first->init(0, "Test_Bare", descriptor, 0, 1, -1.0f);
    buffsOf(mpFoe)->appendBuff(first);
    gDeaths.mpFirst = first;
    subscribeDeathLog(first);
    BuffRecorder::reset();
    publishDeath(BuffGameEvents::kOnActorDeath, mpFoe, mpHero);
    ASSERT_NE(gDeaths.mpApplied, nullptr);
    // The apply finishes inside the handler, so onApply and onReceiveBuff come first, and then the
    // same delivery reaches the new buff.
    EXPECT_EQ(BuffRecorder::names(gDeaths.mpApplied), (Names{"onApply", "onReceiveBuff", "onActorDeath"}));
    // The handler has already acted and applies nothing more, so this death adds exactly one entry
    // to the recorded buff.
    publishDeath(BuffGameEvents::kOnActorDeath, mpFoe, mpHero);
    EXPECT_EQ(BuffRecorder::names(gDeaths.mpApplied),
              (Names{"onApply", "onReceiveBuff", "onActorDeath", "onActorDeath"}));
    freeComponentNow(first);
}

TEST_F(BuffTest, TheTwoCountersAreTheFirstTwoIntegerParameters)
{
    CBuff* buff = apply(mpHero, kKeep, 1);
    ASSERT_NE(buff, nullptr);
    buff->setIntParam1(7);
    buff->setIntParam2(-3);
    // A third, different value, so that a counter reading the wrong parameter would show it.
    buff->setIntParam3(11);
    EXPECT_EQ(buff->getVarA(), 7);
    EXPECT_EQ(buff->getVarB(), -3);
    // Index 4 of the hashes is the second integer parameter. The counter is a view of that table
    // entry and has no storage of its own, so removing the entry takes the value away.
    EXPECT_TRUE(buff->mVariables.remove(CBuff::kParameterHashes[4]));
    EXPECT_EQ(buff->getVarB(), 0) << "an absent counter reads 0";
}

TEST_F(BuffTest, TheFourthIntegerParameterIsReadAsVarD)
{
    CBuff* buff = apply(mpHero, kKeep, 1);
    ASSERT_NE(buff, nullptr);
    // The neighbouring parameter gets another value, so reading one place too early would give 11
    // and not -40.
    buff->setIntParam3(11);
    buff->setIntParam4(-40);
    EXPECT_EQ(buff->getIntVarD(), -40);
    // Index 6, the last of the seven hashes, is the fourth integer parameter.
    EXPECT_TRUE(buff->mVariables.remove(CBuff::kParameterHashes[6]));
    EXPECT_EQ(buff->getIntVarD(), 0) << "an absent parameter reads 0";
}
