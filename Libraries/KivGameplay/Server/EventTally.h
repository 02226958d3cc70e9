#pragma once
// Counts events of one source between two report lines, so that a flood of
// events gives one line per interval instead of one per event: the first
// event after a quiet interval is reported at once, later ones once the
// interval since the last line has passed (or when the source goes).
#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Gameplay {

// "ID:N,ID:N" in ascending id order, at most `limit` entries and then "+K"
// for the K left out; "-" for none.
std::string countsText(const std::map<uint16_t, uint64_t>& counts, size_t limit = SIZE_MAX);

class EventTally {
public:
    static constexpr double kIntervalSeconds = 1.0;
    // Packet ids named in a line; the rest are counted as "+K".
    static constexpr size_t kIdsPerLine = 16;

    // Counts one event with its reason (a short fixed text) and, when given
    // (id >= 0), its packet id. True when a line is due now.
    bool add(double now, const char* reason, int32_t id = -1);
    // Counted events wait and the interval since the last line has passed.
    bool due(double now) const { return mCount && now - mLastReport >= kIntervalSeconds; }
    bool empty() const { return mCount == 0; }
    // "count=N [ids=...] reasons=R:N,... in the last S s" for the events
    // counted so far, which it forgets; the next interval starts now.
    std::string take(double now);

private:
    uint64_t mCount = 0;
    std::map<uint16_t, uint64_t> mIds;
    std::map<std::string, uint64_t> mReasons;
    double mLastReport = -1.0e9; // server clock seconds
    double mFirst = 0.0;         // the first event counted since then
};

} // namespace Kiv::Gameplay
