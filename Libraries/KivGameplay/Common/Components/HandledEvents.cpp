#include "KivGameplay/Common/Components/HandledEvents.h"

#include <atomic>

namespace Kiv::Gameplay::HandledEvents {

namespace {

// Open addressing over a fixed table; 0 marks an empty entry, so the hash
// 0 has a flag of its own. When the table fills, every event reads as
// handled from then on.
constexpr uint32_t kEntries = 8192;
std::atomic<uint32_t> gEntries[kEntries];
std::atomic<bool> gZeroSeen{false};
std::atomic<bool> gFull{false};

uint32_t startOf(uint32_t eventHash) { return (eventHash * 0x9e3779b1u) >> 19; }

} // namespace

void note(uint32_t eventHash)
{
    if (eventHash == 0) {
        gZeroSeen.store(true, std::memory_order_release);
        return;
    }
    uint32_t index = startOf(eventHash);
    for (uint32_t probe = 0; probe < kEntries; ++probe, index = (index + 1) % kEntries) {
        uint32_t held = gEntries[index].load(std::memory_order_acquire);
        if (held == eventHash)
            return;
        if (held == 0) {
            if (gEntries[index].compare_exchange_strong(held, eventHash, std::memory_order_acq_rel))
                return;
            if (held == eventHash)
                return;
        }
    }
    gFull.store(true, std::memory_order_release);
}

bool mayBeHandled(uint32_t eventHash)
{
    if (gFull.load(std::memory_order_acquire))
        return true;
    if (eventHash == 0)
        return gZeroSeen.load(std::memory_order_acquire);
    uint32_t index = startOf(eventHash);
    for (uint32_t probe = 0; probe < kEntries; ++probe, index = (index + 1) % kEntries) {
        const uint32_t held = gEntries[index].load(std::memory_order_acquire);
        if (held == eventHash)
            return true;
        if (held == 0)
            return false;
    }
    return true;
}

} // namespace Kiv::Gameplay::HandledEvents
