#pragma once
// The full-screen overlay of the brightness setting, found by its name
// "brightness-node". At 0.5 it leaves the picture as it is; above it adds a
// grey (blend mode 4), below it multiplies by a grey (blend mode 5).
#include "KivComposite/Nodes/RectNode.h"

namespace Kiv::Composite {

class BrightnessNode : public RectNode {
public:
    static constexpr const char* kName = "brightness-node";

    BrightnessNode();

    // Clamped to [0, 1]; the colour becomes the grey of that brightness.
    void setBrightness(float brightness);
    float getBrightness() const { return mBrightness; }
    // Brighten from 0.5 up, else darken.
    BlendMode getBlendMode() override;
    // Brightening by black changes nothing: nothing is recorded then.
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items,
                           const RenderView& view) override;

    float mBrightness = 0.5f;
};

} // namespace Kiv::Composite
