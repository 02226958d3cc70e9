// The settings view over the shipped layout: a tap on a box reaches the
// model and the store while the model's own pushes do not, the highlight
// follows hover and a popup above releases it, directional focus centres a
// row and pointer hover does not, the scroll bar and the list follow each
// other, a language change rebuilds the view at the next update pass with
// the current values, and only the console bar's prompt "0" with kind 1
// closes the screen.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Settings/SettingsVC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace S = ClientSettings;
using Kiv::Base::hashFnv1a;

uint32_t gCloseRequests = 0;
void onClose(uint64_t, C::Event&, uint64_t) { ++gCloseRequests; }

class SettingsViewTest : public Testing::HudMarkupTest {
protected:
    SettingsViewTest()
        : HudMarkupTest({"UI/Layouts/Settings/Settings.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_SELECT", "Select"}}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
    }
    void TearDown() override
    {
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    SettingsMC* present()
    {
        ScreenPopup<SettingsMC>* popup = presentScreenPopup<SettingsMC>(true, true, false);
        if (!popup)
            return nullptr;
        popup->controller()->setScreenOptions(SettingsMC::kHomeOptions);
        mHarness.step(30);
        return popup->controller();
    }
    // The list's vertical offset (0 at the top, growing downwards).
    static float offset(const Kiv::UI::ScrollView* list)
    {
        int32_t x = 0;
        int32_t y = 0;
        list->contentPosition(x, y);
        return float(-y);
    }
    static float range(const Kiv::UI::ScrollView* list)
    {
        return std::max(0.0f, list->contentSize().y - list->getSize().y);
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::UI::PopupManager* mpPopups = nullptr;
};

TEST_F(SettingsViewTest, ATapOnABoxReachesTheStoreAndTheModelsPushesDoNot)
{
    S::setShowDamageNumbers(true);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    Kiv::UI::CheckBox* box = mc->view()->option(SettingsVC::DamageNumbers);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isToggled());
    // The model's push: the box changes, the store does not.
    const std::string before = mUser.text();
    mc->view()->setOptionChecked(SettingsVC::DamageNumbers, false);
    mHarness.step(2);
    EXPECT_FALSE(box->isToggled());
    EXPECT_EQ(mUser.text(), before);
    // The player's tap.
    box->setToggled(true, true);
    mHarness.step(2);
    EXPECT_EQ(S::userText("show_damage_numbers"), "1");
    box->setToggled(false, true);
    mHarness.step(2);
    EXPECT_EQ(S::userText("show_damage_numbers"), "0");
}

TEST_F(SettingsViewTest, TheHighlightFollowsHoverAndAPopupAboveReleasesIt)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    SettingsVC* view = mc->view();
    EXPECT_EQ(view->highlighted(), view->slider(SettingsVC::Music));
    EXPECT_TRUE(view->isHighlightShown());
    view->onHover(view->slider(SettingsVC::Sound), true, 1);
    EXPECT_EQ(view->highlighted(), view->slider(SettingsVC::Sound));
    EXPECT_EQ(mc->selectedSlider(), SettingsVC::sliderId(SettingsVC::Sound));
    // A picker over the settings clears the mark; the element stays
    // recorded, and the next hover brings the mark back.
    ASSERT_NE(presentScreenPopup<SettingsMC>(true, true, false), nullptr);
    mHarness.step(2);
    EXPECT_EQ(view->highlighted(), view->slider(SettingsVC::Sound));
    EXPECT_FALSE(view->isHighlightShown());
    view->onHover(view->option(SettingsVC::MonoSound), true, 1);
    EXPECT_TRUE(view->isHighlightShown());
    EXPECT_EQ(view->highlighted(), view->option(SettingsVC::MonoSound));
}

TEST_F(SettingsViewTest, DirectionalFocusCentresARowAndPointerHoverDoesNot)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    SettingsVC* view = mc->view();
    Kiv::UI::ScrollView* list = view->scrollView();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(range(list), 0.0f);
    C::Node* last = view->findInstanceNode("CreditsButton");
    C::Node* middle = view->option(SettingsVC::Ssao);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(middle, nullptr);
    // Pointer hover leaves the list where it is.
    view->onHover(middle, true, 1);
    mHarness.step(20);
    EXPECT_FLOAT_EQ(offset(list), 0.0f);
    // Nor does a focus move onto the element already highlighted.
    view->onHover(middle, true, 4);
    mHarness.step(20);
    EXPECT_FLOAT_EQ(offset(list), 0.0f);
    // Focus moves clamp at the bottom, centre a row in the middle and clamp
    // at the top.
    view->onHover(view->slider(SettingsVC::Music), false, 4);
    view->onHover(last, true, 4);
    mHarness.step(20);
    EXPECT_NEAR(offset(list), range(list), 1.0f);
    view->onHover(middle, true, 4);
    mHarness.step(20);
    const float rowTop = middle->localToWorld({0.0f, 0.0f}).y - list->localToWorld({0.0f, 0.0f}).y;
    EXPECT_GT(offset(list), 0.0f);
    EXPECT_LT(offset(list), range(list));
    EXPECT_NEAR(rowTop, list->getSize().y * 0.5f, 2.0f);
    view->onHover(view->slider(SettingsVC::Music), true, 4);
    mHarness.step(20);
    EXPECT_NEAR(offset(list), 0.0f, 1.0f);
}

TEST_F(SettingsViewTest, TheScrollBarAndTheListFollowEachOther)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    SettingsVC* view = mc->view();
    Kiv::UI::ScrollView* list = view->scrollView();
    Kiv::UI::Slider* bar = view->scrollBar();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(bar, nullptr);
    // The bar dragged to its end: the list at its last row, at once.
    bar->setFraction(1.0f);
    view->scrollFromBar(1);
    mHarness.step(1);
    EXPECT_NEAR(offset(list), range(list), 1.0f);
    // Another kind of bar event moves nothing.
    bar->setFraction(0.0f);
    view->scrollFromBar(0);
    mHarness.step(1);
    EXPECT_NEAR(offset(list), range(list), 1.0f);
    // The list moved: the bar follows.
    list->scrollTo(nullptr, {0.0f, -range(list) * 0.5f}, 0.0f);
    mHarness.step(1);
    view->syncBarFromList();
    EXPECT_NEAR(bar->fraction(), 0.5f, 0.01f);
    // Neither moves the settings' values.
    EXPECT_EQ(S::userText("music_volume"), "");
}

TEST_F(SettingsViewTest, ALanguageChangeRebuildsAtTheNextPassWithTheCurrentValues)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    SettingsVC* view = mc->view();
    view->onHover(view->slider(SettingsVC::Voice), true, 1);
    const uint32_t instances = view->instantiations();
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
    // Nothing inside the event: the rebuild waits for the update pass.
    EXPECT_TRUE(view->isReloadPending());
    EXPECT_EQ(view->instantiations(), instances);
    // A value changed meanwhile shows after the rebuild.
    S::setMusicVolume(0.25f, 0.0f);
    S::setShowRunCode(false);
    mHarness.step(2);
    EXPECT_FALSE(view->isReloadPending());
    EXPECT_EQ(view->instantiations(), instances + 1);
    ASSERT_NE(view->slider(SettingsVC::Music), nullptr);
    EXPECT_NEAR(view->slider(SettingsVC::Music)->fraction(), 0.25f, 1e-5f);
    EXPECT_FALSE(view->option(SettingsVC::RunCode)->isToggled());
    EXPECT_EQ(view->highlighted(), view->slider(SettingsVC::Music));
    // The rebuild stored nothing of its own.
    EXPECT_EQ(S::userText("show_run_code"), "0");
}

TEST_F(SettingsViewTest, OnlyThePromptZeroWithKindOneCloses)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    SettingsVC* view = mc->view();
    gCloseRequests = 0;
    view->getView()->addListener(C::eventIdFromName("OnCloseClicked"), C::EventHandler::function(&onClose));
    struct Case {
        const char* mpTag;
        int32_t mKind;
        uint32_t mCloses;
    };
    for (const Case& row : {Case{"0", 1, 1}, Case{"0", 2, 0}, Case{"1", 1, 0}}) {
        SCOPED_TRACE(std::string(row.mpTag) + " " + std::to_string(row.mKind));
        gCloseRequests = 0;
        C::LayoutNode prompt;
        prompt.setNameHash(settingsControlId(row.mpTag));
        view->getView()->addChild(&prompt, false);
        C::Event event(C::eventIdFromName("OnCTA"));
        event.mValue = row.mKind;
        prompt.sendEvent(event, true);
        EXPECT_EQ(gCloseRequests, row.mCloses);
        prompt.removeFromParent(false);
    }
}

TEST_F(SettingsViewTest, LayoutsWithoutTheNamedElementsLeaveTheirStepsOut)
{
    struct Case {
        const char* mpName;
        const char* mpXml;
    };
    const Case cases[] = {
        {"an empty page", "<ContentPage/>"},
        {"a page of unnamed controls", "<ContentPage><StackLayout Mode=\"STACK_ALL\"><Slider/><CheckBox/>"
                                       "<ScrollView Width=\"10\" Height=\"10\"/></StackLayout></ContentPage>"},
        {"the names on the wrong kinds",
         "<ContentPage><StackLayout Mode=\"STACK_ALL\"><CheckBox Name=\"MusicSlider\"/>"
         "<Slider Name=\"MonoSoundCheckbox\"/><Slider Name=\"SettingsScrollView\"/>"
         "<CheckBox Name=\"SettingsScrollBar\"/></StackLayout></ContentPage>"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        serve(SettingsVC::kLayoutPath, row.mpXml);
        SettingsMC* mc = present();
        ASSERT_NE(mc, nullptr);
        SettingsVC* view = mc->view();
        for (uint32_t k = 0; k < SettingsVC::SliderCount; ++k)
            EXPECT_EQ(view->slider(SettingsVC::SliderKind(k)), nullptr);
        for (uint32_t k = 0; k < SettingsVC::OptionCount; ++k)
            EXPECT_EQ(view->option(SettingsVC::OptionKind(k)), nullptr);
        EXPECT_EQ(view->scrollView(), nullptr);
        EXPECT_EQ(view->scrollBar(), nullptr);
        // Every step runs without its element; the store still takes the
        // player's changes.
        mc->refreshAll();
        mc->onSliderHover(SettingsVC::sliderId(SettingsVC::Music), true);
        mc->stepSelectedSliderUp();
        mc->setShowRunCode(false);
        mc->setCrossPlatformPlay(true);
        mc->onCrossPlayPrivilegesFailure();
        mc->onCrossPlayPrivilegesSuccess();
        mc->refreshFullscreenSize();
        view->onHover(view->getView(), true, 4);
        view->scrollIntoView(view->getView());
        view->scrollFromBar(1);
        view->syncBarFromList();
        view->setAnalyticsConsent(true);
        view->setHapticsVisible(true);
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
        mHarness.step(3);
        EXPECT_EQ(S::userText("show_run_code"), "0");
        mc->openLanguageSelector();
        mHarness.step(2);
        mpPopups->dismissAll();
        mHarness.step(2);
    }
}

} // namespace
} // namespace Kiv::Solvane
