#pragma once
// The camera actions a server replicates to its clients: animate along
// keyframes, follow an actor, rotate, shake (random or recoil) and zoom.
// Their apply hands the request to the presentation (CameraRequests); the
// world itself is unchanged. Only camera animate has a packet of the
// client's own making; the others are written by the server alone.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Camera/CameraKeyframe.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionCameraAnimate : public GameplayAction {
public:
    static constexpr uint32_t kKeyframeSize = sizeof(CameraKeyframe);

    // Copies keyframeCount keyframes of kKeyframeSize bytes into its own
    // buffer; with no memory the action holds none.
    ActionCameraAnimate(int8_t first, int8_t second, uint8_t third, const void* keyframes, uint32_t keyframeCount);
    ActionCameraAnimate(const ActionCameraAnimate& other);
    ActionCameraAnimate& operator=(const ActionCameraAnimate&) = delete;
    ~ActionCameraAnimate() override;

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    // Sends "PktCameraAnimate" with the keyframes to every peer.
    void replicate() override;

    int8_t mFirst;
    int8_t mSecond;
    uint8_t mThird;
    uint32_t mKeyframeCount = 0;
    uint8_t* mpKeyframes = nullptr;
};

class ActionCameraFollowActor : public GameplayAction {
public:
    ActionCameraFollowActor(bool followLocal, ActorReference actor, bool flag)
        : mbFollowLocal(followLocal), mActor(actor), mbFlag(flag)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override {}

    bool mbFollowLocal; // follow without an actor; mActor is ignored
    ActorReference mActor;
    bool mbFlag;
};

class ActionCameraRotate : public GameplayAction {
public:
    ActionCameraRotate(ActorReference actor, const Kiv::Math::Vector3& first, bool firstFlag,
                       const Kiv::Math::Vector3& second, bool secondFlag, bool flag, float value)
        : mActor(actor), mFirst(first), mbFirstFlag(firstFlag), mSecond(second), mbSecondFlag(secondFlag),
          mbFlag(flag), mValue(value)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override {}

    ActorReference mActor;
    Kiv::Math::Vector3 mFirst;
    bool mbFirstFlag;
    Kiv::Math::Vector3 mSecond;
    bool mbSecondFlag;
    bool mbFlag;
    float mValue;
};

class ActionCameraShakeRandom : public GameplayAction {
public:
    ActionCameraShakeRandom(ActorReference actor, bool flag, uint8_t value, float a, float b, float c)
        : mActor(actor), mbFlag(flag), mValue(value), mA(a), mB(b), mC(c)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override {}

    ActorReference mActor;
    bool mbFlag;
    uint8_t mValue;
    float mA, mB, mC;
};

class ActionCameraShakeRecoil : public GameplayAction {
public:
    ActionCameraShakeRecoil(ActorReference actor, const Kiv::Math::Vector3& direction, bool flag, uint8_t value,
                            float a, float b)
        : mActor(actor), mDirection(direction), mbFlag(flag), mValue(value), mA(a), mB(b)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override {}

    ActorReference mActor;
    Kiv::Math::Vector3 mDirection;
    bool mbFlag;
    uint8_t mValue;
    float mA, mB;
};

class ActionCameraZoom : public GameplayAction {
public:
    ActionCameraZoom(ActorReference actor, int8_t first, int8_t second, bool flag, float a, float b)
        : mActor(actor), mFirst(first), mSecond(second), mbFlag(flag), mA(a), mB(b)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override {}

    ActorReference mActor;
    int8_t mFirst;
    int8_t mSecond;
    bool mbFlag;
    float mA, mB;
};

} // namespace Kiv::Gameplay
