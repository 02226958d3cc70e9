#pragma once
// A player's ability input that cannot be played the moment it arrives (the
// actor is busy, the ability is cooling down) waits here for a short time and
// is retried on every update of the owning controller, so that a button
// pressed slightly early still fires. Frame thread only.
//
// A request names the ability by its hash, an optional target actor, a
// point and a targeting mode: 1 and 2 aim at the point (pulled in to the
// ability's range), 3 plays without a target; any other mode is dropped
// when tried. Playing goes through ActionPlayAbility unless a handler
// replaces that step.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class AbilityRequestQueue {
public:
    struct Record {
        float mTime = 0.0f;      // world time when queued
        uint32_t mAbilityId = 0; // the ability's id in the actor's set
        Kiv::Gameplay::WeakHandle mTarget;
        Kiv::Math::Vector3 mPoint = Kiv::Math::Vector3::kZero;
        uint32_t mMode = 0;
        uint64_t mExtra = 0;     // for the handler only (a requester's 48-bit world id)
        float mTimeout = 0.0f;   // the ability's own wait; 0 or less: the queue's default
        uint32_t mExtra2 = 0;    // for the handler and the play action
    };

    // Plays in place of the action; answers whether it played.
    using HandlerFn = bool (*)(void* context, Kiv::Gameplay::CActor* actor, Kiv::Gameplay::CActor* target,
                               uint32_t abilityId, uint32_t mode, uint64_t extra, uint32_t extra2,
                               const Kiv::Math::Vector3& point);
    struct Handler {
        HandlerFn mpFunction = nullptr;
        void* mpContext = nullptr;
    };

    static constexpr float kDefaultTimeout = 0.3f;
    // Below this a direction has no length.
    static constexpr float kEpsilon = 1.1920929e-7f;

    AbilityRequestQueue() = default;
    ~AbilityRequestQueue();
    AbilityRequestQueue(const AbilityRequestQueue&) = delete;
    AbilityRequestQueue& operator=(const AbilityRequestQueue&) = delete;

    // Ignored without an actor, while it is dead, when its ability set
    // lacks the ability or the ability has no definition, and while the
    // queue itself is playing. Immediate: tried once and never kept.
    // Otherwise it replaces the held request of the same ability, or is
    // appended after an update (the oldest dropped when the queue is full).
    void request(uint32_t abilityHash, Kiv::Gameplay::CActor* target, const Kiv::Math::Vector3& point,
                 uint32_t mode, uint64_t extra, uint32_t extra2, bool immediate);
    // Retries the held requests, oldest first: a played one goes with every
    // older one, a dropped one goes alone. Nothing is tried while a queued
    // ability of the actor still counts down; a dead actor drops them all.
    void update();
    // One attempt on the record.
    void tryPlay(Record& record, bool& played, bool& drop);
    // Removes the record at the index, keeping the order; the last one
    // frees the array.
    void remove(uint32_t index);
    // Calls the handler with the record; whether it played.
    bool callHandler(const Record& record);
    // Drops everything and frees the array.
    void clear();

    uint32_t count() const { return mCount; }
    const Record* records() const { return mpRecords; }

    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
    Record* mpRecords = nullptr;
    Handler mHandler;
    Kiv::Gameplay::CActor* mpActor = nullptr;
    uint32_t mMaxCount = 1;           // below 1 counts as 1
    float mDefaultTimeout = kDefaultTimeout;

private:
    bool append(const Record& record);
    bool play(Record& record);
    uint8_t mbPlaying = 0;
};

static_assert(sizeof(AbilityRequestQueue::Record) == 56 && offsetof(AbilityRequestQueue::Record, mExtra) == 40);

} // namespace Kiv::Solvane
