#pragma once
// The timeline elements that act on the ability and its owner: tracking
// actors, locking the owner's movement or ability set, cancelling the
// owner's other abilities, and marking or announcing the ability's end.
#include "KivGameplay/Common/Abilities/TimelineElement.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Adds the owner actor to the ability's tracked-actor set (a CActorSet child
// of the ability, made on first use).
class AB_TrackOwner : public TimelineElement {
public:
    void update(TimelineContext& context) override;
};

// Adds the ability's target actor, when there is one, to the tracked set.
class AB_TrackTarget : public TimelineElement {
public:
    void update(TimelineContext& context) override;
};

// Where the context may change the world: one navigation lock step of the
// owner (with the facing too unless movement only), or its release, counted
// in the ability's lock counters. Finish undoes a step still held.
class AB_LockMovement : public TimelineElement {
public:
    AB_LockMovement(bool lock, bool movementOnly) : mbLock(lock), mbMovementOnly(movementOnly) {}

    void reset(TimelineContext& context) override;
    void finish(TimelineContext& context) override;
    void update(TimelineContext& context) override;

    bool mbLock;
    bool mbMovementOnly;
    bool mbActive = false;

private:
    // Executes the lock action (or its release) and moves the counters.
    void step(TimelineContext& context, bool lock);
};

// Raises (lock) or lowers the owner's ability-set lock count and the
// ability's ability-lock counter together. An owner without an ability set
// is left alone.
class AB_LockAbilities : public TimelineElement {
public:
    explicit AB_LockAbilities(bool lock) : mbLock(lock) {}

    void update(TimelineContext& context) override;

    bool mbLock;
};

// Cancels every running ability of the owner's ability set and its linked
// sets but this one, protected ones included.
class AB_CancelAbilities : public TimelineElement {
public:
    void update(TimelineContext& context) override;
};

// Sets the ability's finished flag.
class AB_MarkFinished : public TimelineElement {
public:
    void update(TimelineContext& context) override;
};

// Sends the ability-finished message, with the ability, to every component
// below the owner actor (not the actor itself), depth first.
class AB_NotifyFinished : public TimelineElement {
public:
    static constexpr uint32_t kMsgAbilityFinished = 0x65110885;

    void update(TimelineContext& context) override;
};

} // namespace Kiv::Gameplay
