#pragma once
// The settings screen's view: the layout's sliders, check boxes, scroll
// view, scroll bar and console bar, the screen's handlers bound by name and
// forwarded to the delegate (the settings model), the setters the model
// pushes its values through, one highlighted element, the scroll bar kept
// in step with the list, and a rebuild of the whole view at the next update
// pass after a language change. Each element may be missing from the
// layout; its setters and handlers then do nothing. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivUIML/Elements/ViewController.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Kiv::Composite {
class Event;
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::UI {
class CheckBox;
class ScrollView;
class Slider;
} // namespace Kiv::UI

namespace Kiv::Solvane {

class SettingsViewDelegate;
struct SettingsVisibilityInputs;

// A control's id: the low 16 bits of lookup2 of its name, initial 0x1234.
constexpr uint16_t settingsControlId(std::string_view name)
{
    return uint16_t(Kiv::Base::hashLookup2(name, 0x1234u) & 0xffffu);
}

class SettingsVC : public Kiv::UI::ViewController, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Settings/Settings.xaml";
    static constexpr const char* kSubscriberName = "SettingsVC";
    static constexpr uint32_t kDeadZoneLabelText = 0xf360d60fu;
    static constexpr uint32_t kShareInformationText = 0xa69a6e96u;
    static constexpr uint32_t kConsoleButtonText = 0xa0982914u;
    static constexpr float kScrollSeconds = 0.1f;

    enum SliderKind : uint32_t { Music, Sound, Voice, DeadZone, AimAssist, Brightness, SliderCount };
    // The option boxes, in the model's order; the cross-platform box last.
    enum OptionKind : uint32_t {
        MonoSound,
        CinematicMode,
        AbilityGlyphs,
        HudGlyphs,
        RunCode,
        DamageNumbers,
        HudTimer,
        ScreenShake,
        DashToCursor,
        FireAtCursor,
        HiVizCursor,
        HapticsUi,
        Fullscreen,
        MouseLock,
        Ssao,
        Reflections,
        DynamicShadows,
        SkipHighMipmap,
        HapticsCombat,
        ChainDash,
        CrossPlatformPlay,
        OptionCount
    };
    struct SliderEntry {
        const char* mpElement;
        const char* mpControl;
    };
    static constexpr std::array<SliderEntry, SliderCount> kSliders{{
        {"MusicSlider", "slider_volume_music"},
        {"SoundSlider", "slider_volume_sound"},
        {"VoiceSlider", "slider_volume_voice"},
        {"DeadZoneSlider", "slider_dead_zone"},
        {"AimAssistLevelSlider", "slider_aim_assist_level"},
        {"BrightnessSlider", "slider_brightness"},
    }};
    // Each box's element and the handler its selection dispatches.
    struct OptionEntry {
        const char* mpElement;
        const char* mpHandler;
    };
    static constexpr std::array<OptionEntry, OptionCount> kOptions{{
        {"MonoSoundCheckbox", "OnMonoSoundCheckboxSelected"},
        {"CinematicModeCheckbox", "OnCinematicModeCheckboxSelected"},
        {"DisplayAbilityGlyphsCheckbox", "OnDisplayAbilityCheckboxSelected"},
        {"DisplayHudGlyphsCheckbox", "OnDisplayHudCheckboxSelected"},
        {"DisplayRunCodeCheckbox", "OnDisplayRunCodeCheckboxSelected"},
        {"DamageNumbersCheckbox", "OnDamageNumbersCheckboxSelected"},
        {"DisplayTimerCheckbox", "OnDisplayTimerCheckboxSelected"},
        {"ScreenShakeCheckbox", "OnScreenShakeCheckboxSelected"},
        {"DashToCursorCheckbox", "OnDashToCursorCheckboxSelected"},
        {"FireAtCursorCheckbox", "OnFireAtCursorCheckboxSelected"},
        {"HiVizCursorCheckbox", "OnHiVizCursorCheckboxSelected"},
        {"GeneralHapticsCheckbox", "OnGeneralHapticsCheckboxSelected"},
        {"FullscreenCheckbox", "OnFullscreenCheckboxSelected"},
        {"MouselockCheckbox", "OnMouselockCheckboxSelected"},
        {"SSAOCheckbox", "OnSSAOCheckboxSelected"},
        {"SSRCheckbox", "OnSSRCheckboxSelected"},
        {"DynamicShadowsCheckbox", "OnDynamicShadowsCheckboxSelected"},
        {"SkipHighMipmapCheckbox", "OnSkipHighMipmapCheckboxSelected"},
        {"WeaponHapticsCheckbox", "OnWeaponHapticsCheckboxSelected"},
        {"ChainDashCheckbox", "OnChainDashCheckboxSelected"},
        {"CrossPlatformPlayCheckbox", "OnCrossPlatformPlayCheckboxSelected"},
    }};
    static constexpr uint16_t kAnalyticsAcceptId = settingsControlId("checkbox_analytics_accept");
    static constexpr uint16_t kAnalyticsDenyId = settingsControlId("checkbox_analytics_deny");
    static constexpr uint16_t kPrivacyAcceptId = settingsControlId("checkbox_pp_accept");
    static constexpr uint16_t kPrivacyDenyId = settingsControlId("checkbox_pp_deny");
    static constexpr uint16_t sliderId(SliderKind kind) { return settingsControlId(kSliders[kind].mpControl); }

    // Loads the layout, binds the elements and the handlers, listens to the
    // popup manager and the language change.
    explicit SettingsVC(SettingsViewDelegate* delegate);
    ~SettingsVC() override;

    void setDelegate(SettingsViewDelegate* delegate) { mpDelegate = delegate; }
    SettingsViewDelegate* delegate() const { return mpDelegate; }

    // The model's setters; each skips a missing element. The check boxes
    // change without reaching the delegate.
    void setSliderPosition(SliderKind kind, float position);
    // The aim-assist slider's value in its own range.
    void setAimAssistLevel(int32_t level);
    void setOptionChecked(OptionKind kind, bool on);
    void setAnalyticsConsent(bool accepted);
    void setDataCollectionConsent(bool accepted);
    void setHapticsVisible(bool visible);
    // A boolean view property by name; nothing without a document.
    void setFlag(const char* name, bool on);

    Kiv::UI::Slider* slider(SliderKind kind) const { return mSliders[kind]; }
    Kiv::UI::CheckBox* option(OptionKind kind) const { return mOptions[kind]; }
    Kiv::UI::CheckBox* analyticsAccept() const { return mpAnalyticsAccept; }
    Kiv::UI::CheckBox* analyticsDeny() const { return mpAnalyticsDeny; }
    Kiv::UI::CheckBox* dataCollectionAccept() const { return mpDataAccept; }
    Kiv::UI::CheckBox* dataCollectionDeny() const { return mpDataDeny; }
    Kiv::UI::ScrollView* scrollView() const { return mpScrollView; }
    Kiv::UI::Slider* scrollBar() const { return mpScrollBar; }
    Kiv::Composite::LayoutNode* consoleBar() const { return mpConsoleBar; }
    Kiv::Composite::Node* highlighted() const { return mpHighlighted; }
    bool isHighlightShown() const;
    bool hapticsVisible() const { return mbHapticsVisible; }
    // Whether a language change waits for its rebuild.
    bool isReloadPending() const { return mbReloadPending; }

    // The hover of an element: the model hears it, directional navigation
    // scrolls it into view and the highlight moves to it.
    void onHover(Kiv::Composite::Node* control, bool gained, int32_t kind);
    // Centres the element in the list, clamped to the list's ends.
    void scrollIntoView(Kiv::Composite::Node* element);
    // The list from the bar (kind 1 only) and the bar from the list.
    void scrollFromBar(int32_t kind);
    void syncBarFromList();
    // The language change: the rebuild is queued for the next update pass.
    void onLanguageChanged();

protected:
    // A new instance of the layout: the elements are bound again, the
    // model refreshes the values and the focus engine its targets.
    void onAfterReload() override;

private:
    void bindElements();
    void bindHandlers();
    void setHighlight(Kiv::Composite::Node* node);
    void clearHighlightMark();
    static void onPopupStackChanged(void* target, void* popup);
    // Sets a box without letting its selection reach the delegate.
    void setChecked(Kiv::UI::CheckBox* box, bool on);

    template <uint32_t kOption>
    void onOption(Kiv::Composite::Event& event, uint64_t userValue);
    void onSliderChangedEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onHoverChanged(Kiv::Composite::Event& event, uint64_t userValue);
    void onStepDown(Kiv::Composite::Event& event, uint64_t userValue);
    void onStepUp(Kiv::Composite::Event& event, uint64_t userValue);
    void onConsentBox(Kiv::Composite::Event& event, uint64_t userValue);
    void onDataAccept(Kiv::Composite::Event& event, uint64_t userValue);
    void onDataDeny(Kiv::Composite::Event& event, uint64_t userValue);
    void onLink(Kiv::Composite::Event& event, uint64_t which);
    void onSelectLanguage(Kiv::Composite::Event& event, uint64_t userValue);
    void onCallToAction(Kiv::Composite::Event& event, uint64_t userValue);
    void onSwallow(Kiv::Composite::Event& event, uint64_t userValue);
    void onScrollBarUpdate(Kiv::Composite::Event& event, uint64_t userValue);
    void onListScrolled(Kiv::Composite::Event& event, uint64_t userValue);

    SettingsViewDelegate* mpDelegate = nullptr;
    std::array<Kiv::UI::Slider*, SliderCount> mSliders{};
    std::array<Kiv::UI::CheckBox*, OptionCount> mOptions{};
    Kiv::UI::CheckBox* mpAnalyticsAccept = nullptr;
    Kiv::UI::CheckBox* mpAnalyticsDeny = nullptr;
    Kiv::UI::CheckBox* mpDataAccept = nullptr;
    Kiv::UI::CheckBox* mpDataDeny = nullptr;
    Kiv::UI::CheckBox* mpPrivacyAccept = nullptr;
    Kiv::UI::CheckBox* mpPrivacyDeny = nullptr;
    Kiv::UI::ScrollView* mpScrollView = nullptr;
    Kiv::UI::Slider* mpScrollBar = nullptr;
    Kiv::Composite::LayoutNode* mpConsoleBar = nullptr;
    Kiv::Composite::Node* mpHighlighted = nullptr;
    // The highlight mark: cleared when a popup comes or goes, back with
    // the next hover.
    bool mbHighlightShown = false;
    Kiv::Composite::Callable mPopupListener;
    bool mbHapticsVisible = false;
    // Set while a setter changes a box: its selection is not the player's.
    bool mbSetting = false;
    bool mbReloadPending = false;
};

} // namespace Kiv::Solvane
