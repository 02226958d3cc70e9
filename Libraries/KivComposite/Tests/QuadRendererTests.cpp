// The composite quad renderer on the recording back end: batches by render
// state within a task, the vertex budget of a frame, the buffer rotation
// and flush, what a batch hands the back end, and bad drawables.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "Testing/CompositeFrame.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Testing::BackendCall;
using Kiv::Testing::QuadDrawable;

// The first vertex and the vertex count of one draw. It is comparable, so a test can check a whole
// frame's draws against one literal list.
struct Draw {
    uint32_t mFirst;
    uint32_t mCount;
    bool operator==(const Draw& other) const { return mFirst == other.mFirst && mCount == other.mCount; }
};

// Owns the drawables of a test and records frames of one screen that links them. The members'
// order matters: the back end is constructed before the frame and destroyed after it, and the
// drawables in mNodes are freed before the screen is.
class QuadRendererTest : public ::testing::Test {
protected:
    // Sets the shared screen size and the node's own size to the same values. The scissor
    // expectations are computed from this 256 by 128.
    void SetUp() override
    {
        setScreenSize(256, 128);
        mScreen.setSize(256, 128);
    }
    void TearDown() override
    {
        // Unlinks the drawables while they are still alive, because mNodes frees them before
        // mScreen is destroyed.
        mScreen.detachChildren(false, false);
        // The screen size is shared state outside the fixture, so it goes back to the defaults for
        // the tests that follow.
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    }

    // Creates a drawable, keeps it in mNodes and links it to the screen. The order of the calls is
    // the order in which the tests expect the draws. The returned pointer survives later calls,
    // since the vector moves the owning pointers and not the nodes, but it dies with
    // mNodes.clear().
    QuadDrawable* add(float x, float y, float width, float height, uint32_t rgba = 0xFF0000FFu)
    {
        mNodes.push_back(std::make_unique<QuadDrawable>(x, y, width, height, rgba));
        mNodes.back()->attachTo(&mScreen, true);
        return mNodes.back().get();
    }
    // Reads the draws back from the recording. The first two values of a "draw" call are the first
    // vertex and the count; a quad is six vertices, so two merged quads at the start of a frame
    // read as {0, 12}.
    std::vector<Draw> draws() const
    {
        std::vector<Draw> out;
        for (const BackendCall& call : mBackend.callsNamed("draw"))
            out.push_back({uint32_t(call.mValues[0]), uint32_t(call.mValues[1])});
        return out;
    }
    void runFrame()
    {
        // Forgets the calls of the previous frame, so that draws() and callsNamed() describe a
        // single frame.
        mBackend.clear();
        mFrame.recordScreen(mScreen);
    }

    Kiv::Testing::RecordingBackend mBackend;
    Kiv::Testing::CompositeFrame mFrame;
    ScreenNode mScreen;
    std::vector<std::unique_ptr<QuadDrawable>> mNodes;
    Kiv::Rasterizer::Texture mTextures[2] = {};
};

TEST_F(QuadRendererTest, EqualStatesShareABatchAndANewTextureStartsOne)
{
    for (int i = 0; i < 3; ++i)
        add(float(i) * 10, 0, 8, 8)->mTextureCount = 1;
    // The first two quads have equal keys and merge into vertices 0 to 11. The third differs in
    // its texture and gets vertices 12 to 17 as a draw of its own, bound to the same slot 0.
    mNodes[0]->mpTexture = mNodes[1]->mpTexture = &mTextures[0];
    mNodes[2]->mpTexture = &mTextures[1];
    runFrame();
    EXPECT_EQ(draws(), (std::vector<Draw>{{0, 12}, {12, 6}}));
    const std::vector<BackendCall> binds = mBackend.callsNamed("bindTexture");
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[0].mpObject, &mTextures[0]);
    EXPECT_EQ(binds[1].mpObject, &mTextures[1]);
    EXPECT_EQ(binds[1].mSlot, 0u);
}

TEST_F(QuadRendererTest, AnItemAfterADifferentKeyDoesNotJoinAnEarlierBatch)
{
    // One way to make a drawable's key differ. The function changes a single property, so a
    // failure names the part of the key that was not compared.
    struct Case {
        const char* mpWhat;
        void (*mpChange)(QuadDrawable& node);
    };
    const Case cases[] = {
        {"blend", [](QuadDrawable& node) { node.mBlend = BLEND_MODE_ADDITIVE; }},
        {"draw kind", [](QuadDrawable& node) { node.mDrawKind = kDrawKindGlare; }},
        {"parameters", [](QuadDrawable& node) { node.mParamCount = 4; }},
        {"parameter values", [](QuadDrawable& node) { node.mParamCount = 1, node.mParamBase = 1; }},
        {"shader", [](QuadDrawable& node) {
             node.mbOwnShader = true;
             // The node's own address serves as the program pointer. The test needs a pointer that
             // differs from the other nodes' shader, not a program that can run.
             node.mpShader = reinterpret_cast<const Kiv::Rasterizer::Program*>(&node);
         }},
    };
    for (const Case& test : cases) {
        // The children must be unlinked before mNodes.clear() frees them, or the screen would keep
        // pointers to destroyed nodes between two cases.
        mScreen.detachChildren(false, false);
        mNodes.clear();
        add(0, 0, 8, 8);
        test.mpChange(*add(10, 0, 8, 8));
        add(20, 0, 8, 8);
        add(30, 0, 8, 8);
        runFrame();
        // Items one, three and four have equal keys, yet only three and four merge, into {12, 12}.
        // Letting the third join the first batch would draw it before the second item and change
        // what overlaps what.
        EXPECT_EQ(draws(), (std::vector<Draw>{{0, 6}, {6, 6}, {12, 12}})) << test.mpWhat;
    }
}

// Keys of equal length are told apart by every byte, the last parameter's
// included, whatever the key's length.
TEST_F(QuadRendererTest, KeysOfEqualLengthDifferingInTheirLastParameterDoNotMerge)
{
    // Changes just the last parameter a drawable reports. Two nodes can then have the same key
    // length and the same bytes up to the final float.
    struct LastParam : QuadDrawable {
        using QuadDrawable::QuadDrawable;
        uint32_t getShaderParams(float* out) override
        {
            const uint32_t count = QuadDrawable::getShaderParams(out);
            // With a count of 0 the unsigned index count - 1 would wrap round and write far
            // outside the array.
            if (count != 0)
                out[count - 1] += mLastExtra;
            return count;
        }
        float mLastExtra = 0.0f;
    };
    // The texture and parameter counts vary what goes into the key, giving twelve combinations.
    // Each runs once with equal nodes and once with differing ones: the equal pair has to merge,
    // which shows that a split in the other run comes from the last parameter alone.
    for (uint32_t textures = 0; textures < 2; ++textures) {
        for (uint32_t params = 1; params <= 6; ++params) {
            for (const bool differ : {false, true}) {
                LastParam first(0, 0, 8, 8), second(10, 0, 8, 8);
                for (LastParam* node : {&first, &second}) {
                    node->mTextureCount = textures;
                    node->mpTexture = &mTextures[0];
                    node->mParamCount = params;
                    node->attachTo(&mScreen, true);
                }
                second.mLastExtra = differ ? 0.5f : 0.0f;
                runFrame();
                const std::vector<Draw> expected =
                    differ ? std::vector<Draw>{{0, 6}, {6, 6}} : std::vector<Draw>{{0, 12}};
                EXPECT_EQ(draws(), expected) << textures << " textures, " << params << " parameters, "
                                             << (differ ? "last differs" : "equal");
                // The two nodes are locals of the innermost loop, so they have to leave the screen
                // before the iteration destroys them.
                first.detach(false, false);
                second.detach(false, false);
            }
        }
    }
}

TEST_F(QuadRendererTest, BatchesDoNotCrossTasks)
{
    add(0, 0, 8, 8);
    auto view = std::make_unique<ViewNode>();
    // With its own pass the view's subtree becomes a separate task, which cuts the screen's items
    // into one task before it and one after it.
    view->setOwnPass(true);
    view->attachTo(&mScreen, true);
    QuadDrawable inside(0, 0, 8, 8, 0xFF0000FFu);
    inside.attachTo(view.get(), true);
    add(20, 0, 8, 8);
    runFrame();
    // The screen's first item, the view's, then the screen's last: equal
    // keys, three tasks, three draws.
    EXPECT_EQ(draws(), (std::vector<Draw>{{0, 6}, {6, 6}, {12, 6}}));
    // Neither node is owned by mNodes, so both are unlinked by hand, the inner one first, before
    // the locals are destroyed.
    inside.detach(false, false);
    view->detach(false, false);
}

// A replay of the frame sees the draws the back end was handed, in their
// order, across tasks, with each draw's own key and its task's scissor; a
// new frame starts over.
TEST_F(QuadRendererTest, TheFramesBatchesAreTheDrawsInTheirOrderWithTheirKeys)
{
    add(0, 0, 8, 8)->mTextureCount = 1;
    auto view = std::make_unique<ViewNode>();
    view->setOwnPass(true);
    view->attachTo(&mScreen, true);
    view->setPosition({2, 3});
    view->setSize(10, 12);
    QuadDrawable inside(0, 0, 8, 8, 0xFF0000FFu);
    inside.mBlend = BLEND_MODE_ADDITIVE;
    inside.attachTo(view.get(), true);
    add(20, 0, 8, 8)->mTextureCount = 1;
    add(30, 0, 8, 8)->mTextureCount = 1;
    mNodes[0]->mpTexture = &mTextures[0];
    // The view and its child are not in mNodes, so indices 1 and 2 are the two quads added after
    // the view.
    mNodes[1]->mpTexture = mNodes[2]->mpTexture = &mTextures[1];
    runFrame();
    // The list is copied, but a batch still refers to its key and target through pointers. They
    // are therefore read before the next runFrame() starts a new list.
    const std::vector<QuadBatch> batches = mFrame.renderer().batches();
    std::vector<Draw> listed;
    for (const QuadBatch& batch : batches)
        listed.push_back({batch.mFirst, batch.mCount});
    EXPECT_EQ(listed, draws());
    // One quad before the view, one inside it, and two after it that share a texture and so merge
    // into twelve vertices.
    EXPECT_EQ(listed, (std::vector<Draw>{{0, 6}, {6, 6}, {12, 12}}));
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].mpKey->textures()[0], &mTextures[0]);
    EXPECT_EQ(batches[1].mpKey->mBlendMode, BLEND_MODE_ADDITIVE);
    EXPECT_EQ(batches[2].mpKey->textures()[0], &mTextures[1]);
    // The screen's tasks clip to the screen, the view's to the view (its
    // rows counted from the bottom).
    using Scissor = std::vector<uint16_t>;
    // Gives an empty list when a batch has no target or no scissor, so that the comparison below
    // fails instead of the test crashing.
    const auto scissorOf = [&](size_t index) {
        const uint16_t* scissor = batches[index].mpTarget ? batches[index].mpTarget->mScissor : nullptr;
        return scissor ? Scissor(scissor, scissor + 4) : Scissor{};
    };
    EXPECT_EQ(scissorOf(0), (Scissor{0, 0, 256, 128}));
    // The view starts 3 rows from the top and is 12 high, so its lowest row lies 128 - 3 - 12 =
    // 113 rows above the bottom.
    EXPECT_EQ(scissorOf(1), (Scissor{2, 113, 10, 12}));
    EXPECT_EQ(scissorOf(2), (Scissor{0, 0, 256, 128}));
    inside.detach(false, false);
    view->detach(false, false);
    mScreen.detachChildren(false, false);
    runFrame();
    EXPECT_TRUE(mFrame.renderer().batches().empty());
}

TEST_F(QuadRendererTest, AFrameHoldsAtMost30720VerticesAndFlushesWhatItUsed)
{
    QuadDrawable* big = add(0, 0, 1, 1);
    // 5,121 quads need 30,726 vertices, six more than the 30,720 a frame can hold.
    big->mQuads = 5121;
    add(2, 2, 1, 1);
    runFrame();
    // 5,120 quads fit; the 5,121st and the next item are dropped.
    EXPECT_EQ(draws(), (std::vector<Draw>{{0, QuadRenderer::kBufferVertices}}));
    // A vertex takes 24 bytes, so a full buffer flushes 30,720 * 24 = 737,280 bytes.
    EXPECT_EQ(mFrame.renderer().lastFlushedBytes(), QuadRenderer::kBufferVertices * 24);

    // The budget starts afresh with the next frame: two quads and the second item make 18
    // vertices, and just those 432 bytes are flushed, not the whole buffer.
    big->mQuads = 2;
    runFrame();
    EXPECT_EQ(draws(), (std::vector<Draw>{{0, 18}}));
    EXPECT_EQ(mFrame.renderer().lastFlushedBytes(), 18u * 24);
}

TEST_F(QuadRendererTest, BuffersRotateOnePerFrame)
{
    const QuadRenderer& renderer = mFrame.renderer();
    ASSERT_TRUE(renderer.hasBuffers());
    add(0, 0, 4, 4);
    // Four buffers take turns, and the fifth frame is back at the first. A buffer is thus
    // rewritten only after three other frames have used theirs.
    const uint32_t expected[] = {0, 1, 2, 3, 0};
    for (uint32_t index : expected) {
        runFrame();
        const std::vector<BackendCall> locks = mBackend.callsNamed("layoutLock");
        const std::vector<BackendCall> unlocks = mBackend.callsNamed("layoutUnlock");
        const std::vector<BackendCall> drawn = mBackend.callsNamed("draw");
        ASSERT_EQ(locks.size(), 1u);
        ASSERT_EQ(unlocks.size(), 1u);
        ASSERT_EQ(drawn.size(), 1u);
        // The lock, the unlock and the draw of a frame must name the same buffer; a draw from
        // another one would show the vertices of an earlier frame.
        EXPECT_EQ(locks[0].mpObject, renderer.buffer(index));
        EXPECT_EQ(unlocks[0].mpObject, renderer.buffer(index));
        EXPECT_EQ(drawn[0].mpObject, renderer.buffer(index));
        EXPECT_EQ(renderer.bufferIndex(), index);
        // Triangles over attributes 0, 4 and 5.
        EXPECT_EQ(drawn[0].mSlot, Kiv::Rasterizer::kPrimitiveTriangles);
        // One bit for each attribute: 0x01 for 0, 0x10 for 4 and 0x20 for 5 add up to 0x31.
        EXPECT_EQ(uint32_t(drawn[0].mValues[2]), 0x31u);
    }
}

TEST_F(QuadRendererTest, VerticesAreTheQuadsOfThePixelRectangles)
{
    // Covers x from 3 to 13 and y from 5 to 25. The colour keeps red in its lowest byte and alpha
    // in its highest, so 0x80402010 gives red 0x10 and alpha 0x80.
    add(3, 5, 10, 20, 0x80402010u);
    runFrame();
    // The first frame writes buffer 0, so its contents can be read there after the run.
    const auto* vertices =
        static_cast<const CompositeVertex*>(mFrame.renderer().buffer(0)->bufferContents(0));
    ASSERT_NE(vertices, nullptr);
    struct Corner {
        float mX, mY, mU, mV;
    };
    // Two triangles that share the diagonal from (3, 25) to (13, 5), whose corners therefore
    // appear twice. V is 1 at the top edge and 0 at the bottom edge.
    const Corner corners[6] = {{3, 5, 0, 1}, {3, 25, 0, 0}, {13, 5, 1, 1}, {3, 25, 0, 0}, {13, 25, 1, 0}, {13, 5, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[i].mX, corners[i].mX) << i;
        EXPECT_EQ(vertices[i].mY, corners[i].mY) << i;
        EXPECT_EQ(vertices[i].mU, corners[i].mU) << i;
        EXPECT_EQ(vertices[i].mV, corners[i].mV) << i;
        EXPECT_EQ(vertices[i].mRed, 0x10) << i;
        EXPECT_EQ(vertices[i].mAlpha, 0x80) << i;
    }
}

TEST_F(QuadRendererTest, ABatchSetsItsBlendStateAndAtMostSixteenParameters)
{
    for (uint32_t mode = 0; mode < kBlendModeCount; ++mode)
        add(float(mode) * 10, 0, 8, 8)->mBlend = BlendMode(mode);
    // A value that is not one of the known modes. Its quad is still drawn, hence one draw more
    // than there are modes, but it sets no blend state.
    add(80, 0, 8, 8)->mBlend = BlendMode(9);
    runFrame();
    const std::vector<BackendCall> states = mBackend.callsNamed("setRenderState");
    // One per pass begin and one per batch of a known mode.
    std::vector<BackendCall> batchStates;
    for (const BackendCall& call : states) {
        for (uint32_t mode = 0; mode < kBlendModeCount; ++mode) {
            const BlendState& blend = mFrame.renderer().blendState(mode);
            // Both words have to match a mode's state, which leaves out the states set at the
            // start of a pass. The break counts a call once even if two modes had equal words.
            if (call.mWords == std::vector<uint64_t>{blend.mFirst, blend.mSecond}) {
                batchStates.push_back(call);
                break;
            }
        }
    }
    EXPECT_EQ(batchStates.size(), kBlendModeCount);
    EXPECT_EQ(draws().size(), kBlendModeCount + 1);

    // Premultiplied: (one, one minus source alpha); darkening: (destination
    // colour, zero).
    using namespace Kiv::Rasterizer;
    const uint64_t premult = mFrame.renderer().blendState(BLEND_MODE_PREMULT).mFirst;
    // A factor is a small bit field inside the first state word; shifting it down and masking it
    // isolates the factor for comparison.
    EXPECT_EQ((premult >> kStateSourceColorShift) & kStateFactorMask, kBlendOne);
    EXPECT_EQ((premult >> kStateDestColorShift) & kStateFactorMask, kBlendOneMinusSourceAlpha);
    const uint64_t darken = mFrame.renderer().blendState(BLEND_MODE_DARKEN).mFirst;
    EXPECT_EQ((darken >> kStateSourceColorShift) & kStateFactorMask, kBlendDestColor);
    EXPECT_EQ((darken >> kStateDestColorShift) & kStateFactorMask, kBlendZero);

    mScreen.detachChildren(false, false);
    mNodes.clear();
    QuadDrawable* many = add(0, 0, 8, 8);
    // Four more than the sixteen that fit. They arrive as four vectors in slots 0 to 3, and since
    // parameter i has the value i, vector 2 must hold 8, 9, 10 and 11.
    many->mParamCount = 20;
    runFrame();
    const std::vector<BackendCall> constants = mBackend.callsNamed("setConstantVec4");
    ASSERT_EQ(constants.size(), 4u);
    for (uint32_t vector = 0; vector < 4; ++vector) {
        EXPECT_EQ(constants[vector].mSlot, vector);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(constants[vector].mValues[i], float(vector * 4 + i));
    }
}

TEST_F(QuadRendererTest, BadDrawablesAndItemsDoNotCrash)
{
    // Counts far above the room offered are clamped.
    QuadDrawable* greedy = add(0, 0, 8, 8);
    greedy->mParamCount = 100000;
    greedy->mTextureCount = 1000;
    greedy->mpTexture = &mTextures[0];
    // A drawable that writes nothing adds nothing.
    add(10, 0, 8, 8)->mQuads = 0;
    runFrame();
    EXPECT_EQ(draws(), (std::vector<Draw>{{0, 6}}));
    // The request for 1,000 textures is cut to the maximum, so the back end sees that many binds
    // and no more.
    EXPECT_EQ(mBackend.callsNamed("bindTexture").size(), kMaxDrawableTextures);

    // Null items and items without an engine in a task, and an empty
    // screen.
    mBackend.clear();
    Kiv::Rasterizer::GeometryItem noEngine;
    Kiv::Rasterizer::GeometryItem* items[2] = {nullptr, &noEngine};
    RenderView view;
    setScreenView(view, 256, 128);
    addCompositeTask(mFrame.frame().newCommandList(false), kViewTaskName, items, 2, view);
    // A null item array with a count of 5: the count alone must not lead to a read through the
    // pointer.
    addCompositeTask(mFrame.frame().newCommandList(false), kViewTaskName, nullptr, 5, view);
    mFrame.prepareAndRun();
    EXPECT_TRUE(draws().empty());
    mScreen.detachChildren(false, false);
    mNodes.clear();
    EXPECT_TRUE(mFrame.recordScreen(mScreen).empty());
    // Without a frame nothing is recorded.
    mScreen.recordRenderTasks(nullptr);
}

TEST(QuadRendererNoBackendTest, WithoutABackEndNothingIsWrittenOrDrawn)
{
    // The back end table is global, so it is saved here and put back at the end for the tests that
    // follow.
    Kiv::Rasterizer::BackendTable saved = Kiv::Rasterizer::gBackendTable;
    Kiv::Rasterizer::gBackendTable = {};
    {
        // The inner scope creates and destroys the frame while the table is empty, so its renderer
        // never meets a back end that appears halfway through its life.
        Kiv::Testing::CompositeFrame frame;
        EXPECT_FALSE(frame.renderer().hasBuffers());
        ScreenNode screen;
        screen.setSize(64, 64);
        QuadDrawable node(0, 0, 8, 8);
        node.attachTo(&screen, true);
        const std::vector<Kiv::Testing::RecordedTask> tasks = frame.recordScreen(screen);
        // The task is recorded all the same; it is the drawing that finds no buffers and emits
        // nothing.
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_EQ(tasks[0].mDraws, 0u);
        node.detach(false, false);
    }
    Kiv::Rasterizer::gBackendTable = saved;
}

} // namespace
