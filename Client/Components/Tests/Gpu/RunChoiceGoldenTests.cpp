// A run choice as the client shows it in the HUD status room (the game's
// world with its packed data, the heroes spawned from the player-hero
// archetype): the choice actor spawned through the game's archetype, so the
// client's decorator gives it its presentation, under a camera looking down
// on it, an offer of a flex and a hex with their icons from the HUD atlas
// and both heroes' votes for it: two icons side by side and two portraits
// below them, drawn on the device (256 x 192) against one golden
// (Testing/Golden/ui/run-choice.png), byte for byte whatever the number of
// rasteriser threads.
#include "Client/Components/CFlexHexChoiceClient.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/FlexHexVotes.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivUI/Controls/Image.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/WorldChoiceRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
namespace Records = Kiv::Testing::WorldChoiceRecords;

bool isShown(const Kiv::Composite::Node* node) { return node && node->hasFlag(Kiv::Composite::kNodeVisible); }

TEST(RunChoiceGoldenTest, TwoIconsAndTheTwoVotersPortraits)
{
    Kiv::Testing::ScenarioTrace trace;
    {
        Kiv::Testing::HudStatusRoom room(trace, true, {}, Kiv::Testing::HudRoomScreen{256, 192, true});
        ASSERT_TRUE(room.ready) << room.textureError;
        ASSERT_TRUE(Records::load());
        // The in-game view's top plaque layer, on the screen.
        Kiv::Composite::Node layer;
        layer.setNameHash(Kiv::Composite::hashNodeName(G::ClientWorld::kPlaqueLayer));
        room.harness.add(layer);
        ASSERT_EQ(Kiv::Composite::findNodeByName(G::ClientWorld::kPlaqueLayer), &layer);
        auto* camera = G::componentAs<G::CCamera3D>(G::spawnComponent(G::CCamera3D::sTypeIndex, nullptr));
        G::GameWorldView* view = G::ClientWorld::gameWorldView();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(view, nullptr);
        camera->setPosition({0.0f, 10.0f, 10.0f});
        camera->setAspectRatio(256.0f / 192.0f);
        camera->setRotationDegrees({45.0f, 0.0f, 0.0f});
        view->setSize(256.0f, 192.0f);
        view->mCamera.set(camera);
        S::CFlexHexManager::create();

        const G::ActorSpawnParams params{{0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(Records::kChoice)};
        auto* actor = G::componentAs<G::CActor>(
            G::getArchetypeRegistry()->spawn(S::Archetype::kRunChoice, &params, nullptr));
        ASSERT_NE(actor, nullptr);
        auto* choice = G::findChild<G::CFlexHexChoiceClient>(actor);
        ASSERT_NE(choice, nullptr) << "the decorator gives the run choice its presentation";
        choice->onInitChoice(Kiv::Base::hashFnv1a(Records::kFlex), Kiv::Base::hashFnv1a(Records::kHex));
        ASSERT_TRUE(choice->mbBuilt);
        // Both heroes vote for it (counted by the manager; the vote stays
        // open here).
        for (const char* hero : {"Praxton", "Kettlejaw"})
            S::FlexHex::manager()->castVote(G::getWorldId(room.cast.find(hero)), G::getWorldId(actor));
        room.frames(trace, 3);

        EXPECT_TRUE(isShown(choice->mpChoiceGroup));
        EXPECT_TRUE(isShown(choice->mpVoterGroup));
        ASSERT_NE(choice->mpFlexIcon, nullptr);
        ASSERT_NE(choice->mpHexIcon, nullptr);
        EXPECT_EQ(choice->mpFlexIcon->mImageName, "reward_gold");
        EXPECT_EQ(choice->mpHexIcon->mImageName, "reward_gem");
        EXPECT_TRUE(isShown(choice->mpVoterPortraits[0]));
        EXPECT_TRUE(isShown(choice->mpVoterPortraits[1]));
        EXPECT_FALSE(isShown(choice->mpVoterPortraits[2]));
        EXPECT_FALSE(isShown(choice->mpVoterPortraits[3]));
        // In the manager's order (the actors' slots): Kettlejaw's hero first.
        EXPECT_EQ(choice->mpVoterPortraits[0]->mImageName, "portrait_zevrakin");
        EXPECT_EQ(choice->mpVoterPortraits[1]->mImageName, "portrait_praxton");

        EXPECT_EQ(room.harness.matchSnapshot("run-choice"), "");
        view->mCamera.set(nullptr);
        G::freeComponentNow(choice);
        S::CFlexHexManager::destroy();
        layer.detachChildren(false, false);
        layer.removeFromParent(false);
    }
    EXPECT_TRUE(trace.undeclaredErrors().empty()) << trace.undeclaredErrors().front();
}

} // namespace
