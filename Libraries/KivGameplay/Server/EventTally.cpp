/*
 * Gathers events into counters and turns them into one report line on demand. The caller passes
 * the clock to add, and when that returns true it calls take, which builds the line and starts the
 * next interval.
 */
#include "KivGameplay/Server/EventTally.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

std::string countsText(const std::map<uint16_t, uint64_t>& counts, size_t limit)
{
    std::string text;
    size_t shown = 0;
    for (const auto& [id, count] : counts) {
        // With limit 2, counts 3:5, 7:1 and 9:2 give "3:5,7:1,+1".
        if (shown == limit)
            break;
        if (!text.empty())
            text += ',';
        text += std::to_string(id) + ':' + std::to_string(count);
        ++shown;
    }
    if (shown < counts.size())
        text += ",+" + std::to_string(counts.size() - shown);
    return text.empty() ? "-" : text;
}

bool EventTally::add(double now, const char* reason, int32_t id)
{
    // take leaves mFirst alone; the zero count makes the next event set it again.
    if (mCount == 0)
        mFirst = now;
    ++mCount;
    ++mReasons[reason ? reason : "-"];
    if (id >= 0)
        ++mIds[uint16_t(id)];
    return due(now);
}

std::string EventTally::take(double now)
{
    std::string reasons;
    for (const auto& [reason, count] : mReasons)
        reasons += (reasons.empty() ? "" : ",") + reason + ':' + std::to_string(count);
    // The span from the last line (or the first event, when that came later)
    // to now, in whole seconds and at least one.
    const double span = now - std::max(mLastReport, mFirst);
    const long seconds = std::max(1L, std::lround(span));
    std::string line = "count=" + std::to_string(mCount);
    if (!mIds.empty())
        line += " ids=" + countsText(mIds, kIdsPerLine);
    line += " reasons=" + (reasons.empty() ? std::string("-") : reasons) + " in the last " + std::to_string(seconds)
        + " s";
    mCount = 0;
    mIds.clear();
    mReasons.clear();
    mLastReport = now;
    return line;
}

} // namespace Kiv::Gameplay
