#pragma once
// The buffs of an actor: every CBuff of the actor is a child of its
// CBuffSet, and the set keeps them in a list in creation order, the order of
// every lookup. A buff's tag is the FNV-1a hash of its name; "active" means
// not ended; an instigator of 0 means any.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CBuff;

class CBuffSet : public Component {
public:
    static uint32_t sTypeIndex;

    // The buffs outlive the list: their links are cleared.
    ~CBuffSet() override;

    // Links a buff (a child of this set) at the tail of the list.
    void appendBuff(CBuff* buff);
    // Takes a buff out of the list (its destructor does so too).
    void unlinkBuff(CBuff* buff);

    // The first active buff with the tag (and from that instigator).
    CBuff* findByTag(uint32_t tag, uint64_t instigatorId) const;
    // Whether such a buff exists; its 48-bit world id (0 when none) goes to
    // outId when given.
    bool hasBuff(uint32_t tag, uint64_t* outId = nullptr) const;
    bool hasBuffFrom(uint32_t tag, uint64_t instigatorId, uint64_t* outId = nullptr) const;
    // The first buff, active or not, with the world id.
    CBuff* findByNetId(uint64_t id) const;
    uint32_t getCount() const { return mCount; }

    CBuff* mpFirst = nullptr;
    CBuff* mpLast = nullptr;
    uint32_t mCount = 0;
};

} // namespace Kiv::Gameplay
