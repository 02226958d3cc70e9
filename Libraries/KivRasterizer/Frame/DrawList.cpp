#include "KivRasterizer/Frame/DrawList.h"

#include <utility>
#include <vector>

namespace Kiv::Rasterizer {

namespace {

using KeyedRecord = std::pair<int64_t, DrawRecord*>;

// lo..hi inclusive; the left part recursively, the right part in the loop.
void quicksort(std::vector<KeyedRecord>& pairs, int64_t lo, int64_t hi)
{
    while (true) {
        const int64_t pivot = pairs[size_t((lo + hi) / 2)].first;
        int64_t i = lo;
        int64_t j = hi;
        while (i <= j) {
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

void DrawList::append(DrawRecord* record)
{
    record->mpNext = nullptr;
    SpinLockScope hold(mLock);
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
    clear();
    for (const KeyedRecord& entry : pairs)
        append(entry.second);
}

} // namespace Kiv::Rasterizer
