// Shadow-casting lights over frames: the settings' caster kinds and map
// sizes, the pool's reuse, stealing and large entries, the shadow distance,
// the casters' create-then-draw cycle, their textures, the directional fit
// and the full-query log. Frames are recorded by the deferred pipeline's
// shadow step and their create tasks run as the render thread would.
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivGameplay/Client/Shadowing/ShadowCasterPool.h"
#include "KivGameplay/Client/Shadowing/ShadowCasters.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

// Zero-initialised and so without meshes. Its address is what casterQuery hands out, and the
// bounds test uses it as a caster that has nothing loaded.
R::GeometryItem gCasterItem{};

// Every shadow-caster query answers one caster; the filters asked are kept.
struct CasterScene {
    std::vector<uint32_t> mFilters;
};

// Stands in for the scene. It answers only the shadow-caster pass and only when there is room for
// one item, and it records the filter flags only for a query that it answers. User data may be
// null, as in the tests that call render directly; then nothing is recorded.
uint32_t casterQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void*, uint32_t flags, void* userData)
{
    if (kind != G::kScenePassShadowCasters || capacity == 0)
        return 0;
    if (userData)
        static_cast<CasterScene*>(userData)->mFilters.push_back(flags);
    out[0] = &gCasterItem;
    return 1;
}

// Technique 2 with the dynamic and depth flags at 1 decodes to kind 2, the caster that has both a
// static variance map and a dynamic map. Such a light costs two caster passes when its static map
// is due and one pass otherwise.
G::ShadowSettings spotSettings()
{
    G::ShadowSettings settings;
    settings.mTechnique = 2;
    settings.mDynamicShadows = 1;
    settings.mDepthMapAllowed = 1;
    settings.mStaticShadows = 1;
    settings.mVarianceMapSize = 256;
    settings.mDepthMapSize = 512;
    return settings;
}

// With the dynamic flag at 0, technique 2 decodes to kind 1 whether depth maps are allowed or not,
// so the depth flag can keep its default. Only the static map is drawn, which lets tests count
// passes that stop after the first drawing.
G::ShadowSettings varianceSettings(uint32_t size)
{
    G::ShadowSettings settings;
    settings.mTechnique = 2;
    settings.mDynamicShadows = 0;
    settings.mStaticShadows = 1;
    settings.mVarianceMapSize = size;
    return settings;
}

// The dynamic flag is not set here, so these tests rest on its default: technique 0 with that flag
// at 0 decodes to -1 and would give no caster. The mask flag chooses between the plain and the
// masked depth caster.
G::ShadowSettings depthSettings(bool mask)
{
    G::ShadowSettings settings;
    settings.mTechnique = 0;
    settings.mDepthMapAllowed = 1;
    settings.mUseCasterMask = mask ? 1 : 0;
    settings.mDepthMapSize = 512;
    return settings;
}

// The caster pool is reached through free functions and is not a member, so its state would carry
// over from test to test. SetUp and TearDown start and end it around each one.
class ShadowCasterPoolTests : public testing::Test {
protected:
    void SetUp() override
    {
        R::initFrontEnd(0);
        R::initGlobalShaderParams();
        G::initShadowing();
        G::initViewRenderSettings(mSettings);
        // Set after initViewRenderSettings, so that the defaults it writes cannot replace the
        // query.
        mSettings.mpSceneQuery = &casterQuery;
        mSettings.mpQueryUserData = &mScene;
    }
    void TearDown() override
    {
        // Teardown undoes the setup in reverse: shadowing goes first, while the pooled targets,
        // shader parameters and front end are still there.
        G::shutdownShadowing();
        R::releasePooledTargets();
        R::releaseGlobalShaderParams();
        R::shutdownFrontEnd();
    }

    // What one frame recorded, by task type. Create tasks are the only ones also executed; the
    // other two are counted and left alone.
    struct FrameCounts {
        uint32_t mCreates = 0;
        uint32_t mRenderValues = 0;
        uint32_t mCasterPasses = 0;
    };

    // One frame's shadow step over the lights; the create tasks are run.
    FrameCounts frame(const std::vector<R::Light*>& lights, const Kiv::Math::Frustum* volume = nullptr)
    {
        // The list is rebuilt for each frame, so a light that a test leaves out really is gone for
        // the pool. Null pointers are passed on as they are.
        mPipeline.mLights.clear();
        for (R::Light* light : lights)
            mPipeline.mLights.mLights[mPipeline.mLights.mCount++] = light;
        R::CommandList* list = mFrame.newCommandList(false);
        mPipeline.processShadowLights(*list, mSettings, volume);
        FrameCounts counts;
        // The create tasks run only after processShadowLights has returned. A caster made in this
        // frame therefore has no resources while its light is processed, and can draw in the next
        // frame at the earliest.
        for (R::RenderCommand* c : Kiv::Testing::recordedCommands(*list)) {
            if (dynamic_cast<G::CreateCasterResourcesTask*>(c)) {
                ++counts.mCreates;
                c->execute();
            } else if (dynamic_cast<G::ShadowRenderValueTask*>(c)) {
                ++counts.mRenderValues;
            } else if (dynamic_cast<G::ShadowPassTask*>(c)) {
                ++counts.mCasterPasses;
            }
        }
        return counts;
    }

    // The fixture owns the light through a unique_ptr, so its address stays good when mSpots grows
    // and tests can keep raw pointers. Lights are stored in creation order, which lets a test use
    // mSpots[i] for the i-th one it made.
    R::SpotLight* spot(float range = 10.0f)
    {
        mSpots.push_back(std::make_unique<R::SpotLight>());
        R::SpotLight* light = mSpots.back().get();
        light->mFlags = R::kLightCastsShadows;
        light->mRange = range;
        return light;
    }

    // Finds the pool index by pointer, which tells a large entry (below kLargeShadowCasterEntries)
    // from a small one. A caster outside the pool gives -1, and null matches the first empty
    // entry, so the index means something only for a caster that is not null.
    static int32_t entryOf(const G::ShadowCaster* caster)
    {
        for (int32_t i = 0; i < G::kShadowCasterPoolSize; ++i) {
            if (G::shadowCasterEntry(i).mpCaster == caster)
                return i;
        }
        return -1;
    }

    Kiv::Testing::RecordingBackend mBackend;
    // The arenas and the cache must be declared before mFrame, which is built from their
    // addresses. Members are destroyed in reverse order, so the frame also goes before them.
    R::FrameArenas mArenas;
    R::FrameResultCache mCache;
    R::RenderFrame mFrame{&mArenas, &mCache, nullptr};
    G::ViewRenderSettings mSettings;
    CasterScene mScene;
    G::RenderPipelineDeferred mPipeline;
    std::vector<std::unique_ptr<R::SpotLight>> mSpots;
};

TEST(ShadowSettingsTests, KindsAndMapSizes)
{
    struct Case {
        uint32_t mTechnique;
        uint32_t mDepthAllowed;
        uint32_t mDynamic;
        int32_t mKind;
    };
    // Columns are technique, depth allowed, dynamic and the wanted kind. The allowed value has to
    // be exactly 1: {0, 2, 1} gives -1 just as {0, 0, 1} does. Techniques 1 and 3 have no kind in
    // these cases.
    const Case cases[] = {
        {0, 1, 1, 0}, {0, 1, 0, -1}, {0, 0, 1, -1}, {0, 2, 1, -1}, {2, 1, 1, 2}, {2, 1, 0, 1},
        {2, 0, 1, -1}, {2, 0, 0, 1}, {1, 1, 1, -1}, {3, 0, 0, -1},
    };
    for (const Case& c : cases) {
        G::ShadowSettings settings;
        settings.mTechnique = c.mTechnique;
        settings.mDepthMapAllowed = c.mDepthAllowed;
        settings.mDynamicShadows = c.mDynamic;
        EXPECT_EQ(G::decodeShadowKind(settings), c.mKind)
            << "technique " << c.mTechnique << " allowed " << c.mDepthAllowed << " dynamic " << c.mDynamic;
    }

    G::ShadowSettings settings;
    EXPECT_EQ(G::shadowMapSize(settings, 0, 0), 1024u);
    // The shift moves the default size of 1024 and the result is clamped to 16..4096: 1024 << 3 is
    // 8192 and becomes 4096, while 1024 >> 7 in the next check is 8 and becomes 16.
    EXPECT_EQ(G::shadowMapSize(settings, 1, 3), 4096u);
    EXPECT_EQ(G::shadowMapSize(settings, 0, -7), 16u);
    EXPECT_EQ(G::shadowMapSize(settings, 0, 1), 2048u);
    EXPECT_EQ(G::shadowMapSize(settings, 1, -1), 512u);
    // Shifts wider than the value clamp instead of wrapping.
    EXPECT_EQ(G::shadowMapSize(settings, 0, 40), 4096u);
    EXPECT_EQ(G::shadowMapSize(settings, 0, -40), 16u);
    // A zero size stays zero under any left shift, so it is the lower clamp that yields 16, even
    // with a shift of 40. It also shows that selector 0 reads the variance size.
    settings.mVarianceMapSize = 0;
    EXPECT_EQ(G::shadowMapSize(settings, 0, 40), 16u);
}

TEST_F(ShadowCasterPoolTests, ThirtySpotLightsShareTwentyFourCastersAndStealTheFreedOnes)
{
    mSettings.mSpotShadow = spotSettings();
    std::vector<R::Light*> lights;
    for (int i = 0; i < 30; ++i)
        lights.push_back(spot());

    const FrameCounts first = frame(lights);
    // 24 is the number of small entries. These lights do not spill into the large ones, so the
    // last six get no caster, and nothing is drawn because no caster had resources yet.
    EXPECT_EQ(first.mCreates, 24u);
    EXPECT_EQ(first.mCasterPasses, 0u);
    std::vector<G::ShadowCaster*> casters;
    for (int i = 0; i < 30; ++i)
        casters.push_back(mPipeline.findShadowCaster(mSpots[size_t(i)]->mId));
    for (int i = 0; i < 24; ++i) {
        ASSERT_NE(casters[size_t(i)], nullptr) << i;
        EXPECT_GE(entryOf(casters[size_t(i)]), G::kLargeShadowCasterEntries);
        EXPECT_NE(dynamic_cast<G::ShadowCasterVarianceWithMap*>(casters[size_t(i)]), nullptr);
    }
    for (int i = 24; i < 30; ++i)
        EXPECT_EQ(casters[size_t(i)], nullptr) << i;

    // Lights 1-6 leave; 25-30 take their casters.
    const std::vector<R::Light*> later(lights.begin() + 6, lights.end());
    const FrameCounts second = frame(later);
    // The newcomers use the same settings as the lights that left, so a stolen caster keeps its
    // resources and can draw in the very frame it is taken.
    EXPECT_EQ(second.mCreates, 0u);
    EXPECT_EQ(second.mRenderValues, 24u);
    const std::set<G::ShadowCaster*> freed(casters.begin(), casters.begin() + 6);
    for (int i = 6; i < 24; ++i)
        EXPECT_EQ(mPipeline.findShadowCaster(mSpots[size_t(i)]->mId), casters[size_t(i)]) << i;
    // A set, so that its size of 6 proves no two newcomers were given the same caster.
    std::set<G::ShadowCaster*> taken;
    for (int i = 24; i < 30; ++i) {
        auto* caster = static_cast<G::ShadowCasterVariance*>(mPipeline.findShadowCaster(mSpots[size_t(i)]->mId));
        ASSERT_NE(caster, nullptr) << i;
        EXPECT_TRUE(freed.count(caster)) << i;
        EXPECT_FALSE(caster->invalidated());
        // Its static map was drawn again, for its new light.
        EXPECT_EQ(caster->lightId(), mSpots[size_t(i)]->mId);
        EXPECT_EQ(caster->renderedLightId(), mSpots[size_t(i)]->mId);
        taken.insert(caster);
    }
    EXPECT_EQ(taken.size(), 6u);
    // Each of the 24 draws its dynamic map, and its static map this first
    // time it is valid: two caster passes.
    EXPECT_EQ(second.mCasterPasses, 48u);

    // A third frame with the same lights draws only the dynamic maps.
    const FrameCounts third = frame(later);
    EXPECT_EQ(third.mCasterPasses, 24u);
}

TEST_F(ShadowCasterPoolTests, LargeMapsFallBackToHalfSizeInTheSmallEntries)
{
    // Entries 0-3 hold 4,096 maps of other lights.
    for (uint32_t id = 1000; id < 1004; ++id) {
        G::ShadowCaster* caster = G::acquireShadowCaster(id, varianceSettings(4096), 0);
        ASSERT_NE(caster, nullptr);
        EXPECT_LT(entryOf(caster), G::kLargeShadowCasterEntries);
        // No frame runs in this test, so the resources are made by hand where a create task would
        // otherwise do it.
        caster->createResources(caster->settings());
    }
    G::ShadowSettings directional = varianceSettings(2048);
    G::ShadowCaster* caster = G::acquireShadowCaster(2000, directional, 0);
    ASSERT_NE(caster, nullptr);
    EXPECT_GE(entryOf(caster), G::kLargeShadowCasterEntries);
    // All four large entries were taken in this same frame, so the 2048 request goes to a small
    // entry with a shift of -1: 2048 >> 1 gives the 1024 map checked below.
    EXPECT_EQ(caster->sizeShift(), -1);
    caster->createResources(caster->settings());
    EXPECT_EQ(static_cast<G::ShadowCasterVariance*>(caster)->vsm().size(), 1024u);
    // The next frame, with the large lights there again, it is found again
    // under the same rule.
    G::ageShadowCasterPool();
    // Acquiring them again in the new frame marks the large entries as in use; otherwise light
    // 2000 would move to one of them, as it does after the next ageing.
    for (uint32_t id = 1000; id < 1004; ++id)
        EXPECT_LT(entryOf(G::acquireShadowCaster(id, varianceSettings(4096), 0)), G::kLargeShadowCasterEntries);
    EXPECT_EQ(G::acquireShadowCaster(2000, directional, 0), caster);
    // Without them, their entries are the oldest: the light takes one.
    G::ageShadowCasterPool();
    // The light prefers a large entry at full size to the half-size caster it had before. The
    // entry held a 4096 map and 2048 is wanted now, so the caster comes back invalidated and must
    // be rebuilt.
    G::ShadowCaster* large = G::acquireShadowCaster(2000, directional, 0);
    EXPECT_LT(entryOf(large), G::kLargeShadowCasterEntries);
    EXPECT_TRUE(large->invalidated());
}

TEST_F(ShadowCasterPoolTests, LightsBeyondTheShadowDistanceCastNone)
{
    mSettings.mSpotShadow = spotSettings();
    // Half of the far plane at 100 is 50, which lies between the two lights: with a range of 5,
    // one cone covers depths 10 to 15 and the other 80 to 85.
    mSettings.mShadowDistanceScale = 0.5f;
    Kiv::Math::Frustum camera;
    camera.setPerspective({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0.1f, 100.0f, 1.0f, 60.0f);
    // Both shine away from the camera: one cone starts at 10, one at 80.
    R::SpotLight* nearLight = spot(5.0f);
    nearLight->setPosition(0, 0, -10);
    R::SpotLight* farLight = spot(5.0f);
    farLight->setPosition(0, 0, -80);
    frame({nearLight, farLight}, &camera);
    EXPECT_NE(mPipeline.findShadowCaster(nearLight->mId), nullptr);
    EXPECT_EQ(mPipeline.findShadowCaster(farLight->mId), nullptr);
    // The count is of lights that are able to cast. It includes the far one, which was refused a
    // caster by distance.
    EXPECT_EQ(mPipeline.mShadowCastingCount, 2u);

    // At the full scale both cast.
    mSettings.mShadowDistanceScale = 1.0f;
    frame({nearLight, farLight}, &camera);
    EXPECT_NE(mPipeline.findShadowCaster(farLight->mId), nullptr);
    // A full light query skips the distance test.
    mSettings.mShadowDistanceScale = 0.5f;
    mPipeline.requestFullLightQuery();
    frame({nearLight, farLight}, &camera);
    EXPECT_NE(mPipeline.findShadowCaster(farLight->mId), nullptr);
}

TEST_F(ShadowCasterPoolTests, LightsThatCannotCastGetNoCaster)
{
    mSettings.mSpotShadow = spotSettings();
    // The flag alone is not enough: a point and an ambient light that carry it get no caster, and
    // neither does a spot light without it.
    R::PointLight point;
    point.mFlags = R::kLightCastsShadows;
    R::AmbientLight ambient;
    ambient.mFlags = R::kLightCastsShadows;
    R::SpotLight* unflagged = spot();
    unflagged->mFlags = 0;
    frame({&point, &ambient, unflagged});
    EXPECT_EQ(mPipeline.mShadowCastingCount, 0u);
    EXPECT_EQ(mPipeline.findShadowCaster(unflagged->mId), nullptr);

    // Settings with no caster kind: nothing is made, the pool is untouched.
    G::ShadowSettings none = spotSettings();
    none.mDepthMapAllowed = 0;
    ASSERT_EQ(G::decodeShadowKind(none), -1);
    mSettings.mSpotShadow = none;
    R::SpotLight* light = spot();
    // Several frames, because a failed attempt that left something behind in the pool might show
    // only when the same light asks again.
    for (int i = 0; i < 3; ++i) {
        const FrameCounts counts = frame({light});
        EXPECT_EQ(counts.mCreates, 0u);
        EXPECT_EQ(mPipeline.findShadowCaster(light->mId), nullptr);
    }
    // This can demand a wholly empty pool only because no earlier frame in this test made a
    // caster. A case that does make one belongs after this loop.
    for (int32_t i = 0; i < G::kShadowCasterPoolSize; ++i)
        EXPECT_EQ(G::shadowCasterEntry(i).mpCaster, nullptr) << i;

    // Shadows off: no caster, and the full-query request stays.
    mSettings.mSpotShadow = spotSettings();
    mSettings.mShadows = 0;
    mPipeline.requestFullLightQuery();
    frame({light});
    EXPECT_EQ(mPipeline.findShadowCaster(light->mId), nullptr);
    // With shadows off the request is not used up, so it still holds for a later frame that has
    // shadows on.
    EXPECT_EQ(mPipeline.mFullLightQuery, 1);
}

TEST_F(ShadowCasterPoolTests, DepthCastersDrawFromTheirSecondFrame)
{
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked" : "depth");
        mSettings.mSpotShadow = depthSettings(masked);
        R::SpotLight* light = spot();
        const FrameCounts first = frame({light});
        G::ShadowCaster* caster = mPipeline.findShadowCaster(light->mId);
        ASSERT_NE(caster, nullptr);
        EXPECT_TRUE(caster->isTransient());
        EXPECT_EQ(caster->filterKind(), 0);
        EXPECT_EQ(dynamic_cast<G::ShadowCasterMasked*>(caster) != nullptr, masked);
        EXPECT_EQ(first.mCreates, 1u);
        EXPECT_EQ(first.mCasterPasses, 0u);
        EXPECT_EQ(caster->textureCount(), masked ? 2 : 1);

        // Forgets the first frame's queries. The check below then proves that drawing asks once,
        // with the filter for all casters: this kind keeps a single map and does not split static
        // from dynamic.
        mScene.mFilters.clear();
        const FrameCounts second = frame({light});
        EXPECT_EQ(mPipeline.findShadowCaster(light->mId), caster);
        EXPECT_TRUE(caster->isValid());
        EXPECT_EQ(second.mCreates, 0u);
        EXPECT_EQ(second.mRenderValues, 1u);
        EXPECT_EQ(second.mCasterPasses, 1u);
        EXPECT_EQ(mScene.mFilters, std::vector<uint32_t>{G::kCasterFilterAll});
        // Empties the pool, so that the masked round starts with a create of its own and cannot
        // meet the plain depth caster of the first round.
        G::destroyShadowCasterPool();
    }
}

TEST_F(ShadowCasterPoolTests, VarianceMapsAreDrawnOnceAndAgainAfterASteal)
{
    mSettings.mSpotShadow = varianceSettings(256);
    R::SpotLight* light = spot();
    std::vector<uint32_t> passes;
    for (int i = 0; i < 4; ++i)
        passes.push_back(frame({light}).mCasterPasses);
    // The first frame creates, the second draws the static map, and later frames find it already
    // drawn for this light and add no pass.
    EXPECT_EQ(passes, (std::vector<uint32_t>{0, 1, 0, 0}));
    auto* caster = static_cast<G::ShadowCasterVariance*>(mPipeline.findShadowCaster(light->mId));
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(caster->renderedLightId(), light->mId);

    // Fill the other 23 small entries with lights of 512 maps, then let
    // the first light go: a new 512 light finds no match of its size and
    // steals the oldest, which is invalidated.
    mSettings.mSpotShadow = varianceSettings(512);
    std::vector<R::Light*> others;
    for (int i = 0; i < 23; ++i)
        others.push_back(spot());
    // The first light is absent here while the 23 others take the remaining small entries. That
    // leaves its 256 caster as the only one not used in this frame, hence the oldest when the
    // thief arrives.
    frame(others);
    R::SpotLight* thief = spot();
    std::vector<R::Light*> withThief = others;
    withThief.push_back(thief);
    const FrameCounts stolen = frame(withThief);
    EXPECT_EQ(mPipeline.findShadowCaster(thief->mId), caster);
    // It rebuilds its resources and draws nothing this frame.
    EXPECT_EQ(stolen.mCreates, 1u);
    EXPECT_FALSE(caster->invalidated());
    EXPECT_EQ(caster->lightId(), thief->mId);
    EXPECT_EQ(caster->renderedLightId(), G::ShadowCaster::kNoLight);

    // The caster itself: taken over and invalidated, it is rebuilt and then
    // draws the new light's map once.
    G::ShadowCasterVariance own(varianceSettings(256), 0);
    own.setLightId(7);
    R::CommandList* list = mFrame.newCommandList(false);
    G::SpotShadowView view(R::kLightIdentity, 45.0f, 0.25f, 10.0f);
    // Two rounds are needed: the first render only records the create task, which is run here, and
    // the second finds the resources and draws.
    for (int i = 0; i < 2; ++i) {
        own.render(*list, view, &casterQuery, nullptr, 0.0f);
        for (R::RenderCommand* c : Kiv::Testing::recordedCommands(*list)) {
            if (dynamic_cast<G::CreateCasterResourcesTask*>(c))
                c->execute();
        }
    }
    EXPECT_EQ(own.renderedLightId(), 7u);
    own.invalidate();
    own.setLightId(8);
    own.render(*list, view, &casterQuery, nullptr, 0.0f);
    // Rendering while invalidated forgets the old light at once, so the map drawn for light 7
    // cannot pass for light 8's before the rebuild and the next render.
    EXPECT_EQ(own.renderedLightId(), G::ShadowCaster::kNoLight);
    for (R::RenderCommand* c : Kiv::Testing::recordedCommands(*list)) {
        if (dynamic_cast<G::CreateCasterResourcesTask*>(c))
            c->execute();
    }
    own.render(*list, view, &casterQuery, nullptr, 0.0f);
    EXPECT_EQ(own.renderedLightId(), 8u);
}

TEST_F(ShadowCasterPoolTests, CasterTexturesAndShadowFields)
{
    G::ShadowCasterVariance variance(varianceSettings(256), 0);
    // No resources were created for this caster, so its slots answer with a built-in texture
    // instead of null. The variance caster uses id 1, the depth caster below id 0.
    for (int32_t slot : {0, 1}) {
        auto* binding = dynamic_cast<R::BuiltinTextureBinding*>(variance.texture(slot));
        ASSERT_NE(binding, nullptr) << slot;
        EXPECT_EQ(binding->id(), 1u);
    }
    EXPECT_EQ(variance.textureCount(), 4);
    EXPECT_EQ(variance.filterKind(), 1);
    EXPECT_FALSE(variance.isTransient());

    G::ShadowCasterDepth depth(depthSettings(false), 0);
    auto* white = dynamic_cast<R::BuiltinTextureBinding*>(depth.texture(0));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->id(), 0u);

    // The shadow colour stays; the kernel word is the technique's.
    depth.createResources(depth.settings());
    depth.map().setKernelScale(2.0f);
    float block[96];
    // 9 is a marker: a word that still holds it afterwards was not written by fillUniforms.
    std::fill(std::begin(block), std::end(block), 9.0f);
    block[G::kLightBlockShadowColour] = 0.25f;
    depth.fillUniforms(R::kLightIdentity, block, 96);
    EXPECT_EQ(block[G::kLightBlockShadowColour], 0.25f);
    // The kernel word is the kernel scale divided by the map size, here 2 / 512 = 0.00390625, so
    // the same scale reaches less far across a larger map.
    EXPECT_FLOAT_EQ(block[G::kLightBlockShadowColour + 3], 2.0f / 512.0f);
    EXPECT_EQ(block[44], 9.0f);
    // A short block is left alone.
    float shortBlock[8] = {};
    depth.fillUniforms(R::kLightIdentity, shortBlock, 8);
    EXPECT_EQ(shortBlock[0], 0.0f);
}

TEST_F(ShadowCasterPoolTests, ADirectionalFitWithoutCastersUsesTheUnitBox)
{
    const float direction[3] = {0.0f, -1.0f, 0.2f};
    G::DirectionalShadowView view(direction, nullptr, nullptr, false);
    G::LightShadowDescriptor fitted;
    // With a null query there are no casters to enclose, so the fit falls back to the box from -1
    // to 1 on each axis.
    view.fitStatic(1024, nullptr, nullptr, G::kCasterFilterStatic, fitted);

    Kiv::Math::Matrix4 wantedView;
    Kiv::Math::Frustum wantedVolume;
    G::ShadowExtents extents;
    G::ShadowProjection::fitDirectional(1024, {-1, -1, -1}, {1, 1, 1}, nullptr, {0.0f, -1.0f, 0.2f}, wantedView,
                                        extents, wantedVolume);
    // Compared byte by byte, which works because the wanted matrices come from the same functions
    // with the same inputs. The direction must stay the same un-normalised vector in both calls.
    EXPECT_EQ(std::memcmp(fitted.mView.m, wantedView.m, sizeof wantedView.m), 0);
    const Kiv::Math::Matrix4 projection = G::orthographicProjection(extents);
    EXPECT_EQ(std::memcmp(fitted.mProjection.m, projection.m, sizeof projection.m), 0);
    EXPECT_FLOAT_EQ(projection.m[0], 2.0f / (extents.mRight - extents.mLeft));
    // Index 14 holds the depth translation, in the form that maps near to -1 and far to 1.
    EXPECT_FLOAT_EQ(projection.m[14], -(extents.mFar + extents.mNear) / (extents.mFar - extents.mNear));
    EXPECT_EQ(projection.m[3], 0.0f);

    // Casters without loaded meshes count as none.
    R::GeometryItem* items[] = {&gCasterItem, nullptr};
    Kiv::Math::Vector3 low;
    Kiv::Math::Vector3 high;
    // The null item is skipped and the other has no meshes, so the result is false. The bounds are
    // still written, with the unit box, and a caller can use them either way.
    EXPECT_FALSE(G::casterBounds(items, 2, low, high));
    EXPECT_EQ(low.x, -1.0f);
    EXPECT_EQ(high.z, 1.0f);
}

TEST_F(ShadowCasterPoolTests, TheFullQueryLogShowsTheCounts)
{
    mSettings.mSpotShadow = spotSettings();
    // Must exist before the first frame, since it collects what is logged from here on. It takes
    // every level, so the loop below picks out the wanted messages by their prefix.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    R::PointLight point;
    mPipeline.requestFullLightQuery();
    frame({spot(), &point, spot()});
    mPipeline.requestFullLightQuery();
    frame({});
    // No request was made for this frame, so it adds no line. The two wanted lines come from the
    // two requested frames, the empty one included.
    frame({spot()});
    const std::vector<Kiv::Testing::LoggedMessage> messages = log.messages();
    std::vector<std::string> lines;
    for (const Kiv::Testing::LoggedMessage& message : messages) {
        if (message.text.starts_with("First frame")) {
            lines.push_back(message.text);
            EXPECT_EQ(message.file, "Libraries/KivGameplay/Client/Rendering/RenderPipelineDeferred");
            EXPECT_EQ(message.line, 1117);
            EXPECT_EQ(message.level, Kiv::Base::kLogInfo);
        }
    }
    const std::vector<std::string> wanted = {
        "First frame lights query: queried 3 from which 2 are shadowCasting",
        "First frame lights query: queried 0 from which 0 are shadowCasting",
    };
    EXPECT_EQ(lines, wanted);
    EXPECT_EQ(mPipeline.mFullLightQuery, 0);
}

TEST_F(ShadowCasterPoolTests, BadLightsAndAFullPoolDoNotBreakTheFrame)
{
    mSettings.mSpotShadow = spotSettings();
    mSettings.mDirShadow = varianceSettings(4096);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<R::Light*> lights;
    for (int i = 0; i < 40; ++i) {
        // Modulo 3 and modulo 2 together give every pairing of zero and NaN for range and cone:
        // light 0 has both zero, 1 both NaN, 2 a NaN range only, 3 a NaN cone only.
        R::SpotLight* light = spot(i % 3 == 0 ? 0.0f : nan);
        light->mConeAngle = i % 2 ? nan : 0.0f;
        light->mTransform.m[0] = nan;
        lights.push_back(light);
    }
    R::DirLight directional;
    directional.mFlags = R::kLightCastsShadows;
    directional.mDirection[0] = nan;
    lights.push_back(&directional);
    // A null entry in the light list has to be passed over as well.
    lights.push_back(nullptr);
    Kiv::Math::Frustum camera;
    camera.setPerspective({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0.1f, 100.0f, 1.0f, 60.0f);
    mSettings.mShadowDistanceScale = nan;
    // Three frames, so that the bad values go through creating, drawing and reusing casters, with
    // 40 spot lights competing for 24 small entries.
    for (int i = 0; i < 3; ++i)
        frame(lights, &camera);
    int32_t held = 0;
    for (int32_t i = 0; i < G::kShadowCasterPoolSize; ++i)
        held += G::shadowCasterEntry(i).mpCaster ? 1 : 0;
    EXPECT_LE(held, G::kShadowCasterPoolSize);
    // Clearing must reset the light id to -1 along with the caster, so that an emptied entry does
    // not still name a light.
    G::clearShadowCasterPool();
    for (int32_t i = 0; i < G::kShadowCasterPoolSize; ++i) {
        EXPECT_EQ(G::shadowCasterEntry(i).mpCaster, nullptr);
        EXPECT_EQ(G::shadowCasterEntry(i).mLightId, -1);
    }
}

} // namespace
