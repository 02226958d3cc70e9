// The notice badge over the topic registry: the sum of its topics shown and
// hidden, a topic counting before it is added, a negative sum, a priority
// given a second topic, its place on its parent, and no subscriber left
// behind once it goes.
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "Client/Views/HUD/NoticeBadge.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

class NoticeBadgeTest : public ::testing::Test {
protected:
    void SetUp() override { BadgeTopicRegistry::create(); }
    void TearDown() override
    {
        mpBadge.reset();
        BadgeTopicRegistry::destroy();
    }
    NoticeBadge& badge()
    {
        mpBadge = std::make_unique<NoticeBadge>();
        return *mpBadge;
    }
    static std::string text(const NoticeBadge& badge) { return badge.label().getText().str(); }

    std::unique_ptr<NoticeBadge> mpBadge;
};

TEST_F(NoticeBadgeTest, TheSumOfItsTopicsShowsAndZeroHides)
{
    NoticeBadge& b = badge();
    b.addTopic(0, "store/new");
    b.addTopic(1, "artifacts/new");
    EXPECT_FALSE(b.isVisible()) << "both topics at 0";

    // Counts of the two topics in turn, what the badge shows ("" = hidden).
    const struct {
        int32_t mStore;
        int32_t mArtifacts;
        const char* mpShown;
    } steps[] = {{2, 3, "5"}, {0, 3, "3"}, {0, 0, ""}, {0, 1, "1"}, {0, 0, ""}, {4, 0, "4"}, {-4, 3, "-1"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.mStore) + " + " + std::to_string(s.mArtifacts));
        BadgeTopicRegistry::setCount("store/new", s.mStore);
        BadgeTopicRegistry::setCount("artifacts/new", s.mArtifacts);
        const bool shown = s.mpShown[0] != '\0';
        EXPECT_EQ(b.isVisible(), shown);
        EXPECT_EQ(b.icon().isVisible(), shown);
        if (shown) {
            EXPECT_EQ(text(b), s.mpShown);
        }
    }
}

TEST_F(NoticeBadgeTest, ATopicAlreadyCountingShowsAtOnceAndNoTopicStaysHidden)
{
    NoticeBadge& empty = badge();
    empty.refresh();
    EXPECT_FALSE(empty.isVisible());

    BadgeTopicRegistry::setCount("news/unread", 7);
    NoticeBadge& b = badge();
    b.addTopic(3, "news/unread");
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(text(b), "7");
    // A parent topic counts its children.
    NoticeBadge& parent = badge();
    BadgeTopicRegistry::setCount("news/promos", 5);
    parent.addTopic(0, "news");
    EXPECT_EQ(text(parent), "12");
}

TEST_F(NoticeBadgeTest, ASecondTopicOnAPriorityReplacesTheFirstAndCountsOnce)
{
    BadgeTopicRegistry::setCount("first", 2);
    BadgeTopicRegistry::setCount("second", 3);
    NoticeBadge& b = badge();
    b.addTopic(1, "first");
    b.addTopic(1, "second");
    EXPECT_EQ(b.topicCount(), 1u);
    EXPECT_EQ(b.sum(), 3);
    EXPECT_EQ(text(b), "3");
    EXPECT_TRUE(BadgeTopicRegistry::subscribersOf("first").empty()) << "the replaced one left its topic";
    BadgeTopicRegistry::setCount("first", 9);
    EXPECT_EQ(text(b), "3");
}

TEST_F(NoticeBadgeTest, ItSitsOnItsParentsCornerByItsAlignment)
{
    C::LayoutNode parent;
    parent.setSize(200.0f, 100.0f);
    NoticeBadge& b = badge();
    parent.addChild(&b, true);
    BadgeTopicRegistry::setCount("t", 1);
    b.addTopic(0, "t");
    // Default: the badge's centre on the parent's top-right corner.
    EXPECT_FLOAT_EQ(b.mPosition.x + NoticeBadge::kIconSize * 0.5f, 200.0f);
    EXPECT_FLOAT_EQ(b.mPosition.y + NoticeBadge::kIconSize * 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(b.icon().getSize().x, NoticeBadge::kIconSize);
    // Left-top on left-top, moved by (4, 4).
    b.setAlignment(9, 9, 4.0f, 4.0f);
    b.onLayout();
    EXPECT_FLOAT_EQ(b.mPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(b.mPosition.y, 4.0f);
    b.removeFromParent(false);
}

TEST_F(NoticeBadgeTest, ItsLayoutRequestStaysWithIt)
{
    C::LayoutNode parent;
    NoticeBadge& b = badge();
    parent.addChild(&b, true);
    parent.setFlag(C::kNodeLayoutRequested, false);
    b.invalidateLayout(true);
    EXPECT_TRUE(b.isLayoutRequested());
    EXPECT_FALSE(parent.isLayoutRequested());
    b.removeFromParent(false);
}

TEST_F(NoticeBadgeTest, AGoneBadgeLeavesNoSubscriber)
{
    NoticeBadge& b = badge();
    b.addTopic(0, "a");
    b.addTopic(1, "b");
    EXPECT_EQ(BadgeTopicRegistry::subscribersOf("a").size(), 1u);
    mpBadge.reset();
    EXPECT_TRUE(BadgeTopicRegistry::subscribersOf("a").empty());
    EXPECT_TRUE(BadgeTopicRegistry::subscribersOf("b").empty());
    BadgeTopicRegistry::setCount("a", 3); // ASan: nobody dangling is told
}

} // namespace
} // namespace Kiv::Solvane
