/*
 * Builds empty items whose minimum, hint and maximum all come from one stored size and two
 * policies. The hint is that size as it stands, while the policy bits loosen the minimum and
 * maximum on each axis separately.
 */
#include "KivComposite/Layout/LayoutSpacer.h"

#include "KivComposite/Layout/LayoutPool.h"

namespace Kiv::Composite {

// Sizes keep their low 16 bits, so callers must stay at or below 65535. Policies keep four bits
// each: horizontal 5 with vertical 3 is stored as 0x1835.
LayoutSpacer::LayoutSpacer(uint32_t width, uint32_t height, uint32_t stretch, uint32_t horizontalPolicy,
                           uint32_t verticalPolicy)
    : LayoutItem(stretch, ALIGN_NONE), mWidth(uint16_t(width)), mHeight(uint16_t(height)),
      mPolicy(uint16_t((horizontalPolicy & 0xF) | ((verticalPolicy & 0xF) << 4) | (1u << 11) | (1u << 12)))
{
}

LayoutSpacer* LayoutSpacer::create(uint32_t width, uint32_t height, uint32_t stretch, uint32_t horizontalPolicy,
                                   uint32_t verticalPolicy)
{
    return LayoutPool::make<LayoutSpacer>(width, height, stretch, horizontalPolicy, verticalPolicy);
}

LayoutSize LayoutSpacer::sizeHint() const { return {mWidth, mHeight}; }

LayoutSize LayoutSpacer::minimumSize() const
{
    // An axis that may shrink can go down to zero; otherwise the stored length is a hard lower
    // limit.
    return {(horizontalPolicy() & SizePolicy::kShrinkBit) ? 0u : mWidth,
            (verticalPolicy() & SizePolicy::kShrinkBit) ? 0u : mHeight};
}

LayoutSize LayoutSpacer::maximumSize() const
{
    return {(horizontalPolicy() & SizePolicy::kGrowBit) ? kLayoutMaxLength : mWidth,
            (verticalPolicy() & SizePolicy::kGrowBit) ? kLayoutMaxLength : mHeight};
}

uint32_t LayoutSpacer::expandingDirections() const
{
    return ((horizontalPolicy() & SizePolicy::kExpandBit) ? kExpandHorizontal : 0) |
           ((verticalPolicy() & SizePolicy::kExpandBit) ? kExpandVertical : 0);
}

} // namespace Kiv::Composite
static_assert(sizeof(Kiv::Composite::LayoutSpacer) <= Kiv::Composite::LayoutPool::kSlotSize);
