// The deferred frame's task list: each frame is recorded into a list and
// written out as one line per task (kind, pass, target, clears, discards,
// sorting, item count), then compared with the lines each case expects.
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivRasterizer/Frame/AsyncPipelineTasks.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "Testing/MeshEngineFixture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

namespace {

// Stands in for the engine that owns the geometry. A lookup answers the binding registered for an
// item, or null when there is none, and that null is what makes an item from source(false) count
// as having no mesh. Draws are ignored, because the tests compare recorded item counts and not
// draw calls.
class BindingEngine : public R::FrameListener {
public:
    void addDraw(R::RenderFrame*, R::RenderPass*, R::RenderTask*, void*, R::DrawList*) override {}
    const R::MeshBinding* meshBinding(const R::GeometryItem* item) const override
    {
        const auto found = mBindings.find(item);
        return found == mBindings.end() ? nullptr : found->second;
    }
    // Keyed by item address, so an item has to stay at the same address once it is registered
    // here.
    std::map<const R::GeometryItem*, const R::MeshBinding*> mBindings;
};

// What the scene query answers per pass kind.
struct SceneFixture {
    std::vector<R::GeometryItem*> mOpaque;
    std::vector<R::GeometryItem*> mEffects;
    std::vector<R::GeometryItem*> mReflective;
    // Nonzero: the array is filled with the first source, and the answer is
    // the capacity plus this.
    uint32_t mExtra = 0;
};

// The user data is the fixture's scene, read afresh on each call, so a test can change the scene
// between frames. Without mExtra the answer equals the number of entries written, cut off at
// capacity.
uint32_t sceneQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void*, uint32_t, void* userData)
{
    const auto& scene = *static_cast<SceneFixture*>(userData);
    // A kind that is neither opaque nor effects gets the reflective list.
    const std::vector<R::GeometryItem*>& sources =
        kind == G::kScenePassOpaque ? scene.mOpaque : kind == G::kScenePassEffects ? scene.mEffects : scene.mReflective;
    // The check for an empty list protects sources[0], and it also lets the other kinds still
    // answer zero while mExtra is set. Only capacity entries are written here, although the
    // returned count is larger.
    if (scene.mExtra && !sources.empty()) {
        for (uint32_t i = 0; i < capacity; ++i)
            out[i] = sources[0];
        return capacity + scene.mExtra;
    }
    uint32_t count = 0;
    for (; count < sources.size() && count < capacity; ++count)
        out[count] = sources[count];
    return count;
}

class DeferredFrameTests : public testing::Test {
protected:
    void SetUp() override
    {
        R::initFrontEnd(0);
        R::initGlobalShaderParams();
        ASSERT_TRUE(mOutput.create(320, 160, 1, true, 0));
        mOutputPass.setSize(320, 160);
        mOutputPass.mpTarget = mOutput.mpTarget;
        G::initViewRenderSettings(mSettings);
        mSettings.mpSceneQuery = &sceneQuery;
        // The scene is handed over by address, so changes made in a test body reach the pipeline
        // without setting this again.
        mSettings.mpQueryUserData = &mScene;
        // With the 320 wide output this gives the SSAO target width of 160 that the SSAO test
        // checks.
        mSettings.mSsaoScale = 0.5f;
        mpPipeline = std::make_unique<G::RenderPipelineDeferred>();
        mpPipeline->init(mOutput.mpTarget);

        // The pass table is filled by initFrontEnd, so this lookup has to come after it.
        const R::RenderPass* gBufferPass = R::getRenderPass(R::kRenderPassDeferredGeometry);
        ASSERT_NE(gBufferPass, nullptr);
        // The address is made up and only serves to be non-null, giving the mesh a program for the
        // G-buffer pass. Nothing may dereference it, so the recorded draws cannot be run for real.
        mMesh.mRecord.mpPrograms[gBufferPass->primary()] = reinterpret_cast<R::ShaderProgram*>(uintptr_t(0x100));
    }
    void TearDown() override
    {
        // Teardown runs opposite to SetUp: the pipeline lets go of its targets while the output
        // and the front end it was built on still exist.
        mpPipeline->release();
        mpPipeline.reset();
        mMesh.mBinding.clear();
        mOutput.destroy();
        R::releaseGlobalShaderParams();
        R::shutdownFrontEnd();
    }

    // A source drawn into the G-buffer, or one that has no mesh.
    R::GeometryItem* source(bool gBuffer)
    {
        // The fixture owns the items until it is destroyed. Holding them through unique_ptr keeps
        // their addresses stable when the vector grows, which the scene lists and the binding map
        // both depend on.
        mItems.push_back(std::make_unique<R::GeometryItem>());
        R::GeometryItem* item = mItems.back().get();
        item->mpEngine = &mEngine;
        if (gBuffer)
            mEngine.mBindings[item] = &mMesh.mBinding;
        return item;
    }

    // Targets are told apart by address against what the pipeline holds at the time of the call,
    // so a name is only meaningful while those targets are alive. The first match wins.
    std::string targetName(const R::RenderTarget* target) const
    {
        if (target == mOutput.mpTarget)
            return "output";
        if (target == &mpPipeline->mGBuffer.mTarget)
            return "gbuffer";
        if (target == mpPipeline->mAaTarget.mpTarget)
            return "aa";
        if (target == mpPipeline->mHalfDepthTargets[0].mpTarget)
            return "halfA";
        if (target == mpPipeline->mHalfDepthTargets[1].mpTarget)
            return "halfB";
        if (target == mpPipeline->mReflectionTargets.mFirst.mpTarget)
            return "reflect";
        if (target == mpPipeline->mReflectionTargets.mSecond.mpTarget)
            return "reflectHalf";
        if (target == mpPipeline->mSsaoTargets.mFirst.mpTarget)
            return "ssao";
        if (target == mpPipeline->mSsaoTargets.mSecond.mpTarget)
            return "ssaoBlur";
        // Both halves of the pair share one name, so the expected lines do not show which of them
        // was written.
        if (target == mpPipeline->mSsaoTargets.mPair.mFirst.mpTarget ||
            target == mpPipeline->mSsaoTargets.mPair.mSecond.mpTarget)
            return "ssaoPair";
        return target ? "other" : "null";
    }

    // Turns a pass pointer back into its number in the pass table, which is the number after
    // "pass" in the expected lines. A pass outside the table shows up as -1.
    static int passIndex(const R::RenderPass* pass)
    {
        for (uint32_t i = 0; i < R::kRenderPassCount; ++i) {
            if (R::getRenderPass(i) == pass)
                return int(i);
        }
        return -1;
    }

    // The first cast that succeeds decides the line, so a task type that derives from another one
    // tested here has to be tested before its base.
    std::string describe(R::RenderCommand* command) const
    {
        std::ostringstream line;
        // Shared by pass and clear tasks. Clears, discards and the mask are written only when set,
        // so their absence is also compared: the "pass 5" lines carry no colour or depth because
        // that pass must not wipe what pass 4 wrote.
        const auto clears = [&](const R::TargetTask& task) {
            line << " target=" << targetName(task.mpTarget ? task.mpTarget->mpTarget : nullptr);
            if (task.mClearFlags & R::TargetTask::kClearColor) {
                line << " colour=" << task.mClearColor[0] << "," << task.mClearColor[1] << "," << task.mClearColor[2]
                     << "," << task.mClearColor[3];
            }
            if (task.mClearFlags & R::TargetTask::kClearDepth)
                line << " depth=" << task.mClearDepth;
            if (task.mClearFlags & R::TargetTask::kClearStencil)
                line << " stencil=" << task.clearStencilValue();
            if (task.mDepthDiscard)
                line << " discardDepth";
            if (task.mDiscardMask)
                line << " mask=" << task.mDiscardMask;
        };
        if (dynamic_cast<G::EnvironmentColourTask*>(command)) {
            line << "environment";
        } else if (auto* push = dynamic_cast<R::PushAsyncPipelineCreationTask*>(command)) {
            line << "push " << int(push->mFlag);
        } else if (dynamic_cast<R::PopAsyncPipelineCreationTask*>(command)) {
            line << "pop";
        } else if (auto* task = dynamic_cast<R::RenderTask*>(command)) {
            line << "pass " << passIndex(task->pass());
            clears(*task);
            line << (task->sorted() ? " sorted" : "") << " items=" << task->itemCount();
        } else if (auto* clear = dynamic_cast<R::ClearTask*>(command)) {
            line << "clear";
            clears(*clear);
        } else if (auto* pass = dynamic_cast<R::FullscreenPassTask*>(command)) {
            line << "program " << pass->mProgram << " target=" << targetName(pass->mpTarget);
            if (pass->mDiscardDepth)
                line << " discardDepth";
        } else if (dynamic_cast<G::RecreateSsaoTargetsTask*>(command)) {
            line << "recreate ssao";
        } else if (dynamic_cast<G::RecreateReflectionTargetsTask*>(command)) {
            line << "recreate reflections";
        } else if (dynamic_cast<G::RecreateAaTargetTask*>(command)) {
            line << "recreate aa";
        } else if (dynamic_cast<G::RecreateHalfDepthTargetsTask*>(command)) {
            line << "recreate halfdepth";
        } else {
            // An unexpected kind of task still produces a line, so it fails the comparison instead
            // of going unnoticed.
            line << "unknown";
        }
        return line.str();
    }

    // One frame: its lines; the re-create tasks are run, as the render
    // thread would, so the next frame finds the targets.
    std::vector<std::string> frame()
    {
        // Each call records into a new list, so the lines of one frame never include those of an
        // earlier one.
        R::CommandList* list = mFrame.newCommandList(false);
        R::RenderCamera camera;
        mpPipeline->render(*list, mSettings, mOutputPass, camera, nullptr, 0.5f);
        std::vector<std::string> lines;
        for (R::RenderCommand* c = list->children().mpHead; c; c = c->next()) {
            lines.push_back(describe(c));
            // The prefix chooses what gets executed, so the text describe() writes for these tasks
            // has to keep starting with it. The other commands are only described, never run.
            if (lines.back().starts_with("recreate"))
                c->execute();
        }
        return lines;
    }

    Kiv::Testing::RecordingBackend mBackend;
    R::FrameArenas mArenas;
    R::FrameResultCache mCache;
    // The frame keeps pointers to the arenas and the cache, so both are declared before it and
    // outlive it.
    R::RenderFrame mFrame{&mArenas, &mCache, nullptr};
    R::OffscreenTarget mOutput;
    R::PassTarget mOutputPass;
    G::ViewRenderSettings mSettings;
    SceneFixture mScene;
    std::unique_ptr<G::RenderPipelineDeferred> mpPipeline;
    BindingEngine mEngine;
    std::vector<std::unique_ptr<R::GeometryItem>> mItems;
    Kiv::Testing::SingleSubMeshBinding mMesh;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(DeferredFrameTests, OpaquesWithOneTransparentAndOneEffect)
{
    // Two of the three opaque sources have a mesh, so passes 4 and 5 list two items and the third
    // source moves to pass 6. The effect goes to pass 0 by way of its own query.
    mScene.mOpaque = {source(true), source(false), source(true)};
    mScene.mEffects = {source(false)};
    const Lines wanted = {
        "environment",
        "push 0",
        "pass 4 target=gbuffer colour=0,0,0,1 depth=1 stencil=0 mask=2 sorted items=2",
        "pass 5 target=gbuffer mask=2 sorted items=2",
        "program 67 target=output discardDepth",
        "pass 6 target=output discardDepth sorted items=1",
        "pass 0 target=output discardDepth sorted items=1",
        "pop",
    };
    EXPECT_EQ(frame(), wanted);
    // The split of the opaque list: two deferred plus one forward make up the three sources. The
    // effect is in neither count.
    EXPECT_EQ(mpPipeline->mDeferredCount, 2u);
    EXPECT_EQ(mpPipeline->mForwardCount, 1u);
}

TEST_F(DeferredFrameTests, EmptyQueriesAddNoPass)
{
    // Compared with the case before, no source is left for pass 6 and the effects query answers
    // zero, so neither pass 6 nor pass 0 is recorded.
    mScene.mOpaque = {source(true)};
    const Lines wanted = {
        "environment",
        "push 0",
        "pass 4 target=gbuffer colour=0,0,0,1 depth=1 stencil=0 mask=2 sorted items=1",
        "pass 5 target=gbuffer mask=2 sorted items=1",
        "program 67 target=output discardDepth",
        "pop",
    };
    EXPECT_EQ(frame(), wanted);
}

// With nothing for the G-buffer, passes 4 and 5 and program 67 drop out and a clear task comes
// first. The first pass on the output then carries clear values of its own, with alpha 1 where the
// clear task has 0. That is pass 6 if there are forward sources, otherwise pass 0; a later pass
// does not clear again.
TEST_F(DeferredFrameTests, WithoutOpaquesTheOutputIsClearedFirst)
{
    struct Case {
        const char* name;
        uint32_t forward, effects;
        Lines wanted;
    };
    const std::vector<Case> cases = {
        {"forward sources",
         1,
         1,
         {"environment", "push 0", "clear target=output colour=0,0,0,0 depth=1",
          "pass 6 target=output colour=0,0,0,1 depth=1 discardDepth sorted items=1",
          "pass 0 target=output discardDepth sorted items=1", "pop"}},
        {"effects only",
         0,
         2,
         {"environment", "push 0", "clear target=output colour=0,0,0,0 depth=1",
          "pass 0 target=output colour=0,0,0,1 depth=1 discardDepth sorted items=2", "pop"}},
        {"nothing", 0, 0, {"environment", "push 0", "clear target=output colour=0,0,0,0 depth=1", "pop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture and its pipeline live on through the loop, so the lists are emptied or a
        // case would also draw the sources of the one before.
        mScene.mOpaque.clear();
        mScene.mEffects.clear();
        for (uint32_t i = 0; i < c.forward; ++i)
            mScene.mOpaque.push_back(source(false));
        for (uint32_t i = 0; i < c.effects; ++i)
            mScene.mEffects.push_back(source(false));
        EXPECT_EQ(frame(), c.wanted);
    }
}

// The first frame skips SSAO and re-creates its targets; the next runs it,
// keeping normal_specPower and the output's depth for it.
TEST_F(DeferredFrameTests, SsaoRunsFromTheSecondFrame)
{
    mScene.mOpaque = {source(true)};
    mSettings.mSsao = 1;
    mSettings.mAsyncPipelineCompile = 1;
    // Both frames share this head. The mask and discardDepth are already gone in the first frame,
    // before SSAO has run, so they follow the setting and not the existence of the targets. "push
    // 1" reflects mAsyncPipelineCompile.
    const Lines head = {
        "environment",
        "push 1",
        "pass 4 target=gbuffer colour=0,0,0,1 depth=1 stencil=0 sorted items=1",
        "pass 5 target=gbuffer sorted items=1",
        "program 67 target=output",
    };
    Lines first = head;
    first.insert(first.end(), {"recreate halfdepth", "recreate ssao", "pop"});
    EXPECT_EQ(frame(), first);

    // This depends on the first call to frame() having executed the two re-create tasks; the SSAO
    // programs now take their place ahead of the pop.
    Lines second = head;
    second.insert(second.end(), {"program 32 target=halfA", "program 45 target=halfB", "program 37 target=ssao",
                                 "program 26 target=ssaoPair", "program 27 target=ssaoBlur",
                                 "program 3 target=output", "pop"});
    EXPECT_EQ(frame(), second);
    // Half of the 320 by 160 output: 160 wide for SSAO, 80 high for the half depth.
    EXPECT_EQ(mpPipeline->mSsaoTargets.mFirst.getWidth(), 160u);
    EXPECT_EQ(mpPipeline->mHalfDepthTargets[1].getHeight(), 80u);
}

TEST_F(DeferredFrameTests, ReflectiveSourcesDrawIntoTheReflectionTarget)
{
    mScene.mOpaque = {source(true)};
    mScene.mReflective = {source(false), source(false)};
    mSettings.mReflectiveMeshes = 1;
    // The result is dropped on purpose: this frame is there to run the re-create tasks, so that
    // the next one can draw reflections.
    frame();
    // Only halfA is filled here, while SSAO also needs halfB. As with SSAO, the mask and
    // discardDepth are absent because the G-buffer and the output's depth are still read after the
    // lighting.
    const Lines wanted = {
        "environment",
        "push 0",
        "pass 4 target=gbuffer colour=0,0,0,1 depth=1 stencil=0 sorted items=1",
        "pass 5 target=gbuffer sorted items=1",
        "program 67 target=output",
        "program 32 target=halfA",
        "pass 3 target=reflect colour=0,0,0,0 sorted items=2",
        "program 39 target=reflectHalf",
        "program 1 target=output",
        "pop",
    };
    EXPECT_EQ(frame(), wanted);
    // Not asked for: no reflective query.
    mSettings.mReflectiveMeshes = 0;
    const Lines plain = frame();
    // Index 4 follows environment, push, pass 4 and pass 5. Depth is discarded again as soon as
    // reflections are off, even though their targets still exist.
    EXPECT_EQ(plain[4], "program 67 target=output discardDepth");
}

TEST_F(DeferredFrameTests, AntiAliasingAfterTheTargetCheckAndAgainAfterAResize)
{
    mScene.mOpaque = {source(true)};
    mSettings.mAntiAliasing = 1;
    const Lines first = frame();
    // Unlike the SSAO and reflection work, anti-aliasing is recorded after the pop, so its tasks
    // are the last in the list.
    EXPECT_EQ(first.back(), "recreate aa");
    const Lines second = frame();
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(second[second.size() - 2], "program 1 target=aa");
    EXPECT_EQ(second.back(), "program 74 target=output");
    // The higher setting swaps only the final program, 74 for 73; the existing target is used
    // again.
    mSettings.mAntiAliasingHigh = 1;
    EXPECT_EQ(frame().back(), "program 73 target=output");

    // The pipeline was set up with the old output, so it is released before that output goes away.
    // Afterwards the pass needs the new target pointer, and init has to run again.
    mpPipeline->release();
    mOutput.destroy();
    ASSERT_TRUE(mOutput.create(200, 100, 1, true, 0));
    mOutputPass.mpTarget = mOutput.mpTarget;
    mpPipeline->init(mOutput.mpTarget);
    // Release dropped the anti-aliasing target, so the two-frame sequence starts over: re-create
    // first, resolve in the next frame.
    EXPECT_EQ(frame().back(), "recreate aa");
    EXPECT_EQ(frame().back(), "program 73 target=output");
    // The pass size set in SetUp is still 320 by 160, so 200 can only come from the new output
    // target.
    EXPECT_EQ(mpPipeline->mAaTarget.getWidth(), 200u);
}

// A query answering more than its capacity, an empty camera and a
// zero-size output, then release twice.
TEST_F(DeferredFrameTests, BadInputRecordsWithinBounds)
{
    mScene.mOpaque = {source(true)};
    // The query fills its 4096 slots with the same source and then answers 104096. The pipeline
    // has to cut the count back to its capacity before reading the array. Repeated sources are not
    // merged, so all 4096 land in pass 4.
    mScene.mExtra = 100000;
    const Lines lines = frame();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "pass 4 target=gbuffer colour=0,0,0,1 depth=1 stencil=0 mask=2 sorted items=4096");
    EXPECT_EQ(mpPipeline->mDeferredCount + mpPipeline->mForwardCount, G::RenderPipelineDeferred::kSceneCapacity);

    mScene.mExtra = 0;
    mpPipeline->release();
    mOutput.destroy();
    ASSERT_TRUE(mOutput.create(0, 0, 1, true, 0));
    mOutputPass.mpTarget = mOutput.mpTarget;
    mpPipeline->init(mOutput.mpTarget);
    // A zero-size output must still give a G-buffer at least one pixel wide.
    EXPECT_GE(mpPipeline->mGBuffer.mTarget.getWidth(), 1u);
    // No lines are compared here; the frame only has to be recorded without failing.
    frame();
    mpPipeline->release();
    // Releasing again must do nothing, and TearDown releases this pipeline once more after the
    // test.
    mpPipeline->release();
}

TEST_F(DeferredFrameTests, SwitchingKindsKeepsTheSamePipeline)
{
    G::RenderPipeline* current = nullptr;
    // The call stores the new pipeline in current, which the next call relies on to recognise that
    // the kind has not changed. This pipeline is separate from the fixture's own.
    G::RenderPipeline* made = G::switchRenderPipeline(current, G::RenderPipeline::kKindDeferred, mOutput.mpTarget);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->hasDeferredLighting());
    EXPECT_EQ(made->kind(), 1);
    EXPECT_EQ(G::switchRenderPipeline(current, 1, mOutput.mpTarget), made);
    // An unknown kind answers null and also resets current, so the earlier pipeline is no longer
    // used from here on.
    EXPECT_EQ(G::switchRenderPipeline(current, 7, mOutput.mpTarget), nullptr);
    EXPECT_EQ(current, nullptr);
}
