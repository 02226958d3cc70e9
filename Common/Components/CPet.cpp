#include "Common/Components/CPet.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CPet::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

Kiv::Gameplay::CActor* CPet::pet()
{
    return Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(mPet.resolve());
}

} // namespace Kiv::Solvane
