/*
 * Finds the bodies that may touch a circle by scanning flat arrays. fill has to run first;
 * overlapping then marks each slot in mTouch and gathers the marked ones. As mTouch belongs to the
 * object, two queries must not run on it at once.
 */
#include "KivGameplay/Common/World/BroadPhaseColumns.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Gameplay {

void BroadPhaseColumns::fill(const CollisionWorld2D::Bounds* bounds, uint32_t count)
{
    mCount = bounds == nullptr ? 0 : std::min(count, kMaxBodies);
    for (uint32_t j = 0; j < mCount; ++j) {
        mX[j] = bounds[j].mCentre.x;
        mY[j] = bounds[j].mCentre.y;
        mRadius[j] = bounds[j].mRadius;
    }
    // Rounds up to whole groups: 13 bodies give (13 + 7) / 8 * 8 = 16, so slots 13 to 15 are
    // zeroed.
    const uint32_t padded = std::min((mCount + kGroup - 1) / kGroup * kGroup, kMaxBodies);
    for (uint32_t j = mCount; j < padded; ++j) {
        mX[j] = 0.0f;
        mY[j] = 0.0f;
        mRadius[j] = 0.0f;
    }
}

uint32_t BroadPhaseColumns::overlapping(const CollisionWorld2D::Bounds& circle, uint16_t* out)
{
    const uint32_t padded = std::min((mCount + kGroup - 1) / kGroup * kGroup, kMaxBodies);
    const float x = circle.mCentre.x;
    const float y = circle.mCentre.y;
    const float radius = circle.mRadius;
    // bodiesMayTouch(circle, body) for every body, without a branch.
    for (uint32_t j = 0; j < padded; ++j) {
        const float dx = mX[j] - x;
        const float dy = mY[j] - y;
        const float reach = radius + mRadius[j];
        mTouch[j] = !(dx * dx + dy * dy >= reach * reach);
    }
    // Most groups touch nothing: they are skipped whole.
    uint32_t found = 0;
    for (uint32_t group = 0; group < padded; group += kGroup) {
        uint64_t word = 0;
        std::memcpy(&word, mTouch + group, sizeof(word));
        if (word == 0)
            continue;
        // The last group may reach past mCount, and its zeroed padding can test as touching, so
        // the gathering stops at the count.
        const uint32_t end = std::min(group + kGroup, mCount);
        for (uint32_t j = group; j < end; ++j)
            if (mTouch[j])
                out[found++] = uint16_t(j);
    }
    return found;
}

} // namespace Kiv::Gameplay
