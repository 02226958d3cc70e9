#pragma once
// A keyframed camera animation that takes the game camera over for a time.
// The game camera picks the live override of the highest priority, calls
// begin when it switches to it (handing over its own state, from which the
// animation blends in), then applies what evaluate writes each frame until
// isFinished. Camera animations from the game, and the camera blocks, fill
// one under the game camera. No phase or message handlers: the camera
// drives it.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Camera/CameraKeyframe.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h" // kCameraUnset

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class ComponentRegistry;


template <class T>
struct OptionalValue {
    T mValue{};
    uint8_t mbPresent = 0;

    void set(const T& value)
    {
        mValue = value;
        mbPresent = 1;
    }
    const T* get() const { return mbPresent ? &mValue : nullptr; }
};

class CCameraOverride : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 20;

    // Registers the type; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Captures the camera's state as the base, blends in over 1 s unless the
    // first keyframe is instant (or there is none), and starts the clock.
    void begin(const CameraKeyframe& state);
    // Never before begin; at once after stop; otherwise when a positive
    // duration has passed (a duration of 0 runs until stopped).
    bool isFinished() const;
    void stop() { mbStop = 1; }
    // Appends the records (ascending times); the duration becomes the time
    // of the last keyframe when that is later.
    void addKeyframes(const CameraKeyframe* keyframes, uint32_t count);

    const Kiv::Math::Vector3* getFollowPosition() const { return mFollowPosition.get(); }
    const Kiv::Math::Vector3* getOffsetOrigin() const { return mOffsetOrigin.get(); }
    const Kiv::Math::Vector2* getAngles() const { return mAngles.get(); }
    const float* getDistance() const { return mDistance.get(); }

    // Writes every channel at the current world time into out, with its
    // flag and the easing of the keyframe it heads for. Needs at least one
    // keyframe (the caller checks); out comes in with no flags.
    void evaluate(CameraKeyframe& out) const;
    // Whether any keyframe sets the channel.
    bool keysChannel(uint8_t channel) const;

    CameraKeyframe mBase;
    std::vector<CameraKeyframe> mKeyframes;
    OptionalValue<Kiv::Math::Vector3> mFollowPosition;
    OptionalValue<Kiv::Math::Vector3> mOffsetOrigin;
    WeakHandle mFollowedActor;
    OptionalValue<Kiv::Math::Vector2> mAngles;
    OptionalValue<float> mDistance;
    float mBlendInTime = 0.0f;
    float mDuration = 0.0f;
    float mStartTime = 0.0f; // 0: not started
    int8_t mPriority = 2;
    uint8_t mTransitionKind = 2;
    uint8_t mbStop = 0;
    uint8_t mSpare = 0;
    uint8_t mbKeepTransitionOnReturn = 0;
};

// An angle in degrees reduced into [0, 360).
float wrapDegrees(float degrees);
// From a to b by the weight along the shorter arc, reduced into [0, 360);
// exactly 180 degrees apart goes the positive way.
float blendDegrees(float a, float b, float weight);

} // namespace Kiv::Gameplay
