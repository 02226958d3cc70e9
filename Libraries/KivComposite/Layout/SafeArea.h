#pragma once
// Process-wide screen insets in screen pixels. The safe-area insets are read
// by the margins of layouts that respect the safe area; the overlay insets
// are kept beside them for screen-edge overlays and read by no layout.
#include <cstdint>

namespace Kiv::Composite {

struct ScreenInsets {
    uint32_t mLeft;
    uint32_t mTop;
    uint32_t mRight;
    uint32_t mBottom;
};

void setSafeAreaInsets(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
ScreenInsets getSafeAreaInsets();
void setOverlayInsets(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
ScreenInsets getOverlayInsets();

// Where the UI view sits on the screen: its offset and its margins from the
// screen's edges (made from the safe-area insets), in UI units. Zero until
// set.
struct ViewOffset {
    float mX;
    float mY;
    ScreenInsets mMargins;
};
void setViewOffset(const ViewOffset& offset);
ViewOffset getViewOffset();

} // namespace Kiv::Composite
