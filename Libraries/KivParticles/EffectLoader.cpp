// Building an instance from a cached compiled effect, and the materials an
// effect keeps resident while it is cached.
#include "KivBase/Log/Log.h"
#include "KivParticles/EffectFormat.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/LocalTransform.h"
#include "KivParticles/ParticleMemory.h"
#include "KivParticles/ParticleSystem.h"
#include "KivParticles/Spawner.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"

#include <cstdio>
#include <cstring>

namespace Kiv::Particles {

namespace Format = EffectFormat;

namespace {

constexpr uint32_t kMaterialPathBytes = 300;

// Condition 1 keeps an emitter when quality is on, condition 2 when it is off, and other values
// keep it in both cases. With condition 1 and quality false the first bracket is true, so the
// answer is false. requestMaterials() and instantiateEmitters() both ask this with mbQuality, so
// they choose the same emitters as long as that setting stays put.
bool conditionKeeps(const uint8_t* emitter, bool quality)
{
    const uint8_t condition = Format::readU8(emitter, Format::Emitter::kCondition);
    return !((condition == 1 && !quality) || (condition == 2 && quality));
}

// "build://<name>" of an emitter that draws with a material; false for
// render kinds without one and an empty name.
bool materialPath(const uint8_t* emitter, char (&path)[kMaterialPathBytes])
{
    // The low four bits are the render kind, the same mask instantiateEmitters() uses when it
    // packs the render flags.
    if (!Format::renderKindTakesMaterial(Format::readU8(emitter, Format::Emitter::kRenderKind) & 0xfu))
        return false;
    char name[Format::Emitter::kMaterialBytes];
    // On either false return path is left unwritten, so a caller has to test the result before it
    // reads the string.
    if (Format::readMaterialName(emitter, name) == 0)
        return false;
    std::snprintf(path, sizeof path, "build://%s", name);
    return true;
}

// The transform constants and kernels of a record: a part with a kernel
// starts from its neutral value and the kernel animates it.
struct TransformParts {
    // The three parts stay in the order position, rotation, scale, and mKernels[i] belongs to the
    // i-th of them.
    float mPosition[3];
    float mRotation[3];
    float mScale[3];
    ParticleKernel mKernels[3];
    // True when at least one part has no kernel and so keeps the numbers from the record.
    bool mbAnyConstant;
};

// Serves the effect header, an emitter's fixed part and a spawner record alike, so those three
// must hold their transform fields at the same offsets.
TransformParts readTransform(const uint8_t* record)
{
    namespace T = Format::Transform;
    TransformParts parts;
    Format::readFloats(record, T::kPosition, parts.mPosition, 3);
    Format::readFloats(record, T::kRotation, parts.mRotation, 3);
    Format::readFloats(record, T::kScale, parts.mScale, 3);
    const uint32_t at[3] = {T::kPositionKernel, T::kRotationKernel, T::kScaleKernel};
    float* values[3] = {parts.mPosition, parts.mRotation, parts.mScale};
    // Zero for position and rotation, one for scale, so that a part whose kernel has not run yet
    // changes nothing.
    const float neutral[3] = {0.0f, 0.0f, 1.0f};
    parts.mbAnyConstant = false;
    for (int i = 0; i < 3; ++i) {
        // An identifier that finds no kernel leaves the constant in force. One that does find a
        // kernel discards it: a recorded scale of 2, 2, 2 becomes 1, 1, 1 and the kernel supplies
        // the rest.
        parts.mKernels[i] = findKernel(Format::readU64(record, at[i]), 3);
        if (parts.mKernels[i])
            values[i][0] = values[i][1] = values[i][2] = neutral[i];
        else
            parts.mbAnyConstant = true;
    }
    return parts;
}

} // namespace

// Walks the cached bytes once and stores a handle for each kept emitter that has a material.
// releaseMaterials() later gives back exactly what is stored here, so the two calls belong in
// pairs. Two emitters with the same material store its handle twice, and it is then released
// twice.
void ParticleSystem::requestMaterials(EffectData& effect)
{
    if (!mpShaderManager)
        return;
    Format::EffectCursor cursor(effect.mBytes.data(), uint32_t(effect.mBytes.size()));
    const uint8_t* header = cursor.header();
    const uint8_t* records;
    uint32_t count;
    // The parameter records are not used here. The cursor is still taken through header,
    // parameters and emitters in the same order as in instantiateEmitters().
    if (!header || !cursor.parameters(records, count))
        return;
    Format::EmitterRecords emitter;
    // The walk ends at the header's count or when the cursor has no further emitter, whichever
    // comes first.
    for (uint32_t i = Format::readU8(header, Format::Header::kEmitterCount); i > 0 && cursor.nextEmitter(emitter); --i) {
        char path[kMaterialPathBytes];
        if (!conditionKeeps(emitter.mFixed, mbQuality) || !materialPath(emitter.mFixed, path))
            continue;
        mpShaderManager->request(path);
        if (Kiv::Rasterizer::ShaderHandle* handle = mpShaderManager->find(path)) {
            // Doubles the capacity when the list is full: from 0 to 1, then 2, then 4.
            if (effect.mMaterials.size() == effect.mMaterials.capacity())
                effect.mMaterials.reserve(std::max(2 * effect.mMaterials.capacity(), effect.mMaterials.size() + 1));
            effect.mMaterials.push_back(handle);
        }
    }
}

// Releases once per stored entry, repeated handles included. The list is empty afterwards, so a
// second call has nothing to release.
void ParticleSystem::releaseMaterials(EffectData& effect)
{
    if (mpShaderManager)
        for (Kiv::Rasterizer::ShaderHandle* handle : effect.mMaterials)
            mpShaderManager->release(handle);
    effect.mMaterials.clear();
    effect.mMaterials.shrink_to_fit();
}

namespace {

// The instance's parameters from records: a hash it already has keeps the
// first definition.
void addParameters(ParticleSystem& system, EffectInstance* instance, const uint8_t* records, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = records + i * Format::Parameter::kSize;
        const uint32_t hash = Format::readU32(record, Format::Parameter::kNameHash);
        // The list is searched afresh for each record, so a repeat within the same records is
        // caught as well as one from an earlier call. The effect's own parameters are added before
        // those of its emitters and therefore win.
        bool present = false;
        for (EffectParameter* parameter = instance->firstParameter(); parameter && !present;
             parameter = parameter->mpNext)
            present = parameter->mNameHash == hash;
        if (present)
            continue;
        // When no parameter can be allocated the record is passed over and the loop goes on with
        // the next one.
        if (EffectParameter* parameter = system.allocParameter(instance))
            parameter->setFromRecord(record);
    }
}

} // namespace

// Builds the live objects in an order that matters: parameters and emitters must all exist before
// the last step can bind one to the other. The lock covers taking from the pools and linking into
// the lists; most fields are filled after it is released. An empty pool costs the instance that
// one emitter, spawner or attractor, and the build continues.
void ParticleSystem::instantiateEmitters(EffectInstance* instance, const EffectData& effect)
{
    namespace E = Format::Emitter;
    namespace S = Format::Spawner;
    ParticleMemory& memory = *mpMemory;
    Format::EffectCursor cursor(effect.mBytes.data(), uint32_t(effect.mBytes.size()));
    const uint8_t* header = cursor.header();
    const uint8_t* records = nullptr;
    uint32_t parameterCount = 0;
    if (!header || !cursor.parameters(records, parameterCount)) { // refused when cached: never here
        instance->mFlags |= EffectInstance::kInstantiated;
        return;
    }
    // 1. The instance's transform and culling mode.
    const TransformParts local = readTransform(header);
    std::memcpy(instance->mPosition, local.mPosition, sizeof local.mPosition);
    std::memcpy(instance->mRotation, local.mRotation, sizeof local.mRotation);
    std::memcpy(instance->mScale, local.mScale, sizeof local.mScale);
    instance->mPositionKernel = local.mKernels[0];
    instance->mRotationKernel = local.mKernels[1];
    instance->mScaleKernel = local.mKernels[2];
    // The first matrix comes from the constants, with neutral values standing in for animated
    // parts.
    composeLocalTransform(instance->mLocalTransform, local.mPosition, local.mRotation, local.mScale);
    if (local.mbAnyConstant)
        instance->mFlags |= EffectInstance::kComposeLocal;
    // The old mode bits are cleared before the new ones go in, and masking the file's byte keeps
    // its other bits away from the remaining flags.
    instance->mFlags = (instance->mFlags & ~EffectInstance::kCullingMask) |
                       (Format::readU8(header, Format::Header::kCullingMode) & EffectInstance::kCullingMask);
    // 2. The effect's parameters.
    addParameters(*this, instance, records, parameterCount);
    // 3. The emitters.
    Format::EmitterRecords records3;
    for (uint32_t e = Format::readU8(header, Format::Header::kEmitterCount); e > 0 && cursor.nextEmitter(records3);
         --e) {
        const uint8_t* fixed = records3.mFixed;
        // The cursor has already moved past this emitter's records, so a skipped emitter adds no
        // parameters, spawners or attractors either.
        if (!conditionKeeps(fixed, mbQuality))
            continue;
        const TransformParts parts = readTransform(fixed);
        float matrix[16];
        composeLocalTransform(matrix, parts.mPosition, parts.mRotation, parts.mScale);
        lock();
        Emitter* emitter = memory.mEmitters.take();
        if (emitter) {
            // reset() nulls mpNext along with everything else, so it has to run before
            // addEmitter() links the emitter.
            emitter->reset();
            instance->addEmitter(emitter);
        }
        unlock();
        if (!emitter)
            continue;
        // Each field is masked to its width before the shift, so an oversized value in the file
        // cannot spill into its neighbour. The plain assignment also replaces the segment count of
        // one that reset() left there; the single-bit flags below are then added to it.
        emitter->mRenderFlags = (Format::readU8(fixed, E::kRenderKind) & 0xfu) |
                                (Format::readU8(fixed, E::kFacing) & 0xfu) << Emitter::kFacingShift |
                                (Format::readU8(fixed, E::kBlend) & 3u) << Emitter::kBlendShift |
                                (Format::readU8(fixed, E::kSpace) & 3u) << Emitter::kSpaceShift |
                                (Format::readU16(fixed, E::kSegments) & 0x7fffu) << Emitter::kSegmentShift;
        if (Format::readU8(fixed, E::kRibbonToOrigin))
            emitter->mRenderFlags |= Emitter::kRibbonToOrigin;
        if (Format::readU8(fixed, E::kRibbonTail))
            emitter->mRenderFlags |= Emitter::kRibbonTail;
        if (Format::readU8(fixed, E::kTextureVLength))
            emitter->mRenderFlags |= Emitter::kTextureVLength;
        if (Format::readU8(fixed, E::kSkipState7))
            emitter->mRenderFlags |= Emitter::kSkipState7;
        emitter->mCameraOffset = Format::readF32(fixed, E::kCameraOffset);
        // The flag is derived from the value, so zero means no camera offset.
        if (emitter->mCameraOffset != 0.0f)
            emitter->mRenderFlags |= Emitter::kCameraOffsetEnabled;
        Format::readFloats(fixed, E::kAnchor, emitter->mAnchor, 2);
        Format::readFloats(fixed, E::kOffset, emitter->mOffset, 2);
        // Nine floats in a fixed order: 0 to 2 colour, 3 to 5 vector, 6 intensity, 7 radius, 8 the
        // single value.
        float light[E::kLightValueCount];
        Format::readFloats(fixed, E::kLight, light, E::kLightValueCount);
        std::memcpy(emitter->mLightColour, light, 3 * sizeof(float));
        std::memcpy(emitter->mLightVector, light + 3, 3 * sizeof(float));
        emitter->mLightIntensity = light[6];
        emitter->mLightRadius = light[7];
        emitter->mLightValue = light[8];
        // Bits 0 and 1 are switches and bits 2 and 3 the mode. The first switch on, the second off
        // and mode 2 give 1 + 0 + 8 = 9; createParticleLight() unpacks it the same way.
        emitter->mLightFlags = uint8_t((Format::readU8(fixed, E::kLightFlag0) ? 1u : 0u) |
                                       (Format::readU8(fixed, E::kLightFlag1) ? 2u : 0u) |
                                       (Format::readU8(fixed, E::kLightMode) & 3u) << 2);
        char path[kMaterialPathBytes];
        // Otherwise mpMaterial keeps the null from reset(), and neither the binding step below nor
        // Emitter::step() does anything with parameters for this emitter.
        if (mpShaderManager && materialPath(fixed, path)) {
            mpShaderManager->request(path);
            emitter->mpMaterial = mpShaderManager->find(path);
        }
        addParameters(*this, instance, records3.mParameters, records3.mParameterCount);
        emitter->mKillOnStop = Format::readU8(fixed, E::kKillOnStop);
        emitter->mStartDelay = Format::readF32(fixed, E::kStartDelay);
        emitter->mDuration = Format::readF32(fixed, E::kDuration);
        std::memcpy(emitter->mPosition, parts.mPosition, sizeof parts.mPosition);
        std::memcpy(emitter->mRotation, parts.mRotation, sizeof parts.mRotation);
        std::memcpy(emitter->mScale, parts.mScale, sizeof parts.mScale);
        std::memcpy(emitter->mTransformKernels, parts.mKernels, sizeof parts.mKernels);
        // Also marks the next step as the first one, so that placing the emitter does not count as
        // movement.
        emitter->setBaseMatrix(matrix);
        // Identifiers lie 8 bytes apart, so stage 2 is read at kStageKernels + 16. A stage left
        // null is skipped by Emitter::step().
        for (uint32_t stage = 0; stage < E::kStageKernelCount; ++stage)
            emitter->mStageKernels[stage] =
                findKernel(Format::readU64(fixed, E::kStageKernels + 8 * stage), E::kStageKernelWidths[stage]);
        if (emitter->renderKind() == 9) {
            lock();
            LightSlots* slots = memory.mLightSlots.take();
            unlock();
            // A slot that is not null is taken for a live light, so old contents of a pooled block
            // must go before the first step. Without a block the particles still run, just unlit.
            if (slots)
                std::memset(slots->mLights, 0, sizeof slots->mLights);
            emitter->mpLightSlots = slots;
        }
        for (uint32_t s = 0; s < records3.mSpawnerCount; ++s) {
            const uint8_t* record = records3.mSpawners + s * S::kSize;
            const int32_t shape = Format::readU8(record, S::kShape);
            lock();
            Spawner* spawner = memory.mSpawners.take();
            // The spawner is taken before its shape is checked, so the rejecting branch has to
            // hand it back while the lock is still held.
            if (spawner && shape <= Spawner::kRectangle) {
                spawner->initBase();
                // The pointer setShape() returns is the one to use from here on.
                spawner = Spawner::setShape(spawner, shape);
                spawner->mpNext = nullptr;
                // Appending at the tail keeps the order of the records. Emitter::step() visits
                // spawners in that order, so earlier ones get particles first when the emitter
                // nears its limit.
                if (emitter->mpLastSpawner)
                    emitter->mpLastSpawner->mpNext = spawner;
                else
                    emitter->mpFirstSpawner = spawner;
                emitter->mpLastSpawner = spawner;
                ++emitter->mSpawnerCount;
            } else if (spawner) { // a shape outside 0..3: no spawner is built
                memory.mSpawners.give(spawner);
                spawner = nullptr;
            }
            unlock();
            if (!spawner)
                continue;
            const TransformParts transform = readTransform(record);
            float shapeMatrix[16];
            composeLocalTransform(shapeMatrix, transform.mPosition, transform.mRotation, transform.mScale);
            spawner->setTransform(shapeMatrix);
            std::memcpy(spawner->mPosition, transform.mPosition, sizeof transform.mPosition);
            std::memcpy(spawner->mRotation, transform.mRotation, sizeof transform.mRotation);
            std::memcpy(spawner->mScale, transform.mScale, sizeof transform.mScale);
            std::memcpy(spawner->mTransformKernels, transform.mKernels, sizeof transform.mKernels);
            spawner->mBurstKernel = findKernel(Format::readU64(record, S::kBurstKernel), 1);
            spawner->mEmissionMode = Format::readU8(record, S::kEmissionMode);
            spawner->mRateKernel = findKernel(Format::readU64(record, S::kRateKernel), 1);
            spawner->mColourKernel = findKernel(Format::readU64(record, S::kColourKernel), 4);
            spawner->mSpeedKernel = findKernel(Format::readU64(record, S::kSpeedKernel), 1);
            spawner->mSizeKernel = findKernel(Format::readU64(record, S::kSizeKernel), 2);
            spawner->mRotationKernel = findKernel(Format::readU64(record, S::kRotationKernel), 1);
            spawner->mLifetimeKernel = findKernel(Format::readU64(record, S::kLifetimeKernel), 1);
            // The ring reads the full set of shape kernels, the other shapes the first two.
            // Indexing the width table by shape is in range because other shapes were turned away
            // above.
            const uint32_t shapeKernels = shape == Spawner::kRing ? S::kShapeKernelCount : 2;
            for (uint32_t k = 0; k < shapeKernels; ++k)
                if (ParticleKernel kernel = findKernel(Format::readU64(record, S::kShapeKernels + 8 * k),
                                                      S::kShapeKernelWidths[shape][k]))
                    spawner->mShapeKernels[k] = kernel; // an unknown identifier keeps the default fill
            if (shape == Spawner::kRing)
                spawner->mShapeFlag = Format::readU8(record, S::kShapeFlag);
        }
        for (uint32_t a = 0; a < records3.mAttractorCount; ++a) {
            const uint8_t* record = records3.mAttractors + a * Format::Attractor::kSize;
            lock();
            Attractor* attractor = memory.mAttractors.take();
            if (attractor) {
                // As with the emitter, the reset clears mpNext and so comes before linking.
                attractor->reset();
                if (emitter->mpLastAttractor)
                    emitter->mpLastAttractor->mpNext = attractor;
                else
                    emitter->mpFirstAttractor = attractor;
                emitter->mpLastAttractor = attractor;
                ++emitter->mAttractorCount;
            }
            unlock();
            if (!attractor)
                continue;
            Format::readFloats(record, Format::Attractor::kPosition, attractor->mPosition, 3);
            // Elements 12 to 14 of the matrix are the translation.
            std::memcpy(attractor->mMatrix + 12, attractor->mPosition, sizeof attractor->mPosition);
            attractor->mStrengthKernel = findKernel(Format::readU64(record, Format::Attractor::kStrengthKernel), 1);
        }
    }
    // 4. Parameters bound to the materials that declare them.
    using Kiv::Rasterizer::kShaderPassSlots;
    // Runs after the last emitter is built because a parameter brought in by a later emitter may
    // be declared by the material of an earlier one.
    for (EffectParameter* parameter = instance->firstParameter(); parameter; parameter = parameter->mpNext)
        for (Emitter* emitter = instance->firstEmitter(); emitter; emitter = emitter->mpNext) {
            const Kiv::Rasterizer::ShaderHandle* handle = emitter->mpMaterial;
            // Without a material, a loaded record or a valid pass slot there is no parameter block
            // to ask, so the emitter gets no binding.
            if (!handle || !handle->mpRecord || mForwardHighSlot >= kShaderPassSlots)
                continue;
            const Kiv::Rasterizer::ShaderProgram* program = handle->mpRecord->mpPrograms[mForwardHighSlot];
            // Binding only declared names keeps the table that Emitter::step() compiles down to
            // what the shader can read.
            if (program && program->mpBlock && program->mpBlock->contains(parameter->mNameHash))
                emitter->bindParameter(parameter);
        }
    // 5.
    instance->mFlags |= EffectInstance::kInstantiated;
}

} // namespace Kiv::Particles
