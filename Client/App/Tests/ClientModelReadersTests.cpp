// The game sessions read the client models: an online player is shown by
// the session driver's choice of name, and a local run plays the difficulty
// the player chose.
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/DifficultyModel.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/RecordingPacketSink.h"
#include "Client/App/Tests/SessionlessWorld.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Kiv::Solvane;
namespace G = Kiv::Gameplay;

namespace {

// Each test runs a session delegate against a client model that it creates, changes and destroys
// again, and checks what the delegate makes of it. The models are reached through a static get(),
// so one left behind would still be there for the next test. The first test calls the delegate
// directly and reads the packet it sends; the second starts a whole session in a world and passes
// each change through the event bus and the action queue.
TEST(ClientModelReaders, TheOnlinePlayerIsShownByTheAuthenticatorsChoice)
{
    SolvaneClientGameSessionDelegateMP online{OnlineMatchParams()};
    EXPECT_EQ(online.displayName(), "Anonymous#0000");
    SessionDriver::create();
    SessionDriver::get()->setStoredPlayerName("Tobin");
    // The delegate was built before the driver existed, so the name must be looked up at each call
    // and not kept from construction.
    EXPECT_EQ(online.displayName(), "Tobin");
    SessionDriver::get()->setGameCenterAlias("Ash");
    // The alias wins although the stored name is still set.
    EXPECT_EQ(online.displayName(), "Ash");

    // The player's initialisation carries the name.
    Kiv::Testing::RecordingPacketSink sink;
    uint8_t reason = 0;
    EXPECT_TRUE(online.initialisePlayers(reason));
    const auto packets = sink.packets();
    // This has to stop the test on failure, as packets[0] is read next.
    ASSERT_EQ(packets.size(), 1u);
    const std::string bytes(packets[0].bytes.begin(), packets[0].bytes.end());
    EXPECT_NE(bytes.find("Ash"), std::string::npos);
    EXPECT_EQ(bytes.find("Anonymous#0000"), std::string::npos);
    SessionDriver::destroy();
}

// A changed difficulty hands the run's rules the model's choice: story
// unless challenge (2) was chosen.
TEST(ClientModelReaders, ALocalRunPlaysTheChosenDifficulty)
{
    auto world = Testing::shippedRunWorld();
    ASSERT_NE(world, nullptr);
    auto* session = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
    ASSERT_NE(session, nullptr);
    G::beginWorldFrame(16, 16, 0, 0.016f, 0.016f);
    session->start(new SolvaneClientGameSessionDelegateLocalCoop(), "*GameMode_Rogue_Sewers*", "");
    G::ActionQueue::flush();
    ASSERT_NE(session->getLevel(), nullptr);

    auto playedAsStory = [] {
        // The event carries no mode, so the new value can come only from the model. The flush must
        // come before the read, so that queued work has run.
        Kiv::Base::gGameEventBus.publish(SolvaneClientGameSessionDelegateLocalCoop::kOnDifficultyChanged);
        G::ActionQueue::flush();
        // The fallback of -1 tells a variable that was never set from a real 0 or 1.
        return LevelVariables::getInt(kScriptVar_StoryMode_IsActive, -1);
    };
    DifficultyModel::create();
    DifficultyModel::get()->setChosenMode(2);
    EXPECT_EQ(playedAsStory(), 0);
    DifficultyModel::get()->setChosenMode(1);
    EXPECT_EQ(playedAsStory(), 1);
    // Going back to challenge leaves 0 in the variable, so the 1 expected after the model is
    // destroyed cannot be left over from the story run.
    DifficultyModel::get()->setChosenMode(2);
    EXPECT_EQ(playedAsStory(), 0);
    DifficultyModel::destroy();
    EXPECT_EQ(playedAsStory(), 1) << "no model: story";

    session->destroy(0);
    // The session is destroyed and the pending destroys are processed while the world still
    // exists; the world is released after that.
    G::processPendingDestroys(G::getComponentType(G::CGameSession::sTypeIndex));
    world.reset();
    G::NavigationManager::destroy();
}

} // namespace
