#pragma once
// The bot trees name the abilities of their kit by role ("Attack_Melee",
// "Attack_Melee_Special", the two dashes, "Ultimate"), as an ally's record
// binds them; a hero's record binds the hero's abilities to the four hero
// slots ("primary", "special", "tool", "dash"). A bot made from a hero plays
// the hero slot a kit key stands for whenever its ability set finds no
// ability under the kit key itself. The ranged kit keys stand for no slot:
// a ranged hero's primary is played as the kit's melee attack, at the
// primary's own range.
#include <cstdint>

namespace Kiv::Gameplay {
class CAbilitySet;
}

namespace Kiv::Solvane::BotKitKeys {

// The hero slot key (FNV-1a of the slot name) the kit key stands for; 0
// for any other key.
uint32_t heroSlotOf(uint32_t kitKey);

// What the set plays for the key: the key itself when the set finds an
// ability by it or the key stands for no slot, else the hero slot's key.
uint32_t resolve(Kiv::Gameplay::CAbilitySet& set, uint32_t key);

} // namespace Kiv::Solvane::BotKitKeys
