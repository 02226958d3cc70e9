/*
 * Carries out camera actions on the local client and sends them to other peers. Each apply() first
 * pushes a CameraRequest, before any check of actor or camera, and then drives the game camera;
 * animations and shakes fall back to the free camera when there is no game camera. The replicate()
 * methods send the action's own values: animate and follow use peer id -1, the others go to the
 * peer controlling the target's actor and are dropped if there is none. Local playback depends on
 * the local player's actor, not on the action's target, except when following.
 */
#include "KivGameplay/Client/Camera/CameraActions.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Client/Camera/CameraKeyframeController.h"
#include "KivGameplay/Client/Camera/CameraRecoilController.h"
#include "KivGameplay/Client/Camera/CameraRequests.h"
#include "KivGameplay/Client/Camera/CameraShakeController.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Vector3;

// Returns an array the caller owns, or null for no input and for a failed allocation. The source
// must hold count * kKeyframeSize bytes.
uint8_t* copyKeyframes(const void* keyframes, uint32_t count)
{
    if (!keyframes || count == 0)
        return nullptr;
    // Widened before multiplying, so a large count does not wrap in 32 bits.
    const size_t bytes = size_t(count) * ActionCameraAnimate::kKeyframeSize;
    auto* copy = new (std::nothrow) uint8_t[bytes];
    if (copy)
        std::memcpy(copy, keyframes, bytes);
    return copy;
}

CameraRequest requestFor(CameraRequest::Kind kind, ActorReference& actor)
{
    CameraRequest request;
    request.mKind = kind;
    request.mActor = actor.guid();
    return request;
}

CActor* localActor() { return ActorHelpers::getLocalPlayerActor(0); }

// Asks for at most one component, so with several free cameras the first one found is used.
CCamera3D* freeCamera()
{
    Component* found[1] = {};
    if (enumerateComponents(found, 1, CCamera3D::sTypeIndex, false) == 0)
        return nullptr;
    return static_cast<CCamera3D*>(found[0]);
}

float distance(const Vector3& a, const Vector3& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Where the free camera's view meets the horizontal plane through `at`;
// false when it looks parallel to the plane or away from it.
bool viewHitsGround(CCamera3D& camera, const Vector3& at, Vector3& hit)
{
    const Vector3 forward = camera.getForward();
    const Vector3& origin = camera.getPosition();
    // The slope is tested on the normalised direction, so the limit does not depend on the length
    // of forward. Written as a negated comparison, the check also rejects a NaN length.
    const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
    if (!(length > 0.0f) || std::fabs(forward.y / length) < 1e-6f)
        return false;
    // t counts lengths of the unnormalised forward. From a height of 10 above the plane with
    // forward.y = -0.5, t is 20, and forward.x = 0.8 puts the hit 16 further along x. A negative t
    // means the plane lies behind the camera.
    const float t = (at.y - origin.y) / forward.y;
    if (t < 0.0f)
        return false;
    hit = {origin.x + forward.x * t, at.y, origin.z + forward.z * t};
    return true;
}

// The peer that controls the target's actor, or -1: nothing is sent then.
int32_t controllingPeer(ActorReference& target, uint64_t& worldId)
{
    // worldId is written on every path, as 0 when the target does not resolve.
    CActor* actor = target.resolve();
    worldId = actor ? getWorldId(actor) : 0;
    if (!actor)
        return -1;
    const PeerInfo* peer = PeerInfoManager::findByActor(worldId);
    return peer ? peer->mPeerId : -1;
}

} // namespace

// Falls off with the square of the distance and reaches zero at 18 units: at 9, r is 0.5 and the
// result 0.75. The clamp keeps larger distances at 0 instead of turning the amplitude negative.
float cameraAttenuation(float d)
{
    const float r = d * 0.055555556f;
    return std::clamp(1.0f - r * r, 0.0f, 1.0f);
}

void shakeCameraRandom(CActor* reference, bool always, float amplitude, float duration, float frequency)
{
    if (!reference)
        return;
    // An actor without the visibility component counts as not visible, so only `always` lets it
    // shake the camera.
    const CClientVisibility* visibility = findChild<CClientVisibility>(reference);
    if (!always && !(visibility && CClientVisibility::isVisible(*visibility)))
        return;
    const Vector3 at = reference->getPosition();
    // The distance is taken from the focus point, not from the eye. Once a game camera exists the
    // function ends here, even if the amplitude has faded to zero; the free camera is not tried.
    if (CCamera* camera = CCamera::first()) {
        amplitude *= cameraAttenuation(distance(camera->getFocusPoint(), at));
        if (amplitude > 0.0f)
            camera->shake(amplitude, duration, frequency);
        return;
    }
    CCamera3D* camera = freeCamera();
    Vector3 hit;
    // The free camera has no focus point, so the spot where its view meets the actor's ground
    // plane stands in. Without such a spot there is no shake, even with `always` set.
    if (!camera || !viewHitsGround(*camera, at, hit))
        return;
    amplitude *= cameraAttenuation(distance(hit, at));
    auto* shake = static_cast<CameraShakeController*>(findCameraController(*camera, CameraShakeController::kId));
    if (amplitude > 0.0f && shake)
        shake->start(amplitude, duration, frequency);
}

void shakeCameraRecoil(CActor* reference, bool attenuate, float amplitude, float duration, const Vector3& direction)
{
    if (!reference)
        return;
    const Vector3 at = reference->getPosition();
    if (CCamera* camera = CCamera::first()) {
        // Without attenuation the kick keeps its full strength at any distance.
        if (attenuate)
            amplitude *= cameraAttenuation(distance(camera->getFocusPoint(), at));
        // Only the horizontal part of the direction is used; y is dropped.
        if (amplitude > 0.0f)
            camera->recoil(amplitude, duration, direction.x, direction.z);
        return;
    }
    CCamera3D* camera = freeCamera();
    if (!camera)
        return;
    Vector3 hit;
    // Differs from the random shake: when the view misses the ground, attenuation is skipped and
    // the recoil plays at full amplitude.
    if (attenuate && viewHitsGround(*camera, at, hit))
        amplitude *= cameraAttenuation(distance(hit, at));
    auto* recoil = static_cast<CameraRecoilController*>(findCameraController(*camera, CameraRecoilController::kId));
    // The controller plays its kick along its two values: the direction
    // scaled by the amplitude.
    if (amplitude > 0.0f && recoil)
        recoil->start({direction.x * amplitude, direction.z * amplitude}, duration, nullptr);
}

ActionCameraAnimate::ActionCameraAnimate(int8_t priority, uint8_t transitionKind, bool keepTransition,
                                         const void* keyframes, uint32_t keyframeCount)
    : mPriority(priority), mTransitionKind(transitionKind), mbKeepTransition(keepTransition),
      mpKeyframes(copyKeyframes(keyframes, keyframeCount))
{
    // The count follows the copy, not the argument. After a failed allocation it is 0, so a null
    // pointer never comes with a positive count, and the loops and replicate() rely on that.
    mKeyframeCount = mpKeyframes ? keyframeCount : 0;
}

// The bytes are duplicated because each action deletes its own array; a shared pointer would be
// freed twice.
ActionCameraAnimate::ActionCameraAnimate(const ActionCameraAnimate& other)
    : GameplayAction(other), mPriority(other.mPriority), mTransitionKind(other.mTransitionKind),
      mbKeepTransition(other.mbKeepTransition), mpKeyframes(copyKeyframes(other.mpKeyframes, other.mKeyframeCount))
{
    mKeyframeCount = mpKeyframes ? other.mKeyframeCount : 0;
}

ActionCameraAnimate::~ActionCameraAnimate() { delete[] mpKeyframes; }

void ActionCameraAnimate::apply()
{
    CameraRequest request;
    request.mKind = CameraRequest::Kind::Animate;
    request.mFirst = mPriority;
    request.mSecond = int8_t(mTransitionKind);
    request.mByte = mbKeepTransition ? 1 : 0;
    // An action without keyframes still pushes its request, with an empty list.
    if (mpKeyframes)
        request.mKeyframes.assign(mpKeyframes, mpKeyframes + size_t(mKeyframeCount) * kKeyframeSize);
    CameraRequests::push(std::move(request));

    if (mKeyframeCount == 0 || !localActor())
        return;
    // A time that is not a number would make the animation last for good.
    for (uint32_t i = 0; i < mKeyframeCount; ++i)
        if (!std::isfinite(keyframes()[i].mTime)) {
            // The flag limits the log to one message per run; each such animation is still
            // refused. The scan comes before any override is created, so none is left half filled.
            static bool sbWarned = false;
            if (!sbWarned)
                KIV_LOG(Kiv::Base::kLogWarning, "Camera animation with a keyframe time that is not a number not played");
            sbWarned = true;
            return;
        }
    if (CCamera* camera = CCamera::first()) {
        CCameraOverride* cameraOverride = camera->createOverride();
        if (!cameraOverride)
            return;
        // The override lasts until the time of the last keyframe: with times 0, 0.5 and 2 that is
        // 2. This takes the keyframes to be in order of time.
        cameraOverride->mDuration = keyframes()[mKeyframeCount - 1].mTime;
        cameraOverride->mPriority = mPriority;
        cameraOverride->mTransitionKind = mTransitionKind;
        cameraOverride->mbKeepTransitionOnReturn = mbKeepTransition ? 1 : 0;
        cameraOverride->mSpare = 0;
        cameraOverride->addKeyframes(keyframes(), mKeyframeCount);
        return;
    }
    // The free camera receives only the keyframes; priority and transition settings have no effect
    // on it.
    if (CCamera3D* camera = freeCamera())
        if (CameraKeyframeController* controller = CameraKeyframeController::findOrCreate(*camera))
            controller->addKeyframes(keyframes(), mKeyframeCount);
}

void ActionCameraAnimate::replicate()
{
    if (mKeyframeCount > 0)
        sendCameraAnimate(-1, mPriority, int8_t(mTransitionKind), mbKeepTransition ? 1 : 0, mpKeyframes,
                          mKeyframeCount);
}

void ActionCameraFollowActor::apply()
{
    CameraRequest request = requestFor(CameraRequest::Kind::FollowActor, mActor);
    request.mbFollowLocal = mbFollowLocal;
    // Following the local player overrides any target, so the request carries no actor.
    if (mbFollowLocal)
        request.mActor = 0;
    request.mFlags = mbInstant ? 1 : 0;
    CameraRequests::push(std::move(request));

    // There is no fallback to the free camera here: without an actor or a game camera only the
    // request remains.
    CActor* actor = mbFollowLocal ? localActor() : mActor.resolve();
    CCamera* camera = actor ? CCamera::first() : nullptr;
    if (camera)
        camera->followActor(actor, mbInstant);
}

void ActionCameraFollowActor::replicate()
{
    CActor* actor = mbFollowLocal ? nullptr : mActor.resolve();
    // Bit 1 means follow local and bit 2 instant, so both give 3. The request is laid out
    // differently, with instant as 1 and follow local in a field of its own. An unresolved target
    // also sends id 0, and only the first bit tells the two cases apart.
    sendCameraFollowActor(-1, actor ? getWorldId(actor) : 0,
                          uint8_t((mbFollowLocal ? 1 : 0) | (mbInstant ? 2 : 0)));
}

// Yaw in degrees on the xz plane. acos gives 0 to 180 from the x axis, and the sign of z picks the
// side: a target along +x gives 90, along +z 90 + 90 = 180, along -z 90 - 90 = 0, along -x 270.
float ActionCameraRotate::lookAtYaw(const Vector3& from, const Vector3& to)
{
    const float x = to.x - from.x;
    const float z = to.z - from.z;
    float a = 0.0f;
    // Points that coincide would divide by zero; they keep a = 0 and yield 90. The clamp stops
    // rounding from pushing the ratio just past 1, where acos returns NaN.
    if (std::fabs(x) >= 1.1920929e-7f || std::fabs(z) >= 1.1920929e-7f)
        a = std::acos(std::clamp(x / std::sqrt(x * x + z * z), -1.0f, 1.0f)) * 57.295776f;
    return z >= 0.0f ? 90.0f + a : 90.0f - a;
}

void ActionCameraRotate::apply()
{
    CameraRequest request = requestFor(CameraRequest::Kind::Rotate, mActor);
    request.mVectors[0] = mLookAtPoint;
    request.mVectors[1] = mReferencePoint;
    // The packet in replicate() uses the same bits: look-at and instant together are 1 + 4 = 5.
    request.mFlags = uint8_t((mbLookAt ? 1 : 0) | (mbUseReference ? 2 : 0) | (mbInstant ? 4 : 0));
    request.mValues[0] = mAngle;
    CameraRequests::push(std::move(request));

    CCamera* camera = localActor() ? CCamera::first() : nullptr;
    if (!camera)
        return;
    const Kiv::Math::Vector2 angles = camera->getAngles();
    // Without a look-at point the angle is relative to the current yaw. With one, the computed yaw
    // replaces this sum and mAngle has no effect.
    float yaw = angles.y + mAngle;
    if (mbLookAt) {
        Vector3 from = mReferencePoint;
        if (!mbUseReference) {
            const Vector3 forward = camera->getForward();
            const Vector3 eye = camera->getEyePosition();
            const float d = camera->getDistance();
            // With no reference point given, the yaw is measured from the point the camera's
            // distance ahead of the eye along its view.
            from = {eye.x + forward.x * d, eye.y + forward.y * d, eye.z + forward.z * d};
        }
        yaw = lookAtYaw(from, mLookAtPoint);
    }
    // Kept, a yaw that is not a number would stay in the saved angles too.
    if (!std::isfinite(yaw))
        return;
    // Only the yaw changes; the other angle is passed back as it was.
    camera->setAngles({angles.x, yaw}, mbInstant);
}

void ActionCameraRotate::replicate()
{
    uint64_t actor = 0;
    const int32_t peer = controllingPeer(mActor, actor);
    if (peer >= 0)
        sendCameraRotate(peer, actor, mLookAtPoint, mReferencePoint, mAngle,
                         uint8_t((mbLookAt ? 1 : 0) | (mbUseReference ? 2 : 0) | (mbInstant ? 4 : 0)));
}

void ActionCameraShakeRandom::apply()
{
    CameraRequest request = requestFor(CameraRequest::Kind::ShakeRandom, mActor);
    request.mFlags = mbAlways ? 1 : 0;
    request.mByte = uint8_t(mHapticPattern);
    request.mValues[0] = mAmplitude;
    request.mValues[1] = mDuration;
    request.mValues[2] = mFrequency;
    CameraRequests::push(std::move(request));

    // The local shake scale is applied to playback only. The request above and the packet carry
    // the unscaled amplitude, so each receiver can apply its own.
    shakeCameraRandom(localActor(), mbAlways, mAmplitude * getCameraShakeScale(), mDuration, mFrequency);
}

void ActionCameraShakeRandom::replicate()
{
    uint64_t actor = 0;
    const int32_t peer = controllingPeer(mActor, actor);
    if (peer >= 0)
        sendCameraShakeRandom(peer, actor, mAmplitude, mDuration, mFrequency, uint8_t(mHapticPattern),
                              mbAlways ? 1 : 0);
}

void ActionCameraShakeRecoil::apply()
{
    CameraRequest request = requestFor(CameraRequest::Kind::ShakeRecoil, mActor);
    request.mVectors[0] = mDirection;
    request.mFlags = mbAttenuate ? 1 : 0;
    request.mByte = uint8_t(mHapticPattern);
    request.mValues[0] = mAmplitude;
    request.mValues[1] = mDuration;
    CameraRequests::push(std::move(request));

    // Plays on the local actor as seen by this client's camera; mActor serves only the request and
    // the choice of the receiving peer.
    shakeCameraRecoil(localActor(), mbAttenuate, mAmplitude * getCameraShakeScale(), mDuration, mDirection);
}

void ActionCameraShakeRecoil::replicate()
{
    uint64_t actor = 0;
    const int32_t peer = controllingPeer(mActor, actor);
    if (peer >= 0)
        sendCameraShakeRecoil(peer, actor, mAmplitude, mDuration, mDirection, uint8_t(mHapticPattern),
                              mbAttenuate ? 1 : 0);
}

void ActionCameraZoom::apply()
{
    CameraRequest request = requestFor(CameraRequest::Kind::Zoom, mActor);
    request.mFirst = mPriority;
    request.mSecond = int8_t(mTransitionKind);
    // The keep flag goes into mFlags here, while the animate request puts it into mByte; code
    // reading requests has to go by the kind.
    request.mFlags = mbKeepTransition ? 1 : 0;
    request.mValues[0] = mDistance;
    request.mValues[1] = mDuration;
    CameraRequests::push(std::move(request));

    // A NaN duration would never end, a distance that is not a number would
    // put the camera nowhere.
    if (std::isnan(mDuration) || !std::isfinite(mDistance))
        return;
    CCamera* camera = localActor() ? CCamera::first() : nullptr;
    CCameraOverride* cameraOverride = camera ? camera->createOverride() : nullptr;
    if (!cameraOverride)
        return;
    cameraOverride->mDuration = mDuration;
    cameraOverride->mPriority = mPriority;
    cameraOverride->mTransitionKind = mTransitionKind;
    cameraOverride->mbKeepTransitionOnReturn = mbKeepTransition ? 1 : 0;
    // Distance is the only camera value this override sets.
    cameraOverride->mDistance.set(mDistance);
}

void ActionCameraZoom::replicate()
{
    uint64_t actor = 0;
    const int32_t peer = controllingPeer(mActor, actor);
    if (peer >= 0)
        sendCameraZoom(peer, actor, mDistance, mDuration, mPriority, mTransitionKind, mbKeepTransition ? 1 : 0);
}

} // namespace Kiv::Gameplay
