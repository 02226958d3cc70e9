#pragma once
// A map from u32 keys to values: a sorted key array with a parallel value
// array. A lookup starts at the interpolated index (count * key) >> 32 and
// walks to the key (findSortedHash); an insert keeps the keys sorted.
// Iteration is in key order.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kiv::UI {

// Index of `key` in an ascending hash array, or -1: the walk starts at
// count * key / 2^32, goes down while the hash there is greater, then up
// while it is smaller.
int32_t findSortedHash(const uint32_t* hashes, uint32_t count, uint32_t key);

template <class Value>
class SortedKeyMap {
public:
    uint32_t size() const { return uint32_t(mKeys.size()); }
    bool empty() const { return mKeys.empty(); }
    const std::vector<uint32_t>& keys() const { return mKeys; }
    uint32_t keyAt(uint32_t index) const { return mKeys[index]; }
    Value& valueAt(uint32_t index) { return mValues[index]; }
    const Value& valueAt(uint32_t index) const { return mValues[index]; }

    // The position of the key, or -1.
    int32_t indexOf(uint32_t key) const { return findSortedHash(mKeys.data(), size(), key); }
    Value* find(uint32_t key)
    {
        const int32_t index = indexOf(key);
        return index < 0 ? nullptr : &mValues[size_t(index)];
    }
    const Value* find(uint32_t key) const
    {
        const int32_t index = indexOf(key);
        return index < 0 ? nullptr : &mValues[size_t(index)];
    }
    // The value of the key, inserted value-initialised when missing.
    Value& at(uint32_t key)
    {
        const int32_t index = indexOf(key);
        if (index >= 0)
            return mValues[size_t(index)];
        // A view's tables hold a handful of names: the first insert makes
        // room for a few rather than growing one by one.
        if (mKeys.empty()) {
            mKeys.reserve(kFirstCapacity);
            mValues.reserve(kFirstCapacity);
        }
        const size_t place = insertionPoint(key);
        mKeys.insert(mKeys.begin() + ptrdiff_t(place), key);
        return *mValues.insert(mValues.begin() + ptrdiff_t(place), Value());
    }
    // False when the key was not present.
    bool erase(uint32_t key)
    {
        const int32_t index = indexOf(key);
        if (index < 0)
            return false;
        mKeys.erase(mKeys.begin() + index);
        mValues.erase(mValues.begin() + index);
        return true;
    }
    void clear()
    {
        mKeys.clear();
        mValues.clear();
    }

private:
    static constexpr size_t kFirstCapacity = 4;

    size_t insertionPoint(uint32_t key) const
    {
        size_t low = 0, high = mKeys.size();
        while (low < high) {
            const size_t middle = (low + high) / 2;
            if (mKeys[middle] < key)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    std::vector<uint32_t> mKeys;
    std::vector<Value> mValues;
};

} // namespace Kiv::UI
