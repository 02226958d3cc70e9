/*
 * Builds a trigger volume with a collision body from a level record and wires its enter and exit
 * callbacks back to this component. The static callbacks get the component as their user pointer,
 * resolve the body handle to a shot and pass the volume on to it.
 */
#include "KivGameplay/Common/Components/CShotCollisionVolume.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cfloat>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;

uint32_t CShotCollisionVolume::sTypeIndex = kNoTypeIndex;

void CShotCollisionVolume::init(const TriggerVolumeRecord& record)
{
    mpVolume = static_cast<CTriggerVolume*>(createComponent(this, CTriggerVolume::sTypeIndex));
    if (!mpVolume)
        return;
    mpVolume->mShape.setPointTest(1);
    Vector2 points[TriggerVolumeShape::kMaxPoints];
    // A record without points falls back to its circle. Either shape spans the full float range in
    // height, so a shot's altitude makes no difference.
    const uint32_t count = copyRecordPoints(record, points, TriggerVolumeShape::kMaxPoints);
    if (count > 0)
        mpVolume->setPolygon(CTriggerVolume::kFlagBody, points, count, -FLT_MAX, FLT_MAX);
    else
        mpVolume->setCircle(CTriggerVolume::kFlagBody, record.mCentre, record.mRadius, -FLT_MAX, FLT_MAX);
    mpVolume->mShape.setOnEnter(&onEnter, this);
    mpVolume->mShape.setOnExit(&onExit, this);
}

void CShotCollisionVolume::onEnter(TriggerVolumeShape*, WeakHandle* body, void* user)
{
    auto* self = static_cast<CShotCollisionVolume*>(user);
    // A null handle, a stale one or a body that is not a shot is ignored.
    if (CShot* shot = body ? componentAs<CShot>(body->resolve()) : nullptr)
        shot->onEnterShotVolume(self->mpVolume);
}

void CShotCollisionVolume::onExit(TriggerVolumeShape*, WeakHandle* body, void* user)
{
    auto* self = static_cast<CShotCollisionVolume*>(user);
    if (CShot* shot = body ? componentAs<CShot>(body->resolve()) : nullptr)
        shot->onLeaveShotVolume(self->mpVolume);
}

} // namespace Kiv::Gameplay
