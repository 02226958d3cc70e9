// The mesh room (Testing/MeshRoomScene.h) at 886 x 410: a floor and 48
// boxes of two parts drawn by the static mesh engine, and 64 bars of 36
// bones, each in a pose of its own, skinned on the GPU by the skinned mesh
// engine (engines and mesh manager made by the renderer's mesh start-up;
// both meshes mesh records acquired by name), one forward task into a
// colour and depth target: the records built by the engines' worker jobs,
// the palettes evaluated, through the renderer and the Metal stand-in.
// Against a raw-Vulkan program doing the same pass and draws with the same
// functions: it evaluates the same palettes, writes each draw's transforms,
// colour and 36 bone matrices into a buffer and draws the same index
// ranges. The renderer's run also reports the share of the frame it spends
// on the CPU (not the GPU wait). Before any timing both sides draw once and
// their images must be equal.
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
#include "KivRasterizer/Metal/MetalDrawState.h"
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
#include "Testing/MeshRoomScene.h"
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

constexpr uint32_t kWidth = Kiv::Testing::kMeshRoomWidth;
constexpr uint32_t kHeight = Kiv::Testing::kMeshRoomHeight;
constexpr uint32_t kBoxes = Kiv::Testing::kMeshRoomBoxes;
constexpr uint32_t kBars = Kiv::Testing::kMeshRoomBars;
constexpr uint32_t kBones = Kiv::Testing::kMeshRoomBones;

constexpr uint32_t kPoolThreads = 8;
constexpr uint32_t kMatrixBytes = 64;
// The block is 560 bytes, of which the raw side fills two matrices: the world at float 0 and the
// full projection at float 96.
constexpr uint32_t kTransformFloats = 140;
// 2048 bytes are bound for each draw, though the raw side writes only the colour in the first 16.
constexpr uint32_t kConstantWindow = 128 * 16;

// Holds both sides of the comparison over one scene and one render target. The renderer draws the
// scene through its own tasks, and the raw side reads the same meshes, poses and matrices from
// mScene. init() must succeed before either frame method is called.
struct MeshBench {
    std::unique_ptr<Kiv::Testing::RenderHarness> mpHarness;
    // The render thread and the mesh rendering are given this member's address, so the object must
    // stay in place until the destructor has shut them down.
    R::FrameArenas mArenas;
    Kiv::Testing::MeshRoomScene mScene;
    std::string mError;
    // These two flags record how far init() got, so the destructor undoes only what was started
    // after a failure part of the way.
    bool mbFileSystem = false;
    bool mbRendererStarted = false;

    // The raw side.
    P::MTLDevice* mpDevice = nullptr;
    std::shared_ptr<P::MTLRenderPipelineState> mpStaticState;
    std::shared_ptr<P::MTLRenderPipelineState> mpSkinnedState;
    std::shared_ptr<P::MTLBuffer> mpDrawData;
    // The pass and the framebuffer are obtained from the context by key and are not destroyed
    // here, unlike the fence.
    VkRenderPass mPass = VK_NULL_HANDLE;
    VkFramebuffer mFramebuffer = VK_NULL_HANDLE;
    VkFence mFence = VK_NULL_HANDLE;
    // One run of kBones matrices per bar, 16 floats each. With 36 bones, bar 2 starts at float 2 *
    // 36 * 16 = 1152.
    std::vector<float> mPalettes;

    MeshBench() = default;
    MeshBench(const MeshBench&) = delete;
    MeshBench& operator=(const MeshBench&) = delete;
    // Takes things down against the order of init(). The raw objects go while the harness still
    // holds the device, the scene lets go of its meshes before the mesh rendering is destroyed,
    // and the worker pool and file system go after the renderer that uses them. A fence exists
    // only if initRaw() ran, so mpDevice is set whenever it is read here.
    ~MeshBench()
    {
        if (mFence != VK_NULL_HANDLE)
            vkDestroyFence(mpDevice->context()->device(), mFence, nullptr);
        mpStaticState.reset();
        mpSkinnedState.reset();
        mpDrawData.reset();
        if (mbRendererStarted) {
            mScene.release();
            R::destroyMeshRendering();
            R::shutdownFrontEnd();
            R::shutdownRenderThread();
        }
        if (Kiv::Base::isDispatchEnabled())
            Kiv::Base::shutdownDispatch();
        if (mbFileSystem)
            Kiv::VFS::destroyFileSystem();
    }

    // Answers false so that a failing step can record its reason and leave in one return
    // statement.
    bool fail(const char* why)
    {
        mError = why;
        return false;
    }

    // The order matters: the harness brings up the device, the material libraries are in the file
    // system before the scene is built, and the worker pool runs before the renderer starts.
    // initRaw() comes after the scene because it reads the scene's target formats and item count,
    // and check() comes last because it draws with both sides.
    bool init()
    {
        // The final 0 keeps a driver choice already present in the environment.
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
        if (!mScene.build())
            return fail("the mesh room cannot be made");
        return initRaw() && check();
    }

    // One frame of the renderer; answers the seconds before the GPU wait.
    double renderFrame()
    {
        const auto start = std::chrono::steady_clock::now();
        mpHarness->beginFrame();
        R::CommandList* list = R::getRenderFrame()->newCommandList(false);
        mScene.addTask(*list);
        R::getRenderFrame()->submit();
        R::Backend::endFrame();
        // Read before waitIdle(), which then holds the next frame back until this one is done. The
        // benchmark's whole time includes that wait, as the raw side's includes its fence wait.
        const double cpu = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        mpHarness->waitIdle();
        return cpu;
    }

    // Builds one pipeline from the material source the renderer's libraries are also made from.
    // Null if either the library or the pipeline cannot be made; the caller tests both pipelines
    // together.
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
        // Skinned vertices add four floats at byte 24 and four 16-bit integers at byte 40, ending
        // at byte 48. Static vertices use the same stride and simply leave these two attributes
        // undeclared.
        if (skinned) {
            vertices->attributes[9] = {P::kMTLVertexFormatFloat4, 24, P::kFirstVertexLayoutIndex};
            vertices->attributes[10] = {P::kMTLVertexFormatUShort4, 40, P::kFirstVertexLayoutIndex};
        }
        vertices->layouts[P::kFirstVertexLayoutIndex].setStride(sizeof(SkinnedMeshVertex));
        pipeline.setVertexDescriptor(vertices);
        // The formats are read from the target's own textures, as they are for the render pass in
        // initRaw(), because a pipeline must match the pass it is used in.
        pipeline.colorAttachments[0].setPixelFormat(mScene.mpTarget->mpColor[0]->mpTexture->pixelFormat());
        pipeline.setDepthAttachmentPixelFormat(mScene.mpTarget->mpDepth->mpTexture->pixelFormat());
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
        const P::FormatInfo colour = P::formatInfo(mScene.mpTarget->mpColor[0]->mpTexture->pixelFormat());
        const P::FormatInfo depth = P::formatInfo(mScene.mpTarget->mpDepth->mpTexture->pixelFormat());
        P::PassKey key;
        // Colour has to be stored, since readColour() reads the texture after the pass has ended.
        key.colors[0] = {colour.vkFormat, P::kMTLLoadActionClear, P::kMTLStoreActionStore};
        key.depthStencil = {depth.vkFormat, P::kMTLLoadActionClear, P::kMTLStoreActionStore};
        P::FramebufferKey framebuffer;
        framebuffer.views[0] = mScene.mpTarget->mpColor[0]->mpTexture->attachmentView();
        // The depth view takes the slot after the last possible colour attachment, not the one
        // after the colours in use.
        framebuffer.views[P::kMaxColorAttachments] = mScene.mpTarget->mpDepth->mpTexture->attachmentView();
        framebuffer.pass = context->renderPass(key);
        framebuffer.width = kWidth;
        framebuffer.height = kHeight;
        mPass = framebuffer.pass;
        mFramebuffer = context->framebuffer(framebuffer);
        // Per draw: the transform block, the colour's constant window and
        // (bars) the bones, each at a 256-byte boundary.
        mpDrawData = mpDevice->newBufferWithLength(size_t(mScene.mItems.size() * 2 + kBars) * 4096);
        VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
        // Created unsignalled, so the first wait in rawFrame() really waits for the first submit.
        vkCreateFence(context->device(), &fenceInfo, nullptr, &mFence);
        mPalettes.resize(size_t(kBars) * kBones * 16);
        return mpDrawData && mPass != VK_NULL_HANDLE && mFramebuffer != VK_NULL_HANDLE;
    }

    // The same frame straight into Vulkan.
    void rawFrame()
    {
        // The palettes, as the skinned engine evaluates them.
        std::vector<R::AnimTransform> transforms(kBones);
        // Samples the bar's pose, turns it into model space in place, then writes the skin
        // matrices to the bar's run in mPalettes. The transforms are scratch space that each bar
        // overwrites.
        for (uint32_t bar = 0; bar < kBars; ++bar) {
            R::AnimClipList::samplePose(&mScene.mPoses[bar], transforms.data());
            R::AnimSkeleton::toModelSpace(transforms.data(), transforms.data(), &mScene.mSkeleton);
            R::AnimSkeleton::buildSkinMatrices(mPalettes.data() + size_t(bar) * kBones * 16, transforms.data(),
                                               &mScene.mSkeleton);
        }
        P::VulkanContext* context = mpDevice->context();
        VkDevice device = context->device();
        const PFN_vkCmdPushDescriptorSetKHR pushDescriptors = context->pushDescriptorSet();
        const Kiv::Benchmarks::RawPass raw = Kiv::Benchmarks::beginRawCommands(context);
        VkCommandPool pool = raw.mPool;
        VkCommandBuffer commands = raw.mCommands;
        VkClearValue clears[2] = {};
        clears[0].color = {{0.1f, 0.1f, 0.15f, 1.0f}};
        // Depth starts at 1, the far end, so with the LESS comparison the first fragment nearer
        // than that passes at each pixel.
        clears[1].depthStencil = {1.0f, 0};
        VkRenderPassBeginInfo passBegin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO, nullptr, mPass, mFramebuffer,
                                        {{0, 0}, {kWidth, kHeight}}, 2, clears};
        vkCmdBeginRenderPass(commands, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
        Kiv::Benchmarks::setPassDynamicState(commands, kWidth, kHeight);
        vkCmdSetDepthTestEnable(commands, VK_TRUE);
        vkCmdSetDepthWriteEnable(commands, VK_TRUE);
        vkCmdSetDepthCompareOp(commands, VK_COMPARE_OP_LESS);

        // Maps clip depth from -w..w to Vulkan's 0..w by z' = 0.5z + 0.5w: z = -w becomes 0 and z
        // = w stays w. It is folded into the projection once per frame.
        static const float kDepthRemap[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 1};
        float projection[16];
        R::multiplyMatrices(mScene.mProjection, kDepthRemap, projection);
        auto* base = static_cast<uint8_t*>(mpDrawData->contents());
        // Every frame writes the buffer from its start again. That works because rawFrame() waits
        // for the GPU before it returns, so no earlier draw is still reading.
        size_t cursor = 0;
        // Hands out the next piece of the draw buffer, rounded up to 256 bytes: 560 becomes 768,
        // while 2048 and 36 * 64 = 2304 stay as they are. A static draw thus takes 2816 bytes and
        // a bar's draw 5120. There is no bounds test, so the length chosen in initRaw() must grow
        // with any new piece taken per draw.
        const auto take = [&](size_t bytes) {
            const size_t at = cursor;
            cursor += (bytes + 255) & ~size_t(255);
            return at;
        };
        const VkBuffer data = mpDrawData->vkBuffer();
        P::MTLRenderPipelineState* bound = nullptr;
        const R::MeshData* boundMesh = nullptr;
        // Counts the skinned sources met so far and picks the palette, so those sources must come
        // in the same order as mScene.mPoses.
        uint32_t bar = 0;
        for (size_t s = 0; s < mScene.mSources.size(); ++s) {
            Kiv::Testing::MeshRoomSource& source = *mScene.mSources[s];
            const bool skinned = source.mBinding.mpPose != nullptr;
            const R::MeshData* mesh = source.mBinding.loadedData();
            if (!mesh)
                continue;
            P::MTLRenderPipelineState* state = skinned ? mpSkinnedState.get() : mpStaticState.get();
            // Pipelines and mesh buffers are bound only when they differ from the last ones, so a
            // run of boxes sharing a mesh costs one bind.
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
            // Each part of the mesh is a draw of its own, with its own transform block and
            // constants, even though the parts share the source's world matrix.
            for (const R::SubMesh* next = mesh->mpFirstSubMesh; next; next = next->mpNext) {
                const R::SubMesh& part = *next;
                const size_t transform = take(kTransformFloats * sizeof(float));
                auto* block = reinterpret_cast<float*>(base + transform);
                std::memcpy(block, source.mWorld, 16 * sizeof(float));
                float modelView[16];
                R::multiplyMatrices(source.mWorld, mScene.mView, modelView);
                // The block's second matrix is world, view, projection and depth remap in one, at
                // byte 96 * 4 = 384.
                R::multiplyMatrices(modelView, projection, block + 96);
                const size_t constants = take(kConstantWindow);
                const float* tint = skinned ? Kiv::Testing::kMeshRoomAmber : Kiv::Testing::kMeshRoomStone;
                std::memcpy(base + constants, tint, 16);
                VkDescriptorBufferInfo transformInfo{data, transform, kTransformFloats * sizeof(float)};
                VkDescriptorBufferInfo constantInfo{data, constants, kConstantWindow};
                VkDescriptorBufferInfo paletteInfo{data, 0, kBones * kMatrixBytes};
                // Each write points at its buffer info instead of copying it, so the palette
                // offset and range set further down still reach the push. All three infos must
                // therefore live until pushDescriptors is called.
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
                    // The part has its own short bone list: if mBones[1] is 5, palette matrix 5
                    // lands at byte 64 of the window. The vertices' bone numbers then count within
                    // the part, not within the skeleton.
                    for (uint32_t j = 0; j < part.mBoneCount; ++j)
                        std::memcpy(base + paletteInfo.offset + j * kMatrixBytes, palette + part.mBones[j] * 16,
                                    kMatrixBytes);
                    paletteInfo.range = part.mBoneCount * kMatrixBytes;
                }
                // A static draw pushes only the first two writes, which leaves out the palette
                // binding and its unused info.
                pushDescriptors(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, state->layout(), 0, skinned ? 3 : 2,
                                writes);
                vkCmdDrawIndexed(commands, part.mIndexCount, 1, part.mFirstIndex, 0, 0);
            }
            // Moves on once per source, after all its parts, because the parts of one bar share a
            // palette.
            if (skinned)
                ++bar;
        }
        vkCmdEndRenderPass(commands);
        vkEndCommandBuffer(commands);
        context->submit(commands, mFence);
        // The wait makes the measured time cover the GPU's work. It also has to come before the
        // fence is reset for the next frame and before the command pool goes back to the context,
        // since neither may happen while the commands are running.
        vkWaitForFences(device, 1, &mFence, VK_TRUE, UINT64_MAX);
        vkResetFences(device, 1, &mFence);
        context->returnCommandPool(pool, commands);
    }

    std::vector<uint8_t> readColour() const { return mScene.colour().rgba; }

    // Both sides draw once: the renderer's image shows the room and the
    // bars, and the raw side's is the same.
    bool check()
    {
        renderFrame();
        const std::vector<uint8_t> renderer = readColour();
        const std::vector<uint8_t> zeros(renderer.size(), 0);
        // Blanks the target between the two draws, so a raw frame that drew nothing cannot pass by
        // leaving the renderer's image in place. A row is kWidth * 4 bytes, four per pixel.
        mScene.mpTarget->mpColor[0]->mpTexture->replaceRegion(P::MTLRegionMake2D(0, 0, kWidth, kHeight), 0, zeros.data(),
                                                       kWidth * 4);
        rawFrame();
        const std::vector<uint8_t> raw = readColour();
        uint32_t amber = 0;
        uint32_t stone = 0;
        for (size_t i = 0; i < renderer.size(); i += 4) {
            // Amber pixels have red more than 40 above blue; stone pixels have red above 60 and
            // within 20 of blue. A pixel with red 200 and blue 60 is amber, one with 120 and 110
            // is stone, and a dark one with 26 and 38 is neither.
            amber += renderer[i] > renderer[i + 2] + 40 ? 1u : 0u;
            stone += renderer[i] > 60 && std::abs(int(renderer[i]) - int(renderer[i + 2])) < 20 ? 1u : 0u;
        }
        // Minimum areas out of 886 * 410 = 363,260 pixels. They catch the case where both sides
        // agree on an image that lacks the bars or the room.
        if (amber < 2000 || stone < 20000)
            return fail("the renderer's frame does not show the room and the bars");
        // The comparison is exact, byte for byte, so a change to the scene's colours, clears or
        // matrices has to be made on the raw side too.
        if (renderer != raw)
            return fail("the raw frame does not draw the renderer's image");
        return true;
    }

};

// Makes a complete setup for one benchmark, or skips it and answers null, in which case the caller
// must return before its loop.
std::unique_ptr<MeshBench> bench(benchmark::State& state)
{
    auto setup = std::make_unique<MeshBench>();
    if (!setup->init()) {
        // Static, so the text outlives the setup, which is destroyed on the way out.
        static std::string sError;
        sError = setup->mError;
        state.SkipWithError(sError.c_str());
        return nullptr;
    }
    return setup;
}

// The floor and each box count two draws and each bar one: (1 + 48) * 2 + 64 = 162. Both
// benchmarks report items by this number, so their rates compare directly.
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
    // The summed time before the GPU waits over the time of the whole loop: 3 ms of a 10 ms frame
    // gives 0.3.
    state.counters["cpu_share"] = whole > 0.0 ? cpu / whole : 0.0;
    state.SetItemsProcessed(state.iterations() * kDraws);
}
// Wall time is what counts here, because the worker jobs and the GPU wait hardly show in this
// thread's CPU time.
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
