#pragma once
// The view node at the root of the tree: it takes the screen's size and
// opens the first pass of every frame over the whole screen.
#include "KivComposite/Node/ViewNode.h"

namespace Kiv::Rasterizer {
class CommandList;
}

namespace Kiv::Composite {

class ScreenNode : public ViewNode {
public:
    ScreenNode() = default;
    ~ScreenNode() override = default;

    // Takes the screen's size and asks for a (not forced) relayout.
    void onScreenSizeChanged(float width, float height) override;
    // Records the tree into a new command list at the back of the frame:
    // the screen pass's items become "Composite task (ScreenNode)" tasks.
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame);
    using ViewNode::recordRenderTasks;
};

} // namespace Kiv::Composite
