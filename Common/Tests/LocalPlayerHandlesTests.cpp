/*
 * Checks two process-wide references to a player's actor after that actor has been freed.
 * LocalActorHandle then falls back to the actor in local slot 0, while PlayerReference yields
 * null. Both are static, so the fixture clears them and the local player slots after each test.
 */
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <gtest/gtest.h>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

class LocalPlayerHandlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        for (CActor*& actor : mpActors) {
            actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            ASSERT_NE(actor, nullptr);
        }
    }
    void TearDown() override
    {
        // The world member is destroyed after TearDown, so the references are dropped while it
        // still stands.
        LocalActorHandle::reset();
        PlayerReference::reset();
        ActorHelpers::clearLocalPlayers();
    }

    Kiv::Solvane::Testing::SolvaneWorld mWorld;
    CActor* mpActors[2] = {};
};

} // namespace

TEST_F(LocalPlayerHandlesTest, LocalActorFallsBackToSlotZero)
{
    // With neither the handle nor slot 0 set there is nothing to fall back on, hence null.
    EXPECT_EQ(LocalActorHandle::resolve(), nullptr);
    ActorHelpers::setLocalPlayerActor(mpActors[0], 0, 0);
    EXPECT_EQ(LocalActorHandle::resolve(), mpActors[0]);
    LocalActorHandle::set(mpActors[1]);
    EXPECT_EQ(LocalActorHandle::resolve(), mpActors[1]);
    freeComponentNow(mpActors[1]); // stale: slot 0 stands in again
    EXPECT_EQ(LocalActorHandle::resolve(), mpActors[0]);
}

TEST_F(LocalPlayerHandlesTest, PlayerReferenceValidWhileTheSerialMatches)
{
    EXPECT_EQ(PlayerReference::resolve(), nullptr);
    PlayerReference::set(mpActors[0]);
    EXPECT_EQ(PlayerReference::resolve(), mpActors[0]);
    freeComponentNow(mpActors[0]);
    EXPECT_EQ(PlayerReference::resolve(), nullptr);
}
