// A run details record gathered from a player's actor: the hero, the
// powers with their slots and levels, the reward-buff and portal
// modifiers, the currencies, the run time (the minutes go on past the
// hour; a paused time above the run time shows 0) and the local player's
// health.
#include "Client/Views/RunDetails/RunDetailsDescriptionState.h"
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Client/Views/RunDetails/RunDetailsPlayer.h"
#include "Client/Views/RunDetails/RunDetailsViewRules.h"
#include "Common/Helpers/MenuPause.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Scheduler/Callable.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/StoreWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Testing::TestReward;

// Checks the run details screen from its data up to its display rules. Actors built in a
// StoreWorld get buffs, stats and attributes, RunDetailsPlayer turns one actor into a record, and
// RunDetailsMC keeps the records of the players and steps through them and their pages. The last
// tests need no world: they cover the pure view rules and the open and close state of the
// description panel. Design data has to be loaded before an actor is filled, since a buff's reward
// decides whether it counts as a power or a modifier.
std::string narrow(const Kiv::Base::WString& text)
{
    std::string out;
    // One char per wide character, which is right only for ASCII text such as the names used here.
    for (uint32_t i = 0; i < text.length(); ++i)
        out.push_back(char(*text.at(i)));
    return out;
}

// The kind decides how a reward is listed: in these tests 5, 6, 7 and 8 are powers, while 2 and 3
// are not. The tags become the granted tags from which a power's slot is read.
TestReward power(const char* symbol, const char* buff, int32_t kind, std::vector<int32_t> tags = {})
{
    TestReward reward{symbol, buff};
    reward.kind = kind;
    reward.granted = std::move(tags);
    return reward;
}

class RunDetailsPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // Portal names are text keys, so the modifier test can only see "Mice" if this text is
        // loaded.
        ASSERT_TRUE(mWorld.loadTexts({{"TITLE_PORTAL_2", "Mice"}}));
    }
    // A buff of the reward, tagged as the screen's reward buffs are.
    Kiv::Gameplay::CBuff* give(Kiv::Gameplay::CActor* hero, const char* buff, const char* reward, int32_t stacks,
                               uint64_t tags = RunDetailsPlayer::kRewardBuffTag)
    {
        Kiv::Gameplay::CBuff* given = mWorld.giveReward(hero, buff, reward, stacks);
        if (given && tags)
            Kiv::Gameplay::Component::setFlags(given, tags, true);
        return given;
    }
    // Callers write through the result without a check, so pass only actors made by addHero.
    static CPlayerInfo* infoOf(Kiv::Gameplay::CActor* hero) { return Kiv::Gameplay::findChild<CPlayerInfo>(hero); }

    Testing::StoreWorld mWorld;
};

TEST_F(RunDetailsPlayerTest, PowersTakeTheirSlotsAndLevels)
{
    // Slot_A and Slot_B both claim slot 3 through tag 67. Plain carries 65 and 66 and ends up in
    // the list without a slot, although 62 with 65 gives slot 2 in the level table test.
    ASSERT_TRUE(mWorld.loadDesign({}, {}, {},
                                  {power("*Slot_A*", "Buff_Power_SlotA", 5, {63, 67}),
                                   power("*Slot_B*", "Buff_Power_SlotB", 6, {67}),
                                   power("*Plain*", "Buff_Power_Plain", 7, {65, 66}),
                                   power("*Single*", "Buff_Power_Single", 5),
                                   power("*Hero*", "Buff_BroPower_Zevrakin_002", 8),
                                   power("*HeroOther*", "Buff_BroPower_Praxton_001", 8),
                                   power("*Scrap*", "Buff_Scrap", 3)}));
    Kiv::Gameplay::CActor* hero = mWorld.addHero(0);
    ASSERT_NE(hero, nullptr);
    // The order of these calls matters: SlotB is given before SlotA, so SlotA is newer, is met
    // first and wins the slot.
    ASSERT_NE(give(hero, "Buff_Power_SlotB", "*Slot_B*", 4), nullptr);
    ASSERT_NE(give(hero, "Buff_Power_SlotA", "*Slot_A*", 2), nullptr);
    ASSERT_NE(give(hero, "Buff_Power_Plain", "*Plain*", 4), nullptr);
    ASSERT_NE(give(hero, "Buff_Power_Single", "*Single*", 1), nullptr);
    ASSERT_NE(give(hero, "Buff_BroPower_Zevrakin_002", "*Hero*", 1), nullptr);
    ASSERT_NE(give(hero, "Buff_BroPower_Praxton_001", "*HeroOther*", 1), nullptr);
    ASSERT_NE(give(hero, "Buff_Scrap", "*Scrap*", 1), nullptr);
    // The upgrade's symbol is the hero power's with PermaUpgrade_ put after Buff_. Its 3 stacks
    // become the level of Zevrakin_002, whose own buff has a single stack.
    ASSERT_NE(give(hero, "Buff_PermaUpgrade_BroPower_Zevrakin_002", "*None*", 3, 0), nullptr);

    RunDetailsPlayer record;
    // The second actor is the one the screen is opened for; passing the same actor marks the
    // record as selected.
    record.fill(hero, hero);
    // The buff set's children come newest first. Tags 63 then 67: slot 3;
    // the power met second for slot 3 goes nowhere.
    ASSERT_EQ(record.mPowerSlots.size(), 1u);
    ASSERT_EQ(record.mPowerSlots.count(3), 1u);
    EXPECT_EQ(record.mPowerSlots.at(3).mSymbol, Kiv::Base::String("Buff_Power_SlotA"));
    EXPECT_EQ(record.mPowerSlots.at(3).mLevel, 2u);
    std::vector<std::string> listed;
    for (const RunDetailsPowerEntry& entry : record.mPowers)
        listed.push_back(std::string(entry.mSymbol.c_str()) + " " + std::to_string(entry.mLevel));
    // In child order; kind 3 is no power; one stack shows level 1; a hero
    // power shows its upgrade's stacks, 1 without the upgrade.
    const std::vector<std::string> expected = {"Buff_BroPower_Praxton_001 1", "Buff_BroPower_Zevrakin_002 3",
                                               "Buff_Power_Single 1", "Buff_Power_Plain 4"};
    EXPECT_EQ(listed, expected);
    // Set because both arguments of fill were this hero; the modifier test passes null there and
    // expects 0.
    EXPECT_EQ(record.mbSelectedAtOpen, 1);
}

// The level is the buff's stack count with 1 as the floor, except for kind 8, where the stacks of
// the upgrade buff count.
TEST_F(RunDetailsPlayerTest, PowerLevelTable)
{
    ASSERT_TRUE(mWorld.loadDesign({}, {}, {}, {}));
    Kiv::Gameplay::CActor* hero = mWorld.addHero(0);
    ASSERT_NE(hero, nullptr);
    // Both buffs are untagged, as powerLevel looks a buff up by its symbol and needs no reward
    // tag.
    ASSERT_NE(give(hero, "Buff_A", "*None*", 0, 0), nullptr);
    ASSERT_NE(give(hero, "Buff_B", "*None*", 5, 0), nullptr);
    struct Case {
        Kiv::Gameplay::CActor* actor;
        int32_t kind;
        const char* symbol;
        uint32_t level;
    } const cases[] = {
        {nullptr, 5, "Buff_B", 1},                       // no actor
        {hero, 5, "Buff_A", 1},                          // no stack
        {hero, 7, "Buff_B", 5},
        {hero, 8, "Buff_B", 1},                          // not a hero power
        {hero, 8, "Buff_BroPower_Kettlejaw_001", 1},     // no upgrade held
        {hero, 5, "Buff_Missing", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " kind " + std::to_string(c.kind));
        EXPECT_EQ(RunDetailsPlayer::powerLevel(c.actor, c.kind, c.symbol), c.level);
    }
    // Only the front of the symbol changes; the hero name and the number behind it stay as they
    // are.
    EXPECT_EQ(RunDetailsPlayer::heroPowerUpgrade("Buff_BroPower_UlveyDorsk_002"),
              Kiv::Base::hashFnv1a("Buff_PermaUpgrade_BroPower_UlveyDorsk_002"));
    // Tag 64 gives slot 1, tag 65 slot 2 and tag 67 slot 3, while 62 adds nothing and 66 alone
    // yields kNoSlot.
    EXPECT_EQ(RunDetailsPlayer::slotOfTags({64}), 1u);
    EXPECT_EQ(RunDetailsPlayer::slotOfTags({62, 65}), 2u);
    EXPECT_EQ(RunDetailsPlayer::slotOfTags({66}), RunDetailsPowerEntry::kNoSlot);
}

// An unknown definition falls back to index 0, the same as Yuskavarin, so a result of 0 does not
// prove that the hero was recognised.
TEST_F(RunDetailsPlayerTest, HeroIndexOfTheActorDefinition)
{
    struct Case {
        const char* symbol;
        uint32_t index;
    } const cases[] = {{"*Yuskavarin*", 0}, {"*Zevrakin*", 1},       {"*Praxton*", 2},       {"*Jexamunde*", 3},
                       {"*UlveyDorsk_Hero*", 4}, {"*Kettlejaw_Hero*", 5}, {"*Somebody*", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(RunDetailsPlayer::heroIndexOf(Kiv::Base::hashFnv1a(c.symbol)), c.index);
    }
}

// Modifiers come from two sources: reward buffs that also carry the name tag, and ModifierInfo
// records whose level variable equals 1. The buffs are listed before the portals.
TEST_F(RunDetailsPlayerTest, ModifiersFromRewardBuffsAndPortalsWhoseVariableIsOne)
{
    ASSERT_TRUE(mWorld.loadDesign({}, {}, {}, {power("*Mod*", "Buff_Mod_Sturdy", 2)}));
    // The ModifierInfo records of two portals, with their level variables.
    Kiv::Testing::DesignImage image;
    const char* portals[] = {"*ModifierInfo_Portal_Storms*", "*ModifierInfo_Portal_Mice*"};
    const char* variables[] = {"kPortal_Storms", "kPortal_Mice"};
    for (int i = 0; i < 2; ++i) {
        // record returns the offset of a new zone in the image, and the fields are written
        // relative to it.
        const uint32_t at = image.record(ModifierInfoLayout::kSize);
        // Only TITLE_PORTAL_2 has a loaded text, and it belongs to the portal that is expected in
        // the list.
        image.text(at + ModifierInfoLayout::kName, i == 1 ? "TITLE_PORTAL_2" : "TITLE_PORTAL_1");
        image.text(at + ModifierInfoLayout::kLevelVariable, variables[i]);
        image.text(at + ModifierInfoLayout::kIconAtlas, "Icons");
        image.text(at + ModifierInfoLayout::kIconImage, "Portal");
        image.symbol(at, "ModifierInfo", portals[i]);
    }
    // Load the image once the records are complete, and before fill looks for them.
    ASSERT_TRUE(image.load());
    // The portal variables live on a level, so one has to exist before they are set.
    ASSERT_NE(mWorld.mWorld.addLevel(), nullptr);
    mWorld.mWorld.setLevelInt(Kiv::Base::hashFnv1a("kPortal_Storms"), 2); // not 1: not listed
    mWorld.mWorld.setLevelInt(Kiv::Base::hashFnv1a("kPortal_Mice"), 1);
    Kiv::Gameplay::CActor* hero = mWorld.addHero(0);
    ASSERT_NE(hero, nullptr);
    Kiv::Gameplay::CBuff* sturdy =
        give(hero, "Buff_Mod_Sturdy", "*Mod*", 1, RunDetailsPlayer::kRewardBuffTag | RunDetailsPlayer::kNamedBuffTag);
    ASSERT_NE(sturdy, nullptr);
    const int32_t rounds = 3;
    // Copies the raw bits of the integer into the variable's storage; a conversion to float would
    // not read back as 3.
    std::memcpy(sturdy->mVariables.find(RunDetailsPlayer::kDurationVariable, true), &rounds, sizeof rounds);
    // A reward buff of the same reward without the name tag is no modifier.
    Kiv::Gameplay::CActor* other = mWorld.addHero(0, 0, false);
    ASSERT_NE(give(other, "Buff_Mod_Sturdy", "*Mod*", 1), nullptr);

    RunDetailsPlayer record;
    record.fill(hero, nullptr);
    ASSERT_EQ(record.mModifiers.size(), 2u);
    // The buff's symbol names this modifier, while a portal takes the name of its level variable,
    // as checked below for kPortal_Mice.
    EXPECT_EQ(record.mModifiers[0].mSymbol, Kiv::Base::String("Buff_Mod_Sturdy"));
    EXPECT_EQ(record.mModifiers[0].mDuration, 3u);
    EXPECT_EQ(narrow(record.mModifiers[1].mName), "Mice");
    EXPECT_EQ(record.mModifiers[1].mSymbol, Kiv::Base::String("kPortal_Mice"));
    EXPECT_EQ(record.mModifiers[1].mIcon, Kiv::Base::String("Portal"));
    EXPECT_EQ(record.mbSelectedAtOpen, 0);
    EXPECT_TRUE(record.mPowers.empty()); // kind 2 is no power

    RunDetailsPlayer second;
    second.fill(other, nullptr);
    // Portal variables belong to the level and not to an actor, so this player gets Mice as well;
    // Sturdy is left out for lack of the name tag.
    ASSERT_EQ(second.mModifiers.size(), 1u); // only the portal
}

// Covers how raw float stats become shown integers, and that health is filled in for the local
// player alone.
TEST_F(RunDetailsPlayerTest, CurrenciesTimeAndHealth)
{
    ASSERT_TRUE(mWorld.loadDesign({}, {}, {}, {}));
    // The two numbers are starting balances: 10 shows up as currency 0 and 3 as currency 18.
    Kiv::Gameplay::CActor* hero = mWorld.addHero(10, 3);
    Kiv::Gameplay::CActor* other = mWorld.addHero(5, 0, false);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(other, nullptr);
    CPlayerInfo* info = infoOf(hero);
    info->mRunStats.setValue(StatAttribute::SpentCoins, 0, 14.0f); // 10 - 14
    // Fractions are dropped, so 7.9 shows as 7.
    info->mLifetimeStats.setValue(StatAttribute::DarkCoins, 0, 7.9f);
    info->mLifetimeStats.setValue(StatAttribute::ZevrakinWraps, 0, 2.0f);
    info->mLifetimeStats.setValue(StatAttribute::GauntletMedallion, 0, 6.0f);
    // 3903 = 65 * 60 + 3, hence "65 min 3 s" below.
    info->mMatchEndTime = 3903.0f; // 1 h 5 min 3 s
    Kiv::Gameplay::CAttributeSet* attributes =
        Kiv::Testing::giveAttributes(hero, {{kAttributeHealthMax, 130.0f}, {kAttributeHealth, 99.2f}});
    ASSERT_NE(attributes, nullptr);
    // The remote hero has real health too, which shows that the zeros expected below come from the
    // local player check and not from missing attributes.
    ASSERT_NE(Kiv::Testing::giveAttributes(other, {{kAttributeHealthMax, 130.0f}, {kAttributeHealth, 99.0f}}),
              nullptr);

    RunDetailsPlayer record;
    record.fill(hero, hero);
    EXPECT_EQ(record.mCurrencies[0], -4); // a negative balance stays negative
    EXPECT_EQ(record.mCurrencies[1], 7);
    EXPECT_EQ(record.mCurrencies[10], 2);
    EXPECT_EQ(record.mCurrencies[18], 3);
    EXPECT_EQ(record.mCurrencies[19], 6);
    EXPECT_EQ(record.mTimeText, "65 min 3 s"); // the hour is not dropped
    EXPECT_EQ(record.mbIsLocalPlayer, 1);
    EXPECT_EQ(record.mHealth, 100u);
    EXPECT_EQ(record.mMaxHealth, 130u);

    RunDetailsPlayer remote;
    // The hero that opens the screen is not the filled actor here; whether a record is local
    // depends on the actor it is filled from.
    remote.fill(other, hero);
    EXPECT_EQ(remote.mbIsLocalPlayer, 0);
    EXPECT_EQ(remote.mHealth, 0u);
    EXPECT_EQ(remote.mMaxHealth, 0u);
    EXPECT_EQ(remote.mCurrencies[0], 5);

    // A paused time past the run time, and no time at all (UBSan: no
    // conversion out of range).
    for (float paused : {5000.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(paused);
        info->mExcludedTime = paused;
        record.updateTimeText(hero);
        EXPECT_EQ(record.mTimeText, "0 min 0 s");
    }
    record.updateTimeText(nullptr);
    EXPECT_EQ(record.mTimeText, "0 min 0 s");
    // Without an actor the balance of -4 is reset to 0 and not left over from the last fill.
    record.updateCurrencies(nullptr);
    EXPECT_EQ(record.mCurrencies[0], 0);
}

// The model's update calls read the current record's actor again, so changes to the stats appear
// without a new fillRecord.
TEST_F(RunDetailsPlayerTest, TheModelRecomputesTheCurrentRecordAndForgetsAGoneActor)
{
    ASSERT_TRUE(mWorld.loadDesign({}, {}, {}, {}));
    Kiv::Gameplay::CActor* hero = mWorld.addHero(10);
    ASSERT_NE(hero, nullptr);
    infoOf(hero)->mMatchEndTime = 63.0f;
    RunDetailsMC model;
    model.fillRecord(hero, hero);
    ASSERT_NE(model.currentRecord(), nullptr);
    EXPECT_EQ(model.currentRecord()->mTimeText, "1 min 3 s");
    // 125 = 2 * 60 + 5. The record still holds "1 min 3 s" until updateTimeText runs.
    infoOf(hero)->mMatchEndTime = 125.0f;
    // Overwrites the 10 coins the hero started with, and with nothing spent the balance is 12.
    infoOf(hero)->mRunStats.setValue(StatAttribute::Coins, 0, 12.0f);
    model.updateTimeText();
    model.updateCurrencies();
    EXPECT_EQ(model.currentRecord()->mTimeText, "2 min 5 s");
    EXPECT_EQ(model.currentRecord()->mCurrencies[0], 12);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// Counts the pause, resume and close notifications. One instance serves as the user pointer of the
// bus subscriptions and of the close callback, so it must outlive both.
struct PauseCounts {
    uint32_t mPauses = 0;
    uint32_t mResumes = 0;
    uint32_t mClosed = 0;
};
void onPause(void* self) { ++static_cast<PauseCounts*>(self)->mPauses; }
void onResume(void* self) { ++static_cast<PauseCounts*>(self)->mResumes; }
// The second parameter is needed only to fit the callback's signature.
void onClosed(void* self, void*) { ++static_cast<PauseCounts*>(self)->mClosed; }

// Extends the record fixture with bus subscriptions, so that the tests can see when the model asks
// for a pause or a resume.
class RunDetailsModelTest : public RunDetailsPlayerTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp returns only from that function, so the subscriptions
        // below are still made and TearDown has them to remove.
        RunDetailsPlayerTest::SetUp();
        Kiv::Base::gGameEventBus.subscribe(&mCounts, MenuPause::kOnPauseSimulation, &onPause);
        Kiv::Base::gGameEventBus.subscribe(&mCounts, MenuPause::kOnResumeSimulation, &onResume);
    }
    void TearDown() override
    {
        // The event bus is global and holds the address of mCounts, which dies with the fixture; a
        // subscription left behind would point to freed memory in the next test.
        Kiv::Base::gGameEventBus.unsubscribeAll(&mCounts);
        RunDetailsPlayerTest::TearDown();
    }
    // A player actor with `powers` reward powers, named.
    Kiv::Gameplay::CActor* player(const char* name, uint32_t powers, bool local)
    {
        Kiv::Gameplay::CActor* hero = mWorld.addHero(0, 0, local);
        if (!hero)
            return nullptr;
        // The model gathers its players by this tag, so an actor without it would not appear in
        // players().
        Kiv::Gameplay::Component::setFlags(hero, RunDetailsMC::kPlayerActorTag, true);
        infoOf(hero)->mDisplayName = Kiv::Base::WString(name);
        for (uint32_t i = 0; i < powers; ++i)
            give(hero, "Buff_Power_Plain", "*Plain*", 1);
        return hero;
    }
    static std::vector<RunDetailsModifierEntry> modifiers(uint32_t count)
    {
        // The entries are left at their defaults, as only their number matters for paging.
        return std::vector<RunDetailsModifierEntry>(count);
    }

    PauseCounts mCounts;
};

// The first argument of show asks for the pause and also turns the side panel buttons off. close
// sends a resume in either case.
TEST_F(RunDetailsModelTest, ShowPausesWhenAskedAndCloseAlwaysResumes)
{
    ASSERT_TRUE(mWorld.loadDesign({}, {}, {}, {power("*Plain*", "Buff_Power_Plain", 7)}));
    Kiv::Gameplay::CActor* first = player("First", 1, true);
    Kiv::Gameplay::CActor* second = player("Second", 13, false);
    ASSERT_NE(second, nullptr);
    RunDetailsMC model;
    model.setCloseCallback(Kiv::Composite::Callable::fromFunction(&onClosed, &mCounts));
    // Opens on the second actor, which is not the local player, to show that the given actor
    // decides the first record.
    model.show(true, second);
    EXPECT_EQ(mCounts.mPauses, 1u);
    EXPECT_FALSE(model.sidePanelButtonsActive());
    ASSERT_EQ(model.players().size(), 2u);
    ASSERT_NE(model.currentRecord(), nullptr);
    EXPECT_EQ(model.currentRecord()->mPlayerName, "Second"); // the actor shown first
    model.close();
    EXPECT_EQ(mCounts.mResumes, 1u);
    EXPECT_EQ(mCounts.mClosed, 1u);
    model.show(false, first);
    // Still 1 from the first show, since this one did not ask for a pause.
    EXPECT_EQ(mCounts.mPauses, 1u);
    EXPECT_TRUE(model.sidePanelButtonsActive());
    EXPECT_EQ(model.currentRecord()->mPlayerName, "First");
    model.close();
    // The resume is sent although this show never paused, so listeners have to cope with a resume
    // that has no matching pause.
    EXPECT_EQ(mCounts.mResumes, 2u);
}

// Pages hold 12 powers or 6 modifiers. Steps wrap round at both ends, for pages as for players,
// and a player step returns to the first pages.
TEST_F(RunDetailsModelTest, PagesStepsAndPlayers)
{
    ASSERT_TRUE(mWorld.loadDesign({}, {}, {}, {power("*Plain*", "Buff_Power_Plain", 7)}));
    Kiv::Gameplay::CActor* first = player("First", 1, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(player("Second", 13, false), nullptr);
    RunDetailsMC model;
    model.show(false, first);
    ASSERT_EQ(model.players().size(), 2u);
    EXPECT_EQ(model.currentRecord()->mPlayerName, "First");
    // One power: one page, shown again by a step.
    ASSERT_NE(model.shownPowersPage(), nullptr);
    EXPECT_EQ(model.shownPowersPage()->size(), 1u);
    // With a single page the step wraps to the same one, so the size stays 1.
    model.nextPowersPage();
    EXPECT_EQ(model.shownPowersPage()->size(), 1u);
    // Thirteen powers: 12 and 1; previous from the first shows the second.
    model.nextPlayer();
    EXPECT_EQ(model.currentRecord()->mPlayerName, "Second");
    EXPECT_EQ(model.shownPowersPage()->size(), 12u);
    // Stepping back from page 0 wraps to the last page, which holds the 13th power.
    model.previousPowersPage();
    EXPECT_EQ(model.shownPowersPage()->size(), 1u);
    // With two players either step reaches the other one.
    model.previousPlayer();
    EXPECT_EQ(model.currentRecord()->mPlayerName, "First");
    // First is at the front of the list, so this step wraps round to the last player.
    model.previousPlayer();
    EXPECT_EQ(model.currentRecord()->mPlayerName, "Second");
    // Seven modifiers: 6 and 1; six: one page, the steps do nothing.
    model.currentRecord()->mModifiers = modifiers(7);
    model.refresh();
    EXPECT_EQ(model.shownModifiersPage()->size(), 6u);
    model.previousModifiersPage();
    EXPECT_EQ(model.shownModifiersPage()->size(), 1u);
    // A player step after a page step shows the first pages.
    model.nextPlayer();
    model.nextPlayer();
    EXPECT_EQ(model.currentRecord()->mPlayerName, "Second");
    EXPECT_EQ(model.shownModifiersPage()->size(), 6u);
    EXPECT_EQ(model.shownPowersPage()->size(), 12u);
    model.currentRecord()->mModifiers = modifiers(6);
    model.refresh();
    model.nextModifiersPage();
    EXPECT_EQ(model.shownModifiersPage()->size(), 6u);
    // With exactly six entries there is no second, empty page: the index stays at 0.
    EXPECT_EQ(model.currentRecord()->mCurrentModifierPage, 0);
    // The second player leaves: the first remaining becomes current.
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a(RunDetailsMC::kPlayerLeaveEvent), "Second",
                                     static_cast<const uint64_t*>(nullptr), uint8_t(0));
    ASSERT_EQ(model.players().size(), 1u);
    EXPECT_EQ(model.currentRecord()->mPlayerName, "First");
    // One player is left, so the step wraps to the same record.
    model.nextPlayer();
    EXPECT_EQ(model.currentRecord()->mPlayerName, "First");
}

// With no tagged actor the model has no current record, and each step and the opening of the
// statistics must accept that null.
TEST_F(RunDetailsModelTest, WithoutPlayersNothingSteps)
{
    ASSERT_TRUE(mWorld.loadDesign({}, {}, {}, {}));
    RunDetailsMC model;
    model.show(false, nullptr);
    EXPECT_EQ(model.currentRecord(), nullptr);
    model.nextPlayer();
    model.nextPowersPage();
    model.previousModifiersPage();
    model.onStatsOpened();
    EXPECT_EQ(model.shownPowersPage(), nullptr);
}

// What the screen derives from a record before it sets its values.
TEST(RunDetailsViewRules, HeroNamesHealthAndStatisticsButtons)
{
    EXPECT_STREQ(RunDetailsView::heroNameKey(0), "UI_CHARACTER_NAME_01");
    EXPECT_STREQ(RunDetailsView::heroNameKey(4), "UI_CHARACTER_NAME_15");
    EXPECT_STREQ(RunDetailsView::heroNameKey(5), "UI_CHARACTER_NAME_13");
    // Indices past the last hero give null and not a default key, so the caller has to check
    // before using it.
    EXPECT_EQ(RunDetailsView::heroNameKey(6), nullptr);
    EXPECT_EQ(RunDetailsView::heroNameKey(7), nullptr);

    struct HealthCase {
        uint32_t health;
        uint32_t maxHealth;
        const char* text;
    };
    // Health is capped at the maximum, so 130 of 100 reads "100/100". Values beyond the signed
    // 32-bit range are capped at 2147483647, where a plain cast would print -1.
    const HealthCase healthCases[] = {
        {130, 100, "100/100"},
        {100, 100, "100/100"},
        {37, 100, "37/100"},
        {0, 0, "0/0"},
        {UINT32_MAX, UINT32_MAX, "2147483647/2147483647"},
    };
    for (const HealthCase& c : healthCases)
        EXPECT_EQ(RunDetailsView::healthText(c.health, c.maxHealth), c.text) << c.health << "/" << c.maxHealth;

    // Of the combinations checked, the bar shows only for true and false; a true second argument
    // hides it even when the first is true.
    EXPECT_TRUE(RunDetailsView::healthBarVisible(true, false));
    EXPECT_FALSE(RunDetailsView::healthBarVisible(false, false));
    EXPECT_FALSE(RunDetailsView::healthBarVisible(true, true));

    struct ButtonsCase {
        bool statsShown;
        uint32_t mode;
        bool view;
        bool hide;
    };
    // The buttons exclude each other: view shows while the statistics are hidden, hide while they
    // are shown. Mode 3 removes both, whatever the state.
    const ButtonsCase buttonCases[] = {
        {false, 0, true, false},
        {true, 0, false, true},
        {false, 3, false, false},
        {true, 3, false, false},
        {false, 2, true, false},
    };
    for (const ButtonsCase& c : buttonCases) {
        EXPECT_EQ(RunDetailsView::showViewStatsButton(c.statsShown, c.mode), c.view) << c.statsShown << c.mode;
        EXPECT_EQ(RunDetailsView::showHideStatsButton(c.statsShown, c.mode), c.hide) << c.statsShown << c.mode;
    }
}

TEST(RunDetailsViewRules, CurrencyValuesAndDescriptionPlacement)
{
    std::vector<std::string> names;
    for (const RunDetailsView::CurrencyValue& value : RunDetailsView::kCurrencyValues) {
        // Each table entry indexes a record's currency array, so a value at or past kCurrencyCount
        // would read beyond its end.
        EXPECT_LT(value.currency, RunDetailsPlayer::kCurrencyCount) << value.name;
        names.push_back(value.name);
    }
    EXPECT_EQ(RunDetailsView::kCurrencyValues[0].currency, 0u);
    // The table has its own order: position 4 shows currency 7, so a position must not be used as
    // a currency index.
    EXPECT_EQ(RunDetailsView::kCurrencyValues[4].currency, 7u);
    EXPECT_EQ(names.back(), "GauntletMValue");
    EXPECT_EQ(RunDetailsView::kCurrencyValues.back().currency, 19u);

    // The flag picks the side of the anchor: with the same inputs the result is 80 without it and
    // 570 with it.
    EXPECT_FLOAT_EQ(RunDetailsView::descriptionY(500.0f, 100.0f, false), 80.0f);
    EXPECT_FLOAT_EQ(RunDetailsView::descriptionY(500.0f, 100.0f, true), 570.0f);
    // A negative result is passed on; the function does not clamp at 0.
    EXPECT_FLOAT_EQ(RunDetailsView::descriptionY(0.0f, 0.0f, false), -370.0f);
}

// The description panel: presses open and close it, the info button toggles
// the details only while it is open, and the background closes it only
// when the press started there.
TEST(RunDetailsDescriptionState, PressesInfoAndBackground)
{
    using Selection = RunDetailsDescriptionState::Selection;
    using Details = RunDetailsDescriptionState::Details;
    // Only the addresses matter. Two separate objects have different addresses even though both
    // hold 0, so they stand for two widgets.
    const int a = 0;
    const int b = 0;

    RunDetailsDescriptionState panel;
    EXPECT_EQ(panel.toggleDetails(true), Details::Unchanged) << "closed: the info button does nothing";
    EXPECT_STREQ(panel.detailsButtonKey(), "UI_MORE");
    // A press that is not accepted changes nothing, so the panel stays closed and the next press
    // still opens it.
    EXPECT_EQ(panel.select(false, &a), Selection::Ignored);
    EXPECT_FALSE(panel.descriptionShown());

    EXPECT_EQ(panel.select(true, &a), Selection::Opened);
    EXPECT_EQ(panel.selectedWidget(), &a);
    // The argument tells whether the layout has a details box. Without one the state must not
    // flip, or the button text would say "UI_LESS" with nothing shown.
    EXPECT_EQ(panel.toggleDetails(false), Details::Unchanged) << "no details box in the layout";
    EXPECT_EQ(panel.toggleDetails(true), Details::Show);
    EXPECT_STREQ(panel.detailsButtonKey(), "UI_LESS");
    EXPECT_EQ(panel.toggleDetails(true), Details::Hide);
    EXPECT_STREQ(panel.detailsButtonKey(), "UI_MORE");
    // Leaves the details open on purpose, so that the next press has something to hide.
    EXPECT_EQ(panel.toggleDetails(true), Details::Show);

    // A, then B: B's press closes A's description and hides its details.
    EXPECT_EQ(panel.select(true, &b), Selection::Closed);
    EXPECT_FALSE(panel.descriptionShown());
    EXPECT_FALSE(panel.detailsShown());
    // Closing also disarms the info button, as at the start.
    EXPECT_EQ(panel.toggleDetails(true), Details::Unchanged);
    // A third press opens the pressed widget's.
    EXPECT_EQ(panel.select(true, &b), Selection::Opened);
    EXPECT_EQ(panel.selectedWidget(), &b);

    panel.closeFromPanel();
    EXPECT_FALSE(panel.descriptionShown());
    // After closeFromPanel the next press opens at once, with no press lost on closing a panel
    // that is already closed.
    EXPECT_EQ(panel.select(true, &a), Selection::Opened);

    // A release not started on the background hides the details and clears
    // the flags, but does not close the panel's layout state.
    EXPECT_EQ(panel.toggleDetails(true), Details::Show);
    // The return value tells the caller whether to close the layout. It is false here because no
    // pressBackground came first, though the flags are cleared all the same.
    EXPECT_FALSE(panel.releaseBackground());
    EXPECT_FALSE(panel.detailsShown());
    EXPECT_FALSE(panel.descriptionShown());

    // Opened, not Closed, proves that the release above really cleared the shown flag.
    EXPECT_EQ(panel.select(true, &a), Selection::Opened);
    panel.pressBackground();
    EXPECT_TRUE(panel.backgroundPressed());
    EXPECT_TRUE(panel.releaseBackground());
    // The release uses up the press, so a later release without a new press does not count as
    // started on the background.
    EXPECT_FALSE(panel.backgroundPressed());
    EXPECT_FALSE(panel.descriptionShown());
}

} // namespace
} // namespace Kiv::Solvane
