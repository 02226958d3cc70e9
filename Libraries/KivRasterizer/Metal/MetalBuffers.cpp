/*
 * Implements the back end's buffers, index buffers and vertex layouts on Metal and enters them
 * into the function table through which the renderer calls them. A layout packs its streams and
 * attributes into a few bit fields, which the helpers here write and read. It is filled in a fixed
 * order: reset with the vertex count, then add buffers, then add the attributes that refer to
 * them. Binding a layout sends nothing to an encoder; it records the choice per vertex slot in the
 * shared draw state and marks that state as changed.
 */
#include "KivRasterizer/Metal/MetalBuffers.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MetalDevice.h"

#include <vector>

namespace Kiv::Rasterizer {

namespace {

// Resource options the back end asks for.
constexpr uint32_t kStoragePrivate = 32;
constexpr uint32_t kCpuCacheWriteCombined = 1;
// Compared as a whole value, not bit by bit. It contains the vertex bit 4, so a write-combined
// stream can also be drawn from.
constexpr uint32_t kUsageWriteCombined = 6;
// Usage bit of a buffer drawn from as vertex buffer.
constexpr uint32_t kUsageVertexBit = 4;

// Given bytes, Metal copies them into the new buffer, so the caller's memory may go as soon as
// this returns. Null without a device.
std::shared_ptr<Kiv::Platform::MTLBuffer> newBuffer(const void* bytes, uint32_t length, uint32_t options)
{
    Kiv::Platform::MTLDevice* metal = metalDevice();
    if (!metal)
        return nullptr;
    return bytes ? metal->newBufferWithBytes(bytes, length, options) : metal->newBufferWithLength(length, options);
}

void bufferConstruct(Buffer* buffer)
{
    buffer->mpBuffer.reset();
    buffer->mFlags = 0;
    buffer->mLength = 0;
}

void bufferRelease(Buffer* buffer) { buffer->mpBuffer.reset(); }

void bufferDestroy(Buffer* buffer)
{
    if (buffer)
        bufferRelease(buffer);
}

bool bufferCreate(Buffer* buffer, uint32_t length, uint32_t flags, const void* bytes)
{
    buffer->mFlags = flags;
    buffer->mLength = length;
    // Private storage cannot be reached by the CPU, so it is chosen when there is nothing to copy
    // and neither flag bit 1 nor 4 is set. Flags 2 without bytes give a private buffer, flags 6 a
    // shared one.
    const bool shared = bytes || (flags & 1u) || (flags & 4u);
    buffer->mpBuffer = newBuffer(bytes, length, shared ? Kiv::Platform::kMTLResourceStorageModeShared : kStoragePrivate);
    return buffer->mpBuffer != nullptr;
}

void bufferNothing(Buffer*) {}

void* bufferContents(Buffer* buffer) { return buffer->mpBuffer ? buffer->mpBuffer->contents() : nullptr; }

void indexConstruct(IndexBuffer* buffer)
{
    buffer->mpBuffer.reset();
    buffer->mKind = 0;
}

void indexDestroy(IndexBuffer* buffer) { buffer->mpBuffer.reset(); }

void indexReset(IndexBuffer* buffer)
{
    buffer->mpBuffer.reset();
    buffer->mKind = kIndex16;
}

bool indexCreate(IndexBuffer* buffer, const void* indexes, uint32_t count, uint32_t kind)
{
    // Metal draws with 16-bit or 32-bit indices and has no 8-bit type, so narrow ones are widened
    // here. The vector must outlive the newBuffer call below, hence its place outside the block.
    std::vector<uint16_t> widened;
    if (kind == kIndex8) {
        const uint8_t* narrow = static_cast<const uint8_t*>(indexes);
        widened.resize(count);
        for (uint32_t i = 0; i < count && narrow; ++i)
            widened[i] = narrow[i];
        indexes = widened.data();
        kind = kIndex16;
    }
    buffer->mKind = kind;
    // The size follows the kind after widening: 300 narrow indices take 600 bytes.
    const uint32_t bytes = count * (kind == kIndex32 ? 4u : 2u);
    buffer->mpBuffer = indexes && count ? newBuffer(indexes, bytes, Kiv::Platform::kMTLResourceStorageModeShared) : nullptr;
    return buffer->mpBuffer != nullptr;
}

uint32_t attributeBuffer(const VertexLayout* layout, uint32_t slot) { return layout->mAttributes[slot][1] >> 6; }

bool attributePresent(const VertexLayout* layout, uint32_t slot)
{
    return slot < kMaxVertexAttributes && (layout->mPresent & (1u << slot)) != 0;
}

// mCounts holds the number of buffers in its upper four bits and the number of attributes in its
// lower four.
uint32_t bufferCount(const VertexLayout* layout) { return layout->mCounts >> 4; }

void layoutConstruct(VertexLayout* layout)
{
    for (auto& attribute : layout->mAttributes)
        attribute[0] = attribute[1] = 0;
    for (VertexLayout::Stream& stream : layout->mBuffers) {
        stream.mpBuffer.reset();
        stream.mLengthStride = 0;
        stream.mMaskUsage = 0;
    }
    layout->mVertexCount = 0;
    layout->mPresent = 0;
    layout->mCounts = 0;
}

// Drops the GPU buffers and zeroes the vertex count, which layoutDestroy reads as already
// released. The attribute description stays until a reset or construct.
void layoutRelease(VertexLayout* layout)
{
    for (VertexLayout::Stream& stream : layout->mBuffers)
        stream.mpBuffer.reset();
    layout->mVertexCount = 0;
}

void layoutDestroy(VertexLayout* layout)
{
    if (layout->mVertexCount != 0)
        layoutRelease(layout);
}

// Starts a new description without touching the streams; the old buffers stay until
// layoutAddBuffer replaces them from index 0 on.
void layoutReset(VertexLayout* layout, uint32_t vertexCount)
{
    layout->mVertexCount = vertexCount;
    layout->mPresent = 0;
    layout->mCounts = 0;
}

// Answers the stream's index, which layoutAddAttribute takes as its buffer, or -1 when the layout
// is full. An index does not tell that the GPU buffer was made; the stream's mpBuffer does.
int32_t layoutAddBuffer(VertexLayout* layout, const void* bytes, uint32_t length, uint32_t usage, uint32_t stride)
{
    const uint32_t index = bufferCount(layout);
    if (index >= kMaxLayoutBuffers) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: a vertex layout holds three buffers; a fourth is refused");
        return -1;
    }
    VertexLayout::Stream& stream = layout->mBuffers[index];
    stream.mpBuffer = newBuffer(bytes, length, usage == kUsageWriteCombined ? kCpuCacheWriteCombined : 0);
    // Length in the lower 24 bits, stride in the upper 8: 4096 bytes with stride 32 become
    // 0x20001000. The length must therefore stay below 16 MiB and the stride below 256.
    stream.mLengthStride = (length & 0xffffffu) | (stride << 24);
    // Usage goes into the top four bits, and the slot mask below it is cleared. A buffer must
    // therefore be added before its attributes, or their bits are lost.
    stream.mMaskUsage = uint16_t((usage & 15u) << 12);
    // With one buffer and three attributes, 0x13 becomes 0x23.
    layout->mCounts = uint8_t((layout->mCounts & 0x0f) | ((index + 1) << 4));
    return int32_t(index);
}

void layoutAddAttribute(VertexLayout* layout, uint32_t slot, uint32_t buffer, uint32_t type, uint32_t count,
                        uint32_t offset, bool addToStride)
{
    if (slot >= kMaxVertexAttributes || buffer >= kMaxLayoutBuffers || type > kAttributeUShortNormalized || count == 0
        || count > 4) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: vertex attribute %u (buffer %u, type %u, count %u) is refused", slot,
                buffer, type, count);
        return;
    }
    VertexLayout::Stream& stream = layout->mBuffers[buffer];
    stream.mMaskUsage = uint16_t(stream.mMaskUsage | (1u << slot));
    layout->mPresent = uint16_t(layout->mPresent | (1u << slot));
    // Lets a caller pass stride 0 to layoutAddBuffer and have it grow with the attributes: three
    // floats and then two halves give 12 + 4 = 16.
    if (addToStride) {
        const uint32_t stride = ((stream.mLengthStride >> 24) + attributeSize(type, count)) & 0xffu;
        stream.mLengthStride = (stream.mLengthStride & 0xffffffu) | (stride << 24);
    }
    // The offset is kept in one byte, so it must be below 256.
    layout->mAttributes[slot][0] = uint8_t(offset);
    // Type in bits 0 to 2, component count in bits 3 to 5, buffer in bits 6 and 7: count 3 in
    // buffer 1 gives 0x58 plus the type. attributeBuffer shifts the same byte right by 6 to get
    // the buffer back.
    layout->mAttributes[slot][1] = uint8_t(type | (count << 3) | (buffer << 6));
    const uint32_t attributes = ((layout->mCounts & 0x0fu) + 1) & 0x0fu;
    layout->mCounts = uint8_t((layout->mCounts & 0xf0) | attributes);
}

void layoutNothing(VertexLayout*) {}

void* layoutBufferContents(VertexLayout* layout, uint32_t buffer)
{
    if (buffer >= kMaxLayoutBuffers || !layout->mBuffers[buffer].mpBuffer)
        return nullptr;
    return layout->mBuffers[buffer].mpBuffer->contents();
}

void* layoutAttributePointer(VertexLayout* layout, uint32_t slot)
{
    if (!attributePresent(layout, slot))
        return nullptr;
    // Points at the first vertex's value; the caller steps on by layoutAttributeStride.
    uint8_t* base = static_cast<uint8_t*>(layoutBufferContents(layout, attributeBuffer(layout, slot)));
    return base ? base + layout->mAttributes[slot][0] : nullptr;
}

uint32_t layoutAttributeStride(const VertexLayout* layout, uint32_t slot)
{
    if (slot >= kMaxVertexAttributes)
        return 0;
    return layoutStride(*layout, attributeBuffer(layout, slot));
}

uint32_t layoutVertexCount(const VertexLayout* layout) { return layout->mVertexCount; }

// Rewrites the vertex slots of the draw state, leaving those in untouchedMask as they are. A null
// layout clears the others. The state keeps the layout's pointer, so the layout has to live for as
// long as it is bound.
void bindVertexLayout(const VertexLayout* layout, uint32_t attributeMask, uint32_t untouchedMask)
{
    // With 0111 asked for, 0101 present and 0001 untouched, 0100 remains: slot 2 is bound, slot 1
    // cleared and slot 0 left alone.
    uint32_t wanted = attributeMask & (layout ? layout->mPresent : 0u) & ~untouchedMask;
    for (uint32_t b = 0; layout && b < bufferCount(layout); ++b) {
        const uint32_t usage = layout->mBuffers[b].mMaskUsage >> 12;
        // A stream without the vertex usage bit cannot feed the vertex stage, so its slots are
        // taken out and cleared below.
        if (!(usage & kUsageVertexBit))
            wanted &= ~uint32_t(layout->mBuffers[b].mMaskUsage & 0x0fffu);
    }
    DrawState& state = getDrawState();
    for (uint32_t slot = 0; slot < kVertexSlotCount; ++slot) {
        if (untouchedMask & (1u << slot))
            continue;
        VertexBinding& binding = state.mBindings[slot];
        if (wanted & (1u << slot)) {
            binding.mpLayout = layout;
            binding.mBuffer = attributeBuffer(layout, slot);
        } else {
            binding.mpLayout = nullptr;
            binding.mBuffer = 0;
        }
        binding.mBufferSlot = -1;
    }
    // A Metal pipeline state includes the vertex descriptor, so another layout can need another
    // pipeline.
    state.mbPipelineDirty = true;
    state.mbBindingsChanged = true;
}

} // namespace

// Bytes of one attribute, 0 for a combination that is not supported. Three floats take 12 and two
// halves 4, while a single byte or 16-bit component gives 0 and so adds nothing to a stride.
uint32_t attributeSize(uint32_t type, uint32_t count)
{
    if (count == 0 || count > 4)
        return 0;
    switch (type) {
    case kAttributeUByte:
    case kAttributeUByteNormalized:
        return count == 1 ? 0 : count;
    case kAttributeUShort:
    case kAttributeHalf:
    case kAttributeUShortNormalized:
        return count == 1 ? 0 : 2 * count;
    case kAttributeUInt:
    case kAttributeFloat:
        return 4 * count;
    default:
        return 0;
    }
}

uint32_t layoutStride(const VertexLayout& layout, uint32_t buffer)
{
    return buffer < kMaxLayoutBuffers ? layout.mBuffers[buffer].mLengthStride >> 24 : 0;
}

void bindMetalBuffers(BackendTable& table)
{
    table.mpBufferConstruct = &bufferConstruct;
    table.mpBufferDestroy = &bufferDestroy;
    table.mpBufferCreate = &bufferCreate;
    table.mpBufferRelease = &bufferRelease;
    // Locking has nothing to do here, since the contents pointer of a shared Metal buffer needs no
    // mapping step; the entries are filled so callers can call them regardless.
    table.mpBufferLock = &bufferNothing;
    table.mpBufferUnlock = &bufferNothing;
    table.mpBufferContents = &bufferContents;
    table.mpIndexBufferConstruct = &indexConstruct;
    table.mpIndexBufferDestroy = &indexDestroy;
    table.mpIndexBufferReset = &indexReset;
    table.mpIndexBufferCreate = &indexCreate;
    table.mpLayoutConstruct = &layoutConstruct;
    table.mpLayoutDestroy = &layoutDestroy;
    table.mpLayoutReset = &layoutReset;
    table.mpLayoutRelease = &layoutRelease;
    table.mpLayoutAddBuffer = &layoutAddBuffer;
    table.mpLayoutAddAttribute = &layoutAddAttribute;
    table.mpLayoutLock = &layoutNothing;
    table.mpLayoutUnlock = &layoutNothing;
    table.mpLayoutBufferContents = &layoutBufferContents;
    table.mpLayoutAttributePointer = &layoutAttributePointer;
    table.mpLayoutAttributeStride = &layoutAttributeStride;
    table.mpLayoutGetVertexCount = &layoutVertexCount;
    table.mpBindVertexLayout = &bindVertexLayout;
}

} // namespace Kiv::Rasterizer
