#pragma once
// Draw records and the draw list a render task runs. Records are made by
// geometry engines and render passes in the frame arenas and never
// destroyed one by one; the list links them under its own spin lock, so
// engine jobs append from any worker. Render passes (FrontEnd/RenderPasses.h)
// run the lists.
//
// Jobs finish in any order, so each record is stamped with its origin: the
// index of the task's item that made it, then its number among that item's
// records (taken from the thread's DrawOriginScope). Before a task runs,
// restoreOrigin puts its list back in origin order, which is the order a
// frame evaluated on one thread appends in; the sort then sees the same
// input whatever thread built what.
#include "KivRasterizer/Frame/SpinLock.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class DrawItem;

class DrawRecord {
public:
    virtual ~DrawRecord() = default;
    virtual void prepare() {}
    // Issues the draw.
    virtual void execute() = 0;

    DrawItem* mpPassState = nullptr; // null: drawn without a state change
    DrawRecord* mpNext = nullptr;
    int64_t mSortKey = 0;
    uint64_t mOrigin = 0; // set by DrawList::append
};

// While one lives on a thread, the records that thread appends come from
// the task item of the given index, numbered from 0 in append order. Scopes
// nest; the inner one holds until it ends.
class DrawOriginScope {
public:
    static constexpr uint32_t kNoItem = 0xffffffffu;

    explicit DrawOriginScope(uint32_t item);
    ~DrawOriginScope();
    DrawOriginScope(const DrawOriginScope&) = delete;
    DrawOriginScope& operator=(const DrawOriginScope&) = delete;

    // The item of the thread's innermost scope, or kNoItem.
    static uint32_t currentItem();

private:
    uint32_t mSavedItem;
    uint32_t mSavedNext;
};

class DrawList {
public:
    // Links the record at the tail; its next link is cleared and its origin
    // stamped. Outside any DrawOriginScope the origin follows the list's own
    // append order, after every item's records.
    void append(DrawRecord* record);
    // Reorders the records by origin (nothing to do when they already are,
    // as on one thread). Frame thread, once every job has appended.
    void restoreOrigin();
    // Ascending by key (signed), by a quicksort whose pivot is the middle
    // key of each range, so the order of equal keys follows from it.
    void sort();
    void clear()
    {
        mpHead = nullptr;
        mpTail = nullptr;
        mCount = 0;
        mUnscoped = 0;
    }

    DrawRecord* head() const { return mpHead; }
    uint32_t count() const { return mCount; }

private:
    // Makes the records, in that order, the whole list; origins are kept.
    void relink(DrawRecord* const* records, uint32_t count);

    SpinLock mLock;
    DrawRecord* mpHead = nullptr;
    DrawRecord* mpTail = nullptr;
    uint32_t mCount = 0;
    uint32_t mUnscoped = 0; // records appended outside any scope
};

} // namespace Kiv::Rasterizer
