#pragma once
// One playing use of a clip: a record of the animation manager's instance
// pool with its own time, speed, weight, trims and loop state.
#include <cstdint>

namespace Kiv::Rasterizer {

struct AnimClipResource;

struct AnimClipInstance {
    AnimClipResource* mpResource;
    float mTime;            // clip time in seconds
    uint32_t mBlendMode;    // 0 weighted average, 1 additive
    float mWeight;
    uint32_t mPlayMode;     // 1 loops; any other value plays once and holds
    float mSpeed;           // negative plays backwards
    float mStartTrim;       // seconds cut from the start
    float mEndTrim;         // seconds cut from the end
    int32_t mForwardLoops;  // times a looping instance passed its end
    int32_t mBackwardLoops; // times it passed its start going backwards
    uint8_t mSyncGroup;     // 0 to 3, or 0xFF for none
    uint8_t mSpeedGroup;    // 0 to 3, or 0xFF for none
    uint8_t mbFinished;     // a play-once instance reached its end

    static constexpr uint8_t kNoGroup = 0xFF;

    // The pool record as the animation manager hands it out: time 0,
    // normal blending at weight 1, playing once at speed 1, no trims, no
    // loops, no groups, not finished.
    static constexpr AnimClipInstance withDefaults(AnimClipResource* resource)
    {
        return AnimClipInstance{resource, 0.0f, 0, 1.0f, 0, 1.0f, 0.0f, 0.0f, 0, 0, kNoGroup, kNoGroup, 0};
    }
};

} // namespace Kiv::Rasterizer
