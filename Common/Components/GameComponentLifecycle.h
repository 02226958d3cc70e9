#pragma once
// The value stores of the game components that keep keyed tables. Values live
// in a hash registry's value array: a released slot goes on the registry's
// free list, a full array grows by 16 slots. Stored values are deep copies
// made exactly as large as their source.
#include "KivBase/Hash/HashRegistry.h"

#include <cstdint>

namespace Kiv::Solvane {

// A list of signed integers owned by a table slot; no buffer when empty.
struct IntList {
    int32_t* mpData;
    uint32_t mCount;
    uint32_t mCapacity;
};

class IntListTable {
public:
    IntListTable();
    ~IntListTable();
    IntListTable(const IntListTable&) = delete;
    IntListTable& operator=(const IntListTable&) = delete;

    // Stores a copy of the list under the key (replacing the key's list) and
    // answers the value slot used; HashRegistry::kNone when memory runs out.
    uint32_t insert(uint32_t key, const int32_t* values, uint32_t count);
    // The key's list, or null.
    const IntList* find(uint32_t key) const;
    // Frees every list and both arrays; the table is empty again.
    void release();

    const Kiv::Base::HashRegistry& registry() const { return mRegistry; }

private:
    Kiv::Base::HashRegistry mRegistry;
};

// A reward offer as the room rewards manager keeps it: bounded lists, each
// with its count, and a few fixed fields.
struct RewardRecord {
    static constexpr uint32_t kMaxInts = 4;
    static constexpr uint32_t kMaxTriples = 4;
    static constexpr uint32_t kMaxBytes = 8;

    struct Triple {
        uint32_t mValues[3];
    };

    int32_t mBuffs[kMaxInts];
    uint32_t mBuffCount;
    int32_t mLevels[kMaxInts];
    uint32_t mLevelCount;
    int32_t mPrices[kMaxInts];
    uint32_t mPriceCount;
    Triple mTriples[kMaxTriples];
    uint32_t mTripleCount;
    uint8_t mBytes[kMaxBytes];
    uint32_t mByteCount;
    uint16_t mFields[3];
    uint8_t mTail[17];
};

class RewardRecordTable {
public:
    RewardRecordTable();
    ~RewardRecordTable();
    RewardRecordTable(const RewardRecordTable&) = delete;
    RewardRecordTable& operator=(const RewardRecordTable&) = delete;

    // Stores a copy of the record under the key: each list up to its count
    // (counts above a list's bound are cut to it), the rest zero. Answers
    // the value slot used; HashRegistry::kNone when memory runs out.
    uint32_t insert(uint32_t key, const RewardRecord& record);
    const RewardRecord* find(uint32_t key) const;
    void release();

    const Kiv::Base::HashRegistry& registry() const { return mRegistry; }

private:
    Kiv::Base::HashRegistry mRegistry;
};

} // namespace Kiv::Solvane
