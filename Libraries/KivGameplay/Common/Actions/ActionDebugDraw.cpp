/*
 * Builds debug shapes through one factory per kind. Each starts from a default action, fills the
 * fields its shape uses and returns it by value, so unused fields stay zero.
 */
#include "KivGameplay/Common/Actions/ActionDebugDraw.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

ActionDebugDraw ActionDebugDraw::circle(const Vector3& centre, uint32_t word, float param1, float param3)
{
    ActionDebugDraw action;
    action.mShapeKind = kCircle;
    action.mPointA = centre;
    action.mDrawWord = word;
    action.mParam1 = param1;
    action.mParam3 = param3;
    return action;
}

// The two points go to mPointB and mPointC; mPointA stays at the origin, so a reader must choose
// fields by mShapeKind.
ActionDebugDraw ActionDebugDraw::capsule(const Vector3& a, const Vector3& b, uint32_t word, float param1, float param3)
{
    ActionDebugDraw action;
    action.mShapeKind = kCapsule;
    action.mPointB = a;
    action.mPointC = b;
    action.mDrawWord = word;
    action.mParam1 = param1;
    action.mParam3 = param3;
    return action;
}

// The one shape that fills mAxis and mParam2.
ActionDebugDraw ActionDebugDraw::cone(const Vector3& apex, const Vector3& axis, uint32_t word, float param1,
                                      float param2, float param3)
{
    ActionDebugDraw action;
    action.mShapeKind = kCone;
    action.mPointA = apex;
    action.mAxis = axis;
    action.mDrawWord = word;
    action.mParam1 = param1;
    action.mParam2 = param2;
    action.mParam3 = param3;
    return action;
}

// Takes no param1, so mParam1 stays 0.
ActionDebugDraw ActionDebugDraw::box(const Vector3& a, const Vector3& b, uint32_t word, float param3)
{
    ActionDebugDraw action;
    action.mShapeKind = kBox;
    action.mPointB = a;
    action.mPointC = b;
    action.mDrawWord = word;
    action.mParam3 = param3;
    return action;
}

ActionDebugDraw ActionDebugDraw::line(const Vector3& a, const Vector3& b, uint32_t word, float param3)
{
    // A line uses the same fields as a box, so it is built as one and just its kind is changed.
    ActionDebugDraw action = box(a, b, word, param3);
    action.mShapeKind = kLine;
    return action;
}

} // namespace Kiv::Gameplay
