#pragma once
// The record of applied camera actions, oldest first: each apply leaves its
// request here after acting on the cameras, for whoever reads the record
// (the newest 64 are kept). Nothing acts on it. Frame thread only.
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
// More than this many waiting requests drop the oldest.
constexpr size_t kMaxPending = 64;

} // namespace CameraRequests

} // namespace Kiv::Gameplay
