#pragma once
// The opening steps every upgrade family's definitions start with (the kind
// bits and the category), as builders of their own: a definition whose
// behaviour is not built yet links one of these, so its flags and category
// hold wherever it is carried. Also the record tables each upgrade unit
// hands the golden check.
#include "Common/Helpers/BuffDefinition.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CBuff;
class CLevelLogic;
class CShot;
}

namespace Kiv::Solvane::UpgradeOpenings {

// A unit's records by kind, in link order.
struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::DefinitionListNode> mLevelLogic;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};

// Flex choices: 0x20000, 0x400, then the "Flex" standard operations.
void flex(Kiv::Gameplay::CBuff* buff);
// Hex choices: 0x40000, 0x400, then "Hex".
void hex(Kiv::Gameplay::CBuff* buff);
// Masteries, affinities and partner powers: the category first, then 0x400.
template <uint32_t Category>
void power(Kiv::Gameplay::CBuff* buff)
{
    BuffDefinition::addStandardBehaviors(buff, Category);
    BuffDefinition::markPowerBuff(buff);
}
// Artifacts: 0x1000, no category.
void artifact(Kiv::Gameplay::CBuff* buff);
// Fortune, combat and hero upgrades: 0x800 with their group bit, no
// category.
template <uint64_t GroupBit>
void permanentUpgrade(Kiv::Gameplay::CBuff* buff)
{
    BuffDefinition::markPermanentUpgrade(buff, GroupBit);
}
// Reward boosts: 0x10000, 0x400, no category.
void rewardBoost(Kiv::Gameplay::CBuff* buff);
// The category alone (room rewards, and one sub-definition).
template <uint32_t Category>
void category(Kiv::Gameplay::CBuff* buff)
{
    BuffDefinition::addStandardBehaviors(buff, Category);
}
// The permanent bonus health reward: "Pizza", then the reward-boost bits.
void pizzaBoost(Kiv::Gameplay::CBuff* buff);

// Level logic and shots not built yet: nothing.
void emptyLevelLogic(Kiv::Gameplay::CLevelLogic* logic);
void emptyShot(Kiv::Gameplay::CShot* shot, void* presentation);

} // namespace Kiv::Solvane::UpgradeOpenings
