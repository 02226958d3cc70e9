// The HUD's element bits follow the visibility event; the interact button
// also needs the button buff on the local hero, and a use closes it and
// executes the hero's interaction action.
#include "Client/Flows/InGameHUDMC.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;

// The world ids of the interaction packets sent.
std::vector<uint64_t> interactions(const Kiv::Testing::RecordingPacketSink& sink)
{
    std::vector<uint64_t> ids;
    for (const auto& packet : sink.packets()) {
        if (packet.bytes.size() >= 10 && Kiv::Base::readU16(packet.bytes.data()) == 216)
            ids.push_back(Kiv::Base::readU64(packet.bytes.data() + 2));
    }
    return ids;
}

void publish(int32_t element, bool visible)
{
    Kiv::Base::gGameEventBus.publish(kEventHudElementVisibility, element, visible);
}

TEST(InGameHUDMC, ElementsFollowTheEventAndIdsOutsideTheTableAreIgnored)
{
    InGameHUDMC hud;
    publish(23, true);
    publish(9, true);
    publish(23, false);
    publish(-1, true);
    publish(64, true);
    EXPECT_FALSE(hud.isVisible(23));
    EXPECT_TRUE(hud.isVisible(9));
    EXPECT_FALSE(hud.isVisible(-1));
    EXPECT_FALSE(hud.isVisible(64));
}

// Element 41 stands for every element; the view refreshes only on a real
// change; showing element 34 opens the demo end screen, hiding it does not.
TEST(InGameHUDMC, AllElementsAndTheDemoEndScreen)
{
    InGameHUDMC hud;
    publish(26, true);
    EXPECT_EQ(hud.elementMask(), uint64_t(1) << 26);
    publish(26, true);
    EXPECT_EQ(hud.maskChanges(), 1u);
    publish(InGameHUDMC::kAllElements, false);
    EXPECT_EQ(hud.elementMask(), 0u);
    publish(InGameHUDMC::kAllElements, true);
    EXPECT_TRUE(hud.isVisible(9));
    EXPECT_TRUE(hud.isVisible(63));
    EXPECT_EQ(hud.maskChanges(), 3u);
    publish(InGameHUDMC::kDemoEndElement, false);
    EXPECT_FALSE(hud.demoEndOpened());
    publish(InGameHUDMC::kDemoEndElement, true);
    EXPECT_TRUE(hud.demoEndOpened());
}

TEST(InGameHUDMC, TheInteractButtonNeedsTheBuffOnTheLocalHero)
{
    Testing::ContentWorld world;
    Kiv::Testing::RecordingPacketSink sink;
    G::CActor* hero = world.addActor();
    G::CActor* other = world.addActor();
    InGameHUDMC hud;
    publish(InGameHUDMC::kInteractElement, true);
    EXPECT_FALSE(hud.isVisible(27)) << "no local hero";
    EXPECT_FALSE(hud.useInteractButton());

    G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    world.grant(other, InGameHUDMC::kInteractButtonBuff);
    EXPECT_FALSE(hud.isVisible(27)) << "the buff on another hero";
    EXPECT_FALSE(hud.useInteractButton());
    EXPECT_TRUE(interactions(sink).empty());

    world.grant(hero, InGameHUDMC::kInteractButtonBuff);
    EXPECT_TRUE(hud.isVisible(27));
    EXPECT_TRUE(hud.useInteractButton());
    EXPECT_FALSE(hud.isVisible(27)) << "a use closes the button";
    EXPECT_EQ(interactions(sink), std::vector<uint64_t>{G::getWorldId(hero)});
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
}

} // namespace
} // namespace Kiv::Solvane
