// The badge elements' registry map lives between create and destroy; a
// second create keeps it and its topics. Subscribers follow the totals
// along a topic's path.
#include "Client/UI/Kit/BadgeTopicRegistry.h"

#include <gtest/gtest.h>

#include <string>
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
    ASSERT_TRUE(BadgeTopicRegistry::set("news/unread", 3));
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

    BadgeTopicRegistry::set("news/sale", 2);
    EXPECT_EQ(top.mHeard, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(leaf.mHeard.size(), 1u) << "a sibling's subscribers are not told";
    BadgeTopicRegistry::set("news/unread", 0);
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
    EXPECT_FALSE(BadgeTopicRegistry::set("news", 1));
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
    const auto heardSince = [](CountingSubscriber& subscriber) {
        std::vector<int32_t> heard;
        heard.swap(subscriber.mHeard);
        return heard;
    };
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
        ASSERT_TRUE(BadgeTopicRegistry::set(step.mpPath, step.mCount));
        EXPECT_EQ(BadgeTopicRegistry::get()->at("news").mTotal, step.mNews);
        EXPECT_EQ(heardSince(unread), step.mUnreadHeard);
        EXPECT_EQ(heardSince(news), step.mNewsHeard);
        EXPECT_EQ(heardSince(sale), step.mSaleHeard);
    }
    // A new topic set to 0 changes nothing.
    ASSERT_TRUE(BadgeTopicRegistry::set("news/empty", 0));
    EXPECT_TRUE(heardSince(news).empty());
    EXPECT_EQ(BadgeTopicRegistry::get()->at("news/empty").mTotal, 0);
    BadgeTopicRegistry::destroy();
}

} // namespace
