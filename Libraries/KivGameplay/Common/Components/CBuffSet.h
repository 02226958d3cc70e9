#pragma once
// The buffs of an actor: every CBuff of the actor is a child of its
// CBuffSet, and the set keeps them in a list in creation order, the order of
// every lookup and relay. The set decides on every apply whether an existing
// buff is reapplied or a new one made (by the descriptor's stacking mode),
// answers lookups, relays ability, aim, team, volume and peer notifications
// to its buffs and, in phase 4, unlinks and destroys the buffs that ended.
//
// A buff's tag is the FNV-1a hash of its name; "active" means not ended; an
// instigator of 0 means any. Ended buffs stay visible to the world-id
// lookups, the count and the list until the next sweep, never to the tag
// lookups. Frame thread only.
#include "KivBase/Components/Component.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class CBuff;
class ComponentRegistry;
struct BuffDescriptor;

// What an apply hands to the buff it makes or reapplies.
struct BuffApplyArgs {
    uint64_t mInstigatorId = 0;
    const BuffDescriptor* mpDescriptor = nullptr;
    uint32_t mDataKey = 0;
    int32_t mStacks = 1;
    int32_t mIntParam1 = 0;
    int32_t mIntParam2 = 0;
    float mDuration = -1.0f;
    float mFloatParam1 = 0.0f;
    float mFloatParam2 = 0.0f;
    float mFloatParam3 = 0.0f;
    int32_t mIntParam3 = 0;
    int32_t mIntParam4 = 0;
    uint64_t mUserValue = 0;
    uint64_t mWorldId = 0; // given to a new buff when not 0
    uint64_t mUserValue2 = 0;
};

class CBuffSet : public Component {
public:
    static uint32_t sTypeIndex;

    // Registers the phase-4 sweep and the message relays of the type just
    // registered.
    static void registerHandlers(ComponentRegistry& registry);
    // Phase 4: unlinks and destroys the buffs that ended.
    static void update(Component* component);

    // Subscribes the set to the game events it relays.
    CBuffSet();
    // Unsubscribes; the buffs outlive the list: their links are cleared.
    ~CBuffSet() override;

    // Reapplies an active buff of the descriptor's name (mode 0: any, mode 1:
    // from the same instigator) and answers it while it stays active, else
    // null; mode 2, or no such buff: makes, links and starts a new one,
    // announces it to the set's buffs (onReceiveBuff) and to the
    // instigator's buffs (onBuffAppliedByInstigator), and answers it even
    // when a handler ended it meanwhile. Negative stacks, or none for a buff
    // removed at zero, make nothing. `created` tells whether a buff was made;
    // `endedId`, when given, gets the world id of a buff the reapply ended
    // (0 otherwise), the end the peers must still be told of. A replicated
    // apply (a world id given) that finds a matching buff under another id
    // ends that stale copy and makes the new buff under the given id.
    CBuff* applyBuff(bool& created, const BuffApplyArgs& args, uint64_t* endedId = nullptr);

    // Links a buff (a child of this set) at the tail of the list.
    void appendBuff(CBuff* buff);
    // Takes a buff out of the list (its destructor does so too).
    void unlinkBuff(CBuff* buff);

    // The first active buff with the tag (and from that instigator).
    CBuff* findByTag(uint32_t tag, uint64_t instigatorId) const;
    // Up to `maximum` such buffs into `out` (cleared first); how many.
    uint32_t collectByTag(uint32_t tag, uint64_t instigatorId, std::vector<CBuff*>& out, uint32_t maximum) const;
    // Their world ids into out[0..maximum), the rest 0; how many.
    uint32_t collectNetIds(uint32_t tag, uint64_t instigatorId, uint64_t* out, uint32_t maximum) const;
    // The world id of findByTag's buff, 0 when none.
    uint64_t getNetId(uint32_t tag, uint64_t instigatorId = 0) const;
    // Whether such a buff exists; its 48-bit world id (0 when none) goes to
    // outId when given.
    bool hasBuff(uint32_t tag, uint64_t* outId = nullptr) const;
    bool hasBuffFrom(uint32_t tag, uint64_t instigatorId, uint64_t* outId = nullptr) const;
    bool hasBuffNamed(const char* name) const;
    // The stacks of the first active buff with the tag, 0 when none.
    uint32_t getStacks(uint32_t tag) const;
    // The first buff, active or not, with the world id.
    CBuff* findByNetId(uint64_t id) const;
    bool isActiveByNetId(uint64_t id) const;
    uint32_t getStacksByNetId(uint64_t id) const;
    uint32_t getMaxStacksByNetId(uint64_t id) const;
    float getRemainingByNetId(uint64_t id) const;
    // The world id of the buff at the 0-based list position, 0 past the end.
    uint64_t getNetIdAt(uint32_t index) const;
    uint32_t getCount() const { return mCount; }
    // Every buff in list order.
    std::vector<CBuff*> listBuffs() const;

    // removeStacks on the first buff with the world id.
    void removeStacksByNetId(uint64_t id, uint32_t count);
    // Cancels every active buff with the tag, in list order (buffs made by
    // the handlers meanwhile are left).
    void cancelByTag(uint32_t tag);
    // The guarded raise of the event on every buff, in list order. Nothing
    // is walked when no listed buff has a handler for the event.
    void raiseOnAll(uint32_t eventHash, uint64_t argument);

    CBuff* mpFirst = nullptr;
    CBuff* mpLast = nullptr;
    uint32_t mCount = 0;
    // The listed buffs' event bits (CBuff::mEventBits) or-ed: merged as
    // buffs are linked and take handlers, rebuilt when one is taken out.
    uint32_t mEventBits = 0;
};

} // namespace Kiv::Gameplay
