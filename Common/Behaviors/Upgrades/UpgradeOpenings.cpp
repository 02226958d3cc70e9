/*
 * Each builder applies a fixed sequence of marks and standard behaviors to the buff it receives
 * and keeps no state of its own, while the two empty builders leave their arguments untouched.
 */
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"

namespace Kiv::Solvane::UpgradeOpenings {

void flex(Kiv::Gameplay::CBuff* buff)
{
    BuffDefinition::markFlexChoice(buff);
    BuffDefinition::addStandardBehaviors(buff, BuffCategory::kFlex);
}

void hex(Kiv::Gameplay::CBuff* buff)
{
    BuffDefinition::markHexChoice(buff);
    BuffDefinition::addStandardBehaviors(buff, BuffCategory::kHex);
}

void artifact(Kiv::Gameplay::CBuff* buff) { BuffDefinition::markArtifact(buff); }

void rewardBoost(Kiv::Gameplay::CBuff* buff) { BuffDefinition::markRewardBoost(buff); }

void pizzaBoost(Kiv::Gameplay::CBuff* buff)
{
    // The category step runs before the mark here, whereas flex and hex mark first.
    BuffDefinition::addStandardBehaviors(buff, BuffCategory::kPizza);
    BuffDefinition::markRewardBoost(buff);
}

void emptyLevelLogic(Kiv::Gameplay::CLevelLogic*) {}

void emptyShot(Kiv::Gameplay::CShot*, void*) {}

} // namespace Kiv::Solvane::UpgradeOpenings
