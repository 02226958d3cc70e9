// The options picker over the shipped layout in a popup: where each option
// lands in the grid for 3 and for 0 columns, the index a listener hears,
// the dismissal at the next pass with a second activation ignored and a
// picker destroyed before it, a rebuild that brings the same options back,
// the texts kept without a grid, and directional hover scrolling.
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Settings/OptionsVC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutGrid.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Popups/PopupManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// Collects what the picker's listener is told, in order of arrival, so a test can check the
// reported index and also how many times the listener was called.
struct Heard {
    std::vector<uint32_t> mIndices;
};
// The listener's object comes back as an untyped pointer and must be the Heard it was registered
// with. The index is copied during the call, so nothing refers to the picker's memory later.
void onPicked(void* object, const uint32_t* index) { static_cast<Heard*>(object)->mIndices.push_back(*index); }

class OptionsPickerTest : public Testing::HudMarkupTest {
protected:
    OptionsPickerTest() : HudMarkupTest({"UI/Layouts/Settings/Options.xaml"}, {}, 1600, 900) {}
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // The manager is built on the harness root, so the base SetUp has to run first.
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at its assertion, hence the check. The manager
        // goes before the base tears down the root it was created on.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // Returns the controller of a newly presented popup after two passes, or null if none was
    // presented, so callers assert on it. The pointer is good only while that popup lives.
    OptionsVC* present()
    {
        ScreenPopup<OptionsVC>* popup = presentScreenPopup<OptionsVC>(true, true, false);
        mHarness.step(2);
        return popup ? popup->controller() : nullptr;
    }
    static Kiv::Base::WString text(const std::string& value) { return Kiv::Base::WString(value.c_str()); }
    static std::vector<std::pair<int32_t, int32_t>> cells(const OptionsVC& picker)
    {
        // Reads records until the grid returns null for an index, giving (column, row) pairs in
        // option order. A picker without a grid gives an empty list.
        std::vector<std::pair<int32_t, int32_t>> out;
        for (uint32_t i = 0; picker.grid() && picker.grid()->getRecord(i); ++i)
            out.emplace_back(picker.grid()->getRecord(i)->mColumn, picker.grid()->getRecord(i)->mRow);
        return out;
    }

    Kiv::UI::PopupManager* mpPopups = nullptr;
};

TEST_F(OptionsPickerTest, OptionsLandInTheGridByTheColumnCount)
{
    struct Case {
        uint8_t mColumns;
        std::vector<std::pair<int32_t, int32_t>> mCells;
    };
    // With n columns, option i lands in column i % n and row i / n: with 3 columns option 5 lands
    // at (2, 1) and option 6 at (0, 2). Zero columns puts no limit on the row, so option 6 lands
    // at (6, 0).
    const Case cases[] = {
        {3, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}},
        {0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(int(row.mColumns));
        // Each case gets its own picker, so options and buttons are counted from zero.
        OptionsVC* picker = present();
        ASSERT_NE(picker, nullptr);
        ASSERT_NE(picker->grid(), nullptr);
        picker->setColumns(row.mColumns);
        for (int i = 0; i < 7; ++i)
            picker->addOption(text("Option " + std::to_string(i)));
        EXPECT_EQ(cells(*picker), row.mCells);
        // The rows follow the option count until they are set.
        EXPECT_EQ(picker->rows(), 7);
        ASSERT_EQ(picker->buttons().size(), 7u);
        for (uint32_t i = 0; i < 7; ++i) {
            // A button's name hash is the plain option index, not a hash of its caption, so equal
            // captions would still be told apart.
            EXPECT_EQ(picker->buttons()[i]->getNameHash(), i);
            auto* button = dynamic_cast<Kiv::UI::PushButton*>(picker->buttons()[i]);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->mCaption.getText().str(), "Option " + std::to_string(i));
        }
        mpPopups->dismissAll();
        mHarness.step(2);
    }
}

TEST_F(OptionsPickerTest, SetRowsStopsTheRowsFollowingTheOptions)
{
    OptionsVC* picker = present();
    ASSERT_NE(picker, nullptr);
    picker->setColumns(3);
    // Set before the options are added, so each of the seven additions could have overwritten it.
    picker->setRows(5);
    for (int i = 0; i < 7; ++i)
        picker->addOption(text("x"));
    EXPECT_EQ(picker->rows(), 5);
    EXPECT_FALSE(picker->automaticRows());
    // The rows have no effect on the placement.
    EXPECT_EQ(cells(*picker).back(), std::make_pair(0, 2));
}

TEST_F(OptionsPickerTest, AnActivationReportsItsIndexAndClosesAtTheNextPass)
{
    OptionsVC* picker = present();
    ASSERT_NE(picker, nullptr);
    for (const char* name : {"English", "Deutsch", "Français"})
        picker->addOption(text(name));
    Heard heard;
    // The listener pairs an object with a function. Registering the same pair again adds nothing;
    // otherwise one click would report its index twice.
    picker->addListener({&heard, nullptr, &onPicked});
    picker->addListener({&heard, nullptr, &onPicked}); // the same listener once
    EXPECT_EQ(picker->listeners().size(), 1u);
    C::Event click(Kiv::UI::EVENT_COMMAND_CLICK);
    // The click goes through the button instead of calling the picker directly, which also covers
    // the link from button to option index.
    picker->buttons()[0]->sendEvent(click, false);
    EXPECT_EQ(heard.mIndices, std::vector<uint32_t>{0});
    // Closing is flagged during the click while the popup is still counted; it leaves the manager
    // only in a later pass. That gap is what the second activation below falls into.
    EXPECT_TRUE(picker->isClosing());
    EXPECT_EQ(mpPopups->popupCount(), 1u);
    // A second activation before the dismissal is ignored.
    picker->onOptionActivated(2);
    EXPECT_EQ(heard.mIndices, std::vector<uint32_t>{0});
    mHarness.step(30);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

TEST_F(OptionsPickerTest, APickerGoneBeforeItsDismissalIsNotTouched)
{
    OptionsVC* picker = present();
    ASSERT_NE(picker, nullptr);
    picker->addOption(text("only"));
    picker->onOptionActivated(0);
    ASSERT_TRUE(picker->isClosing());
    // The popup goes at once; the pending dismissal goes with the picker.
    mpPopups->dismissAll();
    mHarness.step(30);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    // No posted task may remain, since one that ran later would reach a destroyed picker.
    EXPECT_EQ(C::getPostedTaskCount(), 0u);
}

TEST_F(OptionsPickerTest, AReloadRebuildsTheSameOptions)
{
    OptionsVC* picker = present();
    ASSERT_NE(picker, nullptr);
    picker->setColumns(2);
    for (const char* name : {"a", "b", "c"})
        picker->addOption(text(name));
    // Kept only to compare addresses; the old grid is not read after the reload.
    const C::LayoutGrid* before = picker->grid();
    picker->reload();
    mHarness.step(2);
    ASSERT_NE(picker->grid(), nullptr);
    EXPECT_NE(picker->grid(), before);
    ASSERT_EQ(picker->options().size(), 3u);
    EXPECT_EQ(picker->options()[2].str(), "c");
    // Three options in two columns: the third wraps to (0, 1), so the column count survived the
    // reload along with the texts.
    EXPECT_EQ(cells(*picker), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {0, 1}}));
    ASSERT_EQ(picker->buttons().size(), 3u);
    EXPECT_EQ(picker->buttons()[1]->getNameHash(), 1u);
}

TEST_F(OptionsPickerTest, WithoutItsLayoutThePickerKeepsTheTexts)
{
    // Built without a popup and with its layout removed before the rebuild, so there is no grid to
    // place buttons in.
    OptionsVC picker;
    picker.setLayout(nullptr);
    picker.rebuild();
    EXPECT_EQ(picker.grid(), nullptr);
    picker.addOption(text("kept"));
    EXPECT_EQ(picker.options().size(), 1u);
    EXPECT_TRUE(picker.buttons().empty());
    // No listener: an activation only closes.
    picker.onOptionActivated(0);
    EXPECT_TRUE(picker.isClosing());
}

TEST_F(OptionsPickerTest, PointerHoverNeverScrollsAndDirectionalHoverStaysInTheList)
{
    OptionsVC* picker = present();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->scrollView(), nullptr);
    picker->setColumns(1);
    for (int i = 0; i < 15; ++i)
        picker->addOption(text("Option " + std::to_string(i)));
    mHarness.step(5);
    Kiv::UI::ScrollView* list = picker->scrollView();
    // The furthest the list can scroll: content 900 high in a view 600 high gives 300. Content
    // that fits gives 0, not a negative distance.
    const float range = std::max(0.0f, list->contentSize().y - list->getSize().y);
    // The content's y position goes negative as the list scrolls down; the sign is turned so the
    // result compares directly with the range.
    const auto offset = [list] {
        int32_t x = 0;
        int32_t y = 0;
        list->contentPosition(x, y);
        return -y;
    };
    C::Node* last = picker->buttons().back();
    // The two hover events differ only in their second argument, 1 here and 4 below, so that value
    // alone decides whether the list scrolls.
    C::HoverEvent pointer(Kiv::UI::EVENT_HOVER_CHANGED, 1, true, 0.0f, 0.0f);
    last->sendEvent(pointer, false);
    // Enough passes for a scroll to show if one had been started.
    mHarness.step(20);
    EXPECT_EQ(offset(), 0);
    C::HoverEvent focus(Kiv::UI::EVENT_HOVER_CHANGED, 4, true, 0.0f, 0.0f);
    last->sendEvent(focus, false);
    mHarness.step(20);
    // Centred as far as the list reaches: clamped at its end.
    EXPECT_NEAR(float(offset()), range, 1.0f);
}

} // namespace
} // namespace Kiv::Solvane
