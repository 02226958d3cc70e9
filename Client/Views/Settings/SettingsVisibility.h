#pragma once
// Which options the settings screen offers: the boolean view properties
// its layout binds the groups of options to, each computed from the kind
// of device, the platform's services, the player's consent and age, a
// running game session and the screen's options. The view sets its table
// whenever it binds its elements, the model its own at every refresh.
#include "Client/Views/Settings/SettingsMC.h"

#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

struct SettingsVisibilityInputs {
    // 1 phone, 2 tablet, 3 desktop, 4 media player, 6 a further family.
    uint32_t mDeviceFamily = 1;
    int32_t mModelCode = 0;
    bool mbSessionRunning = false;
    bool mbCrossPlayAvailable = false;
    bool mbUnderAge = false;
    // 0 not yet answered, 1 accepted, 2 denied.
    int32_t mAnalyticsConsent = 0;
    SettingsScreenOptions mOptions;
};

struct SettingsFlag {
    const char* mpName;
    bool mbValue;
};

// The model code whose desktop build offers no resolution or device choice.
inline constexpr int32_t kFixedDisplayModelCode = 45;

// The device record, the gameplay world, the services and the analytics
// consent as they are now, with the options given.
SettingsVisibilityInputs currentVisibilityInputs(const SettingsScreenOptions& options);
// The view's table, in a fixed order.
std::vector<SettingsFlag> viewVisibility(const SettingsVisibilityInputs& inputs);
// The model's table: "HapticsVisible", the consent groups and the three
// screen options.
std::vector<SettingsFlag> modelVisibility(const SettingsVisibilityInputs& inputs);
// The value of a property in a table; false when it is not listed.
bool flagValue(const std::vector<SettingsFlag>& flags, const char* name);

} // namespace Kiv::Solvane
