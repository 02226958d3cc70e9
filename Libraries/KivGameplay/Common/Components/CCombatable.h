#pragma once
// Makes an actor able to take damage. Its least form keeps the ring of the
// last 64 hits and heals (newest first) and the actor's combat group.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

// One hit (amount 0 or more) or heal (negative amount).
struct DamageLogEntry {
    uint64_t mPlayerActorId; // the attributing player actor; 0 for heals
    uint64_t mSourceId; // 48-bit world id of the source; 0 for none
    int32_t mKind;
    float mTime; // world time
    float mAmount;
    uint8_t mbSent;
};

class CCombatable : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kLogSize = 64;

    // Logs an amount at the world time: entries more than 5 seconds old are
    // dropped first (and the oldest when the ring is still full); the amount
    // adds to the newest entry when that has the same source and kind, an
    // amount of the same sign and is at most 0.5 seconds old (never on a
    // networked peer that is not the host), else a new entry goes first.
    void logEntry(uint64_t playerActorId, uint64_t sourceId, int32_t kind, float amount);
    // Walks the damage entries newest first: false at the first one older
    // than the window, true at the first one from the source (and of the
    // kind, unless kind is 0).
    bool wasDamagedBy(uint64_t sourceId, int32_t kind, float seconds) const;
    uint32_t getGroup() const { return mGroup; }
    void setGroup(uint32_t group) { mGroup = group; }
    // The entry at a position from the newest (0) on.
    const DamageLogEntry& logAt(uint32_t index) const { return mLog[(mLogHead + index) % kLogSize]; }

    uint32_t mGroup = 0;
    uint32_t mLogCount = 0;
    uint32_t mLogHead = 0; // the newest entry; the ring grows downwards
    DamageLogEntry mLog[kLogSize] = {};
};

} // namespace Kiv::Gameplay
