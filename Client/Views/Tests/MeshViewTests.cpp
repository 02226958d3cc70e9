// The mesh view without a device: its camera and projections, the light
// mask bits, dragging and the swing back, the pivot turn, the empty-frame
// skip, its lights and effects, the ambient-occlusion textures and the
// global parameters its render context sets, on the recording back end.
#include "Client/Views/HUD/MeshView.h"

#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"
#include "Client/Views/HUD/MeshViewMarkup.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Animation/AnimClip.h"
#include "KivRasterizer/Animation/AnimClipLoader.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/AnimClipWriter.h"
#include "Testing/CompositeFrame.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/MeshEngineFixture.h"
#include "Testing/RecordingBackend.h"
#include "Testing/SkeletonWriter.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace M = Kiv::Math;
namespace P = Kiv::Particles;
namespace R = Kiv::Rasterizer;
using Kiv::Solvane::MeshView;

// The point moved by the matrix (translation in 12..14).
M::Vector3 apply(const M::Matrix4& m, const M::Vector3& p)
{
    // The matrix is stored by columns, so the x row is made of elements 0, 4, 8 and 12. The
    // point's w is taken as 1 and there is no divide by w, so this fits views and world matrices,
    // not a perspective projection.
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

void expectNear(const M::Vector3& a, const M::Vector3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Runs the view on the rasterizer's front end with a recording back end in place of a device.
// Tests of plain values make a MeshView on the stack; tests that need layout, pointer events or
// drawn frames take one from placedView() and drive it with frame().
class MeshViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        C::registerUIEvents();
        R::initFrontEnd(0);
        R::initGlobalShaderParams();
        R::createLightManager();
        C::setScreenSize(512, 256);
        mScreen.setSize(512, 256);
    }
    void TearDown() override
    {
        // The views go first, while the managers that their lights and effects came from still
        // exist. The later lines undo SetUp.
        mViews.clear();
        // Runs after each test, also after those that did not call startParticles().
        P::ParticleSystem::shutdown();
        R::destroyLightManager();
        R::releaseGlobalShaderParams();
        R::shutdownFrontEnd();
        // The screen size is global, so it is put back for the tests of other fixtures.
        C::setScreenSize(C::kDefaultScreenWidth, C::kDefaultScreenHeight);
    }

    // A view on the screen of the size.
    MeshView& placedView(float width = 256.0f, float height = 128.0f)
    {
        // The views are held by pointer, so a returned reference stays valid when the vector
        // grows.
        mViews.push_back(std::make_unique<MeshView>());
        MeshView& view = *mViews.back();
        view.attachTo(&mScreen, true);
        view.setSize(width, height);
        return view;
    }
    void frame(float dt = 1.0f / 60.0f)
    {
        // The layout pass comes first so that a new size is in place when the update and the
        // recording use it. Tests that need the view's target ready run two frames.
        mScreen.runLayoutPass(dt);
        mScreen.update(dt);
        mFrame.recordScreen(mScreen);
    }
    // Kept out of SetUp because just some of the tests use effects. It needs the render frame's
    // arenas, so it has to run after SetUp and before the first effect is added.
    void startParticles() { P::ParticleSystem::init(R::getRenderFrame()->arenas(), nullptr, true); }
    void sendPointer(MeshView& view, uint32_t id, float x, float y)
    {
        // Each event carries the address of the same member, so a press, its moves and its release
        // share one source.
        C::PointerEvent event(id, 0, true, false, false, &mTouch, false, x, y, 0.0f, 0.0f, false, false);
        view.sendEvent(event, false);
    }

    Kiv::Testing::RecordingBackend mBackend;
    Kiv::Testing::CompositeFrame mFrame;
    C::ScreenNode mScreen;
    // Declared after the screen, so views that are still attached at destruction go before the
    // node they hang on.
    std::vector<std::unique_ptr<MeshView>> mViews;
    int mTouch = 0;
};

} // namespace

TEST_F(MeshViewTest, TheDefaultCameraLooksFromAboveAndInFrontAtTheOrigin)
{
    MeshView view;
    EXPECT_EQ(view.projection(), MeshView::Projection::Perspective);
    EXPECT_FLOAT_EQ(view.fieldOfView(), 40.0f);
    EXPECT_FLOAT_EQ(view.nearPlane(), 0.1f);
    EXPECT_FLOAT_EQ(view.farPlane(), 1000.0f);
    // The eye goes to the origin of view space, the target 5 units ahead
    // (down -Z), and a point above the target stays above it.
    expectNear(apply(view.viewMatrix(), {0, 3, 4}), {0, 0, 0}, "eye");
    // The eye is at (0, 3, 4), so the target is sqrt(9 + 16) = 5 units away.
    expectNear(apply(view.viewMatrix(), {0, 0, 0}), {0, 0, -5}, "target");
    EXPECT_GT(apply(view.viewMatrix(), {0, 1, 0}).y, 0.0f);
    // The camera's world matrix undoes the view.
    expectNear(apply(view.cameraWorld(), {0, 0, -5}), {0, 0, 0}, "inverse");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view.clearColor()[i], 0.0f);
}

TEST_F(MeshViewTest, ProjectionsFollowTheirFormulas)
{
    MeshView view;
    const M::Matrix4 perspective = view.projectionMatrix(2.0f);
    // The field of view is the full vertical angle, so half of 40 degrees enters: 1 / tan(20) is
    // about 2.747. The horizontal scale is that over the aspect of 2.
    const float y = 1.0f / std::tan(20.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(perspective.m[5], y, 1e-5f);
    EXPECT_NEAR(perspective.m[0], y / 2.0f, 1e-5f);
    // Depth runs from -1 at the near plane to 1 at the far plane: the two terms are (far + near) /
    // (near - far) and 2 x far x near / (near - far).
    EXPECT_NEAR(perspective.m[10], 1000.1f / (0.1f - 1000.0f), 1e-6f);
    // Puts -z into w, so that the divide shrinks things with their distance down -Z.
    EXPECT_EQ(perspective.m[11], -1.0f);
    EXPECT_NEAR(perspective.m[14], 2.0f * 0.1f * 1000.0f / (0.1f - 1000.0f), 1e-6f);
    EXPECT_EQ(perspective.m[15], 0.0f);

    view.setOrthographic(-1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1000.0f);
    const M::Matrix4 ortho = view.projectionMatrix(2.0f);
    EXPECT_FLOAT_EQ(ortho.m[0], 1.0f) << "the aspect does not enter";
    EXPECT_FLOAT_EQ(ortho.m[5], 1.0f);
    // The box is 2 wide and 2 high, hence the scales of 1 above. Depth is linear here, with -2 /
    // (far - near) as its scale and -(far + near) / (far - near) as its offset.
    EXPECT_FLOAT_EQ(ortho.m[10], -2.0f / 999.9f);
    EXPECT_FLOAT_EQ(ortho.m[12], 0.0f);
    EXPECT_FLOAT_EQ(ortho.m[13], 0.0f);
    EXPECT_FLOAT_EQ(ortho.m[14], -1000.1f / 999.9f);
    EXPECT_EQ(ortho.m[11], 0.0f);
    EXPECT_EQ(ortho.m[15], 1.0f);

    // An off-centre box moves its centre to the middle.
    view.setOrthographic(0.0f, 4.0f, 2.0f, 0.0f, 1.0f, 3.0f);
    const M::Matrix4 shifted = view.projectionMatrix(1.0f);
    // The arguments are left, right, top, bottom, near, far. A width of 4 gives 2 / 4 = 0.5, and
    // the offset is -(0 + 4) / 4 = -1, so x = 2, the box's middle, lands on 2 x 0.5 - 1 = 0.
    EXPECT_FLOAT_EQ(shifted.m[0], 0.5f);
    EXPECT_FLOAT_EQ(shifted.m[12], -1.0f);
    EXPECT_FLOAT_EQ(shifted.m[13], -1.0f);
}

TEST_F(MeshViewTest, ADegenerateCameraIsRefusedWithOneWarningAndTheLastCameraStays)
{
    MeshView view;
    // A valid camera that differs from the default is set first. A refusal that fell back to the
    // default would otherwise look the same as one that keeps the last camera.
    ASSERT_TRUE(view.setCamera({2, 0, 0}, {0, 0, 0}, {0, 1, 0}));
    const M::Matrix4 kept = view.viewMatrix();
    struct Case {
        const char* name;
        M::Vector3 eye, target, up;
    };
    // Each row leaves the view's axes undefined: no distance between eye and target, an up vector
    // parallel to the view or of no length, so that their cross product is zero, or a coordinate
    // that is not a number.
    const Case cases[] = {
        {"eye on the target", {1, 1, 1}, {1, 1, 1}, {0, 1, 0}},
        {"up along the view", {0, 5, 0}, {0, 0, 0}, {0, 1, 0}},
        {"up against the view", {0, 0, 3}, {0, 0, 0}, {0, 0, -2}},
        {"no up", {0, 0, 3}, {0, 0, 0}, {0, 0, 0}},
        {"not finite", {NAN, 0, 3}, {0, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so the count is that of this one call.
        Kiv::Testing::LogCapture log;
        EXPECT_FALSE(view.setCamera(c.eye, c.target, c.up));
        EXPECT_EQ(log.count(), 1u);
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(view.viewMatrix().m[i], kept.m[i]);
        for (float v : view.viewMatrix().m)
            ASSERT_TRUE(std::isfinite(v));
        // The eye is kept along with the matrix, so the two still describe the same camera.
        EXPECT_EQ(view.eye().x, 2.0f);
    }
}

TEST_F(MeshViewTest, TheClearColourIsPremultipliedAndPackedRoundingDown)
{
    MeshView view;
    // Each colour channel is multiplied by the alpha 0.5 when it is set; the alpha itself stays as
    // given.
    view.setClearColor(1.0f, 0.5f, 0.25f, 0.5f);
    EXPECT_FLOAT_EQ(view.clearColor()[0], 0.5f);
    EXPECT_FLOAT_EQ(view.clearColor()[1], 0.25f);
    EXPECT_FLOAT_EQ(view.clearColor()[2], 0.125f);
    EXPECT_FLOAT_EQ(view.clearColor()[3], 0.5f);
    uint8_t packed[4];
    view.packedClearColor(packed);
    // 0.5 x 255.999 = 127.9995; 0.125 x 255.999 = 31.99...
    EXPECT_EQ(packed[0], 127);
    // 0.25 x 255.999 = 63.99975, and the fraction is dropped.
    EXPECT_EQ(packed[1], 63);
    EXPECT_EQ(packed[2], 31);
    EXPECT_EQ(packed[3], 127);
    view.setClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    view.packedClearColor(packed);
    // 1.0 x 255.999 = 255.999 is cut to 255. A factor of 256 would give 256, which does not fit in
    // a byte.
    EXPECT_EQ(packed[0], 255) << "1.0 reaches 255";
}

TEST_F(MeshViewTest, TheSixteenthLiveViewGetsNoLightMaskUntilAnotherGoes)
{
    const uint16_t before = MeshView::freeLightMasks();
    // The free bits are static state shared by all views. One view still alive would shift every
    // mask below, so the test stops at once in that case.
    ASSERT_EQ(before, MeshView::kInitialFreeLightMasks) << "no view is alive between tests";
    std::vector<std::unique_ptr<MeshView>> views;
    // Fifteen views take bits 1 to 15: 2 << 0 = 2 for the first and 2 << 14 = 0x8000 for the last.
    // Bit 0 of the 16 is not handed out.
    for (int i = 0; i < 15; ++i) {
        views.push_back(std::make_unique<MeshView>());
        EXPECT_EQ(views.back()->lightMask(), uint16_t(2u << i)) << "the lowest free bit, never bit 0";
    }
    EXPECT_EQ(MeshView::freeLightMasks(), 0);
    // Running out of bits does not stop a view from being made; its mask is simply 0.
    auto sixteenth = std::make_unique<MeshView>();
    EXPECT_EQ(sixteenth->lightMask(), 0);
    sixteenth.reset();
    EXPECT_EQ(MeshView::freeLightMasks(), 0) << "a view without a bit returns none";

    // The third view holds 2 << 2 = 8. Its destructor gives that bit back, and the next view picks
    // it up as the lowest one free.
    views[2].reset();
    EXPECT_EQ(MeshView::freeLightMasks(), 8);
    auto again = std::make_unique<MeshView>();
    EXPECT_EQ(again->lightMask(), 8);
    again.reset();
    views.clear();
    EXPECT_EQ(MeshView::freeLightMasks(), before);
}

TEST_F(MeshViewTest, DraggingTurnsByATenthOfThePointsClampedAndSwingsBackOnceReleased)
{
    MeshView& view = placedView();
    frame();
    sendPointer(view, Kiv::UI::EVENT_TOUCH_TRIGGERED, 100.4f, 50.0f);
    // Press and move are rounded to 100 and 700, and a tenth of the 600 points between them is 60
    // degrees. The clamp then holds the angle at 45.
    sendPointer(view, Kiv::UI::EVENT_TOUCH_DOWN, 700.4f, 50.0f);
    EXPECT_TRUE(view.isDragging());
    EXPECT_FLOAT_EQ(view.rotation()[0], 45.0f) << "600 points give 60, clamped to 45";
    EXPECT_FLOAT_EQ(view.rotation()[1], 0.0f);
    // The clamp applies to the angle, so moving back turns at once.
    sendPointer(view, Kiv::UI::EVENT_TOUCH_DOWN, 400.4f, 80.0f);
    // A move is measured from the last point, not from the press: 300 points back give -30, and 45
    // - 30 = 15. Measured from the press it would be 30. The 30 points downwards give 3.
    EXPECT_FLOAT_EQ(view.rotation()[0], 15.0f);
    EXPECT_FLOAT_EQ(view.rotation()[1], 3.0f);
    // While dragging the angle holds over frames.
    frame();
    EXPECT_FLOAT_EQ(view.rotation()[0], 15.0f);

    sendPointer(view, Kiv::UI::EVENT_TOUCH_RELEASED, 400.4f, 80.0f);
    EXPECT_FALSE(view.isDragging());
    frame();
    // Once released, each of these frames keeps nine tenths of the angle: 15, 13.5, 12.15, and 3,
    // 2.7 for the other axis.
    EXPECT_FLOAT_EQ(view.rotation()[0], 13.5f);
    EXPECT_FLOAT_EQ(view.rotation()[1], 2.7f);
    frame();
    EXPECT_FLOAT_EQ(view.rotation()[0], 12.15f);

    // The mouse drags the same way; the press position is rounded.
    sendPointer(view, Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, 10.6f, 0.0f);
    sendPointer(view, Kiv::UI::EVENT_MOUSE_LEFT_DOWN, 1.0f, 0.0f);
    // The press at 10.6 is rounded to 11, so the move to 1 is ten points and -1 degree; without
    // rounding it would be -0.96. The new drag starts from the angle that is left, not from zero.
    EXPECT_FLOAT_EQ(view.rotation()[0], 12.15f - 1.0f);
    sendPointer(view, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, 1.0f, 0.0f);
}

TEST_F(MeshViewTest, RootMeshesTurnAboutThePivotAndAttachedOnesFollowTheirParent)
{
    MeshView& view = placedView();
    // The meshes have no resource. The test reads their world matrices, which are computed without
    // one.
    Kiv::Solvane::MeshViewMesh* root = view.addStaticMesh(nullptr);
    Kiv::Solvane::MeshViewMesh* child = view.addStaticMesh(nullptr);
    // With no bone named, the child follows the parent's world matrix itself. Its own transform
    // below moves it two units up.
    view.attachMesh(child, root, Kiv::Solvane::kMeshViewNoBone);
    view.setMeshTransform(child, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1}});
    view.setPivotOffset({1, 0, 0});
    frame();
    sendPointer(view, Kiv::UI::EVENT_TOUCH_TRIGGERED, 0.0f, 0.0f);
    // 300 points give 30 degrees, below the clamp. The pointer stays down over the next frame,
    // because a released view would already swing back during it.
    sendPointer(view, Kiv::UI::EVENT_TOUCH_DOWN, 300.0f, 0.0f);
    frame();
    const M::Matrix4& world = root->mWorld;
    const float c = std::cos(30.0f * 3.14159265f / 180.0f);
    const float s = 0.5f;
    expectNear(apply(world, {1, 0, 0}), {1, 0, 0}, "the pivot stays");
    // The point is one unit from the pivot at (1, 0, 0), so after the turn it is at the pivot plus
    // (cos 30, 0, -sin 30).
    expectNear(apply(world, {2, 0, 0}), {1 + c, 0, -s}, "a point beside it turns by 30 degrees");
    // The child: its own offset, then its parent's world.
    expectNear(apply(child->mWorld, {2, 0, 0}), apply(world, {2, 2, 0}), "the child follows");
    sendPointer(view, Kiv::UI::EVENT_TOUCH_RELEASED, 300.0f, 0.0f);
}

TEST_F(MeshViewTest, AnEmptyViewRendersOnceThenSkipsUntilContentAppears)
{
    startParticles();
    MeshView& view = placedView();
    frame();
    frame();
    ASSERT_TRUE(view.areResourcesReady());
    // Later counts are relative to this one: first + 1 with a live particle, + 2 for clearing it
    // away, + 4 after two frames with a mesh.
    const uint32_t first = view.renderedFrames();
    EXPECT_EQ(first, 1u) << "the cleared frame is drawn once";
    EXPECT_TRUE(view.emptyFrameDrawn());
    frame();
    frame();
    EXPECT_EQ(view.renderedFrames(), first);

    // An effect whose particles are not alive yet changes nothing.
    std::ifstream in(Kiv::Testing::sourcePath("Testing/Effects/MeshViewSparks.fx.json"), std::ios::binary);
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(
        "burst", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
    Kiv::Solvane::MeshViewEffect* effect = view.addParticleEffect("burst");
    ASSERT_NE(effect, nullptr);
    // The effect is in the view but was not started, so no particle is alive and the frame is
    // still skipped. Having effects is not enough to draw.
    frame();
    EXPECT_EQ(view.renderedFrames(), first);
    effect->mpInstance->start();
    P::ParticleSystem* system = P::ParticleSystem::getInstance();
    // The particles need simulated time to appear. The loop gives them at most three steps of 0.1
    // seconds and stops at the first live one; the assertion after it reports when none came.
    for (int i = 0; i < 3 && view.liveParticles() == 0; ++i)
        system->update(nullptr, 0.1f, 0.1f);
    ASSERT_GT(view.liveParticles(), 0u);
    frame();
    EXPECT_EQ(view.renderedFrames(), first + 1) << "a live particle draws";
    EXPECT_FALSE(view.emptyFrameDrawn());
    view.removeEffect(effect);
    system->update(nullptr, 0.1f, 0.1f);
    frame();
    // The target still shows the particles, so one more frame has to be drawn to clear them before
    // skipping can start again.
    EXPECT_EQ(view.renderedFrames(), first + 2) << "the frame after the content went is drawn empty";
    frame();
    EXPECT_EQ(view.renderedFrames(), first + 2);

    view.addStaticMesh(nullptr);
    frame();
    frame();
    // A mesh counts as content even with no resource, so both of these frames are drawn.
    EXPECT_EQ(view.renderedFrames(), first + 4) << "a mesh draws every frame";
}

// The target tasks recorded for the target, nested lists walked in order.
void collectTargetTasks(R::RenderCommand* first, const R::RenderTarget* target, std::vector<R::TargetTask*>& out)
{
    // A nested list is walked at the place where it stands, so the result keeps recording order
    // and its last entry is the last task on the target.
    for (R::RenderCommand* c = first; c; c = c->next()) {
        if (R::CommandList* list = c->asCommandList())
            collectTargetTasks(list->children().mpHead, target, out);
        else if (R::TargetTask* task = c->asTargetTask(); task && task->mpTarget && task->mpTarget->mpTarget == target)
            out.push_back(task);
    }
}

TEST_F(MeshViewTest, ASkippedFrameStillShowsTheClearColour)
{
    MeshView& view = placedView();
    view.setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    // The first frames draw the view empty, so the one recorded below by hand is a skipped one.
    frame();
    frame();
    ASSERT_TRUE(view.emptyFrameDrawn());
    const uint32_t drawn = view.renderedFrames();
    // The steps of frame() are done one by one here, to read the recorded tasks before the frame
    // is run.
    mScreen.runLayoutPass(0.0f);
    mScreen.update(0.0f);
    mScreen.recordRenderTasks(&mFrame.frame());
    std::vector<R::TargetTask*> tasks;
    collectTargetTasks(mFrame.frame().commandLists().mpHead, view.getRenderTarget(), tasks);
    ASSERT_FALSE(tasks.empty());
    // A later clear replaces an earlier one on the same target, so the last task decides what the
    // view shows.
    const R::TargetTask* last = tasks.back();
    EXPECT_NE(last->mClearFlags & R::TargetTask::kClearColor, 0u);
    EXPECT_EQ(last->mClearColor[2], 1.0f) << "the view's own colour, not the node's transparent clear";
    EXPECT_EQ(last->mClearColor[3], 1.0f);
    // Running the frame must not raise the count: the colour comes from the target's clear alone,
    // with no pass through the view's pipeline.
    mFrame.prepareAndRun();
    EXPECT_EQ(view.renderedFrames(), drawn) << "no pipeline frame";
}

TEST_F(MeshViewTest, TheSceneQueryGivesMeshesForBitZeroAndEffectsAfterThemForBitOne)
{
    startParticles();
    MeshView view;
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("still", R"({"emitters": [{"render": 1}]})"));
    // The effect is added before the meshes and still comes after them in the results, so the
    // order goes by kind and not by insertion.
    Kiv::Solvane::MeshViewEffect* effect = view.addParticleEffect("still");
    Kiv::Solvane::MeshViewMesh* a = view.addStaticMesh(nullptr);
    Kiv::Solvane::MeshViewMesh* b = view.addStaticMesh(nullptr);
    Kiv::Solvane::MeshViewMesh* undrawn = view.addStaticMesh(nullptr);
    ASSERT_NE(effect, nullptr);
    // Without the renderer's mesh engines a mesh has none and is not asked for.
    Kiv::Testing::EmptyMeshEngine engine;
    // The engine is set by hand on two meshes. The third stays without one and must be absent from
    // each list below, also from the shadow query.
    a->mpEngine = &engine;
    b->mpEngine = &engine;
    EXPECT_EQ(undrawn->mpEngine, nullptr);
    R::GeometryItem* out[8] = {};
    struct Case {
        uint32_t kind;
        std::vector<R::GeometryItem*> expected;
    };
    // The kinds are bits: 1 asks for meshes, 2 for effects, and 3 for both. 4 asks for shadow
    // casters and gives nothing as long as shadows are off; 32 has nothing to give here.
    const Case cases[] = {
        {1, {a, b}},
        {2, {effect}},
        {3, {a, b, effect}},
        {4, {}},
        {32, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const uint32_t count = MeshView::queryScene(out, 8, c.kind, nullptr, 0, &view);
        ASSERT_EQ(count, c.expected.size());
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(out[i], c.expected[i]);
    }
    // Three items match, but the array is said to hold two. The result is the number written, not
    // the number found.
    EXPECT_EQ(MeshView::queryScene(out, 2, 3, nullptr, 0, &view), 2u) << "the capacity holds";
    view.setShadows(true);
    EXPECT_EQ(MeshView::queryScene(out, 8, 4, nullptr, 0, &view), 2u) << "with shadows the meshes cast";
}

TEST_F(MeshViewTest, LightsCarryOnlyTheViewsMaskSoTheyLightOnlyItsScene)
{
    // Both views are alive together, so they hold different mask bits, which keeps their lights
    // apart although one light manager holds them all.
    MeshView first;
    MeshView second;
    R::Light* sun = first.addDirectionalLight({0, -2, 0}, {1, 0.5f, 0.25f}, 0.75f);
    R::Light* lamp = first.addOmniLight({1, 2, 3}, {0, 1, 0});
    R::Light* other = second.addOmniLight({0, 0, 0}, {1, 1, 1});
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(other, nullptr);
    auto* dir = static_cast<R::DirLight*>(sun);
    EXPECT_FLOAT_EQ(dir->mDirection[1], -1.0f) << "normalised";
    EXPECT_FLOAT_EQ(dir->mIntensity, 0.75f);
    EXPECT_FLOAT_EQ(dir->mColour.g, 0.5f);
    EXPECT_FLOAT_EQ(static_cast<R::PointLight*>(lamp)->mPosition[2], 3.0f);

    // Asks the light manager for the lights of the given layers. The other arguments stay the
    // same, so a difference between the results comes from the layers alone.
    const auto lit = [](uint16_t layers) {
        R::LightList list;
        R::queryLights(list, 0xff, 0xffff, 2, layers, nullptr, 128);
        std::vector<const R::Light*> out;
        for (uint32_t i = 0; i < list.mCount; ++i)
            out.push_back(list.mLights[i]);
        return out;
    };
    EXPECT_EQ(lit(first.lightMask()).size(), 2u);
    EXPECT_EQ(lit(second.lightMask()).size(), 1u);
    EXPECT_TRUE(lit(1).empty()) << "the game world's bit lights nothing of theirs";

    // Directions too short keep the renderer's default.
    R::DirLight fresh;
    // The cut-off lies between 0.005, which is refused here, and 0.011, which is accepted and
    // normalised below. A light with a refused direction is still made and keeps the direction of
    // a newly built DirLight.
    for (const M::Vector3& d : {M::Vector3{0, 0, 0}, M::Vector3{0.005f, 0, 0}, M::Vector3{1e-8f, 0, 0}}) {
        auto* kept = static_cast<R::DirLight*>(first.addDirectionalLight(d, {1, 1, 1}, 1));
        ASSERT_NE(kept, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(kept->mDirection[i], fresh.mDirection[i]);
    }
    auto* justLongEnough = static_cast<R::DirLight*>(first.addDirectionalLight({0, 0, 0.011f}, {1, 1, 1}, 1));
    EXPECT_FLOAT_EQ(justLongEnough->mDirection[2], 1.0f);
}

TEST_F(MeshViewTest, EffectsAreNeverCulledCarryTheMaskAndFinishOnStopOnlyWhenEveryEmitterKills)
{
    startParticles();
    MeshView view;
    struct Case {
        const char* name;
        const char* source;
        bool finishOnStop;
    };
    // An emitter that does not mention killOnStop counts as one that keeps its particles, so in
    // the second row a single such emitter is enough to turn the flag off.
    const Case cases[] = {
        {"all kill", R"({"emitters": [{"render": 1, "killOnStop": true}, {"render": 1, "killOnStop": true}]})", true},
        {"one keeps", R"({"emitters": [{"render": 1, "killOnStop": true}, {"render": 1}]})", false},
        {"none kills", R"({"emitters": [{"render": 1}]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(c.name, c.source));
        Kiv::Solvane::MeshViewEffect* effect = view.addParticleEffect(c.name);
        ASSERT_NE(effect, nullptr);
        const uint32_t flags = effect->mpInstance->mFlags;
        EXPECT_NE(flags & P::EffectInstance::kNeverCull, 0u);
        EXPECT_EQ((flags & P::EffectInstance::kFinishOnStop) != 0, c.finishOnStop);
        // The instance carries the view's own light bit, so lights of other views do not reach its
        // particles.
        EXPECT_EQ(effect->mpInstance->mLightMask, view.lightMask());
    }
    EXPECT_EQ(view.addParticleEffect("no such effect"), nullptr);

    // Stopping: an effect that finishes on stop is done at once, another
    // lets its particles run out.
    for (const auto& held : view.effects())
        held->mpInstance->start();
    // Effects are in the order of the rows: 0 is "all kill", which goes straight to Killed, and 1
    // is "one keeps", which stays in Stopping until its particles have run out.
    view.stopEffect(view.effects()[0].get());
    view.stopEffect(view.effects()[1].get());
    EXPECT_EQ(view.effects()[0]->mpInstance->requestedState(), P::RequestedState::Killed);
    EXPECT_EQ(view.effects()[1]->mpInstance->requestedState(), P::RequestedState::Stopping);
    // An effect that is still stopping can be started again; it does not have to finish first.
    view.restartEffect(view.effects()[1].get());
    EXPECT_EQ(view.effects()[1]->mpInstance->requestedState(), P::RequestedState::Playing);

    Kiv::Solvane::MeshViewEffect* effect = view.effects().front().get();
    // Taken before the removal, because the effect pointer must not be used after it; the released
    // mark is read through the instance.
    P::EffectInstance* instance = effect->mpInstance;
    view.setEffectTimer(effect, true);
    EXPECT_NE(instance->mFlags & P::EffectInstance::kUnscaledDelta, 0u);
    view.setEffectTimer(effect, false);
    EXPECT_EQ(instance->mFlags & P::EffectInstance::kUnscaledDelta, 0u);
    view.removeEffect(effect);
    EXPECT_TRUE(instance->isReleased());
    // Three effects less the removed one. The unknown name above added no entry.
    EXPECT_EQ(view.effects().size(), 2u);
}

TEST_F(MeshViewTest, AResizeWithAmbientOcclusionRemakesTheQuarterSizeTextures)
{
    MeshView& view = placedView(256.0f, 128.0f);
    view.setAmbientOcclusion(true, 0xff102030u, 0.5f);
    const auto occlusionTextures = [this] {
        std::vector<std::vector<float>> sizes;
        // A texture creation is recorded with four values; the test reads the format at index 1,
        // the width at 2 and the height at 3. Filtering by format leaves out the view's other
        // textures.
        for (const Kiv::Testing::BackendCall& call : mBackend.callsNamed("textureCreate"))
            if (call.mValues.size() == 4 && call.mValues[1] == float(MeshView::kAmbientOcclusionFormat))
                sizes.push_back({call.mValues[2], call.mValues[3]});
        return sizes;
    };
    frame();
    frame();
    ASSERT_TRUE(view.areResourcesReady());
    // A quarter of 256 x 128 is 64 x 32. There are two entries because the textures come as a
    // pair.
    EXPECT_EQ(occlusionTextures(), (std::vector<std::vector<float>>{{64, 32}, {64, 32}}));
    EXPECT_EQ(view.renderContext().ambientOcclusionWidth(), 64u);
    EXPECT_EQ(view.renderContext().ambientOcclusionHeight(), 32u);
    ASSERT_NE(view.ambientOcclusionTexture(0), nullptr);
    // The view is in its skipping state at this point, so the resizes below show that an empty
    // view still remakes its textures.
    EXPECT_TRUE(view.emptyFrameDrawn());

    struct Case {
        float width, height;
        float w, h;
    };
    // The quarter is rounded down: 102 / 4 = 25.5 gives 25 and 50 / 4 = 12.5 gives 12. For 3 x 2
    // both sides would be 0, which no texture can have, so they are raised to 1.
    for (const Case& c : {Case{102, 50, 25, 12}, Case{3, 2, 1, 1}}) {
        // The log is emptied before each resize, so the two creations counted belong to this size
        // alone.
        mBackend.clear();
        view.setSize(c.width, c.height);
        frame();
        frame();
        EXPECT_EQ(occlusionTextures(), (std::vector<std::vector<float>>{{c.w, c.h}, {c.w, c.h}}));
        EXPECT_EQ(view.renderContext().ambientOcclusionWidth(), uint32_t(c.w));
        EXPECT_EQ(mBackend.callsNamed("textureDestroy").empty(), false) << "the old pair goes";
    }
    EXPECT_EQ(view.pipeline()->mViewWidth, 3u) << "the pipeline took the new size";

    // Without ambient occlusion a resize makes none.
    view.setAmbientOcclusion(false, 0, 0);
    mBackend.clear();
    view.setSize(200, 100);
    frame();
    frame();
    EXPECT_TRUE(occlusionTextures().empty());
}

TEST_F(MeshViewTest, TheContextSetsNoProbeLightBeforeTheViewDrawsAndTheDestructorResetsTheDepthMap)
{
    R::GlobalShaderParams* params = R::getGlobalShaderParams();
    ASSERT_NE(params, nullptr);
    // The parameters start from a value that is not zero, so the zeros read later must have been
    // written while the view drew.
    const float lit[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    for (uint32_t i = 0; i < 6; ++i)
        params->setVec4("Probe.Samples", i, lit);
    params->setVec3("Probe.FallbackColor", 0, lit);
    MeshView& view = placedView();
    frame();
    frame();
    ASSERT_EQ(view.renderedFrames(), 1u);
    // Each of the six samples ends as black with 1 in the fourth component, so the fourth is not
    // cleared along with the colour.
    for (uint32_t i = 0; i < 6; ++i) {
        const float* sample = params->floatPointer("Probe.Samples", i);
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample[0], 0.0f);
        EXPECT_EQ(sample[2], 0.0f);
        EXPECT_EQ(sample[3], 1.0f);
    }
    EXPECT_EQ(params->floatPointer("Probe.FallbackColor", 0)[0], 0.0f);

    // The slot gets a binding that differs from the default texture; without this the last check
    // would pass even if the destructor did nothing.
    ASSERT_TRUE(params->setResource(MeshView::kDepthBufferParam, 0, R::getDefaultMaskBindings()));
    // Taken off the screen first, then destroyed by clearing the vector that owns it.
    view.detach(false, false);
    mViews.clear();
    EXPECT_EQ(*params->resourceSlot(params->indexOf(MeshView::kDepthBufferParam), 0), R::getDefaultTextureBinding());
}

TEST_F(MeshViewTest, TheElementsValuesReachTheView)
{
    Kiv::Solvane::MeshViewElement element;
    // The bytes are alpha, blue, green, red from the highest to the lowest: 0x80 is the alpha 128
    // and 0xFF the blue, which becomes 128 / 255 once multiplied by the alpha.
    element.mClearColor.mValue = 0x80FF0000u; // full blue at alpha 128
    element.mCameraPosition.mValue = {0, 0, 6};
    element.mIsPerspective.mValue = false;
    // Left, right, top, bottom: a width of 4 gives the scale 2 / 4 = 0.5 and a height of 2 gives 2
    // / 2 = 1, as checked below.
    element.mOrtho.mValue = {-2, 2, 1, -1};
    element.mNear.mValue = 0.5f;
    element.mFar.mValue = 50.0f;
    element.mSSAOEnabled.mValue = true;
    element.mSSAOColor.mValue = 0xFF112233u;
    element.mSSAOKernel.mValue = 0.4f;
    element.mPivot.mValue = {0, 1, 0};
    element.mPivotBone.mValue = 3;
    element.mShadows.mValue = true;
    element.mMask.mValue = "build://MenuImages:Frame";
    element.mColorLUT.mValue = "build://Lut.tga";
    element.mTint.mValue = 0x80FFFFFFu;
    MeshView view;
    Kiv::Solvane::applyMeshViewElement(view, element, nullptr);
    EXPECT_NEAR(view.clearColor()[2], 128.0f / 255.0f, 1e-6f) << "full blue times alpha";
    EXPECT_NEAR(view.clearColor()[3], 128.0f / 255.0f, 1e-6f);
    expectNear(apply(view.viewMatrix(), {0, 0, 0}), {0, 0, -6}, "the camera");
    EXPECT_EQ(view.projection(), MeshView::Projection::Orthographic);
    EXPECT_FLOAT_EQ(view.projectionMatrix(1.0f).m[0], 0.5f) << "left and right";
    EXPECT_FLOAT_EQ(view.projectionMatrix(1.0f).m[5], 1.0f) << "top and bottom";
    EXPECT_FLOAT_EQ(view.nearPlane(), 0.5f);
    EXPECT_TRUE(view.isAmbientOcclusionEnabled());
    EXPECT_EQ(view.ambientOcclusionColor(), 0xFF112233u);
    EXPECT_FLOAT_EQ(view.ambientOcclusionKernel(), 0.4f);
    EXPECT_FLOAT_EQ(view.pivotOffset().y, 1.0f);
    EXPECT_EQ(view.pivotBone(), 3);
    EXPECT_TRUE(view.hasShadows());
    EXPECT_EQ(view.maskAtlas(), "build://MenuImages.atlas");
    EXPECT_EQ(view.maskImage(), "Frame");
    EXPECT_EQ(view.colorLut(), "build://Lut.tga");
    EXPECT_EQ(view.getTintColor(), 0x80FFFFFFu);

    // The element's default camera and "no bone" pass through unchanged.
    Kiv::Solvane::MeshViewElement defaults;
    MeshView plain;
    // Set to a real bone first, so that the element's default has something to overwrite; applying
    // an element replaces earlier settings.
    plain.setPivotBone(5);
    Kiv::Solvane::applyMeshViewElement(plain, defaults, nullptr);
    EXPECT_EQ(plain.pivotBone(), Kiv::Solvane::kMeshViewNoBone);
    EXPECT_EQ(plain.projection(), MeshView::Projection::Perspective);
    // The view's own default clear is transparent, so an alpha of 1 shows that the element's
    // default was applied.
    EXPECT_EQ(plain.clearColor()[3], 1.0f) << "opaque black";
}

TEST_F(MeshViewTest, TheMaskImageSpansTheDrawnPartOfTheViewOnEveryBackEndKind)
{
    // An image at (16, 8) of 32 x 64 in a 128 x 256 atlas; the view's
    // texture coordinates at its top-left and bottom-right corners as the
    // base view emits them: kinds 1, 3 and 5 from v = 1 down to 1 - s,
    // the others from v = 0 down to s.
    struct Case {
        int32_t kind;
        float scale;
    };
    for (const Case& c : {Case{1, 1.0f}, Case{1, 0.5f}, Case{3, 0.75f}, Case{5, 1.0f}, Case{0, 1.0f}, Case{2, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " scale " << c.scale);
        float rect[4];
        // The rectangle holds an offset and a scale for the view's coordinates. For kind 1 at
        // scale 0.5 it works out as (0.125, 0.46875, 0.5, 0.5): u = 0 gives 16 / 128 and v = 1
        // gives 0.96875 = 1 - 8 / 256. For kinds that are not flipped the vertical scale is
        // negative.
        MeshView::maskRectangle(16, 8, 32, 64, 128, 256, c.scale, c.kind, rect);
        const bool flipped = c.kind == 1 || c.kind == 3 || c.kind == 5;
        const float topV = flipped ? 1.0f : 0.0f;
        const float bottomV = flipped ? 1.0f - c.scale : c.scale;
        const auto at = [&rect](float u, float v) { return std::pair{rect[0] + u * rect[2], rect[1] + v * rect[3]}; };
        const auto [u0, v0] = at(0.0f, topV);
        const auto [u1, v1] = at(c.scale, bottomV);
        EXPECT_FLOAT_EQ(u0, 16.0f / 128.0f);
        EXPECT_FLOAT_EQ(v0, 1.0f - 8.0f / 256.0f) << "the image's top row at the view's top";
        // The right edge is 16 + 32 = 48 and the bottom edge 8 + 64 = 72. The atlas's v counts
        // from its bottom, hence the 1 minus.
        EXPECT_FLOAT_EQ(u1, 48.0f / 128.0f);
        EXPECT_FLOAT_EQ(v1, 1.0f - 72.0f / 256.0f);
    }
    // Without a mask (or before its texture is ready) the view draws as the
    // base view does.
    MeshView view;
    view.setMaskImage("build://NoSuchAtlas.atlas", "Frame");
    // Naming a mask is not enough: no atlas of that name was set up, so the view reports itself
    // unmasked and gives no shader parameters.
    EXPECT_FALSE(view.isMasked());
    float params[4] = {};
    EXPECT_EQ(view.getShaderParams(params), 0u);
}

namespace {

// Binds every clip asked for to the one motion at once.
class MotionLoader : public R::AnimClipLoader {
public:
    // Binds the clip inside the call, so addAnimation() can use it straight away. Each request
    // gets its own copy of the bytes.
    bool request(const char*, R::AnimClipResource* resource) override
    {
        void* data = R::AnimationManager::getInstance()->allocate(uint32_t(mData.size()), resource);
        if (!data)
            return false;
        std::memcpy(data, mData.data(), mData.size());
        R::AnimClipResource::bind(resource, data, uint32_t(mData.size()), 0, mDuration);
        return true;
    }
    std::string mData;
    // In seconds; it has to agree with the motion's keys, of which 11 at ten a second span one
    // second.
    float mDuration = 1.0f;
};

} // namespace

TEST_F(MeshViewTest, SkinnedMeshesAnimateAndTurnAboutThePivotBoneAndAttachmentsFollowTheirBone)
{
    // A two-bone rig (the second bone one unit above the root) whose clip
    // slides the second bone from x = 0 to x = 2 over one second.
    startParticles();
    Kiv::VFS::createFileSystem(false);
    auto* device = new Kiv::Testing::MemoryFileDevice("build");
    ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
    const std::string rig = Kiv::Testing::skeletonFile(Kiv::Testing::skeletonChain({{0, 0, 0}, {0, 1, 0}}));
    Kiv::Base::String hashed;
    ASSERT_TRUE(Kiv::VFS::hashedPath("build://Rig.skel", hashed));
    const std::string path = hashed.c_str();
    // Stored under the hashed name with the scheme cut off, the name under which the file system
    // will ask the device for it.
    device->putFile(path.substr(path.find("://") + 3), std::vector<uint8_t>(rig.begin(), rig.end()));
    R::AnimationManager::create();
    MotionLoader loader;
    Kiv::Testing::AnimMotion motion;
    motion.mRate = 10.0f;
    motion.mKeyCount = 11;
    motion.mTrackCount = 2;
    // Each key adds the root's entry and then the second bone's, as tracks of one key are stored
    // side by side. Key 5, at half a second, puts the second bone at x = 0.2 x 5 = 1, and key 10
    // at 2.
    for (uint32_t k = 0; k < motion.mKeyCount; ++k) {
        motion.mKeys.push_back(R::AnimTransform::identity());
        R::AnimTransform second = R::AnimTransform::identity();
        second.mTranslation[0] = 0.2f * float(k);
        second.mTranslation[1] = 1.0f;
        motion.mKeys.push_back(second);
        motion.mRoot.push_back(R::AnimTransform::identity());
    }
    loader.mData = Kiv::Testing::animClipData(motion, 0);
    R::AnimationManager::getInstance()->setLoader(&loader);
    {
        MeshView view;
        Kiv::Solvane::MeshViewMesh* rigged = view.addSkinnedMesh(nullptr, "build://Rig.skel");
        ASSERT_NE(rigged->mpSkeleton, nullptr);
        ASSERT_EQ(rigged->mpSkeleton->mBoneCount, 2);
        EXPECT_EQ(rigged->mBinding.mpPose, &rigged->mPose) << "the skinned engine reads the pose";
        R::AnimClipInstance* clip = view.addAnimation(rigged, "slide", 1.0f);
        ASSERT_NE(clip, nullptr);
        EXPECT_FLOAT_EQ(clip->mSpeed, 1.0f);
        // A mesh that is not active does not advance its clips, so without this the bone would
        // stay at x = 0.
        rigged->setActive(true);
        Kiv::Solvane::MeshViewMesh* prop = view.addStaticMesh(nullptr);
        EXPECT_EQ(view.addAnimation(prop, "slide", 1.0f), nullptr) << "a static mesh has no pose";
        view.attachMesh(prop, rigged, 1);
        // The pivot is the bone's position plus the offset. With the bone at (1, 1, 0) after half
        // a second, the view turns about (1, 1, 1).
        view.setPivotBone(1);
        view.setPivotOffset({0, 0, 1});

        // Held at 45 degrees while the clip runs half a second.
        view.onPress(nullptr, 0, 0);
        // 900 points would be 90 degrees; the clamp gives 45. There is no release, so the angle
        // holds during the frames below.
        view.onMove(900, 0);
        view.onFrame(0.5f);
        float position[3];
        float rotation[4];
        ASSERT_TRUE(rigged->boneTransform(1, position, rotation));
        EXPECT_NEAR(position[0], 1.0f, 1e-3f) << "half way through the slide";
        EXPECT_NEAR(position[1], 1.0f, 1e-5f);
        // The pivot: the bone in the current pose plus the offset.
        const M::Vector3 pivot{position[0], position[1], position[2] + 1.0f};
        expectNear(apply(rigged->mWorld, pivot), pivot, "the pivot stays");
        // The sine and the cosine of 45 degrees are both sqrt(0.5), so a point one unit beside the
        // pivot moves by that much along x and along -z.
        const float s = std::sqrt(0.5f);
        expectNear(apply(rigged->mWorld, {pivot.x + 1, pivot.y, pivot.z}), {pivot.x + s, pivot.y, pivot.z - s},
                   "the rest turns about it");
        // The prop sits on the bone, carried by its parent's turn.
        expectNear(apply(prop->mWorld, {0, 0, 0}), apply(rigged->mWorld, {position[0], position[1], position[2]}),
                   "the attached mesh follows its bone");
        // An effect on the bone, one unit above it, rides it the same way.
        ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("glow", R"({"emitters": [{"render": 1}]})"));
        Kiv::Solvane::MeshViewEffect* glow = view.addParticleEffect("glow");
        ASSERT_NE(glow, nullptr);
        view.attachEffect(glow, rigged, 1);
        view.setEffectTransform(glow, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}});
        // A frame of zero length places the effect without moving the clip on, so the bone
        // position read above is still the current one.
        view.onFrame(0.0f);
        const float* placed = glow->mpInstance->mTransform;
        const M::Vector3 expected = apply(rigged->mWorld, {position[0], position[1] + 1.0f, position[2]});
        EXPECT_NEAR(placed[12], expected.x, 1e-4f);
        EXPECT_NEAR(placed[13], expected.y, 1e-4f);
        EXPECT_NEAR(placed[14], expected.z, 1e-4f);
        // A second mesh with the same skeleton path shares the first one's skeleton object;
        // nothing is loaded twice.
        EXPECT_EQ(view.addSkinnedMesh(nullptr, "build://Rig.skel")->mpSkeleton, rigged->mpSkeleton)
            << "one cached skeleton";
    }
    EXPECT_EQ(R::AnimationManager::getInstance()->liveInstances(), 0u) << "the view gave its instances back";
    // The loader is a local object, so the manager lets go of it before it is destroyed, and the
    // file system goes last.
    R::AnimationManager::getInstance()->clearLoader();
    R::AnimationManager::destroy();
    Kiv::VFS::destroyFileSystem();
}
