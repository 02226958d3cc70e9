/*
 * Turns a Metal-style pipeline descriptor into Vulkan objects. The static factory first rejects
 * what cannot be expressed, then derives the vertex bindings, descriptor bindings and bit masks
 * from the shader interfaces, creates the set and pipeline layouts, and finally compiles the
 * triangle pipeline. Point and line pipelines go through the same build step later, under a mutex,
 * from the stored descriptor. The build step repeats none of the checks, so it relies on the
 * factory having passed. The small helpers at the top translate enums, and the factory and build
 * step share their results.
 */
#include "Platform/Metal/MTLRenderPipeline.h"

#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/VulkanContext.h"

#include <algorithm>
#include <map>

namespace Kiv::Platform {

namespace {

// The result doubles as a support test: a format without a case, the invalid default included,
// gives VK_FORMAT_UNDEFINED, which create() reports as a missing attribute. A format added here is
// therefore accepted there without further change.
VkFormat vertexFormat(MTLVertexFormat format)
{
    switch (format) {
    case kMTLVertexFormatUChar2: return VK_FORMAT_R8G8_UINT;
    case kMTLVertexFormatUChar3: return VK_FORMAT_R8G8B8_UINT;
    case kMTLVertexFormatUChar4: return VK_FORMAT_R8G8B8A8_UINT;
    case kMTLVertexFormatUChar2Normalized: return VK_FORMAT_R8G8_UNORM;
    case kMTLVertexFormatUChar3Normalized: return VK_FORMAT_R8G8B8_UNORM;
    case kMTLVertexFormatUChar4Normalized: return VK_FORMAT_R8G8B8A8_UNORM;
    case kMTLVertexFormatUShort2: return VK_FORMAT_R16G16_UINT;
    case kMTLVertexFormatUShort3: return VK_FORMAT_R16G16B16_UINT;
    case kMTLVertexFormatUShort4: return VK_FORMAT_R16G16B16A16_UINT;
    case kMTLVertexFormatUShort2Normalized: return VK_FORMAT_R16G16_UNORM;
    case kMTLVertexFormatUShort3Normalized: return VK_FORMAT_R16G16B16_UNORM;
    case kMTLVertexFormatUShort4Normalized: return VK_FORMAT_R16G16B16A16_UNORM;
    case kMTLVertexFormatHalf2: return VK_FORMAT_R16G16_SFLOAT;
    case kMTLVertexFormatHalf3: return VK_FORMAT_R16G16B16_SFLOAT;
    case kMTLVertexFormatHalf4: return VK_FORMAT_R16G16B16A16_SFLOAT;
    case kMTLVertexFormatFloat: return VK_FORMAT_R32_SFLOAT;
    case kMTLVertexFormatFloat2: return VK_FORMAT_R32G32_SFLOAT;
    case kMTLVertexFormatFloat3: return VK_FORMAT_R32G32B32_SFLOAT;
    case kMTLVertexFormatFloat4: return VK_FORMAT_R32G32B32A32_SFLOAT;
    case kMTLVertexFormatUInt: return VK_FORMAT_R32_UINT;
    case kMTLVertexFormatUInt2: return VK_FORMAT_R32G32_UINT;
    case kMTLVertexFormatUInt3: return VK_FORMAT_R32G32B32_UINT;
    case kMTLVertexFormatUInt4: return VK_FORMAT_R32G32B32A32_UINT;
    default: return VK_FORMAT_UNDEFINED;
    }
}

// The enum value is the index, so the table has to stay in the numeric order of MTLBlendFactor.
// For example, factor 4 picks VK_BLEND_FACTOR_SRC_ALPHA. The bound in the return must grow with
// the table, or a new entry is never reached.
VkBlendFactor blendFactor(MTLBlendFactor factor)
{
    static const VkBlendFactor kTable[] = {VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_SRC_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR, VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
        VK_BLEND_FACTOR_DST_COLOR, VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR, VK_BLEND_FACTOR_DST_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA};
    return factor < 10 ? kTable[factor] : VK_BLEND_FACTOR_ONE;
}

// Indexed by enum value in the same way as blendFactor, with five entries; the comparison keeps a
// larger value from reading past the end.
VkBlendOp blendOp(MTLBlendOperation operation)
{
    static const VkBlendOp kTable[] = {VK_BLEND_OP_ADD, VK_BLEND_OP_SUBTRACT, VK_BLEND_OP_REVERSE_SUBTRACT,
        VK_BLEND_OP_MIN, VK_BLEND_OP_MAX};
    return operation < 5 ? kTable[operation] : VK_BLEND_OP_ADD;
}

// Translated bit by bit, because Metal and Vulkan number the channels in opposite order: red is
// the highest Metal bit but the lowest Vulkan one. Copying the mask across would swap red with
// alpha and green with blue.
VkColorComponentFlags writeMask(uint32_t mask)
{
    VkColorComponentFlags flags = 0;
    if (mask & kMTLColorWriteMaskRed)
        flags |= VK_COLOR_COMPONENT_R_BIT;
    if (mask & kMTLColorWriteMaskGreen)
        flags |= VK_COLOR_COMPONENT_G_BIT;
    if (mask & kMTLColorWriteMaskBlue)
        flags |= VK_COLOR_COMPONENT_B_BIT;
    if (mask & kMTLColorWriteMaskAlpha)
        flags |= VK_COLOR_COMPONENT_A_BIT;
    return flags;
}

// The binding number alone decides the type: 0 to 15 are storage buffers, 16 to 39 sampled images
// and 40 upwards input attachments. So 3 is a buffer, 17 a texture and 41 an attachment read. This
// function checks no upper limits; create() rejects the numbers that fall between or beyond the
// usable slots.
VkDescriptorType bindingType(uint32_t binding)
{
    if (binding < kMaxBufferIndex)
        return VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    if (binding < kFirstInputBinding)
        return VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    return VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT;
}

// The render pass a pipeline of these attachment formats is compatible with.
PassKey compatiblePassKey(const MTLRenderPipelineDescriptor& descriptor)
{
    // Only formats are filled in and the other fields keep their defaults. That is enough because
    // Vulkan's render pass compatibility ignores load and store operations, so the pipeline can be
    // used in passes that clear as well as in passes that load.
    PassKey key;
    for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
        key.colors[i].format = formatInfo(descriptor.colorAttachments[i].pixelFormat).vkFormat;
    // Depth and stencil share one attachment in the key. The depth format wins when both are set,
    // and the stencil format counts only when there is no depth.
    MTLPixelFormat depth = descriptor.depthAttachmentPixelFormat;
    if (depth == kMTLPixelFormatInvalid)
        depth = descriptor.stencilAttachmentPixelFormat;
    key.depthStencil.format = formatInfo(depth).vkFormat;
    return key;
}

} // namespace

// Stores the inputs and creates nothing. The state is unusable until create() has filled in the
// layouts and the triangle pipeline.
MTLRenderPipelineState::MTLRenderPipelineState(VulkanContext* context, const MTLRenderPipelineDescriptor& descriptor)
    : mpContext(context), mDescriptor(descriptor)
{
}

// Also runs for a half-built state when create() fails, which is why each handle is tested before
// it is destroyed. Vulkan requires that no pending command buffer still uses these pipelines at
// this point.
MTLRenderPipelineState::~MTLRenderPipelineState()
{
    VkDevice device = mpContext->device();
    for (VkPipeline pipeline : mPipelines) {
        if (pipeline != VK_NULL_HANDLE)
            vkDestroyPipeline(device, pipeline, nullptr);
    }
    if (mLayout != VK_NULL_HANDLE)
        vkDestroyPipelineLayout(device, mLayout, nullptr);
    if (mSetLayout != VK_NULL_HANDLE)
        vkDestroyDescriptorSetLayout(device, mSetLayout, nullptr);
}

// Works in a fixed order: cheap checks on the descriptor, vertex inputs, descriptor bindings,
// layouts, masks, then the first compile. Later steps depend on earlier ones, since build() reads
// the vertex bindings and the pipeline layout from the state.
std::shared_ptr<MTLRenderPipelineState> MTLRenderPipelineState::create(
    VulkanContext* context, const MTLRenderPipelineDescriptor& descriptor, MTLError* error)
{
    // The error pointer is optional, so a caller may pass null and look only at the result.
    // Returning nullptr from here also drops the local state, whose destructor releases whatever
    // had been created.
    auto fail = [&](const std::string& text) {
        if (error)
            *error = MTLError{1, text};
        return nullptr;
    };
    if (!descriptor.vertexFunction || descriptor.vertexFunction->functionType() != kMTLFunctionTypeVertex)
        return fail("the pipeline has no vertex function");
    // A missing fragment function is allowed, and the pipeline then has a vertex stage only. One
    // that is present must be of the fragment type.
    if (descriptor.fragmentFunction && descriptor.fragmentFunction->functionType() != kMTLFunctionTypeFragment)
        return fail("the fragment function is not a fragment function");
    if (descriptor.sampleCount != 1)
        return fail("only a sample count of 1 is supported");
    // The loop covers the whole array rather than stopping at kMaxColorAttachments, so that a
    // format set in a slot beyond the limit is reported instead of being ignored.
    for (uint32_t i = 0; i < descriptor.colorAttachments.size(); ++i) {
        const MTLPixelFormat format = descriptor.colorAttachments[i].pixelFormat;
        if (format == kMTLPixelFormatInvalid)
            continue;
        const FormatInfo info = formatInfo(format);
        // Depth and stencil formats are refused here because they cannot serve as colour
        // attachments.
        if (i >= kMaxColorAttachments || info.vkFormat == VK_FORMAT_UNDEFINED || info.bDepth || info.bStencil)
            return fail("colour attachment " + std::to_string(i) + " has an unusable pixel format");
    }

    // The constructor is private, so std::make_shared cannot reach it and the object is created
    // with new.
    std::shared_ptr<MTLRenderPipelineState> state(new MTLRenderPipelineState(context, descriptor));
    // Vertex inputs: each location must be an attribute of the descriptor.
    std::vector<uint32_t> vertexBindings;
    // The shader's inputs drive this check, not the descriptor's attributes: an attribute the
    // shader does not read is ignored. Without a vertex descriptor, a function that has no inputs
    // passes and any input fails.
    for (uint32_t location : descriptor.vertexFunction->shaderInterface().inputLocations) {
        if (!descriptor.vertexDescriptor || location >= kMaxVertexAttributes
            || vertexFormat(descriptor.vertexDescriptor->attributes[location].format) == VK_FORMAT_UNDEFINED)
            return fail("vertex input " + std::to_string(location) + " of function "
                + descriptor.vertexFunction->name() + " is missing from the vertex descriptor");
        // Usable indices run from 8 to 31. A stride of 0 is the default of an untouched layout, so
        // it is taken to mean that nobody described that buffer.
        const uint32_t bufferIndex = descriptor.vertexDescriptor->attributes[location].bufferIndex;
        if (bufferIndex < kFirstVertexLayoutIndex || bufferIndex > kMaxVertexBufferIndex
            || descriptor.vertexDescriptor->layouts[bufferIndex].stride == 0)
            return fail("vertex input " + std::to_string(location) + " uses buffer index "
                + std::to_string(bufferIndex) + " without a layout");
        // Vulkan binding numbers start at 0, so the first layout index is subtracted: buffer index
        // 10 becomes binding 2. build() and the callers of vertexBindings() use the same offset.
        vertexBindings.push_back(bufferIndex - kFirstVertexLayoutIndex);
    }
    // Attributes often share a buffer. Sorting first puts duplicates side by side, which
    // std::unique needs: 2, 0, 2 becomes 0, 2. Vulkan forbids describing the same binding twice.
    std::sort(vertexBindings.begin(), vertexBindings.end());
    vertexBindings.erase(std::unique(vertexBindings.begin(), vertexBindings.end()), vertexBindings.end());
    state->mVertexBindings = vertexBindings;

    // Merges the two stages by binding number, so that a binding used by both gives one entry with
    // both flags, as a set layout requires. The map is ordered, which leaves mBindings sorted by
    // binding and free of duplicates.
    std::map<uint32_t, VkShaderStageFlags> stages;
    for (uint32_t binding : descriptor.vertexFunction->shaderInterface().bindings)
        stages[binding] |= VK_SHADER_STAGE_VERTEX_BIT;
    if (descriptor.fragmentFunction) {
        for (uint32_t binding : descriptor.fragmentFunction->shaderInterface().bindings)
            stages[binding] |= VK_SHADER_STAGE_FRAGMENT_BIT;
    }
    std::vector<VkDescriptorSetLayoutBinding> layoutBindings;
    for (const auto& [binding, flags] : stages) {
        const VkDescriptorType type = bindingType(binding);
        // Texture slots end at binding 31, yet bindingType() calls everything below 40 a texture.
        // This test turns away 32 to 39.
        if (binding >= kFirstTextureBinding + kMaxTextureIndex && binding < kFirstInputBinding)
            return fail("binding " + std::to_string(binding) + " is outside the texture slots");
        // Input attachments can be read only in the fragment stage, so the flags must be exactly
        // that bit. The upper limit also keeps the shift for the input mask within the colour
        // attachment bits.
        if (type == VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT
            && (binding >= kFirstInputBinding + kMaxColorAttachments || flags != VK_SHADER_STAGE_FRAGMENT_BIT))
            return fail("binding " + std::to_string(binding) + " is not a colour attachment read");
        if (type == VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT) {
            state->mbReadsInputs = true;
            // Binding 41 is attachment 1 and sets bit 1, which adds 2 to the mask.
            state->mInputMask |= 1u << (binding - kFirstInputBinding);
        }
        // Storage bindings are below 16, so the shift fits the 32-bit mask, and the bit number
        // equals the buffer index.
        if (type == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER)
            state->mBufferMask |= 1u << binding;
        state->mBindings.push_back({binding, type, flags});
        layoutBindings.push_back({binding, type, 1, flags, nullptr});
    }
    VkDescriptorSetLayoutCreateInfo setInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    // With this flag descriptors are pushed into the command buffer while recording. Sets with
    // this layout cannot be allocated from a descriptor pool.
    setInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
    setInfo.bindingCount = static_cast<uint32_t>(layoutBindings.size());
    setInfo.pBindings = layoutBindings.data();
    if (vkCreateDescriptorSetLayout(context->device(), &setInfo, nullptr, &state->mSetLayout) != VK_SUCCESS)
        return fail("the pipeline's bindings could not be laid out");
    VkPipelineLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &state->mSetLayout;
    if (vkCreatePipelineLayout(context->device(), &layoutInfo, nullptr, &state->mLayout) != VK_SUCCESS)
        return fail("the pipeline layout could not be created");

    // An attachment counts as written only if it has a format and at least one channel enabled.
    // Formats in slots 0 and 2 with full masks give binary 101, or 5.
    for (uint32_t i = 0; i < kMaxColorAttachments; ++i) {
        const auto& colour = descriptor.colorAttachments[i];
        if (colour.pixelFormat != kMTLPixelFormatInvalid && colour.writeMask != kMTLColorWriteMaskNone)
            state->mWriteMask |= 1u << i;
    }
    std::string text;
    // Compiling one pipeline now lets a descriptor that Vulkan refuses fail here, with an error
    // text, rather than at a draw.
    VkPipeline triangles = state->build(VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, text);
    if (triangles == VK_NULL_HANDLE)
        return fail(text);
    // Stored without the mutex, since no other thread can see the state before it is returned.
    // pipelineFor() relies on this slot being filled: its own build covers only points and lines.
    state->mPipelines[2] = triangles;
    return state;
}

VkPipeline MTLRenderPipelineState::pipelineFor(MTLPrimitiveType type)
{
    // Relies on the enum order of point, line, line strip, then the triangle types. A line strip
    // therefore maps to slot 1 and a triangle strip to slot 2.
    const size_t slot = type == kMTLPrimitiveTypePoint ? 0 : type <= kMTLPrimitiveTypeLineStrip ? 1 : 2;
    // Held during the compile as well, so two threads asking for the same class build it once and
    // the second waits.
    std::lock_guard<std::mutex> lock(mMutex);
    // A failed build leaves the slot null, so the caller gets VK_NULL_HANDLE and the next call
    // tries again. The error text is local and goes no further.
    if (mPipelines[slot] == VK_NULL_HANDLE) {
        std::string error;
        mPipelines[slot] = build(
            slot == 0 ? VK_PRIMITIVE_TOPOLOGY_POINT_LIST : VK_PRIMITIVE_TOPOLOGY_LINE_LIST, error);
    }
    return mPipelines[slot];
}

// Compiles one pipeline from the stored descriptor. The create-info structures point at locals of
// this function, vectors included, so these must stay alive and unresized until
// vkCreateGraphicsPipelines has returned.
VkPipeline MTLRenderPipelineState::build(VkPrimitiveTopology topology, std::string& error)
{
    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = mDescriptor.vertexFunction->vkModule();
    stages[0].pName = "main";
    uint32_t stageCount = 1;
    if (mDescriptor.fragmentFunction) {
        // Copying the vertex entry carries over the structure type and the entry point name,
        // leaving only the stage and module to change.
        stages[1] = stages[0];
        stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
        stages[1].module = mDescriptor.fragmentFunction->vkModule();
        stageCount = 2;
    }

    std::vector<VkVertexInputBindingDescription> bindings;
    std::vector<VkVertexInputAttributeDescription> attributes;
    // k is the Vulkan binding, so the layout is found by adding the offset that create()
    // subtracted: binding 2 reads layouts[10].
    for (uint32_t k : mVertexBindings) {
        const MTLVertexBufferLayoutDescriptor& layout = mDescriptor.vertexDescriptor->layouts[k + kFirstVertexLayoutIndex];
        bindings.push_back({k, layout.stride,
            layout.stepFunction == kMTLVertexStepFunctionPerVertex ? VK_VERTEX_INPUT_RATE_VERTEX
                                                                   : VK_VERTEX_INPUT_RATE_INSTANCE});
    }
    // Each attribute is looked up without a null or range test, because create() has already
    // accepted every location the function uses.
    for (uint32_t location : mDescriptor.vertexFunction->shaderInterface().inputLocations) {
        const MTLVertexAttributeDescriptor& attribute = mDescriptor.vertexDescriptor->attributes[location];
        attributes.push_back({location, attribute.bufferIndex - kFirstVertexLayoutIndex,
            vertexFormat(attribute.format), attribute.offset});
    }
    VkPipelineVertexInputStateCreateInfo vertexInput{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(bindings.size());
    vertexInput.pVertexBindingDescriptions = bindings.data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes.size());
    vertexInput.pVertexAttributeDescriptions = attributes.data();

    VkPipelineInputAssemblyStateCreateInfo assembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    // The draw may choose another topology dynamically, but by default Vulkan wants it in the same
    // class as the one given here. Lists and strips can thus share a pipeline, while points, lines
    // and triangles cannot.
    assembly.topology = topology;
    VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    // Only the counts are fixed. The rectangles themselves are dynamic, so their pointers remain
    // null.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    // Left on permanently, because the bias values are dynamic; a draw without bias sets them to
    // zero.
    raster.depthBiasEnable = VK_TRUE;
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    multisample.alphaToCoverageEnable = mDescriptor.alphaToCoverageEnabled;
    multisample.alphaToOneEnable = VK_FALSE;
    // Left zeroed, as the tests, compare operation and stencil settings are dynamic. The depth
    // bounds test is not among them and stays off.
    VkPipelineDepthStencilStateCreateInfo depth{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};

    const PassKey passKey = compatiblePassKey(mDescriptor);
    // Ends as the highest used slot plus one, not the number of used slots. Formats in slots 0 and
    // 2 give 3, so slot 1 keeps its place and shader output 2 still reaches attachment 2.
    uint32_t colorCount = 0;
    for (uint32_t i = 0; i < kMaxColorAttachments; ++i) {
        if (passKey.colors[i].format != VK_FORMAT_UNDEFINED)
            colorCount = i + 1;
    }
    std::vector<VkPipelineColorBlendAttachmentState> blends(colorCount);
    for (uint32_t i = 0; i < colorCount; ++i) {
        const MTLRenderPipelineColorAttachmentDescriptor& color = mDescriptor.colorAttachments[i];
        VkPipelineColorBlendAttachmentState& blend = blends[i];
        // A gap between used slots gets an entry too, with blending off and, below, a write mask
        // of 0.
        blend.blendEnable = color.blendingEnabled && color.pixelFormat != kMTLPixelFormatInvalid;
        blend.srcColorBlendFactor = blendFactor(color.sourceRGBBlendFactor);
        blend.dstColorBlendFactor = blendFactor(color.destinationRGBBlendFactor);
        blend.colorBlendOp = blendOp(color.rgbBlendOperation);
        blend.srcAlphaBlendFactor = blendFactor(color.sourceAlphaBlendFactor);
        blend.dstAlphaBlendFactor = blendFactor(color.destinationAlphaBlendFactor);
        blend.alphaBlendOp = blendOp(color.alphaBlendOperation);
        blend.colorWriteMask = color.pixelFormat != kMTLPixelFormatInvalid ? writeMask(color.writeMask) : 0;
    }
    VkPipelineColorBlendStateCreateInfo blend{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    // Vulkan requires this count to equal the colour attachment count of the subpass, so the
    // render pass made from passKey has to count gaps in the same way.
    blend.attachmentCount = colorCount;
    blend.pAttachments = blends.data();

    // Whatever is listed here is ignored in the structures above and must be set in the command
    // buffer before a draw. Removing an entry means giving its value in the matching structure;
    // adding one means every user of these pipelines has to set it.
    const VkDynamicState dynamics[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
        VK_DYNAMIC_STATE_DEPTH_BIAS, VK_DYNAMIC_STATE_STENCIL_REFERENCE, VK_DYNAMIC_STATE_STENCIL_COMPARE_MASK,
        VK_DYNAMIC_STATE_STENCIL_WRITE_MASK, VK_DYNAMIC_STATE_CULL_MODE, VK_DYNAMIC_STATE_FRONT_FACE,
        VK_DYNAMIC_STATE_PRIMITIVE_TOPOLOGY, VK_DYNAMIC_STATE_DEPTH_TEST_ENABLE, VK_DYNAMIC_STATE_DEPTH_WRITE_ENABLE,
        VK_DYNAMIC_STATE_DEPTH_COMPARE_OP, VK_DYNAMIC_STATE_STENCIL_TEST_ENABLE, VK_DYNAMIC_STATE_STENCIL_OP};
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dynamic.dynamicStateCount = static_cast<uint32_t>(sizeof(dynamics) / sizeof(dynamics[0]));
    dynamic.pDynamicStates = dynamics;

    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.stageCount = stageCount;
    info.pStages = stages;
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic;
    info.layout = mLayout;
    info.renderPass = mpContext->renderPass(passKey);
    info.subpass = 0;
    VkPipeline pipeline = VK_NULL_HANDLE;
    // The null test comes first, so that no pipeline creation is attempted without a render pass.
    // The error names the label, which is the only hint a caller gets about the pipeline
    // concerned.
    if (info.renderPass == VK_NULL_HANDLE
        || vkCreateGraphicsPipelines(mpContext->device(), VK_NULL_HANDLE, 1, &info, nullptr, &pipeline) != VK_SUCCESS) {
        error = "the pipeline \"" + mDescriptor.label + "\" could not be compiled";
        return VK_NULL_HANDLE;
    }
    return pipeline;
}

} // namespace Kiv::Platform
