#pragma once
// How a keyframed camera animation is read at a time, one channel at a
// time: the segment that holds the time (the next keyframe with the channel
// at or after it, else the last keyframe; the previous keyframe with the
// channel before that, else the base state) and the eased weight of the
// segment. Shared by the game camera's overrides and the free camera's
// keyframe controller.
#include "KivGameplay/Client/Camera/CameraKeyframe.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

struct KeyframeSegment {
    const CameraKeyframe* mpPrevious = nullptr;
    // The keyframe the segment heads for; the previous one again (weight 1)
    // when the last keyframe lacks the channel.
    const CameraKeyframe* mpNext = nullptr;
    // The keyframe found as next, whose easing the caller reports.
    const CameraKeyframe* mpTarget = nullptr;
    float mWeight = 1.0f;
};

// The segment for a channel mask (any of its bits counts); needs at least
// one keyframe.
KeyframeSegment findKeyframeSegment(const CameraKeyframe& base, const std::vector<CameraKeyframe>& keyframes,
                                    uint8_t mask, float elapsed);
// out's channel (one of the flag constants but the free camera's position
// channels) from a to b by the weight; angles along the shorter arc.
void blendKeyframeChannel(CameraKeyframe& out, uint8_t channel, const CameraKeyframe& a, const CameraKeyframe& b,
                          float weight);

} // namespace Kiv::Gameplay
