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

TEST_F(LobShotMotionTest, KeepsTheCrawlingSetUpAndTurnsTheHeadingTowardTheTarget)
{
    // The launch values: 0.5 (radius) and 2 (height).
    mpShot->mLaunchSpeed = 0.5f;
    mpShot->mFlightTime = 2.0f;
    LobShotMotion motion;
    motion.setStartHeight(mpShot, 18.0f).setFlagA().setFlagB().setWeave(0.2f, 7.0f);
    EXPECT_EQ(motion.mStartHeight, 18.5f);
    EXPECT_EQ(motion.mHeightTotal, 2.0f);
    EXPECT_TRUE(motion.mbFlagA && motion.mbFlagB);
    EXPECT_EQ(motion.mWeave, 0.2f);
    EXPECT_EQ(motion.mWeaveStart, 7.0f);

    // Without a random start only the interval is drawn.
    motion.setWander(mpShot, true, false, 0.2f, 0.3f, 6.0f, 16.0f, 7.0f);
    EXPECT_EQ(motion.mWander.mCounter, 0);
    EXPECT_GE(motion.mWander.mNextTime, 7.2f - 1e-5f);
    EXPECT_LE(motion.mWander.mNextTime, 7.3f + 1e-5f);
    EXPECT_EQ(motion.mWander.mValue, 0.0f);
    EXPECT_EQ(motion.mWander.mValueRange[0], 6.0f);
    EXPECT_EQ(motion.mWander.mValueRange[1], 16.0f);

    // The target point lies along +x (ground) from the shot at the origin;
    // launch angle and turn add up about the vertical (+x toward +z).
    struct Case {
        const char* name;
        float launchAngle;
        float turn;
        Vector3 heading;
    };
    const Case cases[] = {{"straight at it", 0.0f, 0.0f, {1.0f, 0.0f, 0.0f}},
                          {"a quarter turn of launch angle", 90.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
                          {"launch angle and turn", 120.0f, -30.0f, {0.0f, 0.0f, 1.0f}}};
    mpShot->setTargetPosition({10.0f, 2.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpShot->setPosition({0.0f, 0.0f, 0.0f});
        mpShot->mLaunchAngle = c.launchAngle;
        LobShotMotion aimed;
        aimed.aimWithRange(mpShot, 120.0f, c.turn);
        EXPECT_EQ(aimed.mRange, 120.0f);
        const Vector3 d = mpShot->getDirection();
        EXPECT_NEAR(d.x, c.heading.x, 1e-5f);
        EXPECT_NEAR(d.y, 0.0f, 1e-5f);
        EXPECT_NEAR(d.z, c.heading.z, 1e-5f);
        // The kept values do not move the shot: with neither speed nor
        // flight time it waits where it is.
        EXPECT_EQ(aimed.update(mpShot, 0.5f), LobShotMotion::kRunning);
        EXPECT_EQ(mpShot->getPosition().x, 0.0f);
    }
}
