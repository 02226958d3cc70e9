/*
 * Holds the insets and view offset in file-level globals that start at zero. Each setter replaces
 * its whole value and each getter returns a copy, so callers must read again to see a change;
 * nothing here locks.
 */
#include "KivComposite/Layout/SafeArea.h"

namespace Kiv::Composite {

namespace {

ScreenInsets gSafeArea{0, 0, 0, 0};
ScreenInsets gOverlay{0, 0, 0, 0};
ViewOffset gViewOffset{0.0f, 0.0f, {0, 0, 0, 0}};

} // namespace

void setSafeAreaInsets(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom)
{
    gSafeArea = {left, top, right, bottom};
}
ScreenInsets getSafeAreaInsets() { return gSafeArea; }

void setOverlayInsets(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom)
{
    gOverlay = {left, top, right, bottom};
}
ScreenInsets getOverlayInsets() { return gOverlay; }

void setViewOffset(const ViewOffset& offset) { gViewOffset = offset; }
ViewOffset getViewOffset() { return gViewOffset; }

} // namespace Kiv::Composite
