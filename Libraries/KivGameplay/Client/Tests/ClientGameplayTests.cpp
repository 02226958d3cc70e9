// The client's gameplay start: the world's services, the packet table once,
// the client's visibility test.
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/Visibility.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

using namespace Kiv::Gameplay;

namespace {

TEST(ClientGameplay, StartRegistersThePacketTableOnce)
{
    Kiv::Testing::ActorScene scene{{}};
    ClientWorld::stop();
    setVisibilityTest(nullptr);
    PacketRouter& router = PacketRouter::instance();
    router.unregisterAll();

    ASSERT_NE(ClientWorld::start(Kiv::Testing::clientWorldConfig()), nullptr);
    EXPECT_NE(ActionQueue::instance(), nullptr);
    EXPECT_EQ(PreloadSets::reserved(), ClientWorld::kPreloadSetCount);
    EXPECT_NE(getVisibilityTest(), nullptr);
    const size_t registered = router.registrations().size();
    EXPECT_TRUE(router.isRegistered(1));   // join
    EXPECT_TRUE(router.isRegistered(107)); // camera animate

    // A second start keeps the table as it is, without complaints.
    ClientWorld::stop();
    Kiv::Testing::LogCapture log;
    ASSERT_NE(ClientWorld::start(Kiv::Testing::clientWorldConfig()), nullptr);
    EXPECT_EQ(router.registrations().size(), registered);
    EXPECT_EQ(log.count(), 0u);

    router.unregisterAll();
    setVisibilityTest(nullptr);
}

} // namespace
