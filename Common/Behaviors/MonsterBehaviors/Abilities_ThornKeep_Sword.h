#pragma once
// The sword soldier of ThornKeep: one ability, "TS_Sword_Attack_Default",
// a single wide sweep. The soldier tracks its target through a long
// wind-up, freezes its facing and hits every enemy in the 150-degree cone
// of reach 3.5 in front of it. Linked at start-up; the soldier's tree plays
// it as the actor's "primary" ability.
#include "Common/Blocks/WarningIndicators.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
}

namespace Kiv::Solvane::Sword {

constexpr const char* kAttack = "TS_Sword_Attack_Default";
// The effect colour and "Color2" of the sweep.
constexpr uint32_t kColour = 0xff99ccb3;
constexpr uint32_t kSecondColour = 0xffcc7f33;

// The record the hit reads: reach 3.5, cone 150, damage 5.
WarningIndicatorDef attackRecord();
void buildSwordAttackDefault(Kiv::Gameplay::CAbility* ability);

// The unit's records, in link order.
struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
UnitLinks links();

} // namespace Kiv::Solvane::Sword
