// A resource record (RSC0): the first byte picks one of the record readers,
// the rest is the record. It is decoded as the resource chain does
// (descrambled, inflated to its stated size), then the chosen reader steps
// through the payload record by record, kept inside it as the decoders keep
// their readers.
#include "FuzzSupport.h"

#include "KivBase/Memory/Memory.h"
#include "KivRTTI/Data/DecodeSlot.h"
#include "KivRTTI/Data/RecordReader.h"

#include <cstring>

using Kiv::DataMgr::DecodeSlot;
using Kiv::DataMgr::RecordReader;

namespace {

// A record in a decoded payload larger than any reader's biggest layout.
constexpr uint32_t kMaxDecoded = 16u << 20;

uint32_t readU32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// Part lengths from the payload's own bytes, each kept inside what is left.
class BoundedParts : public Kiv::DataMgr::RecordPartVisitor {
public:
    explicit BoundedParts(const uint8_t* end) : mpEnd(end) {}
    uint32_t part1(const uint8_t* part) override { return length(part); }
    uint32_t part2(const uint8_t* part) override { return length(part); }
    uint32_t part3(const uint8_t* part) override { return length(part); }
    uint32_t part4(const uint8_t* part) override { return length(part); }
    uint32_t part5(const uint8_t* part) override { return length(part); }

private:
    uint32_t length(const uint8_t* part) const
    {
        const size_t left = part < mpEnd ? size_t(mpEnd - part) : 0;
        if (left < 1)
            return 0;
        return uint32_t(part[0] % (left + 1));
    }
    const uint8_t* mpEnd;
};

// The bytes one step of the reader takes at `at`, or 0 when the record does
// not fit in `left` bytes (the step is then not taken).
size_t step(uint8_t reader, const uint8_t* at, size_t left)
{
    uint8_t bytes[4];
    uint32_t words[256];
    uint64_t pointers[8];
    uint8_t block[RecordReader::kLargeBlockSize];
    uint32_t value;
    const uint8_t* name;
    switch (reader % 13) {
    case 0:
        return left >= RecordReader::kStreamHeaderSize ? RecordReader::copyStreamHeader(at, block) : 0;
    case 1:
        return left >= 8 ? RecordReader::readPackedEntry(at, &bytes[0], &bytes[1], &bytes[2], &bytes[3], &value) : 0;
    case 2: {
        if (left < 35)
            return 0;
        uint32_t count;
        return RecordReader::readIndexHeader(at, &bytes[0], &bytes[1], block, &value, &count, &bytes[2]);
    }
    case 3: {
        if (left < 9)
            return 0;
        uint32_t second;
        return RecordReader::readIndexRange(at, &bytes[0], &value, &second);
    }
    case 4:
        if (left < 2 || left < 2 + 4 * size_t(at[1]) + 4)
            return 0;
        return RecordReader::readWordList(at, &bytes[0], &bytes[1], words, &value);
    case 5:
        if (left < 40)
            return 0;
        return RecordReader::readNamedEntry(at, &name, &bytes[0], &bytes[1], &bytes[2], &bytes[3], &value);
    case 6:
        if (left < 1027)
            return 0;
        return RecordReader::readLargeBlock(at, block, &bytes[0], &bytes[1], &bytes[2], &bytes[3]);
    case 7:
        return left >= 35 ? RecordReader::readShortNamedEntry(at, &bytes[0], &bytes[1], &name) : 0;
    case 8:
        return left >= 1 ? RecordReader::readByte(at, &bytes[0]) : 0;
    case 9: {
        if (left < 12 || left < 12 + 8 * size_t(readU32(at + 8) >> 16))
            return 0;
        uint64_t head;
        return size_t(RecordReader::readPointerTable(at, &head, &value, pointers, 8) - at);
    }
    case 10:
        return left >= 40 ? size_t(RecordReader::copyFiveWords(at, block) - at) : 0;
    case 11: {
        if (left < 28 || left < 28 + 12 * size_t(readU32(at + 24)))
            return 0;
        uint32_t fields[RecordReader::kImageFieldCount];
        return RecordReader::readImageHeader(at, fields);
    }
    default: {
        if (left < 4)
            return 0;
        BoundedParts parts(at + left);
        RecordReader::walkFiveParts(at, parts);
        return 4;
    }
    }
}

void walk(uint8_t reader, const uint8_t* payload, size_t size)
{
    size_t offset = 0;
    while (offset < size) {
        const size_t taken = step(reader, payload + offset, size - offset);
        if (taken == 0)
            break;
        offset += taken;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 + sizeof(Kiv::DataMgr::ResourceHeader))
        return 0;
    const uint8_t reader = data[0];
    const uint8_t* record = data + 1;
    const size_t recordSize = size - 1;

    DecodeSlot slot{};
    std::memcpy(&slot.header, record, sizeof(slot.header));
    if (slot.header.decodedSize > kMaxDecoded || recordSize - sizeof(slot.header) < slot.header.storedSize)
        return 0;
    auto* source = static_cast<uint8_t*>(Kiv::Base::memAllocArray(recordSize));
    std::memcpy(source, record, recordSize);
    slot.source.address = source;
    slot.source.size = recordSize;
    slot.payload.address = source + sizeof(slot.header);
    slot.payload.size = slot.header.storedSize;
    slot.sourceKind = Kiv::DataMgr::kSourceHeap;
    if (Kiv::DataMgr::decodeSlot(slot)) {
        walk(reader, static_cast<const uint8_t*>(slot.output.address), slot.output.size);
        if (slot.outputOwned)
            Kiv::Base::memFreeArray(slot.output.address);
    }
    Kiv::DataMgr::releaseSlotSource(slot);
    return 0;
}
