// The lobbed shot motion: by speed, by flight time, and with a time limit.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Shots/LobShotMotion.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

class LobShotMotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpShot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
        ASSERT_NE(mpShot, nullptr);
        mpShot->setPosition({0.0f, 0.0f, 0.0f});
        mpShot->setTargetPosition({10.0f, 2.0f, -1.0f});
    }

    Kiv::Testing::ActorScene mScene{{{"Nobody", 0.5f, {}, {}, ""}}};
    CShot* mpShot = nullptr;
};

} // namespace

TEST_F(LobShotMotionTest, AimsAboveTheTargetAndArrivesByFlightTime)
{
    LobShotMotion motion;
    EXPECT_EQ(motion.mSpeed, -1.0f);
    EXPECT_EQ(motion.mFloorHeight, -101.0f);
    motion.setAimHeightOffset(0.5f).aimAtTarget(mpShot, false).setFlightTime(1.0f);
    EXPECT_TRUE(motion.mbAimed);
    EXPECT_EQ(motion.mAimPoint.x, 10.0f);
    EXPECT_EQ(motion.mAimPoint.y, 0.5f);
    EXPECT_EQ(motion.mAimPoint.z, 0.0f);
    EXPECT_EQ(motion.update(mpShot, 0.5f), LobShotMotion::kRunning);
    EXPECT_NEAR(mpShot->getPosition().x, 5.0f, 1e-4f);
    EXPECT_EQ(motion.update(mpShot, 0.5f), LobShotMotion::kArrived);
    EXPECT_EQ(mpShot->getPosition().x, 10.0f);

    LobShotMotion withHeight;
    withHeight.aimAtTarget(mpShot, true);
    EXPECT_EQ(withHeight.mAimPoint.y, 2.0f);
}

TEST_F(LobShotMotionTest, BySpeedAndWithATimeLimit)
{
    LobShotMotion motion;
    motion.aimAtTarget(mpShot, false).setSpeed(4.0f).setTimeLimit(1.0f);
    EXPECT_EQ(motion.update(mpShot, 0.5f), LobShotMotion::kRunning);
    EXPECT_NEAR(mpShot->getPosition().x, 2.0f, 1e-4f);
    EXPECT_EQ(motion.update(mpShot, 0.5f), LobShotMotion::kTimeUp);

    // Launched with time already flown: arrives that much earlier.
    mpShot->setPosition({0.0f, 0.0f, 0.0f});
    LobShotMotion late;
    late.aimAtTarget(mpShot, false).setFlightTime(1.0f, 0.75f);
    EXPECT_EQ(late.update(mpShot, 0.25f), LobShotMotion::kArrived);
    // Neither speed nor flight time: it waits.
    LobShotMotion idle;
    mpShot->setPosition({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(idle.update(mpShot, 1.0f), LobShotMotion::kRunning);
    EXPECT_EQ(idle.update(nullptr, 1.0f), LobShotMotion::kRunning);
}
