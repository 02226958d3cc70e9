/*
 * Appending stamps a record from the thread's origin state, then links it at the tail under the
 * list's lock. Both reorderings copy the record pointers into a vector, sort that and rebuild the
 * chain through relink. They take no lock, so no append may run meanwhile.
 */
#include "KivRasterizer/Frame/DrawList.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Kiv::Rasterizer {

namespace {

using KeyedRecord = std::pair<int64_t, DrawRecord*>;

// The thread's innermost origin scope: its item and the number the next
// record of that item takes.
struct OriginState {
    uint32_t mItem = DrawOriginScope::kNoItem;
    uint32_t mNext = 0;
};
thread_local OriginState tOrigin;

// lo..hi inclusive; the left part recursively, the right part in the loop.
void quicksort(std::vector<KeyedRecord>& pairs, int64_t lo, int64_t hi)
{
    while (true) {
        const int64_t pivot = pairs[size_t((lo + hi) / 2)].first;
        int64_t i = lo;
        int64_t j = hi;
        while (i <= j) {
            // Both scans stop at keys equal to the pivot, which keeps them inside the range but
            // swaps equal records too: two records with the same key come out reversed.
            while (pairs[size_t(i)].first < pivot)
                ++i;
            while (pivot < pairs[size_t(j)].first)
                --j;
            if (i <= j) {
                std::swap(pairs[size_t(i)], pairs[size_t(j)]);
                ++i;
                --j;
            }
        }
        if (lo < j)
            quicksort(pairs, lo, j);
        if (i >= hi)
            return;
        lo = i;
    }
}

} // namespace

DrawOriginScope::DrawOriginScope(uint32_t item) : mSavedItem(tOrigin.mItem), mSavedNext(tOrigin.mNext)
{
    tOrigin.mItem = item;
    tOrigin.mNext = 0;
}

DrawOriginScope::~DrawOriginScope()
{
    // The outer item resumes its numbering: after three records of its own, its next one is number
    // 3 whatever the inner scope appended.
    tOrigin.mItem = mSavedItem;
    tOrigin.mNext = mSavedNext;
}

uint32_t DrawOriginScope::currentItem() { return tOrigin.mItem; }

void DrawList::append(DrawRecord* record)
{
    record->mpNext = nullptr;
    const bool scoped = tOrigin.mItem != DrawOriginScope::kNoItem;
    // The item fills the high half, so it decides the order first: the fourth record of item 2
    // gets 0x0000000200000003. The counter belongs to the thread and needs no lock.
    if (scoped)
        record->mOrigin = (uint64_t(tOrigin.mItem) << 32) | tOrigin.mNext++;
    SpinLockScope hold(mLock);
    // This counter is shared by all threads, so it is read and advanced under the lock.
    if (!scoped)
        record->mOrigin = (uint64_t(DrawOriginScope::kNoItem) << 32) | mUnscoped++;
    if (mpTail)
        mpTail->mpNext = record;
    else
        mpHead = record;
    mpTail = record;
    ++mCount;
}

void DrawList::sort()
{
    std::vector<KeyedRecord> pairs;
    pairs.reserve(mCount);
    for (DrawRecord* record = mpHead; record; record = record->mpNext)
        pairs.emplace_back(record->mSortKey, record);
    if (pairs.size() > 1)
        quicksort(pairs, 0, int64_t(pairs.size()) - 1);
    std::vector<DrawRecord*> records;
    records.reserve(pairs.size());
    for (const KeyedRecord& entry : pairs)
        records.push_back(entry.second);
    relink(records.data(), uint32_t(records.size()));
}

void DrawList::restoreOrigin()
{
    bool ordered = true;
    for (DrawRecord* record = mpHead; record && record->mpNext; record = record->mpNext) {
        if (record->mpNext->mOrigin < record->mOrigin) {
            ordered = false;
            break;
        }
    }
    if (ordered)
        return;
    std::vector<DrawRecord*> records;
    records.reserve(mCount);
    for (DrawRecord* record = mpHead; record; record = record->mpNext)
        records.push_back(record);
    // Equal origins, as when two scopes name the same item, keep their current list order.
    std::stable_sort(records.begin(), records.end(),
                     [](const DrawRecord* a, const DrawRecord* b) { return a->mOrigin < b->mOrigin; });
    relink(records.data(), uint32_t(records.size()));
}

void DrawList::relink(DrawRecord* const* records, uint32_t count)
{
    mpHead = count ? records[0] : nullptr;
    mpTail = count ? records[count - 1] : nullptr;
    // Every link is rewritten, the last to null, because the old ones still follow the previous
    // order.
    for (uint32_t index = 0; index < count; ++index)
        records[index]->mpNext = index + 1 < count ? records[index + 1] : nullptr;
    mCount = count;
}

} // namespace Kiv::Rasterizer
