/*
 * Keeps animation clips in a single allocation cut into the manager, two record pools and a
 * compacting heap. A clip's first acquire takes a record and asks the loader to fill it; later
 * ones find it by name hash and add a reference. Clip bytes come from the heap, which reports each
 * move through onBlockMoved so the owning record's pointer stays right. When the count reaches 0,
 * bytes and record go back together, at once or when the outermost keep-alive scope ends.
 */
#include "KivRasterizer/Animation/AnimationManager.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <cassert>
#include <cstring>
#include <new>
#include <vector>

namespace Kiv::Rasterizer {

namespace {

// Set only between create and destroy.
AnimationManager* gpManager = nullptr;

constexpr size_t kAlignment = 16;

// Rounds up to a multiple of 16, which works because 16 is a power of two: 40 becomes 48, and 48
// stays 48.
constexpr size_t alignUp(size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

// The one block: the manager, the instance records, the resource records
// and the heap's region, each aligned.
constexpr size_t kInstancesAt = alignUp(sizeof(AnimationManager));
constexpr size_t kResourcesAt = kInstancesAt + alignUp(sizeof(AnimClipInstance) * AnimationManager::kInstanceCount);
constexpr size_t kHeapAt = kResourcesAt + alignUp(sizeof(AnimClipResource) * AnimationManager::kResourceCount);
constexpr size_t kBlockBytes = kHeapAt + AnimHeap::kRegionSize;

} // namespace

AnimationManager* AnimationManager::create()
{
    if (gpManager)
        return gpManager;
    // The system heap's blocks are aligned for any object, 16 bytes at least.
    auto* block = static_cast<uint8_t*>(Kiv::Base::memAlloc(kBlockBytes));
    // The manager sits at the very start of the block, so its address is also the one destroy must
    // hand to memFree.
    auto* manager = new (block) AnimationManager();
    manager->mInstances.init(block + kInstancesAt, sizeof(AnimClipInstance), kInstanceCount);
    manager->mResources.init(block + kResourcesAt, sizeof(AnimClipResource), kResourceCount);
    manager->mHeap.init(block + kHeapAt, AnimHeap::kRegionSize, onBlockMoved);
    manager->mHeap.setPoolCounts(manager->mInstances.inUseCounter(), manager->mResources.inUseCounter());
    gpManager = manager;
    return manager;
}

void AnimationManager::destroy()
{
    if (!gpManager)
        return;
    AnimationManager* manager = gpManager;
    gpManager = nullptr;
    // Placement new needs an explicit destructor call. It releases the map's nodes and must run
    // before the block holding the manager is freed.
    manager->~AnimationManager();
    Kiv::Base::memFree(manager);
}

AnimationManager* AnimationManager::getInstance() { return gpManager; }

void AnimationManager::checkThread()
{
    // The first call after create names the thread.
    if (mOwnerThread == std::thread::id())
        mOwnerThread = std::this_thread::get_id();
    // A default thread id matches no running thread, so it serves as the mark for "not named yet".
    assert(mOwnerThread == std::this_thread::get_id());
}

uint32_t AnimationManager::hashClipName(const char* name)
{
    const uint32_t length = name ? static_cast<uint32_t>(std::strlen(name)) : 0;
    // A null and an empty name both hash to 0 and so share one resource.
    return length ? Kiv::Base::hashLookup2(name, length, kNameHashSeed) : 0;
}

AnimClipResource* AnimationManager::findClip(uint32_t nameHash) const
{
    const auto found = mClips.find(nameHash);
    return found == mClips.end() ? nullptr : found->second;
}

AnimClipResource* AnimationManager::acquireClip(const char* name)
{
    checkThread();
    if (!mpLoader)
        return nullptr;
    const uint32_t hash = hashClipName(name);
    // This also revives a resource that a keep-alive scope holds at 0 references, without a second
    // request to the loader.
    if (AnimClipResource* known = findClip(hash)) {
        ++known->mRefCount;
        return known;
    }
    auto* resource = static_cast<AnimClipResource*>(mResources.take());
    if (!resource) {
        KIV_LOG(Kiv::Base::kLogWarning, "Animation: all %u clip resources are in use; %s is not loaded",
                kResourceCount, name ? name : "");
        return nullptr;
    }
    *resource = AnimClipResource{0, -1.0f, 0, 0, nullptr, 0, nullptr, nullptr, nullptr};
    ++mLiveResources;
    resource->mNameHash = hash;
    // While request runs, the record already has its hash but no reference, and findClip does not
    // yet return it.
    mpLoader->request(name ? name : "", resource);
    mClips.emplace(hash, resource);
    ++resource->mRefCount;
    return resource;
}

void AnimationManager::releaseClip(AnimClipResource* resource)
{
    checkThread();
    if (!resource || mResources.indexOf(resource) == AnimRecordPool::kNone)
        return;
    // A resource can stay in the pool at 0 references inside a keep-alive scope, so a surplus
    // release can reach this point and must not lower the count further.
    if (resource->mRefCount == 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "Animation: clip %08x released more often than acquired",
                resource->mNameHash);
        return;
    }
    if (--resource->mRefCount == 0 && mKeepAliveDepth == 0)
        freeResource(resource);
}

void AnimationManager::freeResource(AnimClipResource* resource)
{
    // The map entry goes only if it still points to this record, and it must go before the record
    // returns to the pool for reuse.
    const auto found = mClips.find(resource->mNameHash);
    if (found != mClips.end() && found->second == resource)
        mClips.erase(found);
    if (resource->mpData)
        mHeap.free(resource->mpData);
    resource->mpData = nullptr;
    mResources.give(resource);
    --mLiveResources;
}

void AnimationManager::beginKeepAlive()
{
    checkThread();
    ++mKeepAliveDepth;
}

void AnimationManager::endKeepAlive()
{
    checkThread();
    // The depth is tested before it is lowered, so a surplus end cannot wrap the unsigned count.
    // With two scopes open, the first end leaves a depth of 1 and frees nothing.
    if (mKeepAliveDepth == 0 || --mKeepAliveDepth > 0)
        return;
    // Collected first because freeResource erases from mClips, which would invalidate the iterator
    // of a loop over the map.
    std::vector<AnimClipResource*> unused;
    for (const auto& [hash, resource] : mClips) {
        if (resource->mRefCount < 1)
            unused.push_back(resource);
    }
    for (AnimClipResource* resource : unused)
        freeResource(resource);
}

AnimClipInstance* AnimationManager::createInstance(AnimClipResource* resource)
{
    checkThread();
    auto* instance = static_cast<AnimClipInstance*>(mInstances.take());
    if (!instance) {
        KIV_LOG(Kiv::Base::kLogWarning, "Animation: all %u clip instances are in use", kInstanceCount);
        return nullptr;
    }
    *instance = AnimClipInstance::withDefaults(resource);
    ++mLiveInstances;
    return instance;
}

void AnimationManager::releaseInstance(AnimClipInstance* instance)
{
    checkThread();
    // The live count drops only when the pool accepts the record.
    if (instance && mInstances.give(instance))
        --mLiveInstances;
}

void* AnimationManager::allocate(uint32_t size, AnimClipResource* owner)
{
    checkThread();
    // The owner is what onBlockMoved later receives. The new address is not stored in the owner
    // here; that is left to the caller.
    return mHeap.allocate(size, owner);
}

void AnimationManager::freeData(void* data)
{
    checkThread();
    mHeap.free(data);
}

void AnimationManager::onBlockMoved(void* owner, void* newData)
{
    // A block allocated without an owner has no pointer to update.
    if (owner)
        static_cast<AnimClipResource*>(owner)->mpData = static_cast<uint8_t*>(newData);
}

} // namespace Kiv::Rasterizer
