#pragma once
// Reading the game server's status lines in tests.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct DropSummaries {
    size_t mLines = 0;                          // summary lines of the peer
    uint64_t mCount = 0;                        // the drops they report
    std::map<std::string, uint64_t> mReasons;   // by reason
};

// What the "server: dropped peer=P count=N ... reasons=R:N,... in the last
// S s" lines of one peer report, summed.
DropSummaries dropSummaries(const std::vector<std::string>& lines, int32_t peer);

} // namespace Kiv::Testing
