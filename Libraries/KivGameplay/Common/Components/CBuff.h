#pragma once
// One timed, stackable status effect on an actor, a child of the actor's
// CBuffSet. The buff keeps its identity (the FNV-1a hash of its name as
// slot tag, its world id), the actor that applied it, its duration and time
// left with the stacking rules run when time runs out, its stacks, its
// variables (among them the seven apply parameters), a period ticker and its
// local events, into which it relays component messages and game events.
// Whether it is active is its state byte: 0 active, 1 ended. Frame thread
// only.
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BuffScript;
class CActor;
class CBuffSet;
class ComponentRegistry;
struct GameplayWorld;

// The design-data record of a buff (the "Buff" record of the definition
// pools): only the fields the buff reads are named.
struct BuffDescriptor {
    const char* mpName; // FNV-1a: the buff's tag and the key of its builder
    int32_t mStackingMode; // 0 one per name, 1 one per name and instigator, 2 always a new one
    uint32_t mMaxStacks;
    uint8_t mbRemoveAtZero;
    uint8_t mbPersistent; // survives the bearer's death; may be applied to the dead
    // The game's design data; bytes 2-5 (the record's word at 20) hold the
    // default duration as a float.
    uint8_t mSettings[18];
    uint8_t mbServerExpiry;

    // The seconds an application asking for the buff's own duration (a
    // negative one) gets; 0 or less: the record gives none and such a buff is
    // unlimited.
    float getDefaultDuration() const;
};

// The 26 script variables of a buff.
using BuffVariableTable = VariableTable<26>;

class CBuff : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    // World flag bits of a buff.
    static constexpr uint64_t kFlagInfinite = 0x1;
    static constexpr uint64_t kFlagServerExpiry = 0x8;
    static constexpr uint64_t kFlagGrow = 0x20;
    static constexpr uint64_t kFlagDecay = 0x40;
    static constexpr uint64_t kFlagDropAll = 0x80;
    static constexpr uint64_t kFlagGated = 0x100;
    static constexpr uint64_t kFlagScripted = 0x400; // set by the game's definitions; not read here

    // Sent to the buff's direct children when its flags change: (mask, on).
    static constexpr uint32_t kMsgFlagsChanged = 0x150e0384;

    // The seven apply parameters, in this order: three floats, four integers.
    static constexpr uint32_t kParameterCount = 7;
    static const uint32_t kParameterHashes[kParameterCount];

    // The countdown gate of a gated buff.
    using Gate = bool (*)(CBuff* buff);

    // Registers the phase-4 update and the message relays of the type just
    // registered.
    static void registerHandlers(ComponentRegistry& registry);
    // Phase 4: the countdown, the time-out and the period ticker of one
    // buff; updateAll runs it over the used instances in list order (the
    // phase's batch handler).
    static void update(Component* component);
    static void updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);

    CBuff();
    ~CBuff() override;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Keeps the descriptor, the data key (with the design record found under
    // it) and the instigator; start time the
    // world time; duration and time left the duration (infinite when
    // negative); maximum stacks from the descriptor; the requested stacks
    // capped there (the current stacks stay 0 until the buff starts); the
    // name's FNV-1a hash as tag; the descriptor's server-expiry flag; then
    // subscribes the buff to the game events it relays (to the actor deaths
    // only while it has an "onActorDeath" handler, from its first one on).
    void init(uint64_t instigatorId, const char* name, const BuffDescriptor* descriptor, uint32_t dataKey,
              int32_t initialStacks, float duration);
    // Stacks := the requested stacks within 0..maximum; then onApply.
    void start();

    // Time left := seconds. When the duration is not negative and seconds is
    // larger than it or negative, the duration becomes seconds. A negative
    // time makes the buff infinite, any other clears that.
    void setRemaining(float seconds);
    float getRemaining() const { return mRemaining; }
    float getDuration() const { return mDuration; }
    // World time since the start; the start time to outStartTime when given.
    float getElapsed(float* outStartTime = nullptr) const;

    // Stacks up to the maximum; onStacksChanged when they changed.
    void addStacks(uint32_t count);
    // Stacks down to 0; onStacksChanged when they changed; a buff removed at
    // zero ends once nothing is left.
    void removeStacks(uint32_t count);
    // An apply that reached this buff: the stack change clamped, then
    // onStacksChanged (when they changed) and onReapply with the apply's
    // values; time and parameters are the onReapply handlers' business.
    void reapply(uint64_t instigatorId, int32_t stackDelta, int32_t intParam1, int32_t intParam2, int32_t intParam3,
                 int32_t intParam4, float duration, float floatParam1, float floatParam2, float floatParam3);
    // Time ran out: onTimeOut, then decay, drop all, grow or the end by the
    // buff's flags (nothing more when a handler gave it time again).
    void timeOut();
    // When active: onCancel, then the end.
    void cancel();
    // Ends the buff once: state byte 1, no stacks, then the onEnd handlers.
    // The buff stays in its set's list until the set's next sweep.
    void end();

    // Raises an event of the buff: the handlers get a pointer to the argument
    // word. With guard set nothing happens on an ended buff, and the raise
    // stops after a handler that ended the buff.
    void raiseEvent(uint32_t eventHash, uint64_t argument, bool guard);

    uint16_t getStackCount() const { return static_cast<uint16_t>(mStacks & 0xffff); }
    uint16_t getMaxStacks() const { return static_cast<uint16_t>((mStacks >> 16) & 0xffff); }
    int16_t getAppliedStacks() const { return static_cast<int16_t>((mStacks >> 32) & 0xffff); }
    // The signed change, while onStacksChanged runs; 0 otherwise.
    int32_t getStackDelta() const { return static_cast<int32_t>(mStackDelta << 5) >> 5; }
    const char* getName() const;
    uint32_t getId() const { return mDataKey; }
    uint64_t getInstigatorId() const { return mInstigatorId; }
    // The actor with the instigator's world id, or null.
    CActor* getInstigator() const;
    // The actor that carries the buff: the parent of its set.
    CActor* getBearer();
    uint64_t getUserValue() const { return mUserValue; }
    void setUserValue(uint64_t value) { mUserValue = value; }
    bool isActive() const;
    // Sets (on) or clears the mask in the buff's flag word and tells the
    // buff's direct children.
    void setFlags(uint64_t mask, bool on);
    // Appends a new script of the buff to its operation list; null without
    // memory.
    BuffScript* appendOperation();

    // The seven apply parameters: getters read 0 when absent, setters make
    // the variable (nothing when the table is full).
    float getFloatParam1() const { return floatParameter(0); }
    float getFloatParam2() const { return floatParameter(1); }
    float getFloatParam3() const { return floatParameter(2); }
    int32_t getIntParam1() const { return intParameter(3); }
    int32_t getIntParam2() const { return intParameter(4); }
    int32_t getIntParam3() const { return intParameter(5); }
    int32_t getIntParam4() const { return intParameter(6); }
    void setFloatParam1(float value) { setParameter(0, &value); }
    void setFloatParam2(float value) { setParameter(1, &value); }
    void setFloatParam3(float value) { setParameter(2, &value); }
    void setIntParam1(int32_t value) { setParameter(3, &value); }
    void setIntParam2(int32_t value) { setParameter(4, &value); }
    void setIntParam3(int32_t value) { setParameter(5, &value); }
    void setIntParam4(int32_t value) { setParameter(6, &value); }
    // The two integer counters the presentation shows: the first and the
    // second integer apply parameter (0 when absent).
    int32_t getVarA() const;
    int32_t getVarB() const;
    // The fourth integer apply parameter (0 when absent).
    int32_t getIntVarD() const;
    // The third integer apply parameter (0 when absent).
    int32_t getIntVarC() const;

    // The countdown state first: the phase-4 update reads little else.
    float mStartTime = 0.0f;
    float mRemaining = 0.0f;
    float mDuration = 0.0f;
    float mPeriodCountdown = 0.0f;
    float mPeriodElapsed = 0.0f;
    float mPeriod = 1.0f;
    Gate mpfnGate = nullptr;
    // Bits 0-15 current stacks, 16-31 maximum, 32-47 requested (signed).
    uint64_t mStacks = 0;
    LocalEventTable mEvents;
    // Memory of the buff's scripts, from the pooled arena blocks; released
    // with the buff.
    Kiv::Base::LinearArena mArena;
    const BuffDescriptor* mpDescriptor = nullptr;
    // The design-data record of the data key in definition pool 0 and the
    // type the lookup reported; null when there is none.
    const void* mpDataRecord = nullptr;
    const void* mpDataAux = nullptr;
    uint32_t mDataKey = 0;
    // The eventHashBit of every event mEvents has handlers for (kept in the
    // padding after mDataKey, so the buff does not grow).
    uint32_t mEventBits = 0;
    // The scripts the buff's definition appended, in order.
    BuffScript* mpFirstOperation = nullptr;
    BuffScript* mpLastOperation = nullptr;
    uint32_t mOperationCount = 0;
    mutable BuffVariableTable mVariables;
    uint64_t mInstigatorId = 0;
    uint64_t mUserValue = 0;
    uint64_t mUserValue2 = 0; // the acting actor of the apply; kept for the game's blocks
    // Bits 0-26: the signed change while onStacksChanged runs.
    uint32_t mStackDelta = 0;
    // Links of the set's list; mpSet is the set that lists the buff.
    CBuff* mpNext = nullptr;
    CBuff* mpPrev = nullptr;
    CBuffSet* mpSet = nullptr;

private:
    // The update of one buff whose world-table row is known; expire is its
    // rarely taken end of the countdown.
    static inline void updateRow(CBuff* buff, GameplayWorld* world, uint32_t row, float delta);
    [[gnu::noinline]] static void expire(CBuff* buff, uint64_t flags);

    float floatParameter(uint32_t which) const;
    int32_t intParameter(uint32_t which) const;
    void setParameter(uint32_t which, const void* value);
    void setStackCount(uint32_t count);
    // onStacksChanged with the change kept in mStackDelta meanwhile.
    void raiseStacksChanged(int32_t delta);
    bool removeAtZero() const { return mpDescriptor && mpDescriptor->mbRemoveAtZero; }
    void subscribeGameEvents();
    void subscribeDeaths();
    // The event table's hook: a buff relaying game events joins the death
    // event once it has a handler for it.
    static void onFirstHandler(void* context, uint32_t eventHash);

    // Set once the buff relays game events (after init).
    uint8_t mbRelaysGameEvents = 0;
};

} // namespace Kiv::Gameplay
