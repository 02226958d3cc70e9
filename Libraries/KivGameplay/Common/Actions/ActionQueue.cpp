/*
 * Runs gameplay actions at once or queues copies for the next flush, and keeps their packets in a
 * sensible order. Execute and immediate posts go straight to dispatch; other posts are cloned into
 * the pending list, which flush works off. Dispatch applies an action and either replicates it or,
 * when it is nested in another replicating one, puts a copy on the deferred list for drain to
 * send. Both lists share one arena, so its memory may be reclaimed only when no live copy is left
 * in it.
 */
#include "KivGameplay/Common/Actions/ActionQueue.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

namespace Kiv::Gameplay {

namespace {

std::atomic<ActionDispatchObserver*> gObserver{nullptr};

// The list must not be empty. The action comes back fully unlinked, so it can run or be destroyed
// while the list changes.
GameplayAction* unlinkHead(GameplayAction*& head, GameplayAction*& tail, uint32_t& count)
{
    GameplayAction* action = head;
    head = action->mpNext;
    if (head)
        head->mpPrev = nullptr;
    else
        tail = nullptr;
    action->mpNext = nullptr;
    action->mpPrev = nullptr;
    --count;
    return action;
}

// Queue copies are destroyed in place; their memory goes with the arena.
void destroyCopy(GameplayAction* action) { action->~GameplayAction(); }

void destroyList(GameplayAction*& head, GameplayAction*& tail, uint32_t& count)
{
    while (head)
        destroyCopy(unlinkHead(head, tail, count));
    count = 0;
}

} // namespace

ActionQueue::ActionQueue(bool immediateAllowed)
    : mArena(&Kiv::Base::LinearArena::growHeap, kMinimumBlockSize), mbImmediateAllowed(immediateAllowed ? 1 : 0)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // An action's apply may execute or post further actions on the same thread while the lock is
    // held; a non-recursive mutex would deadlock there.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

ActionQueue::~ActionQueue() { pthread_mutex_destroy(&mMutex); }

bool ActionQueue::create(bool immediateAllowed)
{
    if (sInstance.load(std::memory_order_acquire))
        return true;
    auto* queue = new (std::nothrow) ActionQueue(immediateAllowed);
    if (!queue) {
        KIV_LOG(Kiv::Base::kLogError, "ActionQueue::create out of memory");
        return false;
    }
    sInstance.store(queue, std::memory_order_release);
    return true;
}

void ActionQueue::destroy()
{
    // The exchange hands the queue to one caller only; a second destroy finds null and returns.
    ActionQueue* queue = sInstance.exchange(nullptr, std::memory_order_acq_rel);
    if (!queue)
        return;
    pthread_mutex_lock(&queue->mMutex);
    queue->mbDiscard.store(false, std::memory_order_relaxed);
    queue->destroyAll();
    queue->mArena.reset(true);
    pthread_mutex_unlock(&queue->mMutex);
    queue->mArena.reset(false);
    delete queue;
}

void ActionQueue::flush()
{
    if (ActionQueue* queue = instance())
        queue->runFlush();
}

void ActionQueue::setEnabled(bool enabled)
{
    if (ActionQueue* queue = instance()) {
        Lock lock(*queue);
        queue->setEnabledLocked(enabled);
    }
}

void ActionQueue::clear(bool now)
{
    if (ActionQueue* queue = instance()) {
        Lock lock(*queue);
        queue->clearLocked(now);
    }
}

void* ActionQueue::allocate(size_t bytes, size_t alignment)
{
    ActionQueue* queue = instance();
    return queue ? queue->arenaAllocate(bytes, alignment) : nullptr;
}

void ActionQueue::setDispatchObserver(ActionDispatchObserver* observer)
{
    gObserver.store(observer, std::memory_order_release);
}

void* ActionQueue::arenaAllocate(size_t bytes, size_t alignment)
{
    Lock lock(*this);
    return mArena.allocate(bytes, alignment);
}

void ActionQueue::execute(GameplayAction& action)
{
    Lock lock(*this);
    if (mbEnabled)
        dispatch(action);
}

void ActionQueue::post(GameplayAction& action, bool immediate)
{
    Lock lock(*this);
    if (!mbEnabled)
        return;
    // Both the caller and the queue's own setting must allow immediate running; otherwise the
    // action waits for a flush.
    if (immediate && mbImmediateAllowed) {
        dispatch(action);
        return;
    }
    // The queue keeps a clone, so the caller's action may end its life right after the post.
    GameplayAction* copy = action.clone(*this);
    if (!copy) {
        KIV_LOG(Kiv::Base::kLogError, "ActionQueue::post no memory for the queued action");
        return;
    }
    copy->mpNext = nullptr;
    copy->mpPrev = mpPendingTail;
    if (mpPendingTail)
        mpPendingTail->mpNext = copy;
    else
        mpPendingHead = copy;
    mpPendingTail = copy;
    ++mPendingCount;
}

void ActionQueue::runFlush()
{
    const bool discard = mbDiscard.load(std::memory_order_acquire);
    Lock lock(*this);
    if (discard) {
        mbDiscard.store(false, std::memory_order_relaxed);
        destroyAll();
    } else {
        // The head is read again each round, so actions posted by a running action are run in this
        // same flush.
        while (mpPendingHead) {
            GameplayAction* action = unlinkHead(mpPendingHead, mpPendingTail, mPendingCount);
            // The copy is off the list but still lives in the arena. This count stops a nested
            // clear or drain from reclaiming the memory under it.
            ++mRunningCopies;
            // Checked for each copy: if an action disables the queue, the rest are destroyed
            // without running.
            if (mbEnabled)
                dispatch(*action);
            --mRunningCopies;
            destroyCopy(action);
        }
    }
    resetArena();
}

void ActionQueue::dispatch(GameplayAction& action)
{
    // This marks where the deferred list ended before apply, so that this action can later be
    // placed ahead of what its apply adds.
    GameplayAction* const rememberedTail = mpDeferredTail;
    const bool replicating = action.mbReplicate != 0;
    if (replicating)
        ++mDepth;

    action.apply();
    action.invokeCompletion();
    // The observer sees the action after its completion call but before its packet goes out.
    if (ActionDispatchObserver* observer = gObserver.load(std::memory_order_acquire))
        observer->onApplied(action);

    if (replicating) {
        // The value before the decrement counts this action too, so 1 means outermost. Example: A
        // applies B, and B applies C, all replicating. C finishes first and is deferred, B is then
        // inserted before it, and A sends itself and drains, giving A, B, C.
        const int32_t depth = mDepth--;
        if (depth >= 2) {
            // Nested in another replicating action's apply: the copy is sent
            // once the outermost one has been, in front of everything that
            // this action's own apply deferred.
            GameplayAction* copy = action.clone(*this);
            if (!copy) {
                KIV_LOG(Kiv::Base::kLogError, "ActionQueue: no memory to defer a replication; packet dropped");
                return;
            }
            copy->mpPrev = rememberedTail;
            copy->mpNext = rememberedTail ? rememberedTail->mpNext : mpDeferredHead;
            if (copy->mpNext)
                copy->mpNext->mpPrev = copy;
            else
                mpDeferredTail = copy;
            if (rememberedTail)
                rememberedTail->mpNext = copy;
            else
                mpDeferredHead = copy;
            ++mDeferredCount;
            return;
        }
        action.replicate();
        drain();
        return;
    }
    // A nested action that does not replicate must not drain, or deferred packets would overtake
    // the outer action's own.
    if (mDepth != 0)
        return;
    drain();
}

void ActionQueue::drain()
{
    // A drain started from within replicate returns here; the loop already running picks up
    // whatever was added.
    if (!mpDeferredHead || mbDraining)
        return;
    mbDraining = 1;
    while (mpDeferredHead) {
        GameplayAction* action = unlinkHead(mpDeferredHead, mpDeferredTail, mDeferredCount);
        action->replicate();
        destroyCopy(action);
    }
    // Pending copies live in the same arena, so it is kept while any are waiting.
    if (!mpPendingHead)
        resetArena();
    mbDraining = 0;
}

void ActionQueue::destroyAll()
{
    destroyList(mpPendingHead, mpPendingTail, mPendingCount);
    destroyList(mpDeferredHead, mpDeferredTail, mDeferredCount);
}

void ActionQueue::resetArena()
{
    if (mRunningCopies == 0)
        mArena.reset(true);
}

void ActionQueue::setEnabledLocked(bool enabled)
{
    // Only the change from enabled to disabled asks for a discard. Enabling again before the next
    // flush does not withdraw it.
    if (mbEnabled && !enabled)
        mbDiscard.store(true, std::memory_order_release);
    mbEnabled = enabled ? 1 : 0;
}

void ActionQueue::clearLocked(bool now)
{
    // The deferred form only sets the flag; the next flush then drops all that is queued by that
    // time.
    if (!now) {
        mbDiscard.store(true, std::memory_order_release);
        return;
    }
    // The lists are emptied right here, so an outstanding discard is cancelled; otherwise the next
    // flush would also drop actions posted after this clear.
    mbDiscard.store(false, std::memory_order_relaxed);
    destroyAll();
    resetArena();
}

} // namespace Kiv::Gameplay
