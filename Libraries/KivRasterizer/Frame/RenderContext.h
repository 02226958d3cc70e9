#pragma once
// A render context: what one view renders with besides its pipeline. It is
// made for its view and holds a callback that sets the view's global
// shader parameters; the view records the context into its command list
// before its passes, so the callback runs on the render thread right
// before the view's draws, with the values of that view whatever other
// views set before it. It also keeps the size of the view's
// ambient-occlusion buffer.
#include <cstdint>

namespace Kiv::Rasterizer {

class CommandList;
class GlobalShaderParams;
class RenderContext;

// Writes the context's view's values into the table.
using GlobalParamsCallback = void (*)(RenderContext& context, GlobalShaderParams& params, void* userData);

class RenderContext {
public:
    // A context for the view (any object; the context does not use it).
    explicit RenderContext(void* view) : mpView(view) {}
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    void setGlobalParamsCallback(GlobalParamsCallback callback, void* userData)
    {
        mpCallback = callback;
        mpUserData = userData;
    }
    GlobalParamsCallback globalParamsCallback() const { return mpCallback; }

    // Runs the callback on the table (the renderer's global one when null);
    // false, running nothing, without a callback or a table.
    bool applyGlobalParams(GlobalShaderParams* params = nullptr);
    // Adds a command to the list that applies the global parameters when
    // the list executes; nothing without a callback. The context must live
    // until the frame has executed.
    void record(CommandList& list, bool atFront);

    // The ambient-occlusion buffer's size (0 x 0 until resized).
    void resizeAmbientOcclusion(uint32_t width, uint32_t height)
    {
        mAmbientOcclusionWidth = width;
        mAmbientOcclusionHeight = height;
    }
    uint32_t ambientOcclusionWidth() const { return mAmbientOcclusionWidth; }
    uint32_t ambientOcclusionHeight() const { return mAmbientOcclusionHeight; }

    void* view() const { return mpView; }

private:
    void* mpView = nullptr;
    GlobalParamsCallback mpCallback = nullptr;
    void* mpUserData = nullptr;
    uint32_t mAmbientOcclusionWidth = 0;
    uint32_t mAmbientOcclusionHeight = 0;
};

} // namespace Kiv::Rasterizer
