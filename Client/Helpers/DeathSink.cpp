#include "Client/Helpers/DeathSink.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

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

void AB_DeathSink::update(Kiv::Gameplay::TimelineContext& context)
{
    CActorRep* rep = CActorRep::of(context.getOwnerActor());
    if (!rep)
        return;
    if (auto* running = Kiv::Gameplay::findChild<CActorRepDeathSinker>(rep))
        Kiv::Gameplay::detachAndFree(running);
    auto* sinker = static_cast<CActorRepDeathSinker*>(
        Kiv::Gameplay::createComponent(rep, CActorRepDeathSinker::sTypeIndex));
    if (sinker)
        sinker->start(mParams.mDepth, mParams.mDuration);
}

void AB_ResetDeathSink::update(Kiv::Gameplay::TimelineContext& context)
{
    CActorRep* rep = CActorRep::of(context.getOwnerActor());
    if (!rep)
        return;
    if (auto* running = Kiv::Gameplay::findChild<CActorRepDeathSinker>(rep))
        Kiv::Gameplay::detachAndFree(running);
    rep->mHeightOffset = 0.0f;
    rep->mFactor = 1.0f;
}

int32_t BB_ShaderFlash::execute(Kiv::Gameplay::EvalContext& context)
{
    Kiv::Gameplay::flashActor(context.getBearer(), mParams);
    return 1;
}

void registerDeathSinker(Kiv::Gameplay::ComponentRegistry& registry)
{
    Kiv::Gameplay::registerComponentClass<CActorRepDeathSinker>(registry, "CActorRepDeathSinker", 128);
    registry.setHandler(4, &CActorRepDeathSinker::update, false);
}

} // namespace Kiv::Solvane
