// The composite's frame of 5,000 image quads (the golden scene's quads
// scaled up: white-textured, premultiplied, on a 256 x 128 screen).
// 1. Whole frames through the composite and the Metal stand-in against
//    raw Vulkan drawing the same 30,000 vertices, the composite's frame
//    replayed from a buffer, with the same pipeline and texture into a
//    target of the same size (and,
//    for the share of the stand-in's own frame, against the back end
//    drawing that buffer with one draw).
// 2. The composite's own CPU time per frame (update, recording and vertex
//    fill) against a plain loop writing the same 30,000 vertices into the
//    mapped buffer. No side keeps rectangles from one frame to the next:
//    as the composite does, the loop takes each quad's pixel rectangle from
//    its world transform for the screen test and again for its vertices,
//    every frame.
// Each side's output is checked against the other's once before timing
// (while timed, no side reads its image back); the ratio is reported as a
// counter.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "Benchmarks/RawBatchReplay.h"
#include "Benchmarks/RawCompositeDraw.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/CompositeFrame.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RecordingBackend.h"
#include "Testing/RenderHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kQuadCount = 5000;
constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 128;

struct Scene {
    explicit Scene(Kiv::Rasterizer::Texture* texture)
    {
        setScreenSize(float(kWidth), float(kHeight));
        setDesignSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        mScreen.setOwnPass(true);
        for (uint32_t i = 0; i < kQuadCount; ++i) {
            const uint32_t shade = 64 + (i * 37) % 192;
            auto quad = std::make_unique<Kiv::Testing::QuadDrawable>(float(i % 100) * 2.5f, float(i / 100) * 2.5f,
                                                                     3.0f, 3.0f, shade | (255u - shade) << 8 | 200u << 24);
            quad->mpTexture = texture;
            quad->mTextureCount = 1;
            quad->attachTo(&mScreen, true);
            mQuads.push_back(std::move(quad));
        }
    }
    ~Scene()
    {
        for (auto& quad : mQuads)
            quad->detach(false, false);
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    }
    // The quads' pixel rectangles and colours, as plain data.
    void snapshot()
    {
        mRects.clear();
        for (const auto& quad : mQuads) {
            Rect rect{};
            quad->getPixelRect(rect.mMin, rect.mMax);
            rect.mColor = quad->mColor;
            mRects.push_back(rect);
        }
    }
    // The vertices the composite writes, written directly from this frame's
    // rectangles: each quad's pixel rectangle tested against the screen,
    // then taken again for the vertices of those on it.
    void writeFrameVertices(CompositeVertex* out)
    {
        mShown.clear();
        const Kiv::Math::Vector2 screen = getScreenSize();
        for (const auto& quad : mQuads) {
            Kiv::Math::Vector2 min, max;
            quad->getPixelRect(min, max);
            if (!(0.0f > max.x || 0.0f > max.y || min.x > screen.x || min.y > screen.y))
                mShown.push_back(quad.get());
        }
        VertexWriter writer{out, 0, QuadRenderer::kBufferVertices};
        for (Kiv::Testing::QuadDrawable* quad : mShown) {
            Kiv::Math::Vector2 min, max;
            quad->getPixelRect(min, max);
            emitQuad(writer, quad->mColor, false, min.x, min.y, max.x, max.y, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
        }
    }
    // The vertices the composite writes, from the snapshot's rectangles.
    void writeVertices(CompositeVertex* out) const
    {
        VertexWriter writer{out, 0, QuadRenderer::kBufferVertices};
        for (const Rect& rect : mRects)
            emitQuad(writer, rect.mColor, false, rect.mMin.x, rect.mMin.y, rect.mMax.x, rect.mMax.y, 0.0f, 0.0f,
                     1.0f, 1.0f, 0.0f);
    }

    struct Rect {
        Kiv::Math::Vector2 mMin, mMax;
        uint32_t mColor;
    };
    ScreenNode mScreen;
    std::vector<std::unique_ptr<Kiv::Testing::QuadDrawable>> mQuads;
    std::vector<Rect> mRects;
    std::vector<Kiv::Testing::QuadDrawable*> mShown;
};

void BM_CompositeFrameVersusRawVulkan(benchmark::State& state)
{
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    if (!Kiv::Platform::MTLCreateSystemDefaultDevice()) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    Kiv::Testing::RenderHarness harness(kWidth, kHeight);
    if (!harness.ok()) {
        state.SkipWithError("the back end did not start");
        return;
    }
    Kiv::Rasterizer::Texture* white = Kiv::Rasterizer::Backend::getBuiltinTexture(0);
    auto frame = std::make_unique<Kiv::Testing::CompositeFrame>();
    auto scene = std::make_unique<Scene>(white);

    // The baseline's buffer: the same vertices, written once.
    using namespace Kiv::Rasterizer;
    VertexLayout layout;
    Kiv::Benchmarks::setUpCompositeLayout(layout);
    scene->snapshot();
    scene->writeVertices(static_cast<CompositeVertex*>(layout.bufferContents(0)));
    const BlendState blend = frame->renderer().blendState(BLEND_MODE_PREMULT);
    const float kWhite[4] = {1, 1, 1, 1};
    const auto directFrame = [&] {
        harness.beginFrame();
        PassTarget target(0, 0, kWidth, kHeight);
        RenderView view;
        setScreenView(view, kWidth, kHeight);
        const float black[4] = {0, 0, 0, 1};
        target.beginPass(black, -1, 0, 0, -1.0f);
        view.mCamera.apply();
        Backend::setRenderState(blend.mFirst, blend.mSecond);
        Backend::useProgram(Backend::getBuiltinProgram(kDefaultCompositeShader));
        Backend::bindTexture(0, white);
        Backend::setConstantVec4(0, kWhite);
        Backend::draw(kPrimitiveTriangles, &layout, 0, kQuadCount * kQuadVertices, QuadRenderer::kAttributeMask, 0);
        target.endPass();
        harness.endFrame();
    };

    // The raw side: the composite's recorded frame replayed (program 6 with
    // premultiplied blending and the white texture, one render pass into a
    // target texture).
    Kiv::Benchmarks::RawBatchReplay replay(kWidth, kHeight);
    const auto rawFrame = [&] { replay.draw(); };

    const Kiv::Testing::RgbaImage composite = frame->drawFrames(harness, scene->mScreen);
    std::string why;
    const bool recorded = replay.record(frame->renderer(), why);
    directFrame();
    const bool directSame = !composite.rgba.empty() && composite.rgba == harness.presented().rgba;
    rawFrame();
    const bool rawSame =
        recorded && replay.vertexCount() == kQuadCount * kQuadVertices && replay.matches(composite);
    if (!recorded) {
        state.SkipWithError(why.c_str());
    } else if (!directSame || !rawSame) {
        state.SkipWithError(!directSame ? "the composite frame differs from the direct draw"
                                        : "the composite frame differs from the raw Vulkan draw");
    } else {
        double compositeSeconds = 0.0, directSeconds = 0.0, rawSeconds = 0.0;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            frame->runFrames(harness, scene->mScreen);
            const Clock::time_point middle = Clock::now();
            directFrame();
            const Clock::time_point direct = Clock::now();
            rawFrame();
            rawSeconds += std::chrono::duration<double>(Clock::now() - direct).count();
            directSeconds += std::chrono::duration<double>(direct - middle).count();
            compositeSeconds += std::chrono::duration<double>(middle - start).count();
        }
        const double n = double(state.iterations());
        state.counters["composite_ms"] = 1e3 * compositeSeconds / n;
        state.counters["direct_ms"] = 1e3 * directSeconds / n;
        state.counters["raw_ms"] = 1e3 * rawSeconds / n;
        state.counters["ratio_raw"] = rawSeconds > 0.0 ? compositeSeconds / rawSeconds : 0.0;
        state.counters["ratio_direct"] = directSeconds > 0.0 ? compositeSeconds / directSeconds : 0.0;
    }
    layout.release();
    layout.destroy();
    scene.reset();
    frame.reset();
}
BENCHMARK(BM_CompositeFrameVersusRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompositeCpuVersusVertexLoop(benchmark::State& state)
{
    // Host-memory buffers: no device, only the CPU side is timed.
    Kiv::Testing::RecordingBackend backend;
    auto frame = std::make_unique<Kiv::Testing::CompositeFrame>();
    auto scene = std::make_unique<Scene>(Kiv::Testing::builtinTexture(0));
    QuadRenderer& renderer = frame->renderer();
    std::vector<CompositeVertex> expected(QuadRenderer::kBufferVertices);

    double updateSeconds = 0.0, recordSeconds = 0.0, fillSeconds = 0.0;
    const auto compositeFrame = [&] {
        const Clock::time_point start = Clock::now();
        scene->mScreen.update(1.0f / 60.0f);
        const Clock::time_point updated = Clock::now();
        scene->mScreen.recordRenderTasks(&frame->frame());
        const Clock::time_point recorded = Clock::now();
        frame->frame().prepare();
        fillSeconds += std::chrono::duration<double>(Clock::now() - recorded).count();
        recordSeconds += std::chrono::duration<double>(recorded - updated).count();
        updateSeconds += std::chrono::duration<double>(updated - start).count();
    };
    const auto finishFrame = [&] {
        frame->frame().execute();
        backend.clear();
    };
    compositeFrame();
    const auto* written = static_cast<const CompositeVertex*>(renderer.buffer(renderer.bufferIndex())->bufferContents(0));
    scene->snapshot();
    scene->writeVertices(expected.data());
    std::vector<CompositeVertex> byLoop(QuadRenderer::kBufferVertices);
    scene->writeFrameVertices(byLoop.data());
    const size_t bytes = size_t(kQuadCount) * kQuadVertices * sizeof(CompositeVertex);
    const bool same = renderer.verticesUsed() == kQuadCount * kQuadVertices &&
                      std::memcmp(written, expected.data(), bytes) == 0 &&
                      std::memcmp(byLoop.data(), expected.data(), bytes) == 0;
    finishFrame();
    if (!same) {
        state.SkipWithError("the composite's vertices differ from the loop's");
    } else {
        double compositeSeconds = 0.0, loopSeconds = 0.0;
        updateSeconds = recordSeconds = fillSeconds = 0.0;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            compositeFrame();
            const Clock::time_point middle = Clock::now();
            compositeSeconds += std::chrono::duration<double>(middle - start).count();
            state.PauseTiming();
            finishFrame();
            state.ResumeTiming();
            const Clock::time_point loopStart = Clock::now();
            auto* target = static_cast<CompositeVertex*>(renderer.buffer(0)->bufferContents(0));
            scene->writeFrameVertices(target);
            benchmark::DoNotOptimize(target);
            loopSeconds += std::chrono::duration<double>(Clock::now() - loopStart).count();
        }
        const double n = double(state.iterations());
        state.counters["composite_us"] = 1e6 * compositeSeconds / n;
        state.counters["update_us"] = 1e6 * updateSeconds / n;
        state.counters["record_us"] = 1e6 * recordSeconds / n;
        state.counters["fill_us"] = 1e6 * fillSeconds / n;
        state.counters["loop_us"] = 1e6 * loopSeconds / n;
        state.counters["ratio"] = loopSeconds > 0.0 ? compositeSeconds / loopSeconds : 0.0;
    }
    scene.reset();
    frame.reset();
}
BENCHMARK(BM_CompositeCpuVersusVertexLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
