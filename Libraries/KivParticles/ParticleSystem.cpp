#include "KivParticles/ParticleSystem.h"

#include "KivBase/Log/Log.h"
#include "KivParticles/EffectFormat.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace Kiv::Particles {

namespace {
ParticleSystem* gParticleSystem = nullptr;
} // namespace

bool readEffectParameters(const uint8_t* data, uint32_t size, bool quality, std::vector<uint32_t>& out)
{
    namespace Format = EffectFormat;
    out.clear();
    if (!Format::isCompleteEffect(data, size))
        return false;
    auto add = [&out](const uint8_t* records, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t hash = Format::readU32(records + i * Format::Parameter::kSize, Format::Parameter::kNameHash);
            if (std::find(out.begin(), out.end(), hash) == out.end())
                out.push_back(hash);
        }
    };
    Format::EffectCursor cursor(data, size);
    const uint8_t* header = cursor.header();
    const uint8_t* records;
    uint32_t count;
    cursor.parameters(records, count);
    add(records, count);
    Format::EmitterRecords emitter;
    for (uint32_t i = Format::readU8(header, Format::Header::kEmitterCount); i > 0 && cursor.nextEmitter(emitter); --i) {
        const uint8_t condition = Format::readU8(emitter.mFixed, Format::Emitter::kCondition);
        if ((condition == 1 && !quality) || (condition == 2 && quality))
            continue;
        add(emitter.mParameters, emitter.mParameterCount);
    }
    return true;
}

ParticleSystem::ParticleSystem(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager,
                               bool shaderSetupOk)
    : mpFrameMemory(frameMemory), mpShaderManager(shaderManager), mbShaderSetupOk(shaderSetupOk),
      mpEngine(std::make_unique<ParticleGeometryEngine>(frameMemory)),
      mpPool(std::make_unique<EffectInstance[]>(kPoolCapacity))
{
    mFree.reserve(kPoolCapacity);
    for (uint32_t i = kPoolCapacity; i-- > 0;)
        mFree.push_back(i);
    mTaken.reserve(kPoolCapacity);
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::init(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager,
                          bool shaderSetupOk)
{
    delete gParticleSystem;
    gParticleSystem = new ParticleSystem(frameMemory, shaderManager, shaderSetupOk);
}

void ParticleSystem::shutdown()
{
    delete gParticleSystem;
    gParticleSystem = nullptr;
}

ParticleSystem* ParticleSystem::getInstance() { return gParticleSystem; }

void ParticleSystem::releaseEffect(EffectInstance* instance)
{
    if (gParticleSystem && gParticleSystem->owns(instance))
        instance->release();
}

void ParticleSystem::lock()
{
    int32_t expected = 0;
    while (!mLock.compare_exchange_weak(expected, 100, std::memory_order_acquire)) {
        expected = 0;
        std::this_thread::yield();
    }
}

bool ParticleSystem::registerEffectData(const char* name, const void* data, uint32_t size)
{
    if (!name) {
        KIV_LOG(Kiv::Base::kLogWarning, "Particles: effect data without a name refused");
        return false;
    }
    if (findEffectData(name)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Particles: effect data \"%s\" is already registered", name);
        return false;
    }
    auto record = std::make_unique<EffectData>();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (!readEffectParameters(bytes, size, mbShaderSetupOk, record->mParameterHashes)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Particles: effect data \"%s\" is not a whole effect (%u bytes)", name,
                unsigned(data ? size : 0));
        return false;
    }
    record->mName = name;
    record->mBytes.assign(bytes, bytes + size);
    lock();
    mData.push_back(std::move(record));
    unlock();
    return true;
}

void ParticleSystem::forgetData(const EffectData* data)
{
    for (uint32_t index : mTaken)
        if (mpPool[index].mpData == data)
            mpPool[index].mpData = nullptr;
}

void ParticleSystem::unregisterEffectData(const char* name)
{
    if (!name)
        return;
    lock();
    const auto found = std::find_if(mData.begin(), mData.end(),
                                    [name](const std::unique_ptr<EffectData>& data) { return data->mName == name; });
    if (found != mData.end()) {
        forgetData(found->get());
        mData.erase(found);
    }
    unlock();
}

void ParticleSystem::clearEffectData()
{
    lock();
    for (const std::unique_ptr<EffectData>& data : mData)
        forgetData(data.get());
    mData.clear();
    unlock();
}

const EffectData* ParticleSystem::findEffectData(const char* name) const
{
    if (!name)
        return nullptr;
    for (const std::unique_ptr<EffectData>& data : mData)
        if (data->mName == name)
            return data.get();
    return nullptr;
}

EffectInstance* ParticleSystem::getEffect(const char* name)
{
    if (!name)
        return nullptr;
    lock();
    if (mFree.empty()) {
        const bool report = !mbExhausted;
        mbExhausted = true;
        unlock();
        if (report)
            KIV_LOG(Kiv::Base::kLogWarning, "Particles: no free effect instance for \"%s\" (%u in use)", name,
                    kPoolCapacity);
        return nullptr;
    }
    const uint32_t index = mFree.back();
    mFree.pop_back();
    EffectInstance& instance = mpPool[index];
    instance.reset(findEffectData(name), name);
    instance.mbTaken = true;
    mTaken.push_back(index);
    unlock();
    return &instance;
}

void ParticleSystem::update(const Kiv::Math::Frustum* frustum, float delta, float /*rawDelta*/)
{
    mbLastFrustum = frustum != nullptr;
    lock();
    size_t kept = 0;
    for (uint32_t index : mTaken) {
        EffectInstance& instance = mpPool[index];
        if (instance.isReleased()) {
            instance.mbTaken = false;
            instance.clearSlots();
            mFree.push_back(index);
            mbExhausted = false;
            continue;
        }
        instance.advance(delta);
        mTaken[kept++] = index;
    }
    mTaken.resize(kept);
    unlock();
}

std::vector<EffectInstance*> ParticleSystem::liveEffects() const
{
    std::vector<EffectInstance*> live;
    for (uint32_t index : mTaken)
        if (!mpPool[index].isReleased())
            live.push_back(&mpPool[index]);
    return live;
}

} // namespace Kiv::Particles
