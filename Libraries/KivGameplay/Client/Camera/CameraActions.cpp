#include "KivGameplay/Client/Camera/CameraActions.h"

#include "KivGameplay/Client/Camera/CameraRequests.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

#include <cstring>
#include <new>

namespace Kiv::Gameplay {

namespace {

uint8_t* copyKeyframes(const void* keyframes, uint32_t count)
{
    if (!keyframes || count == 0)
        return nullptr;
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

} // namespace

ActionCameraAnimate::ActionCameraAnimate(int8_t first, int8_t second, uint8_t third, const void* keyframes,
                                         uint32_t keyframeCount)
    : mFirst(first), mSecond(second), mThird(third), mpKeyframes(copyKeyframes(keyframes, keyframeCount))
{
    mKeyframeCount = mpKeyframes ? keyframeCount : 0;
}

ActionCameraAnimate::ActionCameraAnimate(const ActionCameraAnimate& other)
    : GameplayAction(other), mFirst(other.mFirst), mSecond(other.mSecond), mThird(other.mThird),
      mpKeyframes(copyKeyframes(other.mpKeyframes, other.mKeyframeCount))
{
    mKeyframeCount = mpKeyframes ? other.mKeyframeCount : 0;
}

ActionCameraAnimate::~ActionCameraAnimate() { delete[] mpKeyframes; }

void ActionCameraAnimate::apply()
{
    CameraRequest request;
    request.mKind = CameraRequest::Kind::Animate;
    request.mFirst = mFirst;
    request.mSecond = mSecond;
    request.mByte = mThird;
    if (mpKeyframes)
        request.mKeyframes.assign(mpKeyframes, mpKeyframes + size_t(mKeyframeCount) * kKeyframeSize);
    CameraRequests::push(std::move(request));
}

void ActionCameraAnimate::replicate() { sendCameraAnimate(-1, mFirst, mSecond, mThird, mpKeyframes, mKeyframeCount); }

void ActionCameraFollowActor::apply()
{
    CameraRequest request = requestFor(CameraRequest::Kind::FollowActor, mActor);
    request.mbFollowLocal = mbFollowLocal;
    if (mbFollowLocal)
        request.mActor = 0;
    request.mFlags = mbFlag ? 1 : 0;
    CameraRequests::push(std::move(request));
}

void ActionCameraRotate::apply()
{
    CameraRequest request = requestFor(CameraRequest::Kind::Rotate, mActor);
    request.mVectors[0] = mFirst;
    request.mVectors[1] = mSecond;
    request.mFlags = uint8_t((mbFirstFlag ? 1 : 0) | (mbSecondFlag ? 2 : 0) | (mbFlag ? 4 : 0));
    request.mValues[0] = mValue;
    CameraRequests::push(std::move(request));
}

void ActionCameraShakeRandom::apply()
{
    CameraRequest request = requestFor(CameraRequest::Kind::ShakeRandom, mActor);
    request.mFlags = mbFlag ? 1 : 0;
    request.mByte = mValue;
    request.mValues[0] = mA;
    request.mValues[1] = mB;
    request.mValues[2] = mC;
    CameraRequests::push(std::move(request));
}

void ActionCameraShakeRecoil::apply()
{
    CameraRequest request = requestFor(CameraRequest::Kind::ShakeRecoil, mActor);
    request.mVectors[0] = mDirection;
    request.mFlags = mbFlag ? 1 : 0;
    request.mByte = mValue;
    request.mValues[0] = mA;
    request.mValues[1] = mB;
    CameraRequests::push(std::move(request));
}

void ActionCameraZoom::apply()
{
    CameraRequest request = requestFor(CameraRequest::Kind::Zoom, mActor);
    request.mFirst = mFirst;
    request.mSecond = mSecond;
    request.mFlags = mbFlag ? 1 : 0;
    request.mValues[0] = mA;
    request.mValues[1] = mB;
    CameraRequests::push(std::move(request));
}

} // namespace Kiv::Gameplay
