#pragma once
// The base of every geometry engine: a frame listener that turns the items
// of render tasks that belong to it into draw records. During evaluation it
// either builds each item at once or, when the engine defers, keeps the
// arguments and builds them later on its own worker queue; endFrame waits
// for that work, so every record exists before the frame executes.
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivRasterizer/Frame/FrameListener.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Kiv::Rasterizer {

struct FrameArenas;

// The head of every item a render task hands to the engines: the draw
// flags (bits 22-28 the draw layer, 29-31 the draw group), then the engine
// that builds the item.
struct GeometryItem {
    static constexpr uint32_t kLayerShift = 22;
    static constexpr uint32_t kLayerMask = 0x7f;
    static constexpr uint32_t kGroupShift = 29;
    static constexpr uint32_t kGroupMask = 0x7;

    uint32_t layer() const { return (mFlags >> kLayerShift) & kLayerMask; }
    uint32_t group() const { return (mFlags >> kGroupShift) & kGroupMask; }

    uint32_t mFlags = 0;
    FrameListener* mpEngine = nullptr;
};

class GeometryEngine : public FrameListener {
public:
    static constexpr uint32_t kInitialPendingCapacity = 2048;

    // The arguments of one addDraw kept for building later, with the
    // draw origin item it was made under.
    struct PendingDraw {
        RenderFrame* mpFrame;
        RenderPass* mpPass;
        RenderTask* mpTask;
        void* mpItem;
        DrawList* mpDrawList;
        uint32_t mOriginItem;
    };
    // One worker job's share of the pending draws: [mFirst, mEnd).
    struct JobRange {
        GeometryEngine* mpEngine;
        uint32_t mFirst;
        uint32_t mEnd;
    };

    // Registers as a listener; makes the unnamed concurrent queue on the
    // "Dispatch" pool when that pool runs.
    explicit GeometryEngine(FrameArenas* arenas);
    ~GeometryEngine() override;

    // Builds at once unless this frame defers; then keeps the arguments.
    void addDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList) override;
    // Latches the request for this frame; deferral needs the render
    // evaluation queue and the engine's own queue, else everything is
    // built inside addDraw (nothing would dispatch what was kept).
    void beginFrame() override;
    // When this frame deferred: waits until every posted job has run.
    void endFrame() override;
    void beginEvaluation() override { mPending.clear(); }
    void endEvaluation() override { flushPending(); }

    // Builds the draw records of one item now.
    virtual void buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList) = 0;
    virtual const char* getName() const = 0;
    // Hands the pending draws to the engine's queue.
    virtual void flushPending() = 0;

    void setDeferred(bool deferred) { mbDeferRequested = deferred; }
    bool deferRequested() const { return mbDeferRequested; }
    bool deferThisFrame() const { return mbDeferThisFrame; }
    bool partitioned() const { return mbPartitioned; }
    void setPartitioned(bool partitioned) { mbPartitioned = partitioned; }

    const std::vector<PendingDraw>& pending() const { return mPending; }
    std::vector<JobRange>& jobRanges() { return mJobRanges; }
    std::atomic<uint32_t>& jobCursor() { return mJobCursor; }
    // Null when the pool does not run.
    Kiv::Base::DispatchQueue* jobQueue() { return mJobQueue.isCreated() ? &mJobQueue : nullptr; }
    FrameArenas* arenas() const { return mpArenas; }

private:
    std::atomic<uint32_t> mJobCursor{0};
    std::vector<JobRange> mJobRanges;
    Kiv::Base::DispatchQueue mJobQueue;
    std::vector<PendingDraw> mPending;
    bool mbDeferRequested = false;
    bool mbDeferThisFrame = false;
    bool mbPartitioned = true;
    FrameArenas* mpArenas;
};

} // namespace Kiv::Rasterizer
