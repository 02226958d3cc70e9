// The client's helpers: the actor facing update over facing overrides, the
// player's ability controller and the client player controller.
#include "Client/Helpers/ActorFacing.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Helpers/PlayerAbilityController.h"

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

float yawOf(CActor* actor)
{
    const Vector3 forward = actor->getForward();
    return std::atan2(forward.z, forward.x);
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

    CFacingOverride* addOverride(float x, float z, int32_t priority = 0)
    {
        auto* facing = static_cast<CFacingOverride*>(createComponent(mpActor, CFacingOverride::sTypeIndex));
        facing->setDirection(x, z);
        facing->mPriority = priority;
        return facing;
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

constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;

} // namespace

TEST_F(ClientHelpersTest, TheOverrideOfTheHighestPriorityDecides)
{
    addOverride(0.0f, 1.0f, 1);  // +Z, yaw pi/2
    addOverride(-1.0f, 0.0f, 5); // -X, yaw pi
    addOverride(0.0f, -1.0f, 2);
    frame(0.1f);
    EXPECT_NEAR(std::fabs(yawOf(mpActor)), std::numbers::pi_v<float>, 1e-4f);
}

TEST_F(ClientHelpersTest, TurnRatesSnapEaseAndSpin)
{
    struct Case {
        const char* name;
        bool snap;
        bool spin;
        bool invert;
        float turnRate;
        float expectedYaw;
    };
    const Case cases[] = {
        {"snap", true, false, false, -1.0f, kQuarter},
        {"ease 10 x dt", false, false, false, -1.0f, kQuarter * 0.5f},
        {"turn rate 90 deg/s", true, false, false, 90.0f, kQuarter * 0.05f},
        {"spin 180 deg/s", false, true, false, 180.0f, kQuarter * 0.1f},
        {"invert", true, false, true, -1.0f, -kQuarter},
    };
    for (const Case& c : cases) {
        mpActor->setTransformFromFacing(mpActor->getPosition(), {1, 0, 0});
        CFacingOverride* facing = addOverride(0.0f, 1.0f);
        facing->mbSnap = c.snap;
        facing->mbSpin = c.spin;
        facing->mbInvert = c.invert;
        facing->mTurnRate = c.turnRate;
        frame(0.05f);
        EXPECT_NEAR(yawOf(mpActor), c.expectedYaw, 1e-4f) << c.name;
        freeComponentNow(facing);
    }
}

TEST_F(ClientHelpersTest, AnOverrideIsReadOncePerFrameAndDisabledOnesNotAtAll)
{
    CFacingOverride* first = addOverride(0.0f, 1.0f);
    CFacingOverride* second = addOverride(0.0f, 1.0f);
    first->mbSnap = 0;
    second->mbSnap = 0;
    frame(0.05f);
    // Two overrides, one update: half the angle, not three quarters.
    EXPECT_NEAR(yawOf(mpActor), kQuarter * 0.5f, 1e-4f);
    EXPECT_EQ(first->mLastFrame, getFrameNumber());
    EXPECT_EQ(second->mLastFrame, getFrameNumber());

    first->mbEnabled = 0;
    second->mbEnabled = 0;
    const float before = yawOf(mpActor);
    frame(0.05f);
    EXPECT_FLOAT_EQ(yawOf(mpActor), before);
    EXPECT_NE(first->mLastFrame, getFrameNumber());
}

TEST_F(ClientHelpersTest, AnOverrideWithALifetimeGoesAndTheActorKeepsItsFacing)
{
    CFacingOverride* facing = addOverride(0.0f, 1.0f);
    facing->mLifetime = 2.0f;
    WeakHandle handle(facing);
    for (int i = 0; i < 7; ++i)
        frame(0.25f);
    EXPECT_NE(handle.resolve(), nullptr);
    frame(0.25f);
    frame(0.25f); // the deferred destroy has run
    EXPECT_EQ(handle.resolve(), nullptr);
    // The actor turned while the override lived; nothing turns it back.
    mpActor->setTransformFromFacing(mpActor->getPosition(), {1, 0, 0});
    frame(0.25f);
    EXPECT_NEAR(yawOf(mpActor), 0.0f, 1e-5f);
}

TEST_F(ClientHelpersTest, FacingTheCameraNeedsACameraDirection)
{
    CFacingOverride* facing = addOverride(1.0f, 0.0f);
    facing->faceCamera();
    Vector3 out;
    CFacingOverride::setCameraDirection(Vector3::kZero);
    EXPECT_FALSE(facing->getFacing(mpActor->getPosition(), out));
    CFacingOverride::setCameraDirection({0.0f, -1.0f, -1.0f});
    ASSERT_TRUE(facing->getFacing(mpActor->getPosition(), out));
    EXPECT_FLOAT_EQ(out.z, 1.0f);
    frame(0.1f);
    EXPECT_NEAR(yawOf(mpActor), kQuarter, 1e-4f);
    CFacingOverride::setCameraDirection(Vector3::kZero);
}

TEST_F(ClientHelpersTest, TheAbilityControllerMarksWhereThePlayWasIssued)
{
    struct Case {
        const char* name;
        bool networkedClient;
        bool played;
        size_t packets;
    };
    const Case cases[] = {{"host", false, true, 1}, {"networked client", true, true, 1}};
    // The controller plays for the local player's actor.
    ActorHelpers::setLocalPlayerActor(mpActor, 0, ActorHelpers::kNoPlayerIndex);
    for (const Case& c : cases) {
        CAbilitySet* set = findChild<CAbilitySet>(mpActor);
        CAbility* skill = set->findChildAbility(Kiv::Base::hashFnv1a("Skill"));
        skill->resetToReady();
        mSink.clear();
        setServer(!c.networkedClient);
        setClient(true);
        setNetworkedSession(c.networkedClient);
        PlayerAbilityController controller;
        const bool played = controller.playAbility(WeakHandle(mpActor), WeakHandle(), int32_t(skill->getId()),
                                                   {2.0f, 0.0f, 2.0f}, 1, 0x11);
        EXPECT_EQ(played, c.played) << c.name;
        const auto packets = mSink.packets();
        ASSERT_EQ(packets.size(), c.packets) << c.name;
        const std::vector<uint8_t>& bytes = packets[0].bytes;
        EXPECT_EQ(bytes[28], 1) << c.name; // no target actor: at the position
        EXPECT_EQ(bytes[29], 1) << c.name;
        EXPECT_EQ(bytes[30], 0x11) << c.name;
        EXPECT_EQ(bytes[31], c.networkedClient ? 0 : 1) << c.name;
        EXPECT_EQ(bytes[32], c.networkedClient ? uint8_t(getWorldId(mpActor)) : 0) << c.name;
    }
}

TEST_F(ClientHelpersTest, TheAbilityControllerRefusesADeadOrHeldCaster)
{
    CAbilitySet* set = findChild<CAbilitySet>(mpActor);
    CAbility* skill = set->findChildAbility(Kiv::Base::hashFnv1a("Skill"));
    setServer(true);
    setClient(true);
    PlayerAbilityController controller;
    auto play = [&] {
        skill->resetToReady();
        mSink.clear();
        const bool played = controller.playAbility(WeakHandle(mpActor), WeakHandle(), int32_t(skill->getId()),
                                                   {2.0f, 0.0f, 2.0f}, 1, 0);
        return played || !mSink.packets().empty();
    };
    changeWorldFlags(mpActor, kActorFlagDead, true);
    EXPECT_FALSE(play());
    changeWorldFlags(mpActor, kActorFlagDead, false);
    EXPECT_TRUE(play());
    // The trapper's stack holds the caster.
    auto* buffs = findChild<CBuffSet>(mpActor);
    if (!buffs)
        buffs = static_cast<CBuffSet*>(createComponent(mpActor, CBuffSet::sTypeIndex));
    ASSERT_NE(buffs, nullptr);
    static const BuffDescriptor kTrapper{"Buff_RogueChapter_Trapper", 0, 1, 0, 0, {}, 0};
    static BuffDefinitionLink sTrapperLink("Buff_RogueChapter_Trapper", [](CBuff*) {});
    foldBuffDefinitions();
    BuffApplyArgs args;
    args.mpDescriptor = &kTrapper;
    args.mStacks = 1;
    bool created = false;
    ASSERT_NE(buffs->applyBuff(created, args), nullptr);
    EXPECT_FALSE(play());
}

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
