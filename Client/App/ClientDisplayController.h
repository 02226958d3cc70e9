#pragma once
// Applies the display configuration to the platform window and lays the
// interface out for the window: the scene graph's screen and canvas sizes
// (a design size is kept at the window's aspect ratio), the interface
// margins, and the safe-area insets, which the markup also gets as the
// integer resources "SafeAreaTop" .. "NegSafeAreaRight". Made by the client
// game, updated every frame, asked for a new layout on every resize.
// Frame thread only.
#include "Client/App/Settings/DisplayConfig.h"

#include <cstdint>

namespace Kiv::Composite {
class BrightnessNode;
class Node;
class ViewNode;
} // namespace Kiv::Composite

namespace Kiv::GameEntry {
class ApplicationPlatform;
}

namespace Kiv::Solvane {

// The size the interface is laid out at for a window and its safe area.
struct CanvasSize {
    float mWidth;
    float mHeight;
};
CanvasSize canvasSizeFor(const DisplayConfig& config, uint32_t width, uint32_t height, int32_t left, int32_t top,
                         int32_t right, int32_t bottom);

class ClientDisplayController {
public:
    // Margins of 100 on the root view and the margin layer on its own pass
    // until the first layout.
    ClientDisplayController(Kiv::Composite::Node* root, Kiv::Composite::ViewNode* rootView);
    ~ClientDisplayController();
    ClientDisplayController(const ClientDisplayController&) = delete;
    ClientDisplayController& operator=(const ClientDisplayController&) = delete;

    // Attaches the margin layer and the brightness overlay, sets the
    // window's scale, title, style and size, lays out for the size the
    // window took, then enters full screen when asked.
    void applyConfig(Kiv::GameEntry::ApplicationPlatform* window, const DisplayConfig& config);
    // Nothing unless both sides are 1..65,536: the previous layout stays.
    void layout(int32_t width, int32_t height);
    // A requested layout for the window's current size (kept for relayout).
    void update();
    void requestLayout() { mbLayoutRequested = true; }
    void relayout() { layout(int32_t(mWidth), int32_t(mHeight)); }

    Kiv::Composite::ViewNode* marginLayer() const { return mpMarginLayer; }
    Kiv::Composite::BrightnessNode* overlay() const { return mpOverlay; }
    const DisplayConfig& config() const { return mConfig; }
    uint32_t width() const { return mWidth; }
    uint32_t height() const { return mHeight; }
    bool layoutRequested() const { return mbLayoutRequested; }
    // The root view's margins (left, top, right, bottom): it sits at the
    // left and top one.
    const uint32_t* rootViewMargins() const { return mRootViewMargins; }
    uint32_t layouts() const { return mLayouts; }

private:
    void setRootViewMargins(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);

    Kiv::GameEntry::ApplicationPlatform* mpWindow = nullptr;
    Kiv::Composite::Node* mpRoot;
    Kiv::Composite::ViewNode* mpRootView;
    Kiv::Composite::ViewNode* mpMarginLayer;
    // The brightness overlay, owned by the root view; it covers the canvas.
    Kiv::Composite::BrightnessNode* mpOverlay = nullptr;
    DisplayConfig mConfig;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool mbLayoutRequested = true;
    uint32_t mRootViewMargins[4] = {0, 0, 0, 0};
    uint32_t mLayouts = 0;
};

} // namespace Kiv::Solvane
