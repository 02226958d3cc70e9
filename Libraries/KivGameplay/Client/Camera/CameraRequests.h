#pragma once
// The camera requests the applied camera actions leave for the presentation,
// oldest first. The camera of the renderer takes them once a frame; until
// one runs they wait here. Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

struct CameraRequest {
    enum class Kind : uint8_t { Animate, FollowActor, Rotate, ShakeRandom, ShakeRecoil, Zoom };

    Kind mKind = Kind::Animate;
    uint64_t mActor = 0; // world id of the actor the request names; 0 for none
    bool mbFollowLocal = false;
    // The action's flags in its argument order (bit 0 the first).
    uint8_t mFlags = 0;
    int8_t mFirst = 0;
    int8_t mSecond = 0;
    uint8_t mByte = 0;
    float mValues[3] = {};
    Kiv::Math::Vector3 mVectors[2] = {};
    std::vector<uint8_t> mKeyframes; // Animate: the 80-byte keyframes
};

namespace CameraRequests {

void push(CameraRequest request);
// Every waiting request, oldest first; the list is empty afterwards.
std::vector<CameraRequest> takeAll();
size_t pendingCount();
// More than this many waiting requests drop the oldest (no camera is
// taking them).
constexpr size_t kMaxPending = 64;

} // namespace CameraRequests

} // namespace Kiv::Gameplay
