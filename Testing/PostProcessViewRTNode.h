#pragma once
// A render-target view node with post-processing on: nothing in the game
// sets the flag, so tests reach the chain through this subclass. Its
// resources then also hold the view effect's targets for the target size
// and the given secondary size, and the quad shows the chain's output.
// Header only.
#include "KivComposite/Render/ViewRTNode.h"

#include <cstdint>

namespace Kiv::Testing {

class PostProcessViewRTNode : public Kiv::Composite::ViewRTNode {
public:
    explicit PostProcessViewRTNode(uint32_t secondaryWidth = kDefaultPostProcessSide,
                                   uint32_t secondaryHeight = kDefaultPostProcessSide)
    {
        mbPostProcessing = true;
        mPostProcessWidth = secondaryWidth;
        mPostProcessHeight = secondaryHeight;
    }

    const Kiv::Rasterizer::EffectTargets& postProcess() const { return mPostProcess; }
};

} // namespace Kiv::Testing
