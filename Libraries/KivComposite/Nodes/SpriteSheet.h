#pragma once
// A sprite-sheet animation as the caller describes it: an atlas image cut
// into equal frames numbered row by row. The caller owns the record and
// keeps it alive while a node shows it; the node fills in the frame size.
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::Composite {

struct SpriteSheet {
    Kiv::Base::String mImagePath;
    Kiv::Base::String mEntryName;
    uint32_t mFirstFrame = 0;
    uint32_t mLastFrame = 0;
    uint32_t mFrameCount = 0;
    // Pixels.
    uint32_t mFrameWidth = 0;
    uint32_t mFrameHeight = 0;
    uint32_t mColumns = 0;
    uint32_t mRows = 0;
};

} // namespace Kiv::Composite
