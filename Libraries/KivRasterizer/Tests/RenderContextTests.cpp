// The render context: its global-parameter callback runs on the table when
// applied, and when recorded only once the list executes, so a view's
// values are the ones in place while its own commands run.
#include "KivRasterizer/Frame/RenderContext.h"

#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/RenderSteps.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Rasterizer;

// What the callback saw, filled in by remember; the call count tells an immediate run from a
// deferred one.
struct Seen {
    int mCalls = 0;
    RenderContext* mpContext = nullptr;
    GlobalShaderParams* mpParams = nullptr;
};

// Records its arguments and writes one vector into the table. The userData pointer must be a Seen,
// since it is cast without a check, and it must stay alive until the frame has executed.
void remember(RenderContext& context, GlobalShaderParams& params, void* userData)
{
    auto* seen = static_cast<Seen*>(userData);
    ++seen->mCalls;
    seen->mpContext = &context;
    seen->mpParams = &params;
    const float value[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    params.setVec4("Probe.Samples", 2, value);
}

TEST(RenderContext, TheCallbackRunsWhenAppliedAndWhenTheRecordedListExecutes)
{
    Kiv::Testing::RecordingBackend backend;
    FrameArenas arenas;
    // The arenas and the backend are declared before this call, so they outlive the render thread
    // state that is shut down at the end of the test.
    initRenderThread(&arenas);
    initGlobalShaderParams();
    int view = 0;
    RenderContext context(&view);
    EXPECT_EQ(context.view(), &view);
    EXPECT_FALSE(context.applyGlobalParams()) << "no callback";
    CommandList* list = getRenderFrame()->newCommandList(false);
    context.record(*list, false);
    EXPECT_TRUE(list->children().empty()) << "nothing to record without a callback";

    Seen seen;
    context.setGlobalParamsCallback(&remember, &seen);
    EXPECT_TRUE(context.applyGlobalParams());
    EXPECT_EQ(seen.mCalls, 1);
    EXPECT_EQ(seen.mpContext, &context);
    EXPECT_EQ(seen.mpParams, getGlobalShaderParams()) << "the renderer's table by default";

    context.record(*list, false);
    EXPECT_EQ(seen.mCalls, 1) << "recording runs nothing";
    // The count stays at 1 through recording and reaches 2 only after prepare and execute, so one
    // recorded command causes one call.
    getRenderFrame()->prepare();
    getRenderFrame()->execute();
    EXPECT_EQ(seen.mCalls, 2) << "the frame's execution runs it";
    // Element 1 of the vector written by remember is 0.5, read back under the same name and the
    // same number 2.
    EXPECT_EQ(getGlobalShaderParams()->floatPointer("Probe.Samples", 2)[1], 0.5f);

    context.resizeAmbientOcclusion(12, 7);
    EXPECT_EQ(context.ambientOcclusionWidth(), 12u);
    EXPECT_EQ(context.ambientOcclusionHeight(), 7u);
    // With the table released, applyGlobalParams returns false before reaching the callback, so
    // the count stays at 2 although the callback is still set.
    releaseGlobalShaderParams();
    EXPECT_FALSE(context.applyGlobalParams()) << "no table";
    EXPECT_EQ(seen.mCalls, 2);
    shutdownRenderThread();
}

} // namespace
