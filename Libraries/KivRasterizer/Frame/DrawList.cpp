#include "KivRasterizer/Frame/DrawList.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Kiv::Rasterizer {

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
    std::vector<std::pair<int64_t, DrawRecord*>> order;
    order.reserve(mCount);
    for (DrawRecord* record = mpHead; record; record = record->mpNext)
        order.emplace_back(record->mSortKey, record);
    std::sort(order.begin(), order.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    clear();
    for (const auto& entry : order)
        append(entry.second);
}

uint32_t DrawList::run(RenderPass* pass)
{
    uint32_t records = 0;
    for (DrawRecord* record = mpHead; record; record = record->mpNext) {
        record->prepare();
        if (record->mpPassState && pass)
            pass->apply(*record->mpPassState);
        record->execute();
        ++records;
    }
    return records;
}

} // namespace Kiv::Rasterizer
