// A store offer's record built from "Reward" records: texts, icons,
// amounts and levels for a player, kind 1's percentage title and its
// guards, kind 12's carry capacity, the currency icon and its bounds, the
// flags of pack children, and list assignment.
#include "Client/Helpers/TextTokens.h"
#include "Client/Views/Store/BaseStoreMCV2_inl.h"
#include "Client/Views/Store/StoreItemData.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/StoreWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::WString;

// One "Reward" record of the fixture, with the fields the record reads.
struct OfferRecord {
    // The record's key: reward() finds the record by the hash of this text.
    std::string symbol;
    // This is the name that ends up in the item's mSymbol, not the record's own symbol.
    std::string buff;
    // Selects the special rules tested below: 1 fills in a percentage title, 5 grants a single
    // item, 12 uses the carry rule, and 5 and 7 take their level from stacks.
    int32_t kind = 0;
    int32_t amount = 0;
    // An index into the currency list given to load(), counted from 0.
    uint32_t currency = 0;
    // The texts default to empty, so a row can stop early; load() does not write an empty one into
    // the record.
    std::string titleId = {};
    std::string descriptionId = {};
    std::string atlas = {};
    std::string image = {};
    int32_t price = 0; // the store's base price
    int32_t maxLevel = 0;
};

// Cuts each wide character down to one char for comparison, which is exact for the plain ASCII
// texts used here.
std::string narrow(const WString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out.push_back(char(*text.at(i)));
    return out;
}

// Each test loads reward records into the world's design data, finds one by its symbol and builds
// a StoreItemData from it, with or without a player. The item's fields are then compared with the
// record.
class StoreItemDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The world has to be up before texts are loaded into it. "[VAR1]" is the token that kind
        // 1 replaces with a number.
        ASSERT_TRUE(mWorld.ready());
        ASSERT_TRUE(mWorld.loadTexts({{"TITLE_HEAL", "Heal [VAR1]%"},
                                      {"TITLE_POWER", "Power"},
                                      {"DESC_POWER", "Hits harder"}}));
    }

    // The records, and the store's currency icon list with the entries
    // {atlas, image} by currency index.
    void load(const std::vector<OfferRecord>& records,
              const std::vector<std::pair<std::string, std::string>>& currencies = {})
    {
        Kiv::Testing::DesignImage image;
        for (const OfferRecord& record : records) {
            Kiv::Testing::TestReward reward{record.symbol, record.buff};
            reward.kind = record.kind;
            // addReward() returns the record's offset in the image, and the fields it does not
            // cover are then written relative to that offset.
            const uint32_t at = Kiv::Testing::addReward(image, reward);
            image.i32(at + RewardLayout::kAmount, record.amount);
            image.i32(at + RewardLayout::kBasePrice, record.price);
            image.i32(at + PurchaseLayout::kRewardMaxLevel, record.maxLevel);
            image.i32(at + RewardLayout::kCurrency, int32_t(record.currency));
            // Skipping empty values leaves the field as the new record has it, so a test can have
            // a record without that text.
            auto text = [&](uint32_t offset, const std::string& value) {
                if (!value.empty())
                    image.text(at + offset, value);
            };
            text(RewardLayout::kTitleId, record.titleId);
            text(RewardLayout::kDescriptionId, record.descriptionId);
            text(RewardLayout::kIconAtlas, record.atlas);
            text(RewardLayout::kIconFrame, record.image);
        }
        // Without currencies no list is written at all, which differs from an empty list;
        // NoCurrencyListLeavesTheCurrencyIconEmpty relies on that.
        if (!currencies.empty()) {
            // The entries are created first and their offsets collected, because the list that
            // refers to them is written last. An entry may lack either name, which the half-named
            // icon cases use.
            std::vector<uint32_t> entries;
            for (const auto& [atlas, frame] : currencies) {
                entries.push_back(image.record(CurrencyIconLayout::kEntrySize));
                if (!atlas.empty())
                    image.text(entries.back() + CurrencyIconLayout::kAtlas, atlas);
                if (!frame.empty())
                    image.text(entries.back() + CurrencyIconLayout::kImage, frame);
            }
            const uint32_t list = image.record(8);
            image.list(list + CurrencyIconLayout::kList, entries);
            image.keyed(list, "CurrenciesManifest", StoreItemData::kCurrencyDefinitionsKey);
        }
        ASSERT_TRUE(image.load());
    }

    static const void* reward(const char* symbol) { return RewardDefinitionView::find(Kiv::Base::hashFnv1a(symbol)).data(); }

    Testing::StoreWorld mWorld;
};

TEST_F(StoreItemDataTest, ANullRewardKeepsEveryDefault)
{
    // The category and the level override of 3 are real values here, yet the item ignores them:
    // without a reward the category stays empty and the level stays 0.
    const StoreItemData item(nullptr, WString("Category"), nullptr, 10, 3);
    EXPECT_EQ(item.mSubKind, 5);
    EXPECT_EQ(item.mbEnabled, 1);
    EXPECT_EQ(item.mLevel, 0);
    EXPECT_EQ(item.mId, 0);
    EXPECT_TRUE(item.mCategoryText.isEmpty());
    EXPECT_TRUE(item.mTitleId.empty());
    EXPECT_EQ(item.mpReward, nullptr);
}

// The record's amount, the store's base price and its maximum level are the
// reward's three ints, each read from its own.
TEST_F(StoreItemDataTest, AmountPriceAndMaximumLevelAreTheRewardsThreeInts)
{
    // Amount 40, price 25 and maximum level 4 all differ, so reading one from another's offset
    // would fail a check.
    load({{"*Offer_Scrap*", "Buff_Scrap", 3, 40, 0, {}, {}, {}, {}, 25, 4}});
    const RewardDefinitionView view = RewardDefinitionView::find(Kiv::Base::hashFnv1a("*Offer_Scrap*"));
    ASSERT_TRUE(view.isValid());
    const StoreItemData item(view.data(), WString("Category"), nullptr, 0, 0);
    EXPECT_EQ(item.mAmount, 40);
    EXPECT_EQ(item.mValue, 40);
    // Price and maximum level are read from the reward view through StoreBuild, not from the item.
    EXPECT_EQ(StoreBuild::basePriceOf(view), 25);
    EXPECT_EQ(StoreBuild::maxLevelOf(view), 4);
}

TEST_F(StoreItemDataTest, FillsTextsIconsAndNumbersFromTheReward)
{
    // The first record uses currency 1, the second entry of the list, hence "Currency:Scrap". The
    // second record uses currency 0 and has an atlas but no image name.
    load({{"*Offer_Power*", "Buff_Power_A", 5, 7, 1, "TITLE_POWER", "DESC_POWER", "Icons", "Power_A"},
          {"*Offer_Scrap*", "Buff_Scrap", 3, 40, 0, {}, {}, "Icons", {}}},
         {{"Currency", "Coins"}, {"Currency", "Scrap"}});
    Kiv::Gameplay::CActor* hero = mWorld.addHero(0);
    ASSERT_NE(hero, nullptr);

    const StoreItemData power(reward("*Offer_Power*"), WString("Category"), hero, 0, 0);
    EXPECT_EQ(power.mSymbol, "Buff_Power_A");
    EXPECT_EQ(power.mKind, 5);
    EXPECT_EQ(power.mAmount, 1); // kind 5 always grants one
    // The value keeps the record's 7 although the granted amount is 1, so the two fields cannot
    // stand in for each other.
    EXPECT_EQ(power.mValue, 7);
    EXPECT_EQ(power.mTitleId, "TITLE_POWER");
    EXPECT_EQ(narrow(power.mTitle), "Power");
    EXPECT_EQ(narrow(power.mDescription), "Hits harder");
    EXPECT_EQ(narrow(power.mCategoryText), "Category");
    EXPECT_EQ(power.mIcon, "Icons:Power_A");
    EXPECT_EQ(power.mCurrencyIcon, "Currency:Scrap");
    // The id is the low 16 bits of the title id's hash; 11 is the length of "TITLE_POWER". Offers
    // with the same title id therefore share an id.
    EXPECT_EQ(power.mId, uint16_t(Kiv::Base::hashLookup2("TITLE_POWER", 11, StoreItemData::kIdSeed) & 0xffffu));
    EXPECT_EQ(power.mpReward, reward("*Offer_Power*"));
    // Filling from a reward changes this from the default of 5 that an item without a reward
    // keeps.
    EXPECT_EQ(power.mSubKind, 0);

    // Without a title id the id is that of an empty text; a half-named icon
    // gives no image source.
    const StoreItemData scrap(reward("*Offer_Scrap*"), WString(), nullptr, 0, 0);
    EXPECT_EQ(scrap.mAmount, 40);
    EXPECT_EQ(scrap.mValue, 40);
    // The empty title is still hashed with the seed, so the id is whatever that hash gives and not
    // a special "no id" value.
    EXPECT_EQ(scrap.mId, uint16_t(Kiv::Base::hashLookup2("", 0, StoreItemData::kIdSeed) & 0xffffu));
    EXPECT_TRUE(scrap.mIcon.empty());
    EXPECT_EQ(scrap.mCurrencyIcon, "Currency:Coins");
    EXPECT_TRUE(scrap.mDescription.isEmpty()); // no player: no description
}

TEST_F(StoreItemDataTest, CurrencyIconNeedsAnEntryWithBothNames)
{
    // The list holds two entries, so index 2 is the first one past its end. The last index would
    // be -1 as a signed number, and the bounds check has to refuse it as well.
    struct Case {
        uint32_t currency;
        const char* icon;
    } const cases[] = {
        {0, "Currency:Coins"},
        {1, ""}, // no image name
        {2, ""}, // past the list: nothing is read outside it
        {0xffffffffu, ""},
    };
    std::vector<OfferRecord> records;
    for (const Case& c : cases)
        records.push_back({"*Offer_" + std::to_string(c.currency) + "*", "Buff_X", 3, 1, c.currency});
    load(records, {{"Currency", "Coins"}, {"Currency", ""}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        const std::string symbol = "*Offer_" + std::to_string(c.currency) + "*";
        const StoreItemData item(reward(symbol.c_str()), WString(), nullptr, 0, 0);
        EXPECT_EQ(item.mCurrencyIcon, c.icon);
    }
}

TEST_F(StoreItemDataTest, NoCurrencyListLeavesTheCurrencyIconEmpty)
{
    // The item's own icon is complete, which shows that a missing currency list affects nothing
    // but the currency icon.
    load({{"*Offer_Scrap*", "Buff_X", 3, 1, 0, {}, {}, "Icons", "Scrap"}});
    const StoreItemData item(reward("*Offer_Scrap*"), WString(), nullptr, 0, 0);
    EXPECT_TRUE(item.mCurrencyIcon.empty());
    EXPECT_EQ(item.mIcon, "Icons:Scrap");
}

TEST_F(StoreItemDataTest, HealthTitleShowsThePercentageOfMaximumHealthWhenItCan)
{
    // The number is amount / maximum * 100, cut to a whole number: 25 of 200 is 12.5 and shows as
    // 12. An amount or maximum that gives no usable percentage leaves the token in the title. The
    // last row's result is far beyond 32 bits and stops at 2147483647.
    struct Case {
        const char* name;
        int32_t amount;
        bool attributes;
        float maximum;
        const char* title;
    } const cases[] = {
        {"quarter of 200", 25, true, 200.0f, "Heal 12%"}, // 12.5 truncated
        {"nothing to show", 0, true, 200.0f, "Heal [VAR1]%"},
        {"negative amount", -10, true, 200.0f, "Heal [VAR1]%"},
        {"no attribute set", 25, false, 0.0f, "Heal [VAR1]%"},
        {"maximum of 0", 25, true, 0.0f, "Heal [VAR1]%"},
        {"maximum not a number", 25, true, std::numeric_limits<float>::quiet_NaN(), "Heal [VAR1]%"},
        {"saturates", std::numeric_limits<int32_t>::max(), true, 1e-6f, "Heal 2147483647%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is part of the symbol, so each load adds a record under its own key.
        const std::string symbol = std::string("*Heal_") + c.name + "*";
        load({{symbol, "Buff_Heal", 1, c.amount, 0, "TITLE_HEAL"}});
        // Each case adds its own hero, so attributes given in an earlier row do not reach the row
        // that has none.
        Kiv::Gameplay::CActor* hero = mWorld.addHero(0);
        ASSERT_NE(hero, nullptr);
        if (c.attributes) {
            Kiv::Gameplay::CAttributeSet* attributes =
                Kiv::Testing::giveAttributes(hero, {{kAttributeHealthMax, 1000.0f}});
            ASSERT_NE(attributes, nullptr);
            // The set is created with 1000 and then overwritten, so the title has to come from the
            // case's maximum; with 1000 the first row would show 2 instead of 12.
            attributes->setBase(kAttributeHealthMax, c.maximum);
        }
        const StoreItemData item(reward(symbol.c_str()), WString(), hero, 0, 0);
        EXPECT_EQ(narrow(item.mTitle), c.title); // UBSan: no conversion out of range
    }
    // Without a player the title is left as it is.
    const StoreItemData alone(reward("*Heal_quarter of 200*"), WString(), nullptr, 0, 0);
    EXPECT_EQ(narrow(alone.mTitle), "Heal [VAR1]%");
}

TEST_F(StoreItemDataTest, CarryCapacityWithoutAPlayerIsThePlainRule)
{
    load({{"*Offer_Carry*", "Buff_Carry", 12, 9}});
    const StoreItemData item(reward("*Offer_Carry*"), WString(), nullptr, 0, 0);
    // For this kind the value comes from a rule, 9 giving 4, while mAmount keeps the record's
    // number.
    EXPECT_EQ(item.mValue, 4);
    EXPECT_EQ(item.mAmount, 9);
}

TEST_F(StoreItemDataTest, LevelIsTheOverrideElseTheStacksOfPowersAndUpgradeables)
{
    // The three records share one buff and differ in kind, so differences between their levels
    // come from the kind and not from what the hero holds.
    load({{"*Offer_Power*", "Buff_Power_A", 5}, {"*Offer_Upgradeable*", "Buff_Power_A", 7},
          {"*Offer_Scrap*", "Buff_Power_A", 3}});
    Kiv::Gameplay::CActor* hero = mWorld.addHero(0);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(mWorld.givePower(hero, "Buff_Power_A", "*Offer_Power*", 5), nullptr);
    // An override above 0 wins for each kind tried, with or without a player. At 0 or below, kinds
    // 5 and 7 take the hero's 5 stacks, while kind 3, or no player, gives 0.
    struct Case {
        const char* symbol;
        bool withPlayer;
        int32_t override;
        int32_t level;
    } const cases[] = {
        {"*Offer_Power*", true, 3, 3},        {"*Offer_Power*", true, 0, 5},
        {"*Offer_Power*", true, -2, 5},       {"*Offer_Upgradeable*", true, 0, 5},
        {"*Offer_Scrap*", true, 0, 0},        {"*Offer_Scrap*", true, 2, 2},
        {"*Offer_Power*", false, 0, 0},       {"*Offer_Power*", false, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.override) + (c.withPlayer ? "" : " alone"));
        const StoreItemData item(reward(c.symbol), WString(), c.withPlayer ? hero : nullptr, 0, c.override);
        EXPECT_EQ(item.mLevel, c.level);
    }
}

// Builds an item with just an id and a symbol; the rest keeps its defaults, including mbEnabled at
// 1, which the flag checks start from.
StoreItemData child(uint16_t id, const char* symbol)
{
    StoreItemData item;
    item.mId = id;
    item.mSymbol = symbol;
    return item;
}

TEST(StoreItemRecord, ChildEnabledByIdChangesOnlyTheFirstDirectChild)
{
    StoreItemData pack;
    // Two children share id 7 on purpose, to show that the search stops at the first match.
    pack.mChildren.add(child(7, "first"));
    pack.mChildren.add(child(7, "second"));
    StoreItemData inner = child(9, "holder");
    inner.mChildren.add(child(11, "grandchild"));
    pack.mChildren.add(inner);

    EXPECT_TRUE(pack.setChildEnabledById(7, 0));
    EXPECT_EQ(pack.mChildren[0].mbEnabled, 0);
    EXPECT_EQ(pack.mChildren[1].mbEnabled, 1);
    EXPECT_FALSE(pack.setChildEnabledById(11, 0)); // grandchildren are not searched
    EXPECT_EQ(pack.mChildren[2].mChildren[0].mbEnabled, 1);
    // Id 0 equals the default id of the item itself, yet the result is false: the item searches
    // its children and not itself, and it has none.
    EXPECT_FALSE(StoreItemData().setChildEnabledById(0, 0));
}

// Assigning a list has to copy the packs and also the child arrays inside them, since each item
// owns its children.
TEST(StoreItemRecord, AssignedPacksOwnTheirChildren)
{
    Kiv::Base::Array<StoreItemData> source;
    for (const char* name : {"packA", "packB"}) {
        StoreItemData pack = child(1, name);
        pack.mChildren.add(child(2, "entry"));
        pack.mChildren.add(child(3, "entry"));
        source.add(pack);
    }
    Kiv::Base::Array<StoreItemData> destination;
    destination.add(child(4, "stale")); // LSan: destroyed by the assignment
    StoreItemData::assignList(destination, source);
    ASSERT_EQ(destination.count(), 2u);
    // Different storage for the children shows the copy went one level down, not just across the
    // packs.
    EXPECT_NE(destination[0].mChildren.data(), source[0].mChildren.data());
    // Changed after the assignment, so finding "entry" in the copy below proves that the two do
    // not share records.
    source[1].mChildren[0].mSymbol = "changed";
    source.clear(); // ASan: a shallow copy would read freed records below
    EXPECT_EQ(destination[1].mSymbol, "packB");
    ASSERT_EQ(destination[1].mChildren.count(), 2u);
    EXPECT_EQ(destination[1].mChildren[0].mSymbol, "entry");

    // Assigning a list to itself must leave it intact. Destroying the destination's old items
    // before reading the source would empty both here, since they are the same array.
    StoreItemData::assignList(destination, destination);
    EXPECT_EQ(destination.count(), 2u);
    EXPECT_EQ(destination[0].mChildren.count(), 2u);
}

TEST(StoreItemRecord, GateInfoTakesItsOwnText)
{
    StoreItemData item;
    item.setGateInfo(WString("Locked"), "Icons:Lock");
    // The new text is the item's own current one, so the old text must not be released before it
    // has been taken over. The icon does change, which shows that the call was not simply skipped.
    item.setGateInfo(item.mGateText, "Icons:Lock2");
    EXPECT_EQ(narrow(item.mGateText), "Locked");
    EXPECT_EQ(item.mGateIcon, "Icons:Lock2");
}

} // namespace
} // namespace Kiv::Solvane
