// The actor representation delegate: plaque kinds, fades, dimming, the
// meter, the hit flash and the damage-text event, in host and client worlds
// decorated as the game decorates them.
#include "Client/Components/CFenActorRepDelegate.h"

#include "Client/Views/HUD/DamageTextRecord.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CTransformation.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Tests/PlaqueFixture.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
namespace S = Kiv::Solvane;

namespace {

// Each test puts a hero on team 1 and an enemy on team 2 into a scene, sends game messages
// straight into an actor's subtree, and reads the result from the plaque's widget, the actor rep's
// flash fields or the events gathered in gPublished. start builds the scene for a role, registers
// the hero as the local player and subscribes the listener; TearDown releases all of this before
// the scene goes. Results that depend on the world's update need frame first, while plaque fades
// are run to their end with settle. The client fixture repeats the same set-up in the client role.
Kiv::Testing::TestActor figure()
{
    Kiv::Testing::TestActor actor;
    actor.name = "DelegateFigure";
    actor.locators.push_back({"Plaque", {}, {0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    return actor;
}

// One event as the listener received it. The record belongs to the sender's stack, so mpRecord can
// be followed only while the message is being sent; hit turns it into a marker afterwards.
struct Published {
    CActor* mpActor;
    const DamageRecord* mpRecord;
};
std::vector<Published> gPublished;
// Only the address is used: it is the owner key under which the listener is subscribed and later
// unsubscribed.
int gListener = 0;

// Keeps the two pointers without copying the record. It runs inside the send, so a test can count
// the events right after a hit without running a frame.
void onDamageText(void*, CActor* actor, const DamageRecord* record) { gPublished.push_back({actor, record}); }

class DelegateTest : public Kiv::Testing::PlaqueTest {
protected:
    // Kept apart from SetUp so that the client fixture can call it with another role. A failed
    // ASSERT leaves just this function, but SetUp does nothing after it and gtest skips the test
    // body after a fatal failure in SetUp, so no test runs with a null hero or enemy.
    void start(S::GameRole role)
    {
        Kiv::Testing::SceneRole scene;
        scene.mRole = role;
        mpScene = std::make_unique<Kiv::Testing::ActorScene>(std::vector<Kiv::Testing::TestActor>{figure()}, scene);
        ASSERT_TRUE(mpScene->loaded());
        mpHero = spawn(1);
        mpEnemy = spawn(2);
        ASSERT_NE(mpHero, nullptr);
        ASSERT_NE(mpEnemy, nullptr);
        // The local player table is static and outlives a scene, so it is emptied before this
        // scene's hero is entered. With the hero in it, team 1 is the local team for the relation
        // tests.
        ActorHelpers::clearLocalPlayers();
        ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        Kiv::Base::gGameEventBus.subscribe(&gListener, S::kEventOnShowDamageText, &onDamageText, 0, "test",
                                           "gameEvent_onShowDamageText");
        gPublished.clear();
    }
    void SetUp() override
    {
        PlaqueTest::SetUp();
        start(S::GameRole::kHost);
    }
    void TearDown() override
    {
        // The bus is global and gListener outlives the fixture, so a subscription left here would
        // add a second one in the next test and count events twice. The local player entry is also
        // dropped before the scene, as it refers to the scene's hero.
        Kiv::Base::gGameEventBus.unsubscribeAll(&gListener);
        ActorHelpers::clearLocalPlayers();
        mpScene.reset();
        PlaqueTest::TearDown();
    }

    // Makes an actor with full health on the given team, or returns null if the scene cannot spawn
    // it. All actors stand on the same spot, so no expectation here may rest on distance or
    // position.
    CActor* spawn(uint8_t team)
    {
        CActor* actor = mpScene->spawnStandard("DelegateFigure", {0.0f, 0.0f, -2.0f}, {0, 0, 1});
        if (!actor)
            return nullptr;
        // Written directly, with no team message, and before the parts below are created so that
        // they find the team in place. A test that wants the kinds applied again sends
        // ActionSetTeam itself.
        actor->mTeam = team;
        // The parts the character decorators give a represented actor.
        for (const uint32_t type : {CActorRep::sTypeIndex, CFenActorRepDelegate::sTypeIndex,
                                    CClientVisibility::sTypeIndex})
            if (!findChildOfType(actor, type))
                createComponent(actor, type);
        // Made visible by hand, because an actor this client cannot see keeps its plaque hidden.
        // The spawn test switches this off again to check that case.
        if (auto* visibility = findChild<CClientVisibility>(actor))
            CClientVisibility::setVisible(*visibility, 1);
        // The standard spawn may already have brought an attribute set; a second one would leave
        // it unclear which of the two is read, so one is created only if none is found.
        auto* attributes = findChild<CAttributeSet>(actor);
        if (!attributes)
            attributes = componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex));
        if (attributes) {
            // The schema comes first because the overrides address its attributes. Health of 100
            // matters to the damage tests: at 0 a hit neither publishes nor flashes.
            attributes->initFromSchema(S::kDefaultAttributeSchemaName);
            attributes->setOverride(S::kAttributeHealthMax, 100.0f);
            attributes->setOverride(S::kAttributeHealth, 100.0f);
        }
        return actor;
    }
    static CFenActorRepDelegate* delegateOf(CActor* actor) { return findChild<CFenActorRepDelegate>(actor); }
    // Advances the scene by dt and then updates the world. The delegate's meter and the flash move
    // on only here, so a change to script memory is not visible in the widget until a frame has
    // run.
    void frame(float dt = 1.0f / 30.0f)
    {
        mpScene->advance(dt);
        updateWorld();
    }
    // Lets every plaque fade run to its end.
    static void settle(CPlaque* plaque) { plaque->mWidget.update(10.0f); }
    // The outer node carries the spawn and death fade and the inner one the brush's dimming.
    // Reading them separately tells a dimmed plaque from a fading one.
    static uint8_t outerAlpha(CPlaque* plaque) { return plaque->mWidget.mOuter.getAlpha(); }
    static uint8_t innerAlpha(CPlaque* plaque) { return plaque->mWidget.mInner.getAlpha(); }
    // Sends a hit of the given amount to the victim's subtree; a null instigator leaves the
    // record's handle unset. The record dies on return, so each published pointer is replaced by 1
    // if it was this record and by null if not. The loop rewrites older entries too: a second hit
    // without clearing gPublished would turn the first one's marker into null.
    static void hit(CActor* victim, float amount, CActor* instigator)
    {
        DamageRecord record;
        record.mResult[0] = amount;
        record.mTarget.set(victim);
        if (instigator)
            record.mInstigator.set(instigator);
        sendToSubtree(victim, false, ActionPostReceiveDamage::kMsgOnReceivedDamage, &record);
        for (Published& published : gPublished)
            published.mpRecord = published.mpRecord == &record ? reinterpret_cast<const DamageRecord*>(1) : nullptr;
    }

    // The actors live in this scene's world, so the two plain pointers below are valid only until
    // TearDown resets it.
    std::unique_ptr<Kiv::Testing::ActorScene> mpScene;
    CActor* mpHero = nullptr;
    CActor* mpEnemy = nullptr;
};

} // namespace

// The list of parts in spawn has no CPlaque, so the plaque must come with the other parts or the
// standard actor. Being outside a visibility volume at first is the starting point the brush test
// builds on.
TEST_F(DelegateTest, ARepresentedActorHasItsParts)
{
    ASSERT_NE(delegateOf(mpHero), nullptr);
    EXPECT_NE(CPlaque::of(mpHero), nullptr);
    EXPECT_NE(CActorRep::of(mpHero), nullptr);
    EXPECT_FALSE(delegateOf(mpHero)->mbInVisibilityVolume);
}

// Who is hit, by whom, how hard: the events published (each carrying the
// hit's own record) and whether the model flashes.
TEST_F(DelegateTest, HitsPublishDamageTextForTheLocalPlayerAndFlashFromOnePoint)
{
    // The two outcomes are independent. 0.5 on the local hero publishes without a flash, and 12
    // between enemies flashes without an event, since the local player is neither victim nor
    // instigator.
    struct Case {
        const char* mpWhat;
        bool mbVictimHero;
        int mInstigator; // 0 none, 1 the hero, 2 the enemy, 3 a gone component
        float mAmount;
        float mHealth;
        size_t mEvents;
        bool mbFlash;
    };
    // NaN is expected to behave like the small amount of 0.5. Comparisons such as less than or
    // greater than are false for NaN, so rewriting a threshold test in its negated form can change
    // these two rows.
    const float nan = std::nanf("");
    const Case cases[] = {
        {"0.5 on the local hero", true, 2, 0.5f, 100.0f, 1, false},
        {"0.5 by the local player on an enemy", false, 1, 0.5f, 100.0f, 0, false},
        {"12 by the local player on an enemy", false, 1, 12.0f, 100.0f, 1, true},
        {"12 on the local hero by itself", true, 1, 12.0f, 100.0f, 1, true},
        {"12 by an enemy on an enemy", false, 2, 12.0f, 100.0f, 0, true},
        {"12 with no instigator on an enemy", false, 0, 12.0f, 100.0f, 0, true},
        {"12 by a gone instigator on an enemy", false, 3, 12.0f, 100.0f, 0, true},
        {"12 on the local hero at 0 health", true, 2, 12.0f, 0.0f, 0, false},
        {"12 on an enemy at 0 health", false, 1, 12.0f, 0.0f, 0, false},
        {"NaN on the local hero", true, 2, nan, 100.0f, 1, false},
        {"NaN by the local player on an enemy", false, 1, nan, 100.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        CActor* victim = c.mbVictimHero ? mpHero : mpEnemy;
        // The cases share two actors, so the health set here is put back to 100 at the end of the
        // pass; otherwise a victim left at 0 would silence the following rows.
        findChild<CAttributeSet>(victim)->setOverride(S::kAttributeHealth, c.mHealth);
        CActorRep* rep = CActorRep::of(victim);
        ASSERT_NE(rep, nullptr);
        // No frame runs between the cases, so a flash from the row before would still be active
        // and be taken for this row's.
        rep->mFlashActive = 0;
        rep->mFlashValue = 0.0f;
        // Both 0 and 3 give null here; 3 then gets an actor of its own below, spawned for this row
        // and freed before the hit.
        CActor* instigator = c.mInstigator == 1 ? mpHero : c.mInstigator == 2 ? mpEnemy : nullptr;
        CActor* gone = nullptr;
        if (c.mInstigator == 3) {
            gone = spawn(2);
            instigator = gone;
        }
        gPublished.clear();
        // hit cannot be used for this row, because the handle has to be set while the instigator
        // is alive and the actor freed before the message goes out. The victim must then cope with
        // a handle that resolves to null.
        if (gone) {
            DamageRecord record;
            record.mResult[0] = c.mAmount;
            record.mInstigator.set(gone);
            freeComponentNow(gone);
            sendToSubtree(victim, false, ActionPostReceiveDamage::kMsgOnReceivedDamage, &record);
            EXPECT_EQ(record.mInstigator.resolve(), nullptr) << "the stale handle is cleared";
        } else {
            hit(victim, c.mAmount, instigator);
        }
        ASSERT_EQ(gPublished.size(), c.mEvents);
        for (const Published& published : gPublished) {
            EXPECT_EQ(published.mpActor, victim);
            // The record of the gone row was not turned into a marker and has already left its
            // scope, so its pointer must not be compared with 1 or followed.
            if (!gone) {
                EXPECT_EQ(published.mpRecord, reinterpret_cast<const DamageRecord*>(1)) << "the hit's own record";
            }
        }
        EXPECT_EQ(rep->mFlashActive != 0, c.mbFlash);
        findChild<CAttributeSet>(victim)->setOverride(S::kAttributeHealth, 100.0f);
    }
}

TEST_F(DelegateTest, TheFlashIsRedFromOnePointEightDownOverATenthOfASecond)
{
    CActorRep* rep = CActorRep::of(mpEnemy);
    ASSERT_NE(rep, nullptr);
    // A different flash is started first, with another mode, other times and other colours. The
    // values checked below can then come only from the hit's flash, which has to replace a running
    // one.
    rep->startFlash(3, true, 5.0f, 0.2f, 0.1f, {1, 2, 3}, {4, 5, 6});
    hit(mpEnemy, 12.0f, mpHero);
    EXPECT_EQ(rep->mFlashActive, 1) << "mode 1, forced over the running flash";
    EXPECT_FLOAT_EQ(rep->mFlashDuration, 0.12f);
    EXPECT_FLOAT_EQ(rep->mFlashFrom, 1.8f);
    EXPECT_FLOAT_EQ(rep->mFlashTo, 0.0f);
    EXPECT_FLOAT_EQ(rep->mFlashValue, 1.8f);
    // Start and end colour are equal, so the colour stays constant and only the value falls from
    // 1.8 to 0.
    for (const Kiv::Math::Vector3& colour : {rep->mFlashColourStart, rep->mFlashColourEnd}) {
        EXPECT_EQ(colour.x, 500.0f);
        EXPECT_EQ(colour.y, 0.0f);
        EXPECT_EQ(colour.z, 0.0f);
    }
    // Six frames of 1/30 s make 0.2 s, well past the 0.12 s duration; three would make 0.1 s and
    // stop short of the end.
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_EQ(rep->mFlashValue, 0.0f) << "over after 0.12 s";
}

TEST_F(DelegateTest, TheMeterFollowsTheScriptVariables)
{
    CPlaque* plaque = CPlaque::of(mpEnemy);
    ASSERT_NE(plaque, nullptr);
    ASSERT_NE(plaque->mWidget.row(1), nullptr);
    // Looks the slot up anew at each call, so no reference into the row is kept across a frame.
    const auto& meter = [&]() -> const Kiv::UI::PlaqueBar::Slot& { return plaque->mWidget.row(1)->slot(0); };
    // The enemy's script makes its variables.
    BehaviorMemory* memory = getOrAddScriptMemory(mpEnemy);
    ASSERT_NE(memory, nullptr);
    // Script memory exists now but holds neither variable, which must count as switched off.
    frame();
    EXPECT_EQ(meter().mbIndicatorShown, 0);
    // Passing true lets find make an entry that is missing. The value is written through a pointer
    // of its own type, so the argument's type must be the one the delegate reads: int32_t for the
    // switch and float for the fill.
    const auto set = [&](uint32_t key, auto value) { *static_cast<decltype(value)*>(memory->find(key, true)) = value; };
    set(CFenActorRepDelegate::kVarMeterSwitch, int32_t(1));
    frame();
    EXPECT_EQ(meter().mbIndicatorShown, 1) << "switch 1 without a fill: an empty meter";
    EXPECT_EQ(meter().mIndicatorPosition, 0.0f);
    set(CFenActorRepDelegate::kVarMeterFill, 0.25f);
    frame();
    EXPECT_EQ(meter().mIndicatorPosition, 0.25f);
    set(CFenActorRepDelegate::kVarMeterSwitch, int32_t(2));
    frame();
    EXPECT_EQ(meter().mbIndicatorShown, 0) << "switch 2 hides it";
}

// The presentation makes no script memory (a networked component): without
// one the meter stays hidden, with or without a plaque.
TEST_F(DelegateTest, TheMeterMakesNoScriptMemory)
{
    CPlaque* plaque = CPlaque::of(mpHero);
    ASSERT_NE(plaque, nullptr);
    // The indicator is switched on by hand, so finding it hidden after the frame shows that the
    // delegate hides it and did not merely leave it alone.
    plaque->showRowIndicator(0.5f);
    frame();
    EXPECT_EQ(findScriptMemory(mpHero), nullptr);
    EXPECT_EQ(plaque->mWidget.row(1)->slot(0).mbIndicatorShown, 0);
    // With the plaque gone the delegate still updates; the two frames check that this path creates
    // no script memory either.
    plaque->destroy(0);
    frame();
    frame();
    EXPECT_EQ(findScriptMemory(mpHero), nullptr);
}

TEST_F(DelegateTest, BrushDimsThePlaqueUnlessARevealHoldsAndATransformationInsideDims)
{
    CPlaque* plaque = CPlaque::of(mpEnemy);
    CFenActorRepDelegate* delegate = delegateOf(mpEnemy);
    ASSERT_NE(plaque, nullptr);
    // The reveal is in place before the actor enters the volume, so the brush finds it and leaves
    // the plaque at 255. The volume flag is set all the same.
    ASSERT_NE(createComponent(mpEnemy, CVisibilityTempReveal::sTypeIndex), nullptr);
    sendToSubtree(mpEnemy, false, ActionEnterVisibilityVolume::kMessage);
    settle(plaque);
    EXPECT_TRUE(delegate->mbInVisibilityVolume);
    EXPECT_EQ(innerAlpha(plaque), 255) << "revealed: undimmed";
    // Sent while the actor is still inside the volume. This path does not look at the reveal, so
    // the alpha drops to 127, half of 255 in whole numbers.
    sendToChildren(mpEnemy, S::CTransformation::kMsgFormChanged, uint32_t(0), int32_t(0));
    settle(plaque);
    EXPECT_EQ(innerAlpha(plaque), 127) << "the transformation re-dims without asking";
    EXPECT_EQ(plaque->mWidget.mVerticalOffset, 0) << "no CTransformation: not transformed";
    sendToSubtree(mpEnemy, false, ActionLeaveVisibilityVolume::kMessage);
    settle(plaque);
    EXPECT_FALSE(delegate->mbInVisibilityVolume);
    EXPECT_EQ(innerAlpha(plaque), 255);

    // Without a reveal the brush dims at once.
    CPlaque* heroPlaque = CPlaque::of(mpHero);
    // The hero has no CVisibilityTempReveal, so entering alone is enough to dim its plaque.
    sendToSubtree(mpHero, false, ActionEnterVisibilityVolume::kMessage);
    settle(heroPlaque);
    EXPECT_EQ(innerAlpha(heroPlaque), 127);
}

TEST_F(DelegateTest, ATransformedActorsPlaqueStandsLower)
{
    auto* transformation =
        componentAs<S::CTransformation>(createComponent(mpEnemy, S::CTransformation::sTypeIndex));
    ASSERT_NE(transformation, nullptr);
    // The flag is changed before the message, here and on the way back, so the flag and the
    // message's last argument agree when the delegate handles it. The offset is set at once and
    // needs no settle.
    changeWorldFlags(mpEnemy, S::CTransformation::kFlagTransformed, true);
    sendToChildren(mpEnemy, S::CTransformation::kMsgFormChanged, uint32_t(0), int32_t(1));
    EXPECT_EQ(CPlaque::of(mpEnemy)->mWidget.mVerticalOffset, -60);
    changeWorldFlags(mpEnemy, S::CTransformation::kFlagTransformed, false);
    sendToChildren(mpEnemy, S::CTransformation::kMsgFormChanged, uint32_t(0), int32_t(0));
    EXPECT_EQ(CPlaque::of(mpEnemy)->mWidget.mVerticalOffset, 0);
}

TEST_F(DelegateTest, KindsByRelationAndTheLocalTeamChangeReappliesAll)
{
    CActor* ally = spawn(1);
    CActor* allyPlayer = spawn(1);
    CActor* neutral = spawn(0);
    CActor* enemyPlayer = spawn(2);
    ASSERT_TRUE(ally && allyPlayer && neutral && enemyPlayer);
    // CPlayerInfo is what sets a player apart from another actor of the same team: it turns kind 3
    // into 4 and kind 5 into 6.
    ASSERT_NE(createComponent(allyPlayer, S::CPlayerInfo::sTypeIndex), nullptr);
    ASSERT_NE(createComponent(enemyPlayer, S::CPlayerInfo::sTypeIndex), nullptr);
    struct Case {
        CActor* mpActor;
        uint32_t mKind;
    };
    // The kinds are relative to the hero's team 1: the hero itself is 2, team 1 gives 3 or 4, team
    // 0 gives 1 and team 2 gives 5 or 6.
    const Case cases[] = {{mpHero, 2}, {ally, 3}, {allyPlayer, 4}, {neutral, 1}, {mpEnemy, 5}, {enemyPlayer, 6}};
    // State 0 is none of the expected kinds, so a plaque still at 0 was not reapplied.
    for (const Case& c : cases)
        CPlaque::of(c.mpActor)->setVisualState(0);
    // Elsewhere: only its own plaque.
    sendToSubtree(mpEnemy, false, ActionSetTeam::kMsgTeamSet);
    EXPECT_EQ(CPlaque::of(mpEnemy)->mWidget.getState(), 5);
    EXPECT_EQ(CPlaque::of(ally)->mWidget.getState(), 0);
    // On the locally controlled actor: every delegate's.
    sendToSubtree(mpHero, false, ActionSetTeam::kMsgTeamSet);
    // One message to the hero must reach all six plaques, because a change of the local team
    // changes how every other actor relates to it.
    for (const Case& c : cases)
        EXPECT_EQ(CPlaque::of(c.mpActor)->mWidget.getState(), c.mKind) << c.mKind;
    EXPECT_EQ(CPlaque::of(mpHero)->mWidget.mStyleId, Kiv::Base::hashFnv1a("plaque_solvane_self"));
    EXPECT_NE(CPlaque::of(ally)->mWidget.mStyleId, Kiv::Base::hashFnv1a("plaque_solvane_self"));
}

TEST_F(DelegateTest, SpawnFadesInAndDeathFadesOut)
{
    CPlaque* plaque = CPlaque::of(mpEnemy);
    // Death comes first so that the later fade to 255 starts from 0 and can be told from a plaque
    // that was opaque all along.
    sendToSubtree(mpEnemy, false, ActorLifecycle::kMsgForceDeath);
    settle(plaque);
    EXPECT_EQ(outerAlpha(plaque), 0);
    sendToSubtree(mpEnemy, false, ActorLifecycle::kMsgActorSpawnFlagged);
    settle(plaque);
    EXPECT_EQ(outerAlpha(plaque), 255);
    // Not visible to this client: the plaque stays hidden.
    auto* visibility = findChild<CClientVisibility>(mpEnemy);
    ASSERT_NE(visibility, nullptr);
    CClientVisibility::setVisible(*visibility, 0);
    sendToSubtree(mpEnemy, false, ActorLifecycle::kMsgActorSpawnFlagged);
    // This reads the node's visible flag and not its alpha, so no fade has to run out first.
    EXPECT_FALSE(plaque->mWidget.hasFlag(Kiv::Composite::kNodeVisible));
}

TEST_F(DelegateTest, OnAHostTheLocalHerosNameIsHiddenAtHeroReady)
{
    CPlaque* plaque = CPlaque::of(mpHero);
    // Disabled beforehand, so that staying at 0 after the message proves that the host path leaves
    // the local hero's plaque alone.
    plaque->setEnabled(false);
    ASSERT_TRUE(isServer());
    sendToSubtree(mpHero, false, ActorLifecycle::kMsgHeroReady);
    EXPECT_FALSE(plaque->mWidget.mNameLabel.hasFlag(Kiv::Composite::kNodeVisible));
    EXPECT_EQ(plaque->mbEnabled, 0) << "not re-enabled";
    // Someone else's hero is enabled and named.
    CPlaque* other = CPlaque::of(mpEnemy);
    // Both switches are turned off first; the message has to turn both on again for an actor that
    // is not the local hero.
    other->setEnabled(false);
    other->setNameVisible(false);
    sendToSubtree(mpEnemy, false, ActorLifecycle::kMsgHeroReady);
    EXPECT_EQ(other->mbEnabled, 1);
    EXPECT_TRUE(other->mWidget.mNameLabel.hasFlag(Kiv::Composite::kNodeVisible));
}

// Calls PlaqueTest::SetUp directly, because DelegateTest::SetUp would first build a host scene.
// TearDown is inherited and works for either role.
class ClientDelegateTest : public DelegateTest {
protected:
    void SetUp() override
    {
        PlaqueTest::SetUp();
        start(S::GameRole::kClient);
    }
};

TEST_F(ClientDelegateTest, OnAPureClientTheLocalHeroIsEnabledAndNamed)
{
    ASSERT_FALSE(isServer());
    CPlaque* plaque = CPlaque::of(mpHero);
    ASSERT_NE(plaque, nullptr);
    // The same start as in the host test, with the opposite result: here the local hero's plaque
    // is enabled and its name shown.
    plaque->setEnabled(false);
    plaque->setNameVisible(false);
    sendToSubtree(mpHero, false, ActorLifecycle::kMsgHeroReady);
    EXPECT_EQ(plaque->mbEnabled, 1);
    EXPECT_TRUE(plaque->mWidget.mNameLabel.hasFlag(Kiv::Composite::kNodeVisible));
    // The damage rules are the same.
    hit(mpHero, 0.5f, mpEnemy);
    // This matches the first row of the host's table: 0.5 by an enemy on the local hero gives one
    // event.
    EXPECT_EQ(gPublished.size(), 1u);
}
