/*
 * Turns Metal-style render pass calls into Vulkan commands on one command buffer. The constructor
 * translates the pass descriptor into cache keys, begins the render pass and sets mbOpen, which
 * later calls test before recording. Fixed-function setters record dynamic state at once, while
 * pipelines, buffers, textures and samplers are only stored in slots with dirty flags. Each draw
 * goes through prepareDraw, which binds the pipeline, flushes what is dirty through pushBindings
 * and adds a barrier when the draw reads attachments in place. Slots hold raw pointers, so the
 * command buffer is asked to retain the objects. endEncoding closes the pass, and draws after it
 * are refused.
 */
#include "Platform/Metal/MTLRenderCommandEncoder.h"

#include "KivBase/Log/Log.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLDepthStencil.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"

#include <array>
#include <vector>

namespace Kiv::Platform {

namespace {

// Looks the function up by its numeric value, so the table must keep the order of the enumerators:
// value 3 gives LESS_OR_EQUAL.
VkCompareOp compareOp(MTLCompareFunction function)
{
    static const VkCompareOp kTable[] = {VK_COMPARE_OP_NEVER, VK_COMPARE_OP_LESS, VK_COMPARE_OP_EQUAL,
        VK_COMPARE_OP_LESS_OR_EQUAL, VK_COMPARE_OP_GREATER, VK_COMPARE_OP_NOT_EQUAL,
        VK_COMPARE_OP_GREATER_OR_EQUAL, VK_COMPARE_OP_ALWAYS};
    // A value past the table must not index it; it falls back to a comparison that passes
    // everything.
    return function < 8 ? kTable[function] : VK_COMPARE_OP_ALWAYS;
}

// Same lookup scheme as compareOp: value 2 gives REPLACE, and a value of 8 or more leaves the
// stencil contents as they are.
VkStencilOp stencilOp(MTLStencilOperation operation)
{
    static const VkStencilOp kTable[] = {VK_STENCIL_OP_KEEP, VK_STENCIL_OP_ZERO, VK_STENCIL_OP_REPLACE,
        VK_STENCIL_OP_INCREMENT_AND_CLAMP, VK_STENCIL_OP_DECREMENT_AND_CLAMP, VK_STENCIL_OP_INVERT,
        VK_STENCIL_OP_INCREMENT_AND_WRAP, VK_STENCIL_OP_DECREMENT_AND_WRAP};
    return operation < 8 ? kTable[operation] : VK_STENCIL_OP_KEEP;
}

VkPrimitiveTopology topology(MTLPrimitiveType type)
{
    switch (type) {
    case kMTLPrimitiveTypePoint: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    case kMTLPrimitiveTypeLine: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case kMTLPrimitiveTypeLineStrip: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case kMTLPrimitiveTypeTriangleStrip: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    // Covers plain triangles as well as any value not listed above.
    default: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    }
}

// Memoryless textures keep nothing between passes.
MTLLoadAction effectiveLoad(const MTLRenderPassAttachmentDescriptor& attachment)
{
    // Only a load is replaced; a clear stays, because it needs no earlier contents. The texture
    // must be non-null here and in effectiveStore, so callers test it first.
    if (attachment.texture->storageMode() == kMTLStorageModeMemoryless && attachment.loadAction == kMTLLoadActionLoad)
        return kMTLLoadActionDontCare;
    return attachment.loadAction;
}

// Drops whatever store was asked for on a memoryless texture, including a resolve or plain store,
// since there is no later reader.
MTLStoreAction effectiveStore(const MTLRenderPassAttachmentDescriptor& attachment)
{
    return attachment.texture->storageMode() == kMTLStorageModeMemoryless ? kMTLStoreActionDontCare
                                                                          : attachment.storeAction;
}

} // namespace

// Every early return happens before mbOpen is set, so a pass that could not begin reports ok() as
// false and its draws are refused. Textures retained up to that point stay with the command
// buffer.
MTLRenderCommandEncoder::MTLRenderCommandEncoder(MTLCommandBuffer* commandBuffer, const MTLRenderPassDescriptor& descriptor)
    : mpCommandBuffer(commandBuffer)
{
    VulkanContext* context = commandBuffer->device()->context();
    PassKey passKey;
    FramebufferKey framebufferKey;
    std::vector<VkClearValue> clears;
    uint32_t viewCount = 0;
    for (uint32_t i = 0; i < descriptor.colorAttachments.size(); ++i) {
        const MTLRenderPassColorAttachmentDescriptor& color = descriptor.colorAttachments[i];
        // Gaps are allowed. The pass key keeps the attachment's own index, while views and clear
        // values are packed: with colours 0 and 2 set, colour 2 goes to colors[2] but to views[1]
        // and clears[1].
        if (!color.texture)
            continue;
        const FormatInfo info = formatInfo(color.texture->pixelFormat());
        // The index test comes first because i is used below to write into fixed-size arrays.
        if (i >= kMaxColorAttachments || info.bDepth || info.bStencil || color.texture->attachmentView() == VK_NULL_HANDLE) {
            KIV_LOG(Kiv::Base::kLogError, "Metal: colour attachment %u cannot be drawn into", i);
            return;
        }
        // The first attachment found sets the pass size; zero width doubles as "not set yet".
        if (mWidth == 0) {
            mWidth = color.texture->width();
            mHeight = color.texture->height();
        }
        passKey.colors[i] = {info.vkFormat, effectiveLoad(color), effectiveStore(color)};
        // Kept by attachment index, not packed, so that pushBindings can find the view for an
        // attachment the shader reads in place.
        mColorViews[i] = color.texture->attachmentView();
        framebufferKey.views[viewCount++] = color.texture->attachmentView();
        VkClearValue clear{};
        clear.color.float32[0] = float(color.clearColor.red);
        clear.color.float32[1] = float(color.clearColor.green);
        clear.color.float32[2] = float(color.clearColor.blue);
        clear.color.float32[3] = float(color.clearColor.alpha);
        clears.push_back(clear);
        commandBuffer->retain(color.texture);
    }
    // Depth and stencil share one image: the depth texture's (which has a
    // stencil aspect) when there is one, else the stencil texture's.
    const auto& depth = descriptor.depthAttachment;
    const auto& stencil = descriptor.stencilAttachment;
    const MTLTexture* image = depth.texture ? depth.texture.get() : stencil.texture.get();
    if (image) {
        const FormatInfo info = formatInfo(image->pixelFormat());
        // Each texture is checked for the aspect it is used for. Stencil8 is let through by name,
        // whatever formatInfo reports about its stencil aspect.
        if ((depth.texture && !formatInfo(depth.texture->pixelFormat()).bDepth)
            || (stencil.texture && !formatInfo(stencil.texture->pixelFormat()).bStencil
                && stencil.texture->pixelFormat() != kMTLPixelFormatStencil8)) {
            KIV_LOG(Kiv::Base::kLogError, "Metal: the depth or stencil attachment has a colour format");
            return;
        }
        // Two separate textures are accepted only at equal size, since just one of them supplies
        // the image that is rendered to.
        if (depth.texture && stencil.texture && depth.texture != stencil.texture
            && (depth.texture->width() != stencil.texture->width() || depth.texture->height() != stencil.texture->height())) {
            KIV_LOG(Kiv::Base::kLogError, "Metal: the depth and stencil textures differ in size");
            return;
        }
        // One key entry describes both aspects. Depth and stencil fill their own load and store
        // fields, so an aspect without a texture keeps the key's defaults.
        AttachmentKey& key = passKey.depthStencil;
        key.format = info.vkFormat;
        if (depth.texture) {
            key.load = effectiveLoad(depth);
            key.store = effectiveStore(depth);
        }
        if (stencil.texture) {
            key.stencilLoad = effectiveLoad(stencil);
            key.stencilStore = effectiveStore(stencil);
        }
        // The depth-stencil view follows the colours, and its clear value is pushed in the same
        // position: after two colours both are at index 2. Vulkan matches clear values to
        // attachments by index, so the two orders must agree.
        framebufferKey.views[viewCount++] = image->attachmentView();
        VkClearValue clear{};
        clear.depthStencil.depth = float(depth.clearDepth);
        clear.depthStencil.stencil = stencil.clearStencil;
        clears.push_back(clear);
        // Reached with zero width when there is no colour attachment, as in a depth-only pass.
        if (mWidth == 0) {
            mWidth = image->width();
            mHeight = image->height();
        }
        if (depth.texture)
            commandBuffer->retain(depth.texture);
        if (stencil.texture)
            commandBuffer->retain(stencil.texture);
    }
    if (mWidth == 0) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: a render pass needs at least one attachment");
        return;
    }
    framebufferKey.pass = context->renderPass(passKey);
    framebufferKey.width = mWidth;
    framebufferKey.height = mHeight;
    // The framebuffer is looked up only once a render pass exists, because its key contains the
    // pass handle.
    VkFramebuffer framebuffer = framebufferKey.pass != VK_NULL_HANDLE ? context->framebuffer(framebufferKey) : VK_NULL_HANDLE;
    mCommands = commandBuffer->vkCommands();
    if (framebuffer == VK_NULL_HANDLE || mCommands == VK_NULL_HANDLE)
        return;

    VkRenderPassBeginInfo begin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
    begin.renderPass = framebufferKey.pass;
    begin.framebuffer = framebuffer;
    begin.renderArea.extent = {mWidth, mHeight};
    // There is one value per attachment, cleared or not; Vulkan ignores those whose load operation
    // is not a clear.
    begin.clearValueCount = static_cast<uint32_t>(clears.size());
    begin.pClearValues = clears.data();
    vkCmdBeginRenderPass(mCommands, &begin, VK_SUBPASS_CONTENTS_INLINE);
    // Must precede the defaults below: the setters return without recording anything while the
    // pass is not open.
    mbOpen = true;

    // Metal's defaults: the whole target, no culling, clockwise fronts.
    setViewport({0.0, 0.0, double(mWidth), double(mHeight), 0.0, 1.0});
    setScissorRect({0, 0, mWidth, mHeight});
    setCullMode(kMTLCullModeNone);
    setFrontFacingWinding(kMTLWindingClockwise);
    setDepthBias(0.0f, 0.0f, 0.0f);
    // Records the member's initial value, so that prepareDraw can compare against mTopology and
    // know it matches what the command buffer holds.
    vkCmdSetPrimitiveTopology(mCommands, mTopology);
    vkCmdSetStencilReference(mCommands, VK_STENCIL_FACE_FRONT_AND_BACK, 0);
    setDepthStencilState(nullptr);
}

// Groups are only counted; the name is not passed on to Vulkan.
void MTLRenderCommandEncoder::pushDebugGroup(const std::string&) { ++mDebugDepth; }

// An unmatched pop is logged and ignored, which keeps the depth from going below zero.
void MTLRenderCommandEncoder::popDebugGroup()
{
    if (mDebugDepth == 0) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: popDebugGroup without a group");
        return;
    }
    --mDebugDepth;
}

// Stores the state and leaves binding to prepareDraw, since the Vulkan pipeline also depends on
// the primitive type. Setting the same state again costs nothing. Null clears it, and draws are
// then skipped until another is set.
void MTLRenderCommandEncoder::setRenderPipelineState(const std::shared_ptr<MTLRenderPipelineState>& state)
{
    if (!mbOpen)
        return;
    if (state.get() != mpPipeline) {
        mpPipeline = state.get();
        mbBindingsDirty = true;
        mbVertexBuffersDirty = true;
        if (state)
            mpCommandBuffer->retain(state);
    }
}

// Null selects a default-constructed descriptor, which is also how the constructor establishes the
// initial state.
void MTLRenderCommandEncoder::setDepthStencilState(const std::shared_ptr<MTLDepthStencilState>& state)
{
    if (!mbOpen)
        return;
    const MTLDepthStencilDescriptor descriptor = state ? state->descriptor() : MTLDepthStencilDescriptor{};
    // The test stays enabled even when the comparison passes everything, because Vulkan writes no
    // depth while the depth test is off.
    vkCmdSetDepthTestEnable(mCommands, VK_TRUE);
    vkCmdSetDepthWriteEnable(mCommands, descriptor.depthWriteEnabled);
    vkCmdSetDepthCompareOp(mCommands, compareOp(descriptor.depthCompareFunction));
    vkCmdSetStencilTestEnable(mCommands, VK_TRUE);
    // Vulkan takes the operations in the order stencil fail, both pass, depth fail, so the depth
    // failure operation comes third.
    auto face = [&](VkStencilFaceFlags flags, const MTLStencilDescriptor& stencil) {
        vkCmdSetStencilOp(mCommands, flags, stencilOp(stencil.stencilFailureOperation),
            stencilOp(stencil.depthStencilPassOperation), stencilOp(stencil.depthFailureOperation),
            compareOp(stencil.stencilCompareFunction));
        vkCmdSetStencilCompareMask(mCommands, flags, stencil.readMask);
        vkCmdSetStencilWriteMask(mCommands, flags, stencil.writeMask);
    };
    // A face the descriptor does not describe gets default stencil settings, so nothing carries
    // over from an earlier state.
    face(VK_STENCIL_FACE_FRONT_BIT, descriptor.bFrontStencil ? descriptor.frontFaceStencil : MTLStencilDescriptor{});
    face(VK_STENCIL_FACE_BACK_BIT, descriptor.bBackStencil ? descriptor.backFaceStencil : MTLStencilDescriptor{});
}

void MTLRenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    if (mbOpen)
        vkCmdSetStencilReference(mCommands, VK_STENCIL_FACE_FRONT_AND_BACK, value);
}

// Vulkan expects the clamp before the slope factor, hence the changed argument order.
void MTLRenderCommandEncoder::setDepthBias(float depthBias, float slopeScale, float clamp)
{
    if (mbOpen)
        vkCmdSetDepthBias(mCommands, depthBias, clamp, slopeScale);
}

// Any mode other than front or back disables culling.
void MTLRenderCommandEncoder::setCullMode(MTLCullMode mode)
{
    if (!mbOpen)
        return;
    vkCmdSetCullMode(mCommands, mode == kMTLCullModeFront ? VK_CULL_MODE_FRONT_BIT
            : mode == kMTLCullModeBack                    ? VK_CULL_MODE_BACK_BIT
                                                          : VK_CULL_MODE_NONE);
}

void MTLRenderCommandEncoder::setFrontFacingWinding(MTLWinding winding)
{
    // Vulkan decides the winding after the flipped viewport, in framebuffer
    // coordinates with y down; with y up that is the normalised winding.
    if (mbOpen)
        vkCmdSetFrontFace(mCommands,
            winding == kMTLWindingCounterClockwise ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE);
}

// Vulkan's y axis points down in the framebuffer, so the viewport starts at its lower edge and has
// negative height. A 1920 by 1080 viewport at the origin becomes y = 1080 with height -1080, which
// puts clip-space y = +1 on row 0.
void MTLRenderCommandEncoder::setViewport(const MTLViewport& viewport)
{
    if (!mbOpen)
        return;
    VkViewport flipped{float(viewport.originX), float(viewport.originY + viewport.height), float(viewport.width),
        -float(viewport.height), float(viewport.znear), float(viewport.zfar)};
    vkCmdSetViewport(mCommands, 0, 1, &flipped);
}

void MTLRenderCommandEncoder::setScissorRect(const MTLScissorRect& rect)
{
    if (!mbOpen)
        return;
    // Widened to 64 bits before adding so that a large origin plus size cannot wrap and pass the
    // test. A refused rectangle leaves the previous scissor in force.
    if (uint64_t(rect.x) + rect.width > mWidth || uint64_t(rect.y) + rect.height > mHeight) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: scissor rectangle outside the render target");
        return;
    }
    VkRect2D scissor{{int32_t(rect.x), int32_t(rect.y)}, {rect.width, rect.height}};
    vkCmdSetScissor(mCommands, 0, 1, &scissor);
}

// Decides which dirty flags a slot change raises. Callers have already checked the index against
// kSlots, which bounds the shift below.
void MTLRenderCommandEncoder::bufferSlotChanged(uint32_t index, bool vertexStage)
{
    // The pushed set changes only when the pipeline reads the index as a
    // storage buffer; a new pipeline pushes its set anyway.
    if (!mpPipeline || (mpPipeline->bufferBindingMask() >> index) & 1u)
        mbBindingsDirty = true;
    // Slots from kFirstVertexLayoutIndex up also feed vertex inputs, which prepareDraw takes from
    // the vertex stage's slots alone; fragment changes therefore never raise this flag.
    if (vertexStage && index >= kFirstVertexLayoutIndex)
        mbVertexBuffersDirty = true;
}

// Changes only the slot, so it records no Vulkan command and does not need an open pass. A null
// buffer empties the slot, and an index past the slots is ignored. The offset and length are
// checked at the draw, not here.
void MTLRenderCommandEncoder::setVertexBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, uint32_t index,
                                              size_t length)
{
    if (index >= kSlots)
        return;
    // A buffer already in the slot is held by this command buffer already.
    if (buffer && buffer.get() != mVertexBuffers[index].buffer)
        mpCommandBuffer->retain(buffer);
    mVertexBuffers[index] = {buffer.get(), offset, length};
    bufferSlotChanged(index, true);
}

// Works like setVertexBuffer on the fragment slots, but can only dirty the pushed set.
void MTLRenderCommandEncoder::setFragmentBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, uint32_t index,
                                                size_t length)
{
    if (index >= kSlots)
        return;
    if (buffer && buffer.get() != mFragmentBuffers[index].buffer)
        mpCommandBuffer->retain(buffer);
    mFragmentBuffers[index] = {buffer.get(), offset, length};
    bufferSlotChanged(index, false);
}

// The buffer and length stay, so nothing new has to be retained.
void MTLRenderCommandEncoder::setVertexBufferOffset(size_t offset, uint32_t index)
{
    if (index < kSlots) {
        mVertexBuffers[index].offset = offset;
        bufferSlotChanged(index, true);
    }
}

void MTLRenderCommandEncoder::setFragmentBufferOffset(size_t offset, uint32_t index)
{
    if (index < kSlots) {
        mFragmentBuffers[index].offset = offset;
        bufferSlotChanged(index, false);
    }
}

// The texture goes to the command buffer's readTexture rather than to retain, even when it is
// null. The slot change reaches Vulkan when the next draw pushes its bindings.
void MTLRenderCommandEncoder::setVertexTexture(const std::shared_ptr<MTLTexture>& texture, uint32_t index)
{
    if (index >= mVertexTextures.size())
        return;
    mVertexTextures[index] = texture.get();
    mpCommandBuffer->readTexture(texture);
    mbBindingsDirty = true;
}

void MTLRenderCommandEncoder::setFragmentTexture(const std::shared_ptr<MTLTexture>& texture, uint32_t index)
{
    if (index >= mFragmentTextures.size())
        return;
    mFragmentTextures[index] = texture.get();
    mpCommandBuffer->readTexture(texture);
    mbBindingsDirty = true;
}

// Null empties the slot; pushBindings then tries other choices, ending at the device's default
// sampler.
void MTLRenderCommandEncoder::setVertexSamplerState(const std::shared_ptr<MTLSamplerState>& sampler, uint32_t index)
{
    if (index >= mVertexSamplers.size())
        return;
    mVertexSamplers[index] = sampler.get();
    if (sampler)
        mpCommandBuffer->retain(sampler);
    mbBindingsDirty = true;
}

void MTLRenderCommandEncoder::setFragmentSamplerState(const std::shared_ptr<MTLSamplerState>& sampler, uint32_t index)
{
    if (index >= mFragmentSamplers.size())
        return;
    mFragmentSamplers[index] = sampler.get();
    if (sampler)
        mpCommandBuffer->retain(sampler);
    mbBindingsDirty = true;
}

// Builds one descriptor write for each binding of the current pipeline and pushes them together as
// set 0. On a missing or unusable resource it returns false before pushing anything, and
// prepareDraw leaves the dirty flag set so that the next draw tries again.
bool MTLRenderCommandEncoder::pushBindings()
{
    // A pipeline without resources has nothing to push, and its draw goes ahead.
    if (mpPipeline->bindings().empty())
        return true;
    // At most 16 buffers, 16 textures and 6 attachment reads: no allocation per push.
    constexpr size_t kMaxBindings = 48;
    const size_t count = mpPipeline->bindings().size();
    if (count > kMaxBindings)
        return false;
    // The writes hold pointers into the two info arrays, so those must keep their addresses and
    // live until the push call below.
    std::array<VkWriteDescriptorSet, kMaxBindings> writes{};
    std::array<VkDescriptorBufferInfo, kMaxBindings> buffers{};
    std::array<VkDescriptorImageInfo, kMaxBindings> images{};
    MTLDevice* device = mpCommandBuffer->device();
    for (size_t i = 0; i < count; ++i) {
        const PipelineBinding& binding = mpPipeline->bindings()[i];
        VkWriteDescriptorSet& write = writes[i];
        write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        write.dstBinding = binding.binding;
        write.descriptorCount = 1;
        write.descriptorType = binding.type;
        if (binding.type == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER) {
            const BufferSlot& vertex = mVertexBuffers[binding.binding];
            const BufferSlot& fragment = mFragmentBuffers[binding.binding];
            // Both stages share one descriptor per binding. The vertex slot is taken when the
            // vertex stage reads the binding and the slot is filled; otherwise the fragment slot
            // is.
            const BufferSlot& slot = (binding.stages & VK_SHADER_STAGE_VERTEX_BIT) && vertex.buffer ? vertex : fragment;
            // The offset must lie inside the buffer and be a multiple of 16: 48 is accepted, 40 is
            // not.
            if (!slot.buffer || slot.offset >= slot.buffer->length() || slot.offset % 16 != 0) {
                KIV_LOG(Kiv::Base::kLogError, "Metal: buffer index %u is %s; the draw is skipped", binding.binding,
                    slot.buffer ? "bound at a bad offset" : "not bound");
                return false;
            }
            // The subtraction cannot wrap, as the offset was just checked. With a 256-byte buffer
            // at offset 64, a length of 128 is used as given, while 0 or 200 exceeds nothing
            // useful or the 192 bytes left, and the range then runs to the buffer's end.
            const bool shown = slot.length && slot.length <= slot.buffer->length() - slot.offset;
            buffers[i] = {slot.buffer->vkBuffer(), slot.offset, shown ? VkDeviceSize(slot.length) : VK_WHOLE_SIZE};
            write.pBufferInfo = &buffers[i];
        } else if (binding.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER) {
            const uint32_t t = binding.binding - kFirstTextureBinding;
            // Here the fragment slot comes first and the vertex slot is the fallback. Texture and
            // sampler are chosen separately, so they may come from different stages.
            MTLTexture* texture = mFragmentTextures[t] ? mFragmentTextures[t] : mVertexTextures[t];
            MTLSamplerState* sampler = mFragmentSamplers[t] ? mFragmentSamplers[t] : mVertexSamplers[t];
            if (!sampler)
                sampler = device->defaultSampler().get();
            if (!texture || texture->sampledView() == VK_NULL_HANDLE) {
                KIV_LOG(Kiv::Base::kLogError, "Metal: texture index %u is not bound; the draw is skipped", t);
                return false;
            }
            images[i] = {sampler->vkSampler(), texture->sampledView(), VK_IMAGE_LAYOUT_GENERAL};
            write.pImageInfo = &images[i];
        } else {
            // Whatever is neither a storage buffer nor a combined image sampler is treated as an
            // input attachment: a view of this pass's own colour target, with no sampler.
            const uint32_t attachment = binding.binding - kFirstInputBinding;
            if (mColorViews[attachment] == VK_NULL_HANDLE) {
                KIV_LOG(Kiv::Base::kLogError, "Metal: colour attachment %u read in place is missing", attachment);
                return false;
            }
            images[i] = {VK_NULL_HANDLE, mColorViews[attachment], VK_IMAGE_LAYOUT_GENERAL};
            write.pImageInfo = &images[i];
        }
    }
    device->context()->pushDescriptorSet()(mCommands, VK_PIPELINE_BIND_POINT_GRAPHICS, mpPipeline->layout(), 0,
        static_cast<uint32_t>(count), writes.data());
    return true;
}

// Brings Vulkan's state up to date for one draw. The pipeline comes first because changing it can
// dirty the bindings, and the barrier comes last so that a skipped draw does not disturb the
// record of unsynced writes.
bool MTLRenderCommandEncoder::prepareDraw(MTLPrimitiveType type)
{
    if (!mbOpen) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: draw on an ended encoder");
        return false;
    }
    if (!mpPipeline) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: draw without a render pipeline state; the draw is skipped");
        return false;
    }
    // The pipeline state's lookup takes its lock: skipped while the state and
    // the primitive type stay the same.
    const VkPrimitiveTopology wanted = topology(type);
    VkPipeline pipeline = mBoundPipeline;
    // A null bound pipeline forces the lookup on the first draw, when neither comparison alone
    // could be relied on.
    if (mpPipeline != mpBoundState || wanted != mTopology || pipeline == VK_NULL_HANDLE)
        pipeline = mpPipeline->pipelineFor(type);
    if (pipeline == VK_NULL_HANDLE) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: the pipeline cannot draw this primitive type; the draw is skipped");
        return false;
    }
    mpBoundState = mpPipeline;
    // Two states or primitive types may yield the same Vulkan pipeline, in which case the bind is
    // left out. After a real change the set is pushed again, since descriptors pushed under one
    // layout need not survive a switch to an incompatible one.
    if (pipeline != mBoundPipeline) {
        vkCmdBindPipeline(mCommands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        mBoundPipeline = pipeline;
        mbBindingsDirty = true;
    }
    if (wanted != mTopology) {
        vkCmdSetPrimitiveTopology(mCommands, wanted);
        mTopology = wanted;
    }
    if (mbVertexBuffersDirty) {
        // Vulkan binding k is fed from Metal buffer slot k + kFirstVertexLayoutIndex. If a slot is
        // unusable the flag stays set, so a later draw binds them all again.
        for (uint32_t k : mpPipeline->vertexBindings()) {
            const BufferSlot& slot = mVertexBuffers[k + kFirstVertexLayoutIndex];
            if (!slot.buffer || slot.offset >= slot.buffer->length()) {
                KIV_LOG(Kiv::Base::kLogError, "Metal: vertex buffer index %u is not bound; the draw is skipped",
                    k + kFirstVertexLayoutIndex);
                return false;
            }
            const VkBuffer buffer = slot.buffer->vkBuffer();
            const VkDeviceSize offset = slot.offset;
            vkCmdBindVertexBuffers(mCommands, k, 1, &buffer, &offset);
        }
        mbVertexBuffersDirty = false;
    }
    if (mbBindingsDirty) {
        if (!pushBindings())
            return false;
        mbBindingsDirty = false;
    }
    // Both masks have one bit per colour attachment. If an earlier draw wrote attachment 0 and
    // this pipeline reads it, 1 & 1 asks for a barrier. The barrier covers all colour writes so
    // far, so the whole mask is cleared, not just the bits read.
    if (mpPipeline->inputMask() & mUnsyncedWrites) {
        // What earlier draws of the pass wrote is visible to this one's reads.
        mUnsyncedWrites = 0;
        VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        barrier.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_INPUT_ATTACHMENT_READ_BIT;
        vkCmdPipelineBarrier(mCommands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
            VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_DEPENDENCY_BY_REGION_BIT, 1, &barrier, 0, nullptr, 0, nullptr);
    }
    // Added after the test, so that this draw's own writes count against the draws that follow it.
    mUnsyncedWrites |= mpPipeline->colourWriteMask();
    return true;
}

// An empty draw returns before prepareDraw, so it logs nothing and leaves the dirty flags alone.
void MTLRenderCommandEncoder::drawPrimitives(
    MTLPrimitiveType type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount)
{
    if (vertexCount == 0 || instanceCount == 0 || !prepareDraw(type))
        return;
    vkCmdDraw(mCommands, vertexCount, instanceCount, vertexStart, 0);
}

void MTLRenderCommandEncoder::drawIndexedPrimitives(MTLPrimitiveType type, uint32_t indexCount, MTLIndexType indexType,
    const std::shared_ptr<MTLBuffer>& indexBuffer, size_t indexBufferOffset, uint32_t instanceCount)
{
    const size_t indexSize = indexType == kMTLIndexTypeUInt32 ? 4 : 2;
    // The offset is compared with the length before subtracting, and dividing avoids a product
    // that could overflow. For a 100-byte buffer at offset 4 with 16-bit indices, 96 / 2 allows 48
    // indices and 49 is refused.
    if (!indexBuffer || indexBufferOffset % indexSize != 0 || indexBufferOffset > indexBuffer->length()
        || (indexBuffer->length() - indexBufferOffset) / indexSize < indexCount) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: the index range runs past its buffer; the draw is skipped");
        return;
    }
    if (indexCount == 0 || instanceCount == 0 || !prepareDraw(type))
        return;
    // Done once the draw is certain to be recorded, so a skipped draw does not hold on to the
    // buffer.
    mpCommandBuffer->retain(indexBuffer);
    vkCmdBindIndexBuffer(mCommands, indexBuffer->vkBuffer(), indexBufferOffset,
        indexType == kMTLIndexTypeUInt32 ? VK_INDEX_TYPE_UINT32 : VK_INDEX_TYPE_UINT16);
    vkCmdDrawIndexed(mCommands, indexCount, instanceCount, 0, 0, 0);
}

// May be called again or after a failed start without effect. Vulkan needs the render pass ended
// before the command buffer itself can be ended.
void MTLRenderCommandEncoder::endEncoding()
{
    if (!mbOpen)
        return;
    vkCmdEndRenderPass(mCommands);
    mbOpen = false;
}

} // namespace Kiv::Platform
