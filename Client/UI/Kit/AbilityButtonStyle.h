#pragma once
// The theme's look of the ability button: one record per visual state (0
// hidden, 2 ready, 4 in use, 5 charging, 7 unavailable; the others unused),
// kept per theme in the button class's style registry (class id
// 0xd7476fe5), and the game's own least styles. Frame thread only.
#include "KivUI/Controls/Image.h"
#include "KivUI/StyleTable.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {
class Theme;
}

namespace Kiv::Solvane {

struct AbilityButtonStateStyle {
    static constexpr int32_t kNoKey = 16;
    static constexpr int32_t kNoButton = -1;
    enum Factor : uint32_t { kBackground, kFrame, kIcon, kGlyph, kTutorialRings, kPulse, kFactorCount };
    enum Colour : uint32_t { kBackgroundColour, kFrameColour, kIconColour, kGlyphTint, kColourCount };

    // Background and frame pictures (atlas path, region name).
    Kiv::UI::ImageSource mFirstImage;
    Kiv::UI::ImageSource mSecondImage;
    // The glyph: keyboard key (16 none), pad button (-1 none), input
    // action id (0 none).
    int32_t mGlyphKey = kNoKey;
    int32_t mGlyphButton = kNoButton;
    uint32_t mActionId = 0;
    float mFactors[kFactorCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // RGBA, red in the low byte.
    uint32_t mColours[kColourCount] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    std::string mChargesTextStyle;
    std::string mCooldownTextStyle;
};

struct AbilityButtonStyleStates {
    static constexpr uint32_t kStateCount = 8;
    AbilityButtonStateStyle mStates[kStateCount];
};

namespace AbilityButtonStyle {

constexpr uint32_t kClassId = 0xd7476fe5u;
constexpr const char* kPrimary = "abilitybutton_solvane_primary";
constexpr const char* kHeavy = "abilitybutton_solvane_heavy";
constexpr const char* kDash = "abilitybutton_solvane_dash";
constexpr const char* kSkill = "abilitybutton_solvane_skill";
constexpr const char* kChargePortraitLabel = "label_hud_abilityChargePortrait";
constexpr const char* kHudAtlas = "build://HudImages.atlas";

using Styles = Kiv::UI::ClassStyles<AbilityButtonStyleStates>;
Styles& styles();

// The four plain button styles and the portrait's charge label, drawn from
// the HUD atlas; nothing for a null theme.
void registerStyles(Kiv::UI::Theme* theme);

} // namespace AbilityButtonStyle

} // namespace Kiv::Solvane
