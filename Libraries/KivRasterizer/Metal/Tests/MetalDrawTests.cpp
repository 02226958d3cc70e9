// The draw state, the state caches and passes seen through the counts the
// draw state keeps, and whole frames through the render harness compared
// with the images in Testing/Golden/backend.
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/Metal/StateCaches.h"
#include "Platform/Metal/MTLRenderPass.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MetalTypes.h"
#include "Testing/LogCapture.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Testing::RenderHarness;

constexpr uint32_t kAllSlots = 0xfff;
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A render-state first word: colour writes on, the compare and depth write.
uint64_t stateWord(uint32_t depthCompare, bool depthWrite, uint32_t stencilReference = 0)
{
    // The destination factors and blend operations are not set here, so their fields stay zero
    // until a case sets them.
    uint64_t word = kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha;
    // Each value is widened before the shift: the fields lie in a 64-bit word, and a 32-bit shift
    // would lose high ones.
    word |= uint64_t(depthCompare) << kStateDepthCompareShift;
    // The stencil test passes whatever the reference is, so stencilReference never changes what is
    // drawn. It only makes two otherwise equal words differ.
    word |= uint64_t(kCompareAlways) << kStateStencilCompareShift;
    word |= uint64_t(stencilReference) << kStateStencilRefShift;
    word |= uint64_t(kBlendOne) << kStateSourceColorShift;
    word |= uint64_t(kBlendOne) << kStateSourceAlphaShift;
    if (depthWrite)
        word |= kStateDepthWrite;
    return word;
}

// Brackets each test's drawing in a frame and puts the shared draw state into a known condition
// first. The members are public because the case tables call them from lambdas through a
// MetalDrawTest reference, which protected access would not allow from a derived test class.
class MetalDrawTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // A failed assertion here makes gtest skip the test body but still run TearDown, which
        // then finds mbInFrame false and ends nothing.
        ASSERT_TRUE(mHarness.ok());
        mQuad = getFullscreenQuad();
        ASSERT_NE(mQuad, nullptr);
    }
    void TearDown() override
    {
        // A test that leaves between begin() and end() still gets its frame closed, so the next
        // test does not start inside an open one.
        if (mbInFrame)
            mHarness.endFrame();
    }
    // The draw state is reached through getDrawState() and outlives a case, so whatever a case may
    // have changed in viewport, scissor, render state, culling and matrices is set again here. The
    // counts are not reset: cases read a count first and compare with that.
    void begin()
    {
        mHarness.beginFrame();
        mbInFrame = true;
        // The viewport goes before the scissor, as the scissor is counted from the bottom and
        // turned into a top-left origin using the height in force.
        Backend::setViewport(0, 0, int32_t(mHarness.width()), int32_t(mHarness.height()));
        Backend::setScissor(0, 0, int32_t(mHarness.width()), int32_t(mHarness.height()));
        Backend::setRenderState(stateWord(kCompareAlways, false), 0);
        Backend::setCullMode(kCullNone);
        for (uint32_t kind = 0; kind < 3; ++kind)
            Backend::setMatrix(kind, kIdentity);
    }
    void end()
    {
        mHarness.endFrame();
        mbInFrame = false;
    }
    // The tint program over the full-screen quad.
    void drawTint(const float* color)
    {
        // The program must be chosen before its constant: useBuiltinProgram sets the constant
        // count back to zero, so a colour written earlier would not be uploaded.
        Backend::useBuiltinProgram(0);
        Backend::setConstantVec4(0, color);
        Backend::draw(kPrimitiveTriangles, mQuad, 0, 6, kAllSlots, 0);
    }
    // This is a live reference into the draw state. A case that needs an earlier value has to copy
    // it, as the "before" structs do.
    DrawStateCounts& counts() { return getDrawState().mCounts; }

    RenderHarness mHarness;
    VertexLayout* mQuad = nullptr;
    // True from begin() until the frame is ended. Code that ends a frame without end() must clear
    // it itself, or TearDown ends the frame a second time.
    bool mbInFrame = false;
};

const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};

struct StateCase {
    const char* name;
    std::function<void(MetalDrawTest&)> run;
};

TEST_F(MetalDrawTest, DrawStateEdgeCases)
{
    // Scale by 2, then a move by (1, 2, 3). The move is in the last row because vectors are rows
    // multiplied from the left.
    const float model[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
    const StateCase cases[] = {
        {"same model twice recomputes nothing; a new view its four products",
         [&](MetalDrawTest& t) {
             Backend::setMatrix(kMatrixModel, model);
             t.drawTint(kRed);
             const DrawStateCounts before = t.counts();
             // The values are equal to those already set, so none of the derived matrices may be
             // computed again, even though setMatrix was called.
             Backend::setMatrix(kMatrixModel, model);
             t.drawTint(kRed);
             EXPECT_EQ(t.counts().mModelView, before.mModelView);
             EXPECT_EQ(t.counts().mNormal, before.mNormal);
             EXPECT_EQ(t.counts().mInverseModel, before.mInverseModel);
             EXPECT_EQ(t.counts().mModelViewProjection, before.mModelViewProjection);
             // The view enters four derived matrices: model view, model view projection, normal
             // and inverse view. The inverses of model and projection do not depend on it, so
             // their counts must stand still.
             Backend::setMatrix(kMatrixView, view);
             t.drawTint(kRed);
             EXPECT_EQ(t.counts().mModelView, before.mModelView + 1);
             EXPECT_EQ(t.counts().mModelViewProjection, before.mModelViewProjection + 1);
             EXPECT_EQ(t.counts().mNormal, before.mNormal + 1);
             EXPECT_EQ(t.counts().mInverseView, before.mInverseView + 1);
             EXPECT_EQ(t.counts().mInverseModel, before.mInverseModel);
             EXPECT_EQ(t.counts().mInverseProjection, before.mInverseProjection);
         }},
        {"an empty scissor disables drawing until a non-empty one",
         [](MetalDrawTest& t) {
             Backend::setViewport(0, 0, 100, 100);
             // A width of 0 is enough to make the scissor empty, whatever the height. The state is
             // kept in bit 0 of mDrawsDisabled, which is tested alone so that other bits do not
             // matter.
             Backend::setScissor(0, 0, 0, 10);
             EXPECT_EQ(getDrawState().mDrawsDisabled & 1, 1);
             const uint32_t draws = t.counts().mDraws;
             // An ordinary draw, the full-screen quad and a clear are all tried, since each must
             // respect the disabled bit and leave mDraws as it was.
             t.drawTint(kRed);
             Backend::drawFullscreenQuad(kRed);
             const float color[4] = {1, 1, 1, 1};
             Backend::clear(color, 1u << 31, -1.0f);
             EXPECT_EQ(t.counts().mDraws, draws);
             Backend::setScissor(0, 0, 10, 10);
             EXPECT_EQ(getDrawState().mDrawsDisabled & 1, 0);
             t.drawTint(kRed);
             EXPECT_EQ(t.counts().mDraws, draws + 1);
         }},
        {"a scissor counted from the bottom moves to a top-left origin",
         [](MetalDrawTest&) {
             Backend::setViewport(0, 0, 100, 100);
             Backend::setScissor(10, 20, 30, 40);
             const int64_t* scissor = getDrawState().mScissor;
             EXPECT_EQ(scissor[0], 10);
             // The y is turned over: height 100 minus the bottom edge 20 minus the scissor's
             // height 40 gives 40. The x, width and height pass through unchanged.
             EXPECT_EQ(scissor[1], 40);
             EXPECT_EQ(scissor[2], 30);
             EXPECT_EQ(scissor[3], 40);
         }},
        {"constants written before useProgram are not uploaded",
         [](MetalDrawTest& t) {
             const float value[4] = {1, 2, 3, 4};
             // The count is the highest index written plus one, so a write to constant 9 alone
             // gives 10.
             Backend::setConstantVec4(9, value);
             EXPECT_EQ(getDrawState().mConstantCount, 10u);
             Backend::useBuiltinProgram(0);
             EXPECT_EQ(getDrawState().mConstantCount, 0u);
             // drawTint is not used here because it would write constant 0 after choosing the
             // program and so upload something.
             Backend::draw(kPrimitiveTriangles, t.mQuad, 0, 6, kAllSlots, 0);
             EXPECT_EQ(t.counts().mLastConstantBytes, 0u);
         }},
        {"clear with a colour and no depth writes colour only, depth alone depth only",
         [](MetalDrawTest&) {
             // A negative depth means that depth is not cleared; a null colour, as in the second
             // clear, means that colour is not. Each clear must turn off the writes of the part it
             // leaves out.
             Backend::clear(kGreen, 1u << 31, -1.0f);
             const DrawState& state = getDrawState();
             EXPECT_EQ(state.mDepthStencilState[0] & kStateDepthWrite, 0u);
             // 0x3c covers the four colour write bits: all set after a clear with a colour, all
             // zero after one without.
             EXPECT_EQ(state.mPipelineState[0] & 0x3c, 0x3cu);
             Backend::clear(nullptr, 1u << 31, 1.0f);
             EXPECT_NE(state.mDepthStencilState[0] & kStateDepthWrite, 0u);
             EXPECT_EQ(state.mPipelineState[0] & 0x3c, 0u);
         }},
        {"a blend-factor change alone does not rebuild the pipeline",
         [](MetalDrawTest& t) {
             // Drawing first settles the pipeline, so that a dirty flag seen afterwards can come
             // only from the calls that follow.
             t.drawTint(kRed);
             const uint32_t built = t.counts().mPipelinesBuilt;
             Backend::setBlendFactors(0, kBlendSourceAlpha, kBlendOneMinusSourceAlpha, kBlendOne, kBlendZero);
             Backend::setBlendOperation(kBlendOpAdd, kBlendOpMax);
             EXPECT_FALSE(getDrawState().mbPipelineDirty);
             EXPECT_EQ(t.counts().mPipelinesBuilt, built);
             // The next change that dirties the pipeline brings the factors in.
             Backend::setColorWriteMask(true, true, 1, true);
             EXPECT_TRUE(getDrawState().mbPipelineDirty);
             Backend::draw(kPrimitiveTriangles, t.mQuad, 0, 6, kAllSlots, 0);
             // The rise by one also needs these factors to be new to the pipeline cache. A case
             // that drew with the same combination earlier would leave nothing to build here.
             EXPECT_EQ(t.counts().mPipelinesBuilt, built + 1);
         }},
        {"the stencil reference of clear survives unless the depth-stencil state is applied",
         [](MetalDrawTest& t) {
             Backend::setRenderState(stateWord(kCompareAlways, false, 9), 0);
             t.drawTint(kRed);
             const uint32_t sets = t.counts().mStencilReferenceSets;
             // The state in force already has the compare and depth write that this clear wants,
             // so no depth-stencil state is applied. The reference 7 given to clear is then the
             // last one sent.
             Backend::clear(kGreen, 7, -1.0f);
             EXPECT_EQ(t.counts().mStencilReferenceSets, sets);
             EXPECT_EQ(t.counts().mLastStencilReference, 7u);
             // Now compare and depth write differ from what a colour clear wants. The draw applies
             // the state once and the clear applies its own once more, hence sets + 2. That second
             // application sends the word's reference 9 over the 7 of the clear.
             Backend::setRenderState(stateWord(kCompareLess, true, 9), 0);
             t.drawTint(kRed);
             Backend::clear(kGreen, 7, -1.0f);
             EXPECT_EQ(t.counts().mStencilReferenceSets, sets + 2);
             EXPECT_EQ(t.counts().mLastStencilReference, 9u);
         }},
        {"the same render state again sends neither depth-stencil nor pipeline state, unless a clear set the "
         "stencil reference",
         [](MetalDrawTest& t) {
             // The words a colour clear without depth leaves behind, so that
             // only the clear's reference tells them apart.
             const uint64_t word = stateWord(kCompareAlways, false, 9);
             Backend::setRenderState(word, 0);
             t.drawTint(kRed);
             const DrawStateCounts before = t.counts();
             // An equal word may not mark anything dirty, so the next draw sends no depth-stencil
             // state.
             Backend::setRenderState(word, 0);
             EXPECT_FALSE(getDrawState().mbPipelineDirty);
             EXPECT_FALSE(getDrawState().mbDepthStencilDirty);
             t.drawTint(kRed);
             EXPECT_EQ(t.counts().mDepthStencilSets, before.mDepthStencilSets);
             Backend::clear(kGreen, 7, -1.0f);
             // The depth-stencil part of the word is the same as before the clear, so comparing
             // words alone would find nothing to do.
             EXPECT_EQ(getDrawState().mDepthStencilState[0], word & ~kStateNotDepthStencil);
             EXPECT_EQ(t.counts().mLastStencilReference, 7u);
             // Setting the same word must nevertheless bring the reference back from 7 to 9;
             // otherwise later stencil draws would use the reference of the clear.
             Backend::setRenderState(word, 0);
             t.drawTint(kRed);
             EXPECT_EQ(t.counts().mLastStencilReference, 9u);
         }},
        {"primitives 2 and 5 are skipped with one Error line each",
         [](MetalDrawTest& t) {
             // Messages are collected while this object lives, so it has to exist before the draws
             // that log.
             Kiv::Testing::LogCapture log;
             const uint32_t draws = t.counts().mDraws;
             Backend::useBuiltinProgram(0);
             Backend::setConstantVec4(0, kRed);
             for (uint32_t primitive : {2u, 5u})
                 Backend::draw(primitive, t.mQuad, 0, 6, kAllSlots, 0);
             EXPECT_EQ(t.counts().mDraws, draws);
             size_t errors = 0;
             // Only the Error level is counted, so messages of other levels do not disturb the
             // result.
             for (const Kiv::Testing::LoggedMessage& message : log.messages())
                 errors += message.level == Kiv::Base::kLogError;
             EXPECT_EQ(errors, 2u);
         }},
        {"clear leaves its state for the next draw",
         [](MetalDrawTest&) {
             // The word carries a cull mode along with depth and blending. Less, depth write and
             // back culling are chosen so that compare and culling differ from what clear leaves
             // behind.
             Backend::setRenderState(stateWord(kCompareLess, true) | kCullBack, 0);
             // Clear does not put the caller's state back. Code that draws after a clear has to
             // set its render state and cull mode again, or it draws with compare always and no
             // culling.
             Backend::clear(kGreen, 1u << 31, 0.5f);
             const DrawState& state = getDrawState();
             EXPECT_EQ((state.mDepthStencilState[0] >> kStateDepthCompareShift) & 7, kCompareAlways);
             EXPECT_EQ(state.mCullMode, kCullNone);
             EXPECT_EQ((state.mPipelineState[0] >> kStateSourceColorShift) & 0xf, kBlendOne);
             EXPECT_EQ((state.mPipelineState[0] >> kStateDestColorShift) & 0xf, kBlendZero);
             EXPECT_EQ((state.mPipelineState[0] >> kStateSourceAlphaShift) & 0xf, kBlendOne);
             EXPECT_EQ((state.mPipelineState[0] >> kStateDestAlphaShift) & 0xf, kBlendZero);
             EXPECT_EQ(state.mPipelineState[0] & 0x3c, 0x3cu);
             EXPECT_NE(state.mDepthStencilState[0] & kStateDepthWrite, 0u);
         }},
    };
    // Cases share one draw state and one set of caches, so counts and cached objects carry over
    // from one to the next. SCOPED_TRACE adds the case's name to a failure.
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        c.run(*this);
        end();
    }
}

// Row-vector products and inverses in double, independent of the back end's.
struct Matrix {
    // Stored row by row: element (r, c) is m[r * 4 + c], so a translation lies in m[12] to m[14].
    double m[16];
};

Matrix toMatrix(const float* values)
{
    Matrix out;
    for (int i = 0; i < 16; ++i)
        out.m[i] = values[i];
    return out;
}

// With row vectors the left factor acts first, so product(model, view) applies the model and then
// the view.
Matrix product(const Matrix& a, const Matrix& b)
{
    // Must start at zero because the innermost loop adds to each element.
    Matrix out = {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                out.m[r * 4 + c] += a.m[r * 4 + k] * b.m[k * 4 + c];
    return out;
}

// Gauss-Jordan with partial pivoting.
Matrix inverse(const Matrix& a)
{
    // The left half holds a and the right half the identity. Row steps that turn the left half
    // into the identity turn the right half into the inverse.
    double w[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            w[r][c] = c < 4 ? a.m[r * 4 + c] : (c - 4 == r ? 1.0 : 0.0);
    for (int col = 0; col < 4; ++col) {
        // The row with the largest value in this column becomes the pivot row, which avoids
        // dividing by zero or by a tiny number while a better row exists. The matrix has to be
        // invertible.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(w[r][col]) > std::fabs(w[pivot][col]))
                pivot = r;
        for (int c = 0; c < 8; ++c)
            std::swap(w[col][c], w[pivot][c]);
        // Copied out first, because the loop changes w[col][col] itself to 1 and the later columns
        // still need the old value.
        const double p = w[col][col];
        for (int c = 0; c < 8; ++c)
            w[col][c] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col)
                continue;
            // Copied for the same reason as the pivot: the loop turns w[r][col] into 0 before it
            // reaches the columns to the right.
            const double f = w[r][col];
            for (int c = 0; c < 8; ++c)
                w[r][c] -= f * w[col][c];
        }
    }
    Matrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r * 4 + c] = w[r][c + 4];
    return out;
}

void expectBlock(const float* block, const Matrix& expected, const char* what)
{
    // The tolerance is 1e-4 for values up to 1 in size and grows with larger ones, since the block
    // is in float. An expected -10 may be off by 1e-3.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(block[i], expected.m[i], 1e-4 * std::max(1.0, std::fabs(expected.m[i]))) << what << " [" << i << "]";
}

TEST_F(MetalDrawTest, TransformBlockHoldsTheDerivedMatrices)
{
    // A turn about z with cosine 0.8 and sine 0.6, z doubled, then a move. The uneven scale makes
    // the normal matrix differ from the model view's own upper part.
    const float model[16] = {0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 2, 0, 3, -1, 4, 1};
    const float view[16] = {1, 0, 0, 0, 0, 0.6f, -0.8f, 0, 0, 0.8f, 0.6f, 0, 0.5f, -2, -10, 1};
    // Matches a near distance of 0.1 and a far one of 10.1: (0.1 + 10.1) / (0.1 - 10.1) is -1.02,
    // and 2 * 0.1 * 10.1 / (0.1 - 10.1) is -0.202. Depth runs from -1 to 1.
    const float projection[16] = {1.5f, 0, 0, 0, 0, 2.0f, 0, 0, 0, 0, -1.02f, -1, 0, 0, -0.202f, 0};
    Backend::setMatrix(kMatrixModel, model);
    Backend::setMatrix(kMatrixView, view);
    Backend::setMatrix(kMatrixProjection, projection);
    DrawState& state = getDrawState();
    // The matrices are derived by a direct call, so this test needs neither a frame nor a draw.
    recomputeTransforms(state);
    // Maps clip depth from -1..1 to Metal's 0..1 as z' = 0.5 z + 0.5 w. At the near distance z is
    // -0.1 and w is 0.1, which gives 0; at the far one both are 10.1, which gives 10.1, or 1 after
    // the divide.
    const double remapValues[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5, 0, 0, 0, 0.5, 1};
    Matrix remap;
    std::memcpy(remap.m, remapValues, sizeof remapValues);
    const Matrix m = toMatrix(model), v = toMatrix(view);
    // The remap belongs to the projection itself, so the inverse projection and the model view
    // projection in the block must include it too.
    const Matrix p = product(toMatrix(projection), remap);
    const Matrix mv = product(m, v);
    const float* block = state.mTransforms;
    // Offsets count floats. Seven matrices of 16 fill 0 to 111, the normal matrix takes 12 from
    // 112, and the inverse model starts at 124, for 140 floats in all.
    expectBlock(block + 0, m, "model");
    expectBlock(block + 16, v, "view");
    expectBlock(block + 32, inverse(v), "inverse view");
    expectBlock(block + 48, p, "projection");
    expectBlock(block + 64, inverse(p), "inverse projection");
    expectBlock(block + 80, mv, "model view");
    expectBlock(block + 96, product(mv, p), "model view projection");
    const Matrix inverseModelView = inverse(mv);
    for (int r = 0; r < 3; ++r) {
        // The indexes are swapped because the normal matrix is the transposed inverse of the model
        // view's upper 3x3. Each of its rows takes four floats, with the last one zero.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(block[112 + r * 4 + c], inverseModelView.m[c * 4 + r], 1e-4) << "normal " << r << c;
        EXPECT_EQ(block[112 + r * 4 + 3], 0.0f);
    }
    expectBlock(block + 124, inverse(m), "inverse model");

    // The third row is zero, so this model has no inverse. The normal matrix must then be all
    // zeros, not infinities or NaNs from a division by a zero determinant.
    const float flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    Backend::setMatrix(kMatrixModel, flat);
    recomputeTransforms(state);
    // block still points into the draw state, so it shows the second computation without being
    // fetched again.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(block[112 + i], 0.0f) << i;
}

// A program whose vertex stage reads attributes, drawn with none bound.
TEST_F(MetalDrawTest, CachesTable)
{
    struct CacheCase {
        const char* name;
        std::function<void(MetalDrawTest&)> run;
    };
    const CacheCase cases[] = {
        {"equal draws make one pipeline",
         [](MetalDrawTest& t) {
             t.drawTint(kRed);
             // Read after the first draw, since earlier tests may or may not have made this
             // pipeline already. The colour is a constant and no part of the key, so changing it
             // adds no entry.
             const uint32_t entries = pipelineCache().entryCount();
             t.drawTint(kGreen);
             t.drawTint(kRed);
             EXPECT_EQ(pipelineCache().entryCount(), entries);
         }},
        {"a new stencil reference makes a depth-stencil state and sets it",
         [](MetalDrawTest& t) {
             t.drawTint(kRed);
             const uint32_t entries = depthStencilCache().entryCount();
             // Only the reference differs from the word begin() set, so it must be part of the
             // key. The expected extra entry also needs 42 to be unused by earlier tests in the
             // process.
             Backend::setRenderState(stateWord(kCompareAlways, false, 42), 0);
             t.drawTint(kRed);
             EXPECT_EQ(depthStencilCache().entryCount(), entries + 1);
             EXPECT_EQ(t.counts().mLastStencilReference, 42u);
         }},
        {"a state built in the background skips draws until done; popped, builds at once",
         [](MetalDrawTest& t) {
             Backend::pushAsyncPipelineCreation(1);
             // A write mask that no earlier case used, so that the pipeline is not found ready in
             // the cache.
             Backend::setColorWriteMask(true, false, 1, true);
             const uint32_t draws = t.counts().mDraws;
             t.drawTint(kRed);
             EXPECT_EQ(t.counts().mDraws, draws);
             // Waits up to 400 times 5 ms, about two seconds, and draws each time because the
             // count can only move on a draw. It stops at the first draw that counts, which keeps
             // the total at exactly draws + 1.
             for (int i = 0; i < 400 && t.counts().mDraws == draws; ++i) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
                 t.drawTint(kRed);
             }
             EXPECT_EQ(t.counts().mDraws, draws + 1);
             Backend::popAsyncPipelineCreation();
             // Another unused mask: with the background mode popped, the pipeline must be built
             // within the draw, so that this one is counted at once.
             Backend::setColorWriteMask(false, true, 1, true);
             t.drawTint(kRed);
             EXPECT_EQ(t.counts().mDraws, draws + 2);
         }},
        {"functions not matching the vertex layout: one Warning, draws skipped",
         [](MetalDrawTest& t) {
             Kiv::Testing::LogCapture log;
             const uint32_t draws = t.counts().mDraws;
             Backend::useBuiltinProgram(0);
             Backend::draw(kPrimitiveTriangles, nullptr, 0, 6, kAllSlots, 0);
             // The second, equal draw shows that a failed build is remembered: it is skipped as
             // well but must not log a second Warning.
             Backend::draw(kPrimitiveTriangles, nullptr, 0, 6, kAllSlots, 0);
             EXPECT_EQ(t.counts().mDraws, draws);
             size_t warnings = 0;
             for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
                 // The text has to begin with this prefix, so other warnings logged meanwhile are
                 // not counted.
                 if (message.level == Kiv::Base::kLogWarning &&
                     message.text.find("Found an error building pipeline state: ") == 0) {
                     ++warnings;
                     EXPECT_EQ(message.file, "Libraries/KivRasterizer/Metal/RasterizerMetal");
                 }
             }
             EXPECT_EQ(warnings, 1u);
         }},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        c.run(*this);
        end();
    }
}

TEST(MetalStateCache, SlotsGrowAndCollidingKeysKeepTheirObjects)
{
    StateCache cache(kDepthStencilKeyBytes);
    std::vector<uint32_t> sizes;
    for (uint64_t k = 0; k < 28; ++k) {
        // The cache takes its key from the bytes of k itself, so the key length may not exceed the
        // size of a uint64_t.
        const uint8_t* key = reinterpret_cast<const uint8_t*>(&k);
        // The odd multiplier gives all 28 keys different 32-bit hashes. The lookups below must use
        // the same expression, because the cache takes the hash from its caller.
        cache.insert(key, uint32_t(k * 2654435761u), std::make_shared<uint64_t>(k));
        if (sizes.empty() || sizes.back() != cache.slotCount())
            sizes.push_back(cache.slotCount());
    }
    // The slots grow in steps of 8, 16 and 24, and the 28 keys end in a table of 56, half full.
    EXPECT_EQ(sizes, (std::vector<uint32_t>{8, 16, 32, 56}));
    for (uint64_t k = 0; k < 28; ++k) {
        // Run after all the growth, so it also proves that entries placed in a smaller table can
        // still be found in the larger one.
        const uint32_t entry = cache.find(reinterpret_cast<const uint8_t*>(&k), uint32_t(k * 2654435761u));
        ASSERT_NE(entry, StateCache::kNone) << k;
        EXPECT_EQ(*std::static_pointer_cast<uint64_t>(cache.object(entry)), k);
    }

    StateCache colliding(kDepthStencilKeyBytes);
    const uint64_t first = 1, second = 2;
    // Both keys are given the hash 77 on purpose: the cache must tell them apart by their key
    // bytes and keep both objects.
    colliding.insert(reinterpret_cast<const uint8_t*>(&first), 77, std::make_shared<uint64_t>(first));
    colliding.insert(reinterpret_cast<const uint8_t*>(&second), 77, std::make_shared<uint64_t>(second));
    const uint32_t a = colliding.find(reinterpret_cast<const uint8_t*>(&first), 77);
    const uint32_t b = colliding.find(reinterpret_cast<const uint8_t*>(&second), 77);
    ASSERT_NE(a, StateCache::kNone);
    ASSERT_NE(b, StateCache::kNone);
    EXPECT_NE(a, b);
    EXPECT_EQ(*std::static_pointer_cast<uint64_t>(colliding.object(b)), second);
    const uint64_t third = 3;
    // A key never inserted, but with a hash that is present, must not be found: a matching hash
    // alone is not a hit.
    EXPECT_EQ(colliding.find(reinterpret_cast<const uint8_t*>(&third), 77), StateCache::kNone);
}

TEST(MetalStateCache, VertexFormats)
{
    using namespace Kiv::Platform;
    struct FormatCase {
        uint32_t type;
        uint32_t count;
        uint32_t format;
    };
    // Single components exist here only for the 32-bit types; one 8-bit, 16-bit or half value has
    // no format. Counts of 0 and 5 and the type 7 must give the invalid format too, not a
    // neighbouring one.
    const FormatCase cases[] = {
        {kAttributeUByte, 1, kMTLVertexFormatInvalid},    {kAttributeUByte, 4, kMTLVertexFormatUChar4},
        {kAttributeUShort, 1, kMTLVertexFormatInvalid},   {kAttributeUShort, 3, kMTLVertexFormatUShort3},
        {kAttributeUInt, 1, kMTLVertexFormatUInt},        {kAttributeUInt, 4, kMTLVertexFormatUInt4},
        {kAttributeHalf, 1, kMTLVertexFormatInvalid},     {kAttributeHalf, 2, kMTLVertexFormatHalf2},
        {kAttributeFloat, 1, kMTLVertexFormatFloat},      {kAttributeFloat, 3, kMTLVertexFormatFloat3},
        {kAttributeUByteNormalized, 1, kMTLVertexFormatInvalid},
        {kAttributeUByteNormalized, 4, kMTLVertexFormatUChar4Normalized},
        {kAttributeUShortNormalized, 1, kMTLVertexFormatInvalid},
        {kAttributeUShortNormalized, 2, kMTLVertexFormatUShort2Normalized},
        {kAttributeFloat, 0, kMTLVertexFormatInvalid},    {kAttributeFloat, 5, kMTLVertexFormatInvalid},
        {7, 2, kMTLVertexFormatInvalid},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(vertexFormatFor(c.type, c.count), c.format) << c.type << " x " << c.count;
}

PassDescription keepAll()
{
    // With all fields zero no attachment is cleared, so each case below changes just the load it
    // is about.
    PassDescription pass = {};
    return pass;
}

TEST_F(MetalDrawTest, PassesTable)
{
    using namespace Kiv::Platform;
    TargetDescription description = {};
    description.mWidth = 64;
    description.mHeight = 32;
    description.mColorCount = 1;
    description.mColorFormats[0] = 1;
    description.mbHasDepth = 1;
    description.mDepthFormat = 36;
    RenderTarget* target = getPooledRenderTarget(description);
    ASSERT_NE(target, nullptr);
    // Equal descriptions give the same pooled target, so two users of one description draw into
    // the same textures.
    EXPECT_EQ(getPooledRenderTarget(description), target);
    // With this depth format one texture serves both depth and stencil.
    EXPECT_EQ(target->getDepthTexture(), target->mpStencil);
    TargetDescription otherDepth = description;
    otherDepth.mDepthFormat = 21;
    RenderTarget* other = getPooledRenderTarget(otherDepth);
    EXPECT_NE(other, target);
    // A different depth format makes another target, yet the colour texture is shared. Drawing
    // into one target therefore overwrites the colour of the other.
    EXPECT_EQ(other->getColorTexture(0), target->getColorTexture(0));
    // Attachments of one format in one target do not share a texture.
    TargetDescription twoColors = description;
    twoColors.mColorCount = 2;
    twoColors.mColorFormats[1] = 1;
    RenderTarget* pair = getPooledRenderTarget(twoColors);
    EXPECT_NE(pair->getColorTexture(0), pair->getColorTexture(1));

    struct PassCase {
        const char* name;
        std::function<void(PassDescription&)> second;
        bool newEncoder;
    };
    const PassCase cases[] = {
        {"no colour clear continues", [](PassDescription&) {}, false},
        {"clearing attachment 0 opens a new encoder", [](PassDescription& p) { p.mColor[0].mLoad = kLoadClear; },
         true},
        {"clearing depth opens a new encoder", [](PassDescription& p) { p.mDepthLoad = kLoadClear; }, true},
        {"clearing stencil opens a new encoder", [](PassDescription& p) { p.mStencilLoad = kLoadClear; }, true},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        PassDescription first = keepAll();
        first.mColor[0].mLoad = kLoadClear;
        first.mDepthLoad = kLoadClear;
        first.mDepthClear = 1.0f;
        Backend::beginPass(target, &first);
        drawTint(kRed);
        // Read after the draw, so it includes the first pass's encoder whether beginPass or the
        // draw opened it. The second pass is measured in the same way.
        const uint32_t opened = counts().mEncodersOpened;
        PassDescription second = keepAll();
        c.second(second);
        Backend::beginPass(target, &second);
        drawTint(kGreen);
        EXPECT_EQ(counts().mEncodersOpened, opened + (c.newEncoder ? 1 : 0));
        end();
    }

    begin();
    const PassDescription keep = keepAll();
    // After a pass on another target the back buffer's pass is built anew.
    PassDescription cleared = keepAll();
    cleared.mColor[0].mLoad = kLoadClear;
    Backend::beginPass(target, &cleared);
    Backend::beginPass(nullptr, &keep);
    // The back buffer loads with a clear here although the description passed asks for none.
    EXPECT_EQ(getBackBufferTarget()->mpPass->colorAttachments[0].loadAction, kMTLLoadActionClear);
    end();

    // A description without a real Metal texture is enough, since nothing is drawn and only the
    // pass descriptor is read.
    Texture memoryless = {};
    memoryless.mFlags = kTextureMemoryless;
    RenderTarget onChip = {};
    onChip.construct();
    onChip.setSize(8, 8);
    onChip.setColorTexture(0, &memoryless);
    onChip.setDepthTexture(&memoryless);
    Backend::beginPass(&onChip, &keep);
    // Memoryless textures have no system memory to load from or store to, so both actions must be
    // "don't care" even when the pass asks to keep the contents.
    EXPECT_EQ(onChip.mpPass->colorAttachments[0].loadAction, kMTLLoadActionDontCare);
    EXPECT_EQ(onChip.mpPass->colorAttachments[0].storeAction, kMTLStoreActionDontCare);
    EXPECT_EQ(onChip.mpPass->depthAttachment.loadAction, kMTLLoadActionDontCare);
    EXPECT_EQ(onChip.mpPass->depthAttachment.storeAction, kMTLStoreActionDontCare);
    EXPECT_TRUE(onChip.usesTexture(&memoryless));
    onChip.reset();
    // beginPass made onChip the current target, and onChip is a local variable. Without this call
    // the back end would go on referring to it after the test returns.
    forgetCurrentRenderTarget();
}

// Whole frames presented and read back.
class MetalFrameGoldenTest : public MetalDrawTest {};

TEST_F(MetalFrameGoldenTest, ClearAndFullscreenQuadReadBackExactly)
{
    struct FrameCase {
        const char* name;
        std::function<void()> draw;
        uint8_t expected[4];
    };
    const FrameCase cases[] = {
        {"frame-clear",
         [] {
             // Chosen to hit whole bytes: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153, so an
             // exact comparison is fair.
             const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
             Backend::clear(color, 1u << 31, -1.0f);
         },
         {51, 102, 153, 255}},
        {"frame-fullscreen-red",
         [] {
             // Exact red also needs the built-in texture to leave the quad's colour unchanged.
             Backend::bindTexture(0, Backend::getBuiltinTexture(0));
             Backend::drawFullscreenQuad(kRed);
         },
         {255, 0, 0, 255}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        c.draw();
        end();
        // Read after end(), because the image exists only once the frame has been presented.
        const Kiv::Testing::RgbaImage image = mHarness.presented();
        ASSERT_EQ(image.width, mHarness.width());
        ASSERT_EQ(image.height, mHarness.height());
        size_t wrong = 0;
        // Steps over four bytes per pixel and counts the wrong ones, so a bad image gives one
        // failure with a number instead of one per pixel.
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            wrong += std::memcmp(&image.rgba[i], c.expected, 4) != 0;
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(mHarness.matchPresented(std::string("backend/") + c.name), "");
    }
}

// The game ends its frames without waiting for the GPU: the image read
// after a run of them is the last frame's, not the last one the GPU happened
// to finish.
TEST_F(MetalFrameGoldenTest, TheImageReadAfterFramesLeftOnTheGpuIsTheLastFrames)
{
    const float colours[3][4] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    // The order in which frames finish can vary, so one good run proves little; the sequence is
    // repeated 20 times.
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        for (const float* colour : colours) {
            begin();
            // Eight full-screen layers give the GPU more work per frame, which makes it likelier
            // that frames are still running when the next one begins.
            for (int layer = 0; layer < 8; ++layer)
                drawTint(colour);
            Backend::endFrame(); // as the game does: no wait
            // end() was not called, so the flag is cleared by hand; otherwise TearDown would end
            // this frame again.
            mbInFrame = false;
        }
        const Kiv::Testing::RgbaImage image = Kiv::Testing::presentedImage(Kiv::Rasterizer::getMetalLayer());
        ASSERT_FALSE(image.rgba.empty());
        // Blue is the last colour of each run. Red or green pixels would mean that an earlier
        // frame was read.
        const uint8_t blue[4] = {0, 0, 255, 255};
        size_t wrong = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            wrong += std::memcmp(&image.rgba[i], blue, 4) != 0;
        ASSERT_EQ(wrong, 0u) << "an earlier frame's image";
    }
}

TEST_F(MetalFrameGoldenTest, FrameDrawingNothingPresentsNothing)
{
    begin();
    Backend::clear(kRed, 1u << 31, -1.0f);
    end();
    // Taken after a frame that did draw, so the empty frame that follows is measured alone. The
    // state set by begin() must not count as drawing.
    const uint64_t presented = mHarness.presentedCount();
    begin();
    end();
    EXPECT_EQ(mHarness.presentedCount(), presented);
}

// A unit cube: eight corners of (x, y, z, u, v) and its 36 indexes.
struct Cube {
    // The same cube is held twice: eight shared corners for indexed drawing, and 36 written-out
    // vertices for plain drawing. Both paths can thus be checked with equal geometry.
    VertexLayout mIndexedLayout = {};
    VertexLayout mPlainLayout = {};
    IndexBuffer mIndexes = {};

    Cube()
    {
        static const uint16_t kFaces[36] = {0, 1, 2, 2, 1, 3, 4, 6, 5, 5, 6, 7, 0, 2, 4, 4, 2, 6,
                                            1, 5, 3, 3, 5, 7, 0, 4, 1, 1, 4, 5, 2, 3, 6, 6, 3, 7};
        float corners[8][5];
        for (int i = 0; i < 8; ++i) {
            // Bits 0, 1 and 2 of the corner's number choose the sign of x, y and z: corner 5 is
            // (1, -1, 1). The sides are therefore 2 long, centred on the origin.
            corners[i][0] = i & 1 ? 1.0f : -1.0f;
            corners[i][1] = i & 2 ? 1.0f : -1.0f;
            corners[i][2] = i & 4 ? 1.0f : -1.0f;
            corners[i][3] = corners[i][4] = 0.0f;
        }
        // Repeats the corners in index order, so that vertex i of the plain layout is the one
        // index i would fetch.
        float expanded[36][5];
        for (int i = 0; i < 36; ++i)
            std::memcpy(expanded[i], corners[kFaces[i]], sizeof expanded[i]);
        fill(mIndexedLayout, corners, sizeof corners, 8);
        fill(mPlainLayout, expanded, sizeof expanded, 36);
        mIndexes.construct();
        mIndexes.create(kFaces, 36, kIndex16);
    }
    ~Cube()
    {
        mIndexes.destroy();
        mIndexedLayout.destroy();
        mPlainLayout.destroy();
    }
    static void fill(VertexLayout& layout, const void* bytes, uint32_t size, uint32_t count)
    {
        // The order matters: the layout is constructed, given its vertex count, then its buffer,
        // and last the attributes, which need the index addBuffer returns.
        layout.construct();
        layout.reset(count);
        const int32_t buffer = layout.addBuffer(bytes, size, 4, 0);
        layout.addAttribute(0, uint32_t(buffer), kAttributeFloat, 3, 0, true);
        // The texture coordinates begin at byte 12, after three floats of position. With two
        // floats of their own a vertex takes 20 bytes, as in the rows of five floats above.
        layout.addAttribute(5, uint32_t(buffer), kAttributeFloat, 2, 12, true);
    }
};

// Row-vector perspective with clip depth -1..1.
void perspective(float* out, float aspect)
{
    // Half the vertical view angle is 0.5 radians, so f is about 1.83. At distance 1 the depth
    // comes out as 21/19 - 40/19 = -1 with w = 1, the near end of the range.
    const float f = 1.0f / std::tan(0.5f), n = 1.0f, far = 20.0f;
    const float values[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (n + far) / (n - far), -1,
                              0, 0, 2 * n * far / (n - far), 0};
    std::memcpy(out, values, sizeof values);
}

void rotationY(float* out, float angle, float x, float y, float z)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Turns about y first and then moves by (x, y, z), which is the last row. The angle is in
    // radians.
    const float values[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, x, y, z, 1};
    std::memcpy(out, values, sizeof values);
}

TEST_F(MetalFrameGoldenTest, CubesScissorAndSixTargets)
{
    Cube cube;
    TargetDescription depthTarget = {};
    // The size is that of the back buffer, so the later full-screen copy maps pixel to pixel.
    depthTarget.mWidth = mHarness.width();
    depthTarget.mHeight = mHarness.height();
    depthTarget.mColorCount = 1;
    depthTarget.mColorFormats[0] = 1;
    depthTarget.mbHasDepth = 1;
    depthTarget.mDepthFormat = 21;
    TargetDescription sixTargets = {};
    sixTargets.mWidth = 16;
    sixTargets.mHeight = 16;
    sixTargets.mColorCount = 6;
    for (uint32_t& format : sixTargets.mColorFormats)
        format = 1;
    // Attachment 5 mirrors depth, cleared with it to 1.
    sixTargets.mbHasDepth = 1;
    sixTargets.mDepthFormat = 21;
    const float blue[4] = {0, 0, 1, 1};
    const float white[4] = {1, 1, 1, 1};

    struct FrameCase {
        const char* name;
        std::function<void(MetalFrameGoldenTest&)> draw;
    };
    const FrameCase cases[] = {
        {"frame-cubes",
         [&](MetalFrameGoldenTest& t) {
             RenderTarget* target = getPooledRenderTarget(depthTarget);
             PassDescription pass = {};
             pass.mColor[0] = {{0.1f, 0.1f, 0.1f, 1.0f}, kLoadClear, 0};
             pass.mDepthLoad = kLoadClear;
             pass.mDepthClear = 1.0f;
             Backend::beginPass(target, &pass);
             // Compare less with depth writes lets the nearer surface win regardless of drawing
             // order, both within a cube and between the two, which stand at -6 and -6.5.
             Backend::setRenderState(stateWord(kCompareLess, true), 0);
             float matrix[16];
             perspective(matrix, float(t.mHarness.width()) / float(t.mHarness.height()));
             Backend::setMatrix(kMatrixProjection, matrix);
             rotationY(matrix, 0.6f, -0.6f, 0.0f, -6.0f);
             Backend::setMatrix(kMatrixModel, matrix);
             Backend::useBuiltinProgram(0);
             Backend::setConstantVec4(0, kRed);
             // The red cube goes through the indexes and the green one through the written-out
             // vertices, so one image covers both draw calls.
             Backend::drawIndexed(kPrimitiveTriangles, &cube.mIndexes, &cube.mIndexedLayout, 0, 36, kAllSlots, 0);
             rotationY(matrix, -0.3f, 0.6f, 0.3f, -6.5f);
             Backend::setMatrix(kMatrixModel, matrix);
             Backend::setConstantVec4(0, kGreen);
             Backend::draw(kPrimitiveTriangles, &cube.mPlainLayout, 0, 36, kAllSlots, 0);
             // The pass moves to the back buffer before the target's colour is bound, as a texture
             // should not be sampled while it is being drawn into.
             Backend::beginPass(nullptr, &pass);
             Backend::bindTexture(0, target->getColorTexture(0));
             Backend::drawFullscreenQuad(white);
         }},
        {"frame-scissor",
         [&](MetalFrameGoldenTest& t) {
             // The clear comes before the scissor so that blue covers the whole image and red
             // fills only the 64 by 48 rectangle, 32 from the left and 16 from the bottom.
             Backend::clear(blue, 1u << 31, -1.0f);
             Backend::setScissor(32, 16, 64, 48);
             t.drawTint(kRed);
         }},
        {"frame-six-targets",
         [&](MetalFrameGoldenTest& t) {
             RenderTarget* target = getPooledRenderTarget(sixTargets);
             PassDescription pass = {};
             for (uint32_t i = 0; i < kColorAttachmentCount; ++i)
                 pass.mColor[i] = {{i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f, i & 4 ? 1.0f : 0.0f, 1.0f}, kLoadClear, 0};
             pass.mDepthLoad = kLoadClear;
             pass.mDepthClear = 1.0f;
             Backend::beginPass(target, &pass);
             // Only attachment 0 is written: the program has one output.
             Backend::setRenderState(stateWord(kCompareAlways, false), 0x3eull << kStateWriteOffShift);
             const float gray[4] = {0.5f, 0.5f, 0.5f, 1.0f};
             Backend::setViewport(0, 0, 16, 16);
             // The middle 8 by 8 of the 16 by 16 target turns gray, and the border keeps the clear
             // colour.
             Backend::setScissor(4, 4, 8, 8);
             t.drawTint(gray);
             Backend::beginPass(nullptr, &pass);
             // The viewport is still that of the small target and has to return to the full size
             // before the scissors below, which are placed by its height.
             Backend::setViewport(0, 0, int32_t(t.mHarness.width()), int32_t(t.mHarness.height()));
             for (uint32_t i = 0; i < kColorAttachmentCount; ++i) {
                 // Three columns and two rows counted from the bottom: i = 4 gives x = 85, y = 64.
                 // Tiles of 80 by 60 leave gaps of 5 and 4 pixels. The quad still spans the whole
                 // viewport, so each tile shows a cut-out of its texture, not a reduced copy.
                 Backend::setScissor(int32_t(i % 3) * 85, int32_t(i / 3) * 64, 80, 60);
                 Backend::bindTexture(0, target->getColorTexture(i));
                 Backend::drawFullscreenQuad(white);
             }
         }},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        c.draw(*this);
        end();
        EXPECT_EQ(mHarness.matchPresented(std::string("backend/") + c.name), "");
    }
}

} // namespace
