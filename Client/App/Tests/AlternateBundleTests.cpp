// The bundle flag: set once at start-up, read by analytics and by Game
// Center, which names the player by the game-scoped id in a bundle other
// than the maker's own.
#include "Client/App/SolvaneClientGame.h"
#include "Platform/GameKit/GameCenterHelper.h"

#include <gtest/gtest.h>

using namespace Kiv::Solvane;

TEST(AlternateBundle, GameCenterFollowsTheFlag)
{
    for (bool alternate : {true, false}) {
        setAlternateBundle(alternate);
        EXPECT_EQ(isAlternateBundle(), alternate);
        EXPECT_EQ(Kiv::Platform::GameCenterHelper::useGamePlayerId(), alternate);
    }
}
