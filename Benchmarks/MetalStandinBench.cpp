// The Metal stand-in against raw Vulkan: 10,000 one-triangle draws with a
// pipeline change every 100, recorded, submitted and waited for. Both sides
// use the same pipelines, render pass and buffers; the ratio is the cost of
// the Metal-shaped layer (state tracking, push descriptors, retains).
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"
#include "Benchmarks/DeferredFrame.h"
#include "Benchmarks/RawVulkanPass.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace Kiv::Platform;

namespace {

// The triangles sit on a fixed grid of 100 columns, so 10000 draws fill rows 0 to 99. A larger
// count would put later rows above y = 1, outside clip space, where they cost no fill.
constexpr int kDraws = 10000;
// The pipeline is bound whenever the draw index is a multiple of this. Draw 0 qualifies, so a
// pipeline is set before the first draw, and 10000 / 100 gives 100 binds per iteration.
constexpr int kPipelineRun = 100;

// Each "//! function" line names a function and its stage, and init() looks the functions up by
// those names. The shaders use no textures or buffers of constants, so the raw loop has no
// descriptors to push.
const char* const kSource = R"(//! function vs_bench vertex
#version 450
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
//! function fs_red fragment
#version 450
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0, 0.0, 0.0, 1.0); }
//! function fs_blue fragment
#version 450
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(0.0, 0.0, 1.0, 1.0); }
)";

// Objects shared by the two draw benchmarks. The raw one takes its Vulkan handles out of these
// members, so they have to stay alive for as long as it runs.
struct DrawSetup {
    MTLDevice* device = nullptr;
    std::unique_ptr<MTLCommandQueue> queue;
    std::shared_ptr<MTLTexture> target;
    std::shared_ptr<MTLBuffer> vertices;
    std::shared_ptr<MTLRenderPipelineState> pipelines[2];

    bool init()
    {
        // The last argument, 0, keeps a value the caller has already set in the environment. The
        // call has to come before the device is created, because the Vulkan loader reads the
        // variable when it looks for drivers.
        setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        device = MTLCreateSystemDefaultDevice();
        if (!device)
            return false;
        queue = device->newCommandQueue();
        // The raw benchmark repeats this size and format as literals in its framebuffer and pass
        // keys, so a change here has to be made there too.
        auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatRGBA8Unorm, 256, 128, false);
        descriptor.setUsage(kMTLTextureUsageRenderTarget);
        target = device->newTextureWithDescriptor(descriptor);
        // One small triangle per draw, spread over the target.
        std::vector<float> data;
        for (int i = 0; i < kDraws; ++i) {
            // Column i % 100 and row i / 100 map to -1 up to 0.98. Draw 250 is column 50, row 2,
            // which gives x = 0 and y = -0.96. With an edge of 0.02 the last triangle just reaches
            // 1, and each one spans about 2.56 by 1.28 pixels.
            const float x = -1.0f + 2.0f * float(i % 100) / 100.0f;
            const float y = -1.0f + 2.0f * float(i / 100) / 100.0f;
            data.insert(data.end(), {x, y, x + 0.02f, y, x, y + 0.02f});
        }
        // Six floats per triangle make 24 bytes, the step both draw loops use to find triangle i.
        // The whole buffer is 240000 bytes.
        vertices = device->newBufferWithBytes(data.data(), data.size() * sizeof(float));
        MTLError error;
        auto library = device->newLibraryWithSource(kSource, MTLCompileOptions{}, &error);
        if (!library)
            return false;
        auto layout = std::make_shared<MTLVertexDescriptor>();
        // Two floats at byte 0 of buffer index 8, the index that setVertexBuffer is given in the
        // draw loop. The raw loop feeds the same pipelines through Vulkan binding 0.
        layout->attributes[0] = {kMTLVertexFormatFloat2, 0, 8};
        layout->layouts[8].setStride(8);
        // The two pipelines differ only in their fragment function, so switching between them is a
        // real state change while the cost per pixel stays alike.
        for (int i = 0; i < 2; ++i) {
            MTLRenderPipelineDescriptor pipeline;
            pipeline.setVertexFunction(library->newFunctionWithName("vs_bench"));
            pipeline.setFragmentFunction(library->newFunctionWithName(i == 0 ? "fs_red" : "fs_blue"));
            pipeline.setVertexDescriptor(layout);
            pipeline.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
            pipelines[i] = device->newRenderPipelineStateWithDescriptor(pipeline, &error);
            if (!pipelines[i])
                return false;
        }
        return target && vertices;
    }
};

// Null when there is no CPU device or the setup fails.
DrawSetup* setup()
{
    // Function-local statics run init() once, for whichever benchmark asks first, and keep its
    // answer. A failed setup is therefore not tried again, and each later caller gets null.
    static DrawSetup sSetup;
    static const bool sReady = sSetup.init();
    return sReady ? &sSetup : nullptr;
}

void BM_MetalStandinDraws(benchmark::State& state)
{
    DrawSetup* setupOrNull = setup();
    if (!setupOrNull) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    DrawSetup& s = *setupOrNull;
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].setTexture(s.target);
    pass.colorAttachments[0].setLoadAction(kMTLLoadActionClear);
    // Recording, submission and the wait all fall inside the timed body. Waiting in each iteration
    // keeps frames from overlapping, so a time covers one complete frame.
    for (auto _ : state) {
        auto commands = s.queue->commandBuffer();
        MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(pass);
        for (int i = 0; i < kDraws; ++i) {
            if (i % kPipelineRun == 0)
                encoder->setRenderPipelineState(s.pipelines[(i / kPipelineRun) % 2]);
            // The byte offset selects the triangle, which is why the draw itself starts at vertex
            // 0. Draw 3 reads from byte 72. Rebinding for every draw is part of the load being
            // measured and has its match in the raw loop.
            encoder->setVertexBuffer(s.vertices, size_t(i) * 24, 8);
            encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
        }
        // Metal requires an encoder to be ended before its command buffer is committed.
        encoder->endEncoding();
        commands->commit();
        commands->waitUntilCompleted();
    }
    // Counts draws as items, so both draw benchmarks report a rate in draws per second that can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MetalStandinDraws)->Unit(benchmark::kMillisecond);

// Records the same draws with plain Vulkan calls. Render pass, framebuffer, pipelines and fence
// are obtained before the loop, so the timed part holds only recording, submission and completion.
void BM_RawVulkanDraws(benchmark::State& state)
{
    DrawSetup* setupOrNull = setup();
    if (!setupOrNull) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    DrawSetup& s = *setupOrNull;
    VulkanContext* context = s.device->context();
    VkDevice device = context->device();
    PassKey passKey;
    // Format and attachment count have to agree with what the pipelines were built for, since
    // Vulkan accepts a pipeline only in a compatible render pass. The clear matches the load
    // action of the other benchmark.
    passKey.colors[0] = {VK_FORMAT_R8G8B8A8_UNORM, kMTLLoadActionClear, kMTLStoreActionStore};
    FramebufferKey framebufferKey;
    framebufferKey.pass = context->renderPass(passKey);
    framebufferKey.views[0] = s.target->attachmentView();
    framebufferKey.width = 256;
    framebufferKey.height = 128;
    VkFramebuffer framebuffer = context->framebuffer(framebufferKey);
    // Fetched ahead of the loop so that looking up or building a pipeline is not charged to the
    // raw side.
    VkPipeline pipelines[2] = {s.pipelines[0]->pipelineFor(kMTLPrimitiveTypeTriangle),
        s.pipelines[1]->pipelineFor(kMTLPrimitiveTypeTriangle)};
    // Flags of 0 create the fence unsignalled, the state vkQueueSubmit needs. One fence serves all
    // iterations.
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
    VkFence fence;
    vkCreateFence(device, &fenceInfo, nullptr, &fence);
    for (auto _ : state) {
        Kiv::Benchmarks::RawPass raw =
            Kiv::Benchmarks::beginRawPass(context, framebufferKey.pass, framebuffer, 256, 128);
        VkCommandBuffer commands = raw.mCommands;
        const VkBuffer buffer = s.vertices->vkBuffer();
        for (int i = 0; i < kDraws; ++i) {
            if (i % kPipelineRun == 0)
                vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelines[(i / kPipelineRun) % 2]);
            // Widened before the multiplication, and the same 24 bytes per triangle as on the
            // other side.
            const VkDeviceSize offset = VkDeviceSize(i) * 24;
            vkCmdBindVertexBuffers(commands, 0, 1, &buffer, &offset);
            vkCmdDraw(commands, 3, 1, 0, 0);
        }
        Kiv::Benchmarks::finishRawPass(context, raw, fence);
    }
    // A fence may not be destroyed while a submission still uses it, so this stays after the last
    // finishRawPass.
    vkDestroyFence(device, fence, nullptr);
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_RawVulkanDraws)->Unit(benchmark::kMillisecond);

// Bindings follow two number ranges that the C++ code depends on: texture slot t is binding 16 + t
// (uScene at 16, g1 to g5 at 17 to 21), and input attachment n is binding 40 + n (41 to 45). Both
// light shaders compute the same colour and differ only in how they read. Their alpha is 0, so
// adding a light leaves the target's alpha alone. fs_composite divides by a literal screen size,
// which does not follow a change of the C++ constants.
const char* const kFrameSource = R"(//! function vs_frame vertex
#version 450
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 0) out vec4 vColor;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); vColor = aColor; }
//! function fs_world fragment
#version 450
layout(location = 0) in vec4 vColor;
layout(location = 0) out vec4 o0; layout(location = 1) out vec4 o1; layout(location = 2) out vec4 o2;
layout(location = 3) out vec4 o3; layout(location = 4) out vec4 o4; layout(location = 5) out vec4 o5;
void main() { o0 = vColor * 0.2; o1 = vColor; o2 = vColor.gbra; o3 = vColor.brga; o4 = 1.0 - vColor; o5 = vec4(vColor.a); }
//! function fs_light fragment
#version 450
layout(location = 0) in vec4 vColor;
layout(input_attachment_index = 1, set = 0, binding = 41) uniform subpassInput g1;
layout(input_attachment_index = 2, set = 0, binding = 42) uniform subpassInput g2;
layout(input_attachment_index = 3, set = 0, binding = 43) uniform subpassInput g3;
layout(input_attachment_index = 4, set = 0, binding = 44) uniform subpassInput g4;
layout(input_attachment_index = 5, set = 0, binding = 45) uniform subpassInput g5;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 c = subpassLoad(g1).rgb * subpassLoad(g2).r + subpassLoad(g3).rgb * subpassLoad(g4).g;
    oColor = vec4(c * vColor.rgb * subpassLoad(g5).r * 0.25, 0.0);
}
//! function fs_light_sampled fragment
#version 450
layout(location = 0) in vec4 vColor;
layout(set = 0, binding = 17) uniform sampler2D g1;
layout(set = 0, binding = 18) uniform sampler2D g2;
layout(set = 0, binding = 19) uniform sampler2D g3;
layout(set = 0, binding = 20) uniform sampler2D g4;
layout(set = 0, binding = 21) uniform sampler2D g5;
layout(location = 0) out vec4 oColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 c = texelFetch(g1, p, 0).rgb * texelFetch(g2, p, 0).r + texelFetch(g3, p, 0).rgb * texelFetch(g4, p, 0).g;
    oColor = vec4(c * vColor.rgb * texelFetch(g5, p, 0).r * 0.25, 0.0);
}
//! function fs_composite fragment
#version 450
layout(set = 0, binding = 16) uniform sampler2D uScene;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uScene, gl_FragCoord.xy / vec2(1266.0, 585.0)); }
//! function fs_flat fragment
#version 450
layout(location = 0) in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)";

// Resources of the deferred frame, shared by the three frame benchmarks. world[0] starts with the
// world shader's first output and collects the lights; world[1] to world[5] are what the lights
// read; screen receives the composite and the overlay.
struct MetalFrame {
    MTLDevice* device = nullptr;
    std::unique_ptr<MTLCommandQueue> queue;
    std::shared_ptr<MTLTexture> world[6];
    std::shared_ptr<MTLTexture> screen;
    std::shared_ptr<MTLSamplerState> linear;
    std::shared_ptr<MTLRenderPipelineState> worldState, lightState, sampledLightState, compositeState, flatState;
    std::shared_ptr<MTLBuffer> worldMesh, lightMesh, overlayMesh, fullMesh;

    bool init()
    {
        using namespace Kiv::Bench;
        device = MTLCreateSystemDefaultDevice();
        if (!device)
            return false;
        queue = device->newCommandQueue();
        MTLError error;
        auto library = device->newLibraryWithSource(kFrameSource, MTLCompileOptions{}, &error);
        if (!library)
            return false;
        auto layout = std::make_shared<MTLVertexDescriptor>();
        layout->attributes[0] = {kMTLVertexFormatFloat2, 0, 8};
        // The colour follows the two position floats, at byte 8. These offsets and the stride have
        // to track the layout of FrameVertex.
        layout->attributes[1] = {kMTLVertexFormatFloat4, 8, 8};
        layout->layouts[8].setStride(sizeof(FrameVertex));
        auto target = [&](uint32_t width, uint32_t height) {
            auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(kMTLPixelFormatRGBA8Unorm, width, height, false);
            // Shader read is needed besides render target because the composite samples world[0]
            // and the separate light pass samples world[1] to world[5].
            descriptor.setUsage(kMTLTextureUsageRenderTarget | kMTLTextureUsageShaderRead);
            return device->newTextureWithDescriptor(descriptor);
        };
        // One descriptor is used for the world pipeline and then altered for the in-pass light
        // pipeline. Both are drawn in the same pass, so both have to declare all six attachments.
        MTLRenderPipelineDescriptor pipeline;
        pipeline.setVertexFunction(library->newFunctionWithName("vs_frame"));
        pipeline.setVertexDescriptor(layout);
        for (int i = 0; i < 6; ++i) {
            world[i] = target(kWorldWidth, kWorldHeight);
            pipeline.colorAttachments[i].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
        }
        screen = target(kScreenWidth, kScreenHeight);
        pipeline.setFragmentFunction(library->newFunctionWithName("fs_world"));
        // Built before the blending and write masks below are changed, so the world pipeline
        // writes all six attachments unblended.
        worldState = device->newRenderPipelineStateWithDescriptor(pipeline, &error);
        pipeline.setFragmentFunction(library->newFunctionWithName("fs_light"));
        // Both destination factors are one, and the source factors stay at Metal's default of one,
        // so each light is added to what world[0] already holds.
        pipeline.colorAttachments[0].setBlendingEnabled(true);
        pipeline.colorAttachments[0].setDestinationRGBBlendFactor(kMTLBlendFactorOne);
        pipeline.colorAttachments[0].setDestinationAlphaBlendFactor(kMTLBlendFactorOne);
        // The light shader has an output for attachment 0 only and reads the other five. Masking
        // them off keeps a light from altering the inputs of the lights after it.
        for (int i = 1; i < 6; ++i)
            pipeline.colorAttachments[i].setWriteMask(kMTLColorWriteMaskNone);
        lightState = device->newRenderPipelineStateWithDescriptor(pipeline, &error);
        MTLRenderPipelineDescriptor sampledLight;
        sampledLight.setVertexFunction(library->newFunctionWithName("vs_frame"));
        sampledLight.setVertexDescriptor(layout);
        sampledLight.setFragmentFunction(library->newFunctionWithName("fs_light_sampled"));
        // Copying attachment 0 carries over its format and additive blending, so both light paths
        // accumulate alike. The other five stay undeclared because the separate light pass
        // attaches world[0] alone.
        sampledLight.colorAttachments[0] = pipeline.colorAttachments[0];
        sampledLightState = device->newRenderPipelineStateWithDescriptor(sampledLight, &error);
        MTLRenderPipelineDescriptor screenPipeline;
        screenPipeline.setVertexFunction(library->newFunctionWithName("vs_frame"));
        screenPipeline.setVertexDescriptor(layout);
        screenPipeline.colorAttachments[0].setPixelFormat(kMTLPixelFormatRGBA8Unorm);
        screenPipeline.setFragmentFunction(library->newFunctionWithName("fs_composite"));
        compositeState = device->newRenderPipelineStateWithDescriptor(screenPipeline, &error);
        screenPipeline.setFragmentFunction(library->newFunctionWithName("fs_flat"));
        // A reference into the same descriptor, taken after the composite pipeline is built. The
        // composite thus overwrites the screen, while the flat overlay pipeline blends by source
        // alpha.
        auto& blend = screenPipeline.colorAttachments[0];
        blend.setBlendingEnabled(true);
        blend.setSourceRGBBlendFactor(kMTLBlendFactorSourceAlpha);
        blend.setDestinationRGBBlendFactor(kMTLBlendFactorOneMinusSourceAlpha);
        flatState = device->newRenderPipelineStateWithDescriptor(screenPipeline, &error);
        MTLSamplerDescriptor sampler;
        sampler.setMinFilter(kMTLSamplerMinMagFilterLinear);
        sampler.setMagFilter(kMTLSamplerMinMagFilterLinear);
        linear = device->newSamplerStateWithDescriptor(sampler);
        auto upload = [&](const std::vector<FrameVertex>& data) {
            return device->newBufferWithBytes(data.data(), data.size() * sizeof(FrameVertex));
        };
        // The draws count six vertices per quad, two triangles each, so frameQuads has to return
        // that many for every quad asked for.
        worldMesh = upload(frameQuads(kWorldQuads, 1, 0.3f, 1.0f));
        lightMesh = upload(frameQuads(kLights, 2, 0.6f, 1.0f));
        overlayMesh = upload(frameQuads(kOverlayQuads, 3, 0.2f, 0.5f));
        std::vector<FrameVertex> full;
        addFrameQuad(full, -1, -1, 1, 1, 1, 1, 1, 1);
        fullMesh = upload(full);
        return worldState && lightState && sampledLightState && compositeState && flatState && screen;
    }

    // With inPassLights the lights read the world's attachments in its own
    // pass; otherwise they sample them as textures in a pass of their own,
    // as the OpenGL baseline does.
    void draw(bool inPassLights)
    {
        using namespace Kiv::Bench;
        // All passes of the frame go into one command buffer: the world, the lights either inside
        // that pass or in a second one, then the screen.
        auto commands = queue->commandBuffer();
        MTLRenderPassDescriptor worldPass;
        for (int i = 0; i < 6; ++i) {
            worldPass.colorAttachments[i].setTexture(world[i]);
            worldPass.colorAttachments[i].setLoadAction(kMTLLoadActionClear);
        }
        MTLRenderCommandEncoder* encoder = commands->renderCommandEncoderWithDescriptor(worldPass);
        encoder->setRenderPipelineState(worldState);
        encoder->setVertexBuffer(worldMesh, 0, 8);
        encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, kWorldQuads * 6);
        if (inPassLights) {
            // No textures are bound on this path. The shader reads g1 to g5 as input attachments
            // of the pass that is still open, at the current pixel.
            encoder->setRenderPipelineState(lightState);
        } else {
            // Metal allows one open encoder per command buffer, so the world pass has to end
            // before the light pass begins. Ending it also makes its attachments available as
            // textures.
            encoder->endEncoding();
            MTLRenderPassDescriptor lightPass;
            lightPass.colorAttachments[0].setTexture(world[0]);
            // Loading keeps the world colour already in world[0]; a clear would leave only the
            // lights. world[0] is attached and only world[1] to world[5] are sampled, so no
            // texture is read and written in the same pass.
            lightPass.colorAttachments[0].setLoadAction(kMTLLoadActionLoad);
            encoder = commands->renderCommandEncoderWithDescriptor(lightPass);
            encoder->setRenderPipelineState(sampledLightState);
            // Starts at 1 so that the slot number matches the shader: world[1] in slot 1 is g1 at
            // binding 17.
            for (uint32_t t = 1; t < 6; ++t)
                encoder->setFragmentTexture(world[t], t);
        }
        // Set after the branch because a new encoder starts without any vertex buffers, and the
        // in-pass path still has the world mesh bound.
        encoder->setVertexBuffer(lightMesh, 0, 8);
        // One draw per light, not one for all, so the cost of each draw that reads the attachments
        // shows. Light 3 starts at vertex 18.
        for (int i = 0; i < kLights; ++i)
            encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, uint32_t(i * 6), 6);
        encoder->endEncoding();
        MTLRenderPassDescriptor screenPass;
        screenPass.colorAttachments[0].setTexture(screen);
        // The old contents can be dropped because the composite is drawn first, unblended, over
        // the full target. A composite that covered less would leave undefined pixels.
        screenPass.colorAttachments[0].setLoadAction(kMTLLoadActionDontCare);
        encoder = commands->renderCommandEncoderWithDescriptor(screenPass);
        encoder->setRenderPipelineState(compositeState);
        encoder->setVertexBuffer(fullMesh, 0, 8);
        encoder->setFragmentTexture(world[0], 0);
        encoder->setFragmentSamplerState(linear, 0);
        encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, 0, 6);
        // The overlay has to follow the composite, since it blends with the pixels already there.
        encoder->setRenderPipelineState(flatState);
        encoder->setVertexBuffer(overlayMesh, 0, 8);
        for (int i = 0; i < kOverlayQuads; ++i)
            encoder->drawPrimitives(kMTLPrimitiveTypeTriangle, uint32_t(i * 6), 6);
        encoder->endEncoding();
        commands->commit();
        commands->waitUntilCompleted();
    }
};

MetalFrame* metalFrame()
{
    // Set here because MetalFrame::init() does not do it itself, and ahead of the static below,
    // whose initialiser creates the device. A value already in the environment is kept.
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    static MetalFrame sFrame;
    static const bool sReady = sFrame.init();
    return sReady ? &sFrame : nullptr;
}

void BM_MetalStandinDeferredFrame(benchmark::State& state)
{
    MetalFrame* frame = metalFrame();
    if (!frame) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    for (auto _ : state)
        frame->draw(true);
}
// Real time is used because the benchmark library otherwise goes by the CPU time of the calling
// thread, which mostly waits here while the driver renders on other threads.
BENCHMARK(BM_MetalStandinDeferredFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame above recorded straight into Vulkan with the stand-in's own
// passes, pipelines and views: what the frame costs on this driver without
// the Metal-shaped layer.
void BM_RawVulkanDeferredFrame(benchmark::State& state)
{
    using namespace Kiv::Bench;
    MetalFrame* frame = metalFrame();
    if (!frame) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    VulkanContext* context = frame->device->context();
    VkDevice device = context->device();
    PassKey worldKey;
    FramebufferKey worldFramebuffer;
    for (int i = 0; i < 6; ++i) {
        // Six cleared and stored attachments, as in draw(). The world and light pipelines were
        // built for this set of formats, so the pass has to stay compatible with both.
        worldKey.colors[i] = {VK_FORMAT_R8G8B8A8_UNORM, kMTLLoadActionClear, kMTLStoreActionStore};
        worldFramebuffer.views[i] = frame->world[i]->attachmentView();
    }
    worldFramebuffer.pass = context->renderPass(worldKey);
    worldFramebuffer.width = kWorldWidth;
    worldFramebuffer.height = kWorldHeight;
    PassKey screenKey;
    screenKey.colors[0] = {VK_FORMAT_R8G8B8A8_UNORM, kMTLLoadActionDontCare, kMTLStoreActionStore};
    FramebufferKey screenFramebuffer;
    screenFramebuffer.views[0] = frame->screen->attachmentView();
    screenFramebuffer.pass = context->renderPass(screenKey);
    screenFramebuffer.width = kScreenWidth;
    screenFramebuffer.height = kScreenHeight;
    const VkFramebuffer worldTarget = context->framebuffer(worldFramebuffer);
    const VkFramebuffer screenTarget = context->framebuffer(screenFramebuffer);
    const VkPipeline world = frame->worldState->pipelineFor(kMTLPrimitiveTypeTriangle);
    const VkPipeline light = frame->lightState->pipelineFor(kMTLPrimitiveTypeTriangle);
    const VkPipeline composite = frame->compositeState->pipelineFor(kMTLPrimitiveTypeTriangle);
    const VkPipeline flat = frame->flatState->pipelineFor(kMTLPrimitiveTypeTriangle);
    // Push descriptors are an extension, so the function is called through a pointer obtained from
    // the context.
    const PFN_vkCmdPushDescriptorSetKHR pushDescriptors = context->pushDescriptorSet();
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
    VkFence fence;
    vkCreateFence(device, &fenceInfo, nullptr, &fence);

    auto beginPass = [](VkCommandBuffer commands, VkRenderPass pass, VkFramebuffer target, uint32_t width,
                         uint32_t height, uint32_t clearCount) {
        // Always fills six values and passes on clearCount of them. Each is opaque black, which is
        // Metal's default clear colour. For the screen pass the value has no effect, because its
        // load action is not a clear.
        VkClearValue clears[6] = {};
        for (VkClearValue& clear : clears)
            clear.color.float32[3] = 1.0f;
        VkRenderPassBeginInfo begin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO, nullptr, pass, target,
            {{0, 0}, {width, height}}, clearCount, clears};
        vkCmdBeginRenderPass(commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
        Kiv::Benchmarks::setPassDynamicState(commands, width, height);
    };
    // Vulkan binding 0 here corresponds to buffer index 8 in draw().
    auto bindMesh = [](VkCommandBuffer commands, const std::shared_ptr<MTLBuffer>& mesh) {
        const VkBuffer buffer = mesh->vkBuffer();
        const VkDeviceSize offset = 0;
        vkCmdBindVertexBuffers(commands, 0, 1, &buffer, &offset);
    };

    for (auto _ : state) {
        const Kiv::Benchmarks::RawPass raw = Kiv::Benchmarks::beginRawCommands(context);
        VkCommandBuffer commands = raw.mCommands;

        beginPass(commands, worldFramebuffer.pass, worldTarget, kWorldWidth, kWorldHeight, 6);
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, world);
        bindMesh(commands, frame->worldMesh);
        vkCmdDraw(commands, kWorldQuads * 6, 1, 0, 0);
        // Makes the world's colour writes visible to the input attachment reads of the lights;
        // without it a light could read stale pixels. By-region is enough because each fragment
        // reads only its own pixel. One barrier serves all lights, since they write attachment 0
        // and read only 1 to 5.
        VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
            VK_ACCESS_INPUT_ATTACHMENT_READ_BIT};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
            VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_DEPENDENCY_BY_REGION_BIT, 1, &barrier, 0, nullptr, 0, nullptr);
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, light);
        VkDescriptorImageInfo inputs[5];
        VkWriteDescriptorSet writes[5];
        for (uint32_t i = 0; i < 5; ++i) {
            // Input attachments take no sampler. The general layout is used because the image is
            // an attachment of the pass and read by a shader at the same time.
            inputs[i] = {VK_NULL_HANDLE, frame->world[i + 1]->attachmentView(), VK_IMAGE_LAYOUT_GENERAL};
            // The destination set is null because push descriptors ignore it. Binding 41 + i goes
            // with world[i + 1], so i = 0 fills g1 at 41 and i = 4 fills g5 at 45.
            writes[i] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 41 + i, 0, 1,
                VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT, &inputs[i], nullptr, nullptr};
        }
        // Pushed once for all lights, as the descriptors stay in force for the draws that follow.
        // The writes point into inputs, so that array has to be alive at this call.
        pushDescriptors(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, frame->lightState->layout(), 0, 5, writes);
        bindMesh(commands, frame->lightMesh);
        for (int i = 0; i < kLights; ++i)
            vkCmdDraw(commands, 6, 1, uint32_t(i * 6), 0);
        vkCmdEndRenderPass(commands);

        beginPass(commands, screenFramebuffer.pass, screenTarget, kScreenWidth, kScreenHeight, 1);
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, composite);
        // Binding 16 is texture slot 0 of draw(). This comes after the world pass has ended, when
        // world[0] holds the world with all lights added.
        VkDescriptorImageInfo scene{frame->linear->vkSampler(), frame->world[0]->sampledView(), VK_IMAGE_LAYOUT_GENERAL};
        VkWriteDescriptorSet sceneWrite{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 16, 0, 1,
            VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &scene, nullptr, nullptr};
        pushDescriptors(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, frame->compositeState->layout(), 0, 1, &sceneWrite);
        bindMesh(commands, frame->fullMesh);
        vkCmdDraw(commands, 6, 1, 0, 0);
        // fs_flat reads only the vertex colour, so no descriptors are pushed for the overlay.
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, flat);
        bindMesh(commands, frame->overlayMesh);
        for (int i = 0; i < kOverlayQuads; ++i)
            vkCmdDraw(commands, 6, 1, uint32_t(i * 6), 0);
        vkCmdEndRenderPass(commands);

        Kiv::Benchmarks::finishRawCommands(context, raw, fence);
    }
    vkDestroyFence(device, fence, nullptr);
}
BENCHMARK(BM_RawVulkanDeferredFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with the lights sampling the attachments in a pass of their
// own: the difference to the frame above is what the driver charges for
// reads of the open pass (it finishes the pass's binned work before each
// draw that reads it).
void BM_MetalStandinDeferredFrameSampledLights(benchmark::State& state)
{
    MetalFrame* frame = metalFrame();
    if (!frame) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    // Uses the same resources as the in-pass benchmark, so the two differ only in the light pass
    // and in how the lights read their inputs.
    for (auto _ : state)
        frame->draw(false);
}
BENCHMARK(BM_MetalStandinDeferredFrameSampledLights)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
