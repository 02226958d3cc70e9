/*
 * Checks how geometry engines turn queued items into draw records, either at once inside addDraw
 * or later in worker jobs, and which records then run. The EngineFrame fixture starts an optional
 * worker pool and then the render thread, and runFrame wraps the items in one task, submits it and
 * hands back the engine's log of numbers run. Jobs finish in no fixed order, so tests over a pool
 * sort that log before comparing it. Engines live inside the test body or an inner block, so they
 * are gone before the render thread and then the pool are shut down.
 */
#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivRasterizer/RenderSteps.h"
#include "Testing/QuadGeometryEngine.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::QuadGeometryEngine;
using Kiv::Testing::QuadItem;

namespace {

// One call of partitionPending with the ranges it must give back. Ranges are half-open: {3, 6}
// covers draws 3, 4 and 5, and the next range starts at 6.
struct PartitionCase {
    uint32_t count;
    uint32_t workers;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

TEST(EngineDispatch, PartitionsPendingDrawsIntoFixedRanges)
{
    // Each range gets count / workers draws and the last also takes the remainder: 10 over 3 gives
    // 3, 3 and then 6 to 10. With fewer draws than workers there is a single range, as for 5 over
    // 9, while 3 over 3 still splits into ranges of one. No draws give no range at all.
    const PartitionCase kCases[] = {
        {0, 9, {}},
        {5, 9, {{0, 5}}},                    // 8 pool threads: one job covers all
        {10, 3, {{0, 3}, {3, 6}, {6, 10}}},  // the last takes the rest
        {9, 3, {{0, 3}, {3, 6}, {6, 9}}},
        {3, 3, {{0, 1}, {1, 2}, {2, 3}}},
        {7, 1, {{0, 7}}},
    };
    for (const PartitionCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.count << " over " << c.workers);
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const IndexRange& range : partitionPending(c.count, c.workers))
            got.emplace_back(range.mFirst, range.mEnd);
        EXPECT_EQ(got, c.ranges);
    }
}

TEST(EngineDispatch, EnginesAnswerTheirNames)
{
    EXPECT_STREQ(kTerrainBasicEngineName, "TerrainBasicGeometryEngine");
    EXPECT_STREQ(kTerrainClipmapsEngineName, "TerrainClipmapsGeometryEngine");
    EXPECT_STREQ(kStaticMeshEngineName, "StaticMeshGeometryEngine");
    EXPECT_STREQ(kSkinnedMeshEngineName, "SkinnedMeshGeometryEngine");
}

// A state of key 42.
class KeyedState : public DrawItem {
public:
    KeyedState() : DrawItem(nullptr) {}
    // The value only has to be above 0, the key of a record without state, so that the two groups
    // separate under the sort.
    uint64_t sortKey() const override { return 42; }
};

// A pass that hands out one state to quads with a shader, and counts how
// often it is applied.
class CountingPass : public RenderPass {
public:
    CountingPass() : RenderPass(0, kNoPassIndex) {}
    DrawItem* createDrawItem(FrameArenas&, ShaderHandle* shader, uint32_t, uint32_t) override
    {
        // A null shader yields a null state, which is how a test gets records without one. All
        // other records share the address of the one member, so the pass must outlive the frame
        // that runs them.
        return shader ? &mState : nullptr;
    }
    void apply(DrawItem&) override { ++mApplied; }

    KeyedState mState;
    int mApplied = 0;
};

// Worker pool, render evaluation queue and frame, as the renderer start
// makes them.
class EngineFrame : public ::testing::Test {
protected:
    // Zero threads means no pool, and engines then build inside addDraw even if deferral was asked
    // for. The pool has to come before the render thread, and the frame pointer can only be
    // fetched after the latter is up.
    void start(uint32_t threads)
    {
        if (threads != 0) {
            ASSERT_TRUE(Kiv::Base::initDispatch(threads, 1024, nullptr));
        }
        initRenderThread(&mArenas);
        mpFrame = getRenderFrame();
    }
    // Undoes start in reverse order. The pool is shut down only if it is running, because start(0)
    // makes none. One test calls this by hand and the framework then calls it again, so it has to
    // bear a second run with nothing started in between.
    void TearDown() override
    {
        shutdownRenderThread();
        if (Kiv::Base::isDispatchEnabled())
            Kiv::Base::shutdownDispatch();
    }

    // One frame with one task over the items; answers the numbers run, in
    // the order the records ran.
    std::vector<uint32_t> runFrame(QuadGeometryEngine& engine, std::vector<QuadItem>& items, RenderPass* pass,
                                   bool sorted)
    {
        // These point into the caller's vector, so the items must not be resized until submit has
        // returned.
        std::vector<GeometryItem*> pointers;
        for (QuadItem& item : items)
            pointers.push_back(&item.mHead);
        CommandList* list = mpFrame->newCommandList(false);
        RenderFrame::addTask(*list,
                             RenderTask("quads", pointers.data(), static_cast<uint32_t>(pointers.size()), pass,
                                        nullptr, nullptr, sorted),
                             false);
        // Emptied just before the submit, so the log returned holds the records of this frame
        // alone.
        engine.mRun.clear();
        mpFrame->submit();
        return engine.mRun;
    }

    // A fixture member, so it outlives the engines that the test bodies build on it.
    FrameArenas mArenas;
    RenderFrame* mpFrame = nullptr;
};

TEST_F(EngineFrame, DeferredDrawsAreBuiltByTheWorkerJobs)
{
    // Two pool threads make three jobs. Ten draws over three are 3, 3 and 4, which is why the last
    // range checked below runs from 6 to 10.
    start(2);
    QuadGeometryEngine engine(&mArenas);
    std::vector<QuadItem> items = engine.makeItems(10);
    std::vector<uint32_t> run = runFrame(engine, items, nullptr, false);
    EXPECT_TRUE(engine.deferThisFrame());
    EXPECT_EQ(engine.mLastJobs, 3u); // 2 pool threads + 1
    const std::vector<GeometryEngine::JobRange>& ranges = engine.jobRanges();
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[2].mFirst, 6u);
    EXPECT_EQ(ranges[2].mEnd, 10u);
    // The jobs append as they finish, so only the set of numbers is fixed. A lost or doubled draw
    // would still show after the sort.
    std::sort(run.begin(), run.end());
    std::vector<uint32_t> expected(10);
    for (uint32_t i = 0; i < 10; ++i)
        expected[i] = i;
    EXPECT_EQ(run, expected);
}

TEST_F(EngineFrame, NoPendingDrawsPostNoJob)
{
    start(2);
    QuadGeometryEngine engine(&mArenas);
    std::vector<QuadItem> none;
    EXPECT_TRUE(runFrame(engine, none, nullptr, false).empty());
    EXPECT_EQ(engine.mLastJobs, 0u);
    // Even with a worker count given outright, an empty pending array must post nothing.
    EXPECT_EQ(dispatchRecorded(engine, 9), 0u);
}

TEST_F(EngineFrame, DeferralOffBuildsInsideAddDraw)
{
    start(2);
    QuadGeometryEngine engine(&mArenas, false);
    // This test drives the engine by hand, without a submitted task, so it has to begin the frame
    // itself before adding draws.
    engine.beginFrame();
    std::vector<QuadItem> items = engine.makeItems(3);
    DrawList list;
    for (QuadItem& item : items)
        engine.addDraw(nullptr, nullptr, nullptr, &item, &list);
    // Counted straight after addDraw, with no end of evaluation or frame, so these records can
    // only have been built inside the calls.
    EXPECT_EQ(list.count(), 3u);
    EXPECT_TRUE(engine.pending().empty());
    mArenas.resetHalves();
}

TEST_F(EngineFrame, ADeferralChangeTakesEffectAtTheNextFrame)
{
    start(2);
    QuadGeometryEngine engine(&mArenas);
    std::vector<QuadItem> items = engine.makeItems(4);
    DrawList list;
    // The choice between deferring and building at once is taken here and held for the whole
    // frame. If the setter took effect immediately, one frame could end up with draws of both
    // kinds.
    engine.beginFrame();
    engine.setDeferred(false); // mid-frame: this frame still defers
    engine.beginEvaluation();
    for (QuadItem& item : items)
        engine.addDraw(nullptr, nullptr, nullptr, &item, &list);
    // Four draws wait and none is in the list yet; the records must have appeared by the time the
    // frame has ended.
    EXPECT_EQ(engine.pending().size(), 4u);
    EXPECT_EQ(list.count(), 0u);
    engine.endEvaluation();
    engine.endFrame();
    EXPECT_EQ(list.count(), 4u);
    // The next frame builds inside addDraw.
    list.clear();
    // Only this second beginFrame picks up the request made in the middle of the previous frame.
    engine.beginFrame();
    EXPECT_FALSE(engine.deferThisFrame());
    engine.beginEvaluation();
    engine.addDraw(nullptr, nullptr, nullptr, &items[0], &list);
    EXPECT_EQ(list.count(), 1u);
    EXPECT_TRUE(engine.pending().empty());
    engine.endEvaluation();
    engine.endFrame();
    mArenas.resetHalves();
}

TEST_F(EngineFrame, PendingArrayGrowsInOrder)
{
    start(2);
    QuadGeometryEngine engine(&mArenas);
    engine.beginFrame();
    ASSERT_TRUE(engine.deferThisFrame());
    engine.beginEvaluation();
    // Read before the first addDraw, so the initial room is there without any draw having asked
    // for it.
    EXPECT_EQ(engine.pending().capacity(), GeometryEngine::kInitialPendingCapacity);
    // 2,049 is one more than 2,048, so the array must end with room for the next power of two,
    // 4,096.
    std::vector<QuadItem> items = engine.makeItems(2049);
    DrawList list;
    for (QuadItem& item : items)
        engine.addDraw(nullptr, nullptr, nullptr, &item, &list);
    EXPECT_EQ(engine.pending().capacity(), 4096u);
    ASSERT_EQ(engine.pending().size(), 2049u);
    // Growing must carry the earlier entries over in the order they were added, because worker
    // jobs address the draws by index range.
    for (uint32_t i = 0; i < 2049; ++i)
        ASSERT_EQ(engine.pending()[i].mpItem, &items[i]);
    EXPECT_EQ(list.count(), 0u);
    engine.endEvaluation();
    engine.endFrame();
    EXPECT_EQ(list.count(), 2049u);
    mArenas.resetHalves();
}

TEST_F(EngineFrame, RecordsWithoutPassStateSortFirstAndSkipTheState)
{
    start(2);
    QuadGeometryEngine engine(&mArenas);
    CountingPass pass;
    std::vector<QuadItem> items = engine.makeItems(6);
    ShaderHandle shader;
    // Items 0, 2 and 4 get a shader and therefore a state; 1, 3 and 5 get neither.
    for (QuadItem& item : items)
        item.mpShader = item.mNumber % 2 == 0 ? &shader : nullptr;
    std::vector<uint32_t> run = runFrame(engine, items, &pass, true);
    // Stops the test on a wrong size, since the loops below index the log up to entry 5. They
    // check parity alone and say nothing about the order among equal keys.
    ASSERT_EQ(run.size(), 6u);
    // Odd numbers have no state: key 0, before the key-42 records.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(run[i] % 2, 1u) << i;
    for (size_t i = 3; i < 6; ++i)
        EXPECT_EQ(run[i] % 2, 0u) << i;
    // The three even records share one state object, yet apply is counted three times: it runs per
    // record, not per distinct state.
    EXPECT_EQ(pass.mApplied, 3);
}

TEST_F(EngineFrame, WithoutWorkersTheFrameBuildsTheSameRecords)
{
    std::vector<std::vector<uint32_t>> results;
    for (uint32_t threads : {0u, 1u}) {
        SCOPED_TRACE(threads);
        start(threads);
        {
            // The inner block destroys the engine before the hand-made TearDown takes the render
            // thread away.
            QuadGeometryEngine engine(&mArenas);
            std::vector<QuadItem> items = engine.makeItems(100);
            results.push_back(runFrame(engine, items, nullptr, false));
            EXPECT_EQ(engine.deferThisFrame(), threads != 0);
        }
        TearDown();
    }
    // Only the pooled run is sorted. The run without workers is compared as it came, so it must
    // already read 0 to 99.
    std::sort(results[1].begin(), results[1].end());
    EXPECT_EQ(results[0], results[1]); // inline: item order
}

TEST_F(EngineFrame, UnpartitionedJobsShareTheCursor)
{
    start(3);
    QuadGeometryEngine engine(&mArenas);
    // Without fixed ranges the jobs draw their next index from one shared cursor, so which job
    // builds which item is open. Three threads give four jobs, and each of the 50 items must still
    // be built exactly once.
    engine.setPartitioned(false);
    std::vector<QuadItem> items = engine.makeItems(50);
    std::vector<uint32_t> run = runFrame(engine, items, nullptr, false);
    EXPECT_EQ(engine.mLastJobs, 4u);
    std::sort(run.begin(), run.end());
    ASSERT_EQ(run.size(), 50u);
    for (uint32_t i = 0; i < 50; ++i)
        EXPECT_EQ(run[i], i);
}

TEST(MeshRendering, MakesTheManagerAndBothEnginesOnce)
{
    FrameArenas arenas;
    SkinnedMeshGeometryEngine* skinned = createMeshRendering(&arenas, nullptr);
    ASSERT_NE(skinned, nullptr);
    // A second call must hand back the existing engine instead of making another.
    EXPECT_EQ(createMeshRendering(&arenas, nullptr), skinned);
    EXPECT_EQ(getSkinnedMeshEngine(), skinned);
    ASSERT_NE(getStaticMeshEngine(), nullptr);
    ASSERT_NE(getMeshManager(), nullptr);
    EXPECT_STREQ(getStaticMeshEngine()->getName(), "StaticMeshGeometryEngine");
    EXPECT_STREQ(skinned->getName(), "SkinnedMeshGeometryEngine");
    // This is the request, not the effect: both engines ask for deferral although no pool is
    // running here.
    EXPECT_TRUE(skinned->deferRequested());
    EXPECT_TRUE(getStaticMeshEngine()->deferRequested());
    // The getters must answer null afterwards, so that no other test finds engines tied to this
    // test's arenas.
    destroyMeshRendering();
    EXPECT_EQ(getSkinnedMeshEngine(), nullptr);
    EXPECT_EQ(getStaticMeshEngine(), nullptr);
    EXPECT_EQ(getMeshManager(), nullptr);
}

// Sixteen jobs append to one list, each record taken from the arenas.
TEST(EngineDispatchConcurrency, SixteenJobsLoseNoRecord)
{
    FrameArenas arenas;
    // The threads below call buildDraw directly, so the pending array and the dispatch take no
    // part. What is under test is taking records from the arenas and appending them to one list
    // from many threads.
    QuadGeometryEngine engine(&arenas, false);
    DrawList list;
    constexpr uint32_t kJobs = 16;
    constexpr uint32_t kPerJob = 2000;
    std::vector<QuadItem> items = engine.makeItems(kJobs * kPerJob);
    std::vector<std::thread> threads;
    for (uint32_t job = 0; job < kJobs; ++job) {
        // Each thread owns a separate stretch of items; job 3 builds 6,000 to 7,999. The job
        // number is captured by value, because the loop variable changes while the threads run.
        threads.emplace_back([&, job] {
            for (uint32_t i = 0; i < kPerJob; ++i)
                engine.buildDraw(nullptr, nullptr, nullptr, &items[job * kPerJob + i], &list);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Reliable only after the joins, when nobody appends any more. A lost append would leave fewer
    // than 32,000.
    ASSERT_EQ(list.count(), kJobs * kPerJob);
    RenderPass::runRecords(list, nullptr);
    std::sort(engine.mRun.begin(), engine.mRun.end());
    for (uint32_t i = 0; i < kJobs * kPerJob; ++i)
        ASSERT_EQ(engine.mRun[i], i);
    arenas.resetHalves();
}

TEST(EngineDispatchConcurrency, DeferredFrameOverSixteenWorkers)
{
    ASSERT_TRUE(Kiv::Base::initDispatch(16, 1024, nullptr));
    FrameArenas arenas;
    ASSERT_EQ(initRenderThread(&arenas), 1);
    {
        QuadGeometryEngine engine(&arenas);
        std::vector<QuadItem> items = engine.makeItems(4096);
        std::vector<GeometryItem*> pointers;
        for (QuadItem& item : items)
            pointers.push_back(&item.mHead);
        // The same records as a frame built inside addDraw.
        std::vector<uint32_t> atOnce;
        for (int frame = 0; frame < 4; ++frame) {
            const bool deferred = frame != 0;
            // Set before the submit, since a change made once the frame has begun would wait for
            // the next one. Frame 0 builds at once and supplies the reference; frames 1 to 3
            // defer.
            engine.setDeferred(deferred);
            CommandList* list = getRenderFrame()->newCommandList(false);
            RenderFrame::addTask(*list, RenderTask("quads", pointers.data(), 4096, nullptr, nullptr, nullptr, false),
                                 false);
            engine.mRun.clear();
            // Cleared by hand so that a count left by an earlier frame cannot satisfy the check
            // below.
            engine.mLastJobs = 0;
            getRenderFrame()->submit();
            ASSERT_EQ(engine.mRun.size(), 4096u);
            // Sixteen pool threads make 17 jobs. 4,096 / 17 is 240, so sixteen ranges hold 240
            // draws and the last holds 256.
            EXPECT_EQ(engine.mLastJobs, deferred ? 17u : 0u);
            std::sort(engine.mRun.begin(), engine.mRun.end());
            if (!deferred) {
                atOnce = engine.mRun;
            } else {
                EXPECT_EQ(engine.mRun, atOnce);
            }
        }
    }
    shutdownRenderThread();
    Kiv::Base::shutdownDispatch();
}

} // namespace

namespace {

// Four engines share one sorted task through the forward pass; each quad's
// draw item is keyed by its shader, so the run order is the keys' order.
TEST(EngineDispatchConcurrency, FourEnginesEvaluateTogetherThroughThePass)
{
    Kiv::Testing::RecordingBackend backend;
    initFrontEnd(0);
    ASSERT_TRUE(Kiv::Base::initDispatch(8, 1024, nullptr));
    FrameArenas arenas;
    ASSERT_EQ(initRenderThread(&arenas), 1);
    {
        // Two shaders whose forward programs sort 1 and 2.
        ShaderProgram programs[2];
        ShaderRecord records[2];
        ShaderHandle handles[2];
        // Shader 0 is loaded with key 1 and shader 1 with key 2, so every draw with shader 0 must
        // sort ahead of the others.
        for (uint32_t s = 0; s < 2; ++s) {
            const uint32_t key = s + 1;
            gBackendTable.mpProgramLoad(&programs[s].mProgram, reinterpret_cast<const uint8_t*>(&key), 4);
            programs[s].mbHasBackendProgram = true;
            programs[s].mStateWords[0] = 1u << 6;
            records[s].mpPrograms[0] = &programs[s];
            handles[s].mpRecord = &records[s];
        }
        std::vector<std::unique_ptr<QuadGeometryEngine>> engines;
        std::vector<std::vector<QuadItem>> items;
        std::vector<GeometryItem*> pointers;
        for (uint32_t e = 0; e < 4; ++e) {
            engines.push_back(std::make_unique<QuadGeometryEngine>(&arenas));
            items.push_back(engines.back()->makeItems(256));
        }
        // The item pointers are gathered only once all the item vectors are in place.
        for (uint32_t e = 0; e < 4; ++e) {
            for (QuadItem& item : items[e]) {
                // Adding the engine's index flips the pairing from one engine to the next: engine
                // 0 gives its even items shader 0, engine 1 its odd ones. Each engine has 128
                // items per shader, so both shaders get 512 draws mixed from all four engines.
                item.mpShader = &handles[(item.mNumber + e) % 2];
                pointers.push_back(&item.mHead);
            }
        }
        for (int frame = 0; frame < 3; ++frame) {
            CommandList* list = getRenderFrame()->newCommandList(false);
            RenderFrame::addTask(*list,
                                 RenderTask("quads", pointers.data(), uint32_t(pointers.size()), getRenderPass(0),
                                            nullptr, nullptr, true),
                                 false);
            backend.clear();
            for (auto& engine : engines)
                engine->mRun.clear();
            getRenderFrame()->submit();
            // Every record ran once, through the pass: the first 512 with
            // shader 0's program, then the rest with shader 1's.
            const std::vector<Kiv::Testing::BackendCall> used = backend.callsNamed("useProgram");
            // Four engines of 256 items make 1,024 records, and each one selects its program, even
            // when its neighbour uses the same.
            ASSERT_EQ(used.size(), 1024u);
            for (size_t i = 0; i < used.size(); ++i)
                ASSERT_EQ(used[i].mpObject, &programs[i < 512 ? 0 : 1].mProgram) << i;
            // The program calls do not tell which engine a record came from; this makes sure that
            // no engine lost draws while another doubled them.
            for (auto& engine : engines)
                EXPECT_EQ(engine->mRun.size(), 256u);
        }
        for (ShaderProgram& program : programs)
            program.mbHasBackendProgram = false;
    }
    shutdownRenderThread();
    Kiv::Base::shutdownDispatch();
    shutdownFrontEnd();
}

} // namespace
