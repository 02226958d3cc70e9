/*
 * Opens a CPU Vulkan 1.3 device and hands out what recording and submitting work on it needs.
 * create runs init, which stops at the first failure and leaves the destructor to release whatever
 * was made by then. Two locks split the shared state: mQueueMutex covers the queue, mCacheMutex
 * the free command pools, render passes and framebuffers. One-off work goes through runNow, which
 * takes a pool, records, submits, waits and gives the pool back. Cached passes and framebuffers
 * belong to the context, and forgetView has to drop a view's framebuffers before that view is
 * destroyed.
 */
#include "Platform/Metal/VulkanContext.h"

#include "KivBase/Log/Log.h"

#include <tuple>

namespace Kiv::Platform {

// Past the byte count the initialisers are positional: swap, depth, stencil, reversed. A format
// not listed yields VK_FORMAT_UNDEFINED and 0 bytes, which callers have to test for. The byte
// count of the combined depth and stencil formats covers the depth part alone.
FormatInfo formatInfo(MTLPixelFormat format)
{
    switch (format) {
    case kMTLPixelFormatRGBA8Unorm: return {VK_FORMAT_R8G8B8A8_UNORM, 4};
    case kMTLPixelFormatBGRA8Unorm: return {VK_FORMAT_B8G8R8A8_UNORM, 4};
    case kMTLPixelFormatR8Unorm: return {VK_FORMAT_R8_UNORM, 1};
    // Vulkan names packed formats from the high bits down and Metal from the low bits up, so the
    // opposite names describe the same layout: red on top, blue at the bottom. The same holds for
    // RG11B10Float.
    case kMTLPixelFormatB5G6R5Unorm: return {VK_FORMAT_R5G6B5_UNORM_PACK16, 2, true};
    // Here the layouts do differ: Metal has alpha in the low four bits, Vulkan in the high four.
    // Opaque green is 0x0F0F in Metal's order; Vulkan reads it as red and blue full, green and
    // alpha zero, and reversing the four channels gives green and alpha full again.
    case kMTLPixelFormatABGR4Unorm: return {VK_FORMAT_A4B4G4R4_UNORM_PACK16, 2, true, false, false, true};
    case kMTLPixelFormatR16Float: return {VK_FORMAT_R16_SFLOAT, 2};
    case kMTLPixelFormatRG16Float: return {VK_FORMAT_R16G16_SFLOAT, 4};
    case kMTLPixelFormatRGBA16Float: return {VK_FORMAT_R16G16B16A16_SFLOAT, 8};
    case kMTLPixelFormatR32Float: return {VK_FORMAT_R32_SFLOAT, 4};
    case kMTLPixelFormatRG32Float: return {VK_FORMAT_R32G32_SFLOAT, 8};
    case kMTLPixelFormatRG11B10Float: return {VK_FORMAT_B10G11R11_UFLOAT_PACK32, 4};
    // A Depth32F image also carries a stencil aspect, so that a pass pairing
    // it with a Stencil8 texture can draw both into one image.
    case kMTLPixelFormatDepth32Float: return {VK_FORMAT_D32_SFLOAT_S8_UINT, 4, false, true, false};
    case kMTLPixelFormatStencil8: return {VK_FORMAT_S8_UINT, 1, false, false, true};
    case kMTLPixelFormatDepth32Float_Stencil8: return {VK_FORMAT_D32_SFLOAT_S8_UINT, 4, false, true, true};
    default: return {};
    }
}

// The constructor is private, so std::make_unique could not be used. When init fails, the
// unique_ptr runs the destructor on the half-built object.
std::unique_ptr<VulkanContext> VulkanContext::create()
{
    std::unique_ptr<VulkanContext> context(new VulkanContext());
    if (!context->init())
        return nullptr;
    return context;
}

bool VulkanContext::init()
{
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "Kiv";
    app.apiVersion = VK_API_VERSION_1_3;
    VkInstanceCreateInfo instanceInfo{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    instanceInfo.pApplicationInfo = &app;
    if (vkCreateInstance(&instanceInfo, nullptr, &mInstance) != VK_SUCCESS) {
        KIV_LOG(Kiv::Base::kLogWarning, "Metal: no Vulkan instance, no device");
        // The destructor decides by this handle, so it must be null after a failed call; the same
        // goes for mDevice below.
        mInstance = VK_NULL_HANDLE;
        return false;
    }
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(mInstance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(mInstance, &count, devices.data());
    for (VkPhysicalDevice candidate : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(candidate, &properties);
        // Takes the first CPU device that qualifies. The version test matters because the device
        // is created with a Vulkan 1.3 feature structure chained in.
        if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU && properties.apiVersion >= VK_API_VERSION_1_3) {
            mPhysical = candidate;
            mName = properties.deviceName;
            // The limit is a power of two, so any value up to 16 divides 16 and offsets in steps
            // of 16 satisfy it. With a larger limit init fails at once, without looking at further
            // devices.
            if (properties.limits.minStorageBufferOffsetAlignment > 16) {
                KIV_LOG(Kiv::Base::kLogError, "Metal: storage buffer offsets must align to %u bytes, 16 needed",
                    static_cast<unsigned>(properties.limits.minStorageBufferOffsetAlignment));
                return false;
            }
            break;
        }
    }
    if (mPhysical == VK_NULL_HANDLE) {
        KIV_LOG(Kiv::Base::kLogWarning, "Metal: no CPU Vulkan device, no device");
        return false;
    }
    vkGetPhysicalDeviceMemoryProperties(mPhysical, &mMemory);
    uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(mPhysical, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(mPhysical, &familyCount, families.data());
    bool found = false;
    // The first graphics family is enough: in Vulkan such a queue also accepts transfer commands,
    // so draws and copies can share it.
    for (uint32_t i = 0; i < familyCount; ++i) {
        if (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) {
            mQueueFamily = i;
            found = true;
            break;
        }
    }
    if (!found)
        return false;

    float priority = 1.0f;
    VkDeviceQueueCreateInfo queueInfo{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queueInfo.queueFamilyIndex = mQueueFamily;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    const char* extensions[] = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME};
    VkPhysicalDeviceFeatures features{};
    // Device creation fails if a requested feature is absent. These two are therefore hard
    // requirements, while the fragment stores below are requested only when offered.
    features.largePoints = VK_TRUE;
    features.independentBlend = VK_TRUE;
    // Fragment functions that write buffers (the point depth test's
    // visibility entries), where the device has them.
    VkPhysicalDeviceFeatures offered{};
    vkGetPhysicalDeviceFeatures(mPhysical, &offered);
    features.fragmentStoresAndAtomics = offered.fragmentStoresAndAtomics;
    VkPhysicalDeviceVulkan13Features features13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    VkDeviceCreateInfo deviceInfo{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    deviceInfo.pNext = &features13;
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    deviceInfo.enabledExtensionCount = 1;
    deviceInfo.ppEnabledExtensionNames = extensions;
    deviceInfo.pEnabledFeatures = &features;
    if (vkCreateDevice(mPhysical, &deviceInfo, nullptr, &mDevice) != VK_SUCCESS) {
        KIV_LOG(Kiv::Base::kLogWarning, "Metal: the CPU Vulkan device could not be opened");
        mDevice = VK_NULL_HANDLE;
        return false;
    }
    vkGetDeviceQueue(mDevice, mQueueFamily, 0, &mQueue);
    // An extension's entry point has to be fetched from the device. If it is null init fails, and
    // the destructor then destroys the device already opened.
    mPushDescriptorSet = reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(
        vkGetDeviceProcAddr(mDevice, "vkCmdPushDescriptorSetKHR"));
    return mPushDescriptorSet != nullptr;
}

// Order matters: the device must be idle before its objects go, they must go before the device,
// and the device before the instance. Destroying a pool frees its command buffer too. Only pools
// in the free list are destroyed, so every taken pool must have been returned by now.
VulkanContext::~VulkanContext()
{
    if (mDevice != VK_NULL_HANDLE) {
        vkDeviceWaitIdle(mDevice);
        for (auto& [key, framebuffer] : mFramebuffers)
            vkDestroyFramebuffer(mDevice, framebuffer, nullptr);
        for (auto& [key, pass] : mPasses)
            vkDestroyRenderPass(mDevice, pass, nullptr);
        for (auto& [pool, commands] : mFreePools)
            vkDestroyCommandPool(mDevice, pool, nullptr);
        vkDestroyDevice(mDevice, nullptr);
    }
    if (mInstance != VK_NULL_HANDLE)
        vkDestroyInstance(mInstance, nullptr);
}

std::vector<std::string> VulkanContext::activeLayers() const
{
    // The loader answers for the instance: every layer it activated.
    uint32_t count = 0;
    vkEnumerateDeviceLayerProperties(mPhysical, &count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateDeviceLayerProperties(mPhysical, &count, layers.data());
    std::vector<std::string> names;
    // The second call may write fewer entries than the first announced, so count is used rather
    // than the vector's size.
    for (uint32_t i = 0; i < count; ++i)
        names.emplace_back(layers[i].layerName);
    return names;
}

// Answers for optimal tiling, and linearFormatFeatures for linear; a driver may support a use of a
// format in one tiling and not in the other.
VkFormatFeatureFlags VulkanContext::formatFeatures(VkFormat format) const
{
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(mPhysical, format, &properties);
    return properties.optimalTilingFeatures;
}

VkFormatFeatureFlags VulkanContext::linearFormatFeatures(VkFormat format) const
{
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(mPhysical, format, &properties);
    return properties.linearTilingFeatures;
}

// The query first rejects combinations of format, type, tiling, usage and flags that the driver
// does not support at all; only then do the returned limits mean anything. sampleCounts is a mask:
// 4 samples against a mask of 5 (1 or 4) gives 4, which passes, while 2 samples gives 0.
bool VulkanContext::imageFits(const VkImageCreateInfo& info) const
{
    VkImageFormatProperties properties{};
    if (vkGetPhysicalDeviceImageFormatProperties(mPhysical, info.format, info.imageType, info.tiling, info.usage,
            info.flags, &properties) != VK_SUCCESS)
        return false;
    return info.extent.width <= properties.maxExtent.width && info.extent.height <= properties.maxExtent.height
        && info.mipLevels <= properties.maxMipLevels && info.arrayLayers <= properties.maxArrayLayers
        && (properties.sampleCounts & info.samples) != 0;
}

// Bit i of memoryTypeBits says whether type i is allowed, so a mask of 5 permits types 0 and 2.
// The first allowed type with both properties decides: if allocating from it fails, no later type
// is tried. Coherent memory spares callers explicit flushes and invalidations. The context keeps
// no record of the memory, so the caller must free it.
VkDeviceMemory VulkanContext::allocateHostMemory(const VkMemoryRequirements& requirements)
{
    const VkMemoryPropertyFlags wanted = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    for (uint32_t i = 0; i < mMemory.memoryTypeCount; ++i) {
        if ((requirements.memoryTypeBits & (1u << i)) && (mMemory.memoryTypes[i].propertyFlags & wanted) == wanted) {
            VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
            info.allocationSize = requirements.size;
            info.memoryTypeIndex = i;
            VkDeviceMemory memory = VK_NULL_HANDLE;
            if (vkAllocateMemory(mDevice, &info, nullptr, &memory) == VK_SUCCESS)
                return memory;
            return VK_NULL_HANDLE;
        }
    }
    return VK_NULL_HANDLE;
}

// The hook runs before the queue lock is taken, because the mutex is not recursive and a hook that
// submits through submitBatch would otherwise deadlock. A hook that called submit would enter
// itself again.
VkResult VulkanContext::submit(VkCommandBuffer commandBuffer, VkFence fence)
{
    if (mHeldWorkHook)
        mHeldWorkHook();
    return submitBatch(&commandBuffer, commandBuffer != VK_NULL_HANDLE ? 1 : 0, fence);
}

// Does not call the hook. Vulkan requires that a queue is used by one thread at a time, hence the
// lock. With a count of 0 the fence still signals, once the work submitted earlier has finished.
VkResult VulkanContext::submitBatch(const VkCommandBuffer* commandBuffers, uint32_t count, VkFence fence)
{
    VkSubmitInfo info{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    info.commandBufferCount = count;
    info.pCommandBuffers = commandBuffers;
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return vkQueueSubmit(mQueue, 1, &info, fence);
}

// Blocks until the device has finished, so the pool can be reset straight afterwards. fill only
// records; the buffer is begun and ended here. If the fence cannot be made, fill is not called and
// the result is false, but the pool still goes back.
bool VulkanContext::runNow(const std::function<void(VkCommandBuffer)>& fill)
{
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    VkCommandPool pool = takeCommandPool(commandBuffer);
    if (pool == VK_NULL_HANDLE)
        return false;
    VkFence fence = VK_NULL_HANDLE;
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    bool ok = vkCreateFence(mDevice, &fenceInfo, nullptr, &fence) == VK_SUCCESS;
    if (ok) {
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(commandBuffer, &begin);
        fill(commandBuffer);
        vkEndCommandBuffer(commandBuffer);
        // The wait is skipped when the submission fails: the fence would never signal, and the
        // wait has no practical timeout.
        ok = submit(commandBuffer, fence) == VK_SUCCESS
            && vkWaitForFences(mDevice, 1, &fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
    }
    if (fence != VK_NULL_HANDLE)
        vkDestroyFence(mDevice, fence, nullptr);
    returnCommandPool(pool, commandBuffer);
    return ok;
}

// The lock covers only the free list; pools are created outside it. A pool belongs to one caller
// until it is returned, so recording needs no lock, although Vulkan forbids two threads using one
// pool at once.
VkCommandPool VulkanContext::takeCommandPool(VkCommandBuffer& commands)
{
    commands = VK_NULL_HANDLE;
    VkCommandPool pool = VK_NULL_HANDLE;
    {
        std::lock_guard<std::mutex> lock(mCacheMutex);
        if (!mFreePools.empty()) {
            std::tie(pool, commands) = mFreePools.back();
            mFreePools.pop_back();
        }
    }
    if (pool == VK_NULL_HANDLE) {
        VkCommandPoolCreateInfo info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        info.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
        info.queueFamilyIndex = mQueueFamily;
        if (vkCreateCommandPool(mDevice, &info, nullptr, &pool) != VK_SUCCESS)
            return VK_NULL_HANDLE;
    }
    // True for a new pool, and for a recycled one whose earlier buffer allocation failed.
    if (commands == VK_NULL_HANDLE) {
        VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        allocate.commandPool = pool;
        allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocate.commandBufferCount = 1;
        if (vkAllocateCommandBuffers(mDevice, &allocate, &commands) != VK_SUCCESS) {
            commands = VK_NULL_HANDLE;
            // The pool is kept with a null buffer, so a later take tries the allocation again.
            // mCacheMutex must not be held here, since returnCommandPool locks it.
            returnCommandPool(pool, VK_NULL_HANDLE);
            return VK_NULL_HANDLE;
        }
    }
    return pool;
}

void VulkanContext::returnCommandPool(VkCommandPool pool, VkCommandBuffer commands)
{
    if (pool == VK_NULL_HANDLE)
        return;
    // Reset before the pool is listed, because another thread may take it as soon as it is. The
    // buffer must no longer be pending. Without the release flag the pool keeps its memory for the
    // next recording.
    vkResetCommandPool(mDevice, pool, 0);
    std::lock_guard<std::mutex> lock(mCacheMutex);
    mFreePools.emplace_back(pool, commands);
}

namespace {

VkAttachmentLoadOp loadOp(uint32_t action)
{
    switch (action) {
    case kMTLLoadActionLoad: return VK_ATTACHMENT_LOAD_OP_LOAD;
    case kMTLLoadActionClear: return VK_ATTACHMENT_LOAD_OP_CLEAR;
    default: return VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    }
}

// Any action other than store leaves the attachment's contents undefined after the pass.
VkAttachmentStoreOp storeOp(uint32_t action)
{
    return action == kMTLStoreActionStore ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
}

} // namespace

// Colour slots keep their positions while the attachments are packed. With colours in slots 0 and
// 2 plus depth, the references are 0, unused, 1 and the depth attachment is 2. The lock is held
// through creation so that two threads cannot both make a pass for one key. A failure is not
// cached, so the next call tries again.
VkRenderPass VulkanContext::renderPass(const PassKey& key)
{
    std::lock_guard<std::mutex> lock(mCacheMutex);
    auto found = mPasses.find(key);
    if (found != mPasses.end())
        return found->second;

    std::vector<VkAttachmentDescription> attachments;
    std::vector<VkAttachmentReference> colors;
    std::vector<VkAttachmentReference> inputs;
    for (const AttachmentKey& color : key.colors) {
        if (color.format == VK_FORMAT_UNDEFINED) {
            // The gap is kept so that a shader's output location still equals the slot. inputs
            // grows in step, which gives a slot the same number when it is read as an input
            // attachment.
            colors.push_back({VK_ATTACHMENT_UNUSED, VK_IMAGE_LAYOUT_GENERAL});
            inputs.push_back({VK_ATTACHMENT_UNUSED, VK_IMAGE_LAYOUT_GENERAL});
            continue;
        }
        VkAttachmentDescription description{};
        description.format = color.format;
        description.samples = VK_SAMPLE_COUNT_1_BIT;
        description.loadOp = loadOp(color.load);
        description.storeOp = storeOp(color.store);
        description.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        description.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        // Equal layouts mean the pass makes no transition, so images must already be in GENERAL
        // when it begins. That layout also allows one image to be colour and input attachment in
        // the same subpass.
        description.initialLayout = VK_IMAGE_LAYOUT_GENERAL;
        description.finalLayout = VK_IMAGE_LAYOUT_GENERAL;
        const uint32_t index = static_cast<uint32_t>(attachments.size());
        attachments.push_back(description);
        colors.push_back({index, VK_IMAGE_LAYOUT_GENERAL});
        inputs.push_back({index, VK_IMAGE_LAYOUT_GENERAL});
    }
    // Only trailing gaps are dropped: slots 0 and 2 in use leave three references, the middle one
    // unused.
    while (!colors.empty() && colors.back().attachment == VK_ATTACHMENT_UNUSED) {
        colors.pop_back();
        inputs.pop_back();
    }
    VkAttachmentReference depth{VK_ATTACHMENT_UNUSED, VK_IMAGE_LAYOUT_GENERAL};
    if (key.depthStencil.format != VK_FORMAT_UNDEFINED) {
        VkAttachmentDescription description{};
        description.format = key.depthStencil.format;
        description.samples = VK_SAMPLE_COUNT_1_BIT;
        description.loadOp = loadOp(key.depthStencil.load);
        description.storeOp = storeOp(key.depthStencil.store);
        description.stencilLoadOp = loadOp(key.depthStencil.stencilLoad);
        description.stencilStoreOp = storeOp(key.depthStencil.stencilStore);
        description.initialLayout = VK_IMAGE_LAYOUT_GENERAL;
        description.finalLayout = VK_IMAGE_LAYOUT_GENERAL;
        // Depth always follows the colours; framebuffer relies on the same order for its views.
        depth.attachment = static_cast<uint32_t>(attachments.size());
        attachments.push_back(description);
    }
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = static_cast<uint32_t>(colors.size());
    subpass.pColorAttachments = colors.data();
    subpass.inputAttachmentCount = static_cast<uint32_t>(inputs.size());
    subpass.pInputAttachments = inputs.data();
    subpass.pDepthStencilAttachment = depth.attachment != VK_ATTACHMENT_UNUSED ? &depth : nullptr;

    // Work before and after the pass is ordered by whole-memory barriers; the
    // self-dependency lets a fragment read the colour the pass wrote.
    VkSubpassDependency dependencies[3]{};
    dependencies[0].srcSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[0].dstSubpass = 0;
    dependencies[0].srcStageMask = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
    dependencies[0].dstStageMask = VK_PIPELINE_STAGE_ALL_GRAPHICS_BIT;
    dependencies[0].srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    dependencies[0].dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    // Copied for the access masks; the subpasses and stages are then set the other way round.
    dependencies[1] = dependencies[0];
    dependencies[1].srcSubpass = 0;
    dependencies[1].dstSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[1].srcStageMask = VK_PIPELINE_STAGE_ALL_GRAPHICS_BIT;
    dependencies[1].dstStageMask = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
    // This alone orders nothing between draws. It permits a pipeline barrier inside the subpass
    // whose stages and accesses lie within these masks. By region is enough because an input
    // attachment is read at the fragment's own position.
    dependencies[2].srcSubpass = 0;
    dependencies[2].dstSubpass = 0;
    dependencies[2].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[2].dstStageMask = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
    dependencies[2].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[2].dstAccessMask = VK_ACCESS_INPUT_ATTACHMENT_READ_BIT;
    dependencies[2].dependencyFlags = VK_DEPENDENCY_BY_REGION_BIT;

    VkRenderPassCreateInfo info{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    info.attachmentCount = static_cast<uint32_t>(attachments.size());
    info.pAttachments = attachments.data();
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = 3;
    info.pDependencies = dependencies;
    VkRenderPass pass = VK_NULL_HANDLE;
    if (vkCreateRenderPass(mDevice, &info, nullptr, &pass) != VK_SUCCESS) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: a render pass could not be created");
        return VK_NULL_HANDLE;
    }
    mPasses.emplace(key, pass);
    return pass;
}

// Empty slots are dropped and the rest keep their order, so views A, none, B and a final depth
// view become attachments 0, 1 and 2, as renderPass numbers them. The key must therefore have a
// view exactly where the pass has a format, with depth after the colours.
VkFramebuffer VulkanContext::framebuffer(const FramebufferKey& key)
{
    std::lock_guard<std::mutex> lock(mCacheMutex);
    auto found = mFramebuffers.find(key);
    if (found != mFramebuffers.end())
        return found->second;
    std::vector<VkImageView> views;
    for (VkImageView view : key.views) {
        if (view != VK_NULL_HANDLE)
            views.push_back(view);
    }
    VkFramebufferCreateInfo info{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
    info.renderPass = key.pass;
    info.attachmentCount = static_cast<uint32_t>(views.size());
    info.pAttachments = views.data();
    info.width = key.width;
    info.height = key.height;
    info.layers = 1;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    if (vkCreateFramebuffer(mDevice, &info, nullptr, &framebuffer) != VK_SUCCESS) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: a framebuffer could not be created");
        return VK_NULL_HANDLE;
    }
    mFramebuffers.emplace(key, framebuffer);
    return framebuffer;
}

// Must run before the view is destroyed: Vulkan may reuse the handle value, and a new view could
// then find a framebuffer built for the old one. Work using those framebuffers must have finished.
// A null view would match every key with an empty slot and drop those framebuffers too.
void VulkanContext::forgetView(VkImageView view)
{
    std::lock_guard<std::mutex> lock(mCacheMutex);
    for (auto it = mFramebuffers.begin(); it != mFramebuffers.end();) {
        bool uses = false;
        for (VkImageView candidate : it->first.views)
            uses = uses || candidate == view;
        if (uses) {
            vkDestroyFramebuffer(mDevice, it->second, nullptr);
            // erase returns the next entry, so the iterator advances by hand only when nothing is
            // removed.
            it = mFramebuffers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Kiv::Platform
