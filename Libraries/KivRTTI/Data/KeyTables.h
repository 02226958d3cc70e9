#pragma once
// The scrambling constants of the data files: one key word per key choice
// 1 to 15 stored in a DEF0 blob's header (blob table) or in the high nibble
// of an RSC0 record's flags (record table). Entry 0 stands for "not
// scrambled" and is never used. These are part of the file format: the
// readers here and the tools that write the files must agree on them, so
// both include this header.
#include <cstdint>

namespace Kiv::DataMgr {

inline constexpr uint32_t BlobKeyTable[16] = {
    0x00000000u, 0x9e3779b9u, 0x7f4a7c15u, 0x85ebca6bu, 0xc2b2ae35u, 0x27d4eb2fu, 0x165667b1u, 0xd3a2646cu,
    0xfd7046c5u, 0xb55a4f09u, 0x1b873593u, 0xcc9e2d51u, 0xe6546b64u, 0x68e31da4u, 0xb5297a4du, 0x1b56c4e9u,
};

inline constexpr uint32_t RecordKeyTable[16] = {
    0x00000000u, 0x243f6a88u, 0x85a308d3u, 0x13198a2eu, 0x03707344u, 0xa4093822u, 0x299f31d0u, 0x082efa98u,
    0xec4e6c89u, 0x452821e6u, 0x38d01377u, 0xbe5466cfu, 0x34e90c6cu, 0xc0ac29b7u, 0xc97c50ddu, 0x3f84d5b5u,
};

} // namespace Kiv::DataMgr
