#include "KivBase/Dispatch/JobNodes.h"

#include "KivBase/Dispatch/DispatchJob.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <ctime>
#include <new>

namespace Kiv::Base {

namespace {

// Nodes come in blocks; the blocks are chained so they can all be freed.
struct NodeBlock {
    NodeBlock* mpNext;
    uint32_t mCount;
};

DispatchJobList gFreeList;
std::atomic<bool> gExists{false};
uint32_t gGrowth = 0;
std::atomic<uint32_t> gNodeCount{0};
// Guards the block chain; innermost with the free list's own mutexes.
pthread_mutex_t gBlockMutex = PTHREAD_MUTEX_INITIALIZER;
NodeBlock* gBlocks = nullptr;

DispatchJob* blockNodes(NodeBlock* block)
{
    return reinterpret_cast<DispatchJob*>(reinterpret_cast<char*>(block) + sizeof(NodeBlock));
}

static_assert(sizeof(NodeBlock) % alignof(DispatchJob) == 0);

bool addNodes(uint32_t count)
{
    if (count == 0)
        return false;
    auto* block = static_cast<NodeBlock*>(memAlloc(sizeof(NodeBlock) + count * sizeof(DispatchJob)));
    if (!block) {
        KIV_LOG(kLogError, "Dispatch: out of memory for %u job nodes", count);
        return false;
    }
    block->mCount = count;
    DispatchJob* nodes = blockNodes(block);
    for (uint32_t i = 0; i < count; ++i)
        new (&nodes[i]) DispatchJob{nullptr, 0, {nullptr}};
    pthread_mutex_lock(&gBlockMutex);
    block->mpNext = gBlocks;
    gBlocks = block;
    pthread_mutex_unlock(&gBlockMutex);
    gNodeCount.fetch_add(count);
    for (uint32_t i = 0; i < count; ++i)
        gFreeList.append(&nodes[i]);
    return true;
}

} // namespace

bool initJobNodes(uint32_t count)
{
    if (gExists.load()) {
        KIV_LOG(kLogError, "Dispatch: job nodes exist already");
        return false;
    }
    gFreeList.init();
    gGrowth = count / 2;
    gNodeCount.store(0);
    if (count && !addNodes(count)) {
        gFreeList.destroy();
        return false;
    }
    gExists.store(true);
    return true;
}

void shutdownJobNodes()
{
    if (!gExists.exchange(false))
        return;
    pthread_mutex_lock(&gBlockMutex);
    NodeBlock* block = gBlocks;
    gBlocks = nullptr;
    pthread_mutex_unlock(&gBlockMutex);
    while (block) {
        NodeBlock* next = block->mpNext;
        memFree(block);
        block = next;
    }
    gFreeList.destroy();
    gNodeCount.store(0);
    gGrowth = 0;
}

bool jobNodesExist() { return gExists.load(); }

DispatchJob* takeJobNode()
{
    if (!gExists.load()) {
        KIV_LOG(kLogError, "Dispatch: job pushed while the dispatch system is off");
        return nullptr;
    }
    for (;;) {
        if (DispatchJob* node = gFreeList.pop())
            return node;
        if (gGrowth == 0) {
            // Wait for a running job to give its node back.
            timespec pause{0, 1000};
            nanosleep(&pause, nullptr);
            continue;
        }
        if (!addNodes(gGrowth))
            return nullptr;
    }
}

void returnJobNode(DispatchJob* node) { gFreeList.append(node); }

uint32_t getDispatchNodeCount() { return gNodeCount.load(); }

} // namespace Kiv::Base
