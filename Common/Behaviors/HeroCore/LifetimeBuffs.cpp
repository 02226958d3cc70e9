#include "Common/Behaviors/HeroCore/HeroCoreDefinitions.h"
#include "Common/Helpers/GameplayHelpers.h"

namespace Kiv::Solvane::HeroCore {

template <uint32_t HeroIndex>
void buildLifetimeBuff(Kiv::Gameplay::CBuff*)
{
}

template void buildLifetimeBuff<HeroColours::kYuskavarin>(Kiv::Gameplay::CBuff*);
template void buildLifetimeBuff<HeroColours::kJexamunde>(Kiv::Gameplay::CBuff*);
template void buildLifetimeBuff<HeroColours::kZevrakin>(Kiv::Gameplay::CBuff*);
template void buildLifetimeBuff<HeroColours::kPraxton>(Kiv::Gameplay::CBuff*);
template void buildLifetimeBuff<HeroColours::kUlveyDorsk>(Kiv::Gameplay::CBuff*);
template void buildLifetimeBuff<HeroColours::kKettlejaw>(Kiv::Gameplay::CBuff*);

} // namespace Kiv::Solvane::HeroCore
