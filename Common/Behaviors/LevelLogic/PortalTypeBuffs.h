#pragma once
// The twenty short-lived buffs a hero bears while standing at a portal with a
// modifier, one per portal type, all of one behaviour: the first application
// opens the portal panel (HUD element 32) on the bearer's own screen,
// re-applications only lengthen the buff, and its end closes the panel.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Solvane::RoguePortals {

inline constexpr int32_t kPortalPanelElement = 32;

// The shared builder: the element id is its argument.
void buildPortalTypeBuff(Kiv::Gameplay::CBuff* buff, int32_t hudElement);

// The names in the order they are linked.
inline constexpr const char* kPortalTypeBuffNames[] = {
    "Buff_PortalType_Storms",       "Buff_PortalType_Mice",          "Buff_PortalType_Thorn",
    "Buff_PortalType_Pacing",       "Buff_PortalType_Projection",    "Buff_PortalType_PlunderedPizza",
    "Buff_PortalType_Paupers",      "Buff_PortalType_Protection",    "Buff_PortalType_Scarcity",
    "Buff_PortalType_Power",        "Buff_PortalType_PowerGreater",  "Buff_PortalType_PowerImmense",
    "Buff_PortalType_PowerUltimate", "Buff_PortalType_Gauntlet",     "Buff_PortalType_Coffers",
    "Buff_PortalType_Pockets",      "Buff_PortalType_Utility",       "Buff_PortalType_Specials",
    "Buff_PortalType_Dashes",       "Buff_PortalType_StolenSlices",
};

} // namespace Kiv::Solvane::RoguePortals
