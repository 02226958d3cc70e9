#pragma once
// The one queue every gameplay action runs through while a world runs. It
// serialises actions under one recursive mutex, keeps the replication of
// nested actions in the order in which they started, holds posted actions
// until the next flush and owns the arena their copies live in, reset
// wholesale. Every static entry does nothing while no queue exists.
#include "KivBase/Arena/LinearArena.h"

#include <atomic>
#include <pthread.h>
#include <cstddef>
#include <cstdint>

namespace Kiv::Gameplay {

class GameplayAction;

// Told of every action the queue applies, right after its apply and its
// completion callback, with the queue's mutex held. For test tools; none by
// default.
class ActionDispatchObserver {
public:
    virtual ~ActionDispatchObserver() = default;
    virtual void onApplied(const GameplayAction& action) = 0;
};

class ActionQueue {
public:
    // Blocks of the queue's arena come from the heap, at least this large.
    static constexpr uint32_t kMinimumBlockSize = 16384;

    // Makes the queue (enabled); immediateAllowed lets immediate posts run at
    // once. False when memory runs out; true when one exists already.
    static bool create(bool immediateAllowed);
    // Destroys every pending and deferred action unrun, frees the arena's
    // blocks and the queue.
    static void destroy();
    static ActionQueue* instance() { return sInstance.load(std::memory_order_acquire); }

    // Runs every pending action in posting order (actions posted meanwhile
    // included) and destroys it, or only destroys them when a discard is
    // marked; then resets the arena. Any thread.
    static void flush();
    // Disabling an enabled queue marks a discard for the next flush; a
    // disabled queue drops executes and posts.
    static void setEnabled(bool enabled);
    // now: destroys every queued action unrun at once; otherwise marks a
    // discard for the next flush.
    static void clear(bool now);
    // Memory from the queue's arena, alive until its next reset; null
    // without a queue.
    static void* allocate(size_t bytes, size_t alignment);
    // The observer of applied actions (null: none); kept across queues. Set
    // it while no action runs; it must outlive its installation.
    static void setDispatchObserver(ActionDispatchObserver* observer);

    // Used by GameplayAction::execute, post and clone.
    void execute(GameplayAction& action);
    void post(GameplayAction& action, bool immediate);
    void* arenaAllocate(size_t bytes, size_t alignment);

    // Read without the lock: for the thread that owns the queue's traffic.
    uint32_t pendingCount() const { return mPendingCount; }
    uint32_t deferredCount() const { return mDeferredCount; }
    bool isEnabled() const { return mbEnabled != 0; }

private:
    // Holds the queue's recursive mutex for a scope.
    class Lock {
    public:
        explicit Lock(ActionQueue& queue) : mMutex(queue.mMutex) { pthread_mutex_lock(&mMutex); }
        ~Lock() { pthread_mutex_unlock(&mMutex); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pthread_mutex_t& mMutex;
    };

    static inline std::atomic<ActionQueue*> sInstance{nullptr};

    explicit ActionQueue(bool immediateAllowed);
    ~ActionQueue();

    void runFlush();
    void dispatch(GameplayAction& action);
    void drain();
    void destroyAll();
    void resetArena();
    void setEnabledLocked(bool enabled);
    void clearLocked(bool now);

    pthread_mutex_t mMutex; // recursive
    GameplayAction* mpPendingHead = nullptr;
    GameplayAction* mpPendingTail = nullptr;
    uint32_t mPendingCount = 0;
    GameplayAction* mpDeferredHead = nullptr;
    GameplayAction* mpDeferredTail = nullptr;
    uint32_t mDeferredCount = 0;
    Kiv::Base::LinearArena mArena;
    uint8_t mbEnabled = 1;
    uint8_t mbImmediateAllowed;
    uint8_t mbDraining = 0;
    int32_t mDepth = 0;
    // Read by flush before it takes the lock.
    std::atomic<bool> mbDiscard{false};
    // Queued copies being dispatched by a flush right now: they live in the
    // arena, so it is not reset under them.
    uint32_t mRunningCopies = 0;
};

} // namespace Kiv::Gameplay
