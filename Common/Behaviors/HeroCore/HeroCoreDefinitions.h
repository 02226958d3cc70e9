#pragma once
// The builders of the hero core buff file's definitions, one source each
// under this folder; HeroCoreBuffs.cpp links them in the file's order.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Solvane::HeroCore {

// "Buff_Vonnel": the hero base buff.
void buildVonnel(Kiv::Gameplay::CBuff* buff);
// "Buff_<Hero>_LifetimeBuff", for the hero index of HeroColours::Hero.
template <uint32_t HeroIndex>
void buildLifetimeBuff(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::HeroCore
