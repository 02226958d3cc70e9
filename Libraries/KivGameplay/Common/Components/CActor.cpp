#include "KivGameplay/Common/Components/CActor.h"

#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/Direction.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

uint32_t CActor::sTypeIndex = kNoTypeIndex;

CActor::CActor() : mTransform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}} {}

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

bool CActor::hasActiveFacingOverride() const
{
    for (Component* child = firstChild(); child; child = child->nextSibling()) {
        if (const CFacingOverride* facing = componentAs<CFacingOverride>(child); facing && facing->mbEnabled)
            return true;
    }
    return false;
}

} // namespace Kiv::Gameplay
