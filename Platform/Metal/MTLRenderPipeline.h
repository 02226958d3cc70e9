/*
 * The caller fills in a pipeline descriptor, whose defaults describe an opaque, single-sampled
 * pipeline without attachments, and hands it to the state's factory. The state keeps its own copy
 * and exposes what a draw needs: a pipeline, the layout, the bindings and masks of what is read
 * and written. Apart from the pipeline slots, which a mutex guards, these values are set before
 * the factory returns and do not change afterwards. The constants fix how Metal indices map to
 * Vulkan binding numbers.
 */
#pragma once
// Render pipeline descriptors and states. A state holds one Vulkan pipeline
// per primitive class (points, lines, triangles); the triangle one is made
// with the state, the others at their first draw.
#include "Platform/Metal/MetalTypes.h"

#include <vulkan/vulkan.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Platform {

class MTLFunction;
class VulkanContext;

constexpr uint32_t kMaxVertexAttributes = 31;
// The highest valid index, not a count, which is why the layouts array has one entry more.
constexpr uint32_t kMaxVertexBufferIndex = 31;
// Buffer indices from here up to kMaxVertexBufferIndex can supply vertex attributes, giving Vulkan
// vertex bindings 0 to 23.
constexpr uint32_t kFirstVertexLayoutIndex = 8;
// Texture index i is descriptor binding 16 + i, so the sixteen textures occupy 16 to 31.
constexpr uint32_t kFirstTextureBinding = 16;
constexpr uint32_t kMaxTextureIndex = 16;
// Reading colour attachment i in the fragment function uses binding 40 + i. Bindings 32 to 39 are
// refused when a pipeline is created.
constexpr uint32_t kFirstInputBinding = 40;
// An exclusive limit: buffer bindings are 0 to 15, and the number equals the Metal buffer index.
// It has to stay at or below kFirstTextureBinding, or buffers and textures would overlap.
constexpr uint32_t kMaxBufferIndex = 16;

struct MTLVertexAttributeDescriptor {
    MTLVertexFormat format = kMTLVertexFormatInvalid;
    uint32_t offset = 0;
    // The default 0 lies below kFirstVertexLayoutIndex, so an attribute that the shader reads must
    // have this set explicitly.
    uint32_t bufferIndex = 0;
    void setFormat(MTLVertexFormat value) { format = value; }
    void setOffset(uint32_t value) { offset = value; }
    void setBufferIndex(uint32_t value) { bufferIndex = value; }
};

struct MTLVertexBufferLayoutDescriptor {
    // Zero marks a layout as not described; a pipeline whose attributes use it is refused.
    uint32_t stride = 0;
    MTLVertexStepFunction stepFunction = kMTLVertexStepFunctionPerVertex;
    uint32_t stepRate = 1;
    void setStride(uint32_t value) { stride = value; }
    void setStepFunction(MTLVertexStepFunction value) { stepFunction = value; }
    void setStepRate(uint32_t value) { stepRate = value; }
};

struct MTLVertexDescriptor {
    std::array<MTLVertexAttributeDescriptor, kMaxVertexAttributes> attributes{};
    // Indexed directly by buffer index, without subtracting 8, so entries 0 to 7 are not used for
    // attributes.
    std::array<MTLVertexBufferLayoutDescriptor, kMaxVertexBufferIndex + 1> layouts{};
};

struct MTLRenderPipelineColorAttachmentDescriptor {
    MTLPixelFormat pixelFormat = kMTLPixelFormatInvalid;
    bool blendingEnabled = false;
    // One and zero with an add make blending a plain overwrite, so turning it on without choosing
    // factors does not alter the result.
    MTLBlendFactor sourceRGBBlendFactor = kMTLBlendFactorOne;
    MTLBlendFactor destinationRGBBlendFactor = kMTLBlendFactorZero;
    MTLBlendOperation rgbBlendOperation = kMTLBlendOperationAdd;
    MTLBlendFactor sourceAlphaBlendFactor = kMTLBlendFactorOne;
    MTLBlendFactor destinationAlphaBlendFactor = kMTLBlendFactorZero;
    MTLBlendOperation alphaBlendOperation = kMTLBlendOperationAdd;
    uint32_t writeMask = kMTLColorWriteMaskAll;

    void setPixelFormat(MTLPixelFormat value) { pixelFormat = value; }
    void setBlendingEnabled(bool value) { blendingEnabled = value; }
    void setSourceRGBBlendFactor(MTLBlendFactor value) { sourceRGBBlendFactor = value; }
    void setDestinationRGBBlendFactor(MTLBlendFactor value) { destinationRGBBlendFactor = value; }
    void setRgbBlendOperation(MTLBlendOperation value) { rgbBlendOperation = value; }
    void setSourceAlphaBlendFactor(MTLBlendFactor value) { sourceAlphaBlendFactor = value; }
    void setDestinationAlphaBlendFactor(MTLBlendFactor value) { destinationAlphaBlendFactor = value; }
    void setAlphaBlendOperation(MTLBlendOperation value) { alphaBlendOperation = value; }
    void setWriteMask(uint32_t value) { writeMask = value; }
};

struct MTLRenderPipelineDescriptor {
    std::string label;
    std::shared_ptr<MTLFunction> vertexFunction;
    std::shared_ptr<MTLFunction> fragmentFunction;
    // Null: the vertex function takes no inputs.
    std::shared_ptr<MTLVertexDescriptor> vertexDescriptor;
    std::array<MTLRenderPipelineColorAttachmentDescriptor, 8> colorAttachments{};
    // If both this and the stencil format are set, this one decides the format of the combined
    // attachment.
    MTLPixelFormat depthAttachmentPixelFormat = kMTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = kMTLPixelFormatInvalid;
    // Any other value makes pipeline creation fail.
    uint32_t sampleCount = 1;
    bool alphaToCoverageEnabled = false;
    bool alphaToOneEnabled = false;

    void setLabel(const std::string& value) { label = value; }
    void setVertexFunction(std::shared_ptr<MTLFunction> value) { vertexFunction = std::move(value); }
    void setFragmentFunction(std::shared_ptr<MTLFunction> value) { fragmentFunction = std::move(value); }
    void setVertexDescriptor(std::shared_ptr<MTLVertexDescriptor> value) { vertexDescriptor = std::move(value); }
    void setDepthAttachmentPixelFormat(MTLPixelFormat value) { depthAttachmentPixelFormat = value; }
    void setStencilAttachmentPixelFormat(MTLPixelFormat value) { stencilAttachmentPixelFormat = value; }
    void setSampleCount(uint32_t value) { sampleCount = value; }
    void setAlphaToCoverageEnabled(bool value) { alphaToCoverageEnabled = value; }
    void setAlphaToOneEnabled(bool value) { alphaToOneEnabled = value; }
};

// A descriptor binding of set 0 and the stages that use it.
struct PipelineBinding {
    uint32_t binding = 0;
    VkDescriptorType type = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    VkShaderStageFlags stages = 0;
};

class MTLRenderPipelineState {
public:
    ~MTLRenderPipelineState();
    // The state owns Vulkan handles that its destructor destroys, so a copy would destroy them
    // twice.
    MTLRenderPipelineState(const MTLRenderPipelineState&) = delete;
    MTLRenderPipelineState& operator=(const MTLRenderPipelineState&) = delete;

    const std::string& label() const { return mDescriptor.label; }

    // Checks the descriptor and makes the triangle pipeline; null and an
    // error text when it cannot be built.
    static std::shared_ptr<MTLRenderPipelineState> create(
        VulkanContext* context, const MTLRenderPipelineDescriptor& descriptor, MTLError* error);

    // The pipeline for the primitive type's class, made at first use.
    VkPipeline pipelineFor(MTLPrimitiveType type);
    // Shared by the three pipelines, so bindings made with it stay valid when a draw moves to
    // another primitive class.
    VkPipelineLayout layout() const { return mLayout; }
    // Sorted by binding number, with one entry per binding even when both stages use it.
    const std::vector<PipelineBinding>& bindings() const { return mBindings; }
    // Vertex binding k serves Metal buffer index 8 + k; these are the k in use.
    const std::vector<uint32_t>& vertexBindings() const { return mVertexBindings; }
    bool readsInputAttachments() const { return mbReadsInputs; }
    // Bit i: colour attachment i is read in place / may be written.
    uint32_t inputMask() const { return mInputMask; }
    // Judged from the formats and write masks alone, regardless of whether the fragment function
    // outputs a value.
    uint32_t colourWriteMask() const { return mWriteMask; }
    // Bit i: Metal buffer index i is read as a storage buffer.
    uint32_t bufferBindingMask() const { return mBufferMask; }
    const MTLRenderPipelineDescriptor& descriptor() const { return mDescriptor; }

private:
    MTLRenderPipelineState(VulkanContext* context, const MTLRenderPipelineDescriptor& descriptor);
    // Does not lock: pipelineFor() calls it with the mutex held, and the factory before the state
    // is shared.
    VkPipeline build(VkPrimitiveTopology topology, std::string& error);

    VulkanContext* mpContext;
    // Kept because points and lines are compiled later. The copy holds the functions alive but
    // shares the vertex descriptor by pointer, so that object must not change while the state is
    // in use.
    MTLRenderPipelineDescriptor mDescriptor;
    VkDescriptorSetLayout mSetLayout = VK_NULL_HANDLE;
    VkPipelineLayout mLayout = VK_NULL_HANDLE;
    std::vector<PipelineBinding> mBindings;
    std::vector<uint32_t> mVertexBindings;
    bool mbReadsInputs = false;
    uint32_t mInputMask = 0;
    uint32_t mWriteMask = 0;
    uint32_t mBufferMask = 0;
    // Guards mPipelines only.
    std::mutex mMutex;
    // Slot 0 is points, 1 lines and 2 triangles; null means not built yet.
    std::array<VkPipeline, 3> mPipelines{};
};

} // namespace Kiv::Platform
