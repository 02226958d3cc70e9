// The shipped hero drawn on the device in three poses of its animation
// graph: the heroes' skinned stand-in mesh with its own material, on the
// hero skeleton, posed by the hero graph built from the shipped hero
// animation definition over the shipped clips, all read from the data this
// build packed. The graph runs at 60 frames a second with its parameters
// written as the controller writes them: the hero spawns and stands until
// frame 120 (idle), runs until frame 180 (run), and falls until frame 220
// (death). Each pose goes through the skinned engine (skinned on the GPU)
// and the forward pass into a 256 x 256 target, and is compared with its
// golden (Testing/Golden/meshes/hero-*.png, written instead with
// KIV_WRITE_GOLDENS), byte for byte in the runs that fix the rasteriser's
// thread count.
#include "Client/Components/CHeroAnimGraphController.h"
#include "Client/Components/HeroAnimGraph.h"
#include "Client/Components/HeroAnimTypes.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/Stores/AnimStore.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivRTTI/Data/DecodeSlot.h"
#include "KivRasterizer/Animation/AnimClipInstance.h"
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Animation/AnimStateMachine.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivRasterizer/Meshes/MeshSource.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/ForwardProgram.h"
#include "Testing/ImageGolden.h"
#include "Testing/LogCapture.h"
#include "Testing/OnDemandMeshLoader.h"
#include "Testing/RenderHarness.h"
#include "Testing/ShippedClips.h"
#include "Testing/ShippedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace H = Kiv::Solvane::HeroAnimGraph;
namespace R = Kiv::Rasterizer;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::RgbaImage;

constexpr uint32_t kSize = 256;
constexpr float kDelta = 1.0f / 60.0f;
constexpr char kMesh[] = "build://Meshes/Actor_HeroSkinned.mesh";
constexpr char kMaterial[] = "build://Materials/Actor_HeroSkinned.material";
constexpr char kSkeleton[] = "build://Skeletons/Hero.skeleton";
constexpr char kDefinition[] = "build://Definitions/HeroAnimation.def";
constexpr float kClear[3] = {0.1f, 0.1f, 0.15f};

const char* const kStateNames[] = {"START",     "FROM_RUN",  "IDLE",          "FROM_RUN_BRUSH", "BRUSH_IDLE",
                                   "FROM_IDLE", "RUN",       "TURN_LEFT",     "TURN_RIGHT",     "TURN_BACK",
                                   "FAST_TURN", "FROM_IDLE_BRUSH", "RUN_BRUSH", "SPAWN",        "MOVEMENT",
                                   "SCRIPTED_ANIM", "DEAD"};

class HeroSource : public R::MeshSource {
public:
    R::MeshBinding* getMeshBinding() override { return &mBinding; }
    const float* getWorldTransform() override { return mWorld; }
    R::MeshBinding mBinding;
    float mWorld[16] = {};
};

class HeroPoseGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        ASSERT_TRUE(Kiv::Testing::loadShippedDocument(kDefinition, mDefinitions.pool));
        const Kiv::RTTI::TypeInfo* type = nullptr;
        mpTuning = static_cast<const Kiv::Solvane::HeroAnimGraphTuning*>(
            mDefinitions.pool.find(hashFnv1a("HeroAnimation"), &type));
        ASSERT_NE(mpTuning, nullptr);
        ASSERT_EQ(type, &Kiv::Solvane::gHeroAnimGraphTuningType.value);
        ASSERT_TRUE(Kiv::Base::initDispatch(4, 1024, nullptr));
        ASSERT_EQ(R::initRenderThread(&mArenas), 1);
        R::initFrontEnd(0);
        mbFrontEnd = true;
        ASSERT_NE(R::createMeshRendering(&mArenas, nullptr), nullptr);
        mbMeshes = true;
        R::AnimationManager::create();
        R::AnimationManager::getInstance()->setLoader(&mClips);
        buildMaterial();
        loadMesh();
    }
    void TearDown() override
    {
        mpGraph.reset();
        if (R::AnimationManager* animations = R::AnimationManager::getInstance()) {
            animations->clearLoader();
            R::AnimationManager::destroy();
        }
        if (mbMeshes) {
            R::releaseMesh(mSource.mBinding);
            R::getMeshManager()->detachLoader();
            R::destroyMeshRendering();
        }
        Kiv::Testing::freeShaderPrograms(mRecord);
        if (mbFrontEnd) {
            R::shutdownFrontEnd();
            R::shutdownRenderThread();
        }
        if (Kiv::Base::isDispatchEnabled())
            Kiv::Base::shutdownDispatch();
        Kiv::Testing::unmountShippedData();
    }

    // The heroes' shipped material, built as the shader list builds it.
    void buildMaterial()
    {
        const std::string payload = Kiv::Testing::shippedRecordPayload(kMaterial);
        ASSERT_FALSE(payload.empty()) << kMaterial;
        R::ParsedShader parsed;
        R::parseShaderData(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(),
                           R::shaderSectionId(R::getBackendKind()), kMaterial, parsed);
        R::buildShader(parsed, &mRecord);
        mMaterial.mpRecord = &mRecord;
    }

    // The shipped mesh, asked for by name and decoded and uploaded as the
    // loading chain does, every part in the heroes' material.
    void loadMesh()
    {
        R::MeshManager* meshes = R::getMeshManager();
        meshes->setLoader(&mLoader);
        R::acquireMesh(mSource.mBinding, kMesh, nullptr);
        ASSERT_EQ(mLoader.mLoads.size(), 1u);
        const std::string payload = Kiv::Testing::shippedRecordPayload(kMesh);
        ASSERT_FALSE(payload.empty()) << kMesh;
        R::MeshDecodeContext context;
        const char* reason = nullptr;
        ASSERT_TRUE(R::decodeMeshData(reinterpret_cast<const uint8_t*>(payload.data()), uint32_t(payload.size()),
                                      *meshes, context, &reason))
            << (reason ? reason : "");
        ASSERT_TRUE(R::uploadMeshBuffers(context));
        for (R::SubMesh* part = context.mpData->mpFirstSubMesh; part; part = part->mpNext)
            part->mpMaterial = &mMaterial;
        mLoader.mLoads[0].mpEntry->mpData = context.mpData;
        mLoader.finishAll(*meshes);
        ASSERT_NE(mSource.mBinding.loadedData(), nullptr);
        mSource.mpEngine = R::getSkinnedMeshEngine();
    }

    // The hero graph over the shipped definition and skeleton, its pose the
    // mesh's.
    void buildGraph()
    {
        mpGraph = std::make_unique<Kiv::Gameplay::CAnimGraph>();
        mpGraph->build(kSkeleton, reinterpret_cast<const Kiv::Gameplay::AnimGraphTuning*>(mpTuning),
                       hashFnv1a("HeroAnimation"), 0);
        H::build(&mController, mpGraph.get());
        mSource.mBinding.mpPose = &mpGraph->mList;
    }

    // The machine's current state by name.
    std::string state(const char* machineName) const
    {
        auto* machine = static_cast<R::AnimStateMachineNode*>(mpGraph->findNode(hashFnv1a(machineName)));
        if (!machine || machine->currentState() < 0)
            return "-";
        const uint32_t hash = machine->states()[size_t(machine->currentState())].mNameHash;
        for (const char* name : kStateNames)
            if (hashFnv1a(name) == hash)
                return name;
        return "?";
    }

    // The clip resource the machine's current state plays.
    const R::AnimClipResource* playing(const char* machineName) const
    {
        auto* machine = static_cast<R::AnimStateMachineNode*>(mpGraph->findNode(hashFnv1a(machineName)));
        const int32_t current = machine ? machine->currentState() : -1;
        R::AnimNode* node = current >= 0 ? machine->states()[size_t(current)].mpNode : nullptr;
        const R::AnimClipInstance* clip = node ? node->currentInstance() : nullptr;
        return clip ? clip->mpResource : nullptr;
    }
    const R::AnimClipResource* clipOf(const char* node) const
    {
        R::AnimNode* found = mpGraph->findNode(hashFnv1a(node));
        const R::AnimClipInstance* clip = found ? found->currentInstance() : nullptr;
        return clip ? clip->mpResource : nullptr;
    }

    // One world frame of the graph with the parameters the controller
    // writes for a hero standing, or running at 5 m/s, alive or not.
    void frame(bool moving, bool alive)
    {
        mMoving = moving ? mMoving + kDelta : 0.0f;
        mStanding = moving ? 0.0f : mStanding + kDelta;
        mpGraph->setBoolParameter(H::kIsAlive, alive);
        mpGraph->setParameter(H::kMovingTime, mMoving);
        mpGraph->setParameter(H::kStandingTime, mStanding);
        mpGraph->setParameter(H::kMoveSpeed, moving ? 5.0f : 0.0f);
        mpGraph->setParameter(H::kActualSpeed, moving ? 5.0f : 0.0f);
        mpGraph->update(kDelta);
        ++mFrame;
    }

    // The hero in its current pose, turned 30 degrees about its up axis and
    // seen from a little above, fitted to its mesh's bounds.
    RgbaImage draw()
    {
        const R::MeshData* data = mSource.mBinding.loadedData();
        float low[3] = {INFINITY, INFINITY, INFINITY};
        float high[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (const R::SubMesh* part = data->mpFirstSubMesh; part; part = part->mpNext) {
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], part->mBounds[a]);
                high[a] = std::max(high[a], part->mBounds[a + 3]);
            }
        }
        float extent = 0.0f;
        for (int a = 0; a < 3; ++a)
            extent = std::max(extent, high[a] - low[a]);
        // The world: a turn about y by 30 degrees and a tilt about x by 15,
        // the bounds' centre at the origin.
        const float cy = std::cos(0.5236f), sy = std::sin(0.5236f);
        const float cx = std::cos(0.2618f), sx = std::sin(0.2618f);
        const float turn[9] = {cy, sx * sy, -cx * sy, 0, cx, sx, sy, -sx * cy, cx * cy}; // columns
        float centre[3];
        for (int a = 0; a < 3; ++a)
            centre[a] = 0.5f * (low[a] + high[a]);
        float* world = mSource.mWorld;
        std::memset(world, 0, sizeof(mSource.mWorld));
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                world[c * 4 + r] = turn[c * 3 + r];
        for (int r = 0; r < 3; ++r)
            world[12 + r] = -(turn[r] * centre[0] + turn[3 + r] * centre[1] + turn[6 + r] * centre[2]);
        world[15] = 1.0f;

        R::TargetDescription description = {};
        description.mWidth = kSize;
        description.mHeight = kSize;
        description.mColorCount = 1;
        description.mColorFormats[0] = 1;
        description.mbHasDepth = 1;
        description.mDepthFormat = 21;
        R::PassTarget target(0, 0, uint16_t(kSize), uint16_t(kSize));
        target.mpTarget = R::getPooledRenderTarget(description);
        // Orthographic, looking down -z: the view wider than the mesh's
        // largest extent (a running or falling hero reaches past its
        // bounds), depth over twice that.
        const float half = 0.7f * extent;
        R::RenderCamera camera;
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float projection[16] = {1.0f / half, 0, 0, 0, 0, 1.0f / half, 0, 0, 0, 0, -0.5f / extent, 0, 0, 0, 0, 1};
        std::memcpy(camera.mView, identity, sizeof(identity));
        std::memcpy(camera.mInverseView, identity, sizeof(identity));
        std::memcpy(camera.mProjection, projection, sizeof(projection));
        R::GeometryItem* items[1] = {&mSource};
        return mHarness.drawForward("hero", items, 1, target, camera, kClear);
    }

    Kiv::Testing::RenderHarness mHarness{kSize, kSize};
    Kiv::Testing::PrivateDefinitionPool mDefinitions{64 * 1024};
    const Kiv::Solvane::HeroAnimGraphTuning* mpTuning = nullptr;
    R::FrameArenas mArenas;
    Kiv::Testing::ShippedClips mClips;
    Kiv::Testing::OnDemandMeshLoader mLoader;
    R::ShaderRecord mRecord;
    R::ShaderHandle mMaterial;
    HeroSource mSource;
    std::unique_ptr<Kiv::Gameplay::CAnimGraph> mpGraph;
    Kiv::Gameplay::CHeroAnimGraphController mController;
    float mMoving = 0.0f;
    float mStanding = 0.0f;
    uint32_t mFrame = 0;
    bool mbFrontEnd = false;
    bool mbMeshes = false;
};

// The pixels that are not the clear colour.
uint32_t covered(const RgbaImage& image)
{
    uint32_t count = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        bool clear = true;
        for (int c = 0; c < 3; ++c)
            clear = clear && std::abs(int(image.rgba[i + size_t(c)]) - int(std::lround(kClear[c] * 255.0f))) <= 2;
        count += clear ? 0u : 1u;
    }
    return count;
}

// The pixels where the two images differ by more than a step in a channel.
uint32_t differing(const RgbaImage& a, const RgbaImage& b)
{
    uint32_t count = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        bool same = true;
        for (size_t c = 0; c < 3; ++c)
            same = same && std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) <= 1;
        count += same ? 0u : 1u;
    }
    return count;
}

} // namespace

TEST_F(HeroPoseGoldenTest, TheShippedHeroStandsRunsAndFallsInItsGraphsPoses)
{
    Kiv::Testing::LogCapture log;
    buildGraph();
    ASSERT_NE(mpGraph->mList.mpSkeleton, nullptr) << "the hero skeleton did not load";
    for (const char* clip : {"idle", "run", "death"}) {
        const R::AnimClipResource* resource = clipOf(clip);
        ASSERT_NE(resource, nullptr) << clip;
        EXPECT_GT(resource->mDuration, 0.0f) << clip << "'s shipped clip did not load";
    }

    struct Pose {
        const char* mpGolden;
        uint32_t mUntil; // the frame drawn
        bool mbMoving;
        bool mbAlive;
        const char* mpTop;      // TopLevelStates then
        const char* mpMovement; // Movement, or null
        const char* mpInner;    // the Idle or Run machine, or null
        const char* mpClip;     // the node whose clip plays
    };
    const Pose poses[] = {
        {"meshes/hero-idle", 120, false, true, "MOVEMENT", "IDLE", "IDLE", "idle"},
        {"meshes/hero-run", 180, true, true, "MOVEMENT", "RUN", "RUN", "run"},
        {"meshes/hero-death", 220, false, false, "DEAD", nullptr, nullptr, "death"},
    };
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    std::vector<RgbaImage> images;
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.mpGolden);
        while (mFrame < pose.mUntil)
            frame(pose.mbMoving, pose.mbAlive);
        EXPECT_EQ(state("TopLevelStates"), pose.mpTop);
        if (pose.mpMovement) {
            EXPECT_EQ(state("Movement"), pose.mpMovement);
            EXPECT_EQ(state(pose.mbMoving ? "Run" : "Idle"), pose.mpInner);
            EXPECT_EQ(playing(pose.mbMoving ? "Run" : "Idle"), clipOf(pose.mpClip));
        } else {
            EXPECT_EQ(playing("TopLevelStates"), clipOf(pose.mpClip));
        }
        RgbaImage image = draw();
        ASSERT_EQ(image.rgba.size(), size_t(kSize) * kSize * 4);
        // The hero is in the picture, well inside it.
        EXPECT_GT(covered(image), kSize * kSize / 20) << "the hero is not visible";
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, pose.mpGolden, exact), "");
        images.push_back(std::move(image));
    }
    // Three poses, three pictures.
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_GT(differing(images[a], images[b]), kSize * kSize / 200) << poses[a].mpGolden << " and "
                                                                            << poses[b].mpGolden;
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.file << ": " << message.text;
}
