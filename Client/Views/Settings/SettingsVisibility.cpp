/*
 * Splits the choice of what the settings screen shows into a live read and fixed rules.
 * currentVisibilityInputs asks the device, the session, the services and the consent model once
 * and copies the answers into a plain struct. The two table functions work from that struct alone,
 * so equal inputs give equal tables. flagValue then looks up one name in either table.
 */
#include "Client/Views/Settings/SettingsVisibility.h"

#include "Client/Models/ConsentModel.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivServices/Services.h"

#include <cstring>

namespace Kiv::Solvane {

SettingsVisibilityInputs currentVisibilityInputs(const SettingsScreenOptions& options)
{
    SettingsVisibilityInputs inputs;
    inputs.mDeviceFamily = Kiv::Base::gDeviceInfo.getDeviceFamily();
    inputs.mModelCode = Kiv::Base::gDeviceInfo.getHardwareId();
    inputs.mbSessionRunning = Kiv::Gameplay::CGameSession::findLive() != nullptr;
    inputs.mbCrossPlayAvailable = Kiv::Services::serviceGameConnectIsCrossPlayAvailable();
    inputs.mbUnderAge = Kiv::Services::serviceGameConnectIsPlayerUnderAge();
    StateCounterRecord consent;
    ConsentModel::getState(ConsentModel::Analytics, consent);
    inputs.mAnalyticsConsent = consent.mState;
    inputs.mOptions = options;
    return inputs;
}

std::vector<SettingsFlag> viewVisibility(const SettingsVisibilityInputs& in)
{
    const uint32_t family = in.mDeviceFamily;
    // Family 6 is neither handheld nor desktop and also loses the links, so it keeps little beyond
    // the flags that are fixed to true.
    const bool handheld = family == 1 || family == 2 || family == 4;
    const bool desktop = family == 3;
    // A desktop with model code 45 keeps the full-screen and mouse-lock options, but its
    // resolution and graphics device options are hidden.
    const bool displayChoice = desktop && in.mModelCode != kFixedDisplayModelCode;
    const bool links = family != 6;
    const bool crossPlay = !in.mbSessionRunning && in.mbCrossPlayAvailable;
    return {
        {"NotificationsVisible", handheld},
        {"KeyMapVisible", desktop},
        {"FullScreenVisible", desktop},
        {"MouseLockVisible", desktop},
        {"ScrollBarVisible", desktop},
        {"DefaultDisplayVisible", false},
        {"ResolutionVisible", displayChoice},
        {"GraphicsDeviceVisible", displayChoice},
        {"CustomerSupportLinkVisible", links},
        {"OpenSourceLicenseVisible", links},
        {"CrossPlatformPlayVisible", crossPlay},
        {"DynamicShadowsVisible", false},
        {"ScreenShakeVisible", false},
        {"RunTimerVisible", false},
        {"HiVizCursorVisible", false},
        {"SkipHighMipmapVisible", false},
        {"MonoSoundVisible", true},
        {"GlyphSettingsVisible", true},
        {"DamageNumbersVisible", true},
        {"KeyMapContainer", true},
        {"DeadZoneVisible", true},
        {"ChainDashVisible", true},
        {"BrightnessVisible", true},
        {"SSAOVisible", true},
        {"SSRVisible", true},
    };
}

std::vector<SettingsFlag> modelVisibility(const SettingsVisibilityInputs& in)
{
    // Analytics needs an answer already given: state 0 hides the group, while 1 and 2 both show it
    // unless the player is under age.
    return {
        {"HapticsVisible", in.mDeviceFamily != 2},
        {"AnalyticsVisible", in.mAnalyticsConsent != 0 && !in.mbUnderAge},
        {"PPVisible", false},
        {"DataRequestVisible", false},
        {"CanChangeMultiplayerConsent", in.mOptions.mCanChangeMultiplayerConsent != 0},
        {"LanguagesVisible", in.mOptions.mLanguagesVisible != 0},
        {"CanReplayTutorial", in.mOptions.mCanReplayTutorial != 0},
    };
}

bool flagValue(const std::vector<SettingsFlag>& flags, const char* name)
{
    // Compares the text, not the pointers, and the first match wins. A misspelt name gives the
    // same false as a hidden option.
    for (const SettingsFlag& flag : flags)
        if (std::strcmp(flag.mpName, name) == 0)
            return flag.mbValue;
    return false;
}

} // namespace Kiv::Solvane
