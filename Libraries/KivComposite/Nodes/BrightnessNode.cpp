/*
 * Turns a brightness into a grey and a blend mode, and leaves the drawing to RectNode.
 */
#include "KivComposite/Nodes/BrightnessNode.h"

#include "KivComposite/Root/RootServices.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

BrightnessNode::BrightnessNode()
{
    setNameHash(hashNodeName(kName));
    mColor = 0xFF000000u;
}

void BrightnessNode::setBrightness(float brightness)
{
    // NaN counts as 0.
    mBrightness = brightness > 0.0f ? std::min(brightness, 1.0f) : 0.0f;
    // Each half of the range has its own ramp from black to white: 0.25 and 0.75 both give 0.25 *
    // 511.998, floored to 127, the first to darken and the second to brighten.
    const float ramp = mBrightness >= 0.5f ? mBrightness - 0.5f : mBrightness;
    const uint32_t level = std::min(uint32_t(std::floor(ramp * 511.998f)), 255u);
    setColor(level * 0x010101u | 0xFF000000u);
}

BlendMode BrightnessNode::getBlendMode() { return mBrightness >= 0.5f ? BLEND_MODE_BRIGHTEN : BLEND_MODE_DARKEN; }

void BrightnessNode::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items,
                                       const RenderView& view)
{
    if (getBlendMode() == BLEND_MODE_BRIGHTEN && (mColor & 0x00FFFFFFu) == 0)
        return;
    RectNode::recordRenderTasks(frame, items, view);
}

} // namespace Kiv::Composite
