// A frame of mesh sources at 886 x 410: a floor and 48 boxes of two parts
// drawn by the static mesh engine with the rigid fixture material, and 64
// bars of 36 bones, each in a pose of its own, skinned on the GPU by the
// skinned mesh engine (engines and mesh manager made by the renderer's mesh
// start-up; both meshes are mesh records acquired by name, decoded and
// uploaded as the loading chain does, their parts given the fixture
// materials in place of the material list's), one
// forward task into a colour and depth target: the records built by the
// engines' worker jobs, the palettes evaluated, through the renderer and the
// Metal stand-in. Against a raw-Vulkan program doing the same pass and draws
// with the same functions: it evaluates the same palettes, writes each draw's
// transforms, colour and 36 bone matrices into a buffer and draws the same
// index ranges. The renderer's run also reports the share of the frame it
// spends on the CPU (not the GPU wait). Before any timing both sides draw
// once and their images must be equal.
#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivRasterizer/Meshes/MeshSource.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/MeshMaterialFixture.h"
#include "Testing/MeshRecordWriter.h"
#include "Testing/OnDemandMeshLoader.h"
#include "Testing/RenderHarness.h"
#include "Benchmarks/RawVulkanPass.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace R = Kiv::Rasterizer;
namespace P = Kiv::Platform;
using Kiv::Testing::SkinnedMeshVertex;

constexpr uint32_t kWidth = 886;
constexpr uint32_t kHeight = 410;
constexpr uint32_t kBoxes = 48;
constexpr uint32_t kBars = 64;
constexpr uint32_t kBones = 36;
constexpr float kBoneLength = 0.1f;
constexpr uint32_t kPoolThreads = 8;
constexpr uint32_t kMatrixBytes = 64;
constexpr uint32_t kTransformFloats = 140;
constexpr uint32_t kConstantWindow = 128 * 16;

// Row-major a x b, as the back end multiplies its transform matrices.
void multiplyRowMajor(const float* a, const float* b, float* out)
{
    float result[16];
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (uint32_t k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + column];
            result[row * 4 + column] = sum;
        }
    }
    std::copy(result, result + 16, out);
}

void scaleAndMove(float* out, float sx, float sy, float sz, float x, float y, float z)
{
    const float values[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, x, y, z, 1};
    std::memcpy(out, values, sizeof(values));
}

class BenchSource : public R::MeshSource {
public:
    R::MeshBinding* getMeshBinding() override { return &mBinding; }
    const float* getWorldTransform() override { return mWorld; }
    R::MeshBinding mBinding;
    float mWorld[16] = {};
};

constexpr char kBoxName[] = "Meshes/benchBox.mesh";
constexpr char kBarName[] = "Meshes/benchBar.mesh";

// A mesh record of interleaved vertices (slots 0 and 1, with 9 and 10 when
// skinned) over the parts given.
std::string meshRecordOf(const std::vector<SkinnedMeshVertex>& vertices, const std::vector<uint16_t>& indexes,
                         const std::vector<Kiv::Testing::MeshRecordSubMesh>& parts, bool skinned)
{
    Kiv::Testing::MeshRecordSource source;
    source.mNames = {"Materials/Fixture"};
    source.mSubMeshes = parts;
    source.mIndexSizeCode = 1;
    source.mVertexCount = uint32_t(vertices.size());
    Kiv::Testing::MeshRecordStream stream;
    stream.mStride = sizeof(SkinnedMeshVertex);
    stream.mBytes.assign(reinterpret_cast<const char*>(vertices.data()), vertices.size() * sizeof(SkinnedMeshVertex));
    source.mStreams = {stream};
    source.mAttributes = {{0, 0, R::kAttributeFloat, 3, 0}, {1, 0, R::kAttributeFloat, 3, 12}};
    if (skinned) {
        source.mAttributes.push_back({9, 0, R::kAttributeFloat, 4, 24});
        source.mAttributes.push_back({10, 0, R::kAttributeUShort, 4, 40});
    }
    source.mIndices.assign(indexes.begin(), indexes.end());
    for (const Kiv::Testing::MeshRecordSubMesh& part : parts) {
        for (int i = 0; i < 3; ++i) {
            source.mBounds[i] = std::min(source.mBounds[i], part.mBounds[i]);
            source.mBounds[3 + i] = std::max(source.mBounds[3 + i], part.mBounds[3 + i]);
        }
    }
    return Kiv::Testing::meshRecord(source);
}

// The faces of a box from -1 to 1 one part, the last three the other.
void makeBox(std::vector<SkinnedMeshVertex>& vertices, std::vector<uint16_t>& indexes)
{
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            const uint16_t first = uint16_t(vertices.size());
            for (int corner = 0; corner < 4; ++corner) {
                float p[3];
                p[axis] = side;
                p[(axis + 1) % 3] = corner & 1 ? 1.0f : -1.0f;
                p[(axis + 2) % 3] = corner & 2 ? 1.0f : -1.0f;
                float n[3] = {0, 0, 0};
                n[axis] = side;
                vertices.push_back({{p[0], p[1], p[2]}, {n[0], n[1], n[2]}, {1, 0, 0, 0}, {0, 0, 0, 0}});
            }
            indexes.insert(indexes.end(), {first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 2),
                                           uint16_t(first + 1), uint16_t(first + 3)});
        }
    }
}

// A bar along x over kBones bones of kBoneLength: two rings a bone, the one
// at its start shared half and half with the bone before.
void makeBar(std::vector<SkinnedMeshVertex>& vertices, std::vector<uint16_t>& indexes)
{
    constexpr float kHalf = 0.05f;
    const float faces[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    constexpr uint32_t kRings = 2 * kBones + 1;
    for (const auto& face : faces) {
        const float ny = face[0], nz = face[1];
        const float edges[2][2] = {{ny * kHalf - nz * kHalf, nz * kHalf + ny * kHalf},
                                   {ny * kHalf + nz * kHalf, nz * kHalf - ny * kHalf}};
        const uint16_t first = uint16_t(vertices.size());
        for (uint32_t ring = 0; ring < kRings; ++ring) {
            const float x = 0.5f * kBoneLength * float(ring);
            const uint16_t bone = uint16_t(std::min(ring / 2, kBones - 1));
            const bool shared = ring % 2 == 0 && ring > 0 && ring / 2 < kBones;
            const float w = shared ? 0.5f : 1.0f;
            for (const auto& edge : edges)
                vertices.push_back({{x, edge[0], edge[1]},
                                    {0, ny, nz},
                                    {w, 1.0f - w, 0, 0},
                                    {bone, uint16_t(shared ? bone - 1 : bone), 0, 0}});
        }
        for (uint32_t ring = 0; ring + 1 < kRings; ++ring) {
            const uint16_t a = uint16_t(first + 2 * ring);
            indexes.insert(indexes.end(), {a, uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 2),
                                           uint16_t(a + 3)});
        }
    }
}

struct MeshBench {
    std::unique_ptr<Kiv::Testing::RenderHarness> mpHarness;
    R::FrameArenas mArenas;
    R::ShaderRecord mStaticRecord;
    R::ShaderRecord mSkinnedRecord;
    R::ShaderHandle mStaticMaterial;
    R::ShaderHandle mSkinnedMaterial;
    Kiv::Testing::OnDemandMeshLoader mLoader;
    std::map<std::string, std::string> mRecords;
    std::vector<std::unique_ptr<BenchSource>> mSources;
    std::vector<R::GeometryItem*> mItems;
    // The bars' chain skeleton and one pose a bar.
    std::vector<uint16_t> mParents;
    std::vector<R::AnimTransform> mInverseBind;
    std::vector<std::vector<R::AnimTransform>> mLocals;
    R::AnimSkeleton mSkeleton = {};
    std::vector<R::AnimClipList> mPoses;
    R::RenderTarget* mpTarget = nullptr;
    float mView[16] = {};
    float mProjection[16] = {};
    std::string mError;
    bool mbFileSystem = false;
    bool mbRendererStarted = false;

    // The raw side.
    P::MTLDevice* mpDevice = nullptr;
    std::shared_ptr<P::MTLRenderPipelineState> mpStaticState;
    std::shared_ptr<P::MTLRenderPipelineState> mpSkinnedState;
    std::shared_ptr<P::MTLBuffer> mpDrawData;
    VkRenderPass mPass = VK_NULL_HANDLE;
    VkFramebuffer mFramebuffer = VK_NULL_HANDLE;
    VkFence mFence = VK_NULL_HANDLE;
    std::vector<float> mPalettes;

    MeshBench() = default;
    MeshBench(const MeshBench&) = delete;
    MeshBench& operator=(const MeshBench&) = delete;
    ~MeshBench()
    {
        if (mFence != VK_NULL_HANDLE)
            vkDestroyFence(mpDevice->context()->device(), mFence, nullptr);
        mpStaticState.reset();
        mpSkinnedState.reset();
        mpDrawData.reset();
        if (mbRendererStarted) {
            for (std::unique_ptr<BenchSource>& source : mSources)
                R::releaseMesh(source->mBinding);
            R::getMeshManager()->detachLoader();
            R::destroyMeshRendering();
            Kiv::Testing::freeMeshMaterial(mStaticRecord);
            Kiv::Testing::freeMeshMaterial(mSkinnedRecord);
            R::shutdownFrontEnd();
            R::shutdownRenderThread();
        }
        if (Kiv::Base::isDispatchEnabled())
            Kiv::Base::shutdownDispatch();
        if (mbFileSystem)
            Kiv::VFS::destroyFileSystem();
    }

    bool fail(const char* why)
    {
        mError = why;
        return false;
    }

    bool init()
    {
        setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        mpHarness = std::make_unique<Kiv::Testing::RenderHarness>(64, 64);
        if (!mpHarness->ok())
            return fail("no CPU Vulkan device");
        Kiv::VFS::createFileSystem(false);
        mbFileSystem = true;
        auto* files = new Kiv::Testing::MemoryFileDevice("build");
        if (!Kiv::VFS::getFileSystem()->addDevice(files) || !Kiv::Testing::putMeshMaterialLibraries(*files))
            return fail("no mesh material libraries");
        if (!Kiv::Base::initDispatch(kPoolThreads, 1024, nullptr))
            return fail("no worker pool");
        R::initRenderThread(&mArenas);
        R::initFrontEnd(0);
        R::createMeshRendering(&mArenas, nullptr);
        mbRendererStarted = true;
        Kiv::Testing::buildMeshMaterial(mStaticRecord, mStaticMaterial, Kiv::Testing::kStaticMeshCode, kStoneColour);
        Kiv::Testing::buildMeshMaterial(mSkinnedRecord, mSkinnedMaterial, Kiv::Testing::kSkinnedMeshCode,
                                        kBarColour);
        buildScene();
        R::TargetDescription description = {};
        description.mWidth = kWidth;
        description.mHeight = kHeight;
        description.mColorCount = 1;
        description.mColorFormats[0] = 1;
        description.mbHasDepth = 1;
        description.mDepthFormat = 21;
        mpTarget = R::getPooledRenderTarget(description);
        if (!mpTarget || !mpTarget->mpColor[0] || !mpTarget->mpDepth)
            return fail("no target");
        return initRaw() && check();
    }

    void buildScene()
    {
        std::vector<SkinnedMeshVertex> vertices;
        std::vector<uint16_t> indexes;
        makeBox(vertices, indexes);
        std::vector<Kiv::Testing::MeshRecordSubMesh> parts(2);
        for (uint32_t part = 0; part < 2; ++part) {
            parts[part].mFirstIndex = part * 18;
            parts[part].mIndexCount = 18;
            const float bounds[6] = {-1, -1, -1, 1, 1, 1};
            std::memcpy(parts[part].mBounds, bounds, sizeof(bounds));
        }
        mRecords[kBoxName] = meshRecordOf(vertices, indexes, parts, false);
        vertices.clear();
        indexes.clear();
        makeBar(vertices, indexes);
        parts.assign(1, {});
        parts[0].mIndexCount = uint32_t(indexes.size());
        parts[0].mBoneCount = kBones;
        for (uint32_t b = 0; b < kBones; ++b)
            parts[0].mBones[b] = uint8_t(b);
        const float barBounds[6] = {0, -0.05f, -0.05f, kBoneLength * kBones, 0.05f, 0.05f};
        std::memcpy(parts[0].mBounds, barBounds, sizeof(barBounds));
        mRecords[kBarName] = meshRecordOf(vertices, indexes, parts, true);

        mParents.resize(kBones);
        mInverseBind.resize(kBones);
        for (uint32_t b = 0; b < kBones; ++b) {
            mParents[b] = b == 0 ? R::AnimSkeleton::kNoBone : uint16_t(b - 1);
            mInverseBind[b] = R::AnimTransform::identity();
            mInverseBind[b].mTranslation[0] = -kBoneLength * float(b);
        }
        mSkeleton.mBoneCount = kBones;
        mSkeleton.mpParents = mParents.data();
        mSkeleton.mpInverseBind = mInverseBind.data();
        mLocals.resize(kBars);
        mPoses.resize(kBars);
        for (uint32_t bar = 0; bar < kBars; ++bar) {
            // Each bar curls up by its own angle a bone.
            const float half = 0.5f * 0.012f * float(bar % 8 + 1);
            mLocals[bar].assign(kBones, R::AnimTransform::identity());
            for (uint32_t b = 1; b < kBones; ++b) {
                mLocals[bar][b].mTranslation[0] = kBoneLength;
                mLocals[bar][b].mRotation[2] = std::sin(half);
                mLocals[bar][b].mRotation[3] = std::cos(half);
            }
            R::AnimClipList::init(&mPoses[bar]);
            mPoses[bar].mpSkeleton = &mSkeleton;
            mPoses[bar].mpOverridePose = mLocals[bar].data();
        }

        R::StaticMeshGeometryEngine* statics = R::getStaticMeshEngine();
        R::SkinnedMeshGeometryEngine* skinned = R::getSkinnedMeshEngine();
        R::getMeshManager()->setLoader(&mLoader);
        const auto addSource = [&](R::FrameListener* engine, const char* mesh, const float* world) {
            auto source = std::make_unique<BenchSource>();
            source->mpEngine = engine;
            R::acquireMesh(source->mBinding, mesh, nullptr);
            std::memcpy(source->mWorld, world, sizeof(source->mWorld));
            mItems.push_back(source.get());
            mSources.push_back(std::move(source));
        };
        float world[16];
        scaleAndMove(world, 8.0f, 0.1f, 5.0f, 0.0f, -0.1f, 0.0f);
        addSource(statics, kBoxName, world);
        for (uint32_t i = 0; i < kBoxes; ++i) {
            const float x = -7.0f + 14.0f * float(i % 8) / 7.0f;
            const float z = -4.5f + 9.0f * float(i / 8) / 5.0f;
            const float size = 0.15f + 0.05f * float(i % 3);
            scaleAndMove(world, size, size, size, x, size + 0.05f, z);
            addSource(statics, kBoxName, world);
        }
        for (uint32_t bar = 0; bar < kBars; ++bar) {
            const float x = -6.5f + 12.0f * float(bar % 8) / 7.0f;
            const float z = -4.0f + 8.0f * float(bar / 8) / 7.0f;
            scaleAndMove(world, 1, 1, 1, x - 1.5f, 0.8f, z);
            addSource(skinned, kBarName, world);
            mSources.back()->mBinding.mpPose = &mPoses[bar];
        }
        // The loads the manager asked for, as the loading chain runs them.
        for (const Kiv::Testing::OnDemandMeshLoader::Load& load : mLoader.mLoads) {
            const std::string& record = mRecords[load.mName];
            R::MeshDecodeContext context;
            if (!R::decodeMeshData(reinterpret_cast<const uint8_t*>(record.data()), uint32_t(record.size()),
                                   *R::getMeshManager(), context, nullptr) ||
                !R::uploadMeshBuffers(context))
                continue;
            R::ShaderHandle* material = load.mName == kBarName ? &mSkinnedMaterial : &mStaticMaterial;
            for (R::SubMesh* part = context.mpData->mpFirstSubMesh; part; part = part->mpNext)
                part->mpMaterial = material;
            load.mpEntry->mpData = context.mpData;
        }
        mLoader.finishAll(*R::getMeshManager());
        // The camera 9 up and 14 back, looking down at the room's middle.
        const float angle = 0.55f;
        const float c = std::cos(angle), s = std::sin(angle);
        const float view[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, -14.0f, 1};
        std::memcpy(mView, view, sizeof(view));
        const float aspect = float(kWidth) / float(kHeight);
        const float f = 1.0f / std::tan(0.45f), n = 1.0f, far = 40.0f;
        const float projection[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (n + far) / (n - far), -1,
                                      0, 0, 2 * n * far / (n - far), 0};
        std::memcpy(mProjection, projection, sizeof(projection));
    }

    // One frame of the renderer; answers the seconds before the GPU wait.
    double renderFrame()
    {
        const auto start = std::chrono::steady_clock::now();
        R::PassTarget target(0, 0, uint16_t(kWidth), uint16_t(kHeight));
        target.mpTarget = mpTarget;
        R::RenderCamera camera;
        std::memcpy(camera.mView, mView, sizeof(mView));
        std::memcpy(camera.mProjection, mProjection, sizeof(mProjection));
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(camera.mInverseView, identity, sizeof(identity));
        R::RenderTask task("meshes", mItems.data(), uint32_t(mItems.size()), R::getRenderPass(R::kRenderPassForward),
                           &target, &camera, true);
        task.setClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        task.setClearDepth(1.0f);
        mpHarness->beginFrame();
        R::CommandList* list = R::getRenderFrame()->newCommandList(false);
        R::RenderFrame::addTask(*list, task, false);
        R::getRenderFrame()->submit();
        R::Backend::endFrame();
        const double cpu = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        mpHarness->waitIdle();
        return cpu;
    }

    std::shared_ptr<P::MTLRenderPipelineState> rawPipeline(const char* code, bool skinned, P::MTLError& error)
    {
        const std::vector<uint8_t> bytes = Kiv::Testing::meshMaterialLibrary(code);
        std::shared_ptr<P::MTLLibrary> library = mpDevice->newLibraryWithData(bytes.data(), bytes.size(), &error);
        if (!library)
            return nullptr;
        P::MTLRenderPipelineDescriptor pipeline;
        pipeline.setVertexFunction(library->newFunctionWithName("vertex_program"));
        pipeline.setFragmentFunction(library->newFunctionWithName("fragment_program"));
        auto vertices = std::make_shared<P::MTLVertexDescriptor>();
        vertices->attributes[0] = {P::kMTLVertexFormatFloat3, 0, P::kFirstVertexLayoutIndex};
        vertices->attributes[1] = {P::kMTLVertexFormatFloat3, 12, P::kFirstVertexLayoutIndex};
        if (skinned) {
            vertices->attributes[9] = {P::kMTLVertexFormatFloat4, 24, P::kFirstVertexLayoutIndex};
            vertices->attributes[10] = {P::kMTLVertexFormatUShort4, 40, P::kFirstVertexLayoutIndex};
        }
        vertices->layouts[P::kFirstVertexLayoutIndex].setStride(sizeof(SkinnedMeshVertex));
        pipeline.setVertexDescriptor(vertices);
        pipeline.colorAttachments[0].setPixelFormat(mpTarget->mpColor[0]->mpTexture->pixelFormat());
        pipeline.setDepthAttachmentPixelFormat(mpTarget->mpDepth->mpTexture->pixelFormat());
        return mpDevice->newRenderPipelineStateWithDescriptor(pipeline, &error);
    }

    bool initRaw()
    {
        mpDevice = P::MTLCreateSystemDefaultDevice();
        P::MTLError error;
        mpStaticState = rawPipeline(Kiv::Testing::kStaticMeshCode, false, error);
        mpSkinnedState = rawPipeline(Kiv::Testing::kSkinnedMeshCode, true, error);
        if (!mpStaticState || !mpSkinnedState)
            return fail("raw mesh pipelines do not build");
        P::VulkanContext* context = mpDevice->context();
        const P::FormatInfo colour = P::formatInfo(mpTarget->mpColor[0]->mpTexture->pixelFormat());
        const P::FormatInfo depth = P::formatInfo(mpTarget->mpDepth->mpTexture->pixelFormat());
        P::PassKey key;
        key.colors[0] = {colour.vkFormat, P::kMTLLoadActionClear, P::kMTLStoreActionStore};
        key.depthStencil = {depth.vkFormat, P::kMTLLoadActionClear, P::kMTLStoreActionStore};
        P::FramebufferKey framebuffer;
        framebuffer.views[0] = mpTarget->mpColor[0]->mpTexture->attachmentView();
        framebuffer.views[P::kMaxColorAttachments] = mpTarget->mpDepth->mpTexture->attachmentView();
        framebuffer.pass = context->renderPass(key);
        framebuffer.width = kWidth;
        framebuffer.height = kHeight;
        mPass = framebuffer.pass;
        mFramebuffer = context->framebuffer(framebuffer);
        // Per draw: the transform block, the colour's constant window and
        // (bars) the bones, each at a 256-byte boundary.
        mpDrawData = mpDevice->newBufferWithLength(size_t(mItems.size() * 2 + kBars) * 4096);
        VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
        vkCreateFence(context->device(), &fenceInfo, nullptr, &mFence);
        mPalettes.resize(size_t(kBars) * kBones * 16);
        return mpDrawData && mPass != VK_NULL_HANDLE && mFramebuffer != VK_NULL_HANDLE;
    }

    // The same frame straight into Vulkan.
    void rawFrame()
    {
        // The palettes, as the skinned engine evaluates them.
        std::vector<R::AnimTransform> transforms(kBones);
        for (uint32_t bar = 0; bar < kBars; ++bar) {
            R::AnimClipList::samplePose(&mPoses[bar], transforms.data());
            R::AnimSkeleton::toModelSpace(transforms.data(), transforms.data(), &mSkeleton);
            R::AnimSkeleton::buildSkinMatrices(mPalettes.data() + size_t(bar) * kBones * 16, transforms.data(),
                                               &mSkeleton);
        }
        P::VulkanContext* context = mpDevice->context();
        VkDevice device = context->device();
        const PFN_vkCmdPushDescriptorSetKHR pushDescriptors = context->pushDescriptorSet();
        VkCommandPool pool = context->takeCommandPool();
        VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, pool,
                                             VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
        VkCommandBuffer commands;
        vkAllocateCommandBuffers(device, &allocate, &commands);
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                       VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
        vkBeginCommandBuffer(commands, &begin);
        VkClearValue clears[2] = {};
        clears[0].color = {{0.1f, 0.1f, 0.15f, 1.0f}};
        clears[1].depthStencil = {1.0f, 0};
        VkRenderPassBeginInfo passBegin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO, nullptr, mPass, mFramebuffer,
                                        {{0, 0}, {kWidth, kHeight}}, 2, clears};
        vkCmdBeginRenderPass(commands, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
        Kiv::Benchmarks::setPassDynamicState(commands, kWidth, kHeight);
        vkCmdSetDepthTestEnable(commands, VK_TRUE);
        vkCmdSetDepthWriteEnable(commands, VK_TRUE);
        vkCmdSetDepthCompareOp(commands, VK_COMPARE_OP_LESS);

        static const float kDepthRemap[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 1};
        float projection[16];
        multiplyRowMajor(mProjection, kDepthRemap, projection);
        auto* base = static_cast<uint8_t*>(mpDrawData->contents());
        size_t cursor = 0;
        const auto take = [&](size_t bytes) {
            const size_t at = cursor;
            cursor += (bytes + 255) & ~size_t(255);
            return at;
        };
        const VkBuffer data = mpDrawData->vkBuffer();
        P::MTLRenderPipelineState* bound = nullptr;
        const R::MeshData* boundMesh = nullptr;
        uint32_t bar = 0;
        for (size_t s = 0; s < mSources.size(); ++s) {
            BenchSource& source = *mSources[s];
            const bool skinned = source.mBinding.mpPose != nullptr;
            const R::MeshData* mesh = source.mBinding.loadedData();
            if (!mesh)
                continue;
            P::MTLRenderPipelineState* state = skinned ? mpSkinnedState.get() : mpStaticState.get();
            if (state != bound)
                vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS,
                                  state->pipelineFor(P::kMTLPrimitiveTypeTriangle));
            if (mesh != boundMesh) {
                const VkBuffer vertices = mesh->mVertexLayout.mBuffers[0].mpBuffer->vkBuffer();
                const VkDeviceSize offset = 0;
                vkCmdBindVertexBuffers(commands, 0, 1, &vertices, &offset);
                vkCmdBindIndexBuffer(commands, mesh->mIndexBuffer.mpBuffer->vkBuffer(), 0, VK_INDEX_TYPE_UINT16);
                boundMesh = mesh;
            }
            bound = state;
            for (const R::SubMesh* next = mesh->mpFirstSubMesh; next; next = next->mpNext) {
                const R::SubMesh& part = *next;
                const size_t transform = take(kTransformFloats * sizeof(float));
                auto* block = reinterpret_cast<float*>(base + transform);
                std::memcpy(block, source.mWorld, 16 * sizeof(float));
                float modelView[16];
                multiplyRowMajor(source.mWorld, mView, modelView);
                multiplyRowMajor(modelView, projection, block + 96);
                const size_t constants = take(kConstantWindow);
                const float* tint = skinned ? kBarColour : kStoneColour;
                std::memcpy(base + constants, tint, 16);
                VkDescriptorBufferInfo transformInfo{data, transform, kTransformFloats * sizeof(float)};
                VkDescriptorBufferInfo constantInfo{data, constants, kConstantWindow};
                VkDescriptorBufferInfo paletteInfo{data, 0, kBones * kMatrixBytes};
                VkWriteDescriptorSet writes[3] = {
                    {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 0, 0, 1,
                     VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, nullptr, &transformInfo, nullptr},
                    {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 3, 0, 1,
                     VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, nullptr, &constantInfo, nullptr},
                    {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 4, 0, 1,
                     VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, nullptr, &paletteInfo, nullptr}};
                if (skinned) {
                    // The part's bones, copied by its table.
                    paletteInfo.offset = take(kBones * kMatrixBytes);
                    const float* palette = mPalettes.data() + size_t(bar) * kBones * 16;
                    for (uint32_t j = 0; j < part.mBoneCount; ++j)
                        std::memcpy(base + paletteInfo.offset + j * kMatrixBytes, palette + part.mBones[j] * 16,
                                    kMatrixBytes);
                    paletteInfo.range = part.mBoneCount * kMatrixBytes;
                }
                pushDescriptors(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, state->layout(), 0, skinned ? 3 : 2,
                                writes);
                vkCmdDrawIndexed(commands, part.mIndexCount, 1, part.mFirstIndex, 0, 0);
            }
            if (skinned)
                ++bar;
        }
        vkCmdEndRenderPass(commands);
        vkEndCommandBuffer(commands);
        context->submit(commands, mFence);
        vkWaitForFences(device, 1, &mFence, VK_TRUE, UINT64_MAX);
        vkResetFences(device, 1, &mFence);
        context->returnCommandPool(pool);
    }

    std::vector<uint8_t> readColour() const
    {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        mpTarget->mpColor[0]->mpTexture->getBytes(pixels.data(), kWidth * 4, P::MTLRegionMake2D(0, 0, kWidth, kHeight),
                                                  0);
        return pixels;
    }

    // Both sides draw once: the renderer's image shows the room and the
    // bars, and the raw side's is the same.
    bool check()
    {
        renderFrame();
        const std::vector<uint8_t> renderer = readColour();
        const std::vector<uint8_t> zeros(renderer.size(), 0);
        mpTarget->mpColor[0]->mpTexture->replaceRegion(P::MTLRegionMake2D(0, 0, kWidth, kHeight), 0, zeros.data(),
                                                       kWidth * 4);
        rawFrame();
        const std::vector<uint8_t> raw = readColour();
        uint32_t amber = 0;
        uint32_t stone = 0;
        for (size_t i = 0; i < renderer.size(); i += 4) {
            amber += renderer[i] > renderer[i + 2] + 40 ? 1u : 0u;
            stone += renderer[i] > 60 && std::abs(int(renderer[i]) - int(renderer[i + 2])) < 20 ? 1u : 0u;
        }
        if (amber < 2000 || stone < 20000)
            return fail("the renderer's frame does not show the room and the bars");
        if (renderer != raw)
            return fail("the raw frame does not draw the renderer's image");
        return true;
    }

    static constexpr float kStoneColour[4] = {0.6f, 0.6f, 0.65f, 1.0f};
    static constexpr float kBarColour[4] = {0.9f, 0.55f, 0.2f, 1.0f};
};

std::unique_ptr<MeshBench> bench(benchmark::State& state)
{
    auto setup = std::make_unique<MeshBench>();
    if (!setup->init()) {
        static std::string sError;
        sError = setup->mError;
        state.SkipWithError(sError.c_str());
        return nullptr;
    }
    return setup;
}

constexpr uint32_t kDraws = (1 + kBoxes) * 2 + kBars;

void BM_MeshFrameRenderer(benchmark::State& state)
{
    std::unique_ptr<MeshBench> b = bench(state);
    if (!b)
        return;
    double cpu = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        cpu += b->renderFrame();
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_share"] = whole > 0.0 ? cpu / whole : 0.0;
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MeshFrameRenderer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MeshFrameRawVulkan(benchmark::State& state)
{
    std::unique_ptr<MeshBench> b = bench(state);
    if (!b)
        return;
    for (auto _ : state)
        b->rawFrame();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MeshFrameRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
