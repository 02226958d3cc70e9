#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "KivRasterizer/Geometry/SkinnedMeshGeometryEngine.h"
#include "KivRasterizer/Geometry/StaticMeshGeometryEngine.h"
#include "KivRasterizer/RenderSteps.h"
#include "Testing/MeshEngineFixture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <map>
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

// The mesh engines' own records, every key equal: static meshes of two
// parts and skinned ones sharing four poses, in turn, one sorted task. The
// list the task runs names the sub-meshes in one order every frame over
// eight workers, the order of a frame evaluated on one thread.
std::vector<std::vector<uint32_t>> meshListOrders(uint32_t threads, int frames)
{
    using Kiv::Testing::MeshFixture;
    constexpr uint32_t kSources = 240;
    if (threads != 0) {
        EXPECT_TRUE(Kiv::Base::initDispatch(threads, 1024, nullptr));
    }
    Kiv::Testing::RecordingBackend backend;
    FrameArenas arenas;
    initRenderThread(&arenas);
    std::vector<std::vector<uint32_t>> orders;
    {
        StaticMeshGeometryEngine staticEngine(&arenas, nullptr);
        SkinnedMeshGeometryEngine skinnedEngine(&arenas, nullptr, false);
        Kiv::Testing::SelectingPass pass;
        Kiv::Testing::PoseFixture bones(12);
        std::vector<AnimClipList> poses;
        for (uint32_t i = 0; i < 4; ++i)
            poses.push_back(bones.makePose());
        std::vector<std::unique_ptr<MeshFixture>> meshes;
        std::map<const SubMesh*, uint32_t> ids;
        std::vector<GeometryItem*> pointers;
        for (uint32_t i = 0; i < kSources; ++i) {
            meshes.push_back(std::make_unique<MeshFixture>(2));
            MeshFixture& mesh = *meshes.back();
            GeometryEngine& engine = i % 2 ? static_cast<GeometryEngine&>(skinnedEngine) : staticEngine;
            mesh.mSource.mpEngine = &engine;
            if (i % 2) {
                mesh.mSource.mBinding.mpPose = &poses[(i / 2) % 4];
                mesh.mData.mSkinning = 2;
            }
            ids[&mesh.mSubMeshes[0]] = 2 * i;
            ids[&mesh.mSubMeshes[1]] = 2 * i + 1;
            pointers.push_back(&mesh.mSource);
        }
        for (int frame = 0; frame < frames; ++frame) {
            RenderFrame& renderFrame = *getRenderFrame();
            CommandList* list = renderFrame.newCommandList(false);
            auto* task = static_cast<RenderTask*>(RenderFrame::addTask(
                *list, RenderTask("meshes", pointers.data(), kSources, &pass, nullptr, nullptr, true), false));
            renderFrame.prepare();
            EXPECT_EQ(staticEngine.deferThisFrame(), threads != 0);
            task->prepare();
            std::vector<uint32_t> order;
            for (DrawRecord* record = task->drawList().head(); record; record = record->mpNext) {
                const SubMesh* subMesh = nullptr;
                if (auto* skinned = dynamic_cast<SkinnedMeshDrawRecord*>(record))
                    subMesh = skinned->mpSubMesh;
                else if (auto* fixed = dynamic_cast<StaticMeshDrawRecord*>(record))
                    subMesh = fixed->mpSubMesh;
                order.push_back(ids.count(subMesh) ? ids[subMesh] : ~0u);
            }
            orders.push_back(order);
            renderFrame.execute();
        }
    }
    shutdownRenderThread();
    if (Kiv::Base::isDispatchEnabled())
        Kiv::Base::shutdownDispatch();
    return orders;
}

TEST(DrawOrderConcurrency, MeshEngineRecordsKeepTheSingleThreadedOrderOverEightWorkers)
{
    const std::vector<std::vector<uint32_t>> single = meshListOrders(0, 1);
    ASSERT_EQ(single.size(), 1u);
    ASSERT_EQ(single[0].size(), 480u);
    const std::vector<std::vector<uint32_t>> threaded = meshListOrders(8, 40);
    for (size_t frame = 0; frame < threaded.size(); ++frame)
        ASSERT_EQ(threaded[frame], single[0]) << "frame " << frame;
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
