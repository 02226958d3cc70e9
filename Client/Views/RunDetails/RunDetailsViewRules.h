#pragma once
// What the run details screen derives from a player record before it sets
// its layout's values: the hero's name key, the health line and whether the
// bar shows, the statistics buttons, the currency values by name and where
// the description panel goes beside a pressed widget. Plain functions over
// plain values.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Kiv::Solvane::RunDetailsView {

inline constexpr uint32_t kHeroCount = 6;

// The localised name key of heroes 0 to 5; null for any other index.
inline const char* heroNameKey(uint32_t hero)
{
    static constexpr std::array<const char*, kHeroCount> kKeys = {
        "UI_CHARACTER_NAME_01", "UI_CHARACTER_NAME_02", "UI_CHARACTER_NAME_03",
        "UI_CHARACTER_NAME_04", "UI_CHARACTER_NAME_15", "UI_CHARACTER_NAME_13",
    };
    return hero < kHeroCount ? kKeys[hero] : nullptr;
}

// The health line: the health, never above the maximum, over the maximum.
inline std::string healthText(uint32_t health, uint32_t maxHealth)
{
    // Both are shown as signed numbers; larger values saturate.
    auto shown = [](uint32_t value) { return int32_t(std::min<uint32_t>(value, INT32_MAX)); };
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", shown(std::min(health, maxHealth)), shown(maxHealth));
    return text;
}

// Only the local player's own record shows the bar, and not while it is
// hidden (the tutorial).
inline bool healthBarVisible(bool localPlayer, bool hideHealthBar) { return localPlayer && !hideHealthBar; }

// The document manager's mode in which neither statistics button shows.
inline constexpr uint32_t kNoStatsButtonsMode = 3;
// "ShowViewStatsButton": the panel is hidden; "ShowHideStatsButton": it is
// shown.
inline bool showViewStatsButton(bool statsShown, uint32_t documentMode)
{
    return !statsShown && documentMode != kNoStatsButtonsMode;
}
inline bool showHideStatsButton(bool statsShown, uint32_t documentMode)
{
    return statsShown && documentMode != kNoStatsButtonsMode;
}

// The statistics panel's currency values and the currency each shows.
struct CurrencyValue {
    const char* name;
    uint32_t currency;
};
inline constexpr std::array<CurrencyValue, 9> kCurrencyValues = {{
    {"ScrapValue", 0},
    {"DragonCValue", 1},
    {"DreamerCValue", 2},
    {"ShadowTValue", 3},
    {"JexTalismanValue", 7},
    {"ShimmeringBValue", 16},
    {"AstralHValue", 17},
    {"LuckyDValue", 18},
    {"GauntletMValue", 19},
}};

// The description panel's y beside a widget at `widgetY` of scaled height
// `height`: below a modifier or the artifact, above a power.
inline float descriptionY(float widgetY, float height, bool isModifier)
{
    return isModifier ? widgetY + 20.0f + height / 2.0f : widgetY - 370.0f - height / 2.0f;
}

} // namespace Kiv::Solvane::RunDetailsView
