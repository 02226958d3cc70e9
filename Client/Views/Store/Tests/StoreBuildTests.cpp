// How an offer becomes the store's item list, in both instances: packs and
// their contents, owned levels, locks and their unlock currencies, the
// shop's bought slots against the price check, the sort, the zoom into a
// pack, the header, and the edge cases of the build (no pack for an area,
// no hero, a category outside the name table, a slot type without an
// unlock entry, a stale hero, several granted ids).
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/Store/RewardsMC.h"
#include "Client/Views/Store/StoreMC.h"
#include "Testing/StoreWorld.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::WString;
using Kiv::Testing::LogCapture;
using Testing::StoreDefinition;
using Testing::StoreWorld;

// Log checks compare just the end of a message's file path with this text, so a build that hands
// the compiler a longer, absolute path still matches.
constexpr const char* kInlFile = "Client/Views/Store/BaseStoreMCV2_inl.h";
constexpr const char* kZoomLost = "Couldn't find valid zoom in type, defaulting to full view.";

// Log lines name the file they come from, as the compiler was given it.
bool fromInl(const std::string& file)
{
    const std::string tail = kInlFile;
    // The length test must come first. Both sizes are unsigned, so for a shorter path the
    // subtraction would wrap to a huge position and compare would throw std::out_of_range.
    return file.size() >= tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0;
}

// Rebuilds the whole log line, because the tests look it up with countExact, which a reworded
// message would no longer match. The title is the item's title key, such as title_enh_a, and not
// its translated text.
std::string enhancementLeftover(const char* title)
{
    return std::string("[BaseStoreMCV2::updateVCData] Unexpected data in enhancement area: ") + title +
           ", are we missing a pack?";
}

std::string upgradeLeftover(const char* title)
{
    return std::string("[BaseStoreMCV2::updateVCData] Unexpected data in upgrade area: ") + title +
           ", are we missing a pack?";
}

// Cuts each wide character down to one char, so the result is right for ASCII text alone. The
// labels and names compared through it in these tests are plain ASCII.
std::string narrow(const WString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out.push_back(char(*text.at(i)));
    return out;
}

// Reduces a list to its title keys in list order, so one comparison checks the content, the count
// and the order at once.
std::vector<std::string> titleKeys(const Kiv::Base::Array<StoreItemData>& items)
{
    std::vector<std::string> keys;
    for (const StoreItemData& item : items)
        keys.push_back(item.mTitleId);
    return keys;
}

// An offer of main, enhancement and upgrade ids (0 for an empty slot).
StoreOffer offerOf(std::vector<uint32_t> main, std::vector<uint32_t> enhancements = {},
                   std::vector<uint32_t> upgrades = {})
{
    StoreOffer offer;
    // Lists shorter than four are filled up with 0 and entries past the fourth are ignored. Lock
    // flags, the slot bits and the bought bytes are not touched here; a test that needs them sets
    // them on the returned offer.
    for (uint32_t slot = 0; slot < 4; ++slot) {
        offer.mRewards[slot] = slot < main.size() ? main[slot] : 0;
        offer.mPowerChoices[slot] = slot < enhancements.size() ? enhancements[slot] : 0;
        offer.mUpgradeChoices[slot] = slot < upgrades.size() ? upgrades[slot] : 0;
    }
    return offer;
}

// The definitions most rows use: plain items, the two packs, four
// enhancements of categories 1, 3 and 10, two upgrades, a kind-7 item.
std::vector<StoreDefinition> standardDefinitions()
{
    // The four numbers are kind, category, price and maximum level, followed by the title key and
    // the granted ids. Kind 9 is the enhancement pack and kind 11 the upgrade pack. Many expected
    // values below come straight from these rows, such as 50 for Pack_Enh or "Fire" for Enh_A's
    // category 3, so changing a row changes several tests.
    return {
        {"Plain_A", 1, 1, 30, 1, "title_plain_a"},
        {"Plain_B", 3, 1, 45, 1, "title_plain_b"},
        {"Plain_C", 4, 1, 0, 1, "title_plain_c"},
        {"Pack_Enh", 9, 1, 50, 1, "title_pack_enh"},
        {"Pack_Enh_2", 9, 1, 60, 1, "title_pack_enh_2"},
        {"Pack_Upg", 11, 1, 70, 1, "title_pack_upg"},
        {"Enh_A", 5, 3, 0, 5, "title_enh_a", {11}},
        {"Enh_B", 5, 1, 0, 5, "title_enh_b", {12}},
        {"Enh_C", 5, 10, 0, 1, "title_enh_c", {13}},
        {"Enh_D", 5, 1, 0, 5, "title_enh_d", {14}},
        {"Upg_A", 5, 1, 0, 5, "title_upg_a", {21}},
        {"Upg_B", 5, 1, 0, 5, "title_upg_b", {22}},
        {"Grow", 7, 1, 20, 5, "title_grow", {31}},
    };
}

// Gives each test a scheduler and a world inside it. Tests whose cases need different designs,
// heroes or balances call freshWorld in their loop, so that nothing worn or loaded for one case
// reaches the next.
class StoreBuildTest : public ::testing::Test {
protected:
    // The scheduler is created before the first world and destroyed after the last one, so it
    // outlives every world the fixture makes. Keep TearDown in the reverse order.
    void SetUp() override
    {
        Kiv::Composite::Scheduler::create();
        freshWorld();
    }
    // A new world with the texts; the old one goes first.
    void freshWorld()
    {
        // The explicit reset matters: assigning the new pointer alone would construct the second
        // world while the first still existed, since make_unique runs before the old object is
        // released.
        mpFixture.reset();
        mpFixture = std::make_unique<StoreWorld>();
        ASSERT_TRUE(mpFixture->ready());
        // The text under #E1D887D7 is the lock label, with [VAR0] standing for the unlock cost: a
        // cost of 25 reads "Unlock: 25". Of the item titles just title_plain_a has a text, which
        // is why tests that check a translated title use that key.
        ASSERT_TRUE(mpFixture->loadTexts({{"category_basic", "Basic"},
                                          {"category_fire", "Fire"},
                                          {"category_ward", "Ward"},
                                          {"#E1D887D7", "Unlock: [VAR0]"},
                                          {"title_plain_a", "Plain A"}}));
    }
    void TearDown() override
    {
        mpFixture.reset();
        Kiv::Composite::Scheduler::destroy();
    }

    // The standard design with the unlock entries of slot types 0 to 4.
    void loadStandard(const std::vector<std::pair<int32_t, int32_t>>& unlocks = {{0, 21}, {0, 21}, {0, 21}, {0, 21},
                                                                                  {0, 21}},
                      std::vector<StoreDefinition> extra = {})
    {
        // The place in the unlock list is the slot type, and each pair is a cost and a currency.
        // The default currency 21 has neither icon nor price label, so a lock with it reads
        // "LOCKED". Extra definitions go behind the standard ones and leave those unchanged.
        std::vector<StoreDefinition> definitions = standardDefinitions();
        definitions.insert(definitions.end(), extra.begin(), extra.end());
        // Category 1 "Basic", 3 "Fire", 10 "Ward".
        std::vector<std::string> keys(15);
        // The other places keep an empty key. Category 2 is therefore inside the table but
        // nameless, and 15 is the first category past its end; the tests for missing names rely on
        // both.
        keys[1] = "category_basic";
        keys[3] = "category_fire";
        keys[10] = "category_ward";
        // An offered item finds the reward a hero holds through a shared granted id: Enh_A and
        // Owned_A both carry 11, Grow and Owned_Grow both 31. The two Several rewards are numbered
        // crosswise, 42 on the first and 41 on the second, to tell the search orders apart.
        ASSERT_TRUE(mpFixture->loadDesign(definitions, keys, unlocks,
                                          {{"Owned_A", "Buff_Owned_A", 5, 0, 0, {11}},
                                           {"Owned_B", "Buff_Owned_B", 5, 0, 0, {12}},
                                           {"Owned_Grow", "Buff_Owned_Grow", 7, 0, 0, {31}},
                                           {"Owned_Several_1", "Buff_Several_1", 5, 0, 0, {42}},
                                           {"Owned_Several_2", "Buff_Several_2", 5, 0, 0, {41}}}));
    }

    static uint32_t id(const char* symbol) { return StoreWorld::id(symbol); }

    // Replaced by freshWorld in the middle of some tests, so those loops add their hero again
    // after each call and keep no pointer from the world before.
    std::unique_ptr<StoreWorld> mpFixture;
};

// --- empty top level and the leftovers --------------------------------------

TEST_F(StoreBuildTest, NoMainDefinitionGivesNoItemNoLockTheFullViewAndOneLinePerLeftover)
{
    loadStandard({{0, 21}, {0, 21}, {0, 21}, {0, 21}, {40, 2}});
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    ASSERT_NE(hero, nullptr);
    RewardsMC rewards;
    // Four ways for a main slot to give no item: an empty slot at both ends, a number no
    // definition has, and the id of a symbol that was not loaded. The enhancements and the upgrade
    // are real, so they are left without a pack to hold them.
    StoreOffer offer = offerOf({0, 0x1234, id("Nothing"), 0}, {id("Enh_A"), id("Enh_B")}, {id("Upg_A")});
    // With no item built there is no last item to lock, and the build has to cope with the flag on
    // an empty list.
    offer.mRewardsSlotLocked = 1;
    LogCapture log;
    rewards.setOffer(7, hero, offer);
    EXPECT_TRUE(rewards.items().empty());
    EXPECT_EQ(rewards.view()->zoomMode(), 0);
    EXPECT_TRUE(rewards.view()->items().empty());
    EXPECT_EQ(rewards.view()->selectedItem(), -1);
    EXPECT_EQ(rewards.userData(), 7u);
    // Two enhancements and one upgrade make exactly three lines. The unknown main ids and the lock
    // without an item add none.
    ASSERT_EQ(log.count(), 3u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, enhancementLeftover("title_enh_a")), 1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, enhancementLeftover("title_enh_b")), 1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, upgradeLeftover("title_upg_a")), 1u);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_TRUE(fromInl(message.file)) << message.file;
}

// --- packs ---------------------------------------------------------------------

TEST_F(StoreBuildTest, ASingleEnhancementPackOpensZoomedWithItsThreeEnhancements)
{
    loadStandard();
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    LogCapture log;
    // The log stays empty because the pack takes the three enhancements in slot order, and the
    // leftover lines come only from items that no pack took.
    rewards.setOffer(0, hero, offerOf({id("Pack_Enh")}, {id("Enh_A"), id("Enh_B"), id("Enh_D")}));
    EXPECT_EQ(log.count(), 0u);
    ASSERT_EQ(rewards.items().count(), 1u);
    const StoreItemData& pack = rewards.items()[0];
    EXPECT_EQ(titleKeys(pack.mChildren), (std::vector<std::string>{"title_enh_a", "title_enh_b", "title_enh_d"}));
    // Named after the first enhancement's category (3, "Fire").
    EXPECT_EQ(narrow(pack.mCategoryText), "Fire");
    // Children are named after their own category and not the pack's: Enh_B has category 1,
    // "Basic", inside a pack called "Fire".
    EXPECT_EQ(narrow(pack.mChildren[1].mCategoryText), "Basic");
    // Mode 2 is the enhancement pack's zoom, 1 the upgrade pack's and 0 the full view. A lone pack
    // with contents opens by itself, so the view lists the children and selects the first of them.
    EXPECT_EQ(rewards.view()->zoomMode(), 2);
    EXPECT_EQ(titleKeys(rewards.view()->items()), titleKeys(pack.mChildren));
    EXPECT_EQ(rewards.view()->selectedItem(), 0);
}

// Contents are not shared out between packs of the same kind. The later pack stays in the list,
// empty and without a name, and with two top items nothing is zoomed.
TEST_F(StoreBuildTest, TwoEnhancementPacksTheFirstTakesEveryEnhancement)
{
    loadStandard();
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    LogCapture log;
    rewards.setOffer(0, hero, offerOf({id("Pack_Enh"), id("Pack_Enh_2")}, {id("Enh_A"), id("Enh_B")}));
    EXPECT_EQ(log.count(), 0u);
    ASSERT_EQ(rewards.items().count(), 2u);
    EXPECT_EQ(rewards.items()[0].mTitleId, "title_pack_enh");
    EXPECT_EQ(rewards.items()[0].mChildren.count(), 2u);
    EXPECT_EQ(rewards.items()[1].mTitleId, "title_pack_enh_2");
    EXPECT_EQ(rewards.items()[1].mChildren.count(), 0u);
    // The second pack has no enhancement to be named after.
    EXPECT_TRUE(rewards.items()[1].mCategoryText.length() == 0);
    EXPECT_EQ(rewards.view()->zoomMode(), 0);
    EXPECT_EQ(rewards.view()->items().count(), 2u);
}

// A lone pack opens zoomed only when it holds something. Zooming into this one would show an empty
// list, so the view keeps the pack itself on display.
TEST_F(StoreBuildTest, AnUpgradePackWithoutUpgradesShowsTheFullView)
{
    loadStandard();
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    rewards.setOffer(0, hero, offerOf({id("Pack_Upg")}));
    ASSERT_EQ(rewards.items().count(), 1u);
    EXPECT_TRUE(rewards.items()[0].mChildren.empty());
    EXPECT_EQ(rewards.view()->zoomMode(), 0);
    ASSERT_EQ(rewards.view()->items().count(), 1u);
    EXPECT_EQ(rewards.view()->items()[0].mTitleId, "title_pack_upg");
}

TEST_F(StoreBuildTest, UpgradeItemsAreKindTenAndCarryTheirPacksPriceAndFlag)
{
    loadStandard();
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    // The shop is used here because the rewards screen sets prices to 0, which would hide whether
    // the children took over the pack's 70.
    StoreMC store;
    StoreOffer offer = offerOf({id("Pack_Upg"), id("Plain_A")}, {}, {id("Upg_A"), id("Upg_B")});
    offer.mDoubledSlots = 0x8; // slot 0
    store.setOffer(0, hero, offer);
    ASSERT_EQ(store.items().count(), 2u);
    const StoreItemData& pack = store.items()[0];
    EXPECT_EQ(pack.mbListFlag, 1);
    ASSERT_EQ(pack.mChildren.count(), 2u);
    for (const StoreItemData& child : pack.mChildren) {
        // The definitions of Upg_A and Upg_B say kind 5, price 0 and maximum level 5. As a pack's
        // upgrades they become kind 10 at the pack's price, and no next level is worked out, so
        // the level stays 0.
        EXPECT_EQ(child.mKind, 10);
        EXPECT_EQ(child.mPrice, 70);
        EXPECT_EQ(child.mbListFlag, 1);
        EXPECT_EQ(child.mLevel, 0);
    }
    EXPECT_EQ(store.items()[1].mbListFlag, 0);
    EXPECT_EQ(store.items()[1].mPrice, 30);
}

// The flag follows the slot in the offer and not the place in the finished list. The two differ as
// soon as an earlier slot gives no item.
TEST_F(StoreBuildTest, OfferFlagsFollowBitThreeMinusTheSlotAndEmptySlotsCloseUp)
{
    loadStandard();
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    struct Case {
        uint8_t bits;
        std::vector<uint8_t> flags; // of the two packs, in slot order
    };
    // The packs sit in slots 1 and 3; slots 0 and 2 name nothing.
    const Case cases[] = {{0x4, {1, 0}}, {0x1, {0, 1}}, {0x8, {0, 0}}, {0x2, {0, 0}}, {0x5, {1, 1}}};
    // Slot 1 reads bit 2 (0x4) and slot 3 reads bit 0 (0x1), so 0x5 flags both packs. 0x8 and 0x2
    // belong to the empty slots 0 and 2 and flag nothing. Counting by list place instead would
    // make 0x8 flag the first pack.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bits));
        RewardsMC rewards;
        StoreOffer offer = offerOf({0, id("Pack_Enh"), 0x77, id("Pack_Enh_2")}, {id("Enh_A")});
        offer.mDoubledSlots = c.bits;
        rewards.setOffer(0, hero, offer);
        ASSERT_EQ(rewards.items().count(), 2u);
        EXPECT_EQ(rewards.items()[0].mTitleId, "title_pack_enh");
        EXPECT_EQ(rewards.items()[0].mbListFlag, c.flags[0]);
        EXPECT_EQ(rewards.items()[1].mbListFlag, c.flags[1]);
        ASSERT_EQ(rewards.items()[0].mChildren.count(), 1u);
        // The enhancement takes the flag of the pack that holds it, whatever slot it was offered
        // in itself.
        EXPECT_EQ(rewards.items()[0].mChildren[0].mbListFlag, c.flags[0]);
    }
}

// --- levels ----------------------------------------------------------------------

TEST_F(StoreBuildTest, EnhancementsAreOfferedAtTheNextLevelWithinTheirBounds)
{
    // One row holds the stacks worn, the definition's maximum and the offer's two-level flag, with
    // the level that should come out.
    struct Case {
        const char* name;
        int32_t ownedStacks; // 0: not owned
        int32_t maxLevel;
        bool minLevelTwo;
        int32_t level;
    };
    // The level is the stacks plus one, raised to 2 by the flag, then capped at the maximum. 3 of
    // 5 gives 4; 5 of 5 would give 6 and is cut to 5; a maximum of 1 beats the flag. The last row
    // shows that the flag is a lower bound and not an extra level: 1 stack gives 2, not 3.
    const Case cases[] = {
        {"owned 3 of 5", 3, 5, false, 4},       {"owned 5 of 5", 5, 5, false, 5},
        {"not owned", 0, 5, false, 1},          {"not owned, two levels", 0, 5, true, 2},
        {"maximum 1 with the flag", 0, 1, true, 1}, {"owned 1 of 5, two levels", 1, 5, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The maximum level belongs to the definition, so each row needs a design of its own and
        // with it a new world.
        freshWorld();
        loadStandard({{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}}, {{"Enh_X", 5, 1, 0, c.maxLevel, "title_enh_x", {11}}});
        Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
        Kiv::Gameplay::CBuff* buff =
            c.ownedStacks ? mpFixture->givePower(hero, "Buff_Owned_A", "Owned_A", c.ownedStacks) : nullptr;
        RewardsMC rewards;
        StoreOffer offer = offerOf({id("Pack_Enh")}, {id("Enh_X")});
        offer.mTwoLevels = c.minLevelTwo ? 1 : 0;
        rewards.setOffer(0, hero, offer);
        ASSERT_EQ(rewards.items().count(), 1u);
        ASSERT_EQ(rewards.items()[0].mChildren.count(), 1u);
        const StoreItemData& item = rewards.items()[0].mChildren[0];
        EXPECT_EQ(item.mLevel, c.level);
        // The link points to the definition of the reward the hero holds, Owned_A, and not to the
        // offered Enh_X. Both carry granted id 11, which is how one leads to the other.
        const void* owned = c.ownedStacks ? RewardDefinitionView::find(id("Owned_A")).data() : nullptr;
        EXPECT_EQ(item.mpLinkedEntry, owned);
        if (buff) {
            EXPECT_EQ(rewards.findOwnedReward(RewardDefinitionView::find(id("Enh_X")).data()).mStackCount,
                      c.ownedStacks);
        }
    }
}

// A kind-7 item stands at the top level without a pack. Not owned it shows level 0, where an
// enhancement in a pack would show 1.
TEST_F(StoreBuildTest, AnUpgradeableTopItemTakesTheNextLevelOnlyWhenOwned)
{
    loadStandard();
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    rewards.setOffer(0, hero, offerOf({id("Grow")}));
    ASSERT_EQ(rewards.items().count(), 1u);
    EXPECT_EQ(rewards.items()[0].mLevel, 0);
    EXPECT_EQ(rewards.items()[0].mpLinkedEntry, nullptr);

    mpFixture->givePower(hero, "Buff_Owned_Grow", "Owned_Grow", 2);
    // setOffer is not called again: updateVCData builds anew from the offer and hero the
    // controller already has and picks up the reward given in between. Two stacks give level 3.
    rewards.updateVCData();
    EXPECT_EQ(rewards.items()[0].mLevel, 3);
    EXPECT_EQ(rewards.items()[0].mpLinkedEntry, RewardDefinitionView::find(id("Owned_Grow")).data());
}

// The order of the granted ids decides, not the order in which the hero's buffs were given. This
// pins which loop is the outer one in the search for the held reward.
TEST_F(StoreBuildTest, SeveralGrantedIdsTakeTheFirstIdThatAnyBuffAnswers)
{
    // Granted 41 then 42: the first buff answers 42 only, the second 41.
    loadStandard({{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}}, {{"Enh_Several", 5, 1, 0, 9, "title_several", {41, 42}}});
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    mpFixture->givePower(hero, "Buff_Several_1", "Owned_Several_1", 2);
    mpFixture->givePower(hero, "Buff_Several_2", "Owned_Several_2", 6);
    RewardsMC rewards;
    // Id 41 is tried on both buffs before 42 is looked at, so the second buff wins with 6 stacks.
    // Walking the buffs on the outside would stop at the first one, with 2 stacks and an offered
    // level of 3.
    const auto owned = rewards.findOwnedReward(RewardDefinitionView::find(id("Enh_Several")).data());
    EXPECT_EQ(owned.mpReward, RewardDefinitionView::find(id("Owned_Several_2")).data());
    EXPECT_EQ(owned.mStackCount, 6);
    rewards.setOffer(0, hero, offerOf({id("Pack_Enh")}, {id("Enh_Several")}));
    // 6 stacks plus one is 7, under the maximum of 9, so the cap plays no part.
    EXPECT_EQ(rewards.items()[0].mChildren[0].mLevel, 7);
    // No granted ids: nothing owned.
    EXPECT_EQ(rewards.findOwnedReward(RewardDefinitionView::find(id("Plain_A")).data()).mpReward, nullptr);
}

TEST_F(StoreBuildTest, OnlyTheHerosPowersAreAskedForTheirRewards)
{
    // A hero wears many buffs no reward granted (his own kit, a transition,
    // an invulnerability): they are not read as powers, and the store's open
    // asks none of them for a reward (each would log two warnings).
    loadStandard({{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}}, {{"Enh_X", 5, 1, 0, 5, "title_enh_x", {11}}});
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    mpFixture->giveReward(hero, "Buff_Invulnerability", "Buff_Invulnerability", 1);
    // This buff leads to the same Owned_A reward but is given with giveReward, so it is no power.
    // If it were counted, its 4 stacks would offer level 5 instead of 3.
    mpFixture->giveReward(hero, "Buff_Unmarked_Owned", "Owned_A", 4);
    mpFixture->givePower(hero, "Buff_Owned_A", "Owned_A", 2);
    RewardsMC rewards;
    // Capturing starts after the buffs are given, so what is checked below comes from the store's
    // open and the search that follows it.
    LogCapture log;
    rewards.setOffer(0, hero, offerOf({id("Pack_Enh")}, {id("Enh_X")}));
    ASSERT_EQ(rewards.items().count(), 1u);
    ASSERT_EQ(rewards.items()[0].mChildren.count(), 1u);
    EXPECT_EQ(rewards.items()[0].mChildren[0].mLevel, 3) << "the power's 2 stacks, not the unmarked buff's 4";
    EXPECT_EQ(rewards.findOwnedReward(RewardDefinitionView::find(id("Enh_X")).data()).mStackCount, 2);
    EXPECT_FALSE(log.contains("[Reward]")) << "a buff that is no power was asked for its reward";
}

// --- locks -----------------------------------------------------------------------

TEST_F(StoreBuildTest, TheLastTopItemIsLockedBeforeSortingWithItsUnlockCurrency)
{
    // Each row is the unlock currency of slot type 4, the type the main row's lock uses, with the
    // label and icon it should give.
    struct Case {
        int32_t currency;
        const char* label;
        const char* icon;
    };
    const Case cases[] = {
        {2, "Unlock: 25", "build://Icons:ShadowTokens"},  {3, "Unlock: 25", "build://Icons:ShimmeringBlade"},
        {14, "Unlock: 25", "build://Icons:AstralHearts"}, {18, "Unlock: 25", "build://Icons:GauntletFavor"},
        {7, "LOCKED", ""},                                {21, "LOCKED", ""},
    };
    // Four currencies have an icon and show the cost. For 7 and 21 the label falls back to
    // "LOCKED" with no icon, although the entry's cost is 25 there as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        freshWorld();
        loadStandard({{0, 21}, {0, 21}, {0, 21}, {0, 21}, {25, c.currency}});
        // The balance is well above zero and the rewards screen charges nothing, so a disabled
        // item in this test can be put down to the lock and not to its price.
        Kiv::Gameplay::CActor* hero = mpFixture->addHero(1000);
        RewardsMC rewards;
        StoreOffer offer = offerOf({id("Plain_A"), id("Pack_Enh")}, {id("Enh_A")});
        offer.mRewardsSlotLocked = 1;
        rewards.setOffer(0, hero, offer);
        ASSERT_EQ(rewards.items().count(), 2u);
        // The pack was last in build order, and sorts first.
        const StoreItemData& locked = rewards.items()[0];
        // Plain_A is built first and the pack last, so the lock falls on the pack, which the sort
        // then moves to the front. Locking after the sort would gate title_plain_a instead.
        EXPECT_EQ(locked.mTitleId, "title_pack_enh");
        EXPECT_EQ(locked.mbGated, 1);
        EXPECT_EQ(locked.mbEnabled, 0);
        EXPECT_EQ(narrow(locked.mGateText), c.label);
        EXPECT_EQ(locked.mGateIcon, c.icon);
        EXPECT_EQ(rewards.items()[1].mbGated, 0);
        EXPECT_EQ(rewards.items()[1].mbEnabled, 1);
        // The helpers, asked directly for slot type 4, must agree with what the build stored in
        // the locked item.
        EXPECT_EQ(narrow(rewards.lockedLabel(4)), c.label);
        EXPECT_EQ(rewards.currencyIcon(4), c.icon);
    }
}

TEST_F(StoreBuildTest, AreaLocksUseTheCategorysSlotTypeAndTypeTwo)
{
    // Slot type 1 costs 10 of currency 3, type 2 costs 20 of 14, type 3
    // costs 30 of 18; type 5 has no entry.
    loadStandard({{5, 2}, {10, 3}, {20, 14}, {30, 18}, {0, 21}},
                 {{"Enh_NoEntry", 5, 2, 0, 5, "title_no_entry", {}}});
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    struct Case {
        const char* name;
        std::vector<uint32_t> enhancements;
        std::vector<uint32_t> upgrades;
        bool enhancementPack;
        const char* label;
        const char* icon;
    };
    // The first two rows both begin with Enh_A of category 3, yet expect costs of 10 and 30. So
    // the slot type comes from the category of the last item, the one being locked, and not from
    // the first, which gives the pack its name. Upgrades use type 2 whatever their category is.
    const Case cases[] = {
        {"category 1: type 1", {id("Enh_A"), id("Enh_B")}, {}, true, "Unlock: 10", "build://Icons:ShimmeringBlade"},
        {"category 10: type 3", {id("Enh_A"), id("Enh_C")}, {}, true, "Unlock: 30", "build://Icons:GauntletFavor"},
        {"category 2: type 5", {id("Enh_NoEntry")}, {}, true, "LOCKED", ""},
        {"upgrades: type 2", {}, {id("Upg_A"), id("Upg_B")}, false, "Unlock: 20", "build://Icons:AstralHearts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsMC rewards;
        StoreOffer offer = offerOf({id(c.enhancementPack ? "Pack_Enh" : "Pack_Upg")}, c.enhancements, c.upgrades);
        // Both area flags are set in every row. The area without items has nothing to lock, so its
        // flag makes no difference.
        offer.mPowerChoicesSlotLocked = 1;
        offer.mUpgradeChoicesSlotLocked = 1;
        rewards.setOffer(0, hero, offer);
        ASSERT_EQ(rewards.items().count(), 1u);
        const Kiv::Base::Array<StoreItemData>& children = rewards.items()[0].mChildren;
        ASSERT_FALSE(children.empty());
        const StoreItemData& last = children[children.count() - 1];
        EXPECT_EQ(last.mbGated, 1);
        EXPECT_EQ(last.mbEnabled, 0);
        EXPECT_EQ(narrow(last.mGateText), c.label);
        EXPECT_EQ(last.mGateIcon, c.icon);
        // The lock marks the last item of the area; the ones before it stay open.
        for (uint32_t i = 0; i + 1 < children.count(); ++i)
            EXPECT_EQ(children[i].mbGated, 0);
    }
    // The helpers for a slot type without an entry, whatever the table.
    RewardsMC rewards;
    // The table has the five types 0 to 4, so 5 is the first past its end, 9 is further out and -1
    // lies below it. These calls work on a controller that was given no offer.
    for (int32_t type : {5, -1, 9}) {
        EXPECT_EQ(narrow(rewards.lockedLabel(type)), "LOCKED") << type;
        EXPECT_EQ(rewards.currencyIcon(type), "") << type;
    }
    // Type 0 does have an entry, cost 5 in currency 2, which shows that the lookup starts at the
    // very first place of the table.
    EXPECT_EQ(narrow(rewards.lockedLabel(0)), "Unlock: 5");
}

// --- the shop's bought slots and the price check ---------------------------------

TEST_F(StoreBuildTest, TheShopsHookRunsAfterTheLockAndBeforeThePriceCheck)
{
    loadStandard();
    // Each case runs one offer through both screens. The shop replaces the purchasable flags from
    // its bought slots, while the rewards screen leaves them as the lock set them.
    struct Case {
        const char* name;
        int32_t coins;
        std::vector<uint8_t> bought;
        // Purchasable, in build order (= shown order: plain items only).
        std::vector<uint8_t> store;
        std::vector<uint8_t> rewards;
    };
    // Prices 30, 45, 0; the last is locked.
    const Case cases[] = {
        {"nothing bought", 100, {0, 0, 0, 0}, {1, 1, 1}, {1, 1, 0}},
        {"second bought", 100, {0, 1, 0, 0}, {1, 0, 1}, {1, 1, 0}},
        {"the locked one bought", 100, {0, 0, 1, 0}, {1, 1, 0}, {1, 1, 0}},
        {"too poor for the second", 40, {0, 0, 0, 0}, {1, 0, 1}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshWorld();
        loadStandard();
        Kiv::Gameplay::CActor* hero = mpFixture->addHero(c.coins);
        StoreOffer offer = offerOf({id("Plain_A"), id("Plain_B"), id("Plain_C")});
        offer.mRewardsSlotLocked = 1;
        for (uint32_t i = 0; i < 4; ++i)
            offer.mClaimed[i] = c.bought[i];
        StoreMC store;
        RewardsMC rewards;
        store.setOffer(0, hero, offer);
        rewards.setOffer(0, hero, offer);
        // One flag is kept per offer slot, four in all, even though the offer fills three.
        ASSERT_EQ(store.boughtFlags().count(), 4u);
        std::vector<uint8_t> storeFlags;
        std::vector<uint8_t> rewardFlags;
        // The offer has plain items alone, which rank equal in the sort, so list order is slot
        // order and the flags can be compared place by place.
        for (const StoreItemData& item : store.items())
            storeFlags.push_back(item.mbEnabled);
        for (const StoreItemData& item : rewards.items())
            rewardFlags.push_back(item.mbEnabled);
        // The lock clears the third item, then the shop's hook sets every unbought slot
        // purchasable again, so with nothing bought the result is 1, 1, 1. The price check comes
        // last and can take that back: with 40 coins the 45 of Plain_B turns it off. Run before
        // the hook, the check would be overwritten and the item would stay purchasable.
        EXPECT_EQ(storeFlags, c.store);
        EXPECT_EQ(rewardFlags, c.rewards);
        // Still shown locked in both.
        EXPECT_EQ(store.items()[2].mbGated, 1);
        EXPECT_EQ(rewards.items()[2].mbGated, 1);
    }
}

// An item is turned off when its price is greater than the balance, so 30 against 30 passes and 30
// against 29 does not.
TEST_F(StoreBuildTest, APriceEqualToTheBalanceStaysPurchasableOneCoinMoreDoesNot)
{
    struct Case {
        int32_t coins;
        uint8_t purchasable;
    };
    const Case cases[] = {{30, 1}, {29, 0}, {0, 0}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        freshWorld();
        loadStandard();
        Kiv::Gameplay::CActor* hero = mpFixture->addHero(c.coins);
        StoreMC store;
        store.setOffer(0, hero, offerOf({id("Plain_A")}));
        ASSERT_EQ(store.items().count(), 1u);
        EXPECT_EQ(store.items()[0].mPrice, 30);
        EXPECT_EQ(store.items()[0].mbEnabled, c.purchasable);
        // The rewards screen charges nothing: purchasable unless the balance
        // is negative.
        RewardsMC rewards;
        rewards.setOffer(0, hero, offerOf({id("Plain_A")}));
        EXPECT_EQ(rewards.items()[0].mPrice, 0);
        // The price here is 0, which passes with a balance of 0 but is still greater than -5, so a
        // negative balance turns off even an item that costs nothing.
        EXPECT_EQ(rewards.items()[0].mbEnabled, c.coins >= 0 ? 1 : 0);
    }
}

// The check goes over the top-level items. The children carry the pack's price for display, and
// their own purchasable flag is not changed by the balance.
TEST_F(StoreBuildTest, ThePriceCheckLeavesAPacksContentsAsTheyAre)
{
    loadStandard();
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(10);
    StoreMC store;
    store.setOffer(0, hero, offerOf({id("Pack_Enh"), id("Plain_C")}, {id("Enh_A"), id("Enh_B")}));
    ASSERT_EQ(store.items().count(), 2u);
    // 50 is more than the 10 coins, so the pack is off. Its children show the same 50 and stay on,
    // and Plain_C at price 0 stays on beside it.
    EXPECT_EQ(store.items()[0].mbEnabled, 0);
    for (const StoreItemData& child : store.items()[0].mChildren) {
        EXPECT_EQ(child.mPrice, 50);
        EXPECT_EQ(child.mbEnabled, 1);
    }
    EXPECT_EQ(store.items()[1].mbEnabled, 1);
}

// --- the sort and the zoom ---------------------------------------------------------

TEST_F(StoreBuildTest, PacksSortFirstAndEqualRanksKeepTheirOrder)
{
    loadStandard();
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    rewards.setOffer(0, hero,
                     offerOf({id("Plain_A"), id("Pack_Upg"), id("Plain_B"), id("Pack_Enh")}, {id("Enh_A")},
                             {id("Upg_A")}));
    // The ranks are enhancement pack, upgrade pack, then the rest, although the offer has them in
    // slots 3, 1, 0 and 2. Plain_A stays ahead of Plain_B because equal ranks must not be swapped,
    // which calls for a stable sort.
    EXPECT_EQ(titleKeys(rewards.items()),
              (std::vector<std::string>{"title_pack_enh", "title_pack_upg", "title_plain_a", "title_plain_b"}));
    EXPECT_EQ(titleKeys(rewards.view()->items()), titleKeys(rewards.items()));
    EXPECT_EQ(rewards.view()->zoomMode(), 0);
}

// Covers a zoom chosen by the player, which is kept across rebuilds for as long as a filled pack
// of that kind is offered.
TEST_F(StoreBuildTest, AZoomThatNoLongerFitsIsReportedOnceAndCleared)
{
    loadStandard();
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    rewards.setOffer(0, hero, offerOf({id("Pack_Upg"), id("Plain_A")}, {}, {id("Upg_A"), id("Upg_B")}));
    EXPECT_EQ(rewards.view()->zoomMode(), 0);
    // The player drills into the upgrade pack: rebuilds keep it open.
    rewards.setZoomInType(11);
    // The zoom is set as the pack's kind, 11, while the view reports it as mode 1. The capture
    // starts here to show that a rebuild with a fitting zoom logs nothing.
    LogCapture log;
    rewards.updateVCData();
    EXPECT_EQ(rewards.view()->zoomMode(), 1);
    EXPECT_EQ(titleKeys(rewards.view()->items()), (std::vector<std::string>{"title_upg_a", "title_upg_b"}));
    EXPECT_EQ(log.count(), 0u);

    rewards.setOffer(0, hero, offerOf({id("Plain_A"), id("Plain_B")}));
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, kZoomLost), 1u);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(fromInl(log.messages()[0].file)) << log.messages()[0].file;
    // The stored kind goes back to 0 along with the view. That is why the next rebuild is silent:
    // if the 11 stayed, each update would log the same line again.
    EXPECT_EQ(rewards.zoomInType(), 0u);
    EXPECT_EQ(rewards.view()->zoomMode(), 0);
    EXPECT_EQ(rewards.view()->items().count(), 2u);
    log.clear();
    rewards.updateVCData();
    EXPECT_EQ(log.count(), 0u);

    // A pack still offered but emptied counts as gone too.
    rewards.setOffer(0, hero, offerOf({id("Pack_Upg"), id("Plain_A")}));
    // The lost zoom was cleared above, so it has to be set again before the emptied pack can be
    // tested. The log was cleared too, so the count of 1 below belongs to this round.
    rewards.setZoomInType(11);
    rewards.updateVCData();
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, kZoomLost), 1u);
    EXPECT_EQ(rewards.view()->zoomMode(), 0);
}

// --- the header ---------------------------------------------------------------------

TEST_F(StoreBuildTest, TheHeaderShowsTheHerosPortraitAndRerollsAndHidesTheCompare)
{
    loadStandard();
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100, 3);
    // The portrait is chosen by the hero's definition id, so the id must be in place before
    // setOffer fills the header.
    hero->mDefinitionId = Kiv::Base::hashFnv1a("*Zevrakin*");
    RewardsMC rewards;
    rewards.setOffer(0, hero, offerOf({id("Plain_A")}));
    EXPECT_EQ(rewards.view()->portraitFrame(), "build://Multiplayer.atlas:Frame_Ink_Zev");
    EXPECT_EQ(rewards.view()->portraitImage(), "build://DialogueImages.atlas:zevrakin_0");
    // The 3 is the second argument given to addHero, read from the hero while the list was built.
    EXPECT_EQ(rewards.view()->rerollCount(), 3);
    EXPECT_EQ(rewards.view()->hero(), hero);
    EXPECT_FALSE(rewards.view()->isFirstTime());
}

// The rewards screen and the shop have titles of their own; a pack's zoom
// shows its pack's title, the full view the screen's again.
TEST_F(StoreBuildTest, EachScreenHasItsTitleAndEachZoomItsPacksTitle)
{
    // These texts must be loaded before the two controllers are made, as their titles are checked
    // straight after construction, with no offer set.
    ASSERT_TRUE(mpFixture->loadTexts({{"#DC2FED49", "Rewards title"},
                                      {"#1B1E6FA3", "Shop title"},
                                      {"#131823C0", "Upgrade pack title"},
                                      {"#8838C6AB", "Enhancement pack title"}}));
    RewardsMC rewards;
    StoreMC store;
    EXPECT_EQ(rewards.view()->headerTitle(), Kiv::Base::WString("Rewards title"));
    EXPECT_EQ(store.view()->headerTitle(), Kiv::Base::WString("Shop title"));
    struct Case {
        int32_t zoom;
        const char* title;
    } const cases[] = {{1, "Upgrade pack title"}, {2, "Enhancement pack title"}, {0, "Shop title"}};
    // Mode 0 comes last on purpose. It shows that leaving a pack brings back the shop's own title
    // and does not keep the last pack's.
    for (const Case& c : cases) {
        store.view()->setZoomMode(c.zoom);
        EXPECT_EQ(store.view()->headerTitle(), Kiv::Base::WString(c.title)) << c.zoom;
    }
}

// The hint needs both conditions: the tutorial flag of the running mode, and a profile in which
// the purchase bit is not set yet.
TEST_F(StoreBuildTest, TheFirstTimeHintShowsInATutorialModeUntilAPurchaseMarkedTheProfile)
{
    struct Case {
        const char* name;
        bool tutorial;
        int32_t ftue; // the saved profile's first-time bits
        bool shown;
    };
    // Bit 4 is the purchase mark. The last row saves 2 | 8, which is 10 and has bit 4 clear, so
    // progress in other steps does not hide the hint.
    const Case cases[] = {
        {"ordinary mode", false, 0, false},
        {"tutorial mode", true, 0, true},
        {"tutorial mode, bought in it", true, 4, false},
        {"tutorial mode, other steps", true, 2 | 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshWorld();
        loadStandard();
        // The flag is written before the mode is added, and the profile is saved before setOffer,
        // because the hint is decided while the offer is being shown.
        mpFixture->mWorld.setModeByte(GameModeLayout::kFlag564, c.tutorial ? 1 : 0);
        ASSERT_NE(mpFixture->mWorld.addMode(), nullptr);
        ProgressionModel::create();
        GameStateRecord state;
        state.mLifetime.mFtue = c.ftue;
        ASSERT_TRUE(ProgressionModel::saveGameState(state, false));
        Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
        RewardsMC rewards;
        rewards.setOffer(0, hero, offerOf({id("Plain_A")}));
        EXPECT_EQ(rewards.view()->isFirstTime(), c.shown);
        // The progression model is created and destroyed once per case, so the saved bits of one
        // row do not carry over into the next.
        ProgressionModel::destroy();
    }
}

// --- the decisions' rows --------------------------------------------------------------

TEST_F(StoreBuildTest, WithoutAnyHeroNothingIsOwnedAndOnlyFreeItemsArePurchasable)
{
    loadStandard();
    StoreMC store;
    // With no hero the balance counts as 0. The prices of 30, 0 and 50 are chosen so that exactly
    // one of the three items, Plain_C, can still be bought.
    StoreOffer offer = offerOf({id("Plain_A"), id("Plain_C"), id("Pack_Enh")}, {id("Enh_A")});
    LogCapture log;
    store.setOffer(0, nullptr, offer);
    // The local player of slot 0 was asked for and missing.
    EXPECT_TRUE(log.contains("[getLocalPlayerActor] Inconsistency. Actor is null. slot:0"));
    ASSERT_EQ(store.items().count(), 3u);
    EXPECT_EQ(titleKeys(store.items()),
              (std::vector<std::string>{"title_pack_enh", "title_plain_a", "title_plain_c"}));
    EXPECT_EQ(store.items()[0].mbEnabled, 0); // 50
    EXPECT_EQ(store.items()[1].mbEnabled, 0); // 30
    EXPECT_EQ(store.items()[2].mbEnabled, 1); // 0
    // Without a hero there is no held reward to find, so the enhancement is offered at level 1 as
    // if it were not owned.
    EXPECT_EQ(store.items()[0].mChildren[0].mLevel, 1);
    EXPECT_EQ(store.items()[0].mChildren[0].mpLinkedEntry, nullptr);
    EXPECT_EQ(store.view()->rerollCount(), 0);
    EXPECT_TRUE(store.view()->portraitImage().empty());
    EXPECT_EQ(store.view()->hero(), nullptr);
}

// While the given hero exists it is used, even with a local player present. The fallback applies
// only once that hero is gone, and it is decided anew in each rebuild.
TEST_F(StoreBuildTest, AStaleHeroGivesWayToTheLocalPlayerOfSlotZero)
{
    loadStandard();
    Kiv::Gameplay::CActor* gone = mpFixture->addHero(100, 0, false);
    Kiv::Gameplay::CActor* local = mpFixture->addHero(100, 4);
    mpFixture->givePower(local, "Buff_Owned_A", "Owned_A", 2);
    RewardsMC rewards;
    rewards.setOffer(0, gone, offerOf({id("Pack_Enh")}, {id("Enh_A")}));
    // The hero given here wears nothing and has no rerolls. The local player's 2 stacks and 4
    // rerolls would show as level 3 and a count of 4.
    EXPECT_EQ(rewards.items()[0].mChildren[0].mLevel, 1);
    EXPECT_EQ(rewards.view()->rerollCount(), 0);
    // The controller still has this hero from setOffer when it is freed. The next rebuild must
    // notice that the actor no longer exists before reading anything from it.
    Kiv::Gameplay::freeComponentNow(gone);
    rewards.updateVCData();
    EXPECT_EQ(rewards.items()[0].mChildren[0].mLevel, 3);
    EXPECT_EQ(rewards.view()->rerollCount(), 4);
}

// Four ways to have no name: 99 is far past the table, 15 is the first place past its 15 entries,
// -1 lies below it, and 2 is inside but has an empty key. A bounds check that let 15 or -1 through
// would read outside the table.
TEST_F(StoreBuildTest, ACategoryOutsideTheNameTableGivesAnEmptyName)
{
    loadStandard({{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}},
                 {{"Enh_Far", 5, 99, 0, 5, "title_far", {}}, {"Enh_Edge", 5, 15, 0, 5, "title_edge", {}},
                  {"Enh_Negative", 5, -1, 0, 5, "title_negative", {}}, {"Enh_NoKey", 5, 2, 0, 5, "title_no_key", {}}});
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
    RewardsMC rewards;
    rewards.setOffer(0, hero,
                     offerOf({id("Pack_Enh")}, {id("Enh_Far"), id("Enh_Edge"), id("Enh_Negative"), id("Enh_NoKey")}));
    ASSERT_EQ(rewards.items()[0].mChildren.count(), 4u);
    for (const StoreItemData& child : rewards.items()[0].mChildren)
        EXPECT_TRUE(child.mCategoryText.length() == 0) << child.mTitleId;
    // The pack takes its name from its first enhancement, Enh_Far, and so ends up without one as
    // well.
    EXPECT_TRUE(rewards.items()[0].mCategoryText.length() == 0);
}

// A rebuild must start from nothing. Children, locks or flags left over from the build before
// would show up as a difference between the snapshots.
TEST_F(StoreBuildTest, TheSameOfferAndHeroStateBuildEqualItems)
{
    loadStandard({{0, 21}, {0, 21}, {0, 21}, {0, 21}, {12, 3}});
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(60);
    // One stack of Owned_B offers Enh_B at level 2 beside Enh_A at level 1, so the snapshots also
    // cover a level that depends on the hero.
    mpFixture->givePower(hero, "Buff_Owned_B", "Owned_B", 1);
    StoreOffer offer = offerOf({id("Plain_A"), id("Pack_Upg"), id("Plain_B"), id("Pack_Enh")},
                               {id("Enh_A"), id("Enh_B")}, {id("Upg_A")});
    offer.mRewardsSlotLocked = 1;
    // 0x9 sets bits 3 and 0, the flags of slots 0 and 3: Plain_A and Pack_Enh. The pack is also
    // the last item, so it carries the lock with its cost of 12.
    offer.mDoubledSlots = 0x9;
    // Writes each item as one line with its children behind it, so a failed comparison shows which
    // item and which value changed. The pointers to definitions are left out.
    auto snapshot = [](const Kiv::Base::Array<StoreItemData>& items) {
        std::vector<std::string> lines;
        for (const StoreItemData& item : items) {
            std::string line = item.mTitleId + " " + narrow(item.mCategoryText) + " " + narrow(item.mGateText) + " " +
                               item.mGateIcon + " " + std::to_string(item.mKind) + " " + std::to_string(item.mLevel) +
                               " " + std::to_string(item.mPrice) + " " + std::to_string(item.mbEnabled) +
                               std::to_string(item.mbGated) + std::to_string(item.mbListFlag) + " " +
                               std::to_string(item.mId) + " children";
            for (const StoreItemData& child : item.mChildren)
                line += " " + child.mTitleId + ":" + std::to_string(child.mLevel) + ":" + std::to_string(child.mPrice);
            lines.push_back(line);
        }
        return lines;
    };
    StoreMC store;
    store.setOffer(0, hero, offer);
    const std::vector<std::string> first = snapshot(store.items());
    store.setOffer(0, hero, offer);
    EXPECT_EQ(snapshot(store.items()), first);
    store.updateVCData();
    EXPECT_EQ(snapshot(store.items()), first);
    // Four top items keep the full view, so the view must show the same list the controller holds.
    EXPECT_EQ(snapshot(store.view()->items()), first);
    ASSERT_EQ(first.size(), 4u);
    // The record as built: its title from the key, its id from the key.
    const StoreItemData& plain = store.items()[2];
    EXPECT_EQ(plain.mTitleId, "title_plain_a");
    EXPECT_EQ(narrow(plain.mTitle), "Plain A");
    // The id is the low 16 bits of the hash over the 13 characters of the key, without the
    // terminating zero. It depends on the key alone, so a new translation does not change it.
    EXPECT_EQ(plain.mId, uint16_t(Kiv::Base::hashLookup2("title_plain_a", 13, StoreItemData::kIdSeed) & 0xffff));
}

// Checks rules that must hold for whatever an offer contains, where the tests above check exact
// results. An id may turn up in several slots or in a row it was not meant for.
TEST_F(StoreBuildTest, AnyOfferBuildsAConsistentListTwiceAlike)
{
    // Offers as a peer may send them: ids of every kind, unknown ids, any
    // flag bits and bought bytes.
    loadStandard({{3, 2}, {0, 21}, {7, 14}, {-1, 3}, {9, 18}});
    Kiv::Gameplay::CActor* hero = mpFixture->addHero(50, 1);
    mpFixture->givePower(hero, "Buff_Owned_A", "Owned_A", 3);
    std::vector<uint32_t> ids = {0, 0xdeadbeef};
    for (const StoreDefinition& definition : standardDefinitions())
        ids.push_back(id(definition.symbol.c_str()));
    // The fixed seed, together with a generator whose sequence the standard defines, gives the
    // same 300 offers in every run, so a failing round number can be looked up again. Taking the
    // remainder instead of a library distribution keeps this true across standard libraries.
    std::mt19937 random(20261230);
    auto pick = [&]() { return ids[random() % ids.size()]; };
    auto snapshot = [](const Kiv::Base::Array<StoreItemData>& items) {
        std::vector<std::string> lines;
        for (const StoreItemData& item : items) {
            std::string line = item.mTitleId + ":" + std::to_string(item.mLevel) + ":" + std::to_string(item.mPrice) +
                               ":" + std::to_string(item.mbEnabled) + std::to_string(item.mbGated) +
                               std::to_string(item.mbListFlag) + ":" + std::to_string(item.mChildren.count());
            lines.push_back(line);
        }
        return lines;
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        StoreOffer offer;
        uint32_t found = 0;
        uint32_t enhancements = 0;
        for (uint32_t slot = 0; slot < 4; ++slot) {
            offer.mRewards[slot] = pick();
            offer.mPowerChoices[slot] = pick();
            offer.mUpgradeChoices[slot] = pick();
            offer.mClaimed[slot] = uint8_t(random() & 1);
            // Counts the slots that name a definition. The same id in two slots counts twice, and
            // it has to give two items in the list.
            found += RewardDefinitionView::find(offer.mRewards[slot]).isValid() ? 1 : 0;
            enhancements += RewardDefinitionView::find(offer.mPowerChoices[slot]).isValid() ? 1 : 0;
        }
        offer.mDoubledSlots = uint8_t(random());
        // The lock byte can also be 2 here, so a value other than 0 and 1 is covered as well.
        offer.mRewardsSlotLocked = uint8_t(random() % 3);
        offer.mTwoLevels = uint8_t(random() % 2);
        offer.mPowerChoicesSlotLocked = uint8_t(random() % 2);
        offer.mUpgradeChoicesSlotLocked = uint8_t(random() % 2);
        StoreMC store;
        RewardsMC rewards;
        LogCapture quiet; // the leftover lines of offers without packs
        store.setOffer(uint64_t(round), hero, offer);
        rewards.setOffer(uint64_t(round), hero, offer);
        ASSERT_EQ(store.items().count(), found);
        ASSERT_EQ(rewards.items().count(), found);
        // Packs first, and only packs hold contents; the first enhancement
        // pack holds every enhancement.
        bool seenOther = false;
        // Set to false at the first kind-9 item, so a second one in the same list is expected to
        // be empty even when enhancements were offered.
        bool firstEnhancementPack = true;
        for (const StoreItemData& item : rewards.items()) {
            const bool pack = item.mKind == 9 || item.mKind == 11;
            // Once an item that is no pack has been seen, a later pack means the sort is wrong.
            EXPECT_FALSE(pack && seenOther);
            seenOther = seenOther || !pack;
            EXPECT_TRUE(pack || item.mChildren.empty());
            if (item.mKind == 9) {
                EXPECT_EQ(item.mChildren.count(), firstEnhancementPack ? enhancements : 0u);
                firstEnhancementPack = false;
            }
            // The rewards screen charges nothing, and a lock is never
            // purchasable there.
            EXPECT_EQ(item.mPrice, 0);
            // This is checked for the rewards screen alone. In the shop the bought-slot hook can
            // make a locked item purchasable again.
            EXPECT_TRUE(!item.mbGated || !item.mbEnabled);
        }
        // The hero has 50 coins, so Pack_Enh_2 at 60 and Pack_Upg at 70 must be off whatever the
        // bought bytes say. The reverse is not claimed, since a cheaper item may be off because it
        // was bought.
        for (const StoreItemData& item : store.items())
            EXPECT_TRUE(item.mPrice <= 50 || !item.mbEnabled) << item.mTitleId;
        const std::vector<std::string> first = snapshot(store.items());
        store.updateVCData();
        EXPECT_EQ(snapshot(store.items()), first);
    }
}

// --- the compare panel -------------------------------------------------------

// Comparing an item that replaces a held reward shows that reward's record,
// named by its category from the name table (nothing past the table or
// without a key) and not available; comparing again, or an item that
// replaces nothing, closes the panel.
TEST_F(StoreBuildTest, ComparingShowsTheHeldRewardWithItsCategoryName)
{
    // Category 40 lies past the table's 15 places and category 2 has no key. Both must give an
    // empty name, while the rest of the record is still filled in.
    struct Case {
        const char* name;
        int32_t category;
        const char* categoryName;
    } const cases[] = {
        {"in the table", 3, "Fire"},
        {"without a key", 2, ""},
        {"past the table", 40, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshWorld();
        // Held_Grow carries granted id 31 like the offered Grow, which makes it the reward that
        // would be replaced. It uses title_plain_a because that key has a loaded text, so the
        // title can be checked too.
        loadStandard({{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}},
                     {{"Held_Grow", 7, c.category, 0, 5, "title_plain_a", {31}}});
        Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
        mpFixture->givePower(hero, "Buff_Held_Grow", "Held_Grow", 2);
        RewardsMC rewards;
        rewards.setOffer(0, hero, offerOf({id("Grow"), id("Plain_B")}));
        ASSERT_EQ(rewards.items().count(), 2u);
        // This is a copy and not a reference, so the same item can be passed to both compare calls
        // whatever happens to the controller's own list.
        const StoreItemData offered = rewards.items()[0];
        ASSERT_EQ(offered.mpLinkedEntry, RewardDefinitionView::find(id("Held_Grow")).data());
        BaseStoreVCV2& view = *rewards.view();

        // The record shown is built from the definition behind the item's link, so it describes
        // the held reward and not the offered one.
        rewards.compareItem(offered);
        ASSERT_TRUE(view.isComparing());
        EXPECT_EQ(view.compareOffered().mTitleId, "title_grow");
        const StoreItemData& current = view.compareCurrent();
        EXPECT_EQ(current.mpReward, offered.mpLinkedEntry);
        EXPECT_EQ(current.mTitle, WString("Plain A"));
        EXPECT_EQ(narrow(current.mCategoryText), c.categoryName);
        EXPECT_EQ(current.mbEnabled, 0);

        rewards.compareItem(offered);
        EXPECT_FALSE(view.isComparing()) << "a second compare closes the panel";
        // Plain_B grants no ids, so no held reward is linked to it and there is nothing to compare
        // it with.
        rewards.compareItem(rewards.items()[1]);
        EXPECT_FALSE(view.isComparing()) << "an item that replaces nothing";
    }
}

// The name table the game ships names the reward families by their
// category; the categories without a family have no name.
TEST_F(StoreBuildTest, TheShippedNameTableNamesTheHeldRewardsFamily)
{
    struct Case {
        int32_t category;
        const char* categoryName;
    } const cases[] = {{1, "Astral"}, {3, "Flame"}, {9, "Metal"}, {4, ""}, {0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        freshWorld();
        // These are the text keys that the shipped table holds for categories 1, 3 and 9. Without
        // the texts, a correct table entry could not be told from a missing one.
        ASSERT_TRUE(mpFixture->loadTexts({{"STORE_CATEGORY_ASTRAL", "Astral"},
                                          {"STORE_CATEGORY_FLAME", "Flame"},
                                          {"STORE_CATEGORY_METAL", "Metal"}}));
        std::vector<StoreDefinition> definitions = standardDefinitions();
        definitions.push_back({"Held_Grow", 7, c.category, 0, 5, "title_plain_a", {31}});
        // The design is loaded with an empty name table, and the shipped document comes after it.
        // The names checked below can therefore come only from the shipped file.
        ASSERT_TRUE(mpFixture->loadDesign(definitions, {}, {{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}}));
        ASSERT_TRUE(Kiv::Testing::loadShippedDocumentsIntoWorld({"build://Definitions/Economy/StoreCategories.def"}));
        Kiv::Gameplay::CActor* hero = mpFixture->addHero(100);
        mpFixture->givePower(hero, "Buff_Held_Grow", "Held_Grow", 1);
        RewardsMC rewards;
        rewards.setOffer(0, hero, offerOf({id("Grow")}));
        ASSERT_EQ(rewards.items().count(), 1u);
        rewards.compareItem(rewards.items()[0]);
        ASSERT_TRUE(rewards.view()->isComparing());
        // Categories 4 and 0 must give an empty text, so a name added for one of them in the
        // shipped table makes this test fail.
        EXPECT_EQ(narrow(rewards.view()->compareCurrent().mCategoryText), c.categoryName);
    }
}

} // namespace
} // namespace Kiv::Solvane
