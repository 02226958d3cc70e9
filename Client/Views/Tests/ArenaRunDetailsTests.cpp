// The arena's player details over the shipped layouts: one record per
// player actor with the requested one shown, the authority's pause and
// fixed player, the powers in slots and pages of 12, the arena's modifiers
// in pages of 6, the shown player's own level and stats, the run time's
// minutes past the hour, the local player's health bar, a leaving player's
// record dropped; and the view's handlers: ignored while blocked or still
// fading, the description panel opened and closed with the details box,
// the stats page, the tooltip's hide and the hero's name and
// character states.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/ArenaMode/ArenaRunDetailsMC.h"
#include "Client/Views/ArenaMode/ArenaRunDetailsVC.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Events/TooltipRequestEvent.h"
#include "Testing/DesignImage.h"
#include "Testing/RewardRecords.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/StoreWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// givePowers() puts this flag on each buff it gives, and the slotted power gets it too. Modifier
// buffs carry 0x20000 or 0x40000 instead.
constexpr uint64_t kPowerBuffFlag = 0x400;

// The event callbacks are plain functions, so what they record goes to a global. Its address also
// serves as the subscriber's key, by which TearDown drops both subscriptions. The list outlives
// each test, so SetUp empties it.
std::vector<std::string> gPauses;
void onPause(void*) { gPauses.push_back("pause"); }
void onResume(void*) { gPauses.push_back("resume"); }

std::string labelText(Kiv::UI::ViewController* view, const char* name)
{
    auto* label = view ? dynamic_cast<Kiv::UI::Label*>(view->findNamedNode(hashFnv1a(name))) : nullptr;
    return label ? std::string(label->getText().str().c_str()) : "<none>";
}

// A missing view or a missing node reads as not shown.
bool shown(Kiv::UI::ViewController* view, const char* name)
{
    C::LayoutNode* node = view ? view->findNamedNode(hashFnv1a(name)) : nullptr;
    return node && node->isVisible();
}

// Serves two kinds of test. Some make the model, ArenaRunDetailsMC, over player actors of mWorld
// and read what reaches its view. The others make the view, ArenaRunDetailsVC, alone, with a
// CountingListener in the model's place and entries filled in by hand. Where a test needs powers
// or modifiers, it loads the rewards first, then adds the player and gives it the buffs, and shows
// the screen last, because show() gathers what is there at that moment.
class ArenaRunDetailsTest : public Testing::HudMarkupTest {
protected:
    // The name keys count from 1 and the heroes from 0: hero 2 shows UI_CHARACTER_NAME_03,
    // "Praxton". UI_MORE and UI_LESS give the two captions of the tooltip button.
    ArenaRunDetailsTest()
        : HudMarkupTest({"UI/Layouts/ArenaMode/ArenaRunDetails.xaml", "UI/Layouts/RunDetails/RunDetailsDescriptions.xaml",
                         "UI/Layouts/RunDetails/Stats.xaml", "UI/Layouts/RunDetails/RunDetailsWidget.xaml",
                         "UI/Layouts/Store/RewardsDetailItem.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_CHARACTER_NAME_01", "Yuskavarin"},
                         {"UI_CHARACTER_NAME_02", "Zevrakin"},
                         {"UI_CHARACTER_NAME_03", "Praxton"},
                         {"UI_MORE", "More"},
                         {"UI_LESS", "Less"}},
                        1280, 720)
    {
    }
    // The markup types have to be registered before a test builds a view from the layouts. The
    // scheduler is made here because the tooltip's timeout runs on it, and a test drives that with
    // tick().
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        registerGameMarkupTypes();
        registerStartupTypes();
        C::Scheduler::create();
        gPauses.clear();
        Kiv::Base::gGameEventBus.subscribe(&gPauses, MenuPause::kOnPauseSimulation, &onPause);
        Kiv::Base::gGameEventBus.subscribe(&gPauses, MenuPause::kOnResumeSimulation, &onResume);
    }
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&gPauses);
        // The local player a test has set is an actor of mWorld, so the pointer is cleared before
        // the base class takes its fixture down. The screens and views are locals of the tests and
        // already gone, so the scheduler can go next.
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        C::Scheduler::destroy();
        HudMarkupTest::TearDown();
    }
    // The fixture's rewards: powers "Buff_Power_<i>" (kind 5, none in a
    // slot), one power tagged 63 then 62, one with a tip, and modifiers
    // "Buff_Mod_<i>".
    void loadRewards(uint32_t powers, uint32_t modifiers)
    {
        Kiv::Testing::DesignImage image;
        // A reward and its buff share a number: "*Power_3*" goes with "Buff_Power_3". givePowers()
        // and giveModifiers() build the same names from the same numbers, so a test has to load at
        // least as many as it gives.
        for (uint32_t i = 0; i < powers; ++i)
            Kiv::Testing::addReward(image, {"*Power_" + std::to_string(i) + "*", "Buff_Power_" + std::to_string(i), 5});
        for (uint32_t i = 0; i < modifiers; ++i)
            Kiv::Testing::addReward(image, {"*Mod_" + std::to_string(i) + "*", "Buff_Mod_" + std::to_string(i), 2});
        Kiv::Testing::TestReward slotted{"*Slotted*", "Buff_Power_Slotted", 6};
        // These tags are what put the power into a slot, slot 2 in the paging test, instead of on
        // a page.
        slotted.granted = {63, 62};
        Kiv::Testing::addReward(image, slotted);
        // The reward and its tip are two records in the image. addReward() returns where the
        // reward stands; the tip's texts are written into its own record, and the reward's tooltip
        // list is then pointed at it.
        const uint32_t tipped = Kiv::Testing::addReward(image, {"*Tipped*", "Buff_Power_Tipped", 7});
        const uint32_t tip = image.record(RewardTooltipLayout::kSize);
        image.text(tip + RewardTooltipLayout::kTitleKey, "TIP_TITLE");
        image.text(tip + RewardTooltipLayout::kBodyKey, "TIP_BODY");
        image.list(tipped + RewardLayout::kTooltips, {tip});
        // A failed ASSERT returns from this helper but not from the test, so the callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(image.load());
    }
    // A player actor of the hero with its info.
    G::CActor* addPlayer(const char* hero, const char* peer, const char* name, uint32_t family = 1)
    {
        G::CActor* actor = mWorld->addActor(Archetype::kPlayerHero);
        // GoogleTest's ASSERT macros need a function that returns void. This one returns the
        // actor, so a failure is noted with EXPECT and null is handed back for the caller to
        // assert on.
        EXPECT_NE(actor, nullptr);
        if (!actor)
            return nullptr;
        // The hero is stored as the hash of its name, and the screen's records turn it into an
        // index: 1 for "*Zevrakin*", 2 for "*Praxton*".
        actor->mDefinitionId = hashFnv1a(hero);
        G::changeWorldFlags(actor, 0x40000, true);
        auto* info = G::componentAs<CPlayerInfo>(G::createComponent(actor, CPlayerInfo::sTypeIndex));
        EXPECT_NE(info, nullptr);
        if (info) {
            // The tests find a player's record by this id, since they do not assume an order of
            // the actors in the world.
            info->mPeerId = peer;
            info->mDisplayName = Kiv::Base::WString(name);
            info->mPlatformFamily = family;
        }
        return actor;
    }
    G::CBuff* give(G::CActor* actor, const std::string& buff, const std::string& reward, uint64_t flag)
    {
        // The buff keeps its name's text.
        const char* name = mNames.emplace_back(buff).c_str();
        G::CBuff* given = Testing::StoreWorld::giveRewardBuff(mDescriptors, actor, name, reward.c_str(), 1);
        // The flag is set once the buff exists, and it must be on before show() sorts the buffs
        // into powers and modifiers. The caller gets null if the buff could not be given.
        if (given)
            G::Component::setFlags(given, flag, true);
        return given;
    }
    void givePowers(G::CActor* actor, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_NE(give(actor, "Buff_Power_" + std::to_string(i), "*Power_" + std::to_string(i) + "*",
                           kPowerBuffFlag),
                      nullptr);
    }
    // Either of two flags makes a modifier, 0x20000 or 0x40000. The paging test passes both in
    // turn, and also 0x10000, which makes none.
    void giveModifiers(G::CActor* actor, uint32_t count, uint64_t flag = 0x20000)
    {
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_NE(give(actor, "Buff_Mod_" + std::to_string(i), "*Mod_" + std::to_string(i) + "*", flag), nullptr);
    }
    // A widget that does not accept selection is an empty place and reads as "", whatever its
    // symbol.
    static std::string symbolOf(RunDetailsWidget* widget)
    {
        return widget && widget->mAcceptsSelection ? std::string(widget->mSymbol.c_str()) : "";
    }

    // The pointer leads into the screen's own list, so it can be compared with current(), and it
    // holds until that list changes. If the peer is missing, the test is marked as failed and gets
    // a blank record, which the caller can read without a null check.
    static const RunDetailsPlayerRecord* recordOf(const ArenaRunDetailsMC& screen, const char* peer)
    {
        for (const RunDetailsPlayerRecord& record : screen.records())
            if (record.mPeerId == peer)
                return &record;
        ADD_FAILURE() << "no record of " << peer;
        static const RunDetailsPlayerRecord none;
        return &none;
    }

    // A deque does not move its elements when one is added at the end. give() hands on a pointer
    // to text held in mNames; in a vector, a later buff could move that text and leave the pointer
    // behind.
    std::deque<G::BuffDescriptor> mDescriptors;
    std::deque<std::string> mNames;
};

// Each row opens a new screen on the same world. The crate is an actor but no player, so it must
// not become a record: the count stays at two even in the row that asks for it.
TEST_F(ArenaRunDetailsTest, ShowGathersEveryPlayerAndShowsTheRequestedOne)
{
    G::CActor* local = addPlayer("*Zevrakin*", "peer-a", "Alice", 2);
    G::CActor* guest = addPlayer("*Praxton*", "peer-b", "Bob", 0);
    G::CActor* crate = mWorld->addActor();
    ASSERT_TRUE(local && guest && crate);
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    const struct {
        const char* mpName;
        bool mbAuthority;
        G::CActor* mpRequested;
        // Null stands for whichever record comes first, since the test does not know the world's
        // order.
        const char* mpShownPeer;
        bool mbSidePanelActive;
        const char* mpGuestName;
        std::vector<std::string> mPauses;
    } rows[] = {
        // Under authority the game pauses, the shown player stays and every
        // name is the local player's (none here).
        {"authority, the guest", true, guest, "peer-b", false, "", {"pause"}},
        {"remote, the guest", false, guest, "peer-b", true, "Bob", {}},
        {"remote, the local player", false, local, "peer-a", true, "Bob", {}},
        // Not a player actor: the first record.
        {"remote, a crate", false, crate, nullptr, true, "Bob", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpName);
        // The rows list what show() publishes. Clearing here drops what closing the previous row's
        // screen may have sent, so it is not counted.
        gPauses.clear();
        ArenaRunDetailsMC screen;
        EXPECT_FALSE(screen.canInteract()) << "inactive until shown";
        screen.show(r.mbAuthority, r.mpRequested);
        EXPECT_EQ(gPauses, r.mPauses);
        EXPECT_TRUE(screen.canInteract());
        ASSERT_EQ(screen.records().size(), 2u);
        ASSERT_NE(screen.current(), nullptr);
        EXPECT_EQ(screen.current()->mPeerId, r.mpShownPeer ? r.mpShownPeer : screen.records()[0].mPeerId);
        // These are the arrows that change the player. They are inactive in the authority row,
        // where the shown player is fixed, and active in the others.
        for (const char* button : {"SidePanelLeftButton", "SidePanelRightButton"}) {
            C::LayoutNode* node = screen.view()->findNamedNode(hashFnv1a(button));
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->isActive(), r.mbSidePanelActive) << button;
        }
        // The world's order, whatever it is; found by peer.
        const RunDetailsPlayerRecord& bob = *recordOf(screen, "peer-b");
        EXPECT_EQ(bob.mHeroIndex, 2u);
        EXPECT_EQ(bob.mPlatformFamily, 0u);
        EXPECT_EQ(bob.mDisplayName, Kiv::Base::WString(r.mpGuestName));
        const RunDetailsPlayerRecord& alice = *recordOf(screen, "peer-a");
        EXPECT_EQ(alice.mHeroIndex, 1u);
        EXPECT_EQ(alice.mbIsLocalPlayer, 1);
        EXPECT_EQ(bob.mbIsLocalPlayer, 0);
        // The hero's name and character state of the shown record.
        const char* hero = screen.current() == &alice ? "Zevrakin" : "Praxton";
        EXPECT_EQ(labelText(screen.view(), "Alias"), hero);
        EXPECT_EQ(labelText(screen.view(), "CharacterName"), hero);
        EXPECT_EQ(shown(screen.view(), "Ink_1"), screen.current() == &alice);
        EXPECT_EQ(shown(screen.view(), "Ink_2"), screen.current() == &bob);
        // Under authority the shown player cannot change.
        screen.nextPlayer();
        screen.close();
    }
    // Asked once the screens of all rows are closed: the pause the authority row began must not
    // stay behind.
    EXPECT_FALSE(MenuPause::isActive());
}

// 13 powers make pages of 12 and 1, and 7 modifiers pages of 6 and 1, while 12 and 6 just fill one
// page each. The slotted power is given on top in each row and must take no place on a page:
// beside 12 others it would be the thirteenth and make a second page.
TEST_F(ArenaRunDetailsTest, PowersTakeSlotsAndPagesOfTwelveAndModifiersPagesOfSix)
{
    ASSERT_NO_FATAL_FAILURE(loadRewards(13, 7));
    const struct {
        uint32_t mPowers;
        uint32_t mModifiers;
        uint64_t mModifierFlag;
        size_t mPowerPages;
        size_t mModifierPages;
        bool mbPowerButtons;
        bool mbModifierButtons;
    } rows[] = {
        {13, 7, 0x20000, 2, 2, true, true},
        {12, 6, 0x40000, 1, 1, false, false},
        {1, 0, 0x20000, 1, 0, false, false},
        // A buff of neither modifier flag is no modifier.
        {0, 3, 0x10000, 0, 0, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mPowers * 100 + r.mModifiers);
        // Buffs left from one row would add to the next, so each row gets a new world. The types,
        // the rewards and the local player are then set up again for it.
        mWorld.reset();
        mWorld.emplace();
        ASSERT_TRUE(mWorld->ready());
        registerStartupTypes();
        ASSERT_NO_FATAL_FAILURE(loadRewards(13, 7));
        G::CActor* hero = addPlayer("*Zevrakin*", "peer-a", "Alice");
        ASSERT_NE(hero, nullptr);
        G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
        ASSERT_NO_FATAL_FAILURE(givePowers(hero, r.mPowers));
        ASSERT_NO_FATAL_FAILURE(giveModifiers(hero, r.mModifiers, r.mModifierFlag));
        ASSERT_NE(give(hero, "Buff_Power_Slotted", "*Slotted*", kPowerBuffFlag), nullptr);
        {
            ArenaRunDetailsMC screen;
            screen.show(false, hero);
            const RunDetailsPlayerRecord* record = screen.current();
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->mPowerPages.size(), r.mPowerPages);
            EXPECT_EQ(record->mModifierPages.size(), r.mModifierPages);
            // Tags 63 then 62: slot 2.
            ASSERT_EQ(record->mPowerSlots.count(2), 1u);
            EXPECT_EQ(symbolOf(screen.view()->powerSlotWidget(2)), "Buff_Power_Slotted");
            EXPECT_EQ(symbolOf(screen.view()->powerSlotWidget(3)), "");
            // Without powers there is no page to turn. The modifier pages of this row have been
            // counted by now.
            if (r.mPowers == 0)
                continue;
            const std::string first = symbolOf(screen.view()->powerWidget(0));
            EXPECT_FALSE(first.empty());
            // Forwards from the last page is the first; a page shows at once.
            screen.nextPowerPage();
            const std::string turned = symbolOf(screen.view()->powerWidget(0));
            // With one page the turn leads back to the same page and the first symbol stays. With
            // two it has to change, as no two powers share a symbol.
            EXPECT_EQ(turned == first, r.mPowerPages == 1);
            // The page shown now holds the remainder: 13 % 12 and 1 % 12 are both 1, so its second
            // place is empty, while 12 % 12 is 0 and the page is full.
            EXPECT_EQ(symbolOf(screen.view()->powerWidget(1)).empty(), r.mPowers % 12 == 1) << "a page of one";
            screen.previousPowerPage();
            EXPECT_EQ(symbolOf(screen.view()->powerWidget(0)), first);
            // One modifier page takes no turn.
            const std::string modifier = symbolOf(screen.view()->modifierWidget(0));
            screen.nextModifierPage();
            EXPECT_EQ(symbolOf(screen.view()->modifierWidget(0)) == modifier, r.mModifierPages <= 1);
        }
    }
}

TEST_F(ArenaRunDetailsTest, TheShownPlayersLevelAndStatsAreItsOwn)
{
    G::CActor* local = addPlayer("*Zevrakin*", "peer-a", "Alice");
    G::CActor* guest = addPlayer("*Praxton*", "peer-b", "Bob");
    ASSERT_TRUE(local && guest);
    // The level shown is one more than what is granted here: 4 reads as "5", and the guest, who
    // has no such buff, reads "1".
    mWorld->grant(local, "Buff_Arena_PlayerLevel", 4);
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    CPlayerInfo* localInfo = G::findChild<CPlayerInfo>(local);
    CPlayerInfo* guestInfo = G::findChild<CPlayerInfo>(guest);
    PlayerInfo::setStat(*localInfo, StatAttribute::Coins, 0, 30.0f);
    PlayerInfo::setStat(*guestInfo, StatAttribute::Coins, 0, 7.0f);
    ArenaRunDetailsMC screen;
    screen.show(false, local);
    ASSERT_NE(screen.current(), nullptr);
    // The last player gathered (the guest) does not overwrite the shown
    // player's level.
    EXPECT_EQ(labelText(screen.view(), "Player_Arena_Level"), "5");
    // With two players the next one is the other, whichever comes first in the list. A second turn
    // goes round to the local player again.
    screen.nextPlayer();
    EXPECT_EQ(screen.current()->mPeerId, "peer-b");
    EXPECT_EQ(labelText(screen.view(), "Player_Arena_Level"), "1");
    screen.nextPlayer();
    // The stats page reads the shown player's actor, not the last gathered.
    PlayerInfo::setStat(*localInfo, StatAttribute::Coins, 0, 31.0f);
    PlayerInfo::setStat(*guestInfo, StatAttribute::Coins, 0, 8.0f);
    // Opening read 30 and 7 coins. The refresh updates the shown record alone, so the local player
    // goes to 31 while the guest's record keeps 7 although the stat is 8 by now.
    screen.refreshStats();
    EXPECT_EQ(screen.current()->mPeerId, "peer-a");
    EXPECT_EQ(screen.current()->mCurrencies[0], 31);
    EXPECT_EQ(recordOf(screen, "peer-b")->mCurrencies[0], 7) << "another record is left alone";
}

// Seconds are cut off, not rounded: 3725.4 is 62 minutes and 5.4 seconds and reads "62 min 5 s",
// and 59.99 does not reach the minute. A negative time and NaN both read as zero.
TEST(ArenaRunDetailsTime, MinutesGoOnPastTheHour)
{
    const struct {
        double mSeconds;
        const char* mpText;
    } rows[] = {
        {3660.0, "61 min 0 s"}, {3725.4, "62 min 5 s"}, {59.99, "0 min 59 s"}, {60.0, "1 min 0 s"},
        // A pause longer than the run, or no time at all.
        {-5.0, "0 min 0 s"},    {std::nan(""), "0 min 0 s"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(RunDetailsPlayer::timeText(r.mSeconds), r.mpText) << r.mSeconds;
}

TEST_F(ArenaRunDetailsTest, OnlyTheLocalPlayerShowsTheHealthBar)
{
    G::CActor* local = addPlayer("*Zevrakin*", "peer-a", "Alice");
    G::CActor* guest = addPlayer("*Praxton*", "peer-b", "Bob");
    ASSERT_TRUE(local && guest);
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    // Both actors get the same health, so the 0 expected for the guest further down cannot come
    // from missing attributes.
    for (G::CActor* actor : {local, guest})
        ASSERT_NE(Kiv::Testing::giveAttributes(actor, {{kAttributeHealthMax, 130.0f}, {kAttributeHealth, 99.2f}}),
                  nullptr);
    ArenaRunDetailsMC screen;
    screen.show(false, local);
    ASSERT_NE(screen.current(), nullptr);
    EXPECT_EQ(screen.current()->mHealth, 100u) << "rounded up";
    EXPECT_EQ(screen.current()->mMaxHealth, 130u);
    EXPECT_TRUE(shown(screen.view(), "HealthBar"));
    EXPECT_EQ(labelText(screen.view(), "Health"), "100/130");
    auto* bar = dynamic_cast<Kiv::UI::ProgressBar*>(
        Kiv::UI::ViewController::triggerNamed(screen.view()->getView(), "HealthBar"));
    ASSERT_NE(bar, nullptr);
    // The bar is filled from the rounded 100, as the label is, and not from 99.2.
    EXPECT_FLOAT_EQ(bar->progress(), 100.0f / 130.0f);
    screen.nextPlayer();
    EXPECT_EQ(screen.current()->mHealth, 0u) << "another player's health is not read";
    EXPECT_FALSE(shown(screen.view(), "HealthBar"));
}

TEST_F(ArenaRunDetailsTest, ALeavingPlayersRecordGoesAndTheFirstBecomesCurrent)
{
    addPlayer("*Zevrakin*", "peer-a", "Alice");
    G::CActor* guest = addPlayer("*Praxton*", "peer-b", "Bob");
    addPlayer("*Yuskavarin*", "peer-c", "Cleo");
    ArenaRunDetailsMC screen;
    screen.show(false, guest);
    ASSERT_EQ(screen.current()->mPeerId, "peer-b");
    ASSERT_EQ(screen.records().size(), 3u);
    // The test does not know the list's order, so it notes it before the event. If that was a, b,
    // c, then a and c must remain, which are before[0] and before[2]; from b, a, c they are
    // before[1] and before[2].
    std::vector<std::string> before;
    for (const RunDetailsPlayerRecord& record : screen.records())
        before.push_back(record.mPeerId);
    // The event carries the peer id and two arguments the test leaves null and zero. The casts
    // give these the types const uint64_t* and uint8_t; bare literals would be a nullptr_t and an
    // int.
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onPlayerLeave"), "peer-b",
                                     static_cast<const uint64_t*>(nullptr), uint8_t(0));
    // The others keep their order.
    ASSERT_EQ(screen.records().size(), 2u);
    EXPECT_EQ(screen.records()[0].mPeerId, before[0] == "peer-b" ? before[1] : before[0]);
    EXPECT_EQ(screen.records()[1].mPeerId, before[2] == "peer-b" ? before[1] : before[2]);
    EXPECT_EQ(screen.current(), &screen.records()[0]);
    // The view keeps the old values until the next change.
    EXPECT_EQ(labelText(screen.view(), "Alias"), "Praxton");
    // The first of the two remaining records is current, so the turn goes to records[1]. Its peer
    // id tells which hero's name the view must now show.
    screen.nextPlayer();
    EXPECT_EQ(labelText(screen.view(), "Alias"), screen.records()[1].mPeerId == "peer-c" ? "Yuskavarin" : "Zevrakin");
    // A peer id that is only a prefix removes nothing.
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onPlayerLeave"), "peer",
                                     static_cast<const uint64_t*>(nullptr), uint8_t(0));
    EXPECT_EQ(screen.records().size(), 2u);
}

// The view's listener: counts each call; input counts while `mbInteract`.
class CountingListener : public RunDetailsListener {
public:
    // Each call leaves its name, so comparing mCalls with a list checks the order and also that
    // nothing else was called. Nothing is sent back to the view, so a test has to supply itself
    // what a model would show next.
    void refreshView() override { mCalls.push_back("refreshView"); }
    void close() override { mCalls.push_back("close"); }
    void previousPowerPage() override { mCalls.push_back("previousPowerPage"); }
    void nextPowerPage() override { mCalls.push_back("nextPowerPage"); }
    void previousModifierPage() override { mCalls.push_back("previousModifierPage"); }
    void nextModifierPage() override { mCalls.push_back("nextModifierPage"); }
    void previousPlayer() override { mCalls.push_back("previousPlayer"); }
    void nextPlayer() override { mCalls.push_back("nextPlayer"); }
    void refreshStats() override { mCalls.push_back("refreshStats"); }
    void openInfoPopup() override { mCalls.push_back("openInfoPopup"); }
    void statsClosed() override { mCalls.push_back("statsClosed"); }
    void back() override { mCalls.push_back("back"); }
    // A question and not a command, so it leaves no entry in mCalls; a test sets the answer
    // through mbInteract.
    bool canInteract() override { return mbInteract; }
    std::vector<std::string> mCalls;
    bool mbInteract = true;
};

// Does what a button of the layout would do: the handler's name becomes an event id, and the event
// goes to the view's root node.
void dispatch(ArenaRunDetailsVC& view, const char* handler)
{
    C::Event event(C::eventIdFromName(handler));
    view.getView()->sendEvent(event, false);
}

TEST_F(ArenaRunDetailsTest, HandlersReachTheListenerOnlyWhileInputCounts)
{
    ArenaRunDetailsVC view;
    ASSERT_NE(view.document(), nullptr);
    CountingListener listener;
    view.setListener(&listener);
    const struct {
        const char* mpHandler;
        const char* mpCall;
        // A gated handler is passed on while the listener allows input and no fade is running.
        // Close, back and info get through even when input is blocked.
        bool mbGated;
    } rows[] = {
        {"OnCloseClicked", "close", false},
        {"onBackButtonClicked", "back", false},
        {"onInfoButtonClicked", "openInfoPopup", false},
        {"onPowersLeftButtonClicked", "previousPowerPage", true},
        {"onPowersRightButtonClicked", "nextPowerPage", true},
        {"onModifiersLeftButtonClicked", "previousModifierPage", true},
        {"onModifiersRightButtonClicked", "nextModifierPage", true},
        {"onSidePanelLeftButtonClicked", "previousPlayer", true},
        {"onSidePanelRightButtonClicked", "nextPlayer", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpHandler);
        for (bool interact : {false, true}) {
            listener.mCalls.clear();
            listener.mbInteract = interact;
            // A click that turns a page or changes the player starts a fade, and while one runs
            // the gated handlers ignore clicks. The actions of the root, the widgets and the main
            // panel are stopped so that each round depends on `interact` alone.
            view.getView()->stopAllActions();
            for (uint32_t i = 0; i < RunDetailsVC::kPowerWidgetCount; ++i)
                view.powerWidget(i)->getView()->stopAllActions();
            for (uint32_t i = 0; i < RunDetailsVC::kModifierWidgetCount; ++i)
                view.modifierWidget(i)->getView()->stopAllActions();
            if (C::LayoutNode* panel = view.mainPanel())
                panel->stopAllActions();
            dispatch(view, r.mpHandler);
            const bool called = interact || !r.mbGated;
            EXPECT_EQ(listener.mCalls, called ? std::vector<std::string>{r.mpCall} : std::vector<std::string>{});
            // The second click below concerns gated handlers that got through, since it is their
            // first click that has set a fade going.
            if (!r.mbGated || !interact)
                continue;
            // Still fading in from the first click: a second one does nothing.
            listener.mCalls.clear();
            dispatch(view, r.mpHandler);
            EXPECT_TRUE(listener.mCalls.empty());
        }
    }
    // An inactive side-panel button ignores its click.
    listener.mCalls.clear();
    // With the fades stopped, and input still allowed from the loop's last round, the inactive
    // button is the one reason left for the click to do nothing.
    view.mainPanel()->stopAllActions();
    view.setSidePanelRightButtonActive(false);
    dispatch(view, "onSidePanelRightButtonClicked");
    EXPECT_TRUE(listener.mCalls.empty());
    // The listener is declared after the view and so is destroyed before it. Detaching it keeps
    // the view from holding a pointer to an object that is gone; the other tests with a listener
    // end the same way.
    view.setListener(nullptr);
}

TEST_F(ArenaRunDetailsTest, TheDescriptionPanelOpensClosesAndShowsTheRewardsTips)
{
    ASSERT_NO_FATAL_FAILURE(loadRewards(1, 1));
    ArenaRunDetailsVC view;
    CountingListener listener;
    view.setListener(&listener);
    RunDetailsPowerEntry power;
    power.mName = Kiv::Base::WString("Tide Call");
    power.mSymbol = "Buff_Power_Tipped";
    // The tips are reached through the reward, not through the entry's own texts. The modifier
    // entry below has no reward set and therefore shows no tooltip panel.
    power.mReward = RewardDefinitionView::find(hashFnv1a("*Tipped*"));
    ASSERT_TRUE(power.mReward.isValid());
    view.powerWidget(0)->setPower(power);
    RunDetailsModifierEntry modifier;
    modifier.mName = Kiv::Base::WString("Tight Corners");
    view.modifierWidget(0)->setModifier(modifier);
    RunDetailsPanelView* descriptions = view.descriptionsView();
    ASSERT_NE(descriptions, nullptr);
    RewardsDetailWidget* details = view.details();
    ASSERT_NE(details, nullptr);
    // Checks the node on screen and the panel's own state together, so one of them changing
    // without the other shows up.
    auto isOpen = [&] { return shown(descriptions, "Description") && view.descriptionPanel().descriptionShown(); };

    // "onInfoClicked" with nothing selected does nothing.
    dispatch(view, "onInfoClicked");
    EXPECT_FALSE(details->isShowing());
    // Ignored while input does not count.
    listener.mbInteract = false;
    view.onItemSelected(*view.powerWidget(0));
    EXPECT_FALSE(view.descriptionPanel().descriptionShown());
    listener.mbInteract = true;
    view.onItemSelected(*view.powerWidget(0));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(labelText(descriptions, "DescriptionName"), "Tide Call");
    EXPECT_TRUE(shown(descriptions, "TooltipPanel")) << "the reward lists a tip";
    EXPECT_EQ(labelText(descriptions, "TooltipTextButton"), "More");
    dispatch(view, "onInfoClicked");
    EXPECT_TRUE(details->isShowing());
    EXPECT_EQ(labelText(descriptions, "TooltipTextButton"), "Less");
    dispatch(view, "onInfoClicked");
    EXPECT_FALSE(details->isShowing());
    // The handler toggles the details box. This third event opens it again, so that the next
    // selection has an open box to close.
    dispatch(view, "onInfoClicked");
    // A second selection (another item) closes the description; the next
    // opens it for the modifier, which carries no tips.
    view.onItemSelected(*view.modifierWidget(0));
    EXPECT_FALSE(view.descriptionPanel().descriptionShown());
    EXPECT_FALSE(details->isShowing());
    view.onItemSelected(*view.modifierWidget(0));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(labelText(descriptions, "DescriptionName"), "Tight Corners");
    EXPECT_FALSE(shown(descriptions, "TooltipPanel"));
    // A press and release on the panel closes it and its details.
    view.onItemSelected(*view.modifierWidget(0));
    // The selection before this one closed the modifier's description. This one opens the power's,
    // whose tip gives the details box something to show.
    view.onItemSelected(*view.powerWidget(0));
    dispatch(view, "onInfoClicked");
    ASSERT_TRUE(details->isShowing());
    C::LayoutNode* background = descriptions->findNamedNode(hashFnv1a("DescriptionBackground"));
    ASSERT_NE(background, nullptr);
    C::Event press(C::eventIdFromName("UI::EVENT_MOUSE_LEFT_DOWN"), background);
    background->sendEvent(press, false);
    C::Event release(C::eventIdFromName("UI::EVENT_MOUSE_LEFT_RELEASED"), background);
    background->sendEvent(release, false);
    EXPECT_FALSE(view.descriptionPanel().descriptionShown());
    EXPECT_FALSE(shown(descriptions, "Description"));
    EXPECT_FALSE(details->isShowing());
    view.setListener(nullptr);
}

TEST_F(ArenaRunDetailsTest, StatsPageTooltipAndHero)
{
    ArenaRunDetailsVC view;
    CountingListener listener;
    view.setListener(&listener);
    // The stats page: shown, then hidden, its buttons following.
    EXPECT_TRUE(shown(&view, "ViewStatsButton"));
    EXPECT_FALSE(shown(&view, "HideStatsButton"));
    // One handler both shows and hides the page. The first event shows it and asks for fresh
    // stats, the second hides it and reports that it closed.
    dispatch(view, "onViewStatsButtonClicked");
    EXPECT_TRUE(view.statsShown());
    EXPECT_FALSE(shown(&view, "ViewStatsButton"));
    EXPECT_TRUE(shown(&view, "HideStatsButton"));
    dispatch(view, "onViewStatsButtonClicked");
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"refreshStats", "statsClosed"}));
    listener.mbInteract = false;
    dispatch(view, "onViewStatsButtonClicked");
    EXPECT_FALSE(view.statsShown());

    // A tooltip request shows the tooltip; another restarts the 5 s.
    Kiv::UI::TooltipRequestEvent request(Kiv::Base::WString("Scrap"), view.getView(), 7, 4, false);
    view.getView()->sendEvent(request, false);
    ASSERT_NE(view.tooltip(), nullptr);
    EXPECT_TRUE(view.tooltip()->isVisible());
    // The first request alone would end at 5 s. The second, made at 4 s, moves the end to 9 s, so
    // the tooltip is still there at 8 s and gone at 9.5 s.
    C::Scheduler::tick(4.0f);
    view.getView()->sendEvent(request, false);
    C::Scheduler::tick(4.0f);
    EXPECT_TRUE(view.tooltip()->isVisible()) << "8 s after the first, 4 after the second";
    C::Scheduler::tick(1.5f);
    EXPECT_FALSE(view.tooltip()->isVisible());

    // The hero: heroes 0 to 5 show their name and state; another leaves the
    // names as they were and every state false.
    view.showHero(2);
    view.showAlias(2);
    EXPECT_EQ(labelText(&view, "CharacterName"), "Praxton");
    EXPECT_TRUE(shown(&view, "Ink_2"));
    // 6 is one past the last hero. The names of hero 2 stay, but its Ink_2 state must go off like
    // the other five.
    view.showHero(6);
    view.showAlias(6);
    EXPECT_EQ(labelText(&view, "CharacterName"), "Praxton");
    EXPECT_EQ(labelText(&view, "Alias"), "Praxton");
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(shown(&view, ("Ink_" + std::to_string(i)).c_str())) << i;
    view.setListener(nullptr);
}


// The arena view over the run details' panels: one tooltip, its own; after
// a reload of its layout the model refreshes, the panels stand in the new
// layout and the handlers and the description panel work again.
TEST_F(ArenaRunDetailsTest, OneTooltipAndAReloadKeepsThePanelsAndHandlers)
{
    ArenaRunDetailsVC view;
    CountingListener listener;
    view.setListener(&listener);
    // Counts the tooltips among the root's direct children. A second one, brought by the panels or
    // left over from a reload, would make it 2.
    auto tooltips = [&view] {
        int count = 0;
        for (C::Node* child = view.getView()->mpFirstChild; child; child = child->mpNextSibling)
            count += dynamic_cast<Kiv::UI::Tooltip*>(child) != nullptr;
        return count;
    };
    EXPECT_EQ(tooltips(), 1);
    // The new layout starts without the model's values, so the view has to ask for them with
    // refreshView, once and with no other call.
    view.reload();
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"refreshView"}));
    EXPECT_EQ(tooltips(), 1);
    for (RunDetailsPanelView* panel : {view.descriptionsView(), view.statsView()}) {
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->getView(), nullptr);
        EXPECT_NE(panel->getView()->mpParent, nullptr) << "attached in the new layout";
    }
    dispatch(view, "OnCloseClicked");
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"refreshView", "close"}));
    RunDetailsModifierEntry modifier;
    modifier.mName = Kiv::Base::WString("Tight Corners");
    // The widget is asked of the view again after the reload. Its entry is set by hand because the
    // CountingListener answers refreshView with nothing.
    ASSERT_NE(view.modifierWidget(0), nullptr);
    view.modifierWidget(0)->setModifier(modifier);
    view.onItemSelected(*view.modifierWidget(0));
    EXPECT_TRUE(shown(view.descriptionsView(), "Description"));
    EXPECT_EQ(labelText(view.descriptionsView(), "DescriptionName"), "Tight Corners");
    view.setListener(nullptr);
}

// The arena's parts of the run details' behaviour: the console bar without
// the stats button (the layout has its own), and the description panel
// standing where it is moved, beside the pressed item (120 above a power's
// top, 20 below a modifier's bottom), frames after the move.
TEST_F(ArenaRunDetailsTest, TheConsoleBarHasNoStatsButtonAndTheDescriptionStaysBesideTheItem)
{
    ArenaRunDetailsVC view;
    CountingListener listener;
    view.setListener(&listener);
    auto* bar = static_cast<Kiv::UI::ControllerView*>(ConsoleBarElement::findIn(view, hashFnv1a("ConsoleBar")));
    ASSERT_NE(bar, nullptr);
    // A prompt that the bar has no member for counts as not shown, the same as one that is hidden.
    auto prompt = [bar](const char* name) {
        C::Node* node = bar->existingMember(hashFnv1a(name));
        return node && node->isVisible();
    };
    EXPECT_FALSE(prompt(ConsoleBarElement::kTopButton));
    EXPECT_FALSE(prompt(ConsoleBarElement::kLeftButton));
    EXPECT_TRUE(prompt(ConsoleBarElement::kOkayButton));
    EXPECT_TRUE(prompt(ConsoleBarElement::kBackButton));

    // Shown, as the model shows it: an inactive view runs no actions.
    view.setActive(true);
    mHarness.host(*view.getView());
    mHarness.step(1);
    RunDetailsPowerEntry power;
    power.mName = Kiv::Base::WString("Tide Call");
    view.powerWidget(0)->setPower(power);
    RunDetailsModifierEntry modifier;
    modifier.mName = Kiv::Base::WString("Tight Corners");
    view.modifierWidget(0)->setModifier(modifier);
    for (RunDetailsWidget* widget : {view.powerWidget(0), view.modifierWidget(0)}) {
        SCOPED_TRACE(widget->mIsModifier ? "modifier" : "power");
        C::LayoutNode* node = widget->getView();
        // The height is divided by the node's scale so that either widget comes out 100 high. The
        // modifier's node then reaches 50 below its position of 500, to 550, and the panel 20
        // below that stands at 570.
        node->setPosition({node->mPosition.x, 500.0f});
        node->setSize(node->getSize().x, 100.0f / node->mScale.y);
        view.onItemSelected(*widget);
        ASSERT_TRUE(view.descriptionPanel().descriptionShown());
        // The frames run after the panel has been placed, so a layout pass or an action that moved
        // it back would show in the position read next.
        mHarness.step(2);
        ASSERT_NE(view.descriptionNode(), nullptr);
        EXPECT_FLOAT_EQ(view.descriptionNode()->mPosition.y, widget->mIsModifier ? 570.0f : 80.0f);
        // Selecting an item while the description is open closes it instead of opening it anew, so
        // it is closed before the other widget's turn.
        dispatch(view, "onDescriptionPanelClicked");
    }
    // The harness lets go of the node before the view, a local of this test, is destroyed.
    mHarness.unhost(*view.getView());
    view.setListener(nullptr);
}

// Once a page's fade has played, a touch on the arrow pages again: a
// player pages on through a long list, the partly filled last page too.
TEST_F(ArenaRunDetailsTest, TheArrowsPageAgainOnceAPagesFadeHasPlayed)
{
    ArenaRunDetailsVC view;
    ASSERT_NE(view.document(), nullptr);
    CountingListener listener;
    view.setListener(&listener);
    view.setActive(true);
    mHarness.host(*view.getView());
    mHarness.step(1);
    // The last page of fourteen powers: two shown, ten empty places.
    std::vector<RunDetailsPowerEntry> page(2);
    page[0].mName = Kiv::Base::WString("Tide Call");
    page[1].mName = Kiv::Base::WString("Undertow");
    auto* arrow = dynamic_cast<C::LayoutNode*>(view.findNamedNode(hashFnv1a("PowersLeftButton")));
    ASSERT_NE(arrow, nullptr);
    Kiv::Math::Vector2 topLeft, bottomRight;
    arrow->getPixelRect(topLeft, bottomRight);
    // The middle of the arrow in pixels. It is measured after a frame has run, when the layout has
    // put the arrow in its place.
    const float x = (topLeft.x + bottomRight.x) * 0.5f, y = (topLeft.y + bottomRight.y) * 0.5f;
    // Both touch calls of a turn get the address of this variable, so they belong to the same
    // finger; its value is not used.
    int finger = 0;
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        listener.mCalls.clear();
        mHarness.touch(&finger, 0, x, y);
        mHarness.step();
        mHarness.touch(&finger, 3, x, y);
        mHarness.step();
        // One call per tap: none would mean the last turn's fade still blocks the arrow, and two
        // that press and release both count.
        EXPECT_EQ(listener.mCalls, std::vector<std::string>{"previousPowerPage"});
        // The listener does not turn pages, so the test shows the page itself, and that starts the
        // fade. 0.2 s are 12 frames at 60 a second, which the 30 frames below exceed.
        view.showPowersPage(page);
        // Past the fade (0.2 s) at 60 frames a second.
        mHarness.step(30);
    }
    mHarness.unhost(*view.getView());
    view.setListener(nullptr);
}

// A page of six powers or fewer leaves the second row of places empty; the
// rows keep their height, so the arrows stay where the finger pressed them:
// the same touch on the left arrow pages onto the short page and back again,
// and the right arrow (past this harness's screen edge) stays put too.
TEST_F(ArenaRunDetailsTest, TheArrowsStayUnderTheFingerWhenAShortPageShows)
{
    ArenaRunDetailsVC view;
    ASSERT_NE(view.document(), nullptr);
    CountingListener listener;
    view.setListener(&listener);
    view.setActive(true);
    mHarness.host(*view.getView());
    // The full page takes all 12 places, two rows of six. The last page takes two places of the
    // first row and leaves the second row empty.
    std::vector<RunDetailsPowerEntry> full(12), last(2);
    for (RunDetailsPowerEntry& power : full) {
        power.mName = Kiv::Base::WString("Tide Call");
        power.mLevel = 1;
    }
    for (RunDetailsPowerEntry& power : last) {
        power.mName = Kiv::Base::WString("Undertow");
        power.mLevel = 1;
    }
    // Fourteen powers, as the model shows them: two pages, both arrows on.
    view.showPowersPage(full);
    view.setPowerUpsRightButtonState(true);
    view.setPowerUpsLeftButtonState(true);
    mHarness.step(1);
    // The corners start at -1, so a node that is missing gives a centre of -1, which the ASSERT_GE
    // checks below reject.
    auto centreOf = [&view](const char* name) {
        auto* node = dynamic_cast<C::LayoutNode*>(view.findNamedNode(hashFnv1a(name)));
        Kiv::Math::Vector2 topLeft{-1.0f, -1.0f}, bottomRight{-1.0f, -1.0f};
        if (node)
            node->getPixelRect(topLeft, bottomRight);
        return Kiv::Math::Vector2{(topLeft.x + bottomRight.x) * 0.5f, (topLeft.y + bottomRight.y) * 0.5f};
    };
    // Measured once, on the full page. The touches and the comparisons below all go by these first
    // positions, so small shifts cannot add up unnoticed from turn to turn.
    const Kiv::Math::Vector2 left = centreOf("PowersLeftButton");
    const Kiv::Math::Vector2 right = centreOf("PowersRightButton");
    ASSERT_GE(left.x, 0.0f);
    ASSERT_GE(right.x, 0.0f);
    int finger = 0;
    // The turns go from the full page to the short one, back, and to the short one again, so a
    // shift in either direction would be seen.
    for (const std::vector<RunDetailsPowerEntry>* next : {&last, &full, &last}) {
        SCOPED_TRACE(next == &last ? "onto the short page" : "onto the full page");
        listener.mCalls.clear();
        // The touch goes to the place the arrow had at the start. If the page had moved the arrow
        // away, the touch would miss it and the list of calls would stay empty.
        mHarness.touch(&finger, 0, left.x, left.y);
        mHarness.step();
        mHarness.touch(&finger, 3, left.x, left.y);
        mHarness.step();
        EXPECT_EQ(listener.mCalls, std::vector<std::string>{"previousPowerPage"});
        view.showPowersPage(*next);
        // Past the fade (0.2 s) at 60 frames a second.
        mHarness.step(30);
        for (const auto& [name, was] : {std::pair{"PowersLeftButton", left}, std::pair{"PowersRightButton", right}}) {
            const Kiv::Math::Vector2 now = centreOf(name);
            EXPECT_FLOAT_EQ(now.x, was.x) << name;
            EXPECT_FLOAT_EQ(now.y, was.y) << name;
        }
    }
    mHarness.unhost(*view.getView());
    view.setListener(nullptr);
}

} // namespace
} // namespace Kiv::Solvane
