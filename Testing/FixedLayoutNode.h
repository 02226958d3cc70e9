#pragma once
// A layout node whose natural size (hint and minimum hint) and
// height-for-width answer are set by the test, for measuring and arranging
// layouts over nodes of known sizes.
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>

namespace Kiv::Testing {

// Layout-flag words: both axes "PREFERRED", "EXPANDING" or "FIXED", each
// expanding with its own layout.
constexpr uint16_t kPreferredFlags = 0x1855;
constexpr uint16_t kExpandingFlags = 0x1877;
constexpr uint16_t kFixedFlags = 0x1800;

class FixedLayoutNode : public Kiv::Composite::LayoutNode {
public:
    FixedLayoutNode() = default;
    FixedLayoutNode(Kiv::Composite::LayoutSize hint, uint16_t layoutFlags) : mHint(hint)
    {
        setLayoutFlags(layoutFlags);
    }
    Kiv::Composite::LayoutSize sizeHint() const override { return mHint; }
    Kiv::Composite::LayoutSize minimumSizeHint() const override { return mMinHint; }
    int32_t heightForWidth(int32_t) override { return mHeightForWidth; }

    Kiv::Composite::LayoutSize mHint{0, 0};
    Kiv::Composite::LayoutSize mMinHint{0, 0};
    int32_t mHeightForWidth = -1;
};

} // namespace Kiv::Testing
