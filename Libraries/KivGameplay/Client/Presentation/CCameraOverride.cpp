#include "KivGameplay/Client/Presentation/CCameraOverride.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Camera/Easing.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

uint32_t CCameraOverride::sTypeIndex = kNoTypeIndex;

namespace {

constexpr uint8_t kChannels[] = {CameraKeyframe::kPosition, CameraKeyframe::kOffset, CameraKeyframe::kAngles,
                                 CameraKeyframe::kDistance, CameraKeyframe::kFieldOfView};

float lerp(float a, float b, float w) { return a * (1.0f - w) + b * w; }

Kiv::Math::Vector3 lerp(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b, float w)
{
    return {lerp(a.x, b.x, w), lerp(a.y, b.y, w), lerp(a.z, b.z, w)};
}

// out's channel from a to b by the weight.
void blendChannel(CameraKeyframe& out, uint8_t channel, const CameraKeyframe& a, const CameraKeyframe& b, float w)
{
    switch (channel) {
    case CameraKeyframe::kPosition:
        out.mPosition = lerp(a.mPosition, b.mPosition, w);
        break;
    case CameraKeyframe::kOffset:
        out.mOffset = lerp(a.mOffset, b.mOffset, w);
        break;
    case CameraKeyframe::kAngles:
        out.mAngles = {blendDegrees(a.mAngles.x, b.mAngles.x, w), blendDegrees(a.mAngles.y, b.mAngles.y, w)};
        break;
    case CameraKeyframe::kDistance:
        out.mDistance = lerp(a.mDistance, b.mDistance, w);
        break;
    case CameraKeyframe::kFieldOfView:
        out.mFieldOfView = lerp(a.mFieldOfView, b.mFieldOfView, w);
        break;
    default:
        break;
    }
}

} // namespace

uint32_t CCameraOverride::registerClass(ComponentRegistry& registry)
{
    return registerComponentClass<CCameraOverride>(registry, "CCameraOverride", kDefaultCapacity);
}

float wrapDegrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

float blendDegrees(float a, float b, float weight)
{
    const float start = wrapDegrees(a);
    float end = wrapDegrees(b);
    if (end < start)
        end += 360.0f;
    float difference = end - start;
    if (difference > 180.0f)
        difference -= 360.0f;
    return wrapDegrees(start + difference * weight);
}

void CCameraOverride::begin(const CameraKeyframe& state)
{
    mBase = state;
    mBlendInTime = !mKeyframes.empty() && mKeyframes.front().mEasing != Easing::kInstant ? 1.0f : 0.0f;
    mStartTime = getWorldTime();
}

bool CCameraOverride::isFinished() const
{
    if (mStartTime == 0.0f)
        return false;
    if (mbStop)
        return true;
    return mDuration > 0.0f && mDuration <= getWorldTime() - mStartTime;
}

void CCameraOverride::addKeyframes(const CameraKeyframe* keyframes, uint32_t count)
{
    if (count == 0 || !keyframes)
        return;
    const size_t needed = mKeyframes.size() + count;
    if (needed > mKeyframes.capacity())
        mKeyframes.reserve(std::max(mKeyframes.capacity() * 2, needed));
    mKeyframes.insert(mKeyframes.end(), keyframes, keyframes + count);
    mDuration = std::max(mDuration, mKeyframes.back().mTime);
}

void CCameraOverride::evaluate(CameraKeyframe& out) const
{
    if (mKeyframes.empty())
        return;
    const float elapsed = getWorldTime() - mStartTime;
    const size_t count = mKeyframes.size();
    for (const uint8_t channel : kChannels) {
        size_t next = count - 1;
        for (size_t i = 0; i < count; ++i)
            if ((mKeyframes[i].mFlags & channel) && mKeyframes[i].mTime >= elapsed) {
                next = i;
                break;
            }
        const CameraKeyframe* previous = &mBase;
        for (size_t i = next; i-- > 0;)
            if (mKeyframes[i].mFlags & channel) {
                previous = &mKeyframes[i];
                break;
            }
        const CameraKeyframe& target = mKeyframes[next];
        if (target.mFlags & channel) {
            const float span = target.mTime - previous->mTime;
            const float weight = std::fabs(span) >= 0.001f
                                     ? Easing::apply(target.mEasing, std::min(elapsed - previous->mTime, span), 0.0f,
                                                     1.0f, span)
                                     : 1.0f;
            blendChannel(out, channel, *previous, target, weight);
        } else {
            blendChannel(out, channel, *previous, *previous, 1.0f);
        }
        out.mFlags |= channel;
        out.mEasing = target.mEasing;
    }

    if (mBlendInTime > 0.0f && elapsed < mBlendInTime) {
        const float weight = std::fabs(mBlendInTime) >= 0.001f
                                 ? Easing::apply(mKeyframes.front().mEasing, elapsed, 0.0f, 1.0f, mBlendInTime)
                                 : 1.0f;
        const CameraKeyframe value = out;
        for (const uint8_t channel : kChannels)
            if (out.mFlags & channel)
                blendChannel(out, channel, mBase, value, weight);
    }
}

} // namespace Kiv::Gameplay
