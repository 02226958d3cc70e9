#pragma once
// The camera actions level logic uses to drive the players' cameras: play a
// keyframed animation, follow an actor, turn, shake (random or recoil) and
// zoom. Apply acts on the cameras of this machine: the game camera
// (CCamera), or without one the free camera (CCamera3D) and its
// controllers; a machine without cameras does nothing. Every apply also
// leaves its CameraRequest, the record of applied actions. Replicate sends
// animate and follow to every peer, and rotate, the shakes and zoom only to
// the peer that controls the target actor (nothing when none does).
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Camera/CameraKeyframe.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

// clamp(1 - (distance / 18)^2, 0, 1): camera effects fade to nothing 18
// units away.
float cameraAttenuation(float distance);

// A random shake of the local camera as seen from the reference actor: it
// goes ahead when the actor's client visibility reports it visible, or when
// `always` is set; then it is scaled by the attenuation at the distance from
// the game camera's focus point (or from where the free camera's view meets
// the ground plane through the actor; a view parallel to it or away from it
// starts nothing) and started when above 0.
void shakeCameraRandom(CActor* reference, bool always, float amplitude, float duration, float frequency);
// A recoil of the local camera along direction x and z; with `attenuate`
// scaled as the random shake (a free camera's parallel or averted view
// keeps the amplitude), started when above 0.
void shakeCameraRecoil(CActor* reference, bool attenuate, float amplitude, float duration,
                       const Kiv::Math::Vector3& direction);

class ActionCameraAnimate : public GameplayAction {
public:
    static constexpr uint32_t kKeyframeSize = sizeof(CameraKeyframe);

    // Copies keyframeCount keyframes of kKeyframeSize bytes into its own
    // buffer; with no memory the action holds none.
    ActionCameraAnimate(int8_t priority, uint8_t transitionKind, bool keepTransition, const void* keyframes,
                        uint32_t keyframeCount);
    // The receiver's form: exactly count raw records.
    ActionCameraAnimate(int8_t priority, uint8_t transitionKind, bool keepTransition, uint32_t count,
                        const uint8_t* records)
        : ActionCameraAnimate(priority, transitionKind, keepTransition, static_cast<const void*>(records), count)
    {
    }
    ActionCameraAnimate(const ActionCameraAnimate& other);
    ActionCameraAnimate& operator=(const ActionCameraAnimate&) = delete;
    ~ActionCameraAnimate() override;

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    // An animation without keyframes plays nothing.
    void apply() override;
    // Sends "PktCameraAnimate" with the keyframes to every peer; nothing
    // without keyframes.
    void replicate() override;

    const CameraKeyframe* keyframes() const { return reinterpret_cast<const CameraKeyframe*>(mpKeyframes); }

    int8_t mPriority;
    uint8_t mTransitionKind;
    bool mbKeepTransition;
    uint32_t mKeyframeCount = 0;
    uint8_t* mpKeyframes = nullptr;
};

class ActionCameraFollowActor : public GameplayAction {
public:
    // With followLocal the camera follows the local player and actor is
    // ignored.
    // Follows the local player.
    explicit ActionCameraFollowActor(bool instant) : ActionCameraFollowActor(true, ActorReference(), instant) {}
    ActionCameraFollowActor(ActorReference actor, bool instant) : ActionCameraFollowActor(false, actor, instant) {}
    ActionCameraFollowActor(bool followLocal, ActorReference actor, bool instant)
        : mbFollowLocal(followLocal), mActor(followLocal ? ActorReference() : actor), mbInstant(instant)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    // To every peer; the actor id is 0 when the target does not resolve.
    void replicate() override;

    bool mbFollowLocal;
    ActorReference mActor;
    bool mbInstant;
};

class ActionCameraRotate : public GameplayAction {
public:
    ActionCameraRotate(ActorReference actor, const Kiv::Math::Vector3& lookAtPoint, bool lookAt,
                       const Kiv::Math::Vector3& referencePoint, bool useReference, bool instant, float angle)
        : mActor(actor), mLookAtPoint(lookAtPoint), mbLookAt(lookAt), mReferencePoint(referencePoint),
          mbUseReference(useReference), mbInstant(instant), mAngle(angle)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    // The yaw in degrees that looks from `from` towards `to` in the ground
    // plane: 90 along +x, 180 along +z, 0 along -z; 90 for the same point.
    static float lookAtYaw(const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to);

    ActorReference mActor;
    Kiv::Math::Vector3 mLookAtPoint;
    bool mbLookAt;
    Kiv::Math::Vector3 mReferencePoint;
    bool mbUseReference;
    bool mbInstant;
    float mAngle; // degrees added to the yaw without look-at
};

class ActionCameraShakeRandom : public GameplayAction {
public:
    ActionCameraShakeRandom(ActorReference actor, bool always, uint32_t hapticPattern, float amplitude,
                            float duration, float frequency)
        : mActor(actor), mbAlways(always), mHapticPattern(hapticPattern), mAmplitude(amplitude),
          mDuration(duration), mFrequency(frequency)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    bool mbAlways;
    uint32_t mHapticPattern; // carried; the packet holds its low 8 bits
    float mAmplitude, mDuration, mFrequency;
};

class ActionCameraShakeRecoil : public GameplayAction {
public:
    ActionCameraShakeRecoil(ActorReference actor, const Kiv::Math::Vector3& direction, bool attenuate,
                            uint32_t hapticPattern, float amplitude, float duration)
        : mActor(actor), mDirection(direction), mbAttenuate(attenuate), mHapticPattern(hapticPattern),
          mAmplitude(amplitude), mDuration(duration)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    Kiv::Math::Vector3 mDirection; // x and z are used
    bool mbAttenuate;
    uint32_t mHapticPattern; // carried; the packet holds its low 8 bits
    float mAmplitude, mDuration;
};

class ActionCameraZoom : public GameplayAction {
public:
    ActionCameraZoom(ActorReference actor, int8_t priority, uint8_t transitionKind, bool keepTransition,
                     float distance, float duration)
        : mActor(actor), mPriority(priority), mTransitionKind(transitionKind), mbKeepTransition(keepTransition),
          mDistance(distance), mDuration(duration)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    int8_t mPriority;
    uint8_t mTransitionKind;
    bool mbKeepTransition;
    float mDistance;
    float mDuration; // seconds
};

} // namespace Kiv::Gameplay
