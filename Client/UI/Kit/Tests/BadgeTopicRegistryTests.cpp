// The badge elements' registry map lives between create and destroy; a
// second create keeps it and its topics.
#include "Client/UI/Kit/BadgeTopicRegistry.h"

#include <gtest/gtest.h>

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

} // namespace
