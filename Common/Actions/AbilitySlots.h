#pragma once
// A player's four ability slots by index and the FNV-1a hashes of their
// names ("primary", "special", "tool", "dash"), which the ability sets bind
// as keys and the ability buttons use.
#include <cstdint>

namespace Kiv::Solvane {

constexpr uint32_t kAbilitySlotCount = 4;
constexpr uint32_t kNoAbilitySlot = 0xffffffffu;

// The slot's name hash; 0 for an index above 3.
uint32_t abilitySlotHash(uint32_t index);
// The slot whose name hash this is; kNoAbilitySlot for any other value.
uint32_t abilitySlotOfHash(uint32_t hash);

} // namespace Kiv::Solvane
