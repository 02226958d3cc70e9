/*
 * Decides how many particles an emitter releases in a step and fills in the first values of the
 * new ones. Values come from kernels, functions that write either one element per listed particle
 * or a single shared one, with fixed fallbacks where several of them are null. In initParticles
 * the shape's virtual spawn sets position and velocity, and the later speed scaling and stillness
 * test build on that. emissionCount carries state between steps in the accumulator and the burst
 * flag, so a second call in one step would emit again. setShape rebuilds the record in place and
 * discards earlier settings, so configuration comes after it.
 */
#include "KivParticles/Spawner.h"

#include "KivBase/Math/Random.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/LocalTransform.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/SpawnShapes.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Kiv::Particles {

namespace {

// Particles per kernel call. The scratch for this many elements is on the stack, so the four-float
// form takes 256 x 4 x 4 = 4,096 bytes.
constexpr uint32_t kScratch = 256;

template <uint32_t N>
int fillEach(uint32_t count, void* out, const float (&value)[N])
{
    // The count is tested as signed: 0, or a value above 2^31 - 1, writes nothing and is handed
    // back as it came.
    if (int32_t(count) <= 0)
        return int(count);
    float* values = static_cast<float*>(out);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(values + i * N, value, sizeof value);
    return int(count);
}

// The number of values listed becomes N in fillEach. It has to match the element width the reader
// expects: a three-value kernel read through a two-float scatter would write past the scratch.
#define KIV_DEFAULT_KERNEL(name, ...)                                                                               \
    int name(uint32_t count, void* out, const uint16_t*, const ParticleStore*, const ParameterBlock*,                \
             const EmitterContext*, float, float, float)                                                            \
    {                                                                                                                \
        static constexpr float kValue[] = {__VA_ARGS__};                                                             \
        return fillEach(count, out, kValue);                                                                         \
    }
KIV_DEFAULT_KERNEL(defaultThree, 3.0f)
KIV_DEFAULT_KERNEL(defaultOnes2, 1.0f, 1.0f)
KIV_DEFAULT_KERNEL(defaultOnes3, 1.0f, 1.0f, 1.0f)
KIV_DEFAULT_KERNEL(defaultUp, 0.0f, 1.0f, 0.0f)
KIV_DEFAULT_KERNEL(defaultFortyFive, 45.0f)
KIV_DEFAULT_KERNEL(defaultZero, 0.0f)
#undef KIV_DEFAULT_KERNEL

int defaultRate(uint32_t count, void* out, const uint16_t*, const ParticleStore*, const ParameterBlock*,
                const EmitterContext*, float, float, float)
{
    // The answer 1 marks the value as shared, so one float is written however many particles are
    // asked for.
    if (int32_t(count) <= 0)
        return 1;
    *static_cast<float*>(out) = 150.0f;
    return 1;
}

// NaN as 0, then held to [0, limit].
float held(float value, float limit)
{
    // Written as a negated test because NaN fails every comparison and so lands in the 0 branch. A
    // plain value <= 0 would let NaN through to the integer conversions in emissionCount.
    if (!(value > 0.0f))
        return 0.0f;
    return value < limit ? value : limit;
}

// Calls the kernel over the particles in runs of at most 256 and hands
// each particle its element.
template <uint32_t N, typename Apply>
void scatter(ParticleStore& store, ParticleKernel kernel, uint32_t count, const uint16_t* indices,
             const ParameterBlock* block, const EmitterContext* context, float systemTime, float emitterTime,
             Apply apply)
{
    alignas(16) float scratch[kScratch * N];
    for (uint32_t done = 0; done < count; done += kScratch) {
        // The last run takes what is left: 600 particles go as 256, 256 and 88. The subtraction
        // cannot wrap because done is below count here.
        const uint32_t run = count - done < kScratch ? count - done : kScratch;
        // The kernel gets its own slice of the indices, so its element i belongs to indices[done +
        // i]. The answer is judged afresh for each run. Anything but 1, even 0, makes the loop
        // below read run elements, so the kernel must have filled them.
        const int answer = kernel(run, scratch, indices + done, &store, block, context, systemTime, emitterTime, 0.0f);
        for (uint32_t i = 0; i < run; ++i)
            apply(indices[done + i], scratch + (answer == 1 ? 0 : i) * N);
    }
}

} // namespace

ParticleKernel defaultKernel(DefaultKernel which)
{
    switch (which) {
    case DefaultKernel::Three: return defaultThree;
    case DefaultKernel::Rate150: return defaultRate;
    case DefaultKernel::Ones2: return defaultOnes2;
    case DefaultKernel::Ones3: return defaultOnes3;
    case DefaultKernel::Up: return defaultUp;
    case DefaultKernel::FortyFive: return defaultFortyFive;
    case DefaultKernel::Zero: return defaultZero;
    }
    // A value outside the enum gets null, which the spawner treats as having no kernel.
    return nullptr;
}

// Particles are presentation: their draws come from the presentation's own
// sequence, so that spawning an effect never moves the simulation's draws.
float drawFraction() { return float(Kiv::Base::drawPresentationRandom()) * (1.0f / 2147483648.0f); }

// The base places nothing: positions and velocities stay as the store held them, while
// initParticles still applies its other steps.
void Spawner::spawn(ParticleStore&, uint32_t, const uint16_t*, const ParameterBlock*, const EmitterContext*,
                    const float*, float, float)
{
}

Spawner* Spawner::setShape(Spawner* record, int32_t kind)
{
    if (kind < kCone || kind > kRectangle) {
        record->mShapeKind = kind;
        return record;
    }
    // Construction resets mpNext to null, so the link is saved here and put back below. Without
    // that, the records chained behind this one would be lost.
    Spawner* next = record->mpNext;
    record->~Spawner();
    Spawner* shape = nullptr;
    switch (kind) {
    // The shapes add no data of their own (asserted in SpawnShapes.h), so any of them fits the
    // record. Callers should go on with the returned pointer, since the old object has ended.
    case kCone: shape = new (record) ConeSpawner(); break;
    case kBox: shape = new (record) BoxSpawner(); break;
    case kRing: shape = new (record) RingSpawner(); break;
    default: shape = new (record) RectangleSpawner(); break;
    }
    shape->mpNext = next;
    shape->mShapeKind = kind;
    return shape;
}

void Spawner::initBase()
{
    // The matrix is set to the identity directly and is not composed from the zero position,
    // rotation and scale below. mpNext and mShapeKind are left alone, so a reset does not unlink
    // the record.
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(mShapeTransform, kIdentity, sizeof mShapeTransform);
    for (int i = 0; i < 3; ++i)
        mPosition[i] = mRotation[i] = mScale[i] = 0.0f;
    mAccumulator = 0.0f;
    mbBurstDone = 0;
    for (ParticleKernel& kernel : mTransformKernels)
        kernel = nullptr;
    mBurstKernel = nullptr;
    mEmissionMode = 0;
    mRateKernel = defaultKernel(DefaultKernel::Rate150);
    mColourKernel = nullptr;
    mSpeedKernel = defaultKernel(DefaultKernel::Three);
    mSizeKernel = mRotationKernel = mLifetimeKernel = nullptr;
    for (ParticleKernel& kernel : mShapeKernels)
        kernel = nullptr;
    mShapeFlag = 0;
}

void Spawner::initSphericalCap()
{
    // Slot 0 is the spread and slot 1 the radius; the other three slots keep what they held.
    mShapeKernels[0] = defaultKernel(DefaultKernel::FortyFive);
    mShapeKernels[1] = defaultKernel(DefaultKernel::Zero);
}

void Spawner::setTransform(const float matrix[16]) { std::memcpy(mShapeTransform, matrix, sizeof mShapeTransform); }

void Spawner::updateTransform(const ParameterBlock* block, float systemTime, float emitterTime)
{
    composeAnimatedTransform(mShapeTransform, mTransformKernels, mPosition, mRotation, mScale, block, systemTime,
                             emitterTime);
}

int32_t Spawner::emissionCount(const Emitter&, const ParameterBlock* block, const EmitterContext* context,
                               float systemTime, float emitterTime, float step, float distance)
{
    // Zeroed first, so a kernel that leaves it untouched counts as a rate of 0.
    alignas(16) float value[4] = {0, 0, 0, 0};
    float rate = 0.0f;
    if (mRateKernel) {
        mRateKernel(1, value, nullptr, nullptr, block, context, systemTime, emitterTime, 0.0f);
        rate = value[0];
    }
    rate = held(rate, INFINITY); // NaN and negative rates emit nothing
    // The carried fraction keeps the average rate right over short steps. At 150 per second and a
    // step of 1/60 the amount is 2.5: 2 are emitted and 0.5 is carried, so the next step reaches
    // 3. A mode other than 0 or 1 adds nothing and leaves bursts alone to emit.
    float amount = mAccumulator;
    if (mEmissionMode == 0)
        amount += rate * step;
    else if (mEmissionMode == 1)
        amount += rate * distance;
    // Held before the conversion to an integer, which is undefined for NaN or values out of range.
    // The excess is dropped, not carried: 70,000 becomes 65,536 with a carry of 0. An infinite
    // rate over a step of 0 gives NaN and ends here as 0.
    amount = held(amount, kMaxAmount);
    float whole = std::floor(amount);
    int32_t count = int32_t(whole);
    mAccumulator = amount - whole;
    if (!(mAccumulator >= 0.0f && mAccumulator < 1.0f))
        mAccumulator = 0.0f;
    // The flag stops a second burst when several steps run at emitter time exactly 0. It is set
    // even without a burst kernel.
    if (emitterTime == 0.0f && !mbBurstDone) {
        float burst = 0.0f;
        if (mBurstKernel) {
            value[0] = 0.0f;
            mBurstKernel(1, value, nullptr, nullptr, block, context, systemTime, emitterTime, 0.0f);
            burst = value[0];
        }
        // The fraction of a burst is lost, so 2.9 adds 2. The burst has its own limit on top of
        // the rate's, so one call can answer up to 131,072.
        count += int32_t(std::trunc(held(burst, kMaxAmount)));
        mbBurstDone = 1;
    }
    // Rearms the burst once time has moved on, so an emitter whose time returns to 0 bursts again.
    if (emitterTime > 0.0f)
        mbBurstDone = 0;
    return count;
}

void Spawner::initParticles(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
                            const EmitterContext* context, const float* emitMatrix, float systemTime, float emitterTime)
{
    // Seeds come before spawn so that kernels, which are given the store, can read them. Moving
    // this loop would also change which random draws go to seeds and which to the shape.
    for (uint32_t i = 0; i < count; ++i)
        store.mSeed[indices[i]] = drawFraction();
    spawn(store, count, indices, block, context, emitMatrix, systemTime, emitterTime);
    for (uint32_t i = 0; i < count; ++i)
        store.mBirthTime[indices[i]] = emitterTime;
    if (mColourKernel)
        scatterVec4(store, mColourKernel, count, indices, store.mColour, block, context, systemTime, emitterTime);
    // Has to follow spawn, because it multiplies the velocity written there. Without a speed
    // kernel the shape's velocity stands as it is.
    if (mSpeedKernel)
        scaleVelocities(store, mSpeedKernel, count, indices, block, context, systemTime, emitterTime);
    if (mSizeKernel)
        scatterVec2(store, mSizeKernel, count, indices, store.mSize, block, context, systemTime, emitterTime);
    if (mRotationKernel)
        scatterFloat(store, mRotationKernel, count, indices, store.mRotation, block, context, systemTime, emitterTime);
    if (mLifetimeKernel)
        scatterFloat(store, mLifetimeKernel, count, indices, store.mLifetime, block, context, systemTime, emitterTime);
    // Judged after the speed scaling, on the final velocity. The limit is on the squared length,
    // so speeds below 0.01 count as still. The bit is cleared as well as set, so a reused slot
    // does not keep an old value, and the other flag bits are preserved.
    for (uint32_t i = 0; i < count; ++i) {
        const float* v = store.mVelocity[indices[i]];
        const bool still = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < 1e-4f;
        uint8_t& flags = store.mFlags[indices[i]];
        flags = still ? uint8_t(flags | ParticleStore::kFrozen) : uint8_t(flags & ~ParticleStore::kFrozen);
    }
    // With these four kernels present there is nothing left to default.
    if (mColourKernel && mSizeKernel && mRotationKernel && mLifetimeKernel)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t index = indices[i];
        if (!mSizeKernel)
            store.mSize[index][0] = store.mSize[index][1] = 0.1f;
        if (!mRotationKernel)
            store.mRotation[index] = 0.0f;
        if (!mLifetimeKernel)
            store.mLifetime[index] = 1.0f;
        if (!mColourKernel) {
            // Half a random fraction on top of 0.5 keeps the colour bright: a draw of 2^30 gives
            // 0.75. This takes three draws per particle, made after those of the seeds and the
            // shape.
            for (int c = 0; c < 3; ++c)
                store.mColour[index][c] = 0.5f + float(Kiv::Base::drawPresentationRandom()) * (1.0f / 4294967296.0f);
            store.mColour[index][3] = 1.0f;
        }
    }
}

void scatterVec4(ParticleStore& store, ParticleKernel kernel, uint32_t count, const uint16_t* indices,
                 float (*destination)[4], const ParameterBlock* block, const EmitterContext* context,
                 float systemTime, float emitterTime)
{
    scatter<4>(store, kernel, count, indices, block, context, systemTime, emitterTime,
               [destination](uint16_t index, const float* value) { std::memcpy(destination[index], value, 16); });
}

void scatterVec2(ParticleStore& store, ParticleKernel kernel, uint32_t count, const uint16_t* indices,
                 float (*destination)[2], const ParameterBlock* block, const EmitterContext* context,
                 float systemTime, float emitterTime)
{
    scatter<2>(store, kernel, count, indices, block, context, systemTime, emitterTime,
               [destination](uint16_t index, const float* value) { std::memcpy(destination[index], value, 8); });
}

void scatterFloat(ParticleStore& store, ParticleKernel kernel, uint32_t count, const uint16_t* indices,
                  float* destination, const ParameterBlock* block, const EmitterContext* context, float systemTime,
                  float emitterTime)
{
    scatter<1>(store, kernel, count, indices, block, context, systemTime, emitterTime,
               [destination](uint16_t index, const float* value) { destination[index] = *value; });
}

void scaleVelocities(ParticleStore& store, ParticleKernel kernel, uint32_t count, const uint16_t* indices,
                     const ParameterBlock* block, const EmitterContext* context, float systemTime, float emitterTime)
{
    // Scales in place, so an index listed twice would be scaled twice. A value of 3 turns (0, 1,
    // 0) into (0, 3, 0).
    scatter<1>(store, kernel, count, indices, block, context, systemTime, emitterTime,
               [&store](uint16_t index, const float* value) {
                   for (int c = 0; c < 3; ++c)
                       store.mVelocity[index][c] *= *value;
               });
}

} // namespace Kiv::Particles
