/*
 * Adds capture points to an outpost's list of weak handles.
 */
#include "Common/Components/COutpost.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>

namespace Kiv::Solvane {

uint32_t COutpost::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void COutpost::addCapturePoint(Kiv::Gameplay::WeakTarget* capturePoint)
{
    // The count plus one covers an empty list: capacity 0 reserves 1, capacity 4 reserves 8.
    if (mCapturePoints.size() == mCapturePoints.capacity())
        mCapturePoints.reserve(std::max(2 * mCapturePoints.capacity(), mCapturePoints.size() + 1));
    mCapturePoints.emplace_back(capturePoint);
}

} // namespace Kiv::Solvane
