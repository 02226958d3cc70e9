// The HUD's element bits follow the visibility event; the interact button
// also needs the button buff on the local hero, and a use closes it and
// sends the hero's interaction.
#include "Client/Flows/InGameHUDMC.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;

std::vector<G::CActor*>& sent()
{
    static std::vector<G::CActor*> heroes;
    return heroes;
}
void record(G::CActor* hero) { sent().push_back(hero); }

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
    sent().clear();
    Testing::ContentWorld world;
    G::CActor* hero = world.addActor();
    G::CActor* other = world.addActor();
    InGameHUDMC hud(&record);
    publish(InGameHUDMC::kInteractElement, true);
    EXPECT_FALSE(hud.isVisible(27)) << "no local hero";
    EXPECT_FALSE(hud.useInteractButton());

    G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    world.grant(other, InGameHUDMC::kInteractButtonBuff);
    EXPECT_FALSE(hud.isVisible(27)) << "the buff on another hero";
    EXPECT_FALSE(hud.useInteractButton());
    EXPECT_TRUE(sent().empty());

    world.grant(hero, InGameHUDMC::kInteractButtonBuff);
    EXPECT_TRUE(hud.isVisible(27));
    EXPECT_TRUE(hud.useInteractButton());
    EXPECT_FALSE(hud.isVisible(27)) << "a use closes the button";
    EXPECT_EQ(sent(), std::vector<G::CActor*>{hero});
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
}

} // namespace
} // namespace Kiv::Solvane
