#pragma once
// The raw-Vulkan side of the Metal stand-in's benchmarks: one command
// buffer with one render pass over a whole 2D target and the dynamic state
// the stand-in's pipelines leave open set to plain defaults (no depth,
// stencil or culling); then its submission, waited for.
#include "KivRasterizer/Metal/MetalTextures.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/VulkanContext.h"

#include <vulkan/vulkan.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiv::Benchmarks {

struct RawPass {
    VkCommandPool mPool = VK_NULL_HANDLE;
    VkCommandBuffer mCommands = VK_NULL_HANDLE;
};

// Viewport and scissor over the whole target, the rest at plain defaults.
inline void setPassDynamicState(VkCommandBuffer commands, uint32_t width, uint32_t height)
{
    VkViewport viewport{0, float(height), float(width), -float(height), 0, 1};
    VkRect2D scissor{{0, 0}, {width, height}};
    vkCmdSetViewport(commands, 0, 1, &viewport);
    vkCmdSetScissor(commands, 0, 1, &scissor);
    vkCmdSetCullMode(commands, VK_CULL_MODE_NONE);
    vkCmdSetFrontFace(commands, VK_FRONT_FACE_CLOCKWISE);
    vkCmdSetDepthBias(commands, 0, 0, 0);
    vkCmdSetPrimitiveTopology(commands, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST);
    vkCmdSetStencilReference(commands, VK_STENCIL_FACE_FRONT_AND_BACK, 0);
    vkCmdSetStencilCompareMask(commands, VK_STENCIL_FACE_FRONT_AND_BACK, 0xff);
    vkCmdSetStencilWriteMask(commands, VK_STENCIL_FACE_FRONT_AND_BACK, 0xff);
    vkCmdSetDepthTestEnable(commands, VK_FALSE);
    vkCmdSetDepthWriteEnable(commands, VK_FALSE);
    vkCmdSetDepthCompareOp(commands, VK_COMPARE_OP_ALWAYS);
    vkCmdSetStencilTestEnable(commands, VK_FALSE);
    vkCmdSetStencilOp(commands, VK_STENCIL_FACE_FRONT_AND_BACK, VK_STENCIL_OP_KEEP, VK_STENCIL_OP_KEEP,
                      VK_STENCIL_OP_KEEP, VK_COMPARE_OP_ALWAYS);
}

// A command buffer from a pool of the context's, begun for one submission.
inline RawPass beginRawCommands(Kiv::Platform::VulkanContext* context)
{
    RawPass pass;
    pass.mPool = context->takeCommandPool();
    VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, pass.mPool,
                                         VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
    vkAllocateCommandBuffers(context->device(), &allocate, &pass.mCommands);
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                   VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
    vkBeginCommandBuffer(pass.mCommands, &begin);
    return pass;
}

inline RawPass beginRawPass(Kiv::Platform::VulkanContext* context, VkRenderPass renderPass,
                            VkFramebuffer framebuffer, uint32_t width, uint32_t height)
{
    RawPass pass = beginRawCommands(context);
    VkCommandBuffer commands = pass.mCommands;
    VkClearValue clear{};
    VkRenderPassBeginInfo passBegin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO, nullptr, renderPass, framebuffer,
                                    {{0, 0}, {width, height}}, 1, &clear};
    vkCmdBeginRenderPass(commands, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
    setPassDynamicState(commands, width, height);
    return pass;
}

// An unsignalled fence for the raw submissions.
inline VkFence newRawFence(Kiv::Platform::VulkanContext* context)
{
    VkFence fence = VK_NULL_HANDLE;
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
    vkCreateFence(context->device(), &fenceInfo, nullptr, &fence);
    return fence;
}

// Ends the command buffer, submits it and waits on the fence (left reset);
// the pool goes back to the context.
inline void finishRawCommands(Kiv::Platform::VulkanContext* context, const RawPass& pass, VkFence fence)
{
    vkEndCommandBuffer(pass.mCommands);
    context->submit(pass.mCommands, fence);
    vkWaitForFences(context->device(), 1, &fence, VK_TRUE, UINT64_MAX);
    vkResetFences(context->device(), 1, &fence);
    context->returnCommandPool(pass.mPool, pass.mCommands);
}

// Ends the pass, then as finishRawCommands.
inline void finishRawPass(Kiv::Platform::VulkanContext* context, RawPass& pass, VkFence fence)
{
    vkCmdEndRenderPass(pass.mCommands);
    finishRawCommands(context, pass, fence);
}

// A one-colour-attachment pass (cleared, stored) and its framebuffer over
// a view of width x height.
struct RawTarget {
    VkRenderPass mPass = VK_NULL_HANDLE;
    VkFramebuffer mFramebuffer = VK_NULL_HANDLE;
};

inline RawTarget rawColourTarget(Kiv::Platform::VulkanContext* context, VkImageView view, VkFormat format,
                                 uint32_t width, uint32_t height)
{
    Kiv::Platform::PassKey passKey;
    passKey.colors[0] = {format, Kiv::Platform::kMTLLoadActionClear, Kiv::Platform::kMTLStoreActionStore};
    Kiv::Platform::FramebufferKey framebufferKey;
    framebufferKey.pass = context->renderPass(passKey);
    framebufferKey.views[0] = view;
    framebufferKey.width = width;
    framebufferKey.height = height;
    return {framebufferKey.pass, context->framebuffer(framebufferKey)};
}

// Pushes one draw's bindings the way the stand-in binds them: buffer 0 at the
// draw's slot of the data buffer, any other buffer at the slot plus
// constantOffset, sampled textures from textures (indexed from the first
// texture binding); any other image binding reads attachment's view, or is
// taken as a texture when no attachment is given.
inline void pushPassBindings(Kiv::Platform::VulkanContext* context, VkCommandBuffer commands,
                             const Kiv::Platform::MTLRenderPipelineState& pipeline, VkBuffer data, size_t slot,
                             size_t constantOffset, Kiv::Rasterizer::Texture* const* textures,
                             Kiv::Platform::MTLTexture* attachment = nullptr)
{
    const std::vector<Kiv::Platform::PipelineBinding>& bindings = pipeline.bindings();
    std::vector<VkWriteDescriptorSet> writes(bindings.size());
    std::vector<VkDescriptorBufferInfo> buffers(bindings.size());
    std::vector<VkDescriptorImageInfo> images(bindings.size());
    for (size_t i = 0; i < bindings.size(); ++i) {
        const Kiv::Platform::PipelineBinding& binding = bindings[i];
        VkWriteDescriptorSet& write = writes[i];
        write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        write.dstBinding = binding.binding;
        write.descriptorCount = 1;
        write.descriptorType = binding.type;
        if (binding.type == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER) {
            const size_t offset = binding.binding == 0 ? slot : slot + constantOffset;
            buffers[i] = {data, offset, VK_WHOLE_SIZE};
            write.pBufferInfo = &buffers[i];
        } else if (binding.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER || !attachment) {
            Kiv::Rasterizer::Texture* texture = textures[binding.binding - Kiv::Platform::kFirstTextureBinding];
            images[i] = {Kiv::Rasterizer::getSamplerState(texture)->vkSampler(), texture->mpTexture->sampledView(),
                         VK_IMAGE_LAYOUT_GENERAL};
            write.pImageInfo = &images[i];
        } else {
            images[i] = {VK_NULL_HANDLE, attachment->attachmentView(), VK_IMAGE_LAYOUT_GENERAL};
            write.pImageInfo = &images[i];
        }
    }
    context->pushDescriptorSet()(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.layout(), 0,
                                 uint32_t(writes.size()), writes.data());
}

} // namespace Kiv::Benchmarks
