// The game world view on the recording back end: its nodes and their
// names, the accessors' ranges, the pipeline it holds and when a new kind
// takes effect, the glare layer across mode switches, the vignette, the
// colour lookup fades, the settings it records the world with from a
// fixture camera, and what its destructor leaves behind.
#include "KivGameplay/Client/Camera/GameWorldView.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivGameplay/Client/Rendering/RenderPipelineForward.h"
#include "KivGameplay/Client/Tests/StillCamera.h"
#include "KivGameplay/Client/UI/GlareOverlay.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivUI/Controls/Image.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivVFS/FileSystem.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/CompositeFrame.h"
#include "Testing/RecordingBackend.h"
#include "Testing/TextureFileLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <memory>
#include <optional>
#include <vector>

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace C = Kiv::Composite;

namespace {

// A camera object of its own (not a component), for the override.
class FixtureCamera : public G::Camera {
public:
    FixtureCamera()
    {
        // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so all three matrices start
        // as the identity.
        for (int i = 0; i < 16; ++i)
            mRender.mView[i] = mRender.mInverseView[i] = mRender.mProjection[i] = i % 5 == 0 ? 1.0f : 0.0f;
        mFrustum.setPerspective({0.0f, 5.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.5f, 100.0f, 2.0f,
                                60.0f);
        // The render camera points into this same object, so a fixture camera must stay where it
        // was built: a copy would still point at the frustum of the first.
        mRender.mpFrustum = &mFrustum;
    }
    Kiv::Math::Matrix4 getViewMatrix() override { return {}; }
    Kiv::Math::Matrix4 getCameraToWorldMatrix() override { return {}; }
    Kiv::Math::Matrix4 getProjectionMatrix() override { return {}; }
    float getFieldOfView() const override { return 60.0f; }
    // The value is kept so that a test can see which aspect the view handed over. It starts at 1,
    // which the 2 of a 512 by 256 target cannot be confused with.
    void setAspectRatio(float aspect) override { mAspect = aspect; }
    float getAspectRatio() const override { return mAspect; }
    float getNearPlane() const override { return 0.5f; }
    float getFarPlane() const override { return 100.0f; }
    R::RenderCamera* getRenderCamera() override { return &mRender; }
    const Kiv::Math::Frustum& getFrustum() override { return mFrustum; }
    bool screenToWorld(Kiv::Math::Vector3&, const Kiv::Math::Vector3&, uint32_t, uint32_t) override { return false; }
    bool worldToScreen(Kiv::Math::Vector3&, const Kiv::Math::Vector3&, uint32_t, uint32_t) override { return false; }
    Kiv::Math::Vector3 getForward() override { return {0.0f, 0.0f, -1.0f}; }
    Kiv::Math::Vector3 getRight() override { return {1.0f, 0.0f, 0.0f}; }
    Kiv::Math::Vector3 getUp() override { return {0.0f, 1.0f, 0.0f}; }

    R::RenderCamera mRender;
    Kiv::Math::Frustum mFrustum;
    float mAspect = 1.0f;
};

// What the pre-render callback saw last.
std::optional<G::ViewRenderSettings> gSeen;
// The callback is a plain function pointer and can carry no state, hence the global. The settings
// are copied, so a test can read them after the recording, and an empty optional means that the
// callback was not reached.
void keepSettings(G::ViewRenderSettings& settings) { gSeen = settings; }

// Node names are compared as 16-bit values, so the cast keeps just the low half of the hash.
uint16_t lookupName(const char* text) { return uint16_t(Kiv::Base::hashLookup2(text, uint32_t(std::strlen(text)), 0x1234)); }

// Counts the node itself and everything below it, going down through the first child and across
// through the siblings. Siblings of the starting node are not visited.
uint32_t countNamed(C::Node* node, uint16_t hash)
{
    uint32_t count = node->getNameHash() == hash ? 1 : 0;
    for (C::Node* child = node->mpFirstChild; child; child = child->mpNextSibling)
        count += countNamed(child, hash);
    return count;
}

class GameWorldViewTest : public testing::Test {
protected:
    // An eighth of a second has an exact binary value, so sums of steps carry no rounding error
    // and can be compared with a product such as 3 * kStep.
    static constexpr float kStep = 0.125f;

    void SetUp() override
    {
        // The front end, the shader parameters and the light manager come up before the view,
        // which is built on them, and TearDown takes them down in the opposite order.
        R::initFrontEnd(0);
        R::initGlobalShaderParams();
        R::createLightManager();
        C::setScreenSize(512, 256);
        mScreen.setSize(512, 256);
        mpView = std::make_unique<G::GameWorldView>();
        mpView->attachTo(&mScreen, true);
        mpView->setSize(512, 256);
        mpView->setPreRenderCallback(&keepSettings);
        // The global outlives a test, so settings seen by an earlier one must be cleared or a
        // check that nothing was recorded would fail.
        gSeen.reset();
    }
    void TearDown() override
    {
        // The view goes first, because its lookup layers may still refer to the tables freed next.
        // The screen size is global and is set back for the tests that follow.
        destroyView();
        for (R::Texture* texture : mTables)
            R::freeTargetTexture(texture);
        R::destroyLightManager();
        R::releaseGlobalShaderParams();
        R::shutdownFrontEnd();
        C::setScreenSize(C::kDefaultScreenWidth, C::kDefaultScreenHeight);
    }
    void destroyView()
    {
        // May run twice: a test that ends the view early leaves a null pointer, and TearDown then
        // skips the detach. The detach comes before the reset so that the screen node does not
        // keep a link to a deleted child.
        if (mpView)
            mpView->detach(false, false);
        mpView.reset();
    }

    // One frame: layout, update, then the recording.
    void frame(float dt = kStep)
    {
        // The update comes before the recording, so a pipeline kind requested before frame() is
        // already in place when that same frame is recorded.
        mScreen.runLayoutPass(dt);
        mScreen.update(dt);
        mFrame.recordScreen(mScreen);
    }
    R::Texture* table()
    {
        // 64 by 8 holds a lookup cube of edge 8 as a strip: 8 slices, each 8 by 8. The fixture
        // owns the texture and frees it after the view is gone.
        R::Texture* texture = R::newTargetTexture(64, 8, 1, 0, 1);
        mTables.push_back(texture);
        return texture;
    }

    // Members are destroyed in reverse order, so the back end, declared first, outlives the frame,
    // the screen and the view.
    Kiv::Testing::RecordingBackend mBackend;
    Kiv::Testing::CompositeFrame mFrame;
    C::ScreenNode mScreen;
    std::unique_ptr<G::GameWorldView> mpView;
    FixtureCamera mCamera;
    std::vector<R::Texture*> mTables;
};

} // namespace

TEST_F(GameWorldViewTest, NodesAreNamedByTheirLookupIds)
{
    G::GameWorldView& view = *mpView;
    EXPECT_EQ(view.getNameHash(), lookupName("game-view"));
    EXPECT_EQ(view.worldNode().getNameHash(), lookupName("ingame-world"));
    ASSERT_NE(view.vignette(), nullptr);
    EXPECT_EQ(view.vignette()->getNameHash(), lookupName("ingame-world-fogvignette"));
    ASSERT_NE(view.worldNode().mpGlare, nullptr);
    EXPECT_EQ(view.worldNode().mpGlare->getNameHash(), lookupName("ingame-world-glare"));
    // The world first, the vignette after it; the glare layer over the world.
    EXPECT_EQ(view.mpFirstChild, &view.worldNode());
    EXPECT_EQ(view.worldNode().mpNextSibling, view.vignette());
    EXPECT_EQ(view.worldNode().mpGlare->mpParent, &view.worldNode());
    EXPECT_EQ(C::findNodeByName("game-view"), nullptr) << "not under the composite root";
}

TEST_F(GameWorldViewTest, AccessorsClampAndStore)
{
    G::GameWorldView& view = *mpView;
    struct Case {
        float fps, minScale, wantedFps, wantedScale;
    };
    // The frame rate is held to 15 to 120 and the scale to 0.5 to 1. The first two cases leave
    // both ranges, on opposite sides for the two values, and the third passes through unchanged.
    for (const Case& c : {Case{200.0f, 0.2f, 120.0f, 0.5f}, Case{10.0f, 2.0f, 15.0f, 1.0f},
                          Case{30.0f, 0.8f, 30.0f, 0.8f}}) {
        view.setFrameRateTarget(c.fps, c.minScale);
        EXPECT_EQ(view.mFrameRateTargetEnabled, 1);
        EXPECT_FLOAT_EQ(view.mFrameRateTarget, c.wantedFps);
        EXPECT_FLOAT_EQ(view.mMinResolutionScale, c.wantedScale);
    }
    // The setter returns the scale after clamping, so 3 comes back as 2 and 0 as 0.1. The lower
    // limit keeps the target from shrinking to nothing.
    EXPECT_FLOAT_EQ(view.setRenderScale(3.0f), 2.0f);
    EXPECT_FLOAT_EQ(view.worldNode().getResolutionFactor(), 2.0f);
    EXPECT_FLOAT_EQ(view.setRenderScale(0.0f), 0.1f);
    // Mode 0 uses the scale set above, so the factor stays at 0.1. Mode 1 ignores it and renders
    // at full size.
    view.setScaleMode(0);
    EXPECT_FLOAT_EQ(view.worldNode().getResolutionFactor(), 0.1f);
    view.setScaleMode(1);
    EXPECT_EQ(view.mScaleMode, 1);
    EXPECT_FLOAT_EQ(view.worldNode().getResolutionFactor(), 1.0f);

    view.setSsaoParams(true, 0xff993978u, 2.0f);
    EXPECT_EQ(view.mSsaoSetting, 1);
    EXPECT_EQ(view.renderSettings().mSsaoParams.mColour, 0xff993978u);
    EXPECT_FLOAT_EQ(view.renderSettings().mSsaoParams.mFirst, 2.0f);
    const uint32_t colour = 0x40302010u;
    view.setEnvironmentColour(&colour);
    // A null colour is ignored, and the one stored just before must survive it.
    view.setEnvironmentColour(nullptr);
    // The colour is compared byte by byte in memory order. On a little-endian machine the lowest
    // byte, 0x10, comes first.
    const uint8_t wanted[4] = {0x10, 0x20, 0x30, 0x40};
    EXPECT_EQ(std::memcmp(view.renderSettings().mEnvironmentColour, wanted, 4), 0);
}

TEST_F(GameWorldViewTest, ANewKindTakesEffectAtTheNextUpdateOnceTheTargetExists)
{
    G::GameWorldView& view = *mpView;
    ASSERT_NE(view.pipeline(), nullptr);
    EXPECT_EQ(view.pipeline()->kind(), G::RenderPipeline::kKindForward);
    // The inner node has no target before its first update: nothing changes.
    view.setPipelineKindRequest(1);
    // This call tries to switch at once, and is turned down because there is no target yet. The
    // request made before it is what brings the deferred pipeline in once the frames have run.
    view.setPipelineKind(1);
    EXPECT_EQ(view.pipeline()->kind(), G::RenderPipeline::kKindForward);
    frame();
    frame();
    ASSERT_TRUE(view.worldNode().areResourcesReady());
    ASSERT_NE(view.pipeline(), nullptr);
    EXPECT_EQ(view.pipeline()->kind(), G::RenderPipeline::kKindDeferred);
    // The new pipeline takes its size from the target, which at a scale of 1 is as wide as the
    // view.
    EXPECT_EQ(view.pipeline()->mViewWidth, 512u);

    // An unknown kind leaves none: the settings are filled, the shadow
    // records and the callback are not reached.
    view.setCameraOverride(&mCamera);
    // 7 matches neither pipeline. The view must cope with having none: the frame still runs, and a
    // later valid request builds a pipeline again.
    view.setPipelineKindRequest(7);
    frame();
    EXPECT_EQ(view.pipeline(), nullptr);
    EXPECT_FLOAT_EQ(view.renderSettings().mSsaoScale, 0.5f);
    EXPECT_EQ(view.renderSettings().mDirShadow.mVarianceMapSize, G::ShadowSettings{}.mVarianceMapSize);
    // The callback was not reached by the earlier frames either, because the camera override was
    // set just before this one. An empty value therefore speaks for all of them.
    EXPECT_FALSE(gSeen.has_value());

    view.setPipelineKindRequest(0);
    frame();
    ASSERT_NE(view.pipeline(), nullptr);
    EXPECT_EQ(view.pipeline()->kind(), G::RenderPipeline::kKindForward);

    // With the target there, a request still waits for the next update.
    const G::RenderPipeline* forward = view.pipeline();
    // Comparing the pointer, not the kind, shows that the very same pipeline object stays in use
    // until the update.
    view.setPipelineKindRequest(1);
    EXPECT_EQ(view.pipeline(), forward);
    frame();
    ASSERT_NE(view.pipeline(), nullptr);
    EXPECT_EQ(view.pipeline()->kind(), G::RenderPipeline::kKindDeferred);
}

TEST_F(GameWorldViewTest, TheWorldIsRecordedWithTheViewsSettings)
{
    G::GameWorldView& view = *mpView;
    view.setPipelineKindRequest(1);
    view.setDynamicShadowsEnabled(false);
    view.setReflectionsEnabled(true);
    view.setShadowingEnabled(false);
    // Without a camera or an override nothing is recorded.
    frame();
    frame();
    EXPECT_FALSE(gSeen.has_value());

    view.setCameraOverride(&mCamera);
    frame();
    ASSERT_TRUE(gSeen.has_value());
    const G::ViewRenderSettings& seen = *gSeen;
    EXPECT_FLOAT_EQ(seen.mSsaoScale, 0.5f);
    // Ambient occlusion was not asked for and is off by default, whereas the reflection and shadow
    // values around it come from the switches set at the top of the test.
    EXPECT_EQ(seen.mSsao, 0);
    EXPECT_EQ(seen.mAntiAliasing, 1);
    EXPECT_EQ(seen.mAntiAliasingHigh, 1);
    EXPECT_EQ(seen.mReflectiveMeshes, 1);
    EXPECT_EQ(seen.mShadows, 0);
    EXPECT_EQ(seen.mAsyncPipelineCompile, 1) << "no camera component";
    EXPECT_EQ(seen.mpSceneQuery, &G::GameWorldView::queryScene);
    EXPECT_EQ(seen.mpOcclusionFill, &G::GameWorldView::getGlareSources);
    EXPECT_EQ(seen.mpOcclusionResult, &G::GameWorldView::setGlareVisibility);
    EXPECT_EQ(seen.mpPassBeginHook, &G::GameWorldView::bindFogOfWarParams);
    // Whether depth maps are allowed depends on the first render pass of the running back end, so
    // the expected value is worked out in the same way instead of being fixed. A missing pass
    // counts as not allowed.
    const R::RenderPass* first = R::getRenderPass(0);
    const uint32_t depthAllowed = first && first->selector() != 0 ? 1 : 0;
    // The three kinds of shadow share their switches and differ in their map sizes, so the table
    // lists sizes alone. The reference avoids copying each settings block.
    struct Record {
        const G::ShadowSettings& shadow;
        uint32_t variance, depth;
    };
    for (const Record& r : {Record{seen.mDirShadow, 2048, 1024}, Record{seen.mLocalDirShadow, 1024, 1024},
                            Record{seen.mSpotShadow, 256, 512}}) {
        EXPECT_EQ(r.shadow.mStaticShadows, 1u);
        EXPECT_EQ(r.shadow.mTechnique, 2u);
        EXPECT_EQ(r.shadow.mDynamicShadows, 0u);
        EXPECT_EQ(r.shadow.mDepthMapAllowed, depthAllowed);
        EXPECT_EQ(r.shadow.mUseCasterMask, 1);
        EXPECT_EQ(r.shadow.mVarianceMapSize, r.variance);
        EXPECT_EQ(r.shadow.mDepthMapSize, r.depth);
    }
    // The camera took the target's aspect; the cookie time is the sum of
    // the update steps.
    EXPECT_FLOAT_EQ(mCamera.mAspect, 2.0f);
    // The cast doubles as a check on the kind: it gives null if the view still holds the forward
    // pipeline, whose type has no cookie time to read here.
    auto* deferred = dynamic_cast<G::RenderPipelineDeferred*>(view.pipeline());
    ASSERT_NE(deferred, nullptr);
    // 3 * 0.125 = 0.375. The two frames without a camera count as well, since time advances in the
    // update whether or not the world is recorded.
    EXPECT_FLOAT_EQ(deferred->mCookieTime, 3 * kStep);
    EXPECT_FLOAT_EQ(view.elapsedTime(), 3 * kStep);
}

TEST_F(GameWorldViewTest, AStaleCameraIsDroppedAndTheOverrideTakesOver)
{
    G::GameWorldView& view = *mpView;
    frame();
    // As in a component pool, the camera's memory outlives it.
    alignas(Kiv::Testing::StillCamera) unsigned char storage[sizeof(Kiv::Testing::StillCamera)];
    // The camera is built in local storage so that its destructor can be run by hand while its
    // memory stays readable. A camera on the heap would leave the view looking at freed memory.
    auto* still = new (storage) Kiv::Testing::StillCamera();
    view.mCamera.set(still);
    EXPECT_NE(view.mCamera.target(), nullptr);
    still->~StillCamera();
    frame();
    // The view holds the camera through a weak reference, which reads as null once the camera is
    // gone. With no override set yet, the frame records nothing and does not fall back to the old
    // camera.
    EXPECT_EQ(view.mCamera.target(), nullptr);
    EXPECT_FALSE(gSeen.has_value());
    view.setCameraOverride(&mCamera);
    frame();
    EXPECT_TRUE(gSeen.has_value());
}

TEST_F(GameWorldViewTest, ModeSwitchesLeaveOneGlareLayer)
{
    G::GameWorldView& view = *mpView;
    const uint16_t glare = lookupName("ingame-world-glare");
    // The same mode is sent twice on purpose. Each switch replaces the glare layer, so a switch
    // that forgot to remove the old one would leave more than one node of that name in the tree.
    for (const char* mode : {"Arena", "Arena"})
        Kiv::Base::gGameEventBus.publish(G::ActionSwitchGameMode::kEventOnSwitchMode, mode);
    EXPECT_EQ(countNamed(&view, glare), 1u);
    ASSERT_NE(view.worldNode().mpGlare, nullptr);
    EXPECT_EQ(view.worldNode().mpGlare->mpParent, &view.worldNode());
    // The hooks find nothing to read while the view is not under the root.
    float points[6] = {};
    // The hooks are static and receive no view, so they have to find it under the composite root.
    // This view hangs under the test's own screen, and they report no sources, with or without a
    // buffer.
    EXPECT_EQ(G::GameWorldView::getGlareSources(points, 2, 0), 0u);
    EXPECT_EQ(G::GameWorldView::getGlareSources(nullptr, 2, 0), 0u);
    G::GameWorldView::setGlareVisibility(0.5f, 3);
}

TEST_F(GameWorldViewTest, TheVignetteShowsOnlyOnceSet)
{
    G::GameWorldView& view = *mpView;
    Kiv::UI::Image* vignette = view.vignette();
    ASSERT_NE(vignette, nullptr);
    // The qualified call picks the version in Node, whatever Image itself declares. The flag must
    // stay clear through a frame too, so that an unset vignette does not appear by itself.
    EXPECT_FALSE(vignette->C::Node::hasFlag(0x4000000u));
    frame();
    EXPECT_FALSE(vignette->C::Node::hasFlag(0x4000000u));
    // No texture is given, and the vignette is still shown with the colour and the fit mode. The
    // colour must reach both the view's own field and the image.
    view.setFogVignette(nullptr, nullptr, 0x80ff00ffu, 2);
    EXPECT_TRUE(vignette->C::Node::hasFlag(0x4000000u));
    EXPECT_EQ(view.mVignetteColour, 0x80ff00ffu);
    EXPECT_EQ(view.mVignetteFitMode, 2);
    EXPECT_EQ(vignette->getColor(), 0x80ff00ffu);
}

TEST_F(GameWorldViewTest, LookupFadesEndAtTheirWeights)
{
    G::GameWorldView& view = *mpView;
    constexpr uint32_t kLayer = 0x1234abcdu;
    view.addColorLutLayer(table(), G::GameWorldView::kDefaultLutName, 1.0f);
    view.addColorLutLayer(table(), kLayer, 0.5f);
    // Steps whole frames until the time is used up: 1 second makes 8 frames of 0.125. That is
    // twice the length of the fades below, so they have ended when the weights are read.
    const auto run = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += kStep)
            frame();
    };
    // Fading out brings this layer from 0.5 to 0 and leaves the default layer at full weight.
    view.fadeOutColorLut(kLayer, 0.5f);
    run(1.0f);
    EXPECT_FLOAT_EQ(view.worldNode().getWeight(kLayer), 0.0f);
    EXPECT_FLOAT_EQ(view.worldNode().getWeight(G::GameWorldView::kDefaultLutName), 1.0f);
    // Fading in ends at 1, not at the 0.5 the layer was added with, and pulls the default layer
    // down to 0.3. That layer is dimmed but not removed.
    view.fadeInColorLut(kLayer, 0.5f);
    run(1.0f);
    EXPECT_FLOAT_EQ(view.worldNode().getWeight(kLayer), 1.0f);
    EXPECT_FLOAT_EQ(view.worldNode().getWeight(G::GameWorldView::kDefaultLutName), 0.3f);

    // Clearing and bad paths leave no layers and grading off.
    view.setColorLut(nullptr, true);
    // A null path clears the layer added by hand as well as the default one, and grading goes off
    // although the second argument asks for it. Clearing again with nothing left must do no harm.
    EXPECT_TRUE(view.worldNode().lookupTables().empty());
    EXPECT_FALSE(view.worldNode().isGradingEnabled());
    view.clearColorLut();
    frame();
}

TEST_F(GameWorldViewTest, TheDestructorUnsubscribesAndResetsTheDepthBuffer)
{
    R::GlobalShaderParams* params = R::getGlobalShaderParams();
    ASSERT_NE(params, nullptr);
    const int32_t row = params->indexOf(G::GameWorldView::kDepthBufferParam);
    ASSERT_GE(row, 0);
    // A resource of which just the address matters. It is put in the slot so that the default
    // binding found later must have been written by the view's destructor and was not there all
    // along.
    struct Other : R::ResourceObject {
        void bind(uint32_t) override {}
    } other;
    params->setResource(G::GameWorldView::kDepthBufferParam, 0, &other);
    frame();
    // TearDown calls this again and finds no view. After this point the parameter must not refer
    // to anything the view owned, because the parameters outlive it.
    destroyView();
    EXPECT_EQ(*params->resourceSlot(row, 0), R::getDefaultTextureBinding());
    // A mode switch after the view is gone reaches nothing.
    Kiv::Base::gGameEventBus.publish(G::ActionSwitchGameMode::kEventOnSwitchMode, "Arena");
}

TEST_F(GameWorldViewTest, AZeroSizedViewRecordsNothing)
{
    G::GameWorldView& view = *mpView;
    // The camera is set so that the zero size is the one thing left to stop the recording. Two
    // frames are run, as many as give a view of normal size its target in the other tests.
    view.setCameraOverride(&mCamera);
    view.setSize(0, 0);
    view.worldNode().setSize(0, 0);
    frame();
    frame();
    EXPECT_FALSE(view.worldNode().areResourcesReady());
    EXPECT_FALSE(gSeen.has_value());
}

TEST_F(GameWorldViewTest, TheGlareHooksReachTheLayerOfTheViewOnTheScreen)
{
    C::Node* root = C::getRoot();
    ASSERT_NE(root, nullptr);
    // The view moves from the test's screen to the composite root, because that is where the
    // static hooks look for it.
    mpView->removeFromParent(false);
    mpView->attachTo(root, true);
    G::GlareOverlay* glare = mpView->worldNode().mpGlare;
    ASSERT_NE(glare, nullptr);
    // addGlare returns the index of the new glare, which the hooks use later. The first glare is
    // target-controlled and the second is not, as their fourth arguments say.
    ASSERT_EQ(glare->addGlare("build://UI/Glares.tex", "glare", {1.0f, 2.0f, 3.0f}, true, 0xffffffffu, false, 0.1f,
                              0.0f, 0.0f),
              0);
    ASSERT_EQ(glare->addGlare("build://UI/Glares.tex", "glare", {4.0f, 5.0f, 6.0f}, false, 0xffffffffu, false, 0.1f,
                              0.0f, 0.0f),
              1);
    float points[9] = {};
    // The buffer has room for three sources of three floats. Two exist, so six floats are written,
    // the positions packed in index order. With a limit of 1, one source is reported though two
    // exist.
    EXPECT_EQ(G::GameWorldView::getGlareSources(points, 3, 0), 2u);
    EXPECT_EQ(std::vector<float>(points, points + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(G::GameWorldView::getGlareSources(points, 1, 0), 1u);
    // Only a target-controlled glare, and only one that exists, takes a
    // visibility.
    G::GameWorldView::setGlareVisibility(0.25f, 0);
    G::GameWorldView::setGlareVisibility(0.25f, 1);
    G::GameWorldView::setGlareVisibility(0.25f, 7);
    // Index 0 takes the value. Index 1 is not target-controlled and keeps its starting 1, and
    // index 7 does not exist and is ignored.
    EXPECT_FLOAT_EQ(glare->glare(0).mTargetVisibility, 0.25f);
    EXPECT_FLOAT_EQ(glare->glare(1).mTargetVisibility, 1.0f);
    // A mode switch empties the layer: the hooks read the new one.
    Kiv::Base::gGameEventBus.publish(G::ActionSwitchGameMode::kEventOnSwitchMode, "Arena");
    EXPECT_EQ(G::GameWorldView::getGlareSources(points, 3, 0), 0u);
    // The composite root does not belong to the fixture, so the view is taken out of it before the
    // test ends.
    mpView->removeFromParent(false);
}

TEST_F(GameWorldViewTest, TheLevelsLookupTableBecomesTheDefaultLayer)
{
    // Loading a texture file needs the task system, which the fixture does not start, so this test
    // starts it and stops it at the end.
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    const uint64_t savedRam = Kiv::Base::gDeviceInfo.mRamBytes;
    // A small device would ask for the reduced variant: the table never is.
    Kiv::Base::gDeviceInfo.mRamBytes = 1ull << 28;
    R::ResourceManager& manager = *R::ResourceManager::getInstance();
    // The resource manager is a singleton. It is reset before use so that entries of an earlier
    // test cannot answer for the file, and again at the end while the loader is still alive.
    manager.reset();
    Kiv::Testing::TextureFileLoader loader;
    manager.setLoader(&loader);
    constexpr const char* kLut = "build://Levels/Warm.lut.tex";
    Kiv::Base::String packed;
    // The loader is asked for files by their hashed path, so the table must be stored under that
    // name and not under the readable one.
    ASSERT_TRUE(Kiv::VFS::hashedPath(kLut, packed));
    loader.mFiles[packed.c_str()] = Kiv::Testing::atlasTexture(64, 8, {});
    {
        G::GameWorldView& view = *mpView;
        view.setColorLut(kLut, true);
        frame();
        ASSERT_EQ(view.worldNode().lookupTables().size(), 1u);
        // The id is written out as a number, so a change to the default name's value makes this
        // check fail.
        EXPECT_EQ(view.worldNode().lookupTables()[0].mId, 0x933b5bdeu);
        EXPECT_FLOAT_EQ(view.worldNode().lookupTables()[0].mWeight, 1.0f);
        EXPECT_TRUE(view.worldNode().isGradingEnabled());
        EXPECT_FALSE(view.mLutTexture.mFlags & C::TextureRef::kAllowReduced);
        // A second table replaces the first; off leaves grading off.
        view.setColorLut(kLut, false);
        frame();
        // One layer, not two: a second table under the same default name takes the place of the
        // first. Grading then follows the second argument and goes off although a table is loaded.
        EXPECT_EQ(view.worldNode().lookupTables().size(), 1u);
        EXPECT_FALSE(view.worldNode().isGradingEnabled());
        view.clearColorLut();
        EXPECT_TRUE(view.worldNode().lookupTables().empty());
        EXPECT_EQ(view.mLutTexture.mpEntry, nullptr);
    }
    // The view goes before the manager is reset, so no texture reference is left pointing into it.
    // The device's memory size is global and is put back for other tests.
    destroyView();
    manager.reset();
    manager.setLoader(nullptr);
    Kiv::Base::gDeviceInfo.mRamBytes = savedRam;
    Kiv::Base::TaskSystem::destroy();
}

// The respawn grading as the build shipped it goes in through the level's
// path: one full-size cube of edge 16 under the default name, grading on,
// and no warning on the way.
TEST_F(GameWorldViewTest, TheShippedRespawnTableLoadsAsTheDefaultLayer)
{
    constexpr const char* kLut = "build://LUT_Respawn.tga";
    ASSERT_TRUE(Kiv::Testing::mountShippedData());
    const Kiv::DataMgr::FileBytes file = Kiv::DataMgr::readWholeHashedFile(kLut);
    ASSERT_NE(file.mpAddress, nullptr);
    // The buffer is freed on the next line, so the bytes are copied first. The explicit size keeps
    // zero bytes in the file from cutting the copy short.
    const std::string bytes(static_cast<const char*>(file.mpAddress), size_t(file.mSize));
    Kiv::VFS::freeBuffer(file.mpAddress);
    // With the shipped data unmounted again, the table below can only come from the test's loader.
    Kiv::Testing::unmountShippedData();

    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    const uint64_t savedRam = Kiv::Base::gDeviceInfo.mRamBytes;
    Kiv::Base::gDeviceInfo.mRamBytes = 1ull << 28;
    R::ResourceManager& manager = *R::ResourceManager::getInstance();
    manager.reset();
    Kiv::Testing::TextureFileLoader loader;
    manager.setLoader(&loader);
    Kiv::Base::String packed;
    ASSERT_TRUE(Kiv::VFS::hashedPath(kLut, packed));
    loader.mFiles[packed.c_str()] = bytes;
    {
        // The capture starts after the setup, so the messages checked below are those of loading
        // and drawing the table.
        Kiv::Testing::LogCapture log;
        G::GameWorldView& view = *mpView;
        view.setColorLut(kLut, true);
        frame();
        ASSERT_EQ(view.worldNode().lookupTables().size(), 1u);
        const C::GradedViewRTNode::LookupTable& table = view.worldNode().lookupTables()[0];
        EXPECT_EQ(table.mId, G::GameWorldView::kDefaultLutName);
        EXPECT_FLOAT_EQ(table.mWeight, 1.0f);
        ASSERT_NE(table.mpTexture, nullptr);
        // A cube of edge 16 laid out as a strip is 16 * 16 = 256 wide and 16 high. The device was
        // set to 256 MiB of memory, so a reduced variant would show up here as a smaller size.
        EXPECT_EQ(table.mpTexture->mWidth, 256u);
        EXPECT_EQ(table.mpTexture->mHeight, 16u);
        EXPECT_TRUE(view.worldNode().isGradingEnabled());
        // Messages below the warning level may appear; a warning or anything above it fails the
        // test and prints its text.
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
        view.clearColorLut();
    }
    destroyView();
    manager.reset();
    manager.setLoader(nullptr);
    Kiv::Base::gDeviceInfo.mRamBytes = savedRam;
    Kiv::Base::TaskSystem::destroy();
}

// The tracked actor: each change (to another actor or to none) reaches every
// listener once; the same actor again reaches nobody; a listener added twice
// is kept once, and a removed one hears nothing more.
TEST_F(GameWorldViewTest, TrackedActorChangesReachItsListeners)
{
    // The targets have no object behind them. The listeners are checked by the address of the
    // target, so nothing more is needed.
    struct Target : G::WeakTarget {
        const Kiv::Gameplay::Component* getObject() const override { return nullptr; }
        Kiv::Gameplay::Component* getObject() override { return nullptr; }
    } first, second;
    struct Heard {
        std::vector<G::WeakTarget*> mTargets;
    } heard;
    // A listener is an object pointer with a plain function. The lambda captures nothing so that
    // it can convert to one, and gets at its state through the first argument.
    const G::GameWorldView::TrackedActorListener listener{
        &heard, [](void* object, G::GameWorldView* view) {
            // The target is read from the view inside the callback, which shows that the view
            // stores the new actor before it calls its listeners.
            static_cast<Heard*>(object)->mTargets.push_back(view->mTrackedActor.target());
        }};
    G::GameWorldView& view = *mpView;
    view.addTrackedActorListener(listener);
    view.addTrackedActorListener(listener);
    view.setTrackedActor(&first);
    view.setTrackedActor(&first);
    view.setTrackedActor(&second);
    view.setTrackedActor(nullptr);
    // Four calls give three entries, as the repeated first is dropped. Had the listener been kept
    // twice, there would be six.
    EXPECT_EQ(heard.mTargets, (std::vector<G::WeakTarget*>{&first, &second, nullptr}));
    view.removeTrackedActorListener(listener);
    view.setTrackedActor(&first);
    EXPECT_EQ(heard.mTargets.size(), 3u);

    // The shadow refresh switch, on by default.
    EXPECT_EQ(view.mShadowRefreshSetting, 1);
    view.setShadowRefreshEnabled(false);
    EXPECT_EQ(view.mShadowRefreshSetting, 0);
    // The two switches are kept apart: turning shadowing off changes its own setting and leaves
    // the refresh setting at the value given before.
    view.setShadowingEnabled(false);
    EXPECT_EQ(view.mShadowRefreshSetting, 0);
    EXPECT_EQ(view.mShadowingSetting, 0);
}
