#pragma once
// A request, as a child of an actor, to play one of its abilities after a
// delay and at a target. Building blocks queue them and cancel them (every
// direct child of this class of an actor).
//
// The requests of one actor fire strictly in (delay, creation) order through
// ActionPlayAbility, as soon as they are due and their ability may start; a
// due request whose ability cannot start yet holds back the unforced ones
// behind it (forced ones still play), and one whose ability is gone is
// dropped. The queue of an actor is worked
// once per world frame (phase 4), by whichever of its requests comes first.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

class CQueuedAbility : public Component {
public:
    static uint32_t sTypeIndex;
    // Sent to an actor's components when it is forced to die: the requests
    // destroy themselves.
    static constexpr uint32_t kMsgForceDeath = 0x236c04bd;
    // At most this many requests of an actor are looked at.
    static constexpr uint32_t kMaxPerActor = 256;
    static constexpr uint8_t kForceBit = 1;
    static constexpr uint8_t kPositionFlagBit = 2;

    // Takes the next creation number.
    CQueuedAbility();

    // Stores the request (the caller made this a child of the actor) and
    // fires it at once when it is the actor's front request and already due.
    // With requireExisting, nothing is tried while the actor's ability set
    // lacks the ability; the request is dropped when it comes due.
    void queue(int32_t abilityId, bool requireExisting, CActor* target, uint8_t targetType, bool positionFlag,
               bool force, uint64_t sourceGuid, const Kiv::Math::Vector3& position, float delay);
    // Plays the ability when it may start (destroying the request: true);
    // false when it must wait, or when the ability is gone (the request is
    // destroyed then).
    bool fire();
    void cancel();

    // The actor's ability set runs the ability, or a request of the actor
    // names it.
    static bool isQueuedOrRunning(CActor* actor, int32_t abilityId);
    // The actor's front request: the smallest delay, then the earliest made,
    // among those not being destroyed; null when none.
    static CQueuedAbility* findFront(CActor* actor);

    // Phase 4: the first request of an actor reached in a frame counts the
    // actor's requests down and fires the due ones; updateAll runs it over
    // the pool's instances in slot order.
    static void update(Component* component);
    static void updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);
    static void onMessage(Component* component, uint32_t hash, ...);

    int32_t mAbilityId = 0; // key or id of the ability
    float mDelay = 0.0f; // seconds until due
    Kiv::Math::Vector3 mTargetPosition = Kiv::Math::Vector3::kZero;
    WeakHandle mTarget;
    uint8_t mTargetType = 3; // 0 actor, 1 position, 2 actor and position, 3 none
    uint64_t mSequence = 0; // creation order
    uint64_t mFrameStamp = ~uint64_t(0); // world frame of the last pass over the actor's queue
    uint64_t mSourceActorGuid = 0;
    uint8_t mFlags = 0; // bit 0 force, bit 1 position flag

private:
    void updateQueue(uint64_t stamp, float delta, ComponentType* type);
    static void fireForcedBehind(CActor* actor, CQueuedAbility* front, ComponentType* type);
};

} // namespace Kiv::Gameplay
