// Each screen-effect recipe's passes on the recording back end, compared
// field by field with the list of passes it must record.
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/BlurChain.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;

// What one pass must hold; constants compared exactly over their count.
struct ExpectedPass {
    const RenderTarget* mpTarget;
    uint32_t mProgram;
    std::vector<const Texture*> mTextures; // slots 0.. in order, null = unbound
    std::vector<const Buffer*> mBuffers;
    std::vector<float> mConstants;
    PostState mState;
    uint8_t mFlip;
};

// Commands that are not fullscreen passes stay in the result as null, so a foreign command changes
// the count or trips the null check in comparePasses instead of being skipped.
std::vector<const FullscreenPassTask*> passesOf(CommandList& list)
{
    std::vector<const FullscreenPassTask*> passes;
    for (RenderCommand* command = list.children().mpHead; command; command = command->next())
        passes.push_back(dynamic_cast<const FullscreenPassTask*>(command));
    return passes;
}

// Slots beyond the expected textures and buffers must be unbound, and the constants are compared
// as a vector over mConstantCount, so a wrong count fails as much as a wrong value. An ASSERT here
// leaves just this function; the calling test goes on with its next step.
void comparePasses(CommandList& list, const std::vector<ExpectedPass>& expected)
{
    const std::vector<const FullscreenPassTask*> passes = passesOf(list);
    ASSERT_EQ(passes.size(), expected.size());
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE("pass " + std::to_string(i + 1));
        const FullscreenPassTask* pass = passes[i];
        ASSERT_NE(pass, nullptr);
        const ExpectedPass& want = expected[i];
        EXPECT_EQ(pass->mpTarget, want.mpTarget);
        EXPECT_EQ(pass->mProgram, want.mProgram);
        for (uint32_t slot = 0; slot < FullscreenPassTask::kTextureSlots; ++slot)
            EXPECT_EQ(pass->mpTextures[slot], slot < want.mTextures.size() ? want.mTextures[slot] : nullptr) << slot;
        for (uint32_t slot = 0; slot < FullscreenPassTask::kBufferSlots; ++slot)
            EXPECT_EQ(pass->mpBuffers[slot], slot < want.mBuffers.size() ? want.mBuffers[slot] : nullptr) << slot;
        EXPECT_EQ(std::vector<float>(pass->mConstants, pass->mConstants + pass->mConstantCount), want.mConstants);
        EXPECT_EQ(pass->mStateWords[0], want.mState.mFirst);
        EXPECT_EQ(pass->mStateWords[1], want.mState.mSecond);
        EXPECT_EQ(pass->mFlip, want.mFlip);
        EXPECT_EQ(pass->mX, 0);
        EXPECT_EQ(pass->mDiscardDepth, 0);
        // A null target stands for the back buffer, which has no object to ask for its width.
        if (pass->mpTarget) {
            EXPECT_EQ(pass->mWidth, pass->mpTarget->getWidth());
        }
    }
}

// One texel's extent in texture coordinates: 200 x 100 gives {0.005, 0.01}. Downsampling takes it
// from the source it reads, the blur from its pair's textures.
std::vector<float> inverse(const Texture* texture)
{
    return {1.0f / float(texture->getWidth()), 1.0f / float(texture->getHeight())};
}

Kiv::Math::Matrix4 projectionFixture()
{
    Kiv::Math::Matrix4 matrix = {{1.5f, 0, 0, 0, 0, 2.0f, 0, 0, 0.1f, 0.2f, -1.01f, -1.0f, 0, 0, -0.201f, 0}};
    return matrix;
}

// Thirty-two constants, the matrix and then its inverse: the block that both the occlusion and the
// reflection pass start with.
std::vector<float> matrixAndInverse(const Kiv::Math::Matrix4& matrix)
{
    Kiv::Math::Matrix4 inv;
    Kiv::Math::Matrix4::inverse(inv, matrix);
    std::vector<float> out(matrix.m, matrix.m + 16);
    out.insert(out.end(), inv.m, inv.m + 16);
    return out;
}

// Holds what the recipes work on: a 200 x 100 input, an output and a blur pair of that size, and a
// larger output of 400 x 200. How these sizes compare decides which route the blur takes. The
// resources are created in the constructor body, when the member mBackend already exists.
class PostProcessTest : public ::testing::Test {
protected:
    PostProcessTest()
    {
        mInput.construct();
        mInput.create(nullptr, 0, 200, 100, 1, 1, 0, 0);
        mOutput.create(200, 100, 1, false, 0);
        mLarger.create(400, 200, 1, false, 0);
        mPair.ensure(200, 100, 1);
    }

    // Each call opens another list in the frame, so a test can record several recipes and compare
    // each alone.
    CommandList& list()
    {
        mpList = mFrame.newCommandList(false);
        return *mpList;
    }

    // The flip expected of passes that follow the back end's orientation. The occlusion and
    // reflection composites expect the opposite value, and the blur's plain copy expects 0
    // whatever the kind.
    const uint8_t mKindFlip = getBackendKind() == 1 ? 1 : 0;
    Kiv::Testing::RecordingBackend mBackend;
    FrameArenas mArenas;
    FrameResultCache mCache;
    RenderFrame mFrame{&mArenas, &mCache, nullptr};
    CommandList* mpList = nullptr;
    Texture mInput = {};
    OffscreenTarget mOutput;
    OffscreenTarget mLarger;
    TargetPair mPair;
};

TEST_F(PostProcessTest, DownsampleFollowsTheChainLevels)
{
    DownsampleChain chain;
    // Two levels are built and four asked for below, so the chain's length sets the number of
    // passes. Each pass reads the level before it with that source's texel size, 1 / 200 and 1 /
    // 100 in the first.
    chain.ensure(&mInput, 2);
    Texture* first = chain.mLevels[0].mpColor;
    CommandList& all = list();
    recordDownsample(all, chain, 4, &mInput);
    comparePasses(all, {{chain.mLevels[0].mpTarget, 31, {&mInput}, {}, inverse(&mInput), kPostStateCopy, mKindFlip},
                        {chain.mLevels[1].mpTarget, 31, {first}, {}, inverse(first), kPostStateCopy, mKindFlip}});
    CommandList& one = list();
    recordDownsample(one, chain, 1, &mInput);
    EXPECT_EQ(passesOf(one).size(), 1u);
    // With the second level gone, the recording stops after the first pass.
    chain.mLevels[1].destroy();
    CommandList& broken = list();
    recordDownsample(broken, chain, 4, &mInput);
    EXPECT_EQ(passesOf(broken).size(), 1u);
}

TEST_F(PostProcessTest, BlurPassesByOutputSizeAndMask)
{
    // A first field of 1 turns the blur on. The state given here belongs to whichever pass writes
    // the final output, while the passes before it use the copy state.
    const BlurParameters parameters{1, kPostStateOcclusionComposite};
    Texture* first = mPair.mFirst.mpColor;
    Texture* second = mPair.mSecond.mpColor;
    Texture mask = {};
    mask.construct();
    mask.create(nullptr, 0, 8, 8, 1, 1, 0, 0);
    struct Row {
        const char* mName;
        RenderTarget* mpOutput;
        Texture* mpMask;
        std::vector<ExpectedPass> mPasses;
    };
    // An output of the pair's 200 x 100 takes the second blur pass itself, which saves a copy. For
    // 400 x 200 that pass goes into the pair's second target, and program 1 copies it across. Both
    // blur passes take their texel size from the pair, not from the output.
    const std::vector<Row> rows = {
        {"an output of the pair's size: two passes",
         mOutput.mpTarget,
         nullptr,
         {{mPair.mFirst.mpTarget, 26, {&mInput}, {}, inverse(first), kPostStateCopy, mKindFlip},
          {mOutput.mpTarget, 27, {first}, {}, inverse(second), kPostStateOcclusionComposite, mKindFlip}}},
        {"a larger output: through the second target and a copy",
         mLarger.mpTarget,
         nullptr,
         {{mPair.mFirst.mpTarget, 26, {&mInput}, {}, inverse(first), kPostStateCopy, mKindFlip},
          {mPair.mSecond.mpTarget, 27, {first}, {}, inverse(second), kPostStateCopy, mKindFlip},
          {mLarger.mpTarget, 1, {second}, {}, {}, kPostStateOcclusionComposite, 0}}},
        {"a mask: the masked programs with the mask in slot 1",
         mOutput.mpTarget,
         &mask,
         {{mPair.mFirst.mpTarget, 28, {&mInput, &mask}, {}, inverse(first), kPostStateCopy, mKindFlip},
          {mOutput.mpTarget, 29, {first, &mask}, {}, inverse(second), kPostStateOcclusionComposite, mKindFlip}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        CommandList& passes = list();
        recordBlur(passes, mPair, parameters, &mInput, row.mpOutput, row.mpMask);
        comparePasses(passes, row.mPasses);
    }

    const BlurParameters disabled{0, kPostStateDepth};
    CommandList& copy = list();
    // Switched off, the blur is one copy into the output in the given state, and nothing at all
    // when the source already is the output's colour texture.
    recordBlur(copy, mPair, disabled, &mInput, mOutput.mpTarget, nullptr);
    comparePasses(copy, {{mOutput.mpTarget, 1, {&mInput}, {}, {}, kPostStateDepth, 0}});
    CommandList& none = list();
    recordBlur(none, mPair, disabled, mOutput.mpColor, mOutput.mpTarget, nullptr);
    EXPECT_TRUE(passesOf(none).empty());
    // Without its pair the blur would draw into the back buffer.
    TargetPair empty;
    CommandList& skipped = list();
    recordBlur(skipped, empty, parameters, &mInput, mOutput.mpTarget, nullptr);
    EXPECT_TRUE(passesOf(skipped).empty());
}

// The chain alternates the horizontal and vertical Gaussian between its two
// targets, each pass reading the one before; the pass count is capped at the
// set-up count, and a named output takes the last pass.
TEST_F(PostProcessTest, BlurChainAlternatesThroughItsTargets)
{
    BlurChain chain;
    chain.setup(200, 100, 23, 3);
    ASSERT_TRUE(chain.isSetUp());
    RenderTarget* a = chain.target(0);
    RenderTarget* b = chain.target(1);
    Texture* ta = chain.output(0);
    Texture* tb = chain.output(1);
    ASSERT_TRUE(a && b && ta && tb);
    EXPECT_EQ(ta->getFormat(), 23u);
    EXPECT_EQ(tb->getWidth(), 200u);
    struct Row {
        const char* mName;
        int32_t mPasses;
        RenderTarget* mpOutput;
        Texture* mpAnswer;
        std::vector<ExpectedPass> mExpected;
    };
    // An odd pass count ends in the first target and an even one in the second, so five passes,
    // cut to three, answer ta. With a named output the answer is that output's colour texture,
    // while the texel size is still that of tb, the target it replaces.
    const std::vector<Row> rows = {
        {"two passes",
         2,
         nullptr,
         tb,
         {{a, 26, {&mInput}, {}, inverse(ta), kPostStateCopy, mKindFlip},
          {b, 27, {ta}, {}, inverse(tb), kPostStateCopy, mKindFlip}}},
        {"more passes than set up: three",
         5,
         nullptr,
         ta,
         {{a, 26, {&mInput}, {}, inverse(ta), kPostStateCopy, mKindFlip},
          {b, 27, {ta}, {}, inverse(tb), kPostStateCopy, mKindFlip},
          {a, 26, {tb}, {}, inverse(ta), kPostStateCopy, mKindFlip}}},
        {"the last pass into the output",
         2,
         mOutput.mpTarget,
         mOutput.mpColor,
         {{a, 26, {&mInput}, {}, inverse(ta), kPostStateCopy, mKindFlip},
          {mOutput.mpTarget, 27, {ta}, {}, inverse(tb), kPostStateCopy, mKindFlip}}},
        {"no passes", 0, nullptr, nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        CommandList& passes = list();
        EXPECT_EQ(chain.run(passes, row.mPasses, &mInput, row.mpOutput), row.mpAnswer);
        comparePasses(passes, row.mExpected);
    }
    CommandList& noSource = list();
    EXPECT_EQ(chain.run(noSource, 2, nullptr), nullptr);
    EXPECT_TRUE(passesOf(noSource).empty());

    // Released, or set up for an empty size, it records nothing.
    chain.release();
    chain.release();
    EXPECT_FALSE(chain.isSetUp());
    EXPECT_EQ(chain.output(0), nullptr);
    // Width 0 leaves the chain not set up, and run then answers null without recording.
    chain.setup(0, 100, 23, 2);
    EXPECT_FALSE(chain.isSetUp());
    CommandList& none = list();
    EXPECT_EQ(chain.run(none, 2, &mInput), nullptr);
    EXPECT_TRUE(passesOf(none).empty());
}

TEST_F(PostProcessTest, ColorGradingInPlaceAndThroughACopy)
{
    ColorLut lut;
    Texture strip = {};
    strip.construct();
    strip.create(nullptr, 0, 256, 16, 1, 1, 0, 0);
    lut.adopt(&strip);
    // From the 256 x 16 strip: half a texel is 0.5 / 256 and 0.5 / 16, and the rest are 1 / 16, 15
    // / 16 and 15.
    const std::vector<float> constants = {0.001953125f, 0.03125f, 0.0625f, 0.9375f, 15.0f};
    PostHolder holder{mLarger.mpTarget, mLarger.mpColor};

    // The source is the output's own colour texture. With the features supported one pass is
    // enough: slot 0 stays unbound and the in-place state is used.
    CommandList& inPlace = list();
    recordColorGrading(inPlace, holder, lut, mOutput.mpColor, mOutput.mpTarget);
    comparePasses(inPlace, {{mOutput.mpTarget, 34, {nullptr, &strip}, {}, constants, kPostStateCopyInPlace, 0}});

    // Without the features, the holder takes a copy first and the grading reads that. The setting
    // stays off for the direct case, where source and target differ and no copy is needed.
    mBackend.setFeaturesSupported(false);
    CommandList& copied = list();
    recordColorGrading(copied, holder, lut, mOutput.mpColor, mOutput.mpTarget);
    comparePasses(copied, {{mLarger.mpTarget, 1, {mOutput.mpColor}, {}, {}, kPostStateCopy, 0},
                           {mOutput.mpTarget, 34, {mLarger.mpColor, &strip}, {}, constants, kPostStateCopy, 0}});
    CommandList& direct = list();
    recordColorGrading(direct, holder, lut, &mInput, mOutput.mpTarget);
    comparePasses(direct, {{mOutput.mpTarget, 34, {&mInput, &strip}, {}, constants, kPostStateCopy, 0}});
}

TEST_F(PostProcessTest, DepthRecipes)
{
    TargetDescription description = {};
    description.mWidth = 64;
    description.mHeight = 32;
    CommandList& copy = list();
    recordDepthCopy(copy, description, &mInput, mOutput.mpTarget);
    // Asking for the same size hands back the target that recordDepthCopy drew into, which is how
    // the test gets hold of it. The first pass's texel size comes from the description's 64 x 32,
    // not from the 200 x 100 input.
    RenderTarget* depth = getDepthTarget(64, 32);
    ASSERT_NE(depth, nullptr);
    Texture* depthTexture = depth->getDepthTexture();
    ASSERT_NE(depthTexture, nullptr);
    EXPECT_EQ(depthTexture->getFormat(), 21u);
    comparePasses(copy, {{depth, 42, {&mInput}, {}, {1.0f / 64, 1.0f / 32}, kPostStateDepth, 0},
                         {mOutput.mpTarget, 11, {depthTexture}, {}, {}, kPostStateDepth, mKindFlip}});

    CommandList& down = list();
    recordDepthDownsample(down, mOutput.mpTarget, &mInput);
    comparePasses(down, {{mOutput.mpTarget, 32, {&mInput}, {}, inverse(&mInput), kPostStateDepth, mKindFlip}});

    const Kiv::Math::Matrix4 projection = projectionFixture();
    Kiv::Math::Matrix4 inv;
    ASSERT_TRUE(Kiv::Math::Matrix4::inverse(inv, projection));
    std::vector<float> constants(inv.m, inv.m + 16);
    constants.push_back(0.25f);
    constants.push_back(-3.0f);
    CommandList& linear = list();
    recordLinearizeDepth(linear, mOutput.mpTarget, &mInput, projection, 0.25f, -3.0f);
    comparePasses(linear, {{mOutput.mpTarget, 45, {&mInput}, {}, constants, kPostStateDepth, mKindFlip}});

    CommandList& mask = list();
    recordFogMask(mask, mOutput.mpTarget, &mInput);
    comparePasses(mask, {{mOutput.mpTarget, 15, {&mInput}, {}, {}, kPostStateCopy, mKindFlip}});
    // The depth target comes from a pool outside the fixture, so it is released here while
    // mBackend still exists.
    releasePooledTargets();
}

TEST_F(PostProcessTest, AntialiasingThroughTheHolder)
{
    PostHolder holder{mLarger.mpTarget, mLarger.mpColor};
    // Sixteen constants are expected though just two carry a value: the texel size of the 400 x
    // 200 holder, which the second pass reads.
    std::vector<float> constants(16, 0.0f);
    constants[0] = 1.0f / 400;
    constants[1] = 1.0f / 200;
    const uint8_t flip = getBackendKind() == 1 ? 1 : 0;
    for (bool high : {true, false}) {
        SCOPED_TRACE(high);
        CommandList& passes = list();
        recordAntialiasing(passes, holder, &mInput, mOutput.mpTarget, high);
        comparePasses(passes, {{mLarger.mpTarget, 1, {&mInput}, {}, {}, kPostStateCopy, flip},
                               {mOutput.mpTarget, high ? 73u : 74u, {mLarger.mpColor}, {}, constants,
                                kPostStateCopy, flip}});
    }
}

TEST_F(PostProcessTest, AmbientOcclusionOcclusionBlurComposite)
{
    OffscreenTarget occlusion;
    occlusion.create(100, 50, 1, false, 0);
    OffscreenTarget depthSource;
    depthSource.create(200, 100, 1, true, 0);
    AmbientOcclusionSet set;
    set.mpOcclusionTarget = occlusion.mpTarget;
    set.mpOcclusionTexture = occlusion.mpColor;
    set.mpBlurTarget = mOutput.mpTarget;
    set.mpBlurredTexture = mOutput.mpColor;
    set.mPair.ensure(100, 50, 1);
    const AmbientOcclusionParameters parameters{{51, 102, 255, 9}, 0.75f};
    const Kiv::Math::Matrix4 projection = projectionFixture();
    std::vector<float> constants = matrixAndInverse(projection);
    // The occlusion target's size, its inverse (1 / 100 and 1 / 50), 0.75 from the parameters and
    // the 2.5 passed to the call: 38 constants with the two matrices.
    const std::vector<float> tail = {100, 50, 0.01f, 0.02f, 0.75f, 2.5f};
    constants.insert(constants.end(), tail.begin(), tail.end());
    Texture normals = {};
    normals.construct();
    normals.create(nullptr, 0, 100, 50, 1, 1, 0, 0);
    Texture* first = set.mPair.mFirst.mpColor;
    Texture* second = set.mPair.mSecond.mpColor;
    const uint8_t compositeFlip = mKindFlip ? 0 : 1;
    // With the optional texture the first pass uses program 37 and a third input, otherwise 36;
    // the four passes after it are the same.
    for (Texture* optional : {static_cast<Texture*>(nullptr), &mInput}) {
        SCOPED_TRACE(optional ? "with the optional texture" : "from depth");
        CommandList& passes = list();
        recordAmbientOcclusion(passes, projection, parameters, set, &normals, optional, depthSource.mpTarget, 2.5f);
        std::vector<const Texture*> inputs = {depthSource.mpDepth, &normals};
        if (optional)
            inputs.push_back(optional);
        // The pair is 100 x 50 and the blur's output 200 x 100, so the blur takes its three-pass
        // route, making five passes in all. The composite divides the colour bytes by 255: 51, 102
        // and 255 become 0.2, 0.4 and 1. The fourth byte, 9, does not appear; the constant there
        // is 1.
        comparePasses(passes,
                      {{occlusion.mpTarget, optional ? 37u : 36u, inputs, {}, constants, kPostStateCopy, 1},
                       {set.mPair.mFirst.mpTarget, 26, {occlusion.mpColor}, {}, inverse(first), kPostStateCopy,
                        mKindFlip},
                       {set.mPair.mSecond.mpTarget, 27, {first}, {}, inverse(second), kPostStateCopy, mKindFlip},
                       {mOutput.mpTarget, 1, {second}, {}, {}, kPostStateCopy, 0},
                       {depthSource.mpTarget, 3, {mOutput.mpColor}, {}, {0.2f, 0.4f, 1.0f, 1.0f},
                        kPostStateOcclusionComposite, compositeFlip}});
    }
}

TEST_F(PostProcessTest, ReflectionsAndTheirPhase)
{
    OffscreenTarget reflection;
    reflection.create(100, 50, 1, false, 0);
    Texture extra = {};
    extra.construct();
    extra.create(nullptr, 0, 4, 4, 1, 1, 0, 0);
    ReflectionSet set{&extra, reflection.mpTarget, reflection.mpColor};
    const Kiv::Math::Matrix4 projection = projectionFixture();
    const uint8_t compositeFlip = mKindFlip ? 0 : 1;

    // The phase is kept between recordings, so it must start from 0 for the constants and the
    // final sum to hold.
    setReflectionPhase(0.0f);
    CommandList& passes = list();
    recordReflections(passes, projection, nullptr, set, &mInput, mOutput.mpColor, nullptr, mLarger.mpTarget);
    std::vector<float> constants = matrixAndInverse(projection);
    // The third value is the phase after its first step, 0 + 0.007: a recording advances it before
    // writing the constants.
    const std::vector<float> tail = {0.1f, 32.0f, 0.007f, 1.05f, 1, 1, 1, 1, 1.5f, 3.5f, 1, 0};
    constants.insert(constants.end(), tail.begin(), tail.end());
    comparePasses(passes, {{reflection.mpTarget, 38, {&mInput, mOutput.mpColor, &extra}, {}, constants,
                            kPostStateCopy, 1},
                           {mLarger.mpTarget, 1, {reflection.mpColor}, {}, {}, kPostStateReflectionComposite,
                            compositeFlip}});

    // Without a final target: the back buffer at the colour texture's size.
    CommandList& toScreen = list();
    // A texture in the second-to-last argument selects program 39 in place of 38 and goes to slot
    // 3.
    recordReflections(toScreen, projection, nullptr, set, &mInput, mOutput.mpColor, &extra, nullptr);
    const std::vector<const FullscreenPassTask*> screen = passesOf(toScreen);
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(screen[0]->mProgram, 39u);
    EXPECT_EQ(screen[0]->mpTextures[3], &extra);
    EXPECT_EQ(screen[1]->mpTarget, nullptr);
    EXPECT_EQ(screen[1]->mWidth, 200u);
    EXPECT_EQ(screen[1]->mHeight, 100u);

    // Two recordings have run, so this loop brings them to 200: 200 x 0.007 = 1.4, which wraps at
    // 1 to 0.4. The tolerance covers the rounding that float steps add up.
    for (int i = 2; i < 200; ++i) {
        CommandList& more = list();
        recordReflections(more, projection, nullptr, set, &mInput, mOutput.mpColor, nullptr, nullptr);
    }
    EXPECT_NEAR(getReflectionPhase(), 0.4f, 1e-4f);
}

TEST_F(PostProcessTest, ViewEffectThreePasses)
{
    EffectTargets set;
    createEffectTargets(set, 64, 32, 256, 128, 1);
    CommandList& passes = list();
    recordViewEffect(passes, set, &mInput);
    Texture* first = set.mTargets[0].mpColor;
    Texture* second = set.mTargets[1].mpColor;
    const std::vector<float> third = {2.2011719f, 0.0625f, 2.0f, 0.125f, 1.0f, 1.0f / 255.0f, 0.45f,
                                      1.0f / 0.45f, 0.4f, 1.2f, 0.14f, 0.36f, 0.25f, 0.25f};
    // The third pass reads the input again beside the results of the first two. Its buffer sits in
    // slot 5, so five nulls hold the places of slots 0 to 4, which must be unbound.
    comparePasses(passes,
                  {{set.mTargets[0].mpTarget, 70, {&mInput}, {}, {}, kPostStateCopy, 0},
                   {set.mTargets[1].mpTarget, 71, {first}, {}, {2.2011719f, 0.0625f}, kPostStateCopy, 0},
                   {set.mTargets[2].mpTarget, 72, {&mInput, first, second},
                    {nullptr, nullptr, nullptr, nullptr, nullptr, set.mpBuffer}, third, kPostStateCopy, 0}});
}

TEST_F(PostProcessTest, RecipesRunThroughTheFrame)
{
    // The recorded passes execute as the frame runs, each into its target.
    CommandList& passes = list();
    // Default parameters leave the blur on: the 400 x 200 output then needs three passes, where a
    // blur switched off would give one.
    recordBlur(passes, mPair, BlurParameters{}, &mInput, mLarger.mpTarget, nullptr);
    // Drops the calls logged so far, so that the counts below cover the submit alone.
    mBackend.clear();
    mFrame.submit();
    const std::vector<Kiv::Testing::BackendCall> begins = mBackend.callsNamed("beginPass");
    ASSERT_EQ(begins.size(), 3u);
    EXPECT_EQ(begins[0].mpObject, mPair.mFirst.mpTarget);
    EXPECT_EQ(begins[2].mpObject, mLarger.mpTarget);
    EXPECT_EQ(mBackend.callsNamed("draw").size(), 3u);
}

} // namespace
