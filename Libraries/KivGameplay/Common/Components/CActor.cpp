/*
 * Builds and rescales an actor's upright transform and announces the actor's creation and end on
 * the game event bus. Facing-based placement, whether from init, setTransform or setScale, ends in
 * setTransformFromFacing, which multiplies its axes by mScale, so the scale has to be stored
 * before that call. A full matrix takes the other path: it is copied first and mScale is read back
 * from it.
 */
#include "KivGameplay/Common/Components/CActor.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/Direction.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

static_assert(Kiv::Base::hashFnv1a("gameEvent_onPostCreateActor") == CActor::kEventOnPostCreateActor);
static_assert(Kiv::Base::hashFnv1a("gameEvent_onPreDestroyActor") == CActor::kEventOnPreDestroyActor);

uint32_t CActor::sTypeIndex = kNoTypeIndex;

CActor::CActor() : mTransform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}} {}

CActor::~CActor()
{
    // The destroy hook raises mbDestroyed, so an actor that went through it is not announced a
    // second time here.
    if (!mbDestroyed) {
        mbDestroyed = 1;
        Kiv::Base::gGameEventBus.publish(kEventOnPreDestroyActor, this);
    }
}

void CActor::onCreated(Component* component)
{
    Kiv::Base::gGameEventBus.publish(kEventOnPostCreateActor, static_cast<CActor*>(component));
}

void CActor::onDestroyed(Component* component)
{
    auto* actor = static_cast<CActor*>(component);
    actor->mbDestroyed = 1;
    Kiv::Base::gGameEventBus.publish(kEventOnPreDestroyActor, actor);
}

void CActor::init(uint32_t definitionId, const Vector3& position, const Vector3& forward, float radius, float scale)
{
    mDefinitionId = definitionId;
    mScale = scale;
    setTransformFromFacing(position, forward);
    mRadius = radius;
}

void CActor::setTransformFromFacing(const Vector3& position, const Vector3& forward)
{
    const Vector3 up = Vector3::kUnitY;
    // Two cross products drop the tilt: forward (3, 4, 0) gives right (0, 0, -1) and then level
    // (1, 0, 0).
    const Vector3 right = normaliseOr(Ops::cross(up, forward), Vector3::kUnitX);
    const Vector3 level = normaliseOr(Ops::cross(right, up), Vector3::kUnitZ);
    const Vector3 rows[3] = {Ops::scale(right, mScale), Ops::scale(up, mScale), Ops::scale(level, mScale)};
    for (int row = 0; row < 3; ++row) {
        mTransform.m[row * 4 + 0] = rows[row].x;
        mTransform.m[row * 4 + 1] = rows[row].y;
        mTransform.m[row * 4 + 2] = rows[row].z;
        mTransform.m[row * 4 + 3] = 0.0f;
    }
    mTransform.m[12] = position.x;
    mTransform.m[13] = position.y;
    mTransform.m[14] = position.z;
    mTransform.m[15] = 1.0f;
}

void CActor::setTransform(const float* source, bool fromFacing)
{
    if (!source)
        return;
    if (fromFacing) {
        // This layout carries no scale, so the current mScale stays in force.
        setTransformFromFacing({source[3], source[4], source[5]}, {source[0], source[1], source[2]});
        return;
    }
    for (int i = 0; i < 16; ++i)
        mTransform.m[i] = source[i];
    Vector3 scale;
    Kiv::Math::Matrix4::getScale(mTransform, scale);
    // One number stands for all three axes: a matrix scaled (2, 1, 1) stores 2, and the next
    // rebuild from a facing applies 2 to every row.
    mScale = scale.x;
}

void CActor::setScale(float scale)
{
    mScale = scale;
    // The stored forward still carries the old scale, hence the normalising. The message goes out
    // after the rebuild, so receivers already read the new rows.
    setTransformFromFacing(getPosition(), normaliseOr(getForward(), Vector3::kUnitX));
    sendToSubtree(this, false, kMsgActorScaleChanged, static_cast<double>(scale));
}

bool CActor::hasActiveFacingOverride() const
{
    for (Component* child = firstChild(); child; child = child->nextSibling()) {
        // A disabled override does not end the search, as a later sibling may be enabled.
        if (const CFacingOverride* facing = componentAs<CFacingOverride>(child); facing && facing->mbEnabled)
            return true;
    }
    return false;
}

} // namespace Kiv::Gameplay
