#pragma once
// The run's rule sets, switched on by level data: "Rogue_RuleSet_SpawnUpgradeActor"
// places the home lair's ally and the permanent-upgrade actor at the
// level's upgrade-actor locator; "Mode_TestingGrounds_RuleSet" puts every
// ready hero back at that locator and plays the sewers music to every
// player who connects; "Buff_Player_TestingGrounds" marks a testing-grounds
// hero.
#include "KivGameplay/Common/World/TypedValue.h"

#include <span>
#include <cstdint>

namespace Kiv::Solvane::RuleSets {

constexpr uint32_t kUpgradeActorLocatorA = 0x19584cc7;
constexpr uint32_t kUpgradeActorLocatorB = 0xc9f6dcbe;

// Locator A when the level has it, else B when it has that, else 0.
Kiv::Gameplay::ValueWord upgradeActorLocator();

// The actor definitions the rule sets spawn.
std::span<const char* const> spawnedActors();

} // namespace Kiv::Solvane::RuleSets
