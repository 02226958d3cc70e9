#pragma once
// The settings screen's model controller: it owns the settings view and is
// its delegate. Every option is read from and written to the client
// settings store ("User.ini") the moment it changes and applied at once
// (sound, input, brightness, renderer, window, the game-world view); the
// changes other parts of the client follow are published on the client
// event bus. Input is acted on only while the view is the content of the
// top popup. The screen reports "Setings" to analytics when it is made and
// when it goes. Shown in a popup, which may not be dismissed while the busy
// overlay shows. Frame thread only.
#include "Client/Helpers/TaskSequence.h"
#include "KivServices/GameConnectListener.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::Solvane {

class SettingsVC;

// What the settings view asks of its model, in this order.
class SettingsViewDelegate {
public:
    virtual void refreshAll() = 0;
    virtual void onSliderChanged(Kiv::Composite::Event& event) = 0;
    virtual void onAnalyticsCheckboxSelected(uint16_t controlId, bool selected) = 0;
    virtual void onSliderHover(uint16_t controlId, bool hovered) = 0;
    virtual void stepSelectedSliderUp() = 0;
    virtual void stepSelectedSliderDown() = 0;
    virtual void applyLanguage(int32_t index) = 0;
    // The twenty option setters, with the box's checked state.
    virtual void setMonoSound(bool on) = 0;
    virtual void setCinematicMode(bool on) = 0;
    virtual void setShowAbilityGlyphs(bool on) = 0;
    virtual void setShowHudGlyphs(bool on) = 0;
    virtual void setShowRunCode(bool on) = 0;
    virtual void setShowDamageNumbers(bool on) = 0;
    virtual void setShowHudTimer(bool on) = 0;
    virtual void setScreenShake(bool on) = 0;
    virtual void setDashToCursor(bool on) = 0;
    virtual void setFireAtCursor(bool on) = 0;
    virtual void setHiVizCursor(bool on) = 0;
    virtual void setHapticsUi(bool on) = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual void setMouseLock(bool on) = 0;
    virtual void setSsao(bool on) = 0;
    virtual void setScreenSpaceReflections(bool on) = 0;
    virtual void setDynamicShadows(bool on) = 0;
    virtual void setSkipHighMipmap(bool on) = 0;
    virtual void setHapticsCombat(bool on) = 0;
    virtual void setChainDash(bool on) = 0;
    virtual void openNotificationSettings() = 0;
    virtual void openOpenSourceLicenses() = 0;
    virtual void openPrivacyPolicy() = 0;
    virtual void openDataRequest() = 0;
    virtual void openTermsOfUse() = 0;
    virtual void openCredits() = 0;
    virtual void openCustomerSupport() = 0;
    virtual void replayTutorial() = 0;
    virtual void setDataCollectionConsent(bool accepted) = 0;
    virtual void setCrossPlatformPlay(bool on) = 0;
    virtual void openLanguageSelector() = 0;
    virtual void openResolutionSelector() = 0;
    virtual void openDisplaySelector() = 0;
    virtual void openGraphicsDeviceSelector() = 0;
    virtual void openKeyMap() = 0;
    virtual void refreshFullscreenSize() = 0;
    virtual ~SettingsViewDelegate() = default;
};

// What the popup around the screen asks of it.
class SettingsHost {
public:
    // True while the screen must not be dismissed.
    virtual bool isBusy() const = 0;

protected:
    ~SettingsHost() = default;
};

// Where the screen was opened from: whether the multiplayer consent may be
// changed, the languages are shown and the tutorial may be replayed.
struct SettingsScreenOptions {
    uint8_t mCanChangeMultiplayerConsent = 1;
    uint8_t mLanguagesVisible = 0;
    uint8_t mCanReplayTutorial = 0;
};

class SettingsMC : public Kiv::UI::ScreenModelController,
                   public SettingsViewDelegate,
                   public Kiv::Services::GameConnectListener,
                   public SettingsHost {
public:
    static constexpr const char* kScreenName = "Setings";
    static constexpr float kMusicFadeSeconds = 0.3f;
    // The home screen's options; the pause menu's are all 0.
    static constexpr SettingsScreenOptions kHomeOptions{1, 1, 1};
    static constexpr SettingsScreenOptions kPauseOptions{0, 0, 0};

    // Makes the view, listens to the services, reports the screen entered
    // and refreshes the view.
    SettingsMC();
    ~SettingsMC() override;

    // Stores the options and refreshes the view.
    void setScreenOptions(const SettingsScreenOptions& options);
    const SettingsScreenOptions& screenOptions() const { return mScreenOptions; }
    bool canChangeMultiplayerConsent() const { return mScreenOptions.mCanChangeMultiplayerConsent != 0; }
    bool languagesVisible() const { return mScreenOptions.mLanguagesVisible != 0; }
    bool canReplayTutorial() const { return mScreenOptions.mCanReplayTutorial != 0; }

    // The popup's question: no dismissal while busy.
    bool blocksDismissal() const { return isBusy(); }
    // The popup manager's busy overlay shows.
    bool isBusy() const override;

    void refreshAll() override;
    void onSliderChanged(Kiv::Composite::Event& event) override;
    void onAnalyticsCheckboxSelected(uint16_t controlId, bool selected) override;
    void onSliderHover(uint16_t controlId, bool hovered) override;
    void stepSelectedSliderUp() override { stepSelectedSlider(true); }
    void stepSelectedSliderDown() override { stepSelectedSlider(false); }
    void applyLanguage(int32_t index) override;
    void setMonoSound(bool on) override;
    void setCinematicMode(bool on) override;
    void setShowAbilityGlyphs(bool on) override;
    void setShowHudGlyphs(bool on) override;
    void setShowRunCode(bool on) override;
    void setShowDamageNumbers(bool on) override;
    void setShowHudTimer(bool on) override;
    void setScreenShake(bool on) override;
    void setDashToCursor(bool on) override;
    void setFireAtCursor(bool on) override;
    void setHiVizCursor(bool on) override;
    void setHapticsUi(bool on) override;
    void setFullscreen(bool on) override;
    void setMouseLock(bool on) override;
    void setSsao(bool on) override;
    void setScreenSpaceReflections(bool on) override;
    void setDynamicShadows(bool on) override;
    void setSkipHighMipmap(bool on) override;
    void setHapticsCombat(bool on) override;
    void setChainDash(bool on) override;
    void openNotificationSettings() override;
    void openOpenSourceLicenses() override;
    void openPrivacyPolicy() override;
    void openDataRequest() override;
    void openTermsOfUse() override;
    void openCredits() override;
    void openCustomerSupport() override;
    void replayTutorial() override;
    void setDataCollectionConsent(bool accepted) override;
    void setCrossPlatformPlay(bool on) override;
    void openLanguageSelector() override;
    void openResolutionSelector() override;
    void openDisplaySelector() override;
    void openGraphicsDeviceSelector() override;
    void openKeyMap() override;
    void refreshFullscreenSize() override;

    void onCrossPlayPrivilegesSuccess() override;
    void onCrossPlayPrivilegesFailure() override;

    // The picker's entries behind the resolution options, in option order.
    struct Resolution {
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
    };
    // The heights the resolution picker offers, at the display's aspect.
    static constexpr uint32_t kResolutionHeights[] = {720, 900, 1080, 1440, 2160};
    static constexpr uint32_t kMaxDisplays = 8;
    static constexpr uint32_t kMaxDevices = 8;
    // The data request's message ("[ID]" the player's platform id), its
    // button and the popup's name.
    static constexpr uint32_t kDataRequestText = 0x7ffad363u;
    static constexpr uint32_t kDataRequestButton = 0x923b623fu;
    static constexpr const char* kDataRequestPopup = "Popup_Data_Request";
    // "[VAR1]" the display's index, "[VAR2]" its name.
    static constexpr uint32_t kDisplayOptionText = 0xfea475edu;
    const std::vector<Resolution>& resolutions() const { return mResolutions; }
    const std::vector<int32_t>& languages() const { return mLanguages; }
    // The start-up settings' section of the product's web addresses, and
    // its keys.
    static constexpr const char* kLinksSection = "Links";
    static constexpr const char* kPrivacyPolicyKey = "privacy_policy";
    static constexpr const char* kTermsOfUseKey = "terms_of_use";
    static constexpr const char* kCustomerSupportKey = "customer_support";

    // The data-collection consent's popups (their names) and texts.
    static constexpr const char* kConfirmDeletePopup = "Popup_confirm_account_delete";
    static constexpr const char* kNoInternetPopup = "Popup_delete_account_failed_no_internet";
    static constexpr const char* kNoGameCenterPopup = "Popup_delete_account_failed_no_gamecenter";
    static constexpr const char* kPlatformFailurePopup = "Popup_delete_account_failed_platform";
    static constexpr uint32_t kConfirmDeleteText = 0x244e8a9cu;
    static constexpr uint32_t kConfirmButton = 0x923b623fu;
    static constexpr uint32_t kCancelButton = 0x902bba99u;
    static constexpr uint32_t kNoInternetText = 0x6b7b0d45u;
    static constexpr uint32_t kNoGameCenterText = 0x232b652fu;
    static constexpr uint32_t kSignInButton = 0x6b2f05d9u;
    static constexpr uint32_t kNotNowButton = 0xa9e84136u;
    static constexpr uint32_t kPlatformFailureText = 0x0b4cb5e3u;
    // The consent being applied, and whether its chain runs.
    bool consentTarget() const { return mbConsentTarget; }
    const TaskSequence* consentTasks() const { return mpConsentTasks.get(); }

    SettingsVC* view() const { return mpView; }
    uint16_t selectedSlider() const { return mSelectedSlider; }
    bool isUpdating() const { return mbUpdating; }
    int32_t currentLanguage() const { return mCurrentLanguage; }

private:
    // Whether the top popup's content is this screen's view.
    bool acceptsInput() const;
    void stepSelectedSlider(bool up);
    // The picker's selection callbacks.
    static void onLanguageChosen(void* self, const uint32_t* index);
    static void onResolutionChosen(void* self, const uint32_t* index);
    static void onDisplayChosen(void* self, const uint32_t* index);
    static void onDeviceChosen(void* self, const uint32_t* index);
    // "CurrentLanguage": the current language's display name.
    void showCurrentLanguage();
    // The six sliders' marks: only the selected slider's shows.
    void showSelectedSlider();
    // "CurrentDisplay", "CurrentDevice" and "FullscreenSize".
    void refreshDisplayValues();
    // The consent chain (ConsentTasks.cpp): started under the busy overlay;
    // its end takes the sequence out and a deferred call of the model's
    // releases it once the sequence's own call has returned.
    void startConsentChain();
    void onConsentChainDone();
    void onConsentChainFailed(const char* reason, uint32_t code);
    void retireConsentTasks();
    void releaseRetiredConsentTasks();
    void setDataCollectionPair(bool accepted);
    // The live model behind a popup button's pointer, or null when it has
    // gone since the popup was shown.
    static SettingsMC* liveModel(void* self);
    static void onDeleteConfirmed(void* self);
    static void onDeleteCancelled(void* self);
    class ConsentRelease;
    // Stores a box's state and calls the client event's listeners with it.
    void storeAndPublish(void (*store)(bool), const char* eventName, bool on);

    SettingsVC* mpView = nullptr;
    uint16_t mSelectedSlider = 0;
    bool mbUpdating = false;
    SettingsScreenOptions mScreenOptions;
    int32_t mCurrentLanguage = 1;
    std::vector<Resolution> mResolutions;
    // The language behind each option of the language picker.
    std::vector<int32_t> mLanguages;
    bool mbConsentTarget = false;
    std::unique_ptr<TaskSequence> mpConsentTasks;
    // An ended chain, waiting for its release.
    std::unique_ptr<TaskSequence> mpRetiredConsentTasks;
};

} // namespace Kiv::Solvane
