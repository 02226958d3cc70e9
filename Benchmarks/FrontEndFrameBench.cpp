// The front end's frame against the same draws in raw Vulkan: 64 coloured
// quads of the test engine, sorted, through the forward pass with a shader
// made from a shader data file, into a render task that clears the back
// buffer (the scene of the front end's golden). The raw side draws the same
// 64 quads with the same program into a target of the same size, writing
// the same transform block and constants per draw. Both are checked once
// against the golden before timing. Then the renderer's own CPU time per
// frame (record, submit, evaluation, execute, all on this thread) against
// the frame's GPU time (commit to completion).
#include "Benchmarks/RawVulkanPass.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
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
#include "Testing/RenderHarness.h"
#include "Testing/ShaderDataWriter.h"
#include "Testing/SourceTree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;
using namespace Kiv::Platform;

namespace {

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 128;
constexpr uint32_t kQuads = 64;
constexpr size_t kTransformBytes = 560;
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kTint[4] = {1, 1, 1, 1};
const float kClear[4] = {0.1f, 0.1f, 0.15f, 1.0f};

const char kQuadSource[] = "//! function vertex_program vertex\n"
                           "#version 450\n"
                           "layout(set = 0, binding = 3, std430) readonly buffer KivConstants { vec4 uConstants[128]; };\n"
                           "void main()\n"
                           "{\n"
                           "    const vec2 corners[6] = vec2[](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0),\n"
                           "                                   vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));\n"
                           "    vec4 rect = uConstants[1];\n"
                           "    gl_Position = vec4(mix(rect.xy, rect.zw, corners[gl_VertexIndex]), 0.5, 1.0);\n"
                           "}\n"
                           "//! function fragment_program fragment\n"
                           "#version 450\n"
                           "layout(set = 0, binding = 3, std430) readonly buffer KivConstants { vec4 uConstants[128]; };\n"
                           "layout(location = 0) out vec4 oColor;\n"
                           "void main() { oColor = uConstants[0] * uConstants[2]; }\n";

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

uint64_t quadState()
{
    return kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha |
           (uint64_t(kCompareAlways) << kStateDepthCompareShift) |
           (uint64_t(kCompareAlways) << kStateStencilCompareShift) | (uint64_t(kBlendOne) << kStateSourceColorShift) |
           (uint64_t(kBlendOne) << kStateSourceAlphaShift);
}

// The golden's 8 x 8 grid of overlapping quads, their sort layers putting
// each on top of its right neighbour except from column 3 to 4.
void layOut(std::vector<Kiv::Testing::QuadItem>& items, ShaderHandle* shader)
{
    for (Kiv::Testing::QuadItem& item : items) {
        const uint32_t column = item.mNumber % 8;
        const uint32_t row = item.mNumber / 8;
        item.mpShader = shader;
        item.mHead.mFlags = ((7 - column) % 4) << GeometryItem::kLayerShift;
        item.mRect[0] = -0.95f + 0.235f * float(column);
        item.mRect[1] = -0.95f + 0.235f * float(row);
        item.mRect[2] = item.mRect[0] + 0.3f;
        item.mRect[3] = item.mRect[1] + 0.2f;
        item.mColor[0] = float(column) / 7.0f;
        item.mColor[1] = float(row) / 7.0f;
        item.mColor[2] = (column + row) % 2 ? 1.0f : 0.25f;
    }
}

// The renderer as the game starts it, on a harness layer, with the fixture
// shader built and the test engine's items laid out.
class QuadScene {
public:
    bool start(benchmark::State& state)
    {
        setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        if (!MTLCreateSystemDefaultDevice()) {
            state.SkipWithError("no CPU Vulkan device");
            return false;
        }
        mpHarness = std::make_unique<Kiv::Testing::RenderHarness>(kWidth, kHeight);
        if (!mpHarness->ok()) {
            state.SkipWithError("the back end did not start");
            return false;
        }
        Kiv::VFS::createFileSystem(false);
        auto* device = new Kiv::Testing::MemoryFileDevice("build");
        Kiv::VFS::getFileSystem()->addDevice(device);
        device->putFile("fe/feQuads", std::string(kQuadSource));
        initRenderThread(&mArenas);
        initFrontEnd(0);
        Kiv::Testing::ShaderDataProgram program;
        program.mStateWords[0] = quadState();
        program.mConstants = {{0, {kTint[0], kTint[1], kTint[2], kTint[3]}, 0x7101}};
        program.mCode = Kiv::Testing::shaderCodeNaming("feQuads");
        Kiv::Testing::ShaderDataSection section;
        section.mId = uint8_t(shaderSectionId(getBackendKind()));
        section.mPrograms = {program};
        section.mPasses = {{kPassForwardHigh, 0}};
        const std::vector<uint8_t> file = Kiv::Testing::writeShaderData({section});
        ParsedShader parsed;
        parseShaderData(file.data(), file.size(), section.mId, "build://fe/quads", parsed);
        buildShader(parsed, &mRecord);
        mHandle.mpRecord = &mRecord;
        if (!mRecord.mpPrograms[0] || !mRecord.mpPrograms[0]->mProgram.mpFragmentFunction) {
            state.SkipWithError("the fixture shader did not build");
            return false;
        }
        mpEngine = std::make_unique<Kiv::Testing::QuadGeometryEngine>(&mArenas, false);
        mpEngine->mbDraws = true;
        mItems = mpEngine->makeItems(kQuads);
        layOut(mItems, &mHandle);
        for (Kiv::Testing::QuadItem& item : mItems)
            mPointers.push_back(&item.mHead);
        return true;
    }
    ~QuadScene()
    {
        if (!mpHarness || !mpHarness->ok())
            return;
        mpEngine.reset();
        delete mRecord.mpPrograms[0];
        mRecord.mpPrograms[0] = nullptr;
        shutdownFrontEnd();
        shutdownRenderThread();
        Kiv::VFS::destroyFileSystem();
    }

    // One frame through the front end; answers this thread's CPU seconds.
    double frame()
    {
        const double start = threadSeconds();
        mpHarness->beginFrame();
        PassTarget target(0, 0, uint16_t(kWidth), uint16_t(kHeight));
        RenderCamera camera;
        RenderTask task("quads", mPointers.data(), uint32_t(mPointers.size()), getRenderPass(kRenderPassForward),
                        &target, &camera, true);
        task.setClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
        CommandList* list = getRenderFrame()->newCommandList(false);
        RenderFrame::addTask(*list, task, false);
        getRenderFrame()->submit();
        Backend::endFrame();
        return threadSeconds() - start;
    }

    std::unique_ptr<Kiv::Testing::RenderHarness> mpHarness;
    FrameArenas mArenas;
    ShaderRecord mRecord;
    ShaderHandle mHandle;
    std::unique_ptr<Kiv::Testing::QuadGeometryEngine> mpEngine;
    std::vector<Kiv::Testing::QuadItem> mItems;
    std::vector<GeometryItem*> mPointers;
};

void BM_FrontEndQuadFrame(benchmark::State& state)
{
    QuadScene scene;
    if (!scene.start(state))
        return;
    scene.frame();
    scene.mpHarness->waitIdle();
    if (!scene.mpHarness->matchPresented("frontend/quads").empty()) {
        state.SkipWithError("the front end's frame is not the golden");
        return;
    }
    for (auto _ : state) {
        scene.frame();
        scene.mpHarness->waitIdle();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_FrontEndQuadFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawVulkanQuadFrame(benchmark::State& state)
{
    QuadScene scene;
    if (!scene.start(state))
        return;
    const Program& program = scene.mRecord.mpPrograms[0]->mProgram;
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    VulkanContext* context = device->context();
    VkDevice vk = context->device();
    auto descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatBGRA8Unorm, kWidth, kHeight, false);
    descriptor.setUsage(kMTLTextureUsageRenderTarget);
    std::shared_ptr<MTLTexture> target = device->newTextureWithDescriptor(descriptor);
    MTLRenderPipelineDescriptor pipelineDescriptor;
    pipelineDescriptor.setVertexFunction(program.mpVertexFunction);
    pipelineDescriptor.setFragmentFunction(program.mpFragmentFunction);
    pipelineDescriptor.colorAttachments[0].setPixelFormat(kMTLPixelFormatBGRA8Unorm);
    MTLError error;
    std::shared_ptr<MTLRenderPipelineState> pipeline =
        device->newRenderPipelineStateWithDescriptor(pipelineDescriptor, &error);
    std::shared_ptr<MTLBuffer> data = device->newBufferWithLength(kQuads * (kTransformBytes + 48 + 32));
    if (!target || !pipeline || !data) {
        state.SkipWithError("the raw set-up failed");
        return;
    }
    PassKey passKey;
    passKey.colors[0] = {VK_FORMAT_B8G8R8A8_UNORM, kMTLLoadActionClear, kMTLStoreActionStore};
    FramebufferKey framebufferKey;
    framebufferKey.pass = context->renderPass(passKey);
    framebufferKey.views[0] = target->attachmentView();
    framebufferKey.width = kWidth;
    framebufferKey.height = kHeight;
    VkFramebuffer framebuffer = context->framebuffer(framebufferKey);
    const VkPipeline vkPipeline = pipeline->pipelineFor(kMTLPrimitiveTypeTriangle);
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
    VkFence fence;
    vkCreateFence(vk, &fenceInfo, nullptr, &fence);
    const VkBuffer dataBuffer = data->vkBuffer();
    uint8_t* base = static_cast<uint8_t*>(data->contents());
    float block[kTransformBytes / 4] = {};
    for (uint32_t m = 0; m < 7; ++m)
        std::memcpy(block + 16 * m, kIdentity, sizeof kIdentity);
    const auto frame = [&] {
        Kiv::Benchmarks::RawPass raw =
            Kiv::Benchmarks::beginRawPass(context, framebufferKey.pass, framebuffer, kWidth, kHeight);
        VkCommandBuffer commands = raw.mCommands;
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, vkPipeline);
        VkClearAttachment clear{VK_IMAGE_ASPECT_COLOR_BIT, 0, {}};
        // The target is stored BGRA: the clear colour as the pass's clear.
        std::memcpy(clear.clearValue.color.float32, kClear, sizeof kClear);
        VkClearRect rect{{{0, 0}, {kWidth, kHeight}}, 0, 1};
        vkCmdClearAttachments(commands, 1, &clear, 1, &rect);
        // The front end's order: layer 3 first, append order within a layer
        // does not show (those quads do not overlap).
        size_t cursor = 0;
        for (uint32_t layer = 0; layer < 4; ++layer) {
            for (const Kiv::Testing::QuadItem& item : scene.mItems) {
                if (item.mHead.layer() != layer)
                    continue;
                const size_t transformOffset = cursor;
                std::memcpy(base + cursor, block, kTransformBytes);
                cursor = (cursor + kTransformBytes + 15) & ~size_t(15);
                const size_t constantOffset = cursor;
                std::memcpy(base + cursor, kTint, 16);
                std::memcpy(base + cursor + 16, item.mRect, 16);
                std::memcpy(base + cursor + 32, item.mColor, 16);
                cursor += 48;
                VkDescriptorBufferInfo infos[2] = {{dataBuffer, transformOffset, VK_WHOLE_SIZE},
                                                   {dataBuffer, constantOffset, VK_WHOLE_SIZE}};
                VkWriteDescriptorSet writes[2] = {};
                uint32_t count = 0;
                for (const PipelineBinding& binding : pipeline->bindings()) {
                    if (count == 2 || (binding.binding != 0 && binding.binding != 3))
                        continue;
                    writes[count].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
                    writes[count].dstBinding = binding.binding;
                    writes[count].descriptorCount = 1;
                    writes[count].descriptorType = binding.type;
                    writes[count].pBufferInfo = &infos[binding.binding == 0 ? 0 : 1];
                    ++count;
                }
                context->pushDescriptorSet()(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->layout(), 0,
                                             count, writes);
                vkCmdDraw(commands, 6, 1, 0, 0);
            }
        }
        Kiv::Benchmarks::finishRawPass(context, raw, fence);
    };
    // Checked once: the raw picture is the golden's.
    frame();
    Kiv::Testing::RgbaImage golden;
    std::string why;
    std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
    target->getBytes(bgra.data(), kWidth * 4, MTLRegionMake2D(0, 0, kWidth, kHeight), 0);
    if (!Kiv::Testing::readPng(Kiv::Testing::sourcePath("Testing/Golden/frontend/quads.png"), golden, why) ||
        golden.rgba.size() != bgra.size()) {
        state.SkipWithError("no golden to check the raw frame against");
        vkDestroyFence(vk, fence, nullptr);
        return;
    }
    size_t differing = 0;
    for (size_t p = 0; p < bgra.size(); p += 4) {
        const bool same = bgra[p] == golden.rgba[p + 2] && bgra[p + 1] == golden.rgba[p + 1] &&
                          bgra[p + 2] == golden.rgba[p];
        differing += same ? 0 : 1;
    }
    state.counters["raw_pixels_off_golden"] = double(differing);
    for (auto _ : state)
        frame();
    vkDestroyFence(vk, fence, nullptr);
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_RawVulkanQuadFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrontEndQuadFrameCpuVersusGpu(benchmark::State& state)
{
    QuadScene scene;
    if (!scene.start(state))
        return;
    scene.frame();
    scene.mpHarness->waitIdle();
    double cpu = 0.0, gpu = 0.0;
    for (auto _ : state) {
        cpu += scene.frame();
        const auto committed = std::chrono::steady_clock::now();
        scene.mpHarness->waitIdle();
        gpu += std::chrono::duration<double>(std::chrono::steady_clock::now() - committed).count();
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = 1e3 * cpu / n;
    state.counters["gpu_ms"] = 1e3 * gpu / n;
    state.counters["cpu_over_gpu"] = gpu > 0.0 ? cpu / gpu : 0.0;
}
BENCHMARK(BM_FrontEndQuadFrameCpuVersusGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
