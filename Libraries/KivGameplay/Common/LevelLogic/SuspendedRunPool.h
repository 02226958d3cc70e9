#pragma once
// The records that keep suspended level-logic runs between frames: a run
// context and the link of its node's list. One pool per process hands them
// out from pages of 128; pages are taken one at a time when every page is
// full and kept until the process ends. Frame thread only.
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

struct SuspendedRun {
    LevelLogicRunContext mContext;
    SuspendedRun* mpNext;
};

class SuspendedRunPool {
public:
    static constexpr uint32_t kRecordsPerPage = 128;

    SuspendedRunPool() = default;
    ~SuspendedRunPool();
    SuspendedRunPool(const SuspendedRunPool&) = delete;
    SuspendedRunPool& operator=(const SuspendedRunPool&) = delete;

    static SuspendedRunPool& instance();

    // A record (its context as the last user left it), or null when no page
    // can be allocated.
    SuspendedRun* take();
    // Gives a record of this pool back.
    void give(SuspendedRun* record);

    uint32_t pageCount() const { return static_cast<uint32_t>(mPages.size()); }
    // Records handed out and not given back, over every page.
    uint32_t inUse() const;

private:
    struct PageHeader {
        uint32_t mFreeHead; // index of the first free record
        uint32_t mInUse;
    };
    struct Page {
        SuspendedRun mRecords[kRecordsPerPage];
        PageHeader mHeader;
    };

    Page* allocatePage();
    Page* pageOf(const SuspendedRun* record);

    std::vector<Page*> mPages;
    // The pages that still have a free record; the top one serves takes.
    std::vector<Page*> mFreePages;
    Page* mpLastPage = nullptr;
};

} // namespace Kiv::Gameplay
