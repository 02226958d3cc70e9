// The player's choice on the store screens: a confirmed item's grant by
// kind, the notices, the item marked taken, the rewards screen closing on a
// completed choice while the shop stays and charges, a pack zooming in
// without a grant, the close refused while the screen must stay, and the
// view's confirmation of its selection reaching the controller.
#include "Client/App/HostHooks.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/Store/RewardsMC.h"
#include "Client/Views/Store/StoreMC.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "Testing/StoreWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Testing::StoreDefinition;
using Testing::StoreWorld;

// Shared by all tests of the binary's run of this fixture, because the trace hook is a plain
// function pointer with no object to write into. SetUp empties it, and a test that counts or
// indexes lines clears it again just before the step it checks.
std::vector<std::string> gTrace;

// Builds a std::string from the text, so the caller's buffer need not outlive the call.
void recordTrace(const char* line) { gTrace.emplace_back(line); }

// Both lists are padded with 0 up to the four slots, and entries past the fourth are dropped. For
// example, offerOf({a, b}) gives rewards a, b, 0, 0 and four power choices of 0.
StoreOffer offerOf(std::vector<uint32_t> main, std::vector<uint32_t> enhancements = {})
{
    StoreOffer offer;
    for (uint32_t slot = 0; slot < 4; ++slot) {
        offer.mRewards[slot] = slot < main.size() ? main[slot] : 0;
        offer.mPowerChoices[slot] = slot < enhancements.size() ? enhancements[slot] : 0;
    }
    return offer;
}

// The trace line of a grant; `buff` is the item's definition name (the
// buff it grants), whose hash is the reward id claimed.
std::string grantLine(const char* screen, const char* buff, int kind, int type, int grantKind, int value)
{
    // snprintf cuts the text at 159 characters, so a much longer buff name would give a line that
    // can never equal the traced one.
    char text[160];
    std::snprintf(text, sizeof text, "store %s confirm %s kind %d: grant type %d kind %d id %08x value %d", screen,
                  buff, kind, type, grantKind, unsigned(Kiv::Base::hashFnv1a(buff)), value);
    return text;
}

// Compares whole lines and ignores order and repeats: a line traced twice still passes. Tests that
// care about order or count look at gTrace directly.
bool traced(const std::string& line)
{
    for (const std::string& each : gTrace)
        if (each == line)
            return true;
    return false;
}

// Counts the closes a controller reports. The callback is a function and an object pointer, so
// onClose is static and gets its counter back from self; one counter can serve several
// controllers.
struct Closes {
    uint32_t mCount = 0;
    static void onClose(void* self, BaseStoreMCV2<BaseStoreVCV2>*) { ++static_cast<Closes*>(self)->mCount; }
};

class StoreChoiceTest : public ::testing::Test {
protected:
    // The scheduler must exist before the world is built, and TearDown drops the world before the
    // scheduler. The ASSERTs end SetUp at the first failure, so no test body runs on a half-loaded
    // design.
    void SetUp() override
    {
        Kiv::Composite::Scheduler::create();
        mpFixture = std::make_unique<StoreWorld>();
        ASSERT_TRUE(mpFixture->ready());
        // In each row the second value is the kind, the fourth the coin price, the sixth the title
        // key and the last the buff name. The buff must stay "Buff_" plus the symbol, because
        // itemOf builds its search key that way. Twin_A and Twin_B share a title key on purpose,
        // and Odd has a kind that grants nothing. The balances expected below follow from the
        // prices, so changing one breaks them.
        ASSERT_TRUE(mpFixture->loadDesign(
            {
                {"Plain_A", 1, 1, 30, 1, "title_plain_a", {}, "Buff_Plain_A"},
                {"Plain_B", 3, 1, 45, 1, "title_plain_b", {}, "Buff_Plain_B"},
                {"Plain_C", 4, 1, 0, 1, "title_plain_c", {}, "Buff_Plain_C"},
                {"Grow", 7, 1, 20, 5, "title_grow", {31}, "Buff_Grow"},
                {"Boost", 12, 1, 25, 1, "title_boost", {}, "Buff_Boost"},
                {"Odd", 15, 1, 5, 1, "title_odd", {}, "Buff_Odd"},
                {"Pack_Enh", 9, 1, 50, 1, "title_pack_enh", {}, "Buff_Pack_Enh"},
                {"Enh_A", 5, 3, 0, 5, "title_enh_a", {11}, "Buff_Enh_A"},
                {"Enh_B", 5, 1, 0, 5, "title_enh_b", {12}, "Buff_Enh_B"},
                {"Twin_A", 3, 1, 10, 1, "title_twin", {}, "Buff_Twin_A"},
                {"Twin_B", 3, 1, 10, 1, "title_twin", {}, "Buff_Twin_B"},
                {"Heal", 2, 1, 10, 1, "title_heal", {}, "Buff_Heal"},
                {"Six", 6, 1, 10, 1, "title_six", {}, "Buff_Six"},
                {"Eight", 8, 1, 10, 1, "title_eight", {}, "Buff_Eight"},
                {"Upg_A", 10, 1, 0, 1, "title_upg_a", {}, "Buff_Upg_A"},
                {"Thirteen", 13, 1, 10, 1, "title_thirteen", {}, "Buff_Thirteen"},
                {"Sixteen", 16, 1, 10, 1, "title_sixteen", {}, "Buff_Sixteen"},
                {"Seventeen", 17, 1, 10, 1, "title_seventeen", {}, "Buff_Seventeen"},
            },
            std::vector<std::string>(4), {{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}}));
        // The vector outlives each test, so lines left by an earlier one could otherwise satisfy
        // traced() here. The hook goes in last, which keeps whatever the setup traces out of the
        // record.
        gTrace.clear();
        HostHooks hooks;
        hooks.mpTrace = &recordTrace;
        setHostHooks(hooks);
    }
    void TearDown() override
    {
        // Puts default hooks back first, so nothing traced while the world is torn down reaches
        // recordTrace.
        setHostHooks(HostHooks());
        mpFixture.reset();
        Kiv::Composite::Scheduler::destroy();
    }
    static uint32_t id(const char* symbol) { return StoreWorld::id(symbol); }
    // The listed item of the definition's symbol (found by the buff it
    // grants, which the item carries); null when none.
    template <class TController>
    static const StoreItemData* itemOf(const TController& controller, const char* symbol)
    {
        // The result points at the list element itself, not at a copy, so a test can hold it
        // across confirmItem and see the flags change. Tests that want to alter an item copy it
        // first.
        const std::string buff = std::string("Buff_") + symbol;
        for (const StoreItemData& item : controller.items())
            if (item.mSymbol == buff)
                return &item;
        return nullptr;
    }

    std::unique_ptr<StoreWorld> mpFixture;
};

// The screens' analytics entries: each controller reports its screen name
// once when it is made and once when it goes (the in-game view keeps both
// for its whole life), not at each opening.
struct ScreenReports {
    // Subscribes under this object's address, which the destructor uses to remove both entries.
    // The bus is global and would otherwise keep calling into a dead object. To see the "left"
    // lines, an instance must be declared before the controllers it watches.
    ScreenReports()
    {
        Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenEnter"),
                                             &ScreenReports::entered);
        Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenClosed"),
                                             &ScreenReports::left);
    }
    ~ScreenReports() { Kiv::Base::gClientEventBus.unsubscribeAll(this); }
    static void entered(void* self, const char* name)
    {
        static_cast<ScreenReports*>(self)->mLines.push_back(std::string("entered ") + name);
    }
    static void left(void* self, const char* name)
    {
        static_cast<ScreenReports*>(self)->mLines.push_back(std::string("left ") + name);
    }
    std::vector<std::string> mLines;
};

TEST_F(StoreChoiceTest, EachScreenReportsItsAnalyticsNameWhenMadeAndWhenGone)
{
    ScreenReports reports;
    {
        // The inner block ends both controllers while reports is still alive. Locals are destroyed
        // in reverse order, so the store made second goes first, and "left Store" is expected
        // ahead of "left Rewards".
        RewardsMC rewards;
        StoreMC store;
        EXPECT_EQ(reports.mLines, (std::vector<std::string>{"entered Rewards", "entered Store"}));
        rewards.setOffer(1, mpFixture->addHero(100), offerOf({id("Plain_A")}));
        EXPECT_EQ(reports.mLines.size(), 2u) << "an offer reports nothing";
    }
    EXPECT_EQ(reports.mLines,
              (std::vector<std::string>{"entered Rewards", "entered Store", "left Store", "left Rewards"}));
}

TEST_F(StoreChoiceTest, EachKindIsGrantedAsItsClaimAndOnlySomeLeaveANotice)
{
    // A pack's pick (kinds 5 and 10) offered by itself marks no pack taken.
    struct Case {
        const char* symbol;
        int kind;
        int type;
        int grantKind;
        bool notice;
        bool taken;
    };
    // Several kinds share one claim: 5, 6 and 8 all give type 3 with grant kind 5, and 12, 16 and
    // 17 all give type 14 with grant kind 12. The notice still depends on the claim rather than
    // the price: Plain_C and Enh_A both cost 0, yet only Enh_A leaves one.
    const Case cases[] = {
        {"Plain_A", 1, 12, 1, false, true},    {"Heal", 2, 13, 2, false, true},
        {"Plain_B", 3, 9, 3, false, true},     {"Plain_C", 4, 10, 4, false, true},
        {"Enh_A", 5, 3, 5, true, false},       {"Six", 6, 3, 5, true, true},
        {"Grow", 7, 7, 7, true, true},         {"Eight", 8, 3, 5, true, true},
        {"Upg_A", 10, 4, 10, true, false},     {"Boost", 12, 14, 12, true, true},
        {"Thirteen", 13, 11, 13, false, true}, {"Sixteen", 16, 14, 12, true, true},
        {"Seventeen", 17, 14, 12, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        gTrace.clear();
        Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
        RewardsMC rewards;
        Closes closes;
        rewards.setCloseCallback({&Closes::onClose, &closes});
        // The second item gives the choice an alternative. In the Plain_C row the same id is
        // offered twice, and itemOf then returns the first one listed.
        rewards.setOffer(0, hero, offerOf({id(c.symbol), id("Plain_C")}));
        const StoreItemData* item = itemOf(rewards, c.symbol);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->mKind, c.kind);
        rewards.confirmItem(*item);
        // Only claims of types 9, 10, 11 and 12 carry the item's amount as their value; the others
        // send 0. Plain_A (type 12) is thus expected with its mAmount, and Grow (type 7) with 0.
        const bool quantity = c.type == 12 || c.type == 9 || c.type == 10 || c.type == 11;
        const int value = quantity ? item->mAmount : 0;
        EXPECT_TRUE(traced(grantLine("Rewards", item->mSymbol.c_str(), c.kind, c.type, c.grantKind, value)))
            << gTrace.back();
        EXPECT_EQ(rewards.takeCeremonyEntries().size(), c.notice ? 1u : 0u);
        // The choice completes: the rewards screen closed.
        EXPECT_EQ(item->mbPurchased, c.taken ? 1 : 0);
        // Taking an item flips both flags together: purchased 1 and enabled 0. For the pack picks
        // offered alone both stay as they were, yet the screen still closes.
        EXPECT_EQ(item->mbEnabled, c.taken ? 0 : 1);
        EXPECT_EQ(closes.mCount, 1u);
        EXPECT_FALSE(rewards.view()->isShown());
    }
}

// The first pick of a double selection asks for a free offer of the kind
// its own kind gives, and keeps the screen open.
TEST_F(StoreChoiceTest, AFirstPickAsksForTheOfferKindOfItsKindForFree)
{
    // The kind asked for is not the item's own: kinds 5 and 6 ask for 2, kind 10 asks for 5, and
    // the other kinds listed here ask for 17.
    struct Case {
        const char* symbol;
        int kind;
        int asked;
    } const cases[] = {{"Enh_A", 5, 2}, {"Six", 6, 2},       {"Grow", 7, 17},  {"Eight", 8, 17},
                       {"Upg_A", 10, 5}, {"Plain_B", 3, 17}, {"Boost", 12, 17}, {"Seventeen", 17, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        gTrace.clear();
        // The hero starts with one reroll, so a balance of 1 at the end proves that the extra
        // offer did not spend it.
        Kiv::Gameplay::CActor* hero = mpFixture->addHero(100, 1);
        RewardsMC rewards;
        Closes closes;
        rewards.setCloseCallback({&Closes::onClose, &closes});
        // Shown explicitly, so that the isShown check at the end tells a screen that stayed open
        // from one that was never opened.
        rewards.view()->show();
        rewards.setOffer(0, hero, offerOf({id(c.symbol), id("Plain_C")}));
        const StoreItemData* listed = itemOf(rewards, c.symbol);
        ASSERT_NE(listed, nullptr);
        StoreItemData item = *listed;
        // This flag marks the item as the first pick of a double selection. Setting it on a copy
        // reaches that path without a doubled slot in the offer, and confirmItem reads it from the
        // item it is passed.
        item.mbListFlag = 1;
        rewards.confirmItem(item);
        // Runs the queued actions before the balance is read, so a reroll charged through the
        // queue would show up.
        Kiv::Gameplay::ActionQueue::flush();
        char line[96];
        std::snprintf(line, sizeof line, "store Rewards double selection: offer kind %d asked for free", c.asked);
        EXPECT_TRUE(traced(line)) << gTrace.back();
        EXPECT_EQ(rewards.doubleSelectKind(), c.asked);
        EXPECT_EQ(PlayerInfo::luckyDiceBalance(hero), 1);
        EXPECT_EQ(closes.mCount, 0u);
        EXPECT_TRUE(rewards.view()->isShown());
    }
}

TEST_F(StoreChoiceTest, AnUnknownKindAnUnavailableItemOrNoHeroGrantNothing)
{
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    Closes closes;
    rewards.setCloseCallback({&Closes::onClose, &closes});
    rewards.setOffer(0, hero, offerOf({id("Odd"), id("Plain_A")}));
    // Cleared after setOffer, so the size checks below count only what confirmItem traces. The
    // count must go to 1 for the unknown kind and then stay there.
    gTrace.clear();
    rewards.confirmItem(*itemOf(rewards, "Odd"));
    ASSERT_EQ(gTrace.size(), 1u);
    EXPECT_EQ(gTrace[0], "store Rewards confirm Buff_Odd kind 15: nothing for this kind");
    StoreItemData unavailable = *itemOf(rewards, "Plain_A");
    // Only the copy is disabled, so the refusal has to come from the flag on the item passed in,
    // not from the one in the controller's list.
    unavailable.mbEnabled = 0;
    rewards.confirmItem(unavailable);
    EXPECT_EQ(gTrace.size(), 1u);
    EXPECT_EQ(closes.mCount, 0u);
    EXPECT_EQ(itemOf(rewards, "Plain_A")->mbPurchased, 0);

    // Without any hero: nothing at all.
    Kiv::Gameplay::freeComponentNow(hero);
    // This copy is passed on unaltered, unlike the one above, so the freed hero is what stops the
    // grant. The trace count remains 1 from the first step.
    StoreItemData item = *itemOf(rewards, "Plain_A");
    rewards.confirmItem(item);
    EXPECT_EQ(gTrace.size(), 1u);
    EXPECT_EQ(closes.mCount, 0u);
}

TEST_F(StoreChoiceTest, APackZoomsIntoItsContentsWithoutAGrantAndItsPickCompletesTheChoice)
{
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    Closes closes;
    rewards.setCloseCallback({&Closes::onClose, &closes});
    // The second list becomes the pack's contents. With another item beside the pack the view
    // starts unzoomed, and the pack has to be confirmed to open; a pack offered alone opens
    // already zoomed, as the shop test further down relies on.
    rewards.setOffer(0, hero, offerOf({id("Pack_Enh"), id("Plain_A")}, {id("Enh_A"), id("Enh_B")}));
    ASSERT_EQ(rewards.view()->zoomMode(), 0);
    gTrace.clear();
    rewards.confirmItem(*itemOf(rewards, "Pack_Enh"));
    // The pack's picks listed, their first selected, then the zoom told.
    ASSERT_EQ(gTrace.size(), 2u);
    EXPECT_EQ(gTrace[0], "store Rewards select 0 Buff_Enh_A");
    EXPECT_EQ(gTrace[1], "store Rewards confirm Buff_Pack_Enh kind 9: zoom into the pack");
    // The controller keeps the kind of the opened pack (9), while the view keeps its own zoom mode
    // (2). The two numbers are different scales and should not be compared with each other.
    EXPECT_EQ(rewards.zoomInType(), 9u);
    EXPECT_EQ(rewards.view()->zoomMode(), 2);
    ASSERT_EQ(rewards.view()->items().count(), 2u);
    EXPECT_EQ(closes.mCount, 0u);

    // The pick of the pack: granted as a power, the pack taken, closed.
    const StoreItemData pick = rewards.view()->items()[0];
    // The pick is passed as a copy, since confirming it ends the zoom and the view's list need not
    // stay the same. Because its pack is open, the pack is what gets marked taken, unlike a pick
    // that was offered by itself.
    rewards.confirmItem(pick);
    EXPECT_TRUE(traced(grantLine("Rewards", pick.mSymbol.c_str(), 5, 3, 5, 0)));
    EXPECT_EQ(itemOf(rewards, "Pack_Enh")->mbPurchased, 1);
    EXPECT_EQ(itemOf(rewards, "Plain_A")->mbPurchased, 0);
    EXPECT_EQ(rewards.takeCeremonyEntries().size(), 1u);
    EXPECT_EQ(closes.mCount, 1u);
    EXPECT_EQ(rewards.zoomInType(), 0u);
}

TEST_F(StoreChoiceTest, TheShopChargesStaysOpenAndDisablesWhatIsNoLongerAffordable)
{
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(60);
    StoreMC store;
    Closes closes;
    store.setCloseCallback({&Closes::onClose, &closes});
    store.setOffer(0, hero, offerOf({id("Plain_A"), id("Plain_B"), id("Plain_C")}));
    // Checked first so that the later 0 means something: 45 is within the 60 coins at the start
    // and is disabled only once 30 of them are spent.
    ASSERT_EQ(itemOf(store, "Plain_B")->mbEnabled, 1);
    store.confirmItem(*itemOf(store, "Plain_A"));
    // The charge goes through the action queue here, so the queue is run before the balance is
    // read: 60 - 30 = 30.
    Kiv::Gameplay::ActionQueue::flush();
    EXPECT_EQ(PlayerInfo::coinBalance(hero), 30);
    EXPECT_EQ(itemOf(store, "Plain_A")->mbPurchased, 1);
    // 45 is past the 30 left; the free item stays.
    EXPECT_EQ(itemOf(store, "Plain_B")->mbEnabled, 0);
    EXPECT_EQ(itemOf(store, "Plain_C")->mbEnabled, 1);
    EXPECT_EQ(closes.mCount, 0u);
    // The view lists the store's items again.
    bool listed = false;
    // Looks through the view's own list rather than the controller's, which shows that the
    // purchased flag has reached what the player sees.
    for (const StoreItemData& shown : store.view()->items())
        listed = listed || (shown.mSymbol == "Buff_Plain_A" && shown.mbPurchased == 1);
    EXPECT_TRUE(listed);

    // An item the coins do not cover changes nothing.
    StoreItemData dear = *itemOf(store, "Plain_B");
    // Enabled again by hand on the copy, so the call gets past the availability check and it is
    // the price that refuses it: 45 against 30 coins left.
    dear.mbEnabled = 1;
    gTrace.clear();
    store.confirmItem(dear);
    Kiv::Gameplay::ActionQueue::flush();
    EXPECT_EQ(PlayerInfo::coinBalance(hero), 30);
    EXPECT_EQ(itemOf(store, "Plain_B")->mbPurchased, 0);
    EXPECT_TRUE(gTrace.empty());

    // The shop can be left now; the close runs once.
    EXPECT_FALSE(store.mustStay());
    store.close();
    EXPECT_EQ(closes.mCount, 1u);
}

TEST_F(StoreChoiceTest, APacksPickIsFreeInTheShop)
{
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(60);
    StoreMC store;
    store.setOffer(0, hero, offerOf({id("Pack_Enh")}, {id("Enh_A"), id("Enh_B")}));
    // The pack is the only item, so its contents are listed at once, without a confirmation of the
    // pack itself.
    ASSERT_EQ(store.view()->zoomMode(), 2);
    const StoreItemData pick = store.view()->items()[0];
    ASSERT_EQ(pick.mKind, 5);
    store.confirmItem(pick);
    Kiv::Gameplay::ActionQueue::flush();
    // All 60 coins remain: neither the pack's price of 50 nor anything for the pick, whose row
    // costs 0, is taken, although the pack ends up marked as purchased.
    EXPECT_EQ(PlayerInfo::coinBalance(hero), 60);
    EXPECT_TRUE(traced(grantLine("Store", pick.mSymbol.c_str(), 5, 3, 5, 0)));
    EXPECT_EQ(itemOf(store, "Pack_Enh")->mbPurchased, 1);
}

TEST_F(StoreChoiceTest, ADoubleSelectionGrantsTwiceAndClosesOnlyAfterTheSecondPick)
{
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    Closes closes;
    rewards.setCloseCallback({&Closes::onClose, &closes});
    rewards.view()->show();
    StoreOffer offer = offerOf({id("Pack_Enh")}, {id("Enh_A"), id("Enh_B")});
    // Slot 0 is bit 3, so the mask is 8 and not 1. The mark on the pack's slot reaches the picks
    // inside it, which the mbListFlag check on the first pick confirms.
    offer.mDoubledSlots = 1u << 3; // slot 0
    rewards.setOffer(0, hero, offer);
    ASSERT_EQ(rewards.view()->items().count(), 2u);
    const StoreItemData first = rewards.view()->items()[0];
    ASSERT_EQ(first.mbListFlag, 1);
    gTrace.clear();
    rewards.confirmItem(first);
    EXPECT_TRUE(traced(grantLine("Rewards", first.mSymbol.c_str(), 5, 3, 5, 0)));
    EXPECT_TRUE(traced("store Rewards double selection: offer kind 2 asked for free"));
    // The controller remembers the kind it asked for. The banner shown after the game's report
    // takes its kind from here, which is why 2 is expected again there.
    EXPECT_EQ(rewards.doubleSelectKind(), 2);
    EXPECT_EQ(closes.mCount, 0u);
    // The first pick is taken inside the pack; the pack stays available.
    const StoreItemData& pack = *itemOf(rewards, "Pack_Enh");
    // With a single selection the pack would be taken now. Here only the child already picked is
    // disabled, so the player cannot choose it twice.
    EXPECT_EQ(pack.mbPurchased, 0);
    EXPECT_EQ(pack.mChildren[0].mbEnabled, 0);

    // The game's report of the new offer, while the screen shows: the
    // banner with the kind asked for.
    EXPECT_FALSE(rewards.isDoubleSelectDone());
    EXPECT_FALSE(rewards.view()->isBannerShown());
    // Stands for the game's answer to the offer request. Its argument of 1 brings up the banner;
    // the next test sends 0.
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onDoubleSelectSuccessful"), uint32_t(1));
    EXPECT_TRUE(rewards.isDoubleSelectDone());
    EXPECT_TRUE(rewards.view()->isBannerShown());
    EXPECT_EQ(rewards.view()->bannerKind(), 2);
    EXPECT_EQ(rewards.view()->headerImage(), BaseStoreVCV2::kBannerImage);
    // Index 1 is used because the first pick, index 0, has just been disabled.
    const StoreItemData second = rewards.view()->items()[1];
    gTrace.clear();
    rewards.confirmItem(second);
    EXPECT_TRUE(traced(grantLine("Rewards", second.mSymbol.c_str(), 5, 3, 5, 0)));
    EXPECT_EQ(closes.mCount, 1u);
    // The second pick ends the double selection, so the done flag is back to false and a later
    // offer starts afresh.
    EXPECT_FALSE(rewards.isDoubleSelectDone());
    // The notices of both picks add up until they are taken: one for each kind 5 grant, across the
    // two confirmations.
    EXPECT_EQ(rewards.takeCeremonyEntries().size(), 2u);
}

// A report whose argument is 0 completes the double selection without the
// banner.
TEST_F(StoreChoiceTest, AReportOfZeroShowsNoBanner)
{
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    rewards.view()->show();
    rewards.setOffer(0, hero, offerOf({id("Plain_A")}));
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onDoubleSelectSuccessful"), uint32_t(0));
    EXPECT_TRUE(rewards.isDoubleSelectDone());
    EXPECT_FALSE(rewards.view()->isBannerShown());
}

TEST_F(StoreChoiceTest, TheDoubleSelectionReportIsIgnoredWhileTheScreenIsHidden)
{
    // No offer is set, since only the screen's state matters. The first report arrives before the
    // view is shown; the second arrives when it is shown but dormant, so being shown is not enough
    // by itself.
    RewardsMC rewards;
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onDoubleSelectSuccessful"), uint32_t(1));
    EXPECT_FALSE(rewards.isDoubleSelectDone());
    rewards.view()->show();
    rewards.setDormant(true);
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onDoubleSelectSuccessful"), uint32_t(1));
    EXPECT_FALSE(rewards.isDoubleSelectDone());
}

TEST_F(StoreChoiceTest, BackingOutIsRefusedWhileTheScreenMustStay)
{
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    Closes closes;
    rewards.setCloseCallback({&Closes::onClose, &closes});
    // No items: the rewards screen may be left.
    rewards.setOffer(0, hero, offerOf({}));
    EXPECT_FALSE(rewards.mustStay());
    rewards.setOffer(0, hero, offerOf({id("Plain_A")}));
    EXPECT_TRUE(rewards.mustStay());
    // The refusal is silent: close() returns normally, and the only sign is that the callback has
    // not run.
    rewards.close();
    EXPECT_EQ(closes.mCount, 0u);

    // The shop stays only while its first listed item is a pack's pick.
    StoreMC store;
    // The counter is shared with the rewards screen and is still 0 at this point, so the final
    // count of 1 comes from the shop.
    store.setCloseCallback({&Closes::onClose, &closes});
    store.setOffer(0, hero, offerOf({id("Pack_Enh")}, {id("Enh_A"), id("Enh_B")}));
    ASSERT_EQ(store.view()->items()[0].mKind, 5);
    EXPECT_TRUE(store.mustStay());
    // A new offer replaces the pack's picks, and the answer of mustStay follows the items listed
    // now, not those of the previous offer.
    store.setOffer(0, hero, offerOf({id("Plain_A")}));
    EXPECT_FALSE(store.mustStay());
    store.close();
    EXPECT_EQ(closes.mCount, 1u);
}

TEST_F(StoreChoiceTest, TheViewsConfirmationHandsTheSelectedItemToTheController)
{
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    Closes closes;
    rewards.setCloseCallback({&Closes::onClose, &closes});
    rewards.setOffer(0, hero, offerOf({id("Plain_A"), id("Grow"), id("Plain_C")}));
    BaseStoreVCV2& view = *rewards.view();
    view.selectItem(1, false);
    // The id is read from the view's list rather than assumed from the offer, so the test does not
    // depend on how the view orders its items. It is read before confirming, while the list is
    // unchanged.
    const uint16_t chosen = view.items()[1].mId;
    EXPECT_TRUE(view.confirmSelected());
    // Checks every item, so a confirmation that took a second one would fail too. Comparing by mId
    // works because the three titles differ; items with the same title share an id.
    for (const StoreItemData& item : rewards.items())
        EXPECT_EQ(item.mbPurchased, item.mId == chosen ? 1 : 0) << item.mSymbol;
    EXPECT_EQ(closes.mCount, 1u);
    EXPECT_FALSE(view.isBusy());

    // Without items, nothing is selected and nothing is confirmed.
    rewards.setOffer(0, hero, offerOf({}));
    EXPECT_FALSE(view.confirmSelected());
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// Two items with one title key share their item id: the one confirmed is
// taken, not the first listed.
TEST_F(StoreChoiceTest, TheConfirmedItemIsTakenWhenAnotherSharesItsTitle)
{
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    StoreMC store;
    store.setOffer(0, hero, offerOf({id("Twin_A"), id("Twin_B")}));
    const StoreItemData* first = itemOf(store, "Twin_A");
    const StoreItemData* second = itemOf(store, "Twin_B");
    ASSERT_TRUE(first && second);
    // A precondition of the test: with different ids, matching on mId alone would pass as well and
    // nothing would be proved.
    ASSERT_EQ(first->mId, second->mId);
    // The second twin is confirmed because a search by id that stops at the first match would take
    // Twin_A instead.
    store.confirmItem(*second);
    EXPECT_EQ(PlayerInfo::coinBalance(hero), 90);
    EXPECT_TRUE(itemOf(store, "Twin_B")->mbPurchased);
    EXPECT_FALSE(itemOf(store, "Twin_B")->mbEnabled);
    EXPECT_FALSE(itemOf(store, "Twin_A")->mbPurchased);
    EXPECT_TRUE(itemOf(store, "Twin_A")->mbEnabled);
    // The taken item cannot be bought again.
    store.confirmItem(*itemOf(store, "Twin_B"));
    // Still 90 and not 80: the item was disabled when it was taken, and a disabled item is refused
    // before any charge.
    EXPECT_EQ(PlayerInfo::coinBalance(hero), 90);
}

// The events the store plays, by name.
struct RecordingAudio final : Kiv::Composite::AudioEngine {
    // The overrides with empty bodies are there only because the interface has to be complete;
    // just playEvent records anything.
    void playMusic(const char*, float) override {}
    void stopMusic(const char*) override {}
    void setMusicVolume(float) override {}
    void fadeMusicVolume(float, float) override {}
    void fadeMusicVolume2(float, float) override {}
    void fadeMusicOut(float) override {}
    uint16_t playSound(const char*, bool, bool, float) override { return 0; }
    void stopSound(uint16_t, float) override {}
    uint16_t playEvent(const char* name, bool, float volume) override
    {
        // std::to_string prints six decimals, so a volume of 1 is recorded as "1.000000", which
        // the expected text has to match exactly.
        mEvents.push_back(std::string(name) + " at " + std::to_string(volume));
        return 1;
    }
    void stopEvent(uint16_t) override {}
    void switchMusic(uint16_t, float) override {}
    std::vector<std::string> mEvents;
};

// A reroll spends one of the hero's rerolls, plays the insufficient-funds
// event when none is left, and is refused to a player who does not own the
// screen (the top input context's slot).
TEST_F(StoreChoiceTest, ARerollNeedsARerollLeftAndTheScreensOwner)
{
    struct Case {
        const char* mpWhat;
        int32_t mDice;
        // The device on top of the input contexts and the slot it plays
        // (255: no context).
        uint8_t mDevice;
        // 255 means the device is left without a slot. In the rows without a context this value is
        // not used.
        uint8_t mSlot;
        bool mbRegenerates;
        bool mbSound;
    };
    // The last two refusals differ in kind: with no reroll left the owner hears the event, but
    // another player hears nothing even at 0 rerolls, so ownership is decided before the balance.
    // A pad without a slot is not treated as another player and may reroll.
    const Case cases[] = {
        {"two rerolls, no context", 2, 255, 0, true, false},
        {"no reroll left", 0, 255, 0, false, true},
        {"the owner's pad on top", 1, 2, 0, true, false},
        {"another player's pad on top", 1, 3, 1, false, false},
        {"another player's pad on top, no reroll", 0, 3, 1, false, false},
        {"a pad without a slot on top", 1, 4, 255, true, false},
    };
    const std::string refused = "event:/UI/UI_BreakShop_InsufficentFunds at 1.000000";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        gTrace.clear();
        RecordingAudio audio;
        // Each pass installs its own recorder and input map and removes them at the end, so events
        // and pushed contexts do not carry over to the next row.
        Kiv::Composite::setAudioEngine(&audio);
        InputMap* input = InputMap::create();
        ASSERT_NE(input, nullptr);
        if (c.mDevice != 255) {
            LocalPlayerSlots devices;
            // Skipping the assignment still leaves the device on top of the contexts, which is
            // exactly the "pad without a slot" row.
            if (c.mSlot != 255)
                devices.assign(c.mDevice, c.mSlot);
            input->setPlayerDevices(devices);
            input->pushContext(c.mDevice);
        }
        Kiv::Gameplay::CActor* hero = mpFixture->addHero(100, c.mDice);
        {
            // Kept in its own block so that the store is destroyed before the audio engine is
            // detached and the input map is destroyed.
            StoreMC store;
            store.setOffer(0, hero, offerOf({id("Plain_A"), id("Plain_B")}));
            store.reroll(1);
            Kiv::Gameplay::ActionQueue::flush();
        }
        EXPECT_EQ(traced("store Store reroll kind 1: regenerate, spending a reroll"), c.mbRegenerates);
        // Compares the whole list, so an extra event or a repeated one fails as well as a missing
        // one.
        EXPECT_EQ(audio.mEvents, c.mbSound ? std::vector<std::string>{refused} : std::vector<std::string>{});
        // The recorder is a local of this pass, so the global pointer must be cleared before it
        // goes out of scope.
        Kiv::Composite::setAudioEngine(nullptr);
        InputMap::destroy();
    }
}

} // namespace
} // namespace Kiv::Solvane
