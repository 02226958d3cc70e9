#pragma once
// The broad phase of the collision step for one body type: the bounding
// circles filed in a uniform grid over their boxes, rebuilt for each step.
// overlapping() answers the same bodies, in the same ascending slot order, as
// testing the circle against every body of the type with
// bodiesMayTouch(); the grid only leaves out bodies whose boxes (widened a
// little, so rounding cannot matter) miss the circle's box. Circles and
// bodies that are not finite, and bodies that would fill many cells, are
// tested against everything.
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

class BroadPhaseGrid {
public:
    static constexpr uint32_t kMaxBodies = CollisionWorld2D::kBodiesPerType;
    static constexpr uint32_t kCellsPerSide = 16;
    // A body whose box covers more cells than this goes on the wide list.
    static constexpr uint32_t kMaxCellsPerBody = 16;
    // Fewer bodies than this, or fewer queries to come, are simply walked.
    static constexpr uint32_t kMinBodies = 32;
    static constexpr uint32_t kMinQueries = 4;

    // Files the first `count` (at most kMaxBodies) circles for the `queries`
    // circles about to be asked; the array must stay unchanged until the
    // next build.
    void build(const CollisionWorld2D::Bounds* bounds, uint32_t count, uint32_t queries);
    // The slots of the filed bodies that bodiesMayTouch(circle, body), in
    // ascending order, into out (room for the filed count). Answers the
    // count.
    uint32_t overlapping(const CollisionWorld2D::Bounds& circle, uint16_t* out);

private:
    struct Box {
        double mLowX, mLowY, mHighX, mHighY;
    };
    struct CellRange {
        uint32_t mLowX, mLowY, mHighX, mHighY;
    };
    static bool boxOf(const CollisionWorld2D::Bounds& circle, Box& box);
    CellRange cellsOf(const Box& box) const;
    uint32_t walkAll(const CollisionWorld2D::Bounds& circle, uint16_t* out) const;

    const CollisionWorld2D::Bounds* mpBounds = nullptr;
    uint32_t mCount = 0;
    bool mbGridded = false;
    double mOriginX = 0.0;
    double mOriginY = 0.0;
    double mInverseCellX = 1.0;
    double mInverseCellY = 1.0;
    uint32_t mWideCount = 0;
    uint32_t mStamp = 0;
    // Per cell, the start of its run in mEntries (one more for the end).
    uint16_t mCellStart[kCellsPerSide * kCellsPerSide + 1];
    uint16_t mEntries[kMaxBodies * kMaxCellsPerBody];
    uint16_t mWide[kMaxBodies];
    uint32_t mSeen[kMaxBodies];
    CellRange mRanges[kMaxBodies];
    uint8_t mbOnGrid[kMaxBodies];
};

} // namespace Kiv::Gameplay
