// The abilities every hero shares: the room-transition animation's rules,
// the exit locators from the level's variables, the dialogue place's
// suffixes, and the timelines in a host world (the cries of the carrier
// only, the waits, the locks and the sounds of the transition).
#include "Common/Behaviors/HeroSharedAbilities.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PropFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::LifeCycleWorld;
namespace H = HeroSharedAbilities;

// The table calls the overload that takes a filled state, so no level or world is needed and each
// row stands for one set of inputs. Rows that differ in one field show which rule comes first:
// chapter 1 room 10 gives kTransitionT1 with type 0 but kTransitionT3 with type 2, so there the
// type is decided before the room.
TEST(RoomTransitionAnimation, FirstMatchingRuleWins)
{
    struct Case {
        int32_t chapter;
        int32_t room;
        int32_t type;
        bool leavingBreakRoom;
        bool hub;
        uint32_t expected;
    };
    // The rows near a rule's edge matter most. In chapter 1, room -1 gives kTransitionT3 and -2
    // gives kTransitionT4, so negative rooms are not one group. In chapter 7 both the type and the
    // break-room flag are set and still lose to kTransitionT1, while chapter 0 answers
    // kTransitionT2 to either of them.
    const Case cases[] = {
        {1, 10, 0, false, false, H::kTransitionT1}, {1, 9, 0, false, false, H::kTransitionT3},
        {1, 5, 0, false, false, H::kTransitionT4},  {1, 20, 0, false, false, H::kTransitionT4},
        {1, -1, 0, false, false, H::kTransitionT3}, {1, -2, 0, false, false, H::kTransitionT4},
        {1, 14, 0, false, false, H::kTransitionT1}, {1, 10, 2, false, false, H::kTransitionT3},
        {1, 10, 1, false, false, H::kTransitionT2}, {1, 10, 3, false, false, H::kTransitionT2},
        {5, 8, 0, false, false, H::kTransitionT3},  {5, 13, 0, false, false, H::kTransitionT3},
        {5, 6, 0, false, false, H::kTransitionT1},  {5, 12, 0, false, false, H::kTransitionT1},
        {5, 9, 0, false, false, H::kTransitionT1},  {5, 8, 2, false, false, H::kTransitionT2},
        {0, 3, 0, true, false, H::kTransitionT2},   {0, 3, 0, false, false, H::kTransitionT1},
        {0, 3, 1, false, false, H::kTransitionT2},  {7, 3, 1, true, false, H::kTransitionT1},
        {6, 3, 0, false, true, H::kTransitionT2},   {6, 3, 0, false, false, H::kTransitionT1},
        {-1, -1, 0, false, true, H::kTransitionT2}, {2, 3, 2, false, false, H::kTransitionT3},
        {2, 3, 0, false, false, H::kTransitionT1},  {3, 3, 2, false, false, H::kTransitionT1},
        {4, 3, 0, true, false, H::kTransitionT2},
    };
    for (const Case& c : cases) {
        H::TransitionState state;
        state.mChapter = c.chapter;
        state.mRoom = c.room;
        state.mAnimType = c.type;
        state.mbLeavingBreakRoom = c.leavingBreakRoom;
        state.mbHubMode = c.hub;
        EXPECT_EQ(H::roomTransitionAnimation(state), c.expected)
            << "chapter " << c.chapter << " room " << c.room << " type " << c.type << " lbr " << c.leavingBreakRoom;
    }
}

// The world spawns its hero from this description, and the tests play abilities by these exact
// names. An ability that a new test plays belongs in the list.
Kiv::Testing::TestActor hero()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Hero";
    for (const char* name :
         {"Vonnel_RoomTransition_End", "Vonnel_RoomTransition_Jexamunde", "Vonnel_RoomTransition_Zevrakin",
          "Vonnel_RoomTransition_Yuskavarin", "Vonnel_RoomTransition_Praxton", "Vonnel_RoomTransition_UlveyDorsk",
          "Vonnel_RoomTransition_Kettlejaw", "Vonnel_CinematicLeap", "Vonnel_CinematicLeap_NoAnim", "Vonnel_Stun",
          "Vonnel_BlockerEjection", "Vonnel_Hit_Reaction", "Vonnels_RunToCinematicLocation",
          "Vonnels_RunToNextArenaStage"}) {
        Kiv::Testing::TestAbility entry(name);
        // No test here plays more than three abilities, so 100 charges keep charge use out of the
        // results.
        entry.maxCharges = 100.0f;
        entry.usableWhileDisabled = true;
        actor.abilities.push_back(entry);
    }
    return actor;
}

// Returns a value so that the call can initialise a fixture member and thereby run before the
// world is constructed.
bool linkContent()
{
    H::linkDefinitions();
    return true;
}

// GoogleTest builds a new fixture for each test, so the world, level and hero start fresh. The
// list behind Testing::shown() is not a member and has to be cleared by hand.
class SharedAbilities : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use mpLevel
        // and mpHero without checking them again.
        ASSERT_TRUE(mWorld.ready());
        mpLevel = Kiv::Testing::addSessionLevel();
        ASSERT_NE(mpLevel, nullptr);
        mpHero = mWorld.spawn("Hero", {0.0f, 0.0f, 0.0f}, 1);
        ASSERT_NE(mpHero, nullptr);
        // Drops whatever the spawn or an earlier test left in the list, so that the exact counts
        // below start from zero.
        Testing::shown().clear();
    }
    // Keeps the order in which the sounds were shown and mixes both kinds. Comparing the whole
    // vector therefore also catches an extra, missing or swapped sound.
    std::vector<std::string> sounds() const
    {
        std::vector<std::string> out;
        for (const Testing::Shown& s : Testing::shown())
            if (s.mKind == "AB_Sound3D" || s.mKind == "AB_Sound2D")
                out.push_back(s.mDetail);
        return out;
    }
    // Answers false for a hero without an ability set as well, so a false result alone does not
    // prove that a lock was released.
    bool abilitiesLocked() const
    {
        Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(mpHero);
        return set && set->isBlocked();
    }
    void set(uint32_t key, int32_t value) { Kiv::Testing::setLevelInt(mpLevel, key, value); }

    // Members are initialised in declaration order: this one has to stay above mWorld, or the
    // world would be built before the definitions are linked.
    bool mLinked = linkContent();
    LifeCycleWorld mWorld{{hero()},
                          {"Buff_Rogue_Portal_Logic_ReadyToMove_Marker", "Buff_RoguePortal_ExitingBreakRoom",
                           "Buff_RoguePortal_TookGauntletPortal", "Buff_RoguePortal_TookShimmeringPortal",
                           "Buff_BlockerEjection_Marker"}};
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
    CActor* mpHero = nullptr;
};

// Covers the functions that read the level instead of a passed state. The variables build up
// through the test, so the order of the set calls is part of each expectation.
TEST_F(SharedAbilities, TheLevelVariablesChooseTheAnimationAndTheExit)
{
    EXPECT_EQ(H::exitLocator(4), H::kNoExitLocator) << "absent";
    set(kScriptVar_Transitions_CurrentRoom_NamedExitStart4, 0x1234);
    set(kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4, 0x5678);
    // The hard end is stored already, but without the hard-portal variable the start locator is
    // the answer.
    EXPECT_EQ(H::exitLocator(4), 0x1234u);
    set(kScriptVar_Transitions_IsHardPortal, 0);
    EXPECT_EQ(H::exitLocator(4), 0x1234u);
    set(kScriptVar_Transitions_IsHardPortal, 7);
    // The flag is tested with 7, so a value other than 1 must count as set too.
    EXPECT_EQ(H::exitLocator(4), 0x5678u);
    // The hard-portal flag is still on here, and exit 1 has no locator stored under either key.
    EXPECT_EQ(H::exitLocator(1), H::kNoExitLocator);
    EXPECT_EQ(H::exitLocator(0), H::kNoExitLocator);
    // Slot 4 is shared by three heroes, while the other three have a slot each. An ability that is
    // no hero's transition gets slot 0, which has no locator.
    for (const char* name : {"Vonnel_RoomTransition_Praxton", "Vonnel_RoomTransition_UlveyDorsk",
                             "Vonnel_RoomTransition_Kettlejaw"})
        EXPECT_EQ(H::exitSlotOf(name), 4u) << name;
    EXPECT_EQ(H::exitSlotOf("Vonnel_RoomTransition_Jexamunde"), 1u);
    EXPECT_EQ(H::exitSlotOf("Vonnel_RoomTransition_Zevrakin"), 2u);
    EXPECT_EQ(H::exitSlotOf("Vonnel_RoomTransition_Yuskavarin"), 3u);
    EXPECT_EQ(H::exitSlotOf("Vonnel_Stun"), 0u);

    set(RogueVar_CurrentChapter, 1);
    set(kRogueVar_RoomId, 10);
    // Same inputs as the first row of the table test, now taken from the level variables.
    EXPECT_EQ(H::roomTransitionAnimation(), H::kTransitionT1);
    set(kRogueVar_RoomId, 9);
    EXPECT_EQ(H::roomTransitionAnimation(), H::kTransitionT3);
    set(RogueVar_CurrentChapter, 0);
    set(kScriptVar_Transitions_LeavingBreakRoom, 1);
    // The room is still 9 from the step before; in chapter 0 the break-room flag decides.
    EXPECT_EQ(H::roomTransitionAnimation(), H::kTransitionT2);
}

TEST_F(SharedAbilities, TheDialoguePlaceFollowsTheHerosDefinition)
{
    using HeroPredicates::Hero;
    // Two heroes share the suffix _D, so the suffix cannot be turned back into a hero.
    const struct {
        Hero hero;
        const char* suffix;
    } cases[] = {{Hero::kZevrakin, "_A"},   {Hero::kPraxton, "_B"},    {Hero::kJexamunde, "_C"},
                 {Hero::kYuskavarin, "_D"}, {Hero::kUlveyDorsk, "_D"}, {Hero::kKettlejaw, "_E"}};
    // Every hero is built by the player archetype; the definition says who.
    mpHero->mArchetypeId = 0x9909524d;
    // Each hero has two definition ids, and both must lead to the same suffix.
    for (const auto& c : cases) {
        mpHero->mDefinitionId = HeroPredicates::symbolsOf(c.hero).mPrimary;
        EXPECT_STREQ(H::dialogueSuffix(mpHero), c.suffix);
        mpHero->mDefinitionId = HeroPredicates::symbolsOf(c.hero).mAlternative;
        EXPECT_STREQ(H::dialogueSuffix(mpHero), c.suffix);
    }
    // An id that belongs to no hero and a null actor are both accepted input.
    mpHero->mDefinitionId = 0x1;
    EXPECT_STREQ(H::dialogueSuffix(mpHero), "");
    EXPECT_STREQ(H::dialogueSuffix(nullptr), "");
}

// The lifetime buff on the hero picks the cry. The mesh shake belongs to the reaction itself, and
// neither ability locks the hero.
TEST_F(SharedAbilities, CriesAreTheCarriersOnly)
{
    ASSERT_NE(LifeCycleWorld::apply(mpHero, "Buff_Praxton_LifetimeBuff"), nullptr);
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Vonnel_Hit_Reaction"));
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_ShakeMesh").size(), 1u);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"event:/Combat/VONNELS/PRAX/Exertion_Prax_DamageTaken"}));
    EXPECT_FALSE(abilitiesLocked());

    Testing::shown().clear();
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Vonnel_Stun"));
    mWorld.frame();
    EXPECT_EQ(sounds(), (std::vector<std::string>{"event:/Combat/VONNELS/PRAX/Exertion_Prax_Stunned"}));
    EXPECT_FALSE(abilitiesLocked()) << "the stun takes no lock";

    // No lifetime buff: no cry.
    LifeCycleWorld::buffOf(mpHero, "Buff_Praxton_LifetimeBuff")->cancel();
    // The frame lets the cancel take effect. Clearing after it keeps anything shown in that frame
    // out of the last check.
    mWorld.frame();
    Testing::shown().clear();
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Vonnel_Hit_Reaction"));
    mWorld.frame();
    EXPECT_TRUE(sounds().empty());
}

// The two checks bracket the release: after one frame and 0.7 s the locks hold, and another 0.2 s
// takes the time past 0.8 s.
TEST_F(SharedAbilities, LeapsHoldTheirLocksForEightTenths)
{
    ASSERT_NE(LifeCycleWorld::apply(mpHero, "Buff_Zevrakin_LifetimeBuff"), nullptr);
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Vonnel_CinematicLeap"));
    mWorld.frame();
    EXPECT_TRUE(abilitiesLocked());
    // The carrier's cry comes first, then the leap's own sound.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"event:/Combat/VONNELS/ZEV/Exertion_Zev_Dash",
                                                  "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Foley_Leap"}));
    mWorld.run(0.7f);
    EXPECT_TRUE(abilitiesLocked());
    mWorld.run(0.2f);
    EXPECT_FALSE(abilitiesLocked());

    Testing::shown().clear();
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Vonnel_CinematicLeap_NoAnim"));
    mWorld.run(1.0f);
    // The Zevrakin buff is still on the hero, so the silence comes from this variant of the leap
    // and not from a missing carrier.
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation", "ffde31aa").size(), 1u);
    EXPECT_FALSE(abilitiesLocked());
}

// One frame is less than the tenth of a second, so the lock is already held while the animation
// has not begun. After 0.15 s more it has played once and the lock is gone.
TEST_F(SharedAbilities, ArrivalWaitsATenthThenPlaysItsAnimation)
{
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Vonnel_RoomTransition_End"));
    mWorld.frame();
    EXPECT_TRUE(abilitiesLocked());
    EXPECT_TRUE(LifeCycleWorld::shownOf("AB_PlayAnimation", "d650a8e2").empty());
    mWorld.run(0.15f);
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation", "d650a8e2").size(), 1u);
    EXPECT_FALSE(abilitiesLocked());
}

TEST_F(SharedAbilities, TheTransitionWaitsForTheMarkerAndPlaysThePortalSound)
{
    set(RogueVar_CurrentChapter, 1);
    set(kRogueVar_RoomId, 9);
    // Not yet ready: the run waits (no locator: the move makes nothing).
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Vonnel_RoomTransition_Zevrakin"));
    // A whole second without the marker shows that the wait does not time out.
    mWorld.run(1.0f);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(abilitiesLocked());
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation").size(), 1u) << "the run only";
    ASSERT_NE(LifeCycleWorld::apply(mpHero, "Buff_Rogue_Portal_Logic_ReadyToMove_Marker"), nullptr);
    mWorld.run(0.1f);
    // The list was not cleared since the start, so the count of 2 includes the run.
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation").size(), 2u) << "the transition's animation";
    EXPECT_EQ(sounds(), (std::vector<std::string>{"event:/PC/Character_Room_Transition"}));
    mWorld.run(0.6f);
    EXPECT_FALSE(abilitiesLocked());

    // Already ready and through a portal: no run, the portal's sound.
    Testing::shown().clear();
    // The ready marker from the first half is still on the hero, which is why this second
    // transition does not wait.
    ASSERT_NE(LifeCycleWorld::apply(mpHero, "Buff_RoguePortal_TookShimmeringPortal"), nullptr);
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Vonnel_RoomTransition_Kettlejaw"));
    mWorld.frame();
    EXPECT_TRUE(LifeCycleWorld::shownOf("AB_PlayAnimation", "2acd4eca").empty());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"event:/PC/Character_Portal_Enter"}));
    // After 0.35 s the lock still holds, and it is gone by 0.55 s, each plus the first frame.
    mWorld.run(0.35f);
    EXPECT_TRUE(abilitiesLocked());
    mWorld.run(0.2f);
    EXPECT_FALSE(abilitiesLocked());
}

// The marker buff is registered with the world but not applied here, which selects the short path.
// Its half second lies between the checks at 0.3 s and 0.6 s.
TEST_F(SharedAbilities, EjectionWithoutItsMarkerShakesWaitsHalfASecondAndUnlocks)
{
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Vonnel_BlockerEjection"));
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_ShakeMesh").size(), 1u);
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation", "0acd5152").size(), 1u);
    mWorld.run(0.3f);
    EXPECT_TRUE(abilitiesLocked());
    mWorld.run(0.3f);
    EXPECT_FALSE(abilitiesLocked());
}

// Three seconds pass without a release, so cancelling has to give the locks back; otherwise the
// hero would stay locked after the dialogue.
TEST_F(SharedAbilities, TheDialogueRunHoldsItsLocksUntilCancelled)
{
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Vonnels_RunToCinematicLocation"));
    mWorld.run(3.0f);
    EXPECT_TRUE(abilitiesLocked());
    Kiv::Gameplay::CAbility* run = LifeCycleWorld::ability(mpHero, "Vonnels_RunToCinematicLocation");
    ASSERT_NE(run, nullptr);
    run->cancel();
    mWorld.frame();
    EXPECT_FALSE(abilitiesLocked());
}

} // namespace
} // namespace Kiv::Solvane
