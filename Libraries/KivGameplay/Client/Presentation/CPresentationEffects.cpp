#include "KivGameplay/Client/Presentation/CPresentationEffects.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivParticles/EffectInstance.h"

namespace Kiv::Gameplay {

uint32_t CParticleFX::sTypeIndex = kNoTypeIndex;
uint32_t CSoundEmitter::sTypeIndex = kNoTypeIndex;

CParticleFX::~CParticleFX() { Kiv::Particles::releaseEffect(mpInstance); }

void CParticleFX::stop(bool immediately)
{
    mbPlaying = 0;
    mbStoppedAtOnce = immediately ? 1 : 0;
    if (mpInstance) {
        if (immediately)
            mpInstance->kill();
        else
            mpInstance->stop();
    }
}

void CParticleFX::detach()
{
    if (const CActor* actor = componentAs<CActor>(parent()))
        mPosition = actor->getPosition();
    mbFollowing = 0;
}

void CParticleFX::pause(float seconds)
{
    if (seconds > mPausedFor)
        mPausedFor = seconds;
}

CParticleFX* findEffect(Component* actor, uint32_t effectId)
{
    if (!actor || effectId == 0)
        return nullptr;
    CParticleFX* found = nullptr;
    for (Component* child = actor->firstChild(); child; child = child->nextSibling())
        if (auto* effect = componentAs<CParticleFX>(child); effect && effect->mEffectId == effectId)
            found = effect;
    return found;
}

} // namespace Kiv::Gameplay
