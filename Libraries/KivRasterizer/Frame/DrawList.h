#pragma once
// Draw records and the draw list a render task runs. Records are made by
// geometry engines in the frame arenas and never destroyed one by one; the
// list links them under its own spin lock, so engine jobs append from any
// worker.
#include "KivRasterizer/Frame/SpinLock.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class RenderPass;

// What a render pass uses for one material: the state it applies before a
// record's draw, and the key the record sorts by.
struct DrawItem {
    int64_t mSortKey = 0;
};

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
    // Ascending by key (signed); records with equal keys keep no fixed order.
    void sort();
    // prepare, the pass's state when the record has one, execute; answers
    // the number of records run.
    uint32_t run(RenderPass* pass);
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

// The front end's render pass, as far as draw lists use it: it chooses the
// state a material draws with and applies it before a record's draw.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    // The state for the material on the layer and group, or null when this
    // pass does not draw it.
    virtual DrawItem* select(const void* material, uint32_t layer, uint32_t group)
    {
        (void)material;
        (void)layer;
        (void)group;
        return nullptr;
    }
    virtual void apply(DrawItem& item) { (void)item; }
};

} // namespace Kiv::Rasterizer
