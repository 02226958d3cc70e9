#pragma once
// Makes an actor able to take damage, be healed and die. Hits and heals
// arrive as component messages and accumulate during the frame; a ring of
// the last 64 hits and heals (newest first) remembers who did what; the
// combat state (out of combat, in combat, dead) picks the regeneration
// rate. Once per frame (phase 6) the accumulated amounts become new barrier
// and health values, written through the attribute action; health reaching
// 0 on the server kills the actor through the actor-death action, crediting
// the source of the heaviest recent hit (or its owner).
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAttributeSet;
struct DamageRecord;

// One hit (amount 0 or more) or heal (negative amount).
struct DamageLogEntry {
    uint64_t mPlayerActorId; // the attributing player actor; 0 for heals
    uint64_t mSourceId; // 48-bit world id of the source; 0 for none
    int32_t mKind;
    float mTime; // world time
    float mAmount;
    uint8_t mbSent; // already reported by "PktSyncHealth"
};

// The three combat states and the transitions between them; entering Dead
// runs CCombatable::onDeath.
struct CombatStateMachine {
    enum State : uint8_t { OutOfCombat = 0, InCombat = 1, Dead = 2 };
    State mState = OutOfCombat;
    // Whether a transition from `from` to `to` is allowed (staying is not a
    // transition).
    static bool allows(State from, State to);
};

class CCombatable : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kLogSize = 64;
    static constexpr float kCombatSeconds = 5.0f;

    static constexpr uint32_t kMsgReceiveDamage = 0x353805e0;
    static constexpr uint32_t kMsgReceiveHeal = 0x2927051b;
    static constexpr uint32_t kMsgForceDeath = 0x236c04bd;
    static constexpr uint32_t kMsgResetCombat = 0x29bc0548;
    // Sent through the actor's tree when a revive brings the actor back (no
    // payload): its components start a new life.
    static constexpr uint32_t kMsgCombatStateCleared = 0xa2290ad0;
    static constexpr uint32_t kMsgReviveFull = 0x0e6902e7;
    static constexpr uint32_t kMsgSetMaxHealthAttribute = 0x7631093a;
    static constexpr uint32_t kMsgSetRegenAttribute = 0x8a770a05;
    static constexpr uint32_t kMsgSetOutOfCombatRegenAttribute = 0x13b90e48;

    static constexpr uint8_t kHealthAttribute = 0;
    static constexpr uint8_t kBarrierAttribute = 18;
    static constexpr uint8_t kBarrierMaxAttribute = 19;

    // Finds the first CAttributeSet sibling under the same parent (null when
    // there is none).
    void linkAttributeSet();
    CAttributeSet* getAttributeSet() const { return mpAttributeSet; }
    // Attribute 0 as stored (unclamped); 0 without an attribute set.
    float getHealth() const;
    // The maximum-health attribute, clamped.
    float getMaxHealth() const;
    CombatStateMachine::State getState() const { return mStateMachine.mState; }

    // The barrier and health this frame's phase 6 will write from what has
    // arrived so far: the pending hits (none while the actor is
    // invulnerable) taken from the barrier first, the pending healing, the
    // maximum health and, for an undying actor, 1 health at least. What a
    // hit's report sees, since the report comes before phase 6. Without an
    // attribute set both are 0.
    struct Settled {
        float mBarrier = 0.0f;
        float mHealth = 0.0f;
    };
    Settled settledPending() const;

    // The damage entries' sum, newest first, up to the first one older than
    // the window; heals are skipped.
    float getRecentDamage(float seconds) const;
    // Walks the damage entries newest first: false at the first one older
    // than the window, true at the first one from the source (and of the
    // kind, unless kind is 0).
    bool wasDamagedBy(uint64_t sourceId, int32_t kind, float seconds) const;

    // A hit: pending damage, the combat state, the recorded hit (blended or
    // replaced) and the log. Ignored while dead.
    void receiveDamage(const DamageRecord& record);
    // A heal (the record's source, the low word of its flags as the kind,
    // lane A of its result as the amount): pending healing and the log.
    // Ignored while dead.
    void receiveHeal(const DamageRecord& record);
    // Logs an amount at the world time: entries more than 5 seconds old are
    // dropped first (and the oldest when the ring is still full); the amount
    // adds to the newest entry when that has the same source and kind, an
    // amount of the same sign and is at most 0.5 seconds old (never on a
    // networked peer that is not the host), else a new entry goes first.
    void logEntry(uint64_t playerActorId, uint64_t sourceId, int32_t kind, float amount);
    // The receiver of "PktSyncHealth" (client only): a sum of 0 or more adds
    // to pending healing, a negative one to pending damage; the health and
    // barrier are kept for the resynchronisation.
    static void onSyncHealth(int32_t connectionId, const uint8_t* packet, uint32_t length);

    // Goes to the state when the transition is allowed; entering Dead runs
    // onDeath.
    void changeState(CombatStateMachine::State state);
    // Phase 4: regeneration and the combat timer.
    static void updateState(Component* component);
    // Phase 6: the accumulated amounts written as barrier and health.
    static void applyPending(Component* component);
    // The enter of Dead: on the server the actor-death action, once.
    void onDeath();
    static void onMessage(Component* component, uint32_t hash, ...);

    uint32_t getGroup() const { return mGroup; }
    void setGroup(uint32_t group) { mGroup = group; }
    // The entry at a position from the newest (0) on.
    const DamageLogEntry& logAt(uint32_t index) const { return mLog[(mLogHead + index) % kLogSize]; }

    CAttributeSet* mpAttributeSet = nullptr;
    CombatStateMachine mStateMachine;
    float mPendingDamage = 0.0f;
    float mPendingHeal = 0.0f;
    float mCombatTimer = 0.0f;
    float mHitWeight = 0.0f;
    float mHitDirection[3] = {};
    WeakHandle mHitSource;
    int32_t mHitKind = 0;
    uint8_t mMaxHealthAttribute = 1;
    uint8_t mHealthAttribute = 0;
    uint8_t mRegenAttribute = 5;
    uint8_t mOutOfCombatRegenAttribute = 6;
    uint8_t mRegenCapAttribute = 22;
    float mLastHealth = 0.0f;
    uint64_t mLastChangeTicks = 0;
    float mSyncedHealth = 0.0f;
    float mSyncedBarrier = 0.0f;
    uint8_t mbSyncPending = 0;
    // The game's combat group (0: none), read by its death filters.
    uint32_t mGroup = 0;
    uint32_t mLogCount = 0;
    uint32_t mLogHead = 0; // the newest entry; the ring grows downwards
    DamageLogEntry mLog[kLogSize] = {};

private:
    void clearHit();
    void resetCombat();
    void regenerate(float delta);
    // Sends "PktSyncHealth" to every connected peer with the unsent damage
    // not dealt by that peer's actor, then marks the log sent.
    void sendSyncHealth(uint64_t actorId, float health, float barrier);
};

} // namespace Kiv::Gameplay
