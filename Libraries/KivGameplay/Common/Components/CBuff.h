#pragma once
// One timed, stackable status effect on an actor, a child of the actor's
// CBuffSet. The buff keeps its identity (the FNV-1a hash of its name as
// slot tag, its world id), the actor that applied it, its duration and time
// left, its stacks, its variables (among them the seven apply parameters)
// and its local events. Whether it is active is its state byte: 0 active,
// 1 ended.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CBuffSet;

// The design-data record of a buff (the "Buff" record of the definition
// pools): only the fields the buff reads are named.
struct BuffDescriptor {
    const char* mpName; // FNV-1a: the buff's tag and the key of its builder
    int32_t mStackingMode; // 0 one per name, 1 one per name and instigator, 2 always a new one
    uint32_t mMaxStacks;
    uint8_t mbRemoveAtZero;
    uint8_t mbPersistent;
    uint8_t mSettings[18];
    uint8_t mbServerExpiry;
};

class CBuff : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    // World flag bits of a buff.
    static constexpr uint64_t kFlagInfinite = 0x1;
    static constexpr uint64_t kFlagServerExpiry = 0x8;

    // Local events the buff raises itself.
    static constexpr uint32_t kEventOnEnd = 0x1e388df5;

    // The seven apply parameters, in this order: three floats, four words.
    static constexpr uint32_t kParameterCount = 7;
    static const uint32_t kParameterHashes[kParameterCount];

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Keeps the descriptor, the data key and the instigator; start time the
    // world time; duration and time left the duration (infinite when
    // negative); maximum stacks from the descriptor; the requested stacks
    // capped there (the current stacks stay 0 until the buff starts); the
    // name's FNV-1a hash as tag; the descriptor's server-expiry flag.
    void init(uint64_t instigatorId, const char* name, const BuffDescriptor* descriptor, uint32_t dataKey,
              int32_t initialStacks, float duration);

    // Duration := seconds; when the time left is not negative and the new
    // duration is larger than it or negative, the time left becomes seconds
    // too. The buff is marked changed.
    void setDuration(float seconds);
    float getDuration() const { return mDuration; }
    float getRemaining() const { return mRemaining; }

    // The seven apply parameters, by index (see kParameterHashes); written
    // as 32-bit words into the buff's variables, made when missing. Reading
    // an absent one gives 0.
    void setReapplyVariable(uint32_t which, uint32_t value);
    uint32_t getReapplyVariable(uint32_t which);

    uint16_t getStackCount() const { return static_cast<uint16_t>(mStacks & 0xffff); }
    uint16_t getMaxStacks() const { return static_cast<uint16_t>((mStacks >> 16) & 0xffff); }
    int16_t getAppliedStacks() const { return static_cast<int16_t>((mStacks >> 32) & 0xffff); }
    uint64_t getInstigatorId() const { return mInstigatorId; }
    uint32_t getId() const { return mDataKey; }
    // The actor that carries the buff: the parent of its set.
    CActor* getBearer();
    uint64_t getUserValue() const { return mUserValue; }
    void setUserValue(uint64_t value) { mUserValue = value; }
    bool isActive() const;

    // Raises an event of the buff: the handlers get a pointer to the argument
    // word. With guard set nothing happens on an ended buff, and the raise
    // stops after a handler that ended the buff.
    void raiseEvent(uint32_t eventHash, uint64_t argument, bool guard);
    // Ends the buff once: state byte 1, no stacks, then the onEnd handlers.
    void end();

    LocalEventTable mEvents;
    const BuffDescriptor* mpDescriptor = nullptr;
    uint32_t mDataKey = 0;
    ScriptMemoryTable mVariables;
    uint64_t mInstigatorId = 0;
    uint64_t mAuthorityActorId = 0;
    uint64_t mUserValue = 0;
    uint64_t mUserValue2 = 0;
    float mStartTime = 0.0f;
    float mRemaining = 0.0f;
    float mDuration = 0.0f;
    // Bits 0-15 current stacks, 16-31 maximum, 32-47 requested (signed).
    uint64_t mStacks = 0;
    uint8_t mbChanged = 0;
    // Links of the set's list; mpSet is the set that lists the buff.
    CBuff* mpNext = nullptr;
    CBuff* mpPrev = nullptr;
    CBuffSet* mpSet = nullptr;

    ~CBuff() override;
};

} // namespace Kiv::Gameplay
