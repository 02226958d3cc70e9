// One mesh view inside a screen of the scene graph on the Metal stand-in:
// a 384 x 384 view of the mesh room's skinned bar (its skeleton read from a
// skeleton file, skinned on the GPU into the G-buffer), lit by one
// directional and one omni light of the view's own, with the fixture sparks
// effect over it, drawn by the view's deferred pipeline into its target and
// composed onto a 512 x 384 screen. Each iteration one whole frame (the
// particle update, the screen's update and layout, the view's recording,
// submission and the GPU's completion), then the same frame as a raw-Vulkan
// program (Benchmarks/RawFrameCapture.h: the frame's passes, pipelines,
// bindings and draws recorded straight into one command buffer), the two
// alternating in one run. Reported: "frame_ms", "raw_ms", "frame_over_raw",
// and the view's own CPU time per frame ("renderer_ms": everything up to
// the commit) with its share of the frame, also printed once.
// Checked once before timing: the frames log no warning, the bar is
// loaded, particles are alive and the view is drawn every frame; the raw
// frame leaves the view's target byte for byte as the renderer does.
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawFrameCapture.h"
#include "Client/Views/HUD/MeshView.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivVFS/UrlText.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/LitMeshRoomScene.h"
#include "Testing/LogCapture.h"
#include "Testing/SkeletonWriter.h"
#include "Testing/SourceTree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace P = Kiv::Particles;
namespace R = Kiv::Rasterizer;
using namespace Kiv::Testing::LitRoom;
using Kiv::Solvane::MeshView;
using Kiv::Testing::kMeshRoomBar;
using Kiv::Testing::kMeshRoomBoneLength;
using Kiv::Testing::kMeshRoomBones;

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 384;
constexpr float kViewSide = 384.0f;
constexpr char kSkeletonUrl[] = "build://Skeletons/MeshViewBar.skel";

class MeshViewRoom : public Kiv::Testing::LitRoomScene {
public:
    MeshViewRoom() : LitRoomScene(kWidth, kHeight) {}
    ~MeshViewRoom()
    {
        mpView.reset();
        P::ParticleSystem::shutdown();
        mMeshes.releaseMeshes();
        if (mbComposite) {
            C::shutdown();
            C::setScreenSize(C::kDefaultScreenWidth, C::kDefaultScreenHeight);
        }
        if (mbStarted)
            stop();
        mMeshes.freeMaterials();
    }
    MeshViewRoom(const MeshViewRoom&) = delete;
    MeshViewRoom& operator=(const MeshViewRoom&) = delete;

    const char* begin()
    {
        mbStarted = start();
        if (!mbStarted)
            return "the room did not start (no device or files)";
        C::initialize(R::getRenderFrame());
        mbComposite = true;
        C::setScreenSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        if (!mMeshes.install(*this) || !mMeshes.addSkinnedBars(1))
            return "the mesh room's meshes did not load";
        // The bar's chain of bones as a skeleton file.
        const std::vector<std::vector<float>> offsets(kMeshRoomBones,
                                                      std::vector<float>{kMeshRoomBoneLength, 0.0f, 0.0f});
        const std::string rig = Kiv::Testing::skeletonFile(Kiv::Testing::skeletonChain(offsets));
        Kiv::Base::String hashed;
        if (!Kiv::VFS::hashedPath(kSkeletonUrl, hashed))
            return "no hashed skeleton path";
        const std::string path = hashed.c_str();
        mpDevice->putFile(path.substr(path.find("://") + 3), std::vector<uint8_t>(rig.begin(), rig.end()));
        P::ParticleSystem::init(R::getRenderFrame()->arenas(), nullptr, true);
        std::ifstream in(Kiv::Testing::sourcePath("Testing/Effects/MeshViewSparks.fx.json"), std::ios::binary);
        if (!Kiv::Testing::registerFakeEffectSource(
                "sparks", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())))
            return "the sparks effect did not compile";

        mpView = std::make_unique<MeshView>();
        mpView->attachTo(&mScreen, true);
        mpView->setSize(kViewSide, kViewSide);
        mpView->setPosition({64.0f, 0.0f});
        mpView->setClearColor(0.08f, 0.1f, 0.2f, 1.0f);
        mpView->setCamera({1.8f, 1.2f, 3.0f}, {1.8f, 0.2f, 0.0f}, {0.0f, 1.0f, 0.0f});
        mpView->setPivotOffset({1.8f, 0.0f, 0.0f});
        Kiv::Solvane::MeshViewMesh* bar = mpView->addSkinnedMesh(kMeshRoomBar, kSkeletonUrl);
        if (!bar->mBinding.loadedData() || !bar->mpSkeleton || bar->mpSkeleton->mBoneCount != kMeshRoomBones)
            return "the view's bar or its skeleton did not load";
        mpView->addDirectionalLight({-0.5f, -1.0f, -0.6f}, {1.0f, 0.95f, 0.9f}, 0.9f);
        mpView->addOmniLight({2.5f, 1.0f, 1.2f}, {0.3f, 0.5f, 1.0f});
        Kiv::Solvane::MeshViewEffect* sparks = mpView->addParticleEffect("sparks");
        if (!sparks)
            return "the view made no effect";
        mpView->setEffectTransform(sparks, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.8f, 0.6f, 0, 1}});
        sparks->mpInstance->start();
        return nullptr;
    }

    // One frame; answers the view's CPU seconds (up to the commit).
    double frame()
    {
        const auto start = std::chrono::steady_clock::now();
        mHarness.beginFrame();
        P::ParticleSystem::getInstance()->update(nullptr, 1.0f / 60.0f, 1.0f / 60.0f);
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
    LitMeshRoom mMeshes;
    C::ScreenNode mScreen;
    std::unique_ptr<MeshView> mpView;
};

const char* firstFrames(MeshViewRoom& room)
{
    Kiv::Testing::LogCapture log;
    const uint32_t before = room.mpView->renderedFrames();
    for (int i = 0; i < 5; ++i)
        room.frame();
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        if (message.level >= Kiv::Base::kLogWarning)
            return "the frame logged a warning";
    if (room.mpView->liveParticles() == 0)
        return "no particle is alive";
    if (room.mpView->renderedFrames() - before != 5)
        return "the view was not drawn every frame";
    if (!room.mpView->getColorTexture())
        return "the view has no target";
    return nullptr;
}

void BM_MeshViewAgainstRawVulkan(benchmark::State& state)
{
    MeshViewRoom room;
    if (const char* problem = room.begin()) {
        state.SkipWithError(problem);
        return;
    }
    if (const char* problem = firstFrames(room)) {
        state.SkipWithError(problem);
        return;
    }
    Kiv::Benchmarks::RawFrame raw;
    static std::string sProblem;
    // The view's target, and lightAccum, which the composite reads.
    sProblem = Kiv::Benchmarks::captureRendererFrame(raw, [&room] { room.frame(); },
                                                     *room.mpView->getColorTexture()->mpTexture,
                                                     {room.mpView->pipeline()->mGBuffer.mColours[0].mpTexture.get()});
    if (!sProblem.empty()) {
        state.SkipWithError(sProblem.c_str());
        return;
    }
    Kiv::Benchmarks::timeAgainstRawFrame(state, raw, [&room] { return room.frame(); });
    const auto& counters = state.counters;
    if (counters.count("renderer_ms"))
        std::printf("MeshView: the view's CPU time per frame %.3f ms\n", double(counters.at("renderer_ms").value));
}
BENCHMARK(BM_MeshViewAgainstRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
