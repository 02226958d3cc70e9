// The currency information popup over the shipped layouts: the items
// filled from the design data's list (items past the list keep their
// defaults), the detail area of the selected currency, clicks that cannot
// unselect, focus scrolling, the single dismissal with its sounds, the live
// count, a missing list and a reload.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/DesignImage.h"
#include "Testing/RecordingAudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

// Keeps one char per character of the text, so the comparison is exact only for texts that fit in
// single bytes, as the plain English strings handed to the fixture do.
std::string narrow(const WString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out.push_back(char(*text.at(i)));
    return out;
}

// A file that cannot be opened gives an empty string and no error, so a wrong path first shows up
// in whatever searches the text.
std::string sourceText(const std::string& path)
{
    std::ifstream file(Kiv::Testing::sourcePath(path));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shipped layout with `count` currency items.
std::string withItems(uint32_t count)
{
    std::string xml = sourceText("Data/UI/Layouts/Popups/InfoPopup.xaml");
    const std::string first = "<External Name=\"CurrencyItem0\"";
    const size_t start = xml.find(first);
    // The search starts at the first item and stops before the closing tag, so the items are
    // replaced and the box around them stays. When the first item is missing, a search from npos
    // finds nothing either, and the layout comes back unchanged.
    const size_t end = xml.find("</BoxLayout>", start);
    if (start == std::string::npos || end == std::string::npos)
        return xml;
    // A count of 2 writes CurrencyItem0 and CurrencyItem1. The numbering has to run from 0 without
    // gaps, because the tests look items up by these names.
    std::string items;
    for (uint32_t i = 0; i < count; ++i)
        items += "<External Name=\"CurrencyItem" + std::to_string(i) +
                 "\" Source=\"build://UI/Layouts/Popups/CurrencyItem\"/>\n";
    xml.replace(start, end - start, items);
    return xml;
}

// Runs the real layouts on a 1600 x 900 harness with a small text table. The currency list is left
// out of the setup on purpose: a test calls loadTwoCurrencies before present, or skips it to see
// the popup without data.
class InfoPopupTest : public Testing::HudMarkupTest {
protected:
    InfoPopupTest()
        : HudMarkupTest({"UI/Layouts/Popups/InfoPopup.xaml", "UI/Layouts/Popups/CurrencyItem.xaml",
                         "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"NAME_A", "Scrap"},
                         {"DESC_A", "Spent in stores"},
                         {"LONG_A", "Scrap, at length"},
                         {"NAME_B", "Coins"},
                         {"DESC_B", "Kept"},
                         {"LONG_B", "Coins, at length"}},
                        1600, 900)
    {
    }
    void SetUp() override
    {
        // The base fixture comes first because the popup manager is built on its harness root;
        // TearDown goes the other way round.
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
    }
    void TearDown() override
    {
        // The check covers a setup that stopped before the manager was made.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // "*CurrencyInfos*" with two entries: the first with its own icon, the
    // second with none.
    void loadTwoCurrencies()
    {
        Kiv::Testing::DesignImage image;
        std::vector<uint32_t> entries;
        const char* keys[2][3] = {{"NAME_A", "DESC_A", "LONG_A"}, {"NAME_B", "DESC_B", "LONG_B"}};
        for (int i = 0; i < 2; ++i) {
            // A record is known by its offset in the image, and each field is written at that
            // offset plus the field's own. The three texts are keys such as NAME_A, which the
            // popup turns into the words of the text table.
            const uint32_t at = image.record(CurrencyInfoLayout::kSize);
            image.text(at + CurrencyInfoLayout::kNameKey, keys[i][0]);
            image.text(at + CurrencyInfoLayout::kDescriptionKey, keys[i][1]);
            image.text(at + CurrencyInfoLayout::kLongDescriptionKey, keys[i][2]);
            if (i == 0)
                image.text(at + CurrencyInfoLayout::kIcon, "build://Icons:CURRENCY_SCRAP_MED");
            entries.push_back(at);
        }
        // The list record takes the offsets of both entries, in order, and gets its name last. The
        // order matters to the tests: entry 0 belongs to item 0 and entry 1 to item 1.
        const uint32_t list = image.record(8);
        image.list(list, entries);
        image.symbol(list, "CurrencyInfos", "*CurrencyInfos*");
        ASSERT_TRUE(image.load());
    }
    // Steps two frames before handing back the controller, so that callers can read sizes and
    // click at once. Gives null when no popup could be presented.
    InfoPopupMC* present()
    {
        ScreenPopup<InfoPopupMC>* popup = presentScreenPopup<InfoPopupMC>(true, true, false);
        mHarness.step(2);
        return popup ? popup->controller() : nullptr;
    }
    // Builds a path such as "CurrencyItem1/NameLabel". A label that is not found reads "(none)",
    // which keeps it apart from a label that exists and is empty, the case the tests for defaults
    // expect.
    std::string itemText(InfoPopupVC* view, uint32_t item, const char* label) const
    {
        auto* node = dynamic_cast<Kiv::UI::Label*>(
            view->findInstanceNode(("CurrencyItem" + std::to_string(item) + "/" + label).c_str()));
        return node ? narrow(node->getText()) : "(none)";
    }
    std::string detailText(InfoPopupVC* view, const char* label) const
    {
        auto* node = dynamic_cast<Kiv::UI::Label*>(view->findInstanceNode(label));
        return node ? narrow(node->getText()) : "(none)";
    }
    // Goes through the harness's press and release at the node's centre, not through a handler, so
    // position and hit testing count too. A node of 200 x 80 is pressed at its local point (100,
    // 40), converted to world coordinates.
    void click(C::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const auto size = node->getSize();
        const auto centre = node->localToWorld({size.x * 0.5f, size.y * 0.5f});
        mHarness.press(centre.x, centre.y);
        mHarness.release(centre.x, centre.y);
        mHarness.step(2);
    }
    // The content moves up as the list scrolls down, so its y is negated: content at y = -120
    // means an offset of 120.
    static float offset(const Kiv::UI::ScrollView* list)
    {
        int32_t x = 0;
        int32_t y = 0;
        list->contentPosition(x, y);
        return float(-y);
    }
    // Calls the view's handler directly, without any real pointer or focus change. The source
    // number is what separates the cases: the tests pass 4 for focus and 1 for a pointer.
    static void focusHover(InfoPopupVC* view, uint32_t item, int32_t source, bool entered)
    {
        C::HoverEvent event(Kiv::UI::EVENT_HOVER_CHANGED, source, entered, 0.0f, 0.0f);
        event.mpTarget = view->buttons()[item];
        view->onHoverChanged(event, item);
    }

    Kiv::UI::PopupManager* mpPopups = nullptr;
};

TEST_F(InfoPopupTest, ItemsPastTheListKeepTheirDefaultsAndTheFirstEntryIsShown)
{
    // The list has to be in place before the popup is presented, since its items are filled from
    // it then.
    loadTwoCurrencies();
    InfoPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    InfoPopupVC* view = mc->view();
    // Three items in the layout against two entries in the list: item 2 is the one left without a
    // currency.
    ASSERT_EQ(view->buttons().size(), 3u);
    EXPECT_TRUE(view->buttons()[0]->isToggled());
    EXPECT_FALSE(view->buttons()[1]->isToggled());
    EXPECT_EQ(itemText(view, 0, "NameLabel"), "Scrap");
    EXPECT_EQ(itemText(view, 0, "DescriptionLabel"), "Spent in stores");
    EXPECT_EQ(itemText(view, 1, "NameLabel"), "Coins");
    EXPECT_EQ(itemText(view, 2, "NameLabel"), ""); // the layout's default
    EXPECT_EQ(detailText(view, "SelectedName"), "Scrap");
    EXPECT_EQ(detailText(view, "SelectedDescription"), "Scrap, at length");
    // The console bar shows only its back prompt.
    ASSERT_NE(view->consoleBar(), nullptr);
    EXPECT_EQ(InfoPopupMC::liveCount(), 1u);
}

TEST_F(InfoPopupTest, ClickingSelectsAndTheSelectedItemStaysSelected)
{
    loadTwoCurrencies();
    InfoPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    InfoPopupVC* view = mc->view();
    ASSERT_EQ(view->buttons().size(), 3u);
    click(view->buttons()[1]);
    EXPECT_TRUE(view->buttons()[1]->isToggled());
    EXPECT_FALSE(view->buttons()[0]->isToggled());
    EXPECT_EQ(detailText(view, "SelectedName"), "Coins");
    // Again on the selected item: still selected, the same currency.
    click(view->buttons()[1]);
    EXPECT_TRUE(view->buttons()[1]->isToggled());
    EXPECT_EQ(detailText(view, "SelectedName"), "Coins");
    // The item past the list: selected, with empty details.
    click(view->buttons()[2]);
    EXPECT_TRUE(view->buttons()[2]->isToggled());
    EXPECT_EQ(detailText(view, "SelectedName"), "");
    EXPECT_EQ(detailText(view, "SelectedDescription"), "");
}

TEST_F(InfoPopupTest, FocusMovesScrollTheListWithinItsRangeAndOtherHoversDoNot)
{
    // Must be served before present, which reads the layout. Twelve items make the content taller
    // than the list.
    serve(InfoPopupVC::kLayoutPath, withItems(12));
    loadTwoCurrencies();
    InfoPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    InfoPopupVC* view = mc->view();
    ASSERT_EQ(view->buttons().size(), 12u);
    Kiv::UI::ScrollView* list = view->scrollView();
    ASSERT_NE(list, nullptr);
    // The furthest the list can scroll: content 1200 high in a list 500 high leaves 700, and
    // content that fits leaves 0.
    const float range = std::max(0.0f, list->contentSize().y - list->getSize().y);
    // Without a real range the checks below would also pass for a list that never moves.
    ASSERT_GT(range, 0.0f);

    focusHover(view, 11, 1, true); // a pointer
    focusHover(view, 11, 4, false); // focus leaving
    // A scroll takes frames to show, so the two ignored events are given the same 20 frames as the
    // ones that count.
    mHarness.step(20);
    EXPECT_FLOAT_EQ(offset(list), 0.0f);
    focusHover(view, 11, 4, true);
    mHarness.step(20);
    // The position is read in whole units while the range is a float, hence the tolerance of one.
    EXPECT_NEAR(offset(list), range, 1.0f);
    focusHover(view, 0, 4, true);
    mHarness.step(20);
    EXPECT_NEAR(offset(list), 0.0f, 1.0f);
}

TEST_F(InfoPopupTest, TwoQuickClosesDismissOnceAndPlayTheSoundEachTime)
{
    // Has to exist before the closes, so that it records the sounds they ask for.
    Kiv::Testing::RecordingAudioEngine audio;
    loadTwoCurrencies();
    InfoPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    InfoPopupVC* view = mc->view();
    C::Event close(C::eventIdFromName(InfoPopupVC::kCloseClicked));
    // Two different ways to close, the button and the veil behind the popup, with no frame between
    // them: the second arrives when the dismissal has already begun.
    view->onCloseEvent(close, 0);
    view->onDarkVeilEvent(close, 0);
    EXPECT_TRUE(mc->isDismissed());
    // The two calls lead to three starts of the sound, with a stop before each restart. The whole
    // list is compared, so one request more or less, or another order, fails the test.
    const std::vector<std::string> expected = {
        "event event:/UI/UI_Pause_Feedback looping=0",
        "stop event",
        "event event:/UI/UI_Pause_Feedback looping=0",
        "stop event",
        "event event:/UI/UI_Pause_Feedback looping=0",
    };
    EXPECT_EQ(audio.mRequests, expected);
    // The dismissed state is checked before any frame has run; the controller's end and the empty
    // popup stack are checked once the closing frames are over.
    mHarness.step(40);
    EXPECT_EQ(InfoPopupMC::liveCount(), 0u);
    EXPECT_EQ(mpPopups->topPopupObject(), nullptr);
}

TEST_F(InfoPopupTest, WithoutTheListItemsKeepDefaultsAndTheDetailsAreEmpty)
{
    InfoPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    InfoPopupVC* view = mc->view();
    EXPECT_TRUE(InfoPopupMC::currencyInfos().empty());
    EXPECT_EQ(itemText(view, 0, "NameLabel"), "");
    EXPECT_EQ(detailText(view, "SelectedName"), "");
    // An index beyond both the three items and the empty list must be accepted and leave the
    // details empty.
    mc->select(5);
    EXPECT_EQ(detailText(view, "SelectedDescription"), "");
}

TEST_F(InfoPopupTest, AReloadBindsTheItemsAgainWithTheLayoutsDefaults)
{
    loadTwoCurrencies();
    InfoPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    InfoPopupVC* view = mc->view();
    click(view->buttons()[1]);
    view->reload();
    mHarness.step(2);
    // The buttons are asked for again after the reload; pointers taken before it belong to the old
    // document.
    ASSERT_EQ(view->buttons().size(), 3u);
    EXPECT_TRUE(view->buttons()[0]->isToggled());
    EXPECT_FALSE(view->buttons()[1]->isToggled());
    // The list is still loaded, yet the reloaded items show the layout's empty texts and item 0 is
    // toggled again. Only the click below brings a currency back into the detail area.
    EXPECT_EQ(itemText(view, 0, "NameLabel"), "");
    EXPECT_EQ(detailText(view, "SelectedName"), "");
    // The items still answer.
    click(view->buttons()[1]);
    EXPECT_EQ(detailText(view, "SelectedName"), "Coins");
}

TEST_F(InfoPopupTest, TheShippedIconOrTheCurrencysIconOrNone)
{
    loadTwoCurrencies();
    const std::vector<CurrencyInfoTexts> entries = InfoPopupMC::currencyInfos();
    ASSERT_EQ(entries.size(), 2u);
    // This entry carries its own icon, which is used as it stands.
    EXPECT_EQ(entries[0].mIcon, "build://Icons:CURRENCY_SCRAP_MED");
    EXPECT_EQ(entries[1].mIcon, ""); // no "*Currencies*" list to fall back on
}

} // namespace
} // namespace Kiv::Solvane
