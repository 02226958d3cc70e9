#pragma once
// The theme's plaque-bar looks: the layered, slanted fills of the plaques'
// health, armour and ammunition bars, their drains and ticks, the capture
// point's bar, the portraits' and the boss's bars, and the size rule of the
// neutral minor health bar. Registered by the plaque registration. Frame
// thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::UI {
class Theme;
}

namespace Kiv::Solvane::GameTheme {

// The bar styles, in their order of registration among the plaque styles.
enum class PlaqueBarLook : uint8_t {
    kSolvane,
    kHealth,
    kSecondaryAmmo,
    kCapturePoint,
    kPlayerPortraitHealth,
    kBossPortraitHealth,
    kBossPortraitSecondary,
    kHealthNeutralMinor,
    kCount,
};

struct PlaqueBarRegistration {
    const char* mpName;
    // Null: none.
    const char* mpBase;
};
inline constexpr PlaqueBarRegistration kPlaqueBars[] = {
    {"plaquebar_solvane", nullptr},
    {"plaquebar_solvane_health", "plaquebar_solvane"},
    {"plaquebar_solvane_secondary_ammo", nullptr},
    {"plaquebar_solvane_capturepoint", "plaquebar_solvane"},
    {"plaquebar_player_portrait_health", "plaquebar_solvane_health"},
    {"plaquebar_boss_portrait_health", "plaquebar_player_portrait_health"},
    {"plaquebar_boss_portrait_2ndary", nullptr},
    {"plaquebar_solvane_health_neutral_minor", "plaquebar_solvane_health"},
};
static_assert(sizeof(kPlaqueBars) / sizeof(kPlaqueBars[0]) == uint32_t(PlaqueBarLook::kCount));

// The bars' class default: a name the theme never registers, so a bar that
// asks for no style keeps its record until its plaque gives it one.
inline constexpr const char* kPlaqueBarDefault = "plaquebar_primary_solvane";

// Registers one bar style into the theme; nothing for a null theme.
void registerPlaqueBar(Kiv::UI::Theme* theme, PlaqueBarLook look);

// The neutral minor bar's width and height factors from the bar's total
// maximum, by the current game mode's level (its kind; 2 to 5 scale the
// rule, anything else and no mode count as 1). A non-finite maximum counts
// as the least size.
Kiv::Math::Vector2 neutralMinorBarSize(float maximum);
// The same over the level given.
Kiv::Math::Vector2 neutralMinorBarSize(float maximum, uint32_t level);

} // namespace Kiv::Solvane::GameTheme
