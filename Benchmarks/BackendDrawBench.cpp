// The back end's draws against the same draws in raw Vulkan: 10,000 draws
// of the full-screen quad with cached state and a new model matrix each
// (the back end recomputes the derived matrices and writes the transform
// block and one constant per draw into the draw-data ring; the raw side
// writes the same bytes and pushes the same two buffers). Both run in the
// same process. Then the back end's own CPU time for a frame of two cubes
// against that frame's GPU time (commit to completion).
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawVulkanPass.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/RenderHarness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Kiv::Rasterizer;
using namespace Kiv::Platform;

namespace {

using Kiv::Benchmarks::threadSeconds;

// Measures what the back end adds to a draw and how its CPU time compares with the GPU's.
// startHarness starts the back end for all three benchmarks, and each returns early when it gets
// null. The raw side also needs that harness, because it borrows the back end's built-in program
// and quad buffer, then records its own pass with its own pipeline and data buffer. The cube
// benchmark draws into a pooled target, shows the result through a second pass, and adds up CPU
// and GPU time separately over its iterations.
constexpr int kDraws = 10000;
constexpr uint32_t kAllSlots = 0xfff;
constexpr size_t kTransformBytes = 560;
constexpr size_t kConstantBytes = 16;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kColor[4] = {1.0f, 0.5f, 0.25f, 1.0f};

bool haveDevice()
{
    // The last argument, 0, keeps a value already set in the environment. The call has to come
    // before the first device is made, since the Vulkan loader reads the variable when it looks
    // for drivers.
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    return MTLCreateSystemDefaultDevice() != nullptr;
}

// The model matrix of draw i: a small translation.
void modelOf(int i, float* out)
{
    std::memcpy(out, kIdentity, sizeof kIdentity);
    // The matrix is column-major, so elements 12 and 13 are the x and y shifts. Draw 1234 moves by
    // 0.0034 and 0.0012; the two together differ for each of the 10,000 draws.
    out[12] = float(i % 100) * 1e-4f;
    out[13] = float(i / 100) * 1e-4f;
}

// The back end on a 256 x 128 layer; null (the benchmark skipped) without
// a device or when it does not start.
std::unique_ptr<Kiv::Testing::RenderHarness> startHarness(benchmark::State& state)
{
    if (!haveDevice()) {
        state.SkipWithError("no CPU Vulkan device");
        return nullptr;
    }
    auto harness = std::make_unique<Kiv::Testing::RenderHarness>(256, 128);
    if (!harness->ok()) {
        state.SkipWithError("the back end did not start");
        return nullptr;
    }
    return harness;
}

uint64_t opaqueState()
{
    // The casts widen each value before its shift, so a field placed above bit 31 is not lost.
    // Depth and stencil comparisons pass for every pixel, and depth is not written.
    return kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha |
           uint64_t(kCompareAlways) << kStateDepthCompareShift | uint64_t(kCompareAlways) << kStateStencilCompareShift |
           uint64_t(kBlendOne) << kStateSourceColorShift | uint64_t(kBlendOne) << kStateSourceAlphaShift;
}

void BM_BackendDraws(benchmark::State& state)
{
    std::unique_ptr<Kiv::Testing::RenderHarness> started = startHarness(state);
    if (!started)
        return;
    Kiv::Testing::RenderHarness& harness = *started;
    const VertexLayout* quad = getFullscreenQuad();
    float model[16];
    const auto frame = [&] {
        harness.beginFrame();
        // Everything up to the loop is set once a frame. Only the model matrix changes between
        // draws, so the loop measures the cost of a draw whose other state stays cached.
        Backend::setRenderState(opaqueState(), 0);
        Backend::setMatrix(kMatrixView, kIdentity);
        Backend::setMatrix(kMatrixProjection, kIdentity);
        Backend::useBuiltinProgram(0);
        Backend::setConstantVec4(0, kColor);
        for (int i = 0; i < kDraws; ++i) {
            modelOf(i, model);
            Backend::setMatrix(kMatrixModel, model);
            Backend::draw(kPrimitiveTriangles, quad, 0, 6, kAllSlots, 0);
        }
        harness.endFrame();
    };
    // The first frame builds the pipeline state; the raw side makes its own
    // before timing too.
    frame();
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_BackendDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawVulkanBackendDraws(benchmark::State& state)
{
    std::unique_ptr<Kiv::Testing::RenderHarness> started = startHarness(state);
    if (!started)
        return;
    // Program and quad belong to the back end, so both sides run the same shader functions over
    // the same vertices. They are borrowed, and the harness has to stay alive until the end of
    // this function.
    const Program* program = Backend::getBuiltinProgram(0);
    const VertexLayout* quad = getFullscreenQuad();
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    VulkanContext* context = device->context();
    VkDevice vk = context->device();
    auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatBGRA8Unorm, 256, 128, false);
    descriptor.setUsage(kMTLTextureUsageRenderTarget);
    std::shared_ptr<MTLTexture> target = device->newTextureWithDescriptor(descriptor);
    auto vertices = std::make_shared<MTLVertexDescriptor>();
    // Each vertex is 16 bytes, two pairs of floats at offsets 0 and 8, which is why the stride
    // below is 16.
    vertices->attributes[0] = {kMTLVertexFormatFloat2, 0, 8};
    vertices->attributes[5] = {kMTLVertexFormatFloat2, 8, 8};
    vertices->layouts[8].setStride(16);
    MTLRenderPipelineDescriptor pipelineDescriptor;
    pipelineDescriptor.setVertexFunction(program->mpVertexFunction);
    pipelineDescriptor.setFragmentFunction(program->mpFragmentFunction);
    pipelineDescriptor.setVertexDescriptor(vertices);
    pipelineDescriptor.colorAttachments[0].setPixelFormat(kMTLPixelFormatBGRA8Unorm);
    MTLError error;
    std::shared_ptr<MTLRenderPipelineState> pipeline =
        device->newRenderPipelineStateWithDescriptor(pipelineDescriptor, &error);
    // The loop uses 576 bytes a draw, 560 for the transforms and 16 for the constant, or 5,760,000
    // in all. The extra 32 bytes a draw are slack for rounding offsets up, making the buffer
    // 6,080,000 bytes.
    std::shared_ptr<MTLBuffer> data = device->newBufferWithLength(kDraws * (kTransformBytes + kConstantBytes + 32));
    if (!target || !pipeline || !data) {
        state.SkipWithError("the raw set-up failed");
        return;
    }
    PassKey passKey;
    passKey.colors[0] = {VK_FORMAT_B8G8R8A8_UNORM, kMTLLoadActionClear, kMTLStoreActionStore};
    FramebufferKey framebufferKey;
    framebufferKey.pass = context->renderPass(passKey);
    framebufferKey.views[0] = target->attachmentView();
    framebufferKey.width = 256;
    framebufferKey.height = 128;
    VkFramebuffer framebuffer = context->framebuffer(framebufferKey);
    // Fetched before the loop so that the timed iterations only bind it.
    const VkPipeline vkPipeline = pipeline->pipelineFor(kMTLPrimitiveTypeTriangle);
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
    VkFence fence;
    vkCreateFence(vk, &fenceInfo, nullptr, &fence);
    // Room for 140 floats, zeroed once. The loop fills only some of them, but copies the whole
    // block for each draw to write as many bytes as the back end does.
    float block[kTransformBytes / 4] = {};
    const VkBuffer vertexBuffer = quad->mBuffers[0].mpBuffer->vkBuffer();
    const VkBuffer dataBuffer = data->vkBuffer();
    uint8_t* base = static_cast<uint8_t*>(data->contents());
    for (auto _ : state) {
        Kiv::Benchmarks::RawPass raw =
            Kiv::Benchmarks::beginRawPass(context, framebufferKey.pass, framebuffer, 256, 128);
        VkCommandBuffer commands = raw.mCommands;
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, vkPipeline);
        const VkDeviceSize zero = 0;
        vkCmdBindVertexBuffers(commands, 0, 1, &vertexBuffer, &zero);
        // Each iteration writes from the start of the buffer again, so the GPU must be done with
        // the previous pass by then.
        size_t cursor = 0;
        for (int i = 0; i < kDraws; ++i) {
            // Model, view and projection as the back end's side has them.
            modelOf(i, block);
            std::memcpy(block + 16, kIdentity, sizeof kIdentity);
            std::memcpy(block + 48, kIdentity, sizeof kIdentity);
            // With view and projection both identity, their product with the model matrix is the
            // model matrix itself, so it is copied in without a multiplication.
            modelOf(i, block + 96);
            const size_t transformOffset = cursor;
            std::memcpy(base + cursor, block, kTransformBytes);
            // Rounds up to a multiple of 16 to keep the next offset aligned. As 560 is already
            // one, the first draw puts its transforms at 0 and its constant at 560, and the second
            // draw starts at 576.
            cursor = (cursor + kTransformBytes + 15) & ~size_t(15);
            const size_t constantOffset = cursor;
            std::memcpy(base + cursor, kColor, kConstantBytes);
            cursor += kConstantBytes;
            VkDescriptorBufferInfo infos[2] = {{dataBuffer, transformOffset, VK_WHOLE_SIZE},
                                               {dataBuffer, constantOffset, VK_WHOLE_SIZE}};
            VkWriteDescriptorSet writes[2] = {};
            uint32_t count = 0;
            // Picks the bindings to fill from those the pipeline reports: binding 0 gets the
            // transform block and binding 3 the constant. Other bindings are passed over, and
            // count ends as the number of writes really filled in.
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
            // Pushed descriptors are recorded into the command buffer itself, so no descriptor set
            // is allocated and the two local arrays may go out of scope after each draw.
            context->pushDescriptorSet()(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->layout(), 0, count,
                                         writes);
            vkCmdDraw(commands, 6, 1, 0, 0);
        }
        Kiv::Benchmarks::finishRawPass(context, raw, fence);
    }
    vkDestroyFence(vk, fence, nullptr);
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_RawVulkanBackendDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two-cube frame of the back end's goldens: the back end's CPU time on
// this thread (waits cost none) against the wall time from the frame's
// end to the GPU's completion.
void BM_BackendCubeFrameCpuVersusGpu(benchmark::State& state)
{
    std::unique_ptr<Kiv::Testing::RenderHarness> started = startHarness(state);
    if (!started)
        return;
    Kiv::Testing::RenderHarness& harness = *started;
    // Two triangles for each of the six faces. The indices follow the corner numbering below,
    // where bits 0, 1 and 2 choose the sign of x, y and z: corner 5 is (1, -1, 1), and the first
    // six indices form the face at z = -1.
    static const uint16_t kFaces[36] = {0, 1, 2, 2, 1, 3, 4, 6, 5, 5, 6, 7, 0, 2, 4, 4, 2, 6,
                                        1, 5, 3, 3, 5, 7, 0, 4, 1, 1, 4, 5, 2, 3, 6, 6, 3, 7};
    float corners[8][5] = {};
    for (int i = 0; i < 8; ++i) {
        corners[i][0] = i & 1 ? 1.0f : -1.0f;
        corners[i][1] = i & 2 ? 1.0f : -1.0f;
        corners[i][2] = i & 4 ? 1.0f : -1.0f;
    }
    // These objects have explicit construct and destroy calls, so the pair of destroy calls after
    // the loop must stay matched with them.
    VertexLayout cube = {};
    cube.construct();
    cube.reset(8);
    const int32_t buffer = cube.addBuffer(corners, sizeof corners, 4, 0);
    cube.addAttribute(0, uint32_t(buffer), kAttributeFloat, 3, 0, true);
    cube.addAttribute(5, uint32_t(buffer), kAttributeFloat, 2, 12, true);
    IndexBuffer indexes = {};
    indexes.construct();
    indexes.create(kFaces, 36, kIndex16);
    TargetDescription description = {};
    description.mWidth = 256;
    description.mHeight = 128;
    description.mColorCount = 1;
    description.mColorFormats[0] = 1;
    description.mbHasDepth = 1;
    description.mDepthFormat = 21;
    // Column-major perspective. The x scale is half the y scale because the target is twice as
    // wide as it is high. Distance 1 maps to depth -1 and distance 21 to 1: at 6, where the cubes
    // stand, it is (6.6 - 2.1) / 6 = 0.75.
    const float projection[16] = {1.83f / 2.0f, 0, 0, 0, 0, 1.83f, 0, 0, 0, 0, -1.1f, -1, 0, 0, -2.1f, 0};
    double cpu = 0.0, gpu = 0.0;
    for (auto _ : state) {
        const double start = threadSeconds();
        harness.beginFrame();
        RenderTarget* target = getPooledRenderTarget(description);
        PassDescription pass = {};
        pass.mColor[0] = {{0.1f, 0.1f, 0.1f, 1.0f}, kLoadClear, 0};
        pass.mDepthLoad = kLoadClear;
        pass.mDepthClear = 1.0f;
        Backend::beginPass(target, &pass);
        Backend::setRenderState(opaqueState() | kStateDepthWrite | uint64_t(kCompareLess) << kStateDepthCompareShift,
                                0);
        Backend::setMatrix(kMatrixProjection, projection);
        Backend::useBuiltinProgram(0);
        for (int i = 0; i < 2; ++i) {
            float model[16];
            std::memcpy(model, kIdentity, sizeof model);
            // The cubes are 2 wide and their centres 1.2 apart, so they overlap in x from -0.4 to
            // 0.4.
            model[12] = i ? 0.6f : -0.6f;
            model[14] = -6.0f;
            Backend::setMatrix(kMatrixModel, model);
            Backend::setConstantVec4(0, kColor);
            Backend::drawIndexed(kPrimitiveTriangles, &indexes, &cube, 0, 36, kAllSlots, 0);
        }
        // The cubes' pass has to end before its colour texture can be sampled, so the copy to the
        // screen is drawn in a second pass.
        Backend::beginPass(nullptr, &pass);
        Backend::bindTexture(0, target->getColorTexture(0));
        Backend::drawFullscreenQuad(kColor);
        // Ended here rather than through the harness, so that the CPU time is read before the wait
        // for the GPU, which gpuWaitSeconds measures on its own.
        Backend::endFrame();
        cpu += threadSeconds() - start;
        gpu += Kiv::Benchmarks::gpuWaitSeconds(harness);
    }
    // Done after the loop, when the last frame has already been waited for, and while the harness
    // is still alive.
    indexes.destroy();
    cube.destroy();
    Kiv::Benchmarks::setCpuGpuCounters(state, cpu, gpu);
}
BENCHMARK(BM_BackendCubeFrameCpuVersusGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
