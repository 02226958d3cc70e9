#pragma once
// A buffer in host-visible memory: its contents are the CPU's view of what
// the GPU reads (every storage mode is shared on this device).
#include <vulkan/vulkan.h>

#include <cstddef>
#include <string>

namespace Kiv::Platform {

class VulkanContext;

class MTLBuffer {
public:
    MTLBuffer(VulkanContext* context, VkBuffer buffer, VkDeviceMemory memory, void* contents, size_t length);
    ~MTLBuffer();
    MTLBuffer(const MTLBuffer&) = delete;
    MTLBuffer& operator=(const MTLBuffer&) = delete;

    void* contents() const { return mpContents; }
    size_t length() const { return mLength; }
    void setLabel(const std::string& label) { mLabel = label; }
    const std::string& label() const { return mLabel; }

    VkBuffer vkBuffer() const { return mBuffer; }

private:
    VulkanContext* mpContext;
    VkBuffer mBuffer;
    VkDeviceMemory mMemory;
    void* mpContents;
    size_t mLength;
    std::string mLabel;
};

} // namespace Kiv::Platform
