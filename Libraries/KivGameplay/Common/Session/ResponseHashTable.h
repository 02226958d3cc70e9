#pragma once
// The response database's tables: values keyed by 32-bit name hashes (open
// addressing over a power-of-two slot array, linear probing, at most half
// full). Names are hashes already; a multiplicative spread picks the home
// slot from all their bits, as names that differ only in their last
// characters share their low bits. A key occurs once. Values are
// held in the slots and move when the table grows; keep a unique_ptr as the
// value where their addresses must last.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kiv::Gameplay {

template <typename Value> class ResponseHashTable {
public:
    Value* find(uint32_t key)
    {
        const size_t at = slotOf(key);
        return at == kNone ? nullptr : &mSlots[at].mValue;
    }
    const Value* find(uint32_t key) const
    {
        const size_t at = slotOf(key);
        return at == kNone ? nullptr : &mSlots[at].mValue;
    }

    // The value under `key`, made (value-initialised) when there is none.
    Value& operator[](uint32_t key)
    {
        if (Value* found = find(key))
            return *found;
        if ((mCount + 1) * 2 > mSlots.size())
            grow();
        Slot& slot = mSlots[emptySlot(key)];
        slot.mKey = key;
        slot.mbUsed = true;
        slot.mValue = Value();
        ++mCount;
        return slot.mValue;
    }

    size_t size() const { return mCount; }
    void clear()
    {
        std::vector<Slot>().swap(mSlots);
        mCount = 0;
        mShift = 32;
    }

private:
    struct Slot {
        uint32_t mKey = 0;
        bool mbUsed = false;
        Value mValue{};
    };

    static constexpr size_t kNone = ~size_t(0);

    size_t home(uint32_t key) const { return (uint32_t(key * 0x9E3779B1u) >> mShift) & (mSlots.size() - 1); }

    size_t slotOf(uint32_t key) const
    {
        if (mSlots.empty())
            return kNone;
        const size_t mask = mSlots.size() - 1;
        for (size_t at = home(key); ; at = (at + 1) & mask) {
            if (!mSlots[at].mbUsed)
                return kNone;
            if (mSlots[at].mKey == key)
                return at;
        }
    }

    size_t emptySlot(uint32_t key) const
    {
        const size_t mask = mSlots.size() - 1;
        size_t at = home(key);
        while (mSlots[at].mbUsed)
            at = (at + 1) & mask;
        return at;
    }

    void grow()
    {
        std::vector<Slot> old = std::move(mSlots);
        mSlots = std::vector<Slot>(old.empty() ? 16 : old.size() * 2);
        mShift = 32;
        for (size_t size = mSlots.size(); size > 1; size >>= 1)
            --mShift;
        for (Slot& slot : old) {
            if (slot.mbUsed)
                mSlots[emptySlot(slot.mKey)] = std::move(slot);
        }
    }

    std::vector<Slot> mSlots;
    size_t mCount = 0;
    uint32_t mShift = 32; // 32 - log2 of the slot count
};

} // namespace Kiv::Gameplay
