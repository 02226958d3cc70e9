#pragma once
// A node's cached placement in world pixels, also handed to its children as
// their parent transform.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Composite {

struct WorldTransform {
    // World position of the node's rectangle's top-left corner.
    Kiv::Math::Vector2 mTopLeft;
    // The point the children's positions are measured from: the anchor
    // point under position-by-anchor, else the top-left corner.
    Kiv::Math::Vector2 mChildOrigin;
    // Product of the scales from the root down.
    Kiv::Math::Vector2 mScale;
    // The node's alpha (0..1) times the parent's.
    float mAlpha;
    // Clip rectangle in world pixels (x0, y0, x1, y1); (-1, -1, -1, -1) above
    // a tree top without a clipping ancestor.
    int16_t mClip[4];

    static const WorldTransform kIdentity;
};

inline constexpr WorldTransform WorldTransform::kIdentity{{0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, 1.0f,
                                                          {-1, -1, -1, -1}};

} // namespace Kiv::Composite
