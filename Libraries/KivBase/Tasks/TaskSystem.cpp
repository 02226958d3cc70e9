/*
 * Supplies the task code with records, successor links, semaphores and payload memory, all reached
 * through one atomic state pointer that create publishes once it is set up and destroy clears
 * first. The heap, the links and the records each have a mutex; the semaphores are claimed through
 * a bit mask. When a pool has nothing left, the general heap serves the request, and the give-back
 * calls tell the two apart by address. The heap mutex is taken while the link mutex is held, so
 * code must not lock them the other way round.
 */
#include "KivBase/Tasks/TaskSystem.h"

#include "KivBase/Arena/FixedHeap.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskPayload.h"
#include "KivBase/Tasks/TaskPools.h"
#include "KivBase/Threads/Mutex.h"
#include "KivBase/Threads/Semaphore.h"

#include <atomic>
#include <new>

namespace Kiv::Base {

namespace {

constexpr uint32_t kTaskPoolSize = 256;
constexpr uint16_t kNoIndex = 0xffff;
constexpr uint32_t kPooledSemaphores = 16;
constexpr uint32_t kSemaphoreMaskStart = 0xffff0000u;
constexpr uint32_t kLinkBlockBytes = 4096;
constexpr uint32_t kLinksPerBlock = 254;

// One 4,096-byte aligned block of links; a link's block is found by masking
// its address.
struct LinkBlock {
    LinkBlock* mpNext;
    TaskLink mLinks[kLinksPerBlock];
    uint16_t mFreeHead;
    uint16_t mFreeTail;
    // Links handed out; at zero the block can go back.
    uint32_t mUseCount;
};
// With 8-byte pointers a block takes 8 + 254 * 16 + 8 = 4,080 bytes.
static_assert(sizeof(LinkBlock) <= kLinkBlockBytes);

struct TaskSystemState {
    uint8_t* mpBuffer = nullptr;
    FixedHeap mHeap;
    Mutex mHeapMutex;

    Semaphore mSemaphores[kPooledSemaphores];
    std::atomic<uint32_t> mSemaphoreMask{kSemaphoreMaskStart};

    LinkBlock* mpFirstBlock = nullptr;
    LinkBlock* mpLastBlock = nullptr;
    uint32_t mBlockCount = 0;
    Mutex mLinkMutex;

    // Raw bytes: a Task lives here only between takeTaskRecord and giveTaskRecord.
    alignas(Task) unsigned char mTaskStorage[kTaskPoolSize * sizeof(Task)];
    // Free-list links sit beside the records because a free record holds no live Task to keep them
    // in.
    uint16_t mNextFree[kTaskPoolSize];
    uint16_t mFreeHead = 0;
    uint16_t mFreeTail = kTaskPoolSize - 1;
    uint32_t mTasksInUse = 0;
    Mutex mTaskMutex;

    Task* taskAt(uint32_t index) { return reinterpret_cast<Task*>(mTaskStorage) + index; }
    bool ownsTask(const Task* task) const
    {
        auto* bytes = reinterpret_cast<const unsigned char*>(task);
        return bytes >= mTaskStorage && bytes < mTaskStorage + sizeof(mTaskStorage);
    }
};

std::atomic<TaskSystemState*> gState{nullptr};

// Payload heap first, else the general heap.
void* allocateFromHeap(TaskSystemState* state, size_t size, uint32_t alignment)
{
    // The cast below would cut a wider size: 4 GiB + 16 would become 16.
    if (size > UINT32_MAX)
        return nullptr;
    ScopedLock lock(state->mHeapMutex);
    return state->mHeap.allocate(static_cast<uint32_t>(size), alignment);
}

// False means that the block is not from the payload heap and the caller must free it by the
// general heap's matching call.
bool freeToHeap(TaskSystemState* state, void* block)
{
    if (!state || !state->mHeap.owns(block))
        return false;
    ScopedLock lock(state->mHeapMutex);
    state->mHeap.free(block);
    return true;
}

// Called with the link mutex held. The block must be aligned to its own size, or blockOf would
// find the wrong start.
LinkBlock* newLinkBlock(TaskSystemState* state)
{
    void* memory = allocateFromHeap(state, kLinkBlockBytes, kLinkBlockBytes);
    if (!memory)
        memory = ::operator new(kLinkBlockBytes, std::align_val_t{kLinkBlockBytes}, std::nothrow);
    if (!memory)
        return nullptr;
    auto* block = static_cast<LinkBlock*>(memory);
    block->mpNext = nullptr;
    for (uint32_t i = 0; i < kLinksPerBlock; ++i)
        block->mLinks[i] = TaskLink{nullptr, i + 1 < kLinksPerBlock ? &block->mLinks[i + 1] : nullptr};
    block->mFreeHead = 0;
    block->mFreeTail = kLinksPerBlock - 1;
    block->mUseCount = 0;
    return block;
}

void freeLinkBlock(TaskSystemState* state, LinkBlock* block)
{
    if (!freeToHeap(state, block))
        ::operator delete(block, std::align_val_t{kLinkBlockBytes});
}

LinkBlock* blockOf(const TaskLink* link)
{
    // With a block at 0x5000, link 3 lies at 0x5000 + 8 + 48 = 0x5038; clearing the low 12 bits
    // gives 0x5000 again.
    return reinterpret_cast<LinkBlock*>(reinterpret_cast<uintptr_t>(link) & ~uintptr_t(kLinkBlockBytes - 1));
}

} // namespace

bool TaskSystem::create(uint32_t payloadHeapSize)
{
    if (gState.load()) {
        KIV_LOG(kLogError, "Task system created twice");
        return false;
    }
    auto* state = new (std::nothrow) TaskSystemState;
    if (!state) {
        KIV_LOG(kLogError, "Task system: out of memory");
        return false;
    }
    state->mHeapMutex.init();
    state->mLinkMutex.init();
    state->mTaskMutex.init();
    // Stays empty when no buffer is asked for or to be had; payloads then come from the general
    // heap.
    state->mHeap.clear();
    if (payloadHeapSize) {
        state->mpBuffer = static_cast<uint8_t*>(memAllocArray(payloadHeapSize));
        if (state->mpBuffer)
            state->mHeap.init(state->mpBuffer, payloadHeapSize);
        else
            KIV_LOG(kLogError, "Task system: no payload heap of %u bytes", payloadHeapSize);
    }
    for (auto& semaphore : state->mSemaphores) {
        if (!semaphore.open()) {
            KIV_LOG(kLogError, "Task system: pooled semaphore could not be made");
            // Published early so that destroy finds the half-made state and takes it down.
            gState.store(state);
            destroy();
            return false;
        }
    }
    // Chains 0, 1 and so on to 255, matching the initial head 0 and tail 255.
    for (uint32_t i = 0; i < kTaskPoolSize; ++i)
        state->mNextFree[i] = i + 1 < kTaskPoolSize ? static_cast<uint16_t>(i + 1) : kNoIndex;
    gState.store(state);
    return true;
}

void TaskSystem::destroy()
{
    TaskSystemState* state = gState.exchange(nullptr);
    if (!state)
        return;
    // The blocks go first, because they may lie in the payload buffer and freeing them takes the
    // heap mutex.
    for (LinkBlock* block = state->mpFirstBlock; block;) {
        LinkBlock* next = block->mpNext;
        freeLinkBlock(state, block);
        block = next;
    }
    for (auto& semaphore : state->mSemaphores)
        semaphore.close();
    memFreeArray(state->mpBuffer);
    state->mHeapMutex.destroy();
    state->mLinkMutex.destroy();
    state->mTaskMutex.destroy();
    delete state;
}

bool TaskSystem::exists() { return gState.load() != nullptr; }

uint32_t TaskSystem::pooledTasksInUse()
{
    TaskSystemState* state = gState.load();
    if (!state)
        return 0;
    ScopedLock lock(state->mTaskMutex);
    return state->mTasksInUse;
}

bool TaskSystem::isPooledTask(const Task* task)
{
    TaskSystemState* state = gState.load();
    return state && state->ownsTask(task);
}

uint32_t TaskSystem::semaphoreMask()
{
    TaskSystemState* state = gState.load();
    return state ? state->mSemaphoreMask.load() : kSemaphoreMaskStart;
}

bool TaskSystem::isPooledSemaphore(const void* semaphore)
{
    TaskSystemState* state = gState.load();
    if (!state)
        return false;
    for (const auto& pooled : state->mSemaphores) {
        if (&pooled == semaphore)
            return true;
    }
    return false;
}

uint32_t TaskSystem::linkBlockCount()
{
    TaskSystemState* state = gState.load();
    if (!state)
        return 0;
    ScopedLock lock(state->mLinkMutex);
    return state->mBlockCount;
}

bool TaskSystem::payloadHeapOwns(const void* block)
{
    TaskSystemState* state = gState.load();
    return state && state->mHeap.owns(block);
}

// ---- Pools used by the task code ------------------------------------------

Task* takeTaskRecord()
{
    TaskSystemState* state = gState.load();
    if (!state) {
        KIV_LOG(kLogError, "Task allocated without a task system");
        return nullptr;
    }
    void* memory = nullptr;
    {
        ScopedLock lock(state->mTaskMutex);
        if (state->mFreeHead != kNoIndex) {
            uint16_t index = state->mFreeHead;
            state->mFreeHead = state->mNextFree[index];
            // The last free record was taken: the tail must not name it any more, or
            // giveTaskRecord would chain onto a record in use.
            if (state->mFreeHead == kNoIndex)
                state->mFreeTail = kNoIndex;
            ++state->mTasksInUse;
            memory = state->taskAt(index);
        }
    }
    // Pool exhausted; a record from the general heap is not counted in mTasksInUse.
    if (!memory)
        return new (std::nothrow) Task;
    // Construction resets every member: counter 0, no payloads, no successors.
    return new (memory) Task;
}

void giveTaskRecord(Task* task)
{
    TaskSystemState* state = gState.load();
    if (!state || !state->ownsTask(task)) {
        delete task;
        return;
    }
    // Destroyed before the index is back in the list; afterwards another thread may construct a
    // new Task here.
    task->~Task();
    auto index = static_cast<uint16_t>(task - state->taskAt(0));
    ScopedLock lock(state->mTaskMutex);
    state->mNextFree[index] = kNoIndex;
    // Given records go to the tail and are taken from the head, so a freed one is reused last.
    if (state->mFreeTail != kNoIndex)
        state->mNextFree[state->mFreeTail] = index;
    else
        state->mFreeHead = index;
    state->mFreeTail = index;
    --state->mTasksInUse;
}

TaskLink* takeTaskLink()
{
    TaskSystemState* state = gState.load();
    if (!state) {
        KIV_LOG(kLogError, "Task link wanted without a task system");
        return nullptr;
    }
    ScopedLock lock(state->mLinkMutex);
    LinkBlock* block = state->mpFirstBlock;
    // First block with a free link; blocks without one are passed over but stay in the chain.
    while (block && block->mFreeHead == kNoIndex)
        block = block->mpNext;
    if (!block) {
        block = newLinkBlock(state);
        if (!block) {
            KIV_LOG(kLogError, "Task system: out of memory for links");
            return nullptr;
        }
        if (state->mpLastBlock)
            state->mpLastBlock->mpNext = block;
        else
            state->mpFirstBlock = block;
        state->mpLastBlock = block;
        ++state->mBlockCount;
    }
    TaskLink* link = &block->mLinks[block->mFreeHead];
    // A null mpNext marks the block's last free link, so head and tail both become empty.
    if (link->mpNext) {
        block->mFreeHead = static_cast<uint16_t>(link->mpNext - block->mLinks);
    } else {
        block->mFreeHead = kNoIndex;
        block->mFreeTail = kNoIndex;
    }
    ++block->mUseCount;
    link->mpTask = nullptr;
    link->mpNext = nullptr;
    return link;
}

void giveTaskLink(TaskLink* link)
{
    TaskSystemState* state = gState.load();
    if (!state || !link)
        return;
    LinkBlock* block = blockOf(link);
    ScopedLock lock(state->mLinkMutex);
    auto index = static_cast<uint16_t>(link - block->mLinks);
    link->mpTask = nullptr;
    link->mpNext = nullptr;
    if (block->mFreeTail != kNoIndex)
        block->mLinks[block->mFreeTail].mpNext = link;
    else
        block->mFreeHead = index;
    block->mFreeTail = index;
    // The only block left is kept even when unused, so that taking and giving a single link does
    // not allocate and free a block each time.
    if (--block->mUseCount != 0 || state->mBlockCount == 1)
        return;
    // The block's last link came back: give the block back too.
    LinkBlock* previous = nullptr;
    // The chain is singly linked, so the predecessor has to be searched for; it stays null when
    // the block is the first.
    for (LinkBlock* walk = state->mpFirstBlock; walk != block; walk = walk->mpNext)
        previous = walk;
    if (previous)
        previous->mpNext = block->mpNext;
    else
        state->mpFirstBlock = block->mpNext;
    if (state->mpLastBlock == block)
        state->mpLastBlock = previous;
    --state->mBlockCount;
    freeLinkBlock(state, block);
}

Semaphore* acquireTaskSemaphore()
{
    TaskSystemState* state = gState.load();
    if (!state) {
        KIV_LOG(kLogError, "Task semaphore wanted without a task system");
        return nullptr;
    }
    uint32_t mask = state->mSemaphoreMask.load();
    while ((mask & 0xffffu) != 0xffffu) {
        // The lowest clear bit is taken: mask 0xffff0005 gives ~mask 0x0000fffa and bit 1, and the
        // new mask is 0xffff0007. The loop's condition keeps ~mask from being zero. A failed
        // exchange reloads mask and the search repeats.
        uint32_t bit = static_cast<uint32_t>(__builtin_ctz(~mask));
        if (state->mSemaphoreMask.compare_exchange_weak(mask, mask | (1u << bit))) {
            Semaphore* semaphore = &state->mSemaphores[bit];
            // The previous user's release posted it; start from zero.
            while (semaphore->tryWait()) {
            }
            return semaphore;
        }
    }
    auto* semaphore = new (std::nothrow) Semaphore;
    if (!semaphore || !semaphore->open()) {
        KIV_LOG(kLogError, "Task system: no semaphore for a waitable task");
        delete semaphore;
        return nullptr;
    }
    return semaphore;
}

void returnTaskSemaphore(Semaphore* semaphore)
{
    TaskSystemState* state = gState.load();
    if (state) {
        // Found by address; a semaphore that matches no pooled one came from new.
        for (uint32_t bit = 0; bit < kPooledSemaphores; ++bit) {
            if (&state->mSemaphores[bit] == semaphore) {
                state->mSemaphoreMask.fetch_and(~(1u << bit));
                return;
            }
        }
    }
    delete semaphore;
}

// ---- Payload memory ---------------------------------------------------------

void* allocateTaskPayload(size_t size)
{
    // A missing system or a full payload heap is no error here; the general heap takes over.
    if (TaskSystemState* state = gState.load()) {
        if (void* block = allocateFromHeap(state, size, 16))
            return block;
    }
    // The general heap's blocks are 16-byte aligned on this platform.
    return memAlloc(size);
}

void freeTaskPayload(void* block)
{
    if (!block)
        return;
    if (!freeToHeap(gState.load(), block))
        memFree(block);
}

} // namespace Kiv::Base
