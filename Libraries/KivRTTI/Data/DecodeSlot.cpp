/*
 * Turns a stored resource record into the bytes its readers use, working on a single DecodeSlot.
 * decodeSlot() first checks that the source can hold the record, then descrambles, then inflates,
 * the last two only if the header asks for them. Ownership moves along the way: a read-only source
 * is swapped for a heap copy before descrambling, and a compressed record ends with an output
 * buffer of its own and no source. An uncompressed record's output points into the source, so
 * there the source has to outlive the output.
 */
#include "KivRTTI/Data/DecodeSlot.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Zip/Zip.h"
#include "KivRTTI/Data/Descramble.h"
#include "KivVFS/FileSystem.h"

#include <cstring>
#include <sys/mman.h>

namespace Kiv::DataMgr {

namespace {

constexpr uint64_t kHeaderSize = sizeof(ResourceHeader);

// Forgets the output without freeing it, so an owned buffer must be given back before the slot is
// decoded again.
void clearOutput(DecodeSlot& slot)
{
    slot.output.address = nullptr;
    slot.output.size = 0;
    slot.outputOwned = false;
}

// The payload's stored bytes lie inside a source that also holds the header.
bool sourceHoldsRecord(const DecodeSlot& slot)
{
    const uint64_t stored = slot.header.storedSize;
    if (!slot.source.address || !slot.payload.address || slot.source.size < kHeaderSize + stored)
        return false;
    const uintptr_t source = reinterpret_cast<uintptr_t>(slot.source.address);
    const uintptr_t payload = reinterpret_cast<uintptr_t>(slot.payload.address);
    if (payload < source)
        return false;
    const uint64_t payloadOffset = payload - source;
    // The space left is found by subtraction, so no sum can wrap. With a source of 100 bytes and
    // 60 stored, offset 40 leaves 60 and passes, while 41 leaves 59 and fails.
    return payloadOffset <= slot.source.size && slot.source.size - payloadOffset >= stored;
}

// Replaces a read-only source by a heap copy of it up to the payload's end,
// so the payload can be descrambled in place.
bool makeSourceWritable(DecodeSlot& slot)
{
    if (slot.sourceKind != kSourceMapped && slot.sourceKind != kSourceFile)
        return true;
    const auto* source = static_cast<const uint8_t*>(slot.source.address);
    // Taken before the release below, which clears the payload pointer. Bytes after the payload
    // are not copied: offset 64 with 200 stored bytes gives a copy of 264.
    const uint64_t payloadOffset = uint64_t(slot.payload.address - source);
    const uint64_t length = payloadOffset + slot.header.storedSize;
    auto* copy = static_cast<uint8_t*>(Kiv::Base::memAllocArray(length ? length : 1));
    if (!copy)
        return false;
    std::memcpy(copy, source, length);
    const uint32_t payloadSize = slot.payload.size;
    // Comes only after the copy is filled; when the allocation fails, the old source is still in
    // place.
    releaseSlotSource(slot);
    slot.source.address = copy;
    slot.source.size = length;
    slot.sourceKind = kSourceHeap;
    slot.payload.address = copy + payloadOffset;
    slot.payload.size = payloadSize;
    return true;
}

} // namespace

bool decodeSlot(DecodeSlot& slot)
{
    clearOutput(slot);
    const ResourceHeader& header = slot.header;
    if (!sourceHoldsRecord(slot)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Resource record of %llu bytes cannot hold its header and %u stored bytes",
                static_cast<unsigned long long>(slot.source.size), header.storedSize);
        return false;
    }

    if (header.isScrambled()) {
        if (!makeSourceWritable(slot)) {
            KIV_LOG(Kiv::Base::kLogWarning, "No memory to copy a scrambled resource record of %u bytes",
                    header.storedSize);
            return false;
        }
        uint32_t keyWord;
        uint32_t seed;
        header.keyFor(keyWord, seed);
        // Changes the payload in place while the header still says scrambled, so a loaded record
        // is to be decoded once.
        descramble(slot.payload.address, header.storedSize, keyWord, seed);
    }

    if (!header.isCompressed()) {
        slot.output.address = slot.payload.address;
        slot.output.size = header.storedSize;
        return true;
    }

    const uint32_t decodedSize = header.decodedSize;
    // One byte at least, so an empty record still gets a buffer of its own.
    auto* decoded = static_cast<uint8_t*>(Kiv::Base::memAllocArray(decodedSize ? decodedSize : 1));
    if (!decoded) {
        KIV_LOG(Kiv::Base::kLogWarning, "No memory to inflate a resource record to %u bytes", decodedSize);
        return false;
    }
    // Goes in as the buffer's capacity and comes back as the bytes written: with a decoded size of
    // 100 and 80 written, the last 20 are zeroed and the output size is still 100.
    uint32_t inflated = decodedSize;
    if (!Kiv::Base::zUncompress(decoded, inflated, slot.payload.address, header.storedSize)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Resource record of %u stored bytes does not inflate to %u bytes",
                header.storedSize, decodedSize);
        Kiv::Base::memFreeArray(decoded);
        return false;
    }
    // The output keeps the header's size; a shorter stream leaves zeros.
    if (inflated < decodedSize)
        std::memset(decoded + inflated, 0, decodedSize - inflated);
    slot.output.address = decoded;
    slot.output.size = decodedSize;
    slot.outputOwned = true;
    releaseSlotSource(slot);
    return true;
}

void releaseSlotSource(DecodeSlot& slot)
{
    // A second call finds a null address and frees nothing.
    if (slot.source.address) {
        switch (slot.sourceKind) {
        case kSourceFile:
            Kiv::VFS::freeBuffer(slot.source.address);
            break;
        case kSourceMapped:
            ::munmap(slot.source.address, slot.source.size);
            break;
        case kSourceHeap:
            Kiv::Base::memFreeArray(slot.source.address);
            break;
        default:
            break;
        }
    }
    slot.source.address = nullptr;
    slot.source.size = 0;
    slot.sourceKind = kSourceNone;
    slot.payload.address = nullptr;
    slot.payload.size = 0;
}

} // namespace Kiv::DataMgr
