// The actor delegate: spawn kinds, death abilities once per life, the
// reveals and report of a hit, the loadout, and the two script variables
// mirrored into flags (one of them driving the physics body).
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CLoadout.h"
#include "Common/Helpers/ComponentFlags.h"
#include "Common/Models/GearItem.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

void buildNothing(CBuff*) {}
// Global objects, so both definitions exist before SetUp calls foldBuffDefinitions(). Their names
// have to match the descriptors loaded there and the hashes used in the spawn test.
BuffDefinitionLink gSpawnBuffA("Test_DelegateSpawnA", &buildNothing);
BuffDefinitionLink gSpawnBuffB("Test_DelegateSpawnB", &buildNothing);

// Filled by the event listener; its address is the key under which the listener is removed again.
std::vector<uint32_t> gActivated;

void onActivate(void*, CActor*, CAbility* ability)
{
    gActivated.push_back(ability->getId());
}

class ActorDelegateTest : public ::testing::Test {
protected:
    ActorDelegateTest()
        : mScene({hero()})
    {
    }

    static Kiv::Testing::TestActor hero()
    {
        Kiv::Testing::TestActor actor;
        actor.name = "Hero";
        actor.abilities = {{"Ability_Rise"}, {"Ability_Fall"}, {"Ability_Plain"}};
        // Enough charges for every case of a test.
        for (Kiv::Testing::TestAbility& ability : actor.abilities)
            ability.maxCharges = 100.0f;
        return actor;
    }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        foldBuffDefinitions();
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Test_DelegateSpawnA"}, {"Test_DelegateSpawnB"}}));
        setServer(true);
        setClient(true);
        gActivated.clear();
        Kiv::Base::gGameEventBus.subscribe(&gActivated, CAbility::kEventOnAbilityActivate, &onActivate);
        mpActor = mScene.spawnStandard("Hero");
        ASSERT_NE(mpActor, nullptr);
        // The standard actor gets the delegate by hand, and after it the two controllers whose
        // enabled state the spawn and death tests watch.
        mpDelegate = componentAs<CActorDelegate>(createComponent(mpActor, CActorDelegate::sTypeIndex));
        ASSERT_NE(mpDelegate, nullptr);
        mpMovement = componentAs<CMovementControllerAuthoritative>(
            createComponent(mpActor, CMovementControllerAuthoritative::sTypeIndex));
        mpBehavior =
            componentAs<CBehaviorTreeController>(createComponent(mpActor, CBehaviorTreeController::sTypeIndex));
        ASSERT_TRUE(mpMovement && mpBehavior);
        mpSet = findChild<CAbilitySet>(mpActor);
        ASSERT_NE(mpSet, nullptr);
        // The marks go straight on the abilities: Rise plays on spawn, Fall on death, and Plain
        // has neither, so a play that ignores the marks shows up in gActivated.
        setComponentFlags(ability("Ability_Rise"), CActorDelegate::kAbilityPlayOnSpawn, true);
        setComponentFlags(ability("Ability_Fall"), CActorDelegate::kAbilityPlayOnDeath, true);
    }
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&gActivated);
        setServer(false);
        setClient(false);
        // The hit test switches this on, so it is put back along with the two roles before the
        // next test.
        setNetworkedSession(false);
    }

    CAbility* ability(const char* name) { return mpSet->findAbility(hashFnv1a(name)); }
    // A death is two messages, the forced death and then the report that the actor died, with the
    // same arguments. Both carry a pointer to direction, so it has to outlive the sends.
    void die()
    {
        const float direction[3] = {};
        sendToSubtree(mpActor, false, ActorLifecycle::kMsgForceDeath, static_cast<CActor*>(nullptr), int32_t(0),
                      0.0, static_cast<const void*>(direction));
        sendToSubtree(mpActor, false, ActorLifecycle::kMsgActorDied, static_cast<CActor*>(nullptr), int32_t(0), 0.0,
                      static_cast<const void*>(direction));
    }
    // A body waiting to be destroyed counts as gone, so the tests need not wait for its removal.
    bool hasBody() { return findChild<CPhysicsSimActor>(mpActor) && !findChild<CPhysicsSimActor>(mpActor)->isPendingDestroy(); }

    Kiv::Solvane::Testing::RoleScene mScene;
    CActor* mpActor = nullptr;
    CActorDelegate* mpDelegate = nullptr;
    CMovementControllerAuthoritative* mpMovement = nullptr;
    CBehaviorTreeController* mpBehavior = nullptr;
    CAbilitySet* mpSet = nullptr;
};

TEST_F(ActorDelegateTest, SetUpMarksTheAbilitiesTheirDefinitionsName)
{
    // Clear the fixture's marks and put the bytes in the definitions.
    for (const char* name : {"Ability_Rise", "Ability_Fall"})
        changeWorldFlags(ability(name), 3, false);
    // The definition is treated as raw bytes at the delegate's offsets. The write goes into
    // definition data the ability merely points to, so the bytes are put back right after setUp().
    auto* rise = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(ability("Ability_Rise")->mpDefinition));
    auto* fall = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(ability("Ability_Fall")->mpDefinition));
    rise[CActorDelegate::kDefinitionPlayOnSpawn] = 1;
    fall[CActorDelegate::kDefinitionPlayOnDeath] = 1;
    // Turns the bytes into marks on the abilities. The marks stay when the bytes are cleared,
    // which is why that can happen before the checks.
    mpDelegate->setUp();
    rise[CActorDelegate::kDefinitionPlayOnSpawn] = 0;
    fall[CActorDelegate::kDefinitionPlayOnDeath] = 0;
    // 3 masks the two mark bits and leaves the ability's other flags out of the comparison.
    EXPECT_EQ(getWorldFlags(ability("Ability_Rise")) & 3, CActorDelegate::kAbilityPlayOnSpawn);
    EXPECT_EQ(getWorldFlags(ability("Ability_Fall")) & 3, CActorDelegate::kAbilityPlayOnDeath);
    EXPECT_EQ(getWorldFlags(ability("Ability_Plain")) & 3, 0u);
}

TEST_F(ActorDelegateTest, SpawnKindsDecideBuffsAndAbilities)
{
    struct Case {
        uint32_t kind;
        bool server;
        bool buffs;
        bool abilities;
    };
    // On the server, kind 1 gives buffs and abilities, 2 and 3 give abilities alone, and 4 gives
    // neither. Kind 1 without the server role gives neither as well.
    const Case cases[] = {{1, true, true, true}, {2, true, false, true}, {3, true, false, true},
                          {4, true, false, false}, {1, false, false, false}};
    const uint32_t buffA = hashFnv1a("Test_DelegateSpawnA");
    const uint32_t buffB = hashFnv1a("Test_DelegateSpawnB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.server);
        setServer(c.server);
        auto* buffs = findChild<CBuffSet>(mpActor);
        ASSERT_NE(buffs, nullptr);
        // Each case starts clean: no spawn buffs, both controllers off, no ability running and
        // nothing logged, so whatever is found afterwards comes from the one message.
        buffs->cancelByTag(buffA);
        buffs->cancelByTag(buffB);
        mpDelegate->mSpawnBuffA = buffA;
        // Set for kind 2 alone, and even there it must not be on the actor afterwards.
        mpDelegate->mSpawnBuffB = c.kind == 2 ? buffB : 0;
        mpMovement->setEnabled(false);
        mpBehavior->setEnabled(false);
        mpSet->cancelAll(nullptr, true);
        gActivated.clear();

        sendToSubtree(mpActor, false, ActorLifecycle::kMsgReviveFull, c.kind);

        // Movement comes back for every kind and role in the table, the behavior tree just with
        // the server role.
        EXPECT_TRUE(mpMovement->mbEnabled);
        EXPECT_EQ(mpBehavior->isEnabled(), c.server);
        EXPECT_EQ(buffs->hasBuff(buffA), c.buffs);
        EXPECT_FALSE(buffs->hasBuff(buffB));
        EXPECT_EQ(gActivated, c.abilities ? std::vector<uint32_t>{hashFnv1a("Ability_Rise")} : std::vector<uint32_t>{});
    }
}

TEST_F(ActorDelegateTest, DeathAbilitiesPlayOncePerLife)
{
    // A body has to exist first, or its absence after the death would prove nothing.
    ASSERT_NE(createComponent(mpActor, CPhysicsSimActor::sTypeIndex), nullptr);
    const std::vector<uint32_t> once{hashFnv1a("Ability_Fall")};
    die();
    EXPECT_FALSE(mpMovement->mbEnabled);
    EXPECT_FALSE(mpBehavior->isEnabled());
    EXPECT_FALSE(hasBody());
    EXPECT_EQ(gActivated, once);
    // With Fall stopped, it is not a running ability that keeps the second death quiet but the
    // once-per-life flag.
    mpSet->cancelAll(nullptr, true);
    // Dying again without the combat flag clearing: nothing new.
    gActivated.clear();
    die();
    EXPECT_TRUE(gActivated.empty());
    // The combat flag cleared: a later death plays them again.
    sendToSubtree(mpActor, false, CActorDelegate::kMsgCombatStateCleared);
    EXPECT_EQ(mpDelegate->mbDeathAbilitiesPlayed, 0);
    die();
    EXPECT_EQ(gActivated, once);
    // Stopping a running death ability also allows them again.
    mpDelegate->mbDeathAbilitiesPlayed = 1;
    // Plain is not a death ability, so its cancel leaves the flag at 1; the cancel of Fall below
    // takes it to 0.
    sendToChildren(mpActor, CAbility::kMsgAbilityCancel, ability("Ability_Plain"));
    EXPECT_EQ(mpDelegate->mbDeathAbilitiesPlayed, 1);
    auto* fall = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(ability("Ability_Fall")->mpDefinition));
    // Names Fall as a death ability in its definition for as long as the cancel message runs.
    fall[CActorDelegate::kDefinitionPlayOnDeath] = 1;
    sendToChildren(mpActor, CAbility::kMsgAbilityCancel, ability("Ability_Fall"));
    fall[CActorDelegate::kDefinitionPlayOnDeath] = 0;
    EXPECT_EQ(mpDelegate->mbDeathAbilitiesPlayed, 0);
}

TEST_F(ActorDelegateTest, AHitRevealsBothSidesWhenBothHaveVisibilityAndIsAlwaysReported)
{
    CActor* source = mScene.spawnStandard("Hero", {3.0f, 0.0f, 0.0f});
    ASSERT_NE(source, nullptr);
    auto* ownVisibility = componentAs<CVisibility>(createComponent(mpActor, CVisibility::sTypeIndex));
    ASSERT_NE(ownVisibility, nullptr);
    // The owner has group 7 and the source gets 9, which makes a swap visible: each side's reveal
    // carries the other side's group.
    ownVisibility->mGroupIndex = 7;
    struct Case {
        const char* name;
        bool sourceVisibility;
        bool networkedClient;
        size_t reveals;
        size_t reports;
    };
    // The cases share both actors, so the loop adds or frees the source's visibility as each one
    // needs and sets the roles afresh.
    const Case cases[] = {{"both visible, host", true, false, 1, 1},
                          {"source without visibility", false, false, 0, 1},
                          {"networked non-host reports locally", true, true, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* sourceVisibility = findChild<CVisibility>(source);
        if (c.sourceVisibility && !sourceVisibility) {
            sourceVisibility = componentAs<CVisibility>(createComponent(source, CVisibility::sTypeIndex));
            sourceVisibility->mGroupIndex = 9;
        } else if (!c.sourceVisibility && sourceVisibility) {
            freeComponentNow(sourceVisibility);
        }
        setServer(!c.networkedClient);
        setNetworkedSession(c.networkedClient);
        // Reveals from the case before are freed at once. If they were merely marked for removal,
        // findChild() could return the same one again and the loop would not end.
        for (CActor* actor : {mpActor, source})
            while (Component* old = findChild<CVisibilityTempReveal>(actor))
                freeComponentNow(old);
        // Made after the case's own setup, so it counts the packets of the hit alone.
        Kiv::Testing::RecordingPacketSink sink;
        DamageRecord record;
        record.mSource.set(source);
        record.mTarget.set(mpActor);
        sendToSubtree(mpActor, false, DamagePipeline::kMsgReceiveDamage, &record);

        auto* onSource = findChild<CVisibilityTempReveal>(source);
        auto* onOwner = findChild<CVisibilityTempReveal>(mpActor);
        EXPECT_EQ(onSource != nullptr, c.reveals == 1);
        EXPECT_EQ(onOwner != nullptr, c.reveals == 1);
        if (onSource && onOwner) {
            EXPECT_EQ(onSource->mGroupIndex, 7);
            EXPECT_EQ(onOwner->mGroupIndex, 9);
            EXPECT_NE(onSource->mTimer.resolve(), nullptr); // timed
        }
        // The networked client sends no packet, though its reveals still appear.
        EXPECT_EQ(sink.count(), c.reports);
    }
    // A source that no longer exists: the reference is cleared, the hit still
    // reported.
    setServer(true);
    setNetworkedSession(false);
    Kiv::Testing::RecordingPacketSink sink;
    DamageRecord record;
    record.mSource.set(source);
    record.mTarget.set(mpActor);
    // Makes the handle already stored in the record stale, so it has to come after mSource.set().
    source->resetSerial();
    sendToSubtree(mpActor, false, DamagePipeline::kMsgReceiveDamage, &record);
    EXPECT_EQ(record.mSource.target(), nullptr);
    EXPECT_EQ(sink.count(), 1u);
}

TEST_F(ActorDelegateTest, ScriptVariablesMirrorIntoFlagsAndTheBodyFollows)
{
    ASSERT_NE(createComponent(mpActor, CPhysicsSimActor::sTypeIndex), nullptr);
    // Goes through the script action itself, so the test covers the way from the variable's change
    // to the delegate and not just the delegate's reaction.
    const auto set = [&](uint32_t variable, int32_t value) {
        ActionModifyActorScript<int32_t>(ActorReference(mpActor), ScriptVariables::kOpSet, variable, value)
            .execute(true);
    };
    set(CActorDelegate::kVarScriptMirror, 1);
    // 0x6000 covers both mirrored bits: 0x2000 for kVarScriptMirror and 0x4000 for
    // kVarNoPhysicsBody. The first does not touch the body.
    EXPECT_EQ(getWorldFlags(mpActor) & 0x6000, 0x2000u);
    EXPECT_TRUE(hasBody());
    set(CActorDelegate::kVarNoPhysicsBody, 2);
    // A value of 2 sets the bit just as 1 does for the other variable, and the body goes with it.
    EXPECT_EQ(getWorldFlags(mpActor) & 0x6000, 0x6000u);
    EXPECT_FALSE(hasBody());
    set(hashFnv1a("SomethingElse"), 1);
    EXPECT_EQ(getWorldFlags(mpActor) & 0x6000, 0x6000u);
    set(CActorDelegate::kVarScriptMirror, 0);
    // Clearing one variable takes out its own bit alone: 0x6000 becomes 0x4000, and the body stays
    // away.
    EXPECT_EQ(getWorldFlags(mpActor) & 0x6000, 0x4000u);
    EXPECT_FALSE(hasBody());
    set(CActorDelegate::kVarNoPhysicsBody, -1);
    // -1 clears the bit as 0 does, so the sign counts and not just being nonzero. With the bit
    // gone, the delegate makes a new body.
    EXPECT_EQ(getWorldFlags(mpActor) & 0x6000, 0u);
    EXPECT_TRUE(hasBody());
    // A dead actor gets no new body.
    set(CActorDelegate::kVarNoPhysicsBody, 1);
    // Marked dead after the body was taken away, so the next change is the one that would bring it
    // back on a living actor.
    changeWorldFlags(mpActor, kActorFlagDead, true);
    set(CActorDelegate::kVarNoPhysicsBody, 0);
    EXPECT_FALSE(hasBody());
}

TEST_F(ActorDelegateTest, LoadoutsAreKeptUntilThePoolIsFull)
{
    LoadoutRecord loadout;
    loadout.mId = 42;
    loadout.mSlots[1].mItem.mItemId = "sword";
    uint32_t kept = 0;
    // Six sends against room for four: a send that finds the pool full adds nothing, and the
    // loadouts kept before it stay.
    for (int i = 0; i < 6; ++i)
        sendToSubtree(mpActor, false, CActorDelegate::kMsgLoadoutSet, static_cast<const LoadoutRecord*>(&loadout));
    // Walks the children directly because findChild() gives a single component and the test needs
    // the number of them.
    for (Component* child = mpActor->firstChild(); child; child = child->nextSibling())
        if (auto* found = componentAs<CLoadout>(child)) {
            ++kept;
            EXPECT_EQ(found->mLoadout, loadout);
        }
    EXPECT_EQ(kept, 4u); // the pool's capacity; the rest were dropped
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

TEST_F(ActorDelegateTest, HeroReadySnapAndSpawnAbilityMessages)
{
    // Hero ready: the server stops the hero's AI; a client leaves it.
    setServer(false);
    sendToSubtree(mpActor, true, ActorLifecycle::kMsgHeroReady);
    // Without the server role the message leaves the tree enabled, so the change after the second
    // send is due to the role.
    EXPECT_TRUE(mpBehavior->isEnabled());
    setServer(true);
    sendToSubtree(mpActor, true, ActorLifecycle::kMsgHeroReady);
    EXPECT_FALSE(mpBehavior->isEnabled());

    // Another actor's spawn abilities, played on request.
    CActor* other = mScene.spawnStandard("Hero", {2.0f, 0.0f, 0.0f});
    ASSERT_NE(other, nullptr);
    auto* otherSet = findChild<CAbilitySet>(other);
    // Marks belong to each actor's own abilities: other has Plain marked, mpActor has Rise. Plain
    // alone in the log therefore shows that the set of the actor named in the message was used.
    setComponentFlags(otherSet->findAbility(hashFnv1a("Ability_Plain")), CActorDelegate::kAbilityPlayOnSpawn, true);
    sendToChildren(mpActor, CActorDelegate::kMsgPlaySpawnAbilities, other);
    EXPECT_EQ(gActivated, (std::vector<uint32_t>{hashFnv1a("Ability_Plain")}));

    // The snap plays the death abilities once per life, like a death.
    gActivated.clear();
    sendToChildren(mpActor, CActorDelegate::kMsgSnapAndDeathAbilities);
    EXPECT_EQ(gActivated, (std::vector<uint32_t>{hashFnv1a("Ability_Fall")}));
    EXPECT_EQ(mpDelegate->mbDeathAbilitiesPlayed, 1);
    // Stopped so that a running Fall cannot be what keeps the second snap quiet.
    mpSet->cancelAll(nullptr, true);
    gActivated.clear();
    sendToChildren(mpActor, CActorDelegate::kMsgSnapAndDeathAbilities);
    // The snap and a death share the one flag, so a death that follows a snap plays nothing more
    // either.
    die();
    EXPECT_TRUE(gActivated.empty());
}

} // namespace
} // namespace Kiv::Solvane

// The delegate the archetypes give an actor takes its spawn buffs from the
// actor's design record; a record without them gives none.

TEST(ActorDelegateSetUp, SpawnBuffsComeFromTheActorsRecord)
{
    using namespace Kiv::Solvane;
    // The delegate has to come with the archetype here, so the test uses a world that spawns
    // archetypes and not the fixture that adds one by hand.
    Testing::ArchetypeWorld world(Testing::Session::Simulating);
    ASSERT_TRUE(world.ready());
    Kiv::Testing::DesignImage image;
    Testing::ActorFixture buffed;
    buffed.name = "Buffed";
    // Where the actor's record starts in the image; the buff names are written at the delegate's
    // offsets from there.
    const uint32_t at = Testing::writeActor(image, buffed);
    image.text(at + CActorDelegate::kRecordSpawnBuffA, "Buff_Arrive");
    image.text(at + CActorDelegate::kRecordSpawnBuffB, "Buff_Linger");
    Testing::ActorFixture plain;
    plain.name = "Plain";
    Testing::writeActor(image, plain);
    // Loaded once both records are complete and before a spawn looks up a definition by name.
    ASSERT_TRUE(image.load());
    struct Case {
        const char* definition;
        uint32_t buffA, buffB;
    };
    // The record holds names and the delegate their FNV-1a hashes; a record without the names
    // leaves both at 0.
    const Case cases[] = {{"Buffed", Kiv::Base::hashFnv1a("Buff_Arrive"), Kiv::Base::hashFnv1a("Buff_Linger")},
                          {"Plain", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        Kiv::Gameplay::CActor* actor = world.spawnActor(Archetype::kAIActor, c.definition);
        ASSERT_NE(actor, nullptr);
        auto* delegate = Kiv::Gameplay::findChild<CActorDelegate>(actor);
        ASSERT_NE(delegate, nullptr);
        EXPECT_EQ(delegate->mSpawnBuffA, c.buffA);
        EXPECT_EQ(delegate->mSpawnBuffB, c.buffB);
    }
}
