#pragma once
// The rows the run details and end-of-run screens show about the running
// run: the equipped artifact, the twelve partner powers with the levels of
// their permanent upgrades, the local hero's reward boosts with the rooms
// each still lasts, and the arena's flexes and hexes taken. Gathered on the
// frame thread from the actors' buffs.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane::RunDetails {

struct PartnerPower {
    uint32_t mPower;   // "Buff_BroPower_" + hero word + "_001" / "_002"
    uint32_t mUpgrade; // "Buff_PermaUpgrade_BroPower_" + the same
    int32_t mLevel;    // the upgrade's level for the player
};

struct Boost {
    uint32_t mBuff;     // the boost's name hash
    int32_t mRoomsLeft; // 0 when the boost holds no count
};

struct Rows {
    // The name hash of the player's first artifact buff; 0 without one.
    uint32_t mArtifact = 0;
    // Zevrakin, Praxton, Yuskavarin, Jexamunde, UlveyDorsk, Kettlejaw, each
    // _001 then _002.
    std::vector<PartnerPower> mPartnerPowers;
    // The local hero's buffs that carry both the reward-boost and the reward
    // bits, in the order the hero carries them.
    std::vector<Boost> mBoosts;
    // The player's buffs that carry the flex (hex) bit, by name hash, in the
    // order the player carries them.
    std::vector<uint32_t> mFlexes;
    std::vector<uint32_t> mHexes;
};

// Null actors give an empty artifact, levels read from the saved upgrades
// and no boosts.
Rows gather(Kiv::Gameplay::CActor* player, Kiv::Gameplay::CActor* localHero);

} // namespace Kiv::Solvane::RunDetails
