#pragma once
// One camera keyframe: 80 bytes, little-endian, the unit of the camera
// animate packet (carried byte for byte) and of the free camera's keyframe
// controller. The same record holds a camera state: what an override
// captures at its start and what it writes each frame. A record sets only
// the channels its flag byte names; the bytes marked "carried" are kept as
// they come and not read here; the game camera's overrides read neither
// the actor nor the camera position.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::Gameplay {

struct CameraKeyframe {
    // Channel flags. The free camera's keyframe controller also reads
    // kFollowActor and kCameraPosition as its position channel.
    static constexpr uint8_t kFollowActor = 0x01;
    static constexpr uint8_t kPosition = 0x02;
    static constexpr uint8_t kOffset = 0x04;
    static constexpr uint8_t kAngles = 0x08;
    static constexpr uint8_t kDistance = 0x10;
    static constexpr uint8_t kCameraPosition = 0x20; // mCameraPosition, as it stands
    static constexpr uint8_t kFieldOfView = 0x40;
    static constexpr uint8_t kAllChannels = kPosition | kOffset | kAngles | kDistance | kFieldOfView;

    float mTime = 0.0f; // seconds from the start of the animation
    uint8_t mCarried0[4] = {};
    uint32_t mEasing = 1; // easing of the segment that ends here
    float mFieldOfView = 0.0f; // degrees
    uint64_t mActorGuid = 0; // non-zero: that actor's position is the position
    Kiv::Math::Vector3 mPosition{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mOffset{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector2 mAngles{0.0f, 0.0f}; // degrees
    float mDistance = 0.0f;
    Kiv::Math::Vector3 mCameraPosition{0.0f, 0.0f, 0.0f};
    uint8_t mFlags = 0;
    uint8_t mPadding[7] = {};
};

static_assert(sizeof(CameraKeyframe) == 80);
static_assert(sizeof(CameraKeyframe) == kCameraKeyframeSize);
static_assert(offsetof(CameraKeyframe, mTime) == 0);
static_assert(offsetof(CameraKeyframe, mEasing) == 8);
static_assert(offsetof(CameraKeyframe, mFieldOfView) == 12);
static_assert(offsetof(CameraKeyframe, mPosition) == 24);
static_assert(offsetof(CameraKeyframe, mOffset) == 36);
static_assert(offsetof(CameraKeyframe, mAngles) == 48);
static_assert(offsetof(CameraKeyframe, mDistance) == 56);
static_assert(offsetof(CameraKeyframe, mActorGuid) == 16);
static_assert(offsetof(CameraKeyframe, mCameraPosition) == 60);
static_assert(offsetof(CameraKeyframe, mFlags) == 72);

} // namespace Kiv::Gameplay
