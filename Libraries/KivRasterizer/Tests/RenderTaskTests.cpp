/*
 * Runs draw lists, target tasks, cameras and render tasks against a recording backend and compares
 * what it recorded with the expected calls. The fixture starts the front end before a test and
 * afterwards shuts it down and resets the arenas that hold the clones. Tests that inspect backend
 * calls clear the recording just before the step they check, so positions and counts in the call
 * list belong to that step. The camera tests also read the global shader parameters, which the
 * camera and the render task share.
 */
#include "KivBase/Math/Frustum.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Testing::BackendCall;

// A record that writes its number into a run log when drawn.
class NumberedRecord : public DrawRecord {
public:
    NumberedRecord(std::vector<int>* log, int number, int64_t key) : mpLog(log), mNumber(number) { mSortKey = key; }
    void execute() override { mpLog->push_back(mNumber); }

    // Not owned: the log must outlive the record, because drawing writes through this pointer.
    std::vector<int>* mpLog;
    int mNumber;
};

class RenderTaskTest : public ::testing::Test {
protected:
    void SetUp() override { initFrontEnd(0); }
    void TearDown() override
    {
        shutdownFrontEnd();
        mArenas.resetHalves();
    }

    // A task over records with the keys, prepared and executed.
    std::vector<int> runKeys(const std::vector<int64_t>& keys, bool sorted)
    {
        // Holds append positions in the order drawn, not keys. Sorted keys {3, 1, 2} give {1, 2,
        // 0}.
        std::vector<int> log;
        RenderTask task("keys", nullptr, 0, nullptr, nullptr, nullptr, sorted);
        std::vector<NumberedRecord> records;
        // The draw list is given the addresses of the vector's elements. Without the reserve,
        // growth would move the earlier records and leave the list with dangling pointers.
        records.reserve(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            records.emplace_back(&log, int(i), keys[i]);
            task.drawList().append(&records.back());
        }
        task.prepare();
        task.execute();
        // Must hold for an empty list too, where the count is 0.
        EXPECT_EQ(task.lastRunCount(), keys.size());
        return log;
    }

    Kiv::Testing::RecordingBackend mBackend;
    FrameArenas mArenas;
};

TEST_F(RenderTaskTest, DrawListOrders)
{
    struct Case {
        const char* name;
        std::vector<int64_t> keys;
        bool sorted;
        std::vector<int> expected;
    };
    // Expected values are append positions. Keys {1, -5, 0} give {1, 2, 0} when compared as
    // signed; an unsigned compare would put -5 last and give {2, 0, 1}. For the seven records a
    // stable sort would give {3, 6, 1, 4, 0, 2, 5}, so replacing the sort algorithm fails that
    // case even if the keys come out ascending.
    const Case cases[] = {
        {"unsorted keeps append order", {3, 1, 2}, false, {0, 1, 2}},
        {"sorted ascending", {3, 1, 2}, true, {1, 2, 0}},
        {"signed keys", {1, -5, 0}, true, {1, 2, 0}},
        // The middle-pivot quicksort reverses these equal keys.
        {"seven records with equal keys", {5, 3, 5, 1, 3, 5, 2}, true, {3, 6, 4, 1, 5, 2, 0}},
        {"one record", {9}, true, {0}},
        {"none", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runKeys(c.keys, c.sorted), c.expected);
    }
}

TEST_F(RenderTaskTest, PassTargetsAndClears)
{
    // A height of 0 yields a ratio of 1 instead of a division by zero; 320 by 160 then gives 2.
    PassTarget target(0, 0, 320, 0);
    EXPECT_EQ(target.getAspectRatio(), 1.0f);
    target.setSize(320, 160);
    EXPECT_EQ(target.getAspectRatio(), 2.0f);
    // The scissor is separate from the viewport: the viewport keeps its width of 320 while the
    // scissor takes the new values.
    target.setScissor(1, 2, 3, 4);
    EXPECT_EQ(target.mViewport[2], 320);
    EXPECT_EQ(target.mScissor[3], 4);
    // The same word is expected again below, in the setRenderState call that begin() makes.
    EXPECT_EQ(target.mStateWords[0], 0x0000080800001cffull);

    struct Case {
        const char* name;
        void (*set)(TargetTask& task);
        uint32_t colourLoad;
        uint32_t depthLoad;
        uint32_t stencilLoad;
        uint32_t stencilValue;
    };
    const Case cases[] = {
        {"nothing", [](TargetTask&) {}, 0, 0, 0, 0},
        {"colour", [](TargetTask& t) { t.setClearColor(0.5f, 0, 0, 1); }, 1, 0, 0, 0},
        {"depth", [](TargetTask& t) { t.setClearDepth(1.0f); }, 0, 1, 0, 0},
        {"stencil 7", [](TargetTask& t) { t.setClearStencil(7); }, 0, 0, 1, 7},
        {"stencil -1 clears none", [](TargetTask& t) { t.setClearStencil(-1); }, 0, 0, 0, 0},
        {"stencil keeps the colour and depth bits",
         [](TargetTask& t) {
             t.setClearColor(0, 0, 0, 0);
             t.setClearDepth(0.25f);
             t.setClearStencil(3);
         },
         1, 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh task for each case, so a clear set by one case cannot leak into the next; the
        // target is shared.
        ClearTask task("clear", &target, nullptr);
        // Binary 101: bit 0 marks colour 0 for discard and bit 1 leaves colour 1 alone.
        task.setDiscardMask(0x5);
        c.set(task);
        mBackend.clear();
        task.begin();
        const PassDescription& pass = mBackend.lastPass();
        EXPECT_EQ(pass.mColor[0].mLoad, c.colourLoad);
        // One clear colour setting reaches colour 5 as well as colour 0.
        EXPECT_EQ(pass.mColor[5].mLoad, c.colourLoad);
        EXPECT_EQ(pass.mColor[0].mDiscard, 1u);
        EXPECT_EQ(pass.mColor[1].mDiscard, 0u);
        EXPECT_EQ(pass.mDepthLoad, c.depthLoad);
        EXPECT_EQ(pass.mStencilLoad, c.stencilLoad);
        EXPECT_EQ(pass.mStencilClear, c.stencilValue);
        // Viewport, scissor, pass, state, in that order.
        ASSERT_GE(mBackend.calls().size(), 4u);
        EXPECT_EQ(mBackend.calls()[0].mName, "setViewport");
        EXPECT_EQ(mBackend.calls()[1].mName, "setScissor");
        EXPECT_EQ(mBackend.calls()[2].mName, "beginPass");
        EXPECT_EQ(mBackend.calls()[3], (BackendCall{"setRenderState", 0, {}, nullptr, {0x80800001cffull, 0}}));
        // The clear task draws its colour whatever the pass cleared.
        mBackend.clear();
        // execute() and end() add exactly one call each, even in the case where no clear was set.
        task.execute();
        task.end();
        ASSERT_EQ(mBackend.calls().size(), 2u);
        EXPECT_EQ(mBackend.calls()[0].mName, "clear");
        EXPECT_EQ(mBackend.calls()[0].mSlot, 0xffffffffu);
        // Stays -1 even in the cases that set stencil 7 or 3, so the task's stencil value does not
        // reach this draw.
        EXPECT_EQ(mBackend.calls()[0].mValues.back(), -1.0f);
        EXPECT_EQ(mBackend.calls()[1].mName, "endPass");
    }
    // The stored value stays -1, although begin() turns it into a stencil load and value of 0.
    TargetTask stencil("s", nullptr, nullptr);
    stencil.setClearStencil(-1);
    EXPECT_EQ(stencil.clearStencilValue(), -1);
}

// Returns true just when data arrives, so the result of apply() shows whether the camera still
// holds its callback data.
bool answerTrue(RenderCamera*, void* data) { return data != nullptr; }

TEST_F(RenderTaskTest, CameraApply)
{
    GlobalShaderParams* globals = getGlobalShaderParams();
    // Saved so that the camera without a frustum can be shown to leave the value alone.
    const float near0 = *globals->floatPointer("Camera.Near", 0);

    RenderCamera plain;
    plain.mView[3] = 7.0f;
    mBackend.clear();
    // False because no callback is set. The three matrices are still sent, and they are the whole
    // output.
    EXPECT_FALSE(plain.apply());
    const std::vector<BackendCall> matrices = mBackend.callsNamed("setMatrix");
    ASSERT_EQ(matrices.size(), 3u);
    EXPECT_EQ(matrices[0].mSlot, 0u);
    EXPECT_EQ(matrices[0].mValues[0], 1.0f);
    EXPECT_EQ(matrices[1].mSlot, 1u);
    EXPECT_EQ(matrices[1].mValues[3], 7.0f);
    EXPECT_EQ(matrices[2].mSlot, 2u);
    EXPECT_EQ(mBackend.calls().size(), 3u);
    EXPECT_EQ(*globals->floatPointer("Camera.Near", 0), near0);

    Kiv::Math::Frustum frustum;
    // After init() the frustum counts as not built and has an aspect of -1, until setPerspective
    // fills it.
    frustum.init();
    EXPECT_EQ(frustum.mProjection, Kiv::Math::Frustum::kNotBuilt);
    EXPECT_EQ(frustum.mAspect, -1.0f);
    frustum.setPerspective({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.5f, 80.0f, 1.5f, 60.0f);
    RenderCamera viewing;
    viewing.mpFrustum = &frustum;
    int data = 1;
    viewing.setRenderCallbackWithData(&answerTrue, &data, sizeof data);
    // With a frustum attached, apply() also writes its near and far distances to the global
    // parameters.
    EXPECT_TRUE(viewing.apply());
    EXPECT_EQ(*globals->floatPointer("Camera.Near", 0), 0.5f);
    EXPECT_EQ(*globals->floatPointer("Camera.Far", 0), 80.0f);
    viewing.setRenderCallback(&answerTrue);
    EXPECT_FALSE(viewing.apply()); // the data went with the callback change

    // A clone owns copies of the frustum and the callback data.
    viewing.setRenderCallbackWithData(&answerTrue, &data, sizeof data);
    RenderCamera* copy = viewing.clone(mArenas);
    EXPECT_NE(copy->mpFrustum, &frustum);
    EXPECT_EQ(copy->mpFrustum->mFar, 80.0f);
    EXPECT_NE(copy->mpCallbackData, &data);
    EXPECT_EQ(*static_cast<int*>(copy->mpCallbackData), 1);
}

TEST_F(RenderTaskTest, BeginAppliesTheViewAndRepublishesChangedGlobals)
{
    Kiv::Math::Frustum frustum;
    frustum.setPerspective({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 2.0f, 50.0f, 1.0f, 60.0f);
    RenderCamera camera;
    camera.mpFrustum = &frustum;
    PassTarget target(0, 0, 8, 8);
    RenderTask task("view", nullptr, 0, getRenderPass(0), &target, &camera, false);
    // Static because the hook is a plain function pointer, which a lambda capturing a local could
    // not convert to.
    static int sHooked = 0;
    task.mpBeginHook = [](TargetTask*) { ++sHooked; };
    // Cloned as the frame keeps it: target and view copied too.
    auto* clone = static_cast<RenderTask*>(task.clone(mArenas));
    EXPECT_NE(clone->mpTarget, &target);
    EXPECT_NE(clone->mpView, &camera);
    EXPECT_EQ(clone->getFrustum()->mNear, 2.0f);
    // Cleared first, so that a block sent by begin() must come from the camera writing near 2 and
    // far 50. begin() then sends the block once and leaves the flag clear. The second begin()
    // writes the same values, which do not raise the flag again.
    setGlobalShaderParamsDirty(false);
    mBackend.clear();
    clone->begin();
    // The hook ran through the clone, so cloning copies the hook pointer too.
    EXPECT_EQ(sHooked, 1);
    const std::vector<BackendCall> blocks = mBackend.callsNamed("setPassBlock");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].mSlot, 544u);
    EXPECT_FALSE(isGlobalShaderParamsDirty());
    // Unchanged values are not sent again.
    mBackend.clear();
    clone->begin();
    EXPECT_TRUE(mBackend.callsNamed("setPassBlock").empty());
}

} // namespace
