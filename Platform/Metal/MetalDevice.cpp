/*
 * Creates the Vulkan objects behind the device's buffers, textures, samplers, libraries and
 * pipelines, and owns the workers that carry GPU completions and pipeline compiles. The factories
 * go through the one VulkanContext and hand most objects a bare pointer to it, so the context has
 * to outlive them. Failures come back as null, with a log line or an MTLError on many of the
 * paths. Libraries from a binary container and from source take different routes to a list of
 * records and then share one loader. Construction and teardown run in a fixed order because the
 * batcher, the completion thread and the context's hook refer to each other.
 */
#include "Platform/Metal/MetalDevice.h"

#include "KivBase/Log/Log.h"
#include "Platform/Metal/CommandBatcher.h"
#include "Platform/Metal/CompletionThread.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLDepthStencil.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/VulkanContext.h"

#include <cstring>
#include <map>
#include <mutex>

namespace Kiv::Platform {

// The name is read through the member because the parameter has already been moved from. This
// relies on mpContext being declared before mName, as members are initialised in declaration
// order.
MTLDevice::MTLDevice(std::unique_ptr<VulkanContext> context)
    : mpContext(std::move(context)),
      mpCompletion(std::make_unique<CompletionThread>()),
      mpCompiler(std::make_unique<CompletionThread>()),
      mName(mpContext->name())
{
    mpDefaultSampler = newSamplerStateWithDescriptor(MTLSamplerDescriptor{});
    mpBatcher = std::make_unique<CommandBatcher>(mpContext.get(), mpCompletion.get());
    // Installed last, since the hook dereferences mpBatcher and the context may call it from then
    // on.
    mpContext->setHeldWorkHook([this] { mpBatcher->flush(); });
}

MTLDevice::~MTLDevice()
{
    // The hook goes first because it captures this and uses mpBatcher. The batcher goes before the
    // completion thread, to which it was given a bare pointer. The context is not reset here, so
    // it is still alive while the others are torn down.
    mpContext->setHeldWorkHook(nullptr);
    mpBatcher.reset();
    mpCompiler.reset();
    mpCompletion.reset();
    mpDefaultSampler.reset();
}

std::unique_ptr<MTLCommandQueue> MTLDevice::newCommandQueue() { return std::make_unique<MTLCommandQueue>(this); }

std::vector<std::string> MTLDevice::activeLayers() const { return mpContext->activeLayers(); }

void MTLDevice::waitIdle()
{
    // Flushed before the drain, so that work the batcher still holds is handed on and counts among
    // what is waited for. Pipeline compiles run on the other worker and are waited for by
    // waitForCompiles.
    mpBatcher->flush();
    mpCompletion->drain();
}

void MTLDevice::waitForCompiles() { mpCompiler->drain(); }

// Gives zero-filled memory that is mapped once and handed to the buffer with its host pointer. The
// options argument is ignored, so every buffer gets the same kind of memory. Returns null for a
// length of 0, which Vulkan does not allow, and when creation, allocation, binding or mapping
// fails.
std::shared_ptr<MTLBuffer> MTLDevice::newBufferWithLength(size_t length, uint32_t)
{
    if (length == 0) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: a buffer of 0 bytes");
        return nullptr;
    }
    VkDevice device = mpContext->device();
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = length;
    // The later use is not known here, so one buffer may serve as vertex, index or storage data
    // and as either end of a copy.
    info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT
        | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    if (vkCreateBuffer(device, &info, nullptr, &buffer) != VK_SUCCESS)
        return nullptr;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device, buffer, &requirements);
    VkDeviceMemory memory = mpContext->allocateHostMemory(requirements);
    void* contents = nullptr;
    if (memory == VK_NULL_HANDLE || vkBindBufferMemory(device, buffer, memory, 0) != VK_SUCCESS
        || vkMapMemory(device, memory, 0, VK_WHOLE_SIZE, 0, &contents) != VK_SUCCESS) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: no memory for a buffer of %zu bytes", length);
        vkDestroyBuffer(device, buffer, nullptr);
        // One cleanup serves all three failures: freeing a null handle does nothing, and freeing
        // mapped memory unmaps it.
        vkFreeMemory(device, memory, nullptr);
        return nullptr;
    }
    std::memset(contents, 0, length);
    return std::make_shared<MTLBuffer>(mpContext.get(), buffer, memory, contents, length);
}

std::shared_ptr<MTLBuffer> MTLDevice::newBufferWithBytes(const void* bytes, size_t length, uint32_t options)
{
    std::shared_ptr<MTLBuffer> buffer = newBufferWithLength(length, options);
    // With null bytes the buffer stays zero-filled as newBufferWithLength left it.
    if (buffer && bytes)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

std::shared_ptr<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor& descriptor)
{
    const FormatInfo info = formatInfo(descriptor.pixelFormat());
    if (info.vkFormat == VK_FORMAT_UNDEFINED) {
        KIV_LOG(Kiv::Base::kLogWarning, "Metal: pixel format %u has no texture on this device",
            static_cast<unsigned>(descriptor.pixelFormat()));
        return nullptr;
    }
    // 16384 is 2^14, so a full chain halving from that size down to 1 has 14 + 1 = 15 levels, the
    // most accepted here.
    if (descriptor.width() == 0 || descriptor.height() == 0 || descriptor.width() > 16384
        || descriptor.height() > 16384 || descriptor.mipmapLevelCount() == 0
        || descriptor.mipmapLevelCount() > 15) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: bad texture size %ux%u with %u levels", descriptor.width(),
            descriptor.height(), descriptor.mipmapLevelCount());
        return nullptr;
    }
    const bool depthStencil = info.bDepth || info.bStencil;
    const VkFormatFeatureFlags features = mpContext->formatFeatures(info.vkFormat);
    if (!(features & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Metal: pixel format %u cannot be sampled on this device",
            static_cast<unsigned>(descriptor.pixelFormat()));
        return nullptr;
    }
    const bool renderable = (features
        & (VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT | VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT)) != 0;
    VkImageCreateInfo imageInfo{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    imageInfo.imageType = VK_IMAGE_TYPE_2D;
    imageInfo.format = info.vkFormat;
    imageInfo.extent = {descriptor.width(), descriptor.height(), 1};
    imageInfo.mipLevels = descriptor.mipmapLevelCount();
    imageInfo.arrayLayers = 1;
    imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
    imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
    imageInfo.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    // A reversed format is sampled through a swizzled view, and Vulkan requires attachment views
    // to have the identity swizzle, so such a texture is never made renderable. The input
    // attachment bit lets a shader read the colour attachment it is drawing to.
    if (renderable && !info.bReversed)
        imageInfo.usage |= depthStencil ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT
                                        : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT;
    imageInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    // A texture the host streams into is a linear image it writes in place
    // (sampled and copied only); without linear support it stays optimal.
    VkImageCreateInfo linearInfo = imageInfo;
    linearInfo.tiling = VK_IMAGE_TILING_LINEAR;
    linearInfo.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    // The context is asked about the exact linear create info only when the descriptor and format
    // already qualify. Both answers must be yes.
    const bool inPlace = writesInPlace(descriptor, info, mpContext->linearFormatFeatures(info.vkFormat), features)
        && mpContext->imageFits(linearInfo);
    // Replacing the whole info also drops the attachment bits, so the usage test further down
    // makes no attachment view for a linear image.
    if (inPlace)
        imageInfo = linearInfo;
    VkDevice device = mpContext->device();
    MTLTexture::Parts parts;
    if (vkCreateImage(device, &imageInfo, nullptr, &parts.image) != VK_SUCCESS) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: a texture image could not be created");
        return nullptr;
    }
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(device, parts.image, &requirements);
    parts.memory = mpContext->allocateHostMemory(requirements);
    if (parts.memory == VK_NULL_HANDLE || vkBindImageMemory(device, parts.image, parts.memory, 0) != VK_SUCCESS) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: no memory for a %ux%u texture", descriptor.width(), descriptor.height());
        vkDestroyImage(device, parts.image, nullptr);
        vkFreeMemory(device, parts.memory, nullptr);
        return nullptr;
    }
    if (inPlace) {
        // Mapped for the texture's life; a failed map leaves the queued copies.
        const VkImageSubresource level0{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0};
        VkSubresourceLayout layout{};
        vkGetImageSubresourceLayout(device, parts.image, &level0, &layout);
        void* mapped = nullptr;
        if (vkMapMemory(device, parts.memory, 0, VK_WHOLE_SIZE, 0, &mapped) == VK_SUCCESS) {
            // Level 0 may start past the beginning of the memory, and its rows may be padded. Row
            // 3, for example, starts at mapped + 3 * rowPitch, whatever the width times the pixel
            // size comes to.
            parts.mapped = static_cast<uint8_t*>(mapped) + layout.offset;
            parts.rowPitch = layout.rowPitch;
        }
    }
    VkImageViewCreateInfo viewInfo{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    viewInfo.image = parts.image;
    viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
    viewInfo.format = info.vkFormat;
    VkImageAspectFlags aspects = 0;
    if (info.vkFormat == VK_FORMAT_D32_SFLOAT_S8_UINT)
        aspects = VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    else if (info.bStencil)
        aspects = VK_IMAGE_ASPECT_STENCIL_BIT;
    else
        aspects = VK_IMAGE_ASPECT_COLOR_BIT;
    viewInfo.subresourceRange = {aspects, 0, 1, 0, 1};
    // Made before the swizzle below is set, so it keeps the identity mapping. It covers level 0
    // only and stays null for a texture that cannot be rendered to.
    if (imageInfo.usage & (VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT))
        vkCreateImageView(device, &viewInfo, nullptr, &parts.attachmentView);
    // The stored channels are read back to front: a texel held as (1, 2, 3, 4) is sampled as (4,
    // 3, 2, 1).
    if (info.bReversed)
        viewInfo.components = {VK_COMPONENT_SWIZZLE_A, VK_COMPONENT_SWIZZLE_B, VK_COMPONENT_SWIZZLE_G,
            VK_COMPONENT_SWIZZLE_R};
    // Sampling reads one aspect (depth for depth textures) over all levels.
    viewInfo.subresourceRange.aspectMask = info.bDepth ? VK_IMAGE_ASPECT_DEPTH_BIT
        : info.bStencil                                ? VK_IMAGE_ASPECT_STENCIL_BIT
                                                       : VK_IMAGE_ASPECT_COLOR_BIT;
    viewInfo.subresourceRange.levelCount = descriptor.mipmapLevelCount();
    vkCreateImageView(device, &viewInfo, nullptr, &parts.sampledView);
    auto texture = std::make_shared<MTLTexture>(mpContext.get(), descriptor, parts);
    // Bring the image into the one layout every use assumes.
    const VkImage image = parts.image;
    // A transition from the undefined layout may discard the contents, so it has to come before
    // the first write, while the texture is still private to this function. Nothing earlier
    // touches the image, hence no source access to wait for. The lambda captures locals by
    // reference and must therefore run before this function returns.
    mpContext->runNow([&](VkCommandBuffer commands) {
        VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        barrier.subresourceRange = {aspects, 0, descriptor.mipmapLevelCount(), 0, 1};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
            nullptr, 0, nullptr, 1, &barrier);
    });
    return texture;
}

std::shared_ptr<MTLSamplerState> MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor)
{
    // An address mode without a case of its own falls back to clamping to the edge.
    auto address = [](MTLSamplerAddressMode mode) {
        switch (mode) {
        case kMTLSamplerAddressModeRepeat: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        case kMTLSamplerAddressModeMirrorRepeat: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
        case kMTLSamplerAddressModeMirrorClampToEdge: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
        default: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        }
    };
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = descriptor.magFilter == kMTLSamplerMinMagFilterLinear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = descriptor.minFilter == kMTLSamplerMinMagFilterLinear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.mipmapMode =
        descriptor.mipFilter == kMTLSamplerMipFilterLinear ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = address(descriptor.sAddressMode);
    info.addressModeV = address(descriptor.tAddressMode);
    info.addressModeW = address(descriptor.rAddressMode);
    info.minLod = descriptor.lodMinClamp;
    // Vulkan has no switch for ignoring mipmaps, so the level of detail is capped instead. With
    // nearest mip selection 0.25 rounds to level 0, while a value above 0 still selects the
    // minification filter. A cap of 0 would use the magnification filter everywhere.
    info.maxLod = descriptor.mipFilter == kMTLSamplerMipFilterNotMipmapped ? 0.25f : descriptor.lodMaxClamp;
    VkSampler sampler = VK_NULL_HANDLE;
    if (vkCreateSampler(mpContext->device(), &info, nullptr, &sampler) != VK_SUCCESS)
        return nullptr;
    return std::make_shared<MTLSamplerState>(mpContext.get(), sampler);
}

std::shared_ptr<MTLDepthStencilState> MTLDevice::newDepthStencilStateWithDescriptor(
    const MTLDepthStencilDescriptor& descriptor)
{
    // Given no context, unlike the other states: only the descriptor is passed on.
    return std::make_shared<MTLDepthStencilState>(descriptor);
}

namespace {

// Turns records into functions, all or nothing: the first bad record ends the load, and the
// functions made so far are released with the map. An empty text means the record is good so far,
// and each step runs only while it is empty. The error pointer may be null.
std::shared_ptr<MTLLibrary> loadLibrary(VulkanContext* context, std::vector<LibraryRecord>& records, MTLError* error)
{
    std::map<std::string, std::shared_ptr<MTLFunction>> functions;
    for (LibraryRecord& record : records) {
        ShaderInterface shaderInterface;
        std::string text;
        if (functions.count(record.name) != 0)
            text = "the function name appears twice";
        else
            reflectSpirv(record.words, record.type, shaderInterface, text);
        VkShaderModule module = VK_NULL_HANDLE;
        if (text.empty()) {
            VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
            // The size is in bytes while SPIR-V comes in 32-bit words, so 10 words give 40.
            info.codeSize = record.words.size() * 4;
            info.pCode = record.words.data();
            if (vkCreateShaderModule(context->device(), &info, nullptr, &module) != VK_SUCCESS)
                text = "the module does not load";
        }
        if (!text.empty()) {
            if (error)
                *error = MTLError{2, "function " + record.name + ": " + text};
            return nullptr;
        }
        functions.emplace(record.name, std::make_shared<MTLFunction>(context, record.name, record.type, module,
                                            std::move(shaderInterface)));
    }
    return std::make_shared<MTLLibrary>(std::move(functions));
}

} // namespace

// Error code 1 means the container could not be parsed; code 2 comes from loadLibrary and names
// the function that failed.
std::shared_ptr<MTLLibrary> MTLDevice::newLibraryWithData(const void* data, size_t size, MTLError* error)
{
    std::vector<LibraryRecord> records;
    std::string text;
    if (!parseLibraryContainer(data, size, records, text)) {
        if (error)
            *error = MTLError{1, text};
        return nullptr;
    }
    return loadLibrary(mpContext.get(), records, error);
}

// The compile options are ignored. Code 3 reports a failed compile, but source that compiles can
// still fail with code 2 in the shared loader.
std::shared_ptr<MTLLibrary> MTLDevice::newLibraryWithSource(
    const std::string& source, const MTLCompileOptions&, MTLError* error)
{
    std::vector<LibraryRecord> records;
    std::string text;
    if (!compileLibrarySource(source, records, text)) {
        if (error)
            *error = MTLError{3, text};
        return nullptr;
    }
    return loadLibrary(mpContext.get(), records, error);
}

std::shared_ptr<MTLRenderPipelineState> MTLDevice::newRenderPipelineStateWithDescriptor(
    const MTLRenderPipelineDescriptor& descriptor, MTLError* error)
{
    return MTLRenderPipelineState::create(mpContext.get(), descriptor, error);
}

void MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor, PipelineHandler handler)
{
    // The descriptor is captured by value because the caller's may be gone when the task runs. The
    // device is captured as a bare pointer and must still exist then.
    mpCompiler->post([this, descriptor, handler = std::move(handler)] {
        MTLError error;
        std::shared_ptr<MTLRenderPipelineState> state = MTLRenderPipelineState::create(mpContext.get(), descriptor, &error);
        // The handler gets either a state and a null error, or a null state and an error. The
        // error is a local of this task, so the handler must copy what it wants to keep.
        handler(state, state ? nullptr : &error);
    });
}

// The static is initialised once even when threads race to the first call. A failure is kept too:
// if no context could be made, later calls return null without trying again.
MTLDevice* MTLCreateSystemDefaultDevice()
{
    // Made once and kept for the life of the process, like the system's.
    static MTLDevice* sDevice = [] {
        std::unique_ptr<VulkanContext> context = VulkanContext::create();
        return context ? new MTLDevice(std::move(context)) : nullptr;
    }();
    return sDevice;
}

} // namespace Kiv::Platform
