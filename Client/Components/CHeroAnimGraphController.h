#pragma once
// The client component that animates a hero: below the hero's actor, it
// drives the CAnimGraph of the hero's representation. Once the hero is
// ready it takes the hero graph onto that CAnimGraph; every frame (phase 5)
// it turns the actor toward its winning facing override, measures the
// hero's movement and aim, writes the graph parameters, sets the playback
// speed and advances the graph. Component messages of the simulation
// (death, respawn, scripted animations, brush, aiming, transformation,
// scale, animation locks) become parameter changes, facing overrides and
// locks. It runs on every peer for every hero. Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Events/Delegate.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class AnimReferenceNode;
}

namespace Kiv::Gameplay {

class CActor;
class CAnimGraph;
class ComponentRegistry;

class CHeroAnimGraphController : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 32;

    // Message keys, in registration order.
    static constexpr uint32_t kMsgActorDeath = 0x236c04bd;
    static constexpr uint32_t kMsgAnimRequested = 0x36110615;
    static constexpr uint32_t kMsgHeroReady = 0x1e770461;
    static constexpr uint32_t kMsgWeaponTypeChanged = 0x4bf00742;
    static constexpr uint32_t kMsgTransformation = 0x3f4306b5;
    static constexpr uint32_t kMsgEnterVisibilityVolume = 0x7a1f097c;
    static constexpr uint32_t kMsgLeaveVisibilityVolume = 0x78d9096b;
    static constexpr uint32_t kMsgSetScale = 0x19ce03f2;
    static constexpr uint32_t kMsgAimAt = 0x0d7402aa;
    static constexpr uint32_t kMsgAimCancel = 0x1d71043b;
    static constexpr uint32_t kMsgAbilityCancel = 0x355405f2;
    static constexpr uint32_t kMsgLockAnimation = 0x357c0607;
    static constexpr uint32_t kMessageKeys[12] = {
        kMsgActorDeath,  kMsgAnimRequested,         kMsgHeroReady,             kMsgWeaponTypeChanged,
        kMsgTransformation, kMsgEnterVisibilityVolume, kMsgLeaveVisibilityVolume, kMsgSetScale,
        kMsgAimAt,       kMsgAimCancel,             kMsgAbilityCancel,         kMsgLockAnimation,
    };
    // The animation request that brings a dead hero back: FNV-1a of
    // "respawn".
    static constexpr uint32_t kRespawnKey = 0x9f77283fu;
    // The facing override of an aiming hero.
    static constexpr int32_t kAimFacingPriority = 60;

    // Registers the class (capacity 32, phase 5, the twelve messages) and
    // keeps its type index.
    static void registerComponent();

    // The decorator hands over the representation's graph.
    void setGraph(CAnimGraph* graph) { mpGraph = graph; }

    // Phase 5.
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t key, ...);

    void updateMovementParams(CActor* actor, float dt);
    // The timers and brush back to 0, the facing override dropped, not
    // moving, the last position the actor's.
    void reset();
    // Destroys the override this controller made, if it still lives.
    void dropFacingOverride();
    void onHeroReady();
    void onAnimRequested(uint32_t key, bool loop, bool hold);
    void onWeaponTypeChanged(uint32_t definitionKey);
    void onTransformation(bool transformed);
    void onAimAt(const Kiv::Math::Vector3* aim);
    // The override of an aiming hero, made when it does not live; null when
    // the pool is full or there is no actor.
    Component* ensureFacingOverride();
    void onAbilityCancel(Component* ability);
    void onLockAnimation(bool lock, double seconds);
    void onSetScale(double scale);
    void setParameter(uint32_t key, float value);
    float parameter(uint32_t key) const;

    CAnimGraph* mpGraph = nullptr;
    Kiv::Math::Vector3 mMoveDirection = {0.0f, 0.0f, 1.0f};
    Kiv::Math::Vector3 mLastPosition = {0.0f, 0.0f, 0.0f};
    uint32_t mWeaponType = 0;
    uint8_t mbInitialized = 0;
    uint8_t mbEnabled = 1;
    uint8_t mbMoving = 0;
    // Bound to the actor's movement component at hero ready; each writes
    // its answer through its first argument.
    Kiv::Base::Delegate mIsMoving;
    Kiv::Base::Delegate mGetMoveDirection;
    Kiv::Base::Delegate mGetMoveSpeed;
    Kiv::Base::Delegate mGetBaseMoveSpeed;
    Kiv::Rasterizer::AnimReferenceNode* mpScriptedAnimSlot = nullptr;
    WeakHandle mFacingOverride;
    float mAnimSpeedScale = 1.0f;
    float mLockedUntil = 0.0f;

private:
    CActor* actor();
    void bindMovement(CActor* actor);
    // The direction a local player's hero is steered in: the player's
    // camera-relative stick or key direction; false when the hero has no
    // player controller or the player gives no direction this frame. The
    // player controller can go while the hero lives, so it is looked up
    // each time rather than kept.
    bool playerDirection(CActor* actor, Kiv::Math::Vector3& direction);
};

} // namespace Kiv::Gameplay
