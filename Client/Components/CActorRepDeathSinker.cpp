/*
 * Lowers and shrinks the representation it is a child of, then removes itself. start stores depth
 * and duration and resets the pose; update passes the frame delta to advance, which derives the
 * pose from the total elapsed time and tells update when to mark the sinker for destruction. A
 * combat state reset ends the sink early with the upright pose.
 */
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
#include <limits>
#include <numbers>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActorRep;

uint32_t CActorRepDeathSinker::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

// The parent is looked up at each use, so no pointer to the representation is held between frames.
// Callers must expect null.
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
        rep->setHeightOffset(0.0f);
        rep->setScale(1.0f);
    }
}

bool CActorRepDeathSinker::advance(float seconds)
{
    // Time counts even without a representation, but the answer stays false then, so update does
    // not remove the sinker.
    mElapsed += seconds;
    CActorRep* rep = representationOf(this);
    if (!rep)
        return false;
    // A duration that is not a positive number (NaN included) or not finite
    // would never end or bring NaN into the transform: the final pose.
    const bool ended = !(mDuration > 0.0f) || !std::isfinite(mDuration) || !(mElapsed < mDuration);
    // The end pose is written as exact values, so a last frame that overshoots the duration does
    // not show in it.
    if (ended) {
        rep->setHeightOffset(-mDepth);
        rep->setScale(0.0f);
        return true;
    }
    const float t = mElapsed / mDuration;
    // Halfway through with depth 2, t is 0.5: the offset is 2 * 0.707 - 2, about -0.59, and the
    // scale is sqrt(0.75), about 0.87. Both change slowly at first and fastest near the end.
    rep->setHeightOffset(mDepth * std::cos(std::numbers::pi_v<float> * t / 2.0f) - mDepth);
    rep->setScale(std::fabs(t - 1.0f) < std::numeric_limits<float>::epsilon() ? 0.0f : std::sqrt(1.0f - t * t));
    return false;
}

void CActorRepDeathSinker::update(Kiv::Gameplay::Component* component)
{
    auto* sinker = static_cast<CActorRepDeathSinker*>(component);
    if (sinker->advance(Kiv::Gameplay::getFrameDelta()))
        Kiv::Gameplay::markForDestroy(sinker);
}

void CActorRepDeathSinker::onMessage(Kiv::Gameplay::Component* component, uint32_t key, ...)
{
    if (key != CActorDelegate::kMsgCombatStateReset)
        return;
    // The pose is restored even if update has already marked the sinker; the pending check below
    // only prevents a second mark.
    if (CActorRep* rep = representationOf(component)) {
        rep->setHeightOffset(0.0f);
        rep->setScale(1.0f);
    }
    if (!component->isPendingDestroy())
        Kiv::Gameplay::markForDestroy(component);
}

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
