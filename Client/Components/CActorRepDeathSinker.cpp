#include "Client/Components/CActorRepDeathSinker.h"

#include "Client/Components/ClientComponentRegistry.h"
#include "Common/Components/CActorDelegate.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"

#include <cmath>
#include <numbers>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActorRep;

uint32_t CActorRepDeathSinker::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

CActorRep* representationOf(Kiv::Gameplay::Component* sinker)
{
    return sinker ? Kiv::Gameplay::componentAs<CActorRep>(sinker->parent()) : nullptr;
}

} // namespace

void CActorRepDeathSinker::start(float depth, float duration)
{
    mDepth = depth;
    mDuration = duration;
    mElapsed = 0.0f;
    if (CActorRep* rep = representationOf(this)) {
        rep->mHeightOffset = 0.0f;
        rep->mFactor = 1.0f;
    }
}

bool CActorRepDeathSinker::advance(float seconds)
{
    CActorRep* rep = representationOf(this);
    mElapsed += seconds;
    if (!(mElapsed < mDuration)) {
        if (rep) {
            rep->mHeightOffset = -mDepth;
            rep->mFactor = 0.0f;
        }
        return true;
    }
    if (rep) {
        const float ratio = mElapsed / mDuration;
        rep->mHeightOffset = mDepth * std::cos(mElapsed * std::numbers::pi_v<float> / (2.0f * mDuration)) - mDepth;
        rep->mFactor = std::fabs(ratio - 1.0f) <= 1.2e-7f ? 0.0f : std::sqrt(1.0f - ratio * ratio);
    }
    return false;
}

void CActorRepDeathSinker::update(Kiv::Gameplay::Component* component)
{
    auto* sinker = static_cast<CActorRepDeathSinker*>(component);
    if (sinker->advance(Kiv::Gameplay::getFrameDelta()))
        Kiv::Gameplay::markForDestroy(sinker);
}

void CActorRepDeathSinker::onMessage(Kiv::Gameplay::Component*, uint32_t, ...) {}

void CActorRepDeathSinker::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CActorRepDeathSinker>(*registry, "CActorRepDeathSinker", 576);
    registry->setHandler(3, &CActorRepDeathSinker::update, false);
    registry->addMessageHandler(CActorDelegate::kMsgCombatStateReset, &CActorRepDeathSinker::onMessage);
}

} // namespace Kiv::Solvane
