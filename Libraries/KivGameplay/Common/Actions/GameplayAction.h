#pragma once
// Base of every authoritative change of the simulation. An action carries its
// parameters, applies itself to the local world and replicates itself to the
// peers as one packet. The deciding process executes it (applied at once,
// then replicated); a receiving peer rebuilds it and runs it local-only.
// Actions are plain objects built on the caller's stack; only the copies the
// action queue keeps are allocated, from the queue's arena.
#include <cstddef>
#include <cstdint>
#include <new>

namespace Kiv::Gameplay {

class ActionQueue;

class GameplayAction {
public:
    // Called after apply with the address of mCompletionData and the action.
    using CompletionFn = void (*)(void* completionData, GameplayAction* action);

    // No links, no completion, no source actor, no origin peer; replicated.
    GameplayAction();
    // Copies every field, the links included; the queue relinks its copies.
    GameplayAction(const GameplayAction&) = default;
    GameplayAction& operator=(const GameplayAction&) = default;
    virtual ~GameplayAction() = default;

    // A copy of the concrete action in the queue's arena, or null when the
    // arena has no memory.
    virtual GameplayAction* clone(ActionQueue& queue) const = 0;
    // Performs the change on the local world.
    virtual void apply() = 0;
    // Sends the action's packet.
    virtual void replicate() = 0;

    // Applies the action now and (unless localOnly) replicates it, through
    // the action queue; nothing when no queue exists or it is disabled. The
    // caller keeps the object.
    inline void execute(bool localOnly);
    // With immediate set and immediate posting allowed, the same as execute;
    // otherwise a copy waits in the queue for the next flush.
    void post(bool localOnly, bool immediate);
    // Calls mpfnOnComplete, when set, with mCompletionData and the action.
    void invokeCompletion()
    {
        if (mpfnOnComplete)
            mpfnOnComplete(mCompletionData, this);
    }
    // Whether this process simulates the actor the action runs on behalf of
    // (mSourceActorGuid), by the world's roles.
    bool shouldSimulate() const;
    // mOriginPeer becomes the id of the peer that controls the actor with
    // this world id; unchanged when no peer does.
    void setOriginPeerFromActor(uint64_t actorGuid);

    GameplayAction* mpNext;
    GameplayAction* mpPrev;
    uint8_t mCompletionData[16];
    CompletionFn mpfnOnComplete;
    uint64_t mSourceActorGuid; // 48-bit world id of the acting actor; 0 for none
    int32_t mOriginPeer;       // a peer that has the change already; -1 for none
    uint8_t mbReplicate;

protected:
    // The clone of a concrete class: copy-constructed in queue memory.
    template <class T>
    static GameplayAction* cloneAs(ActionQueue& queue, const T& action)
    {
        static_assert(alignof(T) <= 8, "queue copies are 8-byte aligned");
        void* memory = allocateFrom(queue, sizeof(T));
        return memory ? new (memory) T(action) : nullptr;
    }

private:
    // 8-byte aligned memory from the queue's arena.
    static void* allocateFrom(ActionQueue& queue, size_t bytes);
};

} // namespace Kiv::Gameplay

#include "KivGameplay/Common/Actions/ActionQueue.h"

namespace Kiv::Gameplay {

void GameplayAction::execute(bool localOnly)
{
    mbReplicate = localOnly ? 0 : 1;
    if (ActionQueue* queue = ActionQueue::instance())
        queue->execute(*this);
}

} // namespace Kiv::Gameplay
