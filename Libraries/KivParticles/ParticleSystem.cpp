/*
 * Builds effect instances from cached effect data, keeps them on two lists and updates them once a
 * frame. getEffect finds or loads the data, takes an instance from its pool and puts it on mNew;
 * update moves it to mActive once it is built and destroys it there after its release. Instance
 * updates run in place or as jobs that draw indices from the process-wide gJobs block, which the
 * frame thread fills before it posts them. Since update can return while jobs still run,
 * waitForUpdateJobs has to come before the active list or the block is changed.
 */
#include "KivParticles/ParticleSystem.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Frustum.h"
#include "KivBase/Memory/Memory.h"
#include "KivParticles/EffectFormat.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleMemory.h"
#include "KivParticles/Spawner.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivVFS/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace Kiv::Particles {

namespace {

ParticleSystem* gParticleSystem = nullptr;
std::atomic<EffectTraceSink> gTraceSink{nullptr};

void traceEffect(const char* name, int32_t serial)
{
    // Loaded once into a local, so a sink cleared by another thread between the test and the call
    // cannot turn the call into one through null.
    if (EffectTraceSink sink = gTraceSink.load(std::memory_order_acquire))
        sink(name, serial);
}

// The one source of cache keys: caching, finding and unregistering must all go through it to meet
// the same entry. It is not the hash in mEffectNameHash, which is FNV-1a and counts serials.
uint32_t effectKey(const char* name)
{
    return Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), EffectFormat::Parameter::kHashInitial);
}

// What the update jobs of one frame share. Everything but the cursor and
// the outstanding count is written before the jobs are posted.
struct UpdateJobBlock {
    ParticleSystem* mpSystem = nullptr;
    // Sized for the whole instance pool, so filling the block never allocates.
    EffectInstance* mInstances[ParticleSystem::kInstanceCapacity] = {};
    uint32_t mCount = 0;
    std::atomic<uint32_t> mCursor{0};
    std::atomic<int32_t> mOutstanding{0};
    float mDelta = 0.0f;
    float mRawDelta = 0.0f;
    Kiv::Math::Frustum mView;
    bool mbHasView = false;
};
UpdateJobBlock gJobs;

// Jobs are not given fixed ranges; each one draws the next index until the list runs out, which
// evens out cheap and costly instances. With 3 instances and two jobs, the cursor hands out 0, 1
// and 2 once each, then 3 and 4 end the two loops.
void runUpdateJob(void*)
{
    UpdateJobBlock& block = gJobs;
    const Kiv::Math::Frustum* view = block.mbHasView ? &block.mView : nullptr;
    for (uint32_t index = block.mCursor.fetch_add(1); index < block.mCount; index = block.mCursor.fetch_add(1)) {
        EffectInstance* instance = block.mInstances[index];
        const float delta = (instance->mFlags & EffectInstance::kUnscaledDelta) ? block.mRawDelta : block.mDelta;
        block.mpSystem->updateInstance(view, instance, delta);
    }
    // Counted down only after the job's last instance is done, whether it ran on the queue or in
    // place.
    block.mOutstanding.fetch_sub(1);
}

bool invalidBox(const EffectBounds& box)
{
    // The test is written as a negated "less or equal" so that a NaN bound, which fails each
    // comparison, also makes the box invalid. Equal bounds are valid: a box may be flat.
    for (int axis = 0; axis < 3; ++axis)
        if (!(box.mMinimum[axis] <= box.mMaximum[axis]))
            return true;
    return false;
}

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
            // Keeps the first place of a repeated hash. Records with hashes A, B, A give A, B.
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
    // Stops at the header's emitter count or at the first emitter the cursor cannot give,
    // whichever comes first.
    for (uint32_t i = Format::readU8(header, Format::Header::kEmitterCount); i > 0 && cursor.nextEmitter(emitter); --i) {
        const uint8_t condition = Format::readU8(emitter.mFixed, Format::Emitter::kCondition);
        // Condition 1 keeps an emitter only with quality on, condition 2 only with it off; other
        // values keep it in both cases. The cursor has already moved on, so a skipped emitter
        // costs nothing but its hashes.
        if ((condition == 1 && !quality) || (condition == 2 && quality))
            continue;
        add(emitter.mParameters, emitter.mParameterCount);
    }
    return true;
}

void ParticleSystem::InstanceList::append(EffectInstance* instance)
{
    instance->mpSystemNext = nullptr;
    instance->mpSystemPrevious = mpTail;
    if (mpTail)
        mpTail->mpSystemNext = instance;
    else
        mpHead = instance;
    mpTail = instance;
    ++mCount;
}

// The instance must be on this very list: nothing checks it, and a wrong list would have its ends
// and count spoilt. The links are nulled at the end, so a loop that removes as it walks has to
// read the next pointer first.
void ParticleSystem::InstanceList::remove(EffectInstance* instance)
{
    if (instance->mpSystemPrevious)
        instance->mpSystemPrevious->mpSystemNext = instance->mpSystemNext;
    else
        mpHead = instance->mpSystemNext;
    if (instance->mpSystemNext)
        instance->mpSystemNext->mpSystemPrevious = instance->mpSystemPrevious;
    else
        mpTail = instance->mpSystemPrevious;
    instance->mpSystemPrevious = instance->mpSystemNext = nullptr;
    --mCount;
}

ParticleSystem::ParticleSystem(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager,
                               bool quality)
    : mpMemory(std::make_unique<ParticleMemory>()), mpShaderManager(shaderManager), mbQuality(quality),
      mpFrameMemory(frameMemory)
{
    mForwardHighSlot = Kiv::Rasterizer::registerPassName(Kiv::Rasterizer::kPassForwardHigh);
}

ParticleSystem::~ParticleSystem()
{
    // Both kinds of job are waited for while the queue and the instances still exist; only then
    // may the queue go, and after it the instances.
    waitForUpdateJobs();
    Kiv::Particles::waitForVertexJobs();
    if (mpQueue)
        mpQueue->destroy();
    lock();
    // destroyInstance takes its instance off mActive, so those still on mNew are moved there
    // first.
    while (EffectInstance* instance = mNew.mpHead) {
        mNew.remove(instance);
        mActive.append(instance);
    }
    while (EffectInstance* instance = mActive.mpHead)
        destroyInstance(instance);
    unlock();
    // Comes last because instances point into the cached effects through mpData.
    clearEffectData();
}

void ParticleSystem::init(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager, bool quality)
{
    // Destroys a running system first, so two never exist at once.
    shutdown();
    gParticleSystem = new ParticleSystem(frameMemory, shaderManager, quality);
    gParticleSystem->mpEngine = std::make_unique<ParticleGeometryEngine>(frameMemory, gParticleSystem);
    if (Kiv::Base::isDispatchEnabled()) {
        auto queue = std::make_unique<Kiv::Base::DispatchQueue>();
        if (queue->create(Kiv::Base::kQueueConcurrent, "DispatchQueue_ParticleFX") && queue->attachToPool())
            gParticleSystem->mpQueue = std::move(queue);
        else
            KIV_LOG(Kiv::Base::kLogWarning, "Particles: the update queue could not be made; updates run in place");
    }
    // Set even when no queue could be made: update tests the queue as well and then works in
    // place.
    gParticleSystem->mbThreaded = true;
    gParticleSystem->mpEngine->mbAsynchronousVertices = false;
}

void ParticleSystem::shutdown()
{
    delete gParticleSystem;
    gParticleSystem = nullptr;
}

ParticleSystem* ParticleSystem::getInstance() { return gParticleSystem; }

// Spins, yielding between tries, and is not recursive: a thread that holds the lock and calls
// allocParameter, which locks too, would wait forever.
void ParticleSystem::lock()
{
    int32_t expected = 0;
    while (!mLock.compare_exchange_weak(expected, 100, std::memory_order_acquire)) {
        expected = 0;
        std::this_thread::yield();
    }
}

bool ParticleSystem::owns(const EffectInstance* instance) const
{
    return instance && mpMemory->mInstances.owns(instance);
}

void ParticleSystem::releaseEffect(EffectInstance* instance)
{
    // The pointer is matched against the pool before anything is read through it, as it may come
    // from a system that is gone.
    if (gParticleSystem && gParticleSystem->owns(instance))
        instance->release();
}

ParticleStore& ParticleSystem::store() { return mpMemory->mStore; }

uint32_t ParticleSystem::freeCount() const { return kInstanceCapacity - uint32_t(mpMemory->mInstances.used()); }

ParticlePoolUsage ParticleSystem::poolUsage() const
{
    const ParticleMemory& memory = *mpMemory;
    return {memory.mInstances.used(),  memory.mEmitters.used(),   memory.mSpawners.used(),
            memory.mParameters.used(), memory.mAttractors.used(), memory.mLightSlots.used(),
            memory.mStore.freeCount()};
}

// The callers look the name up first. emplace leaves an existing entry alone, and the new effect
// would then be destroyed with the returned pointer still aimed at it.
EffectData* ParticleSystem::cacheEffect(const char* name, const uint8_t* data, uint32_t size, bool warn)
{
    auto effect = std::make_unique<EffectData>();
    if (!readEffectParameters(data, size, mbQuality, effect->mParameterHashes)) {
        if (warn)
            KIV_LOG(Kiv::Base::kLogWarning, "Particles: effect data \"%s\" is not a whole effect (%u bytes)", name,
                    unsigned(data ? size : 0));
        return nullptr;
    }
    effect->mName = name;
    effect->mBytes.assign(data, data + size);
    requestMaterials(*effect);
    EffectData* cached = effect.get();
    mCache.emplace(effectKey(name), std::move(effect));
    return cached;
}

bool ParticleSystem::registerEffectData(const char* name, const void* data, uint32_t size)
{
    if (!name) {
        KIV_LOG(Kiv::Base::kLogWarning, "Particles: effect data without a name refused");
        return false;
    }
    if (mCache.count(effectKey(name))) {
        KIV_LOG(Kiv::Base::kLogWarning, "Particles: effect data \"%s\" is already registered", name);
        return false;
    }
    return cacheEffect(name, static_cast<const uint8_t*>(data), data ? size : 0, true) != nullptr;
}

bool ParticleSystem::unregisterEffectData(const char* name)
{
    if (!name)
        return false;
    const auto found = mCache.find(effectKey(name));
    if (found == mCache.end())
        return false;
    // Must precede the erase, which destroys the effect and its list of handles.
    releaseMaterials(*found->second);
    mCache.erase(found);
    return true;
}

void ParticleSystem::clearEffectData()
{
    for (auto& [key, effect] : mCache)
        releaseMaterials(*effect);
    mCache.clear();
}

const EffectData* ParticleSystem::findEffectData(const char* name) const
{
    if (!name)
        return nullptr;
    const auto found = mCache.find(effectKey(name));
    return found == mCache.end() ? nullptr : found->second.get();
}

EffectInstance* ParticleSystem::getEffect(const char* name)
{
    if (!name)
        return nullptr;
    const EffectData* effect = findEffectData(name);
    if (!effect) {
        void* data = nullptr;
        const uint64_t size = Kiv::VFS::loadFile(name, data, false);
        // A file too large for the 32-bit size is not cached, but its buffer is still freed below.
        // Freeing is right after success too, since the cache holds its own copy of the bytes.
        if (size && size <= UINT32_MAX)
            effect = cacheEffect(name, static_cast<const uint8_t*>(data), uint32_t(size), true);
        if (size)
            Kiv::Base::memFreeArray(data);
        if (!effect) {
            traceEffect(name, -1);
            return nullptr;
        }
    }
    lock();
    EffectInstance* instance = mpMemory->mInstances.take();
    if (!instance) {
        // Only the first failure of a run is logged; destroyInstance clears the flag when an
        // instance returns to the pool. The line is written after unlocking, so logging does not
        // hold up other threads.
        const bool report = !mbExhausted;
        mbExhausted = true;
        unlock();
        if (report)
            KIV_LOG(Kiv::Base::kLogWarning, "Particles: no free effect instance for \"%s\" (%u in use)", name,
                    kInstanceCapacity);
        traceEffect(name, -1);
        return nullptr;
    }
    instance->reset();
    mNew.append(instance);
    // The rest is built without the lock, which allocParameter needs for itself. An update that
    // comes in between leaves the instance on mNew, because it is not yet marked instantiated.
    unlock();
    instance->mEffectNameHash = *name ? Kiv::Base::hashFnv1a(name) : 0;
    std::strncpy(instance->mName, name, EffectInstance::kNameBytes - 1);
    instance->mpData = effect;
    // The name hash has to be set by now, since nextSerial counts by it. Masking after the shift
    // wraps a serial too big for its field and leaves the other flags as they are.
    instance->mFlags = (instance->mFlags & ~EffectInstance::kSerialMask) |
                       (nextSerial(instance) << EffectInstance::kSerialShift & EffectInstance::kSerialMask);
    instantiateEmitters(instance, *effect);
    traceEffect(name, int32_t(instance->serial()));
    return instance;
}

void setEffectTraceSink(EffectTraceSink sink) { gTraceSink.store(sink, std::memory_order_release); }

EffectParameter* ParticleSystem::allocParameter(EffectInstance* instance)
{
    // Taking and linking happen under one hold of the lock; an empty pool leaves the instance
    // unchanged.
    lock();
    EffectParameter* parameter = mpMemory->mParameters.take();
    if (parameter) {
        parameter->reset();
        instance->addParameter(parameter);
    }
    unlock();
    return parameter;
}

uint32_t ParticleSystem::nextSerial(const EffectInstance* instance)
{
    // A hash not seen before enters the map as 0, and the increment comes after the read, so the
    // first instance gets 0 and the next 1.
    return mSerials[instance->mEffectNameHash]++;
}

// Looks for the first emitter whose forward-high program declares the hash and makes one parameter
// for the instance, shared by the emitters that declare it. With emitters A, B and C, where B and
// C declare it, B's table sets the component count and both are bound to the same parameter.
int32_t ParticleSystem::bindMaterialParameter(EffectInstance* instance, uint32_t hash)
{
    using Kiv::Rasterizer::kShaderPassSlots;
    auto programOf = [this](const Emitter* emitter) -> const Kiv::Rasterizer::ShaderParamBlock* {
        const Kiv::Rasterizer::ShaderHandle* handle = emitter->mpMaterial;
        if (!handle || !handle->mpRecord || mForwardHighSlot >= kShaderPassSlots)
            return nullptr;
        const Kiv::Rasterizer::ShaderProgram* program = handle->mpRecord->mpPrograms[mForwardHighSlot];
        return program ? program->mpBlock : nullptr;
    };
    for (Emitter* emitter = instance->firstEmitter(); emitter; emitter = emitter->mpNext) {
        const Kiv::Rasterizer::ShaderParamBlock* table = programOf(emitter);
        if (!table || !table->contains(hash))
            continue;
        EffectParameter* parameter = allocParameter(instance);
        if (!parameter)
            continue;
        parameter->mNameHash = hash;
        parameter->setCountAndCode(table->componentCount(hash), EffectParameter::kResetCode);
        // Starts at the current emitter, since the ones before it have been passed over already.
        for (Emitter* other = emitter; other; other = other->mpNext) {
            const Kiv::Rasterizer::ShaderParamBlock* declares = programOf(other);
            if (declares && declares->contains(hash))
                other->bindParameter(parameter);
        }
        // allocParameter appended the parameter, so its index is the last one.
        return int32_t(instance->parameterCount() - 1);
    }
    return -1;
}

// The caller holds the pool lock and the instance is on mActive. Children go back before their
// parent, and each next pointer is read before its node is given back, because a pool may reuse
// the node from then on.
void ParticleSystem::destroyInstance(EffectInstance* instance)
{
    ParticleMemory& memory = *mpMemory;
    mActive.remove(instance);
    for (Emitter* emitter = instance->mpFirstEmitter; emitter;) {
        Emitter* next = emitter->mpNext;
        for (Spawner* spawner = emitter->mpFirstSpawner; spawner;) {
            Spawner* following = spawner->mpNext;
            spawner->destroy();
            memory.mSpawners.give(spawner);
            spawner = following;
        }
        for (Attractor* attractor = emitter->mpFirstAttractor; attractor;) {
            Attractor* following = attractor->mpNext;
            memory.mAttractors.give(attractor);
            attractor = following;
        }
        if (emitter->mpMaterial && mpShaderManager)
            mpShaderManager->release(emitter->mpMaterial);
        emitter->mpMaterial = nullptr;
        emitter->empty(memory.mStore);
        if (emitter->mpLightSlots)
            memory.mLightSlots.give(emitter->mpLightSlots);
        emitter->releaseBindings();
        memory.mEmitters.give(emitter);
        emitter = next;
    }
    for (EffectParameter* parameter = instance->mpFirstParameter; parameter;) {
        EffectParameter* next = parameter->mpNext;
        memory.mParameters.give(parameter);
        parameter = next;
    }
    memory.mInstances.give(instance);
    mbExhausted = false;
}

void ParticleSystem::waitForUpdateJobs()
{
    if (mpQueue && gJobs.mOutstanding.load() > 0) {
        gJobs.mOutstanding.store(0);
        mpQueue->flush();
    }
}

void ParticleSystem::update(const Kiv::Math::Frustum* frustum, float delta, float rawDelta)
{
    mbLastFrustum = frustum != nullptr;
    mSystemTime += delta;
    // Jobs of the last update may still be working on active instances, which the steps below can
    // destroy.
    waitForUpdateJobs();
    lock();
    for (EffectInstance* instance = mNew.mpHead; instance;) {
        // Read before the move, as remove and append both null the link.
        EffectInstance* next = instance->mpSystemNext;
        if (instance->isInstantiated()) {
            mNew.remove(instance);
            mActive.append(instance);
        }
        instance = next;
    }
    // Runs after the move above, so an instance released before it ever became active is destroyed
    // in this same update, once it is instantiated.
    for (EffectInstance* instance = mActive.mpHead; instance;) {
        EffectInstance* next = instance->mpSystemNext;
        if (instance->isReleased())
            destroyInstance(instance);
        instance = next;
    }
    unlock();
    mLastJobs = 0;
    if (mbThreaded && mpQueue) {
        // With nothing active no job is posted and mLastJobs stays 0.
        if (mActive.mCount > 0)
            updateInParallel(frustum, delta, rawDelta);
        return;
    }
    for (EffectInstance* instance = mActive.mpHead; instance; instance = instance->mpSystemNext)
        updateInstance(frustum, instance, (instance->mFlags & EffectInstance::kUnscaledDelta) ? rawDelta : delta);
}

// Runs on a worker or on the frame thread. A released instance is no longer advanced but still
// gets its cull test; it is destroyed by a later update.
void ParticleSystem::updateInstance(const Kiv::Math::Frustum* frustum, EffectInstance* instance, float delta)
{
    if (!instance->isReleased())
        instance->update(mpMemory->mStore, mSystemTime, delta);
    // With no usable camera nothing can be judged out of view, so the instance counts as visible.
    if (!frustum || frustum->mProjection == Kiv::Math::Frustum::kNotBuilt) {
        instance->setCulled(false);
        return;
    }
    const uint32_t mode = instance->cullingMode();
    // Mode 0 leaves the culled state as it was.
    if (mode == 0)
        return;
    if ((instance->mFlags & EffectInstance::kNeverCull) ||
        (mode == 1 && instance->getPendingTime() > kCulledUpdateTime)) {
        instance->setCulled(false);
        return;
    }
    const EffectBounds& box = instance->bounds();
    // A box without a valid extent cannot be tested against the planes, so the instance stays
    // visible.
    if (invalidBox(box)) {
        instance->setCulled(false);
        return;
    }
    instance->setCulled(Kiv::Math::Frustum::classifyBox(frustum->mPlanes, Kiv::Math::Frustum::kPlaneCount,
                                                        box.mMinimum, box.mMaximum) == Kiv::Math::kCullOutside);
}

// Fills gJobs and posts the jobs. The last update's jobs must have ended, since they read the same
// block.
void ParticleSystem::updateInParallel(const Kiv::Math::Frustum* frustum, float delta, float rawDelta)
{
    UpdateJobBlock& block = gJobs;
    block.mpSystem = this;
    block.mCount = 0;
    for (EffectInstance* instance = mActive.mpHead; instance && block.mCount < kInstanceCapacity;
         instance = instance->mpSystemNext)
        block.mInstances[block.mCount++] = instance;
    block.mCursor.store(0);
    block.mDelta = delta;
    block.mRawDelta = rawDelta;
    block.mbHasView = frustum != nullptr;
    // Copied, not pointed to: the caller's frustum may be gone by the time a job runs.
    if (frustum)
        block.mView = *frustum;
    const uint32_t workers = Kiv::Base::getDispatchThreadCount();
    // With 4 workers, 50 instances make one job and 51 make four. No workers still means one job,
    // so the list gets drawn down.
    const uint32_t jobs = block.mCount < kOneJobBelow || workers == 0 ? 1 : workers;
    // Set before the first post, because a job can finish and count down while this loop is still
    // posting.
    block.mOutstanding.store(int32_t(jobs));
    mLastJobs = jobs;
    for (uint32_t job = 0; job < jobs; ++job)
        if (!mpQueue->async(runUpdateJob, nullptr))
            runUpdateJob(nullptr); // no job node: the frame thread does its share
}

std::vector<EffectInstance*> ParticleSystem::liveEffects() const
{
    std::vector<EffectInstance*> live;
    // Active instances come first, then the new ones; released ones are left out though they still
    // hold their pool slot.
    for (const InstanceList* list : {&mActive, &mNew})
        for (EffectInstance* instance = list->mpHead; instance; instance = instance->mpSystemNext)
            if (!instance->isReleased())
                live.push_back(instance);
    return live;
}

void updateParticles(const Kiv::Math::Frustum* frustum, float delta, float rawDelta)
{
    // Without a running system the call does nothing, so the frame loop need not check.
    if (ParticleSystem* system = ParticleSystem::getInstance())
        system->update(frustum, delta, rawDelta);
}

void waitForUpdateJobs()
{
    if (ParticleSystem* system = ParticleSystem::getInstance())
        system->waitForUpdateJobs();
}

} // namespace Kiv::Particles
