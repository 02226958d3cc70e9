/*
 * Replaces the rasterizer's global back-end table with functions that note their calls in a list
 * and keep just enough state to answer queries, then puts the old table back on destruction. The
 * entries are free functions and captureless lambdas, so what they share lives in the file-level
 * variables and not in the RecordingBackend object. Two recorders alive at once would therefore
 * write to the same list. Textures, render targets and layouts hold their sizes in their own
 * fields, while byte contents and program keys are kept in maps by object address.
 */
#include "Testing/RecordingBackend.h"

#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Textures/PixelFormats.h"

#include "KivRasterizer/Metal/MetalBuffers.h"

#include <cstring>
#include <map>

namespace Kiv::Testing {

namespace {

using Kiv::Rasterizer::Texture;
using Kiv::Rasterizer::TextureLevel;

// Holds the calls in the order they were made. Constructing or destroying a recorder empties it,
// as does clear().
std::vector<BackendCall> gCalls;
std::map<const Kiv::Rasterizer::Program*, uint32_t> gProgramKeys;
bool gbFeatures = true;
Kiv::Rasterizer::PassDescription gLastPass = {};
// The bytes of the latest texture upload that set them, whichever texture it was for.
std::vector<uint8_t> gLastBytes;
Texture gBuiltins[3];

// The object is kept as an address for comparing only; it may already be destroyed when a test
// reads the call. Numbers passed as values become floats, so integers above 2^24 can lose their
// low bits; words keep all 64.
void record(const char* name, uint32_t slot, std::vector<float> values, const void* object,
            std::vector<uint64_t> words = {})
{
    gCalls.push_back(BackendCall{name, slot, std::move(values), object, std::move(words)});
}

// Sampler settings in the texture's own word: s, t, r in bits 0-5, the
// minification, magnification and mip filters in 6-11.
uint32_t field(const Texture* texture, uint32_t shift) { return (texture->mSampler >> shift) & 3u; }

// A width of zero is what makes mpTextureIsValid answer false until one of the create functions
// sets a size. Construction itself is not recorded.
void construct(Texture* texture)
{
    texture->mFormat = 1;
    texture->mFlags = 0;
    texture->mWidth = 0;
    texture->mHeight = 0;
    texture->mLevelCount = 0;
    texture->mMinLod = 0.0f;
    texture->mMaxLod = 0.0f;
    texture->mSampler = 0;
}

void destroy(Texture* texture) { record("textureDestroy", 0, {}, texture); }

// The first level goes into the call's slot, the level count, format and size into its values.
void create(Texture* texture, const uint8_t* data, size_t length, uint32_t width, uint32_t height,
            uint32_t levelCount, uint32_t format, uint32_t firstLevel, uint32_t)
{
    texture->mWidth = width;
    texture->mHeight = height;
    texture->mFormat = format;
    texture->mLevelCount = levelCount;
    // With null data the range is empty, so the bytes of an earlier upload are cleared, not kept.
    gLastBytes.assign(data, data + (data ? length : 0));
    record("textureCreate", firstLevel, {float(levelCount), float(format), float(width), float(height)}, texture);
}

// When levels are given, the texture takes its size from the first of them; otherwise it takes the
// width and height arguments and counts as one level. The recorded call shows the arguments as
// passed, which may differ from the size the texture ends up with.
void createFromLevels(Texture* texture, const TextureLevel* levels, int32_t count, uint32_t format, uint32_t width,
                      uint32_t height, uint32_t)
{
    texture->mWidth = count > 0 ? levels[0].mWidth : width;
    texture->mHeight = count > 0 ? levels[0].mHeight : height;
    texture->mFormat = format;
    texture->mLevelCount = uint32_t(count > 0 ? count : 1);
    // Only the first level's bytes are kept. With no levels the bytes of the previous upload stay.
    if (count > 0)
        gLastBytes.assign(levels[0].mpData, levels[0].mpData + levels[0].mByteSize);
    record("textureCreateFromLevels", count > 0 ? levels[0].mLevel : 0,
           {float(count), float(format), float(width), float(height)}, texture);
}

void setAddressModes(Texture* texture, uint32_t s, uint32_t t, uint32_t r)
{
    // Two bits for each axis, with the filter bits above left alone. Modes 1, 2, 3 give 1 + 8 + 48
    // = 57, and field(texture, 2) reads the 2 back. The call records the arguments before masking.
    texture->mSampler = uint16_t((texture->mSampler & ~0x3fu) | (s & 3u) | ((t & 3u) << 2) | ((r & 3u) << 4));
    record("setAddressModes", 0, {float(s), float(t), float(r)}, texture);
}

void setFilters(Texture* texture, uint32_t minification, uint32_t magnification, uint32_t mip)
{
    // The mask 0xfc0 covers bits 6 to 11, so the address modes below survive. Filters 1, 1, 2 add
    // 64 + 256 + 2048.
    texture->mSampler = uint16_t((texture->mSampler & ~0xfc0u) | ((minification & 3u) << 6) |
                                 ((magnification & 3u) << 8) | ((mip & 3u) << 10));
    record("setFilters", 0, {float(minification), float(magnification), float(mip)}, texture);
}

// Render state is packed into bit fields, which floats could not hold exactly, so both words are
// recorded whole.
void recordWords(const char* name, uint64_t first, uint64_t second)
{
    gCalls.push_back(BackendCall{name, 0, {}, nullptr, {first, second}});
}

// The first four code bytes become the program's sort key, which lets a test choose the sort order
// through the code it loads. Loading again replaces the key.
void loadProgram(Kiv::Rasterizer::Program* program, const uint8_t* code, uint32_t length)
{
    // Starts at zero because code shorter than four bytes fills only part of the key.
    uint32_t key = 0;
    std::memcpy(&key, code, length < 4 ? length : 4);
    gProgramKeys[program] = key;
    record("programLoad", length, {}, program);
}

void setConstant(const char* name, uint32_t slot, const float* value, uint32_t count)
{
    // The values are copied because the pointer may be to a temporary; mpSetConstantFloat passes
    // the address of its own parameter.
    record(name, slot, std::vector<float>(value, value + count), nullptr);
}

// The pushed flags that have not been popped yet, newest last.
std::vector<uint8_t> gAsyncFlags;
std::map<const Kiv::Rasterizer::Buffer*, std::vector<uint8_t>> gBufferBytes;
// The host memory of each vertex layout's buffers.
std::map<const Kiv::Rasterizer::VertexLayout*, std::vector<std::vector<uint8_t>>> gLayoutBytes;

// Gives layouts host memory that can be read and written back through mpLayoutBufferContents. It
// has to run after bindBuffersAndDraws, which assigns some of the same entries: the last
// assignment wins.
void bindLayouts(Kiv::Rasterizer::BackendTable& table)
{
    using Kiv::Rasterizer::VertexLayout;
    table.mpLayoutConstruct = [](VertexLayout* layout) {
        // A new layout may sit at the address of an earlier one, whose buffers must not show up in
        // it.
        gLayoutBytes.erase(layout);
        layout->mVertexCount = 0;
    };
    table.mpLayoutReset = [](VertexLayout* layout, uint32_t vertexCount) {
        layout->mVertexCount = vertexCount;
        gLayoutBytes[layout].clear();
    };
    table.mpLayoutAddBuffer = [](VertexLayout* layout, const void* bytes, uint32_t length, uint32_t usage,
                                 uint32_t stride) {
        std::vector<std::vector<uint8_t>>& buffers = gLayoutBytes[layout];
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        // Null bytes reserve zero-filled memory of the given length, which the caller can fill
        // later through mpLayoutBufferContents.
        buffers.push_back(bytes ? std::vector<uint8_t>(first, first + length) : std::vector<uint8_t>(length));
        record("layoutAddBuffer", usage, {float(length), float(stride)}, layout);
        // The answer is the index of the new buffer within this layout, 0 for the first after a
        // reset, and is the number mpLayoutBufferContents takes.
        return int32_t(buffers.size() - 1);
    };
    table.mpLayoutAddAttribute = [](VertexLayout* layout, uint32_t slot, uint32_t buffer, uint32_t type,
                                    uint32_t count, uint32_t offset, bool) {
        record("layoutAddAttribute", slot, {float(buffer), float(type), float(count), float(offset)}, layout);
    };
    table.mpLayoutLock = [](VertexLayout* layout) { record("layoutLock", 0, {}, layout); };
    table.mpLayoutUnlock = [](VertexLayout* layout) { record("layoutUnlock", 0, {}, layout); };
    // Null for a layout without an entry or an index past its last buffer. The pointer stays good
    // while further buffers are added, since moving a vector keeps its storage, but ends when the
    // layout is reset, released or constructed again.
    table.mpLayoutBufferContents = [](VertexLayout* layout, uint32_t buffer) -> void* {
        const auto found = gLayoutBytes.find(layout);
        if (found == gLayoutBytes.end() || buffer >= found->second.size())
            return nullptr;
        return found->second[buffer].data();
    };
    // Drops the bytes without recording a call.
    table.mpLayoutRelease = [](VertexLayout* layout) { gLayoutBytes.erase(layout); };
    table.mpLayoutDestroy = [](VertexLayout* layout) { record("layoutDestroy", 0, {}, layout); };
}

// Render targets keep their size and attachments in their own fields.
void bindTargets(Kiv::Rasterizer::BackendTable& table)
{
    using Kiv::Rasterizer::RenderTarget;
    // Clears each field the getters below read, so a fresh target has no size and no attachments.
    table.mpTargetConstruct = [](RenderTarget* target) {
        target->mbBackBuffer = 0;
        target->mpPass.reset();
        for (Texture*& color : target->mpColor)
            color = nullptr;
        target->mpDepth = nullptr;
        target->mpStencil = nullptr;
        target->mWidth = 0;
        target->mHeight = 0;
    };
    table.mpTargetDestroy = [](RenderTarget* target) { record("targetDestroy", 0, {}, target); };
    table.mpTargetSetSize = [](RenderTarget* target, uint32_t width, uint32_t height) {
        target->mWidth = width;
        target->mHeight = height;
        record("targetSetSize", 0, {float(width), float(height)}, target);
    };
    // Detaches the textures but keeps the size.
    table.mpTargetReset = [](RenderTarget* target) {
        for (Texture*& color : target->mpColor)
            color = nullptr;
        target->mpDepth = nullptr;
        target->mpStencil = nullptr;
    };
    table.mpTargetSetColorTexture = [](RenderTarget* target, uint32_t index, Texture* texture) {
        // An index past the last colour attachment is ignored here and answered with null by the
        // getter. Attaching is not recorded; tests see it through the target's fields.
        if (index < Kiv::Rasterizer::kColorAttachmentCount)
            target->mpColor[index] = texture;
    };
    table.mpTargetSetDepthTexture = [](RenderTarget* target, Texture* texture) { target->mpDepth = texture; };
    table.mpTargetSetStencilTexture = [](RenderTarget* target, Texture* texture) { target->mpStencil = texture; };
    table.mpTargetGetWidth = [](const RenderTarget* target) { return target->mWidth; };
    table.mpTargetGetHeight = [](const RenderTarget* target) { return target->mHeight; };
    table.mpTargetGetColorTexture = [](const RenderTarget* target, uint32_t index) {
        return index < Kiv::Rasterizer::kColorAttachmentCount ? target->mpColor[index] : nullptr;
    };
    table.mpTargetGetDepthTexture = [](const RenderTarget* target) { return target->mpDepth; };
    table.mpTargetUsesTexture = [](const RenderTarget* target, const Texture* texture) {
        // Without this, a null texture would match any empty attachment.
        if (!texture)
            return false;
        for (const Texture* color : target->mpColor) {
            if (color == texture)
                return true;
        }
        return target->mpDepth == texture || target->mpStencil == texture;
    };
}

void bindBuffersAndDraws(Kiv::Rasterizer::BackendTable& table)
{
    using Kiv::Rasterizer::Buffer;
    table.mpBufferConstruct = [](Buffer* buffer) {
        buffer->mFlags = 0;
        buffer->mLength = 0;
    };
    // Takes a host copy of the contents, or zeros when bytes is null, and always reports success.
    // Creating the same buffer again replaces the copy.
    table.mpBufferCreate = [](Buffer* buffer, uint32_t length, uint32_t flags, const void* bytes) {
        buffer->mFlags = flags;
        buffer->mLength = length;
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        gBufferBytes[buffer] = bytes ? std::vector<uint8_t>(first, first + length) : std::vector<uint8_t>(length);
        record("bufferCreate", flags, {float(length)}, buffer);
        return true;
    };
    // From here on bufferBytes answers null for this buffer. The release itself is not recorded.
    table.mpBufferRelease = [](Buffer* buffer) { gBufferBytes.erase(buffer); };
    table.mpBufferDestroy = [](Buffer* buffer) { record("bufferDestroy", 0, {}, buffer); };
    table.mpUseBuiltinProgram = [](uint32_t index) { record("useBuiltinProgram", index, {}, nullptr); };
    table.mpBindFragmentBuffer = [](uint32_t slot, Buffer* buffer) { record("bindFragmentBuffer", slot, {}, buffer); };
    // The primitive goes into the call's slot; first, count and the two masks follow as values.
    table.mpDraw = [](uint32_t primitive, const Kiv::Rasterizer::VertexLayout* layout, uint32_t first,
                      uint32_t count, uint32_t attributeMask, uint32_t untouchedMask) {
        record("draw", primitive, {float(first), float(count), float(attributeMask), float(untouchedMask)}, layout);
    };
    // Layouts keep their vertex count; a buffer added is recorded with its
    // length and usage.
    using Kiv::Rasterizer::VertexLayout;
    table.mpLayoutConstruct = [](VertexLayout* layout) { layout->mVertexCount = 0; };
    table.mpLayoutDestroy = [](VertexLayout* layout) { record("layoutDestroy", 0, {}, layout); };
    table.mpLayoutReset = [](VertexLayout* layout, uint32_t vertexCount) { layout->mVertexCount = vertexCount; };
    table.mpLayoutRelease = [](VertexLayout* layout) { record("layoutRelease", 0, {}, layout); };
    table.mpLayoutAddBuffer = [](VertexLayout* layout, const void*, uint32_t length, uint32_t usage, uint32_t) {
        record("layoutAddBuffer", 0, {float(length), float(usage)}, layout);
        return int32_t(0);
    };
    table.mpLayoutAddAttribute = [](VertexLayout*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, bool) {};
    table.mpLayoutGetVertexCount = [](const VertexLayout* layout) { return layout->mVertexCount; };
    table.mpBindVertexLayout = [](const Kiv::Rasterizer::VertexLayout* layout, uint32_t attributeMask,
                                  uint32_t untouchedMask) {
        record("bindVertexLayout", 0, {float(attributeMask), float(untouchedMask)}, layout);
    };
    // The index buffer goes in the words; the layout is the object.
    table.mpDrawIndexed = [](uint32_t primitive, const Kiv::Rasterizer::IndexBuffer* indexes,
                             const Kiv::Rasterizer::VertexLayout* layout, uint32_t first, uint32_t count,
                             uint32_t attributeMask, uint32_t untouchedMask) {
        // A call has room for one object, which is the layout here, so the index buffer's address
        // travels as a word.
        record("drawIndexed", primitive, {float(first), float(count), float(attributeMask), float(untouchedMask)},
               layout, {uint64_t(reinterpret_cast<uintptr_t>(indexes))});
    };
    table.mpPushAsyncPipelineCreation = [](uint8_t flag) {
        gAsyncFlags.push_back(flag);
        record("pushAsyncPipelineCreation", flag, {}, nullptr);
    };
    table.mpPopAsyncPipelineCreation = []() {
        // A pop with nothing pushed leaves the stack empty but is still recorded, so a test can
        // count pushes against pops.
        if (!gAsyncFlags.empty())
            gAsyncFlags.pop_back();
        record("popAsyncPipelineCreation", 0, {}, nullptr);
    };
}

} // namespace

// The old table is copied in the initialiser, before the body changes anything, and the destructor
// needs that copy. The file-level state is reset here because it outlives any one recorder.
RecordingBackend::RecordingBackend() : mSaved(Kiv::Rasterizer::gBackendTable)
{
    gCalls.clear();
    gbFeatures = true;
    gLastBytes.clear();
    // Starts empty and not from the saved table, so that no call slips through to the previous
    // back end. An entry added to the table needs an assignment here before tested code may call
    // it.
    Kiv::Rasterizer::BackendTable table = {};
    table.mpTextureConstruct = &construct;
    table.mpTextureDestroy = &destroy;
    table.mpTextureSetFlags = [](Texture* texture, uint32_t flags) { texture->mFlags = flags; };
    table.mpTextureRelease = [](Texture*) {};
    table.mpTextureCreate = &create;
    table.mpTextureCreateFromLevels = &createFromLevels;
    table.mpTextureSetAddressModes = &setAddressModes;
    table.mpTextureSetFilters = &setFilters;
    table.mpTextureSetLodRange = [](Texture* texture, float minimum, float maximum) {
        texture->mMinLod = minimum;
        texture->mMaxLod = maximum;
    };
    table.mpTextureSetLodBias = [](Texture*, float) {};
    // The shifts in these getters must match the packing in setAddressModes and setFilters.
    table.mpTextureGetAddressModeS = [](const Texture* texture) { return field(texture, 0); };
    table.mpTextureGetAddressModeT = [](const Texture* texture) { return field(texture, 2); };
    table.mpTextureGetAddressModeR = [](const Texture* texture) { return field(texture, 4); };
    table.mpTextureGetMinFilter = [](const Texture* texture) { return field(texture, 6); };
    table.mpTextureGetMagFilter = [](const Texture* texture) { return field(texture, 8); };
    table.mpTextureGetMipFilter = [](const Texture* texture) { return field(texture, 10); };
    table.mpTextureGetFormat = [](const Texture* texture) { return texture->mFormat; };
    table.mpTextureGetTextureWidth = [](const Texture* texture) { return texture->mWidth; };
    table.mpTextureGetTextureHeight = [](const Texture* texture) { return texture->mHeight; };
    table.mpTextureGetWidth = [](const Texture* texture) { return texture->mWidth; };
    table.mpTextureGetHeight = [](const Texture* texture) { return texture->mHeight; };
    table.mpTextureIsMemoryless = [](const Texture*) { return false; };
    table.mpTextureIsValid = [](const Texture* texture) { return texture->mWidth != 0; };
    // Indexes 0 to 2 answer the same textures as builtinTexture, so tests can compare addresses;
    // higher ones answer null.
    table.mpGetBuiltinTexture = [](uint32_t index) { return index < 3 ? &gBuiltins[index] : nullptr; };
    table.mpSetConstantFloat = [](uint32_t slot, float value) { setConstant("setConstantFloat", slot, &value, 1); };
    table.mpSetConstantVec2 = [](uint32_t slot, const float* value) { setConstant("setConstantVec2", slot, value, 2); };
    table.mpSetConstantVec3 = [](uint32_t slot, const float* value) { setConstant("setConstantVec3", slot, value, 3); };
    table.mpSetConstantVec4 = [](uint32_t slot, const float* value) { setConstant("setConstantVec4", slot, value, 4); };
    table.mpBindTexture = [](uint32_t slot, Texture* texture) { record("bindTexture", slot, {}, texture); };
    table.mpProgramConstruct = [](Kiv::Rasterizer::Program*) {};
    table.mpProgramLoad = &loadProgram;
    table.mpProgramDestroy = [](Kiv::Rasterizer::Program* program) {
        gProgramKeys.erase(program);
        record("programDestroy", 0, {}, program);
    };
    table.mpProgramGetSortKey = [](const Kiv::Rasterizer::Program* program) {
        const auto found = gProgramKeys.find(program);
        // A program that was never loaded sorts as 0.
        return found == gProgramKeys.end() ? 0u : found->second;
    };
    // Slots map to themselves, so the constants recorded carry the numbers the caller used.
    table.mpProgramMapConstantSlot = [](const Kiv::Rasterizer::Program*, uint32_t slot) { return slot; };
    table.mpUseProgram = [](const Kiv::Rasterizer::Program* program) { record("useProgram", 0, {}, program); };
    // One switch answers for every feature, whichever is asked about.
    table.mpSupportsFeature = [](uint32_t) { return gbFeatures; };
    table.mpSetRenderState = [](uint64_t first, uint64_t second) { recordWords("setRenderState", first, second); };
    table.mpSetCullMode = [](uint32_t mode) { record("setCullMode", mode, {}, nullptr); };
    table.mpSetDepthCompare = [](uint32_t compare) { record("setDepthCompare", compare, {}, nullptr); };
    table.mpSetDepthWrite = [](bool on) { record("setDepthWrite", on ? 1 : 0, {}, nullptr); };
    table.mpSetDepthBias = [](bool on, uint32_t, float slope, float constant) {
        record("setDepthBias", on ? 1 : 0, {slope, constant}, nullptr);
    };
    table.mpSetViewport = [](int32_t x, int32_t y, int32_t width, int32_t height) {
        record("setViewport", 0, {float(x), float(y), float(width), float(height)}, nullptr);
    };
    table.mpSetScissor = [](int32_t x, int32_t y, int32_t width, int32_t height) {
        record("setScissor", 0, {float(x), float(y), float(width), float(height)}, nullptr);
    };
    table.mpSetMatrix = [](uint32_t kind, const float* values) {
        record("setMatrix", kind, std::vector<float>(values, values + 16), nullptr);
    };
    // The depth is always the last value: a clear with a colour records five values, one without
    // records the depth alone. The stencil is in the slot.
    table.mpClear = [](const float* color, uint32_t stencil, float depth) {
        std::vector<float> values;
        if (color)
            values.assign(color, color + 4);
        values.push_back(depth);
        record("clear", stencil, values, nullptr);
    };
    table.mpBeginPass = [](Kiv::Rasterizer::RenderTarget* target, const Kiv::Rasterizer::PassDescription* pass) {
        // The description is copied because the caller's may be gone when lastPass is read. Only
        // the latest pass is kept.
        gLastPass = *pass;
        record("beginPass", 0, {}, target);
    };
    table.mpEndPass = []() { record("endPass", 0, {}, nullptr); };
    // Only the address and size are noted, not the bytes, so a test must read the block while its
    // owner still keeps it.
    table.mpSetPassBlock = [](const void* bytes, uint32_t size) { record("setPassBlock", size, {}, bytes); };
    // The matrices are copied: the caller's array may be gone after the draw.
    table.mpSetMatrixPalette = [](const float* matrices, uint32_t count) {
        // Sixteen floats for each matrix, so a palette of 3 records 48 values. A null palette
        // records none but still shows its count.
        record("setMatrixPalette", count,
               matrices ? std::vector<float>(matrices, matrices + size_t(count) * 16) : std::vector<float>(), matrices);
    };
    // The order matters: bindLayouts assigns over layout entries from bindBuffersAndDraws, and its
    // versions are the ones in force.
    bindTargets(table);
    bindBuffersAndDraws(table);
    bindLayouts(table);
    gAsyncFlags.clear();
    gBufferBytes.clear();
    gLayoutBytes.clear();
    // The table goes live last, once it is filled and the stores behind it are empty.
    Kiv::Rasterizer::gBackendTable = table;
}

// The list is emptied too, so calls needed later must be copied out first. Recorders that nest
// must end in reverse order, or an outdated table would be put back.
RecordingBackend::~RecordingBackend()
{
    Kiv::Rasterizer::gBackendTable = mSaved;
    gCalls.clear();
}

// This is the live list: it grows with further calls, which can invalidate references to its
// elements.
std::vector<BackendCall>& RecordingBackend::calls() { return gCalls; }
void RecordingBackend::clear() { gCalls.clear(); }
const std::vector<uint8_t>& RecordingBackend::lastTextureBytes() const { return gLastBytes; }

// Answers copies in call order, matching the whole name. They stay usable after clear() or further
// recording.
std::vector<BackendCall> RecordingBackend::callsNamed(const std::string& name) const
{
    std::vector<BackendCall> named;
    for (const BackendCall& call : gCalls) {
        if (call.mName == name)
            named.push_back(call);
    }
    return named;
}

// Holds until it is changed again or another recorder is constructed, which sets it back to true.
void RecordingBackend::setFeaturesSupported(bool supported) { gbFeatures = supported; }

const std::vector<uint8_t>& RecordingBackend::asyncFlags() const { return gAsyncFlags; }

// Null means the buffer was never created or has been released; a buffer of length 0 answers an
// empty vector instead. The pointer stays good while other buffers come and go.
const std::vector<uint8_t>* RecordingBackend::bufferBytes(const Kiv::Rasterizer::Buffer* buffer) const
{
    auto found = gBufferBytes.find(buffer);
    return found == gBufferBytes.end() ? nullptr : &found->second;
}

const Kiv::Rasterizer::PassDescription& RecordingBackend::lastPass() const { return gLastPass; }

// The index must be 0, 1 or 2; unlike the table's entry, this one does not check it.
Texture* builtinTexture(uint32_t index) { return &gBuiltins[index]; }

} // namespace Kiv::Testing
