// The client's fog of war: the level fog over the renderer's fog context,
// the actors' vision sources, and the client visibility component, in a
// world started as the game starts it (no back end: the fog keeps its
// sources and totals, nothing is copied to a GPU buffer).
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/Visibility.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Kiv::Gameplay;
namespace Fog = Kiv::Rasterizer::FogOfWar;

namespace {

// Settings as a level's data holds them: points and occluders in lists.
struct SettingsData {
    // The settings reach these points through raw pointers: mSettings to mOccluderList, that to
    // mOccluders, those to mPointLists, and those to the points here. Nothing may be added to the
    // vectors after the constructor, or a reallocation would break the chain.
    std::vector<std::vector<Kiv::Math::Vector2>> mPolygons;
    std::vector<std::vector<const Kiv::Math::Vector2*>> mPointLists;
    std::vector<FogOfWarOccluder> mOccluders;
    std::vector<const FogOfWarOccluder*> mOccluderList;
    FogOfWarSettings mSettings{};

    explicit SettingsData(std::vector<std::vector<Kiv::Math::Vector2>> polygons = {}) : mPolygons(std::move(polygons))
    {
        mSettings.mbPresent = 1;
        // The rectangle is 100 by 100 with its centre at (0, 30). Being off centre on the second
        // axis, it gives the projection and the texture offsets values that differ from the plain
        // centred ones.
        mSettings.mWorldMin = {-50.0f, -20.0f};
        mSettings.mWorldMax = {50.0f, 80.0f};
        mSettings.mColour[0] = 1.0f;
        mSettings.mColour[1] = 0.5f;
        mSettings.mColour[2] = 0.0f;
        mSettings.mColour[3] = 1.0f;
        mSettings.mOpacity = 0.7f;
        mSettings.mHeight = 2.5f;
        mSettings.mTextureSize = 128;
        // Both lists get their full size before the loop, so the addresses of mOccluders[i] taken
        // inside it stay valid while the later polygons are filled in.
        mPointLists.resize(mPolygons.size());
        mOccluders.resize(mPolygons.size());
        for (size_t i = 0; i < mPolygons.size(); ++i) {
            // The reference matters: &point must be the address of the element in mPolygons, not
            // of a loop copy that ends with the iteration.
            for (const Kiv::Math::Vector2& point : mPolygons[i])
                mPointLists[i].push_back(&point);
            // A null pointer ends the list, as there is no count beside it. It is added before
            // data() is taken, since a push_back can move the storage.
            mPointLists[i].push_back(nullptr);
            mOccluders[i].mppPoints = mPointLists[i].data();
            mOccluderList.push_back(&mOccluders[i]);
        }
        // The occluder list ends in a null as well. Without polygons it holds just that null, so
        // mppOccluders still points at a valid empty list.
        mOccluderList.push_back(nullptr);
        mSettings.mppOccluders = mOccluderList.data();
    }
};

// Spreads the points evenly around a circle, starting on the positive x side. Four points of
// radius 5 around the origin lie near (5, 0), (0, 5), (-5, 0) and (0, -5); a count of 1 gives the
// single point (x + radius, y).
std::vector<Kiv::Math::Vector2> ring(uint32_t count, float x, float y, float radius)
{
    std::vector<Kiv::Math::Vector2> points;
    for (uint32_t i = 0; i < count; ++i) {
        const float angle = 6.2831853f * float(i) / float(count);
        points.push_back({x + radius * std::cos(angle), y + radius * std::sin(angle)});
    }
    return points;
}

Kiv::Testing::TestActor figure(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

class ClientFogTest : public ::testing::Test {
protected:
    // The scene is a member and so is already built when this runs. If it failed to load, the
    // assertion ends SetUp, and the test framework skips the test body but still calls TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        Fog::start();
        Kiv::Rasterizer::initGlobalShaderParams();
    }
    void TearDown() override
    {
        // The level fog goes while the fog contexts and the shader parameters are still up. The
        // local players are cleared too, because they are set through static calls and would
        // otherwise reach the next test.
        ClientFogOfWar::destroy();
        ActorHelpers::clearLocalPlayers();
        Kiv::Rasterizer::releaseGlobalShaderParams();
        Fog::stop();
    }

    // Actors stand at height 0 and face along z. The fog is flat, so the world z given here is
    // what the tests later read as a source's mY.
    CActor* spawn(const char* name, float x, float z) { return mScene.spawnStandard(name, {x, 0.0f, z}, {0, 0, 1}); }
    // One world frame: the component phases, then the fog queue's jobs.
    void frame()
    {
        // The wait at the end lets a test read the sources and the vertex total without racing the
        // jobs that this frame queued.
        mScene.advance(1.0f / 30.0f);
        updateWorld();
        Fog::waitForJobs();
    }
    static const float* param(const char* name)
    {
        return Kiv::Rasterizer::getGlobalShaderParams()->floatPointer(name, 0);
    }

    Kiv::Testing::ActorScene mScene{{figure("Scout"), figure("Wall")}, Kiv::Testing::SceneRole{}};
};

TEST_F(ClientFogTest, TheLevelFogBuildsFromItsSettingsAndPublishesItsParameters)
{
    SettingsData data({ring(4, 0.0f, 0.0f, 5.0f)});
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(ClientFogOfWar::build(data.mSettings));
    EXPECT_EQ(log.count(), 0u);
    ASSERT_TRUE(ClientFogOfWar::exists());
    const ClientFogOfWar& fog = *ClientFogOfWar::get();
    EXPECT_EQ(fog.mContext, 0);
    EXPECT_EQ(Fog::getContext(0)->mOccluderCount, 1u);
    const Kiv::Rasterizer::FogLayer* layer = Fog::getLayer(fog.mContext, fog.mLayer);
    ASSERT_NE(layer, nullptr);
    // The scale is 2 over the world width of 100, which maps the rectangle's width onto a range of
    // 2.
    EXPECT_FLOAT_EQ(layer->mProjection[0], 2.0f / 100.0f);
    // The offset is -(min + max) / (max - min) = -(-20 + 80) / 100 = -0.6. With a scale of 2/100
    // this takes -20 to -1 and 80 to 1.
    EXPECT_FLOAT_EQ(layer->mProjection[13], -60.0f / 100.0f);
    // The colour is kept as bytes and cut off, not rounded: 0.5 * 255 = 127.5 becomes 127. The
    // published green is therefore 127/255 and not 0.5.
    EXPECT_EQ(fog.mColour[1], 127u);

    ClientFogOfWar::publishShaderParams();
    const float* translate = param("FogOfWar.TranslateAndScale");
    // These four turn a world position into a texture position. Across, x * 0.01 + 0.5 takes -50
    // to 0 and 50 to 1. Down, y * -0.01 + 0.8 takes -20 to 1 and 80 to 0, so that axis is flipped.
    EXPECT_FLOAT_EQ(translate[0], 0.5f);
    EXPECT_FLOAT_EQ(translate[1], 0.8f);
    EXPECT_FLOAT_EQ(translate[2], 0.01f);
    EXPECT_FLOAT_EQ(translate[3], -0.01f);
    const float* colour = param("FogOfWar.Color");
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour[2], 0.0f);
    // The published alpha is mOpacity, not the colour's own fourth value, which is 1. It does not
    // pass through a byte, as 178/255 would miss 0.7.
    EXPECT_FLOAT_EQ(colour[3], 0.7f);
    EXPECT_FLOAT_EQ(*param("FogOfWar.Height"), 2.5f);
    Kiv::Rasterizer::GlobalShaderParams* params = Kiv::Rasterizer::getGlobalShaderParams();
    EXPECT_EQ(*params->resourceSlot(params->indexOf("FogOfWar.Texture"), 0),
              Fog::getLayerTextureSource(fog.mContext, fog.mLayer));

    // The fog switch belongs to the layer, while the blur switch sits in the state shared by the
    // fog system, so the two are read from different places.
    ClientFogOfWar::setFogEnabled(false);
    EXPECT_EQ(layer->mFogEnabled, 0u);
    ClientFogOfWar::setBlurEnabled(false);
    EXPECT_EQ(Fog::getState()->mBlurEnabled, 0u);

    // A second level fog is refused while this one lives.
    EXPECT_FALSE(ClientFogOfWar::build(data.mSettings));
    EXPECT_EQ(ClientFogOfWar::get(), &fog);

    // From here on the test leaves fog and layer alone, since destroying the level fog gives back
    // the context they belong to.
    ClientFogOfWar::destroy();
    EXPECT_FALSE(ClientFogOfWar::exists());
    EXPECT_EQ(Fog::getContext(0), nullptr) << "the context is given back";
    // Destroying again, and the switches without a fog, do nothing.
    ClientFogOfWar::destroy();
    ClientFogOfWar::setFogEnabled(true);
    // The 9 is a marker. If publishing without a fog still wrote its parameters, the height would
    // change from it; the translate values from the earlier publish stay as they were for the same
    // reason.
    params->setFloat("FogOfWar.Height", 0, 9.0f);
    ClientFogOfWar::publishShaderParams();
    EXPECT_FLOAT_EQ(*param("FogOfWar.Height"), 9.0f);
    EXPECT_FLOAT_EQ(param("FogOfWar.TranslateAndScale")[0], 0.5f);
    // The switch is off: the level's create makes nothing.
    ClientFogOfWar::create(data.mSettings);
    // Comparing with the constant lets the check follow the switch. build() has no such test,
    // which is why the other tests use it to get a fog.
    EXPECT_EQ(ClientFogOfWar::exists(), kFogOfWarEnabled);
}

TEST_F(ClientFogTest, SettingsThatCannotMakeAFogAreRefused)
{
    // The extents must be finite, not zero and large enough to divide by: 2 / 1e-40 is beyond the
    // range of a float. A mirrored rectangle has extents of -10, which pass. Texture sizes from 1
    // to 2048 are the accepted range, tested at both edges by 0, 2048 and 2049.
    struct Case {
        const char* mpName;
        Kiv::Math::Vector2 mMin;
        Kiv::Math::Vector2 mMax;
        int32_t mTextureSize;
        bool mbBuilds;
    } cases[] = {
        {"zero width", {-50.0f, -20.0f}, {-50.0f, 80.0f}, 128, false},
        {"zero height", {-50.0f, -20.0f}, {50.0f, -20.0f}, 128, false},
        {"not finite", {-50.0f, -20.0f}, {INFINITY, 80.0f}, 128, false},
        {"not a number", {NAN, -20.0f}, {50.0f, 80.0f}, 128, false},
        {"too thin to project", {0.0f, 0.0f}, {1e-40f, 80.0f}, 128, false},
        {"no texture", {-50.0f, -20.0f}, {50.0f, 80.0f}, 0, false},
        {"negative texture", {-50.0f, -20.0f}, {50.0f, 80.0f}, -4, false},
        {"texture too big", {-50.0f, -20.0f}, {50.0f, 80.0f}, 2049, false},
        {"largest texture", {-50.0f, -20.0f}, {50.0f, 80.0f}, 2048, true},
        {"mirrored rectangle", {-50.0f, -20.0f}, {-60.0f, -30.0f}, 64, true},
    };
    for (const Case& c : cases) {
        SettingsData data;
        data.mSettings.mWorldMin = c.mMin;
        data.mSettings.mWorldMax = c.mMax;
        data.mSettings.mTextureSize = c.mTextureSize;
        // A new capture for each case keeps the count to this build alone: one message for a
        // refusal, none for a success.
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(ClientFogOfWar::build(data.mSettings), c.mbBuilds) << c.mpName;
        EXPECT_EQ(ClientFogOfWar::exists(), c.mbBuilds) << c.mpName;
        EXPECT_EQ(log.count(), c.mbBuilds ? 0u : 1u) << c.mpName;
        EXPECT_EQ(Fog::getContext(0) != nullptr, c.mbBuilds) << c.mpName << ": nothing claimed";
        // build() refuses while a fog lives, so a case that builds has to be cleared away before
        // the next one. After a refusal this call does nothing.
        ClientFogOfWar::destroy();
    }
}

TEST_F(ClientFogTest, AnOccluderOfMoreThanSixtyFourPointsIsSkippedWhole)
{
    // The rings stand on both sides of the limits: 65 is one too many, 64 is the most allowed, 1
    // is too few for a polygon and 3 is the smallest polygon.
    SettingsData data({ring(65, 0.0f, 0.0f, 5.0f), ring(64, 20.0f, 20.0f, 5.0f), ring(1, 30.0f, 0.0f, 1.0f),
                       ring(3, -20.0f, 30.0f, 2.0f)});
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(ClientFogOfWar::build(data.mSettings));
    // One message for two dropped occluders: the 65-point ring is reported, while the single point
    // is left out silently.
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("65 points"));
    const Kiv::Rasterizer::FogContext* context = Fog::getContext(0);
    // The 64-point ring and the triangle; the single point makes no polygon.
    ASSERT_EQ(context->mOccluderCount, 2u);
    // The outline is closed, so a ring has as many segments as points.
    EXPECT_EQ(context->mOccluders[0].mSegmentCount, 64u);
    // The smallest x is 20 - 5 = 15, which shows that slot 0 holds the second ring: dropped
    // occluders leave no gap. The tolerance covers the rounding in the ring's cosine.
    EXPECT_NEAR(context->mOccluders[0].mMinX, 15.0f, 1e-4f);
    EXPECT_EQ(context->mOccluders[1].mSegmentCount, 3u);
}

TEST_F(ClientFogTest, RevealingActorsMoveTheirSourcesEachFrame)
{
    SettingsData data;
    ASSERT_TRUE(ClientFogOfWar::build(data.mSettings));
    CActor* bare = spawn("Scout", 4.0f, -6.0f);
    CActor* unit = spawn("Scout", -3.0f, 7.0f);
    CActor* fixed = spawn("Scout", 1.0f, 1.0f);
    CActor* hidden = spawn("Wall", 9.0f, 9.0f);
    ASSERT_TRUE(bare && unit && fixed && hidden);
    // Without an attribute set the component has no vision range to follow, so this actor tests
    // the fallback to its own radius of 30.
    if (CAttributeSet* attributes = findChild<CAttributeSet>(bare))
        attributes->destroy(kDestroyNow);
    CAttributeSet* attributes = findChild<CAttributeSet>(unit);
    // The actor may or may not have been spawned with an attribute set; the test needs one either
    // way, and then fills it from the schema so that the vision range has a starting value.
    if (!attributes)
        attributes = static_cast<CAttributeSet*>(createComponent(unit, CAttributeSet::sTypeIndex));
    ASSERT_NE(attributes, nullptr);
    attributes->initFromSchema(Kiv::Solvane::kDefaultAttributeSchemaName);

    auto add = [](CActor* actor) { return static_cast<CFogOfWarRep*>(createComponent(actor, CFogOfWarRep::sTypeIndex)); };
    CFogOfWarRep* reps[] = {add(bare), add(unit), add(fixed), add(hidden)};
    for (CFogOfWarRep* rep : reps) {
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(rep->mPacked, CFogOfWarRep::kUnclaimed);
        EXPECT_FLOAT_EQ(rep->mRadius, 30.0f);
    }
    // A negative radius means that the radius follows the actor's vision range, or stays at 30
    // where there is none; a positive one is fixed. The three sources therefore end up with 30, 25
    // and 12.
    reps[0]->init(0, bare, -1.0f);
    reps[1]->init(0, unit, -1.0f);
    reps[2]->init(0, fixed, 12.0f);
    // A negative context claims no source: that instance is skipped.
    reps[3]->init(-1, hidden, -1.0f);
    EXPECT_EQ(reps[3]->sourceIndex(), -1);
    EXPECT_EQ(reps[3]->contextIndex(), -1);
    EXPECT_EQ(reps[0]->sourceMask(), 0xffu);

    frame();
    const Kiv::Rasterizer::FogContext* context = Fog::getContext(0);
    struct Expected {
        float mX, mY, mRadius;
    } expected[] = {{4.0f, -6.0f, 30.0f}, {-3.0f, 7.0f, 25.0f}, {1.0f, 1.0f, 12.0f}};
    // The fourth component is left out because it has no source, and its index of -1 must not be
    // used on mSources.
    for (uint32_t i = 0; i < 3; ++i) {
        const int32_t index = reps[i]->sourceIndex();
        ASSERT_GE(index, 0);
        const Kiv::Rasterizer::FogVisionSource& source = context->mSources[index];
        EXPECT_FLOAT_EQ(source.mX, expected[i].mX) << i;
        EXPECT_FLOAT_EQ(source.mY, expected[i].mY) << i;
        EXPECT_FLOAT_EQ(source.mRadius, expected[i].mRadius) << i;
        EXPECT_EQ(source.mMask, 0xffu);
        EXPECT_EQ(source.mFlags & Kiv::Rasterizer::kFogSourceReveal, Kiv::Rasterizer::kFogSourceReveal);
    }
    // Counting over the whole context shows that the skipped component took no slot anywhere,
    // which its own index alone would not prove.
    uint32_t inUse = 0;
    for (const Kiv::Rasterizer::FogVisionSource& source : context->mSources)
        inUse += source.mbInUse ? 1u : 0u;
    EXPECT_EQ(inUse, 3u);
    // Plain squares without occluders, one source rebuilt a frame.
    frame();
    // Three sources with one square each, and two triangles of three vertices to a square: 3 * 6 =
    // 18. The total is atomic, hence the load.
    EXPECT_EQ(context->mVertexTotal.load(), 18u);

    // The attribute's clamped value follows it; a move follows the actor.
    attributes->setBase(CVisibility::kVisionRangeAttribute, 5000.0f);
    unit->setTransformFromFacing({2.0f, 0.0f, 3.0f}, {0, 0, 1});
    frame();
    const Kiv::Rasterizer::FogVisionSource& moved = context->mSources[reps[1]->sourceIndex()];
    EXPECT_FLOAT_EQ(moved.mRadius, 1000.0f);
    EXPECT_FLOAT_EQ(moved.mX, 2.0f);
    EXPECT_FLOAT_EQ(moved.mY, 3.0f);

    // A second init gives its first source back; the destructor releases it.
    const int32_t first = reps[2]->sourceIndex();
    // Getting the same index back proves the order inside init: the old source is released before
    // the new one is claimed. The other way round, the component would land in a different slot.
    reps[2]->init(0, fixed, 12.0f);
    EXPECT_EQ(reps[2]->sourceIndex(), first) << "the freed slot is the lowest free one";
    reps[2]->destroy(0);
    frame();
    EXPECT_FALSE(context->mSources[first].mbInUse);
    inUse = 0;
    for (const Kiv::Rasterizer::FogVisionSource& source : context->mSources)
        inUse += source.mbInUse ? 1u : 0u;
    // The sources of bare and unit remain. A count of 3 would mean that the second init had leaked
    // its first source.
    EXPECT_EQ(inUse, 2u);
}

class ClientVisibilityTest : public ClientFogTest {
protected:
    CVisibility* addVisibility(CActor* actor)
    {
        auto* visibility = static_cast<CVisibility*>(createComponent(actor, CVisibility::sTypeIndex));
        // Each actor gets a group index of its own, so a target can be made visible to one viewer
        // and hidden from another.
        if (visibility)
            visibility->init(CVisibility::allocateGroupIndex(), 0, nullptr, nullptr);
        return visibility;
    }
};

TEST_F(ClientVisibilityTest, TheLocalPlayerSeesWhatTheClientAllowsOthersWhatTheGroupsAllow)
{
    // canSee() depends on the installed test, so the table below would check the wrong rule if
    // another function were in place.
    ASSERT_EQ(getVisibilityTest(), &CClientVisibility::visibilityTest) << "the client's start installs it";
    CActor* player = spawn("Scout", 0.0f, 0.0f);
    CActor* other = spawn("Scout", 3.0f, 0.0f);
    CActor* target = spawn("Scout", 6.0f, 0.0f);
    ASSERT_TRUE(player && other && target);
    ActorHelpers::setLocalPlayerActor(player, 0, ActorHelpers::kNoPlayerIndex);
    CVisibility* playerGroups = addVisibility(player);
    CVisibility* otherGroups = addVisibility(other);
    CVisibility* targetGroups = addVisibility(target);
    ASSERT_TRUE(playerGroups && otherGroups && targetGroups);

    // For the local player, a client component on the target decides alone; without one the group
    // bit does. The other actor goes by its group bit in every row. In the third row both bits are
    // set but the component says 0, so the player sees nothing and the other actor does.
    struct Case {
        const char* mpName;
        bool mbClientComponent;
        uint8_t mVisible;
        bool mbSeenByPlayerGroup;
        bool mbSeenByOtherGroup;
        bool mbPlayerSees;
        bool mbOtherSees;
    } cases[] = {
        {"no client component, seen", false, 0, true, false, true, false},
        {"no client component, unseen", false, 0, false, true, false, true},
        {"hidden whatever the bits", true, 0, true, true, false, true},
        {"shown whatever the bits", true, 1, false, false, true, false},
    };
    for (const Case& c : cases) {
        // The component stays on the target once made, so the rows without one have to come first
        // in the table.
        CClientVisibility* client = findChild<CClientVisibility>(target);
        if (c.mbClientComponent && !client)
            client = static_cast<CClientVisibility*>(createComponent(target, CClientVisibility::sTypeIndex));
        if (client) {
            EXPECT_EQ(CClientVisibility::isVisible(*client), 0u) << "new components hide their actor";
            CClientVisibility::setVisible(*client, c.mVisible);
        }
        targetGroups->setVisibleToGroup(playerGroups->mGroupIndex, c.mbSeenByPlayerGroup);
        targetGroups->setVisibleToGroup(otherGroups->mGroupIndex, c.mbSeenByOtherGroup);
        EXPECT_EQ(canSee(player, target), c.mbPlayerSees) << c.mpName;
        EXPECT_EQ(canSee(other, target), c.mbOtherSees) << c.mpName;
        // Hiding the target again keeps the check at the top of the loop true for any row that
        // finds the component already there.
        if (client)
            CClientVisibility::setVisible(*client, 0);
    }
}

TEST_F(ClientVisibilityTest, TheLocalPlayersFogLevelSwitchesTheLevelFog)
{
    SettingsData data;
    ASSERT_TRUE(ClientFogOfWar::build(data.mSettings));
    const ClientFogOfWar& fog = *ClientFogOfWar::get();
    Kiv::Rasterizer::FogLayer* layer = Fog::getLayer(fog.mContext, fog.mLayer);
    CActor* player = spawn("Scout", 0.0f, 0.0f);
    CActor* stranger = spawn("Scout", 5.0f, 0.0f);
    ASSERT_TRUE(player && stranger);

    // Another actor's fog level changes nothing.
    auto* strangers = static_cast<CClientVisibility*>(createComponent(stranger, CClientVisibility::sTypeIndex));
    strangers->mFogLevel = 0;
    frame();
    EXPECT_EQ(layer->mFogEnabled, 1u) << "no local player";
    ActorHelpers::setLocalPlayerActor(player, 0, ActorHelpers::kNoPlayerIndex);
    frame();
    EXPECT_EQ(layer->mFogEnabled, 1u) << "a local player without the component";

    auto* own = static_cast<CClientVisibility*>(createComponent(player, CClientVisibility::sTypeIndex));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->mFogLevel, 1);
    // The flag is cleared by hand so that the 1 after the frame must have been written by the
    // component. Otherwise it could simply be left over from the build.
    layer->mFogEnabled = 0;
    frame();
    EXPECT_EQ(layer->mFogEnabled, 1u) << "a new local actor keeps the fog on";
    // Changing the level does not touch the layer by itself; the flag follows in the next world
    // frame. Levels of 0 and below turn the fog off, and positive ones turn it on.
    own->mFogLevel = 0;
    EXPECT_EQ(layer->mFogEnabled, 1u);
    frame();
    EXPECT_EQ(layer->mFogEnabled, 0u) << "level 0 switches it off the next frame";
    own->mFogLevel = -2;
    frame();
    EXPECT_EQ(layer->mFogEnabled, 0u);
    own->mFogLevel = 3;
    frame();
    EXPECT_EQ(layer->mFogEnabled, 1u);
}

} // namespace
