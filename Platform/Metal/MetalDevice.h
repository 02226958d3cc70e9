#pragma once
// The system device: a CPU Vulkan device (Mesa's lavapipe), or the null
// device answer (no device) when the machine has none. Everything it makes
// is shared-owned; a command buffer keeps what it uses alive until it has
// completed.
#include "Platform/Metal/MTLCommandQueue.h"
#include "Platform/Metal/MetalTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Platform {

class CommandBatcher;
class CompletionThread;
class MTLBuffer;
class MTLCommandBuffer;
class MTLDepthStencilState;
class MTLLibrary;
class MTLRenderPipelineState;
class MTLSamplerState;
class MTLTexture;
class MTLTextureDescriptor;
class MTLCompileOptions;
class MTLSamplerDescriptor;
class VulkanContext;
struct MTLDepthStencilDescriptor;
struct MTLRenderPipelineDescriptor;

enum MTLResourceOptions : uint32_t { kMTLResourceStorageModeShared = 0 };

class MTLDevice {
public:
    using PipelineHandler = std::function<void(std::shared_ptr<MTLRenderPipelineState>, const MTLError*)>;

    ~MTLDevice();
    MTLDevice(const MTLDevice&) = delete;
    MTLDevice& operator=(const MTLDevice&) = delete;

    const std::string& name() const { return mName; }
    // The Vulkan layers active beneath the device (the validation layer, when asked for).
    std::vector<std::string> activeLayers() const;
    // GPU families 1001 to 1004 (the Apple families the back end asks about).
    bool supportsFamily(uint32_t family) const { return family >= 1001 && family <= 1004; }

    std::unique_ptr<MTLCommandQueue> newCommandQueue();

    std::shared_ptr<MTLBuffer> newBufferWithLength(size_t length, uint32_t options = 0);
    std::shared_ptr<MTLBuffer> newBufferWithBytes(const void* bytes, size_t length, uint32_t options = 0);
    // Null for a format this device cannot hold (compressed ones among them).
    std::shared_ptr<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& descriptor);
    std::shared_ptr<MTLSamplerState> newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor);
    std::shared_ptr<MTLDepthStencilState> newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor);

    // Null and the error's text on bad data or a module that does not load.
    std::shared_ptr<MTLLibrary> newLibraryWithData(const void* data, size_t size, MTLError* error);
    std::shared_ptr<MTLLibrary> newLibraryWithSource(
        const std::string& source, const MTLCompileOptions& options, MTLError* error);

    // Compiles on the calling thread.
    std::shared_ptr<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(
        const MTLRenderPipelineDescriptor& descriptor, MTLError* error);
    // Compiles on the device's compile thread and calls the handler there,
    // once, with the state or with null and the error.
    void newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor, PipelineHandler handler);

    VulkanContext* context() const { return mpContext.get(); }
    CompletionThread* completionThread() const { return mpCompletion.get(); }
    // The sampler used for a texture bound without one: nearest, clamped.
    const std::shared_ptr<MTLSamplerState>& defaultSampler() const { return mpDefaultSampler; }
    // Waits until every committed command buffer has completed.
    void waitIdle();
    // Waits until every pipeline build handed to the compile thread has
    // finished and called its handler.
    void waitForCompiles();
    // Where committed command buffers go before the queue.
    CommandBatcher* batcher() const { return mpBatcher.get(); }

private:
    friend MTLDevice* MTLCreateSystemDefaultDevice();
    explicit MTLDevice(std::unique_ptr<VulkanContext> context);

    std::unique_ptr<VulkanContext> mpContext;
    std::unique_ptr<CompletionThread> mpCompletion;
    std::unique_ptr<CompletionThread> mpCompiler;
    std::unique_ptr<CommandBatcher> mpBatcher;
    std::shared_ptr<MTLSamplerState> mpDefaultSampler;
    std::string mName;
};

// The process's device, made at the first call; null when no CPU Vulkan
// device exists. Every call answers the same one.
MTLDevice* MTLCreateSystemDefaultDevice();

} // namespace Kiv::Platform
