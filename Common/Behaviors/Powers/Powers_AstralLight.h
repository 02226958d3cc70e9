#pragma once
// The astral light powers: the power buffs 001 to 012 and 026 around the
// hero's maximum health, the light shell and the blinding light, and the
// empty astral count marker; linked at start-up.
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <span>

namespace Kiv::Gameplay {
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::AstralLight {

// Daydreamer's health bonus: trunc(word 16) + float row 17 x the power
// counter (0 when missing).
Kiv::Gameplay::ValueWord daydreamerBonus(Kiv::Gameplay::EvalContext& context);

// The design records the definitions read by symbol.
std::span<const char* const> recordNames();

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
};
UnitLinks links();

} // namespace Kiv::Solvane::AstralLight
