#pragma once
// The vote maps of the flex-hex manager: world ids keyed by their lookup2
// hash, kept as two parallel arrays with the keys ascending. Ids whose
// hashes collide share one entry.
#include "Common/Models/ValueArray.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Hash/Mix96.h"

#include <cstdint>

namespace Kiv::Solvane {

// The map key of a world id: lookup2 of its 8 little-endian bytes with the
// type seed as initial value, written out for the 8-byte case (one mix).
inline uint32_t flexHexVoteKey(uint64_t worldId)
{
    uint32_t a = 0x9e3779b9u + static_cast<uint32_t>(worldId);
    uint32_t b = 0x9e3779b9u + static_cast<uint32_t>(worldId >> 32);
    uint32_t c = Kiv::Base::kLookup2TypeSeed + 8;
    Kiv::Base::mix96(a, b, c);
    return c;
}

template <class Value>
class FlexHexVoteMap {
public:
    uint32_t count() const { return mKeys.count(); }
    bool empty() const { return mKeys.empty(); }
    uint32_t keyAt(uint32_t index) const { return mKeys[index]; }
    const Value& valueAt(uint32_t index) const { return mValues[index]; }
    Value& valueAt(uint32_t index) { return mValues[index]; }

    // The index of the id's entry, or count() when absent.
    uint32_t find(uint64_t worldId) const { return findKey(flexHexVoteKey(worldId)); }
    uint32_t findKey(uint32_t key) const
    {
        const uint32_t at = lowerBound(key);
        return at < count() && mKeys[at] == key ? at : count();
    }
    bool contains(uint64_t worldId) const { return find(worldId) != count(); }

    // Inserts or assigns; false when the arrays cannot grow.
    bool set(uint64_t worldId, const Value& value) { return setKey(flexHexVoteKey(worldId), value); }
    bool setKey(uint32_t key, const Value& value)
    {
        const uint32_t at = lowerBound(key);
        if (at < count() && mKeys[at] == key) {
            mValues[at] = value;
            return true;
        }
        if (!mKeys.add(key))
            return false;
        if (!mValues.add(value)) {
            mKeys.removeAt(mKeys.count() - 1);
            return false;
        }
        for (uint32_t i = count() - 1; i > at; --i) {
            mKeys[i] = mKeys[i - 1];
            mValues[i] = mValues[i - 1];
        }
        mKeys[at] = key;
        mValues[at] = value;
        return true;
    }

    // Removes the entry; an absent id leaves the map unchanged.
    void erase(uint64_t worldId) { eraseAt(find(worldId)); }
    // Removes the entry at the index; past the last, nothing.
    void eraseAt(uint32_t at)
    {
        if (at >= count())
            return;
        for (uint32_t i = at; i + 1 < count(); ++i) {
            mKeys[i] = mKeys[i + 1];
            mValues[i] = mValues[i + 1];
        }
        mKeys.removeAt(count() - 1);
        mValues.removeAt(mValues.count() - 1);
    }

    void clear()
    {
        mKeys.clear();
        mValues.clear();
    }

    bool operator==(const FlexHexVoteMap& other) const = default;

private:
    // The search starts where the key would sit if keys were spread evenly,
    // steps back past larger keys, then forward to the first key not below.
    uint32_t lowerBound(uint32_t key) const
    {
        const uint32_t n = count();
        if (n == 0)
            return 0;
        uint32_t at = static_cast<uint32_t>((uint64_t(n) * key) >> 32);
        while (at > 0 && mKeys[at] > key)
            --at;
        while (at < n && mKeys[at] < key)
            ++at;
        return at;
    }

    ValueArray<uint32_t> mKeys;
    ValueArray<Value> mValues;
};

} // namespace Kiv::Solvane
