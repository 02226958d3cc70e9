/*
 * Gives items neutral defaults, with zero sizes, no expansion and a geometry call that does
 * nothing, and keeps the global count of layout state becoming clean.
 */
#include "KivComposite/Layout/LayoutItem.h"

namespace Kiv::Composite {

namespace {

uint32_t gLayoutCleanCount = 1;

} // namespace

uint32_t layoutCleanCount() { return gLayoutCleanCount; }

void noteLayoutCleaned()
{
    // 0 is the mark of a layout never invalidated.
    if (++gLayoutCleanCount == 0)
        gLayoutCleanCount = 1;
}

// Stretch keeps only its low four bits, so 18 is stored as 2. A new item starts dirty, enabled and
// counted in its parent's size.
LayoutItem::LayoutItem(uint32_t stretch, uint32_t alignment)
    : mItemFlags(uint16_t((alignment & kItemAlignmentMask) | ((stretch & 0xF) << kItemStretchShift) |
                          kItemGeometryDirty | kItemEnabled | kItemAffectsParentSize))
{
}

LayoutSize LayoutItem::sizeHint() const { return kLayoutZeroSize; }
LayoutSize LayoutItem::minimumSize() const { return kLayoutZeroSize; }
LayoutSize LayoutItem::maximumSize() const { return kLayoutZeroSize; }
uint32_t LayoutItem::expandingDirections() const { return 0; }
void LayoutItem::setGeometry(float, float, float, float) {}
void LayoutItem::invalidate() { mItemFlags |= kItemGeometryDirty; }

} // namespace Kiv::Composite
