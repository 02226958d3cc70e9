// The deferred pipeline's frame at 886 x 410 on the Metal stand-in over the
// lit room of the device tests (Testing/LitRoomScene.h), recorded, submitted
// and run each iteration; reported: the whole frame to the GPU's completion
// ("frame_ms") and the renderer's own share of it ("renderer_share": the
// light query, shadow casters, recording, deferred evaluation, sorting and
// back-end calls up to the commit; the GPU wait excluded).
// - BM_DeferredRoomLit: the room with a PCF sun, its point, spot and ambient
//   lights and 121 more point lights over the floor, 128 lights in all.
// - BM_DeferredRoomOpaques: the room's floor and 4,095 more boxes under the
//   room's seven lights (the sun with its PCF shadow map).
// Checked once before timing: the frame shows the lit floor (or the boxes)
// and logs no warning.
// The ...AgainstRawVulkan forms time the same frames against their
// raw-Vulkan form (Benchmarks/RawFrameCapture.h: the frame's passes,
// pipelines, bindings and draws recorded straight into one command buffer),
// the two alternating in one run, after the raw frame was checked once to
// leave the output byte for byte as the renderer does; the third of them,
// BM_DeferredEmissiveRoomAgainstRawVulkan, is the emissive room
// (Testing/EmissiveRoomScene.h: no lights, its pane and glow) with the
// floor and 4,094 more boxes (with the pane the 4,096 sources the scene
// query holds); the fourth, BM_DeferredMeshRoomAgainstRawVulkan,
// the room built from mesh records (Testing/LitMeshRoomScene.h: the static
// mesh engine) under its seven lights with 64 bars of 36 bones skinned on
// the GPU by the skinned mesh engine, the records built over the worker
// pool.
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawFrameCapture.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "Testing/EmissiveRoomScene.h"
#include "Testing/LitMeshRoomScene.h"
#include "Testing/LitRoomScene.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/LogCapture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

namespace R = Kiv::Rasterizer;
using namespace Kiv::Testing::LitRoom;

constexpr uint32_t kWidth = 886;
constexpr uint32_t kHeight = 410;
constexpr uint32_t kLights = 128;
constexpr uint32_t kOpaques = 4096;
constexpr uint32_t kBars = 64;
constexpr uint32_t kPoolThreads = 8;

class DeferredRoom : public Kiv::Testing::LitRoomScene {
public:
    DeferredRoom() : LitRoomScene(kWidth, kHeight) {}
    ~DeferredRoom()
    {
        if (mpMeshRoom)
            mpMeshRoom->releaseMeshes();
        if (mbStarted)
            stop();
        if (mpEmissive)
            mpEmissive->release();
        if (mpMeshRoom)
            mpMeshRoom->freeMaterials();
        if (mbWorkers)
            Kiv::Base::shutdownDispatch();
    }
    DeferredRoom(const DeferredRoom&) = delete;
    DeferredRoom& operator=(const DeferredRoom&) = delete;

    // With workers, the worker pool first (the mesh engines build their
    // records in its jobs).
    bool begin(bool workers = false)
    {
        if (workers) {
            mbWorkers = Kiv::Base::initDispatch(kPoolThreads, 1024, nullptr);
            if (!mbWorkers)
                return false;
        }
        mbStarted = start();
        return mbStarted;
    }
    // The room's seven lights and point lights on an 11 x 11 grid over the
    // floor up to the count.
    void addLights(uint32_t count)
    {
        addRoomLights(RoomShadows::Pcf);
        for (uint32_t i = 0; mLights.size() < count; ++i) {
            const float position[3] = {-5.0f + float(i % 11), 0.4f + 0.05f * float(i % 3), -4.5f + 0.9f * float(i / 11)};
            addPoint(position, {0.2f + 0.07f * float(i % 5), 0.3f, 0.9f - 0.06f * float(i % 7)}, 0.3f, 1.5f, 2, 0.1f);
        }
    }
    // The floor and small boxes on a grid over it up to the count.
    void addOpaques(uint32_t count)
    {
        mBoxes.resize(1);
        const uint32_t side = 64;
        for (uint32_t i = 0; mBoxes.size() < count; ++i) {
            RoomBox box;
            box.mHead.mpEngine = mpEngine.get();
            const float x = -5.8f + 11.6f * float(i % side) / float(side);
            const float z = -4.8f + 9.6f * float(i / side) / float(side);
            const float lower[3] = {x, 0.0f, z};
            const float upper[3] = {x + 0.1f, 0.1f + 0.02f * float(i % 5), z + 0.1f};
            for (int k = 0; k < 3; ++k) {
                box.mMin[k] = lower[k];
                box.mMax[k] = upper[k];
            }
            box.mAlbedo[0] = 0.3f + 0.1f * float(i % 7);
            box.mAlbedo[1] = 0.5f;
            box.mAlbedo[2] = 0.2f + 0.1f * float(i % 5);
            mBoxes.push_back(box);
        }
    }
    // One frame; answers the renderer's own seconds (up to the commit).
    double frame()
    {
        const auto start = std::chrono::steady_clock::now();
        mHarness.beginFrame();
        R::CommandList* list = R::getRenderFrame()->newCommandList(false);
        mPipeline.render(*list, mSettings, mOutputPass, mCamera, nullptr, 0.0f);
        R::getRenderFrame()->submit();
        R::Backend::endFrame();
        const double cpu = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        mHarness.waitIdle();
        return cpu;
    }

    // The emissive room's materials, when the room is drawn as that.
    bool makeEmissive()
    {
        mpEmissive = std::make_unique<Kiv::Testing::LitRoom::EmissiveRoom>();
        return mpEmissive->install(*this);
    }

    // The room's boxes as mesh records with count skinned bars.
    bool makeMeshRoom(uint32_t bars)
    {
        mpMeshRoom = std::make_unique<Kiv::Testing::LitRoom::LitMeshRoom>();
        return mpMeshRoom->install(*this) && mpMeshRoom->addSkinnedBars(bars);
    }

    bool mbStarted = false;
    bool mbWorkers = false;
    std::unique_ptr<Kiv::Testing::LitRoom::EmissiveRoom> mpEmissive;
    std::unique_ptr<Kiv::Testing::LitRoom::LitMeshRoom> mpMeshRoom;
};

// Three frames (the first makes the shadow caster), then the image: how
// many pixels differ from the clear colour and are not grey.
const char* firstFrames(DeferredRoom& room, uint32_t& coloured)
{
    Kiv::Testing::LogCapture log;
    const Kiv::Testing::RgbaImage image = room.renderRoom(3);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        if (message.level >= Kiv::Base::kLogWarning)
            return "the frame logged a warning";
    coloured = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const int r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2];
        coloured += (std::abs(r - g) > 12 || std::abs(g - b) > 12) ? 1u : 0u;
    }
    return nullptr;
}

template <bool kLit> void runRoom(benchmark::State& state)
{
    DeferredRoom room;
    if (!room.begin()) {
        state.SkipWithError("the lit room did not start (no device or files)");
        return;
    }
    if (kLit) {
        room.addLights(kLights);
    } else {
        room.addRoomLights(RoomShadows::Pcf);
        room.addOpaques(kOpaques);
    }
    uint32_t coloured = 0;
    if (const char* problem = firstFrames(room, coloured)) {
        state.SkipWithError(problem);
        return;
    }
    // Coloured lights over the floor, or coloured boxes, cover a good part
    // of the view.
    if (coloured < kWidth * kHeight / 20) {
        state.SkipWithError("the frame does not show the room");
        return;
    }
    double renderer = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        renderer += room.frame();
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double n = double(state.iterations());
    state.counters["frame_ms"] = 1e3 * whole / n;
    state.counters["renderer_ms"] = 1e3 * renderer / n;
    state.counters["renderer_share"] = whole > 0.0 ? renderer / whole : 0.0;
}

void BM_DeferredRoomLit(benchmark::State& state) { runRoom<true>(state); }
void BM_DeferredRoomOpaques(benchmark::State& state) { runRoom<false>(state); }
BENCHMARK(BM_DeferredRoomLit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeferredRoomOpaques)->Unit(benchmark::kMillisecond)->UseRealTime();

enum class RoomKind { Lit, Opaques, Emissive, Meshes };

template <RoomKind kKind> void runRoomAgainstRaw(benchmark::State& state)
{
    DeferredRoom room;
    if (!room.begin(kKind == RoomKind::Meshes) || (kKind == RoomKind::Emissive && !room.makeEmissive())) {
        state.SkipWithError("the lit room did not start (no device or files)");
        return;
    }
    if (kKind == RoomKind::Meshes) {
        room.addRoomLights(RoomShadows::Pcf);
        if (!room.makeMeshRoom(kBars)) {
            static std::string sWhy;
            sWhy = "the mesh room cannot be made: " + room.mpMeshRoom->why();
            state.SkipWithError(sWhy.c_str());
            return;
        }
    } else if (kKind == RoomKind::Lit) {
        room.addLights(kLights);
    } else {
        if (kKind == RoomKind::Opaques)
            room.addRoomLights(RoomShadows::Pcf);
        // The emissive room's query answers its pane with the opaques: one
        // box fewer keeps the pane within the 4,096 scene sources.
        room.addOpaques(kKind == RoomKind::Emissive ? kOpaques - 1 : kOpaques);
    }
    uint32_t coloured = 0;
    if (const char* problem = firstFrames(room, coloured)) {
        state.SkipWithError(problem);
        return;
    }
    Kiv::Benchmarks::RawFrame raw;
    static std::string sProblem;
    // The output, and lightAccum, which the composite reads.
    sProblem = Kiv::Benchmarks::captureRendererFrame(raw, [&room] { room.frame(); }, *room.mOutput.mpColor->mpTexture,
                                                     {room.mPipeline.mGBuffer.mColours[0].mpTexture.get()});
    if (!sProblem.empty()) {
        state.SkipWithError(sProblem.c_str());
        return;
    }
    Kiv::Benchmarks::timeAgainstRawFrame(state, raw, [&room] { return room.frame(); });
}

void BM_DeferredRoomLitAgainstRawVulkan(benchmark::State& state) { runRoomAgainstRaw<RoomKind::Lit>(state); }
void BM_DeferredRoomOpaquesAgainstRawVulkan(benchmark::State& state)
{
    runRoomAgainstRaw<RoomKind::Opaques>(state);
}
void BM_DeferredEmissiveRoomAgainstRawVulkan(benchmark::State& state)
{
    runRoomAgainstRaw<RoomKind::Emissive>(state);
}
void BM_DeferredMeshRoomAgainstRawVulkan(benchmark::State& state)
{
    runRoomAgainstRaw<RoomKind::Meshes>(state);
}
BENCHMARK(BM_DeferredRoomLitAgainstRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeferredRoomOpaquesAgainstRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeferredEmissiveRoomAgainstRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeferredMeshRoomAgainstRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
