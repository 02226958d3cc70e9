#pragma once
// The particle system: created over the frame memory and the shader manager
// by the presentation start-up, destroyed at its shutdown. It keeps the
// registered effect data by name, hands out effect instances from a fixed
// pool and advances the started ones once a frame. Effect data is a
// compiled effect (".pfx", EffectFormat.h). Its geometry engine draws
// nothing yet.
#include "KivParticles/EffectInstance.h"
#include "KivRasterizer/Frame/GeometryEngine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Math {
class Frustum;
}

namespace Kiv::Rasterizer {
struct FrameArenas;
using FrameMemory = FrameArenas;
class ResourceList;
using ShaderManager = ResourceList;
} // namespace Kiv::Rasterizer

namespace Kiv::Particles {

// A registered effect: its name, its compiled bytes (EffectFormat.h) and
// the name hashes of the parameters it declares (the effect's, then those
// of each emitter the quality flag keeps; the first definition of a hash
// counts).
struct EffectData {
    std::string mName;
    std::vector<uint8_t> mBytes;
    std::vector<uint32_t> mParameterHashes;
};

// Reads the parameter hashes of a compiled effect. False, with out cleared,
// for data that does not hold the whole effect its counts describe.
bool readEffectParameters(const uint8_t* data, uint32_t size, bool quality, std::vector<uint32_t>& out);

class ParticleGeometryEngine final : public Kiv::Rasterizer::GeometryEngine {
public:
    explicit ParticleGeometryEngine(Kiv::Rasterizer::FrameArenas* arenas) : GeometryEngine(arenas) {}
    void beginFrame() override { GeometryEngine::beginFrame(); }
    void endFrame() override { GeometryEngine::endFrame(); }
    // Effects draw nothing yet.
    void buildDraw(Kiv::Rasterizer::RenderFrame*, Kiv::Rasterizer::RenderPass*, Kiv::Rasterizer::RenderTask*, void*,
                   Kiv::Rasterizer::DrawList*) override
    {
    }
    const char* getName() const override { return "ParticleGeometryEngine"; }
    void flushPending() override {}
};

class ParticleSystem {
public:
    static constexpr uint32_t kPoolCapacity = 4096;

    // Creates the process's particle system (a second init replaces the
    // first). shaderSetupOk is the presentation start-up callback's answer.
    static void init(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager,
                     bool shaderSetupOk);
    // Destroys it with every instance and registered effect; nothing
    // happens when none exists.
    static void shutdown();
    // The current particle system, or null outside init..shutdown.
    static ParticleSystem* getInstance();

    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    ParticleGeometryEngine* getGeometryEngine() { return mpEngine.get(); }

    // Registers a copy of the data under the name; refused (false, a Warning
    // line) for a null or present name or data shorter than its counts.
    bool registerEffectData(const char* name, const void* data, uint32_t size);
    // Nothing for a name not registered. Instances already taken keep the
    // slots they made and find no new ones.
    void unregisterEffectData(const char* name);
    void clearEffectData();
    // The registered effect of the name, or null.
    const EffectData* findEffectData(const char* name) const;

    // A new instance of the named effect from the pool (an effect not
    // registered has no parameters); null for a null name or when the pool
    // is exhausted (one Warning per exhaustion). Safe from any thread.
    EffectInstance* getEffect(const char* name);

    // Advances the started instances: playing ones by delta times their
    // time scale, finishing them at their end time; stopping and killed
    // ones finish. Released instances go back to the pool. Frame thread.
    void update(const Kiv::Math::Frustum* frustum, float delta, float rawDelta);

    // Whether the instance is one of this system's pool.
    bool owns(const EffectInstance* instance) const
    {
        return instance >= mpPool.get() && instance < mpPool.get() + kPoolCapacity;
    }
    // Releases the instance when it belongs to the running system; an
    // instance of a system already shut down is gone with it.
    static void releaseEffect(EffectInstance* instance);

    // The taken, not released instances, in the order they were taken.
    std::vector<EffectInstance*> liveEffects() const;
    uint32_t freeCount() const { return uint32_t(mFree.size()); }
    // Whether the last update was given a camera frustum.
    bool lastUpdateHadFrustum() const { return mbLastFrustum; }

    Rasterizer::FrameMemory* frameMemory() const { return mpFrameMemory; }
    Rasterizer::ShaderManager* shaderManager() const { return mpShaderManager; }
    bool shaderSetupOk() const { return mbShaderSetupOk; }

private:
    ParticleSystem(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager,
                   bool shaderSetupOk);

    void lock();
    void unlock() { mLock.store(0, std::memory_order_release); }
    // Taken instances forget the data before it is freed.
    void forgetData(const EffectData* data);

    Rasterizer::FrameMemory* mpFrameMemory;
    Rasterizer::ShaderManager* mpShaderManager;
    bool mbShaderSetupOk;
    bool mbLastFrustum = false;
    bool mbExhausted = false;
    std::unique_ptr<ParticleGeometryEngine> mpEngine;
    std::vector<std::unique_ptr<EffectData>> mData;
    std::unique_ptr<EffectInstance[]> mpPool;
    std::vector<uint32_t> mFree;  // pool indexes, taken from the back
    std::vector<uint32_t> mTaken; // in the order taken
    std::atomic<int32_t> mLock{0};
};

} // namespace Kiv::Particles
