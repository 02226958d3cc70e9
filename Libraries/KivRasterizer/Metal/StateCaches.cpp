/*
 * Turns the current draw state into Metal pipeline, vertex descriptor and depth-stencil objects,
 * and caches them by packed key bytes so that equal state reuses one object. applyPipelineState
 * resolves the vertex descriptor first, packs its address with the state words, functions and
 * attachment formats into a key, and then finds or builds the pipeline. With async creation on, a
 * build reports to a mutex-guarded queue, and a later findPipelineState files the result into the
 * cache. The caches themselves have no lock and are touched by the calling thread alone. The pass
 * must be set up first, because the key and descriptor read the current render target.
 */
#include "KivRasterizer/Metal/StateCaches.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Platform/Metal/MTLDepthStencil.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"

#include <cstring>

namespace Kiv::Rasterizer {

using namespace Kiv::Platform;

// Returns the entry number for the key, or kNone. Hash matches are confirmed by comparing the key
// bytes, so two keys with one hash remain separate entries.
uint32_t StateCache::find(const uint8_t* key, uint32_t hash) const
{
    const uint32_t capacity = mIndex.capacity();
    // An index without storage would make the modulo below divide by zero.
    if (capacity == 0)
        return kNone;
    const Kiv::Base::HashPair* pairs = mIndex.pairs();
    uint32_t slot = hash % capacity;
    // A slot whose index is kNone ends the probe chain, and the step limit ends the walk when the
    // table is full.
    for (uint32_t step = 0; step < capacity && pairs[slot].index != kNone; ++step) {
        if (pairs[slot].key == hash) {
            const uint32_t entry = *static_cast<const uint32_t*>(mIndex.value(pairs[slot].index));
            if (std::memcmp(mEntries[entry].mKey, key, mKeyBytes) == 0)
                return entry;
        }
        // Probing runs downward and wraps from slot 0 to the last. With capacity 8 and hash 17 the
        // walk visits 1, 0, 7, 6 and so on.
        slot = slot == 0 ? capacity - 1 : slot - 1;
    }
    return kNone;
}

// Does not look for an existing equal key, so callers try find first. The object may be null,
// which findPipelineState uses to mark a build that has no result yet.
uint32_t StateCache::insert(const uint8_t* key, uint32_t hash, std::shared_ptr<void> object)
{
    Kiv::Base::HashPair* pair = mIndex.insertNew(hash);
    if (!pair)
        return kNone;
    // The entry's number is its position in mEntries, taken before the append. Entries are only
    // ever added at the end, so a number stays valid until empty().
    const uint32_t entry = uint32_t(mEntries.size());
    pair->index = mIndex.append(&entry);
    if (pair->index == kNone)
        return kNone;
    Entry& added = mEntries.emplace_back();
    // Keys can be shorter than the array; the rest is zeroed and never compared.
    std::memset(added.mKey, 0, sizeof added.mKey);
    std::memcpy(added.mKey, key, mKeyBytes);
    added.mpObject = std::move(object);
    return entry;
}

void StateCache::empty()
{
    mEntries.clear();
    mIndex.clear();
}

namespace {

// One finished build. The key travels with it because the cache entry is looked up again on
// filing; a null mpState means failure, with the reason in mError.
struct Completed {
    uint8_t mKey[kPipelineKeyBytes];
    std::shared_ptr<MTLRenderPipelineState> mpState;
    std::string mError;
};

// What background builds hand back, filed by the frame thread.
struct CompletionQueue {
    // Guards mDone, which completion callbacks append to and fileCompletions drains.
    std::mutex mMutex;
    std::vector<Completed> mDone;
};

StateCache gDepthStencils(kDepthStencilKeyBytes);
StateCache gPipelines(kPipelineKeyBytes);
StateCache gVertexDescriptors(kVertexKeyBytes);
// Callbacks hold this weakly, so replacing the queue is enough to disown builds still in flight.
std::shared_ptr<CompletionQueue> gpCompletions = std::make_shared<CompletionQueue>();
// A stack of nested requests. The innermost flag decides, and an empty stack means pipelines are
// built at once.
std::vector<uint8_t> gAsyncFlags;

class DevicePipelineCreator : public PipelineCreator {
public:
    std::shared_ptr<MTLRenderPipelineState> createNow(const MTLRenderPipelineDescriptor& descriptor,
                                                      std::string& error) override
    {
        MTLDevice* device = metalDevice();
        if (!device) {
            error = "no device";
            return nullptr;
        }
        MTLError failure;
        std::shared_ptr<MTLRenderPipelineState> state = device->newRenderPipelineStateWithDescriptor(descriptor, &failure);
        if (!state)
            error = failure.localizedDescription;
        return state;
    }
    void createLater(const MTLRenderPipelineDescriptor& descriptor, Done done) override
    {
        MTLDevice* device = metalDevice();
        // Here done runs before createLater returns, on the caller's own thread. The caller must
        // therefore not hold a lock that done takes; findPipelineState holds none at that point.
        if (!device) {
            done(nullptr, "no device");
            return;
        }
        device->newRenderPipelineStateWithDescriptor(
            descriptor, [done](std::shared_ptr<MTLRenderPipelineState> state, const MTLError* error) {
                // The error object is turned into a string inside the handler, so nothing refers
                // to it once the handler returns.
                done(std::move(state), error ? error->localizedDescription : std::string());
            });
    }
};

DevicePipelineCreator gDeviceCreator;
// Not owned. A creator installed through setPipelineCreator has to outlive its use here.
PipelineCreator* gpCreator = &gDeviceCreator;

void logPipelineFailure(const std::string& error)
{
    Kiv::Base::logMessage(Kiv::Base::kLogWarning, "Libraries/KivRasterizer/Metal/RasterizerMetal", __LINE__,
                          "Found an error building pipeline state: %s", error.c_str());
}

// Files the finished background builds into their pending entries.
void fileCompletions()
{
    // Swapping the list out keeps the lock short: hashing, lookup and logging run without it, and
    // callbacks can append meanwhile.
    std::vector<Completed> done;
    {
        std::lock_guard<std::mutex> lock(gpCompletions->mMutex);
        done.swap(gpCompletions->mDone);
    }
    for (Completed& item : done) {
        // The entry stays null after a failure, so the same key isn't built again until the caches
        // are emptied.
        if (!item.mpState) {
            logPipelineFailure(item.mError);
            continue;
        }
        const uint32_t hash = Kiv::Base::hashLookup2(item.mKey, kPipelineKeyBytes, kStateHashSeed);
        const uint32_t entry = gPipelines.find(item.mKey, hash);
        // A result whose key is no longer cached is dropped.
        if (entry != StateCache::kNone)
            gPipelines.object(entry) = std::move(item.mpState);
    }
}

MTLCompareFunction compareFunction(uint32_t value)
{
    // The order is that of the packed state, not Metal's: value 2 is less-equal here, while
    // Metal's own 2 is equal. Casting the number instead would pick the wrong test.
    static const MTLCompareFunction kTable[8] = {
        kMTLCompareFunctionNever,        kMTLCompareFunctionLess,    kMTLCompareFunctionLessEqual,
        kMTLCompareFunctionEqual,        kMTLCompareFunctionGreaterEqual, kMTLCompareFunctionGreater,
        kMTLCompareFunctionNotEqual,     kMTLCompareFunctionAlways,
    };
    // The mask keeps the index within the eight entries; 9 becomes 1, which is less.
    return kTable[value & 7];
}

MTLStencilOperation stencilOperation(uint32_t value)
{
    // This order differs from Metal's too: 4 is increment-wrap here but decrement-clamp in Metal.
    static const MTLStencilOperation kTable[8] = {
        kMTLStencilOperationKeep,          kMTLStencilOperationZero,          kMTLStencilOperationReplace,
        kMTLStencilOperationIncrementClamp, kMTLStencilOperationIncrementWrap, kMTLStencilOperationDecrementClamp,
        kMTLStencilOperationDecrementWrap, kMTLStencilOperationInvert,
    };
    return kTable[value & 7];
}

MTLBlendOperation blendOperation(uint32_t value)
{
    static const MTLBlendOperation kTable[5] = {kMTLBlendOperationAdd, kMTLBlendOperationSubtract,
                                                kMTLBlendOperationReverseSubtract, kMTLBlendOperationMin,
                                                kMTLBlendOperationMax};
    // Values from 5 up fall back to add.
    return value < 5 ? kTable[value] : kMTLBlendOperationAdd;
}

// The mask applies after the shift, so it is given unshifted: word 0xAB0 with shift 4 and mask 0xF
// yields 0xB.
uint32_t field(uint64_t word, uint64_t shift, uint64_t mask) { return uint32_t((word >> shift) & mask); }

MTLPixelFormat pixelFormatOf(const Texture* texture)
{
    // Invalid is how Metal marks an attachment as absent, so an empty slot needs no special case
    // in the descriptor.
    return texture && texture->mpTexture ? texture->mpTexture->pixelFormat() : kMTLPixelFormatInvalid;
}

// Runs only when the key isn't cached. Whatever it reads must be reflected in pipelineKey, or two
// different states would share the pipeline built for the first.
MTLRenderPipelineDescriptor pipelineDescriptor(std::shared_ptr<MTLVertexDescriptor> vertexDescriptor)
{
    const DrawState& state = getDrawState();
    const uint64_t word = state.mPipelineState[0];
    const uint64_t second = state.mPipelineState[1];
    MTLRenderPipelineDescriptor descriptor;
    descriptor.setSampleCount(1);
    descriptor.setAlphaToCoverageEnabled(false);
    descriptor.setAlphaToOneEnabled(false);
    const uint32_t sourceColor = field(word, kStateSourceColorShift, kStateFactorMask);
    const uint32_t destColor = field(word, kStateDestColorShift, kStateFactorMask);
    // One bit per colour attachment: a blendOff of 2 turns blending off for attachment 1 and
    // leaves the others to the factors.
    const uint32_t blendOff = field(second, kStateBlendOffShift, kStateAttachmentMask);
    const uint32_t writeOff = field(second, kStateWriteOffShift, kStateAttachmentMask);
    uint32_t writeMask = 0;
    if (word & kStateWriteRed)
        writeMask |= kMTLColorWriteMaskRed;
    if (word & kStateWriteGreen)
        writeMask |= kMTLColorWriteMaskGreen;
    if (word & kStateWriteBlue)
        writeMask |= kMTLColorWriteMaskBlue;
    if (word & kStateWriteAlpha)
        writeMask |= kMTLColorWriteMaskAlpha;
    const RenderTarget* target = getCurrentRenderTarget();
    for (uint32_t i = 0; i < kColorAttachmentCount; ++i) {
        MTLRenderPipelineColorAttachmentDescriptor& color = descriptor.colorAttachments[i];
        const Texture* texture = target ? target->mpColor[i] : nullptr;
        const MTLPixelFormat format = pixelFormatOf(texture);
        // Source times one plus destination times zero is just the source, so blending can stay
        // off for this pair.
        const bool opaque = sourceColor == kBlendOne && destColor == kBlendZero;
        color.setBlendingEnabled(!(blendOff & (1u << i)) && !opaque && format != kMTLPixelFormatInvalid);
        color.setSourceRGBBlendFactor(blendFactor(sourceColor));
        color.setDestinationRGBBlendFactor(blendFactor(destColor));
        color.setRgbBlendOperation(blendOperation(field(word, kStateColorOpShift, kStateOpMask)));
        color.setSourceAlphaBlendFactor(blendFactor(field(word, kStateSourceAlphaShift, kStateFactorMask)));
        color.setDestinationAlphaBlendFactor(blendFactor(field(word, kStateDestAlphaShift, kStateFactorMask)));
        color.setAlphaBlendOperation(blendOperation(field(word, kStateAlphaOpShift, kStateOpMask)));
        // The write mask built above is shared by the attachments; a set writeOff bit takes a
        // single attachment out of it.
        color.setWriteMask(writeOff & (1u << i) ? kMTLColorWriteMaskNone : writeMask);
        // Overrides the mask just set, since the mirror holds depth and not colour. It is written
        // in full or not at all, following the pipeline word's depth-write bit.
        if (int32_t(i) == state.mDepthMirror)
            color.setWriteMask(word & kStateDepthWrite ? kMTLColorWriteMaskAll : kMTLColorWriteMaskNone);
        color.setPixelFormat(format);
    }
    descriptor.setVertexDescriptor(std::move(vertexDescriptor));
    descriptor.setVertexFunction(state.mpVertexFunction);
    descriptor.setFragmentFunction(state.mpFragmentFunction);
    descriptor.setDepthAttachmentPixelFormat(pixelFormatOf(target ? target->mpDepth : nullptr));
    descriptor.setStencilAttachmentPixelFormat(pixelFormatOf(target ? target->mpStencil : nullptr));
    return descriptor;
}

// One byte for the pipeline key, with 0 standing for an absent attachment. pixelFormatOf applies
// the same test, so key and descriptor agree on which attachments exist.
uint8_t engineFormat(const Texture* texture) { return texture && texture->mpTexture ? uint8_t(texture->mFormat) : 0; }

void pushAsync(uint8_t flag) { gAsyncFlags.push_back(flag); }
void popAsync()
{
    // A pop without a matching push is ignored.
    if (!gAsyncFlags.empty())
        gAsyncFlags.pop_back();
}

} // namespace

MTLBlendFactor blendFactor(uint32_t value)
{
    // The order is the packed state's own: 2 is source alpha here, while Metal's 2 is source
    // colour. Values of 10 and up give zero.
    static const MTLBlendFactor kTable[10] = {
        kMTLBlendFactorZero,
        kMTLBlendFactorOne,
        kMTLBlendFactorSourceAlpha,
        kMTLBlendFactorOneMinusSourceAlpha,
        kMTLBlendFactorDestinationAlpha,
        kMTLBlendFactorOneMinusDestinationAlpha,
        kMTLBlendFactorSourceColor,
        kMTLBlendFactorOneMinusSourceColor,
        kMTLBlendFactorDestinationColor,
        kMTLBlendFactorOneMinusDestinationColor,
    };
    return value < 10 ? kTable[value] : kMTLBlendFactorZero;
}

void setPipelineCreator(PipelineCreator* creator) { gpCreator = creator ? creator : &gDeviceCreator; }
// After pushing 1 and then 0, creation is immediate until the 0 is popped.
bool asyncPipelineCreation() { return !gAsyncFlags.empty() && gAsyncFlags.back() != 0; }

// Returns the pipeline for the key, or null when its build is pending, has failed or could not be
// cached. build is called at most once, before this function returns, so it may capture the
// caller's locals by reference.
std::shared_ptr<MTLRenderPipelineState> findPipelineState(const uint8_t* key,
                                                          const std::function<MTLRenderPipelineDescriptor()>& build)
{
    // Filing comes first so that a background build finished since the last call is found by the
    // lookup below.
    fileCompletions();
    const uint32_t hash = Kiv::Base::hashLookup2(key, kPipelineKeyBytes, kStateHashSeed);
    const uint32_t found = gPipelines.find(key, hash);
    if (found != StateCache::kNone)
        return std::static_pointer_cast<MTLRenderPipelineState>(gPipelines.object(found));
    // The null entry goes in before the build. Later calls with this key find it and return null,
    // so they don't start a second build while the first is running.
    const uint32_t entry = gPipelines.insert(key, hash, nullptr);
    if (entry == StateCache::kNone)
        return nullptr;
    // Counts builds started, including those that fail.
    getDrawState().mCounts.mPipelinesBuilt++;
    const MTLRenderPipelineDescriptor descriptor = build();
    if (asyncPipelineCreation()) {
        Completed pending;
        std::memcpy(pending.mKey, key, kPipelineKeyBytes);
        // A weak reference lets a late callback notice that emptyStateCaches has replaced the
        // queue. The callback writes to the queue and never to gPipelines, because it may run on
        // another thread.
        std::weak_ptr<CompletionQueue> queue = gpCompletions;
        gpCreator->createLater(descriptor, [pending, queue](std::shared_ptr<MTLRenderPipelineState> state,
                                                            const std::string& error) mutable {
            std::shared_ptr<CompletionQueue> target = queue.lock();
            if (!target)
                return;
            pending.mpState = std::move(state);
            pending.mError = pending.mpState ? std::string() : error;
            // target keeps the queue alive until the append is done, even if gpCompletions is
            // replaced meanwhile.
            std::lock_guard<std::mutex> lock(target->mMutex);
            target->mDone.push_back(std::move(pending));
        });
        // The caller goes without a pipeline for now; a call made after the build completes picks
        // it up.
        return nullptr;
    }
    std::string error;
    std::shared_ptr<MTLRenderPipelineState> state = gpCreator->createNow(descriptor, error);
    if (!state) {
        logPipelineFailure(error);
        return nullptr;
    }
    gPipelines.object(entry) = state;
    return state;
}

// Maps a packed component type and count to Metal's format. A count outside 1 to 4 is invalid, and
// so is a single component of the 8-bit and 16-bit types; single 32-bit integers and floats are
// accepted.
uint32_t vertexFormatFor(uint32_t type, uint32_t count)
{
    if (count < 1 || count > 4)
        return kMTLVertexFormatInvalid;
    const uint32_t i = count - 1;
    switch (type) {
    case kAttributeUByte: {
        static const MTLVertexFormat kFormats[4] = {kMTLVertexFormatInvalid, kMTLVertexFormatUChar2,
                                                   kMTLVertexFormatUChar3, kMTLVertexFormatUChar4};
        return kFormats[i];
    }
    case kAttributeUShort: {
        static const MTLVertexFormat kFormats[4] = {kMTLVertexFormatInvalid, kMTLVertexFormatUShort2,
                                                   kMTLVertexFormatUShort3, kMTLVertexFormatUShort4};
        return kFormats[i];
    }
    case kAttributeUInt: {
        static const MTLVertexFormat kFormats[4] = {kMTLVertexFormatUInt, kMTLVertexFormatUInt2,
                                                   kMTLVertexFormatUInt3, kMTLVertexFormatUInt4};
        return kFormats[i];
    }
    case kAttributeHalf: {
        static const MTLVertexFormat kFormats[4] = {kMTLVertexFormatInvalid, kMTLVertexFormatHalf2,
                                                   kMTLVertexFormatHalf3, kMTLVertexFormatHalf4};
        return kFormats[i];
    }
    case kAttributeFloat: {
        static const MTLVertexFormat kFormats[4] = {kMTLVertexFormatFloat, kMTLVertexFormatFloat2,
                                                   kMTLVertexFormatFloat3, kMTLVertexFormatFloat4};
        return kFormats[i];
    }
    case kAttributeUByteNormalized: {
        static const MTLVertexFormat kFormats[4] = {kMTLVertexFormatInvalid, kMTLVertexFormatUChar2Normalized,
                                                   kMTLVertexFormatUChar3Normalized, kMTLVertexFormatUChar4Normalized};
        return kFormats[i];
    }
    case kAttributeUShortNormalized: {
        static const MTLVertexFormat kFormats[4] = {kMTLVertexFormatInvalid, kMTLVertexFormatUShort2Normalized,
                                                   kMTLVertexFormatUShort3Normalized,
                                                   kMTLVertexFormatUShort4Normalized};
        return kFormats[i];
    }
    default:
        return kMTLVertexFormatInvalid;
    }
}

std::shared_ptr<MTLVertexDescriptor> getVertexDescriptor()
{
    DrawState& state = getDrawState();
    // Slots are reassigned only after a binding change; otherwise the mBufferSlot values from the
    // last call still hold.
    if (state.mbBindingsChanged) {
        const VertexLayout* seenLayouts[kMaxLayoutBuffers] = {};
        uint32_t seenBuffers[kMaxLayoutBuffers] = {};
        uint32_t slots = 0;
        for (VertexBinding& binding : state.mBindings)
            binding.mBufferSlot = -1;
        for (VertexBinding& binding : state.mBindings) {
            if (!binding.mpLayout)
                continue;
            // Bindings with the same layout and buffer share a slot. For (A,0), (A,1), (A,0) the
            // slots are 0, 1, 0 and mVertexSlotCount is 2.
            for (uint32_t k = 0; k < slots; ++k) {
                if (seenLayouts[k] == binding.mpLayout && seenBuffers[k] == binding.mBuffer)
                    binding.mBufferSlot = int32_t(k);
            }
            // Once the slots run out, a further distinct pair keeps -1, and its attribute is left
            // out of both key and descriptor.
            if (binding.mBufferSlot < 0 && slots < kMaxLayoutBuffers) {
                seenLayouts[slots] = binding.mpLayout;
                seenBuffers[slots] = binding.mBuffer;
                binding.mBufferSlot = int32_t(slots++);
            }
        }
        state.mVertexSlotCount = slots;
        state.mbBindingsChanged = false;
    }
    // Starts as zeros so that unbound attributes add the same bytes each time and equal bindings
    // give equal keys.
    uint8_t key[kVertexKeyBytes] = {};
    uint32_t strides[kMaxLayoutBuffers] = {};
    for (uint32_t i = 0; i < kVertexSlotCount; ++i) {
        const VertexBinding& binding = state.mBindings[i];
        if (!binding.mpLayout || binding.mBufferSlot < 0)
            continue;
        key[2 * i] = binding.mpLayout->mAttributes[i][0];
        // The low six bits hold type and count, the top two the buffer slot. Type 4 with count 3
        // packs to 28, and slot 1 adds 64, giving 92.
        key[2 * i + 1] = uint8_t((binding.mpLayout->mAttributes[i][1] & 0x3f) | (binding.mBufferSlot << 6));
        // Attributes in one slot have the same layout and buffer, so repeated writes store the
        // same stride.
        strides[binding.mBufferSlot] = layoutStride(*binding.mpLayout, binding.mBuffer);
    }
    // Strides begin at byte 24, after the two bytes per attribute.
    for (uint32_t k = 0; k < kMaxLayoutBuffers; ++k)
        key[24 + k] = uint8_t(strides[k]);
    const uint32_t hash = Kiv::Base::hashLookup2(key, kVertexKeyBytes, kStateHashSeed);
    const uint32_t found = gVertexDescriptors.find(key, hash);
    if (found != StateCache::kNone)
        return std::static_pointer_cast<MTLVertexDescriptor>(gVertexDescriptors.object(found));
    auto descriptor = std::make_shared<MTLVertexDescriptor>();
    for (uint32_t i = 0; i < kVertexSlotCount; ++i) {
        const VertexBinding& binding = state.mBindings[i];
        if (!binding.mpLayout || binding.mBufferSlot < 0)
            continue;
        const uint8_t packed = binding.mpLayout->mAttributes[i][1];
        MTLVertexAttributeDescriptor& attribute = descriptor->attributes[i];
        // Undoes the packing: 28 gives type 4 from the low three bits and count 3 from the next
        // three.
        attribute.setFormat(MTLVertexFormat(vertexFormatFor(packed & 7u, (packed >> 3) & 7u)));
        attribute.setOffset(binding.mpLayout->mAttributes[i][0]);
        // Attributes and the layouts below use the same base index, so slot k refers to one buffer
        // index in both.
        attribute.setBufferIndex(kFirstVertexLayoutIndex + uint32_t(binding.mBufferSlot));
    }
    for (uint32_t k = 0; k < state.mVertexSlotCount; ++k) {
        MTLVertexBufferLayoutDescriptor& layout = descriptor->layouts[kFirstVertexLayoutIndex + k];
        layout.setStride(strides[k]);
        layout.setStepFunction(kMTLVertexStepFunctionPerVertex);
        layout.setStepRate(1);
    }
    gVertexDescriptors.insert(key, hash, descriptor);
    return descriptor;
}

// Packs what decides a pipeline: state words at 0, fragment and vertex function addresses at 16,
// descriptor address at 32, colour formats at 40 to 45, depth at 46 and stencil at 47. The copies
// of 16 and 8 bytes rely on 64-bit pointers.
void pipelineKey(uint8_t* key, const MTLVertexDescriptor* descriptor)
{
    const DrawState& state = getDrawState();
    std::memset(key, 0, kPipelineKeyBytes);
    std::memcpy(key, state.mPipelineState, 16);
    const void* functions[2] = {state.mpFragmentFunction.get(), state.mpVertexFunction.get()};
    std::memcpy(key + 16, functions, 16);
    // The address can stand for the contents because getVertexDescriptor returns the same cached
    // object for equal bindings.
    std::memcpy(key + 32, &descriptor, 8);
    const RenderTarget* target = getCurrentRenderTarget();
    // Without a target the format bytes stay zero, as if no attachment existed.
    if (!target)
        return;
    for (uint32_t i = 0; i < kColorAttachmentCount; ++i)
        key[40 + i] = engineFormat(target->mpColor[i]);
    key[46] = engineFormat(target->mpDepth);
    key[47] = engineFormat(target->mpStencil);
}

// Returns false when no pipeline is available yet, so the caller can't draw with this state. A
// null encoder is allowed: the pipeline is still resolved and counted, just not set.
bool applyPipelineState(MTLRenderCommandEncoder* encoder)
{
    std::shared_ptr<MTLVertexDescriptor> vertexDescriptor = getVertexDescriptor();
    // A program reading no attributes takes no descriptor.
    const bool anyBound = getDrawState().mVertexSlotCount > 0;
    uint8_t key[kPipelineKeyBytes];
    pipelineKey(key, anyBound ? vertexDescriptor.get() : nullptr);
    std::shared_ptr<MTLRenderPipelineState> state = findPipelineState(
        key, [&] { return pipelineDescriptor(anyBound ? vertexDescriptor : nullptr); });
    if (!state)
        return false;
    if (encoder)
        encoder->setRenderPipelineState(state);
    getDrawState().mCounts.mPipelineSets++;
    return true;
}

uint64_t depthStencilKey()
{
    const DrawState& state = getDrawState();
    // Folds both state words into one number: words 2 and 5 give 62 + 5 + 16337 = 16404.
    return state.mDepthStencilState[0] * 31u + state.mDepthStencilState[1] + 16337u;
}

void applyDepthStencilState(MTLRenderCommandEncoder* encoder)
{
    DrawState& state = getDrawState();
    const uint64_t word = state.mDepthStencilState[0];
    const uint64_t value = depthStencilKey();
    uint8_t key[kDepthStencilKeyBytes];
    std::memcpy(key, &value, sizeof key);
    const uint32_t hash = Kiv::Base::hashLookup2(key, kDepthStencilKeyBytes, kStateHashSeed);
    uint32_t entry = gDepthStencils.find(key, hash);
    if (entry == StateCache::kNone) {
        MTLStencilDescriptor stencil;
        stencil.setStencilCompareFunction(compareFunction(field(word, kStateStencilCompareShift, kStateCompareMask)));
        stencil.setStencilFailureOperation(stencilOperation(field(word, kStateStencilFailShift, kStateOpMask)));
        stencil.setDepthFailureOperation(stencilOperation(field(word, kStateDepthFailShift, kStateOpMask)));
        // Stencil contents change only through the two failure operations; a fragment passing both
        // tests leaves them alone. Front and back faces get the same settings.
        stencil.setDepthStencilPassOperation(kMTLStencilOperationKeep);
        stencil.setReadMask(255);
        stencil.setWriteMask(255);
        MTLDepthStencilDescriptor descriptor;
        descriptor.setDepthCompareFunction(compareFunction(field(word, kStateDepthCompareShift, kStateCompareMask)));
        descriptor.setDepthWriteEnabled((word & kStateDepthWrite) != 0);
        descriptor.setFrontFaceStencil(stencil);
        descriptor.setBackFaceStencil(stencil);
        MTLDevice* device = metalDevice();
        std::shared_ptr<MTLDepthStencilState> made =
            device ? device->newDepthStencilStateWithDescriptor(descriptor)
                   : std::make_shared<MTLDepthStencilState>(descriptor);
        entry = gDepthStencils.insert(key, hash, made);
    }
    // Metal keeps the reference value on the encoder and not in the state object, so it is set on
    // each call, also when the object came from the cache.
    const uint32_t reference = field(word, kStateStencilRefShift, kStateStencilRefMask);
    if (encoder && entry != StateCache::kNone) {
        encoder->setDepthStencilState(std::static_pointer_cast<MTLDepthStencilState>(gDepthStencils.object(entry)));
        encoder->setStencilReferenceValue(reference);
    }
    // The counters advance even without an encoder, so they record requests and not encoder calls.
    state.mCounts.mDepthStencilSets++;
    state.mCounts.mStencilReferenceSets++;
    state.mCounts.mLastStencilReference = reference;
}

StateCache& depthStencilCache() { return gDepthStencils; }
StateCache& pipelineCache() { return gPipelines; }
StateCache& vertexDescriptorCache() { return gVertexDescriptors; }

void emptyStateCaches()
{
    {
        std::lock_guard<std::mutex> lock(gpCompletions->mMutex);
        gpCompletions->mDone.clear();
    }
    // Builds still running hand their results to a queue nobody files.
    gpCompletions = std::make_shared<CompletionQueue>();
    // Pipelines and vertex descriptors go together: pipeline keys hold descriptor addresses, and a
    // new descriptor could land on a freed address and match an old pipeline.
    gDepthStencils.empty();
    gPipelines.empty();
    gVertexDescriptors.empty();
}

// Only the async flag stack goes through the table; the other functions of the caches are called
// directly.
void bindMetalStateCaches(BackendTable& table)
{
    table.mpPushAsyncPipelineCreation = &pushAsync;
    table.mpPopAsyncPipelineCreation = &popAsync;
}

} // namespace Kiv::Rasterizer
