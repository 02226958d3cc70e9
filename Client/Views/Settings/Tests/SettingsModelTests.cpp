// The settings screen over the shipped layout, presented as the home screen
// presents it, with "User.ini" in a private folder: the triggers' stepping,
// a refresh that stores and publishes nothing, each option's key and
// effect, fullscreen's render rate, cross-platform play waiting for its
// privilege, the input guard, and the options each device and state shows.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Flows/InGame/InGameScreens.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Settings/SettingsVC.h"
#include "Client/Views/Settings/SettingsVisibility.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivGameEntry/Application/ApplicationSlots.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/SettingsStandIns.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace S = ClientSettings;
using Kiv::Base::hashFnv1a;

// Every client event the settings may publish, heard with its argument.
constexpr const char* kBoolEvents[] = {
    "clientEvent_MonoSoundChanged",          "clientEvent_CinematicModeChanged",
    "clientEvent_AbilityGlyphVisibilityChanged", "clientEvent_HUDGlyphVisibilityChanged",
    "clientEvent_RunCodeVisibilityChanged",  "clientEvent_DamageNumbersVisibilityChanged",
    "clientEvent_HUDTimerVisibilityChanged", "clientEvent_ScreenShakeChanged",
    "clientEvent_DashToCursor",              "clientEvent_FireAtCursor",
    "clientEvent_HiVizCursorChanged",        S::kChainDashChangedEvent,
};

// Records published events by argument type: on/off events as name and flag, render rates and aim
// assist levels as bare values. Order is kept within a list but not between lists.
struct Heard {
    std::vector<std::string> mEvents;
    std::vector<double> mRates;
    std::vector<int32_t> mLevels;
};
// The bus hands a callback the object and the argument but not the event's name, so each event
// gets its own instance with the index built in. onBool<0> called with true records
// "clientEvent_MonoSoundChanged 1".
template <uint32_t kIndex>
void onBool(void* self, bool on)
{
    static_cast<Heard*>(self)->mEvents.push_back(std::string(kBoolEvents[kIndex]) + (on ? " 1" : " 0"));
}
void onRate(void* self, double rate) { static_cast<Heard*>(self)->mRates.push_back(rate); }
void onLevel(void* self, int32_t level) { static_cast<Heard*>(self)->mLevels.push_back(level); }

class SettingsScreenTest : public Testing::HudMarkupTest {
protected:
    SettingsScreenTest()
        : HudMarkupTest({"UI/Layouts/Settings/Settings.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_SELECT", "Select"}}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // The element type has to be known before a screen is presented, because the bar is
        // created from markup when the layout loads.
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        subscribeAll();
    }
    void TearDown() override
    {
        // The bus is global and holds the address of a fixture member, so the subscription must
        // end before the fixture does. Doing it first also keeps events from the popups' teardown
        // out of the record.
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        // SetUp may have failed before a manager existed, and TearDown still runs then.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    void subscribeAll()
    {
        // A template argument must be a compile-time constant, so the indices are written out
        // instead of looped over. A name added to kBoolEvents is heard only once it has a line
        // here too.
        auto& bus = Kiv::Base::gClientEventBus;
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[0]), &onBool<0>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[1]), &onBool<1>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[2]), &onBool<2>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[3]), &onBool<3>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[4]), &onBool<4>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[5]), &onBool<5>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[6]), &onBool<6>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[7]), &onBool<7>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[8]), &onBool<8>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[9]), &onBool<9>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[10]), &onBool<10>);
        bus.subscribe(&mHeard, hashFnv1a(kBoolEvents[11]), &onBool<11>);
        bus.subscribe(&mHeard, hashFnv1a("clientEvent_InternalRenderRateChanged"), &onRate);
        bus.subscribe(&mHeard, hashFnv1a(S::kAimAssistLevelChangedEvent), &onLevel);
    }
    // The settings as the home screen opens them.
    SettingsMC* present()
    {
        ScreenPopup<SettingsMC>* popup = presentScreenPopup<SettingsMC>(true, true, false);
        if (!popup)
            return nullptr;
        // The options are set before the first passes, so the screen is already in its home form
        // when a test sees it.
        popup->controller()->setScreenOptions(SettingsMC::kHomeOptions);
        mHarness.step(2);
        return popup->controller();
    }
    // Assigns new contents to the same object. Its address is what the bus holds, so the
    // subscriptions stay in force.
    void clearHeard() { mHeard = Heard{}; }
    // Covers just the events subscribed above; an event missing from subscribeAll would go
    // unnoticed here.
    bool published() const { return !mHeard.mEvents.empty() || !mHeard.mRates.empty() || !mHeard.mLevels.empty(); }

    // The settings file the store writes to. Tests compare its whole text before and after a step,
    // so a write to any key shows, not only to the one under test.
    Kiv::Testing::UserSettingsFile mUser;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    Heard mHeard;
};

TEST_F(SettingsScreenTest, BindsEveryElementOfTheShippedLayout)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    SettingsVC* view = mc->view();
    ASSERT_NE(view->document(), nullptr);
    // The loop index serves both as a SliderKind and as a position in kSliders, so the table has
    // to keep the order of the enumeration. The options below rely on the same match.
    for (uint32_t k = 0; k < SettingsVC::SliderCount; ++k) {
        SCOPED_TRACE(SettingsVC::kSliders[k].mpElement);
        ASSERT_NE(view->slider(SettingsVC::SliderKind(k)), nullptr);
        // The name hash must equal the slider's id, since that id is what the hover handler
        // receives and what selects the slider.
        EXPECT_EQ(view->slider(SettingsVC::SliderKind(k))->getNameHash(), SettingsVC::sliderId(SettingsVC::SliderKind(k)));
    }
    for (uint32_t k = 0; k < SettingsVC::OptionCount; ++k)
        EXPECT_NE(view->option(SettingsVC::OptionKind(k)), nullptr) << SettingsVC::kOptions[k].mpElement;
    EXPECT_NE(view->analyticsAccept(), nullptr);
    EXPECT_EQ(view->analyticsAccept()->getNameHash(), SettingsVC::kAnalyticsAcceptId);
    EXPECT_NE(view->dataCollectionDeny(), nullptr);
    EXPECT_NE(view->scrollView(), nullptr);
    EXPECT_NE(view->scrollBar(), nullptr);
    EXPECT_NE(view->consoleBar(), nullptr);
    // The music slider carries the highlight once the view is bound.
    EXPECT_EQ(view->highlighted(), view->slider(SettingsVC::Music));
    EXPECT_TRUE(view->isHighlightShown());
}

TEST_F(SettingsScreenTest, TheTriggersStepTheSelectedSliderWithinItsRange)
{
    struct Case {
        const char* mpName;
        SettingsVC::SliderKind mKind;
        float mStart;
        bool mbUp;
        float mExpected;
    };
    // Volumes, dead zone and brightness move by 0.05 and stop at 0 and 1: 0.42 becomes 0.47, while
    // 0.97 would reach 1.02 and is held at 1. Aim assist moves by whole levels from 0 to 2.
    const Case cases[] = {
        {"music up from 0.97", SettingsVC::Music, 0.97f, true, 1.0f},
        {"music up from 1", SettingsVC::Music, 1.0f, true, 1.0f},
        {"music down from 0.03", SettingsVC::Music, 0.03f, false, 0.0f},
        {"sound down from 0.5", SettingsVC::Sound, 0.5f, false, 0.45f},
        {"voice up from 0.42", SettingsVC::Voice, 0.42f, true, 0.47f},
        {"dead zone up from 0.1", SettingsVC::DeadZone, 0.1f, true, 0.15f},
        {"brightness down from 0.02", SettingsVC::Brightness, 0.02f, false, 0.0f},
        {"aim assist up from 2", SettingsVC::AimAssist, 2.0f, true, 2.0f},
        {"aim assist down from 0", SettingsVC::AimAssist, 0.0f, false, 0.0f},
        {"aim assist up from 1", SettingsVC::AimAssist, 1.0f, true, 2.0f},
    };
    // Reads the stored value behind a slider. The fallback of -1 lies outside every range used
    // here, so a kind added to the cases but not to this switch fails instead of passing by
    // chance.
    const auto read = [](SettingsVC::SliderKind kind) -> float {
        switch (kind) {
        case SettingsVC::Music: return S::musicVolume();
        case SettingsVC::Sound: return S::soundVolume();
        case SettingsVC::Voice: return S::voiceOverVolume();
        case SettingsVC::DeadZone: return S::deadZone();
        case SettingsVC::Brightness: return S::brightness();
        case SettingsVC::AimAssist: return float(S::aimAssistLevel());
        default: return -1.0f;
        }
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        // The start value is stored before the screen is presented, so the slider opens on it and
        // the step begins there.
        switch (row.mKind) {
        case SettingsVC::Music: S::setMusicVolume(row.mStart, 0.0f); break;
        case SettingsVC::Sound: S::setSoundVolume(row.mStart); break;
        case SettingsVC::Voice: S::setVoiceOverVolume(row.mStart); break;
        case SettingsVC::DeadZone: S::setDeadZone(row.mStart); break;
        case SettingsVC::Brightness: S::setBrightness(false, row.mStart); break;
        case SettingsVC::AimAssist: S::setAimAssistLevel(int32_t(row.mStart)); break;
        default: break;
        }
        SettingsMC* mc = present();
        ASSERT_NE(mc, nullptr);
        // The triggers act on the selected slider only, and hovering is what selects it.
        mc->onSliderHover(SettingsVC::sliderId(row.mKind), true);
        EXPECT_EQ(mc->selectedSlider(), SettingsVC::sliderId(row.mKind));
        if (row.mbUp)
            mc->stepSelectedSliderUp();
        else
            mc->stepSelectedSliderDown();
        EXPECT_NEAR(read(row.mKind), row.mExpected, 1e-5f);
        // The slider shows the value read back from the store.
        Kiv::UI::Slider* slider = mc->view()->slider(row.mKind);
        ASSERT_NE(slider, nullptr);
        // Aim assist is compared by its value, a level from 0 to 2; the others by their position
        // between 0 and 1, which equals the stored value.
        if (row.mKind == SettingsVC::AimAssist)
            EXPECT_FLOAT_EQ(slider->value(), row.mExpected);
        else
            EXPECT_NEAR(slider->fraction(), row.mExpected, 1e-5f);
        // Closes this case's screen so that the next one is presented alone, with its own start
        // value.
        mpPopups->dismissAll();
        mHarness.step(2);
    }
}

TEST_F(SettingsScreenTest, SteppingWithNoSliderSelectedChangesNothing)
{
    S::setMusicVolume(0.5f, 0.0f);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // The hover leaves the slider: nothing is selected any more.
    mc->onSliderHover(SettingsVC::sliderId(SettingsVC::Music), true);
    // Only the end of a hover on the selected slider clears the selection, leaving id 0, which
    // stands for none.
    mc->onSliderHover(SettingsVC::sliderId(SettingsVC::Music), false);
    EXPECT_EQ(mc->selectedSlider(), 0);
    // Taken after presenting and hovering, so any difference comes from the two steps alone.
    const std::string before = mUser.text();
    mc->stepSelectedSliderUp();
    mc->stepSelectedSliderDown();
    EXPECT_EQ(mUser.text(), before);
    EXPECT_FLOAT_EQ(S::musicVolume(), 0.5f);
    // Leaving a slider that is not the selected one keeps the selection.
    mc->onSliderHover(SettingsVC::sliderId(SettingsVC::Sound), true);
    mc->onSliderHover(SettingsVC::sliderId(SettingsVC::Music), false);
    EXPECT_EQ(mc->selectedSlider(), SettingsVC::sliderId(SettingsVC::Sound));
}

TEST_F(SettingsScreenTest, ARefreshStoresAndPublishesNothing)
{
    // Stored before presenting, so the refresh has particular values to show and the checks at the
    // end don't rest on defaults.
    S::setMusicVolume(0.3f, 0.0f);
    S::setShowDamageNumbers(false);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // Storing the start values and opening the screen may publish events of their own; these are
    // dropped so that only the refresh counts.
    clearHeard();
    const std::string before = mUser.text();
    // A refresh moves sliders and boxes, and a moved control could report back as if the player
    // had changed it. Neither the file nor the bus may see that, and the updating state must be
    // over afterwards.
    mc->refreshAll();
    mHarness.step(3);
    EXPECT_EQ(mUser.text(), before);
    EXPECT_FALSE(published()) << (mHeard.mEvents.empty() ? std::string() : mHeard.mEvents.front());
    EXPECT_FALSE(mc->isUpdating());
    // The values it pushed are the stored ones; cinematic mode shows off and
    // dynamic shadows on whatever is stored.
    EXPECT_NEAR(mc->view()->slider(SettingsVC::Music)->fraction(), 0.3f, 1e-5f);
    EXPECT_FALSE(mc->view()->option(SettingsVC::DamageNumbers)->isToggled());
    // These two boxes don't mirror the store: cinematic mode is shown off and dynamic shadows on
    // after each refresh, so a maintainer can't read the stored value from them.
    EXPECT_FALSE(mc->view()->option(SettingsVC::CinematicMode)->isToggled());
    EXPECT_TRUE(mc->view()->option(SettingsVC::DynamicShadows)->isToggled());
}

TEST_F(SettingsScreenTest, EachOptionStoresItsKeyAndHasItsEffect)
{
    Kiv::Gameplay::GameWorldView world;
    Kiv::Testing::InGameViewStandIn ingame;
    ingame.mpWorld = &world;
    C::getRoot()->addChild(&ingame, true);
    // Each switch starts opposite to the value expected at the end, so one that was never touched
    // fails: SSAO and reflections go from 1 to 0, dynamic shadows from 0 to 1.
    world.mSsaoSetting = 1;
    world.mReflectionsSetting = 1;
    world.mDynamicShadowsSetting = 0;
    // One row for each box: the key it writes, the setter to call, the value passed, and the exact
    // event text expected.
    struct Case {
        const char* mpKey;
        void (SettingsMC::*mpSetter)(bool);
        bool mbValue;
        // The event heard, or null for none.
        const char* mpEvent;
    };
    // Rows with a null event must store silently. They are checked too, so an event added to one
    // of these setters shows up here.
    const Case cases[] = {
        {"mono_sound", &SettingsMC::setMonoSound, true, "clientEvent_MonoSoundChanged 1"},
        {"graphics_cinematic_mode", &SettingsMC::setCinematicMode, true, "clientEvent_CinematicModeChanged 1"},
        {"show_ability_glyphs", &SettingsMC::setShowAbilityGlyphs, true, "clientEvent_AbilityGlyphVisibilityChanged 1"},
        {"show_hud_glyphs", &SettingsMC::setShowHudGlyphs, false, "clientEvent_HUDGlyphVisibilityChanged 0"},
        {"show_run_code", &SettingsMC::setShowRunCode, false, "clientEvent_RunCodeVisibilityChanged 0"},
        {"show_damage_numbers", &SettingsMC::setShowDamageNumbers, false,
         "clientEvent_DamageNumbersVisibilityChanged 0"},
        {"show_hud_timer", &SettingsMC::setShowHudTimer, true, "clientEvent_HUDTimerVisibilityChanged 1"},
        {"screen_shake", &SettingsMC::setScreenShake, true, "clientEvent_ScreenShakeChanged 1"},
        {"dash_to_cursor", &SettingsMC::setDashToCursor, true, "clientEvent_DashToCursor 1"},
        {"fire_at_cursor", &SettingsMC::setFireAtCursor, false, "clientEvent_FireAtCursor 0"},
        {"hi_viz_cursor", &SettingsMC::setHiVizCursor, true, "clientEvent_HiVizCursorChanged 1"},
        {"haptics_ui", &SettingsMC::setHapticsUi, false, nullptr},
        {"mouselock", &SettingsMC::setMouseLock, false, nullptr},
        {"graphics_ssao", &SettingsMC::setSsao, false, nullptr},
        {"graphics_ssreflections", &SettingsMC::setScreenSpaceReflections, false, nullptr},
        {"graphics_dynamic_shadows", &SettingsMC::setDynamicShadows, false, nullptr},
        {"graphics_skip_high_mipmap", &SettingsMC::setSkipHighMipmap, true, nullptr},
        {"haptics_combat", &SettingsMC::setHapticsCombat, false, nullptr},
        // The store announces chain dash itself.
        {"chain_dash", &SettingsMC::setChainDash, false, "onChainDashPreferenceChanged 0"},
    };
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpKey);
        // Emptied for each row, so the single event counted below belongs to this setter.
        clearHeard();
        (mc->*row.mpSetter)(row.mbValue);
        EXPECT_EQ(S::userText(row.mpKey), row.mbValue ? "1" : "0");
        if (row.mpEvent) {
            // Exactly one event, not merely the right one first: a setter that published and also
            // caused the store to publish would be caught. The assertion guards the access to the
            // first entry as well.
            ASSERT_EQ(mHeard.mEvents.size(), 1u);
            EXPECT_EQ(mHeard.mEvents[0], row.mpEvent);
        } else {
            EXPECT_TRUE(mHeard.mEvents.empty());
        }
    }
    // The world view's switches: SSAO and reflections follow the boxes,
    // dynamic shadows are switched on whatever the box.
    EXPECT_EQ(world.mSsaoSetting, 0);
    EXPECT_EQ(world.mReflectionsSetting, 0);
    EXPECT_EQ(world.mDynamicShadowsSetting, 1);
    // Turning SSAO back on shows that the switch follows the box in both directions.
    mc->setSsao(true);
    EXPECT_EQ(world.mSsaoSetting, 1);
    ingame.removeFromParent(false);
    // Without a running game the boxes only store.
    mc->setScreenSpaceReflections(true);
    EXPECT_EQ(S::userText("graphics_ssreflections"), "1");
    // Still 0 from the table above: the box stored "1" but had no game to pass it on to.
    EXPECT_EQ(world.mReflectionsSetting, 0);
}

TEST_F(SettingsScreenTest, FullscreenPublishesTheRenderRate)
{
    Kiv::Testing::DisplayPlatform platform;
    // The bridge the settings find, for this test only.
    Kiv::GameEntry::ApplicationPlatform* previous = Kiv::GameEntry::platformSlot();
    Kiv::GameEntry::platformSlot() = &platform;
    struct Case {
        const char* mpName;
        uint32_t mScreenWidth;
        const char* mpResolution;
        bool mbOn;
        double mRate;
    };
    // The rate is the chosen width over the display's width: 1280 / 2560 = 0.5. Without a
    // resolution the window's width takes its place, here also giving 0.5. Fullscreen off gives 1,
    // and so does a display width of 0, which can't be divided by.
    const Case cases[] = {
        {"1280x720 on a display 2560 wide", 2560, "1280x720", true, 0.5},
        {"off", 2560, "1280x720", false, 1.0},
        {"the window's width without a resolution", 2560, "", true, 0.5},
        {"a display without a width", 0, "1280x720", true, 1.0},
    };
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        // Width and resolution are in place before the switch is made, because the rate is worked
        // out during that call.
        platform.mScreenWidth = row.mScreenWidth;
        S::setUserText("game_resolution", row.mpResolution);
        // Both records are emptied so the counts below cover one call of setFullscreen.
        clearHeard();
        platform.mFullscreenCalls.clear();
        mc->setFullscreen(row.mbOn);
        EXPECT_EQ(S::userText("fullscreen"), row.mbOn ? "1" : "0");
        // The platform is told once for each change, for off as well as on.
        ASSERT_EQ(platform.mFullscreenCalls.size(), 1u);
        EXPECT_EQ(platform.mFullscreenCalls[0], row.mbOn);
        ASSERT_EQ(mHeard.mRates.size(), 1u);
        EXPECT_DOUBLE_EQ(mHeard.mRates[0], row.mRate);
        // The rate is stored as well as published. 0.5 and 1 are exact in both float and double,
        // so the narrowing costs nothing.
        EXPECT_FLOAT_EQ(S::internalRenderRate(), float(row.mRate));
    }
    Kiv::GameEntry::platformSlot() = previous;
}

TEST_F(SettingsScreenTest, InputUnderAnotherPopupIsIgnored)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // A second screen on top of the first.
    ASSERT_NE(presentScreenPopup<SettingsMC>(true, true, false), nullptr);
    mHarness.step(2);
    // Taken once the second screen is up, so that nothing its opening does is counted against the
    // first.
    const std::string before = mUser.text();
    clearHeard();
    // When accepted, mono sound stores and publishes, SSAO only stores, and the slider needs a
    // hover before it can step. Together they try the guard on boxes and on sliders, and the two
    // checks below cover both effects.
    mc->setMonoSound(true);
    mc->setSsao(false);
    mc->onSliderHover(SettingsVC::sliderId(SettingsVC::Music), true);
    mc->stepSelectedSliderUp();
    EXPECT_EQ(mUser.text(), before);
    EXPECT_FALSE(published());
}

TEST_F(SettingsScreenTest, CrossPlatformPlayWaitsForItsPrivilege)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // Without a services hub the privilege is held: the box stores at once.
    mc->setCrossPlatformPlay(true);
    EXPECT_EQ(S::userText("cross_platform_enabled"), "1");
    mc->setCrossPlatformPlay(false);
    EXPECT_EQ(S::userText("cross_platform_enabled"), "0");
    // The answers of a request: a failure unchecks the box and stores off,
    // a success checks it and stores on.
    Kiv::UI::CheckBox* box = mc->view()->option(SettingsVC::CrossPlatformPlay);
    ASSERT_NE(box, nullptr);
    // The answers are delivered by calling the handlers directly. Failure comes first, leaving box
    // and store off, so the success after it has to change both.
    mc->onCrossPlayPrivilegesFailure();
    EXPECT_FALSE(box->isToggled());
    EXPECT_EQ(S::userText("cross_platform_enabled"), "0");
    mc->onCrossPlayPrivilegesSuccess();
    EXPECT_TRUE(box->isToggled());
    EXPECT_EQ(S::userText("cross_platform_enabled"), "1");
}

TEST_F(SettingsScreenTest, TheScreenOptionsAndTheBusyOverlay)
{
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // These come from the home options that present() applied.
    EXPECT_TRUE(mc->canChangeMultiplayerConsent());
    EXPECT_TRUE(mc->languagesVisible());
    EXPECT_TRUE(mc->canReplayTutorial());
    // Options can be replaced while the screen is open, and the queries answer from the new set at
    // once.
    mc->setScreenOptions(SettingsMC::kPauseOptions);
    EXPECT_FALSE(mc->languagesVisible());
    EXPECT_FALSE(mc->blocksDismissal());
    // The busy state is set on the popup manager, not on the screen, and shows in the screen's
    // answers without a pass. While it lasts the screen refuses to be dismissed.
    mpPopups->showBusy("");
    EXPECT_TRUE(mc->isBusy());
    EXPECT_TRUE(mc->blocksDismissal());
    mpPopups->hideBusy();
    EXPECT_FALSE(mc->isBusy());
}

TEST_F(SettingsScreenTest, TheAnalyticsBoxesRecordTheConsent)
{
    // The model has to exist before the screen is presented and the boxes are used. It isn't owned
    // by the fixture, so the test destroys it at the end.
    ConsentModel::create(ConsentModel::Analytics);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    struct Case {
        const char* mpName;
        uint16_t mControl;
        bool mbSelected;
        // The recorded answer expected after the row: 1 for accepted, 2 for denied.
        int32_t mState;
    };
    // The rows build on each other and must keep their order. The third and fourth expect 1
    // because the second accepted: unchecking deny isn't an answer, and a box of another consent
    // doesn't touch this one.
    const Case cases[] = {
        {"deny checked", SettingsVC::kAnalyticsDenyId, true, 2},
        {"accept checked", SettingsVC::kAnalyticsAcceptId, true, 1},
        {"deny unchecked: no answer", SettingsVC::kAnalyticsDenyId, false, 1},
        {"another box", SettingsVC::kPrivacyDenyId, true, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        mc->onAnalyticsCheckboxSelected(row.mControl, row.mbSelected);
        StateCounterRecord record;
        ConsentModel::getState(ConsentModel::Analytics, record);
        EXPECT_EQ(record.mState, row.mState);
        // The boxes are checked against the recorded state, not the box just clicked, so one of
        // the pair is on and the other off after every row, including those that record nothing.
        EXPECT_EQ(mc->view()->analyticsAccept()->isToggled(), row.mState == 1);
        EXPECT_EQ(mc->view()->analyticsDeny()->isToggled(), row.mState != 1);
    }
    ConsentModel::destroy(ConsentModel::Analytics);
}

TEST_F(SettingsScreenTest, TheScreenReportsItsNameToAnalytics)
{
    std::vector<std::string> screens;
    // The leading plus turns the lambda into a plain function pointer, which works because it
    // captures nothing; the list arrives through the object pointer instead.
    const auto enter = +[](void* self, const char* name) {
        static_cast<std::vector<std::string>*>(self)->push_back(std::string("enter ") + name);
    };
    const auto closed = +[](void* self, const char* name) {
        static_cast<std::vector<std::string>*>(self)->push_back(std::string("closed ") + name);
    };
    // The list is a local known to a global bus, so it is unsubscribed at the end of the test.
    // Subscribing before the screen is presented is needed to hear it open.
    Kiv::Base::gClientEventBus.subscribe(&screens, hashFnv1a("clientevent_AnalyticsScreenEnter"), enter);
    Kiv::Base::gClientEventBus.subscribe(&screens, hashFnv1a("clientevent_AnalyticsScreenClosed"), closed);
    ASSERT_NE(present(), nullptr);
    mpPopups->dismissPopup(nullptr);
    // The closing is reported by the time these passes are over, not necessarily within the
    // dismissal call.
    mHarness.step(30);
    // One enter and one closed, in that order; a repeated report would make the list longer and
    // fail.
    EXPECT_EQ(screens, (std::vector<std::string>{"enter Setings", "closed Setings"}));
    Kiv::Base::gClientEventBus.unsubscribeAll(&screens);
}

TEST(SettingsVisibilityTest, TheViewTableByDeviceAndState)
{
    // Inputs and expected flags for one device. The visibility functions work from the input
    // structure alone, so these tests need neither a screen nor a popup manager.
    struct Case {
        const char* mpName;
        uint32_t mFamily;
        int32_t mModel;
        // A running session hides notifications and cross-platform play on the desktop; the last
        // row differs from the plain desktop row in this input only.
        bool mbSession;
        bool mbCrossPlay;
        // Notifications, key map, resolution, support link, cross-platform.
        bool mbNotifications;
        bool mbKeyMap;
        bool mbResolution;
        bool mbLinks;
        bool mbCrossPlatform;
    };
    // Key map and its companions appear for family 3 alone. Model 45 loses just the resolution
    // group, and family 6 loses notifications and links, which the other families keep outside a
    // session.
    const Case cases[] = {
        {"phone", 1, 0, false, false, true, false, false, true, false},
        {"tablet", 2, 0, false, false, true, false, false, true, false},
        {"desktop", 3, 0, false, true, false, true, true, true, true},
        {"desktop of model 45", 3, 45, false, true, false, true, false, true, true},
        {"media player", 4, 0, false, false, true, false, false, true, false},
        {"further family", 6, 0, false, false, false, false, false, false, false},
        {"desktop in a session", 3, 0, true, true, false, true, true, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        SettingsVisibilityInputs in;
        in.mDeviceFamily = row.mFamily;
        in.mModelCode = row.mModel;
        in.mbSessionRunning = row.mbSession;
        in.mbCrossPlayAvailable = row.mbCrossPlay;
        const std::vector<SettingsFlag> flags = viewVisibility(in);
        EXPECT_EQ(flagValue(flags, "NotificationsVisible"), row.mbNotifications);
        // These four flags share one rule, so a single expected column serves them all; the name
        // is printed because the row alone wouldn't tell which one failed.
        for (const char* name : {"KeyMapVisible", "FullScreenVisible", "MouseLockVisible", "ScrollBarVisible"})
            EXPECT_EQ(flagValue(flags, name), row.mbKeyMap) << name;
        EXPECT_EQ(flagValue(flags, "ResolutionVisible"), row.mbResolution);
        // The graphics device choice goes with the resolution, which is why model 45 hides both.
        EXPECT_EQ(flagValue(flags, "GraphicsDeviceVisible"), row.mbResolution);
        EXPECT_EQ(flagValue(flags, "CustomerSupportLinkVisible"), row.mbLinks);
        EXPECT_EQ(flagValue(flags, "OpenSourceLicenseVisible"), row.mbLinks);
        EXPECT_EQ(flagValue(flags, "CrossPlatformPlayVisible"), row.mbCrossPlatform);
        // Off for every device and state in the table, including the desktop.
        for (const char* name : {"DefaultDisplayVisible", "DynamicShadowsVisible", "ScreenShakeVisible",
                                 "RunTimerVisible", "HiVizCursorVisible", "SkipHighMipmapVisible"})
            EXPECT_FALSE(flagValue(flags, name)) << name;
        // On for every row, even for the family that shows least.
        for (const char* name : {"MonoSoundVisible", "GlyphSettingsVisible", "DamageNumbersVisible", "KeyMapContainer",
                                 "DeadZoneVisible", "ChainDashVisible", "BrightnessVisible", "SSAOVisible",
                                 "SSRVisible"})
            EXPECT_TRUE(flagValue(flags, name)) << name;
    }
}

TEST(SettingsVisibilityTest, TheModelTableByConsentAgeAndOpener)
{
    // Inputs and expected results for the flags that depend on consent, age and the opener of the
    // screen.
    struct Case {
        const char* mpName;
        uint32_t mFamily;
        int32_t mConsent;
        bool mbUnderAge;
        SettingsScreenOptions mOptions;
        bool mbHaptics;
        bool mbAnalytics;
    };
    // Haptics are hidden for the tablet only. Analytics needs an answer and a player of age: 1 and
    // 2 both show it, so a refusal can still be changed, while 0 or under age hides it even where
    // consent is 1.
    const Case cases[] = {
        {"phone from home, consent given", 1, 1, false, SettingsMC::kHomeOptions, true, true},
        {"tablet from the pause menu", 2, 2, false, SettingsMC::kPauseOptions, false, true},
        {"media player, consent never answered", 4, 0, false, SettingsScreenOptions{}, true, false},
        {"desktop, under age", 3, 1, true, SettingsMC::kHomeOptions, true, false},
        {"further family", 6, 2, false, SettingsScreenOptions{}, true, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        SettingsVisibilityInputs in;
        in.mDeviceFamily = row.mFamily;
        in.mAnalyticsConsent = row.mConsent;
        in.mbUnderAge = row.mbUnderAge;
        in.mOptions = row.mOptions;
        const std::vector<SettingsFlag> flags = modelVisibility(in);
        EXPECT_EQ(flagValue(flags, "HapticsVisible"), row.mbHaptics);
        EXPECT_EQ(flagValue(flags, "AnalyticsVisible"), row.mbAnalytics);
        // Off in every row, whatever the consent, age or opener.
        EXPECT_FALSE(flagValue(flags, "PPVisible"));
        EXPECT_FALSE(flagValue(flags, "DataRequestVisible"));
        // The opener's three options pass straight through to the flags. They are compared with
        // the row's own options, so the rows with default options hold whatever those defaults
        // are.
        EXPECT_EQ(flagValue(flags, "CanChangeMultiplayerConsent"), row.mOptions.mCanChangeMultiplayerConsent != 0);
        EXPECT_EQ(flagValue(flags, "LanguagesVisible"), row.mOptions.mLanguagesVisible != 0);
        EXPECT_EQ(flagValue(flags, "CanReplayTutorial"), row.mOptions.mCanReplayTutorial != 0);
    }
}

} // namespace
} // namespace Kiv::Solvane
