// The screen/node coordinate helpers of Node that the layouts use.
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/RootServices.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

using Kiv::Math::Vector2;

namespace {

constexpr float kTinyScale = 1.1920929e-7f;

// An axis whose scale is too small to divide by keeps the difference.
float divideAxis(float difference, float scale)
{
    return std::fabs(scale) < kTinyScale ? difference : difference / scale;
}

} // namespace

// Undoes localToWorld on axes with a usable scale: with origin 100 and scale 2, world 140 becomes
// local 20, and 20 maps back to 140.
Vector2 Node::worldToLocal(Vector2 point)
{
    const WorldTransform& world = getWorldTransform();
    return {divideAxis(point.x - world.mChildOrigin.x, world.mScale.x),
            divideAxis(point.y - world.mChildOrigin.y, world.mScale.y)};
}

Vector2 Node::localToWorld(Vector2 point)
{
    const WorldTransform& world = getWorldTransform();
    return {world.mChildOrigin.x + world.mScale.x * point.x, world.mChildOrigin.y + world.mScale.y * point.y};
}

// A null node on either side stands for world space, so two nulls return the point unchanged.
Vector2 Node::convertPoint(Vector2 point, Node* fromNode, Node* toNode)
{
    const Vector2 world = fromNode ? fromNode->localToWorld(point) : point;
    return toNode ? toNode->worldToLocal(world) : world;
}

Vector2 Node::normalizedToParent(Vector2 point) const
{
    // The position marks the anchor, so offsets are taken from it: position 50, anchor 0.5 and
    // size 20 map 0 to 40 and 1 to 60.
    const Vector2 size = getScaledSize();
    return {mPosition.x + (point.x - mAnchor.x) * size.x, mPosition.y + (point.y - mAnchor.y) * size.y};
}

Vector2 Node::getVisiblePixelSize()
{
    Vector2 topLeft, bottomRight;
    getPixelRect(topLeft, bottomRight);
    const Vector2 design = getDesignSize();
    const Vector2 scale = getRootScale();
    // Clips the pixel rectangle to the screen: from -10 to 90 on a wide enough screen leaves 90.
    const Vector2 screen{design.x * scale.x, design.y * scale.y};
    return {std::fabs(std::max(topLeft.x, 0.0f) - std::min(bottomRight.x, screen.x)),
            std::fabs(std::max(topLeft.y, 0.0f) - std::min(bottomRight.y, screen.y))};
}

} // namespace Kiv::Composite
