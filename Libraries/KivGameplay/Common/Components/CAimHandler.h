#pragma once
// The direction in which an actor aims, set by aim messages from the
// player's controller and from actions, and the velocity estimate of the
// actor that the aim assistance tracks, so aimed abilities can lead a moving
// target. Also the aim-assist tuning record and rotateTowards.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

// The aim-assist tuning values. Index 4 is the velocity smoothing window of
// CAimHandler::update in seconds; the player's ability controller reads the
// others.
struct AimAssistTuning {
    static constexpr uint32_t kCount = 29;
    static constexpr uint32_t kVelocityWindow = 4;
    float mValues[kCount] = {1.0f, 0.5235988f, 2.0f, 0.1f, 0.3f, 0.8f, 0.5f, 1.0f, 10.0f, 1.5f,
                             1.0f, 0.2f,       0.3f, 1.0f, 0.5f, 1.0f, 0.8f, 8.0f, 0.0f,  2.0f,
                             7.0f, 0.1f,       1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 6.0f, 6.0f};
};
// The values the engine uses.
AimAssistTuning& getAimAssistTuning();

// Turns the direction of `from` toward that of `to` by the fraction t of the
// angle between them, with the length |from| + (|to| - |from|) x t. Either
// vector shorter than float epsilon: `from`. Opposite directions turn half
// way round an axis perpendicular to `from`.
void rotateTowards(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to, float t);

class CAimHandler : public Component {
public:
    static uint32_t sTypeIndex;
    // (Vector3* aim, Component* sender, int keepTarget)
    static constexpr uint32_t kMsgAbilityAimAt = 0x0d7402aa;
    // (Vector3* aim, Component* sender)
    static constexpr uint32_t kMsgAimUpdate = 0x1ecd0458;
    // no arguments
    static constexpr uint32_t kMsgAimCancel = 0x1d71043b;

    // The aim while aiming or when preferAim is false; otherwise the owning
    // actor's forward direction, (1, 0, 0) when it has none.
    Kiv::Math::Vector3 getAimDirection(bool preferAim);
    // The same on the ground plane (y = 0); the fallback is (0, 0, 1).
    Kiv::Math::Vector3 getAimDirectionFlat(bool preferAim);

    void onAimStart(const Kiv::Math::Vector3& aim, Component* sender, bool keepTarget);
    // Ignored unless the sender started the current aim.
    void onAimUpdate(const Kiv::Math::Vector3& aim, Component* sender);
    void onAimCancel();

    // Set by the player's ability controller.
    void setTracked(CActor* actor);
    void setTrackedLastPosition(const Kiv::Math::Vector3& position) { mTrackedLastPosition = position; }
    CActor* getTracked();

    // Phase 4: the velocity estimate of the tracked actor.
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t hash, ...);

    uint8_t mbAiming = 0;
    Kiv::Math::Vector3 mRawAim = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mAimDirection = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mAimDirectionFlat = Kiv::Math::Vector3::kZero;
    uint32_t mAimSenderId = 0;
    Kiv::Math::Vector3 mLastAimDirection = Kiv::Math::Vector3::kZero;
    float mLastAimTime = 0.0f;
    WeakHandle mTracked;
    Kiv::Math::Vector3 mTrackedLastPosition = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mTrackedVelocity = Kiv::Math::Vector3::kZero;
    uint8_t mTrackedFlag = 0;
    float mTrackEndTime = 0.0f;
};

} // namespace Kiv::Gameplay
