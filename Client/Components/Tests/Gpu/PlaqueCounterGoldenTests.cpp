// A hero's plaque with the game's buff counter as the game makes them in the
// HUD status room (the game's world with its packed data, the heroes
// spawned from the player-hero archetype, so the client's decorator gives
// them their plaques): the shipped artifact station's marker buff, whose
// block puts the game's counter on its bearer's plaque (counting its one
// stack), applied with 3 as its first counter, which the counter is then
// set to count, under a camera looking down on the hero; the plaque and its
// counter at 3 drawn on the device (256 x 128) in the game's theme: the
// hero's health bar and, above it, the counter in the game's default look
// (the station's dialogue-mark style, which hides the number, switched for
// it), the gold picture with its number; against one golden
// (Testing/Golden/ui/plaque-counter.png), byte for byte whatever the number
// of rasteriser threads.
#include "Client/Components/GameBuffCounterPlaque.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/PlaqueStyles.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivUI/Theme.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace G = Kiv::Gameplay;

constexpr const char* kCountingBuff = "Buff_Radar_ArtifactStation_NewArtifact";

TEST(PlaqueCounterGoldenTest, AHerosPlaqueWithTheGamesCounterShowingThree)
{
    Kiv::Testing::ScenarioTrace trace;
    {
        Kiv::Testing::HudStatusRoom room(trace, true, {}, Kiv::Testing::HudRoomScreen{256, 128, true});
        ASSERT_TRUE(room.ready) << room.textureError;
        auto* camera = G::componentAs<G::CCamera3D>(G::spawnComponent(G::CCamera3D::sTypeIndex, nullptr));
        G::GameWorldView* view = G::ClientWorld::gameWorldView();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(view, nullptr);
        camera->setPosition({0.0f, 10.0f, 10.0f});
        camera->setAspectRatio(2.0f);
        camera->setRotationDegrees({45.0f, 0.0f, 0.0f});
        view->setSize(256.0f, 128.0f);
        view->mCamera.set(camera);

        G::CActor* hero = room.cast.find("Praxton");
        ASSERT_NE(hero, nullptr);
        G::CPlaque* plaque = G::CPlaque::of(hero);
        ASSERT_NE(plaque, nullptr);
        // The room has no plaque layer: the plaque stands on the screen, in
        // the game's theme.
        ASSERT_NE(Kiv::Solvane::registerTheme(), 0u);
        room.harness.add(plaque->mWidget);
        plaque->mWidget.applyStyle();
        G::ActionApplyBuff(G::ActorReference(), G::ActorReference(hero), Kiv::Base::hashFnv1a(kCountingBuff), 0, 0, 0,
                           0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 3, 0)
            .execute(false);
        room.frames(trace, 1);

        G::Component* found = nullptr;
        ASSERT_EQ(G::childrenOfType(hero, Kiv::Solvane::CBuffCounterPlaque::sTypeIndex, &found, 1), 1u);
        auto* counter = G::componentAs<Kiv::Solvane::CBuffCounterPlaque>(found);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->currentNumber(), 1) << "the buff's one stack";
        counter->mbFirstCounter = true;
        // The game's own counter look: the picture with its number.
        counter->setStyle(Kiv::Solvane::kBuffCounterDefaultStyle);
        room.frames(trace, 3);
        EXPECT_EQ(counter->currentNumber(), 3);
        bool attached = false;
        for (uint32_t slot = 0; slot < G::CPlaque::kAttachmentSlots; ++slot)
            attached = attached || plaque->attachment(slot) == &counter->mControl;
        EXPECT_TRUE(attached);

        EXPECT_EQ(room.harness.matchSnapshot("plaque-counter"), "");
        plaque->mWidget.removeFromParent(false);
        view->mCamera.set(nullptr);
    }
    Kiv::UI::PlaqueBar::styles().clear();
    G::PlaqueWidget::styles().clear();
    Kiv::Testing::clearThemeStyles();
    Kiv::UI::destroyThemeRegistry();
    EXPECT_TRUE(trace.undeclaredErrors().empty()) << trace.undeclaredErrors().front();
}

} // namespace
