// A 1024 x 1024 RGBA8 texture with four levels, created and uploaded
// through the back end's texture record against the same in raw Vulkan (an
// image, one staging buffer and a copy per level). Both run in the same
// process; the back end should stay within 1.3 times the raw cost.
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Kiv::Platform;

namespace {

// Two timed loops share one device lookup and one pixel chain, so both move identical bytes. Each
// iteration makes a texture, fills its four levels and tears it down again, which puts teardown
// inside the measured time. The chain is built before timing starts. The back-end loop swaps the
// global backend table for its run and puts the old one back, while the raw loop drives Vulkan
// directly through the device's context.
constexpr uint32_t kSize = 1024;
constexpr uint32_t kLevels = 4;

// The whole chain, level after level.
const std::vector<uint8_t>& chain()
{
    // A function-local static, so the bytes are built on the first call only and later calls
    // return the same vector.
    static const std::vector<uint8_t> sChain = [] {
        std::vector<uint8_t> bytes;
        for (uint32_t level = 0; level < kLevels; ++level) {
            // Four bytes per texel: the levels take 4194304, 1048576, 262144 and 65536 bytes,
            // 5570560 in all.
            const size_t size = size_t(kSize >> level) * (kSize >> level) * 4;
            // The cast keeps the low eight bits: at level 0, i = 37 gives 259, stored as 3. Adding
            // the level shifts the pattern from one level to the next.
            for (size_t i = 0; i < size; ++i)
                bytes.push_back(uint8_t(i * 7 + level));
        }
        return bytes;
    }();
    return sChain;
}

MTLDevice* device()
{
    // The last argument 0 leaves a value already in the environment untouched. The variable has to
    // be in place before the Vulkan loader looks for drivers, hence the call ahead of device
    // creation.
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    return MTLCreateSystemDefaultDevice();
}

void BM_BackendTextureUpload(benchmark::State& state)
{
    if (!device()) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    // A copy, not a reference: bindBackend changes the global table, and the copy is what restores
    // it after the loop. The early return above happens before any change, so it has nothing to
    // restore.
    const Kiv::Rasterizer::BackendTable saved = Kiv::Rasterizer::gBackendTable;
    Kiv::Rasterizer::bindBackend(Kiv::Rasterizer::kBackendMetal);
    const std::vector<uint8_t>& data = chain();
    for (auto _ : state) {
        Kiv::Rasterizer::Texture texture = {};
        texture.construct();
        texture.create(data.data(), data.size(), kSize, kSize, kLevels, 1, 0, 0);
        if (!texture.isValid())
            state.SkipWithError("the texture was not made");
        texture.destroy();
    }
    Kiv::Rasterizer::gBackendTable = saved;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_BackendTextureUpload)->Unit(benchmark::kMillisecond);

void BM_RawVulkanTextureUpload(benchmark::State& state)
{
    MTLDevice* metal = device();
    if (!metal) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    VulkanContext* context = metal->context();
    VkDevice vk = context->device();
    const std::vector<uint8_t>& data = chain();
    for (auto _ : state) {
        VkImageCreateInfo imageInfo{};
        imageInfo.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
        imageInfo.imageType = VK_IMAGE_TYPE_2D;
        imageInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
        imageInfo.extent = {kSize, kSize, 1};
        imageInfo.mipLevels = kLevels;
        imageInfo.arrayLayers = 1;
        imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
        imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
        imageInfo.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
        imageInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        VkImage image = VK_NULL_HANDLE;
        vkCreateImage(vk, &imageInfo, nullptr, &image);
        VkMemoryRequirements requirements;
        vkGetImageMemoryRequirements(vk, image, &requirements);
        VkDeviceMemory imageMemory = context->allocateHostMemory(requirements);
        vkBindImageMemory(vk, image, imageMemory, 0);
        VkImageViewCreateInfo viewInfo{};
        viewInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
        viewInfo.image = image;
        viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
        viewInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
        // All four levels of the single layer. The layout barrier below reuses this range, so the
        // two stay in step.
        viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, kLevels, 0, 1};
        VkImageView view = VK_NULL_HANDLE;
        vkCreateImageView(vk, &viewInfo, nullptr, &view);

        VkBufferCreateInfo bufferInfo{};

        bufferInfo.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
        bufferInfo.size = data.size();
        bufferInfo.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
        VkBuffer staging = VK_NULL_HANDLE;
        vkCreateBuffer(vk, &bufferInfo, nullptr, &staging);
        // Overwrites the image's requirements, which is fine only because the image memory has
        // already been allocated from them.
        vkGetBufferMemoryRequirements(vk, staging, &requirements);
        VkDeviceMemory stagingMemory = context->allocateHostMemory(requirements);
        vkBindBufferMemory(vk, staging, stagingMemory, 0);
        void* mapped = nullptr;
        // There is no matching unmap: vkFreeMemory implicitly unmaps the memory after the copy.
        vkMapMemory(vk, stagingMemory, 0, VK_WHOLE_SIZE, 0, &mapped);
        std::memcpy(mapped, data.data(), data.size());

        // Zeroed row length and image height tell Vulkan that the texels are tightly packed, which
        // is how chain() lays them out.
        VkBufferImageCopy copies[kLevels] = {};
        VkDeviceSize offset = 0;
        for (uint32_t level = 0; level < kLevels; ++level) {
            copies[level].bufferOffset = offset;
            copies[level].imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
            copies[level].imageExtent = {kSize >> level, kSize >> level, 1};
            // Must follow the same size formula as chain(): the levels start at 0, 4194304,
            // 5242880 and 5505024.
            offset += VkDeviceSize(kSize >> level) * (kSize >> level) * 4;
        }
        // The lambda captures locals by reference, and the staging buffer is destroyed right after
        // this call, so the copy has to be finished when runNow returns.
        context->runNow([&](VkCommandBuffer commands) {
            VkImageMemoryBarrier toGeneral{};
            toGeneral.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
            toGeneral.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
            // An undefined old layout lets the driver discard the contents, which loses nothing
            // because the copy overwrites each level in full.
            toGeneral.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
            toGeneral.newLayout = VK_IMAGE_LAYOUT_GENERAL;
            toGeneral.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            toGeneral.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            toGeneral.image = image;
            toGeneral.subresourceRange = viewInfo.subresourceRange;
            vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                nullptr, 0, nullptr, 1, &toGeneral);
            // The layout named here must be the one the barrier moved the image to.
            vkCmdCopyBufferToImage(commands, staging, image, VK_IMAGE_LAYOUT_GENERAL, kLevels, copies);
        });
        // Each object goes before the memory bound to it, and the view before its image.
        vkDestroyBuffer(vk, staging, nullptr);
        vkFreeMemory(vk, stagingMemory, nullptr);
        vkDestroyImageView(vk, view, nullptr);
        vkDestroyImage(vk, image, nullptr);
        vkFreeMemory(vk, imageMemory, nullptr);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_RawVulkanTextureUpload)->Unit(benchmark::kMillisecond);

} // namespace
