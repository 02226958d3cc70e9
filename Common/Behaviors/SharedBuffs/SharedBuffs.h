#pragma once
// The shared-buff unit: the buffs that heroes, enemies, bosses and level
// scripts apply to one another by name (protection and visibility, hit
// reactions, boss and camera markers, spawn and portal markers, guidance,
// movement and charge, warnings, beams and shields, station markers,
// blockers). Its static initialiser stores the game's shared constants and
// then links the table below into the buff list, in table order.
#include "KivGameplay/Common/World/Definitions.h"

#include <span>

namespace Kiv::Solvane::SharedBuffs {

// The unit's records, in the order they are linked.
std::span<const Kiv::Gameplay::BuffDefinitionRecord> links();

} // namespace Kiv::Solvane::SharedBuffs
