/*
 * Postpones a view's global shader parameters to execution time: record puts a small command into
 * the list, and that command runs the context's callback when the frame reaches it.
 */
#include "KivRasterizer/Frame/RenderContext.h"

#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"

namespace Kiv::Rasterizer {

namespace {

// Applies one context's global parameters on the render thread.
class ContextParamsCommand : public RenderCommand {
public:
    explicit ContextParamsCommand(RenderContext* context) : mpContext(context) {}
    RenderCommand* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    void execute() override { mpContext->applyGlobalParams(); }

private:
    RenderContext* mpContext;
};

} // namespace

bool RenderContext::applyGlobalParams(GlobalShaderParams* params)
{
    if (!params)
        params = getGlobalShaderParams();
    if (!mpCallback || !params)
        return false;
    mpCallback(*this, *params, mpUserData);
    return true;
}

void RenderContext::record(CommandList& list, bool atFront)
{
    if (!mpCallback)
        return;
    // The temporary is cloned, but the clone holds only a pointer to this context, so callback and
    // user data are read at execution, not now.
    RenderFrame::addTask(list, ContextParamsCommand(this), atFront);
}

} // namespace Kiv::Rasterizer
