#pragma once
// The astral dark powers: the power buffs 013 to 025 around the darkness
// status, the two markers the darkness leaves on enemies, the dark bolt of
// the dash power and the darkness actor's ability; linked at start-up.
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <span>

namespace Kiv::Gameplay {
class EvalContext;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::AstralDark {

// The value callbacks, by what they answer for the running buff or shot.
// Darkness of the strike: integer row 21 plus Eclipse's; duration float row
// 13 x (1 + sticky bonus x its level + Eternal Darkness's float row 17).
Kiv::Gameplay::ValueWord darknessStacks(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord darknessDuration(Kiv::Gameplay::EvalContext& context);
// The bolt's damage at the owner's level of the dash power (word 9 without
// an owner), and its multiplier against darkness (word 16 + 1).
Kiv::Gameplay::ValueWord boltDamage(Kiv::Gameplay::ShotContext& context);
Kiv::Gameplay::ValueWord boltDarknessMultiplier(Kiv::Gameplay::ShotContext& context);
// The dark shell: float row 13 x (1 + Eternal Light's float row 17), and
// integer row 21 plus Eclipse's.
Kiv::Gameplay::ValueWord shellDuration(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord shellStacks(Kiv::Gameplay::EvalContext& context);
// Dragon's Claw: float row 9 x (counter + 1).
Kiv::Gameplay::ValueWord dragonsClawBonus(Kiv::Gameplay::EvalContext& context);
// Dark Star: the counter it stores from the revive tokens, and its bonus.
Kiv::Gameplay::ValueWord darkStarCounter(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord darkStarBonus(Kiv::Gameplay::EvalContext& context);

// The design records the definitions read by symbol.
std::span<const char* const> recordNames();

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
UnitLinks links();

} // namespace Kiv::Solvane::AstralDark
