#pragma once
// The broad phase of the collision step for one body type: the bounding
// circles copied into columns of x, y and radius once per step, so testing a
// circle against every body of the type is one straight pass the compiler
// can run several bodies at a time. overlapping() answers the bodies that
// bodiesMayTouch() keeps, in ascending slot order, with the same float
// arithmetic per pair.
#include "KivGameplay/Common/World/CollisionWorld2D.h"

#include <cstdint>

namespace Kiv::Gameplay {

// The broad-phase test of two bounding circles: whether they may touch.
// A distance or reach that is not a number counts as touching.
[[gnu::always_inline]] inline bool bodiesMayTouch(const CollisionWorld2D::Bounds& first,
                                                  const CollisionWorld2D::Bounds& second)
{
    const float dx = second.mCentre.x - first.mCentre.x;
    const float dy = second.mCentre.y - first.mCentre.y;
    const float reach = first.mRadius + second.mRadius;
    return !(dx * dx + dy * dy >= reach * reach);
}

class BroadPhaseColumns {
public:
    static constexpr uint32_t kMaxBodies = CollisionWorld2D::kBodiesPerType;

    // Copies the first `count` (at most kMaxBodies) circles.
    void fill(const CollisionWorld2D::Bounds* bounds, uint32_t count);
    // The slots of the copied bodies for which bodiesMayTouch(circle, body),
    // in ascending order, into out (room for the copied count). Answers the
    // count.
    uint32_t overlapping(const CollisionWorld2D::Bounds& circle, uint16_t* out);
    uint32_t count() const { return mCount; }

private:
    // Passes run over whole groups of kGroup bodies; the columns' tails past
    // the count hold zeros, whose answers are never read.
    static constexpr uint32_t kGroup = 8;
    static_assert(kGroup == sizeof(uint64_t) && kMaxBodies % kGroup == 0);

    uint32_t mCount = 0;
    alignas(16) float mX[kMaxBodies];
    alignas(16) float mY[kMaxBodies];
    alignas(16) float mRadius[kMaxBodies];
    alignas(16) uint8_t mTouch[kMaxBodies];
};

} // namespace Kiv::Gameplay
