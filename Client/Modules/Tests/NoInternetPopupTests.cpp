// The no-internet popup over a recording template: a new popup each call
// with the shipped English texts, no title, a button without an action,
// closable and named; nothing without a popup manager.
#include "Client/Modules/NoInternetPopup.h"

#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/RecordingPopup.h"
#include "Testing/ShippedData.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Testing::RecordedPopupContent;
using Kiv::Testing::RecordingPopup;

// SetUp and TearDown mirror each other: the popup manager works on mHost, so it goes first, while
// mHost is still hosted and the localization is still up. A test picks its own starting point by
// calling loadShippedStrings, makeManager, both or neither.
class NoInternetPopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHarness.host(mHost);
        Kiv::Base::Localization::init();
    }
    void TearDown() override
    {
        Kiv::UI::destroyPopupManager();
        mHarness.unhost(mHost);
        Kiv::Base::Localization::shutdown();
        Kiv::Testing::unmountShippedData();
    }
    // Kept apart from SetUp so that a test can run without texts. ASSERT_TRUE needs a void
    // function and returns from this helper only, not from the test that calls it.
    void loadShippedStrings()
    {
        std::string hashed;
        std::string strings;
        ASSERT_TRUE(Kiv::Testing::mountShippedData());
        ASSERT_TRUE(Kiv::Testing::readShippedFile("build://Localization/english.strings", hashed, strings));
        ASSERT_TRUE(Kiv::Base::Localization::loadTable("english", strings.data(), uint32_t(strings.size()), true));
        Kiv::Base::Localization::setDefaultTable("english");
    }
    void makeManager()
    {
        Kiv::UI::createPopupManager(&mHost);
        Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
    }
    // The cast is unchecked, so it holds only for popups built by the recording factory that
    // makeManager sets.
    static RecordedPopupContent* recorded(Kiv::UI::Popup* popup)
    {
        return static_cast<RecordedPopupContent*>(popup->content());
    }

    // Declared before mHost, so the harness is destroyed after the node it hosted.
    Kiv::Testing::UiHarness mHarness{256, 128};
    Kiv::Composite::LayoutNode mHost;
};

TEST_F(NoInternetPopup, EachCallShowsANewNamedPopupWithTheTwoTexts)
{
    loadShippedStrings();
    makeManager();
    Kiv::UI::Popup* first = showNoInternetPopup();
    Kiv::UI::Popup* second = showNoInternetPopup();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both popups are still up here, so different pointers and a count of 2 show that the second
    // call neither reuses nor replaces the first.
    EXPECT_NE(first, second);
    EXPECT_EQ(Kiv::UI::PopupManager::get()->popupCount(), 2u);
    for (Kiv::UI::Popup* popup : {first, second}) {
        EXPECT_EQ(popup->identifier(), "Popup_No_Internet");
        const RecordedPopupContent* content = recorded(popup);
        EXPECT_EQ(content->mTitle, "");
        EXPECT_EQ(content->mMessage, "No internet connection. Please check your connection and try again.");
        EXPECT_EQ(content->mButtons[0].mLabel, "Continue");
        EXPECT_TRUE(content->mButtons[0].mbShown);
        EXPECT_EQ(content->mButtons[0].mAction.mpFunction, nullptr) << "the button has no action of its own";
        EXPECT_TRUE(content->mButtons[2].mbShown) << "closable";
        EXPECT_EQ(content->mButtons[2].mAction.mpFunction, nullptr);
    }
    mHarness.step();
}

TEST_F(NoInternetPopup, MissingTextsShowEmpty)
{
    // No string table is loaded, so both texts come back empty, while the identifier stays the
    // same because it does not depend on the language.
    makeManager();
    Kiv::UI::Popup* popup = showNoInternetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(recorded(popup)->mMessage, "");
    EXPECT_EQ(recorded(popup)->mButtons[0].mLabel, "");
    EXPECT_EQ(popup->identifier(), "Popup_No_Internet");
}

TEST_F(NoInternetPopup, NothingWithoutAPopupManager)
{
    loadShippedStrings();
    // A manager left over from another test would make the null result below meaningless.
    ASSERT_EQ(Kiv::UI::PopupManager::get(), nullptr);
    EXPECT_EQ(showNoInternetPopup(), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
