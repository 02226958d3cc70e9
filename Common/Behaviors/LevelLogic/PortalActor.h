#pragma once
// "Buff_Rogue_Portal_Exit" turns an exit actor into a portal of a type
// (integer 1): its colour and look, the plaque, the opening sound, the radar
// marker and the portal panel of shimmering and gauntlet portals, the
// announcement to the level and the logic buff that decides the departure.
// "Buff_Rogue_Pseudo_Portal" is the look alone. The tables are here as plain
// functions so they can be read and tested on their own.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane::RoguePortals {

inline constexpr uint32_t Rogue_Portal_ShimmeringPortalOpened = 0xcb8200eb;
inline constexpr uint32_t Rogue_Portal_GauntletPortalOpened = 0x9f660b2d;
inline constexpr uint32_t kModifierInfo_HardPortal = 0x89fce584;
inline constexpr uint32_t kModifierInfo_VeryHardPortal = 0x475a9c41;

inline constexpr uint32_t kBuffPortalExit = Kiv::Base::hashFnv1a("Buff_Rogue_Portal_Exit");
inline constexpr uint32_t kBuffPseudoPortal = Kiv::Base::hashFnv1a("Buff_Rogue_Pseudo_Portal");
inline constexpr uint32_t kBuffGauntletPanel = Kiv::Base::hashFnv1a("Buff_PortalType_Gauntlet");

// Heroes within this of a shimmering or gauntlet portal see its panel.
inline constexpr float kPanelReach = 4.6f;
inline constexpr float kPanelSeconds = 0.4f;
inline constexpr int32_t kPortalShimmering = 5;

struct PortalColour {
    float mRed;
    float mGreen;
    float mBlue;
};

// The particle tint of the type; the second column in room type 4.
PortalColour portalColour(int32_t portalType, int32_t roomType);
// The full portal effect instead of the exit marker.
bool isFullLook(int32_t portalType, int32_t roomType);
// The extra icon effect (types 6 to 11).
bool hasIcon(int32_t portalType);

// What the plaque shows.
struct PlaqueText {
    bool mbHideName = false;  // "BB_HidePlaque" part mask 2 while the portal lasts
    bool mbHideAll = false;   // mask 255
    const char* mpName = nullptr; // overlay on "label_portal_name"; null: none
    uint32_t mStyle = 0;
    const char* mpSubtext = nullptr; // overlay on "label_hud_announcement_subtext"
};
PlaqueText plaqueText(int32_t portalType, int32_t shimmeringType);

// What the level gets to know of the portal taken:
// "kScriptVar_Transitions_PortalModifierType" (0: not written).
uint32_t portalModifier(int32_t portalType, int32_t shimmeringType);

} // namespace Kiv::Solvane::RoguePortals
