/*
 * Checks how an InteractionSet moves hashes from its available list to its used list and what it
 * tells a listener on the way. Recorder writes each callback as text, "+" for available and "-"
 * for consumed, so one vector shows both the order and the number of calls. The same class serves
 * as the visitor for forEach, which reports the two lists through the same callbacks.
 */
#include "KivGameplay/Common/Session/InteractionSet.h"
#include "KivGameplay/Common/Session/ResponseSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

class Recorder : public InteractionListener {
public:
    void onAvailable(const uint32_t* hash) override { mCalls.push_back("+" + std::to_string(*hash)); }
    void onConsumed(const uint32_t* hash) override { mCalls.push_back("-" + std::to_string(*hash)); }
    std::vector<std::string> mCalls;
};

using Calls = std::vector<std::string>;

} // namespace

TEST(InteractionSet, AddingTellsTheListenerOncePerHash)
{
    InteractionSet set;
    Recorder listener;
    set.add(9); // no listener: quiet
    set.setListener(&listener);
    set.add(1);
    set.add(1);
    Response response;
    // 1 is already available and the second 2 repeats the first, so just 2 and 3 are new.
    response.mInteractions = {2, 1, 3, 2};
    set.addFromResponse(response);
    EXPECT_EQ(listener.mCalls, (Calls{"+1", "+2", "+3"}));
    EXPECT_EQ(set.available(), (std::vector<uint32_t>{9, 1, 2, 3}));
}

TEST(InteractionSet, ConsumingMovesAHashToTheUsedList)
{
    InteractionSet set;
    Recorder listener;
    set.setListener(&listener);
    set.add(5);
    listener.mCalls.clear();

    set.consume(6); // absent: nothing
    EXPECT_TRUE(listener.mCalls.empty());
    EXPECT_TRUE(set.used().empty());

    set.consume(5); // the only one
    EXPECT_EQ(listener.mCalls, (Calls{"-5"}));
    EXPECT_TRUE(set.available().empty());
    // The last removal must give back the vector's storage too, not just empty it.
    EXPECT_EQ(set.available().capacity(), 0u);
    EXPECT_EQ(set.used(), (std::vector<uint32_t>{5}));

    set.add(5); // available again, and consumed twice over time
    set.consume(5);
    EXPECT_EQ(set.used(), (std::vector<uint32_t>{5, 5}));
}

TEST(InteractionSet, ForEachVisitsAvailableThenUsedInOrder)
{
    InteractionSet set;
    set.add(1);
    set.add(2);
    set.add(3);
    set.consume(2);
    Recorder visitor;
    set.forEach(visitor);
    EXPECT_EQ(visitor.mCalls, (Calls{"+1", "+3", "-2"}));
}
