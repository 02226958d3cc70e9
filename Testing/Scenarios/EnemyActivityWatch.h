#pragma once
// What the enemies of a run did, room by room, for the run's trace: the
// abilities actors other than the local heroes started (by ability name,
// with counts), the hits the local hero took (by the ability that dealt
// them: count, total and largest) and how many of the others died. A line
// per kind is written when asked (at each change of room and at the run's
// end) for what happened since the last write. Frame thread only.
#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Testing {

class ScenarioTrace;

class EnemyActivityWatch {
public:
    explicit EnemyActivityWatch(ScenarioTrace& trace);
    ~EnemyActivityWatch();
    EnemyActivityWatch(const EnemyActivityWatch&) = delete;
    EnemyActivityWatch& operator=(const EnemyActivityWatch&) = delete;

    // Writes what happened since the last write, under the room's words,
    // and starts counting again; nothing when nothing happened.
    void write(const std::string& room);

private:
    struct Hits {
        uint32_t mCount = 0;
        double mTotal = 0.0;
        double mLargest = 0.0;
    };
    static void onAbility(void* self, void* actor, void* ability);
    static void onHeroDamaged(void* self, void* record);
    static void onDeath(void* self, void* victim, void* killer, int32_t kind, float weight, const void* direction);
    std::string abilityName(uint32_t id) const;

    ScenarioTrace& mTrace;
    std::map<std::string, uint32_t> mStarted;
    std::map<std::string, Hits> mHits;
    std::map<uint32_t, std::string> mNames;
    // By world id, the ability each of the others started last.
    std::map<uint64_t, std::string> mLastStarted;
    uint32_t mDeaths = 0;
};

} // namespace Kiv::Testing
