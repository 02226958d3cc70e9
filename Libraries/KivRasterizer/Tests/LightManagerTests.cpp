#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace Kiv::Rasterizer;

namespace {

class LightManagerTest : public ::testing::Test {
protected:
    void SetUp() override { createLightManager(); }
    void TearDown() override { destroyLightManager(); }

    Light* makeRegistered(int kind, uint16_t flags, uint16_t groups = 2)
    {
        Light* light = createLight(kind);
        light->mActive = 1;
        light->mFlags = flags;
        EXPECT_TRUE(registerLight(light, groups, 1, 0));
        return light;
    }
    LightSets& sets() { return *getLightSets(); }
};

TEST_F(LightManagerTest, PoolsGrowByBlocksAndTakeFreedBlocksBack)
{
    EXPECT_EQ(sets().mAmbient.blockCount(), 1u);
    EXPECT_EQ(sets().mDirectional.blockCount(), 1u);
    // The first local directional light grows its pool from zero.
    EXPECT_EQ(sets().mLocalDirectional.blockCount(), 0u);
    Light* local = createLight(kLightLocalDirectional);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(sets().mLocalDirectional.blockCount(), 1u);
    destroyLight(local);

    std::vector<Light*> spots;
    for (int i = 0; i < 65; ++i)
        spots.push_back(createLight(kLightSpot));
    EXPECT_EQ(sets().mSpot.blockCount(), 2u);
    ASSERT_EQ(sets().mSpot.freeBlockCount(), 1u); // the first block is full
    destroyLight(spots[10]);
    ASSERT_EQ(sets().mSpot.freeBlockCount(), 2u);
    EXPECT_EQ(sets().mSpot.freeBlock(1), sets().mSpot.block(0));
    // The freed slot serves the next light.
    Light* again = createLight(kLightSpot);
    EXPECT_EQ(again, spots[10]);
    spots[10] = again;
    for (Light* spot : spots)
        destroyLight(spot);
}

TEST_F(LightManagerTest, NewLightsHaveTheirDefaults)
{
    auto* spot = static_cast<SpotLight*>(createLight(kLightSpot));
    auto* dir = static_cast<DirLight*>(createLight(kLightDirectional));
    auto* point = static_cast<PointLight*>(createLight(kLightPoint));
    EXPECT_EQ(spot->mRegistryIndex, -1);
    EXPECT_FLOAT_EQ(spot->mCutoff, 0.1f);
    EXPECT_EQ(spot->mActive, 0);
    EXPECT_FLOAT_EQ(spot->mConeAngle, 15.0f);
    EXPECT_EQ(spot->mCookieFrames[0], 1);
    EXPECT_FLOAT_EQ(spot->mTransform.m[0], 1.0f);
    EXPECT_FLOAT_EQ(dir->mDirection[0], 1.0f);
    EXPECT_FLOAT_EQ(point->mRange, 10.0f);
    EXPECT_FLOAT_EQ(point->mColour.g, 1.0f);
    // Spot and directional lights share one identity counter.
    EXPECT_EQ(dir->mId, spot->mId + 1);
    spot->setPosition(1, 2, 3);
    EXPECT_FLOAT_EQ(spot->mTransform.m[13], 2.0f);
    EXPECT_TRUE(spot->isKind(kLightSpot | kLightPoint));
    EXPECT_FALSE(spot->isKind(kLightDirectional));
    destroyLight(spot);
    destroyLight(dir);
    destroyLight(point);
}

TEST_F(LightManagerTest, GroupsDecideRegistration)
{
    Light* light = makeRegistered(kLightPoint, 0, 2 | 4);
    unregisterLight(light, 2);
    EXPECT_NE(light->mRegistryIndex, -1);
    EXPECT_EQ(light->mGroups, 4);
    unregisterLight(light, 0xffff);
    EXPECT_EQ(light->mRegistryIndex, -1);
    EXPECT_EQ(light->mGroups, 0);
    // The freed slot is taken first.
    Light* other = makeRegistered(kLightPoint, 0);
    EXPECT_EQ(other->mRegistryIndex, 0);
    destroyLight(other);
    destroyLight(light);
}

TEST_F(LightManagerTest, QueriesFilterAndNeverListALightTwice)
{
    Light* plainDir = makeRegistered(kLightDirectional, 0);
    Light* shadowDir = makeRegistered(kLightDirectional, kLightCastsShadows);
    Light* point = makeRegistered(kLightPoint, kLightCastsShadows);
    Light* inactive = makeRegistered(kLightDirectional, kLightCastsShadows);
    inactive->mActive = 0;
    Light* otherGroup = makeRegistered(kLightDirectional, kLightCastsShadows, 8);

    LightList list;
    queryLights(list, kLightDirectional, kLightCastsShadows, 2, 1, nullptr, 128);
    queryLights(list, kLightDirectional | kLightPoint, 0xffff, 2, 1, nullptr, 128);
    ASSERT_EQ(list.mCount, 3u);
    EXPECT_EQ(list.mLights[0], shadowDir);
    EXPECT_EQ(list.mLights[1], plainDir);
    EXPECT_EQ(list.mLights[2], point);

    // Cloned into the frame: copies, not the pool's lights.
    FrameArenas arenas;
    LightList framed(&arenas);
    queryLights(framed, kLightDirectional, 0xffff, 2, 1, nullptr, 128);
    ASSERT_EQ(framed.mCount, 2u);
    EXPECT_NE(framed.mLights[0], plainDir);
    EXPECT_EQ(framed.mLights[0]->kind(), kLightDirectional);
    EXPECT_EQ(static_cast<DirLight*>(framed.mLights[0])->mId, static_cast<DirLight*>(plainDir)->mId);
    arenas.resetHalves();
    for (Light* light : {plainDir, shadowDir, point, inactive, otherGroup})
        destroyLight(light);
}

class EveryOther : public LightVisibilityTest {
public:
    bool isVisible(const Light&) override { return (mCalls++ % 2) == 0; }
    int mCalls = 0;
};

TEST_F(LightManagerTest, QueriesStopAtTheirLimit)
{
    std::vector<Light*> lights;
    for (int i = 0; i < 140; ++i)
        lights.push_back(makeRegistered(kLightPoint, 0));
    LightList list;
    queryLights(list, kLightPoint, 0xffff, 2, 1, nullptr, 1000);
    EXPECT_EQ(list.mCount, LightList::kCapacity);
    list.clear();
    queryLights(list, kLightPoint, 0xffff, 2, 1, nullptr, 5);
    EXPECT_EQ(list.mCount, 5u);
    list.clear();
    EveryOther test;
    queryLights(list, kLightPoint, 0xffff, 2, 1, &test, 10);
    ASSERT_EQ(list.mCount, 10u);
    EXPECT_EQ(list.mLights[1], lights[2]);
    for (Light* light : lights)
        destroyLight(light);
}

TEST_F(LightManagerTest, BadInputIsRefused)
{
    Kiv::Testing::LogCapture log;
    for (int kind : {0, 3, 32, -1})
        EXPECT_EQ(createLight(kind), nullptr) << kind;
    Light* light = createLight(kLightPoint);
    for (int32_t row : {-1, 2, 7}) {
        EXPECT_FALSE(registerLight(light, 2, 1, row)) << row;
        EXPECT_EQ(light->mRegistryIndex, -1);
        EXPECT_EQ(light->mGroups, 0);
    }
    EXPECT_TRUE(registerLight(light, 2, 1, 1));
    EXPECT_EQ(light->mRegistryRow, 1);
    EXPECT_FALSE(registerLight(nullptr, 2, 1, 0));
    unregisterLight(nullptr, 2);
    destroyLight(nullptr);
    // A light that is not from the pools is not taken.
    PointLight stranger;
    destroyLight(&stranger);
    destroyLight(light);
    EXPECT_TRUE(log.contains("no light kind"));
    EXPECT_TRUE(log.contains("not from the pools"));
}

TEST(LightManager, WithoutAManagerNothingHappens)
{
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(getLightManager(), nullptr);
    EXPECT_EQ(createLight(kLightPoint), nullptr);
    LightList list;
    queryLights(list, 0xff, 0xffff, 0xffff, 0xffff, nullptr, 128);
    EXPECT_EQ(list.mCount, 0u);
    EXPECT_FALSE(loadProbeSamples("x", 1));
    beginLightFrame();
}

TEST(LightManagerConcurrency, FourThreadsUnderTheLock)
{
    createLightManager();
    std::vector<std::thread> threads;
    std::vector<int> listed(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &listed] {
            for (int round = 0; round < 200; ++round) {
                Light* light = createLight(round % 2 ? kLightSpot : kLightPoint);
                light->mActive = 1;
                registerLight(light, static_cast<uint16_t>(1 << t), 1, 0);
                LightList list;
                queryLights(list, 0xff, 0xffff, static_cast<uint16_t>(1 << t), 1, nullptr, 128);
                listed[t] += static_cast<int>(list.mCount);
                destroyLight(light);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Each thread sees exactly its own light every round.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(listed[t], 200) << t;
    EXPECT_EQ(getLightManager()->mRegistry.rowSize(0) <= 4u, true);
    destroyLightManager();
}

} // namespace
