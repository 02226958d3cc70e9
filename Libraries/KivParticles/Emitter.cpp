/*
 * Advances one emitter's particles by a time step and measures the box they cover. Particle data
 * lives in a shared ParticleStore; the emitter keeps an ordered list of indices into it, and light
 * slots that run parallel to that list. A step goes from clock and world matrix through deaths and
 * spawning to velocity, position and appearance, and ends with render copies, which the bounds are
 * then read from. A pooled emitter must be reset before use, and its particles, lights and
 * bindings given back before it is reset again.
 */
#include "KivParticles/Emitter.h"

#include "KivBase/Math/Matrix4.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/LocalTransform.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/Spawner.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Particles {

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The least movement that lets kind 4 spawn, and the least length an attractor divides by.
constexpr float kEpsilon = 1.1920929e-7f;
// Bounds start at plus and minus this value, so the first point compared replaces both.
constexpr float kFloatMax = 3.4028235e38f;
// The light layer particle lights are registered on.
constexpr uint16_t kParticleLightLayers = 1;

// A point through a row-major matrix of row vectors.
void transformPoint(const float m[16], const float p[3], float out[3])
{
    // The point is read in full before out is written, so both may be the same array.
    const float x = p[0], y = p[1], z = p[2];
    out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

// The inputs are copied and the product is built apart from them, so out may be one of the inputs.
// The attractor stage in step() relies on this.
void multiply(float out[16], const float a[16], const float b[16])
{
    Kiv::Math::Matrix4 left, right, product;
    std::memcpy(left.m, a, sizeof left.m);
    std::memcpy(right.m, b, sizeof right.m);
    Kiv::Math::Matrix4::multiply(product, left, right);
    std::memcpy(out, product.m, sizeof product.m);
}

float distance3(const float a[3], const float b[3])
{
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return std::sqrt(x * x + y * y + z * z);
}

// One stage kernel over the particle list: the values in out, and whether
// the kernel answered one value for all.
bool runStage(ParticleKernel kernel, float* out, const Emitter& emitter, const ParticleStore& store,
              const ParameterBlock* block, const EmitterContext& context, float systemTime, float emitterTime,
              float delta)
{
    // The kernel is given the emitter's index list, so value i in out belongs to mParticles[i] and
    // not to store index i. When the answer is 1, just the first value or group of values in out
    // applies.
    return kernel(emitter.mParticleCount, out, emitter.mParticles, &store, block, &context, systemTime, emitterTime,
                  delta) == 1;
}

// Takes the slot by reference and clears it, so a second call on the same slot does nothing. The
// light is unregistered before it is destroyed, since the manager must not be left holding a dead
// pointer.
void destroyParticleLight(void*& slot)
{
    if (!slot)
        return;
    auto* light = static_cast<Kiv::Rasterizer::Light*>(slot);
    // All sixteen mask bits are passed, which covers whatever light mask the instance registered
    // it under.
    Kiv::Rasterizer::unregisterLight(light, 0xffff);
    Kiv::Rasterizer::destroyLight(light);
    slot = nullptr;
}
} // namespace

// A null strength kernel means the attractor pulls nothing until the loader gives it one.
void Attractor::reset()
{
    std::memset(mPosition, 0, sizeof mPosition);
    std::memcpy(mMatrix, kIdentity, sizeof mMatrix);
    mStrengthKernel = nullptr;
    mpNext = nullptr;
}

// Overwrites pointers without freeing what they refer to, mpBindings and mpLightSlots among them.
// An emitter that has been in use must have given those back first, or they are lost.
void Emitter::reset()
{
    mParticleCount = 0;
    mUnwrittenVertices = 0;
    std::memcpy(mLocalMatrix, kIdentity, sizeof mLocalMatrix);
    std::memset(mPosition, 0, sizeof mPosition);
    std::memset(mRotation, 0, sizeof mRotation);
    std::memset(mScale, 0, sizeof mScale);
    mpMaterial = nullptr;
    mAnchor[0] = mAnchor[1] = 0.0f;
    mOffset[0] = mOffset[1] = 0.0f;
    mCameraOffset = 0.0f;
    mRenderFlags = 1u << kSegmentShift; // the loader sets the rest from the file
    for (int i = 0; i < 3; ++i) {
        mLightColour[i] = 1.0f;
        mLightVector[i] = 1.0f;
        mBeamTarget[i] = mBeamTargetTangent[i] = mBeamSourceTangent[i] = 0.0f;
        mLastPosition[i] = mLastSpawnPosition[i] = 0.0f;
    }
    mLightIntensity = 1.0f;
    mLightRadius = 1.0f;
    mLightValue = 0.1f;
    // Both emit bits on and falloff mode 1: 7 & 1 is 1, (7 >> 1) & 1 is 1 and (7 >> 2) & 3 is 1.
    mLightFlags = 7;
    mbWaitingForStart = 1;
    mKillOnStop = 0;
    mStartDelay = 0.0f;
    // Zero or less means no end to spawning.
    mDuration = -1.0f;
    std::fill(std::begin(mTransformKernels), std::end(mTransformKernels), nullptr);
    std::fill(std::begin(mStageKernels), std::end(mStageKernels), nullptr);
    mpFirstSpawner = mpLastSpawner = nullptr;
    mSpawnerCount = 0;
    mpFirstAttractor = mpLastAttractor = nullptr;
    mAttractorCount = 0;
    mpCompiledBindings = nullptr;
    mbBindingsDirty = 0;
    mBindingCount = mBindingCapacity = 0;
    mpBindings = nullptr;
    mbFirstFrame = 1;
    mDistanceAlong = mDistanceAtLastSpawn = mSpeed = mNewestWidth = 0.0f;
    // Stays negative until a death leaves at least one other particle alive.
    mAgeAtLastDeath = -1.0f;
    mpLightSlots = nullptr;
    mpNext = nullptr;
}

// With a delay of 2 and a duration of 5 this turns true at instance time 7. An emitter with no
// positive duration answers true as soon as it has started, although step() may go on spawning for
// it.
bool Emitter::finished(float instanceTime) const
{
    if (mbWaitingForStart)
        return false;
    return mDuration <= 0.0f || instanceTime - mStartDelay >= mDuration;
}

// The call that ends the wait still returns 0. With a delay of 0.5, a call at 0.6 clears the flag
// and gives 0, and one at 0.7 gives 0.2. step() tests the flag after this call, so spawning can
// begin in that same step.
float Emitter::advanceClock(float instanceTime)
{
    if (mbWaitingForStart) {
        if (instanceTime >= mStartDelay)
            mbWaitingForStart = 0;
        return 0.0f;
    }
    return instanceTime - mStartDelay;
}

// Puts the emitter back to its unstarted state but keeps spawners, attractors, bindings and light
// slots, so it can run again. Lights go first because releasing them needs the old particle count.
void Emitter::empty(ParticleStore& store)
{
    releaseParticleLights();
    store.give(mParticles, mParticleCount);
    mParticleCount = 0;
    mbWaitingForStart = 1;
    // Makes the next step ignore mLastPosition, which is not cleared here.
    mbFirstFrame = 1;
    mDistanceAlong = mDistanceAtLastSpawn = mSpeed = mNewestWidth = 0.0f;
    mAgeAtLastDeath = -1.0f;
}

// Keeps the pointer, not a copy, because step() reads the current value through it each time. The
// parameter must therefore outlive the binding. Repeats are not filtered out.
void Emitter::bindParameter(EffectParameter* parameter)
{
    // A block that is already compiled has no entry for the new name, so the next step has to
    // build a fresh one.
    mbBindingsDirty = 1;
    if (mBindingCount == mBindingCapacity) {
        // Goes from 0 to 1, then 2, then 4; the second operand is what gets it off zero.
        const uint32_t capacity = std::max(2 * mBindingCapacity, mBindingCount + 1);
        auto* grown = new EffectParameter*[capacity];
        if (mBindingCount)
            std::memcpy(grown, mpBindings, mBindingCount * sizeof *grown);
        delete[] mpBindings;
        mpBindings = grown;
        mBindingCapacity = capacity;
    }
    mpBindings[mBindingCount++] = parameter;
}

void Emitter::releaseBindings()
{
    delete[] mpBindings;
    mpBindings = nullptr;
    mBindingCount = mBindingCapacity = 0;
    mpCompiledBindings = nullptr; // the material handle owns the compiled table
}

// Visits the first mParticleCount slots, so it must run while that count is still the one the
// lights were made for.
void Emitter::releaseParticleLights()
{
    if (!mpLightSlots)
        return;
    for (uint32_t i = 0; i < mParticleCount; ++i)
        destroyParticleLight(mpLightSlots->mLights[i]);
}

void Emitter::releaseLightsAndBindings()
{
    releaseParticleLights();
    releaseBindings();
}

void Emitter::setBaseMatrix(const float matrix[16])
{
    std::memcpy(mLocalMatrix, matrix, sizeof mLocalMatrix);
    // The jump to the new matrix would otherwise be measured as movement and raise the speed and
    // the distance travelled.
    mbFirstFrame = 1;
}

namespace {

// The light of particle `index`: position, colour, intensity and radius
// (the radius from the particle's size unless it is being made).
void updateParticleLight(const Emitter& emitter, const ParticleStore& store, uint16_t index, const float* world,
                         bool created, Kiv::Rasterizer::PointLight& light)
{
    // step() passes a matrix when particles are kept in the emitter's own space (space 1). With
    // null the stored position is used as it is.
    if (world)
        transformPoint(world, store.mPosition[index], light.mPosition);
    else
        std::memcpy(light.mPosition, store.mPosition[index], sizeof light.mPosition);
    const float* colour = store.mColour[index];
    light.mColour = {colour[0] * emitter.mLightColour[0], colour[1] * emitter.mLightColour[1],
                     colour[2] * emitter.mLightColour[2]};
    // The particle's alpha scales the intensity, so a particle that fades out dims its light too.
    light.mIntensity = emitter.mLightIntensity * colour[3];
    const float* size = store.mSize[index];
    // With a light radius of 3 and a size of 0.5 by 2, the range is 3 on creation and 2 * 3 = 6 at
    // later updates. A negative result becomes 0.
    light.mRange = created ? std::max(emitter.mLightRadius, 0.0f)
                           : std::max(std::max(size[0], size[1]) * emitter.mLightRadius, 0.0f);
}

// Returns null when the light cannot be made or registered; the particle then lives on without
// one. The light is filled in before registration, so the manager receives it complete.
void* createParticleLight(const Emitter& emitter, const ParticleStore& store, uint16_t index, const float* world,
                          uint16_t mask)
{
    Kiv::Rasterizer::Light* made = Kiv::Rasterizer::createLight(Kiv::Rasterizer::kLightPoint);
    if (!made)
        return nullptr;
    auto& light = static_cast<Kiv::Rasterizer::PointLight&>(*made);
    light.mActive = 1;
    light.mShadowColour = {emitter.mLightVector[0], emitter.mLightVector[1], emitter.mLightVector[2]};
    light.mCutoff = emitter.mLightValue;
    light.mEmitDiffuse = emitter.mLightFlags & 1u;
    light.mEmitSpecular = (emitter.mLightFlags >> 1) & 1u;
    light.mFalloffKind = (emitter.mLightFlags >> 2) & 3u;
    updateParticleLight(emitter, store, index, world, true, light);
    // A light the manager did not accept still belongs to this function, so it is destroyed here.
    if (!Kiv::Rasterizer::registerLight(made, mask, kParticleLightLayers, 0)) {
        Kiv::Rasterizer::destroyLight(made);
        return nullptr;
    }
    return made;
}

} // namespace

// Returns the emitter time, even when no particle is left. The index list changes during deaths
// and spawning and is fixed from stage 9 on; later stages depend on that, because scratch values
// are matched to particles by list position.
float Emitter::step(ParticleStore& store, bool spawningAllowed, EffectInstance& instance, const ParameterBlock* block,
                    const float world[16], float systemTime, float instanceTime, float delta)
{
    // 1. The material's bindings.
    if (mpMaterial && mBindingCount > 0) {
        // The table is compiled when a binding was added or none exists yet. Other steps overwrite
        // the values in the compiled block, which is cheaper and still picks up parameters that
        // have changed.
        if (mbBindingsDirty || !mpCompiledBindings) {
            Kiv::Rasterizer::ShaderParamTable* table = Kiv::Rasterizer::ShaderParamTable::create();
            if (table) {
                for (uint32_t i = 0; i < mBindingCount; ++i) {
                    const EffectParameter* parameter = mpBindings[i];
                    // A count of zero is raised to one, so each bound parameter writes at least
                    // one value. The update branch below uses the same rule.
                    table->setValue(0, parameter->mValue, std::max(parameter->count(), 1u), true,
                                    parameter->mNameHash);
                }
                Kiv::Rasterizer::ShaderParamBlock* compiled = table->compile();
                Kiv::Rasterizer::ShaderParamTable::destroy(&table);
                // The handle owns its override block, so the old one is released and deleted
                // before the new one takes its place. mpCompiledBindings merely borrows it.
                if (mpMaterial->mpOverrides) {
                    mpMaterial->mpOverrides->release();
                    delete mpMaterial->mpOverrides;
                }
                mpMaterial->mpOverrides = compiled;
                mpCompiledBindings = compiled;
                // Cleared only after a table was created; if that failed, the next step tries
                // again.
                mbBindingsDirty = 0;
            }
        } else {
            auto* compiled = static_cast<Kiv::Rasterizer::ShaderParamBlock*>(mpCompiledBindings);
            for (uint32_t i = 0; i < mBindingCount; ++i) {
                const EffectParameter* parameter = mpBindings[i];
                compiled->set(parameter->mNameHash, std::max(parameter->count(), 1u), parameter->mValue);
            }
        }
    }
    // 2. The clock.
    const float emitterTime = advanceClock(instanceTime);
    // 3-4. The transform and the world matrix.
    if (mTransformKernels[0] || mTransformKernels[1] || mTransformKernels[2])
        composeAnimatedTransform(mLocalMatrix, mTransformKernels, mPosition, mRotation, mScale, block, systemTime,
                                 emitterTime);
    float worldMatrix[16];
    // Without transform kernels mLocalMatrix is still the matrix set by setBaseMatrix().
    multiply(worldMatrix, mLocalMatrix, world);
    const float* worldPosition = worldMatrix + 12;
    const uint32_t kind = renderKind();
    const uint32_t simulationSpace = space();
    // 5. Motion.
    const float moved = mbFirstFrame ? 0.0f : distance3(worldPosition, mLastPosition);
    // Kind 4 measures the straight line from its newest particle and adds the distance recorded at
    // that spawn: spawned at 10 and now 3 away gives 13. Other kinds add up the path step by step.
    // With no particles left, kind 4 starts again at 0.
    if (kind == 4)
        mDistanceAlong = mParticleCount == 0 ? 0.0f : distance3(worldPosition, mLastSpawnPosition) + mDistanceAtLastSpawn;
    else
        mDistanceAlong += moved;
    // A zero delta gives speed 0 instead of a division by zero.
    mSpeed = delta > 0.0f ? moved / delta : 0.0f;
    // Has to follow the measurement of moved, which needs the previous position.
    std::memcpy(mLastPosition, worldPosition, sizeof mLastPosition);
    mbFirstFrame = 0;
    const EmitterContext context{mDistanceAlong, mSpeed, float(instance.serial())};
    // 6. The emission gate.
    const bool spawning = spawningAllowed && !mbWaitingForStart && (mDuration <= 0.0f || emitterTime <= mDuration);
    // 7. Death. The list is compacted from the first particle that dies;
    // most steps find none.
    auto alive = [&](uint16_t index) {
        // A lifetime of exactly -1 never ends. Otherwise the last moment counts as alive: born at
        // 1 with lifetime 2, a particle survives a step at time 3 and dies at the first one after
        // it.
        const float lifetime = store.mLifetime[index];
        return lifetime == -1.0f || store.mBirthTime[index] + lifetime >= emitterTime;
    };
    uint32_t firstDead = 0;
    while (firstDead < mParticleCount && alive(mParticles[firstDead]))
        ++firstDead;
    if (firstDead < mParticleCount) {
        uint16_t dead[kMaxParticles];
        uint32_t deadCount = 0;
        uint32_t kept = firstDead;
        // Survivors slide down in order, and kept never passes i, so no unread entry is
        // overwritten. From 4, 7, 2, 9 with 7 dying, the list becomes 4, 2, 9 and dead holds 7.
        for (uint32_t i = firstDead; i < mParticleCount; ++i) {
            const uint16_t index = mParticles[i];
            if (alive(index)) {
                mParticles[kept] = index;
                // The light moves with its particle, or slot and index would no longer match.
                if (mpLightSlots)
                    mpLightSlots->mLights[kept] = mpLightSlots->mLights[i];
                ++kept;
                continue;
            }
            dead[deadCount++] = index;
            if (mpLightSlots)
                destroyParticleLight(mpLightSlots->mLights[i]);
        }
        // The slots behind the survivors still hold pointers that were moved forward. Clearing
        // them leaves each light with one owner.
        if (mpLightSlots)
            for (uint32_t i = kept; i < mParticleCount; ++i)
                mpLightSlots->mLights[i] = nullptr;
        mParticleCount = kept;
        if (deadCount) {
            store.give(dead, deadCount);
            // New particles are appended and compaction keeps the order, so entry 0 is the oldest
            // survivor. If nobody survives, the former value stays.
            if (kept)
                mAgeAtLastDeath = emitterTime - store.mBirthTime[mParticles[0]];
        }
    }
    // 8. Spawning.
    if (spawning) {
        // In space 0 particles are placed in the world at birth and need no matrix later. In space
        // 1 they stay local, so their lights need the world matrix instead.
        const float* emitMatrix = simulationSpace == 0 ? worldMatrix : nullptr;
        const float* lightMatrix = simulationSpace == 1 ? worldMatrix : nullptr;
        for (Spawner* spawner = mpFirstSpawner; spawner && mParticleCount < kMaxParticles; spawner = spawner->mpNext) {
            const int32_t n = spawner->emissionCount(*this, block, &context, systemTime, emitterTime, delta, moved);
            if (n <= 0)
                continue;
            // Kind 4 adds nothing while the emitter stands still. The negated comparison also
            // turns away a movement that is not a number.
            if (kind == 4 && !(std::fabs(moved) >= kEpsilon))
                continue;
            // Kind 4 gets at most one particle per spawner and step. The others are cut to the
            // room left: a request for 10 with 3 places free yields 3.
            const uint32_t wanted = kind == 4 ? 1u : std::min(uint32_t(n), kMaxParticles - mParticleCount);
            // The store writes new indices straight behind the current list. They become part of
            // it when mParticleCount is raised, after their data has been initialised.
            uint16_t* fresh = mParticles + mParticleCount;
            // The store may hand out fewer than wanted, so the code below uses taken.
            const uint32_t taken = store.take(fresh, wanted);
            if (!taken)
                continue;
            spawner->initParticles(store, taken, fresh, block, &context, emitMatrix, systemTime, emitterTime);
            const uint32_t first = mParticleCount;
            mParticleCount += taken;
            const uint16_t newest = mParticles[mParticleCount - 1];
            // Stage 5 compares this position with one in world space, so a local one is converted
            // first.
            if (simulationSpace == 1)
                transformPoint(worldMatrix, store.mPosition[newest], mLastSpawnPosition);
            else
                std::memcpy(mLastSpawnPosition, store.mPosition[newest], sizeof mLastSpawnPosition);
            mDistanceAtLastSpawn = mDistanceAlong;
            mNewestWidth = store.mSize[newest][0];
            // Slot i gets the light of list entry i. A failed creation stores null, which later
            // stages skip.
            if (kind == 9 && mpLightSlots)
                for (uint32_t i = first; i < mParticleCount; ++i)
                    mpLightSlots->mLights[i] =
                        createParticleLight(*this, store, mParticles[i], lightMatrix, instance.mLightMask);
        }
    }
    // 9.
    const uint32_t count = mParticleCount;
    // With nothing alive the remaining stages are skipped, including the update of the beam ends.
    if (count == 0)
        return emitterTime;
    const uint16_t* list = mParticles;
    const uint32_t facingMode = facing();
    // Four floats per particle, enough for the widest stage, colour. Each kernel overwrites it, so
    // a result needed later has to be copied out first.
    alignas(16) float scratch[kMaxParticles * 4];
    // 10. Facing 2 keeps the velocities of particles that come to rest.
    float saved[kMaxParticles][3];
    // Taken before drag and acceleration, so stage 15 can put back the velocity a particle had at
    // this point.
    if (facingMode == 2)
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(saved[i], store.mVelocity[list[i]], sizeof saved[i]);
    // 11. Drag, then 12. acceleration. A uniform drag and a uniform
    // acceleration share one pass over the particles.
    auto scaleVelocities = [&](float factor) {
        for (uint32_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                store.mVelocity[list[i]][c] *= factor;
    };
    float dragFactor = 1.0f;
    bool dragDue = false;
    if (ParticleKernel kernel = mStageKernels[kDrag]) {
        if (runStage(kernel, scratch, *this, store, block, context, systemTime, emitterTime, delta)) {
            // Clamped so that strong drag stops a particle instead of turning it round: drag 4
            // over 0.1 gives 0.6, drag 20 over 0.1 gives 0. A uniform factor is only noted here
            // and applied in a later pass.
            dragFactor = std::max(1.0f - scratch[0] * delta, 0.0f);
            dragDue = dragFactor != 1.0f;
        } else {
            for (uint32_t i = 0; i < count; ++i) {
                const float factor = std::max(1.0f - scratch[i] * delta, 0.0f);
                for (int c = 0; c < 3; ++c)
                    store.mVelocity[list[i]][c] *= factor;
            }
        }
    }
    float step[3] = {0.0f, 0.0f, 0.0f};
    bool accelerationDue = false;
    if (ParticleKernel kernel = mStageKernels[kAcceleration]) {
        if (runStage(kernel, scratch, *this, store, block, context, systemTime, emitterTime, delta)) {
            for (int c = 0; c < 3; ++c)
                step[c] = scratch[c] * delta;
            // An acceleration of zero leaves the flag off and saves a pass.
            accelerationDue = step[0] * step[0] + step[1] * step[1] + step[2] * step[2] > 0.0f;
        } else {
            // Drag comes before acceleration, so a postponed uniform drag has to be applied now.
            // The flag is then cleared to keep it from being applied a second time.
            if (dragDue)
                scaleVelocities(dragFactor);
            dragDue = false;
            for (uint32_t i = 0; i < count; ++i)
                for (int c = 0; c < 3; ++c)
                    store.mVelocity[list[i]][c] += scratch[i * 3 + c] * delta;
        }
    }
    // A uniform drag or acceleration and the integration share one pass
    // when no attractor comes between them.
    auto integrate = [&](uint16_t index) {
        // The flag was set in stage 15 of an earlier step; a frozen particle keeps its velocity
        // but does not move.
        if (store.mFlags[index] & ParticleStore::kFrozen)
            return;
        for (int c = 0; c < 3; ++c)
            store.mPosition[index][c] += store.mVelocity[index][c] * delta;
    };
    auto velocityPass = [&](bool withIntegration, auto&& change) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t index = list[i];
            // Changed in registers and stored once; the integration reads
            // the registers, not the store just made.
            float v[3] = {store.mVelocity[index][0], store.mVelocity[index][1], store.mVelocity[index][2]};
            change(v);
            for (int c = 0; c < 3; ++c)
                store.mVelocity[index][c] = v[c];
            if (withIntegration && !(store.mFlags[index] & ParticleStore::kFrozen))
                for (int c = 0; c < 3; ++c)
                    store.mPosition[index][c] += v[c] * delta;
        }
    };
    auto uniformVelocity = [&](bool withIntegration) {
        // The combined pass keeps the order of drag first: velocity 10 with factor 0.6 and step 1
        // becomes 7.
        if (dragDue && accelerationDue)
            velocityPass(withIntegration, [&](float* v) {
                for (int c = 0; c < 3; ++c)
                    v[c] = v[c] * dragFactor + step[c];
            });
        else if (dragDue)
            velocityPass(withIntegration, [&](float* v) {
                for (int c = 0; c < 3; ++c)
                    v[c] *= dragFactor;
            });
        else if (accelerationDue)
            velocityPass(withIntegration, [&](float* v) {
                for (int c = 0; c < 3; ++c)
                    v[c] += step[c];
            });
        else
            return false;
        // True means a pass was made, and with integration requested the positions have been moved
        // as well.
        return true;
    };
    bool integrated = false;
    // Positions may move together with the velocities only when no attractor follows. With
    // attractors the velocity is not final yet, so integration waits for stage 13.
    if (!mpFirstAttractor)
        integrated = uniformVelocity(true);
    else
        uniformVelocity(false);
    for (Attractor* attractor = mpFirstAttractor; attractor; attractor = attractor->mpNext) {
        // Rebuilt from mPosition each time; multiplying last step's matrix again would pile up the
        // world transform.
        std::memcpy(attractor->mMatrix, kIdentity, sizeof attractor->mMatrix);
        std::memcpy(attractor->mMatrix + 12, attractor->mPosition, 3 * sizeof(float));
        // Space 0 keeps particles in world space, so the centre has to be brought there too.
        // Otherwise both remain in the emitter's space.
        if (simulationSpace == 0)
            multiply(attractor->mMatrix, attractor->mMatrix, worldMatrix);
        if (!attractor->mStrengthKernel)
            continue;
        const bool uniform =
            runStage(attractor->mStrengthKernel, scratch, *this, store, block, context, systemTime, emitterTime, delta);
        const float* centre = attractor->mMatrix + 12;
        for (uint32_t i = 0; i < count; ++i) {
            float* velocity = store.mVelocity[list[i]];
            const float* position = store.mPosition[list[i]];
            const float d[3] = {centre[0] - position[0], centre[1] - position[1], centre[2] - position[2]};
            const float squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            const float length = std::sqrt(squared);
            // No pull within about 0.32 of the centre, the root of 0.1, which also keeps the
            // division away from zero.
            if (!(squared >= 0.1f && length >= kEpsilon))
                continue;
            // Dividing by the length makes the pull independent of distance. Strength 5 over 0.1
            // with offset 3, 0, 4 has length 5 and pull 0.1, so the velocity changes by 0.3, 0,
            // 0.4. A negative strength pushes outward.
            const float pull = scratch[uniform ? 0 : i] * delta / length;
            for (int c = 0; c < 3; ++c)
                velocity[c] += d[c] * pull;
        }
    }
    // 13. Integration.
    if (!integrated)
        for (uint32_t i = 0; i < count; ++i)
            integrate(list[i]);
    // 14. Growth, spin and colour. Uniform growth and spin share one pass; a
    // uniform colour is written with the render copies below.
    float growth = 0.0f, spin = 0.0f;
    bool growthDue = false, spinDue = false;
    if (ParticleKernel kernel = mStageKernels[kSizeGrowth]) {
        const bool uniform = runStage(kernel, scratch, *this, store, block, context, systemTime, emitterTime, delta);
        if (uniform) {
            growth = scratch[0] * delta;
            // The rate is tested, not the amount for this step, so the cut-off does not depend on
            // the frame time. Rates below 0.01 are dropped, here and for a uniform spin; values
            // per particle are applied whatever their size.
            growthDue = std::fabs(scratch[0]) >= 0.01f;
        } else {
            for (uint32_t i = 0; i < count; ++i) {
                float* size = store.mSize[list[i]];
                // A shrinking particle stops at size zero instead of turning inside out.
                size[0] = std::max(size[0] + scratch[i] * delta, 0.0f);
                size[1] = std::max(size[1] + scratch[i] * delta, 0.0f);
            }
        }
    }
    if (ParticleKernel kernel = mStageKernels[kSpin]) {
        const bool uniform = runStage(kernel, scratch, *this, store, block, context, systemTime, emitterTime, delta);
        if (uniform) {
            spin = scratch[0] * delta;
            spinDue = std::fabs(scratch[0]) >= 0.01f;
        } else {
            for (uint32_t i = 0; i < count; ++i)
                store.mRotation[list[i]] += scratch[i] * delta;
        }
    }
    const float* uniformColour = nullptr;
    if (ParticleKernel kernel = mStageKernels[kColour]) {
        const bool uniform = runStage(kernel, scratch, *this, store, block, context, systemTime, emitterTime, delta);
        // This points into scratch, so no other kernel may run until the values are copied in
        // stage 16.
        if (uniform)
            uniformColour = scratch;
        else
            for (uint32_t i = 0; i < count; ++i)
                std::memcpy(store.mColour[list[i]], scratch + i * 4, 4 * sizeof(float));
    }
    // 15. Facing 2: a particle at rest keeps its last direction (velocities
    // and flags only, so the pass below may come after it).
    if (facingMode == 2)
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t index = list[i];
            float* velocity = store.mVelocity[index];
            // The limit is on the squared speed, so 1e-4 means a speed of 0.01. Below it the
            // particle is frozen and regains its saved velocity, which still gives a direction.
            // Integration is already done, so the flag first acts on movement in the next step.
            if (velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2] >= 1e-4f) {
                store.mFlags[index] = uint8_t(store.mFlags[index] & ~ParticleStore::kFrozen);
            } else {
                store.mFlags[index] = uint8_t(store.mFlags[index] | ParticleStore::kFrozen);
                std::memcpy(velocity, saved[i], sizeof saved[i]);
            }
        }
    // 16. A uniform growth, spin and colour, then the render copies, in one
    // pass.
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (uniformColour)
        std::memcpy(colour, uniformColour, sizeof colour);
    auto finish = [&](bool withGrowth, bool withSpin, bool withColour) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t index = list[i];
            // The size is carried in registers: reading back what was just
            // stored would stall on the store.
            float size[2] = {store.mSize[index][0], store.mSize[index][1]};
            if (withGrowth) {
                size[0] = std::max(size[0] + growth, 0.0f);
                size[1] = std::max(size[1] + growth, 0.0f);
                store.mSize[index][0] = size[0];
                store.mSize[index][1] = size[1];
            }
            if (withSpin)
                store.mRotation[index] += spin;
            if (withColour)
                std::memcpy(store.mColour[index], colour, sizeof colour);
            // The copies start from the simulated values each step, so the offset and scale of
            // stage 17 do not build up over time.
            std::memcpy(store.mRenderPosition[index], store.mPosition[index], sizeof store.mRenderPosition[index]);
            store.mRenderSize[index][0] = size[0];
            store.mRenderSize[index][1] = size[1];
        }
    };
    finish(growthDue, spinDue, uniformColour != nullptr);
    // 17. Render offset and scale.
    if (ParticleKernel kernel = mStageKernels[kRenderOffset]) {
        const bool uniform = runStage(kernel, scratch, *this, store, block, context, systemTime, emitterTime, delta);
        // A uniform result is read from the first three values for each particle; otherwise
        // particle 2 uses values 6 to 8. The scale below does the same in pairs.
        for (uint32_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                store.mRenderPosition[list[i]][c] += scratch[(uniform ? 0 : i * 3) + c];
    }
    if (ParticleKernel kernel = mStageKernels[kRenderScale]) {
        const bool uniform = runStage(kernel, scratch, *this, store, block, context, systemTime, emitterTime, delta);
        for (uint32_t i = 0; i < count; ++i)
            for (int c = 0; c < 2; ++c)
                store.mRenderSize[list[i]][c] *= scratch[(uniform ? 0 : i * 2) + c];
    }
    // 18. Lights and beam ends.
    if (kind == 9 && mpLightSlots) {
        const float* lightMatrix = simulationSpace == 1 ? worldMatrix : nullptr;
        Kiv::Rasterizer::LightManager* manager = Kiv::Rasterizer::getLightManager();
        for (uint32_t i = 0; i < count && manager; ++i)
            if (auto* light = static_cast<Kiv::Rasterizer::PointLight*>(mpLightSlots->mLights[i])) {
                // The manager's lock is held while the light's fields change and is taken anew for
                // each light.
                Kiv::Rasterizer::SpinLockScope hold(manager->mLock);
                updateParticleLight(*this, store, list[i], lightMatrix, false, *light);
            }
    } else if (kind == 5 || kind == 6) {
        // A parameter the instance lacks leaves the target as it was: zero from reset(), or the
        // last value read.
        auto copy = [&instance](const char* name, float* out) {
            const int32_t index = instance.findParameter(name);
            if (index >= 0)
                instance.getParameter(index, out, 3);
        };
        copy("beam_target", mBeamTarget);
        if (kind == 6) {
            copy("beam_target_tangent", mBeamTargetTangent);
            copy("beam_source_tangent", mBeamSourceTangent);
        }
    }
    return emitterTime;
}

// Widens the box by this emitter's particles as step() last left their render copies. With no
// particles the box is unchanged.
void Emitter::addBounds(const ParticleStore& store, const float world[16], EffectBounds& box) const
{
    if (mParticleCount == 0)
        return;
    // The anchor shifts a particle relative to its own size, so it scales the radius; the offset
    // is a fixed distance and is added. A size of 6 by 8 has a half diagonal of 5, and an anchor
    // of length 0.5 makes that 7.5. Using a radius covers the particle at any rotation.
    const float e = std::sqrt(mAnchor[0] * mAnchor[0] + mAnchor[1] * mAnchor[1]) + 1.0f;
    const float g = std::sqrt(mOffset[0] * mOffset[0] + mOffset[1] * mOffset[1]);
    float minimum[3] = {kFloatMax, kFloatMax, kFloatMax};
    float maximum[3] = {-kFloatMax, -kFloatMax, -kFloatMax};
    float largestHalfHeight = 0.0f;
    for (uint32_t i = 0; i < mParticleCount; ++i) {
        const uint16_t index = mParticles[i];
        const float* size = store.mRenderSize[index];
        const float halfX = size[0] * 0.5f, halfY = size[1] * 0.5f;
        const float r = std::sqrt(halfX * halfX + halfY * halfY) * e + g;
        // Holds the square until the beam case below takes the root.
        largestHalfHeight = std::max(largestHalfHeight, halfY * halfY);
        for (int c = 0; c < 3; ++c) {
            minimum[c] = std::min(minimum[c], store.mRenderPosition[index][c] - r);
            maximum[c] = std::max(maximum[c], store.mRenderPosition[index][c] + r);
        }
    }
    const uint32_t kind = renderKind();
    // A beam reaches to its target, so that end is included with half the greatest particle height
    // around it. This precedes the world transform, so the target is treated as lying in the
    // particles' space.
    if (kind == 5 || kind == 6) {
        const float r = std::sqrt(largestHalfHeight);
        for (int c = 0; c < 3; ++c) {
            minimum[c] = std::min(minimum[c], mBeamTarget[c] - r);
            maximum[c] = std::max(maximum[c], mBeamTarget[c] + r);
        }
    }
    if (space() == 1) {
        float low[3] = {kFloatMax, kFloatMax, kFloatMax};
        float high[3] = {-kFloatMax, -kFloatMax, -kFloatMax};
        // A turned box is no longer aligned to the axes, so all eight corners are transformed and
        // measured again. The bits of corner choose the side per axis: 5 is binary 101, giving
        // maximum x, minimum y and maximum z.
        for (int corner = 0; corner < 8; ++corner) {
            const float point[3] = {(corner & 1) ? maximum[0] : minimum[0], (corner & 2) ? maximum[1] : minimum[1],
                                    (corner & 4) ? maximum[2] : minimum[2]};
            float moved[3];
            transformPoint(world, point, moved);
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], moved[c]);
                high[c] = std::max(high[c], moved[c]);
            }
        }
        std::memcpy(minimum, low, sizeof minimum);
        std::memcpy(maximum, high, sizeof maximum);
    }
    // A box whose minimum exceeds its maximum on some axis counts as empty. It is then replaced,
    // not merged, so its starting values do not enter the result.
    bool valid = true;
    for (int c = 0; c < 3; ++c)
        valid = valid && box.mMinimum[c] <= box.mMaximum[c];
    for (int c = 0; c < 3; ++c) {
        box.mMinimum[c] = valid ? std::min(box.mMinimum[c], minimum[c]) : minimum[c];
        box.mMaximum[c] = valid ? std::max(box.mMaximum[c], maximum[c]) : maximum[c];
    }
}

} // namespace Kiv::Particles
