/*
 * Maps 32-bit keys to values through two separate arrays: pairs found by probing and values
 * addressed by index. A caller makes a pair with insert, copies the value in with append and
 * stores the returned index in the pair, since nothing here links the two. Until that index is
 * stored the pair still reads as free, so it must be filled before the next insert. Growth moves
 * pairs or values to new memory: pointers into them do not outlast it, while value indexes do.
 */
#include "KivBase/Hash/HashRegistry.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <cstring>

namespace Kiv::Base {

namespace {

constexpr uint32_t kValueGrowth = 16;

// Steps downward and wraps: with capacity 8, slot 0 is followed by slot 7.
inline uint32_t nextSlot(uint32_t slot, uint32_t capacity)
{
    return slot == 0 ? capacity - 1 : slot - 1;
}

// First free pair on the probe path of `key`; the table always has one.
HashPair* probeFree(HashPair* pairs, uint32_t capacity, uint32_t key)
{
    uint32_t slot = key % capacity;
    while (pairs[slot].index != HashRegistry::kNone)
        slot = nextSlot(slot, capacity);
    return &pairs[slot];
}

} // namespace

HashRegistry::HashRegistry(uint32_t valueSize)
    : mValueStride(valueSize < 4 ? 4 : valueSize)
    , mValueSize(valueSize)
{
}

HashRegistry::~HashRegistry()
{
    clear();
}

void HashRegistry::clear()
{
    memFree(mpPairs);
    memFree(mpValues);
    mpPairs = nullptr;
    mCapacity = 0;
    mUsed = 0;
    mpValues = nullptr;
    mValueCount = 0;
    mValueCapacity = 0;
    mFreeHead = kNone;
}

void HashRegistry::empty()
{
    for (uint32_t i = 0; i < mCapacity; ++i)
        mpPairs[i] = {0, kNone};
    mUsed = 0;
    // The value memory and mValueCapacity stay, so append fills the same array again from index 0.
    mValueCount = 0;
    mFreeHead = kNone;
}

uint32_t HashRegistry::findSlot(uint32_t key) const
{
    // An empty registry has no pair array, and the modulo below would divide by zero.
    if (mCapacity == 0)
        return kNone;
    uint32_t slot = key % mCapacity;
    for (uint32_t steps = 0; steps < mCapacity; ++steps) {
        const HashPair& pair = mpPairs[slot];
        if (pair.index == kNone)
            return kNone;
        if (pair.key == key)
            return slot;
        slot = nextSlot(slot, mCapacity);
    }
    return kNone;
}

uint32_t HashRegistry::find(uint32_t key) const
{
    uint32_t slot = findSlot(key);
    return slot == kNone ? kNone : mpPairs[slot].index;
}

HashPair* HashRegistry::insert(uint32_t key)
{
    uint32_t slot = findSlot(key);
    if (slot != kNone)
        return &mpPairs[slot];
    return reserve(key);
}

HashPair* HashRegistry::insertNew(uint32_t key)
{
    return reserve(key);
}

HashPair* HashRegistry::reserve(uint32_t key)
{
    // At most half the pairs are taken: with capacity 8, the fifth new pair calls grow. Growing
    // comes before the count changes, so a failure leaves the registry as it was.
    if (mUsed + 1 > mCapacity / 2 && !grow())
        return nullptr;
    ++mUsed;
    HashPair* pair = probeFree(mpPairs, mCapacity, key);
    pair->key = key;
    pair->index = kNone;
    return pair;
}

bool HashRegistry::grow()
{
    // About one and a half times the old capacity, rounded up to a multiple of 8: 0 gives 8, 8
    // gives 16, 32 gives 56. The 64-bit type keeps the tripling from wrapping.
    uint64_t wanted = ((3 * uint64_t(mCapacity) + 3) / 2 + 7) & ~uint64_t(7);
    if (wanted > 0xffffffffu / sizeof(HashPair)) {
        KIV_LOG(kLogError, "Hash registry cannot grow past %u pairs", mCapacity);
        return false;
    }
    uint32_t capacity = uint32_t(wanted);
    auto* pairs = static_cast<HashPair*>(memAlloc(sizeof(HashPair) * capacity));
    if (!pairs) {
        KIV_LOG(kLogError, "Hash registry out of memory growing to %u pairs", capacity);
        return false;
    }
    for (uint32_t i = 0; i < capacity; ++i)
        pairs[i] = {0, kNone};
    // The home slot depends on the capacity, so each filled pair is placed afresh: key 9 has home
    // slot 1 of 8 but slot 9 of 16.
    for (uint32_t i = mCapacity; i-- > 0;) {
        const HashPair& old = mpPairs[i];
        if (old.index != kNone)
            *probeFree(pairs, capacity, old.key) = old;
    }
    memFree(mpPairs);
    mpPairs = pairs;
    mCapacity = capacity;
    return true;
}

uint32_t HashRegistry::append(const void* value)
{
    uint32_t index;
    if (mFreeHead != kNone) {
        index = mFreeHead;
        // The slot's first four bytes name the next released slot; they must be read before the
        // memset below wipes them.
        std::memcpy(&mFreeHead, mpValues + size_t(index) * mValueStride, sizeof(mFreeHead));
    } else {
        if (mValueCount == mValueCapacity) {
            uint64_t capacity = uint64_t(mValueCapacity) + kValueGrowth;
            if (capacity >= kNone) {
                KIV_LOG(kLogError, "Hash registry value array cannot grow past %u values", mValueCapacity);
                return kNone;
            }
            auto* values = static_cast<uint8_t*>(memAlloc(size_t(capacity) * mValueStride));
            if (!values) {
                KIV_LOG(kLogError, "Hash registry out of memory growing to %u values", uint32_t(capacity));
                return kNone;
            }
            if (mValueCount)
                std::memcpy(values, mpValues, size_t(mValueCount) * mValueStride);
            memFree(mpValues);
            mpValues = values;
            mValueCapacity = uint32_t(capacity);
        }
        index = mValueCount++;
    }
    uint8_t* slot = mpValues + size_t(index) * mValueStride;
    std::memset(slot, 0, mValueStride);
    // A null value leaves the slot zeroed. The value must not lie in this registry's own array,
    // which growth frees before this copy.
    if (value && mValueSize)
        std::memcpy(slot, value, mValueSize);
    return index;
}

void HashRegistry::release(uint32_t index)
{
    if (index >= mValueCount) {
        KIV_LOG(kLogError, "Hash registry release of value %u outside %u values", index, mValueCount);
        return;
    }
    // The newest release is reused first: after releasing 3 and then 5, slot 5 holds 3, and the
    // next two appends return 5 and 3. An index must be released only once, or the list would
    // loop.
    std::memcpy(mpValues + size_t(index) * mValueStride, &mFreeHead, sizeof(mFreeHead));
    mFreeHead = index;
}


} // namespace Kiv::Base
