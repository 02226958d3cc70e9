/*
 * Plays a keyframed camera move as a function of world time: nothing is stepped, and each
 * evaluation works out the state afresh from the time since begin. Every channel is blended within
 * its own keyframe segment, and during the blend-in the result is mixed with the state captured by
 * begin. Keyframes should be added before begin, which looks at the first one to choose the
 * blend-in time.
 */
#include "KivGameplay/Client/Presentation/CCameraOverride.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Camera/Easing.h"
#include "KivGameplay/Client/Camera/KeyframeSegments.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

uint32_t CCameraOverride::sTypeIndex = kNoTypeIndex;

namespace {

constexpr uint8_t kChannels[] = {CameraKeyframe::kPosition, CameraKeyframe::kOffset, CameraKeyframe::kAngles,
                                 CameraKeyframe::kDistance, CameraKeyframe::kFieldOfView};

} // namespace

uint32_t CCameraOverride::registerClass(ComponentRegistry& registry)
{
    return registerComponentClass<CCameraOverride>(registry, "CCameraOverride", kDefaultCapacity);
}

// fmod keeps the sign, so -30 becomes 330. A tiny negative angle can round up to exactly 360 when
// 360 is added; the last test turns that into 0.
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
    // From 350 to 10 the end becomes 370 and the difference 20, so half way is 360, wrapped to 0.
    // From 10 to 350 the difference 340 becomes -20, and a quarter of the way is 5.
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
    // Tested before mbStop, so stopping an override that has not begun does not finish it.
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
    // Doubling keeps repeated small appends from reallocating each time. The input must not point
    // into mKeyframes, as a reallocation would invalidate it.
    if (needed > mKeyframes.capacity())
        mKeyframes.reserve(std::max(mKeyframes.capacity() * 2, needed));
    mKeyframes.insert(mKeyframes.end(), keyframes, keyframes + count);
    // A longer duration set beforehand stays: 5 with a last keyframe at 3 remains 5.
    mDuration = std::max(mDuration, mKeyframes.back().mTime);
}

bool CCameraOverride::keysChannel(uint8_t channel) const
{
    return std::any_of(mKeyframes.begin(), mKeyframes.end(),
                       [channel](const CameraKeyframe& keyframe) { return (keyframe.mFlags & channel) != 0; });
}

void CCameraOverride::evaluate(CameraKeyframe& out) const
{
    if (mKeyframes.empty())
        return;
    const float elapsed = getWorldTime() - mStartTime;
    for (const uint8_t channel : kChannels) {
        const KeyframeSegment segment = findKeyframeSegment(mBase, mKeyframes, channel, elapsed);
        blendKeyframeChannel(out, channel, *segment.mpPrevious, *segment.mpNext, segment.mWeight);
        out.mFlags |= channel;
        // Overwritten on each pass, so the field of view, last in kChannels, decides the final
        // easing.
        out.mEasing = segment.mpTarget->mEasing;
    }

    if (mBlendInTime > 0.0f && elapsed < mBlendInTime) {
        const float weight = std::fabs(mBlendInTime) >= 0.001f
                                 ? Easing::apply(mKeyframes.front().mEasing, elapsed, 0.0f, 1.0f, mBlendInTime)
                                 : 1.0f;
        // A copy, because the loop writes to out while blending towards these values.
        const CameraKeyframe value = out;
        for (const uint8_t channel : kChannels)
            if (out.mFlags & channel)
                blendKeyframeChannel(out, channel, mBase, value, weight);
    }
}

} // namespace Kiv::Gameplay
