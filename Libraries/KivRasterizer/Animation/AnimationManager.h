#pragma once
// The process's owner of animation clip data. One block made by create
// holds the manager, the 10,240 clip instances, the 1,024 clip resources and
// the 20 MiB compacting heap of clip bytes; only the clip map's nodes are
// allocated apart. Resources are shared by the hash of their name and
// reference counted; inside a keep-alive scope a resource whose count drops
// to 0 stays until the outermost scope ends.
//
// Frame thread only (no locks): any allocation or free may move clip data,
// so a user reads a resource's data pointer afresh at each use and no
// allocation or free may run while workers sample.
#include "KivRasterizer/Animation/AnimClip.h"
#include "KivRasterizer/Animation/AnimClipLoader.h"
#include "KivRasterizer/Animation/AnimClipInstance.h"
#include "KivRasterizer/Animation/AnimHeap.h"
#include "KivRasterizer/Animation/AnimRecordPool.h"

#include <cstdint>
#include <map>
#include <thread>


namespace Kiv::Rasterizer {

class AnimationManager {
public:
    static constexpr uint16_t kInstanceCount = 10240;
    static constexpr uint16_t kResourceCount = 1024;
    static constexpr uint32_t kNameHashSeed = 0x12345678;

    // Makes the process's manager (the one there is, when it exists).
    static AnimationManager* create();
    // Frees the map and the block; clip data and records go with it.
    static void destroy();
    // Null outside create .. destroy.
    static AnimationManager* getInstance();

    void setLoader(AnimClipLoader* loader) { mpLoader = loader; }
    void clearLoader() { mpLoader = nullptr; }
    AnimClipLoader* getLoader() const { return mpLoader; }

    // The resource of the name with one more reference, asking the loader
    // for it the first time: it comes back before its data, with duration
    // -1 and no operations. Null without a loader, and with a Warning when
    // all 1,024 resources are taken.
    AnimClipResource* acquireClip(const char* name);
    // Drops one reference; at 0 outside a keep-alive scope the resource and
    // its data are freed at once.
    void releaseClip(AnimClipResource* resource);
    void beginKeepAlive();
    // The outermost end frees every resource without references.
    void endKeepAlive();

    // A pool instance playing the resource with the default settings, or
    // null with a Warning when all 10,240 are taken.
    AnimClipInstance* createInstance(AnimClipResource* resource);
    // Gives an instance back to the pool.
    void releaseInstance(AnimClipInstance* instance);

    // `size` bytes of clip data owned by the resource, or null with the
    // heap's failure report. The block may move later; its owner is told.
    void* allocate(uint32_t size, AnimClipResource* owner);
    // Frees clip data from allocate (one compaction step).
    void freeData(void* data);
    // The heap's relocation callback: the owner's data pointer follows.
    static void onBlockMoved(void* owner, void* newData);

    // The resource of a name hash in the map, or null.
    AnimClipResource* findClip(uint32_t nameHash) const;
    static uint32_t hashClipName(const char* name);

    uint32_t freeInstances() const { return mInstances.capacity() - mInstances.inUse(); }
    uint32_t freeResources() const { return mResources.capacity() - mResources.inUse(); }
    uint32_t liveInstances() const { return mLiveInstances; }
    uint32_t liveResources() const { return mLiveResources; }
    uint32_t keepAliveDepth() const { return mKeepAliveDepth; }
    const AnimRecordPool& instancePool() const { return mInstances; }
    const AnimRecordPool& resourcePool() const { return mResources; }
    AnimHeap& heap() { return mHeap; }

private:
    AnimationManager() = default;
    ~AnimationManager() = default;
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    void freeResource(AnimClipResource* resource);
    // Debug builds check that one thread makes every call.
    void checkThread();

    std::map<uint32_t, AnimClipResource*> mClips;
    AnimClipLoader* mpLoader = nullptr;
    AnimRecordPool mInstances;
    AnimRecordPool mResources;
    AnimHeap mHeap;
    uint32_t mLiveInstances = 0;
    uint32_t mLiveResources = 0;
    uint32_t mKeepAliveDepth = 0;
    std::thread::id mOwnerThread;
};

} // namespace Kiv::Rasterizer
