/*
 * Runs the camera blocks of level logic, abilities and buffs. The level logic blocks turn their
 * parameters and the selection into camera actions and execute them at once. The ability and buff
 * blocks first check that the local player is concerned, then either shake the camera directly or
 * fill a camera override. Overrides go through a holder that keeps at most one by weak handle:
 * beginning replaces it, ending releases it, and a repeat makes a new one only when none is alive.
 */
#include "KivGameplay/Client/Presentation/CameraBlocks.h"

#include "KivGameplay/Client/Camera/CameraActions.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Vector3;

CActor* selectedActor(ActorSelection& selection, uint32_t index)
{
    return componentAs<CActor>(selection.actorAt(index));
}

// A reference to a selection entry: its weak target and serial (stale
// entries resolve to nothing).
ActorReference referenceTo(const ActorSelection& selection, uint32_t index)
{
    return ActorReference(selection.handleIndex(index));
}

// The override fill's settings: priority, transition kind, the spare byte,
// keep transition; the follow position and angles when any component is
// given.
void fillSettings(CCameraOverride& made, const OverrideCameraParams& params)
{
    made.mPriority = int8_t(params.mOptions[0]);
    made.mTransitionKind = params.mOptions[1];
    made.mSpare = params.mOptions[2];
    made.mbKeepTransitionOnReturn = params.mOptions[3];
    const Vector3& position = params.mOffset;
    // One given component is enough to set the whole vector; components left out go in as the
    // unset marker. The angles below work the same way.
    if (position.x != kCameraUnset || position.y != kCameraUnset || position.z != kCameraUnset)
        made.mFollowPosition.set(position);
    const float* angles = params.mDefaultPair;
    if (angles[0] != kCameraUnset || angles[1] != kCameraUnset)
        made.mAngles.set({angles[0], angles[1]});
}

// The distance when the record gives one: a value of kind 0, or one that
// evaluates to the unset marker (the record's default), leaves it alone.
void setDistance(CCameraOverride& made, float distance)
{
    if (distance != kCameraUnset)
        made.mDistance.set(distance);
}

// The record's followed actor, when its handle resolves.
bool followRecordsActor(CCameraOverride& made, const OverrideCameraParams& params)
{
    // The record is const, so a copy is resolved. The result tells the caller whether the record
    // named a live actor, so that it can fall back to another.
    WeakHandle follow = params.mFollow;
    if (!follow.resolve())
        return false;
    made.mFollowedActor = follow;
    return true;
}

void noteOverride(const char* block, const CCameraOverride* made)
{
    if (!PresentationLog::isOn() || !made)
        return;
    // A null pointer means no distance was set. The log then reads "distance unset 0.000", and for
    // 12.5 it reads "distance 12.500".
    const float* distance = made->getDistance();
    PresentationLog::note("camera %s override priority %d kind %u duration %.3f distance %s%.3f", block,
                          int(made->mPriority), unsigned(made->mTransitionKind), double(made->mDuration),
                          distance ? "" : "unset ", distance ? double(*distance) : 0.0);
}

} // namespace

// ---- level logic -------------------------------------------------------------

std::vector<CameraKeyframe> LB_AnimateCamera::keyframesFor(LevelLogicRunContext& context) const
{
    std::vector<CameraKeyframe> keyframes;
    if (!mParams.mpKeyframes)
        return keyframes;
    // The run works on its own copy, so the actor ids written below never reach the block's
    // parameters and the next run resolves the selection afresh.
    keyframes.resize(mParams.mKeyframeCount);
    std::memcpy(static_cast<void*>(keyframes.data()), mParams.mpKeyframes,
                size_t(mParams.mKeyframeCount) * sizeof(CameraKeyframe));
    for (CameraKeyframe& keyframe : keyframes) {
        // Only a keyframe that follows an actor and carries the selected-actor mark is patched;
        // others keep the id they were stored with.
        if (!(keyframe.mFlags & CameraKeyframe::kFollowActor) || keyframe.mCarried0[0] != kMarkSelectedActor)
            continue;
        const CActor* first = selectedActor(context.mSelection, 0);
        // Every marked keyframe gets the same first selected actor, or id 0 when there is none.
        keyframe.mActorGuid = first ? getWorldId(first) : 0;
    }
    return keyframes;
}

void LB_AnimateCamera::onRun(LevelLogicRunContext& context)
{
    // The action is given a bare pointer into this vector, so the vector must live until execute
    // returns.
    const std::vector<CameraKeyframe> keyframes = keyframesFor(context);
    ActionCameraAnimate action(mParams.mFirst, uint8_t(mParams.mSecond), mParams.mThird != 0, keyframes.data(),
                               uint32_t(keyframes.size()));
    action.execute(false);
}

void LB_CameraFollowActor::onRun(LevelLogicRunContext& context)
{
    const bool instant = mParams.mbInstant != 0;
    // Mode 1 builds the action without an actor and ignores the selection. The other modes follow
    // entry 0 and do nothing when the selection is empty.
    if (mParams.mMode == 1) {
        ActionCameraFollowActor(instant).execute(false);
        return;
    }
    if (context.mSelection.count() == 0)
        return;
    ActionCameraFollowActor(referenceTo(context.mSelection, 0), instant).execute(false);
}

void LB_RotateCamera::onRun(LevelLogicRunContext& context)
{
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        CActor* actor = selectedActor(context.mSelection, i);
        // Both points are evaluated anew for each entry, since their values may depend on the
        // actor passed in.
        const Vector3 lookAt = mParams.mLookAtPoint.evaluate(context, actor);
        const Vector3 reference = mParams.mReferencePoint.evaluate(context, actor);
        ActionCameraRotate(referenceTo(context.mSelection, i), lookAt, mParams.mbLookAt != 0, reference,
                           mParams.mbUseReference != 0, mParams.mbInstant != 0, mParams.mAngle)
            .execute(false);
    }
}

void LB_ShakeCamera::onRun(LevelLogicRunContext& context)
{
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        const ActorReference target = referenceTo(context.mSelection, i);
        // The recoil shake takes a fixed direction and no frequency; the random shake takes the
        // frequency and the block's flag instead.
        if (mParams.mShakeKind == LevelShakeCameraParams::kRecoilMode)
            ActionCameraShakeRecoil(target, {0.0f, 1.0f, 0.0f}, false, mParams.mPresetTier, mParams.amplitude(),
                                    mParams.duration())
                .execute(false);
        else
            ActionCameraShakeRandom(target, mParams.mFlag != 0, mParams.mPresetTier, mParams.amplitude(),
                                    mParams.duration(), mParams.frequency())
                .execute(false);
    }
}

void LB_ZoomCamera::onRun(LevelLogicRunContext& context)
{
    for (uint32_t i = 0; i < context.mSelection.count(); ++i)
        ActionCameraZoom(referenceTo(context.mSelection, i), int8_t(mParams.mSecond), mParams.mThird,
                         mParams.mFourth != 0, mParams.mZoom, mParams.mDuration)
            .execute(false);
}

// ---- shakes --------------------------------------------------------------------

bool AB_ShakeCamera::hapticRequests(TimelineContext& context, std::vector<HapticRequest>& out) const
{
    // Cleared first, because mode 1 answers by whether the list is empty and old entries would
    // count as matches.
    out.clear();
    if (!ClientGates::localPlayerExists())
        return false;
    CActor* owner = context.getOwnerActor();
    HapticRequest request;
    request.mPattern = mParams.mPresetTier;
    request.mParameters[0] = mParams.hapticParameter();
    request.mParameters[1] = mParams.frequency();
    request.mParameters[2] = mParams.duration();
    const bool ownerIsLocal = ClientGates::belongsToLocalPlayer(owner);
    // Mode 0 accepts only the owner, mode 1 the selected actors, mode 2 the owner or else the
    // selected actors, and mode 3 needs no actor. In mode 2 a local owner gives one request and
    // the selection is not searched; with another owner and one local actor among three selected,
    // the result is again one request.
    switch (mParams.mMode) {
    case 0:
    case 2:
        if (ownerIsLocal) {
            request.mpActor = owner;
            out.push_back(request);
            return true;
        }
        if (mParams.mMode == 0)
            return false;
        [[fallthrough]];
    case 1:
        for (uint32_t i = 0; i < context.getSelectedCount(); ++i)
            if (CActor* actor = context.getSelectedActor(i); ClientGates::belongsToLocalPlayer(actor)) {
                request.mpActor = actor;
                out.push_back(request);
            }
        return !out.empty();
    case 3:
        // The request goes out without an actor assigned, as this mode is tied to none.
        out.push_back(request);
        return true;
    default:
        return false;
    }
}

void AB_ShakeCamera::onRun(TimelineContext& context)
{
    std::vector<HapticRequest> requests;
    // The answer gates the shake as well as the haptics: when no request applies, the camera stays
    // still too.
    if (!hapticRequests(context, requests))
        return;
    CActor* owner = context.getOwnerActor();
    // The shake scale applies to the camera only; the haptic requests were filled before it and do
    // not include it.
    const float amplitude = mParams.amplitude() * getCameraShakeScale();
    if (mParams.mShakeKind == LevelShakeCameraParams::kRecoilMode) {
        // The direction used when there is no owner or ability, or when the target is too near to
        // give one.
        Vector3 direction{1.0f, 0.0f, 0.0f};
        if (owner && context.mpAbility) {
            const Vector3 target = context.mpAbility->getTargetPosition();
            const Vector3 at = owner->getPosition();
            const Vector3 d{target.x - at.x, target.y - at.y, target.z - at.z};
            const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
            const float length = std::sqrt(squared);
            // A target less than 0.01 away keeps the default direction, which avoids dividing by a
            // length near zero. An offset of (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
            if (squared >= 0.0001f && length >= 1.1920929e-7f)
                direction = {d.x / length, d.y / length, d.z / length};
        }
        shakeCameraRecoil(owner, false, amplitude, mParams.duration(), direction);
    } else {
        shakeCameraRandom(owner, mParams.mFlag != 0, amplitude, mParams.duration(), mParams.frequency());
    }
    for (const HapticRequest& request : requests)
        playHapticRequest(request);
}

void BB_ShakeCamera::onExecute(EvalContext& context)
{
    if (!ClientGates::localPlayerExists())
        return;
    CActor* bearer = context.getBearer();
    bool applies = false;
    // Mode 0 asks about the bearer, mode 1 about the selection, and mode 2 applies to whoever has
    // a local player. The shake is given the bearer in all three.
    switch (mParams.mMode) {
    case 0:
        applies = ClientGates::isLocallyControlled(bearer);
        break;
    case 1:
        // Stops at the first match, so several matching actors still cause a single shake.
        for (uint32_t i = 0; i < context.mSelection.count() && !applies; ++i)
            applies = ClientGates::belongsToLocalPlayer(selectedActor(context.mSelection, i));
        break;
    case 2:
        applies = true;
        break;
    default:
        break;
    }
    if (applies)
        shakeCameraRandom(bearer, mParams.mFlag != 0, mParams.amplitude() * getCameraShakeScale(),
                          mParams.duration(), mParams.frequency());
}

// ---- zoom and override ---------------------------------------------------------

CCameraOverride* HeldCameraOverride::replace()
{
    // A handle overwritten while its override lives would leave that
    // override with nothing to release it: the camera would stay in it.
    release();
    CCamera* camera = CCamera::first();
    // Without a camera or a new override the result is null and the handle stays empty after the
    // release above, so callers must test it.
    CCameraOverride* made = camera ? camera->createOverride() : nullptr;
    if (made)
        mHandle.set(made);
    return made;
}

void HeldCameraOverride::release()
{
    if (CCameraOverride* made = held())
        if (CCamera* camera = componentAs<CCamera>(made->parent()))
            camera->releaseOverride(made);
    // Reset even when the override is already gone, which makes a second release harmless.
    mHandle.reset();
}

CCameraOverride* HeldCameraOverride::held() const
{
    // Resolves a copy, so this const method leaves the stored handle untouched.
    WeakHandle handle = mHandle;
    return componentAs<CCameraOverride>(handle.resolve());
}

void BB_ZoomCamera::onBegin(EvalContext& context)
{
    // Checked before the replacement, so a begin that is turned down leaves a held override as it
    // was.
    if (!ClientGates::localPlayerExists() || !ClientGates::isLocalPlayersOwnActor(context.getBearer()))
        return;
    CCameraOverride* made = mOverride.replace();
    if (!made)
        return;
    made->mPriority = int8_t(mParams.mSecond);
    made->mTransitionKind = mParams.mThird;
    made->mbKeepTransitionOnReturn = mParams.mFourth;
    made->mDistance.set(mParams.mZoom);
    noteOverride("zoom", made);
}

void BB_ZoomCamera::onEnd(EvalContext&) { mOverride.release(); }

void BB_ZoomCamera::onRepeat(EvalContext& context)
{
    // A living override is kept as it is; making a new one on each repeat would release and
    // rebuild it.
    if (!mOverride.held())
        onBegin(context);
}

void AB_OverrideCamera::onRun(TimelineContext& context)
{
    CActor* owner = context.getOwnerActor();
    if (!ClientGates::localPlayerExists() || !ClientGates::isLocalPlayersOwnActor(owner))
        return;
    CCameraOverride* made = mOverride.replace();
    if (!made)
        return;
    // Of the three blocks that hold an override, only this one sets a duration.
    made->mDuration = mParams.mExtraValue;
    fillSettings(*made, mParams);
    if (mParams.mValue.isSet())
        setDistance(*made, mParams.mValue.evaluateFloatInTimeline(context, owner));
    // The record's actor wins, and the flags are only a fallback. They are bits with the owner
    // tested first, so flags 3 follow the owner and never reach the ability's target.
    if (!followRecordsActor(*made, mParams)) {
        if (mParams.mFlags & 1)
            made->mFollowedActor.set(owner);
        else if ((mParams.mFlags & 2) && context.mpAbility)
            if (CActor* target = context.mpAbility->getTargetActor())
                made->mFollowedActor.set(target);
    }
    noteOverride("ability", made);
}

void AB_OverrideCamera::onEnd(TimelineContext&) { mOverride.release(); }

void BB_OverrideCamera::onBegin(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    if (!ClientGates::localPlayerExists())
        return;
    // A nonzero fifth option lifts the own-actor condition, and the override then applies whoever
    // bears the buff.
    if (mParams.mOptions[4] == 0 && !ClientGates::isLocalPlayersOwnActor(bearer))
        return;
    CCameraOverride* made = mOverride.replace();
    if (!made)
        return;
    fillSettings(*made, mParams);
    followRecordsActor(*made, mParams);
    if (mParams.mValue.isSet())
        setDistance(*made, mParams.mValue.evaluateFloat(context, bearer));
    // Here the record's actor is set first and a selected, bearing or bestowing actor replaces it,
    // the reverse of the ability block. The flags are compared as a whole value: 3 means the
    // buff's source, not 1 and 2 together. If the chosen actor is missing, the record's one stays.
    switch (mParams.mFlags) {
    case 1:
        if (CActor* first = selectedActor(context.mSelection, 0))
            made->mFollowedActor.set(first);
        break;
    case 2:
        if (bearer)
            made->mFollowedActor.set(bearer);
        break;
    case 3:
        if (CBuff* buff = context.getOwnerBuff())
            if (CActor* bestower = findBuffSourceActor(buff))
                made->mFollowedActor.set(bestower);
        break;
    default:
        break;
    }
    noteOverride("buff", made);
}

// Each execution that passes the checks releases the held override and builds a new one, with the
// distance and followed actor worked out again.
void BB_OverrideCamera::onExecute(EvalContext& context) { onBegin(context); }

void BB_OverrideCamera::onEnd(EvalContext&) { mOverride.release(); }

void BB_OverrideCamera::onRepeat(EvalContext& context)
{
    if (!mOverride.held())
        onBegin(context);
}

} // namespace Kiv::Gameplay
