#include "KivGameplay/Client/Presentation/CPresentationEffects.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CParticleFX::sTypeIndex = kNoTypeIndex;
uint32_t CSoundEmitter::sTypeIndex = kNoTypeIndex;

void CParticleFX::stop(bool immediately)
{
    mbPlaying = 0;
    mbStoppedAtOnce = immediately ? 1 : 0;
}

} // namespace Kiv::Gameplay
