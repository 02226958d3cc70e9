#include "KivRTTI/Data/RecordReader.h"

#include <cstring>

namespace Kiv::DataMgr {

namespace {

template <typename T>
T readAt(const uint8_t* record, uint32_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

template <typename T>
void put(T* out, T value)
{
    if (out)
        *out = value;
}

} // namespace

uint32_t RecordReader::copyStreamHeader(const uint8_t* record, void* out)
{
    if (out)
        std::memcpy(out, record, kStreamHeaderSize);
    return kStreamHeaderSize;
}

uint32_t RecordReader::readPackedEntry(const uint8_t* record, uint8_t* byte0, uint8_t* byte1, uint8_t* byte2,
                                       uint8_t* byte3, uint32_t* value)
{
    put(byte0, record[0]);
    put(byte1, record[1]);
    put(byte2, record[2]);
    put(byte3, record[3]);
    put(value, readAt<uint32_t>(record, 4));
    return 8;
}

uint32_t RecordReader::readIndexHeader(const uint8_t* record, uint8_t* byte0, uint8_t* indexSizeCode, void* block,
                                       uint32_t* value, uint32_t* indexCount, uint8_t* rangeCount)
{
    put(byte0, record[0]);
    put(indexSizeCode, record[1]);
    if (block)
        std::memcpy(block, record + 2, kIndexBlockSize);
    put(value, readAt<uint32_t>(record, 26));
    put(indexCount, readAt<uint32_t>(record, 30));
    put(rangeCount, record[34]);
    return 35;
}

uint32_t RecordReader::readIndexRange(const uint8_t* record, uint8_t* byte0, uint32_t* first, uint32_t* second)
{
    put(byte0, record[0]);
    put(first, readAt<uint32_t>(record, 1));
    put(second, readAt<uint32_t>(record, 5));
    return 9;
}

uint32_t RecordReader::readWordList(const uint8_t* record, uint8_t* byte0, uint8_t* count, uint32_t* words,
                                    uint32_t* last)
{
    const uint32_t n = record[1];
    put(byte0, record[0]);
    put(count, record[1]);
    if (words && n)
        std::memcpy(words, record + 2, 4 * n);
    put(last, readAt<uint32_t>(record, 2 + 4 * n));
    return 2 + 4 * n + 4;
}

uint32_t RecordReader::readNamedEntry(const uint8_t* record, const uint8_t** name, uint8_t* byte33,
                                      uint8_t* lowNibble, uint8_t* highNibble, uint8_t* byte35, uint32_t* value)
{
    put(name, record);
    put(byte33, record[33]);
    put(lowNibble, uint8_t(record[34] & 0x0f));
    put(highNibble, uint8_t(record[34] >> 4));
    put(byte35, record[35]);
    put(value, readAt<uint32_t>(record, 36));
    return 40;
}

uint32_t RecordReader::readLargeBlock(const uint8_t* record, void* block, uint8_t* byte1024, uint8_t* byte1025,
                                      uint8_t* byte1025High, uint8_t* byte1026)
{
    if (block)
        std::memcpy(block, record, kLargeBlockSize);
    put(byte1024, record[1024]);
    put(byte1025, record[1025]);
    put(byte1025High, uint8_t(record[1025] >> 4));
    put(byte1026, record[1026]);
    return 1027;
}

uint32_t RecordReader::readShortNamedEntry(const uint8_t* record, uint8_t* byte0, uint8_t* byte1,
                                           const uint8_t** name)
{
    put(byte0, record[0]);
    put(byte1, record[1]);
    put(name, record + 2);
    return 35;
}

uint32_t RecordReader::readByte(const uint8_t* record, uint8_t* value)
{
    put(value, record[0]);
    return 1;
}

const uint8_t* RecordReader::readPointerTable(const uint8_t* record, uint64_t* head, uint32_t* countWord,
                                              uint64_t* words, uint32_t limit)
{
    const uint32_t word = readAt<uint32_t>(record, 8);
    const uint32_t count = word >> 16;
    put(head, readAt<uint64_t>(record, 0));
    put(countWord, word);
    if (words) {
        const uint32_t copied = count < limit ? count : limit;
        if (copied)
            std::memcpy(words, record + 12, 8ull * copied);
    }
    return record + 12 + 8ull * count;
}

const uint8_t* RecordReader::copyFiveWords(const uint8_t* record, void* out)
{
    if (out)
        std::memcpy(out, record, kFiveWordsSize);
    return record + kFiveWordsSize;
}

uint32_t RecordReader::readImageHeader(const uint8_t* record, uint32_t* fields)
{
    const uint32_t count = readAt<uint32_t>(record, 24);
    if (fields)
        std::memcpy(fields, record, 4 * kImageFieldCount);
    return 28 + 12 * count;
}

uint32_t RecordReader::walkFiveParts(const uint8_t* record, RecordPartVisitor& visitor)
{
    const uint8_t* part = record + 4;
    part += visitor.part1(part);
    part += visitor.part2(part);
    part += visitor.part3(part);
    part += visitor.part4(part);
    return visitor.part5(part);
}

} // namespace Kiv::DataMgr
