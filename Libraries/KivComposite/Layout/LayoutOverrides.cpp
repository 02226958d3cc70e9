#include "KivComposite/Layout/LayoutOverrides.h"

#include <algorithm>

namespace Kiv::Composite {

uint32_t setOverride(LayoutOverrides& overrides, uint32_t state, OverrideSlot slot, uint32_t value, bool gridRules)
{
    uint32_t* field = nullptr;
    uint32_t flag = 0;
    bool set = true;
    switch (slot) {
    case OverrideSlot::MinWidth:
        field = &overrides.mMinWidth, flag = kStateMinWidthSet, set = !gridRules || value != 0;
        break;
    case OverrideSlot::MinHeight:
        field = &overrides.mMinHeight, flag = kStateMinHeightSet, set = !gridRules || value != 0;
        break;
    case OverrideSlot::MaxWidth:
        field = &overrides.mMaxWidth, flag = kStateMaxWidthSet, set = !gridRules || value < kLayoutMaxLength;
        break;
    case OverrideSlot::MaxHeight:
        field = &overrides.mMaxHeight, flag = kStateMaxHeightSet, set = !gridRules || value < kLayoutMaxLength;
        break;
    }
    *field = value;
    return set ? (state | flag) : (state & ~flag);
}

uint32_t setExpandingOverride(uint32_t state, bool horizontal, bool vertical)
{
    state &= ~(kStateExpandHValue | kStateExpandVValue);
    return state | kStateExpandHOverridden | kStateExpandVOverridden | (horizontal ? kStateExpandHValue : 0) |
           (vertical ? kStateExpandVValue : 0);
}

LayoutSize applyHintOverrides(LayoutSize hint, const LayoutOverrides& overrides, uint32_t state)
{
    if (state & kStateMinWidthSet)
        hint.mWidth = std::max(hint.mWidth, overrides.mMinWidth);
    if (state & kStateMaxWidthSet)
        hint.mWidth = std::min(hint.mWidth, overrides.mMaxWidth);
    if (state & kStateMinHeightSet)
        hint.mHeight = std::max(hint.mHeight, overrides.mMinHeight);
    if (state & kStateMaxHeightSet)
        hint.mHeight = std::min(hint.mHeight, overrides.mMaxHeight);
    return hint;
}

LayoutSize applyMinimumOverrides(LayoutSize minimum, const LayoutOverrides& overrides, uint32_t state)
{
    if (state & kStateMinWidthSet)
        minimum.mWidth = overrides.mMinWidth;
    if (state & kStateMinHeightSet)
        minimum.mHeight = overrides.mMinHeight;
    return minimum;
}

LayoutSize applyMaximumOverrides(LayoutSize maximum, const LayoutOverrides& overrides, uint32_t state)
{
    if (state & kStateMaxWidthSet)
        maximum.mWidth = overrides.mMaxWidth;
    if (state & kStateMaxHeightSet)
        maximum.mHeight = overrides.mMaxHeight;
    return maximum;
}

uint32_t applyExpandingOverrides(uint32_t measured, uint32_t state)
{
    uint32_t directions = measured;
    if (state & kStateExpandHOverridden)
        directions = (directions & ~kExpandHorizontal) | ((state & kStateExpandHValue) ? kExpandHorizontal : 0);
    if (state & kStateExpandVOverridden)
        directions = (directions & ~kExpandVertical) | ((state & kStateExpandVValue) ? kExpandVertical : 0);
    return directions;
}

} // namespace Kiv::Composite
