// A two-bone bar bent at its middle, drawn by the skinned mesh engine through
// the forward pass into a target with depth: once skinned on the GPU by the
// skinned material's vertex function, once deformed on the CPU into the
// engine's output buffer and drawn by the rigid material's. The two images
// agree within one step a channel; the GPU one has a golden
// (Testing/Golden/meshes/, written instead with KIV_WRITE_GOLDENS).
#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Geometry/SkinnedMeshGeometryEngine.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshSource.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/ImageGolden.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/MeshMaterialFixture.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Testing::RgbaImage;
using Kiv::Testing::SkinnedMeshVertex;

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 128;

constexpr float kHalfLength = 1.2f;
constexpr float kHalfWidth = 0.15f;
constexpr uint32_t kSegments = 16;

// Bone 1's share at x: none left of -0.3, all right of 0.3, smooth between.
float bendWeight(float x)
{
    const float t = std::fmin(std::fmax((x + 0.3f) / 0.6f, 0.0f), 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The bar along x over the four long faces (each with its own normal) and
// the two end caps, as triangles.
void makeBar(std::vector<SkinnedMeshVertex>& vertices, std::vector<uint16_t>& indexes)
{
    const float faces[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}; // normal (y, z)
    for (const auto& face : faces) {
        const float ny = face[0], nz = face[1];
        // The two edges of the face across the bar.
        const float edges[2][2] = {{ny * kHalfWidth - nz * kHalfWidth, nz * kHalfWidth + ny * kHalfWidth},
                                   {ny * kHalfWidth + nz * kHalfWidth, nz * kHalfWidth - ny * kHalfWidth}};
        const uint16_t first = uint16_t(vertices.size());
        for (uint32_t s = 0; s <= kSegments; ++s) {
            const float x = -kHalfLength + 2.0f * kHalfLength * float(s) / float(kSegments);
            const float w = bendWeight(x);
            for (const auto& edge : edges)
                vertices.push_back({{x, edge[0], edge[1]}, {0, ny, nz}, {1.0f - w, w, 0, 0}, {0, 1, 0, 0}});
        }
        for (uint32_t s = 0; s < kSegments; ++s) {
            const uint16_t a = uint16_t(first + 2 * s);
            indexes.insert(indexes.end(), {a, uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 2),
                                           uint16_t(a + 3)});
        }
    }
    for (const float end : {-1.0f, 1.0f}) {
        const float x = end * kHalfLength;
        const float w = bendWeight(x);
        const uint16_t first = uint16_t(vertices.size());
        for (const float y : {-kHalfWidth, kHalfWidth}) {
            for (const float z : {-kHalfWidth, kHalfWidth})
                vertices.push_back({{x, y, z}, {end, 0, 0}, {1.0f - w, w, 0, 0}, {0, 1, 0, 0}});
        }
        indexes.insert(indexes.end(), {first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 2),
                                       uint16_t(first + 1), uint16_t(first + 3)});
    }
}

class BarSource : public MeshSource {
public:
    MeshBinding* getMeshBinding() override { return &mBinding; }
    const float* getWorldTransform() override { return mWorld; }
    MeshBinding mBinding;
    float mWorld[16] = {};
};

class MeshSkinningGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        ASSERT_TRUE(Kiv::Testing::putMeshMaterialLibraries(*mpDevice));
        ASSERT_TRUE(Kiv::Base::initDispatch(4, 1024, nullptr));
        ASSERT_EQ(initRenderThread(&mArenas), 1);
        initFrontEnd(0);
        mbFrontEnd = true;
        const float colour[4] = {0.9f, 0.55f, 0.2f, 1.0f};
        Kiv::Testing::buildMeshMaterial(mStaticRecord, mStaticMaterial, Kiv::Testing::kStaticMeshCode, colour);
        Kiv::Testing::buildMeshMaterial(mSkinnedRecord, mSkinnedMaterial, Kiv::Testing::kSkinnedMeshCode, colour);
        buildBar();
        buildPose();
    }
    void TearDown() override
    {
        mSource.mBinding.clear();
        mSecond.mBinding.clear();
        if (mbBarBuilt) {
            mData.mIndexBuffer.destroy();
            mData.mVertexLayout.destroy();
        }
        Kiv::Testing::freeShaderPrograms(mStaticRecord);
        Kiv::Testing::freeShaderPrograms(mSkinnedRecord);
        if (mbFrontEnd) {
            shutdownFrontEnd();
            shutdownRenderThread();
        }
        if (Kiv::Base::isDispatchEnabled())
            Kiv::Base::shutdownDispatch();
        Kiv::VFS::destroyFileSystem();
    }

    void buildBar()
    {
        std::vector<SkinnedMeshVertex> vertices;
        std::vector<uint16_t> indexes;
        makeBar(vertices, indexes);
        VertexLayout& layout = mData.mVertexLayout;
        layout.construct();
        mData.mIndexBuffer.construct();
        mbBarBuilt = true;
        layout.reset(uint32_t(vertices.size()));
        const uint32_t bytes = uint32_t(vertices.size() * sizeof(SkinnedMeshVertex));
        ASSERT_EQ(layout.addBuffer(vertices.data(), bytes, 6, sizeof(SkinnedMeshVertex)), 0);
        layout.addAttribute(0, 0, kAttributeFloat, 3, 0, false);
        layout.addAttribute(1, 0, kAttributeFloat, 3, 12, false);
        layout.addAttribute(9, 0, kAttributeFloat, 4, 24, false);
        layout.addAttribute(10, 0, kAttributeUShort, 4, 40, false);
        ASSERT_TRUE(mData.mIndexBuffer.create(indexes.data(), uint32_t(indexes.size()), kIndex16));
        mSubMesh.mIndexCount = uint32_t(indexes.size());
        mData.mpFirstSubMesh = &mSubMesh;
        mEntry.mpData = &mData;
        mEntry.mState = kMeshLoaded;
        mSource.mBinding.mpEntry = &mEntry;
        mSecond.mBinding.mpEntry = &mEntry;
        // Turned about x so the top faces show, the bar's middle at the origin.
        const float c = std::cos(0.5f), s = std::sin(0.5f);
        const float world[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, -0.3f, 0, 1};
        std::memcpy(mSource.mWorld, world, sizeof(world));
        std::memcpy(mSecond.mWorld, world, sizeof(world));
        mSecond.mWorld[13] = -0.6f;
    }

    // Bone 0 holds the left half still; bone 1, its child at the middle,
    // turns the right half up by 60 degrees about z. Both are bound at the
    // origin unturned.
    void buildPose()
    {
        mParents[0] = AnimSkeleton::kNoBone;
        mParents[1] = 0;
        for (AnimTransform& bind : mInverseBind)
            bind = AnimTransform::identity();
        mLocal[0] = AnimTransform::identity();
        mLocal[1] = AnimTransform::identity();
        mLocal[1].mRotation[2] = std::sin(0.5236f);
        mLocal[1].mRotation[3] = std::cos(0.5236f);
        mSkeleton.mHeader = 0;
        mSkeleton.mBoneCount = 2;
        mSkeleton.mpNameHashes = nullptr;
        mSkeleton.mpParents = mParents;
        mSkeleton.mpInverseBind = mInverseBind;
        AnimClipList::init(&mPose);
        mPose.mpSkeleton = &mSkeleton;
        mPose.mpOverridePose = mLocal;
        mSource.mBinding.mpPose = &mPose;
        mSecond.mBinding.mpPose = &mPose;
    }

    // One frame of the bar through the engine, the material and skinning
    // mode given; answers the target's colour.
    // With two sources, a second bar of the same pose lower down.
    RgbaImage drawBar(SkinnedMeshGeometryEngine& engine, ShaderHandle& material, uint32_t skinning,
                      uint32_t sources = 1)
    {
        mSubMesh.mpMaterial = &material;
        mData.mSkinning = skinning;
        mSource.mpEngine = &engine;
        mSecond.mpEngine = &engine;
        TargetDescription description = {};
        description.mWidth = kWidth;
        description.mHeight = kHeight;
        description.mColorCount = 1;
        description.mColorFormats[0] = 1;
        description.mbHasDepth = 1;
        description.mDepthFormat = 21;
        PassTarget target(0, 0, uint16_t(kWidth), uint16_t(kHeight));
        target.mpTarget = getPooledRenderTarget(description);
        // Looking down -z at x in [-1.4, 1.4], y in [-0.7, 0.7]; z from 2
        // (near) to -2 (far) onto clip depth -1 to 1.
        RenderCamera camera;
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float projection[16] = {1.0f / 1.4f, 0, 0, 0, 0, 1.0f / 0.7f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1};
        std::memcpy(camera.mView, identity, sizeof(identity));
        std::memcpy(camera.mInverseView, identity, sizeof(identity));
        std::memcpy(camera.mProjection, projection, sizeof(projection));
        GeometryItem* items[2] = {&mSource, &mSecond};
        RenderTask task("bar", items, sources, getRenderPass(kRenderPassForward), &target, &camera, true);
        task.setClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        task.setClearDepth(1.0f);
        mHarness.beginFrame();
        CommandList* list = getRenderFrame()->newCommandList(false);
        RenderFrame::addTask(*list, task, false);
        getRenderFrame()->submit();
        mHarness.endFrame();

        RgbaImage image;
        const Texture* colour = target.mpTarget ? target.mpTarget->mpColor[0] : nullptr;
        if (!colour || !colour->mpTexture)
            return image;
        image.width = kWidth;
        image.height = kHeight;
        image.rgba.resize(size_t(kWidth) * kHeight * 4);
        colour->mpTexture->getBytes(image.rgba.data(), kWidth * 4,
                                    Kiv::Platform::MTLRegionMake2D(0, 0, kWidth, kHeight), 0);
        return image;
    }

    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    FrameArenas mArenas;
    ShaderRecord mStaticRecord;
    ShaderRecord mSkinnedRecord;
    ShaderHandle mStaticMaterial;
    ShaderHandle mSkinnedMaterial;
    SubMesh mSubMesh;
    MeshData mData;
    MeshEntry mEntry;
    BarSource mSource;
    BarSource mSecond;
    uint16_t mParents[2] = {};
    AnimTransform mInverseBind[2];
    AnimTransform mLocal[2];
    AnimSkeleton mSkeleton = {};
    AnimClipList mPose;
    bool mbFrontEnd = false;
    bool mbBarBuilt = false;
};

TEST_F(MeshSkinningGoldenTest, BentBarSkinnedOnTheGpuMatchesTheCpuAndTheGolden)
{
    SkinnedMeshGeometryEngine gpuEngine(&mArenas, nullptr, false);
    const RgbaImage gpu = drawBar(gpuEngine, mSkinnedMaterial, 2);
    ASSERT_EQ(gpu.rgba.size(), size_t(kWidth) * kHeight * 4);

    SkinnedMeshGeometryEngine cpuEngine(&mArenas, nullptr, true);
    ASSERT_NE(cpuEngine.output(), nullptr);
    const RgbaImage cpu = drawBar(cpuEngine, mStaticMaterial, 1);
    ASSERT_EQ(cpu.rgba.size(), gpu.rgba.size());

    // The bar covers a good part of the image, bent: its right end is
    // higher than its left.
    uint32_t covered = 0;
    uint32_t worst = 0;
    for (size_t i = 0; i < gpu.rgba.size(); i += 4) {
        covered += gpu.rgba[i] > 100 ? 1u : 0u;
        for (size_t c = 0; c < 4; ++c)
            worst = std::max<uint32_t>(worst, uint32_t(std::abs(int(gpu.rgba[i + c]) - int(cpu.rgba[i + c]))));
    }
    EXPECT_GT(covered, kWidth * kHeight / 20);
    EXPECT_LE(worst, 1u);
    // The left end lies in the lower half, the turned right end reaches the
    // top quarter.
    const auto topmostCovered = [&](uint32_t x) {
        for (uint32_t y = 0; y < kHeight; ++y) {
            if (gpu.rgba[(size_t(y) * kWidth + x) * 4] > 100)
                return y;
        }
        return kHeight;
    };
    EXPECT_GT(topmostCovered(30), kHeight / 2);
    EXPECT_LT(topmostCovered(kWidth - 80), kHeight / 4);

    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(gpu, "meshes/bentBar", exact), "");
}

// The right half's vertices name bone 9 beside bone 1, half and half, on
// a skeleton of two bones: on the CPU that influence adds nothing, and the
// skinning function, bounding its indexes by the palette it was handed,
// agrees. The second bar's draw data lies right after the first's palette.
TEST_F(MeshSkinningGoldenTest, BonesPastThePaletteAddNothingOnTheGpu)
{
    auto* vertices = static_cast<SkinnedMeshVertex*>(mData.mVertexLayout.bufferContents(0));
    ASSERT_NE(vertices, nullptr);
    uint32_t changed = 0;
    for (uint32_t v = 0; v < mData.mVertexLayout.mVertexCount; ++v) {
        if (vertices[v].mPosition[0] <= 0.3f)
            continue;
        vertices[v].mWeights[0] = vertices[v].mWeights[1] = 0.5f;
        vertices[v].mBones[0] = 1;
        vertices[v].mBones[1] = 9;
        ++changed;
    }
    ASSERT_GT(changed, 0u);
    SkinnedMeshGeometryEngine gpuEngine(&mArenas, nullptr, false);
    const RgbaImage gpu = drawBar(gpuEngine, mSkinnedMaterial, 2, 2);
    SkinnedMeshGeometryEngine cpuEngine(&mArenas, nullptr, true);
    const RgbaImage cpu = drawBar(cpuEngine, mStaticMaterial, 1, 2);
    ASSERT_EQ(gpu.rgba.size(), size_t(kWidth) * kHeight * 4);
    ASSERT_EQ(cpu.rgba.size(), gpu.rgba.size());
    uint32_t worst = 0;
    for (size_t i = 0; i < gpu.rgba.size(); ++i)
        worst = std::max<uint32_t>(worst, uint32_t(std::abs(int(gpu.rgba[i]) - int(cpu.rgba[i]))));
    EXPECT_LE(worst, 1u);
}

} // namespace
