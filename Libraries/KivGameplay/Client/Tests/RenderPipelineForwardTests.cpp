// The forward frame's task list: each frame is recorded into a list and
// written out as one line per task (kind, pass, target, clears, discards,
// item count), then compared with the lines each case expects.
#include "KivGameplay/Client/Rendering/RenderPipelineForward.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

namespace {

// What the scene query answers per pass kind and flags; every call is kept.
struct SceneFixture {
    std::vector<R::GeometryItem*> mSsao;      // kind 1 or 3 with flag 256
    std::vector<R::GeometryItem*> mOtherOpaque; // kind 1 with flag 512
    std::vector<R::GeometryItem*> mAllOpaque; // kind 1 or 3 without flags
    // Answers the effects kind and, as sceneQuery's starting choice, any kind that has no list of
    // its own.
    std::vector<R::GeometryItem*> mEffects;
    std::vector<R::GeometryItem*> mReflective;
    // One "kind/flags" string per query in call order, so "1/256" is kind 1 with flag 256. frame()
    // empties it first, so a test reads the queries of its last frame alone.
    std::vector<std::string> mCalls;
};

// Stands in for the game's scene: it logs the call, picks one list by kind and then by flags, and
// copies that list's pointers out. The user data must be the SceneFixture that SetUp puts in the
// settings.
uint32_t sceneQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void*, uint32_t flags, void* userData)
{
    auto& scene = *static_cast<SceneFixture*>(userData);
    scene.mCalls.push_back(std::to_string(kind) + "/" + std::to_string(flags));
    const std::vector<R::GeometryItem*>* sources = &scene.mEffects;
    if (kind == G::kScenePassReflective)
        sources = &scene.mReflective;
    else if (kind == G::kScenePassOpaque || kind == G::kScenePassOpaqueAndEffects)
        sources = flags == G::kSceneFlagSsao      ? &scene.mSsao
                  : flags == G::kSceneFlagNoSsao ? &scene.mOtherOpaque
                                                 : &scene.mAllOpaque;
    // Counting stops at the shorter of the list and the capacity, so the returned number equals
    // the entries written.
    uint32_t count = 0;
    for (; count < sources->size() && count < capacity; ++count)
        out[count] = (*sources)[count];
    return count;
}

// Holds a pipeline over a 320x160 output and a scene lit by one directional light. A test fills
// mScene and mSettings, calls frame(), and compares the returned lines and the logged queries.
class ForwardFrameTests : public testing::Test {
protected:
    // The front end, its shader parameters and the light manager come up before the output, the
    // pipeline and the light that are made on top of them.
    void SetUp() override
    {
        R::initFrontEnd(0);
        R::initGlobalShaderParams();
        R::createLightManager();
        ASSERT_TRUE(mOutput.create(320, 160, 1, true, 0));
        mOutputPass.setSize(320, 160);
        mOutputPass.mpTarget = mOutput.mpTarget;
        G::initViewRenderSettings(mSettings);
        mSettings.mpSceneQuery = &sceneQuery;
        mSettings.mpQueryUserData = &mScene;
        // Half of the 320x160 view, so the SSAO targets come out 160 wide.
        mSettings.mSsaoScale = 0.5f;
        mPipeline.init(mOutput.mpTarget);
        mpLight = R::createLight(R::kLightDirectional);
        ASSERT_NE(mpLight, nullptr);
        mpLight->mActive = 1;
        ASSERT_TRUE(R::registerLight(mpLight, 2, 1, 0));
    }
    // The pipeline lets go of its targets before the output is destroyed, and the light is
    // unregistered while the light manager still exists. The front end goes last, as it was
    // started first.
    void TearDown() override
    {
        mPipeline.release();
        removeLight();
        R::destroyLightManager();
        mOutput.destroy();
        R::releaseGlobalShaderParams();
        R::shutdownFrontEnd();
    }

    // Clears mpLight, so a test may take the light away itself and TearDown's second call then
    // does nothing.
    void removeLight()
    {
        if (!mpLight)
            return;
        R::unregisterLight(mpLight, 2);
        R::destroyLight(mpLight);
        mpLight = nullptr;
    }

    // Makes new items on each call, so no two scene lists share one. passName depends on this to
    // tell the lists apart.
    std::vector<R::GeometryItem*> sources(uint32_t count)
    {
        std::vector<R::GeometryItem*> out;
        for (uint32_t i = 0; i < count; ++i) {
            // Held by unique_ptr, so the pointers already handed out stay valid when mItems grows.
            mItems.push_back(std::make_unique<R::GeometryItem>());
            out.push_back(mItems.back().get());
        }
        return out;
    }

    // Names a target by comparing its pointer with those the pipeline holds at this moment, so the
    // answer depends on which targets have been made so far.
    std::string targetName(const R::RenderTarget* target) const
    {
        // Must come first: a managed target that is not made has a null pointer too, and would
        // otherwise match a task without a target.
        if (!target)
            return "null";
        if (target == mOutput.mpTarget)
            return "output";
        if (target == mPipeline.mHalfDepthTargets[0].mpTarget)
            return "halfA";
        if (target == mPipeline.mHalfDepthTargets[1].mpTarget)
            return "halfB";
        if (target == mPipeline.mReflectionTargets.mFirst.mpTarget)
            return "reflect";
        if (target == mPipeline.mReflectionTargets.mSecond.mpTarget)
            return "reflectHalf";
        if (target == mPipeline.mSsaoTargets.mFirst.mpTarget)
            return "ssao";
        if (target == mPipeline.mSsaoTargets.mSecond.mpTarget)
            return "ssaoBlur";
        // Both halves of the pair share one name, so the expected lines do not depend on which
        // half a program writes.
        if (target == mPipeline.mSsaoTargets.mPair.mFirst.mpTarget ||
            target == mPipeline.mSsaoTargets.mPair.mSecond.mpTarget)
            return "ssaoPair";
        return "other";
    }

    // Finds the index by scanning the pass table, because the task holds the pass pointer and not
    // its number. A pass outside the table gives -1.
    static int passIndex(const R::RenderPass* pass)
    {
        for (uint32_t i = 0; i < R::kRenderPassCount; ++i)
            if (R::getRenderPass(i) == pass)
                return int(i);
        return -1;
    }

    // Which of the scene's lists the task draws.
    std::string passName(const R::RenderTask& task) const
    {
        // Tested before the first item is read, since an empty task has none.
        if (task.itemCount() == 0)
            return "empty";
        const R::GeometryItem* first = task.items()[0];
        // The first item is enough to recognise a list, as each item belongs to one list.
        const auto holds = [first](const std::vector<R::GeometryItem*>& list) {
            return !list.empty() && list[0] == first;
        };
        // The opaques come from mSsao when the frame splits them and from mAllOpaque when it does
        // not; either way they are the main pass.
        if (holds(mScene.mSsao) || holds(mScene.mAllOpaque))
            return "main";
        if (holds(mScene.mOtherOpaque))
            return "non-SSAO";
        if (holds(mScene.mReflective))
            return "reflective";
        if (holds(mScene.mEffects))
            return "effects";
        return "other";
    }

    // Turns one command into its line by trying the known task types in turn, for example "main:
    // pass 0 target=output clear items=10".
    std::string describe(R::RenderCommand* command) const
    {
        std::ostringstream line;
        if (dynamic_cast<G::EnvironmentColourTask*>(command)) {
            line << "environment";
        } else if (auto* task = dynamic_cast<R::RenderTask*>(command)) {
            // The task keeps no name: the pass is told by its sources.
            line << passName(*task) << ": pass " << passIndex(task->pass())
                 << " target=" << targetName(task->mpTarget ? task->mpTarget->mpTarget : nullptr);
            // Just the colour bit is printed; depth and stencil clears leave no trace in the line.
            if (task->mClearFlags & R::TargetTask::kClearColor)
                line << " clear";
            if (task->mDepthDiscard)
                line << " discardDepth";
            line << " items=" << task->itemCount();
        } else if (auto* pass = dynamic_cast<R::FullscreenPassTask*>(command)) {
            line << "program " << pass->mProgram << " target=" << targetName(pass->mpTarget);
        } else if (dynamic_cast<G::RecreateSsaoTargetsTask*>(command)) {
            line << "recreate ssao";
        } else if (dynamic_cast<G::RecreateReflectionTargetsTask*>(command)) {
            line << "recreate reflections";
        } else if (dynamic_cast<G::RecreateHalfDepthTargetsTask*>(command)) {
            line << "recreate halfdepth";
        } else {
            // A task of some other type still yields a line, so it breaks the comparison instead
            // of passing unseen.
            line << "unknown";
        }
        return line.str();
    }

    // One frame with the output (or none); the re-create tasks are run, as
    // the render thread would, so the next frame finds the targets.
    std::vector<std::string> frame(bool withTarget = true)
    {
        // Without this the queries of an earlier frame would be compared as well.
        mScene.mCalls.clear();
        R::CommandList* list = mFrame.newCommandList(false);
        R::RenderCamera camera;
        // Has the view's size but is given no render target, which is how a frame without an
        // output is made.
        R::PassTarget none;
        none.setSize(320, 160);
        mPipeline.render(*list, mSettings, withTarget ? mOutputPass : none, camera, nullptr, 0.5f);
        std::vector<std::string> lines;
        for (R::RenderCommand* c = list->children().mpHead; c; c = c->next()) {
            // Each command is described before it may run, and a re-create task runs before the
            // next command is described, so later lines are named against the new targets.
            lines.push_back(describe(c));
            if (lines.back().starts_with("recreate"))
                c->execute();
        }
        return lines;
    }

    // Declared first, so it is destroyed after the members below it.
    Kiv::Testing::RecordingBackend mBackend;
    R::FrameArenas mArenas;
    R::FrameResultCache mCache;
    // Takes the addresses of the arenas and the cache, which therefore have to be declared above
    // it and outlive it.
    R::RenderFrame mFrame{&mArenas, &mCache, nullptr};
    R::OffscreenTarget mOutput;
    R::PassTarget mOutputPass;
    G::ViewRenderSettings mSettings;
    SceneFixture mScene;
    G::RenderPipelineForward mPipeline;
    R::Light* mpLight = nullptr;
    std::vector<std::unique_ptr<R::GeometryItem>> mItems;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(ForwardFrameTests, PipelineKindAndCapacities)
{
    EXPECT_EQ(mPipeline.kind(), 0);
    EXPECT_FALSE(mPipeline.hasDeferredLighting());
    EXPECT_EQ(std::size(mPipeline.mSceneItems), 4096u);
    EXPECT_EQ(std::size(mPipeline.mReflectiveItems), 256u);
    G::RenderPipeline* current = nullptr;
    // The new pipeline already knows the size of the output it was given, with no separate init
    // call.
    G::RenderPipeline* made = G::switchRenderPipeline(current, G::RenderPipeline::kKindForward, mOutput.mpTarget);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind(), 0);
    EXPECT_EQ(made->mViewWidth, 320u);
    // A kind the switch does not know gives no pipeline.
    EXPECT_EQ(G::switchRenderPipeline(current, 7, mOutput.mpTarget), nullptr);
}

// With both stages off the frame makes a single query of kind 3. The fixture answers that kind
// from mAllOpaque, so three items are drawn and the two in mEffects never appear. The one pass is
// first and last at once, hence both the clear and the depth discard.
TEST_F(ForwardFrameTests, WithoutSsaoAndReflectionsOnePassDrawsEverything)
{
    mScene.mAllOpaque = sources(3);
    mScene.mEffects = sources(2);
    const Lines wanted = {"environment", "main: pass 0 target=output clear discardDepth items=3"};
    EXPECT_EQ(frame(), wanted);
    EXPECT_EQ(mScene.mCalls, (Lines{"3/0"}));
}

TEST_F(ForwardFrameTests, SsaoSplitsTheOpaques)
{
    // Splits the opaque query in two by flag. mOtherOpaque stays empty here, so its query is
    // logged but adds no pass.
    mSettings.mSsao = 1;
    mScene.mSsao = sources(10);
    mScene.mEffects = sources(1);
    // The first frame makes the half-resolution and SSAO targets.
    const Lines first = {"environment",
                         "main: pass 0 target=output clear items=10",
                         "recreate halfdepth",
                         "recreate ssao",
                         "effects: pass 0 target=output discardDepth items=1"};
    // The stage is skipped in the frame that makes its targets. The main pass does not discard the
    // depth, which is left to the last pass.
    EXPECT_EQ(frame(), first);
    EXPECT_EQ(mScene.mCalls, (Lines{"1/256", "1/512", "2/0"}));
    // With the targets in place the SSAO programs run between the main pass and the effects, and
    // program 3 writes to the output before the effects are drawn over it.
    const Lines second = {"environment",
                          "main: pass 0 target=output clear items=10",
                          "program 32 target=halfA",
                          "program 45 target=halfB",
                          "program 37 target=ssao",
                          "program 26 target=ssaoPair",
                          "program 27 target=ssaoBlur",
                          "program 3 target=output",
                          "effects: pass 0 target=output discardDepth items=1"};
    EXPECT_EQ(frame(), second);
    // 320 times the scale of 0.5.
    EXPECT_EQ(mPipeline.mSsaoTargets.mFirst.getWidth(), 160u);
}

// With no items for the main pass the clear moves to the next pass that has some. The effects are
// empty too, so that same pass is also the last and discards the depth.
TEST_F(ForwardFrameTests, SsaoWithAnEmptyMainQueryClearsInTheOtherPass)
{
    mSettings.mSsao = 1;
    mScene.mOtherOpaque = sources(4);
    // Runs the re-create tasks; its lines are not compared.
    frame();
    const Lines wanted = {"environment",
                          "program 32 target=halfA",
                          "program 45 target=halfB",
                          "program 37 target=ssao",
                          "program 26 target=ssaoPair",
                          "program 27 target=ssaoBlur",
                          "program 3 target=output",
                          "non-SSAO: pass 0 target=output clear discardDepth items=4"};
    EXPECT_EQ(frame(), wanted);
}

TEST_F(ForwardFrameTests, WithoutADirectionalLightOnlyTheEffectsDrawAndClear)
{
    // TearDown calls this again, which is harmless as mpLight is null by then.
    removeLight();
    // A light of another kind does not count.
    R::Light* point = R::createLight(R::kLightPoint);
    ASSERT_NE(point, nullptr);
    point->mActive = 1;
    ASSERT_TRUE(R::registerLight(point, 2, 1, 0));
    mScene.mAllOpaque = sources(3);
    mScene.mEffects = sources(2);
    // Both settings must give the same lines. With SSAO on there is no re-create task either, so
    // the stage is not even prepared, and the three opaque items stay undrawn.
    for (uint8_t ssao : {0, 1}) {
        SCOPED_TRACE(int(ssao));
        mSettings.mSsao = ssao;
        const Lines wanted = {"environment", "effects: pass 0 target=output clear discardDepth items=2"};
        EXPECT_EQ(frame(), wanted);
    }
    // removeLight() knows nothing of this light, so it is taken out here, before TearDown destroys
    // the light manager.
    R::unregisterLight(point, 2);
    R::destroyLight(point);
}

TEST_F(ForwardFrameTests, ReflectiveMeshesUseTheReflectionStage)
{
    mSettings.mReflectiveMeshes = 1;
    mScene.mAllOpaque = sources(2);
    mScene.mReflective = sources(3);
    mScene.mEffects = sources(1);
    const Lines first = {"environment", "main: pass 0 target=output clear items=2",
                         "recreate halfdepth", "recreate reflections",
                         "effects: pass 0 target=output discardDepth items=1"};
    EXPECT_EQ(frame(), first);
    // The reflective items are asked for before the opaques. SSAO is off, so the opaques come in
    // one query without flags.
    EXPECT_EQ(mScene.mCalls, (Lines{"32/0", "1/0", "2/0"}));
    // Without a normals texture the reflections come from the depth
    // (program 38), then are composed over the output.
    const Lines second = {"environment",
                          "main: pass 0 target=output clear items=2",
                          "program 32 target=halfA",
                          "reflective: pass 3 target=reflect clear items=3",
                          "program 38 target=reflectHalf",
                          "program 1 target=output",
                          "effects: pass 0 target=output discardDepth items=1"};
    EXPECT_EQ(frame(), second);
}

TEST_F(ForwardFrameTests, WithoutATargetNothingNeedsTheDepth)
{
    // SSAO and reflections need the output's depth: without a target the
    // frame is the single pass one.
    mSettings.mSsao = 1;
    // Both stages are switched on, so the missing target is what keeps them out.
    mSettings.mReflectiveMeshes = 1;
    mScene.mAllOpaque = sources(2);
    mScene.mReflective = sources(1);
    const Lines wanted = {"environment", "main: pass 0 target=null clear discardDepth items=2"};
    EXPECT_EQ(frame(false), wanted);
    // The reflective query is still made, but its one item is not drawn. The opaques and effects
    // then share the single kind 3 query.
    EXPECT_EQ(mScene.mCalls, (Lines{"32/0", "3/0"}));
}
