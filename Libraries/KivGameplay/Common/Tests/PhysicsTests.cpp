/*
 * Exercises the single global physics world through its create, current and destroy functions,
 * with the null implementation behind the interface. The fixture creates the world before each
 * test and destroys it afterwards, which also works when a test has already destroyed it, because
 * a second destroy has no effect. A test that recreates the world must store the new pointer in
 * mpWorld before using it again.
 */
#include "KivGameplay/Common/World/NullPhysicsWorld.h"
#include "KivGameplay/Common/World/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

using namespace Kiv::Gameplay;

class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override { mpWorld = createPhysicsWorld(); ASSERT_NE(mpWorld, nullptr); }
    void TearDown() override { destroyPhysicsWorld(); }

    PhysicsWorld* mpWorld = nullptr;
};

TEST_F(PhysicsWorldTest, GravityIsExactlyMinusNinePointEightAlongY)
{
    // Comparing floats with == treats -0 and +0 as equal, so only the bit patterns can tell them
    // apart.
    const Kiv::Math::Vector3 gravity = mpWorld->getGravity();
    // Bit for bit, zeros included (+0, not -0).
    EXPECT_EQ(std::bit_cast<uint32_t>(gravity.x), std::bit_cast<uint32_t>(0.0f));
    EXPECT_EQ(std::bit_cast<uint32_t>(gravity.y), std::bit_cast<uint32_t>(-9.8f));
    EXPECT_EQ(std::bit_cast<uint32_t>(gravity.z), std::bit_cast<uint32_t>(0.0f));
}

TEST_F(PhysicsWorldTest, OneWorldAtATime)
{
    EXPECT_EQ(currentPhysicsWorld(), mpWorld);
    EXPECT_NE(dynamic_cast<NullPhysicsWorld*>(mpWorld), nullptr);
    // A second create hands back the existing world instead of replacing it, so pointers already
    // held stay good.
    EXPECT_EQ(createPhysicsWorld(), mpWorld);

    destroyPhysicsWorld();
    EXPECT_EQ(currentPhysicsWorld(), nullptr);
    destroyPhysicsWorld(); // nothing left: no effect
    EXPECT_EQ(currentPhysicsWorld(), nullptr);

    mpWorld = createPhysicsWorld();
    EXPECT_EQ(currentPhysicsWorld(), mpWorld);
}

TEST_F(PhysicsWorldTest, NullOperationsAnswerNothingOrLastingPlaceholders)
{
    EXPECT_EQ(mpWorld->rayCast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), nullptr);

    // Kept across the destroy below and then only compared, never dereferenced.
    PhysicsObject* const placeholders[] = {mpWorld->rigidBodies(), mpWorld->shapes(), mpWorld->joints(),
                                           mpWorld->materials(), mpWorld->contacts()};
    for (PhysicsObject* placeholder : placeholders)
        EXPECT_NE(placeholder, nullptr);
    // The same objects on every call and across worlds.
    destroyPhysicsWorld();
    mpWorld = createPhysicsWorld();
    EXPECT_EQ(mpWorld->rigidBodies(), placeholders[0]);
    EXPECT_EQ(mpWorld->shapes(), placeholders[1]);
    EXPECT_EQ(mpWorld->joints(), placeholders[2]);
    EXPECT_EQ(mpWorld->materials(), placeholders[3]);
    EXPECT_EQ(mpWorld->contacts(), placeholders[4]);

    // Taken before the write, so a change would be visible through it. The 8 sub-steps passed in
    // are ignored and 0 is still read.
    const PhysicsSettings& settings = mpWorld->settings();
    mpWorld->setSettings({1.0f / 30.0f, 8});
    EXPECT_EQ(&mpWorld->settings(), &settings);
    EXPECT_EQ(settings.mMaxSubSteps, 0);

    // Simulation calls change nothing that can be seen.
    mpWorld->init();
    mpWorld->beginFrame();
    mpWorld->step(0.016f);
    mpWorld->endFrame();
    mpWorld->setPaused(true);
    mpWorld->clear();
    EXPECT_EQ(mpWorld->getGravity().y, -9.8f);
}

TEST_F(PhysicsWorldTest, RemovingARigidBodyChangesNothingElse)
{
    removeRigidBody();
    EXPECT_EQ(currentPhysicsWorld(), mpWorld);
    EXPECT_EQ(mpWorld->getGravity().y, -9.8f);

    destroyPhysicsWorld();
    removeRigidBody(); // no world: nothing to ask
    EXPECT_EQ(currentPhysicsWorld(), nullptr);
}

} // namespace
