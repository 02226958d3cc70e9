// The match widget placed by a fixture layout (the shipped card layout,
// then one without its body card): a click publishes the selection once, a
// hover that enters from a pointer plays "Scale" and publishes again, any
// other hover change plays "Reset", and without the body card only clicks
// publish.
#include "Client/UI/Kit/MultiplayerMatchWidget.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

constexpr const char* kPagePath = "build://UI/Layouts/Test/MatchList.xaml";
// The name "Match" is what widget() looks up, so the two must change together.
constexpr const char* kPage =
    "<ContentPage><StackLayout><MultiplayerMatchWidget Name=\"Match\"/></StackLayout></ContentPage>";

struct Selections {
    std::vector<std::string> mHeard;
};
// Writes the selection as "index/flag": match 2 with flag 1 becomes "2/1".
void onSelected(void* self, uintptr_t index, uintptr_t flag)
{
    static_cast<Selections*>(self)->mHeard.push_back(std::to_string(index) + "/" + std::to_string(flag));
}

// Hosts a page that holds one match widget and records the selections it publishes. Events go
// straight to the card's view, so no real pointer or hit test is involved.
class MatchWidgetTest : public Testing::HudMarkupTest {
protected:
    // The list of layouts is a parameter so that a derived fixture can leave out the shipped card
    // and serve its own.
    explicit MatchWidgetTest(std::vector<std::string> layouts = {"UI/Layouts/MultiPlayer/MultiplayerMatchWidget.xaml"})
        : HudMarkupTest(std::move(layouts), {}, 800, 400)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<MultiplayerMatchElement>(hashFnv1a("MultiplayerMatchWidget"));
        serve(kPagePath, kPage);
        Kiv::Base::gClientEventBus.subscribe(&mSelections, hashFnv1a(MultiplayerMatchWidget::kSelectedEvent),
                                             &onSelected);
        // The element type, the page and the subscription all come before this call, so the page
        // finds its widget type known and no selection is missed.
        mPage.setLayout(kPagePath);
        mHarness.host(*mPage.getView());
        mHarness.step(2);
    }
    void TearDown() override
    {
        Kiv::Base::gClientEventBus.unsubscribeAll(&mSelections);
        // Unhosting comes before the layout changes, while getView() still gives the view that
        // SetUp hosted.
        mHarness.unhost(*mPage.getView());
        mPage.setLayout("");
        HudMarkupTest::TearDown();
    }
    // Gives null when the page has no such node or when its controller is of another type, so
    // tests assert on it before use.
    MultiplayerMatchWidget* widget()
    {
        auto* view = dynamic_cast<Kiv::UI::ControllerView*>(mPage.findInstanceNode("Match"));
        return view ? dynamic_cast<MultiplayerMatchWidget*>(view->controller()) : nullptr;
    }
    // The source decides whether an entering hover counts as a pointer: in the cases below 4 does
    // and 1 does not.
    static void hover(MultiplayerMatchWidget& card, int32_t source, bool entered)
    {
        C::HoverEvent event(C::eventIdFromName("OnHoverChanged"), source, entered, 10.0f, 10.0f);
        card.getView()->sendEvent(event, false);
    }
    static void click(MultiplayerMatchWidget& card)
    {
        C::Event event(C::eventIdFromName("OnWidgetClicked"), nullptr);
        card.getView()->sendEvent(event, false);
    }

    Kiv::UI::ViewController mPage;
    Selections mSelections;
};

TEST_F(MatchWidgetTest, AClickPublishesOnceAndAPointerEnteringScalesAndPublishes)
{
    MultiplayerMatchWidget* card = widget();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->bodyCard(), nullptr);
    // Before setMatch the index is 255 and the flag 0, and a click publishes them as they are.
    EXPECT_EQ(card->matchIndex(), 255u);
    EXPECT_EQ(card->matchFlag(), 0u);
    click(*card);
    EXPECT_EQ(mSelections.mHeard, std::vector<std::string>{"255/0"});
    card->setMatch(2, 1);
    struct Case {
        int32_t source;
        bool entered;
        const char* played;
        bool publishes;
    };
    // Only entering from source 4 scales and publishes. Leaving with that same source, or entering
    // from source 1, plays "Reset" and publishes nothing.
    const Case cases[] = {{4, true, "Scale", true}, {4, false, "Reset", false}, {1, true, "Reset", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + (c.entered ? " entered" : " left"));
        mSelections.mHeard.clear();
        hover(*card, c.source, c.entered);
        ASSERT_FALSE(card->playedAnimations().empty());
        // The list of animations grows over all the cases on this one card, so only its last entry
        // belongs to the current hover.
        EXPECT_EQ(card->playedAnimations().back(), c.played);
        EXPECT_EQ(mSelections.mHeard, c.publishes ? std::vector<std::string>{"2/1"} : std::vector<std::string>{});
    }
    // An event without a hover record changes nothing.
    const size_t played = card->playedAnimations().size();
    // It has the same id as a hover but is a plain Event, so the id alone must not make the widget
    // read hover data from it.
    C::Event plain(C::eventIdFromName("OnHoverChanged"), nullptr);
    card->getView()->sendEvent(plain, false);
    EXPECT_EQ(card->playedAnimations().size(), played);
}

class BareMatchWidgetTest : public MatchWidgetTest {
protected:
    BareMatchWidgetTest() : MatchWidgetTest({}) {}
    // Calls the base of MatchWidgetTest and not MatchWidgetTest's own SetUp, which would build the
    // page before the reduced card layout is served. The inherited TearDown still fits, because
    // the subscription and the hosting are the same.
    void SetUp() override
    {
        // The card's layout without its body card.
        Testing::HudMarkupTest::SetUp();
        serve(MultiplayerMatchWidget::kLayoutPath, "<ContentPage><StackLayout><Label Name=\"Other\"/></StackLayout></ContentPage>");
        Kiv::UI::registerElementType<MultiplayerMatchElement>(hashFnv1a("MultiplayerMatchWidget"));
        serve(kPagePath, kPage);
        Kiv::Base::gClientEventBus.subscribe(&mSelections, hashFnv1a(MultiplayerMatchWidget::kSelectedEvent),
                                             &onSelected);
        mPage.setLayout(kPagePath);
        mHarness.host(*mPage.getView());
        mHarness.step(2);
    }
};

TEST_F(BareMatchWidgetTest, WithoutTheBodyCardOnlyClicksPublish)
{
    MultiplayerMatchWidget* card = widget();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->bodyCard(), nullptr);
    // This very hover plays "Scale" and publishes when the body card is there, so the silence
    // below is due to the missing card.
    hover(*card, 4, true);
    EXPECT_TRUE(mSelections.mHeard.empty());
    EXPECT_TRUE(card->playedAnimations().empty());
    click(*card);
    EXPECT_EQ(mSelections.mHeard, std::vector<std::string>{"255/0"});
}

} // namespace
} // namespace Kiv::Solvane
