#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "KivRasterizer/RenderSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Kiv::Rasterizer;

namespace {

// Every draw item of the pass sorts with the same key, as two coplanar
// draws of one material at one depth do.
class EqualKeyState : public DrawItem {
public:
    EqualKeyState() : DrawItem(nullptr) {}
    uint64_t sortKey() const override { return 7; }
};

class EqualKeyPass : public RenderPass {
public:
    EqualKeyPass() : RenderPass(0, kNoPassIndex) {}
    DrawItem* createDrawItem(FrameArenas&, ShaderHandle*, uint32_t, uint32_t) override { return &mState; }
    void apply(DrawItem&) override {}

    EqualKeyState mState;
};

struct NumberedItem {
    GeometryItem mHead;
    uint32_t mNumber = 0;
};

// The log of every record run, across engines, in run order.
struct RunLog {
    std::mutex mLock;
    std::vector<uint32_t> mNumbers;
    void add(uint32_t number)
    {
        std::lock_guard<std::mutex> hold(mLock);
        mNumbers.push_back(number);
    }
};

// An engine that makes two records per item (numbers 2n and 2n + 1), each
// after a short spin that differs by item, so worker jobs finish in an
// order of their own.
class TwoRecordEngine : public GeometryEngine {
public:
    class Record : public DrawRecord {
    public:
        Record(RunLog* log, uint32_t number) : mpLog(log), mNumber(number) {}
        void execute() override { mpLog->add(mNumber); }
        RunLog* mpLog;
        uint32_t mNumber;
    };

    TwoRecordEngine(FrameArenas* arenas, RunLog* log, bool deferred, bool partitioned)
        : GeometryEngine(arenas), mpLog(log)
    {
        setDeferred(deferred);
        setPartitioned(partitioned);
    }
    void buildDraw(RenderFrame*, RenderPass* pass, RenderTask*, void* item, DrawList* drawList) override
    {
        const auto* numbered = static_cast<const NumberedItem*>(item);
        volatile uint32_t spin = 0;
        for (uint32_t i = 0; i < (numbered->mNumber * 7919u) % 200u; ++i)
            spin = spin + i;
        for (uint32_t half = 0; half < 2; ++half) {
            DrawItem* state = pass ? pass->createDrawItem(*arenas(), nullptr, 0, 0) : nullptr;
            allocateDrawRecord<Record>(*arenas(), state, *drawList, mpLog, numbered->mNumber * 2 + half);
        }
    }
    const char* getName() const override { return "TwoRecordEngine"; }
    void flushPending() override { dispatchRecorded(*this); }

    RunLog* mpLog;
};

constexpr uint32_t kEngines = 3;
constexpr uint32_t kItems = 600;

// One sorted task of equal keys and one unsorted task over the same items,
// the items taken in turn from three engines: one building inside addDraw,
// one deferred over fixed ranges, one deferred over the shared cursor.
// Answers the run order of the given number of frames.
std::vector<std::vector<uint32_t>> runFrames(uint32_t threads, int frames)
{
    if (threads != 0) {
        EXPECT_TRUE(Kiv::Base::initDispatch(threads, 1024, nullptr));
    }
    FrameArenas arenas;
    initRenderThread(&arenas);
    std::vector<std::vector<uint32_t>> runs;
    {
        RunLog log;
        EqualKeyPass pass;
        std::vector<std::unique_ptr<TwoRecordEngine>> engines;
        engines.push_back(std::make_unique<TwoRecordEngine>(&arenas, &log, false, true));
        engines.push_back(std::make_unique<TwoRecordEngine>(&arenas, &log, true, true));
        engines.push_back(std::make_unique<TwoRecordEngine>(&arenas, &log, true, false));
        std::vector<NumberedItem> items(kItems);
        std::vector<GeometryItem*> pointers;
        for (uint32_t i = 0; i < kItems; ++i) {
            items[i].mHead.mpEngine = engines[i % kEngines].get();
            items[i].mNumber = i;
            pointers.push_back(&items[i].mHead);
        }
        for (int frame = 0; frame < frames; ++frame) {
            CommandList* list = getRenderFrame()->newCommandList(false);
            RenderFrame::addTask(*list, RenderTask("sorted", pointers.data(), kItems, &pass, nullptr, nullptr, true),
                                 false);
            RenderFrame::addTask(*list,
                                 RenderTask("unsorted", pointers.data(), kItems, &pass, nullptr, nullptr, false), false);
            log.mNumbers.clear();
            getRenderFrame()->submit();
            runs.push_back(log.mNumbers);
        }
    }
    shutdownRenderThread();
    if (Kiv::Base::isDispatchEnabled())
        Kiv::Base::shutdownDispatch();
    return runs;
}

// Equal keys keep one order whichever worker job finishes first: every
// frame over eight workers runs its records in the order of a frame built
// on one thread.
TEST(DrawOrderConcurrency, EqualKeysKeepTheSingleThreadedOrderOverEightWorkers)
{
    const std::vector<std::vector<uint32_t>> single = runFrames(0, 1);
    ASSERT_EQ(single.size(), 1u);
    const std::vector<uint32_t>& expected = single[0];
    ASSERT_EQ(expected.size(), 2u * 2u * kItems);
    // The unsorted task runs in item order, each item's records in the
    // order it made them.
    for (uint32_t i = 0; i < 2 * kItems; ++i)
        ASSERT_EQ(expected[2 * kItems + i], i) << i;

    const std::vector<std::vector<uint32_t>> threaded = runFrames(8, 60);
    for (size_t frame = 0; frame < threaded.size(); ++frame)
        ASSERT_EQ(threaded[frame], expected) << "frame " << frame;
}

// Records appended outside a task's evaluation keep their append order,
// and sorting by key is unchanged by the order's stamp.
TEST(DrawOrder, ListsFilledDirectlyKeepAppendOrderUnderTheSort)
{
    FrameArenas arenas;
    RunLog log;
    DrawList list;
    const int64_t keys[] = {3, 1, 3, 2, 1, 3};
    for (uint32_t i = 0; i < 6; ++i) {
        auto* record = arenas.make<TwoRecordEngine::Record>(&log, i);
        record->mSortKey = keys[i];
        list.append(record);
    }
    list.restoreOrigin();
    std::vector<uint32_t> order;
    for (DrawRecord* record = list.head(); record; record = record->mpNext)
        order.push_back(static_cast<TwoRecordEngine::Record*>(record)->mNumber);
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    list.sort();
    std::vector<int64_t> sortedKeys;
    for (DrawRecord* record = list.head(); record; record = record->mpNext)
        sortedKeys.push_back(record->mSortKey);
    EXPECT_EQ(sortedKeys, (std::vector<int64_t>{1, 1, 2, 3, 3, 3}));
    EXPECT_EQ(list.count(), 6u);
    arenas.resetHalves();
}

} // namespace
