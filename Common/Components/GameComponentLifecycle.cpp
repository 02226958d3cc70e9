/*
 * Keeps keyed values in a hash registry, where a key's pair holds the index of its value slot and
 * kNone means no value is attached yet. Both tables insert in the same order: copy the input,
 * overwrite the slot if the key has one, otherwise append a slot and link it to the pair last.
 * They differ in ownership: an integer list owns a heap buffer that must be freed by hand, while a
 * reward record is flat and goes away with its slot.
 */
#include "Common/Components/GameComponentLifecycle.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Common/Components/CTimer.h"

#include <cstring>

namespace Kiv::Solvane {

using Kiv::Base::HashRegistry;

namespace {

// Capacity equals count, so a copy has no spare room. Three values give a 12-byte buffer with
// count and capacity 3; a zero count or null input gives the empty list without allocating.
IntList copyList(const int32_t* values, uint32_t count)
{
    IntList list{nullptr, 0, 0};
    if (count == 0 || !values)
        return list;
    list.mpData = static_cast<int32_t*>(Kiv::Base::memAlloc(sizeof(int32_t) * size_t(count)));
    if (!list.mpData)
        return list;
    std::memcpy(list.mpData, values, sizeof(int32_t) * size_t(count));
    list.mCount = count;
    list.mCapacity = count;
    return list;
}

} // namespace

IntListTable::IntListTable()
    : mRegistry(sizeof(IntList))
{
}

IntListTable::~IntListTable()
{
    release();
}

uint32_t IntListTable::insert(uint32_t key, const int32_t* values, uint32_t count)
{
    Kiv::Base::HashPair* pair = mRegistry.insert(key);
    if (!pair)
        return HashRegistry::kNone;
    // The copy is taken before the old buffer is freed, so the values may point into the very list
    // being replaced.
    const IntList copy = copyList(values, count);
    if (pair->index != HashRegistry::kNone) {
        auto* existing = static_cast<IntList*>(mRegistry.value(pair->index));
        Kiv::Base::memFree(existing->mpData);
        *existing = copy;
        return pair->index;
    }
    // The pair pointer is held across the append and written afterwards, so append must leave the
    // pair array where it is.
    const uint32_t index = mRegistry.append(&copy);
    if (index == HashRegistry::kNone) {
        // No slot took over the buffer, so it is freed here. The pair keeps kNone, and a later
        // insert of the key appends again.
        Kiv::Base::memFree(copy.mpData);
        return index;
    }
    pair->index = index;
    return index;
}

const IntList* IntListTable::find(uint32_t key) const
{
    const uint32_t index = mRegistry.find(key);
    return index == HashRegistry::kNone ? nullptr : static_cast<const IntList*>(mRegistry.value(index));
}

void IntListTable::release()
{
    const Kiv::Base::HashPair* pairs = mRegistry.pairs();
    for (uint32_t i = 0; pairs && i < mRegistry.capacity(); ++i) {
        // A pair whose append failed has no slot to free.
        if (pairs[i].index == HashRegistry::kNone)
            continue;
        auto* list = static_cast<IntList*>(mRegistry.value(pairs[i].index));
        if (!list)
            continue;
        // The buffers must go before the registry is cleared, since the registry stores the lists
        // as plain bytes and the slots hold the sole pointers to them.
        Kiv::Base::memFree(list->mpData);
        *list = IntList{nullptr, 0, 0};
        mRegistry.release(pairs[i].index);
    }
    mRegistry.clear();
}

RewardRecordTable::RewardRecordTable()
    : mRegistry(sizeof(RewardRecord))
{
}

RewardRecordTable::~RewardRecordTable()
{
    release();
}

uint32_t RewardRecordTable::insert(uint32_t key, const RewardRecord& record)
{
    // Built aside from the registry, so the source may itself be a record of this table. Zeroing
    // the whole struct also clears its padding and the unused list entries.
    RewardRecord copy;
    std::memset(&copy, 0, sizeof(copy));
    auto copyInts = [](int32_t* out, uint32_t& outCount, const int32_t* in, uint32_t count) {
        // A count of 6 is cut to 4, so 16 bytes are copied and the stored count matches what the
        // array holds.
        outCount = count < RewardRecord::kMaxInts ? count : RewardRecord::kMaxInts;
        std::memcpy(out, in, sizeof(int32_t) * outCount);
    };
    copyInts(copy.mBuffs, copy.mBuffCount, record.mBuffs, record.mBuffCount);
    copyInts(copy.mLevels, copy.mLevelCount, record.mLevels, record.mLevelCount);
    copyInts(copy.mPrices, copy.mPriceCount, record.mPrices, record.mPriceCount);
    copy.mTripleCount = record.mTripleCount < RewardRecord::kMaxTriples ? record.mTripleCount : RewardRecord::kMaxTriples;
    std::memcpy(copy.mTriples, record.mTriples, sizeof(RewardRecord::Triple) * copy.mTripleCount);
    copy.mByteCount = record.mByteCount < RewardRecord::kMaxBytes ? record.mByteCount : RewardRecord::kMaxBytes;
    std::memcpy(copy.mBytes, record.mBytes, copy.mByteCount);
    std::memcpy(copy.mFields, record.mFields, sizeof(copy.mFields));
    std::memcpy(copy.mTail, record.mTail, sizeof(copy.mTail));

    Kiv::Base::HashPair* pair = mRegistry.insert(key);
    if (!pair)
        return HashRegistry::kNone;
    if (pair->index != HashRegistry::kNone) {
        std::memcpy(mRegistry.value(pair->index), &copy, sizeof(copy));
        return pair->index;
    }
    const uint32_t index = mRegistry.append(&copy);
    if (index != HashRegistry::kNone)
        pair->index = index;
    return index;
}

const RewardRecord* RewardRecordTable::find(uint32_t key) const
{
    const uint32_t index = mRegistry.find(key);
    return index == HashRegistry::kNone ? nullptr : static_cast<const RewardRecord*>(mRegistry.value(index));
}

// Records hold no pointers, so clearing the registry is enough.
void RewardRecordTable::release()
{
    mRegistry.clear();
}

} // namespace Kiv::Solvane
