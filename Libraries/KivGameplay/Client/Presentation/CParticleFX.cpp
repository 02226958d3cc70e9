/*
 * Plays one particle effect per component, from its creation until it destroys itself. setEffect
 * obtains the instance and finds its parameter slots; many setters only store values, which update
 * pushes into the instance before placing it and sending its bounds to the scene registry.
 * updateParticles advances the whole particle system, using the frustum last given to
 * setUpdateCameraData. Messages arrive in onMessage and end in the same stop, kill and resume
 * methods as direct calls.
 */
#include "KivGameplay/Client/Presentation/CParticleFX.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/VolumeHandlePool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"

#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

uint32_t CParticleFX::sTypeIndex = kNoTypeIndex;

namespace {

// The frustum the particle update receives; not built and absent at start.
struct CameraData {
    CameraData() { mFrustum.init(); }
    Kiv::Math::Frustum mFrustum;
    bool mbPresent = false;
};

// The static is built on the first call, so the frustum is initialised before anyone can read it,
// whatever the order of start-up.
CameraData& cameraData()
{
    static CameraData data;
    return data;
}

// Indexed by Parameter: the position of a name here decides which bits of mParameterSlots hold its
// slot, so the order must match that enumeration.
const char* const kParameterNames[CParticleFX::kParameterCount] = {"Ally_Enemy", "Color",  "Radius",
                                                                  "Alpha",      "SizeXY", "Duration"};

constexpr Kiv::Math::Matrix4 kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

} // namespace

uint32_t CParticleFX::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CParticleFX>(registry, "CParticleFX", kDefaultCapacity);
    registry.setHandler(0, &CParticleFX::onCreate, false);
    registry.setHandler(1, &CParticleFX::onDestroy, false);
    // Index 6 gets two handlers: update works on a single component, while the batch handler runs
    // the particle system as a whole and ignores the list it is given.
    registry.setHandler(6, &CParticleFX::update, true);
    registry.setBatchHandler(6, &CParticleFX::updateParticles);
    for (uint32_t hash : kMessages)
        registry.addMessageHandler(hash, &CParticleFX::onMessage);
    return index;
}

void CParticleFX::setUpdateCameraData(const Kiv::Math::Frustum* frustum)
{
    CameraData& data = cameraData();
    // A null frustum leaves the old copy in place and only marks it absent, so updateCameraData
    // answers null until a new one is set.
    if (frustum)
        data.mFrustum = *frustum;
    data.mbPresent = frustum != nullptr;
}

const Kiv::Math::Frustum* CParticleFX::updateCameraData()
{
    const CameraData& data = cameraData();
    return data.mbPresent ? &data.mFrustum : nullptr;
}

CParticleFX::CParticleFX() : mTransform(kIdentity), mBoneOffset(kIdentity)
{

    GeometryItem::mFlags = kInitialRenderWord;
    Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance();
    // Without a particle system the engine pointer stays null; it is not looked up again in
    // setEffect.
    mpEngine = system ? system->getGeometryEngine() : nullptr;
}

CParticleFX::~CParticleFX()
{
    Kiv::Particles::ParticleSystem::releaseEffect(mpInstance);
    mpInstance = nullptr;
}

void CParticleFX::onCreate(Component* component)
{
    auto* fx = static_cast<CParticleFX*>(component);
    fx->mTransform = kIdentity;
    // The cast matters: the registry takes an untyped user pointer, and the GeometryItem base may
    // lie at another address than the component itself.
    if (VolumeHandlePool* scene = getVolumeHandlePool())
        fx->mSceneEntry = scene->insert(VolumeBox{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}, uint16_t(fx->mSceneFlags),
                                        static_cast<Kiv::Rasterizer::GeometryItem*>(fx));
}

void CParticleFX::onDestroy(Component* component)
{
    auto* fx = static_cast<CParticleFX*>(component);
    if (fx->mSceneEntry == kNoEntry)
        return;
    if (VolumeHandlePool* scene = getVolumeHandlePool())
        scene->remove(fx->mSceneEntry);
    // Resetting the entry makes a second call do nothing and stops setVisible and update from
    // touching a removed entry.
    fx->mSceneEntry = kNoEntry;
}

CParticleFX* CParticleFX::spawnInLevel()
{
    Component* level = nullptr;
    // Asks for at most one level component and gives up if there is none, so callers must expect
    // null.
    if (enumerateComponents(&level, 1, CLevelRep::sTypeIndex, false) == 0 || !level)
        return nullptr;
    return componentAs<CParticleFX>(createComponent(level, sTypeIndex));
}

void CParticleFX::update(Component* component)
{
    auto* fx = static_cast<CParticleFX*>(component);
    Kiv::Particles::EffectInstance* instance = fx->mpInstance;
    if (!instance)
        return;
    // The finished state is noticed only here, one update or more after a stop or kill. Returning
    // at once keeps parameters and bounds from being sent for an effect that is on its way out.
    if (instance->runState() == Kiv::Particles::RunState::Finished) {
        fx->destroy(0);
        return;
    }
    const float delta = getFrameDelta();
    // A negative value means no countdown is running. With 0.5 seconds left and steps of 0.2, the
    // value goes 0.3, 0.1, -0.1, and the third update resumes the effect.
    if (fx->mPauseTimeLeft >= 0.0f) {
        fx->mPauseTimeLeft -= delta;
        if (!(fx->mPauseTimeLeft > 0.0f))
            instance->resume();
    }
    fx->pushParameters();
    fx->updatePlacement(delta);
    const Kiv::Particles::EffectBounds& bounds = instance->bounds();
    const bool boundsValid = bounds.mMinimum[0] <= bounds.mMaximum[0] && bounds.mMinimum[1] <= bounds.mMaximum[1] &&
                             bounds.mMinimum[2] <= bounds.mMaximum[2]; // no particles yet: nothing to place
    if (fx->mSceneEntry != kNoEntry && boundsValid)
        if (VolumeHandlePool* scene = getVolumeHandlePool()) {
            VolumeBox box;
            box.mCentre = {(bounds.mMinimum[0] + bounds.mMaximum[0]) * 0.5f,
                           (bounds.mMinimum[1] + bounds.mMaximum[1]) * 0.5f,
                           (bounds.mMinimum[2] + bounds.mMaximum[2]) * 0.5f};
            box.mHalfExtents = {(bounds.mMaximum[0] - bounds.mMinimum[0]) * 0.5f,
                                (bounds.mMaximum[1] - bounds.mMinimum[1]) * 0.5f,
                                (bounds.mMaximum[2] - bounds.mMinimum[2]) * 0.5f};
            // The null flags argument means only the box is sent, so an effect hidden by
            // setVisible is not shown again by its next update.
            scene->update(fx->mSceneEntry, &box, nullptr);
        }
}

void CParticleFX::updateParticles(void*, const uint16_t*, uint32_t)
{
    if (Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance()) {
        system->update(updateCameraData(), getFrameDelta(), getRawFrameDelta());
        // The components read and write their instances before the next
        // update: its jobs end here.
        system->waitForUpdateJobs();
    }
}

void CParticleFX::onMessage(Component* component, uint32_t messageHash, ...)
{
    auto* fx = static_cast<CParticleFX*>(component);
    if (!fx->mpInstance)
        return;
    // The cases below leave by break and not by return, so that va_end is reached on every path
    // after this point.
    va_list args;
    va_start(args, messageHash);
    switch (messageHash) {
    case kMsgStop:
        // The survive flag is tested first and wins over kill-on-stop when both are set.
        if (fx->mFxFlags & kFlagSurvivesStop)
            break;
        if (fx->mFxFlags & kFlagKillOnStop)
            fx->kill();
        else
            fx->stop();
        break;
    case kMsgSetVisible:
        fx->setVisible(va_arg(args, int) != 0);
        break;
    case kMsgTintState:
        // The sense is inverted: an argument of 0 marks the effect as enemy, and other values as
        // ally.
        fx->setEnemy(va_arg(args, int) == 0);
        break;
    default:
        fx->onIdMessage(messageHash, args);
        break;
    }
    va_end(args);
}

void CParticleFX::onIdMessage(uint32_t messageHash, va_list& args)
{
    // Messages of this group carry the effect id as their first argument. It must be read before
    // the others, and a mismatch ends the handling, so one message can be sent to several effects
    // and reach only the intended one.
    if (va_arg(args, uint32_t) != mEffectId)
        return;
    switch (messageHash) {
    case kMsgStopId:
        stop();
        break;
    case kMsgKillId:
        kill();
        break;
    case kMsgDetachId:
        detach();
        break;
    case kMsgRestartId:
        mpInstance->restart();
        break;
    case kMsgPauseId:
        mpInstance->pause(false);
        break;
    case kMsgResumeId:
        resume();
        break;
    case kMsgLifetimeId:
        mpInstance->setLifetime(float(va_arg(args, double)));
        break;
    case kMsgTransformId:
        // Instance and component both take the matrix, so the two copies agree afterwards; a null
        // pointer leaves the effect attached and unmoved.
        if (const float* matrix = va_arg(args, const float*)) {
            detach();
            std::memcpy(mpInstance->mTransform, matrix, sizeof mpInstance->mTransform);
            std::memcpy(mTransform.m, matrix, sizeof mTransform.m);
        }
        break;
    case kMsgParameterId: {
        // The arguments are read in separate statements because the order of evaluation inside a
        // call is unspecified, and va_arg has to follow the order in which they were sent.
        const char* name = va_arg(args, const char*);
        const uint32_t count = va_arg(args, uint32_t);
        const float* values = va_arg(args, const float*);
        setParameter(name, count, values);
        break;
    }
    default:
        break;
    }
}

void CParticleFX::setEffect(const char* name, uint32_t flag)
{
    // With bit 0 of the flag set, or a null name, the current instance stays and only the slots
    // are looked up again.
    if (name && !(flag & 1u))
        if (Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance()) {
            Kiv::Particles::ParticleSystem::releaseEffect(mpInstance);
            mpInstance = system->getEffect(name);
        }
    // Slot numbers belong to one instance, so the cached beam slot is dropped along with the old
    // effect.
    mBeamSlot = kBeamSlotUnknown;
    lookupParameters();
}

int32_t CParticleFX::beamSlot()
{
    // Looked up on first use and then kept until setEffect resets it. Without an instance the
    // answer stays kBeamSlotUnknown, and a later call tries again.
    if (mBeamSlot == kBeamSlotUnknown && mpInstance)
        mBeamSlot = mpInstance->findParameter("beam_target");
    return mBeamSlot;
}

void CParticleFX::lookupParameters()
{
    if (!mpInstance)
        return;
    // Only the two flag bits survive; the old slots must be cleared because the new ones are
    // merged in with OR.
    uint32_t slots = mParameterSlots & (kHeadingBit | kRemoveScaleBit);
    for (uint32_t parameter = 0; parameter < kParameterCount; ++parameter) {
        const int32_t slot = mpInstance->findParameter(kParameterNames[parameter]);
        // Each parameter has five bits, so a slot that is missing or too large is stored as
        // kNoSlot instead of spilling into its neighbour. Slot 3 for Radius, at index 2, is stored
        // as 3 << 10, or 3072.
        const uint32_t stored = slot < 0 || slot >= int32_t(kNoSlot) ? kNoSlot : uint32_t(slot);
        slots |= stored << (5 * parameter);
    }
    mParameterSlots = slots;
}

void CParticleFX::setEnemy(bool enemy)
{
    mFxFlags = enemy ? uint8_t(mFxFlags | kFlagEnemy) : uint8_t(mFxFlags & ~kFlagEnemy);
}

void CParticleFX::setSize(float x, float y)
{
    mSize[0] = x;
    mSize[1] = y;
}

void CParticleFX::setDuration(float seconds)
{
    if (mpInstance)
        mpInstance->mEndTime = seconds;
    // Kept in the component as well, because pushParameters also hands the duration to the effect
    // as a parameter.
    mDuration = seconds;
}

void CParticleFX::setTimeScale(float scale)
{
    // The scale lives in the instance alone, so a call made before setEffect has no lasting
    // result.
    if (mpInstance)
        mpInstance->mTimeScale = scale;
}

void CParticleFX::setKillOnStop(bool kill)
{
    mFxFlags = kill ? uint8_t(mFxFlags | kFlagKillOnStop) : uint8_t(mFxFlags & ~kFlagKillOnStop);
    // The instance carries its own copy of the choice, and setEffect does not pass it on, so call
    // this after the effect is set if the instance should know it.
    if (mpInstance)
        mpInstance->mFlags = kill ? mpInstance->mFlags | Kiv::Particles::EffectInstance::kFinishOnStop
                                  : mpInstance->mFlags & ~Kiv::Particles::EffectInstance::kFinishOnStop;
}

void CParticleFX::setScale(float scale)
{
    // Exactly 1 sets the remove-scale bit and other accepted values clear it. A scale of
    // practically zero, or NaN, passes neither test and changes nothing.
    if (scale == 1.0f) {
        mScale = 1.0f;
        mParameterSlots |= kRemoveScaleBit;
    } else if (std::fabs(scale) >= 1.1920929e-7f) {
        mScale = scale;
        mParameterSlots &= ~kRemoveScaleBit;
    }
}

void CParticleFX::setParameter(const char* name, uint32_t componentCount, const float* values)
{
    if (mpInstance)
        mpInstance->setParameterValue(mpInstance->findParameter(name), values, componentCount);
}

void CParticleFX::setVisible(bool visible)
{
    if (mSceneEntry == kNoEntry)
        return;
    if (VolumeHandlePool* scene = getVolumeHandlePool()) {
        // mSceneFlags is left untouched, so showing the effect again restores the flags it had.
        const uint16_t flags = visible ? uint16_t(mSceneFlags) : uint16_t(0);
        scene->update(mSceneEntry, nullptr, &flags);
    }
}

void CParticleFX::start()
{
    if (mpInstance)
        mpInstance->start();
}

void CParticleFX::stop()
{
    if (mpInstance)
        mpInstance->stop();
    else
        destroy(0);
}

void CParticleFX::kill()
{
    if (mpInstance)
        mpInstance->kill();
    else
        destroy(0);
}

void CParticleFX::pause(bool hide, float seconds)
{
    if (!mpInstance)
        return;
    mpInstance->pause(hide);
    // A negative time leaves the countdown as it is; if none is running, the pause lasts until
    // resume is called.
    if (seconds >= 0.0f)
        mPauseTimeLeft = seconds;
}

void CParticleFX::resume()
{
    if (mpInstance)
        mpInstance->resume();
}

bool CParticleFX::isPlaying() const
{
    return mpInstance && mpInstance->runState() == Kiv::Particles::RunState::Playing;
}

void CParticleFX::pushParameters()
{
    if (!mpInstance)
        return;
    const auto push = [this](Parameter parameter, const float* values, uint32_t count) {
        const uint32_t slot = slotOf(parameter);
        // Effects need not declare all six parameters; those without a slot are skipped.
        if (slot != kNoSlot)
            mpInstance->setParameterValue(int32_t(slot), values, count);
    };
    const float allyEnemy = (mFxFlags & kFlagEnemy) ? 1.0f : 0.0f;
    push(kAllyEnemy, &allyEnemy, 1);
    // The colour is packed with red in the lowest byte and alpha in the highest: 0x80FF4020 gives
    // 0x20, 0x40 and 0xFF for the colour and 0x80 for alpha, each multiplied by kColourScale.
    const float colour[3] = {float(mColour & 0xffu) * kColourScale, float((mColour >> 8) & 0xffu) * kColourScale,
                             float((mColour >> 16) & 0xffu) * kColourScale};
    push(kColor, colour, 3);
    push(kRadius, &mRadius, 1);
    push(kSizeXY, mSize, 2);
    const float alpha = float(mColour >> 24) * kColourScale;
    push(kAlpha, &alpha, 1);
    push(kDuration, &mDuration, 1);
}

CParticleFX* findEffect(Component* actor, uint32_t effectId)
{
    // Id 0 is never searched for, so it can mark effects that have no id.
    if (!actor || effectId == 0)
        return nullptr;
    CParticleFX* found = nullptr;
    // Only direct children are searched, and the loop does not stop at a match: if two effects
    // share the id, the later one in the child list is returned.
    for (Component* child = actor->firstChild(); child; child = child->nextSibling())
        if (auto* effect = componentAs<CParticleFX>(child); effect && effect->mEffectId == effectId)
            found = effect;
    return found;
}

} // namespace Kiv::Gameplay
