/*
 * Finds the two camera states around a moment for a channel and mixes that channel between them.
 * findKeyframeSegment gives the pair and the eased weight, which blendKeyframeChannel can then
 * apply to one channel of an output state. The segment points into the caller's base and keyframe
 * list, so both must stay alive and unchanged while it is used.
 */
#include "KivGameplay/Client/Camera/KeyframeSegments.h"

#include "KivGameplay/Client/Camera/Easing.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

namespace {

// This form gives exactly b at weight 1, where a + (b - a) * w could miss it by rounding.
float lerp(float a, float b, float w) { return a * (1.0f - w) + b * w; }

Kiv::Math::Vector3 lerp(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b, float w)
{
    return {lerp(a.x, b.x, w), lerp(a.y, b.y, w), lerp(a.z, b.z, w)};
}

} // namespace

KeyframeSegment findKeyframeSegment(const CameraKeyframe& base, const std::vector<CameraKeyframe>& keyframes,
                                    uint8_t mask, float elapsed)
{
    KeyframeSegment segment;
    if (keyframes.empty())
        return segment;
    const size_t count = keyframes.size();
    size_t next = count - 1;
    // The first match wins, so the list must be in rising time order. With the channel at times 1
    // and 3 and elapsed 2, next is the keyframe at 3 and previous the one at 1.
    for (size_t i = 0; i < count; ++i)
        if ((keyframes[i].mFlags & mask) && keyframes[i].mTime >= elapsed) {
            next = i;
            break;
        }
    segment.mpPrevious = &base;
    // Starts at next - 1 and does not run for next = 0, which leaves base as the previous state.
    for (size_t i = next; i-- > 0;)
        if (keyframes[i].mFlags & mask) {
            segment.mpPrevious = &keyframes[i];
            break;
        }
    segment.mpTarget = &keyframes[next];
    if (!(keyframes[next].mFlags & mask)) {
        segment.mpNext = segment.mpPrevious;
        segment.mWeight = 1.0f;
        return segment;
    }
    const CameraKeyframe& target = keyframes[next];
    const float span = target.mTime - segment.mpPrevious->mTime;
    segment.mpNext = &target;
    // The min holds the weight at its end value once elapsed is past the last keyframe. A span
    // under 0.001 counts as complete, so the easing gets no near-zero length.
    segment.mWeight = std::fabs(span) >= 0.001f
                          ? Easing::apply(target.mEasing, std::min(elapsed - segment.mpPrevious->mTime, span), 0.0f,
                                          1.0f, span)
                          : 1.0f;
    return segment;
}

void blendKeyframeChannel(CameraKeyframe& out, uint8_t channel, const CameraKeyframe& a, const CameraKeyframe& b,
                          float w)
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

} // namespace Kiv::Gameplay
