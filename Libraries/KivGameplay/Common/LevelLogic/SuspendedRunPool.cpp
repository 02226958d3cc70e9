#include "KivGameplay/Common/LevelLogic/SuspendedRunPool.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <cstring>
#include <new>

namespace Kiv::Gameplay {

namespace {

// A free record keeps the index of the next free record in its first four
// bytes.
uint32_t nextFree(const SuspendedRun& record)
{
    uint32_t index;
    std::memcpy(&index, static_cast<const void*>(&record), sizeof(index));
    return index;
}

void setNextFree(SuspendedRun& record, uint32_t index)
{
    std::memcpy(static_cast<void*>(&record), &index, sizeof(index));
}

} // namespace

SuspendedRunPool::~SuspendedRunPool()
{
    for (Page* page : mPages) {
        page->~Page();
        Kiv::Base::memFree(page);
    }
}

SuspendedRunPool& SuspendedRunPool::instance()
{
    static SuspendedRunPool pool;
    return pool;
}

SuspendedRunPool::Page* SuspendedRunPool::allocatePage()
{
    void* memory = Kiv::Base::memAlloc(sizeof(Page));
    if (!memory)
        return nullptr;
    Page* page = new (memory) Page();
    for (uint32_t i = 0; i < kRecordsPerPage; ++i)
        setNextFree(page->mRecords[i], i + 1);
    page->mHeader.mFreeHead = 0;
    page->mHeader.mInUse = 0;
    mPages.push_back(page);
    mFreePages.push_back(page);
    return page;
}

SuspendedRun* SuspendedRunPool::take()
{
    if (mFreePages.empty() && !allocatePage()) {
        KIV_LOG(Kiv::Base::kLogError, "Level logic: no memory for a page of suspended runs");
        return nullptr;
    }
    Page* page = mFreePages.back();
    SuspendedRun* record = &page->mRecords[page->mHeader.mFreeHead];
    page->mHeader.mFreeHead = nextFree(*record);
    if (++page->mHeader.mInUse == kRecordsPerPage)
        mFreePages.pop_back();
    return record;
}

SuspendedRunPool::Page* SuspendedRunPool::pageOf(const SuspendedRun* record)
{
    auto holds = [record](const Page* page) {
        return record >= page->mRecords && record < page->mRecords + kRecordsPerPage;
    };
    if (mpLastPage && holds(mpLastPage))
        return mpLastPage;
    for (Page* page : mPages) {
        if (holds(page))
            return page;
    }
    return nullptr;
}

void SuspendedRunPool::give(SuspendedRun* record)
{
    Page* page = record ? pageOf(record) : nullptr;
    if (!page) {
        if (record)
            KIV_LOG(Kiv::Base::kLogError, "Level logic: a suspended run given back to the wrong pool");
        return;
    }
    if (page->mHeader.mInUse == kRecordsPerPage)
        mFreePages.push_back(page);
    setNextFree(*record, page->mHeader.mFreeHead);
    page->mHeader.mFreeHead = static_cast<uint32_t>(record - page->mRecords);
    --page->mHeader.mInUse;
    mpLastPage = page;
}

uint32_t SuspendedRunPool::inUse() const
{
    uint32_t total = 0;
    for (const Page* page : mPages)
        total += page->mHeader.mInUse;
    return total;
}

} // namespace Kiv::Gameplay
