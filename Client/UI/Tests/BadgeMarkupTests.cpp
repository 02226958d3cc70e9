// The "Badge" and "BadgeTopic" tags once the game's markup types are
// registered: a badge on its parent following its own topic and those of
// its topic children, each counted, placed by its alignment members; topic
// elements outside a badge or without a name are logged and add nothing; a
// refused badge is logged and deleted; a released document leaves no
// subscriber behind.
#include "Client/Models/NewsModel.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "Client/UI/Kit/UIMLSupport/BadgeElement.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/NoticeBadge.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/LogCapture.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

class BadgeMarkupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        S::BadgeTopicRegistry::create();
    }
    void TearDown() override
    {
        mView.instantiate(nullptr);
        mpDocument.reset();
        S::BadgeTopicRegistry::destroy();
    }
    // The page: a 200 x 100 node "Button" holding the given markup.
    void open(const std::string& inside)
    {
        const std::string xml =
            "<LayoutNode><LayoutNode Name=\"Button\" Width=\"200\" Height=\"100\">" + inside + "</LayoutNode></LayoutNode>";
        mpDocument = std::make_unique<UIMLDocument>();
        UIMLTextDataLoader reader;
        mpDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        ASSERT_NE(mpDocument->mpRoot, nullptr);
        mView.instantiate(mpDocument.get());
    }
    S::NoticeBadge* badge(const char* name = "Badge")
    {
        return dynamic_cast<S::NoticeBadge*>(mView.findInstanceNode(name));
    }
    static std::string text(const S::NoticeBadge& b) { return b.label().getText().str(); }

    Kiv::Testing::UiHarness mHarness{256, 128};
    std::unique_ptr<UIMLDocument> mpDocument;
    ViewController mView;
};

TEST_F(BadgeMarkupTest, ABadgeCountsItsOwnTopicAndEveryTopicChild)
{
    S::BadgeTopicRegistry::setCount("store/new", 2);
    open("<Badge Name=\"Badge\" Topic=\"store/new\">"
         "<BadgeTopic Name=\"artifacts/new\" Image=\"WHITE_DIAMOND\"/>"
         "<BadgeTopic Name=\"news/unread\" Image=\"BLUE_CIRCLE\"/></Badge>");
    S::NoticeBadge* b = badge();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->hasFlag(C::kNodeOwnedByParent));
    EXPECT_EQ(b->topicCount(), 3u) << "each topic under an image id of its own";
    EXPECT_TRUE(b->isVisible()) << "its own topic already counts";
    EXPECT_EQ(text(*b), "2");
    S::BadgeTopicRegistry::setCount("artifacts/new", 3);
    EXPECT_EQ(text(*b), "5");
    S::BadgeTopicRegistry::setCount("news/unread", 7);
    EXPECT_EQ(text(*b), "12");
    for (const char* topic : {"store/new", "artifacts/new", "news/unread"})
        S::BadgeTopicRegistry::setCount(topic, 0);
    EXPECT_FALSE(b->isVisible());
}

TEST_F(BadgeMarkupTest, ItsAlignmentMembersPlaceItOnItsParent)
{
    // Where the badge's centre lands on a 200 x 100 parent: its own point
    // on the parent's point, moved by the offset; by default its centre on
    // the parent's top-right corner.
    const struct {
        const char* mpAttributes;
        float mX;
        float mY;
    } cases[] = {
        {"", 200.0f, 0.0f},
        {"Alignment=\"ALIGN_TOP_LEFT\" RefAlignment=\"ALIGN_TOP_LEFT\" Offset=\"4,4\"", 4.0f + 37.5f, 4.0f + 37.5f},
        {"RefAlignment=\"ALIGN_BOTTOM_LEFT\" Offset=\"-2,0\"", -2.0f, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpAttributes);
        S::BadgeTopicRegistry::setCount("t", 1);
        open(std::string("<Badge Name=\"Badge\" Topic=\"t\" ") + c.mpAttributes + "/>");
        S::NoticeBadge* b = badge();
        auto* button = dynamic_cast<C::LayoutNode*>(mView.findInstanceNode("Button"));
        ASSERT_NE(b, nullptr);
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(b->mpParent, button);
        button->setAnchor({0.0f, 0.0f});
        button->setPosition({0.0f, 0.0f});
        button->setSize(200.0f, 100.0f);
        b->onLayout();
        // The markup item keeps the badge's anchor at its centre.
        EXPECT_FLOAT_EQ(b->mAnchor.x, 0.5f);
        EXPECT_FLOAT_EQ(b->mPosition.x, c.mX);
        EXPECT_FLOAT_EQ(b->mPosition.y, c.mY);
        mView.instantiate(nullptr);
    }
}

TEST_F(BadgeMarkupTest, ATopicOutsideABadgeOrWithoutANameIsLoggedAndAddsNothing)
{
    const struct {
        const char* mpMarkup;
        const char* mpParent;
        const char* mpReason;
        int mFirstLine;
    } cases[] = {
        {"<BadgeTopic Name=\"stray\"/>", "Kiv::UI::LayoutNodeElement", "Invalid parent.", 114},
        {"<Badge Name=\"Badge\" Topic=\"t\"><BadgeTopic/></Badge>", "Kiv::Solvane::BadgeElement",
         "Invalid topic name.", 121},
        {"<Badge Name=\"Badge\" Topic=\"t\"><BadgeTopic Image=\"GREEN_CIRCLE\"/></Badge>",
         "Kiv::Solvane::BadgeElement", "Invalid topic name.", 121},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpMarkup);
        Kiv::Testing::LogCapture log;
        open(c.mpMarkup);
        // The markup lines only (a drawing may log of its own).
        std::vector<Kiv::Testing::LoggedMessage> lines;
        for (const auto& line : log.messages())
            if (line.text.rfind("[UIML]", 0) == 0)
                lines.push_back(line);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, std::string("[UIML] ERROR Failed to add BadgeTopicElement to parent ") + c.mpParent);
        EXPECT_EQ(lines[1].text, std::string("[UIML] ERROR ") + c.mpReason);
        EXPECT_EQ(lines[0].file, "Games/Solvane/Client/UI/UIMLSupport/BadgeElement");
        EXPECT_EQ(lines[0].line, c.mFirstLine);
        EXPECT_EQ(lines[1].line, c.mFirstLine + 1);
        EXPECT_TRUE(S::BadgeTopicRegistry::subscribersOf("stray").empty());
        if (S::NoticeBadge* b = badge()) {
            EXPECT_EQ(b->topicCount(), 1u);
        }
        mView.instantiate(nullptr);
    }
}

TEST_F(BadgeMarkupTest, ABadgeItsParentRefusesIsLoggedAndDeleted)
{
    // A badge takes no child node: the inner badge is refused, and the
    // topic it had followed keeps no subscriber (ASan: nothing leaks).
    Kiv::Testing::LogCapture log;
    open("<Badge Name=\"Badge\" Topic=\"outer\"><Badge Name=\"Inner\" Topic=\"inner\"/></Badge>");
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError,
                             "[UIML] ERROR Failed to add Badge to parent Kiv::Solvane::BadgeElement"),
              1u);
    EXPECT_EQ(badge("Inner"), nullptr);
    EXPECT_TRUE(S::BadgeTopicRegistry::subscribersOf("inner").empty());
    EXPECT_EQ(S::BadgeTopicRegistry::subscribersOf("outer").size(), 1u);
    S::BadgeTopicRegistry::setCount("inner", 2);
}

TEST_F(BadgeMarkupTest, AReleasedDocumentLeavesNoSubscriber)
{
    open("<Badge Name=\"Badge\" Topic=\"a\"><BadgeTopic Name=\"b\" Image=\"WHITE_DIAMOND\"/></Badge>");
    ASSERT_NE(badge(), nullptr);
    EXPECT_EQ(S::BadgeTopicRegistry::subscribersOf("a").size(), 1u);
    EXPECT_EQ(S::BadgeTopicRegistry::subscribersOf("b").size(), 1u);
    mView.instantiate(nullptr);
    EXPECT_TRUE(S::BadgeTopicRegistry::subscribersOf("a").empty());
    EXPECT_TRUE(S::BadgeTopicRegistry::subscribersOf("b").empty());
    S::BadgeTopicRegistry::setCount("b", 4); // ASan: no one gone is told
}

TEST_F(BadgeMarkupTest, ABareBadgeSitsCentredOnTheTopRightAtScaleOneWithNoTopic)
{
    open("<Badge Name=\"Badge\"/>");
    S::NoticeBadge* b = badge();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->topicCount(), 0u);
    EXPECT_FLOAT_EQ(b->mScale.x, 1.0f);
    EXPECT_FLOAT_EQ(b->mScale.y, 1.0f);
    auto* button = dynamic_cast<C::LayoutNode*>(mView.findInstanceNode("Button"));
    ASSERT_NE(button, nullptr);
    button->setAnchor({0.0f, 0.0f});
    button->setPosition({0.0f, 0.0f});
    button->setSize(200.0f, 100.0f);
    b->onLayout();
    EXPECT_FLOAT_EQ(b->mPosition.x, 200.0f);
    EXPECT_FLOAT_EQ(b->mPosition.y, 0.0f);
}

TEST_F(BadgeMarkupTest, ItsScaleSetsBothAxes)
{
    open("<Badge Name=\"Badge\" Scale=\"0.5\"/>");
    S::NoticeBadge* b = badge();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->mScale.x, 0.5f);
    EXPECT_FLOAT_EQ(b->mScale.y, 0.5f);
}

TEST_F(BadgeMarkupTest, TopicsOfOneImageIdKeepOnlyTheLater)
{
    S::BadgeTopicRegistry::setCount("first", 2);
    S::BadgeTopicRegistry::setCount("second", 3);
    open("<Badge Name=\"Badge\"><BadgeTopic Name=\"first\" Image=\"WHITE_CIRCLE\"/>"
         "<BadgeTopic Name=\"second\" Image=\"WHITE_CIRCLE\"/></Badge>");
    S::NoticeBadge* b = badge();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->topicCount(), 1u);
    EXPECT_EQ(text(*b), "3");
    EXPECT_TRUE(S::BadgeTopicRegistry::subscribersOf("first").empty());
    S::BadgeTopicRegistry::setCount("first", 10);
    EXPECT_EQ(text(*b), "3") << "the replaced topic no longer counts";
    // The badge's own topic is image id 0 unless given: a topic child of
    // the same id replaces it too.
    mView.instantiate(nullptr);
    open("<Badge Name=\"Badge\" Topic=\"first\"><BadgeTopic Name=\"second\"/></Badge>");
    ASSERT_NE(badge(), nullptr);
    EXPECT_EQ(text(*badge()), "3");
}

TEST_F(BadgeMarkupTest, MarkingANewsItemReadLowersTheUnreadBadge)
{
    // The built-in catalogue's entries for this platform, all unread on a
    // first run, counted under the news model's topic.
    Kiv::Testing::UserSettingsFile user;
    S::NewsModel::create();
    const int32_t unread = S::NewsModel::unreadCount();
    ASSERT_GT(unread, 1);
    open(std::string("<Badge Name=\"Badge\" Topic=\"") + S::NewsModel::kBadgePath + "\"/>");
    S::NoticeBadge* b = badge();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(text(*b), std::to_string(unread));
    S::NewsModel::markRead(S::NewsModel::getEntryArray()->front().mId);
    mHarness.step();
    EXPECT_EQ(text(*b), std::to_string(unread - 1));
    EXPECT_TRUE(b->isVisible());
    mView.instantiate(nullptr);
    S::NewsModel::destroy();
}

} // namespace
