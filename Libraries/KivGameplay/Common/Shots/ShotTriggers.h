#pragma once
// Shot triggers: each waits for one of its shot's events and then runs its
// list of shot blocks ("SB_") in a fresh shot context. Content builds them
// into a shot's definition, in the shot's arena, and links them to the shot
// (CShot::addTrigger); the shot calls every trigger's operation of an event
// in list order. Frame thread.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CShot;
struct ShotContext;
class ShotTrigger_Hit;

class ShotTrigger {
public:
    ShotTrigger() = default;
    // Destroys the blocks of the list (they live in the shot's arena).
    virtual ~ShotTrigger();
    ShotTrigger(const ShotTrigger&) = delete;
    ShotTrigger& operator=(const ShotTrigger&) = delete;

    // The shot's events, in the order the shot knows them. The base does
    // nothing.
    virtual void onStart(CShot* shot);
    virtual void onUpdate(CShot* shot);
    // The motion answered 1 (stopped) or 2 (finished).
    virtual void onMotionStopped(CShot* shot);
    virtual void onMotionFinished(CShot* shot);
    // The first hit of an actor, and every hit (the first included).
    virtual void onFirstHit(CShot* shot, CActor* actor, uint64_t payload);
    virtual void onHit(CShot* shot, CActor* actor, uint64_t payload);
    virtual void onExpire(CShot* shot);
    virtual void onVolumeEnter(CShot* shot, CActor* actor);
    virtual void onVolumeExit(CShot* shot, CActor* actor);
    // The shot touched the level without an actor.
    virtual void onWorldContact(CShot* shot, uint64_t payload);
    virtual void onStop(CShot* shot, const Kiv::Math::Vector3& position);

    // Runs the list from its first block in the context (a block that
    // suspended on an earlier event is not resumed).
    void fire(ShotContext& context);

    // Building helpers, each answering the trigger: the shot gets its physics
    // body; the hit trigger also takes the instance-flag mask.
    static ShotTrigger* bindComponent(ShotTrigger* trigger, CShot* shot);
    static ShotTrigger_Hit* bindComponent(ShotTrigger_Hit* trigger, CShot* shot, uint64_t flagMask);
    // Clears the hit trigger's allowOwner.
    static ShotTrigger_Hit* excludeOwner(ShotTrigger_Hit* trigger);

    ShotTrigger* mpNext = nullptr;
    BuildingBlockList mBlocks;
    ShotBlockCursor mCursor;
    // Set once the trigger's update turned out to be the base one, which
    // does nothing: the shot then need not call it each frame.
    uint8_t mbIdleUpdate = 0;

protected:
    // A fresh context of the shot (value 0), optionally about an actor and
    // with a payload, then fire.
    void fireFor(CShot* shot, CActor* contextActor);
    void fireFor(CShot* shot, CActor* contextActor, uint64_t payload);
};

class ShotTrigger_Start : public ShotTrigger {
public:
    void onStart(CShot* shot) override;
};

class ShotTrigger_MotionStopped : public ShotTrigger {
public:
    void onMotionStopped(CShot* shot) override;
};

class ShotTrigger_MotionFinished : public ShotTrigger {
public:
    void onMotionFinished(CShot* shot) override;
};

class ShotTrigger_Expire : public ShotTrigger {
public:
    void onExpire(CShot* shot) override;
};

class ShotTrigger_Stop : public ShotTrigger {
public:
    void onStop(CShot* shot, const Kiv::Math::Vector3& position) override;
};

class ShotTrigger_WorldContact : public ShotTrigger {
public:
    void onWorldContact(CShot* shot, uint64_t payload) override;
};

// Fires for the first hit of an actor that passes its filter: the world id
// (0: any), the launcher (allowLauncher), the owner (allowOwner), the team
// (the owner's, else the shot's; 255 skips the test: otherwise the actor
// passes when being of that team equals sameTeam) and the instance-flag mask
// (0: any; else its low 32 bits are flags the actor must have, its high 32
// bits flags it must not have).
class ShotTrigger_Hit : public ShotTrigger {
public:
    void onFirstHit(CShot* shot, CActor* actor, uint64_t payload) override;
    virtual void handleHit(CShot* shot, CActor* actor, uint64_t payload);
    bool passes(CShot* shot, CActor* actor);

    uint64_t mFlagMask = 0;
    uint64_t mActorId = 0;
    uint8_t mbSameTeam = 0;
    uint8_t mbAllowLauncher = 0;
    uint8_t mbAllowOwner = 1;
};

// Fires at the update in which the game time gathered since the last firing
// reaches the period (within the rounding of the frames' sum), then counts
// again from 0.
class ShotTrigger_Periodic : public ShotTrigger {
public:
    static constexpr float kPeriodSlack = 1e-5f;

    void onUpdate(CShot* shot) override;

    float mPeriod = 1.0f;
    float mElapsed = 0.0f;
};

// Fires when the shot comes within reach of its target point (about the
// actor it aims at, when it has one), and when it first hits that actor.
// Without a given radius the radius is taken from the aimed-at actor's body.
class ShotTrigger_ReachTarget : public ShotTrigger {
public:
    // Reach distance: the radius plus the shot's own, at least this.
    static constexpr float kMinimumReach = 0.2f;

    void onUpdate(CShot* shot) override;
    void onFirstHit(CShot* shot, CActor* actor, uint64_t payload) override;

    float mRadius = 0.0f;
    uint8_t mbRadiusGiven = 0;
};

// The live CShot with the 48-bit world id, or null.
CShot* findShotById(uint64_t id);

} // namespace Kiv::Gameplay
