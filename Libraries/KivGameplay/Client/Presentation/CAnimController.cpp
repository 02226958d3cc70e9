/*
 * Chooses an actor's locomotion clips by comparing, each frame, whether the actor moves with
 * whether a movement slot is playing on the CAnimSet beside it. attach must have found that set
 * before update does anything, and the actor is held only through a weak handle. The scale and
 * freeze messages arrive through onMessage and change slot speeds or the time until which update
 * stays idle.
 */
#include "KivGameplay/Client/Presentation/CAnimController.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CAnimController::sTypeIndex = kNoTypeIndex;

uint32_t CAnimController::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CAnimController>(registry, "CAnimController", kDefaultCapacity);
    registry.setHandler(5, &CAnimController::update, false);
    registry.addMessageHandler(kMsgScaleChanged, &CAnimController::onMessage);
    registry.addMessageHandler(kMsgFreezeAnimation, &CAnimController::onMessage);
    return index;
}

void CAnimController::attach()
{
    Component* parent = this->parent();
    mpSet = parent ? findChild<CAnimSet>(parent) : nullptr;
    if (mpSet)
        mpSet->play(kIdle, 1, 0, 0, 1.0f);
    CActor* actor = parent ? findActor(parent) : nullptr;
    mActor.set(actor);
}

void CAnimController::onScaleChanged(float scale)
{
    if (!mpSet)
        return;
    // A larger actor steps more slowly: scale 2 gives speed 0.5. Zero or a negative scale gives
    // speed 0 instead of a division by zero.
    const float speed = scale > 0.0f ? 1.0f / scale : 0.0f;
    for (uint32_t slot : kMovementSlots)
        mpSet->setSlotSpeed(slot, speed);
}

void CAnimController::onFreeze(bool freeze, float seconds)
{
    // Set before the null check, so the controller waits out a freeze even with no set bound.
    mLockedUntil = freeze ? getWorldTime() + seconds : 0.0f;
    if (!mpSet)
        return;
    if (freeze)
        mpSet->freeze(seconds);
    else
        mpSet->unfreeze();
}

void CAnimController::update(Component* component)
{
    auto* controller = static_cast<CAnimController*>(component);
    if (getWorldTime() < controller->mLockedUntil)
        return;
    CActor* actor = componentAs<CActor>(controller->mActor.resolve());
    CAnimSet* set = controller->mpSet;
    if (!actor || !set || (getWorldFlags(actor) & kFlagSkipController))
        return;
    const bool busy = set->isBusy();
    bool movingAnimation = false;
    // kRunStop is not a movement slot, so a stop clip alone does not count as a running movement.
    for (uint32_t slot : kMovementSlots)
        movingAnimation = movingAnimation || set->isPlaying(slot);
    const bool taunting = set->isPlaying(kTaunt);
    const bool moving = ActorHelpers::isMoving(actor);
    // A taunt blocks both transitions but not the idle branch, which only a busy set or the
    // own-actor flag holds back.
    if (moving && !movingAnimation && !taunting)
        set->play(kRunStart, 0, 0, kIdleToRun, 1.0f);
    else if (!moving && movingAnimation && !taunting)
        set->play(kRunStop, 0, 0, kRunToIdle, 1.0f);
    else if (!busy && !(getWorldFlags(actor) & kFlagOwnActor))
        set->play(kIdle, 0, 0, 0, 1.0f);
}

void CAnimController::onMessage(Component* component, uint32_t hash, ...)
{
    auto* controller = static_cast<CAnimController*>(component);
    va_list args;
    va_start(args, hash);
    if (hash == kMsgScaleChanged) {
        // A float passed through the ellipsis arrives as a double and must be read as one.
        controller->onScaleChanged(static_cast<float>(va_arg(args, double)));
    } else if (hash == kMsgFreezeAnimation) {
        // Arguments must be read in the order sent, flag first, then seconds.
        const int32_t freeze = va_arg(args, int32_t);
        controller->onFreeze(freeze != 0, static_cast<float>(va_arg(args, double)));
    }
    va_end(args);
}

} // namespace Kiv::Gameplay
