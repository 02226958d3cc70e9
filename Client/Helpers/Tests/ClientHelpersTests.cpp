// The client's helpers: the client player controller.
#include "Client/Components/CClientPlayerController.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/MeshBlocks.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

Kiv::Testing::TestActor walker()
{
    Kiv::Testing::TestActor actor;
    actor.name = "HelpersWalker";
    Kiv::Testing::TestAbility skill("Skill", "SkillKey");
    skill.maxCharges = 2.0f;
    actor.abilities = {skill};
    return actor;
}

class ClientHelpersTest : public ::testing::Test {
protected:
    // The host presents: its start-up installs the actor facing update.
    ClientHelpersTest()
    {
        mpActor = mScene.spawnStandard("HelpersWalker", {0, 0, 0}, {1, 0, 0}); // facing +X, yaw 0
        // The navigation agent writes its own facing each frame; these actors
        // stand still.
        if (mpActor)
            freeComponentNow(findChild<CNavAgent>(mpActor));
    }
    ~ClientHelpersTest() override { ActorHelpers::clearLocalPlayers(); }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_NE(mpActor, nullptr);
    }

    void frame(float delta)
    {
        mScene.advance(delta);
        updateWorld();
        lateUpdateWorld();
    }

    Kiv::Solvane::Testing::RoleScene mScene{{walker()}};
    Kiv::Testing::RecordingPacketSink mSink;
    CActor* mpActor = nullptr;
};

} // namespace

TEST_F(ClientHelpersTest, TheClientPlayerControllerKeepsTheVisibilityItWasTold)
{
    auto* controller =
        static_cast<CClientPlayerController*>(createComponent(mpActor, CClientPlayerController::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    CActor* other = mScene.spawnStandard("HelpersWalker", {3, 0, 0});
    sendToChildren(mpActor, CClientPlayerController::kMsgModifyVisibility, other, 2);
    EXPECT_EQ(controller->mpLastVisibilityTarget, other);
    EXPECT_EQ(controller->mLastVisibility, 2);
    EXPECT_EQ(controller->mVisibilityMessages, 1u);
}

// The hero's spawn hides its mesh with a held hide block that hides it again
// every frame; the hero's own visibility is announced while it is hidden.
// The end of the hide must bring the mesh back once this player may see the
// hero; an actor this player may not see stays hidden whatever content asks.
TEST_F(ClientHelpersTest, AVisibilityChangeLetsAHiddenMeshComeBackOnlyWhileTheActorIsSeen)
{
    auto* controller =
        static_cast<CClientPlayerController*>(createComponent(mpActor, CClientPlayerController::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    ActorRep definition{};
    definition.mpMeshName = "helpers://Meshes/box.mesh";
    auto presented = [&](CActor* actor) {
        auto* rep = static_cast<CActorRep*>(createComponent(actor, CActorRep::sTypeIndex));
        if (rep)
            rep->init(&definition);
        createComponent(actor, CClientVisibility::sTypeIndex);
        return rep;
    };
    CActorRep* rep = presented(mpActor);
    ASSERT_TRUE(rep && rep->getMesh());
    auto* seen = findChild<CClientVisibility>(mpActor);
    ASSERT_NE(seen, nullptr);
    auto drawn = [](const CActorRep* r) { return !r->isHidden() && !r->getMesh()->isHidden(); };
    auto told = [&](CActor* observed, int32_t visible) {
        sendToChildren(mpActor, CClientPlayerController::kMsgModifyVisibility, observed, visible);
    };

    EvalContext onHero;
    onHero.init(mpActor);
    BB_HideMesh hide;
    hide.mParams.mFirst = 0;
    hide.apply(onHero);
    EXPECT_FALSE(drawn(rep));
    told(mpActor, 1);
    EXPECT_EQ(CClientVisibility::isVisible(*seen), 1);
    hide.execute(onHero); // the next frame of the hide
    EXPECT_FALSE(drawn(rep)) << "the hide still holds";
    hide.remove(onHero);
    EXPECT_TRUE(drawn(rep)) << "the end of the hide shows the mesh of a seen hero";

    // Not seen: hidden, and content's show does not reveal it.
    told(mpActor, 0);
    EXPECT_EQ(CClientVisibility::isVisible(*seen), 0);
    EXPECT_FALSE(drawn(rep));
    hide.apply(onHero);
    hide.remove(onHero);
    EXPECT_FALSE(drawn(rep)) << "a show while unseen is refused";
    told(mpActor, 1);
    EXPECT_TRUE(drawn(rep)) << "seen again, nothing else hides it";

    // A change about another actor touches that actor only.
    CActor* other = mScene.spawnStandard("HelpersWalker", {3, 0, 0});
    ASSERT_NE(other, nullptr);
    CActorRep* otherRep = presented(other);
    ASSERT_TRUE(otherRep && otherRep->getMesh());
    told(other, 0);
    EXPECT_FALSE(drawn(otherRep));
    EXPECT_EQ(CClientVisibility::isVisible(*findChild<CClientVisibility>(other)), 0);
    EXPECT_TRUE(drawn(rep));
    EXPECT_EQ(CClientVisibility::isVisible(*seen), 1);
    told(other, 1);
    EXPECT_TRUE(drawn(otherRep));
    EXPECT_EQ(controller->mVisibilityMessages, 5u);
}

// A joining client: the server says the hero sees itself before the client
// knows the hero is its own, so the change finds no controller; the client
// then sets the hero up as its own and the hero's spawn hides its mesh. The
// end of the hide must show the hero, as when the change came after.
TEST_F(ClientHelpersTest, AHeroSeenBeforeItsControllerIsMadeIsShownAfterItsSpawnHide)
{
    ActorRep definition{};
    definition.mpMeshName = "helpers://Meshes/box.mesh";
    auto* rep = static_cast<CActorRep*>(createComponent(mpActor, CActorRep::sTypeIndex));
    ASSERT_NE(rep, nullptr);
    rep->init(&definition);
    ASSERT_NE(rep->getMesh(), nullptr);
    auto* seen = static_cast<CClientVisibility*>(createComponent(mpActor, CClientVisibility::sTypeIndex));
    ASSERT_NE(seen, nullptr);
    auto drawn = [](const CActorRep* r) { return !r->isHidden() && !r->getMesh()->isHidden(); };

    // 1: the seen announcement, with no controller to take it.
    sendToChildren(mpActor, CClientPlayerController::kMsgModifyVisibility, mpActor, 1);
    // 2: the online mode makes the hero the local player's.
    CClientPlayerController* controller = CClientPlayerController::attach(mpActor);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(CClientPlayerController::attach(mpActor), controller) << "one controller per actor";
    EXPECT_EQ(CClientVisibility::isVisible(*seen), 1) << "an observer sees itself";

    EvalContext onHero;
    onHero.init(mpActor);
    BB_HideMesh hide;
    hide.mParams.mFirst = 0;
    hide.apply(onHero);
    EXPECT_FALSE(drawn(rep));
    hide.remove(onHero);
    EXPECT_TRUE(drawn(rep)) << "the hero's own mesh comes back at the end of its spawn hide";
    EXPECT_EQ(CClientPlayerController::attach(nullptr), nullptr);
}
