// The dropdown on a UI harness root: header taps open and close the list
// with their select events, a chosen item closes it and is announced from
// the dropdown, the options and the selected text, the disabled state, the
// list's size and place, and what the style gives the header, the arrow,
// the list and its items.
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Kiv::Base::WString;
using Lines = std::vector<std::string>;

// Builds the option array that addOptions and setOptions take, in the order of the list.
Kiv::Base::Array<WString> texts(std::initializer_list<const char*> list)
{
    Kiv::Base::Array<WString> out;
    for (const char* text : list)
        out.add(WString(text));
    return out;
}

// Reads the text that the header displays, not the stored option, so a test also notices when the
// two drift apart. Each character is narrowed to char, which suits the ASCII labels used here.
std::string shown(const Dropdown& dropdown)
{
    const WString& text = const_cast<Dropdown&>(dropdown).mTextNode.layout().getText();
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out += char(*text.at(i));
    return out;
}

// The recorded lines without their frame numbers.
Lines withoutFrames(const Lines& lines)
{
    Lines out;
    // The search starts at index 6 to step over a space within the first six characters, then cuts
    // after the next one: "abcde 12 host x" becomes "host x". Without such a space, find returns
    // npos, the + 1 wraps to 0 and the whole line is kept.
    for (const std::string& line : lines)
        out.push_back(line.substr(line.find(' ', 6) + 1));
    return out;
}

// Runs a dropdown with three options under mHost, which records the select and release events that
// come up from it. mpSibling is there so that a change in the child order can be seen. Tests act
// by taps at screen positions or by direct calls, then compare the dropdown's state with heard(),
// which covers the lines since the last clearLines.
class DropdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256);
        createThemeRegistry();
        // The theme has to exist before addStyle can register styles for it. The pointer is not
        // owned here; the registry is torn down in TearDown.
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("dropdown-test"));
        ASSERT_NE(mpTheme, nullptr);
        mpDropdown = std::make_unique<Dropdown>();
        mpSibling = std::make_unique<C::LayoutNode>();
        mHost.setSize(512, 256);
        harness().add(mHost);
        // The dropdown goes in before the sibling and so starts behind it.
        mHost.addChild(mpDropdown.get(), true);
        mHost.addChild(mpSibling.get(), true);
        mpDropdown->setPosition({20, 20});
        mpDropdown->setSize(200, 40);
        // Adding options also selects the first, so each test begins with "one" shown and index 0.
        // This happens before recording starts.
        mpDropdown->addOptions(texts({"one", "two", "three"}));
        harness().record(mHost, "host", {EVENT_SELECT, EVENT_SELECT_ITEM, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED});
        harness().step();
    }
    void TearDown() override
    {
        // The nodes go before the styles, since a styled dropdown points into its style's data.
        // The style sets are reached through static functions and outlive the fixture, so they are
        // emptied here, before the registry holding their theme goes.
        mpDropdown.reset();
        mpSibling.reset();
        mHost.removeFromParent(false);
        mpHarness.reset();
        Dropdown::styles().clear();
        List::styles().clear();
        ListItem::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        Kiv::Base::TaskSystem::destroy();
    }

    Kiv::Testing::UiHarness& harness() { return *mpHarness; }
    Dropdown& dropdown() { return *mpDropdown; }

    void tap(float x, float y)
    {
        // Press and release each get a step of their own, so the root handles them one after the
        // other.
        harness().press(x, y);
        harness().step();
        harness().release(x, y);
        harness().step();
    }
    // The centre of the header: the dropdown spans (20, 20) to (220, 60), and the header fills it.
    void tapHeader() { tap(120, 40); }
    // The centre of a node on the screen.
    static Kiv::Math::Vector2 centre(C::Node& node)
    {
        Kiv::Math::Vector2 topLeft, bottomRight;
        node.getPixelRect(topLeft, bottomRight);
        return {(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
    }
    Lines heard() const { return withoutFrames(mpHarness->lines()); }

    // Registers a style with nothing set and returns its states by reference, so a test fills them
    // in place. Fill them before setStyleName applies the style.
    DropdownStyleStates& addStyle(const char* name)
    {
        StyleRecord* record = Dropdown::styles().registerStyle(mpTheme, name, StyleBuilder{}, nullptr);
        EXPECT_NE(record, nullptr);
        return Dropdown::Styles::of(record)->mData;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
    C::LayoutNode mHost;
    std::unique_ptr<Dropdown> mpDropdown;
    std::unique_ptr<C::LayoutNode> mpSibling;
};

TEST_F(DropdownTest, ConstructionAndDefaults)
{
    // This one has no parent, options or style, so the values below come from construction alone.
    // The text stays "label" until an option is selected, although the index is already 0.
    Dropdown fresh;
    EXPECT_EQ(fresh.defaultStyleId(), 0x929d72d8u);
    EXPECT_EQ(shown(fresh), "label");
    EXPECT_EQ(fresh.selectedIndex(), 0u);
    EXPECT_EQ(fresh.expandedListHeight(), 400u);
    EXPECT_TRUE(fresh.isEnabled());
    EXPECT_FALSE(fresh.isExpanded());
    EXPECT_EQ(fresh.getLayoutFlags(), 0x1801);
    EXPECT_EQ(fresh.mHeader.getLayoutFlags(), 0x1877);
    // The qualified call looks the function up in Node instead of in the header's own class.
    EXPECT_TRUE(fresh.mHeader.C::Node::hasFlag(C::kNodeHittable));
    EXPECT_EQ(fresh.mList.selectionMode(), List::SELECT_SINGLE);
    EXPECT_EQ(fresh.getState(), Dropdown::kEnabled);
}

TEST_F(DropdownTest, HeaderTapsOpenAndCloseAndBringTheDropdownToTheFront)
{
    ASSERT_EQ(mHost.mpFirstChild, mpDropdown.get()) << "the sibling is in front to begin with";
    tapHeader();
    EXPECT_TRUE(dropdown().isExpanded());
    // Opening moves the dropdown to the end of its parent's children, so its list isn't covered by
    // siblings added later.
    EXPECT_EQ(mpSibling->mpNextSibling, mpDropdown.get()) << "the dropdown is its parent's last child";
    EXPECT_EQ(dropdown().mList.mpNextSibling, nullptr) << "the list is the dropdown's last child";
    tapHeader();
    EXPECT_FALSE(dropdown().isExpanded());
    // The release goes on past the dropdown: its handled flag is cleared.
    EXPECT_EQ(heard(), (Lines{"host UI::EVENT_SELECT value=0 data=1 handled=1",
                              "host UI::EVENT_MOUSE_LEFT_RELEASED value=1 data=0 handled=1",
                              "host UI::EVENT_SELECT value=0 data=0 handled=1",
                              "host UI::EVENT_MOUSE_LEFT_RELEASED value=1 data=0 handled=1"}));
}

TEST_F(DropdownTest, ATouchOnTheHeaderOpensTheListToo)
{
    // The finger is identified by its address; the value is not used.
    static const int finger = 0;
    harness().touch(&finger, 0, 120, 40); // began
    harness().step();
    harness().touch(&finger, 3, 120, 40); // ended
    harness().step();
    EXPECT_TRUE(dropdown().isExpanded());
    // Stop here if nothing was heard, since front() on an empty vector is undefined.
    ASSERT_FALSE(heard().empty());
    EXPECT_EQ(heard().front(), "host UI::EVENT_SELECT value=0 data=1 handled=1");
}

TEST_F(DropdownTest, ADisabledDropdownIgnoresTapsAndShowsDisabled)
{
    dropdown().setEnabled(false);
    // The state follows setEnabled at once, without a step.
    EXPECT_EQ(dropdown().getState(), Dropdown::kDisabled);
    tapHeader();
    EXPECT_FALSE(dropdown().isExpanded());
    EXPECT_EQ(heard(), Lines{}) << "no select event, and the release stays handled at the header";
    dropdown().setEnabled(true);
    EXPECT_EQ(dropdown().getState(), Dropdown::kEnabled);
}

TEST_F(DropdownTest, ChoosingAnItemClosesTheListThenAnnouncesTheIndex)
{
    tapHeader();
    ASSERT_TRUE(dropdown().isExpanded());
    // The list needs a layout pass after opening before the rectangles of its items can be used to
    // aim a tap.
    harness().step();
    harness().clearLines();
    ASSERT_EQ(dropdown().mList.itemCount(), 3u);
    const Kiv::Math::Vector2 at = centre(*dropdown().mList.entry(2)->mpControl);
    tap(at.x, at.y);
    EXPECT_FALSE(dropdown().isExpanded());
    EXPECT_EQ(dropdown().selectedIndex(), 2u);
    EXPECT_EQ(shown(dropdown()), "three");
    // The close is announced first, so a listener for the item event finds the dropdown already
    // closed. The index is in data: 2 for "three".
    EXPECT_EQ(heard(), (Lines{"host UI::EVENT_SELECT value=0 data=0 handled=1",
                              "host UI::EVENT_SELECT_ITEM value=0 data=2 handled=1"}));
}

TEST_F(DropdownTest, SelectedIndexPastTheOptionsShowsNothingAndStillCloses)
{
    tapHeader();
    harness().clearLines();
    // 3 is the first index past the three options and 0xffffffff is the largest possible.
    for (uint32_t index : {3u, 0xffffffffu}) {
        // setSelectedIndex closes the list, so the second round has to open it again. The lines
        // from that opening are cleared before the call under test.
        if (!dropdown().isExpanded())
            tapHeader();
        harness().clearLines();
        dropdown().setSelectedIndex(index);
        EXPECT_EQ(shown(dropdown()), "") << index;
        EXPECT_FALSE(dropdown().isExpanded()) << index;
        // Only the close is announced: an index set from code sends no item event, unlike a tapped
        // item.
        EXPECT_EQ(heard(), (Lines{"host UI::EVENT_SELECT value=0 data=0 handled=1"})) << index;
    }
    // Closed already: nothing to announce.
    harness().clearLines();
    dropdown().setSelectedIndex(1);
    EXPECT_EQ(shown(dropdown()), "two");
    EXPECT_EQ(heard(), Lines{});
}

TEST_F(DropdownTest, AddOptionsAppendsAndSelectsTheFirstSetOptionsReplaces)
{
    dropdown().setSelectedIndex(2);
    dropdown().addOptions(texts({"four"}));
    EXPECT_EQ(dropdown().optionCount(), 4u);
    EXPECT_EQ(dropdown().mList.itemCount(), 4u);
    // Appending moves the selection back to the first option, even though index 2 was selected
    // before and still exists.
    EXPECT_EQ(dropdown().selectedIndex(), 0u);
    EXPECT_EQ(shown(dropdown()), "one");
    // The return value is the new number of options, 4 + 1 = 5, not the new option's index, which
    // is 4.
    EXPECT_EQ(dropdown().addOption(WString("five")), 5u);

    dropdown().setOptions(texts({"x", "y"}));
    // Both counts change at once, while the replaced item nodes stay around until the step below.
    EXPECT_EQ(dropdown().optionCount(), 2u);
    EXPECT_EQ(dropdown().mList.itemCount(), 2u);
    EXPECT_EQ(shown(dropdown()), "x");
    harness().step(); // the old items go
    // The end spacer stays last in the list's layout.
    C::LayoutBox* layout = dropdown().mList.mpContentLayout;
    ASSERT_NE(layout, nullptr);
    // Two items and the end spacer make 3, so the spacer sits at index 2. New items have to be
    // inserted ahead of it, not appended.
    EXPECT_EQ(layout->getItemCount(), 3u);
    EXPECT_EQ(layout->getItemAt(2)->getNode(), &dropdown().mList.mEndSpacer);
    EXPECT_EQ(dropdown().mList.mEndSpacer.mpParent, &dropdown().mList.mScrollView.mContentLayoutNode);

    // The new items are chosen as the old ones were.
    tapHeader();
    harness().step();
    harness().clearLines();
    const Kiv::Math::Vector2 at = centre(*dropdown().mList.entry(1)->mpControl);
    tap(at.x, at.y);
    EXPECT_EQ(shown(dropdown()), "y");

    // An empty list: nothing to show, nothing to choose.
    dropdown().setOptions(Kiv::Base::Array<WString>{});
    EXPECT_EQ(dropdown().optionCount(), 0u);
    EXPECT_EQ(dropdown().mList.itemCount(), 0u);
    EXPECT_EQ(shown(dropdown()), "");
    // Clearing options that are already empty must be harmless; the step then runs whatever
    // removal was left for the next pass.
    dropdown().clearOptions();
    harness().step();
}

TEST_F(DropdownTest, ListHeightFollowsOnlyWhileOpenAndHangsUnderTheHeader)
{
    const float closedHeight = dropdown().mList.mHeight;
    // While the list is closed the value is just stored. The next opening applies the 120, and a
    // change during the opening, such as 80, takes effect immediately.
    dropdown().setExpandedListHeight(120);
    EXPECT_EQ(dropdown().mList.mHeight, closedHeight) << "closed: kept for the next opening";
    tapHeader();
    EXPECT_EQ(dropdown().mList.mHeight, 120.0f);
    dropdown().setExpandedListHeight(80);
    EXPECT_EQ(dropdown().mList.mHeight, 80.0f);
    // getPixelRect needs the positions from a layout pass after the last height change.
    harness().step();

    Kiv::Math::Vector2 headerTopLeft, headerBottomRight, listTopLeft, listBottomRight;
    dropdown().mHeader.getPixelRect(headerTopLeft, headerBottomRight);
    dropdown().mList.getPixelRect(listTopLeft, listBottomRight);
    EXPECT_EQ(headerBottomRight.x - headerTopLeft.x, 200.0f) << "the header fills the dropdown";
    EXPECT_EQ(listBottomRight.x - listTopLeft.x, headerBottomRight.x - headerTopLeft.x);
    // The header ends at y = 20 + 40 = 60, so the list covers y from 60 to 140 at a height of 80.
    EXPECT_EQ(listTopLeft.y, headerBottomRight.y) << "top on the header's bottom";
    // Comparing the sums of left and right is comparing twice the centres, which avoids the
    // division.
    EXPECT_EQ(listTopLeft.x + listBottomRight.x, headerTopLeft.x + headerBottomRight.x) << "centres line up";
    EXPECT_EQ(listBottomRight.y - listTopLeft.y, 80.0f);
}

TEST_F(DropdownTest, StyleGivesTheHeaderArrowListAndItemStyles)
{
    DropdownStyleStates& withArrow = addStyle("with-arrow");
    // Fill all the states alike, so the result doesn't depend on which state the dropdown is in.
    for (DropdownStyle& state : withArrow.mStates) {
        state.mHeaderBackground.loadQuad(Kiv::Testing::kUiAtlas, "plaque");
        state.mArrow.loadQuad(Kiv::Testing::kUiAtlas, "icon0");
        state.mListStyle = "menu";
        state.mListItemStyle = "menu-item";
        state.mPadding = 4;
        // The left value overrides the general padding of 4 for that side alone, which gives the
        // 9, 4, 4, 4 checked below.
        state.mPaddingLeft = 9;
    }
    // withArrow is still used after this second registration, so adding a style must not move the
    // records already there.
    DropdownStyleStates& bare = addStyle("bare");
    (void)bare;

    dropdown().setStyleName("with-arrow");
    ASSERT_NE(dropdown().currentStateStyle(), nullptr);
    EXPECT_TRUE(dropdown().mArrow.isVisible());
    // Compared by address: the arrow shows the style's own quad, not a copy, so the style has to
    // outlive its use. An enabled dropdown takes its assets from mStates[0].
    EXPECT_EQ(dropdown().mArrow.asset(), &withArrow.mStates[0].mArrow);
    EXPECT_EQ(dropdown().mHeader.asset(), &withArrow.mStates[0].mHeaderBackground);
    // No style called "menu" is registered in this test; what is checked is the id, which is the
    // hash of the name.
    EXPECT_EQ(dropdown().mList.mStyleId, Kiv::Base::hashFnv1a("menu"));
    for (uint32_t i = 0; i < dropdown().mList.itemCount(); ++i)
        EXPECT_EQ(static_cast<ListItem*>(dropdown().mList.entry(i)->mpControl)->mStyleId,
                  Kiv::Base::hashFnv1a("menu-item"))
            << i;
    dropdown().addOption(WString("late"));
    // Three options exist from SetUp, so the late one is entry 3.
    EXPECT_EQ(static_cast<ListItem*>(dropdown().mList.entry(3)->mpControl)->mStyleId,
              Kiv::Base::hashFnv1a("menu-item"))
        << "a new option takes the item style in force";
    uint32_t left, top, right, bottom;
    dropdown().mpHeaderLayout->getPadding(&left, &top, &right, &bottom);
    EXPECT_EQ((std::vector<uint32_t>{left, top, right, bottom}), (std::vector<uint32_t>{9, 4, 4, 4}));

    dropdown().setStyleName("bare");
    EXPECT_FALSE(dropdown().mArrow.isVisible()) << "a style without an arrow hides it";
    // The bare style names no list or item style, so the ids must return to 0, on items that
    // already exist too, and not keep those of the previous style.
    EXPECT_EQ(dropdown().mList.mStyleId, 0u);
    EXPECT_EQ(static_cast<ListItem*>(dropdown().mList.entry(0)->mpControl)->mStyleId, 0u);
}

} // namespace
