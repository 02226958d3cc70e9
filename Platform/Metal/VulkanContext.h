#pragma once
// The Vulkan side of the Metal stand-in: one instance and logical device on a
// CPU driver, its queue (one lock for every submission), the memory types,
// and the caches of render passes and framebuffers the encoders share.
// Only the stand-in's own sources include this header.
#include "Platform/Metal/MetalTypes.h"

#include <vulkan/vulkan.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Platform {

// How one attachment of a pass is loaded and stored, with its Vulkan format.
struct AttachmentKey {
    VkFormat format = VK_FORMAT_UNDEFINED;
    uint32_t load = kMTLLoadActionDontCare;
    uint32_t store = kMTLStoreActionStore;
    uint32_t stencilLoad = kMTLLoadActionDontCare;
    uint32_t stencilStore = kMTLStoreActionDontCare;
    auto operator<=>(const AttachmentKey&) const = default;
};

constexpr uint32_t kMaxColorAttachments = 6;

struct PassKey {
    std::array<AttachmentKey, kMaxColorAttachments> colors{};
    AttachmentKey depthStencil;
    auto operator<=>(const PassKey&) const = default;
};

struct FramebufferKey {
    VkRenderPass pass = VK_NULL_HANDLE;
    std::array<VkImageView, kMaxColorAttachments + 1> views{};
    uint32_t width = 0;
    uint32_t height = 0;
    auto operator<=>(const FramebufferKey&) const = default;
};

// A format's Vulkan counterpart and its bytes per pixel (0: unsupported).
struct FormatInfo {
    VkFormat vkFormat = VK_FORMAT_UNDEFINED;
    uint32_t bytesPerPixel = 0;
    bool bSwap16 = false; // 16-bit words are byte-swapped on upload and read-back
    bool bDepth = false;
    bool bStencil = false;
    // Sampled through a view that reverses the four channels (a 4444 format
    // the driver holds only with alpha in the high bits).
    bool bReversed = false;
};
FormatInfo formatInfo(MTLPixelFormat format);

class VulkanContext {
public:
    // Null when no CPU device is present (the reason is logged once).
    static std::unique_ptr<VulkanContext> create();
    ~VulkanContext();
    VulkanContext(const VulkanContext&) = delete;
    VulkanContext& operator=(const VulkanContext&) = delete;

    VkDevice device() const { return mDevice; }
    const std::string& name() const { return mName; }
    uint32_t queueFamily() const { return mQueueFamily; }
    PFN_vkCmdPushDescriptorSetKHR pushDescriptorSet() const { return mPushDescriptorSet; }
    VkFormatFeatureFlags formatFeatures(VkFormat format) const;
    VkFormatFeatureFlags linearFormatFeatures(VkFormat format) const;
    // Whether an image of the create info (its tiling among it) can be made.
    bool imageFits(const VkImageCreateInfo& info) const;
    // The layers active on the instance, those VK_INSTANCE_LAYERS named among them.
    std::vector<std::string> activeLayers() const;

    // Host-visible, coherent memory for the requirements; VK_NULL_HANDLE on failure.
    VkDeviceMemory allocateHostMemory(const VkMemoryRequirements& requirements);

    // Submits under the queue lock, after what the held-work hook submits.
    VkResult submit(VkCommandBuffer commandBuffer, VkFence fence);
    // The command buffers in order in one submission (none: only the fence).
    VkResult submitBatch(const VkCommandBuffer* commandBuffers, uint32_t count, VkFence fence);
    // Called before every submit and runNow: whoever holds committed work
    // back submits it first, so that the queue keeps the commit order.
    void setHeldWorkHook(std::function<void()> hook) { mHeldWorkHook = std::move(hook); }
    // Records with fill, submits and waits: the one-off copies of textures.
    bool runNow(const std::function<void(VkCommandBuffer)>& fill);

    // A command pool and the one primary command buffer it holds, in the
    // initial state (VK_NULL_HANDLE when none could be made). The buffer is
    // reset with its pool on return and serves again: a pool never grows.
    VkCommandPool takeCommandPool(VkCommandBuffer& commands);
    // Once the buffer's work is done.
    void returnCommandPool(VkCommandPool pool, VkCommandBuffer commands);

    VkRenderPass renderPass(const PassKey& key);
    VkFramebuffer framebuffer(const FramebufferKey& key);
    // Drops every framebuffer that uses the view (its texture is going away).
    void forgetView(VkImageView view);

private:
    VulkanContext() = default;
    bool init();

    VkInstance mInstance = VK_NULL_HANDLE;
    VkPhysicalDevice mPhysical = VK_NULL_HANDLE;
    VkDevice mDevice = VK_NULL_HANDLE;
    VkQueue mQueue = VK_NULL_HANDLE;
    uint32_t mQueueFamily = 0;
    VkPhysicalDeviceMemoryProperties mMemory{};
    std::string mName;
    PFN_vkCmdPushDescriptorSetKHR mPushDescriptorSet = nullptr;

    std::mutex mQueueMutex;
    std::function<void()> mHeldWorkHook;
    std::mutex mCacheMutex;
    std::vector<std::pair<VkCommandPool, VkCommandBuffer>> mFreePools;
    std::map<PassKey, VkRenderPass> mPasses;
    std::map<FramebufferKey, VkFramebuffer> mFramebuffers;
};

} // namespace Kiv::Platform
