#include "Common/Behaviors/HeroCore/HeroCoreDefinitions.h"

namespace Kiv::Solvane::HeroCore {

void buildVonnel(Kiv::Gameplay::CBuff*) {}

} // namespace Kiv::Solvane::HeroCore
