// The badge elements' registry map lives between create and destroy; a
// second create keeps it and its topics. Subscribers follow the totals
// along a topic's path.
#include "Client/UI/Kit/BadgeTopicRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Kiv::Solvane;

TEST(BadgeTopicRegistry, CreateMakesAnEmptyMapOnceAndDestroyClearsIt)
{
    BadgeTopicRegistry::destroy();
    EXPECT_EQ(BadgeTopicRegistry::get(), nullptr);
    BadgeTopicRegistry::create();
    BadgeTopicRegistry::TopicMap* topics = BadgeTopicRegistry::get();
    ASSERT_NE(topics, nullptr);
    EXPECT_TRUE(topics->empty());
    (*topics)["news"].mName = "news";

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
    void onCountChanged() override { mHeard.push_back(getCount()); }
    std::vector<int32_t> mHeard;
};

TEST(BadgeTopicRegistry, SubscribersFollowTheTotalsAlongThePath)
{
    BadgeTopicRegistry::create();
    ASSERT_TRUE(BadgeTopicRegistry::setCount("news/unread", 3));
    CountingSubscriber leaf;
    CountingSubscriber top;
    ASSERT_TRUE(BadgeTopicRegistry::subscribe(&leaf, "news/unread"));
    ASSERT_TRUE(BadgeTopicRegistry::subscribe(&top, "news"));
    EXPECT_EQ(leaf.mHeard, (std::vector<int32_t>{3})) << "the count is copied and the slot called once";
    EXPECT_EQ(top.mHeard, (std::vector<int32_t>{3}));
    // Listed already: nothing happens, under any topic.
    ASSERT_TRUE(BadgeTopicRegistry::subscribe(&leaf, "store"));
    EXPECT_EQ(leaf.mHeard.size(), 1u);
    EXPECT_TRUE(BadgeTopicRegistry::subscribersOf("store").empty());

    BadgeTopicRegistry::setCount("news/sale", 2);
    EXPECT_EQ(top.mHeard, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(leaf.mHeard.size(), 1u) << "a sibling's subscribers are not told";
    BadgeTopicRegistry::setCount("news/unread", 0);
    EXPECT_EQ(leaf.mHeard, (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(top.mHeard, (std::vector<int32_t>{3, 5, 2}));
    EXPECT_EQ(BadgeTopicRegistry::get()->at("news").mTotal, 2);
    {
        CountingSubscriber gone;
        BadgeTopicRegistry::subscribe(&gone, "news");
        EXPECT_EQ(BadgeTopicRegistry::subscribersOf("news").size(), 2u);
    }
    EXPECT_EQ(BadgeTopicRegistry::subscribersOf("news").size(), 1u) << "a subscriber leaves as it goes";
    BadgeTopicRegistry::unsubscribe(&leaf);
    BadgeTopicRegistry::unsubscribe(&top);
    BadgeTopicRegistry::destroy();
    EXPECT_FALSE(BadgeTopicRegistry::setCount("news", 1));
}

} // namespace
