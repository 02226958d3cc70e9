#pragma once
// The ability marker buffs a hero can be handed at random, each with the
// design-record key its marker finds its record under: the six common
// abilities first, then the twelve power abilities (two per power family).
#include <cstdint>

namespace Kiv::Solvane::AbilityMarkers {

struct MarkerRow {
    const char* mpBuff;
    uint32_t mDesignId;
};

inline constexpr MarkerRow kRows[18] = {
    {"BuffMarker_Ability_Common_001_Shuriken", 0x61f65240},
    {"BuffMarker_Ability_Common_002_Hook", 0xb2763be0},
    {"BuffMarker_Ability_Common_003_Invulnerability", 0x739cfc6b},
    {"BuffMarker_Ability_Common_004_Taunt", 0xf9cbc9fd},
    {"BuffMarker_Ability_Common_005_Heckle", 0x83abffa6},
    {"BuffMarker_Ability_Common_006_Landmines", 0x3a53e996},
    {"BuffMarker_Ability_Ninja_001_SmokeBomb", 0x0b45c828},
    {"BuffMarker_Ability_Ninja_002_ShurikenStorm", 0x9d3f8544},
    {"BuffMarker_Ability_Flame_001_Fireball", 0x8a91d3a1},
    {"BuffMarker_Ability_Flame_002_MeteorStorm", 0x32357cf2},
    {"BuffMarker_Ability_Ooze_001_OozeShurikens", 0xd6bb49fd},
    {"BuffMarker_Ability_Ooze_002_UnstableCanister", 0xd01f0a6c},
    {"BuffMarker_Ability_Zhelk_001_ElectricShurikens", 0x2e486bb3},
    {"BuffMarker_Ability_Zhelk_002_LightningRod", 0xff99ba50},
    {"BuffMarker_Ability_Water_001_WaterSweep", 0x879fa96d},
    {"BuffMarker_Ability_Water_002_RideTheWave", 0x675e06e1},
    {"BuffMarker_Ability_Metal_001_AttackDrone", 0xbdc27364},
    {"BuffMarker_Ability_Metal_002_ZhelkDrone", 0x7fc0bba4},
};

// The power abilities' rows: kRows[kFirstPowerRow] onwards.
inline constexpr uint32_t kFirstPowerRow = 6;
inline constexpr uint32_t kPowerRowCount = 12;

} // namespace Kiv::Solvane::AbilityMarkers
