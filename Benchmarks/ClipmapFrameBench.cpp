// The clipmap terrain's frame on the device: the golden three-level clipmap
// at 886 x 410, its one record made by the clipmap engine the renderer's
// start-up creates, drawing 60 pieces (blocks, fix-ups and trims) with
// built-in program 22 through the Metal stand-in. Beside it a raw-Vulkan
// program with the same functions issues the same 60 indexed draws with
// the same 128 bytes of per-draw data and the same level textures; both
// are checked once against the golden before timing. Reported: the
// renderer's frame against the raw one, and the renderer's own time per
// frame (recording, the record's data packing and the back-end calls, up
// to the commit; the GPU wait excluded) as a share of its whole frame.
#include "Benchmarks/QuadScene.h"
#include "Benchmarks/RawVulkanPass.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/Geometry/TerrainGeometryEngines.h"
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/RenderSteps.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/ClipmapFixture.h"
#include "Testing/ImageGolden.h"
#include "Testing/RenderHarness.h"
#include "Testing/SourceTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kiv::Benchmarks::threadSeconds;
using Kiv::Benchmarks::wallSeconds;
using namespace Kiv::Rasterizer;

// Both programs draw at this size, and the golden's name carries it too, so a change of size needs
// a golden of the new size.
constexpr uint32_t kWidth = 886;
constexpr uint32_t kHeight = 410;
constexpr char kGolden[] = "terrain/clipmap-levels-886x410";
constexpr float kClear[4] = {0.1f, 0.1f, 0.15f, 1.0f};
// The finest level draws 16 blocks, 4 fix-ups and 4 trims (24), and each of the two coarser levels
// 12, 4 and 2 (18): 24 + 18 + 18 = 60. RawClipmapFrame::start refuses any other count.
constexpr uint32_t kDraws = 60;

class ClipmapScene {
public:
    // The order matters: the driver choice comes before the first device, and the engines before
    // the fixture's source takes its engine pointer. The raw program's start relies on all of it,
    // so it runs second.
    bool start(benchmark::State& state)
    {
        // The last argument, 0, keeps a value already in the environment. The Vulkan loader reads
        // the variable when it looks for drivers, so setting it after the device exists would do
        // nothing.
        setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        if (!Kiv::Platform::MTLCreateSystemDefaultDevice()) {
            state.SkipWithError("no CPU Vulkan device");
            return false;
        }
        mpHarness = std::make_unique<Kiv::Testing::RenderHarness>(kWidth, kHeight);
        if (!mpHarness->ok()) {
            state.SkipWithError("the back end did not start");
            return false;
        }
        initRenderThread(&mArenas);
        createGeometryEngines(&mArenas, nullptr);
        // Set only once both global starts have run, so that after an early return the destructor
        // does not shut down what was never started.
        mbStarted = true;
        mpFixture = std::make_unique<Kiv::Testing::ClipmapFixture>(4, 3);
        mpFixture->createMeshes();
        mpFixture->createTextures(0, Kiv::Testing::kClipmapGoldenColors);
        mpFixture->mSource.mpEngine = getTerrainClipmapsEngine();
        Kiv::Testing::clipmapGoldenView(mCamera.mView, mCamera.mProjection, kWidth, kHeight);
        return mpFixture->mSource.mpEngine != nullptr;
    }
    // Tears down in the reverse of start. The wait comes first because the GPU may still be
    // reading the fixture's buffers and textures.
    ~ClipmapScene()
    {
        if (mpHarness)
            mpHarness->waitIdle();
        // The source in the fixture points at the clipmap engine, so the fixture goes before the
        // engines are destroyed.
        mpFixture.reset();
        if (mbStarted) {
            destroyGeometryEngines();
            shutdownRenderThread();
        }
    }

    // One frame up to the back end's commit; answers this thread's CPU
    // seconds.
    double frame()
    {
        const double start = threadSeconds();
        mpHarness->beginFrame();
        PassTarget target(0, 0, uint16_t(kWidth), uint16_t(kHeight));
        // The item list, target and task are locals that stay alive past submit() and endFrame(),
        // so nothing recorded from them can dangle while the frame is being built.
        GeometryItem* items[1] = {&mpFixture->mSource};
        RenderTask task("terrain", items, 1, nullptr, &target, &mCamera, false);
        task.setClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
        task.setClearDepth(1.0f);
        CommandList* list = getRenderFrame()->newCommandList(false);
        RenderFrame::addTask(*list, task, false);
        getRenderFrame()->submit();
        Backend::endFrame();
        return threadSeconds() - start;
    }

    // Draws one untimed frame and waits for it, since the picture can be compared only once the
    // GPU has finished. An empty string from matchPresented means a match. The frame also takes
    // any first-use work out of the timed loop.
    bool checkOnce(benchmark::State& state)
    {
        frame();
        mpHarness->waitIdle();
        if (!mpHarness->matchPresented(kGolden).empty()) {
            state.SkipWithError("the renderer's frame is not the golden");
            return false;
        }
        return true;
    }

    // Declared first and so destroyed last, after the arenas, the camera and the fixture.
    std::unique_ptr<Kiv::Testing::RenderHarness> mpHarness;
    FrameArenas mArenas;
    RenderCamera mCamera;
    std::unique_ptr<Kiv::Testing::ClipmapFixture> mpFixture;
    bool mbStarted = false;
};

// One piece: the mesh it draws and its 32 floats of per-draw data.
struct RawPiece {
    // Points into the fixture's geometry and owns nothing, so the fixture must outlive the pieces.
    // RawClipmapFrame::frame also compares this pointer to see whether buffers need binding again.
    const ClipmapMesh* mpMesh;
    uint32_t mLevel;
    // Floats 0-2 hold the ring size figures, 4-5 the scale, 6-7 the world offset, 8-9 the place
    // within the ring, 12-15 the colour and 16-31 a matrix. The rest stay zero. 32 floats are the
    // 128 bytes of kDrawBytes.
    float mData[32];
};

// The scene's 60 pieces, worked out as the clipmap record does: levels from
// the finest, blocks, fix-ups, then trims.
std::vector<RawPiece> piecesOf(const Kiv::Testing::ClipmapFixture& fixture)
{
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const ClipmapGeometry& g = fixture.mGeometry;
    const TerrainInstance& instance = fixture.mInstance;
    const int32_t m = g.mRingSize;
    std::vector<RawPiece> pieces;
    for (uint32_t level = instance.mFinestLevel; level < g.mLevelCount; ++level) {
        const ClipmapOrigin& o = instance.mpLevelOrigins[level];
        // Turns the origin into this level's cells and wraps it into the ring. The remainder of a
        // negative number is negative in C++, so the lines below add m: with m = 15, a remainder
        // of -3 becomes 12.
        int32_t x = (o.mX >> level) % m;
        int32_t y = (o.mY >> level) % m;
        x += x < 0 ? m : 0;
        y += y < 0 ? m : 0;
        // The cell size doubles with each level: a spacing of 1 gives 1, 2 and 4 for levels 0 to
        // 2.
        const float s = instance.mGridSpacing * float(1u << level);
        // Appends one piece for the current level. The rotation is used only if the caller allows
        // it and the placement asks for it; blocks pass false and so keep the identity.
        auto add = [&](const ClipmapMesh& mesh, const ClipmapPlacement& p, const float* color, bool turn) {
            RawPiece piece{&mesh, level, {}};
            float* d = piece.mData;
            d[0] = float(m);
            d[1] = float(m) + 1.0f;
            // Half of 1 / (m + 1), the reciprocal of the float before it: m = 15 gives 1/32.
            d[2] = 1.0f / (2.0f * float(m) + 2.0f);
            d[4] = d[5] = s;
            // The origin counts in finest-grid units at every level, so it is scaled by the plain
            // spacing, while the piece's own offset counts in this level's cells and is scaled by
            // s.
            d[6] = float(o.mX) * instance.mGridSpacing + p.mX * s;
            d[7] = float(o.mY) * instance.mGridSpacing + p.mY * s;
            d[8] = p.mX + float(x);
            d[9] = p.mY + float(y);
            std::memcpy(d + 12, color, 16);
            std::memcpy(d + 16, turn && p.mbRotated ? clipmapRotation() : kIdentity, 64);
            pieces.push_back(piece);
        };
        const bool finest = level == instance.mFinestLevel;
        // Coarser levels use only the first 12 placements and leave the middle to the next finer
        // level. The finest has nothing inside it and draws all 16, so the order of the placements
        // matters.
        for (uint32_t b = 0; b < (finest ? 16u : 12u); ++b)
            add(g.mBlock, g.mBlockPlacements[b], clipmapBlockColor(b), false);
        for (uint32_t f = 0; f < 4; ++f)
            add(g.mFixup, g.mFixupPlacements[f], clipmapFixupColor(), true);
        if (finest) {
            for (uint32_t t : {1u, 3u, 4u, 5u})
                add(g.mTrim, g.mTrimPlacements[t], clipmapTrimColor(), true);
        } else {
            // This branch runs only for levels above the finest, so level - 1 is a valid index.
            const ClipmapOrigin& finer = instance.mpLevelOrigins[level - 1];
            // Masks the low level + 1 bits, which tells whether the finer origin is a multiple of
            // 2 << level and so which side the trim goes on. At level 1 the mask is 3: a finer mX
            // of 8 gives 0 and trim 2, while 10 gives 2 and trim 3. The unsigned cast makes
            // negative origins work as well: -2 also leaves 2.
            const uint32_t k = (2u << level) - 1u;
            add(g.mTrim, g.mTrimPlacements[(uint32_t(finer.mX) & k) ? 3 : 2], clipmapTrimColor(), true);
            add(g.mTrim, g.mTrimPlacements[(uint32_t(finer.mY) & k) ? 1 : 0], clipmapTrimColor(), true);
        }
    }
    return pieces;
}

// The same draws in raw Vulkan: program 22's functions, the meshes' own
// buffers, the transform block written once, each draw's data pushed as
// the palette buffer and the level texture as texture 0.
class RawClipmapFrame {
public:
    static constexpr size_t kTransformBytes = 560;
    static constexpr size_t kDrawBytes = 128;

    // Needs a scene whose start succeeded: it takes the built-in program, the fixture's meshes and
    // the camera from it. The scene is kept by pointer and must outlive this object.
    bool start(benchmark::State& state, ClipmapScene& scene)
    {
        using namespace Kiv::Platform;
        mpScene = &scene;
        const Program* program = Backend::getBuiltinProgram(kClipmapProgram);
        MTLDevice* device = MTLCreateSystemDefaultDevice();
        mpContext = device->context();
        if (!program || !program->mpVertexFunction || !program->mpFragmentFunction) {
            state.SkipWithError("program 22 is missing");
            return false;
        }
        auto descriptor =
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatBGRA8Unorm, kWidth, kHeight, false);
        descriptor.setUsage(kMTLTextureUsageRenderTarget);
        mpTarget = device->newTextureWithDescriptor(descriptor);
        auto vertices = std::make_shared<MTLVertexDescriptor>();
        vertices->attributes[0].setFormat(kMTLVertexFormatFloat3);
        vertices->attributes[0].setBufferIndex(kFirstVertexLayoutIndex);
        vertices->layouts[kFirstVertexLayoutIndex].setStride(12);
        MTLRenderPipelineDescriptor pipelineDescriptor;
        pipelineDescriptor.setVertexFunction(program->mpVertexFunction);
        pipelineDescriptor.setFragmentFunction(program->mpFragmentFunction);
        pipelineDescriptor.setVertexDescriptor(vertices);
        pipelineDescriptor.colorAttachments[0].setPixelFormat(kMTLPixelFormatBGRA8Unorm);
        MTLError error;
        mpPipeline = device->newRenderPipelineStateWithDescriptor(pipelineDescriptor, &error);
        mPieces = piecesOf(*scene.mpFixture);
        // One buffer holds the transform block, then the data of each draw: 560 + 60 * 128 + 16 =
        // 8256 bytes.
        mpData = device->newBufferWithLength(kTransformBytes + mPieces.size() * kDrawBytes + 16);
        if (!mpTarget || !mpPipeline || !mpData || mPieces.size() != kDraws) {
            state.SkipWithError("the raw set-up failed");
            return false;
        }
        const Kiv::Benchmarks::RawTarget raw = Kiv::Benchmarks::rawColourTarget(
            mpContext, mpTarget->attachmentView(), VK_FORMAT_B8G8R8A8_UNORM, kWidth, kHeight);
        mPass = raw.mPass;
        mFramebuffer = raw.mFramebuffer;
        mPipeline = mpPipeline->pipelineFor(kMTLPrimitiveTypeTriangle);
        // Created unsignalled, and as the last step that creates a Vulkan object, so an earlier
        // failure leaves the handle null for the destructor to test.
        VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
        vkCreateFence(mpContext->device(), &fenceInfo, nullptr, &mFence);
        // The transform block of an identity model: view, projection (with
        // the stand-in's depth remap) and their products.
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Maps clip depth from -w..w to Vulkan's 0..w, as z' = 0.5z + 0.5w: z = -w gives 0 and z =
        // w gives w.
        static const float kDepthRemap[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 1};
        float* block = mBlock;
        std::memcpy(block + kBlockModel, kIdentity, 64);
        std::memcpy(block + kBlockView, scene.mCamera.mView, 64);
        // multiplyMatrices applies its first argument first, so the remap acts after the
        // projection. The two products below read parts of the block written just before them, so
        // these lines cannot be reordered.
        multiplyMatrices(scene.mCamera.mProjection, kDepthRemap, block + kBlockProjection);
        multiplyMatrices(block + kBlockModel, block + kBlockView, block + kBlockModelView);
        multiplyMatrices(block + kBlockModelView, block + kBlockProjection, block + kBlockModelViewProjection);
        return true;
    }
    // mpContext is touched only if the fence exists, which also covers an object whose start never
    // ran.
    ~RawClipmapFrame()
    {
        if (mFence != VK_NULL_HANDLE)
            vkDestroyFence(mpContext->device(), mFence, nullptr);
    }

    // Writes the same buffer from its beginning each time, so the previous raw frame must be
    // finished before the next call. Every piece gets its own descriptors and its own draw, with
    // no sorting or merging.
    void frame()
    {
        Kiv::Benchmarks::RawPass raw = Kiv::Benchmarks::beginRawPass(mpContext, mPass, mFramebuffer, kWidth, kHeight);
        VkCommandBuffer commands = raw.mCommands;
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, mPipeline);
        vkCmdSetCullMode(commands, VK_CULL_MODE_BACK_BIT);
        vkCmdSetFrontFace(commands, VK_FRONT_FACE_COUNTER_CLOCKWISE);
        VkClearAttachment clear{VK_IMAGE_ASPECT_COLOR_BIT, 0, {}};
        std::memcpy(clear.clearValue.color.float32, kClear, sizeof kClear);
        VkClearRect rect{{{0, 0}, {kWidth, kHeight}}, 0, 1};
        vkCmdClearAttachments(commands, 1, &clear, 1, &rect);
        const VkBuffer dataBuffer = mpData->vkBuffer();
        uint8_t* base = static_cast<uint8_t*>(mpData->contents());
        std::memcpy(base, mBlock, kTransformBytes);
        // Draw n's data lies at 560 + 128n: the first at 560, the second at 688, the last at 8112.
        size_t cursor = kTransformBytes;
        const Kiv::Testing::ClipmapFixture& fixture = *mpScene->mpFixture;
        const ClipmapMesh* boundMesh = nullptr;
        for (const RawPiece& piece : mPieces) {
            std::memcpy(base + cursor, piece.mData, kDrawBytes);
            const Texture& texture = fixture.mTextures[0][piece.mLevel];
            VkDescriptorBufferInfo transform{dataBuffer, 0, VK_WHOLE_SIZE};
            // Takes the cursor before it moves on below; advancing it earlier would show each draw
            // the next piece's data.
            VkDescriptorBufferInfo data{dataBuffer, cursor, VK_WHOLE_SIZE};
            VkDescriptorImageInfo image{texture.mpSampler->vkSampler(), texture.mpTexture->sampledView(),
                                        VK_IMAGE_LAYOUT_GENERAL};
            cursor += kDrawBytes;
            VkWriteDescriptorSet writes[3] = {};
            uint32_t count = 0;
            // Fills one write for each binding the pipeline reports that this frame can supply: 0
            // is the transform block, 4 the per-draw data, and the first texture binding the level
            // texture. Any other is skipped before the count goes up, so the next binding
            // overwrites its slot.
            for (const Kiv::Platform::PipelineBinding& binding : mpPipeline->bindings()) {
                // Keeps the loop within the three slots of the array.
                if (count == 3)
                    break;
                VkWriteDescriptorSet& write = writes[count];
                // dstSet stays null because pushed descriptors ignore it. The buffer and image
                // infos are locals of this iteration, which is long enough, as the push reads them
                // during the call.
                write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
                write.dstBinding = binding.binding;
                write.descriptorCount = 1;
                write.descriptorType = binding.type;
                if (binding.binding == 0)
                    write.pBufferInfo = &transform;
                else if (binding.binding == 4)
                    write.pBufferInfo = &data;
                else if (binding.binding == Kiv::Platform::kFirstTextureBinding)
                    write.pImageInfo = &image;
                else
                    continue;
                ++count;
            }
            mpContext->pushDescriptorSet()(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, mpPipeline->layout(), 0, count,
                                           writes);
            // Pieces come grouped by mesh within a level, so three levels of blocks, fix-ups and
            // trims need 9 binds for the 60 draws.
            if (piece.mpMesh != boundMesh) {
                const VkBuffer vertices = piece.mpMesh->mVertexBuffer.mBuffers[0].mpBuffer->vkBuffer();
                const VkDeviceSize offset = 0;
                vkCmdBindVertexBuffers(commands, 0, 1, &vertices, &offset);
                vkCmdBindIndexBuffer(commands, piece.mpMesh->mIndexBuffer.mpBuffer->vkBuffer(), 0,
                                     VK_INDEX_TYPE_UINT16);
                boundMesh = piece.mpMesh;
            }
            vkCmdDrawIndexed(commands, piece.mpMesh->mIndexCount, 1, 0, 0, 0);
        }
        Kiv::Benchmarks::finishRawPass(mpContext, raw, mFence);
    }

    // Whether the raw target matches the golden within the default tolerance.
    std::string matchGolden() const
    {
        std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
        mpTarget->getBytes(bgra.data(), kWidth * 4, Kiv::Platform::MTLRegionMake2D(0, 0, kWidth, kHeight), 0);
        Kiv::Testing::RgbaImage image;
        image.width = kWidth;
        image.height = kHeight;
        image.rgba = bgra;
        // Swaps red and blue while green and alpha stay as copied. Reading from the untouched bgra
        // avoids a temporary: 10, 20, 30, 255 becomes 30, 20, 10, 255.
        for (size_t p = 0; p < bgra.size(); p += 4) {
            image.rgba[p] = bgra[p + 2];
            image.rgba[p + 2] = bgra[p];
        }
        const Kiv::Testing::GoldenMatch match =
            Kiv::Testing::matchGolden(image, Kiv::Testing::sourcePath(std::string("Testing/Golden/") + kGolden + ".png"),
                                      Kiv::Testing::goldenFailureDir());
        // An empty string means a match, as with the harness's matchPresented.
        return match.bMatch ? std::string() : match.message;
    }

private:
    ClipmapScene* mpScene = nullptr;
    Kiv::Platform::VulkanContext* mpContext = nullptr;
    std::shared_ptr<Kiv::Platform::MTLTexture> mpTarget;
    std::shared_ptr<Kiv::Platform::MTLRenderPipelineState> mpPipeline;
    std::shared_ptr<Kiv::Platform::MTLBuffer> mpData;
    VkRenderPass mPass = VK_NULL_HANDLE;
    VkFramebuffer mFramebuffer = VK_NULL_HANDLE;
    VkPipeline mPipeline = VK_NULL_HANDLE;
    VkFence mFence = VK_NULL_HANDLE;
    // 560 / 4 = 140 floats, filled once by start and copied into the buffer by each frame.
    float mBlock[kTransformBytes / 4] = {};
    std::vector<RawPiece> mPieces;
};

// The raw object is declared after the scene and so destroyed before it, while the fixture it
// points into still exists. The && chain keeps the order too: raw.start runs only on a started
// scene.
void BM_ClipmapFrameAgainstRawVulkan(benchmark::State& state)
{
    ClipmapScene scene;
    RawClipmapFrame raw;
    if (!scene.start(state) || !raw.start(state, scene) || !scene.checkOnce(state))
        return;
    raw.frame();
    const std::string rawMatch = raw.matchGolden();
    if (!rawMatch.empty()) {
        state.SkipWithError(("the raw frame is not the golden: " + rawMatch).c_str());
        return;
    }
    double renderer = 0.0, whole = 0.0, rawTotal = 0.0;
    // Each iteration runs both frames in turn. With the commit at 2 ms, idle at 10 ms and the raw
    // frame's end at 17 ms, it adds 2 to renderer, 10 to whole and 7 to rawTotal. The wait in
    // between keeps the renderer's GPU work out of the raw time.
    for (auto _ : state) {
        const double start = wallSeconds();
        scene.frame();
        const double committed = wallSeconds();
        scene.mpHarness->waitIdle();
        const double done = wallSeconds();
        raw.frame();
        rawTotal += wallSeconds() - done;
        renderer += committed - start;
        whole += done - start;
    }
    Kiv::Benchmarks::setFrameAgainstRawCounters(state, renderer, whole, rawTotal);
    // Counts the renderer's draws only, though the iteration's time also covers the raw frame.
    state.SetItemsProcessed(state.iterations() * kDraws);
}
// Real time is needed because the waits for the GPU do not show in this thread's CPU time.
BENCHMARK(BM_ClipmapFrameAgainstRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
