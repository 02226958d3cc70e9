// The badge elements' registry map lives between create and destroy; a
// second create keeps it and its topics. Subscribers follow the totals
// along a topic's path.
#include "Client/UI/Kit/BadgeTopicRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Solvane;

// The registry is static, so its state passes from test to test; this one sets its own start and
// leaves no map behind.
TEST(BadgeTopicRegistry, CreateMakesAnEmptyMapOnceAndDestroyClearsIt)
{
    // Drops a map an earlier test may have left; without it the null check below would depend on
    // the order of the tests.
    BadgeTopicRegistry::destroy();
    EXPECT_EQ(BadgeTopicRegistry::get(), nullptr);
    BadgeTopicRegistry::create();
    BadgeTopicRegistry::TopicMap* topics = BadgeTopicRegistry::get();
    ASSERT_NE(topics, nullptr);
    EXPECT_TRUE(topics->empty());
    (*topics)["news"].mName = "news";

    // The "news" entry put in above is the witness: a create that rebuilt the map would lose it,
    // even if the new map came to lie at the same address.
    BadgeTopicRegistry::create();
    EXPECT_EQ(BadgeTopicRegistry::get(), topics);
    EXPECT_EQ(BadgeTopicRegistry::get()->count("news"), 1u);

    BadgeTopicRegistry::destroy();
    EXPECT_EQ(BadgeTopicRegistry::get(), nullptr);
    BadgeTopicRegistry::create();
    EXPECT_TRUE(BadgeTopicRegistry::get()->empty()) << "a new map";
    BadgeTopicRegistry::destroy();
}

// A subscriber that writes down each count it is told.
class CountingSubscriber : public NoticeTopicSubscriber {
public:
    // The new total is in place before the call comes, so count() read here is the value after the
    // change.
    void onCountChanged() override { mHeard.push_back(count()); }
    std::vector<int32_t> mHeard;
};

TEST(BadgeTopicRegistry, SubscribersFollowTheTotalsAlongThePath)
{
    BadgeTopicRegistry::create();
    // Publishing before anyone listens is kept: this makes "news/unread" and its parent, so later
    // subscribers start at 3 and not at 0.
    ASSERT_TRUE(BadgeTopicRegistry::setCount("news/unread", 3));
    CountingSubscriber leaf;
    CountingSubscriber top;
    ASSERT_TRUE(BadgeTopicRegistry::subscribe(&leaf, "news/unread"));
    // "news" was given no count of its own; its 3 is the sum over its one child.
    ASSERT_TRUE(BadgeTopicRegistry::subscribe(&top, "news"));
    EXPECT_EQ(leaf.mHeard, (std::vector<int32_t>{3})) << "the count is copied and the slot called once";
    EXPECT_EQ(top.mHeard, (std::vector<int32_t>{3}));
    // Listed already: nothing happens, under any topic.
    ASSERT_TRUE(BadgeTopicRegistry::subscribe(&leaf, "store"));
    EXPECT_EQ(leaf.mHeard.size(), 1u);
    // subscribe also returns true when it does nothing, so only the empty list shows that the
    // second topic was not taken.
    EXPECT_TRUE(BadgeTopicRegistry::subscribersOf("store").empty());

    // A new child of "news": the total there goes from 3 to 3 + 2 = 5, while "news/unread" stays
    // at 3.
    BadgeTopicRegistry::setCount("news/sale", 2);
    EXPECT_EQ(top.mHeard, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(leaf.mHeard.size(), 1u) << "a sibling's subscribers are not told";
    // 0 is a count like any other: "news" falls to 0 + 2 = 2, and both listeners on the path hear
    // of it.
    BadgeTopicRegistry::setCount("news/unread", 0);
    EXPECT_EQ(leaf.mHeard, (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(top.mHeard, (std::vector<int32_t>{3, 5, 2}));
    EXPECT_EQ(BadgeTopicRegistry::get()->at("news").mTotal, 2);
    {
        // The block ends this subscriber while the registry still lives, so its destructor has to
        // take it off the list; a pointer left there would be called by a later setCount.
        CountingSubscriber gone;
        BadgeTopicRegistry::subscribe(&gone, "news");
        EXPECT_EQ(BadgeTopicRegistry::subscribersOf("news").size(), 2u);
    }
    EXPECT_EQ(BadgeTopicRegistry::subscribersOf("news").size(), 1u) << "a subscriber leaves as it goes";
    BadgeTopicRegistry::unsubscribe(&leaf);
    BadgeTopicRegistry::unsubscribe(&top);
    BadgeTopicRegistry::destroy();
    // With no map there is nowhere to put a count, and setCount says so by returning false.
    EXPECT_FALSE(BadgeTopicRegistry::setCount("news", 1));
}

// Ancestors count their children; only the topics whose totals change are
// told, and a count set again tells nobody.
TEST(BadgeTopicRegistry, SetSumsTheChildrenAndTellsOnlyChangedTopics)
{
    BadgeTopicRegistry::create();
    CountingSubscriber unread;
    CountingSubscriber news;
    CountingSubscriber sale;
    ASSERT_TRUE(BadgeTopicRegistry::subscribe(&unread, "news/unread"));
    ASSERT_TRUE(BadgeTopicRegistry::subscribe(&news, "news"));
    ASSERT_TRUE(BadgeTopicRegistry::subscribe(&sale, "news/sale"));
    // Takes the list and leaves the subscriber an empty one, so a step is compared only with the
    // calls it caused itself.
    const auto heardSince = [](CountingSubscriber& subscriber) {
        std::vector<int32_t> heard;
        heard.swap(subscriber.mHeard);
        return heard;
    };
    // Subscribing to topics nobody has published makes them at 0 and tells that 0; it is drained
    // here so the first step starts clean.
    for (CountingSubscriber* subscriber : {&unread, &news, &sale})
        ASSERT_EQ(heardSince(*subscriber), (std::vector<int32_t>{0}));

    struct Step {
        const char* mpPath;
        int32_t mCount;
        int32_t mNews;
        std::vector<int32_t> mUnreadHeard;
        std::vector<int32_t> mNewsHeard;
        std::vector<int32_t> mSaleHeard;
    };
    // The rows build on each other, so their order matters. Each gives the path and count set, the
    // "news" total after it, then what unread, news and sale hear. The second makes 3 + 2 = 5, the
    // next two repeat counts and tell nobody, the fifth leaves 0 + 2 = 2. The last publishes one
    // level deeper: "news/unread" becomes 4 through its child and "news" 4 + 2 = 6.
    const Step steps[] = {
        {"news/unread", 3, 3, {3}, {3}, {}},
        {"news/sale", 2, 5, {}, {5}, {2}},
        {"news/unread", 3, 5, {}, {}, {}},
        {"news/sale", 2, 5, {}, {}, {}},
        {"news/unread", 0, 2, {0}, {2}, {}},
        {"news/unread/old", 4, 6, {4}, {6}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.mpPath) + " " + std::to_string(step.mCount));
        ASSERT_TRUE(BadgeTopicRegistry::setCount(step.mpPath, step.mCount));
        EXPECT_EQ(BadgeTopicRegistry::get()->at("news").mTotal, step.mNews);
        EXPECT_EQ(heardSince(unread), step.mUnreadHeard);
        EXPECT_EQ(heardSince(news), step.mNewsHeard);
        EXPECT_EQ(heardSince(sale), step.mSaleHeard);
    }
    // A new topic set to 0 changes nothing.
    ASSERT_TRUE(BadgeTopicRegistry::setCount("news/empty", 0));
    EXPECT_TRUE(heardSince(news).empty());
    EXPECT_EQ(BadgeTopicRegistry::get()->at("news/empty").mTotal, 0);
    BadgeTopicRegistry::destroy();
}

// The registry's cases: totals up the path, who is told, subscriptions that
// stay, paths that normalise, listeners leaving.
class BadgeTopicRegistryCases : public ::testing::Test {
protected:
    void SetUp() override { BadgeTopicRegistry::create(); }
    // A test body's local listeners are destroyed before this runs, so they leave a registry that
    // still exists.
    void TearDown() override { BadgeTopicRegistry::destroy(); }
    // Reads with at and not [], so that looking at a missing topic does not create it.
    static int32_t total(const char* path) { return BadgeTopicRegistry::get()->at(path).mTotal; }
};

TEST_F(BadgeTopicRegistryCases, ASecondChildAddsToTheParentAndTellsOnlyItsPath)
{
    CountingSubscriber unread;
    CountingSubscriber read;
    CountingSubscriber news;
    BadgeTopicRegistry::subscribe(&unread, "news/unread");
    BadgeTopicRegistry::subscribe(&read, "news/read");
    BadgeTopicRegistry::subscribe(&news, "news");
    // The subscription already made "news/read" at 0, so the parent's total is 3 + 0 = 3.
    ASSERT_TRUE(BadgeTopicRegistry::setCount("news/unread", 3));
    EXPECT_EQ(total("news/unread"), 3);
    EXPECT_EQ(total("news"), 3);
    ASSERT_TRUE(BadgeTopicRegistry::setCount("news/read", 2));
    EXPECT_EQ(total("news"), 5);
    // The leading 0 in these lists is the call made by the subscription itself.
    EXPECT_EQ(unread.mHeard, (std::vector<int32_t>{0, 3})) << "not told of its sibling";
    EXPECT_EQ(read.mHeard, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(news.mHeard, (std::vector<int32_t>{0, 3, 5}));
    // Children are listed by their full path from the top, not by their last segment.
    EXPECT_EQ(BadgeTopicRegistry::get()->at("news").mChildren, (std::set<std::string>{"news/read", "news/unread"}));
    // The same count again: nobody is told.
    BadgeTopicRegistry::setCount("news/read", 2);
    EXPECT_EQ(read.mHeard.size(), 2u);
    EXPECT_EQ(news.mHeard.size(), 3u);
}

TEST_F(BadgeTopicRegistryCases, SubscribingTellsTheTotalOnceAndASecondSubscriptionChangesNothing)
{
    BadgeTopicRegistry::setCount("store/new", 4);
    CountingSubscriber listener;
    // "store" has no count of its own; the 4 comes up from "store/new".
    ASSERT_TRUE(BadgeTopicRegistry::subscribe(&listener, "store"));
    EXPECT_EQ(listener.mHeard, (std::vector<int32_t>{4}));
    EXPECT_EQ(listener.count(), 4);
    // The same topic again and then another one: both are accepted with true and both leave the
    // first subscription as it is.
    for (const char* again : {"store", "news"}) {
        SCOPED_TRACE(again);
        ASSERT_TRUE(BadgeTopicRegistry::subscribe(&listener, again));
        EXPECT_EQ(listener.mHeard.size(), 1u);
    }
    EXPECT_EQ(BadgeTopicRegistry::subscribersOf("store").size(), 1u);
    EXPECT_EQ(BadgeTopicRegistry::get()->count("news"), 0u) << "the refused path makes no topic";

    // Three segments before anything is published: three topics at 0.
    CountingSubscriber deep;
    BadgeTopicRegistry::subscribe(&deep, "a/b/c");
    EXPECT_EQ(deep.mHeard, (std::vector<int32_t>{0}));
    for (const char* path : {"a", "a/b", "a/b/c"}) {
        ASSERT_EQ(BadgeTopicRegistry::get()->count(path), 1u) << path;
        EXPECT_EQ(total(path), 0);
    }
    // The links hold full paths: the parent of "a/b/c" is "a/b", and that of "a/b" is "a".
    EXPECT_EQ(BadgeTopicRegistry::get()->at("a/b").mParent, "a");
    EXPECT_EQ(BadgeTopicRegistry::get()->at("a").mChildren, (std::set<std::string>{"a/b"}));

    CountingSubscriber unnamed;
    EXPECT_TRUE(BadgeTopicRegistry::subscribe(&unnamed, static_cast<const char*>(nullptr)));
    EXPECT_EQ(BadgeTopicRegistry::subscribersOf("").size(), 1u) << "a null path reads as the empty text";
}

TEST_F(BadgeTopicRegistryCases, EmptySegmentsActAsOneAndEmptyPathsPublishNothing)
{
    CountingSubscriber listener;
    BadgeTopicRegistry::subscribe(&listener, "a//b");
    // Topics are keyed by the normalised path, so the text as it was written finds nothing in the
    // map.
    EXPECT_EQ(BadgeTopicRegistry::get()->count("a//b"), 0u);
    EXPECT_EQ(BadgeTopicRegistry::subscribersOf("a/b").size(), 1u);
    // Leading, doubled and trailing slashes drop out: "/a///b/" gives the segments a and b, which
    // is the listener's topic.
    BadgeTopicRegistry::setCount("/a///b/", 6);
    EXPECT_EQ(listener.mHeard, (std::vector<int32_t>{0, 6}));
    EXPECT_EQ(total("a"), 6);
    // One entry per segment from the top down, each holding the path so far.
    EXPECT_EQ(BadgeTopicRegistry::ensurePath("//x/y"), (std::vector<std::string>{"x", "x/y"}));
    const size_t topics = BadgeTopicRegistry::get()->size();
    // Neither text has a segment, so no topic can take the 9; setCount still returns true and the
    // map keeps its size.
    for (const char* nothing : {"", "///"}) {
        EXPECT_TRUE(BadgeTopicRegistry::setCount(nothing, 9));
        EXPECT_TRUE(BadgeTopicRegistry::ensurePath(nothing).empty());
    }
    EXPECT_EQ(BadgeTopicRegistry::get()->size(), topics);
}

TEST_F(BadgeTopicRegistryCases, ALeavingListenerGivesItsPlaceToTheLast)
{
    CountingSubscriber first;
    CountingSubscriber third;
    // Held by pointer so that it can be destroyed while the listeners around it stay subscribed.
    auto second = std::make_unique<CountingSubscriber>();
    CountingSubscriber fourth;
    for (CountingSubscriber* listener : {&first, second.get(), &third, &fourth})
        BadgeTopicRegistry::subscribe(listener, "t");
    BadgeTopicRegistry::setCount("t", 1);
    EXPECT_EQ(second->count(), 1);
    second.reset();
    // The last entry moves into the gap: first, second, third, fourth without second is first,
    // fourth, third. After a removal the list is therefore no longer in the order of subscribing.
    const std::vector<BadgeTopicListener*> expected{&first, &fourth, &third};
    EXPECT_EQ(BadgeTopicRegistry::subscribersOf("t"), expected);
}

TEST_F(BadgeTopicRegistryCases, ADestroyedListenerLeavesItsTopic)
{
    auto listener = std::make_unique<CountingSubscriber>();
    BadgeTopicRegistry::setCount("t", 3);
    BadgeTopicRegistry::subscribe(listener.get(), "t");
    EXPECT_EQ(listener->count(), 3);
    listener.reset();
    EXPECT_TRUE(BadgeTopicRegistry::subscribersOf("t").empty());
    BadgeTopicRegistry::setCount("t", 4); // ASan: the gone one is not told
}

TEST(BadgeTopicRegistry, AListenerDestroyedAfterTheRegistryDoesNothing)
{
    BadgeTopicRegistry::create();
    auto listener = std::make_unique<CountingSubscriber>();
    BadgeTopicRegistry::subscribe(listener.get(), "t");
    // The subscriber lists go before the listener does, so its destructor must find out that there
    // is no registry before it tries to leave a topic.
    BadgeTopicRegistry::destroy();
    listener.reset(); // ASan: no read of the freed topics
    EXPECT_EQ(BadgeTopicRegistry::get(), nullptr);
}

// A listener whose call runs the given step, once.
class ActingListener : public BadgeTopicListener {
public:
    void onCountChanged() override
    {
        ++mCalls;
        if (mAct) {
            // The step is taken out of the member before it runs: it may lead to another call of
            // this listener, which must not run it again, and a moved-from std::function need not
            // be empty until it is set so.
            auto act = std::move(mAct);
            mAct = nullptr;
            act();
        }
    }
    std::function<void()> mAct;
    int mCalls = 0;
};

TEST_F(BadgeTopicRegistryCases, AListenerThatDestroysASiblingAndSubscribesANewOneCausesNoSkipOrDoubleCall)
{
    // Enough listeners that the new one's subscription regrows the list
    // under the pass.
    std::vector<std::unique_ptr<ActingListener>> listeners;
    for (int i = 0; i < 4; ++i) {
        listeners.push_back(std::make_unique<ActingListener>());
        BadgeTopicRegistry::subscribe(listeners.back().get(), "t");
    }
    // Forgets the calls made by the subscriptions, so the counts below come from the pass alone.
    for (auto& listener : listeners)
        listener->mCalls = 0;
    std::unique_ptr<ActingListener> joined;
    // Runs inside setCount's pass, during the first listener's call. Removing listeners[2] moves
    // listeners[3] into its place, and the newcomer goes to the end, so the pass has to cope with
    // a list that shrinks, reorders and grows under it.
    listeners[0]->mAct = [&] {
        listeners[2].reset(); // a sibling the pass has not reached
        joined = std::make_unique<ActingListener>();
        BadgeTopicRegistry::subscribe(joined.get(), "t");
        // Drops the call the subscription made, so a 0 after the pass means the pass left the
        // newcomer out.
        joined->mCalls = 0;
    };
    BadgeTopicRegistry::setCount("t", 5);
    EXPECT_EQ(listeners[0]->mCalls, 1);
    EXPECT_EQ(listeners[1]->mCalls, 1);
    EXPECT_EQ(listeners[3]->mCalls, 1) << "the moved last one is not skipped";
    EXPECT_EQ(listeners[3]->count(), 5);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->mCalls, 0) << "a listener that joins is not called in that pass";
    // The total is stored before listeners are called, so a subscription made in the middle of the
    // pass already reads 5.
    EXPECT_EQ(joined->count(), 5) << "its subscription told it the total";
    EXPECT_EQ(BadgeTopicRegistry::subscribersOf("t").size(), 4u);
    BadgeTopicRegistry::setCount("t", 6);
    EXPECT_EQ(joined->mCalls, 1);
}

} // namespace
