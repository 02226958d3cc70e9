/*
 * Sums up the server's drop summary lines for one peer by plain text matching; a line of another
 * shape is passed over.
 */
#include "Testing/Tools/netload/ServerLines.h"

#include <algorithm>
#include <cstdlib>

namespace Kiv::Testing {

DropSummaries dropSummaries(const std::vector<std::string>& lines, int32_t peer)
{
    DropSummaries summaries;
    // The text up to "count=" is part of the match, so peer 1 does not pick up the lines of peer
    // 12.
    const std::string head = "server: dropped peer=" + std::to_string(peer) + " count=";
    for (const std::string& line : lines) {
        if (line.rfind(head, 0) != 0)
            continue;
        ++summaries.mLines;
        summaries.mCount += std::strtoull(line.c_str() + head.size(), nullptr, 10);
        const size_t from = line.find(" reasons=");
        const size_t to = line.find(" in the last ");
        if (from == std::string::npos || to == std::string::npos || to < from)
            continue;
        // "R:N,R:N"
        const std::string list = line.substr(from + 9, to - from - 9);
        for (size_t at = 0; at < list.size();) {
            // Without another comma, end is the list's size and at moves past it, which ends the
            // loop. "a:2,b:3" adds 2 to a and 3 to b.
            const size_t end = std::min(list.find(',', at), list.size());
            const std::string entry = list.substr(at, end - at);
            const size_t colon = entry.rfind(':');
            if (colon != std::string::npos)
                summaries.mReasons[entry.substr(0, colon)] += std::strtoull(entry.c_str() + colon + 1, nullptr, 10);
            at = end + 1;
        }
    }
    return summaries;
}

} // namespace Kiv::Testing
