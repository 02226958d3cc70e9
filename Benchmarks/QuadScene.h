#pragma once
// The test engine's quad scenes as benchmarks draw them: the renderer
// started as the game starts it (the worker pool when asked, the render
// thread's frame, the front end) on a harness layer, the fixture shader
// built and a grid of quads laid out; one frame is a render task that
// clears the back buffer and draws every quad sorted through the forward
// pass. Beside it the same draws in raw Vulkan, with the same program into
// a target of the same size, writing the same transform block and
// constants per draw. Both can be checked against the scene's golden.
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawVulkanPass.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/ImageGolden.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/QuadGeometryEngine.h"
#include "Testing/QuadShaderFixture.h"
#include "Testing/RenderHarness.h"
#include "Testing/SourceTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Benchmarks {

struct QuadSceneSetup {
    uint32_t mWidth;
    uint32_t mHeight;
    uint32_t mQuads;
    Kiv::Testing::QuadGrid mGrid;
    // The golden under Testing/Golden, without ".png".
    const char* mpGolden;
    bool mbDeferred;
    // Threads of the worker pool; 0 runs without it.
    uint32_t mPoolThreads;
};

inline constexpr float kQuadClear[4] = {0.1f, 0.1f, 0.15f, 1.0f};

class QuadScene {
public:
    bool start(benchmark::State& state, const QuadSceneSetup& setup)
    {
        mSetup = setup;
        setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        if (!Kiv::Platform::MTLCreateSystemDefaultDevice()) {
            state.SkipWithError("no CPU Vulkan device");
            return false;
        }
        mpHarness = std::make_unique<Kiv::Testing::RenderHarness>(setup.mWidth, setup.mHeight);
        if (!mpHarness->ok()) {
            state.SkipWithError("the back end did not start");
            return false;
        }
        if (setup.mPoolThreads != 0 && !Kiv::Base::initDispatch(setup.mPoolThreads, 1024, nullptr)) {
            state.SkipWithError("the worker pool did not start");
            return false;
        }
        mbDispatch = setup.mPoolThreads != 0;
        Kiv::VFS::createFileSystem(false);
        auto* device = new Kiv::Testing::MemoryFileDevice("build");
        Kiv::VFS::getFileSystem()->addDevice(device);
        device->putFile(Kiv::Testing::kQuadShaderFile, std::string(Kiv::Testing::kQuadShaderSource));
        Kiv::Rasterizer::initRenderThread(&mArenas);
        Kiv::Rasterizer::initFrontEnd(0);
        mbStarted = true;
        Kiv::Testing::buildQuadShader(mRecord, mHandle);
        if (!mRecord.mpPrograms[0] || !mRecord.mpPrograms[0]->mProgram.mpFragmentFunction) {
            state.SkipWithError("the fixture shader did not build");
            return false;
        }
        mpEngine = std::make_unique<Kiv::Testing::QuadGeometryEngine>(&mArenas, setup.mbDeferred);
        mpEngine->mbDraws = true;
        mItems = mpEngine->makeItems(setup.mQuads);
        Kiv::Testing::layOutQuadGrid(mItems, &mHandle, setup.mGrid);
        for (Kiv::Testing::QuadItem& item : mItems)
            mPointers.push_back(&item.mHead);
        return true;
    }
    ~QuadScene()
    {
        mpEngine.reset();
        if (mbStarted) {
            Kiv::Testing::freeShaderPrograms(mRecord);
            Kiv::Rasterizer::shutdownFrontEnd();
            Kiv::Rasterizer::shutdownRenderThread();
            Kiv::VFS::destroyFileSystem();
        }
        if (mbDispatch)
            Kiv::Base::shutdownDispatch();
    }

    // One frame through the render frame up to the back end's commit (the
    // GPU wait is the caller's); answers this thread's CPU seconds.
    double frame()
    {
        using namespace Kiv::Rasterizer;
        mpEngine->mRun.clear();
        const double start = threadSeconds();
        mpHarness->beginFrame();
        PassTarget target(0, 0, uint16_t(mSetup.mWidth), uint16_t(mSetup.mHeight));
        RenderCamera camera;
        RenderTask task("quads", mPointers.data(), uint32_t(mPointers.size()), getRenderPass(kRenderPassForward),
                        &target, &camera, true);
        task.setClearColor(kQuadClear[0], kQuadClear[1], kQuadClear[2], kQuadClear[3]);
        CommandList* list = getRenderFrame()->newCommandList(false);
        RenderFrame::addTask(*list, task, false);
        getRenderFrame()->submit();
        Backend::endFrame();
        return threadSeconds() - start;
    }

    // One frame, waited for, then compared with the golden: false (and the
    // benchmark skipped with why) when it differs or not every quad ran.
    bool checkOnce(benchmark::State& state)
    {
        frame();
        mpHarness->waitIdle();
        if (mpEngine->mRun.size() != mSetup.mQuads) {
            state.SkipWithError("the renderer did not run every quad's record");
            return false;
        }
        if (!mpHarness->matchPresented(mSetup.mpGolden).empty()) {
            state.SkipWithError("the renderer's frame is not the golden");
            return false;
        }
        return true;
    }

    QuadSceneSetup mSetup{};
    std::unique_ptr<Kiv::Testing::RenderHarness> mpHarness;
    Kiv::Rasterizer::FrameArenas mArenas;
    Kiv::Rasterizer::ShaderRecord mRecord;
    Kiv::Rasterizer::ShaderHandle mHandle;
    std::unique_ptr<Kiv::Testing::QuadGeometryEngine> mpEngine;
    std::vector<Kiv::Testing::QuadItem> mItems;
    std::vector<Kiv::Rasterizer::GeometryItem*> mPointers;
    bool mbStarted = false;
    bool mbDispatch = false;
};

// The scene's draws in raw Vulkan with the scene's own program: one pass
// that clears the target, then the quads in the renderer's sorted order
// (layer 0 first; within a layer quads do not overlap), each writing the
// transform block and its three constants into one shared buffer and
// pushing them as the program's descriptors.
class RawQuadFrame {
public:
    static constexpr size_t kTransformBytes = 560;

    bool start(benchmark::State& state, QuadScene& scene)
    {
        using namespace Kiv::Platform;
        mpScene = &scene;
        const Kiv::Rasterizer::Program& program = scene.mRecord.mpPrograms[0]->mProgram;
        MTLDevice* device = MTLCreateSystemDefaultDevice();
        mpContext = device->context();
        const uint32_t width = scene.mSetup.mWidth;
        const uint32_t height = scene.mSetup.mHeight;
        auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatBGRA8Unorm, width,
                                                                                   height, false);
        descriptor.setUsage(kMTLTextureUsageRenderTarget);
        mpTarget = device->newTextureWithDescriptor(descriptor);
        MTLRenderPipelineDescriptor pipelineDescriptor;
        pipelineDescriptor.setVertexFunction(program.mpVertexFunction);
        pipelineDescriptor.setFragmentFunction(program.mpFragmentFunction);
        pipelineDescriptor.colorAttachments[0].setPixelFormat(kMTLPixelFormatBGRA8Unorm);
        MTLError error;
        mpPipeline = device->newRenderPipelineStateWithDescriptor(pipelineDescriptor, &error);
        mpData = device->newBufferWithLength(scene.mItems.size() * (kTransformBytes + 48 + 32));
        if (!mpTarget || !mpPipeline || !mpData) {
            state.SkipWithError("the raw set-up failed");
            return false;
        }
        const RawTarget raw =
            rawColourTarget(mpContext, mpTarget->attachmentView(), VK_FORMAT_B8G8R8A8_UNORM, width, height);
        mPass = raw.mPass;
        mFramebuffer = raw.mFramebuffer;
        mPipeline = mpPipeline->pipelineFor(kMTLPrimitiveTypeTriangle);
        VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
        vkCreateFence(mpContext->device(), &fenceInfo, nullptr, &mFence);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (uint32_t m = 0; m < 7; ++m)
            std::memcpy(mBlock + 16 * m, identity, sizeof identity);
        for (uint32_t layer = 0; layer < 4; ++layer) {
            for (const Kiv::Testing::QuadItem& item : scene.mItems) {
                if (item.mHead.layer() == layer)
                    mOrder.push_back(&item);
            }
        }
        return true;
    }
    ~RawQuadFrame()
    {
        if (mFence != VK_NULL_HANDLE)
            vkDestroyFence(mpContext->device(), mFence, nullptr);
    }

    // Records, submits and waits for one frame.
    void frame()
    {
        const uint32_t width = mpScene->mSetup.mWidth;
        const uint32_t height = mpScene->mSetup.mHeight;
        RawPass raw = beginRawPass(mpContext, mPass, mFramebuffer, width, height);
        VkCommandBuffer commands = raw.mCommands;
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, mPipeline);
        VkClearAttachment clear{VK_IMAGE_ASPECT_COLOR_BIT, 0, {}};
        std::memcpy(clear.clearValue.color.float32, kQuadClear, sizeof kQuadClear);
        VkClearRect rect{{{0, 0}, {width, height}}, 0, 1};
        vkCmdClearAttachments(commands, 1, &clear, 1, &rect);
        const VkBuffer dataBuffer = mpData->vkBuffer();
        uint8_t* base = static_cast<uint8_t*>(mpData->contents());
        size_t cursor = 0;
        for (const Kiv::Testing::QuadItem* item : mOrder) {
            const size_t transformOffset = cursor;
            std::memcpy(base + cursor, mBlock, kTransformBytes);
            cursor = (cursor + kTransformBytes + 15) & ~size_t(15);
            const size_t constantOffset = cursor;
            std::memcpy(base + cursor, Kiv::Testing::kQuadShaderTint, 16);
            std::memcpy(base + cursor + 16, item->mRect, 16);
            std::memcpy(base + cursor + 32, item->mColor, 16);
            cursor += 48;
            VkDescriptorBufferInfo infos[2] = {{dataBuffer, transformOffset, VK_WHOLE_SIZE},
                                               {dataBuffer, constantOffset, VK_WHOLE_SIZE}};
            VkWriteDescriptorSet writes[2] = {};
            uint32_t count = 0;
            for (const Kiv::Platform::PipelineBinding& binding : mpPipeline->bindings()) {
                if (count == 2 || (binding.binding != 0 && binding.binding != 3))
                    continue;
                writes[count].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
                writes[count].dstBinding = binding.binding;
                writes[count].descriptorCount = 1;
                writes[count].descriptorType = binding.type;
                writes[count].pBufferInfo = &infos[binding.binding == 0 ? 0 : 1];
                ++count;
            }
            mpContext->pushDescriptorSet()(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, mpPipeline->layout(), 0, count,
                                           writes);
            vkCmdDraw(commands, 6, 1, 0, 0);
        }
        finishRawPass(mpContext, raw, mFence);
    }

    // How many pixels of the target differ from the scene's golden; -1
    // without a golden of the target's size.
    int64_t pixelsOffGolden() const
    {
        const uint32_t width = mpScene->mSetup.mWidth;
        const uint32_t height = mpScene->mSetup.mHeight;
        Kiv::Testing::RgbaImage golden;
        std::string why;
        std::vector<uint8_t> bgra(size_t(width) * height * 4);
        mpTarget->getBytes(bgra.data(), width * 4, Kiv::Platform::MTLRegionMake2D(0, 0, width, height), 0);
        const std::string path =
            Kiv::Testing::sourcePath(std::string("Testing/Golden/") + mpScene->mSetup.mpGolden + ".png");
        if (!Kiv::Testing::readPng(path, golden, why) || golden.rgba.size() != bgra.size())
            return -1;
        int64_t differing = 0;
        for (size_t p = 0; p < bgra.size(); p += 4) {
            const bool same = bgra[p] == golden.rgba[p + 2] && bgra[p + 1] == golden.rgba[p + 1] &&
                              bgra[p + 2] == golden.rgba[p];
            differing += same ? 0 : 1;
        }
        return differing;
    }

private:
    QuadScene* mpScene = nullptr;
    Kiv::Platform::VulkanContext* mpContext = nullptr;
    std::shared_ptr<Kiv::Platform::MTLTexture> mpTarget;
    std::shared_ptr<Kiv::Platform::MTLRenderPipelineState> mpPipeline;
    std::shared_ptr<Kiv::Platform::MTLBuffer> mpData;
    VkRenderPass mPass = VK_NULL_HANDLE;
    VkFramebuffer mFramebuffer = VK_NULL_HANDLE;
    VkPipeline mPipeline = VK_NULL_HANDLE;
    VkFence mFence = VK_NULL_HANDLE;
    float mBlock[kTransformBytes / 4] = {};
    std::vector<const Kiv::Testing::QuadItem*> mOrder;
};

} // namespace Kiv::Benchmarks
