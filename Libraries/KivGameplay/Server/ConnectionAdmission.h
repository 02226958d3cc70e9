#pragma once
// Who makes room for a new connection. Connections that have not said
// hello yet cost a descriptor and give nothing, so they are capped in total
// and per source address, and they never take the descriptors kept for
// identified players: a new connection past a cap, or one whose descriptor
// falls into that reserve, closes the oldest unidentified connection (of
// its own address for the per-address cap) instead of being refused. That
// way a flood of silent connections cannot keep a real player out.
#include <cstdint>

namespace Kiv::Gameplay {

struct AdmissionLimits {
    // Descriptors the process may open (its raised RLIMIT_NOFILE).
    int64_t mDescriptorLimit = 1024;
    // Kept free of unidentified connections: the identified players' share
    // and the process's own files.
    int64_t mReserved = 0;
    uint32_t mMaxUnidentified = 1;
    uint32_t mMaxUnidentifiedPerAddress = 1;
};

// Descriptors left for the process's own files whatever else is open.
constexpr int64_t kSpareDescriptors = 64;

enum class Admission : uint8_t {
    kAdmit,
    kEvictOldestOfAddress, // the per-address cap is reached
    kEvictOldest,          // the total cap is reached
    kEvictForReserve,      // the descriptor falls into the reserve
    kRefuse,               // no descriptor is left at all
};

// What to do for a new unidentified connection on `descriptor` while
// `unidentified` others are open, `fromAddress` of them from its address
// (the new one counted in neither). An eviction is asked for only when
// there is an unidentified connection to close; the caller evicts and asks
// again.
Admission admissionFor(const AdmissionLimits& limits, int descriptor, uint32_t unidentified, uint32_t fromAddress);

// Raises the soft limit on open descriptors to the hard limit (at most
// 1,048,576). Answers the soft limit in force afterwards.
int64_t raiseDescriptorLimit();

} // namespace Kiv::Gameplay
