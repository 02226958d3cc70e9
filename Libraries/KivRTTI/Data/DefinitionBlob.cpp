// Loading a DEF0 blob into a definition pool.
#include "KivRTTI/Data/DefinitionPool.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivRTTI/Data/Descramble.h"
#include "KivRTTI/Data/KeyTables.h"
#include "KivRTTI/Schema/StartupTypes.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

constexpr uint32_t tag(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t kTagImage = tag('I', 'N', 'S', 'T');
constexpr uint32_t kTagPatches = tag('P', 'T', 'C', 'H');
constexpr uint32_t kTagSymbol = tag('S', 'Y', 'M', 'B');

constexpr uint64_t kFirstChunkOffset = 4;
constexpr uint64_t kKeyChoiceOffset = 9;
constexpr uint64_t kChunkHeaderSize = 8;
// Patch chunk: header, u32 count, 4 bytes not read, then the patches.
constexpr uint64_t kPatchListOffset = 16;
constexpr uint64_t kPatchSize = 8;
// Symbol chunk: header, u32 object offset, u32 type hash, name; after the
// name's terminator an optional u32 key, under which the object is found
// besides its name (records the code looks up by a fixed id).
constexpr uint64_t kSymbolNameOffset = 16;

// Patches write full 64-bit pointers.
static_assert(sizeof(void*) == 8);

using Kiv::Base::readU32;

struct Chunk {
    const uint8_t* address;
    uint32_t size;
};

// The chunks a load uses, as found by one walk.
struct ChunkScan {
    Chunk image{nullptr, 0};
    Chunk patches{nullptr, 0};
    Chunk symbols[DefinitionPool::kMaxSymbols];
    uint32_t symbolCount = 0;
};

// Walks the chunks from `first`; stops at a chunk shorter than its header or
// one that does not end inside the blob.
void scanChunks(const uint8_t* blob, uint64_t size, uint64_t first, ChunkScan& scan)
{
    for (uint64_t at = first; at + kChunkHeaderSize <= size;) {
        const uint32_t chunkTag = readU32(blob + at);
        const uint32_t chunkSize = readU32(blob + at + 4);
        if (chunkSize < kChunkHeaderSize || chunkSize > size - at)
            break;
        const Chunk chunk{blob + at, chunkSize};
        if (chunkTag == kTagImage)
            scan.image = chunk;
        else if (chunkTag == kTagPatches)
            scan.patches = chunk;
        else if (chunkTag == kTagSymbol && scan.symbolCount < DefinitionPool::kMaxSymbols)
            scan.symbols[scan.symbolCount++] = chunk;
        at += chunkSize;
    }
}

// Makes the image's pointer fields absolute. Answers how many patches were
// skipped because their slot or target lies outside the image, or because
// the chunk holds fewer patches than it counts.
uint32_t applyPatches(const Chunk& patches, uint8_t* image, uint32_t imageSize)
{
    if (patches.size < kPatchListOffset)
        return 0;
    const uint32_t counted = readU32(patches.address + kChunkHeaderSize);
    const uint64_t held = (patches.size - kPatchListOffset) / kPatchSize;
    const uint64_t count = counted < held ? counted : held;
    uint32_t skipped = uint32_t(counted - count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* patch = patches.address + kPatchListOffset + i * kPatchSize;
        const uint32_t slot = readU32(patch);
        const uint32_t target = readU32(patch + 4);
        if (slot == 0 && target == 0)
            continue;
        if (uint64_t(slot) + sizeof(void*) > imageSize || target >= imageSize) {
            ++skipped;
            continue;
        }
        uint8_t* pointer = image + target;
        std::memcpy(image + slot, &pointer, sizeof pointer);
    }
    return skipped;
}

// A named list: a null-terminated array of pointers to records ("T**").
bool isList(const Kiv::RTTI::TypeInfo* type)
{
    const Kiv::RTTI::TypeInfo* pointee = Kiv::RTTI::TypeInfo::asPointer(type) ? type->pointee() : nullptr;
    return Kiv::RTTI::TypeInfo::asPointer(pointee) != nullptr;
}

} // namespace

bool DefinitionPool::loadBlob(const void* blobAddress, uint64_t size)
{
    Kiv::RTTI::registerStartupTypes();

    const auto* blob = static_cast<const uint8_t*>(blobAddress);
    if (!blob || size < kFirstChunkOffset + 4) {
        KIV_LOG(Kiv::Base::kLogWarning, "Definition blob of %llu bytes has no chunk offset",
                static_cast<unsigned long long>(size));
        return false;
    }
    const uint64_t first = readU32(blob + kFirstChunkOffset);
    if (first < 8 || first >= size || size - first < kChunkHeaderSize || readU32(blob + first + 4) > size - first) {
        KIV_LOG(Kiv::Base::kLogWarning, "Definition blob of %llu bytes has its first chunk out of range at %llu",
                static_cast<unsigned long long>(size), static_cast<unsigned long long>(first));
        return false;
    }

    ChunkScan scan;
    scanChunks(blob, size, first, scan);
    if (!scan.image.address || !scan.patches.address) {
        KIV_LOG(Kiv::Base::kLogWarning, "Definition blob without %s chunk loads nothing",
                scan.image.address ? "a PTCH" : "an INST");
        return false;
    }

    const uint32_t imageSize = scan.image.size - uint32_t(kChunkHeaderSize);
    auto* image = static_cast<uint8_t*>(allocate(imageSize, 16));
    if (!image) {
        KIV_LOG(Kiv::Base::kLogWarning, "Definition pool has no room for an image of %u bytes (%u of %u used)",
                imageSize, mUsed, mCapacity);
        return false;
    }
    if (imageSize > 0)
        std::memcpy(image, scan.image.address + kChunkHeaderSize, imageSize);

    const uint8_t keyChoice = blob[kKeyChoiceOffset];
    if (keyChoice >= 1 && keyChoice <= 15)
        Kiv::DataMgr::descramble(image, imageSize, Kiv::DataMgr::BlobKeyTable[keyChoice], imageSize);

    const uint32_t badPatches = applyPatches(scan.patches, image, imageSize);

    uint32_t badSymbols = 0;
    for (uint32_t i = 0; i < scan.symbolCount; ++i) {
        const Chunk& symbol = scan.symbols[i];
        const char* name = reinterpret_cast<const char*>(symbol.address + kSymbolNameOffset);
        const void* terminator =
            symbol.size > kSymbolNameOffset ? std::memchr(name, 0, symbol.size - kSymbolNameOffset) : nullptr;
        if (!terminator) {
            ++badSymbols;
            continue;
        }
        const uint32_t objectOffset = readU32(symbol.address + kChunkHeaderSize);
        if (objectOffset >= imageSize) {
            ++badSymbols;
            continue;
        }
        const Kiv::RTTI::TypeInfo* type = Kiv::RTTI::findType(readU32(symbol.address + kChunkHeaderSize + 4));
        // The whole object must lie inside the image, not only its first byte.
        if (type && uint64_t(objectOffset) + type->size() > imageSize) {
            ++badSymbols;
            continue;
        }
        if (!type)
            continue;
        // A list another blob already registered gathers this blob's entries
        // after its own: documents each add to one list.
        if (isList(type) &&
            gatherList(Kiv::Base::hashFnv1a(name), type, image + objectOffset, imageSize - objectOffset))
            continue;
        registerSymbol(name, image + objectOffset, type);
        const uint64_t keyAt = uint64_t(static_cast<const uint8_t*>(terminator) + 1 - symbol.address);
        if (keyAt + 4 <= symbol.size)
            registerSymbolHash(readU32(symbol.address + keyAt), image + objectOffset, type);
    }

    if (badPatches || badSymbols)
        KIV_LOG(Kiv::Base::kLogWarning, "Definition blob: skipped %u patches and %u symbols outside its %u-byte image",
                badPatches, badSymbols, imageSize);
    return true;
}

} // namespace Kiv::Gameplay
