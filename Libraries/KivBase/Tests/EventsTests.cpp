/*
 * Drives an EventBus through subscribe, publish and unsubscribe calls and checks which handlers
 * run, in what order and with what arguments. Fixture tests subscribe heap-allocated Listeners
 * whose handlers append to one shared log, so a dispatch can be compared as a list of strings such
 * as "A5". Some listeners also change the bus from inside their handler, which pins down what a
 * running dispatch does when its list grows or shrinks. The last tests leave the fixture to check
 * argument passing and the separation of the global buses.
 */
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Base;

namespace {

constexpr uint32_t kDeath = hashFnv1a("gameEvent_onActorDeath");
constexpr uint32_t kScreen = hashFnv1a("clientevent_AnalyticsScreenEnter");

struct Listener;
using Log = std::vector<std::string>;

// Must stay an aggregate, since make() brace-initialises only the name and log and leaves the rest
// to the defaults.
struct Listener {
    std::string name;
    Log* log;
    EventBus* bus = nullptr;
    // Optional action run from inside the handler.
    void (*action)(Listener& self, int value) = nullptr;
    Listener* other = nullptr;
};

void onEvent(void* subscriber, int value)
{
    auto* self = static_cast<Listener*>(subscriber);
    self->log->push_back(self->name + std::to_string(value));
    // The log entry is written before the action runs, so whatever the action triggers appears
    // after this listener's own entry.
    if (self->action)
        self->action(*self, value);
}

// The apostrophe tells this handler's entries from those of onEvent: value 1 for A is logged as
// "A'1" instead of "A1".
void onEventOther(void* subscriber, int value)
{
    auto* self = static_cast<Listener*>(subscriber);
    self->log->push_back(self->name + "'" + std::to_string(value));
}

class EventBusTest : public ::testing::Test {
protected:
    // The vector holds pointers, so returned references stay valid as more listeners are made, and
    // the bus can keep their addresses.
    Listener& make(const std::string& name)
    {
        mListeners.push_back(new Listener{name, &mLog});
        mListeners.back()->bus = &mBus;
        return *mListeners.back();
    }
    void sub(Listener& listener, uint32_t hash = kDeath)
    {
        // The result is 0 for a repeated subscription too, as in the script "ABCA".
        EXPECT_EQ(mBus.subscribe(&listener, hash, &onEvent, 0, "Listener", "event"), 0);
    }
    // Reads the stored entries without dispatching. A missing list and an empty one both give "",
    // so tests that care about the difference call find() themselves.
    std::string order(uint32_t hash = kDeath) const
    {
        std::string names;
        if (const EventBus::Subscriptions* list = mBus.find(hash))
            for (uint32_t i = 0; i < list->mCount; ++i)
                names += static_cast<Listener*>(list->mpEntries[i].mpSubscriber)->name;
        return names;
    }
    // Clears the log first, so the returned copy holds the calls of this one publish only.
    Log publish(int value, uint32_t hash = kDeath)
    {
        mLog.clear();
        mBus.publish(hash, value);
        return mLog;
    }
    ~EventBusTest() override
    {
        // The bus holds raw pointers to these listeners and, as a member, outlives this loop.
        // Nothing may publish once it has started.
        for (Listener* listener : mListeners)
            delete listener;
    }

    EventBus mBus;
    Log mLog;
    std::vector<Listener*> mListeners;
};

} // namespace

TEST_F(EventBusTest, OrderCases)
{
    // Each script: letters subscribe, "-X" unsubscribes X from the event,
    // "~X" unsubscribes X from everything.
    const struct {
        const char* script;
        const char* order;
    } cases[] = {
        {"ABC", "ABC"},
        {"ABC-A", "CB"},
        {"ABC-B", "AC"},
        {"ABC-C", "AB"},
        {"ABC-A-B", "C"},
        {"ABC-A-C-B", ""},
        {"ABCA", "ABC"},
        {"ABC-AA", "CBA"},
        {"ABC~B", "AC"},
        {"AB-Z", "AB"},
        {"AB~Z", "AB"},
        {"ABC~BB", "ACB"},
        {"ABC-BB~B", "AC"},
        {"AB~AA~A", "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // All scripts share the fixture's bus, so entries of the previous script have to go first.
        mBus.clear();
        Listener* byName[26] = {};
        // All 26 letters get a listener, so "-Z" and "~Z" pass a real object that was never
        // subscribed.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            byName[letter - 'A'] = &make(std::string(1, letter));
        for (const char* step = c.script; *step; ++step) {
            if (*step == '-') {
                // The increment consumes the letter after the sign, so a sign must be followed by
                // a capital letter. Removal moves the last entry into the gap: "ABC-A" gives "CB",
                // and subscribing A again appends it, giving "CBA".
                mBus.unsubscribe(byName[*++step - 'A'], kDeath);
            } else if (*step == '~') {
                mBus.unsubscribeAll(byName[*++step - 'A']);
            } else {
                sub(*byName[*step - 'A']);
            }
        }
        EXPECT_EQ(order(), c.order);
        Log expected;
        for (const char* name = c.order; *name; ++name)
            expected.push_back(std::string(1, *name) + "5");
        EXPECT_EQ(publish(5), expected);
    }
}

TEST_F(EventBusTest, SubscribingAgainReplacesTheHandlerInPlace)
{
    Listener& a = make("A");
    Listener& b = make("B");
    sub(a);
    sub(b);
    // Same subscriber and event, so only the handler changes: A keeps its first place and the
    // count stays 2.
    mBus.subscribe(&a, kDeath, &onEventOther);
    EXPECT_EQ(order(), "AB");
    EXPECT_EQ(publish(1), (Log{"A'1", "B1"}));
}

TEST_F(EventBusTest, ListenerAddedDuringDispatchRunsInTheSameDispatch)
{
    Listener& a = make("A");
    Listener& late = make("L");
    a.other = &late;
    a.action = [](Listener& self, int) {
        self.bus->subscribe(self.other, kDeath, &onEvent);
        // Makes the action run once only; later dispatches would just log.
        self.action = nullptr;
    };
    sub(a);
    EXPECT_EQ(publish(2), (Log{"A2", "L2"}));
}

TEST_F(EventBusTest, ListenerAddedDuringDispatchSurvivesGrowth)
{
    // The list is full (capacity 4) when the handler appends, so the entries
    // move to new storage in the middle of the dispatch.
    Listener& a = make("A");
    Listener& b = make("B");
    Listener& c = make("C");
    Listener& d = make("D");
    Listener& late = make("L");
    d.other = &late;
    d.action = [](Listener& self, int) {
        self.bus->subscribe(self.other, kDeath, &onEvent);
        self.action = nullptr;
    };
    sub(a);
    sub(b);
    sub(c);
    sub(d);
    // Capacities go 1, 2, 4, 4 for the first four listeners, so the fifth must trigger growth.
    ASSERT_EQ(mBus.find(kDeath)->mCapacity, 4u);
    EXPECT_EQ(publish(3), (Log{"A3", "B3", "C3", "D3", "L3"}));
}

TEST_F(EventBusTest, UnsubscribingItselfSkipsTheEntryMovedIntoItsPlace)
{
    Listener& a = make("A");
    Listener& b = make("B");
    Listener& c = make("C");
    a.action = [](Listener& self, int) { self.bus->unsubscribe(&self, kDeath); };
    sub(a);
    sub(b);
    sub(c);
    // A removes itself at index 0 and C, the last entry, moves there. The dispatch goes on at
    // index 1, which is B, so C misses this event and is first in the next one.
    EXPECT_EQ(publish(4), (Log{"A4", "B4"}));
    EXPECT_EQ(publish(5), (Log{"C5", "B5"}));
}

TEST_F(EventBusTest, EmptyListStaysAndCallsNothing)
{
    Listener& a = make("A");
    sub(a);
    mBus.unsubscribe(&a, kDeath);
    const EventBus::Subscriptions* list = mBus.find(kDeath);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mCount, 0u);
    EXPECT_TRUE(publish(6).empty());
    EXPECT_TRUE(publish(6, kScreen).empty());
    // Publishing an event nobody subscribed to must not create a list for it.
    EXPECT_EQ(mBus.find(kScreen), nullptr);
}

TEST_F(EventBusTest, UnsubscribeAllLeavesOtherEventsAndSubscribers)
{
    Listener& a = make("A");
    Listener& b = make("B");
    sub(a, kDeath);
    sub(b, kDeath);
    sub(a, kScreen);
    mBus.unsubscribeAll(&a);
    EXPECT_EQ(order(kDeath), "B");
    EXPECT_EQ(order(kScreen), "");
    ASSERT_NE(mBus.find(kScreen), nullptr);
}

TEST_F(EventBusTest, UnsubscribeAllReachesEveryEventAfterPartialRemovals)
{
    Listener& a = make("A");
    Listener& b = make("B");
    sub(a, kDeath);
    sub(a, kScreen);
    sub(b, kScreen);
    mBus.unsubscribe(&a, kDeath);
    mBus.unsubscribe(&a, kScreen);
    sub(a, kDeath);
    sub(a, kScreen);
    // A was removed from both events and came back behind B. The bus must still find A in both
    // lists, whatever it remembers about earlier subscriptions.
    EXPECT_EQ(order(kScreen), "BA");
    mBus.unsubscribeAll(&a);
    EXPECT_EQ(order(kDeath), "");
    EXPECT_EQ(order(kScreen), "B");
    // Cleared, then subscribed again: the new entries go too.
    sub(a, kDeath);
    mBus.clear();
    sub(a, kScreen);
    sub(b, kScreen);
    mBus.unsubscribeAll(&a);
    EXPECT_EQ(order(kScreen), "B");
}

TEST_F(EventBusTest, ClearEmptiesTheBusAndKeepsItUsable)
{
    Listener& a = make("A");
    sub(a, kDeath);
    sub(a, kScreen);
    mBus.clear();
    EXPECT_EQ(mBus.find(kDeath), nullptr);
    EXPECT_EQ(mBus.find(kScreen), nullptr);
    EXPECT_TRUE(publish(7).empty());
    sub(a);
    EXPECT_EQ(publish(8), (Log{"A8"}));
}

TEST_F(EventBusTest, CapacityGrowsToTwiceTheCountOrOneMore)
{
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 9; ++i) {
        sub(make(std::string(1, static_cast<char>('a' + i))));
        capacities.push_back(mBus.find(kDeath)->mCapacity);
    }
    // A full list doubles: the 3rd entry takes it from 2 to 4, the 5th to 8 and the 9th to 16.
    // Twice zero would hold nothing, so the first entry gets a capacity of 1.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(order(), "abcdefghi");
}

namespace {

struct Seen {
    int id = 0;
    const char* text = nullptr;
    double amount = 0;
};

void onThree(void* subscriber, int id, const char* text, double amount)
{
    auto* seen = static_cast<Seen*>(subscriber);
    seen->id = id;
    // Keeps the pointer without copying the text, which is enough for the string literals passed
    // here.
    seen->text = text;
    seen->amount = amount;
}

} // namespace

TEST(EventBus, ArgumentsReachTheHandlerAfterTheSubscriber)
{
    EventBus bus;
    Seen seen;
    bus.subscribe(&seen, kScreen, &onThree, 0, "Seen", "clientevent_AnalyticsScreenEnter");
    bus.publish(kScreen, 42, "title", 2.5);
    EXPECT_EQ(seen.id, 42);
    EXPECT_STREQ(seen.text, "title");
    EXPECT_EQ(seen.amount, 2.5);
}

TEST(EventBus, ProcessWideBusesAreDistinct)
{
    Seen seen;
    gGameEventBus.subscribe(&seen, kDeath, &onThree);
    gClientEventBus.publish(kDeath, 1, "client", 1.0);
    gEngineEventBus.publish(kDeath, 2, "engine", 1.0);
    // The default id is 0 and the other two buses published 1 and 2, so a leak between buses would
    // show up here.
    EXPECT_EQ(seen.id, 0);
    gGameEventBus.publish(kDeath, 3, "game", 1.0);
    EXPECT_EQ(seen.id, 3);
    // The bus outlives this test while the subscriber is a local, so its entry must be removed
    // before the function returns.
    gGameEventBus.unsubscribeAll(&seen);
    EXPECT_EQ(gpPlatformEventBus, nullptr);
}
