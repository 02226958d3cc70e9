#pragma once
// The hash-keyed registry: an open-addressing table of {key, index} pairs over
// an array of fixed-size values. Keys are 32-bit name hashes; a pair's index
// names an entry of the value array. Pairs are probed downward from the home
// slot (key modulo capacity), wrapping from slot 0 to the last slot; index -1
// marks a free pair. Pairs are never removed one by one.
#include <cstddef>
#include <cstdint>

namespace Kiv::Base {

struct HashPair {
    uint32_t key;
    uint32_t index; // HashRegistry::kNone when the pair is free
};

class HashRegistry {
public:
    static constexpr uint32_t kNone = 0xffffffffu;

    // `valueSize` is the byte size of one value (its slot is at least 4 bytes:
    // a released slot holds the index of the next released one).
    explicit HashRegistry(uint32_t valueSize);
    ~HashRegistry();
    HashRegistry(const HashRegistry&) = delete;
    HashRegistry& operator=(const HashRegistry&) = delete;

    // The pair holding `key`, found or newly made. A new pair has index kNone
    // for the caller to fill (with append's result). Null only when memory
    // runs out. The pointer stays valid until the next insert.
    HashPair* insert(uint32_t key);
    // Makes a new pair for `key` without looking for an existing one; a later
    // find answers whichever equal key its probe meets first.
    HashPair* insertNew(uint32_t key);
    // Index stored under `key`, or kNone.
    uint32_t find(uint32_t key) const;

    // Copies one value in (a released slot first, else a new one at the end)
    // and returns its index; kNone only when memory runs out. Indexes never
    // move while the registry lives.
    uint32_t append(const void* value);
    // Puts a value slot on the free list. Pairs that name it are left alone.
    void release(uint32_t index);
    // The value at `index`, or null outside the value array.
    void* value(uint32_t index)
    {
        return index < mValueCount ? mpValues + size_t(index) * mValueStride : nullptr;
    }
    const void* value(uint32_t index) const
    {
        return index < mValueCount ? mpValues + size_t(index) * mValueStride : nullptr;
    }

    // Frees both arrays; the registry is empty again.
    void clear();
    // Frees every pair and drops every value but keeps the pair array, so
    // refilling the registry with as many keys does not grow it again.
    void empty();

    uint32_t capacity() const { return mCapacity; }
    uint32_t usedCount() const { return mUsed; }
    uint32_t valueCount() const { return mValueCount; }
    uint32_t valueCapacity() const { return mValueCapacity; }
    const HashPair* pairs() const { return mpPairs; }

private:
    HashPair* reserve(uint32_t key);
    bool grow();
    uint32_t findSlot(uint32_t key) const;

    HashPair* mpPairs = nullptr;
    uint32_t mCapacity = 0;
    uint32_t mUsed = 0;
    uint8_t* mpValues = nullptr;
    uint32_t mValueStride;
    uint32_t mValueSize;
    uint32_t mValueCount = 0;
    uint32_t mValueCapacity = 0;
    uint32_t mFreeHead = kNone;
};

} // namespace Kiv::Base
