#include "KivGameplay/Client/Presentation/CPresentationEffects.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivParticles/EffectInstance.h"

namespace Kiv::Gameplay {

uint32_t CParticleFX::sTypeIndex = kNoTypeIndex;
uint32_t CSoundEmitter::sTypeIndex = kNoTypeIndex;

uint32_t CParticleFX::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CParticleFX>(registry, "CParticleFX", kDefaultCapacity);
    registry.setHandler(0, &CParticleFX::onCreated, false);
    registry.setHandler(1, &CParticleFX::onDestroyed, false);
    registry.setHandler(6, &CParticleFX::lateUpdate, true);
    registry.setBatchHandler(6, &CParticleFX::lateUpdateAll);
    for (uint32_t hash : kMessages)
        registry.addMessageHandler(hash, &CParticleFX::onMessage);
    return index;
}

void CParticleFX::onCreated(Component*) {}

void CParticleFX::onDestroyed(Component*) {}

void CParticleFX::lateUpdate(Component*) {}

void CParticleFX::lateUpdateAll(void*, const uint16_t*, uint32_t) {}

void CParticleFX::onMessage(Component*, uint32_t, ...) {}

uint32_t CSoundEmitter::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CSoundEmitter>(registry, "CSound3D", kDefaultCapacity);
    registry.setHandler(5, &CSoundEmitter::update, false);
    registry.setBatchHandler(5, &CSoundEmitter::updateAll);
    return index;
}

void CSoundEmitter::update(Component*) {}

void CSoundEmitter::updateAll(void*, const uint16_t*, uint32_t) {}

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
