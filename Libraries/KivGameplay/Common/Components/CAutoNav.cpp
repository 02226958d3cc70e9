/*
 * Recomputes the actor's point each frame from the stored start, the current end and the elapsed
 * share of the duration, so a moving end bends the path without accumulating error. A run ends in
 * step when the time is up or in onTeleport; both destroy the component before they notify the
 * actor's subtree, and both do nothing while destruction is pending.
 */
#include "KivGameplay/Common/Components/CAutoNav.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

uint32_t CAutoNav::sTypeIndex = kNoTypeIndex;

void CAutoNav::update(Component* component) { static_cast<CAutoNav*>(component)->step(getFrameDelta()); }

void CAutoNav::step(float delta)
{
    CActor* actor = findActor(parent());
    if (!actor || isPendingDestroy())
        return;
    // The clamp also covers a duration of 0, which finishes at once and never reaches the division
    // below.
    mElapsed = std::min(mElapsed + delta, mDuration);
    const bool finished = mElapsed >= mDuration;
    Vector3 point = mEnd;
    if (!finished) {
        if (auto* target = componentAs<CActor>(mTarget.resolve())) {
            const Vector3 at = target->getPosition();
            const float dx = mEnd.x - at.x;
            // The target counts as standing at y = 0. With the end at (10, 0, 0), a target at (13,
            // 7, 4) gives 9 + 0 + 16 = 25 and is still followed.
            const float dy = mEnd.y;
            const float dz = mEnd.z - at.z;
            if (dx * dx + dy * dy + dz * dz > 25.0f)
                mTarget.reset(); // too far from the end: dropped for the rest of the run
            else
                mEnd = {at.x, 0.0f, at.z};
        }
        const float t = mElapsed / mDuration;
        point = {mStart.x * (1.0f - t) + mEnd.x * t, mStart.y * (1.0f - t) + mEnd.y * t,
                 mStart.z * (1.0f - t) + mEnd.z * t};
    }
    const Vector3 current = actor->getPosition();
    const float tiny = 1.1920929e-7f;
    // The facing is written only together with a move.
    if (std::fabs(point.x - current.x) >= tiny || std::fabs(point.y - current.y) >= tiny ||
        std::fabs(point.z - current.z) >= tiny)
        actor->setTransformFromFacing(point, mFacing);
    if (finished) {
        destroy(0);
        sendToSubtree(actor, false, kMsgAutoNavFinished);
    }
}

void CAutoNav::onTeleport(Component* component, uint32_t, ...)
{
    auto* autoNav = static_cast<CAutoNav*>(component);
    if ((autoNav->mFlags & kFlagIgnoreTeleport) || autoNav->isPendingDestroy())
        return;
    CActor* actor = findActor(autoNav->parent());
    autoNav->destroy(0);
    if (actor)
        sendToSubtree(actor, false, kMsgAutoNavCancelled);
}

} // namespace Kiv::Gameplay
