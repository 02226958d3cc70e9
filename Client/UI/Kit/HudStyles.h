#pragma once
// The in-run HUD's theme resources and styles: its fonts and atlases, its
// labels (announcements, banners, the scoreboard, stats, fly-outs, ability
// charges), push buttons, the score table's toggle, the zone icons, the
// gamertag and platform-family icon, a check box, and between them the
// ability-button and plaque styles. Frame thread only.
#include "Client/UI/Kit/GameTheme.h"

#include <cstdint>

namespace Kiv::Solvane::GameTheme {

// The HUD's resources, in their order.
inline constexpr BaseResource kHudResources[] = {
    {"Font_HudPortalName_Stroked", "build://UI/ThemeSolvane/Fonts2/UppercutH2.font"},
    {"Font_HudSelfName_Stroked", "build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font"},
    {"Font_HudAllyName_Stroked", "build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font"},
    {"Font_HudH1", "build://UI/ThemeSolvane/Fonts2/QuasimodaP2.font"},
    {"Font_HudH2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
    {"Font_HudH3", "build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font"},
    {"Font_HudH3_Stroked", "build://UI/ThemeSolvane/Fonts2/QuasimodaB3S.font"},
    {"Font_HudH4", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_HudH5", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_HudH3_Header", "build://UI/ThemeSolvane/Fonts2/UppercutH3.font"},
    {"Font_HudH4_Header", "build://UI/ThemeSolvane/Fonts2/UppercutH4.font"},
    {"Font_HudHuge", "build://UI/ThemeSolvane/Fonts2/QuasimodaB1.font"},
    {"Font_HudNarrow1", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_HudNarrow1_Bold", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_HudNarrow1_Stroked", "build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font"},
    {"Font_HudNarrow2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_HudNarrow2_Stroked", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_HudNarrow3_Stroked", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_HudNumeral1", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
    {"Font_HudNumeral1Bold", "build://UI/ThemeSolvane/Fonts2/QuasimodaB3.font"},
    {"Font_HudP1", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_HudP2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Atlas_DialogueImages", "build://DialogueImages.atlas"},
    {"Atlas_HudImages", "build://HudImages.atlas"},
    {"Atlas_Tools", "build://Tools.atlas"},
};

// One HUD label style. Colours are {R, G, B, A} packed red lowest.
struct HudLabelRow {
    enum Shadow : uint8_t {
        // As the base left it.
        kKeep,
        // "Shadow" 1, colour and offsets as the base left them.
        kOn,
        // "Shadow" 1 in mShadowColour, offsets 3, 3.
        kOnColoured,
    };
    const char* mpName;
    // Null: no base.
    const char* mpBase;
    // Null: the colour alone is written, the font stays the base's.
    const char* mpFont;
    uint32_t mColour;
    Shadow mShadow;
    uint32_t mShadowColour;
};

inline constexpr uint32_t kHudWhite = 0xffffffffu;
// The HUD's labels, rows 1 to 30 at indices 0 to 29; registered in three
// runs (rows 1-22, 23-27, 28-30).
inline constexpr HudLabelRow kHudLabels[] = {
    {"label_game_end", "label", "Font_HudHuge", kHudWhite, HudLabelRow::kKeep, 0},
    {"label_hud_announcement", "label", "Font_HudH3", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_announcement_with_subtext", "label", "Font_HudH3", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_announcement_subtext", "label", "Font_HudH5", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_banner", "label", "Font_HudH1", kHudWhite, HudLabelRow::kOn, 0},
    {"label_portal_name", "label", "Font_HudPortalName_Stroked", 0xff34eeffu, HudLabelRow::kOn, 0},
    {"label_hud_banner_subtext", "label", "Font_HudH4", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_team_countdown", "label", "Font_HudH4", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_mode_message_header", "label", "Font_HudNarrow1_Bold", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_mode_message_text", "label", "Font_HudP1", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_scoreboard_score", "label", "Font_HudNumeral1Bold", kHudWhite, HudLabelRow::kOnColoured, 0xc8000000u},
    {"label_hud_messageLog", "label", "Font_HudNarrow1", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_myStatsLabel", "label", "Font_HudNarrow1", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_myStatsNumber", "label", "Font_HudNumeral1", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_respawnLabel", "label_hud_myStatsLabel", "Font_HudNarrow1", 0xff3e6bffu, HudLabelRow::kKeep, 0},
    {"label_hud_caption", "label", "Font_HudSelfName_Stroked", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_coinsLabel", "label", "Font_HudNumeral1Bold", kHudWhite, HudLabelRow::kOnColoured, 0xc8000000u},
    {"label_hud_respawnNumber", "label_hud_myStatsNumber", "Font_HudNumeral1", 0xff3e6bffu, HudLabelRow::kKeep, 0},
    {"label_hud_flyout_score", "label", "Font_HudH3_Stroked", kHudWhite, HudLabelRow::kKeep, 0},
    {"label_hud_flyout_damage", "label", "Font_HudH3_Stroked", kHudWhite, HudLabelRow::kKeep, 0},
    {"label_hud_flyout", "label", "Font_HudH3_Stroked", kHudWhite, HudLabelRow::kKeep, 0},
    {"label_hud_gamePingName", "label", "Font_HudNarrow2_Stroked", kHudWhite, HudLabelRow::kKeep, 0},
    {"label_scoreTable", "label", "Font_HudH3", kHudWhite, HudLabelRow::kOnColoured, 0x80000000u},
    {"label_scoreTableAlly", "label_scoreTable", nullptr, 0xfff2b21eu, HudLabelRow::kKeep, 0},
    {"label_scoreTableEnemy", "label_scoreTable", nullptr, 0xff1760e7u, HudLabelRow::kKeep, 0},
    {"label_scoreTableFriendAlly", "label_scoreTable", nullptr, 0xffffe380u, HudLabelRow::kKeep, 0},
    {"label_scoreTableFriendEnemy", "label_scoreTable", nullptr, 0xff7150ffu, HudLabelRow::kKeep, 0},
    {"label_hud_abilityCharge", "label", "Font_HudH3_Header", kHudWhite, HudLabelRow::kOn, 0},
    {"label_hud_abilityChargePortrait", "label", "Font_HudH4_Header", kHudWhite, HudLabelRow::kKeep, 0},
    {"label_abilityCooldown", nullptr, "Font_HudSelfName_Stroked", 0xffb4be6eu, HudLabelRow::kOn, 0},
};
inline constexpr uint32_t kHudLabelCount = sizeof(kHudLabels) / sizeof(kHudLabels[0]);
static_assert(kHudLabelCount == 30);

// The push-button styles the HUD knows by id, in their order (the last
// has no base; the one before it is based on the one before that).
inline constexpr uint32_t kHudPushButtons[] = {0xc030e628u, 0xb3ab2d57u, 0x1e184bfbu, 0x182e47d5u,
                                               0x5713f017u, 0xfc87de60u, 0x58718559u};
inline constexpr const char* kScoreTableHeaderToggle = "togglebutton_scoreTableHeader";
// The large button's picture comes from this atlas itself, not a resource.
inline constexpr const char* kButtonsAtlas = "build://Buttons.atlas";

// The zone icons: image style ids and their images of "Atlas_MenuImages".
struct ZoneIcon {
    uint32_t mId;
    const char* mpImage;
};
inline constexpr ZoneIcon kZoneIcons[] = {
    {0xbbd60f69u, "ZoneIcon_Sewer"},  {0xe7fed2c6u, "ZoneIcon_Dock"},    {0x9f1a489au, "ZoneIcon_Street"},
    {0xcfd3cf44u, "ZoneIcon_Junkyard"}, {0xaec2513cu, "ZoneIcon_Rooftop"},
};

inline constexpr const char* kGamertagStyle = "gamertag_default";
inline constexpr const char* kPlatformFamilyIconStyle = "platformfamilyicon_default";
inline constexpr const char* kGameModeMessageCheckBox = "checkbox_gamemode_message";
// The platform-family icons' atlas and images, by family.
inline constexpr const char* kPlatformIconAtlas = "build://MenuImages.atlas";
inline constexpr const char* kPlatformIconImages[] = {"InputIcon_XBOX", "InputIcon_PS", "InputIcon_MISC"};

} // namespace Kiv::Solvane::GameTheme
