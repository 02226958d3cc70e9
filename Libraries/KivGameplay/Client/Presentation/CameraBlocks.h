#pragma once
// The client blocks that move the camera. The level-logic blocks build the
// replicated camera actions (CameraActions.h) for the actors the level logic
// selected and execute them, so each player's own machine plays the effect.
// The timeline elements and buff blocks act on this machine's camera only:
// a shake attenuated by distance, or a zoom or full override kept while
// their ability or buff runs.
//
// The game camera is the world's first CCamera; without one, or when its
// override pool is full, or when a needed actor does not resolve, a block
// does nothing and logs nothing.
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Client/Camera/CameraKeyframe.h"
#include "KivGameplay/Client/Presentation/ClientBlocks.h"
#include "KivGameplay/Client/Presentation/HapticBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class CCameraOverride;

// ---- level logic -------------------------------------------------------------

// The camera animation a level logic plays: keyframes (kept as given, never
// changed by the block) and the animation's priority, transition kind and
// keep-transition flag.
struct AnimateCameraParams {
    const void* mpKeyframes = nullptr;
    uint32_t mKeyframeCount = 0;
    int8_t mFirst = 2;  // priority
    int8_t mSecond = 2; // transition kind
    uint8_t mThird = 0; // keep the transition on return
};

// Executes the animation on a copy of the keyframes. A marked keyframe
// (follow-actor channel with byte 4 equal to 2) takes the world id of the
// selection's first actor, 0 when the selection is empty or that entry no
// longer resolves (receivers then use their camera's current position).
class LB_AnimateCamera : public ClientLevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x33d37d9c;
    // The byte at offset 4 of a keyframe that asks for the selected actor.
    static constexpr uint8_t kMarkSelectedActor = 2;
    void onRun(LevelLogicRunContext& context) override;
    // The keyframes the run sends, marks filled in.
    std::vector<CameraKeyframe> keyframesFor(LevelLogicRunContext& context) const;
    AnimateCameraParams mParams;
};

// Mode 1 follows the local player; any other mode the selection's first
// actor (nothing with an empty selection).
struct CameraFollowParams {
    uint32_t mMode = 1;
    uint8_t mbInstant = 0;
};

class LB_CameraFollowActor : public ClientLevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x6e557607;
    void onRun(LevelLogicRunContext& context) override;
    CameraFollowParams mParams;
};

// One rotate action per selected actor, its points evaluated with that actor.
class LB_RotateCamera : public ClientLevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xcce399dc;
    ~LB_RotateCamera() override { clearValueKinds(mParams.mLookAtPoint, mParams.mReferencePoint); }
    void onRun(LevelLogicRunContext& context) override;
    RotateCameraParams mParams;
};

// One shake per selected actor: mode 1 a recoil along (0, 1, 0), any other a
// random shake; the haptic pattern is carried as the action's tag.
class LB_ShakeCamera : public ClientLevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x550c1101;
    void onRun(LevelLogicRunContext& context) override;
    LevelShakeCameraParams mParams;
};

class LB_ZoomCamera : public ClientLevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x857bf360;
    void onRun(LevelLogicRunContext& context) override;
    LevelZoomCameraParams mParams;
};

// ---- this machine's camera ----------------------------------------------------

// Shakes this machine's camera as seen from the owner and plays haptics for
// the local players the targets name (0 the owner, 1 the selected actors, 2
// the owner or else the selected actors, 3 every local player).
class AB_ShakeCamera : public ClientTimelineElement {
public:
    static constexpr uint32_t kHash = 0x7132c0fc;
    void onRun(TimelineContext& context) override;
    // The haptic requests a run plays; false when the run does nothing at
    // all (no local player, or no local player among its targets).
    bool hapticRequests(TimelineContext& context, std::vector<HapticRequest>& out) const;
    ShakeCameraParams mParams;
};

// A random shake of this machine's camera as seen from the bearer, for
// targets 0 a locally controlled bearer, 1 a selection holding a local
// player's actor, 2 always.
class BB_ShakeCamera : public ClientBuffBlock {
public:
    static constexpr uint32_t kHash = 0x2e906377;
    void onExecute(EvalContext& context) override;
    ShakeCameraParams mParams;
};

// The override a zoom or override block holds while its buff or ability
// runs: at most one. Taking a new one releases the one still held.
class HeldCameraOverride {
public:
    // The game camera's new override, after releasing the held one; null
    // without a camera or with its pool full.
    CCameraOverride* replace();
    // The camera restores its own settings when the held override is the
    // one it plays; the override is destroyed. Nothing when none is held.
    void release();
    // The held override, or null when the camera dropped it.
    CCameraOverride* held() const;

private:
    WeakHandle mHandle;
};

// A zoom of the local player's own camera while the buff runs.
class BB_ZoomCamera : public ClientBuffBlock {
public:
    static constexpr uint32_t kHash = 0x079491a6;
    void onBegin(EvalContext& context) override;
    void onEnd(EvalContext& context) override;
    // Makes a new override when the camera dropped the held one.
    void onRepeat(EvalContext& context) override;
    ZoomCameraParams mParams;
    HeldCameraOverride mOverride;
};

// A full override for the length of the record's duration (mExtraValue),
// when the owner is the local player's own actor; it follows the record's
// actor, else the owner (follow bit 0) or the ability's target (bit 1).
// The ability's end releases it; an interruption leaves it to its duration.
class AB_OverrideCamera : public ClientTimelineElement {
public:
    static constexpr uint32_t kHash = 0xd8755cd0;
    ~AB_OverrideCamera() override { clearValueKinds(mParams.mValue); }
    void onRun(TimelineContext& context) override;
    void onEnd(TimelineContext& context) override;
    OverrideCameraParams mParams; // mFlags: follow bits
    HeldCameraOverride mOverride;
};

// A full override while the buff runs: for any bearer with mOptions[4] set,
// else only for the local player's own actor. The follow mode (mFlags)
// replaces the followed actor: 1 the selection's first actor, 2 the bearer,
// 3 the bestower.
class BB_OverrideCamera : public ClientBuffBlock {
public:
    static constexpr uint32_t kHash = 0x4e230a3d;
    ~BB_OverrideCamera() override { clearValueKinds(mParams.mValue); }
    // The same as begin: nothing releases that override but the block.
    void onExecute(EvalContext& context) override;
    void onBegin(EvalContext& context) override;
    void onEnd(EvalContext& context) override;
    void onRepeat(EvalContext& context) override;
    OverrideCameraParams mParams;
    HeldCameraOverride mOverride;
};


} // namespace Kiv::Gameplay
