// The deferred light pass: which program each light kind draws with for its
// caster, the constant blocks (read back as floats at their offsets), the
// range rule and the volumes' transforms, the stencil set-up, and the
// back-end calls of a light volume.
#include "KivGameplay/Client/Rendering/LightUniforms.h"
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivGameplay/Client/Shadowing/ShadowCasters.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
using Kiv::Math::Matrix4;

// Sends lights through the deferred pipeline's shadow step and light step and checks the recorded
// commands instead of pixels. lightPass() is the common path: it stores the lights in the
// pipeline, runs shadow frames so that casters obtain resources, and returns the light tasks.
// programOf() and volumeOf() pick a program or payload out of those tasks, and blockOf() turns raw
// constants into a typed block. The settings and the pipeline are shared within a test, so shadow
// settings have to be changed before lightPass() runs. This item is the one piece of geometry
// offered to the shadow step.
R::GeometryItem gCasterItem{};

// Stands in for the scene: it offers one item to shadow caster queries and nothing to other kinds.
// The capacity check comes before the write, so a zero-length output is left untouched.
uint32_t casterQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void*, uint32_t, void*)
{
    if (kind != G::kScenePassShadowCasters || capacity == 0)
        return 0;
    out[0] = &gCasterItem;
    return 1;
}

// A light of a kind the pass does not know.
class OddLight : public R::LightOfKind<OddLight, 64> {};

// The settings of each caster filter kind (0 depth, 1 variance, 2 both).
G::ShadowSettings settingsFor(int32_t filterKind)
{
    G::ShadowSettings settings;
    settings.mVarianceMapSize = 256;
    settings.mDepthMapSize = 256;
    settings.mStaticShadows = 1;
    settings.mDepthMapAllowed = 1;
    // Technique 0 selects filter kind 0 and technique 2 the other two. Those differ in the next
    // line: with dynamic shadows off the result is kind 1, with them on it is kind 2.
    settings.mTechnique = filterKind == 0 ? 0 : 2;
    settings.mDynamicShadows = filterKind == 1 ? 0 : 1;
    return settings;
}

class DeferredLightPassTests : public testing::Test {
protected:
    // The order matters: the pipeline is initialised with the output's target, so the output must
    // have been created, and that happens after the front end, the global parameters and the
    // shadowing are up.
    void SetUp() override
    {
        R::initFrontEnd(0);
        R::initGlobalShaderParams();
        G::initShadowing();
        ASSERT_TRUE(mOutput.create(320, 160, 1, true, 0));
        G::initViewRenderSettings(mSettings);
        // Set after initViewRenderSettings, which fills in the same struct and could overwrite it.
        mSettings.mpSceneQuery = &casterQuery;
        mPipeline.init(mOutput.mpTarget);
        // The camera at the origin looking down -Z, near 0.1, far 100.
        std::memcpy(mCamera.mView, R::kLightIdentity.m, sizeof mCamera.mView);
        std::memcpy(mCamera.mInverseView, R::kLightIdentity.m, sizeof mCamera.mInverseView);
        const float n = 0.1f;
        const float f = 100.0f;
        // Column by column, for a depth range of -1 to 1. A point at z = -0.1 gets a clip z of
        // about 0.1002 - 0.2002 = -0.1 and w = 0.1, so depth -1; at z = -100 the depth is 1. The 1
        // and 2 on the diagonal match the 320 x 160 output.
        const float projection[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n),
                                      0};
        std::memcpy(mCamera.mProjection, projection, sizeof projection);
    }
    // Undoes SetUp roughly backwards: the pipeline lets go of its resources before the output, the
    // shadowing and the pooled targets go, and the front end is shut down last.
    void TearDown() override
    {
        mPipeline.release();
        mOutput.destroy();
        G::shutdownShadowing();
        R::releasePooledTargets();
        R::releaseGlobalShaderParams();
        R::shutdownFrontEnd();
    }

    // Replaces the previous list, so a test can call lightPass() repeatedly with different lights.
    // Null entries are stored as they are, which the test of bad lights uses.
    void setLights(const std::vector<R::Light*>& lights)
    {
        mPipeline.mLights.clear();
        for (R::Light* light : lights)
            mPipeline.mLights.mLights[mPipeline.mLights.mCount++] = light;
    }

    // Two shadow frames (the casters' resources made between them), then
    // the light pass; its tasks.
    std::vector<R::RenderCommand*> lightPass(const std::vector<R::Light*>& lights, int shadowFrames = 2)
    {
        setLights(lights);
        // The first frame records the creation of the casters' resources and runs it, so the
        // second frame finds them ready. With no shadow frames the light pass sees whatever state
        // the casters are already in.
        for (int i = 0; i < shadowFrames; ++i) {
            R::CommandList* shadows = mFrame.newCommandList(false);
            mPipeline.processShadowLights(*shadows, mSettings, nullptr);
            for (R::RenderCommand* c : Kiv::Testing::recordedCommands(*shadows)) {
                // Only the creation tasks are executed. The other shadow commands stay recorded,
                // since these tests look at the chosen programs and constants and not at the
                // contents of a shadow map.
                if (dynamic_cast<G::CreateCasterResourcesTask*>(c))
                    c->execute();
            }
        }
        // A list of its own keeps the shadow commands out of the returned tasks.
        R::CommandList* list = mFrame.newCommandList(false);
        mPipeline.addLightTasks(*list, mCamera);
        return Kiv::Testing::recordedCommands(*list);
    }

    // The program of the one light's task.
    uint32_t programOf(R::Light* light)
    {
        const std::vector<R::RenderCommand*> tasks = lightPass({light});
        // EXPECT is used because a fatal assertion needs a function that returns void. A failure
        // returns 0, which matches none of the programs the tests ask for.
        EXPECT_EQ(tasks.size(), 1u);
        if (tasks.empty())
            return 0;
        // Directional lights are drawn as a fullscreen pass and the other kinds as a volume, and
        // the two task types keep their program in different places.
        if (auto* volume = dynamic_cast<G::LightVolumeTask*>(tasks[0]))
            return volume->mPayload.mProgram;
        if (auto* pass = dynamic_cast<R::FullscreenPassTask*>(tasks[0]))
            return pass->mProgram;
        return 0;
    }

    // Returns a reference into the task, so it lasts no longer than the task does. A missing index
    // or a task of another type fails the expectation and yields a static empty payload, so the
    // caller can go on without a null pointer.
    const G::LightVolumePayload& volumeOf(const std::vector<R::RenderCommand*>& tasks, size_t index = 0)
    {
        static const G::LightVolumePayload kNone;
        auto* volume = index < tasks.size() ? dynamic_cast<G::LightVolumeTask*>(tasks[index]) : nullptr;
        EXPECT_NE(volume, nullptr);
        return volume ? volume->mPayload : kNone;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    Kiv::Testing::RecordingBackend mBackend;
    R::FrameArenas mArenas;
    R::FrameResultCache mCache;
    // Holds the addresses of mArenas and mCache and must therefore be declared after both: members
    // are built in order and destroyed in reverse.
    R::RenderFrame mFrame{&mArenas, &mCache, nullptr};
    R::OffscreenTarget mOutput;
    G::ViewRenderSettings mSettings;
    G::RenderPipelineDeferred mPipeline;
    R::RenderCamera mCamera;
};

// Copies the leading bytes of the payload into a typed block, which avoids reading raw storage
// through a pointer of another type. Block must be trivially copyable and no larger than the
// constants storage.
template <typename Block>
Block blockOf(const G::LightVolumePayload& payload)
{
    Block block;
    std::memcpy(&block, payload.mConstants, sizeof block);
    return block;
}

TEST_F(DeferredLightPassTests, ProgramsByKindAndCasterFilter)
{
    struct Case {
        int32_t mKind;
        uint32_t mPrograms[4]; // no caster, filter kinds 0, 1, 2
    };
    // In each row the programs are the base number plus 0, 1, 3 and 4: a directional light without
    // a caster uses 46, and with filter kind 2 it uses 50.
    const Case cases[] = {
        {R::kLightDirectional, {46, 47, 49, 50}},
        {R::kLightLocalDirectional, {52, 53, 55, 56}},
        {R::kLightSpot, {58, 59, 61, 62}},
    };
    for (const Case& c : cases) {
        // Filter -1 stands for a light that casts no shadow; adding 1 turns the filter into the
        // column of mPrograms.
        for (int32_t filter = -1; filter <= 2; ++filter) {
            SCOPED_TRACE("kind " + std::to_string(c.mKind) + " filter " + std::to_string(filter));
            std::unique_ptr<R::Light> light;
            if (c.mKind == R::kLightDirectional)
                light = std::make_unique<R::DirLight>();
            else if (c.mKind == R::kLightLocalDirectional)
                light = std::make_unique<R::LocalDirLight>();
            else
                light = std::make_unique<R::SpotLight>();
            light->mFlags = filter >= 0 ? R::kLightCastsShadows : 0;
            // Without a caster the settings are still the valid ones of kind 0, so the unshadowed
            // program comes from the light's missing flag and not from the settings.
            const G::ShadowSettings settings = settingsFor(filter < 0 ? 0 : filter);
            mSettings.mDirShadow = mSettings.mLocalDirShadow = mSettings.mSpotShadow = settings;
            EXPECT_EQ(programOf(light.get()), c.mPrograms[filter + 1]);
            // Empties the pool so that no caster made with this round's filter is left for the
            // next round.
            G::destroyShadowCasterPool();
        }
    }

    // A caster that lost its resources after its map was made: no shadow.
    R::DirLight directional;
    directional.mFlags = R::kLightCastsShadows;
    mSettings.mDirShadow = settingsFor(0);
    EXPECT_EQ(programOf(&directional), 47u);
    G::ShadowCaster* caster = mPipeline.findShadowCaster(directional.mId);
    ASSERT_NE(caster, nullptr);
    caster->releaseResources();
    // The tasks are added directly here. Going through lightPass() would run shadow frames again,
    // which could give the caster new resources and hide the fallback to program 46.
    R::CommandList* list = mFrame.newCommandList(false);
    mPipeline.addLightTasks(*list, mCamera);
    const std::vector<R::RenderCommand*> tasks = Kiv::Testing::recordedCommands(*list);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(static_cast<R::FullscreenPassTask*>(tasks[0])->mProgram, 46u);

    R::PointLight point;
    EXPECT_EQ(programOf(&point), 64u);
    // Switching off the specular part selects another program, 65 instead of 64, with no shadow
    // setting involved.
    point.mEmitSpecular = 0;
    EXPECT_EQ(programOf(&point), 65u);
    R::AmbientLight ambient;
    // The ambient light has the shadow flag set and still draws with program 66.
    ambient.mFlags = R::kLightCastsShadows;
    EXPECT_EQ(programOf(&ambient), 66u);
}

TEST_F(DeferredLightPassTests, PointLightRangeAndBlock)
{
    struct Case {
        const char* mName;
        int32_t mFalloff;
        float mColour[3];
        float mIntensity;
        float mStoredRange;
        float mRange;
        float mCoefficients[4];
    };
    // Linear: 1.0 x 2.0 x 18.518518 = 37.037036, used when it is below the stored range and capped
    // to 20 when that is smaller. Quadratic: the same product is 100 and its square root 10 is the
    // range. Constant falloff, and unknown kinds such as 7, keep the stored range. The
    // coefficients hold a single 1 at the place of the falloff in use.
    const Case cases[] = {
        {"linear", 1, {1.0f, 0.5f, 0.0f}, 2.0f, 100.0f, 37.037036f, {0, 1, 0, 0}},
        {"linear capped", 1, {1.0f, 0.5f, 0.0f}, 2.0f, 20.0f, 20.0f, {0, 1, 0, 0}},
        {"quadratic D = 100", 2, {1.0f, 1.0f, 1.0f}, 100.0f / 18.518518f, 50.0f, 10.0f, {0, 0, 1, 0}},
        {"constant keeps the stored range", 0, {0.001f, 0.0f, 0.0f}, 0.001f, 12.0f, 12.0f, {1, 0, 0, 0}},
        {"unknown falloff is constant", 7, {1.0f, 1.0f, 1.0f}, 1.0f, 3.0f, 3.0f, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        R::PointLight light;
        light.mFalloffKind = c.mFalloff;
        light.mColour = {c.mColour[0], c.mColour[1], c.mColour[2]};
        light.mIntensity = c.mIntensity;
        light.mRange = c.mStoredRange;
        light.mPosition[0] = 2.0f;
        light.mPosition[2] = -5.0f;
        light.mCutoff = 0.25f;
        light.mShadowColour = {0.1f, 0.2f, 0.3f};
        const std::vector<R::RenderCommand*> tasks = lightPass({&light});
        const G::LightVolumePayload& payload = volumeOf(tasks);
        EXPECT_EQ(payload.mConstantCount, 20u);
        EXPECT_EQ(payload.mpVolumeMesh, &mPipeline.mSphereMesh);
        EXPECT_EQ(payload.mStencilMark, 1);
        EXPECT_EQ(payload.mStencilClear, 0);
        const auto block = blockOf<G::PointLightUniforms>(payload);
        EXPECT_NEAR(block.mLightRange, c.mRange, 1e-4f);
        // The sphere is scaled by the computed range and not by the stored one, so the drawn
        // volume ends where the block says the light ends.
        EXPECT_FLOAT_EQ(payload.mModel.m[0], block.mLightRange);
        EXPECT_FLOAT_EQ(payload.mModel.m[10], block.mLightRange);
        EXPECT_EQ(payload.mModel.m[12], 2.0f);
        EXPECT_EQ(payload.mModel.m[14], -5.0f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(block.mLightFalloffCoeffs[i], c.mCoefficients[i]) << i;
        // The intensity is already multiplied into the colour: red 1.0 at intensity 2.0 arrives as
        // 2.0.
        EXPECT_FLOAT_EQ(block.mLightColor[0], c.mColour[0] * c.mIntensity);
        EXPECT_EQ(block.mLightColor[3], 1.0f);
        // The block holds 1 - cutoff, so 0.25 becomes 0.75.
        EXPECT_EQ(block.mCutoff, 0.75f);
        EXPECT_EQ(block.mEmitDiffuse, 1.0f);
        EXPECT_EQ(block.mShadowColor[2], 0.3f);
        EXPECT_EQ(block.mShadowColor[3], 1.0f);
        EXPECT_EQ(block.mLightPos[0], 2.0f);
        EXPECT_EQ(block.mLightPos[2], -5.0f);
        EXPECT_EQ(block.mLightPos[3], 1.0f);
    }
    const float colour[3] = {1.0f, 0.5f, 0.0f};
    // Called directly with a stored range of 1000, the function gives the same number as the
    // "linear" row, which shows that the pass uses this rule.
    EXPECT_FLOAT_EQ(G::lightVolumeRange(colour, 2.0f, 1, 1000.0f), 37.037036f);
}

TEST_F(DeferredLightPassTests, SpotVolumeBlockAndCookie)
{
    R::SpotLight light;
    light.mConeAngle = 90.0f;
    light.mRange = 10.0f;
    light.mPenumbra = 0.4f;
    light.mColour = {1.0f, 0.5f, 0.25f};
    light.mIntensity = 2.0f;
    light.mColourW = 0.3f;
    light.mCutoff = 0.2f;
    light.mEmitSpecular = 0;
    // Frame counts below one, 0 and -3 here, must reach the block as 1 and 1.
    light.mCookieFrames[0] = 0;
    light.mCookieFrames[1] = -3;
    light.mCookieSpeed = 1.5f;
    light.setPosition(1.0f, 2.0f, -3.0f);
    // The cookie clock belongs to the pipeline and not to the light; it is copied into the block
    // when the task is made.
    mPipeline.mCookieTime = 0.75f;
    std::vector<R::RenderCommand*> tasks = lightPass({&light});
    const G::LightVolumePayload& payload = volumeOf(tasks);
    EXPECT_EQ(payload.mProgram, 58u);
    EXPECT_EQ(payload.mpVolumeMesh, &mPipeline.mConeMesh);
    EXPECT_EQ(payload.mConstantCount, 96u);
    // Without a cookie the task still has a texture to bind, the first built-in one, and the
    // block's has-cookie value is 0.
    EXPECT_EQ(payload.mpCookie, Kiv::Testing::builtinTexture(0));
    EXPECT_EQ(payload.mStencilMark, 1);
    EXPECT_EQ(payload.mStencilClear, 0);
    // Side axes 10 x tan 45, forward axis 10, translation kept.
    EXPECT_NEAR(payload.mModel.m[0], 10.0f, 1e-4f);
    EXPECT_NEAR(payload.mModel.m[5], 10.0f, 1e-4f);
    EXPECT_NEAR(payload.mModel.m[10], 10.0f, 1e-4f);
    EXPECT_EQ(payload.mModel.m[12], 1.0f);
    EXPECT_EQ(payload.mModel.m[14], -3.0f);

    const auto block = blockOf<G::SpotLightUniforms>(payload);
    EXPECT_EQ(block.mLightColor[0], 2.0f);
    EXPECT_EQ(block.mLightColor[3], 1.0f);
    EXPECT_EQ(block.mRangeHalfAngleCosPenumbraHasCookie[0], 10.0f);
    // 0.008726647 is pi / 360, which halves the angle and converts it to radians in one step: 90
    // degrees gives 0.7854, with a cosine of about 0.7071.
    EXPECT_FLOAT_EQ(block.mRangeHalfAngleCosPenumbraHasCookie[1], std::cos(90.0f * 0.008726647f));
    EXPECT_EQ(block.mRangeHalfAngleCosPenumbraHasCookie[2], 0.4f);
    EXPECT_EQ(block.mRangeHalfAngleCosPenumbraHasCookie[3], 0.0f);
    EXPECT_EQ(block.mLightPos[1], 2.0f);
    EXPECT_EQ(block.mLightPos[3], 1.0f);
    // Shining along -Z; 1 - cutoff.
    EXPECT_EQ(block.mLightDirCutoff[2], -1.0f);
    EXPECT_FLOAT_EQ(block.mLightDirCutoff[3], 0.8f);
    EXPECT_EQ(block.mShadowLightColor[0], 2.0f);
    // For a spot, mColourW goes into the shadow colour's fourth value, while the light colour's
    // own fourth value stays 1.
    EXPECT_EQ(block.mShadowLightColor[3], 0.3f);
    EXPECT_EQ(block.mCookieNumFrames[0], 1.0f);
    EXPECT_EQ(block.mCookieNumFrames[1], 1.0f);
    EXPECT_EQ(block.mCookieSpeed, 1.5f);
    EXPECT_EQ(block.mCookieTime, 0.75f);
    EXPECT_EQ(block.mEmitDiffuse, 1.0f);
    EXPECT_EQ(block.mEmitSpecular, 0.0f);
    // Without a caster the light's own projection: a point 5 along the
    // light's axis lands on the centre of its map, at distance 5.
    const float* m = block.mShadowLightViewProj.m;
    // The point is (1, 2, -8), the light's position moved 5 along -Z. Matrices are stored by
    // column, so elements 0, 4, 8 and 12 make up the row for x. x and y are tested before the
    // division by w, which does not matter because they should be zero.
    const float x = m[0] * 1 + m[4] * 2 + m[8] * -8.0f + m[12];
    const float y = m[1] * 1 + m[5] * 2 + m[9] * -8.0f + m[13];
    const float w = m[3] * 1 + m[7] * 2 + m[11] * -8.0f + m[15];
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    EXPECT_NEAR(w, 5.0f, 1e-4f);

    // With a cookie texture.
    R::Texture cookie{};
    light.mpCookieTexture = &cookie;
    light.mCookieFrames[0] = 4;
    // Makes new tasks from the changed light. The first payload was filled before the cookie was
    // set, so it has to be fetched again.
    tasks = lightPass({&light});
    const G::LightVolumePayload& withCookie = volumeOf(tasks);
    EXPECT_EQ(withCookie.mpCookie, &cookie);
    const auto cookieBlock = blockOf<G::SpotLightUniforms>(withCookie);
    EXPECT_EQ(cookieBlock.mRangeHalfAngleCosPenumbraHasCookie[3], 1.0f);
    EXPECT_EQ(cookieBlock.mCookieNumFrames[0], 4.0f);
}

TEST_F(DeferredLightPassTests, DirectionalAndLocalDirectionalBlocks)
{
    R::DirLight directional;
    // Straight down, so that the direction must appear in the block's second value. The camera's
    // view is the identity, which leaves directions unchanged in view space.
    directional.mDirection[0] = 0.0f;
    directional.mDirection[1] = -1.0f;
    directional.mDirection[2] = 0.0f;
    directional.mColour = {0.5f, 0.5f, 1.0f};
    directional.mIntensity = 2.0f;
    directional.mColourW = 0.6f;
    directional.mCutoff = 0.1f;
    directional.mEmitDiffuse = 0;
    directional.mShadowColour = {0.2f, 0.3f, 0.4f};
    std::vector<R::RenderCommand*> tasks = lightPass({&directional});
    ASSERT_EQ(tasks.size(), 1u);
    auto* pass = dynamic_cast<R::FullscreenPassTask*>(tasks[0]);
    ASSERT_NE(pass, nullptr);
    // The light is drawn into the G-buffer's own target, and the state word below marks the pass
    // as one that joins the pass already open there.
    EXPECT_EQ(pass->mpTarget, &mPipeline.mGBuffer.mTarget);
    EXPECT_EQ(pass->mConstantCount, 96u);
    EXPECT_EQ(pass->mFlip, R::flipByKind());
    EXPECT_EQ(pass->mStateWords[1] & R::kPostStateIntoOpenPass, R::kPostStateIntoOpenPass);
    const uint64_t state = pass->mStateWords[0];
    EXPECT_EQ(state & R::kStateDepthWrite, 0u);
    EXPECT_EQ((state >> R::kStateDepthCompareShift) & R::kStateCompareMask, R::kCompareAlways);
    // Red, green and blue are written and alpha is not, so the light adds to the colour without
    // touching the stored alpha.
    EXPECT_EQ(state & (R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue | R::kStateWriteAlpha),
              R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue);
    // One times the source plus one times the destination: lights add up instead of replacing one
    // another.
    EXPECT_EQ((state >> R::kStateSourceColorShift) & R::kStateFactorMask, R::kBlendOne);
    EXPECT_EQ((state >> R::kStateDestColorShift) & R::kStateFactorMask, R::kBlendOne);
    G::DirLightUniforms block;
    std::memcpy(&block, pass->mConstants, sizeof block);
    EXPECT_EQ(block.mLightDirCutoff[1], -1.0f);
    EXPECT_FLOAT_EQ(block.mLightDirCutoff[3], 0.9f);
    EXPECT_EQ(block.mLightColor[2], 2.0f);
    // A directional light puts mColourW, 0.6, in the light colour's fourth value, where a spot has
    // 1.
    EXPECT_EQ(block.mLightColor[3], 0.6f);
    EXPECT_EQ(block.mShadowColorKernelSize[1], 0.3f);
    EXPECT_EQ(block.mEmitDiffuse, 0.0f);
    EXPECT_EQ(block.mEmitSpecular, 1.0f);
    EXPECT_EQ(block.mInvView.m[0], 1.0f);
    // The inverse projection: depth 0 (in [0, 1] on the flipping back
    // ends, else -1) at the screen centre is a point on the near plane.
    const float depth = R::flipByKind() ? 0.0f : -1.0f;
    const float* q = block.mInvProj.m;
    // Multiplies (0, 0, depth, 1) by the inverse projection, keeping just the z and w rows. With
    // depth -1 the result is z = -1 and w = (-1 - 1.002) / -0.2002 = 10, and the quotient -0.1 is
    // the near plane.
    const float viewZ = q[10] * depth + q[14];
    const float viewW = q[11] * depth + q[15];
    EXPECT_NEAR(viewZ / viewW, -0.1f, 1e-4f);

    // Local directional boxes: the stencil is cleared only when the near
    // plane (0.1) cuts the box.
    struct Case {
        float mZ;
        float mDepth;
        uint8_t mClear;
    };
    // mZ is the box's centre and mDepth its full depth. The first box spans -11 to -9 and the
    // third 4 to 6, so the plane at -0.1 misses both. The second spans -0.6 to 0.4 and the fourth
    // -2.5 to 0.5, so both are cut and need the clear.
    const Case cases[] = {{-10.0f, 2.0f, 0}, {-0.1f, 1.0f, 1}, {5.0f, 2.0f, 0}, {-1.0f, 3.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mZ);
        R::LocalDirLight local;
        local.mTransform.m[0] = 4.0f;
        local.mTransform.m[5] = 4.0f;
        local.mTransform.m[10] = c.mDepth;
        local.mTransform.m[14] = c.mZ;
        local.mColourW = 0.5f;
        tasks = lightPass({&local});
        const G::LightVolumePayload& payload = volumeOf(tasks);
        EXPECT_EQ(payload.mProgram, 52u);
        EXPECT_EQ(payload.mpVolumeMesh, &mPipeline.mBoxMesh);
        EXPECT_EQ(payload.mStencilMark, 1);
        EXPECT_EQ(payload.mStencilClear, c.mClear);
        // The transform carries full sizes, while the unit box reaches from -1 to 1. The model
        // matrix therefore gets half of each size, 2 for a width of 4.
        EXPECT_EQ(payload.mModel.m[0], 2.0f);
        EXPECT_EQ(payload.mModel.m[10], c.mDepth * 0.5f);
        const auto local_block = blockOf<G::LocalDirLightUniforms>(payload);
        // The box's third axis is +Z: the light shines along -Z.
        EXPECT_EQ(local_block.mLightDirCutoff[2], -1.0f);
        EXPECT_EQ(local_block.mLightColor[3], 0.5f);
        // eyeToModel takes the box centre to the unit box's origin.
        const float* e = local_block.mEyeToModel.m;
        // For the box at -10 with depth 2 the scale is 1 and the offset 10: the centre gives -10 +
        // 10 = 0 and the face at -9 gives 1. Eye space equals world space here because the view is
        // the identity.
        EXPECT_NEAR(e[10] * c.mZ + e[14], 0.0f, 1e-5f);
        EXPECT_NEAR(e[10] * (c.mZ + c.mDepth * 0.5f) + e[14], 1.0f, 1e-5f);
    }
}

TEST_F(DeferredLightPassTests, AmbientBlock)
{
    R::AmbientLight ambient;
    ambient.mBox.m[0] = 6.0f;
    ambient.mBox.m[5] = 4.0f;
    ambient.mBox.m[10] = 2.0f;
    ambient.mSkyColour = {0.5f, 0.6f, 0.7f};
    ambient.mGroundColour = {0.1f, 0.0f, 0.0f};
    ambient.mIntensity = 2.0f;
    ambient.mCutoff = 0.5f;
    const std::vector<R::RenderCommand*> tasks = lightPass({&ambient});
    const G::LightVolumePayload& payload = volumeOf(tasks);
    EXPECT_EQ(payload.mConstantCount, 32u);
    EXPECT_EQ(payload.mStencilClear, 0);
    // Half of the box width of 6, as for the local directional box.
    EXPECT_EQ(payload.mModel.m[0], 3.0f);
    const auto block = blockOf<G::AmbientLightUniforms>(payload);
    // 0.7 x 2. Doubling a float is exact, so no tolerance is needed.
    EXPECT_EQ(block.mSkyColor[2], 1.4f);
    EXPECT_EQ(block.mGroundColor[0], 0.2f);
    EXPECT_EQ(block.mGroundColor[3], 1.0f);
    EXPECT_EQ(block.mCutOff, 0.5f);
    // World up in view space.
    EXPECT_EQ(block.mDummy1, 1.0f);
    // The inverse of the model's scale of 3; it takes view positions into the unit box.
    EXPECT_FLOAT_EQ(block.mEyeToModel.m[0], 1.0f / 3.0f);
}

TEST_F(DeferredLightPassTests, AVolumeMarksLightsAndClearsTheStencil)
{
    R::LocalDirLight local;
    // Places the box's centre on the near plane, so that the task includes the clearing draw as
    // well.
    local.mTransform.m[14] = -0.1f;
    const std::vector<R::RenderCommand*> tasks = lightPass({&local});
    ASSERT_EQ(tasks.size(), 1u);
    // Drops the calls made during set-up and recording, leaving just those of this one task.
    mBackend.clear();
    tasks[0]->execute();
    std::vector<std::string> names;
    std::vector<uint64_t> states;
    for (const Kiv::Testing::BackendCall& call : mBackend.calls()) {
        // Constants and matrices are checked through the blocks in other tests. Skipping them
        // keeps the expected sequence independent of how many values are uploaded.
        if (call.mName == "setConstantVec4" || call.mName == "setMatrix")
            continue;
        std::string name = call.mName;
        if (call.mName == "useBuiltinProgram")
            name += " " + std::to_string(call.mSlot);
        if (call.mName == "draw") {
            name += " " + std::to_string(int(call.mValues[1]));
            EXPECT_EQ(call.mpObject, &mPipeline.mBoxMesh);
        }
        if (call.mName == "setRenderState")
            states.push_back(call.mWords[0]);
        names.push_back(name);
    }
    // Three draws of the same box: program 68 marks the stencil, 52 does the lighting, and 68
    // clears. The marking must come before the lighting, which tests its result, and the clearing
    // must come last.
    const std::vector<std::string> wanted = {
        "pushAsyncPipelineCreation", "bindTexture", "useBuiltinProgram 68", "setRenderState", "draw 36", "useBuiltinProgram 52",
        "setRenderState",            "draw 36",              "useBuiltinProgram 68", "setRenderState", "draw 36",
        "popAsyncPipelineCreation",
    };
    EXPECT_EQ(names, wanted);
    ASSERT_EQ(states.size(), 3u);
    const auto fieldOf = [](uint64_t word, uint64_t shift, uint64_t mask) { return uint32_t((word >> shift) & mask); };
    // Mark: front faces, no colour, depth less-or-equal, increment on depth failure.
    EXPECT_EQ(fieldOf(states[0], R::kStateCullShift, R::kStateCullMask), R::kCullBack);
    EXPECT_EQ(states[0] & 0x3cu, 0u);
    EXPECT_EQ(fieldOf(states[0], R::kStateDepthCompareShift, R::kStateCompareMask), R::kCompareLessEqual);
    // A front face fails the depth test where the scene lies in front of the volume. Those pixels
    // become non-zero, and the lighting draw leaves them out.
    EXPECT_EQ(fieldOf(states[0], R::kStateDepthFailShift, R::kStateOpMask), R::kStencilIncrementClamp);
    // Lighting: back faces, greater-or-equal, stencil equal 0 else zeroed, added.
    EXPECT_EQ(fieldOf(states[1], R::kStateCullShift, R::kStateCullMask), R::kCullFront);
    EXPECT_EQ(fieldOf(states[1], R::kStateDepthCompareShift, R::kStateCompareMask), R::kCompareGreaterEqual);
    // Stencil 0 means the front face was not hidden, and the depth test on the back face means the
    // surface is not beyond it. Together they limit the light to surfaces inside the volume. A
    // pixel that fails the stencil test is set to zero, so this draw already removes marks it
    // covers.
    EXPECT_EQ(fieldOf(states[1], R::kStateStencilCompareShift, R::kStateCompareMask), R::kCompareEqual);
    EXPECT_EQ(fieldOf(states[1], R::kStateStencilFailShift, R::kStateOpMask), R::kStencilZero);
    EXPECT_EQ(fieldOf(states[1], R::kStateStencilRefShift, R::kStateStencilRefMask), 0u);
    EXPECT_EQ(fieldOf(states[1], R::kStateDestColorShift, R::kStateFactorMask), R::kBlendOne);
    // The destination colour is kept and added to, while the destination alpha is not accumulated.
    EXPECT_EQ(fieldOf(states[1], R::kStateDestAlphaShift, R::kStateFactorMask), R::kBlendZero);
    EXPECT_EQ(states[1] & R::kStateDepthWrite, 0u);
    // Clear: front faces, zero on depth failure.
    EXPECT_EQ(fieldOf(states[2], R::kStateDepthFailShift, R::kStateOpMask), R::kStencilZero);
    uint64_t words[2];
    G::LightVolumeTask::lightingState(true, words);
    // 0x3E has bits 1 to 5 set and bit 0 clear, so writing is off for attachments 1 to 5 and stays
    // on for attachment 0.
    EXPECT_EQ(fieldOf(words[1], R::kStateWriteOffShift, R::kStateAttachmentMask), 0x3Eu);
    // Without the mark the lighting draw tests no stencil.
    G::LightVolumeTask::lightingState(false, words);
    EXPECT_EQ(fieldOf(words[0], R::kStateStencilCompareShift, R::kStateCompareMask), R::kCompareAlways);
}

TEST_F(DeferredLightPassTests, BadLightsDrawWithoutFaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    OddLight odd;
    R::PointLight zeroRange;
    // A stored range of 0 caps the linear rule at 0, so the sphere shrinks to a point but the task
    // is still made.
    zeroRange.mRange = 0.0f;
    zeroRange.mFalloffKind = 1;
    R::PointLight nanColour;
    nanColour.mColour = {nan, nan, nan};
    nanColour.mFalloffKind = 2;
    R::SpotLight spot;
    spot.mCookieFrames[0] = 0;
    spot.mCookieFrames[1] = 0;
    spot.mRange = 0.0f;
    // An angle that is not a number goes into the cone's scale and its cosine, together with a
    // zero range and zero cookie frames.
    spot.mConeAngle = nan;
    spot.mFlags = R::kLightCastsShadows;
    R::LocalDirLight flat;
    // A zero size on one axis leaves the box transform without an inverse, which the eyeToModel
    // matrix would be built from. The ambient box below has the same defect on its second axis.
    flat.mTransform.m[0] = 0.0f;
    flat.mFlags = R::kLightCastsShadows;
    R::DirLight directional;
    directional.mColour = {nan, 1.0f, 1.0f};
    directional.mFlags = R::kLightCastsShadows;
    R::AmbientLight ambient;
    ambient.mBox.m[5] = 0.0f;
    // The three casting lights get a different filter kind each, so every filter is met with a
    // damaged light.
    mSettings.mSpotShadow = settingsFor(2);
    mSettings.mLocalDirShadow = settingsFor(0);
    mSettings.mDirShadow = settingsFor(1);
    const std::vector<R::RenderCommand*> tasks =
        lightPass({&odd, &zeroRange, &nanColour, &spot, &flat, &directional, &ambient, nullptr});
    // The odd kind and the empty entry are skipped.
    EXPECT_EQ(tasks.size(), 6u);
    // The order of the list is kept: with the odd light skipped, index 0 is the light with zero
    // range and index 1 the one with the bad colour.
    const auto point = blockOf<G::PointLightUniforms>(volumeOf(tasks, 0));
    EXPECT_EQ(point.mLightRange, 0.0f);
    // A colour that is not a number keeps the stored range.
    EXPECT_EQ(blockOf<G::PointLightUniforms>(volumeOf(tasks, 1)).mLightRange, 10.0f);
    // The values produced are not examined; the check is that the volume tasks can run. The
    // directional light's fullscreen pass is not a volume task and is left out.
    for (R::RenderCommand* task : tasks) {
        if (dynamic_cast<G::LightVolumeTask*>(task))
            task->execute();
    }
}

} // namespace
