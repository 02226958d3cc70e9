#pragma once
// The section container: the outer format of bundles, definition documents
// and material files. All integers little-endian:
//   0   8 bytes   not read
//   8   u32 n     number of sections, at most 8
//   12  8 bytes   one id byte per section, in section order
//   20  4 n       u32 start of each section from the container's start
// A section runs to the next section's start, the last one to the end.
#include <cstdint>

namespace Kiv::DataMgr {

constexpr uint32_t kMaxSections = 8;

struct Section {
    const uint8_t* address;
    uint64_t size;
};

// The first section with that id, or {null, 0} when there is none. A
// container that cannot hold its own table, counts more than 8 sections, or
// whose matching section starts past its end or ends before its start has
// no section (logged as a Warning).
Section findSection(const void* container, uint64_t size, uint8_t id);

} // namespace Kiv::DataMgr
