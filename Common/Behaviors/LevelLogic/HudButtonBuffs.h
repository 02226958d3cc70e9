#pragma once
// The HUD button buffs: each keeps one button of the in-game HUD visible
// while it is borne by the local player's hero. Whoever offers the
// interaction reapplies the buff with a short time while the offer stands;
// the first application shows the element, a reapplication keeps the longer
// time, and the end or the running out hides it again.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Solvane::HudButtonBuffs {

struct Row {
    const char* mpName;
    int32_t mElement;
    // Whether each reapplication stores its seven apply parameters.
    bool mbSaveParameters;
};

// The family, in link order (two rows share element 23).
inline constexpr Row kRows[] = {
    {"Buff_Rogue_Pickupable_ShowButton", 16, false},
    {"Buff_Rogue_Reward_ShowButton", 15, false},
    {"Buff_Rogue_Shop_ShowButton", 17, false},
    {"Buff_Rogue_PermaUpgrade_Combat_ShowButton", 23, false},
    {"Buff_Rogue_PermaUpgrade_Vonnels_ShowButton", 23, false},
    {"Buff_Rogue_PermaUpgrade_Fortune_ShowButton", 24, false},
    {"Buff_Rogue_PermaUpgrade_Artifact_ShowButton", 25, false},
    {"Buff_Rogue_LifetimeStats_ShowButton", 9, false},
    {"Buff_Rogue_FlexHex_ShowButton", 35, true},
    // The side hub's biome portals: the host's three biome buttons and the
    // others' notice that the host chooses.
    {"Buff_Rogue_Arena_Biome_Docks_ShowButton_Host", 37, false},
    {"Buff_Rogue_Arena_Biome_City_ShowButton_Host", 38, false},
    {"Buff_Rogue_Arena_Biome_Sewers_ShowButton_Host", 39, false},
    {"Buff_Rogue_Arena_Biome_Waiting_For_Host_Announce", 40, false},
    // The lair's hero-swap station.
    {"Buff_Rogue_SwapLocalPlayer_ShowButton", 28, false},
};

// The three operations of a button buff: on reapplication keep the longer
// time (then, with the flag, store the reapplication's parameters); on
// application show the element; on the end and on running out hide it.
void buildButtonBuff(Kiv::Gameplay::CBuff* buff, int32_t element, bool saveParameters);

// Links the definitions of the table (once).
void linkDefinitions();

} // namespace Kiv::Solvane::HudButtonBuffs
