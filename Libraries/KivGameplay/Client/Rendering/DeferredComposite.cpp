#include "KivGameplay/Client/Rendering/DeferredComposite.h"

#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;

void addComposite(R::Texture* lightAccum, R::CommandList& list, R::RenderTarget* output, bool discardDepth)
{
    R::FullscreenPassTask task;
    task.init(output);
    task.setProgram(kCompositeProgram);
    task.setInput(0, lightAccum);
    // The full-screen item's initial state writes no colour: the copy state
    // writes all four channels, unblended.
    task.setRenderState(R::kPostStateCopy);
    task.setFlip(R::flipByKind());
    if (discardDepth)
        task.setDiscardDepth();
    R::RenderFrame::addTask(list, task, false);
}

} // namespace Kiv::Gameplay
