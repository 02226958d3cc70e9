#pragma once
// Small readers that pick fixed layouts out of a decoded resource payload, so
// the mesh, material and image decoders can step through it record by
// record. Each takes the address of a record and out-parameters, and answers
// the number of bytes the record occupies (or the address after it). A null
// out-parameter is skipped. Fields are little-endian and need no alignment.
// The readers do not know the payload's end: the caller keeps each record
// inside it.
#include <cstdint>

namespace Kiv::DataMgr {

// The five-part walk asks its visitor for the length of each part in turn.
class RecordPartVisitor {
public:
    virtual ~RecordPartVisitor() = default;
    // Each receives the part's address and answers its length in bytes.
    virtual uint32_t part1(const uint8_t* part) = 0;
    virtual uint32_t part2(const uint8_t* part) = 0;
    virtual uint32_t part3(const uint8_t* part) = 0;
    virtual uint32_t part4(const uint8_t* part) = 0;
    virtual uint32_t part5(const uint8_t* part) = 0;
};

class RecordReader {
public:
    static constexpr uint32_t kStreamHeaderSize = 71;
    static constexpr uint32_t kIndexBlockSize = 24;
    static constexpr uint32_t kNameSize = 33;
    static constexpr uint32_t kLargeBlockSize = 1024;
    static constexpr uint32_t kFiveWordsSize = 40;
    static constexpr uint32_t kImageFieldCount = 7;

    // 71 bytes copied whole into `out`. 71.
    static uint32_t copyStreamHeader(const uint8_t* record, void* out);
    // Bytes at 0 to 3, u32 at 4. 8.
    static uint32_t readPackedEntry(const uint8_t* record, uint8_t* byte0, uint8_t* byte1, uint8_t* byte2,
                                    uint8_t* byte3, uint32_t* value);
    // Byte at 0; index size code at 1 (0, 1, 2 = 1, 2, 4 bytes per index);
    // 24 bytes at 2 copied into `block`; u32 at 26; index count at 30;
    // number of index ranges that follow at 34. 35.
    static uint32_t readIndexHeader(const uint8_t* record, uint8_t* byte0, uint8_t* indexSizeCode, void* block,
                                    uint32_t* value, uint32_t* indexCount, uint8_t* rangeCount);
    // Byte at 0, u32 at 1, u32 at 5. 9.
    static uint32_t readIndexRange(const uint8_t* record, uint8_t* byte0, uint32_t* first, uint32_t* second);
    // Byte at 0; count n at 1; n u32 words from 2 copied into `words`; one
    // more u32 after them. 2 + 4 n + 4.
    static uint32_t readWordList(const uint8_t* record, uint8_t* byte0, uint8_t* count, uint32_t* words,
                                 uint32_t* last);
    // The record's own address as its 33-byte name; byte at 33; low and high
    // nibble of byte 34; byte at 35; u32 at 36. 40.
    static uint32_t readNamedEntry(const uint8_t* record, const uint8_t** name, uint8_t* byte33, uint8_t* lowNibble,
                                   uint8_t* highNibble, uint8_t* byte35, uint32_t* value);
    // 1,024 bytes copied into `block`; byte at 1024; byte at 1025 and its high
    // nibble; byte at 1026. 1,027.
    static uint32_t readLargeBlock(const uint8_t* record, void* block, uint8_t* byte1024, uint8_t* byte1025,
                                   uint8_t* byte1025High, uint8_t* byte1026);
    // Byte at 0; byte at 1; the address of the 33-byte name at 2. 35.
    static uint32_t readShortNamedEntry(const uint8_t* record, uint8_t* byte0, uint8_t* byte1, const uint8_t** name);
    // Byte at 0. 1.
    static uint32_t readByte(const uint8_t* record, uint8_t* value);
    // u64 at 0; u32 at 8 whose high 16 bits count the 8-byte words from 12,
    // of which at most `limit` are copied into `words`. The address after
    // the words.
    static const uint8_t* readPointerTable(const uint8_t* record, uint64_t* head, uint32_t* countWord,
                                           uint64_t* words, uint32_t limit);
    // 40 bytes copied whole into `out`. The address of byte 40.
    static const uint8_t* copyFiveWords(const uint8_t* record, void* out);
    // Seven u32 fields at 0 to 24 into `fields` (seven words); the seventh
    // counts the 12-byte items that follow. 28 + 12 count.
    static uint32_t readImageHeader(const uint8_t* record, uint32_t* fields);
    // Skips the u32 at 0, then walks five parts in a row whose lengths the
    // visitor gives. What the visitor's last part answers.
    static uint32_t walkFiveParts(const uint8_t* record, RecordPartVisitor& visitor);
};

} // namespace Kiv::DataMgr
