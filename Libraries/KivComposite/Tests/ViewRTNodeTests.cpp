// Render-target view nodes on the recording back end: the target size per
// node size, factor and preset; the setters' ranges; the textures and the
// target made, re-made and released; the tasks recorded (the node's group
// before the caller's pass, nested groups, a disabled node recording as a
// view node); the node's quad; and the graded node's look-up tables and
// its blend.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/GradedViewRTNode.h"
#include "KivComposite/Render/ViewRTNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Testing/CompositeFrame.h"
#include "Testing/LogCapture.h"
#include "Testing/PostProcessViewRTNode.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Rasterizer::FullscreenPassTask;
using Kiv::Rasterizer::Texture;
using Kiv::Testing::QuadDrawable;
using Kiv::Testing::RecordedTask;

const std::string kScreen = "Composite task (ScreenNode)";
const std::string kView = "Composite task (ViewNode)";
const std::string kViewRT = "Composite task (ViewRTNode)";

struct Expected {
    std::string mName;
    uint32_t mItems;
};

// Nodes are owned by mOwned and look-up tables by mTables. Resources appear only when a node is
// updated or enabled, so tests that need a target go through target(), and the others use make().
class ViewRTNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setScreenSize(256, 128);
        mScreen.setSize(256, 128);
    }
    void TearDown() override
    {
        for (auto it = mOwned.rbegin(); it != mOwned.rend(); ++it)
            (*it)->detach(false, false);
        // The nodes go before the tables, because a graded node still holds pointers to the tables
        // added to it.
        mOwned.clear();
        for (Texture* texture : mTables) {
            // The tables come from a plain new in table(), so this loop is where their device
            // resources and their memory are given back.
            texture->release();
            texture->destroy();
            delete texture;
        }
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    }

    template <typename T>
    T* make(Node* parent)
    {
        auto node = std::make_unique<T>();
        T* raw = node.get();
        raw->attachTo(parent, true);
        mOwned.push_back(std::move(node));
        return raw;
    }
    QuadDrawable* quad(Node* parent, float x = 0, float y = 0, float size = 8)
    {
        auto node = std::make_unique<QuadDrawable>(x, y, size, size, 0xFFFFFFFFu);
        QuadDrawable* raw = node.get();
        raw->attachTo(parent, true);
        mOwned.push_back(std::move(node));
        return raw;
    }
    // A render-target node over (x, y, width, height), updated once so
    // that its resources exist.
    template <typename T = ViewRTNode>
    T* target(Node* parent, float width = 256, float height = 128, float x = 0, float y = 0)
    {
        // The order matters: onFrame() makes the resources for the size the node has at that
        // moment, so the size is set first. A later setSize() needs another update before the
        // textures follow.
        T* node = make<T>(parent);
        node->mPosition = {x, y};
        node->setSize(width, height);
        node->invalidateWorldTransform();
        node->onFrame(0.0f);
        return node;
    }
    // A look-up table texture of edge n (n x n wide, n high).
    Texture* table(uint32_t edge)
    {
        // For example, table(16) is 256 x 16, and table(0) is 0 x 0, a table without texels. The
        // fixture keeps ownership; a node only borrows the pointer.
        Texture* texture = new Texture();
        texture->construct();
        texture->create(nullptr, 0, edge * edge, edge, 1, 1, 0, 0);
        mTables.push_back(texture);
        return texture;
    }
    std::vector<RecordedTask> record() { return mFrame.recordScreen(mScreen); }
    void expectTasks(const std::vector<Expected>& expected, const std::string& what)
    {
        const std::vector<RecordedTask> tasks = record();
        ASSERT_EQ(tasks.size(), expected.size()) << what;
        for (size_t i = 0; i < tasks.size(); ++i) {
            EXPECT_EQ(tasks[i].mName, expected[i].mName) << what << " task " << i;
            EXPECT_EQ(tasks[i].mItems, expected[i].mItems) << what << " task " << i;
        }
    }
    // Records a frame and answers copies of its blend passes.
    std::vector<FullscreenPassTask> recordBlends()
    {
        // Passing false leaves the tasks in the frame's chain so that they can be walked. The
        // frame is then executed here, after the passes have been copied out.
        mFrame.recordScreen(mScreen, false);
        std::vector<FullscreenPassTask> out;
        for (auto* entry = mFrame.frame().executionChain().mpHead; entry; entry = entry->next()) {
            auto* pass = dynamic_cast<FullscreenPassTask*>(entry);
            // The cast gives null for tasks of other kinds, and comparing the program leaves out
            // fullscreen passes that aren't the blend.
            if (pass && pass->mProgram == GradedViewRTNode::kBlendProgram)
                out.push_back(*pass);
        }
        mFrame.frame().execute();
        return out;
    }
    size_t created(uint32_t format)
    {
        size_t count = 0;
        // The recorder stores call values as floats, with the format at index 1. Small whole
        // numbers are exact in a float, so comparing with == is sound.
        for (const auto& call : mBackend.callsNamed("textureCreate"))
            count += call.mValues[1] == float(format) ? 1 : 0;
        return count;
    }

    // Declared first, so the back end is destroyed after the frame, the screen and whatever nodes
    // remain.
    Kiv::Testing::RecordingBackend mBackend;
    Kiv::Testing::CompositeFrame mFrame;
    ScreenNode mScreen;
    std::vector<std::unique_ptr<Node>> mOwned;
    std::vector<Texture*> mTables;
};

TEST_F(ViewRTNodeTest, ConstructionStartsAtFiveHundredWithNoTarget)
{
    // Drops the calls recorded during the fixture's setup, so the empty list checked below speaks
    // for the constructor alone.
    mBackend.clear();
    ViewRTNode node;
    EXPECT_EQ(node.getSize().x, 500.0f);
    EXPECT_EQ(node.getSize().y, 500.0f);
    EXPECT_EQ(node.minimumSize().mWidth, 1u);
    EXPECT_EQ(node.minimumSize().mHeight, 1u);
    EXPECT_EQ(node.getTintColor(), 0xFFFFFFFFu);
    EXPECT_EQ(*node.getColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(node.isEnabled());
    EXPECT_FALSE(node.areResourcesReady());
    EXPECT_FALSE(node.isPostProcessing());
    EXPECT_EQ(node.getTargetSize(), TargetSize{});
    EXPECT_EQ(node.getResolutionFactor(), 1.0f);
    EXPECT_EQ(node.getRenderScale(), 1.0f);
    EXPECT_EQ(node.getResolutionPreset(), 0u);
    EXPECT_EQ(node.getShader(), Kiv::Rasterizer::Backend::getBuiltinProgram(6));
    EXPECT_EQ(node.getBlendMode(), BLEND_MODE_PREMULT);
    // Nothing is made before the first frame update.
    EXPECT_TRUE(mBackend.callsNamed("textureCreate").empty());
    node.setColor(0x80402010u);
    EXPECT_EQ(node.getTintColor(), 0x80402010u);
}

TEST_F(ViewRTNodeTest, TargetSizeFollowsTheNodeFactorAndPreset)
{
    struct Case {
        float mWidth, mHeight;
        uint32_t mPreset;
        float mFactor;
        TargetSize mExpected;
    };
    // The longer side is held to 4096 and the other follows in proportion, with fractions cut off.
    // 10000 x 100 gives 100 * 4096 / 10000 = 40.96, so 40. 3000 x 1000 at factor 2 is 6000 x 2000,
    // and 2000 * 4096 / 6000 = 1365.3 gives 1365. The last case shows the lower end, where a side
    // below 1 becomes 1.
    const Case cases[] = {
        {2000, 10, 0, 1.0f, {2000, 10}},   {10000, 100, 0, 1.0f, {4096, 40}}, {100, 10000, 0, 1.0f, {40, 4096}},
        {200, 100, 0, 0.5f, {100, 50}},    {3000, 1000, 0, 2.0f, {4096, 1365}}, {800, 500, 6, 1.0f, {800, 500}},
        {1000, 1000, 1, 1.0f, {320, 320}}, {1920, 1080, 3, 1.0f, {960, 540}},   {8000, 4000, 8, 1.0f, {4096, 2048}},
        {0.5f, 0.5f, 2, 1.0f, {1, 1}},
    };
    for (const Case& c : cases) {
        ViewRTNode* node = make<ViewRTNode>(&mScreen);
        // The preset is set before the factor, because a preset other than 0 puts the factor back
        // to 1.
        node->setResolutionPreset(c.mPreset);
        node->setResolutionFactor(c.mFactor);
        node->setSize(c.mWidth, c.mHeight);
        const std::string what = std::to_string(c.mWidth) + " x " + std::to_string(c.mHeight) + " preset " +
                                 std::to_string(c.mPreset) + " factor " + std::to_string(c.mFactor);
        EXPECT_EQ(node->computeTargetSize().mWidth, c.mExpected.mWidth) << what;
        EXPECT_EQ(node->computeTargetSize().mHeight, c.mExpected.mHeight) << what;
        // No update has run, yet the stored size already agrees with the computed one: the setters
        // move it at once, and only the textures wait for onFrame().
        EXPECT_EQ(node->getTargetSize(), c.mExpected) << what;
        // Each case gets a fresh node, so no preset or factor carries over.
        node->detach(false, false);
    }
}

TEST_F(ViewRTNodeTest, AlmostNoSizeWithPresetZeroResetsTheTarget)
{
    ViewRTNode* node = target(&mScreen, 100, 50);
    ASSERT_EQ(node->getTargetSize(), (TargetSize{100, 50}));
    node->clearLayoutRequest();
    node->getWorldTransform();
    // One side near zero is enough to drop the whole size: the height of 50 isn't kept either.
    node->setSize(0, 50);
    EXPECT_EQ(node->getTargetSize(), TargetSize{});
    EXPECT_EQ(node->computeTargetSize(), TargetSize{});
    // Recorded before the next update, the old resources draw an empty
    // pass.
    quad(node);
    // The quad is the one item of the node's task, and the screen's one item is the node's own
    // quad, so the node still counts as ready here.
    expectTasks({{kViewRT, 1}, {kScreen, 1}}, "resized to nothing");
    // The next update releases what was made for the old size, and the
    // node records as a plain view again.
    node->onFrame(0.0f);
    EXPECT_FALSE(node->areResourcesReady());
    EXPECT_EQ(node->getColorTexture(), nullptr);
    // The item left is the child quad, now recorded straight into the screen's task. The node no
    // longer draws a quad of its own.
    expectTasks({{kScreen, 1}}, "no size");
    // With a preset the node keeps a target of at least 1 x 1.
    node->setResolutionPreset(4);
    // The node is still 0 x 50. The width is raised to 1 and the height is kept, unlike with
    // preset 0 above.
    EXPECT_EQ(node->getTargetSize(), (TargetSize{1, 50}));
}

TEST_F(ViewRTNodeTest, SettersKeepTheirRanges)
{
    struct Case {
        float mValue, mFactor, mScale;
    };
    // The factor is held between 0.1 and 2, the scale between 0.1 and 1. So 1.5 is kept as a
    // factor but becomes 1 as a scale, and a negative value ends at the lower limit of both.
    const Case cases[] = {{0.01f, 0.1f, 0.1f}, {0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.0f}, {5.0f, 2.0f, 1.0f},
                          {-1.0f, 0.1f, 0.1f}};
    ViewRTNode node;
    for (const Case& c : cases) {
        node.setResolutionFactor(c.mValue);
        node.setRenderScale(c.mValue);
        EXPECT_EQ(node.getResolutionFactor(), c.mFactor) << c.mValue;
        EXPECT_EQ(node.getRenderScale(), c.mScale) << c.mValue;
    }
    // A preset resets the factor; preset 0 keeps it.
    node.setResolutionFactor(1.5f);
    node.setResolutionPreset(0);
    EXPECT_EQ(node.getResolutionFactor(), 1.5f);
    node.setResolutionPreset(3);
    EXPECT_EQ(node.getResolutionPreset(), 3u);
    EXPECT_EQ(node.getResolutionFactor(), 1.0f);
    // A preset number outside the known ones falls back to 0 instead of being held to the nearest.
    node.setResolutionPreset(42);
    EXPECT_EQ(node.getResolutionPreset(), 0u);
}

TEST_F(ViewRTNodeTest, ResourcesAreMadeOnceForTheTargetSizeAndReleasedWhenDisabled)
{
    ViewRTNode* node = target(&mScreen, 200, 100);
    ASSERT_TRUE(node->areResourcesReady());
    Texture* colour = node->getColorTexture();
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->mWidth, 200u);
    EXPECT_EQ(colour->mHeight, 100u);
    EXPECT_EQ(colour->mFormat, ViewRTNode::kColorFormat);
    ASSERT_NE(node->getRenderTarget(), nullptr);
    EXPECT_EQ(node->getRenderTarget()->mWidth, 200u);
    // The render target refers to the node's own textures instead of holding separate ones, so
    // they have to be made and released together.
    EXPECT_EQ(node->getRenderTarget()->mpColor[0], colour);
    EXPECT_EQ(node->getRenderTarget()->mpDepth, node->getDepthTexture());
    const bool metal = Kiv::Rasterizer::getBackendKind() == Kiv::Rasterizer::kBackendMetal;
    // The extra attachment exists on the Metal back end only, which is why the number of textures
    // destroyed further down depends on the back end.
    EXPECT_EQ(node->getExtraAttachment() != nullptr, metal);
    if (metal) {
        EXPECT_EQ(node->getExtraAttachment()->mFormat, ViewRTNode::kExtraFormat);
        EXPECT_EQ(node->getRenderTarget()->mpColor[ViewRTNode::kExtraSlot], node->getExtraAttachment());
    }
    // Another update with the same size makes nothing.
    mBackend.clear();
    node->onFrame(0.0f);
    EXPECT_TRUE(mBackend.callsNamed("textureCreate").empty());
    // A new size makes everything again.
    node->setSize(100, 60);
    // The old textures are given up here, so the pointer in colour is stale from now on and the
    // getter is asked again.
    node->onFrame(0.0f);
    ASSERT_NE(node->getColorTexture(), nullptr);
    EXPECT_EQ(node->getColorTexture()->mWidth, 100u);
    EXPECT_EQ(node->getColorTexture()->mHeight, 60u);
    // One colour texture for one change of size: neither setSize() nor the update makes a second.
    EXPECT_EQ(created(ViewRTNode::kColorFormat), 1u);
    EXPECT_FALSE(mBackend.callsNamed("textureDestroy").empty());
    // Off releases, on makes again.
    mBackend.clear();
    // Disabling releases at once, without waiting for an update.
    node->setEnabled(false);
    EXPECT_FALSE(node->isEnabled());
    EXPECT_FALSE(node->areResourcesReady());
    EXPECT_EQ(node->getColorTexture(), nullptr);
    EXPECT_EQ(node->getDepthTexture(), nullptr);
    EXPECT_EQ(node->getRenderTarget(), nullptr);
    // Colour and depth make two textures, and the extra attachment is the third on Metal.
    EXPECT_EQ(mBackend.callsNamed("textureDestroy").size(), metal ? 3u : 2u);
    EXPECT_EQ(mBackend.callsNamed("targetDestroy").size(), 1u);
    // A disabled node may still be updated each frame; that must not bring its resources back.
    node->onFrame(0.0f);
    EXPECT_TRUE(mBackend.callsNamed("textureCreate").empty());
    // Enabling makes the resources within the call, so no onFrame() is needed before the check.
    node->setEnabled(true);
    EXPECT_TRUE(node->areResourcesReady());
}

TEST_F(ViewRTNodeTest, DepthFormatFollowsTheDeviceCapabilities)
{
    struct Case {
        bool (*mpSupports)(uint32_t);
        uint32_t mFormat;
    };
    // With everything supported the format is 6. With feature 5 alone it is 36, and 21 is the last
    // resort when nothing is supported. The lambdas capture nothing, so they convert to the plain
    // function pointer the table takes.
    const Case cases[] = {
        {[](uint32_t) { return true; }, 6},
        {[](uint32_t feature) { return feature == 5; }, 36},
        {[](uint32_t) { return false; }, 21},
    };
    for (const Case& c : cases) {
        // The answer has to be in place before target(), because the depth texture is made within
        // that call.
        Kiv::Rasterizer::gBackendTable.mpSupportsFeature = c.mpSupports;
        ViewRTNode* node = target(&mScreen, 64, 64);
        ASSERT_NE(node->getDepthTexture(), nullptr);
        EXPECT_EQ(node->getDepthTexture()->mFormat, c.mFormat);
        node->detach(false, false);
    }
}

TEST_F(ViewRTNodeTest, AFailedCreationLeavesTheNodeAPlainView)
{
    Kiv::Testing::LogCapture log;
    // Every texture now reports itself as invalid, so creation fails even though the create calls
    // themselves go through. The log capture is set up earlier, since the message is written
    // inside target().
    Kiv::Rasterizer::gBackendTable.mpTextureIsValid = [](const Texture*) { return false; };
    ViewRTNode* node = target(&mScreen, 64, 64);
    EXPECT_FALSE(node->areResourcesReady());
    EXPECT_EQ(node->getColorTexture(), nullptr);
    EXPECT_EQ(node->getRenderTarget(), nullptr);
    EXPECT_TRUE(log.contains("was not made"));
    quad(node);
    // The child still draws, as the only item of the screen's task. A node without resources adds
    // no quad of its own.
    expectTasks({{kScreen, 1}}, "failed target");
}

TEST_F(ViewRTNodeTest, TheSubtreeDrawsInAGroupBeforeTheCallersPass)
{
    quad(&mScreen);
    ViewRTNode* node = target(&mScreen, 256, 128);
    // The scale changes after the target was made, and no update follows: a smaller part of the
    // same target is drawn, so nothing has to be made again.
    node->setRenderScale(0.5f);
    quad(node);
    quad(node, 10, 10);
    quad(&mScreen, 20, 0);
    const std::vector<RecordedTask> tasks = mFrame.recordScreen(mScreen, false);
    // The node stands between two screen quads in the tree, yet its task comes first and the
    // screen's items aren't split. The target has to be filled before the pass that samples it.
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].mName, kViewRT);
    EXPECT_EQ(tasks[0].mItems, 2u);
    // The screen's pass: the quad before, the node's own quad, the quad after.
    EXPECT_EQ(tasks[1].mName, kScreen);
    EXPECT_EQ(tasks[1].mItems, 3u);
    // 256 x 128 at a render scale of 0.5.
    const uint16_t scaled[4] = {0, 0, 128, 64};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tasks[0].mViewport[i], scaled[i]) << i;
        EXPECT_EQ(tasks[0].mScissor[i], scaled[i]) << i;
    }
    // The target is cleared at the start of the node's pass.
    bool cleared = false;
    for (auto* entry = mFrame.frame().executionChain().mpHead; entry; entry = entry->next()) {
        auto* clear = entry->asTargetTask();
        // Composite tasks are left out explicitly, so that the node's own drawing pass into this
        // target can't be taken for the clear.
        if (clear && !dynamic_cast<CompositeTask*>(entry) && clear->mpTarget &&
            clear->mpTarget->mpTarget == node->getRenderTarget()) {
            cleared = (clear->mClearFlags & Kiv::Rasterizer::TargetTask::kClearColor) != 0;
            break;
        }
        // The search ends at the first composite task, which is the node's pass. A clear placed
        // after it would wipe the drawn items and doesn't count.
        if (dynamic_cast<CompositeTask*>(entry))
            break;
    }
    // Recording was told not to execute, so the frame is finished here before the next one is
    // recorded.
    mFrame.frame().execute();
    EXPECT_TRUE(cleared);

    // With tint alpha 0 the subtree still renders into the target.
    node->setColor(0x00FFFFFFu);
    // The counts match the first frame: the node's quad is still recorded too, only with a colour
    // of zero. A node whose world alpha is 0 is different, as its whole subtree is skipped.
    expectTasks({{kViewRT, 2}, {kScreen, 3}}, "tint alpha 0");
}

TEST_F(ViewRTNodeTest, NestedTargetsDrawInnermostFirst)
{
    ViewRTNode* outer = target(&mScreen);
    quad(outer);
    // The outer task holds two items, its own quad and the inner node's. The screen is left with
    // the outer node's quad only.
    ViewRTNode* inner = target(outer);
    quad(inner);
    quad(inner, 10, 10);
    // The inner node's quad is drawn in the outer's pass.
    expectTasks({{kViewRT, 2}, {kViewRT, 2}, {kScreen, 1}}, "nested");
}

TEST_F(ViewRTNodeTest, ADisabledOrNotYetUpdatedNodeRecordsAsAViewNode)
{
    // The same tree under a view node and under a render-target node.
    const auto tasksUnder = [&](ViewNode* view) {
        quad(&mScreen);
        quad(view);
        quad(view, 20, 20);
        quad(&mScreen, 30, 0);
        std::vector<RecordedTask> tasks = record();
        // Empties the screen for the next tree. The detached nodes live on in mOwned, so the
        // caller's pointers remain good.
        mScreen.detachChildren(false, false);
        return tasks;
    };
    for (bool ownPass : {false, true}) {
        ViewNode* plain = make<ViewNode>(&mScreen);
        plain->setSize(256, 128);
        plain->setOwnPass(ownPass);
        // The plain view's tasks serve as the reference, so the test holds whatever the view
        // node's own rules for flushing and naming are.
        const std::vector<RecordedTask> expected = tasksUnder(plain);
        for (int variant = 0; variant < 2; ++variant) {
            // Variant 0 has had its resources made and is disabled below. Variant 1 is enabled but
            // has never been updated, so it has no resources yet. Both have to fall back in the
            // same way.
            ViewRTNode* node = variant == 0 ? target(&mScreen) : make<ViewRTNode>(&mScreen);
            node->setSize(256, 128);
            node->setOwnPass(ownPass);
            if (variant == 0)
                node->setEnabled(false);
            const std::vector<RecordedTask> tasks = tasksUnder(node);
            ASSERT_EQ(tasks.size(), expected.size()) << ownPass << variant;
            for (size_t i = 0; i < tasks.size(); ++i) {
                EXPECT_EQ(tasks[i].mName, expected[i].mName) << ownPass << variant;
                EXPECT_EQ(tasks[i].mItems, expected[i].mItems) << ownPass << variant;
                // Equal names and counts aren't enough: a leftover render scale or target size
                // would show up in the rectangles.
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(tasks[i].mViewport[k], expected[i].mViewport[k]) << ownPass << variant;
                    EXPECT_EQ(tasks[i].mScissor[k], expected[i].mScissor[k]) << ownPass << variant;
                }
            }
        }
    }
}

TEST_F(ViewRTNodeTest, ViewsMapTheParentsPixelsOntoTheScaledTarget)
{
    ViewRTNode* node = target(&mScreen, 200, 100, 10, 20);
    node->setRenderScale(0.5f);
    RenderView screenView, view, bounds;
    setScreenView(screenView, 256, 128);
    // The projection covers the parent's size divided by the scale: 256 / 0.5 = 512 and 128 / 0.5
    // = 256. The node's position doesn't enter, so the offsets stay at -1 and 1.
    node->computeView(screenView, view);
    EXPECT_EQ(view.mTarget.mpTarget, node->getRenderTarget());
    const uint16_t scaled[4] = {0, 0, 100, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view.mTarget.mViewport[i], scaled[i]) << i;
        EXPECT_EQ(view.mTarget.mScissor[i], scaled[i]) << i;
    }
    // The screen's pixels land on the half of the target drawn.
    EXPECT_FLOAT_EQ(view.mCamera.mProjection[0], 2.0f / 512.0f);
    EXPECT_FLOAT_EQ(view.mCamera.mProjection[5], -2.0f / 256.0f);
    EXPECT_FLOAT_EQ(view.mCamera.mProjection[12], -1.0f);
    EXPECT_FLOAT_EQ(view.mCamera.mProjection[13], 1.0f);
    node->computeBoundsView(screenView, bounds);
    EXPECT_EQ(bounds.mTarget.mViewport[2], 100);
    // Here the node's own size is the base instead of the screen's: 200 / 0.5 = 400, and 100 / 0.5
    // = 200 below.
    EXPECT_FLOAT_EQ(bounds.mCamera.mProjection[0], 2.0f / 400.0f);
    EXPECT_FLOAT_EQ(bounds.mCamera.mProjection[5], -2.0f / 200.0f);
    // Disabled: the view node's views.
    node->setEnabled(false);
    // The same view object is filled again, so the null target checked next also shows that
    // computeView() overwrites what an earlier call left.
    node->computeView(screenView, view);
    EXPECT_EQ(view.mTarget.mpTarget, nullptr);
    EXPECT_EQ(view.mTarget.mViewport[2], 256);
    node->computeBoundsView(screenView, bounds);
    // The rectangle counts y from the bottom: 128 - (20 + 100) = 8. The render scale no longer
    // plays a part.
    const uint16_t rect[4] = {10, 8, 200, 100};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bounds.mTarget.mViewport[i], rect[i]) << i;
}

TEST_F(ViewRTNodeTest, TheQuadShowsTheDrawnPartTinted)
{
    ViewRTNode* node = target(&mScreen, 100, 50, 10, 20);
    // The node's scale stretches the quad on screen but leaves the target at 100 x 50, which
    // follows the size alone.
    node->mScale = {2.0f, 1.0f};
    node->invalidateWorldTransform();
    node->setRenderScale(0.5f);
    struct Case {
        uint32_t mTint;
        uint8_t mAlpha;
        uint8_t mExpected[4];
    };
    // The tint holds red in its lowest byte, so 0xFF4080C0 comes out as C0, 80, 40. The colour is
    // premultiplied: tint alpha 0x80 brings all four bytes to 128, node alpha 128 does the same,
    // and tint alpha 0 gives all zeros.
    const Case cases[] = {
        {0xFFFFFFFFu, 255, {255, 255, 255, 255}},
        {0xFF4080C0u, 255, {0xC0, 0x80, 0x40, 255}},
        {0x80FFFFFFu, 255, {128, 128, 128, 128}},
        {0xFFFFFFFFu, 128, {128, 128, 128, 128}},
        {0x00FFFFFFu, 255, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        node->setColor(c.mTint);
        node->setAlpha(c.mAlpha);
        node->invalidateWorldTransform();
        CompositeVertex vertices[12] = {};
        // The writer is set up with the buffer, the number of vertices already written and the
        // capacity.
        VertexWriter writer{vertices, 0, 12};
        node->emitVertices(writer);
        ASSERT_EQ(writer.mWritten, 6u);
        const uint8_t colour[4] = {vertices[0].mRed, vertices[0].mGreen, vertices[0].mBlue, vertices[0].mAlpha};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(colour[i], c.mExpected[i]) << std::hex << c.mTint << " alpha " << int(c.mAlpha) << " byte " << i;
    }
    CompositeVertex vertices[6] = {};
    VertexWriter writer{vertices, 0, 6};
    // The last case left the tint's alpha at 0, and the six vertices are still written: the tint
    // changes the colour, never whether there is a quad.
    node->emitVertices(writer);
    // Top-left, bottom-left, top-right, bottom-left, bottom-right, top-right.
    EXPECT_EQ(vertices[0].mX, 10.0f);
    EXPECT_EQ(vertices[0].mY, 20.0f);
    // The right edge is 10 + 100 * 2 = 210 with the node's x scale, the bottom edge 20 + 50 = 70.
    EXPECT_EQ(vertices[4].mX, 210.0f);
    EXPECT_EQ(vertices[4].mY, 70.0f);
    // The drawn half: the first stored rows are at v = 1 where the back
    // end keeps targets top row first.
    const bool topRowFirst = Kiv::Rasterizer::flipByKind() != 0;
    EXPECT_EQ(vertices[0].mU, 0.0f);
    // Both variants cover half of v, as the render scale is 0.5. With the top row first v runs
    // from 1 down to 0.5, otherwise from 0.5 down to 0. Sampling past that half would show texels
    // the pass didn't draw.
    EXPECT_EQ(vertices[0].mV, topRowFirst ? 1.0f : 0.5f);
    EXPECT_EQ(vertices[4].mU, 0.5f);
    EXPECT_EQ(vertices[4].mV, topRowFirst ? 0.5f : 0.0f);
    // No room: nothing.
    VertexWriter full{vertices, 1, 6};
    // Five places are free and the quad needs six. It is left out whole instead of being cut
    // short, and the count stays at 1.
    node->emitVertices(full);
    EXPECT_EQ(full.mWritten, 1u);

    Texture* textures[kMaxDrawableTextures] = {};
    ASSERT_EQ(node->getTextures(textures), 1u);
    EXPECT_EQ(textures[0], node->getColorTexture());
    node->setEnabled(false);
    // The colour texture was released with the node, so there is nothing to name and the count is
    // 0.
    EXPECT_EQ(node->getTextures(textures), 0u);
}

TEST_F(ViewRTNodeTest, PostProcessingRunsTheChainAfterTheSubtreeAndShowsItsOutput)
{
    using Kiv::Testing::PostProcessViewRTNode;
    // Built by hand, because make() in this fixture takes no constructor arguments.
    auto owned = std::make_unique<PostProcessViewRTNode>(64, 32);
    PostProcessViewRTNode* node = owned.get();
    node->attachTo(&mScreen, true);
    mOwned.push_back(std::move(owned));
    node->setSize(200, 100);
    node->onFrame(0.0f);
    ASSERT_TRUE(node->areResourcesReady());
    EXPECT_TRUE(node->isPostProcessing());
    // This is a reference into the node, not a copy, so the checks at the end see the targets
    // being emptied.
    const Kiv::Rasterizer::EffectTargets& chain = node->postProcess();
    // The first two targets follow the node's 200 x 100; the last has the 64 x 32 given to the
    // constructor.
    const uint32_t sizes[3][2] = {{200, 100}, {200, 100}, {64, 32}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(chain.mTargets[i].mpTarget, nullptr) << i;
        EXPECT_EQ(chain.mTargets[i].getWidth(), sizes[i][0]) << i;
        EXPECT_EQ(chain.mTargets[i].getHeight(), sizes[i][1]) << i;
    }
    Texture* textures[kMaxDrawableTextures] = {};
    ASSERT_EQ(node->getTextures(textures), 1u);
    // With a chain the quad shows the last target instead of the node's colour texture, so the
    // output's size may differ from the node's.
    EXPECT_EQ(textures[0], chain.mTargets[2].mpColor);

    quad(node);
    mFrame.recordScreen(mScreen, false);
    // The node's pass, then the chain's three passes over its colour
    // texture, all before the screen's pass that shows the output.
    std::vector<std::string> order;
    Texture* firstInput = nullptr;
    for (auto* entry = mFrame.frame().executionChain().mpHead; entry; entry = entry->next()) {
        if (auto* task = dynamic_cast<CompositeTask*>(entry))
            order.push_back(task->name());
        else if (auto* pass = dynamic_cast<FullscreenPassTask*>(entry)) {
            order.push_back("program " + std::to_string(pass->mProgram));
            // Only the first pass is of interest here: it has to read what the subtree drew, which
            // links the chain to the node's pass.
            if (!firstInput)
                firstInput = pass->mpTextures[0];
        }
    }
    mFrame.frame().execute();
    // The order carries the data: the subtree fills the colour texture, the three programs work on
    // it in turn, and the screen then samples the result.
    const std::vector<std::string> expected = {kViewRT, "program 70", "program 71", "program 72", kScreen};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(firstInput, node->getColorTexture());

    // Off: the chain goes with the other resources.
    node->setEnabled(false);
    // Disabling has to release the chain as well, since its targets were made together with the
    // node's own.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(chain.mTargets[i].mpTarget, nullptr) << i;
    EXPECT_EQ(node->getTextures(textures), 0u);
}

// The graded node.

TEST_F(ViewRTNodeTest, LookupTablesAndWeights)
{
    Kiv::Testing::LogCapture log;
    GradedViewRTNode* node = target<GradedViewRTNode>(&mScreen);
    EXPECT_EQ(node->getGradingInput(), node->getColorTexture());
    EXPECT_FALSE(node->isGradingActive());
    // An id that was never added answers 1, so a weight of 1 doesn't prove that a table exists.
    EXPECT_EQ(node->getWeight(0), 1.0f);
    EXPECT_EQ(node->getWeight(7), 1.0f);

    // Tables without texels are refused.
    Texture* flat = table(0);
    EXPECT_FALSE(node->addLookupTable(flat, 3, 1.0f));
    EXPECT_FALSE(node->addLookupTable(nullptr, 3, 1.0f));
    EXPECT_TRUE(log.contains("without texels"));
    EXPECT_TRUE(node->lookupTables().empty());
    // A refused table leaves no trace: the combined table is made only once a table has been
    // accepted.
    EXPECT_EQ(node->getCombinedTable(), nullptr);

    ASSERT_TRUE(node->addLookupTable(table(16), 3, 1.0f));
    ASSERT_NE(node->getCombinedTable(), nullptr);
    // The combined table takes its size from the added one: edge 16 gives 16 * 16 = 256 by 16.
    EXPECT_EQ(node->getCombinedTable()->mWidth, 256u);
    EXPECT_EQ(node->getCombinedTable()->mHeight, 16u);
    EXPECT_EQ(node->getCombinedTarget()->mpColor[0], node->getCombinedTable());
    // A weight of 0 is accepted and the table is kept, so that setWeight() can bring it in later.
    // Grading is active through table 3 alone.
    EXPECT_TRUE(node->addLookupTable(table(16), 5, 0.0f));
    EXPECT_EQ(node->getWeight(3), 1.0f);
    EXPECT_EQ(node->getWeight(5), 0.0f);
    EXPECT_EQ(node->getWeight(99), 1.0f);
    EXPECT_TRUE(node->isGradingActive());

    // Id 0 is ignored; the weight moves only where it differs.
    node->setWeight(0, 0.25f);
    EXPECT_EQ(node->getWeight(0), 1.0f);
    node->setWeight(5, 0.5f);
    EXPECT_EQ(node->getWeight(5), 0.5f);
    // No table has id 99. The call only has to be accepted, and nothing is checked after it.
    node->setWeight(99, 0.5f);

    node->setGradingEnabled(false);
    EXPECT_FALSE(node->isGradingActive());
    node->setGradingEnabled(true);
    // Grading needs its own switch and the node itself to be on; either one turned off is enough
    // to stop it.
    node->setEnabled(false);
    EXPECT_FALSE(node->isGradingActive());
    node->setEnabled(true);

    // Clearing gives up the combined table along with the list. Id 3 is unknown again afterwards
    // and answers the default of 1.
    node->clearLookupTables();
    EXPECT_TRUE(node->lookupTables().empty());
    EXPECT_EQ(node->getCombinedTable(), nullptr);
    EXPECT_FALSE(node->isGradingActive());
    EXPECT_EQ(node->getWeight(3), 1.0f);
}

TEST_F(ViewRTNodeTest, TheBlendWeighsTheFirstNinePositiveTables)
{
    struct Case {
        std::vector<float> mWeights;
        bool mbActive;
        // Table index and weight of each of the nine slots.
        std::vector<std::pair<int, float>> mSlots;
    };
    // Weights are divided by the sum of those used: 1 and 3 give 0.25 and 0.75. Zero and negative
    // weights take no slot and don't count in the sum, so 0, 2, -1, 2 gives 0.5 twice. A sum as
    // small as 0.0005 counts as nothing. Unused slots name table 0 with weight 0, so each slot has
    // a texture. With eleven entries, index 1 is skipped and index 10 finds no slot, so each share
    // is 1/9, not 1/10.
    const Case cases[] = {
        {{0, 0, 0}, false, {}},
        {{0.0005f}, false, {}},
        {{1, 3}, true, {{0, 0.25f}, {1, 0.75f}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {{0, 2, -1, 2}, true, {{1, 0.5f}, {3, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // Eleven entries: the first nine above 0 take the slots.
        {{1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         true,
         {{0, 1.0f / 9}, {2, 1.0f / 9}, {3, 1.0f / 9}, {4, 1.0f / 9}, {5, 1.0f / 9}, {6, 1.0f / 9}, {7, 1.0f / 9},
          {8, 1.0f / 9}, {9, 1.0f / 9}}},
    };
    for (const Case& c : cases) {
        GradedViewRTNode* node = target<GradedViewRTNode>(&mScreen);
        std::vector<Texture*> textures;
        for (size_t i = 0; i < c.mWeights.size(); ++i) {
            textures.push_back(table(4));
            // Ids start at 1, because setWeight() ignores id 0 and the end of the loop changes the
            // first table's weight.
            node->addLookupTable(textures.back(), uint32_t(i + 1), c.mWeights[i]);
        }
        const std::string what = "case of " + std::to_string(c.mWeights.size()) + " tables";
        EXPECT_EQ(node->isGradingActive(), c.mbActive) << what;
        FullscreenPassTask task;
        // Filling a task by hand doesn't count as drawing: the frame recorded next still holds its
        // blend.
        ASSERT_EQ(node->fillBlendTask(task), c.mbActive) << what;
        const std::vector<FullscreenPassTask> blends = recordBlends();
        // This has to stop the test on a mismatch, since the first blend is read below.
        ASSERT_EQ(blends.size(), c.mbActive ? 1u : 0u) << what;
        if (!c.mbActive) {
            // Nothing was drawn, so the node stays marked. A weight raised later is then still
            // picked up.
            EXPECT_TRUE(node->isDirty()) << what;
            node->detach(false, false);
            continue;
        }
        const FullscreenPassTask& blend = blends[0];
        EXPECT_EQ(blend.mpTarget, node->getCombinedTarget()) << what;
        EXPECT_EQ(blend.mFlip, Kiv::Rasterizer::flipByKind()) << what;
        EXPECT_EQ(blend.mConstantCount, GradedViewRTNode::kBlendSlots) << what;
        for (uint32_t slot = 0; slot < GradedViewRTNode::kBlendSlots; ++slot) {
            // The textures are compared by pointer, which also shows that the tables are sampled
            // directly and not through copies.
            EXPECT_EQ(blend.mpTextures[slot], textures[c.mSlots[slot].first]) << what << " slot " << slot;
            EXPECT_FLOAT_EQ(blend.mConstants[slot], c.mSlots[slot].second) << what << " slot " << slot;
        }
        // Drawn once until a weight changes.
        EXPECT_FALSE(node->isDirty());
        // The second frame reuses the combined table, so an unchanged node costs no blend pass.
        EXPECT_TRUE(recordBlends().empty()) << what;
        // Setting the value it already has doesn't mark the node.
        node->setWeight(1, c.mWeights[0]);
        EXPECT_FALSE(node->isDirty()) << what;
        // The new weight stays above 0 in each active case, so the node remains active and draws
        // exactly one blend again.
        node->setWeight(1, c.mWeights[0] + 1.0f);
        EXPECT_EQ(recordBlends().size(), 1u) << what;
        node->detach(false, false);
    }
}

TEST_F(ViewRTNodeTest, AGradedNodeRecordsAsItsBase)
{
    GradedViewRTNode* node = target<GradedViewRTNode>(&mScreen);
    node->addLookupTable(table(4), 1, 1.0f);
    quad(node);
    quad(&mScreen);
    EXPECT_EQ(recordBlends().size(), 1u);
    // The blend is a fullscreen pass and not a composite task, so it doesn't show here. The
    // screen's two items are the node's quad and the plain one.
    expectTasks({{kViewRT, 1}, {kScreen, 2}}, "graded");
    // The changed weight marks the node again. Without it the empty list below would prove little,
    // as the blend had already been drawn once.
    node->setWeight(1, 0.5f);
    node->setEnabled(false);
    EXPECT_TRUE(recordBlends().empty());
    expectTasks({{kScreen, 2}}, "graded, disabled");
}

} // namespace
