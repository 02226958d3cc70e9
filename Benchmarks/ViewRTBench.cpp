// Render-target view nodes on the CPU: 50 nodes of 20 drawables each,
// recorded and filled once per frame (the recording walk, the groups and
// tasks, the quad renderer's vertices), against the same 1,000 drawables
// under 50 plain view nodes with passes of their own. Both sides run on
// the recording back end (host memory, no device). Before timing, both
// frames are checked to hold the same drawables' quads (the render-target
// side adds one quad per node, the quad that shows its texture). The
// ratio is reported as a counter.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Render/ViewRTNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "Testing/CompositeFrame.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RecordingBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kViews = 50;
constexpr uint32_t kDrawablesPerView = 20;
constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;

using QuadBytes = std::array<uint8_t, kQuadVertices * sizeof(CompositeVertex)>;

// A screen with kViews views of type T (each 100 x 60 on a grid) holding
// kDrawablesPerView quads.
template <typename T>
struct ViewScene {
    explicit ViewScene(bool ownPass)
    {
        setScreenSize(kWidth, kHeight);
        setDesignSize(kWidth, kHeight);
        mScreen.setSize(kWidth, kHeight);
        mScreen.setOwnPass(true);
        for (uint32_t v = 0; v < kViews; ++v) {
            auto view = std::make_unique<T>();
            view->mPosition = {float(v % 10) * 120.0f, float(v / 10) * 80.0f};
            view->setSize(100.0f, 60.0f);
            view->setOwnPass(ownPass);
            view->attachTo(&mScreen, true);
            for (uint32_t d = 0; d < kDrawablesPerView; ++d) {
                const uint32_t shade = (v * 31 + d * 7) % 256;
                auto quad = std::make_unique<Kiv::Testing::QuadDrawable>(
                    float(d % 5) * 20.0f, float(d / 5) * 15.0f, 18.0f, 13.0f, shade | (255u - shade) << 8 | 255u << 24);
                quad->mpTexture = Kiv::Testing::builtinTexture(0);
                quad->mTextureCount = 1;
                quad->attachTo(view.get(), true);
                mQuads.push_back(std::move(quad));
            }
            mViews.push_back(std::move(view));
        }
        // Sizes the targets and makes the render-target nodes' resources.
        mScreen.runLayoutPass(0.0f);
    }
    ~ViewScene()
    {
        for (auto& quad : mQuads)
            quad->detach(false, false);
        for (auto& view : mViews)
            view->detach(false, false);
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    }

    ScreenNode mScreen;
    std::vector<std::unique_ptr<T>> mViews;
    std::vector<std::unique_ptr<Kiv::Testing::QuadDrawable>> mQuads;
};

// The quads the renderer wrote for the last prepared frame, sorted.
std::vector<QuadBytes> writtenQuads(QuadRenderer& renderer)
{
    const auto* bytes = static_cast<const uint8_t*>(renderer.buffer(renderer.bufferIndex())->bufferContents(0));
    std::vector<QuadBytes> quads(renderer.verticesUsed() / kQuadVertices);
    for (size_t i = 0; i < quads.size(); ++i)
        std::memcpy(quads[i].data(), bytes + i * sizeof(QuadBytes), sizeof(QuadBytes));
    std::sort(quads.begin(), quads.end());
    return quads;
}

void BM_ViewRTCpuVersusOwnPassViews(benchmark::State& state)
{
    Kiv::Testing::RecordingBackend backend;
    auto frame = std::make_unique<Kiv::Testing::CompositeFrame>();
    QuadRenderer& renderer = frame->renderer();
    const auto recordFrame = [&](ScreenNode& screen) {
        screen.recordRenderTasks(&frame->frame());
        frame->frame().prepare();
    };
    const auto finishFrame = [&] {
        frame->frame().execute();
        backend.clear();
    };

    bool same = false;
    {
        ViewScene<ViewRTNode> targets(false);
        recordFrame(targets.mScreen);
        const std::vector<QuadBytes> withTargets = writtenQuads(renderer);
        finishFrame();
        ViewScene<ViewNode> views(true);
        recordFrame(views.mScreen);
        const std::vector<QuadBytes> withViews = writtenQuads(renderer);
        finishFrame();
        same = withViews.size() == kViews * kDrawablesPerView &&
               withTargets.size() == withViews.size() + kViews &&
               std::includes(withTargets.begin(), withTargets.end(), withViews.begin(), withViews.end());
    }
    if (!same) {
        state.SkipWithError("the render-target frame does not hold the view frame's quads");
        frame.reset();
        return;
    }
    ViewScene<ViewRTNode> targets(false);
    ViewScene<ViewNode> views(true);
    double targetSeconds = 0.0, viewSeconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        recordFrame(targets.mScreen);
        targetSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        finishFrame();
        state.ResumeTiming();
        const Clock::time_point middle = Clock::now();
        recordFrame(views.mScreen);
        viewSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
        state.PauseTiming();
        finishFrame();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["targets_us"] = 1e6 * targetSeconds / n;
    state.counters["views_us"] = 1e6 * viewSeconds / n;
    state.counters["ratio"] = viewSeconds > 0.0 ? targetSeconds / viewSeconds : 0.0;
}
BENCHMARK(BM_ViewRTCpuVersusOwnPassViews)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
