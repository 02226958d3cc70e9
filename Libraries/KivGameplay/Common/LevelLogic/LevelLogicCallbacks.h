#pragma once
// The callback nodes of a level logic. Each node owns one list of "LB_"
// blocks and waits for one kind of happening (the logic starts, the level is
// ready, a player connects, a trigger volume is entered, left or occupied,
// an actor dies, a hero is ready, a player is about to leave, every actor of
// a named set is dead, a timer fires, a named set of actors stands near a
// locator, or a level event named by content); then it runs its list in a
// fresh run context. A run that suspends is copied into a pooled record and
// resumed once per frame, by its level logic's phase 4, until it finishes.
//
// Nodes are built by a definition's builder in the scratch arena of the
// level logic (createCallback), linked into the logic's node list and
// attached to their trigger; they are destroyed with the logic, never freed
// one by one. Frame thread only.
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Kiv::Math {
struct Vector3;
}

namespace Kiv::Gameplay {

class CActor;
class CActorSet;
class CTimer;
struct LevelLogicRunContext;
struct SuspendedRun;
struct TimerCallback;

// Game events the nodes listen to, and what their senders pass:
// (victim, killer or null, hit kind, hit weight, hit direction: the address
// of three floats).
constexpr uint32_t kEventOnActorDeath = 0xb1c99476;
using ActorDeathHandler = void (*)(void* subscriber, CActor* victim, CActor* killer, int32_t hitKind, float weight,
                                   const void* direction);
// (the hero's actor).
constexpr uint32_t kEventOnHeroReady = 0xc348189a;
// (the player's UUID text, a pointer to the player's 64-bit actor world id,
// the leave flags byte).
constexpr uint32_t kEventOnPrePlayerLeave = SessionEvents::kOnPrePlayerLeave;

class LevelLogicCallback {
public:
    explicit LevelLogicCallback(CLevelLogic* owner) : mpOwner(owner) {}
    // Gives every suspended run back to the pool without cancelling it and
    // destroys the node's blocks.
    virtual ~LevelLogicCallback();
    LevelLogicCallback(const LevelLogicCallback&) = delete;
    LevelLogicCallback& operator=(const LevelLogicCallback&) = delete;

    // Subscribes the node to its trigger.
    virtual void attach(CLevelLogic* owner) = 0;

    // One fresh run of the node's list with the event's arguments; a run
    // that suspends is kept for resumeSuspended.
    void run(const LevelEventArgs& args);
    // Resumes every suspended run once, older first; the finished, aborted
    // and cancelled ones are given back.
    void resumeSuspended();
    // Cancels every suspended run. While one of the node's runs executes,
    // only notes the request: the step in progress and every later step of
    // the node are cancelled as soon as they return.
    void cancelAll();

    uint32_t suspendedCount() const { return mSuspendedCount; }
    const SuspendedRun* firstSuspended() const { return mpSuspendedHead; }

    LevelLogicCallback* mpNext = nullptr;
    CLevelLogic* mpOwner;
    BuildingBlockList mBlocks;
    SuspendedRun* mpSuspendedHead = nullptr;
    SuspendedRun* mpSuspendedTail = nullptr;
    uint32_t mSuspendedCount = 0;
    uint8_t mbRunning = 0;
    uint8_t mbCancelRequested = 0;

protected:
    // Subscribes a handler of the node to a level event of the owner.
    void subscribeLevelEvent(CLevelLogic* owner, uint32_t eventHash,
                             void (*handler)(LevelLogicCallback* node, const LevelEventArgs& args));

private:
    // Runs the list from the context; true when the run is over (finished,
    // aborted or cancelled).
    bool step(LevelLogicRunContext& context);
    void unlink(SuspendedRun* record, SuspendedRun* previous);
    void releaseAll();
};

// Builds a node in the current scratch arena, links it behind the owner's
// last node and attaches it. Null (nothing linked) when no build is open or
// the arena has no memory.
template <class Node, class... Args>
Node* createCallback(CLevelLogic* owner, Args&&... args)
{
    static_assert(alignof(Node) <= 8, "nodes are allocated 8-aligned");
    if (!owner)
        return nullptr;
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(Node), 8);
    if (!memory)
        return nullptr;
    Node* node = new (memory) Node(owner, std::forward<Args>(args)...);
    owner->addCallback(node);
    node->attach(owner);
    return node;
}

// Nodes of the level events: each runs its list with the event's arguments.
class LevelLogicCallback_LevelEvent : public LevelLogicCallback {
public:
    LevelLogicCallback_LevelEvent(CLevelLogic* owner, uint32_t eventHash)
        : LevelLogicCallback(owner), mEventHash(eventHash)
    {
    }
    void attach(CLevelLogic* owner) override;

    uint32_t mEventHash;
};

// onApply: the level logic started.
class LevelLogicCallback_Start : public LevelLogicCallback_LevelEvent {
public:
    explicit LevelLogicCallback_Start(CLevelLogic* owner);
};
class LevelLogicCallback_LevelReady : public LevelLogicCallback_LevelEvent {
public:
    explicit LevelLogicCallback_LevelReady(CLevelLogic* owner);
};
class LevelLogicCallback_PlayerConnected : public LevelLogicCallback_LevelEvent {
public:
    explicit LevelLogicCallback_PlayerConnected(CLevelLogic* owner);
};
class LevelLogicCallback_VolumeEnter : public LevelLogicCallback_LevelEvent {
public:
    explicit LevelLogicCallback_VolumeEnter(CLevelLogic* owner);
};
class LevelLogicCallback_VolumeExit : public LevelLogicCallback_LevelEvent {
public:
    explicit LevelLogicCallback_VolumeExit(CLevelLogic* owner);
};
class LevelLogicCallback_VolumeInside : public LevelLogicCallback_LevelEvent {
public:
    explicit LevelLogicCallback_VolumeInside(CLevelLogic* owner);
};
// A level event named by content.
class LevelLogicCallback_Custom : public LevelLogicCallback_LevelEvent {
public:
    LevelLogicCallback_Custom(CLevelLogic* owner, uint32_t eventHash) : LevelLogicCallback_LevelEvent(owner, eventHash)
    {
    }
};

// An actor's death ("gameEvent_onActorDeath"): runs with {victim, killer or
// empty, empty, 0}. With deadMustBePlayer a victim without the player flag
// is ignored; with killerMustBePlayer so is a killer without it (a death
// without killer passes).
class LevelLogicCallback_ActorDeath : public LevelLogicCallback {
public:
    explicit LevelLogicCallback_ActorDeath(CLevelLogic* owner) : LevelLogicCallback(owner) {}
    ~LevelLogicCallback_ActorDeath() override;
    void attach(CLevelLogic* owner) override;

    uint8_t mbDeadMustBePlayer = 0;
    uint8_t mbKillerMustBePlayer = 0;
};

// "gameEvent_onHeroReady": runs with {the hero, empty, empty, 0}.
class LevelLogicCallback_HeroReady : public LevelLogicCallback {
public:
    explicit LevelLogicCallback_HeroReady(CLevelLogic* owner) : LevelLogicCallback(owner) {}
    ~LevelLogicCallback_HeroReady() override;
    void attach(CLevelLogic* owner) override;
};

// "gameEvent_onPrePlayerLeave": runs with {the actor with the player's actor
// world id, or empty, empty, empty, 0}.
class LevelLogicCallback_PrePlayerLeave : public LevelLogicCallback {
public:
    explicit LevelLogicCallback_PrePlayerLeave(CLevelLogic* owner) : LevelLogicCallback(owner) {}
    ~LevelLogicCallback_PrePlayerLeave() override;
    void attach(CLevelLogic* owner) override;
};

// Runs with empty arguments when the death of a member of the named actor
// set (below the level) leaves no member alive. Each death's scan starts at
// the member last found alive, so members dying in set order cost one step
// each; the answer is the same from any starting member.
class LevelLogicCallback_AllTrackedActorsDead : public LevelLogicCallback {
public:
    LevelLogicCallback_AllTrackedActorsDead(CLevelLogic* owner, uint32_t setHash)
        : LevelLogicCallback(owner), mSetHash(setHash)
    {
    }
    ~LevelLogicCallback_AllTrackedActorsDead() override;
    void attach(CLevelLogic* owner) override;

    uint32_t mSetHash;
    uint32_t mScanStart = 0;
    WeakHandle mSet;
};

// Runs its list every interval on a CTimer below the level logic: started
// by onApply (unless it waits for its start event only) and by its start
// event, which restarts it from zero, and stopped by its stop event. The
// first run comes initial delay + interval after the start; with a limit of
// N (-1: none) the list runs N times. A random timer draws every period
// anew in [minimum, maximum).
class LevelLogicCallback_Timer : public LevelLogicCallback {
public:
    LevelLogicCallback_Timer(CLevelLogic* owner, TypedValue32&& interval, uint32_t startHash, uint32_t stopHash,
                             bool startOnEventOnly);
    LevelLogicCallback_Timer(CLevelLogic* owner, uint32_t startHash, uint32_t stopHash, bool startOnEventOnly,
                             float minimum, float maximum);
    ~LevelLogicCallback_Timer() override;
    void attach(CLevelLogic* owner) override;

    void setInitialDelay(float seconds) { mInitialDelay = seconds; }
    void setLimit(TypedValue32&& limit) { mLimit = std::move(limit); }

    CTimer* timer();

    WeakHandle mTimer;
    TypedValue32 mInterval;
    TypedValue32 mLimit;
    float mEvaluatedInterval = 0.0f;
    float mRandomMinimum = 0.0f;
    float mRandomMaximum = 0.0f;
    uint8_t mbRandom = 0;
    float mInitialDelay = 0.0f;
    int32_t mEvaluatedLimit = -1;
    int32_t mFireCount = 0;
    uint32_t mStartHash = 0;
    uint32_t mStopHash = 0;
    uint8_t mbStartOnEventOnly = 0;

    // The timer ran out.
    void fire();

private:
    static void onStart(LevelLogicCallback* node, const LevelEventArgs& args);
    static void onStop(LevelLogicCallback* node, const LevelEventArgs& args);
    void start(const LevelEventArgs& args);
    void stopTimer();
    float nextInterval() const;
};

// Polls, from onApply on, whether every member of the named actor set (or
// its first one) stands within the radius of the level's named locator (the
// origin when the locator is missing); runs once with empty arguments when
// it does, and stops.
class LevelLogicCallback_ActorSetInRange : public LevelLogicCallback {
public:
    LevelLogicCallback_ActorSetInRange(CLevelLogic* owner, uint32_t setHash, uint32_t locatorHash);
    ~LevelLogicCallback_ActorSetInRange() override;
    void attach(CLevelLogic* owner) override;

    void setRadius(float radius) { mRadius = radius; }
    void setFirstMemberOnly(bool firstOnly) { mbFirstMemberOnly = firstOnly ? 1 : 0; }

    uint8_t mbFirstMemberOnly = 0;
    WeakHandle mSet;
    WeakHandle mTimer;
    TypedValue32 mPollInterval;
    float mRadius = 1.5f;
    uint32_t mSetHash;
    uint32_t mLocatorHash;

private:
    static void onApply(LevelLogicCallback* node, const LevelEventArgs& args);
    static void pollInRange(TimerCallback* callback, CTimer* timer, float remainingMs, float previousMs);
    void check();
    void stopTimer();
};

// The named actor set below the level: the cached handle while it lives,
// else found anew (and cached); null, the cache cleared, when there is none.
CActorSet* findTrackedActorSet(WeakHandle& cache, uint32_t setHash);

} // namespace Kiv::Gameplay
