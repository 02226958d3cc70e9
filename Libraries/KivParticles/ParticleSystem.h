#pragma once
// The particle system: the one owner of all particle memory, created over
// the frame memory and the shader manager by the presentation start-up and
// destroyed at its shutdown. One block holds the particle store (8,192
// particles) and six fixed pools (instances, emitters, spawners,
// parameters, attractors, light slots); nothing in the frame path
// allocates. It caches compiled effects (".pfx", EffectFormat.h) by the
// lookup2 hash of their names, builds instances of them, and runs one
// update a frame, on the frame thread or as jobs on its own concurrent
// queue "DispatchQueue_ParticleFX". Its geometry engine draws them
// (ParticleGeometryEngine.h).
//
// Locks: the pool lock guards the six pools and the new-instance list; the
// store's stack lock its free stack. Where both are taken the pool lock is
// taken first.
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleGeometryEngine.h"
#include "KivParticles/KernelTable.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Math {
class Frustum;
}

namespace Kiv::Base {
class DispatchQueue;
}

namespace Kiv::Rasterizer {
struct FrameArenas;
using FrameMemory = FrameArenas;
class ResourceList;
using ShaderManager = ResourceList;
class ShaderHandle;
} // namespace Kiv::Rasterizer

namespace Kiv::Particles {

struct Emitter;
struct ParticleMemory;

// A cached effect: its name, a copy of its compiled bytes, the name hashes
// of the parameters it declares (the effect's, then those of each emitter
// the quality flag keeps; the first definition of a hash counts) and the
// material handles requested for it.
struct EffectData {
    std::string mName;
    std::vector<uint8_t> mBytes;
    std::vector<uint32_t> mParameterHashes;
    std::vector<Kiv::Rasterizer::ShaderHandle*> mMaterials;
};
using ParticleEffect = EffectData;

// Reads the parameter hashes of a compiled effect. False, with out cleared,
// for data that does not hold the whole effect its counts describe.
bool readEffectParameters(const uint8_t* data, uint32_t size, bool quality, std::vector<uint32_t>& out);

// Pool occupancy, for tests and traces.
struct ParticlePoolUsage {
    int32_t mInstances;
    int32_t mEmitters;
    int32_t mSpawners;
    int32_t mParameters;
    int32_t mAttractors;
    int32_t mLightSlots;
    int32_t mFreeParticles;
};

class ParticleSystem {
public:
    static constexpr uint32_t kInstanceCapacity = 2048;
    static constexpr uint32_t kEmitterCapacity = 4096;
    static constexpr uint32_t kSpawnerCapacity = 4096;
    static constexpr uint32_t kParameterCapacity = 2048;
    static constexpr uint32_t kAttractorCapacity = 128;
    static constexpr uint32_t kLightSlotCapacity = 4096;
    static constexpr uint32_t kPoolCapacity = kInstanceCapacity;
    // Fewer active instances than this are updated by one job.
    static constexpr uint32_t kOneJobBelow = 51;
    // An instance of culling mode 1 is updated at least this often.
    static constexpr float kCulledUpdateTime = 0.5f;

    // Creates the process's particle system (a second init replaces the
    // first). quality (the presentation start-up callback's answer) decides
    // which conditional emitters are built.
    static void init(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager, bool quality);
    // Destroys it with every instance and cached effect; nothing happens
    // when none exists.
    static void shutdown();
    // The current particle system, or null outside init..shutdown.
    static ParticleSystem* getInstance();

    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    ParticleGeometryEngine* getGeometryEngine() { return mpEngine.get(); }

    // Caches a copy of the compiled effect under the name and requests its
    // materials. Refused (false, a Warning line) for a null name, a name
    // already cached or data shorter than its counts.
    bool registerEffectData(const char* name, const void* data, uint32_t size);
    // Releases the effect's materials and forgets it; false when the name
    // is not cached. Instances already made keep what they were built with.
    bool unregisterEffectData(const char* name);
    void clearEffectData();
    // The cached effect of the name, or null.
    const EffectData* findEffectData(const char* name) const;

    // A new instance of the named effect, read through the file system on
    // first use. Null for a null name, for an effect that cannot be read (a
    // missing, empty or refused file) and when the instance pool is empty.
    // The instance takes part in updates from the next update on.
    EffectInstance* getEffect(const char* name);

    // The frame update: system time, then the jobs of the last update are
    // waited for, instantiated new instances join the active list, released
    // ones are destroyed, and the active ones are updated (as jobs when
    // threaded, returning without waiting).
    void update(const Kiv::Math::Frustum* frustum, float delta, float rawDelta);
    // One instance's update and cull test.
    void updateInstance(const Kiv::Math::Frustum* frustum, EffectInstance* instance, float delta);
    // Posts the active instances' updates as jobs (1 below 51 instances,
    // else one per worker).
    void updateInParallel(const Kiv::Math::Frustum* frustum, float delta, float rawDelta);

    // Whether the instance is one of this system's pool.
    bool owns(const EffectInstance* instance) const;
    // Asks for the instance's destruction when it belongs to the running
    // system; an instance of a system already shut down is gone with it.
    static void releaseEffect(EffectInstance* instance);

    // A parameter from the pool, reset and appended to the instance; null
    // when the pool is empty.
    EffectParameter* allocParameter(EffectInstance* instance);
    // 0 for the first call with the instance's effect-name hash, then 1, 2 ...
    uint32_t nextSerial(const EffectInstance* instance);
    bool isThreaded() const { return mbThreaded; }
    void setThreaded(bool threaded) { mbThreaded = threaded; }
    // The parameter a material of the instance declares (made with code 63
    // and bound to every emitter whose material declares it); its index or
    // -1.
    int32_t bindMaterialParameter(EffectInstance* instance, uint32_t hash);
    // Waits for the update jobs posted by the last update.
    void waitForUpdateJobs();

    // The created (not yet active) and the active instances, in list order.
    std::vector<EffectInstance*> liveEffects() const;
    uint32_t newCount() const { return mNew.mCount; }
    uint32_t activeCount() const { return mActive.mCount; }
    uint32_t freeCount() const;
    ParticlePoolUsage poolUsage() const;
    ParticleStore& store();
    float systemTime() const { return mSystemTime; }
    // Whether the last update was given a camera frustum.
    bool lastUpdateHadFrustum() const { return mbLastFrustum; }
    // The jobs the last threaded update posted (0 when it ran in place).
    uint32_t lastJobCount() const { return mLastJobs; }
    bool hasUpdateQueue() const { return mpQueue != nullptr; }
    // The update queue (null when updates run in place); vertex jobs go
    // there too.
    Kiv::Base::DispatchQueue* updateQueue() const { return mpQueue.get(); }

    Rasterizer::FrameMemory* frameMemory() const { return mpFrameMemory; }
    Rasterizer::ShaderManager* shaderManager() const { return mpShaderManager; }
    bool shaderSetupOk() const { return mbQuality; }
    // The pass-name index of "forward_high" (255 when it has none).
    uint8_t forwardHighSlot() const { return mForwardHighSlot; }

private:
    friend class EffectInstance;
    struct InstanceList {
        EffectInstance* mpHead = nullptr;
        EffectInstance* mpTail = nullptr;
        uint32_t mCount = 0;
        void append(EffectInstance* instance);
        void remove(EffectInstance* instance);
    };

    ParticleSystem(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager, bool quality);

    void lock();
    void unlock() { mLock.store(0, std::memory_order_release); }
    // Builds the instance's transform, parameters and emitters from the
    // effect, then marks it instantiated (EffectLoader.cpp).
    void instantiateEmitters(EffectInstance* instance, const EffectData& effect);
    // The handles that keep the effect's materials resident while cached.
    void requestMaterials(EffectData& effect);
    void releaseMaterials(EffectData& effect);
    // Everything of the instance back to the pools (under the pool lock).
    void destroyInstance(EffectInstance* instance);
    EffectData* cacheEffect(const char* name, const uint8_t* data, uint32_t size, bool warn);

    float mSystemTime = 0.0f;
    std::atomic<int32_t> mLock{0};
    InstanceList mNew;
    InstanceList mActive;
    std::unique_ptr<ParticleMemory> mpMemory;
    Rasterizer::ShaderManager* mpShaderManager;
    bool mbThreaded = false;
    std::map<uint32_t, std::unique_ptr<EffectData>> mCache;
    std::map<uint32_t, uint32_t> mSerials;
    bool mbQuality;

    Rasterizer::FrameMemory* mpFrameMemory;
    std::unique_ptr<ParticleGeometryEngine> mpEngine;
    std::unique_ptr<Kiv::Base::DispatchQueue> mpQueue;
    uint8_t mForwardHighSlot = 255;
    bool mbLastFrustum = false;
    bool mbExhausted = false;
    uint32_t mLastJobs = 0;
};

// Told of every instance asked for by name: its serial, or -1 when none
// was made. One sink for the process (null: none); the host's trace uses it.
using EffectTraceSink = void (*)(const char* name, int32_t serial);
void setEffectTraceSink(EffectTraceSink sink);

// The frame update of the running system (nothing without one).
void updateParticles(const Kiv::Math::Frustum* frustum, float delta, float rawDelta);
// Waits for the running system's outstanding update jobs.
void waitForUpdateJobs();

} // namespace Kiv::Particles
