/*
 * Moves values between the settings store and the settings view, in both directions. A refresh
 * pushes the stored values into the view, with mbUpdating raised so that the slider events this
 * causes are not taken for the player's. The other way, a setter first checks that the screen is
 * the top popup, then stores the value, then applies or publishes it. Cross-platform play may need
 * a privilege request, whose answer comes back through the two listener callbacks. Popup buttons
 * can outlive the model, so a list of live models tells whether their pointer still counts.
 */
#include "Client/Views/Settings/SettingsMC.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/InGameScreens.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Views/Settings/SettingsVC.h"
#include "Client/Views/Settings/SettingsVisibility.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivPlatform2/BuildInfo.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivServices/AnalyticsClient.h"
#include "KivServices/Services.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Popups/PopupManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane::ClientSettings;
using Kiv::Base::hashFnv1a;

namespace {

// Events are known by the hash of their name, so a listener has to hash exactly the same spelling.
constexpr uint32_t kScreenEnter = hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kScreenClosed = hashFnv1a("clientevent_AnalyticsScreenClosed");
constexpr uint32_t kRenderRateChanged = hashFnv1a("clientEvent_InternalRenderRateChanged");
constexpr const char* kInGameViewNode = "ingame-view";

// The game-world view of a running game, when there is one.
Kiv::Gameplay::GameWorldView* worldView()
{
    // The cast also covers a node that is not found: null stays null, and callers then only store
    // their setting.
    auto* screens = dynamic_cast<InGameScreens*>(C::findNodeByName(kInGameViewNode));
    return screens ? screens->getWorldView() : nullptr;
}

// The stored volume-like values the triggers step by 5 in 100.
struct SteppedSlider {
    SettingsVC::SliderKind mKind;
    float (*mpRead)();
    void (*mpWrite)(float);
};

// The store's setter takes a second argument, which the table's one-argument pointer cannot pass,
// so it is fixed here.
void writeMusic(float value) { S::setMusicVolume(value, SettingsMC::kMusicFadeSeconds); }
void writeBrightness(float value) { S::setBrightness(true, value); }
float readBrightness() { return S::brightness(); }

// Aim assist is left out because it moves in whole levels, not in percent; stepSelectedSlider
// handles it after this table.
constexpr SteppedSlider kSteppedSliders[] = {
    {SettingsVC::Music, &S::musicVolume, &writeMusic},
    {SettingsVC::Sound, &S::soundVolume, &S::setSoundVolume},
    {SettingsVC::Voice, &S::voiceOverVolume, &S::setVoiceOverVolume},
    {SettingsVC::DeadZone, &S::deadZone, &S::setDeadZone},
    {SettingsVC::Brightness, &readBrightness, &writeBrightness},
};

// The hover flags of the six sliders, in the view's order.
constexpr const char* kSelectedFlags[SettingsVC::SliderCount] = {
    "MusicSelected",          "SoundSelected",     "VoiceSelected", "DeadZoneSelected",
    "AimAssistLevelSelected", "BrightnessSelected"};

} // namespace

namespace {
// The models that exist, for the popups' buttons.
std::vector<SettingsMC*> gLiveModels;
} // namespace

// Looks the pointer up by address and never dereferences it, so a pointer to a destroyed model is
// harmless to pass. It must have been made from a SettingsMC*, not from one of its other bases,
// whose addresses can differ within the object.
SettingsMC* SettingsMC::liveModel(void* self)
{
    const auto found = std::find(gLiveModels.begin(), gLiveModels.end(), static_cast<SettingsMC*>(self));
    return found == gLiveModels.end() ? nullptr : *found;
}

SettingsMC::SettingsMC()
{
    gLiveModels.push_back(this);
    auto view = std::make_unique<SettingsVC>(this);
    // The raw pointer is taken before ownership moves to the base class; refreshAll does nothing
    // without it, which is why the refresh comes last.
    mpView = view.get();
    setViewController(std::move(view));
    Kiv::Services::serviceGameConnectAddListener(this);
    Kiv::Base::gClientEventBus.publish(kScreenEnter, kScreenName);
    refreshAll();
}

SettingsMC::~SettingsMC()
{
    // Leaves the list first, so that a popup button pressed from here on finds no model.
    gLiveModels.erase(std::remove(gLiveModels.begin(), gLiveModels.end(), this), gLiveModels.end());
    Kiv::Services::serviceGameConnectForgetListener(this);
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    Kiv::Base::gClientEventBus.publish(kScreenClosed, kScreenName);
    // A running chain goes without its callbacks; a pending release is
    // cancelled and done here.
    C::cancelUpdatersFor(this);
    if (mpConsentTasks) {
        // Nobody else would take the chain's busy overlay away.
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->hideBusy();
    }
    mpConsentTasks.reset();
    mpRetiredConsentTasks.reset();
    // The base class still holds the view while this body runs, so the view must forget its
    // delegate before the model's members go.
    if (mpView)
        mpView->setDelegate(nullptr);
}

void SettingsMC::setScreenOptions(const SettingsScreenOptions& options)
{
    mScreenOptions = options;
    refreshAll();
}

bool SettingsMC::isBusy() const
{
    const Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    return popups && popups->isBusy();
}

// Without a popup manager, a top popup or a view the answer is no. A picker or message opened over
// the screen therefore blocks changes until it has closed.
bool SettingsMC::acceptsInput() const
{
    const Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    const C::Node* top = popups ? popups->topPopup() : nullptr;
    return top && mpView && top == mpView->getView();
}

void SettingsMC::refreshAll()
{
    if (!mpView)
        return;
    SettingsVC& v = *mpView;
    // Moving a slider from here may raise its change event; onSliderChanged drops it while this is
    // set, so shown values are not written back to the store.
    mbUpdating = true;
    v.setSliderPosition(SettingsVC::Sound, S::soundVolume());
    v.setSliderPosition(SettingsVC::Music, S::musicVolume());
    v.setSliderPosition(SettingsVC::Voice, S::voiceOverVolume());
    v.setSliderPosition(SettingsVC::DeadZone, S::deadZone());
    v.setAimAssistLevel(S::aimAssistLevel());
    v.setSliderPosition(SettingsVC::Brightness, S::brightness());
    showSelectedSlider();

    StateCounterRecord analytics;
    ConsentModel::getState(ConsentModel::Analytics, analytics);
    StateCounterRecord collection;
    ConsentModel::getState(ConsentModel::DataCollection, collection);
    // Only state 1 counts as consent given; any other state shows as not accepted.
    v.setAnalyticsConsent(analytics.mState == 1);
    // While a chain runs the pair shows the consent it applies.
    v.setDataCollectionConsent(mpConsentTasks ? mbConsentTarget : collection.mState == 1);

    const std::vector<SettingsFlag> flags = modelVisibility(currentVisibilityInputs(mScreenOptions));
    for (const char* name : {"AnalyticsVisible", "PPVisible", "DataRequestVisible"})
        v.setFlag(name, flagValue(flags, name));

    // Read by position as OptionKind values, so this list and that enum must change order
    // together. The constants stand for boxes whose shown state does not come from the store.
    const bool options[] = {
        S::monoSound(),         false,           S::showAbilityGlyphs(), S::showHudGlyphs(),
        S::showRunCode(),       S::showDamageNumbers(), S::showHudTimer(), S::screenShake(),
        S::dashToCursor(),      S::fireAtCursor(), S::hiVizCursor(),     S::hapticsUi(),
        S::fullscreen(),        S::mouseLock(),  S::ssao(),              S::screenSpaceReflections(),
        true,                   S::skipHighMipmap(), S::hapticsCombat(), S::chainDash(),
    };
    for (uint32_t k = 0; k < std::size(options); ++k)
        v.setOptionChecked(SettingsVC::OptionKind(k), options[k]);
    v.setHapticsVisible(flagValue(flags, "HapticsVisible"));
    // Checked only when the privilege and the stored choice are both there; a lost privilege shows
    // the box off without touching the stored value.
    v.setOptionChecked(SettingsVC::CrossPlatformPlay,
                       Kiv::Services::serviceGameConnectHasCrossPlayPrivileges() && S::crossPlatformEnabled());

    // A negative stored language means none was chosen, so the language in use is shown. Zero is a
    // valid choice.
    const int32_t stored = S::playerLanguage();
    mCurrentLanguage = stored >= 0 ? stored : Kiv::Base::getLanguage();
    for (const char* name : {"CanChangeMultiplayerConsent", "CanReplayTutorial", "LanguagesVisible"})
        v.setFlag(name, flagValue(flags, name));
    showCurrentLanguage();
    refreshDisplayValues();

    const char* version = Kiv::Platform::kClientVersionText;
    char info[64];
    // A null or empty version text falls back to "1.0.0"; a text too long for the buffer is cut,
    // not overrun.
    std::snprintf(info, sizeof(info), "%s - %d", version && *version ? version : "1.0.0",
                  int(Kiv::Platform::kClientDataVersion));
    if (v.document())
        v.setStringValue("VersionInfo", info);
    mbUpdating = false;
}

void SettingsMC::onSliderChanged(C::Event& event)
{
    if (mbUpdating || !acceptsInput())
        return;
    auto* slider = dynamic_cast<Kiv::UI::Slider*>(event.mpTarget);
    if (!slider)
        return;
    const float t = slider->fraction();
    // The name hash is cut to 16 bits to compare with the view's slider ids.
    const uint16_t id = uint16_t(slider->getNameHash());
    if (id == SettingsVC::sliderId(SettingsVC::Music))
        S::setMusicVolume(t, kMusicFadeSeconds);
    else if (id == SettingsVC::sliderId(SettingsVC::Sound))
        S::setSoundVolume(t);
    else if (id == SettingsVC::sliderId(SettingsVC::Voice))
        S::setVoiceOverVolume(t);
    else if (id == SettingsVC::sliderId(SettingsVC::DeadZone))
        S::setDeadZone(t);
    else if (id == SettingsVC::sliderId(SettingsVC::Brightness))
        S::setBrightness(true, t);
    else if (id == SettingsVC::sliderId(SettingsVC::AimAssist))
        S::setAimAssistLevel(int32_t(slider->value()));
    else
        KIV_LOG(Kiv::Base::kLogDebug, " slider %d not found", int(int16_t(id)));
}

// The leave event of one slider may come after the enter event of the next. Entering B and then
// leaving A keeps B selected, because a leave clears only its own slider.
void SettingsMC::onSliderHover(uint16_t controlId, bool hovered)
{
    if (hovered)
        mSelectedSlider = controlId;
    else if (controlId == mSelectedSlider)
        mSelectedSlider = 0;
    showSelectedSlider();
}

void SettingsMC::showSelectedSlider()
{
    if (!mpView)
        return;
    // Every flag is written each time, so the previous mark goes out with the same pass. Zero
    // means no selection and matches no slider.
    for (uint32_t k = 0; k < SettingsVC::SliderCount; ++k)
        mpView->setFlag(kSelectedFlags[k],
                        mSelectedSlider != 0 && mSelectedSlider == SettingsVC::sliderId(SettingsVC::SliderKind(k)));
}

void SettingsMC::stepSelectedSlider(bool up)
{
    if (!acceptsInput() || mSelectedSlider == 0 || !mpView)
        return;
    for (const SteppedSlider& entry : kSteppedSliders) {
        if (mSelectedSlider != SettingsVC::sliderId(entry.mKind))
            continue;
        // Rounded to whole percent so that float error does not build up over repeated steps: 0.33
        // becomes 33, then 38, and is stored as 0.38. The ends clamp, so 98 steps up to 100 and 3
        // steps down to 0.
        long percent = std::lround(100.0f * entry.mpRead());
        percent = up ? std::min(percent + 5, 100L) : std::max(percent - 5, 0L);
        entry.mpWrite(float(percent) * 0.01f);
        // The old flag is restored rather than cleared, so a call made during a refresh does not
        // end the refresh's protection early.
        const bool updating = mbUpdating;
        mbUpdating = true;
        // Read back from the store, so the slider shows what was kept rather than what was asked
        // for.
        mpView->setSliderPosition(entry.mKind, entry.mpRead());
        mbUpdating = updating;
        return;
    }
    if (mSelectedSlider == SettingsVC::sliderId(SettingsVC::AimAssist)) {
        const int32_t level = S::aimAssistLevel();
        // Levels run from 0 to 2, and a step past either end stays there.
        S::setAimAssistLevel(up ? std::min(level + 1, 2) : std::max(level - 1, 0));
        const bool updating = mbUpdating;
        mbUpdating = true;
        mpView->setAimAssistLevel(S::aimAssistLevel());
        mbUpdating = updating;
    }
}

// The common path of the simple boxes. The value is stored before the event goes out, so a
// listener that reads the store already finds the new one. A null event name stores without
// publishing.
void SettingsMC::storeAndPublish(void (*store)(bool), const char* eventName, bool on)
{
    if (!acceptsInput())
        return;
    store(on);
    if (eventName)
        Kiv::Base::gClientEventBus.publish(hashFnv1a(eventName), on);
}

void SettingsMC::setMonoSound(bool on) { storeAndPublish(&S::setMonoSound, "clientEvent_MonoSoundChanged", on); }
void SettingsMC::setCinematicMode(bool on)
{
    storeAndPublish(&S::setCinematicMode, "clientEvent_CinematicModeChanged", on);
}
void SettingsMC::setShowAbilityGlyphs(bool on)
{
    storeAndPublish(&S::setShowAbilityGlyphs, "clientEvent_AbilityGlyphVisibilityChanged", on);
}
void SettingsMC::setShowHudGlyphs(bool on)
{
    storeAndPublish(&S::setShowHudGlyphs, "clientEvent_HUDGlyphVisibilityChanged", on);
}
void SettingsMC::setShowRunCode(bool on)
{
    storeAndPublish(&S::setShowRunCode, "clientEvent_RunCodeVisibilityChanged", on);
}
void SettingsMC::setShowDamageNumbers(bool on)
{
    storeAndPublish(&S::setShowDamageNumbers, "clientEvent_DamageNumbersVisibilityChanged", on);
}
void SettingsMC::setShowHudTimer(bool on)
{
    storeAndPublish(&S::setShowHudTimer, "clientEvent_HUDTimerVisibilityChanged", on);
}
void SettingsMC::setScreenShake(bool on) { storeAndPublish(&S::setScreenShake, "clientEvent_ScreenShakeChanged", on); }
void SettingsMC::setDashToCursor(bool on) { storeAndPublish(&S::setDashToCursor, "clientEvent_DashToCursor", on); }
void SettingsMC::setFireAtCursor(bool on) { storeAndPublish(&S::setFireAtCursor, "clientEvent_FireAtCursor", on); }
void SettingsMC::setHiVizCursor(bool on) { storeAndPublish(&S::setHiVizCursor, "clientEvent_HiVizCursorChanged", on); }
void SettingsMC::setHapticsUi(bool on) { storeAndPublish(&S::setHapticsUi, nullptr, on); }
void SettingsMC::setMouseLock(bool on) { storeAndPublish(&S::setMouseLock, nullptr, on); }
void SettingsMC::setHapticsCombat(bool on) { storeAndPublish(&S::setHapticsCombat, nullptr, on); }
// The store announces the new value itself.
void SettingsMC::setChainDash(bool on) { storeAndPublish(&S::setChainDash, nullptr, on); }
void SettingsMC::setSkipHighMipmap(bool on) { storeAndPublish(&S::setSkipHighMipmap, nullptr, on); }

// Stored in any case, but pushed to the renderer only while a game view exists.
void SettingsMC::setSsao(bool on)
{
    if (!acceptsInput())
        return;
    S::setSsao(on);
    if (Kiv::Gameplay::GameWorldView* view = worldView())
        view->setSsaoEnabled(on);
}

void SettingsMC::setScreenSpaceReflections(bool on)
{
    if (!acceptsInput())
        return;
    S::setScreenSpaceReflections(on);
    if (Kiv::Gameplay::GameWorldView* view = worldView())
        view->setReflectionsEnabled(on);
}

void SettingsMC::setDynamicShadows(bool on)
{
    if (!acceptsInput())
        return;
    S::setDynamicShadows(on);
    // The shadows stay on whatever the box says; the box shows them on.
    if (Kiv::Gameplay::GameWorldView* view = worldView())
        view->setDynamicShadowsEnabled(true);
}

void SettingsMC::setFullscreen(bool on)
{
    if (!acceptsInput())
        return;
    S::setFullscreen(on);
    Kiv::GameEntry::ApplicationPlatform* platform = Kiv::GameEntry::getApplicationPlatform();
    // The switch comes before the measuring below, so the sizes are asked for after the window has
    // been told to change.
    if (platform)
        platform->setFullscreen(on);
    // The rate is the game's width over the display's width: a stored width of 1280 on a 2560 wide
    // display gives 0.5. Leaving fullscreen goes back to 1.
    double rate = 1.0;
    if (on) {
        uint32_t displayWidth = 0;
        uint32_t displayHeight = 0;
        int32_t width = 0;
        int32_t height = 0;
        if (platform)
            platform->getScreenSize(displayWidth, displayHeight, true);
        // Without a stored resolution the current view's width stands in. The height plays no part
        // in the rate.
        if (!S::gameResolution(width, height)) {
            uint32_t viewWidth = 0;
            uint32_t viewHeight = 0;
            if (platform)
                platform->getViewSize(viewWidth, viewHeight, true);
            width = int32_t(viewWidth);
        }
        // A display without a width has no rate to offer: full rate.
        rate = displayWidth > 0 ? double(width) / double(displayWidth) : 1.0;
    }
    S::setInternalRenderRate(float(rate));
    // The event carries the rate as a double, while the store keeps a float.
    Kiv::Base::gClientEventBus.publish(kRenderRateChanged, rate);
}

void SettingsMC::setCrossPlatformPlay(bool on)
{
    if (!acceptsInput())
        return;
    // Switching off needs no privilege, so it is stored at once.
    if (!on) {
        S::setCrossPlatformEnabled(false);
        return;
    }
    if (Kiv::Services::serviceGameConnectHasCrossPlayPrivileges()) {
        S::setCrossPlatformEnabled(true);
        return;
    }
    // The box and the store go off before the request is made, so an answer that arrives
    // immediately is not overwritten. Play across platforms stays off until the success callback
    // comes.
    onCrossPlayPrivilegesFailure();
    Kiv::Services::serviceGameConnectRequestCrossPlayPrivileges();
}

// Does not ask acceptsInput, since the answer can arrive while another popup is on top. The box is
// changed with mbUpdating raised, marking it as the model's own change, and the setting is stored
// even without a view.
void SettingsMC::onCrossPlayPrivilegesSuccess()
{
    if (mpView) {
        const bool updating = mbUpdating;
        mbUpdating = true;
        mpView->setOptionChecked(SettingsVC::CrossPlatformPlay, true);
        mbUpdating = updating;
    }
    S::setCrossPlatformEnabled(true);
}

// Serves both as the service's refusal and as the starting state of a request in
// setCrossPlatformPlay, so it must stay harmless when called twice in a row.
void SettingsMC::onCrossPlayPrivilegesFailure()
{
    if (mpView) {
        const bool updating = mbUpdating;
        mbUpdating = true;
        mpView->setOptionChecked(SettingsVC::CrossPlatformPlay, false);
        mbUpdating = updating;
    }
    S::setCrossPlatformEnabled(false);
}

} // namespace Kiv::Solvane
