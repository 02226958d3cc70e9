#pragma once
// An empty box that takes space in a layout.
#include "KivComposite/Layout/LayoutItem.h"

namespace Kiv::Composite {

class LayoutSpacer : public LayoutItem {
public:
    LayoutSpacer(uint32_t width, uint32_t height, uint32_t stretch, uint32_t horizontalPolicy,
                 uint32_t verticalPolicy);
    // From the layout pool; null when it has no free slot.
    static LayoutSpacer* create(uint32_t width, uint32_t height, uint32_t stretch, uint32_t horizontalPolicy,
                                uint32_t verticalPolicy);

    LayoutSize sizeHint() const override;
    LayoutSize minimumSize() const override;
    LayoutSize maximumSize() const override;
    uint32_t expandingDirections() const override;
    bool isEmpty() const override { return true; }

    uint32_t horizontalPolicy() const { return mPolicy & 0xF; }
    uint32_t verticalPolicy() const { return (mPolicy >> 4) & 0xF; }

    uint16_t mWidth;
    uint16_t mHeight;
    // Bits 0-3 horizontal policy, 4-7 vertical, 11 and 12 set.
    uint16_t mPolicy;
};

} // namespace Kiv::Composite
