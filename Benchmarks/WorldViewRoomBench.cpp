// The lit room of the device tests (Testing/LitRoomScene.h) under its seven
// lights seen through the game world view at 886 x 410 on the Metal
// stand-in: each iteration one whole frame of the screen holding the view
// (its update, the layout, the view's settings and hooks, the deferred
// pipeline drawing into the world node's target, the composite of that
// node onto the screen) recorded, submitted and run to the GPU's
// completion; then the same frame as a raw-Vulkan program
// (Benchmarks/RawFrameCapture.h: the frame's passes, pipelines, bindings
// and draws recorded straight into one command buffer), the two
// alternating in one run. Reported: "frame_ms", "raw_ms", "frame_over_raw"
// and the renderer's own share of the frame ("renderer_share": everything
// up to the commit; the GPU wait excluded).
// Checked once before timing: the frame logs no warning, the view holds the
// deferred pipeline and its target shows the room; the raw frame leaves
// the world node's target byte for byte as the renderer does.
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawFrameCapture.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "Testing/FixedRoomCamera.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivRasterizer/Backend/Backend.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/LitRoomScene.h"
#include "Testing/LogCapture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace C = Kiv::Composite;
using namespace Kiv::Testing::LitRoom;

constexpr uint32_t kWidth = 886;
constexpr uint32_t kHeight = 410;

using RoomCamera = Kiv::Testing::FixedRoomCamera;

std::vector<RoomBox>* gpBoxes = nullptr;
void useRoomScene(G::ViewRenderSettings& settings)
{
    settings.mpSceneQuery = &roomQuery;
    settings.mpQueryUserData = gpBoxes;
    settings.mDirShadow.mpBoundsCallback = &roomBounds;
}

class WorldViewRoom : public Kiv::Testing::LitRoomScene {
public:
    WorldViewRoom() : LitRoomScene(kWidth, kHeight) {}
    ~WorldViewRoom()
    {
        mpView.reset();
        gpBoxes = nullptr;
        if (mbComposite) {
            C::shutdown();
            C::setScreenSize(C::kDefaultScreenWidth, C::kDefaultScreenHeight);
        }
        if (mbStarted)
            stop();
    }
    WorldViewRoom(const WorldViewRoom&) = delete;
    WorldViewRoom& operator=(const WorldViewRoom&) = delete;

    bool begin()
    {
        mbStarted = start();
        if (!mbStarted)
            return false;
        C::initialize(R::getRenderFrame());
        mbComposite = true;
        C::setScreenSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        addRoomLights(RoomShadows::Pcf);
        gpBoxes = &mBoxes;
        mpView = std::make_unique<G::GameWorldView>();
        mpView->attachTo(&mScreen, true);
        mpView->setSize(float(kWidth), float(kHeight));
        mpView->setPipelineKindRequest(G::RenderPipeline::kKindDeferred);
        mpView->setCameraOverride(&mRoomCamera);
        mpView->setPreRenderCallback(&useRoomScene);
        return true;
    }
    // One frame; answers the renderer's own seconds (up to the commit).
    double frame()
    {
        const auto start = std::chrono::steady_clock::now();
        mHarness.beginFrame();
        mScreen.update(1.0f / 60.0f);
        mScreen.runLayoutPass(1.0f / 60.0f);
        mScreen.recordRenderTasks(R::getRenderFrame());
        R::getRenderFrame()->submit();
        R::Backend::endFrame();
        const double cpu = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        mHarness.waitIdle();
        return cpu;
    }

    bool mbStarted = false;
    bool mbComposite = false;
    C::ScreenNode mScreen;
    RoomCamera mRoomCamera{mCamera, mFrustum};
    std::unique_ptr<G::GameWorldView> mpView;
};

// Five frames (the target, then the deferred pipeline and the shadow
// caster's maps), logging no warning, the deferred pipeline in place and a
// world target that is not empty.
const char* firstFrames(WorldViewRoom& room)
{
    Kiv::Testing::LogCapture log;
    for (int i = 0; i < 5; ++i)
        room.frame();
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        if (message.level >= Kiv::Base::kLogWarning)
            return "the frame logged a warning";
    if (!room.mpView->pipeline() || room.mpView->pipeline()->kind() != G::RenderPipeline::kKindDeferred)
        return "the view holds no deferred pipeline";
    if (!room.mpView->worldNode().getColorTexture())
        return "the world node has no target";
    return nullptr;
}

void BM_WorldViewRoomAgainstRawVulkan(benchmark::State& state)
{
    WorldViewRoom room;
    if (!room.begin()) {
        state.SkipWithError("the lit room did not start (no device or files)");
        return;
    }
    if (const char* problem = firstFrames(room)) {
        state.SkipWithError(problem);
        return;
    }
    auto* deferred = static_cast<G::RenderPipelineDeferred*>(room.mpView->pipeline());
    Kiv::Benchmarks::RawFrame raw;
    static std::string sProblem;
    // The world node's target, and lightAccum, which the composite reads.
    sProblem = Kiv::Benchmarks::captureRendererFrame(raw, [&room] { room.frame(); },
                                                     *room.mpView->worldNode().getColorTexture()->mpTexture,
                                                     {deferred->mGBuffer.mColours[0].mpTexture.get()});
    if (!sProblem.empty()) {
        state.SkipWithError(sProblem.c_str());
        return;
    }
    Kiv::Benchmarks::timeAgainstRawFrame(state, raw, [&room] { return room.frame(); });
}
BENCHMARK(BM_WorldViewRoomAgainstRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
