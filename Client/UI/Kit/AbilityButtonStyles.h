#pragma once
// The theme's looks of the ability button: one block per visual state (UP,
// DOWN, DISABLED, HOVER, then the four SELECTED states; the button uses 0
// hidden, 2 ready, 4 in use, 5 charging and 7 unavailable), kept per theme
// in the button class's style registry (class id 0xd7476fe5, the FNV-1a
// hash of "abilitybutton"), and the game's 41 ability-button styles: the
// class style, per hero the primary, heavy and dash disks, the generic
// skill disk, one disk per tool and the mask. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/ImageAsset.h"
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
    // Each factor multiplies the button's own size for that child.
    enum Factor : uint32_t { kBackground, kIcon, kOverlay, kGlyph, kTutorialRings, kPulse, kFactorCount };
    enum Tint : uint32_t { kBackgroundTint, kIconTint, kOverlayTint, kGlyphTint, kTintCount };

    // The button's own look; no style of the game sets it.
    Kiv::UI::ImageAsset mBody;
    // The disk behind the icon and the icon, each handed whole (picture,
    // colour, resize mode, minimum size) to its child.
    Kiv::UI::ImageAsset mBackground;
    Kiv::UI::ImageAsset mIcon;
    // The glyph: keyboard key (16 none), pad button (-1 none), the input
    // action (0 none) whose bound key or button shows where those are unset.
    int32_t mGlyphKey = kNoKey;
    int32_t mGlyphButton = kNoButton;
    uint32_t mActionId = 0;
    float mFactors[kFactorCount] = {1.0f, 1.0f, 1.0f, 0.4f, 1.0f, 1.0f};
    // RGBA, red in the low byte; each replaces its child's own colour.
    uint32_t mTints[kTintCount] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    // Style names for the charge and cooldown labels; empty leaves them.
    std::string mChargesTextStyle;
    std::string mCooldownTextStyle;
};

struct AbilityButtonStyleStates {
    static constexpr uint32_t kStateCount = 8;
    AbilityButtonStateStyle mStates[kStateCount];
};

namespace AbilityButtonStyle {

constexpr const char* kClassStyle = "abilitybutton";
constexpr uint32_t kClassId = Kiv::Base::hashFnv1a(kClassStyle);
static_assert(kClassId == 0xd7476fe5u);
// The family prefixes; a hero's style adds "_" and the hero's word. No
// style of the bare dash prefix exists.
constexpr const char* kPrimary = "abilitybutton_solvane_primary";
constexpr const char* kHeavy = "abilitybutton_solvane_heavy";
constexpr const char* kDash = "abilitybutton_solvane_dash";
constexpr const char* kSkill = "abilitybutton_solvane_skill";
constexpr const char* kMask = "abilitybutton_solvane_mask";
constexpr const char* kChargeLabel = "label_hud_abilityCharge";
constexpr const char* kChargePortraitLabel = "label_hud_abilityChargePortrait";
constexpr const char* kCooldownLabel = "label_abilityCooldown";
// Theme resource of the tools' pictures (the disks' is the HUD atlas,
// kHudAtlasResource).
constexpr const char* kToolsAtlasResource = "Atlas_Tools";

using Styles = Kiv::UI::ClassStyles<AbilityButtonStyleStates>;
Styles& styles();

// One registered style: its name, and its base (null: none).
struct Registration {
    const char* mpName = nullptr;
    const char* mpBase = nullptr;
};
// The 41 styles in their order of registration; index past the end: null
// names.
uint32_t registrationCount();
Registration registration(uint32_t index);

} // namespace AbilityButtonStyle

namespace GameTheme {

// Registers the 41 ability-button styles by id into the theme, in their
// order; nothing for a null theme.
void registerAbilityButtonStyles(Kiv::UI::Theme* theme);

} // namespace GameTheme

} // namespace Kiv::Solvane
