// The content callbacks: grade, boss and hero predicates, ability usability,
// the own-player selection test, the actor-filter set-ups and the value
// callbacks.
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ActorQuery;
using Kiv::Gameplay::CAbility;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::LevelLogicRunContext;
using Kiv::Math::Vector3;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

// Calls the content callbacks directly, each with the kind of context it takes: an EvalContext on
// an actor or on one of its buffs, a run context with a selection, a timeline or shot context, or
// a query to fill. The fixture supplies a world that must be ready before a test body runs, plus
// helpers that make heroes and wrap a component in a context. A test then grants buffs, sets flags
// or makes handles stale and compares the answers, often row by row from a table. The own-player
// test stands outside the fixture and builds a world for every row, since its rows differ in
// session and authority.
class ContentPredicatesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }

    // Takes any component, so the same helper serves an actor and a buff on it. Tests of the
    // bearer forms pass the buff, and the predicate then has to find its way to the actor.
    EvalContext contextOf(Kiv::Gameplay::Component* owner)
    {
        EvalContext context;
        context.init(owner);
        return context;
    }

    // A hero as the game builds one: the player archetype, the hero's own
    // actor definition.
    CActor* addHero(uint32_t symbol)
    {
        // Heroes made here share one archetype, so the definition id written below is what tells
        // them apart.
        CActor* hero = mWorld.addActor(Archetype::kPlayerHero);
        if (hero)
            hero->mDefinitionId = symbol;
        return hero;
    }

    // The test framework makes a new fixture object for every test, so each one starts with its
    // own world. Within a test the world is shared, which is why table loops add a new actor per
    // row.
    ContentWorld mWorld;
};

// ------------------------------------------------------------ grades

TEST_F(ContentPredicatesTest, GradesFollowTheirBuffsInPrecedence)
{
    struct Case {
        std::vector<const char*> buffs;
        bool nonElite;
        bool elite;
        bool elite1;
        bool elite2;
    };
    // NonElite beats isElite but not the numbered checks: with NonElite and Elite2 together,
    // isNonElite is true, isElite is false and isElite2 is still true. Without NonElite, either
    // numbered buff makes isElite true. An actor with no grade buff counts as non-elite.
    const Case cases[] = {
        {{}, true, false, false, false},
        {{"Buff_ActorScaling_NonElite", "Buff_ActorScaling_Elite2"}, true, false, false, true},
        {{"Buff_ActorScaling_NonElite", "Buff_ActorScaling_Elite1"}, true, false, true, false},
        {{"Buff_ActorScaling_Elite1"}, false, true, true, false},
        {{"Buff_ActorScaling_Elite2"}, false, true, false, true},
        {{"Buff_ActorScaling_Elite1", "Buff_ActorScaling_Elite2"}, false, true, true, true},
    };
    // With the session's builders a later grade replaces the earlier one.
    {
        // This part has to stay ahead of the call that clears the factories, since the replacement
        // it shows depends on the blocks the builders use.
        CActor* actor = mWorld.addActor();
        mWorld.grant(actor, "Buff_ActorScaling_NonElite");
        mWorld.grant(actor, "Buff_ActorScaling_Elite2");
        // Runs whatever the two grants have queued before the grades are read; the predicates are
        // meant to see the state after the replacement.
        Kiv::Gameplay::ActionQueue::flush();
        EvalContext own = contextOf(actor);
        EXPECT_FALSE(ActorPredicates::isNonElite(own));
        EXPECT_TRUE(ActorPredicates::isElite2(own));
    }
    // The precedence between grades an actor carries together is shown on
    // the buffs' presence alone: without the blocks their builders use.
    Kiv::Gameplay::clearBuildingBlockFactories();
    for (const Case& c : cases) {
        CActor* actor = mWorld.addActor();
        std::string label;
        for (const char* buff : c.buffs) {
            mWorld.grant(actor, buff);
            label += std::string(buff) + " ";
        }
        // The bearer forms run in a buff of the actor.
        Kiv::Gameplay::CBuff* probe = mWorld.grant(actor, "Buff_Probe");
        ASSERT_NE(probe, nullptr);
        // One actor seen in two ways: through itself for the plain checks, and through the probe
        // buff for the bearer checks. Both must give the row's answer.
        EvalContext own = contextOf(actor);
        EvalContext inBuff = contextOf(probe);
        EXPECT_EQ(ActorPredicates::isNonElite(own), c.nonElite) << label;
        EXPECT_EQ(ActorPredicates::isElite(own), c.elite) << label;
        EXPECT_EQ(ActorPredicates::bearerIsElite(inBuff), c.elite) << label;
        EXPECT_EQ(ActorPredicates::isElite1(own), c.elite1) << label;
        EXPECT_EQ(ActorPredicates::isElite2(own), c.elite2) << label;
        EXPECT_EQ(ActorPredicates::bearerIsElite2(inBuff), c.elite2) << label;
    }
}

TEST_F(ContentPredicatesTest, BuffPresenceNeedsAnActorWithABuffSet)
{
    CActor* actor = mWorld.addActor();
    mWorld.grant(actor, "Buff_Marked");
    // Spawned without a parent and not through the world's helper, so that it is an actor with no
    // buff set. Asking it for a buff must give false.
    auto* bare = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(ActorPredicates::hasBuff(actor, hashFnv1a("Buff_Marked")));
    EXPECT_FALSE(ActorPredicates::hasBuff(actor, hashFnv1a("Buff_Other")));
    EXPECT_FALSE(ActorPredicates::hasBuff(bare, hashFnv1a("Buff_Marked")));
    // Null is passed to hasBuffOrNull only. The checks of hasBuff above cover an actor with and
    // without a buff set, not a missing actor.
    EXPECT_TRUE(ActorPredicates::hasBuffOrNull(actor, hashFnv1a("Buff_Marked")));
    EXPECT_FALSE(ActorPredicates::hasBuffOrNull(nullptr, hashFnv1a("Buff_Marked")));
    // No actor in the context: no grade at all.
    EvalContext empty;
    // The two are not opposites: an actor without grade buffs is non-elite, but with no actor both
    // answers are false. Code that needs to know whether something is elite cannot simply negate
    // isNonElite.
    EXPECT_FALSE(ActorPredicates::isNonElite(empty));
    EXPECT_FALSE(ActorPredicates::isElite(empty));
}

TEST_F(ContentPredicatesTest, EachBossVariantAnswersToItsOwnBuff)
{
    struct Case {
        bool (*predicate)(EvalContext&);
        const char* buff;
    };
    // The 19 rows name 16 different buffs, because three of the Ruzz checks appear in a plain and
    // in a bearer form that read the same buff.
    const Case cases[] = {
        {&BossPredicates::morthanePhase3, "Buff_Boss_Morthane_P3"},
        {&BossPredicates::morthaneHardMode, "Buff_Boss_Morthane_HardMode"},
        {&BossPredicates::twoBossPhase3, "Buff_Phase3_TWFight"},
        {&BossPredicates::twoBossFriendDead, "Buff_Boss_TW_FriendDead"},
        {&BossPredicates::twoBossHardMode, "Buff_Boss_TW_HardMode"},
        {&BossPredicates::mirefangHardMode, "Buff_Boss_Mirefang_HardMode"},
        {&BossPredicates::mirefangWaves, "Buff_Boss_Mirefang_Variant_Waves"},
        {&BossPredicates::ruzzHardMode, "Buff_Boss_Ruzz_HardMode"},
        {&BossPredicates::bearerRuzzHardMode, "Buff_Boss_Ruzz_HardMode"},
        {&BossPredicates::ruzzVariantA, "Buff_Boss_Ruzz_Variant_A"},
        {&BossPredicates::bearerRuzzVariantA, "Buff_Boss_Ruzz_Variant_A"},
        {&BossPredicates::ruzzVariantB, "Buff_Boss_Ruzz_Variant_B"},
        {&BossPredicates::ruzzVariantC, "Buff_Boss_Ruzz_Variant_C"},
        {&BossPredicates::ruzzVariantDefault, "Buff_Boss_Ruzz_Variant_Default"},
        {&BossPredicates::bearerRuzzVariantDefault, "Buff_Boss_Ruzz_Variant_Default"},
        {&BossPredicates::grimvelkMechHardMode, "Buff_Boss_GrimVelkMech_HardMode"},
        {&BossPredicates::grimvelkMechVariantA, "Buff_Boss_GrimVelkMech_Variant_A"},
        {&BossPredicates::grimvelkMechVariantB, "Buff_Boss_GrimVelkMech_Variant_B"},
        {&BossPredicates::grimvelkMechVariantC, "Buff_Boss_GrimVelkMech_Variant_C"},
    };
    // One boss carries every variant but the one asked about.
    for (const Case& asked : cases) {
        CActor* boss = mWorld.addActor();
        for (const Case& other : cases) {
            // Compared by text and not by row. When ruzzHardMode is asked about, the row of
            // bearerRuzzHardMode names the same buff, and granting it here would turn the false
            // expected below into true.
            if (std::strcmp(other.buff, asked.buff) != 0)
                mWorld.grant(boss, other.buff);
        }
        // The context sits on a buff of the boss, so one context serves the plain and the bearer
        // forms alike.
        Kiv::Gameplay::CBuff* probe = mWorld.grant(boss, "Buff_Probe");
        EvalContext context = contextOf(probe);
        EXPECT_FALSE(asked.predicate(context)) << asked.buff;
        // The context is kept across this grant, so the predicate has to look the buff up on each
        // call; an answer remembered from the check before would fail the next one.
        mWorld.grant(boss, asked.buff);
        EXPECT_TRUE(asked.predicate(context)) << asked.buff;
    }
}

// ------------------------------------------------------------ heroes

TEST_F(ContentPredicatesTest, EveryHeroIsRecognisedByBothSymbols)
{
    using HeroPredicates::Hero;
    struct Case {
        Hero hero;
        uint32_t primary;
        uint32_t alternative;
        bool (*bearer)(EvalContext&);
        bool (*selected)(LevelLogicRunContext&);
    };
    // Each hero answers to two symbols, and both must satisfy the same predicates. The last two
    // rows give the second symbol as a number, to be matched as it stands.
    const Case cases[] = {
        {Hero::kZevrakin, hashFnv1a("*Zevrakin*"), hashFnv1a("*Zevrakin_Tutorial*"), &HeroPredicates::bearerIsZevrakin,
         &HeroPredicates::selectedIsZevrakin},
        {Hero::kYuskavarin, hashFnv1a("*Yuskavarin*"), hashFnv1a("*Yuskavarin_Tutorial*"),
         &HeroPredicates::bearerIsYuskavarin, &HeroPredicates::selectedIsYuskavarin},
        {Hero::kJexamunde, hashFnv1a("*Jexamunde*"), hashFnv1a("*Jexamunde_Tutorial*"),
         &HeroPredicates::bearerIsJexamunde, &HeroPredicates::selectedIsJexamunde},
        {Hero::kPraxton, hashFnv1a("*Praxton*"), hashFnv1a("*Praxton_Tutorial*"), &HeroPredicates::bearerIsPraxton,
         &HeroPredicates::selectedIsPraxton},
        {Hero::kUlveyDorsk, hashFnv1a("*UlveyDorsk_Hero*"), 0xa725acf4, &HeroPredicates::bearerIsUlveyDorsk,
         &HeroPredicates::selectedIsUlveyDorsk},
        {Hero::kKettlejaw, hashFnv1a("*Kettlejaw_Hero*"), 0xc7337235, &HeroPredicates::bearerIsKettlejaw,
         &HeroPredicates::selectedIsKettlejaw},
    };
    for (const Case& c : cases) {
        for (uint32_t symbol : {c.primary, c.alternative}) {
            CActor* hero = addHero(symbol);
            // The context is owned by the hero itself and not by a buff, so the bearer forms must
            // also accept an actor as the owner.
            EvalContext context = contextOf(hero);
            LevelLogicRunContext run;
            run.mSelection.add(hero);
            EXPECT_TRUE(HeroPredicates::actorIsHero(hero, c.hero)) << std::hex << symbol;
            EXPECT_TRUE(c.bearer(context)) << std::hex << symbol;
            EXPECT_TRUE(c.selected(run)) << std::hex << symbol;
            // Asked for every symbol in the table, so it must be true for the two symbols of the
            // first row and false for the other ten.
            EXPECT_EQ(HeroPredicates::isZevrakin(context), c.hero == Hero::kZevrakin) << std::hex << symbol;
        }
        // Nobody else answers to the hero's predicates.
        CActor* stranger = mWorld.addActor(hashFnv1a("*Grunt*"));
        // The stranger is made without addHero, so it has neither the player archetype nor a
        // hero's definition id set by this test.
        EvalContext context = contextOf(stranger);
        EXPECT_FALSE(c.bearer(context));
    }
}

TEST_F(ContentPredicatesTest, SelectionFormsLookAtTheFirstLiveActorOnly)
{
    CActor* hero = addHero(hashFnv1a("*Praxton*"));
    CActor* grunt = mWorld.addActor(hashFnv1a("*Grunt*"));
    LevelLogicRunContext run;
    // An empty selection has no first actor, and the answer is false.
    EXPECT_FALSE(HeroPredicates::selectedIsPraxton(run));
    run.mSelection.add(grunt);
    run.mSelection.add(hero);
    // The hero is selected but stands second. Only the order changes in the next step, and with it
    // the answer, so the predicate does not search the whole selection.
    EXPECT_FALSE(HeroPredicates::selectedIsPraxton(run));
    run.mSelection.clear();
    run.mSelection.add(hero);
    run.mSelection.add(grunt);
    EXPECT_TRUE(HeroPredicates::selectedIsPraxton(run));
    // The hero's entry goes stale without being taken out of the selection. The grunt behind it is
    // then the first live actor, and the answer turns false.
    hero->resetSerial();
    EXPECT_FALSE(HeroPredicates::selectedIsPraxton(run));
}

// ------------------------------------------------------------ ability use

TEST_F(ContentPredicatesTest, FacingLockedAbilitiesWaitForTheirBuffToEnd)
{
    struct Case {
        void (*setter)(CAbility*);
        const char* buff;
    };
    const Case cases[] = {
        {&AbilityUse::blockDashWhenFacingLocked, "Buff_PlayerFacing_DisableDash"},
        {&AbilityUse::blockPrimaryWhenFacingLocked, "Buff_PlayerFacing_DisablePrimary"},
        {&AbilityUse::blockSpecialWhenFacingLocked, "Buff_PlayerFacing_DisableSpecial"},
        {&AbilityUse::blockToolWhenFacingLocked, "Buff_PlayerFacing_DisableTool"},
    };
    for (const Case& c : cases) {
        CActor* hero = mWorld.addActor();
        CAbility* ability = mWorld.addAbility(hero, hashFnv1a("Ability"));
        ASSERT_NE(ability, nullptr);
        // Set by hand so that the check after the setter proves the flag was cleared, and not
        // merely that it was never set.
        ability->mFlags |= CAbility::kFlagOverrideDecides;
        c.setter(ability);
        EXPECT_EQ(ability->mFlags & CAbility::kFlagOverrideDecides, 0u) << c.buff;
        // The setter must not block anything by itself: with no buff on the hero the ability can
        // still be used.
        EXPECT_TRUE(ability->canActivate(0)) << c.buff;
        // Another slot's buff does not block this one.
        for (const Case& other : cases) {
            // Comparing pointers is enough here, as both sides are read from the same table and no
            // two rows share a text.
            if (other.buff != c.buff)
                mWorld.grant(hero, other.buff);
        }
        EXPECT_TRUE(ability->canActivate(0)) << c.buff;
        mWorld.grant(hero, c.buff);
        EXPECT_FALSE(ability->canActivate(0)) << c.buff;
        // Cancelling has to show in the very next query, with no frame or queue flush in between.
        // The three buffs of the other slots are still on the hero and must not matter.
        Kiv::Gameplay::findBuffSet(hero)->cancelByTag(hashFnv1a(c.buff));
        EXPECT_TRUE(ability->canActivate(0)) << c.buff;
    }
}

TEST_F(ContentPredicatesTest, StageValueOneWantsALiveReadyAbility)
{
    struct Case {
        const char* name;
        uint64_t actorFlags;
        bool ready;
        bool expected;
    };
    const Case cases[] = {
        {"ready", 0, true, true},
        {"dead", CAbility::kActorDead, true, false},
        {"disabled", CAbility::kActorDisabled, true, false},
        {"no current state", 0, false, false},
    };
    for (const Case& c : cases) {
        CActor* hero = mWorld.addActor();
        CAbility* ability = nullptr;
        // The two ways of making the ability are the point of the last row: addAbility yields one
        // with a current state, while a bare component has none and must be refused even on a
        // healthy hero.
        if (c.ready) {
            ability = mWorld.addAbility(hero, hashFnv1a("Ability"));
        } else {
            ability = Kiv::Gameplay::componentAs<CAbility>(Kiv::Gameplay::createComponent(hero, CAbility::sTypeIndex));
        }
        ASSERT_NE(ability, nullptr) << c.name;
        // The flags are put on the hero and not on the ability, so the check has to look from the
        // ability to its actor. For rows with 0 the call names no flag.
        Kiv::Gameplay::changeWorldFlags(hero, c.actorFlags, true);
        Kiv::Gameplay::TimelineContext context;
        context.init(ability, 0.0f);
        EXPECT_EQ(AbilityUse::isStageValueOne(context), c.expected) << c.name;
    }
}

// ------------------------------------------------------------ own player

TEST(ContentPredicatesOwnPlayer, SelectedIsOwnPlayerByAuthority)
{
    // The values index the first[] array further down, so both have to keep the same order: none,
    // slot actor, local actor, stranger, stale.
    enum First { kNone, kSlotActor, kLocalActor, kStranger, kStale };
    struct Case {
        const char* name;
        bool session;
        bool authority;
        bool localActor;
        First first;
        bool expected;
    };
    // Authority decides what counts as own. A client accepts an actor that sits in a session slot
    // and refuses the local actor outside the slots; a host does the reverse, and no session
    // behaves like a host even with authority off. A stale first entry is refused on a client, and
    // on a host while there is a local actor. With no local actor either, the host's answer is
    // true, whereas an empty selection stays false.
    const Case cases[] = {
        {"client, empty selection", true, false, true, kNone, false},
        {"client, a slot's actor", true, false, true, kSlotActor, true},
        {"client, the local actor outside the slots", true, false, true, kLocalActor, false},
        {"client, a stale first entry", true, false, true, kStale, false},
        {"host, empty selection", true, true, true, kNone, false},
        {"host, local slot 0", true, true, true, kLocalActor, true},
        {"host, a slot's actor that is not local", true, true, true, kSlotActor, false},
        {"no session, local slot 0", false, false, true, kLocalActor, true},
        {"host, stale first entry, a local actor", true, true, true, kStale, false},
        {"host, stale first entry, no local actor", true, true, false, kStale, true},
        {"host, a stranger", true, true, true, kStranger, false},
    };
    for (const Case& c : cases) {
        // Made anew for every row, because the row decides whether the world gets a session and
        // whether it has authority.
        ContentWorld world;
        ASSERT_TRUE(world.ready());
        if (c.session)
            world.addSession();
        world.mbAuthority = c.authority;
        CActor* slotActor = world.addActor();
        CActor* local = world.addActor();
        CActor* stranger = world.addActor();
        CActor* stale = world.addActor();
        // Slot 2 holds an actor that is not the local one, and the local actor is put in no
        // session slot. That keeps the two notions of own apart, so each row can satisfy only one
        // of them.
        SessionGlobals::instance().setSlot(2, slotActor, "remote");
        if (c.localActor)
            Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(local, 0, 255);
        LevelLogicRunContext run;
        CActor* first[] = {nullptr, slotActor, local, stranger, stale};
        // For kNone the array holds null and nothing is added, which leaves the selection truly
        // empty and not filled with a null entry.
        if (first[c.first])
            run.mSelection.add(first[c.first]);
        // Must come after the selection is filled: the entry has to be there and then lose its
        // actor. In rows that select someone else this has no bearing on the first entry.
        stale->resetSerial();
        EXPECT_EQ(SessionHelpers::selectedIsOwnPlayer(run), c.expected) << c.name;
    }
}

// ------------------------------------------------------------ actor filters

TEST_F(ContentPredicatesTest, FilterSetUpsConfigureTheirQuery)
{
    using Q = ActorQuery;
    // Position and team are chosen to show up in the results: x is 3 and z is 4, so an unset
    // centre would be noticed, and team 2 differs from both team values the table expects.
    CActor* bearer = mWorld.addActor(0, {3.0f, 0.0f, 4.0f}, 2);
    Kiv::Gameplay::CBuff* buff = mWorld.grant(bearer, "Buff_Probe");
    ASSERT_NE(buff, nullptr);
    EvalContext inBuff = contextOf(buff);
    // The options shared by the flagged set-ups. The first three also drop kExcludeStateFlag11,
    // while flaggedTeamedKeepOption10 leaves it in, and that one bit is the whole difference
    // between them.
    const uint64_t flagged = (Q::kInitialOptions | Q::kExcludeTeamZero | Q::kRequireStateFlag0 |
                              Q::kIncludeStateFlag14) &
                             ~Q::kRequireStateFlag5;
    struct Case {
        const char* name;
        void (*setUp)(Kiv::Gameplay::BlockContextRef, ActorQuery&);
        uint64_t options;
        CActor* reference;
        float radiusScale;
        uint8_t team;
        std::vector<uint32_t> requiredBuffs;
    };
    // The set-ups name teams in two ways. Those at the bearer keep 255 in the query and hand over
    // the bearer as reference actor, while the last two write team 1 and no reference, although
    // the bearer is on team 2. The standard-spawns row adds a required buff together with the two
    // options that go with it.
    const Case cases[] = {
        {"flagged", &ActorFilters::flaggedTeamed, flagged & ~Q::kExcludeStateFlag11, nullptr, 1.0f, 255, {}},
        {"flagged 2", &ActorFilters::flaggedTeamed2, flagged & ~Q::kExcludeStateFlag11, nullptr, 1.0f, 255, {}},
        {"flagged 3", &ActorFilters::flaggedTeamed3, flagged & ~Q::kExcludeStateFlag11, nullptr, 1.0f, 255, {}},
        {"flagged, dead refused", &ActorFilters::flaggedTeamedKeepOption10, flagged, nullptr, 1.0f, 255, {}},
        {"other teams at the bearer, narrow", &ActorFilters::otherTeamsAtBearer35,
         Q::kInitialOptions | Q::kOtherTeams | Q::kHasCenter | Q::kUseBodyRadius, bearer, 0.35f, 255, {}},
        {"other teams at the bearer, wide", &ActorFilters::otherTeamsAtBearer65,
         Q::kInitialOptions | Q::kOtherTeams | Q::kHasCenter | Q::kUseBodyRadius, bearer, 0.65f, 255, {}},
        {"other teams", &ActorFilters::otherTeams, Q::kInitialOptions | Q::kOtherTeams, nullptr, 1.0f, 1, {}},
        {"other teams, standard spawns", &ActorFilters::otherTeamsStandardSpawns,
         Q::kInitialOptions | Q::kOtherTeams | Q::kAnyBuff | Q::kHasRequiredBuffs, nullptr, 1.0f, 1,
         {hashFnv1a("Buff_SpawnedActor_Standard")}},
    };
    for (const Case& c : cases) {
        // A new query per row, since the set-ups change the options they find; one left over from
        // the row before would carry its bits along.
        ActorQuery query;
        c.setUp(inBuff, query);
        EXPECT_EQ(query.mOptions, c.options) << c.name;
        EXPECT_EQ(query.mpReferenceActor, c.reference) << c.name;
        EXPECT_FLOAT_EQ(query.mBodyRadiusScale, c.radiusScale) << c.name;
        EXPECT_EQ(query.mTeam, c.team) << c.name;
        // Asserted and not merely expected, because the loop below indexes the query's list by the
        // size of the expected one.
        ASSERT_EQ(query.mRequiredBuffs.count(), c.requiredBuffs.size()) << c.name;
        for (uint32_t i = 0; i < c.requiredBuffs.size(); ++i)
            EXPECT_EQ(query.mRequiredBuffs[i], c.requiredBuffs[i]) << c.name;
        // The centre is compared only in the rows that also expect kHasCenter, which are the ones
        // with a reference actor.
        if (c.reference) {
            EXPECT_FLOAT_EQ(query.mCenter.x, 3.0f) << c.name;
            EXPECT_FLOAT_EQ(query.mCenter.z, 4.0f) << c.name;
        }
        EXPECT_EQ(query.mArchetypeId, 0u) << c.name;
    }
}

TEST_F(ContentPredicatesTest, HostArchetypeFallsBackWhenTheHostIsGone)
{
    const uint64_t options = (ActorQuery::kInitialOptions | ActorQuery::kIncludeStateFlag14) &
                             ~ActorQuery::kExcludeStateFlag11;
    // Never initialised, so the set-up has to find the host through the session and not through
    // its context.
    EvalContext none;
    // Every call fills a new query and checks the options too, so the fallback and the found host
    // may differ in the archetype id and in nothing else tested here.
    auto archetypeFor = [&]() {
        ActorQuery query;
        ActorFilters::hostArchetype(none, query);
        EXPECT_EQ(query.mOptions, options);
        EXPECT_EQ(query.mbExcludeArchetype, 0);
        return query.mArchetypeId;
    };
    EXPECT_EQ(archetypeFor(), 0xbe921b3fu);
    CActor* host = mWorld.addActor(hashFnv1a("*Jexamunde*"));
    mWorld.makeHost(host, "host");
    // The id is now the host's own archetype, no longer the fallback expected before there was a
    // host.
    EXPECT_EQ(archetypeFor(), hashFnv1a("*Jexamunde*"));
    host->resetSerial();
    EXPECT_EQ(archetypeFor(), 0xbe921b3fu);
    // Ties the fallback to its cause: the host was never removed from the session, but its handle
    // no longer leads to an actor.
    EXPECT_EQ(SessionGlobals::instance().hostPlayerHandle().target(), nullptr);
}

// ------------------------------------------------------------ values

TEST_F(ContentPredicatesTest, PositionsAndTints)
{
    // Three different magnitudes and mixed signs, so that a swapped component or a missed sign
    // would show in the comparisons.
    CActor* bearer = mWorld.addActor(0, {1.5f, -2.0f, 3.0f}, 1);
    Kiv::Gameplay::CBuff* buff = mWorld.grant(bearer, "Buff_Probe");
    EvalContext context = contextOf(buff);
    const Vector3 position = Values::bearerPosition(context);
    const Vector3 negated = Values::bearerPositionNegated(context);
    // The context belongs to the buff, and the actor form must still give the position of the
    // actor bearing it.
    const Vector3 own = Values::actorPosition(context);
    EXPECT_EQ((std::vector<float>{position.x, position.y, position.z}), (std::vector<float>{1.5f, -2.0f, 3.0f}));
    EXPECT_EQ((std::vector<float>{negated.x, negated.y, negated.z}), (std::vector<float>{-1.5f, 2.0f, -3.0f}));
    EXPECT_EQ((std::vector<float>{own.x, own.y, own.z}), (std::vector<float>{1.5f, -2.0f, 3.0f}));

    struct Case {
        const char* name;
        uint8_t localTeam;
        uint8_t bearerTeam;
        uint32_t tint;
    };
    // The local tint needs equal teams and a team other than 255: 1 and 1 give 0xFFFF3226, 1 and 2
    // give 0xFF0000FF, and so do 255 and 255 although they are equal.
    const Case cases[] = {
        {"on the local team", 1, 1, 0xFFFF3226},
        {"another team", 1, 2, 0xFF0000FF},
        {"local team 255", 255, 255, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        // Drops the team left by the row before. The row then sets a team for slot 0 but no local
        // actor, so the tint has to work from the team alone.
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        Kiv::Gameplay::ActorHelpers::setLocalPlayerTeam(0, c.localTeam);
        // Written to the actor after the context was made, so the tint must read the team when it
        // is called.
        bearer->mTeam = c.bearerTeam;
        EXPECT_EQ(Values::teamTint(context).mBits, c.tint) << c.name;
    }
    EXPECT_EQ(Values::neutralTint(context).mBits, 0xFF808080u);
    Kiv::Gameplay::setServer(true);
    EXPECT_EQ(Values::isServer(context).asInt(), 1);
    Kiv::Gameplay::setServer(false);
    EXPECT_EQ(Values::isServer(context).asInt(), 0);
}

TEST_F(ContentPredicatesTest, ShotsCarryTheirOwnersStatsAndTheTargetsVector)
{
    CActor* owner = mWorld.addActor();
    // Five different values, so a stat read from the wrong attribute would show. The 7.0 of the
    // chain end is not among those expected on the shot; it serves the vector check further down.
    ASSERT_NE(Kiv::Testing::giveAttributes(owner, {{kAttributeAttackPrimary, 2.5f},
                                                   {kAttributeAttackChainEnd, 7.0f},
                                                   {kAttributeAttackSpecial, 3.5f},
                                                   {kAttributeAreaPrimary, 4.5f},
                                                   {kAttributeAreaSpecial, 5.5f}}),
              nullptr);
    CActor* target = mWorld.addActor();
    auto* shot = Kiv::Gameplay::componentAs<Kiv::Gameplay::CShot>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    Kiv::Gameplay::ShotContext context;
    context.init(shot, 0.0f);

    // Without an owner the stats read 0; without a target the vector is zero.
    EXPECT_EQ(Values::shotOwnerStat(context).asFloat(), 0.0f);
    const Vector3 nothing = Values::shotTargetVector(context);
    EXPECT_EQ((std::vector<float>{nothing.x, nothing.y, nothing.z}), (std::vector<float>{0.0f, 0.0f, 0.0f}));

    shot->mOwner.set(owner);
    shot->setTarget(target, 0);
    // The owner has to be set first, since this is where its stats are taken over into the shot's
    // own variables.
    ShotSetup::copyOwnerStats(shot);
    const uint32_t keys[] = {Values::kShotOwnerStat24, Values::kShotOwnerStat26, Values::kShotOwnerStat28,
                             Values::kShotOwnerStat29};
    // Matches keys[] by position: 2.5 and 3.5 are the primary and special attack, 4.5 and 5.5 the
    // primary and special area.
    const float expected[] = {2.5f, 3.5f, 4.5f, 5.5f};
    for (uint32_t i = 0; i < 4; ++i) {
        // Looked up with false, so a variable that was not copied comes back as null and is caught
        // by the assertion, where creating it would hide the gap.
        const void* slot = shot->mVariables.find(keys[i], false);
        ASSERT_NE(slot, nullptr) << i;
        float value = 0.0f;
        std::memcpy(&value, slot, sizeof value);
        EXPECT_EQ(value, expected[i]) << i;
    }
    // The same call gave 0 before the copy and now gives the primary attack, the value stored
    // under kShotOwnerStat24.
    EXPECT_EQ(Values::shotOwnerStat(context).asFloat(), 2.5f);

    // The chain-end attack's value with the game's limits of it.
    EvalContext ownerContext = contextOf(owner);
    // x carries the attribute's value, y its lower and z its upper limit, hence 7, 0 and 100000.
    const Vector3 a25 = Values::actorAttributeVector25(ownerContext);
    EXPECT_EQ((std::vector<float>{a25.x, a25.y, a25.z}), (std::vector<float>{7.0f, 0.0f, 100000.0f}));

    // The target's memory is made on the way; the variable is still missing.
    EXPECT_EQ(Values::shotTargetVector(context).x, 0.0f);
    // Relies on the call just before, which had to come first. Nothing else in this test asks for
    // the target's memory up to here.
    Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::findScriptMemory(target);
    ASSERT_NE(memory, nullptr);
    const float stored[3] = {1.0f, 2.0f, 3.0f};
    // Here the lookup passes true so that the missing variable is made. The three floats are then
    // copied in as raw bytes, in the order x, y, z in which the vector is read back.
    std::memcpy(memory->find(Values::kTargetMemoryVector, true), stored, sizeof stored);
    const Vector3 vector = Values::shotTargetVector(context);
    EXPECT_EQ((std::vector<float>{vector.x, vector.y, vector.z}), (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

} // namespace
