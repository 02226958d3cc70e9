#pragma once
// How a node item measures its node: the node's hints, limits and policies
// turned into the item's hint, minimum, maximum and expanding directions.
// Inline, so that a layout measuring many items does it in its own loop.
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"

#include <algorithm>
#include <cstdint>

namespace Kiv::Composite {

namespace NodeMeasures {

inline uint32_t policyH(uint16_t flags) { return flags & 0xF; }
inline uint32_t policyV(uint16_t flags) { return (flags >> 4) & 0xF; }

// A maximum of 65535 or more is no limit: it never cuts a longer hint or
// minimum (a node whose content is longer keeps its whole length).
inline uint32_t limitedBy(uint32_t size, uint32_t max) { return max >= kLayoutMaxLength ? size : std::min(size, max); }

inline uint32_t hintAxis(uint32_t hint, uint32_t minHint, uint32_t min, uint32_t max, uint32_t policy)
{
    if (policy & SizePolicy::kIgnoreBit)
        return 0;
    uint32_t size = std::max(hint, minHint);
    size = limitedBy(size, max);
    return std::max(size, min);
}

inline uint32_t minimumAxis(uint32_t hint, uint32_t minHint, uint32_t min, uint32_t max, uint32_t policy)
{
    if (policy & SizePolicy::kIgnoreBit)
        return 0;
    uint32_t size = (policy & SizePolicy::kShrinkBit) ? minHint : std::max(hint, minHint);
    return min == 0 ? limitedBy(size, max) : min;
}

inline uint32_t maximumAxis(uint32_t hint, uint32_t min, uint32_t max, uint32_t policy)
{
    if (max == kLayoutMaxLength && !(policy & SizePolicy::kGrowBit))
        return std::max(hint, min);
    return max;
}

} // namespace NodeMeasures

inline ItemMeasures LayoutNodeItem::measureAll() const
{
    if (!mpNode || !mpNode->isActive())
        return {kLayoutZeroSize, kLayoutZeroSize, kLayoutZeroSize, 0, mpNode ? mpNode->getLayoutFlags() : uint16_t(0),
                true};
    const LayoutSize hint = mpNode->sizeHint(), minHint = mpNode->minimumSizeHint();
    const LayoutSize min = mpNode->minimumSize(), max = mpNode->maximumSize();
    const uint16_t flags = mpNode->getLayoutFlags();
    const uint32_t h = NodeMeasures::policyH(flags), v = NodeMeasures::policyV(flags);
    ItemMeasures measures;
    measures.mHint = {NodeMeasures::hintAxis(hint.mWidth, minHint.mWidth, min.mWidth, max.mWidth, h),
                      NodeMeasures::hintAxis(hint.mHeight, minHint.mHeight, min.mHeight, max.mHeight, v)};
    measures.mMinimum = {NodeMeasures::minimumAxis(hint.mWidth, minHint.mWidth, min.mWidth, max.mWidth, h),
                         NodeMeasures::minimumAxis(hint.mHeight, minHint.mHeight, min.mHeight, max.mHeight, v)};
    measures.mMaximum = {NodeMeasures::maximumAxis(hint.mWidth, min.mWidth, max.mWidth, h),
                         NodeMeasures::maximumAxis(hint.mHeight, min.mHeight, max.mHeight, v)};
    uint32_t directions = ((h & SizePolicy::kExpandBit) ? kExpandHorizontal : 0) |
                          ((v & SizePolicy::kExpandBit) ? kExpandVertical : 0);
    if (Layout* layout = mpNode->mpLayout) {
        const uint32_t inner = layout->expandingDirections();
        if ((flags & kLayoutFlagExpandH) && (h & SizePolicy::kGrowBit) && (inner & kExpandHorizontal))
            directions |= kExpandHorizontal;
        if ((flags & kLayoutFlagExpandV) && (v & SizePolicy::kGrowBit) && (inner & kExpandVertical))
            directions |= kExpandVertical;
    }
    measures.mExpanding = directions;
    measures.mLayoutFlags = flags;
    measures.mEmpty = false;
    return measures;
}

} // namespace Kiv::Composite
