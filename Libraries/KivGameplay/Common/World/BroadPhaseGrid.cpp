#include "KivGameplay/Common/World/BroadPhaseGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

// The box half-width of a circle: its radius (negative ones count by size)
// widened by a relative margin far above float rounding. Two boxes that miss
// each other are then apart by more than |r1| + |r2| even after the float
// differences of the exact test round, so that test refuses the pair too.
constexpr double kMargin = 1e-5;
constexpr double kFloor = 1e-30;

} // namespace

bool BroadPhaseGrid::boxOf(const CollisionWorld2D::Bounds& circle, Box& box)
{
    const double x = circle.mCentre.x;
    const double y = circle.mCentre.y;
    const double r = circle.mRadius;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r))
        return false;
    const double half = std::fabs(r) * (1.0 + kMargin) + kFloor;
    box = {x - half, y - half, x + half, y + half};
    return true;
}

BroadPhaseGrid::CellRange BroadPhaseGrid::cellsOf(const Box& box) const
{
    // Monotone in the coordinate, and clamped to the grid, so a box that
    // meets another shares at least one cell with it.
    auto cell = [](double offset, double inverse) {
        const double at = std::floor(offset * inverse);
        if (!(at > 0.0))
            return 0u;
        if (at >= double(kCellsPerSide - 1))
            return kCellsPerSide - 1;
        return uint32_t(at);
    };
    return {cell(box.mLowX - mOriginX, mInverseCellX), cell(box.mLowY - mOriginY, mInverseCellY),
            cell(box.mHighX - mOriginX, mInverseCellX), cell(box.mHighY - mOriginY, mInverseCellY)};
}

void BroadPhaseGrid::build(const CollisionWorld2D::Bounds* bounds, uint32_t count, uint32_t queries)
{
    mpBounds = bounds;
    mCount = bounds == nullptr ? 0 : std::min(count, kMaxBodies);
    mWideCount = 0;
    mbGridded = false;
    if (mCount < kMinBodies || queries < kMinQueries)
        return;

    // The grid spans the boxes of the finite bodies.
    Box boxes[kMaxBodies];
    double lowX = HUGE_VAL, lowY = HUGE_VAL, highX = -HUGE_VAL, highY = -HUGE_VAL;
    for (uint32_t i = 0; i < mCount; ++i) {
        mbOnGrid[i] = boxOf(bounds[i], boxes[i]) ? 1 : 0;
        if (!mbOnGrid[i])
            continue;
        lowX = std::min(lowX, boxes[i].mLowX);
        lowY = std::min(lowY, boxes[i].mLowY);
        highX = std::max(highX, boxes[i].mHighX);
        highY = std::max(highY, boxes[i].mHighY);
    }
    // Nothing finite to file (or a span too wide to cut): every query walks.
    if (!(lowX <= highX) || !std::isfinite(highX - lowX) || !std::isfinite(highY - lowY))
        return;
    mOriginX = lowX;
    mOriginY = lowY;
    const double spanX = highX - lowX;
    const double spanY = highY - lowY;
    mInverseCellX = spanX > 0.0 ? double(kCellsPerSide) / spanX : 1.0;
    mInverseCellY = spanY > 0.0 ? double(kCellsPerSide) / spanY : 1.0;

    // Count, then file each cell's bodies in ascending slot order.
    constexpr uint32_t kCells = kCellsPerSide * kCellsPerSide;
    uint32_t counts[kCells] = {};
    for (uint32_t i = 0; i < mCount; ++i) {
        if (!mbOnGrid[i]) {
            mWide[mWideCount++] = uint16_t(i);
            continue;
        }
        const CellRange range = cellsOf(boxes[i]);
        const uint32_t cells = (range.mHighX - range.mLowX + 1) * (range.mHighY - range.mLowY + 1);
        if (cells > kMaxCellsPerBody) {
            mbOnGrid[i] = 0;
            mWide[mWideCount++] = uint16_t(i);
            continue;
        }
        mRanges[i] = range;
        for (uint32_t cy = range.mLowY; cy <= range.mHighY; ++cy)
            for (uint32_t cx = range.mLowX; cx <= range.mHighX; ++cx)
                ++counts[cy * kCellsPerSide + cx];
    }
    uint32_t start = 0;
    for (uint32_t c = 0; c < kCells; ++c) {
        mCellStart[c] = uint16_t(start);
        start += counts[c];
    }
    mCellStart[kCells] = uint16_t(start);
    uint32_t cursor[kCells];
    for (uint32_t c = 0; c < kCells; ++c)
        cursor[c] = mCellStart[c];
    for (uint32_t i = 0; i < mCount; ++i) {
        if (!mbOnGrid[i])
            continue;
        const CellRange& range = mRanges[i];
        for (uint32_t cy = range.mLowY; cy <= range.mHighY; ++cy)
            for (uint32_t cx = range.mLowX; cx <= range.mHighX; ++cx)
                mEntries[cursor[cy * kCellsPerSide + cx]++] = uint16_t(i);
    }
    mbGridded = true;
}

uint32_t BroadPhaseGrid::walkAll(const CollisionWorld2D::Bounds& circle, uint16_t* out) const
{
    uint32_t found = 0;
    for (uint32_t j = 0; j < mCount; ++j)
        if (bodiesMayTouch(circle, mpBounds[j]))
            out[found++] = uint16_t(j);
    return found;
}

uint32_t BroadPhaseGrid::overlapping(const CollisionWorld2D::Bounds& circle, uint16_t* out)
{
    if (!mbGridded)
        return walkAll(circle, out);
    Box box;
    if (!boxOf(circle, box))
        return walkAll(circle, out);
    const CellRange range = cellsOf(box);
    const uint32_t cells = (range.mHighX - range.mLowX + 1) * (range.mHighY - range.mLowY + 1);
    if (cells * 4 > kCellsPerSide * kCellsPerSide)
        return walkAll(circle, out);

    // A new stamp marks the bodies seen by this query; on wrap-around the
    // marks start again from zero.
    if (++mStamp == 0) {
        std::memset(mSeen, 0, sizeof(mSeen));
        mStamp = 1;
    }
    uint32_t gathered = 0;
    for (uint32_t cy = range.mLowY; cy <= range.mHighY; ++cy) {
        for (uint32_t cx = range.mLowX; cx <= range.mHighX; ++cx) {
            const uint32_t cell = cy * kCellsPerSide + cx;
            for (uint32_t e = mCellStart[cell]; e < mCellStart[cell + 1]; ++e) {
                const uint16_t j = mEntries[e];
                if (mSeen[j] == mStamp)
                    continue;
                mSeen[j] = mStamp;
                out[gathered++] = j;
            }
        }
    }
    for (uint32_t w = 0; w < mWideCount; ++w)
        out[gathered++] = mWide[w];
    std::sort(out, out + gathered);
    uint32_t found = 0;
    for (uint32_t g = 0; g < gathered; ++g)
        if (bodiesMayTouch(circle, mpBounds[out[g]]))
            out[found++] = out[g];
    return found;
}

} // namespace Kiv::Gameplay
