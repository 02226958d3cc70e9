// The settings' display pickers over the shipped layouts: the resolutions
// at the display's aspect and what choosing one stores, a display without
// a size, the displays by name, the graphics device that only closes, the
// values the settings show, and the input guard.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Settings/OptionsVC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Settings/SettingsVC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivGameEntry/Application/ApplicationSlots.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Platform/UIKit/UIApplication.h"
#include "Testing/RecordingPopup.h"
#include "Testing/SettingsStandIns.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace S = ClientSettings;
using Kiv::Base::hashFnv1a;

// The bus takes plain functions with an opaque pointer, so what they receive lands in these
// globals. SetUp clears gRates before each test; the tutorial test clears gTutorials itself.
std::vector<double> gRates;
std::vector<uint32_t> gTutorials;
void onTutorial(void*, uint32_t kind) { gTutorials.push_back(kind); }
void onRate(void*, double rate) { gRates.push_back(rate); }

class SettingsPickersTest : public Testing::HudMarkupTest {
protected:
    SettingsPickersTest()
        : HudMarkupTest({"UI/Layouts/Settings/Settings.xaml", "UI/Layouts/Settings/Options.xaml",
                         "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_SELECT", "Select"}, {"#FEA475ED", "Screen [VAR1] ([VAR2])"},
                         {"#7FFAD363", "Write to us with [ID] and [ID]"}}, 1600, 900)
    {
    }
    // The base goes first because the popup manager is built on the harness root. The platform
    // slot is process-wide, so its old value is kept for TearDown before mPlatform takes its
    // place.
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        mpPrevious = Kiv::GameEntry::platformSlot();
        Kiv::GameEntry::platformSlot() = &mPlatform;
        gRates.clear();
        // The address of mPlatform serves as the subscriber key, which lets TearDown drop the
        // subscription with a single unsubscribeAll.
        Kiv::Base::gClientEventBus.subscribe(&mPlatform, hashFnv1a("clientEvent_InternalRenderRateChanged"), &onRate);
    }
    // The popups are destroyed while the slot still points at mPlatform, and the slot is put back
    // before the fixture dies, or it would be left pointing at a destroyed member.
    void TearDown() override
    {
        Kiv::Base::gClientEventBus.unsubscribeAll(&mPlatform);
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        Kiv::GameEntry::platformSlot() = mpPrevious;
        HudMarkupTest::TearDown();
    }
    // Returns the controller inside the presented popup, or null when nothing could be presented.
    // The pointer is borrowed: dismissing the popup ends its use, so tests that dismiss call
    // present() again.
    SettingsMC* present()
    {
        ScreenPopup<SettingsMC>* popup = presentScreenPopup<SettingsMC>(true, true, false);
        if (!popup)
            return nullptr;
        popup->controller()->setScreenOptions(SettingsMC::kHomeOptions);
        mHarness.step(2);
        return popup->controller();
    }
    // The picker on top, or null.
    OptionsVC* picker() const
    {
        // The cast also gives null when the top popup holds another controller, such as the
        // settings themselves, so a non-null result proves that a picker is on top.
        auto* popup = dynamic_cast<ScreenPopup<OptionsVC>*>(mpPopups->topPopupObject());
        return popup ? popup->controller() : nullptr;
    }
    static std::vector<std::string> texts(const OptionsVC& picker)
    {
        std::vector<std::string> out;
        for (const Kiv::Base::WString& text : picker.options())
            out.push_back(text.str());
        return out;
    }
    // The index is passed on unchecked, so a test can also activate an option that an empty list
    // does not have. The 30 steps let the picker finish closing before the caller counts popups.
    void choose(uint32_t index)
    {
        OptionsVC* top = picker();
        ASSERT_NE(top, nullptr);
        top->onOptionActivated(index);
        mHarness.step(30);
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::Testing::DisplayPlatform mPlatform;
    Kiv::GameEntry::ApplicationPlatform* mpPrevious = nullptr;
    Kiv::UI::PopupManager* mpPopups = nullptr;
};

TEST_F(SettingsPickersTest, ResolutionsFollowTheDisplaysAspectAndChoosingStoresThem)
{
    // The aspect is 2732 / 2048 = 1.33398, and each width is a fixed height times that, rounded
    // down: 900 gives 1200.6, so 1200, and 2160 gives 2881.4, so 2881.
    mPlatform.mScreenWidth = 2732;
    mPlatform.mScreenHeight = 2048;
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->openResolutionSelector();
    mHarness.step(2);
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(texts(*picker()), (std::vector<std::string>{"960 x 720", "1200 x 900", "1440 x 1080", "1920 x 1440",
                                                          "2881 x 2160"}));
    // Windowed: the window takes the size and the rate is full.
    choose(0);
    EXPECT_EQ(S::userText("game_resolution"), "960x720");
    EXPECT_EQ(mPlatform.mViewWidth, 960u);
    EXPECT_EQ(mPlatform.mViewHeight, 720u);
    ASSERT_EQ(gRates.size(), 1u);
    EXPECT_DOUBLE_EQ(gRates[0], 1.0);
    EXPECT_EQ(mpPopups->popupCount(), 1u) << "the picker closed, the settings stay";
    // Fullscreen: the rate is the width over the display's.
    mPlatform.mbFullscreen = true;
    mc->openResolutionSelector();
    mHarness.step(2);
    // Index 4 is 2881 x 2160, wider than the display, so the expected rate is about 1.0545: the
    // rate is not capped at 1.
    choose(4);
    EXPECT_EQ(S::userText("game_resolution"), "2881x2160");
    ASSERT_EQ(gRates.size(), 2u);
    EXPECT_DOUBLE_EQ(gRates[1], 2881.0 / 2732.0);
    EXPECT_NEAR(S::internalRenderRate(), 2881.0f / 2732.0f, 1e-6f);
}

TEST_F(SettingsPickersTest, ADisplayWithoutASizeOffersNoResolution)
{
    // Each side is zero in turn: a zero height leaves the aspect undefined, and a zero width would
    // make every offered width 0. The picker still opens, with an empty list.
    for (auto [width, height] : {std::pair<uint32_t, uint32_t>{0, 1080}, {1920, 0}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        mPlatform.mScreenWidth = width;
        mPlatform.mScreenHeight = height;
        SettingsMC* mc = present();
        ASSERT_NE(mc, nullptr);
        mc->openResolutionSelector();
        mHarness.step(2);
        ASSERT_NE(picker(), nullptr);
        EXPECT_TRUE(picker()->options().empty());
        EXPECT_TRUE(mc->resolutions().empty());
        // Removes the picker and the settings together, so the next round presents a new
        // controller on an empty stack.
        mpPopups->dismissAll();
        mHarness.step(2);
    }
}

TEST_F(SettingsPickersTest, EachDisplayShowsItsOwnName)
{
    mPlatform.mDisplayNames = {"Built-in", "Studio"};
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->openDisplaySelector();
    mHarness.step(2);
    ASSERT_NE(picker(), nullptr);
    // The text is the "Screen [VAR1] ([VAR2])" entry from the constructor, filled with the
    // display's index counted from 0 and its name.
    EXPECT_EQ(texts(*picker()), (std::vector<std::string>{"Screen 0 (Built-in)", "Screen 1 (Studio)"}));
    choose(1);
    EXPECT_EQ(mPlatform.mCurrentDisplay, 1);
    // Without displays the picker opens empty.
    mPlatform.mDisplayNames.clear();
    // The same controller opens the picker a second time, which shows that the names are read at
    // each opening and not kept from the first.
    mc->openDisplaySelector();
    mHarness.step(2);
    ASSERT_NE(picker(), nullptr);
    EXPECT_TRUE(picker()->options().empty());
}

TEST_F(SettingsPickersTest, ChoosingAGraphicsDeviceOnlyClosesThePicker)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // The whole settings text is compared afterwards, so a write to any key would show, not just
    // one to an expected key.
    const std::string before = mUser.text();
    mc->openGraphicsDeviceSelector();
    mHarness.step(2);
    ASSERT_NE(picker(), nullptr);
    // No back end on this bench: no device.
    EXPECT_TRUE(picker()->options().empty());
    // The list is empty, so index 0 names no device. Activating it must still close the picker,
    // leaving one popup, and neither store a value nor publish a render rate.
    choose(0);
    EXPECT_EQ(mpPopups->popupCount(), 1u);
    EXPECT_EQ(mUser.text(), before);
    EXPECT_TRUE(gRates.empty());
}

TEST_F(SettingsPickersTest, PickersOpenOnlyFromTheTopPopup)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->openResolutionSelector();
    mHarness.step(2);
    // Two popups are the settings and the first picker. Each of the three calls below would raise
    // the count if it got past the guard.
    ASSERT_EQ(mpPopups->popupCount(), 2u);
    // The picker is on top: the settings' own input is ignored.
    mc->openDisplaySelector();
    mc->openGraphicsDeviceSelector();
    mc->openResolutionSelector();
    mHarness.step(2);
    EXPECT_EQ(mpPopups->popupCount(), 2u);
}

TEST_F(SettingsPickersTest, TheLinksOpenTheirConfiguredAddresses)
{
    ASSERT_TRUE(mUser.writeBeside("Startup.ini", "[Links]\nprivacy_policy=https://example.test/privacy\n"
                                                 "terms_of_use=https://example.test/terms\ncustomer_support=\n"));
    // The launch options must name the file before resetAndLoad() reads it, and both must come
    // before the links are opened.
    mUser.use({"--config", mUser.fileBeside("Startup.ini")});
    StartupSettings::resetAndLoad();
    Kiv::Platform::UIApplication& application = Kiv::Platform::UIApplication::sharedApplication();
    // The application object is shared by the whole process, so its list of opened addresses is
    // emptied before the test and again at the end.
    application.reset();
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->openPrivacyPolicy();
    mc->openTermsOfUse();
    // An empty address opens nothing.
    mc->openCustomerSupport();
    EXPECT_EQ(application.openedUrls(),
              (std::vector<std::string>{"https://example.test/privacy", "https://example.test/terms"}));
    application.reset();
    StartupSettings::reset();
}

TEST_F(SettingsPickersTest, ReplayingTheTutorialRequestsItAndClosesTheSettings)
{
    gTutorials.clear();
    Kiv::Base::gClientEventBus.subscribe(&gTutorials, hashFnv1a("clientevent_request_tutorial"), &onTutorial);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->replayTutorial();
    // Checked before any step, so the request has to be published inside replayTutorial() itself.
    // Closing the settings takes the steps that follow.
    EXPECT_EQ(gTutorials, std::vector<uint32_t>{0});
    mHarness.step(30);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    Kiv::Base::gClientEventBus.unsubscribeAll(&gTutorials);
}

TEST_F(SettingsPickersTest, TheLanguagePickerOffersTheSelectableLanguagesInIndexOrder)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->openLanguageSelector();
    mHarness.step(2);
    ASSERT_NE(picker(), nullptr);
    // Indices 5 and 13 are left out, so a picker position is not always a language index: position
    // 5 stands for language 6, and position 13 for language 15.
    EXPECT_EQ(mc->languages(), (std::vector<int32_t>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 15}));
    EXPECT_EQ(picker()->options().size(), 14u);
    // The layout's grid resources: 3 columns, 5 rows.
    EXPECT_EQ(picker()->columns(), 3);
    EXPECT_EQ(picker()->rows(), 5);
    EXPECT_FALSE(picker()->automaticRows());
}

TEST_F(SettingsPickersTest, ChoosingALanguageStoresItAndRebuildsTheView)
{
    S::setPlayerLanguage(1);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    ASSERT_EQ(mc->currentLanguage(), 1);
    // The current language: nothing stored, nothing rebuilt.
    mc->openLanguageSelector();
    mHarness.step(2);
    // Blanking the stored value makes a write visible: had choosing language 1 again stored
    // anything, the text would no longer be empty.
    S::setUserText("player_language", "");
    choose(1);
    EXPECT_EQ(S::userText("player_language"), "");
    EXPECT_FALSE(mc->view()->isReloadPending());
    // German.
    mc->openLanguageSelector();
    mHarness.step(2);
    const uint32_t instances = mc->view()->instantiations();
    OptionsVC* top = picker();
    ASSERT_NE(top, nullptr);
    // Calls the picker directly because choose() would run 30 steps, and the rebuild would be over
    // before the pending state could be checked.
    top->onOptionActivated(2);
    EXPECT_EQ(S::userText("player_language"), "de");
    EXPECT_EQ(mc->currentLanguage(), 2);
    EXPECT_TRUE(mc->view()->isReloadPending());
    mHarness.step(30);
    EXPECT_EQ(mc->view()->instantiations(), instances + 1);
    EXPECT_EQ(Kiv::Base::getLanguage(), 2);
    // The language is global, so it is set back to 1 for the tests that run after this one.
    Kiv::Base::setLanguage(1);
}

TEST_F(SettingsPickersTest, TheDataRequestShowsThePlayersId)
{
    // Popups made from templates are recorded from here on, so the message can be read back as
    // text.
    mpPopups->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
    struct Case {
        const char* mpId;
        const char* mpMessage;
    };
    // The template holds [ID] twice and only the first is replaced. An empty id still replaces it,
    // which leaves two spaces after "to".
    for (const Case& row : {Case{"G:1234", "Write to us with G:1234 and [ID]"}, Case{"", "Write to us with  and [ID]"}}) {
        SCOPED_TRACE(row.mpId);
        S::setUserText("platform_id", row.mpId);
        SettingsMC* mc = present();
        ASSERT_NE(mc, nullptr);
        mc->openDataRequest();
        mHarness.step(2);
        Kiv::Testing::RecordedPopupContent* shown = Kiv::Testing::RecordingPopup::top();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->mMessage, row.mpMessage);
        EXPECT_EQ(mpPopups->topPopupObject()->identifier(), SettingsMC::kDataRequestPopup);
        mpPopups->dismissAll();
        mHarness.step(2);
    }
}

} // namespace
} // namespace Kiv::Solvane
