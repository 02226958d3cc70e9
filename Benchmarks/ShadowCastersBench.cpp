// The three shadowing techniques' caster passes over the fixture scene with
// 4,096 caster items (the plane, the unit box and 4,094 more boxes) into
// 1024 x 1024 maps, with the passes that follow them (the mask's two blur
// passes, the variance map's second moment and the blur of both moments
// through the scratch depth target): recorded with generate, evaluated, run
// through the renderer and the Metal stand-in, against a raw-Vulkan program
// drawing the same ten passes (same shaders, targets,
// samplers, clears and draws).
// The renderer's run also reports the share of the frame it spends on the
// CPU (recording, evaluation and back-end calls, not the GPU wait). Before
// any timing both sides draw once and their depth maps must be equal.
#include "KivGameplay/Client/Shadowing/ShadowProjection.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/RenderHarness.h"
#include "Testing/ShadowCasterScene.h"
#include "Benchmarks/RawVulkanPass.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace P = Kiv::Platform;

constexpr uint32_t kCasterItems = 4096;
constexpr uint32_t kMapSize = 1024;
// Bytes between two boxes' constants in the raw side's buffer; each draw
// sees a 128-vector window whose vectors 1 and 2 are its box.
constexpr uint32_t kBoxStride = 32;
// 2,048 bytes. Box 3's window starts at byte 96, so its vectors 1 and 2 are bytes 112 to 143; the
// vectors after them belong to the boxes that follow.
constexpr uint32_t kConstantWindow = 128 * 16;

// Holds one scene and both ways of drawing it. init must succeed before renderFrame or rawFrame is
// called; it builds the renderer's side first, because the raw side draws into the textures the
// techniques create and takes its light, boxes and full-screen programs from the same objects.
struct ShadowBench {
    // Declared first and not reset in the destructor's body, so the harness outlives every other
    // member.
    std::unique_ptr<Kiv::Testing::RenderHarness> mpHarness;
    R::FrameArenas mArenas;
    R::ShaderRecord mRecord;
    R::ShaderHandle mHandle;
    std::unique_ptr<Kiv::Testing::CasterBoxEngine> mpEngine;
    std::vector<Kiv::Testing::CasterBox> mBoxes;
    Kiv::Testing::ShadowSceneCasters mCasters;
    Kiv::Testing::ShadowSceneLight mScene;
    G::LightShadowDescriptor mLight;
    G::ShadowingTechniqueShadowMap mMap;
    G::ShadowingTechniqueShadowMapMask mMask;
    G::ShadowingTechniqueVSM mVsm;
    std::string mError;

    // The raw side: pipelines of the same functions, the passes over the
    // techniques' own textures, and the draw data.
    struct RawPass {
        VkRenderPass mPass = VK_NULL_HANDLE;
        VkFramebuffer mFramebuffer = VK_NULL_HANDLE;
        VkPipeline mPipeline = VK_NULL_HANDLE;
        VkPipelineLayout mLayout = VK_NULL_HANDLE;
        uint32_t mClearCount = 1;
    };
    // A full-screen pass: its program reads one texture.
    struct RawFullscreenPass {
        VkRenderPass mPass = VK_NULL_HANDLE;
        VkFramebuffer mFramebuffer = VK_NULL_HANDLE;
        std::shared_ptr<P::MTLRenderPipelineState> mpState;
        VkPipeline mPipeline = VK_NULL_HANDLE;
        R::Texture* mpSource = nullptr;
        bool mbDepth = false;
    };
    P::MTLDevice* mpDevice = nullptr;
    std::shared_ptr<P::MTLRenderPipelineState> mpDepthState;
    std::shared_ptr<P::MTLRenderPipelineState> mpMaskState;
    std::shared_ptr<P::MTLBuffer> mpTransform;
    std::shared_ptr<P::MTLBuffer> mpConstants;
    // The two flags note how far init came, so the destructor undoes only the parts that were
    // started.
    bool mbFileSystem = false;
    bool mbRendererStarted = false;
    RawPass mRaw[3];
    // Run after the caster pass of the same index: the mask's blur after
    // the mask's, the second moment after the variance map's.
    std::vector<RawFullscreenPass> mRawAfter[3];
    std::shared_ptr<P::MTLBuffer> mpIdentityTransform;
    std::shared_ptr<P::MTLBuffer> mpTexel;
    VkFence mFence = VK_NULL_HANDLE;

    ShadowBench() = default;
    // Copying is barred because members point at each other: mHandle at mRecord, mCasters at
    // mBoxes, and the render thread was given the address of mArenas.
    ShadowBench(const ShadowBench&) = delete;
    ShadowBench& operator=(const ShadowBench&) = delete;
    // Puts back everything init changed, so the benchmarks after these
    // find the process as it was.
    ~ShadowBench()
    {
        // A fence exists only once initRaw has set mpDevice, so the pointer needs no test of its
        // own.
        if (mFence != VK_NULL_HANDLE) {
            vkDestroyFence(mpDevice->context()->device(), mFence, nullptr);
            mFence = VK_NULL_HANDLE;
        }
        for (std::vector<RawFullscreenPass>& passes : mRawAfter)
            passes.clear();
        mpDepthState.reset();
        mpMaskState.reset();
        mpTransform.reset();
        mpConstants.reset();
        mpIdentityTransform.reset();
        mpTexel.reset();
        // init has no early return between starting the render thread and creating the shadow
        // maps, so this one flag covers all of them. The shutdown runs backwards through init:
        // maps, engine, shader programs, shadowing, front end, render thread, and then the file
        // system.
        if (mbRendererStarted) {
            for (G::ShadowingTechnique* technique : techniques())
                technique->destroyShadowMapResources();
            mpEngine.reset();
            Kiv::Testing::freeShaderPrograms(mRecord);
            G::shutdownShadowing();
            R::shutdownFrontEnd();
            R::shutdownRenderThread();
        }
        if (mbFileSystem)
            Kiv::VFS::destroyFileSystem();
    }

    bool init()
    {
        // The last argument 0 leaves a value already in the environment alone. The call has to
        // come before the harness, since the Vulkan loader reads the variable when it looks for
        // drivers.
        setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        mpHarness = std::make_unique<Kiv::Testing::RenderHarness>(64, 64);
        if (!mpHarness->ok())
            return fail("no CPU Vulkan device");
        Kiv::VFS::createFileSystem(false);
        mbFileSystem = true;
        auto* files = new Kiv::Testing::MemoryFileDevice("build");
        if (!Kiv::VFS::getFileSystem()->addDevice(files))
            return fail("no build device");
        if (!Kiv::Testing::putShadowCasterLibrary(*files))
            return fail("no caster library");
        R::initRenderThread(&mArenas);
        R::initFrontEnd(0);
        G::initShadowing();
        mbRendererStarted = true;
        Kiv::Testing::buildShadowCasterShader(mRecord);
        mHandle.mpRecord = &mRecord;
        mpEngine = std::make_unique<Kiv::Testing::CasterBoxEngine>(&mArenas);
        // Asks for 4,094 boxes on top of the plane and the unit box, which makes 4,096.
        mBoxes = Kiv::Testing::shadowSceneCasters(*mpEngine, &mHandle, kCasterItems - 2);
        mCasters.mpBoxes = &mBoxes;
        // Fills the view, projection and volume in mLight from the scene's light. The renderer
        // receives mLight on each frame and initRaw reads the same matrices once, so a later
        // change to mLight would reach only the renderer.
        G::ShadowProjection::makeSpot(Kiv::Testing::shadowSceneLightMatrix(mScene), mLight.mView, mLight.mProjection,
                                      &mLight.mVolume, mScene.mFovDegrees, mScene.mNear, mScene.mFar);
        mLight.mVolumeKind = G::LightShadowDescriptor::kVolumePerspective;
        for (G::ShadowingTechnique* technique : techniques())
            technique->createShadowMapResources(kMapSize);
        return initRaw() && check();
    }

    bool fail(const char* why)
    {
        // Keeps the reason for bench to report and answers false, so a failing step can return the
        // call itself.
        mError = why;
        return false;
    }

    // The order is shared: mRaw, mRawAfter and the depths array in initRaw use index 0 for the
    // map, 1 for the mask and 2 for the variance map.
    std::vector<G::ShadowingTechnique*> techniques() { return {&mMap, &mMask, &mVsm}; }

    // One frame of the renderer: every technique's caster pass. Answers the
    // seconds spent before the GPU wait.
    double renderFrame()
    {
        const auto start = std::chrono::steady_clock::now();
        mpHarness->beginFrame();
        R::CommandList* list = R::getRenderFrame()->newCommandList(false);
        for (G::ShadowingTechnique* technique : techniques())
            technique->generate(*list, mLight, nullptr, &Kiv::Testing::collectShadowSceneCasters, &mCasters);
        R::getRenderFrame()->submit();
        R::Backend::endFrame();
        // The clock is read between endFrame and waitIdle; moving it below the wait would push
        // cpu_share towards 1.
        const double cpu = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        mpHarness->waitIdle();
        return cpu;
    }

    bool initRaw()
    {
        mpDevice = P::MTLCreateSystemDefaultDevice();
        std::ifstream in(Kiv::Testing::buildPath("Testing/ShadowCaster.mtlb"), std::ios::binary);
        // A file that cannot be opened gives an empty vector, not an error; the library pointer
        // below is the only thing tested. The extra parentheses around the first iterator stop the
        // line from being parsed as a function declaration.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        P::MTLError error;
        std::shared_ptr<P::MTLLibrary> library = mpDevice->newLibraryWithData(bytes.data(), bytes.size(), &error);
        if (!library)
            return fail("caster library does not load");
        P::MTLRenderPipelineDescriptor pipeline;
        pipeline.setVertexFunction(library->newFunctionWithName("vertex_program"));
        pipeline.setFragmentFunction(library->newFunctionWithName("fragment_program"));
        pipeline.setDepthAttachmentPixelFormat(P::kMTLPixelFormatDepth32Float);
        // Built while the descriptor has no colour attachment. The lines after it add one to the
        // same descriptor for the mask, so the two pipelines must be made in this order.
        mpDepthState = mpDevice->newRenderPipelineStateWithDescriptor(pipeline, &error);
        pipeline.colorAttachments[0].setPixelFormat(P::kMTLPixelFormatR8Unorm);
        pipeline.colorAttachments[0].setWriteMask(P::kMTLColorWriteMaskRed | P::kMTLColorWriteMaskGreen |
                                                  P::kMTLColorWriteMaskBlue);
        mpMaskState = mpDevice->newRenderPipelineStateWithDescriptor(pipeline, &error);
        if (!mpDepthState || !mpMaskState)
            return fail("raw caster pipelines do not build");

        // The transform block the back end builds for the light's camera:
        // model identity, the view, projection with depth remapped to 0..1.
        std::vector<float> block(140, 0.0f);
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Turns z into 0.5z + 0.5w: a clip z of -w becomes 0 and one of w stays w, which after the
        // divide is Vulkan's depth range of 0 to 1.
        static const float kDepthRemap[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 1};
        float projection[16];
        float modelView[16];
        R::multiplyMatrices(mLight.mProjection.m, kDepthRemap, projection);
        R::multiplyMatrices(kIdentity, mLight.mView.m, modelView);
        R::multiplyMatrices(modelView, projection, block.data() + 96);
        mpTransform = mpDevice->newBufferWithBytes(block.data(), block.size() * sizeof(float));
        // One window is added past the last box, because each draw binds a full 2,048 bytes. With
        // 4,096 boxes the last window starts at byte 131,040 and ends at 133,088, inside the
        // 133,120 bytes allocated.
        std::vector<float> constants((size_t(kBoxStride) * mBoxes.size() + kConstantWindow) / sizeof(float), 0.0f);
        for (size_t i = 0; i < mBoxes.size(); ++i) {
            // In floats: box 1 starts at (32 + 16) / 4 = 12, so its minimum fills 12 to 15 and its
            // maximum 16 to 19.
            float* at = constants.data() + (i * kBoxStride + 16) / sizeof(float);
            std::copy(mBoxes[i].mMin, mBoxes[i].mMin + 4, at);
            std::copy(mBoxes[i].mMax, mBoxes[i].mMax + 4, at + 4);
        }
        mpConstants = mpDevice->newBufferWithBytes(constants.data(), constants.size() * sizeof(float));

        P::VulkanContext* context = mpDevice->context();
        // The variance map's caster pass writes its first moment; the second is made from it by a
        // full-screen pass.
        R::Texture* depths[3] = {mMap.depthTexture(), mMask.depthTexture(), mVsm.momentTexture(0)};
        for (int i = 0; i < 3; ++i) {
            const bool mask = i == 1;
            P::PassKey key;
            key.depthStencil = {VK_FORMAT_D32_SFLOAT, P::kMTLLoadActionClear, P::kMTLStoreActionStore};
            P::FramebufferKey framebuffer;
            framebuffer.views[P::kMaxColorAttachments] = depths[i]->mpTexture->attachmentView();
            if (mask) {
                key.colors[0] = {VK_FORMAT_R8_UNORM, P::kMTLLoadActionClear, P::kMTLStoreActionStore};
                framebuffer.views[0] = mMask.maskTexture()->mpTexture->attachmentView();
            }
            framebuffer.pass = context->renderPass(key);
            framebuffer.width = framebuffer.height = kMapSize;
            RawPass& raw = mRaw[i];
            raw.mPass = framebuffer.pass;
            raw.mFramebuffer = context->framebuffer(framebuffer);
            P::MTLRenderPipelineState& state = mask ? *mpMaskState : *mpDepthState;
            raw.mPipeline = state.pipelineFor(P::kMTLPrimitiveTypeTriangle);
            raw.mLayout = state.layout();
            raw.mClearCount = mask ? 2 : 1;
        }
        mFence = Kiv::Benchmarks::newRawFence(context);
        return initRawFullscreenPasses();
    }

    // A pass of the built-in program over the target's attachment (colour
    // R8 or depth), reading source; what the front end keeps, it loads.
    bool addFullscreenPass(int32_t after, uint32_t program, R::Texture* target, bool depth, R::Texture* source)
    {
        P::VulkanContext* context = mpDevice->context();
        const R::Program* builtin = R::Backend::getBuiltinProgram(program);
        if (!builtin || !target || !target->mpTexture || !source)
            return fail("a full-screen pass has no program or texture");
        P::MTLRenderPipelineDescriptor pipeline;
        pipeline.setVertexFunction(builtin->mpVertexFunction);
        pipeline.setFragmentFunction(builtin->mpFragmentFunction);
        auto vertices = std::make_shared<P::MTLVertexDescriptor>();
        // Two float pairs per vertex, at bytes 0 and 8. The stride comes from the renderer's own
        // quad, whose buffer is bound when the pass is recorded.
        vertices->attributes[0] = {P::kMTLVertexFormatFloat2, 0, P::kFirstVertexLayoutIndex};
        vertices->attributes[5] = {P::kMTLVertexFormatFloat2, 8, P::kFirstVertexLayoutIndex};
        vertices->layouts[P::kFirstVertexLayoutIndex].setStride(R::layoutStride(*R::getFullscreenQuad(), 0));
        pipeline.setVertexDescriptor(vertices);
        P::PassKey key;
        P::FramebufferKey framebuffer;
        if (depth) {
            pipeline.setDepthAttachmentPixelFormat(P::kMTLPixelFormatDepth32Float);
            key.depthStencil = {VK_FORMAT_D32_SFLOAT, P::kMTLLoadActionLoad, P::kMTLStoreActionStore};
            framebuffer.views[P::kMaxColorAttachments] = target->mpTexture->attachmentView();
        } else {
            pipeline.colorAttachments[0].setPixelFormat(P::kMTLPixelFormatR8Unorm);
            key.colors[0] = {VK_FORMAT_R8_UNORM, P::kMTLLoadActionLoad, P::kMTLStoreActionStore};
            framebuffer.views[0] = target->mpTexture->attachmentView();
        }
        P::MTLError error;
        RawFullscreenPass pass;
        pass.mpState = mpDevice->newRenderPipelineStateWithDescriptor(pipeline, &error);
        if (!pass.mpState)
            return fail("a raw full-screen pipeline does not build");
        framebuffer.pass = context->renderPass(key);
        framebuffer.width = framebuffer.height = kMapSize;
        pass.mPass = framebuffer.pass;
        pass.mFramebuffer = context->framebuffer(framebuffer);
        pass.mPipeline = pass.mpState->pipelineFor(P::kMTLPrimitiveTypeTriangle);
        pass.mpSource = source;
        pass.mbDepth = depth;
        // Passes run in the order they are added, so a pass that reads another's output has to be
        // added after it.
        mRawAfter[after].push_back(pass);
        return true;
    }

    bool initRawFullscreenPasses()
    {
        // The transform block of identity matrices (projection remapped) and
        // the blur's texel size.
        std::vector<float> block(140, 0.0f);
        static const float kDepthRemap[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 1};
        std::copy(kDepthRemap, kDepthRemap + 16, block.data() + 96);
        mpIdentityTransform = mpDevice->newBufferWithBytes(block.data(), block.size() * sizeof(float));
        std::vector<float> texel(kConstantWindow / sizeof(float), 0.0f);
        // 1/1024 in both directions, the distance between neighbouring texels of a map. The rest
        // of the window is zero padding, as recordFullscreenPass binds all 2,048 bytes.
        texel[0] = texel[1] = 1.0f / float(kMapSize);
        mpTexel = mpDevice->newBufferWithBytes(texel.data(), texel.size() * sizeof(float));
        R::BlurChain& blur = const_cast<R::BlurChain&>(mMask.maskBlur());
        // Seven passes, which with the three caster passes make ten; the chain stops at the first
        // that fails. The second moment is taken from momentTexture(0) before that texture is
        // smoothed; with the blur first it would be derived from smoothed depths.
        return addFullscreenPass(1, R::kPostProgramGaussianX, blur.output(0), false, mMask.maskTexture()) &&
               addFullscreenPass(1, R::kPostProgramGaussianY, blur.output(1), false, blur.output(0)) &&
               addFullscreenPass(2, G::kMomentSquareProgram, mVsm.momentTexture(1), true,
                                 mVsm.momentTexture(0)) &&
               addMomentBlur(mVsm.momentTexture(0)) && addMomentBlur(mVsm.momentTexture(1));
    }

    // A moment smoothed into the map-sized scratch depth target, and copied
    // back.
    bool addMomentBlur(R::Texture* moment)
    {
        R::RenderTarget* scratch = R::getDepthTarget(kMapSize, kMapSize);
        R::Texture* scratchDepth = scratch ? scratch->getDepthTexture() : nullptr;
        // A pass cannot sample the texture it is drawing to, so the result goes to the scratch
        // target and comes back in a second pass. Without a scratch target the first call fails
        // and the second is not made.
        return addFullscreenPass(2, R::kPostProgramDepthCopy, scratchDepth, true, moment) &&
               addFullscreenPass(2, R::kPostProgramTextureToDepth, moment, true, scratchDepth);
    }

    void recordFullscreenPass(VkCommandBuffer commands, const RawFullscreenPass& pass)
    {
        const PFN_vkCmdPushDescriptorSetKHR pushDescriptors = mpDevice->context()->pushDescriptorSet();
        VkRenderPassBeginInfo passBegin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO, nullptr, pass.mPass,
                                        pass.mFramebuffer, {{0, 0}, {kMapSize, kMapSize}}, 0, nullptr};
        vkCmdBeginRenderPass(commands, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
        Kiv::Benchmarks::setPassDynamicState(commands, kMapSize, kMapSize);
        // Vulkan writes no depth while the depth test is off, so writing depth needs both switched
        // on.
        if (pass.mbDepth) {
            vkCmdSetDepthTestEnable(commands, VK_TRUE);
            vkCmdSetDepthWriteEnable(commands, VK_TRUE);
        }
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pass.mPipeline);
        VkDescriptorBufferInfo transform{mpIdentityTransform->vkBuffer(), 0, 560};
        VkDescriptorBufferInfo texel{mpTexel->vkBuffer(), 0, kConstantWindow};
        // The sampler is the one the renderer keeps for this texture, so both sides filter alike.
        VkDescriptorImageInfo source{R::getSamplerState(pass.mpSource)->vkSampler(),
                                     pass.mpSource->mpTexture->sampledView(), VK_IMAGE_LAYOUT_GENERAL};
        std::vector<VkWriteDescriptorSet> writes;
        // Goes by the bindings the pipeline reports, because its layout has no place for others: 0
        // is the transform, 3 the texel size, and the first texture binding the source. The writes
        // point at the locals above, which live until the push below has consumed them.
        for (const P::PipelineBinding& binding : pass.mpState->bindings()) {
            VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE,
                                       binding.binding, 0, 1, binding.type, nullptr, nullptr, nullptr};
            if (binding.binding == 0)
                write.pBufferInfo = &transform;
            else if (binding.binding == 3)
                write.pBufferInfo = &texel;
            else if (binding.binding == P::kFirstTextureBinding)
                write.pImageInfo = &source;
            else
                continue;
            writes.push_back(write);
        }
        pushDescriptors(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pass.mpState->layout(), 0,
                        uint32_t(writes.size()), writes.data());
        const VkBuffer quad = R::getFullscreenQuad()->mBuffers[0].mpBuffer->vkBuffer();
        const VkDeviceSize offset = 0;
        vkCmdBindVertexBuffers(commands, 0, 1, &quad, &offset);
        vkCmdDraw(commands, 6, 1, 0, 0);
        vkCmdEndRenderPass(commands);
    }

    // The same three passes straight into Vulkan: clear, bind the pipeline
    // and the light's transform, then per box its constants and 36 vertices.
    void rawFrame()
    {
        P::VulkanContext* context = mpDevice->context();
        const PFN_vkCmdPushDescriptorSetKHR pushDescriptors = context->pushDescriptorSet();
        // The loop below has its own raw, which hides this one; finishRawCommands after the loop
        // takes this one again.
        const Kiv::Benchmarks::RawPass raw = Kiv::Benchmarks::beginRawCommands(context);
        VkCommandBuffer commands = raw.mCommands;
        for (int32_t index = 0; index < 3; ++index) {
            const RawPass& raw = mRaw[index];
            VkClearValue clears[2] = {};
            for (VkClearValue& clear : clears) {
                for (float& channel : clear.color.float32)
                    channel = 1.0f;
            }
            // Depth is the last attachment: clears[0] for a depth-only pass, clears[1] for the
            // mask, whose colour in clears[0] stays 1. VkClearValue is a union, so this must come
            // after the loop that fills the colours.
            clears[raw.mClearCount - 1].depthStencil = {1.0f, 0};
            VkRenderPassBeginInfo passBegin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO, nullptr, raw.mPass,
                                            raw.mFramebuffer, {{0, 0}, {kMapSize, kMapSize}}, raw.mClearCount,
                                            clears};
            vkCmdBeginRenderPass(commands, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
            Kiv::Benchmarks::setPassDynamicState(commands, kMapSize, kMapSize);
            vkCmdSetDepthTestEnable(commands, VK_TRUE);
            vkCmdSetDepthWriteEnable(commands, VK_TRUE);
            vkCmdSetDepthCompareOp(commands, VK_COMPARE_OP_LESS);
            // The caster pass's depth bias as the stand-in applies it: slope 1.
            vkCmdSetDepthBias(commands, 0.0f, 0.0f, 1.0f);
            vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, raw.mPipeline);
            VkDescriptorBufferInfo transform{mpTransform->vkBuffer(), 0, 560};
            VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 0, 0, 1,
                                       VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, nullptr, &transform, nullptr};
            // Pushed once per pass. The box pushes below touch binding 3 only and use the same
            // layout, so binding 0 stays in force for all the draws.
            pushDescriptors(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, raw.mLayout, 0, 1, &write);
            for (size_t i = 0; i < mBoxes.size(); ++i) {
                // Moves the window 32 bytes per box; kBoxStride must stay a multiple of the
                // device's minStorageBufferOffsetAlignment.
                VkDescriptorBufferInfo box{mpConstants->vkBuffer(), VkDeviceSize(i * kBoxStride), kConstantWindow};
                VkWriteDescriptorSet boxWrite{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 3, 0,
                                              1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, nullptr, &box, nullptr};
                pushDescriptors(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, raw.mLayout, 0, 1, &boxWrite);
                // No vertex buffer is bound; 36 vertices are the twelve triangles of a box, placed
                // by the vertex program from the pushed buffers.
                vkCmdDraw(commands, 36, 1, 0, 0);
            }
            vkCmdEndRenderPass(commands);
            // These begin render passes of their own, so they come after vkCmdEndRenderPass, and
            // they read what the caster pass has just written.
            for (const RawFullscreenPass& after : mRawAfter[index])
                recordFullscreenPass(commands, after);
        }
        Kiv::Benchmarks::finishRawCommands(context, raw, mFence);
    }

    // The three depth maps, the second moment, then the mask and the
    // blurred mask as floats.
    std::vector<std::vector<float>> readMaps()
    {
        const Kiv::Testing::RgbaImage mask = Kiv::Testing::singleChannelImage(*mMask.maskTexture());
        const Kiv::Testing::RgbaImage blurred = Kiv::Testing::singleChannelImage(*mMask.blurredMaskTexture());
        // check takes the first three entries as the depth maps, so those must stay in front.
        // Entry 2 is read after its blur, since the moments are smoothed within the same frame.
        return {Kiv::Testing::readDepthTexels(*mMap.depthTexture()),
                Kiv::Testing::readDepthTexels(*mMask.depthTexture()),
                Kiv::Testing::readDepthTexels(*mVsm.momentTexture(0)),
                Kiv::Testing::readDepthTexels(*mVsm.momentTexture(1)),
                std::vector<float>(mask.rgba.begin(), mask.rgba.end()),
                std::vector<float>(blurred.rgba.begin(), blurred.rgba.end())};
    }

    // Both sides draw once; the maps must hold casters and agree texel for
    // texel.
    bool check()
    {
        renderFrame();
        if (!mMask.blurredMaskTexture())
            return fail("the mask was not blurred");
        // Copied out before the textures are zeroed and redrawn, because both sides share them.
        const std::vector<std::vector<float>> renderer = readMaps();
        // The raw side must draw it all again: the maps are cleared first.
        for (R::Texture* texture : {mMap.depthTexture(), mMask.depthTexture(), mVsm.momentTexture(0),
                                    mVsm.momentTexture(1), mMask.maskTexture(), mMask.blurredMaskTexture()}) {
            const P::FormatInfo info = P::formatInfo(texture->mpTexture->pixelFormat());
            // Sized by the format: 1,024 x 1,024 texels at 4 bytes for depth make 4 MiB, at 1 byte
            // for R8 1 MiB.
            const std::vector<uint8_t> zeros(size_t(kMapSize) * kMapSize * info.bytesPerPixel, 0);
            texture->mpTexture->replaceRegion(P::MTLRegionMake2D(0, 0, kMapSize, kMapSize), 0, zeros.data(),
                                              kMapSize * info.bytesPerPixel);
        }
        rawFrame();
        const std::vector<std::vector<float>> raw = readMaps();
        for (size_t map = 0; map < renderer.size(); ++map) {
            // The comparison is exact. Empty maps are refused too, since two failed reads would
            // otherwise compare equal.
            if (renderer[map].empty() || renderer[map] != raw[map])
                return fail("the raw passes do not draw the renderer's maps");
        }
        for (size_t map = 0; map < 3; ++map) {
            // Depth is cleared to 1, so a map whose smallest value is still 1 holds no caster.
            if (*std::min_element(renderer[map].begin(), renderer[map].end()) >= 1.0f)
                return fail("the caster passes drew nothing");
        }
        return true;
    }
};

// Each run sets the scene up (and checks the two sides once) and takes it
// down again.
std::unique_ptr<ShadowBench> bench(benchmark::State& state)
{
    auto setup = std::make_unique<ShadowBench>();
    if (!setup->init()) {
        static std::string sError;
        // Copied to a static string because setup, and mError with it, is destroyed on return.
        sError = setup->mError;
        state.SkipWithError(sError.c_str());
        return nullptr;
    }
    return setup;
}

void BM_ShadowCasterPassesRenderer(benchmark::State& state)
{
    std::unique_ptr<ShadowBench> b = bench(state);
    if (!b)
        return;
    double cpu = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        cpu += b->renderFrame();
    // Covers the GPU waits as well, so with 5 ms of CPU work in a 20 ms frame the counter shows
    // 0.25.
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_share"] = whole > 0.0 ? cpu / whole : 0.0;
    // 4,096 x 3 = 12,288 caster items per iteration; the full-screen passes are not counted.
    state.SetItemsProcessed(state.iterations() * kCasterItems * 3);
}
// Iterations are judged by wall time; the CPU time of the calling thread would leave out the time
// it spends blocked on the GPU.
BENCHMARK(BM_ShadowCasterPassesRenderer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShadowCasterPassesRawVulkan(benchmark::State& state)
{
    std::unique_ptr<ShadowBench> b = bench(state);
    if (!b)
        return;
    // init has already drawn once through rawFrame, so the first timed frame is not the first use
    // of these pipelines.
    for (auto _ : state)
        b->rawFrame();
    state.SetItemsProcessed(state.iterations() * kCasterItems * 3);
}
BENCHMARK(BM_ShadowCasterPassesRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
