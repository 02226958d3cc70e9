// The settings screen over the shipped layout on the UI bench at 60 fps,
// with "User.ini" in a private folder and every client event it may
// publish recorded: the elements it binds, the triggers' stepping, a
// refresh, each of the twenty option setters (its stored key, its event,
// the game-world view's switches), fullscreen's render rate, cross-platform
// play and its privilege answers, the visibility tables by device, state
// and opener, a language change's rebuild, the highlight and scrolling, and
// the language, resolution, display and device pickers and the tutorial.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Popups/ContentPopupMC.h"
#include "Client/Views/Settings/CreditsVC.h"
#include "Client/Views/Settings/OptionsVC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Settings/SettingsVC.h"
#include "Client/Views/Settings/SettingsVisibility.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivGameEntry/Application/ApplicationSlots.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/SettingsStandIns.h"
#include "Testing/SourceTree.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"
#include "Testing/UserSettingsFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace CS = Kiv::Solvane::ClientSettings;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

constexpr const char* kLayouts[] = {"UI/Layouts/Settings/Settings.xaml", "UI/Layouts/Settings/Options.xaml",
                                    "UI/Layouts/Core/ConsoleBar.xaml", "UI/Layouts/Settings/OpenSourceLicense.xaml",
                                    "UI/Layouts/Settings/Credits.xaml", "UI/Layouts/Popups/ContentPopup.xaml"};

// The position in this table is the template argument of onBool, and subscribeAll spells out
// indices 0 to 11 by hand. A name added at the end stays unheard until it gets its own subscribe
// line.
constexpr const char* kBoolEvents[] = {
    "clientEvent_MonoSoundChanged",          "clientEvent_CinematicModeChanged",
    "clientEvent_AbilityGlyphVisibilityChanged", "clientEvent_HUDGlyphVisibilityChanged",
    "clientEvent_RunCodeVisibilityChanged",  "clientEvent_DamageNumbersVisibilityChanged",
    "clientEvent_HUDTimerVisibilityChanged", "clientEvent_ScreenShakeChanged",
    "clientEvent_DashToCursor",              "clientEvent_FireAtCursor",
    "clientEvent_HiVizCursorChanged",        CS::kChainDashChangedEvent,
};

// Shared by the three handlers, which ignore their subscriber pointer and so have nowhere else to
// write. Events pile up across calls until takeHeard or an explicit clear empties the list, so a
// section clears it just before the step it wants to trace.
std::vector<std::string> gHeard;

// A handler receives the subscriber and the value but not the event's name, so the name is fixed
// at compile time through the index. onBool<7> called with true records
// "clientEvent_ScreenShakeChanged(1)".
template <uint32_t kIndex>
void onBool(void*, bool on)
{
    gHeard.push_back(std::string(kBoolEvents[kIndex]) + "(" + (on ? "1" : "0") + ")");
}
// Three decimals keep the trace stable against small rounding noise: a rate of 0.5 is recorded as
// "(0.500)".
void onRate(void*, double rate)
{
    // The fixed text takes 39 characters, which leaves 24 for the number beside the terminator.
    // snprintf would cut a longer one short and not overrun the buffer.
    char text[64];
    std::snprintf(text, sizeof(text), "clientEvent_InternalRenderRateChanged(%.3f)", rate);
    gHeard.push_back(text);
}
void onLevel(void*, int32_t level) { gHeard.push_back("onAimAssistLevelPreferenceChanged(" + std::to_string(level) + ")"); }

// The pointer is only an identity: runSettings passes the same one to unsubscribeAll to drop all
// fourteen subscriptions together.
void subscribeAll(void* self)
{
    auto& bus = Kiv::Base::gClientEventBus;
    // The index appears twice on each line and both must agree, or an event would be recorded
    // under another's name. A template argument has to be a constant, so a loop variable could not
    // supply it.
    bus.subscribe(self, hashFnv1a(kBoolEvents[0]), &onBool<0>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[1]), &onBool<1>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[2]), &onBool<2>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[3]), &onBool<3>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[4]), &onBool<4>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[5]), &onBool<5>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[6]), &onBool<6>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[7]), &onBool<7>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[8]), &onBool<8>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[9]), &onBool<9>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[10]), &onBool<10>);
    bus.subscribe(self, hashFnv1a(kBoolEvents[11]), &onBool<11>);
    bus.subscribe(self, hashFnv1a("clientEvent_InternalRenderRateChanged"), &onRate);
    bus.subscribe(self, hashFnv1a(CS::kAimAssistLevelChangedEvent), &onLevel);
}

// Reading drains the list, so one trace line takes what was heard since the last drain and a
// second call straight after gives "none". Two events come out in order of arrival, parted by a
// space.
std::string takeHeard()
{
    std::string text;
    for (const std::string& event : gHeard)
        text += (text.empty() ? "" : " ") + event;
    gHeard.clear();
    return text.empty() ? "none" : text;
}

// Keeps an empty value visible in the trace. A key that is missing and one stored as empty text
// look the same here.
std::string shown(const std::string& text) { return text.empty() ? "(absent)" : text; }

// Scrolling down moves the content up, to a negative y, so the sign is turned: a content position
// of -120 gives an offset of 120.
float offsetOf(const Kiv::UI::ScrollView* list)
{
    int32_t x = 0;
    int32_t y = 0;
    list->contentPosition(x, y);
    return float(-y);
}

// The furthest offset the list can reach: content 1500 high in a view 900 high gives 600. Content
// shorter than the view would give a negative number, which the max turns into 0.
float rangeOf(const Kiv::UI::ScrollView* list) { return std::max(0.0f, list->contentSize().y - list->getSize().y); }

// The true entries of a table, by name.
std::string onesOf(const std::vector<S::SettingsFlag>& flags)
{
    // Names keep the table's own order, so reordering a table changes the trace just as a changed
    // flag would.
    std::string text;
    for (const S::SettingsFlag& flag : flags)
        if (flag.mbValue)
            text += (text.empty() ? "" : " ") + std::string(flag.mpName);
    return text.empty() ? "none" : text;
}

// Holds references to objects that live in runSettings, so it must not outlast them. It is filled
// by aggregate initialization, which ties the member order to the braces there.
struct Bench {
    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    Kiv::UI::PopupManager& mPopups;

    // Opens a new settings popup on top and gives back its controller, or null if no popup came
    // up, which callers have to check. The thirty steps are half a second at 60 fps and let the
    // opening run before anything is measured. The result is meant for use up to closeAll.
    S::SettingsMC* present()
    {
        S::ScreenPopup<S::SettingsMC>* popup = S::presentScreenPopup<S::SettingsMC>(true, true, false);
        if (!popup)
            return nullptr;
        // The options go in once the popup exists but before the steps, so the frames that follow
        // already run with them.
        popup->controller()->setScreenOptions(S::SettingsMC::kHomeOptions);
        mHarness.step(30);
        return popup->controller();
    }
    // Dismisses every popup, including pickers a section left open, and steps twice so that the
    // next section starts with the dismissal processed. Controllers and views obtained earlier
    // should not be touched after this.
    void closeAll()
    {
        mPopups.dismissAll();
        mHarness.step(2);
    }
};

void traceBinding(Bench& bench, S::SettingsMC& mc)
{
    // Counts the lookups that return an element and prints them against the enum's own count, so a
    // name that no longer matches the layout shows up as a shortfall such as 3/4.
    S::SettingsVC& view = *mc.view();
    uint32_t sliders = 0;
    uint32_t boxes = 0;
    for (uint32_t k = 0; k < S::SettingsVC::SliderCount; ++k)
        sliders += view.slider(S::SettingsVC::SliderKind(k)) ? 1 : 0;
    for (uint32_t k = 0; k < S::SettingsVC::OptionCount; ++k)
        boxes += view.option(S::SettingsVC::OptionKind(k)) ? 1 : 0;
    // A consent pair counts only when both its boxes are bound. The highlight must be both on the
    // music slider and shown, so a hidden highlight that merely points there prints 0.
    bench.mTrace.line("bound: sliders %u/%u, option boxes %u/%u, consent pairs %d %d, scroll view %d, scroll bar %d, "
                      "console bar %d, highlight on the music slider %d",
                      sliders, uint32_t(S::SettingsVC::SliderCount), boxes, uint32_t(S::SettingsVC::OptionCount),
                      view.analyticsAccept() && view.analyticsDeny() ? 1 : 0,
                      view.dataCollectionAccept() && view.dataCollectionDeny() ? 1 : 0, view.scrollView() ? 1 : 0,
                      view.scrollBar() ? 1 : 0, view.consoleBar() ? 1 : 0,
                      view.highlighted() == view.slider(S::SettingsVC::Music) && view.isHighlightShown() ? 1 : 0);
}

// Each row stores a start value and opens a new screen on it, then makes a single step. That way
// no row inherits the slider position or the selection of the one before.
void traceStepping(Bench& bench)
{
    struct Row {
        const char* mpName;
        S::SettingsVC::SliderKind mKind;
        const char* mpKey;
        float mStart;
        bool mbUp;
    };
    // The volume starts lie at or within 0.03 of an end of the 0 to 1 range, and aim assist also
    // starts at 0, so these rows show what a step does where there is little or no room left.
    // Brightness at 0.5 is the case with room on both sides.
    const Row rows[] = {
        {"music up from 0.97", S::SettingsVC::Music, "music_volume", 0.97f, true},
        {"music up from 1.0", S::SettingsVC::Music, "music_volume", 1.0f, true},
        {"music down from 0.03", S::SettingsVC::Music, "music_volume", 0.03f, false},
        {"brightness up from 0.5", S::SettingsVC::Brightness, "brightness", 0.5f, true},
        {"aim assist up from 2", S::SettingsVC::AimAssist, "_default_aim_assist_level", 2.0f, true},
        {"aim assist down from 0", S::SettingsVC::AimAssist, "_default_aim_assist_level", 0.0f, false},
    };
    for (const Row& row : rows) {
        // Any kind other than music and brightness falls through to the aim assist setter, so a
        // row for another slider needs its own branch. Aim assist takes whole levels, hence the
        // cast from 2.0f to 2.
        if (row.mKind == S::SettingsVC::Music)
            CS::setMusicVolume(row.mStart, 0.0f);
        else if (row.mKind == S::SettingsVC::Brightness)
            CS::setBrightness(false, row.mStart);
        else
            CS::setAimAssistLevel(int32_t(row.mStart));
        S::SettingsMC* mc = bench.present();
        if (!mc)
            return;
        // Storing the start value and opening the screen may publish events too. Dropping them
        // here leaves only those of the step.
        gHeard.clear();
        // Stepping acts on the selected slider, and hovering is what selects it.
        mc->onSliderHover(S::SettingsVC::sliderId(row.mKind), true);
        if (row.mbUp)
            mc->stepSelectedSliderUp();
        else
            mc->stepSelectedSliderDown();
        Kiv::UI::Slider* slider = mc->view()->slider(row.mKind);
        // Aim assist prints value(), so the level itself is visible, while the others print their
        // 0 to 1 fraction. A slider that is not bound prints -1.00, which neither a fraction nor a
        // level from 0 up can give.
        bench.mTrace.line("%s: stores %s=%s, slider %.2f, events %s", row.mpName, row.mpKey,
                          shown(CS::userText(row.mpKey)).c_str(),
                          slider ? double(row.mKind == S::SettingsVC::AimAssist ? slider->value() : slider->fraction())
                                 : -1.0,
                          takeHeard().c_str());
        bench.closeAll();
    }
    S::SettingsMC* mc = bench.present();
    if (!mc)
        return;
    // The last music row stepped down from 0.03 and later rows leave music alone, so the volume
    // has room to rise. A step that got through without a selection would therefore show as a
    // change.
    const std::string before = CS::userText("music_volume");
    mc->onSliderHover(S::SettingsVC::sliderId(S::SettingsVC::Music), true);
    // Leaving the slider undoes the selection made by entering it, which is the state this last
    // case needs.
    mc->onSliderHover(S::SettingsVC::sliderId(S::SettingsVC::Music), false);
    mc->stepSelectedSliderUp();
    bench.mTrace.line("nothing selected (%u): music_volume stays %s", unsigned(mc->selectedSlider()),
                      CS::userText("music_volume") == before ? "the same" : "CHANGED");
    bench.closeAll();
}

void traceRefresh(Bench& bench, UserSettingsFile& user)
{
    // Both values occur among the three, so boxes that all came up the same could not pass for a
    // correct refresh. The "stored" remarks in the trace text below are literals and must be
    // edited together with these lines.
    CS::setShowDamageNumbers(false);
    CS::setCinematicMode(true);
    CS::setDynamicShadows(false);
    S::SettingsMC* mc = bench.present();
    if (!mc)
        return;
    gHeard.clear();
    // The listener receives this counter's address as a plain integer, so the counter has to live
    // until the popup is dismissed at the end of the function.
    uint32_t sliderEvents = 0;
    // Taken once the screen is open, so anything written while opening does not count against the
    // refresh.
    const std::string before = user.text();
    // The sliders announce the values the refresh sets; the model ignores them.
    mc->view()->getView()->addListener(
        C::eventIdFromName("UI::EVENT_SLIDER_CHANGED"),
        C::EventHandler::function([](uint64_t counter, C::Event&, uint64_t) { ++*reinterpret_cast<uint32_t*>(counter); },
                                  uint64_t(uintptr_t(&sliderEvents))));
    mc->refreshAll();
    // Gives work that the refresh put off to a later frame the chance to run before the file and
    // the boxes are compared.
    bench.mHarness.step(3);
    S::SettingsVC& view = *mc->view();
    bench.mTrace.line("refresh: slider change events %u, User.ini %s, events %s; damage numbers box %d, cinematic box %d "
                      "(stored 1), dynamic shadows box %d (stored 0)",
                      sliderEvents, user.text() == before ? "unchanged" : "CHANGED", takeHeard().c_str(),
                      view.option(S::SettingsVC::DamageNumbers)->isToggled() ? 1 : 0,
                      view.option(S::SettingsVC::CinematicMode)->isToggled() ? 1 : 0,
                      view.option(S::SettingsVC::DynamicShadows)->isToggled() ? 1 : 0);
    bench.closeAll();
}

// One screen and one world view serve all the rows, so changes add up. Printing the three switches
// on every line also shows whether an unrelated option disturbs them.
void traceOptions(Bench& bench)
{
    // Has to come before the world view joins the tree, so that the message about the absent
    // texture is already expected when it arrives.
    bench.mTrace.expectError("no file data for texture");
    Kiv::Gameplay::GameWorldView world;
    InGameViewStandIn ingame;
    ingame.mpWorld = &world;
    // The world view asks for its fog vignette, which the bench's device
    // does not hold.
    C::getRoot()->addChild(&ingame, true);
    // Ambient occlusion and reflections start at 1 and their rows pass false, so a setter that
    // reaches the world view can be seen moving them. Starting at the value being set would hide
    // that.
    world.mSsaoSetting = 1;
    world.mReflectionsSetting = 1;
    world.mDynamicShadowsSetting = 0;
    struct Row {
        const char* mpKey;
        void (S::SettingsMC::*mpSetter)(bool);
        bool mbValue;
    };
    // Each row ties a stored key to the setter meant to write it. The trace reads the key back as
    // text, so a setter that wrote under another key would leave this one unchanged.
    const Row rows[] = {
        {"mono_sound", &S::SettingsMC::setMonoSound, true},
        {"graphics_cinematic_mode", &S::SettingsMC::setCinematicMode, true},
        {"show_ability_glyphs", &S::SettingsMC::setShowAbilityGlyphs, true},
        {"show_hud_glyphs", &S::SettingsMC::setShowHudGlyphs, false},
        {"show_run_code", &S::SettingsMC::setShowRunCode, false},
        {"show_damage_numbers", &S::SettingsMC::setShowDamageNumbers, false},
        {"show_hud_timer", &S::SettingsMC::setShowHudTimer, true},
        {"screen_shake", &S::SettingsMC::setScreenShake, true},
        {"dash_to_cursor", &S::SettingsMC::setDashToCursor, true},
        {"fire_at_cursor", &S::SettingsMC::setFireAtCursor, false},
        {"hi_viz_cursor", &S::SettingsMC::setHiVizCursor, true},
        {"haptics_ui", &S::SettingsMC::setHapticsUi, false},
        {"fullscreen", &S::SettingsMC::setFullscreen, false},
        {"mouselock", &S::SettingsMC::setMouseLock, false},
        {"graphics_ssao", &S::SettingsMC::setSsao, false},
        {"graphics_ssreflections", &S::SettingsMC::setScreenSpaceReflections, false},
        {"graphics_dynamic_shadows", &S::SettingsMC::setDynamicShadows, false},
        {"graphics_skip_high_mipmap", &S::SettingsMC::setSkipHighMipmap, true},
        {"haptics_combat", &S::SettingsMC::setHapticsCombat, false},
        {"chain_dash", &S::SettingsMC::setChainDash, false},
    };
    S::SettingsMC* mc = bench.present();
    if (mc) {
        for (const Row& row : rows) {
            // Clearing per row keeps events from the opening or an earlier option out of this
            // line.
            gHeard.clear();
            (mc->*row.mpSetter)(row.mbValue);
            bench.mTrace.line("%s(%d): stored %s, events %s, world view ssao %d reflections %d dynamic shadows %d",
                              row.mpKey, row.mbValue ? 1 : 0, shown(CS::userText(row.mpKey)).c_str(),
                              takeHeard().c_str(), int(world.mSsaoSetting), int(world.mReflectionsSetting),
                              int(world.mDynamicShadowsSetting));
        }
    }
    ingame.removeFromParent(false);
    bench.closeAll();
}

// Swaps a recording platform into the global slot, which makes the fullscreen calls countable
// without a real window. The earlier platform has to go back before this local one is destroyed.
void traceFullscreen(Bench& bench)
{
    DisplayPlatform platform;
    Kiv::GameEntry::ApplicationPlatform* previous = Kiv::GameEntry::platformSlot();
    Kiv::GameEntry::platformSlot() = &platform;
    struct Row {
        const char* mpName;
        uint32_t mDisplayWidth;
        bool mbOn;
    };
    // The display width is the input that varies. 1280 is half of 2560, while a width of 0 leaves
    // nothing to divide by, so the last row covers a platform that reports no size.
    const Row rows[] = {
        {"on, game_resolution 1280x720, display 2560 wide", 2560, true},
        {"off", 2560, false},
        {"on, display 0 wide", 0, true},
    };
    CS::setGameResolution(1280, 720);
    S::SettingsMC* mc = bench.present();
    for (const Row& row : rows) {
        // Leaves the loop and not the function, so the platform slot is still restored when no
        // screen came up.
        if (!mc)
            break;
        platform.mScreenWidth = row.mDisplayWidth;
        // The list of calls belongs to the platform shared by the rows, so it is emptied to make
        // the count refer to this row alone.
        platform.mFullscreenCalls.clear();
        gHeard.clear();
        mc->setFullscreen(row.mbOn);
        bench.mTrace.line("fullscreen %s: platform switched %zu time(s), stored fullscreen=%s "
                          "graphics_internal_render_rate=%s, events %s",
                          row.mpName, platform.mFullscreenCalls.size(), shown(CS::userText("fullscreen")).c_str(),
                          shown(CS::userText("graphics_internal_render_rate")).c_str(), takeHeard().c_str());
    }
    bench.closeAll();
    Kiv::GameEntry::platformSlot() = previous;
}

void traceCrossPlatform(Bench& bench)
{
    S::SettingsMC* mc = bench.present();
    if (!mc)
        return;
    Kiv::UI::CheckBox* box = mc->view()->option(S::SettingsVC::CrossPlatformPlay);
    if (!box)
        return;
    // Prints the box beside the stored key because the two could drift apart: a refusal has to be
    // judged by both.
    const auto row = [&](const char* step) {
        bench.mTrace.line("cross-platform %s: box %d, stored %s", step, box->isToggled() ? 1 : 0,
                          shown(CS::userText("cross_platform_enabled")).c_str());
    };
    // The steps build on each other: off, on, then the two privilege answers. The answers are
    // invoked directly on the controller, so no online service is needed and the order is fixed.
    mc->setCrossPlatformPlay(false);
    row("unchecked");
    mc->setCrossPlatformPlay(true);
    row("checked with the privilege held (no hub)");
    mc->onCrossPlayPrivilegesFailure();
    row("privilege refused");
    mc->onCrossPlayPrivilegesSuccess();
    row("privilege granted");
    bench.closeAll();
}

// Works on the two visibility functions alone, with no screen opened. Every input is set from the
// row or to a constant, so the result does not depend on the machine or on earlier sections.
void traceVisibility(Bench& bench)
{
    struct Row {
        const char* mpName;
        uint32_t mFamily;
        int32_t mModel;
        bool mbSession;
        bool mbUnderAge;
        int32_t mConsent;
        S::SettingsScreenOptions mOptions;
    };
    // Some rows form pairs that differ in one input, which pins a changed flag to its cause.
    // "desktop, no options" differs from "desktop model 45" only in the model and from "desktop,
    // session running" only in the session; the last two family rows differ only in the family.
    const Row rows[] = {
        {"phone, home", 1, 0, false, false, 1, S::SettingsMC::kHomeOptions},
        {"tablet, pause menu", 2, 0, false, false, 1, S::SettingsMC::kPauseOptions},
        {"desktop, no options", 3, 0, false, false, 1, S::SettingsScreenOptions{}},
        {"desktop model 45", 3, 45, false, false, 1, S::SettingsScreenOptions{}},
        {"media player", 4, 0, false, false, 2, S::SettingsScreenOptions{}},
        {"further family", 6, 0, false, false, 2, S::SettingsScreenOptions{}},
        {"desktop, session running", 3, 0, true, false, 1, S::SettingsScreenOptions{}},
        {"phone, under age", 1, 0, false, true, 1, S::SettingsScreenOptions{}},
        {"phone, consent state 0", 1, 0, false, false, 0, S::SettingsScreenOptions{}},
    };
    for (const Row& row : rows) {
        S::SettingsVisibilityInputs in;
        in.mDeviceFamily = row.mFamily;
        in.mModelCode = row.mModel;
        in.mbSessionRunning = row.mbSession;
        // Held true in every row, so cross-platform play cannot be missing from a table for lack
        // of availability.
        in.mbCrossPlayAvailable = true;
        in.mbUnderAge = row.mbUnderAge;
        in.mAnalyticsConsent = row.mConsent;
        in.mOptions = row.mOptions;
        bench.mTrace.line("%s: view [%s] model [%s]", row.mpName, onesOf(S::viewVisibility(in)).c_str(),
                          onesOf(S::modelVisibility(in)).c_str());
    }
}

void traceLanguageChange(Bench& bench)
{
    S::SettingsMC* mc = bench.present();
    if (!mc)
        return;
    S::SettingsVC& view = *mc->view();
    // Moves the highlight off the music slider first. Otherwise finding it there after the rebuild
    // would prove nothing, as a new screen may already have it there.
    view.onHover(view.slider(S::SettingsVC::Voice), true, 1);
    // The trace prints differences from this count, so the instances made while opening do not
    // matter.
    const uint32_t before = view.instantiations();
    // The key is a hash of this text, so the spelling has to be the one the subscriber uses. Note
    // "clientevent_" with a small e, unlike the names in kBoolEvents.
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
    bench.mTrace.line("language changed: rebuild pending %d, instances %u", view.isReloadPending() ? 1 : 0,
                      view.instantiations() - before);
    // Written between the event and the next frame, while the trace reports whether a rebuild is
    // pending. A rebuilt slider at 0.25 then shows that the new elements were filled from the
    // store and not from the old ones.
    CS::setMusicVolume(0.25f, 0.0f);
    bench.mHarness.step(1);
    // Looked up again after the step, because a rebuild may have replaced the element and an
    // earlier pointer could be stale.
    Kiv::UI::Slider* music = view.slider(S::SettingsVC::Music);
    bench.mTrace.line("next pass: rebuild pending %d, instances %u, music slider %.2f, highlight on the music slider %d",
                      view.isReloadPending() ? 1 : 0, view.instantiations() - before,
                      music ? double(music->fraction()) : -1.0, view.highlighted() == music ? 1 : 0);
    bench.closeAll();
}

// Follows one screen through pointer and focus moves, printing the same facts after each. The
// hover calls pass 1 in the steps traced as "pointer" and 4 in those traced as "focus", so the
// offsets show how scrolling differs between them.
void traceHighlightAndScrolling(Bench& bench)
{
    S::SettingsMC* mc = bench.present();
    if (!mc)
        return;
    S::SettingsVC& view = *mc->view();
    Kiv::UI::ScrollView* list = view.scrollView();
    Kiv::UI::Slider* bar = view.scrollBar();
    C::Node* credits = view.findInstanceNode("CreditsButton");
    C::Node* ssao = view.option(S::SettingsVC::Ssao);
    if (!list || !bar || !credits || !ssao)
        return;
    // Compares against nodes looked up once at the start, which holds as long as nothing in this
    // section rebuilds the screen.
    const auto where = [&](const char* step) {
        bench.mTrace.line("%s: highlight %s shown %d, offset %.0f of %.0f, bar %.2f", step,
                          view.highlighted() == credits ? "credits"
                          : view.highlighted() == ssao  ? "ssao"
                          : view.highlighted() == view.slider(S::SettingsVC::Sound) ? "sound slider"
                                                                                     : "other",
                          view.isHighlightShown() ? 1 : 0, double(offsetOf(list)), double(rangeOf(list)),
                          double(bar->fraction()));
    };
    view.onHover(view.slider(S::SettingsVC::Sound), true, 1);
    where("pointer on the sound slider");
    // Calls the popup function directly and not bench.present, as the new controller is not
    // needed: view goes on referring to the screen underneath, whose highlight is the one traced.
    S::presentScreenPopup<S::SettingsMC>(true, true, false);
    bench.mHarness.step(2);
    where("a popup above");
    // Takes away the covering popup only. closeAll would not do here, since the first screen is
    // used by all the steps below.
    bench.mPopups.dismissPopup(nullptr);
    bench.mHarness.step(30);
    view.onHover(credits, true, 1);
    bench.mHarness.step(20);
    where("pointer on the credits");
    view.onHover(ssao, true, 4);
    bench.mHarness.step(20);
    // Brings the bar in line with the list before the trace reads both, so the printed fraction
    // belongs to the printed offset.
    view.syncBarFromList();
    where("focus on ambient occlusion");
    view.onHover(credits, true, 4);
    bench.mHarness.step(20);
    view.syncBarFromList();
    where("focus on the credits");
    // Now the other way round: the bar is set first and scrollFromBar carries its position over to
    // the list. At fraction 0 the list belongs at its top, away from the credits reached just
    // before.
    bar->setFraction(0.0f);
    view.scrollFromBar(1);
    bench.mHarness.step(1);
    where("bar dragged to its start");
    bench.closeAll();
}

// A comma parts the entries because an entry can hold spaces itself, as a display's name and
// number do.
std::string optionsOf(const S::OptionsVC& picker)
{
    std::string text;
    for (const Kiv::Base::WString& option : picker.options())
        text += (text.empty() ? "" : ", ") + option.str();
    return text.empty() ? "none" : text;
}

// Gives null when there is no popup on top or when it is another kind, as the cast then fails. The
// pointer is good only while that picker is open, so it is fetched anew after each opening.
S::OptionsVC* topPicker(Kiv::UI::PopupManager& popups)
{
    auto* popup = dynamic_cast<S::ScreenPopup<S::OptionsVC>*>(popups.topPopupObject());
    return popup ? popup->controller() : nullptr;
}

void tracePickers(Bench& bench)
{
    DisplayPlatform platform;
    platform.mScreenWidth = 2732;
    platform.mScreenHeight = 2048;
    platform.mDisplayNames = {"Built-in", "Studio"};
    Kiv::GameEntry::ApplicationPlatform* previous = Kiv::GameEntry::platformSlot();
    Kiv::GameEntry::platformSlot() = &platform;
    CS::setPlayerLanguage(1);
    S::SettingsMC* mc = bench.present();
    if (mc) {
        // Picks an entry counted from 0 and allows half a second for the picker to close. Without
        // a picker on top it merely steps, and the trace line after it shows the missing effect.
        const auto choose = [&](uint32_t index) {
            if (S::OptionsVC* picker = topPicker(bench.mPopups))
                picker->onOptionActivated(index);
            bench.mHarness.step(30);
        };
        mc->openLanguageSelector();
        bench.mHarness.step(2);
        std::string languages;
        for (int32_t language : mc->languages())
            languages += (languages.empty() ? "" : " ") + std::to_string(language);
        S::OptionsVC* picker = topPicker(bench.mPopups);
        bench.mTrace.line("language picker: languages %s, %zu options, %u columns", languages.c_str(),
                          picker ? picker->options().size() : size_t(0), picker ? unsigned(picker->columns()) : 0u);
        // Emptied while the picker is open, so the line below reveals whether choosing the
        // language already in use writes the key again: if not, it prints "(absent)".
        CS::setUserText("player_language", "");
        choose(1);
        bench.mTrace.line("the current language chosen: player_language %s, popups %u, rebuild pending %d",
                          shown(CS::userText("player_language")).c_str(), bench.mPopups.popupCount(),
                          mc->view()->isReloadPending() ? 1 : 0);
        mc->openResolutionSelector();
        bench.mHarness.step(2);
        picker = topPicker(bench.mPopups);
        bench.mTrace.line("resolution picker on 2732 x 2048: %s", picker ? optionsOf(*picker).c_str() : "missing");
        gHeard.clear();
        // Index 4 is the fifth entry, and the size in the trace text is a literal that must agree
        // with it. The width keeps the display's shape: 2160 x 2732 / 2048 is 2881.4, cut to 2881.
        choose(4);
        bench.mTrace.line("2881 x 2160 chosen, windowed: game_resolution %s, window %u x %u, events %s",
                          shown(CS::userText("game_resolution")).c_str(), platform.mViewWidth, platform.mViewHeight,
                          takeHeard().c_str());
        mc->openDisplaySelector();
        bench.mHarness.step(2);
        picker = topPicker(bench.mPopups);
        bench.mTrace.line("display picker: %s", picker ? optionsOf(*picker).c_str() : "missing");
        // Counted from 0, this is the second of the two names given to the platform, "Studio".
        choose(1);
        bench.mTrace.line("display 1 chosen: current display %d", platform.mCurrentDisplay);
        mc->openGraphicsDeviceSelector();
        bench.mHarness.step(2);
        picker = topPicker(bench.mPopups);
        bench.mTrace.line("graphics device picker (no back end): %s", picker ? optionsOf(*picker).c_str() : "missing");
        choose(0);
        bench.mTrace.line("device chosen: popups %u", bench.mPopups.popupCount());
        std::vector<uint32_t> tutorials;
        // The vector is both the record and the subscriber's identity. The plus sign turns the
        // lambda, which captures nothing, into a plain function pointer for the bus.
        Kiv::Base::gClientEventBus.subscribe(
            &tutorials, hashFnv1a("clientevent_request_tutorial"),
            +[](void* self, uint32_t kind) { static_cast<std::vector<uint32_t>*>(self)->push_back(kind); });
        mc->replayTutorial();
        bench.mHarness.step(30);
        // 99 merely fills the kind when no request was heard, so read it together with the count
        // of 0.
        bench.mTrace.line("tutorial replayed: requests %zu (kind %u), popups %u", tutorials.size(),
                          tutorials.empty() ? 99u : tutorials[0], bench.mPopups.popupCount());
        // Must precede the end of this block, where the vector dies; a later event would otherwise
        // write through a dangling pointer.
        Kiv::Base::gClientEventBus.unsubscribeAll(&tutorials);
    }
    bench.closeAll();
    Kiv::GameEntry::platformSlot() = previous;
}

void tracePages(Bench& bench)
{
    S::SettingsMC* mc = bench.present();
    if (!mc)
        return;
    // The licence text sits two levels down: the content popup holds an added view, and that view
    // has a controller of its own which knows the named box. Each level is checked, so a break
    // anywhere prints 0 items and does not crash.
    mc->openOpenSourceLicenses();
    bench.mHarness.step(2);
    auto* licences = dynamic_cast<S::ScreenPopup<S::ContentPopupMC>*>(bench.mPopups.topPopupObject());
    auto* page = licences ? dynamic_cast<Kiv::UI::ControllerView*>(licences->controller()->view()->addedContent())
                          : nullptr;
    // Kept in a variable because the lookup takes the hash by address.
    const uint32_t contentBox = hashFnv1a("ContentBox");
    Kiv::Composite::Layout* box = page && page->controller() ? page->controller()->findNamedEntry(&contentBox) : nullptr;
    bench.mTrace.line("licences: popups %u, screen %s, box items %u", bench.mPopups.popupCount(),
                      licences ? licences->controller()->screenName().c_str() : "missing",
                      box ? box->getItemCount() : 0u);
    // Closes through the screen's own handler, whereas the credits below are dismissed through the
    // popup manager, so both ways out are covered.
    if (licences)
        licences->controller()->onCloseClicked();
    bench.mHarness.step(40);
    // Compares the top popup's content with the first screen's view, which tells the original
    // settings popup from a new one of the same type.
    bench.mTrace.line("licences closed: popups %u, settings on top %d", bench.mPopups.popupCount(),
                      bench.mPopups.topPopupObject() && bench.mPopups.topPopupObject()->contentNode() == mc->view()->getView()
                          ? 1
                          : 0);
    mc->openCredits();
    bench.mHarness.step(2);
    auto* credits = dynamic_cast<S::ScreenPopup<S::CreditsVC>*>(bench.mPopups.topPopupObject());
    S::CreditsVC* view = credits ? credits->controller() : nullptr;
    // Read only two steps after opening, so the figures describe the scroll as it is set up and
    // not after it has run.
    bench.mTrace.line("credits: popups %u, labels %zu, list items %u, scroll %.1f s, pending %d",
                      bench.mPopups.popupCount(), view ? view->labels().size() : size_t(0),
                      view && view->list() ? view->list()->getItemCount() : 0u, view ? double(view->scrollSeconds()) : 0.0,
                      view && view->isScrollPending() ? 1 : 0);
    if (view)
        bench.mPopups.dismissPopup(view->getView());
    bench.mHarness.step(40);
    bench.mTrace.line("credits closed: popups %u", bench.mPopups.popupCount());
    bench.closeAll();
}

} // namespace

// Builds the services the screens rely on, runs the sections over one settings file, then takes
// everything down in reverse. The sections share that file, so a value stored by one is still
// there for the next, and changing their order can change the trace.
void runSettings(ScenarioTrace& trace)
{
    UiHarness harness(1600, 900);
    Kiv::Composite::LayoutPool::create();
    Kiv::UI::registerUIMLCoreTypes();
    S::registerGameMarkupTypes();
    Kiv::VFS::createFileSystem(false);
    // Handed to the file system on the next line but still used below to add files. This function
    // never deletes it.
    auto* device = new MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(device);
    for (const char* layout : kLayouts) {
        std::ifstream file(sourcePath(std::string("Data/") + layout));
        std::stringstream text;
        text << file.rdbuf();
        std::string bytes, error;
        // A layout that fails to compile gets a trace line and the loop goes on, so one run
        // reports every broken layout.
        if (!compileUiml(text.str(), bytes, error))
            trace.line("%s does not compile: %s", layout, error.c_str());
        Kiv::Base::String hashed;
        Kiv::VFS::hashedPath((std::string("build://") + layout).c_str(), hashed);
        device->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    {
        // The licence notice, as shipped.
        std::ifstream file(sourcePath("Data/Text/Licences.txt"), std::ios::binary);
        // The notice is stored byte for byte, with no compile step, and binary mode stops the
        // platform from translating line ends.
        std::stringstream text;
        text << file.rdbuf();
        Kiv::Base::String hashed;
        Kiv::VFS::hashedPath("build://Text/Licences.txt", hashed);
        device->putFile(hashed.substr(hashed.find("://") + 3), text.str());
    }
    Kiv::Composite::createPostedTaskList();
    Kiv::UI::UIMLDocumentManager::create();
    Kiv::Base::Localization::init();
    {
        // The display picker's entry text, as the English table has it.
        const std::string table = stringsRecord("#FEA475ED", "Display [VAR1]: [VAR2]");
        Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
    }
    {
        // This inner scope ends before the services are shut down, so the settings file and the
        // bench are gone by then. The file comes first because every section reads or writes
        // settings.
        UserSettingsFile user;
        Kiv::UI::PopupManager* popups = Kiv::UI::createPopupManager(&harness.root());
        // Only the address matters, as a key for the bus; the number is never read.
        int subscriber = 0;
        subscribeAll(&subscriber);
        Bench bench{trace, harness, *popups};
        trace.line("-- the elements");
        if (S::SettingsMC* mc = bench.present())
            traceBinding(bench, *mc);
        bench.closeAll();
        trace.line("-- the triggers' stepping");
        traceStepping(bench);
        trace.line("-- a refresh");
        traceRefresh(bench, user);
        trace.line("-- the twenty options");
        traceOptions(bench);
        trace.line("-- fullscreen");
        traceFullscreen(bench);
        trace.line("-- cross-platform play");
        traceCrossPlatform(bench);
        trace.line("-- visibility (true properties)");
        traceVisibility(bench);
        trace.line("-- a language change");
        traceLanguageChange(bench);
        trace.line("-- highlight and scrolling");
        traceHighlightAndScrolling(bench);
        trace.line("-- the pickers and the tutorial");
        tracePickers(bench);
        trace.line("-- the licences and the credits");
        tracePages(bench);
        // Done while the subscriber is still alive, so the bus keeps no key to a dead local.
        Kiv::Base::gClientEventBus.unsubscribeAll(&subscriber);
        // The manager was created on the harness's root, so it goes while that root still exists.
        Kiv::UI::destroyPopupManager();
    }
    // Exact reverse of the creation order above, so each service ends before those that were set
    // up ahead of it. The harness, declared first, is destroyed last on return.
    Kiv::Base::Localization::shutdown();
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::Composite::destroyPostedTaskList();
    Kiv::VFS::destroyFileSystem();
    Kiv::Composite::LayoutPool::destroy();
}

} // namespace Kiv::Testing
