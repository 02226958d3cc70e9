// The team ring colour, the kept-player check and the tuning value by grade.
#include "Common/Helpers/ContentHelpers.h"
#include "Common/Statics/Palette.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/ContentWorld.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

using namespace Kiv::Solvane;
using Kiv::Gameplay::ActorHelpers::setLocalPlayerActor;

// Each test puts the state a helper reads into place step by step and asks again after a step, so
// that a changed answer can be tied to one change. The ring and kept-player tests write
// local-player and session state that is not held by the test body, which is why they end by
// clearing it. The tuning test works through the cases that yield 0.
TEST(ContentHelpers, TheTeamRingIsBlueOnlyForTheLocalPlayersOwnTeam)
{
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::CActor* local = world.addActor(0, {0, 0, 0}, 1);
    Kiv::Gameplay::CActor* friendOf = world.addActor(0, {1, 0, 0}, 1);
    Kiv::Gameplay::CActor* foe = world.addActor(0, {2, 0, 0}, 2);
    ASSERT_TRUE(local && friendOf && foe);
    const uint32_t own = Palette::kColors[Palette::kTeamRingOwn];
    const uint32_t other = Palette::kColors[Palette::kTeamRingOther];
    const auto ringOf = [](Kiv::Gameplay::CActor* bearer) {
        Kiv::Gameplay::EvalContext context;
        context.init(bearer);
        return teamRingColour(context).mBits;
    };
    // Has to run before the local player is set: both actors are on team 1, yet with nobody to
    // compare against the other colour is expected.
    EXPECT_EQ(ringOf(friendOf), other) << "no local player";
    setLocalPlayerActor(local, 0, 0);
    EXPECT_EQ(ringOf(friendOf), own);
    EXPECT_EQ(ringOf(local), own);
    EXPECT_EQ(ringOf(foe), other);
    EXPECT_EQ(ringOf(nullptr), other);
    // A local player without a team sees every ring red.
    local->mTeam = 255;
    // Both teams are now 255, so a plain comparison would find them equal. The other colour is
    // still expected, because 255 does not count as a shared team.
    friendOf->mTeam = 255;
    EXPECT_EQ(ringOf(friendOf), other);
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
}

TEST(ContentHelpers, TheKeptPlayerIsTheHostSlotsIdWhenItIsOurs)
{
    SessionGlobals::instance().reset();
    Kiv::Gameplay::ActorHelpers::setLocalPlayerUuid(0, "");
    EXPECT_FALSE(isKeptPlayer()) << "both empty";
    SessionGlobals::instance().setHostPlayer(nullptr, "player-7");
    EXPECT_FALSE(isKeptPlayer());
    // The host was set with a null actor, so the match that follows rests on the id alone.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerUuid(0, "player-7");
    EXPECT_TRUE(isKeptPlayer());
    // Slot 0 still holds player-7 here; losing the host's id is enough to end the match.
    SessionGlobals::instance().clearHostPlayerId();
    EXPECT_FALSE(isKeptPlayer());
    SessionGlobals::instance().reset();
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
}

TEST(ContentHelpers, TuningByGradeNeedsStacksAndARow)
{
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::CActor* bearer = world.addActor();
    ASSERT_NE(bearer, nullptr);
    Kiv::Gameplay::EvalContext context;
    context.init(bearer);
    EXPECT_EQ(Tuning::floatByGrade(context, 0x1234u, Kiv::Base::hashFnv1a("Buff_Grade")), 0.0f) << "no stacks";
    // With the buff granted the first reason for a 0 is gone, and the next check shows that the
    // result stays 0 for want of a row.
    world.grant(bearer, "Buff_Grade", 2);
    EXPECT_EQ(Tuning::floatByGrade(context, 0x1234u, Kiv::Base::hashFnv1a("Buff_Grade")), 0.0f) << "no row";
    Kiv::Gameplay::EvalContext empty;
    empty.init(nullptr);
    EXPECT_EQ(Tuning::floatByGrade(empty, 0x1234u, 1u), 0.0f);
}
