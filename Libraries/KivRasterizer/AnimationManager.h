#pragma once
// The animation manager: one pool of memory for the data of animation clips,
// and the clips' codec selection. Thread-safe.
#include <cstdint>
#include <memory>
#include <mutex>

namespace Kiv::DataMgr {
class AnimLoader;
}

namespace Kiv::Base {
class FixedHeap;
}

namespace Kiv::Rasterizer {

struct AnimationClip;

// Samples `count` values of a clip at a time. The null renderer's samplers
// write zeros.
using ClipSampleFunction = void (*)(const AnimationClip* clip, float time, float* out, uint32_t count);

// The sampling functions of one codec kind.
struct ClipCodec {
    uint8_t mKind;
    ClipSampleFunction mpSample;
};

struct AnimationClip {
    float mValue = 0.0f;               // the item value given with the data
    void* mpData = nullptr;            // a block from the clip's manager
    uint32_t mDataSize = 0;
    const ClipCodec* mpCodec = nullptr; // null without data or for an unknown kind
    class AnimationManager* mpManager = nullptr; // the manager of mpData
};

class AnimationManager {
public:
    // The process's manager, with a pool of kDefaultPoolSize bytes.
    static AnimationManager* getInstance();
    static constexpr uint32_t kDefaultPoolSize = 4u << 20;

    // A manager with its own pool (the pool's bookkeeping takes a little of it).
    explicit AnimationManager(uint32_t poolSize);
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    // A block of size bytes for the clip's data, or null when the pool has no
    // room. A clip's blocks all come from one manager: the one that served it
    // while it held no data (the process's manager when none did). A failure
    // logs "AnimationManager alloc of %d bytes failed. Free:
    // %d, num allocs: %d, largest free: %d, clips: %d, cliprscs: %d" as an
    // Error. A null manager answers null.
    static void* allocate(AnimationManager* manager, uint32_t size, AnimationClip* clip);
    // Stores the value and the block in the clip and selects its sampling
    // functions by codec kind 0 to 3 (another kind leaves it without). A block
    // the clip held before goes back to its manager.
    static void attachClipData(AnimationClip* clip, void* block, uint32_t size, uint8_t codecKind, float value);
    // Gives the clip's block back and clears its data.
    static void releaseClipData(AnimationClip* clip);

    // The codec record of a kind, or null.
    static const ClipCodec* codecForKind(uint8_t codecKind);

    Kiv::DataMgr::AnimLoader* getLoader() const { return mpLoader; }
    void setLoader(Kiv::DataMgr::AnimLoader* loader) { mpLoader = loader; }

    struct Stats {
        uint32_t mFreeBytes;
        uint32_t mAllocations;   // blocks handed out and not given back
        uint32_t mLargestFree;   // largest free block, bookkeeping included
        uint32_t mClips;         // clips holding a block
        uint32_t mClipResources; // blocks handed out for a clip
    };
    Stats stats();

private:
    // Gives back a block that a clip held.
    void freeBlock(void* block);
    Stats statsLocked() const;

    std::mutex mMutex;
    std::unique_ptr<uint8_t[]> mpPool;
    std::unique_ptr<Kiv::Base::FixedHeap> mpHeap;
    uint32_t mUsedBytes = 0;
    uint32_t mAllocations = 0;
    uint32_t mClips = 0;
    uint32_t mClipResources = 0;
    Kiv::DataMgr::AnimLoader* mpLoader = nullptr;
};

} // namespace Kiv::Rasterizer
