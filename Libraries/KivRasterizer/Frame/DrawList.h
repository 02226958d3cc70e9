#pragma once
// Draw records and the draw list a render task runs. Records are made by
// geometry engines and render passes in the frame arenas and never
// destroyed one by one; the list links them under its own spin lock, so
// engine jobs append from any worker. Render passes (FrontEnd/RenderPasses.h)
// run the lists.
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
};

class DrawList {
public:
    // Links the record at the tail; its next link is cleared.
    void append(DrawRecord* record);
    // Ascending by key (signed), by a quicksort whose pivot is the middle
    // key of each range, so the order of equal keys follows from it.
    void sort();
    void clear()
    {
        mpHead = nullptr;
        mpTail = nullptr;
        mCount = 0;
    }

    DrawRecord* head() const { return mpHead; }
    uint32_t count() const { return mCount; }

private:
    SpinLock mLock;
    DrawRecord* mpHead = nullptr;
    DrawRecord* mpTail = nullptr;
    uint32_t mCount = 0;
};

} // namespace Kiv::Rasterizer
