#pragma once
// The run choices: the flexes and hexes the arena offers, with their
// auxiliary definitions and the hex strike shot.
// Each definition starts with its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"

namespace Kiv::Solvane::RunChoices {

// The custom level events the flexes and hexes raise and the arena logic
// answers.
constexpr uint32_t FlexAllySpawnEvent = 0xbe05b456;
constexpr uint32_t HexRatSpawnEvent = 0x3b17c40e;

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::RunChoices
