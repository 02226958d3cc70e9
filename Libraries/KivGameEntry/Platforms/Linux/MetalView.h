#pragma once
// The game view actually used: backed by a Metal layer that the Metal back
// end presents into. Its present step tells the application the drawable's
// size once after every layout. Main thread only.
#include "KivGameEntry/Platforms/Linux/GameView.h"
#include "Platform/Metal/CAMetalLayer.h"

namespace Kiv::GameEntry {

class MetalView : public GameView {
public:
    // Content scale 1, multiple touch, the last content scale as scale
    // factor, opaque; the layer set up for 8-bit BGRA, framebuffer only,
    // drawn asynchronously, presented without a transaction, and handed to
    // the Metal back end.
    explicit MetalView(ViewSize frame);
    ~MetalView() override;

    Kiv::Platform::CAMetalLayer* metalLayer() { return &mLayer; }
    const Kiv::Platform::CAMetalLayer* metalLayer() const { return &mLayer; }

    // The first present after a layout calls the bridge's resize with the
    // drawable size. Always true; presents nothing itself.
    bool presentFramebuffer();
    // The drawable size when either side is non-zero, else the layer's bounds.
    ViewSize getSize() const;
    bool isFlipped() const { return false; }

protected:
    // The layer follows the view: bounds in points, drawable in pixels.
    void geometryChanged() override;

private:
    Kiv::Platform::CAMetalLayer mLayer;
};

} // namespace Kiv::GameEntry
