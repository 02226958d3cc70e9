#pragma once
// Records one render pass into its command buffer. State is sent to Vulkan
// at each draw; a draw Metal would trap on (no pipeline state, a missing
// binding, an index range past its buffer) logs one Error line and is skipped.
#include "Platform/Metal/MetalTypes.h"

#include <vulkan/vulkan.h>

#include <array>
#include <memory>
#include <string>

namespace Kiv::Platform {

class MTLBuffer;
class MTLCommandBuffer;
class MTLDepthStencilState;
class MTLRenderPipelineState;
class MTLSamplerState;
class MTLTexture;
struct MTLRenderPassDescriptor;

class MTLRenderCommandEncoder {
public:
    // Begins the pass; ok() tells whether it could.
    MTLRenderCommandEncoder(MTLCommandBuffer* commandBuffer, const MTLRenderPassDescriptor& descriptor);
    bool ok() const { return mbOpen; }

    void setLabel(const std::string& label) { mLabel = label; }
    void pushDebugGroup(const std::string& name);
    void popDebugGroup();

    void setRenderPipelineState(const std::shared_ptr<MTLRenderPipelineState>& state);
    void setDepthStencilState(const std::shared_ptr<MTLDepthStencilState>& state);
    void setStencilReferenceValue(uint32_t value);
    void setDepthBias(float depthBias, float slopeScale, float clamp);
    void setCullMode(MTLCullMode mode);
    void setFrontFacingWinding(MTLWinding winding);
    void setViewport(const MTLViewport& viewport);
    void setScissorRect(const MTLScissorRect& rect);

    // A length of 0 shows the function the buffer from the offset to its
    // end; another length shows that many bytes (what a runtime-sized
    // array's length() then counts). An offset change keeps the length.
    void setVertexBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, uint32_t index, size_t length = 0);
    void setFragmentBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, uint32_t index,
                           size_t length = 0);
    void setVertexBufferOffset(size_t offset, uint32_t index);
    void setFragmentBufferOffset(size_t offset, uint32_t index);
    void setVertexTexture(const std::shared_ptr<MTLTexture>& texture, uint32_t index);
    void setFragmentTexture(const std::shared_ptr<MTLTexture>& texture, uint32_t index);
    void setVertexSamplerState(const std::shared_ptr<MTLSamplerState>& sampler, uint32_t index);
    void setFragmentSamplerState(const std::shared_ptr<MTLSamplerState>& sampler, uint32_t index);

    void drawPrimitives(MTLPrimitiveType type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount = 1);
    void drawIndexedPrimitives(MTLPrimitiveType type, uint32_t indexCount, MTLIndexType indexType,
        const std::shared_ptr<MTLBuffer>& indexBuffer, size_t indexBufferOffset, uint32_t instanceCount = 1);

    void endEncoding();
    bool ended() const { return !mbOpen; }

private:
    static constexpr uint32_t kSlots = 32;
    struct BufferSlot {
        MTLBuffer* buffer = nullptr;
        size_t offset = 0;
        size_t length = 0;
    };
    bool prepareDraw(MTLPrimitiveType type);
    bool pushBindings();
    void bufferSlotChanged(uint32_t index, bool vertexStage);

    MTLCommandBuffer* mpCommandBuffer;
    VkCommandBuffer mCommands = VK_NULL_HANDLE;
    std::string mLabel;
    bool mbOpen = false;
    int mDebugDepth = 0;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    std::array<VkImageView, 6> mColorViews{};

    MTLRenderPipelineState* mpPipeline = nullptr;
    VkPipeline mBoundPipeline = VK_NULL_HANDLE;
    MTLRenderPipelineState* mpBoundState = nullptr;
    VkPrimitiveTopology mTopology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    bool mbBindingsDirty = true;
    bool mbVertexBuffersDirty = true;
    // Colour attachments written since the last in-pass barrier.
    uint32_t mUnsyncedWrites = 0;
    std::array<BufferSlot, kSlots> mVertexBuffers{};
    std::array<BufferSlot, kSlots> mFragmentBuffers{};
    std::array<MTLTexture*, 16> mVertexTextures{};
    std::array<MTLTexture*, 16> mFragmentTextures{};
    std::array<MTLSamplerState*, 16> mVertexSamplers{};
    std::array<MTLSamplerState*, 16> mFragmentSamplers{};
};

} // namespace Kiv::Platform
