#pragma once
// The raw-Vulkan baselines of the composite's benchmarks: the stand-in's
// pipeline for a built-in program with the composite's vertex layout, the
// transform block its programs read, the descriptors one composite draw
// pushes, and the check of a raw BGRA target against the composite's RGBA
// image.
#include "Benchmarks/RawVulkanPass.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Render/ViewRoutines.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/RenderHarness.h"

#include <vulkan/vulkan.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Kiv::Benchmarks {

// The transform block: its size and where the model-view-projection
// matrix sits in it.
inline constexpr size_t kTransformBytes = 560;
inline constexpr size_t kMvpOffset = 384;

// The composite's vertices: position (attribute 0), colour (4) and texture
// coordinates (5) from one buffer of QuadRenderer::kVertexBytes a vertex.
inline std::shared_ptr<Kiv::Platform::MTLVertexDescriptor> compositeVertexDescriptor()
{
    using namespace Kiv::Platform;
    auto vertices = std::make_shared<MTLVertexDescriptor>();
    vertices->attributes[0] = {kMTLVertexFormatFloat3, 0, 8};
    vertices->attributes[4] = {kMTLVertexFormatUChar4Normalized, 12, 8};
    vertices->attributes[5] = {kMTLVertexFormatFloat2, 16, 8};
    vertices->layouts[8].setStride(Kiv::Composite::QuadRenderer::kVertexBytes);
    return vertices;
}

// A layout of one buffer of the quad renderer's size holding those
// vertices, for the back end to draw and the raw side to bind.
inline void setUpCompositeLayout(Kiv::Rasterizer::VertexLayout& layout)
{
    using namespace Kiv::Rasterizer;
    using Kiv::Composite::QuadRenderer;
    layout.construct();
    layout.reset(QuadRenderer::kBufferVertices);
    layout.addBuffer(nullptr, QuadRenderer::kBufferVertices * QuadRenderer::kVertexBytes, 6, 0);
    layout.addAttribute(0, 0, kAttributeFloat, 3, 0, true);
    layout.addAttribute(4, 0, kAttributeUByteNormalized, 4, 12, true);
    layout.addAttribute(5, 0, kAttributeFloat, 2, 16, true);
}

// The stand-in's pipeline for program drawing those vertices into format,
// blending colour and alpha by the given factors.
inline std::shared_ptr<Kiv::Platform::MTLRenderPipelineState>
newCompositePipeline(Kiv::Platform::MTLDevice* device, const Kiv::Rasterizer::Program* program,
                     const std::shared_ptr<Kiv::Platform::MTLVertexDescriptor>& vertices,
                     Kiv::Platform::MTLPixelFormat format, Kiv::Platform::MTLBlendFactor sourceColour,
                     Kiv::Platform::MTLBlendFactor destinationColour, Kiv::Platform::MTLBlendFactor sourceAlpha,
                     Kiv::Platform::MTLBlendFactor destinationAlpha)
{
    using namespace Kiv::Platform;
    MTLRenderPipelineDescriptor descriptor;
    descriptor.setVertexFunction(program->mpVertexFunction);
    descriptor.setFragmentFunction(program->mpFragmentFunction);
    descriptor.setVertexDescriptor(vertices);
    descriptor.colorAttachments[0].setPixelFormat(format);
    descriptor.colorAttachments[0].setBlendingEnabled(true);
    descriptor.colorAttachments[0].setSourceRGBBlendFactor(sourceColour);
    descriptor.colorAttachments[0].setDestinationRGBBlendFactor(destinationColour);
    descriptor.colorAttachments[0].setSourceAlphaBlendFactor(sourceAlpha);
    descriptor.colorAttachments[0].setDestinationAlphaBlendFactor(destinationAlpha);
    MTLError error;
    return device->newRenderPipelineStateWithDescriptor(descriptor, &error);
}

// The same with premultiplied blending, or the source copied when not
// premultiplied.
inline std::shared_ptr<Kiv::Platform::MTLRenderPipelineState>
newCompositePipeline(Kiv::Platform::MTLDevice* device, const Kiv::Rasterizer::Program* program,
                     const std::shared_ptr<Kiv::Platform::MTLVertexDescriptor>& vertices,
                     Kiv::Platform::MTLPixelFormat format, bool premultiplied = true)
{
    using namespace Kiv::Platform;
    const MTLBlendFactor destination = premultiplied ? kMTLBlendFactorOneMinusSourceAlpha : kMTLBlendFactorZero;
    return newCompositePipeline(device, program, vertices, format, kMTLBlendFactorOne, destination,
                                kMTLBlendFactorOne, destination);
}

// A width x height texture of format to render into (and, with usage, more).
inline std::shared_ptr<Kiv::Platform::MTLTexture> newRawRenderTarget(Kiv::Platform::MTLDevice* device,
                                                                     Kiv::Platform::MTLPixelFormat format,
                                                                     uint32_t width, uint32_t height,
                                                                     uint32_t usage = 0)
{
    using namespace Kiv::Platform;
    auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, width, height, false);
    descriptor.setUsage(kMTLTextureUsageRenderTarget | usage);
    return device->newTextureWithDescriptor(descriptor);
}

// The transform block at block: zeroed, then the projection of a screen
// view of width x height as the model-view-projection matrix.
inline void writeTransformBlock(uint8_t* block, uint32_t width, uint32_t height)
{
    Kiv::Composite::RenderView view;
    Kiv::Composite::setScreenView(view, width, height);
    std::memset(block, 0, kTransformBytes);
    std::memcpy(block + kMvpOffset, view.mCamera.mProjection, 64);
}

// A raw pass into target (cleared) with pipeline and the vertex buffer
// bound, for the caller's descriptors and draws.
inline RawPass beginCompositeDraw(Kiv::Platform::VulkanContext* context, const RawTarget& target, uint32_t width,
                                  uint32_t height, VkPipeline pipeline, VkBuffer vertexBuffer)
{
    RawPass pass = beginRawPass(context, target.mPass, target.mFramebuffer, width, height);
    vkCmdBindPipeline(pass.mCommands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    const VkDeviceSize zero = 0;
    vkCmdBindVertexBuffers(pass.mCommands, 0, 1, &vertexBuffer, &zero);
    return pass;
}

// One composite draw's descriptors: the transform block at binding 0, the
// constants at 3 (left out when constants is null) and the texture at 16.
inline void pushCompositeBindings(Kiv::Platform::VulkanContext* context, VkCommandBuffer commands,
                                  const Kiv::Platform::MTLRenderPipelineState& pipeline,
                                  const VkDescriptorBufferInfo& transform, const VkDescriptorBufferInfo* constants,
                                  const VkDescriptorImageInfo& image)
{
    VkWriteDescriptorSet writes[3] = {};
    const uint32_t most = constants ? 3 : 2;
    uint32_t count = 0;
    for (const Kiv::Platform::PipelineBinding& binding : pipeline.bindings()) {
        const bool wanted = binding.binding == 0 || binding.binding == 16 || (constants && binding.binding == 3);
        if (count == most || !wanted)
            continue;
        VkWriteDescriptorSet& write = writes[count++];
        write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        write.dstBinding = binding.binding;
        write.descriptorCount = 1;
        write.descriptorType = binding.type;
        if (binding.binding == 16)
            write.pImageInfo = &image;
        else
            write.pBufferInfo = binding.binding == 0 ? &transform : constants;
    }
    context->pushDescriptorSet()(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.layout(), 0, count, writes);
}

// Reads the raw BGRA target back and compares it with the composite's
// RGBA image, the colour channels only (the clears' alphas differ).
inline bool rawTargetMatches(Kiv::Platform::MTLTexture& target, const Kiv::Testing::RgbaImage& composite,
                             uint32_t width, uint32_t height)
{
    std::vector<uint8_t> raw(size_t(width) * height * 4);
    target.getBytes(raw.data(), width * 4, Kiv::Platform::MTLRegionMake2D(0, 0, width, height), 0);
    bool same = raw.size() == composite.rgba.size();
    for (size_t i = 0; same && i < raw.size(); i += 4)
        same = raw[i] == composite.rgba[i + 2] && raw[i + 1] == composite.rgba[i + 1] &&
               raw[i + 2] == composite.rgba[i];
    return same;
}

} // namespace Kiv::Benchmarks
