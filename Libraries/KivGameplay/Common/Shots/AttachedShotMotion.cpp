/*
 * Keeps a shot glued to an owner actor by moving it to the owner's anchor on each update. attach
 * has to supply the owner first, since update ends the flight without one. The owner is held by a
 * weak handle and resolved anew each time, so its removal ends the flight instead of leaving a
 * dangling pointer.
 */
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Shots/ShotVectors.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
using ShotVectors::groundDirection;

namespace {

// Closer than this (squared) to the anchor, the shot takes the owner's facing.
constexpr float kAtAnchorDistanceSq = 0.010000001f;

// The owner's facing normalised, then on the ground (unit x fallbacks).
Vector3 ownerGroundFacing(const CActor* owner)
{
    return groundDirection(normaliseOr(owner->getForward(), Vector3::kUnitX));
}

} // namespace

void AttachedShotMotion::attach(CShot* shot, CActor* owner, const char* locatorName)
{
    mOwner.set(owner);
    mpLocatorName = locatorName ? locatorName : "";
    // The owner is stored even without a shot; only this first heading needs both.
    if (shot && owner)
        shot->setHeading(ownerGroundFacing(owner));
}

void AttachedShotMotion::setRequiredBuff(const char* buffName)
{
    mRequiredBuff = Kiv::Base::hashFnv1a(buffName);
}

Vector3 AttachedShotMotion::anchorPosition()
{
    const CActor* owner = componentAs<CActor>(mOwner.resolve());
    if (!owner)
        return Vector3::kZero;
    if (const CLocatorSet* locators = findChild<CLocatorSet>(owner)) {
        Vector3 position;
        // The name is hashed again on each call, so the text behind the pointer must stay valid
        // for as long as the motion is used.
        if (locators->getPosition(Kiv::Base::hashFnv1a(mpLocatorName), position, false))
            return position;
    }
    return owner->getPosition();
}

int32_t AttachedShotMotion::update(CShot* shot, float /*dt*/)
{
    if (!mOwner.target())
        return kShotFlightOver;
    const CActor* owner = componentAs<CActor>(mOwner.resolve()); // a stale handle is cleared
    if (!owner)
        return kShotFlightOver;
    if (mRequiredBuff != 0) {
        const CBuffSet* buffs = findChild<CBuffSet>(owner);
        if (!buffs || !buffs->hasBuff(mRequiredBuff))
            return kShotFlightOver;
    }
    // The offset has to be taken before the shot is moved, as it is this frame's movement. A step
    // of 0.05 squares to 0.0025 and gives the owner's facing; a step of 0.3 squares to 0.09 and
    // gives the direction of movement.
    const Vector3 anchor = anchorPosition();
    const Vector3 position = shot->getPosition();
    const Vector3 offset{anchor.x - position.x, anchor.y - position.y, anchor.z - position.z};
    const float distanceSq = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
    shot->setHeading(distanceSq <= kAtAnchorDistanceSq ? ownerGroundFacing(owner) : groundDirection(offset));
    shot->setPosition(anchor);
    return kShotKeepFlying;
}

} // namespace Kiv::Gameplay
