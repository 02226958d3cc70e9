/*
 * Builds one snapshot of rows from the buffs two actors carry: the player supplies the artifact,
 * the upgrade levels, the flexes and the hexes, and the local hero supplies the boosts. Buffs are
 * recognised by their flag bits and reported by name hash. Nothing is kept between calls, so the
 * rows show the moment gather ran.
 */
#include "Client/Models/RunDetailsRows.h"

#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstring>
#include <string>

namespace Kiv::Solvane::RunDetails {

namespace {

namespace G = Kiv::Gameplay;

// This order fixes the order of mPartnerPowers, and each word is hashed as part of a buff name, so
// the spelling matters.
constexpr const char* kHeroWords[6] = {"Zevrakin", "Praxton", "Yuskavarin", "Jexamunde", "UlveyDorsk", "Kettlejaw"};

// A null actor or one without a buff set gives an empty list, which spares gather's loops a check.
std::vector<G::CBuff*> buffsOf(G::CActor* actor)
{
    const G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
    return set ? set->listBuffs() : std::vector<G::CBuff*>{};
}

// All the bits asked for must be set: for a mask of 0b11, a buff with 0b01 fails.
bool carries(G::CBuff* buff, uint64_t bits) { return buff && (G::getWorldFlags(buff) & bits) == bits; }

uint32_t nameHashOf(G::CBuff* buff)
{
    const char* name = buff ? buff->getName() : nullptr;
    return name ? Kiv::Base::hashFnv1a(name) : 0;
}

// Needs a non-null buff, which gather ensures by calling carries first.
int32_t roomsLeftOf(G::CBuff* buff)
{
    const void* stored = buff->mVariables.find(RewardBoosts::kBuffVar_RoomsLeft, false);
    int32_t rooms = 0;
    if (stored)
        std::memcpy(&rooms, stored, sizeof rooms);
    return rooms;
}

} // namespace

Rows gather(G::CActor* player, G::CActor* localHero)
{
    Rows rows;
    for (G::CBuff* buff : buffsOf(player))
        if (carries(buff, BuffKind::kArtifact)) {
            rows.mArtifact = nameHashOf(buff);
            break;
        }
    // The twelve rows are added even for powers the player lacks; the first is
    // "Buff_BroPower_Zevrakin_001".
    for (const char* word : kHeroWords)
        for (const char* number : {"_001", "_002"}) {
            const std::string power = std::string("Buff_BroPower_") + word + number;
            const std::string upgrade = std::string("Buff_PermaUpgrade_BroPower_") + word + number;
            const uint32_t upgradeHash = Kiv::Base::hashFnv1a(upgrade.c_str());
            rows.mPartnerPowers.push_back(
                {Kiv::Base::hashFnv1a(power.c_str()), upgradeHash, UpgradeValues::upgradeLevel(player, upgradeHash)});
        }
    for (G::CBuff* buff : buffsOf(localHero))
        if (carries(buff, BuffKind::kRewardBoost | BuffKind::kPowerBuff))
            rows.mBoosts.push_back({nameHashOf(buff), roomsLeftOf(buff)});
    // The two tests are independent, so a buff with both bits lands in both lists.
    for (G::CBuff* buff : buffsOf(player)) {
        if (carries(buff, BuffKind::kFlexChoice))
            rows.mFlexes.push_back(nameHashOf(buff));
        if (carries(buff, BuffKind::kHexChoice))
            rows.mHexes.push_back(nameHashOf(buff));
    }
    return rows;
}

} // namespace Kiv::Solvane::RunDetails
