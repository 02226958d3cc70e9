/*
 * Serves clip memory from one fixed pool and binds it to clips together with a codec. A block is
 * allocated, attached to a clip and later freed through the clip, which remembers the manager it
 * came from; a clip with none falls back to the shared instance. The mutex covers the heap and the
 * usage counters, and the walk over the heap's blocks for statistics relies on it too.
 */
#include "KivRasterizer/AnimationManager.h"

#include "KivBase/Arena/FixedHeap.h"
#include "KivBase/Log/Log.h"

#include <algorithm>

namespace Kiv::Rasterizer {

namespace {

// Reads neither the clip nor the float, so it also works for a clip without data, and the output
// is fully written.
void sampleNothing(const AnimationClip*, float, float* out, uint32_t count)
{
    std::fill(out, out + count, 0.0f);
}

// One record per codec kind; the null renderer samples every kind as zeros.
const ClipCodec kCodecs[] = {
    {0, sampleNothing},
    {1, sampleNothing},
    {2, sampleNothing},
    {3, sampleNothing},
};

uint32_t blockBytes(const void* block)
{
    // The block's header lies directly before its data, so this holds only for pointers the heap
    // handed out.
    auto* header = reinterpret_cast<const Kiv::Base::FixedHeapBlock*>(static_cast<const uint8_t*>(block) -
                                                                      sizeof(Kiv::Base::FixedHeapBlock));
    return header->bytes();
}

} // namespace

AnimationManager* AnimationManager::getInstance()
{
    // Built on the first call, and the language makes that initialisation happen once even when
    // threads race to it.
    static AnimationManager sManager(kDefaultPoolSize);
    return &sManager;
}

AnimationManager::AnimationManager(uint32_t poolSize)
    : mpPool(new uint8_t[poolSize]), mpHeap(std::make_unique<Kiv::Base::FixedHeap>())
{
    mpHeap->init(mpPool.get(), poolSize);
}

AnimationManager::~AnimationManager() = default;

void* AnimationManager::allocate(AnimationManager* manager, uint32_t size, AnimationClip* clip)
{
    if (!manager)
        return nullptr;
    std::lock_guard<std::mutex> lock(manager->mMutex);
    void* block = manager->mpHeap->allocate(size, 16);
    if (!block) {
        // Free neighbours merge as they are freed, so the pool is always as
        // compact as it gets; report what it holds.
        Stats stats = manager->statsLocked();
        KIV_LOG(Kiv::Base::kLogError,
                "AnimationManager alloc of %d bytes failed. Free: %d, num allocs: %d, largest free: %d, clips: %d, "
                "cliprscs: %d",
                static_cast<int>(size), static_cast<int>(stats.mFreeBytes), static_cast<int>(stats.mAllocations),
                static_cast<int>(stats.mLargestFree), static_cast<int>(stats.mClips),
                static_cast<int>(stats.mClipResources));
        return nullptr;
    }
    // Counts the block's size from its header, not the size asked for, so that freeBlock can take
    // off the same measure and statsLocked can subtract it from the block total.
    manager->mUsedBytes += blockBytes(block);
    ++manager->mAllocations;
    if (clip) {
        ++manager->mClipResources;
        // The clip's data comes from this manager from now on.
        if (!clip->mpData)
            clip->mpManager = manager;
    }
    return block;
}

void AnimationManager::attachClipData(AnimationClip* clip, void* block, uint32_t size, uint8_t codecKind, float value)
{
    if (!clip)
        return;
    // Read before the old data is released, because releaseClipData clears the clip's manager.
    AnimationManager* manager = clip->mpManager ? clip->mpManager : getInstance();
    // Attaching the block the clip already holds neither frees it nor counts the clip again.
    if (clip->mpData && clip->mpData != block)
        releaseClipData(clip);
    if (block && !clip->mpData) {
        // The lock is taken only here because releaseClipData above locks the same mutex itself,
        // and std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(manager->mMutex);
        ++manager->mClips;
    }
    clip->mValue = value;
    clip->mpData = block;
    // A null block leaves the clip with no size, codec or manager, though the value is still
    // stored.
    clip->mDataSize = block ? size : 0;
    clip->mpCodec = block ? codecForKind(codecKind) : nullptr;
    clip->mpManager = block ? manager : nullptr;
}

void AnimationManager::releaseClipData(AnimationClip* clip)
{
    if (!clip || !clip->mpData)
        return;
    AnimationManager* manager = clip->mpManager ? clip->mpManager : getInstance();
    manager->freeBlock(clip->mpData);
    clip->mpData = nullptr;
    clip->mDataSize = 0;
    clip->mpCodec = nullptr;
    clip->mpManager = nullptr;
}

const ClipCodec* AnimationManager::codecForKind(uint8_t codecKind)
{
    // Kinds 0 to 3 index the table; 4 and above give null.
    return codecKind < std::size(kCodecs) ? &kCodecs[codecKind] : nullptr;
}

void AnimationManager::freeBlock(void* block)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A block from outside this pool changes neither the heap nor the counters.
    if (!mpHeap->owns(block))
        return;
    // The size must be read before the free, since the header may then be merged into a
    // neighbour's.
    mUsedBytes -= blockBytes(block);
    mpHeap->free(block);
    --mAllocations;
    if (mClipResources > 0)
        --mClipResources;
    if (mClips > 0)
        --mClips;
}

AnimationManager::Stats AnimationManager::stats()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return statsLocked();
}

// Expects mMutex to be held. allocate calls it under its own lock, where stats would lock a second
// time.
AnimationManager::Stats AnimationManager::statsLocked() const
{
    Stats stats{};
    uint8_t* end = mpHeap->blocksEnd();
    uint32_t total = 0;
    // Steps from header to header by adding each block's size to its address, until the end of the
    // blocks.
    for (Kiv::Base::FixedHeapBlock* block = mpHeap->firstBlock(); block && block->address() < end;
         block = reinterpret_cast<Kiv::Base::FixedHeapBlock*>(block->address() + block->bytes())) {
        // A size of 0 would keep the walk on the same block forever.
        if (block->bytes() == 0)
            break;
        total += block->bytes();
        if (block->isFree())
            stats.mLargestFree = std::max(stats.mLargestFree, block->bytes());
    }
    // The total covers used and free blocks alike. With 64 bytes used and free blocks of 32 and
    // 160, it is 256, so 192 bytes are free and the largest free block is 160.
    stats.mFreeBytes = total - mUsedBytes;
    stats.mAllocations = mAllocations;
    stats.mClips = mClips;
    stats.mClipResources = mClipResources;
    return stats;
}

} // namespace Kiv::Rasterizer
