/*
 * Lays a trigger child over the volume's area and turns its enter and exit callbacks into
 * enterVolume and leaveVolume on the CVisibility child of the body that crossed the edge. Both
 * callbacks receive the volume through the user pointer that setup hands over.
 */
#include "KivGameplay/Common/Components/CVisibilityVolume.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cfloat>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;

uint32_t CVisibilityVolume::sTypeIndex = kNoTypeIndex;

namespace {

CVisibility* visibilityOf(WeakHandle* body)
{
    Component* object = body ? body->resolve() : nullptr;
    return object ? findChild<CVisibility>(object) : nullptr;
}

void onEnter(TriggerVolumeShape*, WeakHandle* body, void* user)
{
    CVisibility* visibility = visibilityOf(body);
    // An actor already in a volume keeps it: one standing in bush A that steps into an overlapping
    // bush B stays in A.
    if (visibility && !visibility->getVolume())
        visibility->enterVolume(static_cast<CVisibilityVolume*>(user));
}

void onExit(TriggerVolumeShape*, WeakHandle* body, void* user)
{
    CVisibility* visibility = visibilityOf(body);
    // Only the volume the actor holds may clear it, so leaving B does not take an actor out of A.
    if (visibility && visibility->getVolume() == static_cast<CVisibilityVolume*>(user))
        visibility->leaveVolume();
}

} // namespace

bool CVisibilityVolume::setup(const VisibilityVolumeShape& shape)
{
    mpTrigger = static_cast<CTriggerVolume*>(createComponent(this, CTriggerVolume::sTypeIndex));
    if (!mpTrigger)
        return false;
    TriggerVolumeShape& trigger = mpTrigger->mShape;
    trigger.setPointTest(1);
    uint32_t count = 0;
    for (const Vector2* const* entry = shape.mppPoints; entry && *entry; ++entry)
        ++count;
    if (count > 0) {
        // setPolygon keeps the first 192 points and logs the rest.
        Vector2 points[TriggerVolumeShape::kMaxPoints + 1];
        // Copies at most one point over the limit, so setPolygon can still tell that the list was
        // too long: 5 points copy 5, 200 copy 193.
        const uint32_t copied = count < TriggerVolumeShape::kMaxPoints + 1 ? count : TriggerVolumeShape::kMaxPoints + 1;
        for (uint32_t i = 0; i < copied; ++i)
            points[i] = *shape.mppPoints[i];
        mpTrigger->setPolygon(CTriggerVolume::kFlagTracked, points, copied, -FLT_MAX, FLT_MAX);
    } else {
        mpTrigger->setCircle(CTriggerVolume::kFlagTracked, shape.mCentre, shape.mRadius, -FLT_MAX, FLT_MAX);
    }
    trigger.setOnEnter(&onEnter, this);
    trigger.setOnExit(&onExit, this);
    return true;
}

} // namespace Kiv::Gameplay
