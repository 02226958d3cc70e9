// The particle engine's frame on the Metal stand-in against the same frame
// in raw Vulkan: 512 instances of four emitters, each emitter two
// camera-facing quads (12 vertices), so the frame fills the budget of
// 24,576 vertices; the emitters take the three blend modes in turn. The
// stand-in frame is the engine's whole path: begin frame (the next stream of
// the ring opened), one draw record per instance with its vertices written,
// end frame (the stream committed), the records executed through the back
// end into a 512 x 256 target, submitted and waited for. The raw frame is
// that frame as captured (Benchmarks/RawFrameCapture.h: the same pipelines,
// bindings, vertex buffer and draws recorded straight into one command
// buffer), checked once to leave the target byte for byte as the stand-in
// does, then timed alternating with it: "frame_over_raw" is the stand-in
// frame's time over the raw one's (the goal is at most 1.3), and
// "renderer_share" the engine's own CPU time (batching and vertex writing)
// as a fraction of the stand-in frame.
#include "Benchmarks/RawFrameCapture.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleGeometryEngine.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/RenderHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Particles;
namespace R = Kiv::Rasterizer;

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 256;
constexpr uint32_t kInstances = 512;
constexpr uint32_t kEmittersPerInstance = 4;
constexpr uint32_t kParticlesPerEmitter = 2;
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class ParticleFrame {
public:
    ParticleFrame() : mHarness(kWidth, kHeight) {}
    ~ParticleFrame()
    {
        if (mbSystem) {
            for (Emitter& emitter : mEmitters)
                emitter.mParticleCount = 0; // the store goes with the system
            ParticleSystem::shutdown();
        }
        mOutput.destroy();
    }
    ParticleFrame(const ParticleFrame&) = delete;
    ParticleFrame& operator=(const ParticleFrame&) = delete;

    // False without a device, a target or particles enough.
    bool begin()
    {
        setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        if (!mHarness.ok() || !mOutput.create(kWidth, kHeight, 1, false, 0))
            return false;
        ParticleSystem::init(&mArenas, nullptr, true);
        ParticleSystem* system = ParticleSystem::getInstance();
        mbSystem = system != nullptr;
        if (!system || !system->getGeometryEngine())
            return false;
        system->setThreaded(false);
        ParticleStore& store = system->store();
        mInstances = std::vector<EffectInstance>(kInstances);
        mEmitters = std::vector<Emitter>(kInstances * kEmittersPerInstance);
        for (uint32_t i = 0; i < kInstances; ++i) {
            EffectInstance& instance = mInstances[i];
            instance.reset();
            for (uint32_t e = 0; e < kEmittersPerInstance; ++e) {
                const uint32_t n = i * kEmittersPerInstance + e;
                Emitter& emitter = mEmitters[n];
                emitter.reset();
                // A camera-facing quad in world space, blend modes 0, 1, 2 in turn.
                emitter.mRenderFlags =
                    (emitter.mRenderFlags & Emitter::kSegmentMask) | (n % 3) << Emitter::kBlendShift;
                emitter.mParticleCount = store.take(emitter.mParticles, kParticlesPerEmitter);
                if (emitter.mParticleCount != kParticlesPerEmitter)
                    return false;
                for (uint32_t p = 0; p < kParticlesPerEmitter; ++p) {
                    const uint16_t index = emitter.mParticles[p];
                    const float f = float(n * kParticlesPerEmitter + p);
                    const float position[3] = {0.9f * std::sin(f * 0.37f), 0.9f * std::cos(f * 0.23f), 0.0f};
                    std::memcpy(store.mRenderPosition[index], position, sizeof position);
                    store.mRenderSize[index][0] = 0.04f + 0.01f * float(n % 5);
                    store.mRenderSize[index][1] = 0.06f;
                    store.mRotation[index] = f * 3.0f;
                    const float colour[4] = {0.2f + 0.1f * float(n % 7), 0.5f, 0.9f - 0.1f * float(n % 5), 0.6f};
                    std::memcpy(store.mColour[index], colour, sizeof colour);
                }
                instance.addEmitter(&emitter);
            }
        }
        return true;
    }

    // One frame to the GPU's completion; answers the engine's own seconds
    // (begin frame, the draw records with their vertices, end frame).
    double frame()
    {
        ParticleGeometryEngine* engine = ParticleSystem::getInstance()->getGeometryEngine();
        mHarness.beginFrame();
        R::PassDescription pass = {};
        pass.mColor[0] = {{0.05f, 0.05f, 0.1f, 1.0f}, R::kLoadClear, 0};
        R::Backend::beginPass(mOutput.mpTarget, &pass);
        R::Backend::setViewport(0, 0, int32_t(kWidth), int32_t(kHeight));
        R::Backend::setScissor(0, 0, int32_t(kWidth), int32_t(kHeight));
        R::Backend::setRenderState(R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue |
                                       R::kStateWriteAlpha | uint64_t(R::kCompareAlways) << R::kStateDepthCompareShift |
                                       uint64_t(R::kCompareAlways) << R::kStateStencilCompareShift,
                                   0);
        for (uint32_t kind = 0; kind < 3; ++kind)
            R::Backend::setMatrix(kind, kIdentity);
        const double start = seconds();
        engine->beginFrame();
        R::DrawList list;
        mRecords.clear();
        for (EffectInstance& instance : mInstances)
            mRecords.push_back(engine->drawInstance(&instance, kIdentity, nullptr, 0, list));
        engine->endFrame();
        const double engineSeconds = seconds() - start;
        for (ParticleDrawRecord* record : mRecords)
            if (record)
                record->execute();
        R::Backend::endFrame();
        mHarness.waitIdle();
        mArenas.resetHalves();
        return engineSeconds;
    }

    // Every instance drawn, the budget filled exactly.
    bool filledTheBudget() const
    {
        const ParticleGeometryEngine* engine = ParticleSystem::getInstance()->getGeometryEngine();
        for (const ParticleDrawRecord* record : mRecords)
            if (!record)
                return false;
        return engine->verticesUsed() == ParticleGeometryEngine::kVertexBudget &&
               engine->drawnThisFrame() == kInstances;
    }

    Kiv::Platform::MTLTexture& output() { return *mOutput.mpColor->mpTexture; }

private:
    Kiv::Testing::RenderHarness mHarness;
    R::FrameArenas mArenas;
    R::OffscreenTarget mOutput;
    std::vector<EffectInstance> mInstances;
    std::vector<Emitter> mEmitters;
    std::vector<ParticleDrawRecord*> mRecords;
    bool mbSystem = false;
};

void BM_ParticleFrameAgainstRawVulkan(benchmark::State& state)
{
    ParticleFrame frame;
    if (!frame.begin()) {
        state.SkipWithError("the particle frame did not start (no device, target or particles)");
        return;
    }
    // The first frames build the pipeline states.
    for (int i = 0; i < 4; ++i)
        frame.frame();
    if (!frame.filledTheBudget()) {
        state.SkipWithError("the frame did not draw every instance within the budget");
        return;
    }
    Kiv::Benchmarks::RawFrame raw;
    static std::string sProblem;
    sProblem = Kiv::Benchmarks::captureRendererFrame(raw, [&frame] { frame.frame(); }, frame.output());
    if (!sProblem.empty()) {
        state.SkipWithError(sProblem.c_str());
        return;
    }
    Kiv::Benchmarks::timeAgainstRawFrame(state, raw, [&frame] { return frame.frame(); });
}
BENCHMARK(BM_ParticleFrameAgainstRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
