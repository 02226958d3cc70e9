#pragma once
// A child of an actor that dictates where the actor faces while it exists:
// a fixed ground direction, away from the camera, or the direction towards
// an ability's aim point. Abilities and movement controllers create one; the
// override counts its lifetime down every frame (phase 5) and removes itself
// at 0, and otherwise has the actor's facing updated once per frame.
//
// The facing update itself belongs to the client, which installs it at
// start-up (setActorFacingUpdate); without one the overrides only keep time.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAbility;
class CActor;

// The actor's facing update: reads every enabled override of the actor and
// turns it; immediate turns it at once (limited by the turn rate).
using ActorFacingUpdate = void (*)(CActor* actor, bool immediate);

class CFacingOverride : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    enum SourceKind : uint8_t {
        kSourceNone = 0,
        kSourceFixed = 1,
        kSourceAbilityAim = 2,
        kSourceCamera = 3,
    };

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Replace the source.
    void setDirection(float x, float z);
    void faceCamera();
    void faceAbility(CAbility* ability);
    // The source's direction seen from the position: the fixed direction
    // (x, 0, z); the negated camera direction (false while it is zero); or,
    // while the ability lives, runs and has an aim point, the ground
    // direction from the position to its aim point, normalised ((1, 0, 0)
    // when shorter than 1.1920929e-7). False without a direction.
    bool getFacing(const Kiv::Math::Vector3& position, Kiv::Math::Vector3& outDirection);

    // Phase 5: counts a limited lifetime down; at 0 or below the override
    // destroys itself (deferred). Otherwise, unless the actor's facing was
    // updated in this frame already, the facing update runs.
    static void update(Component* component);

    // The client's facing update; null removes it.
    static void setActorFacingUpdate(ActorFacingUpdate update);
    static ActorFacingUpdate getActorFacingUpdate();
    // Runs the installed facing update for the actor; false without one.
    static bool updateActor(CActor* actor, bool immediate);
    // The camera's view direction the client publishes (zero: none).
    static void setCameraDirection(const Kiv::Math::Vector3& direction);
    static Kiv::Math::Vector3 getCameraDirection();

    uint8_t mSourceKind = kSourceNone;
    float mSourceDirection[2] = {1.0f, 0.0f};
    WeakHandle mSourceAbility;
    uint8_t mbEnabled = 1;
    int32_t mPriority = 0;
    float mLifetime = 0.0f; // seconds left; 0 = unlimited
    uint8_t mbSnap = 1;
    uint8_t mbSpin = 0;
    uint8_t mbInvert = 0;
    uint64_t mLastFrame = 0;
    float mTurnRate = -1.0f; // degrees per second; negative = no limit
};

} // namespace Kiv::Gameplay
