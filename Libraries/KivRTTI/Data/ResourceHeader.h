#pragma once
// The 32-byte header of a resource record ("RSC0"), little-endian:
//   0   "RSC0"          decoding does not look at it
//   4   u32 stored size the payload bytes that follow the header
//   8   u32 decoded     the payload's size after inflation
//   12  flags           bit 0: zlib-compressed; bits 4-7: key choice
//                       (0 plain, 1 to 15 = RecordKeyTable's entry)
//   13  19 bytes        not read; zero in a fresh header
// The payload starts at byte 32. Scrambling applies to the stored bytes,
// so a compressed payload is descrambled before it is inflated.
#include <cstdint>

namespace Kiv::DataMgr {

struct ResourceHeader {
    static constexpr uint32_t kMagic = 0x30435352u; // "RSC0"
    static constexpr uint8_t kCompressed = 0x01;

    uint32_t magic;
    uint32_t storedSize;
    uint32_t decodedSize;
    uint8_t flags;
    uint8_t reserved[19];

    uint8_t keyChoice() const { return flags >> 4; }
    bool isCompressed() const { return (flags & kCompressed) != 0; }
    bool isScrambled() const { return keyChoice() != 0; }
    // The key word and seed that descramble the payload; both 0 when the
    // record is not scrambled.
    void keyFor(uint32_t& keyWord, uint32_t& seed) const;
    // The magic and 28 zero bytes.
    void reset();
};

static_assert(sizeof(ResourceHeader) == 32, "the header is 32 bytes in the files");

} // namespace Kiv::DataMgr
