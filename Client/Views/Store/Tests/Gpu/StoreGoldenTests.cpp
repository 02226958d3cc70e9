// The store screens as the player sees them, built by their controllers
// into the store layout the game ships, drawn on the device with the
// theme's fonts and compared with one golden each byte for byte, whatever
// the number of rasteriser threads: the rewards screen with an offer of
// three item cards, the last gated with its unlock cost and scrolled into
// view; the same screen with the second card selected and its two tips in
// the details panel; a zoomed enhancement pack under the banner of a double
// selection's second pick; the shop with the compare panel open on an item that replaces a
// reward the hero holds.
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Client/Views/Store/RewardsMC.h"
#include "Client/Views/Store/StoreMC.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Controls/Label.h"
#include "Testing/ShippedMarkupStage.h"
#include "Testing/StoreWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

constexpr float kWidth = float(Kiv::Testing::ShippedMarkupStage::kWidth);
constexpr float kHeight = float(Kiv::Testing::ShippedMarkupStage::kHeight);
// Pixels per design point: the phone's screen height (390 points, 1214
// design points) on the stage's.
constexpr float kScale = kHeight / 1214.0f;

class StoreGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::Scheduler::create();
        mpWorld = std::make_unique<S::Testing::StoreWorld>();
        ASSERT_TRUE(mpWorld->ready());
        ASSERT_NO_FATAL_FAILURE(mStage.setUp());
    }
    void TearDown() override
    {
        if (mpRewards && mpRewards->view()) {
            mpRewards->view()->getView()->removeFromParent(false);
            mpRewards->view()->setLayout(nullptr);
        }
        if (mpStore && mpStore->view()) {
            mpStore->view()->getView()->removeFromParent(false);
            mpStore->view()->setLayout(nullptr);
        }
        mpRewards.reset();
        mpStore.reset();
        mStage.tearDown();
        mpWorld.reset();
        C::Scheduler::destroy();
    }

    std::unique_ptr<S::Testing::StoreWorld> mpWorld;
    Kiv::Testing::ShippedMarkupStage mStage;
    // The view at the stage's scale, centred.
    void place(S::BaseStoreVCV2& view)
    {
        C::LayoutNode* node = view.getView();
        node->setSize(kWidth / kScale, kHeight / kScale);
        node->setScale({kScale, kScale});
        node->setPosition({kWidth / 2.0f, kHeight / 2.0f});
        mStage.harness().add(*node);
    }
    // A tap in the middle of the node: hover, press and release.
    void tap(C::Node& target) { mStage.harness().tap(target); }

    std::unique_ptr<S::RewardsMC> mpRewards;
    std::unique_ptr<S::StoreMC> mpStore;
};

const Kiv::UI::Label* labelOf(const Kiv::UI::ViewController& view, const char* name)
{
    return dynamic_cast<const Kiv::UI::Label*>(view.findNamedNode(Kiv::Base::hashFnv1a(name)));
}

bool shown(const Kiv::UI::ViewController& view, const char* name)
{
    const C::LayoutNode* node = view.findNamedNode(Kiv::Base::hashFnv1a(name));
    return node && node->isVisible();
}

TEST_F(StoreGoldenTest, TheRewardsScreenShowsThreeItemsTheLastLocked)
{
    ASSERT_TRUE(mpWorld->loadTexts({{"#DC2FED49", "Choose a Reward"},
                                    {"#5BD871B3", "Choose"},
                                    {"#E1D887D7", "Unlock: [VAR0]"},
                                    {"golden_iron_skin", "Iron Skin"},
                                    {"golden_coin_purse", "Coin Purse"},
                                    {"golden_ember_blade", "Ember Blade"}}));
    // The top level's slots open for 25 shadow tokens.
    ASSERT_TRUE(mpWorld->loadDesign({{"Golden_Iron_Skin", 1, 1, 30, 1, "golden_iron_skin"},
                                     {"Golden_Coin_Purse", 3, 1, 45, 1, "golden_coin_purse"},
                                     {"Golden_Ember_Blade", 4, 1, 60, 1, "golden_ember_blade"}},
                                    {}, {{0, 21}, {0, 21}, {0, 21}, {0, 21}, {25, 2}}));
    Kiv::Gameplay::CActor* hero = mpWorld->addHero(100);
    ASSERT_NE(hero, nullptr);
    mpRewards = std::make_unique<S::RewardsMC>();
    S::BaseStoreVCV2& view = *mpRewards->view();
    ASSERT_EQ(view.cards().size(), size_t(S::BaseStoreVCV2::kCardCount)) << "the layout was not read";
    S::StoreOffer offer;
    offer.mRewards[0] = S::Testing::StoreWorld::id("Golden_Iron_Skin");
    offer.mRewards[1] = S::Testing::StoreWorld::id("Golden_Coin_Purse");
    offer.mRewards[2] = S::Testing::StoreWorld::id("Golden_Ember_Blade");
    offer.mRewardsSlotLocked = 1;
    mpRewards->setOffer(0, hero, offer);
    view.show();
    place(view);
    // Through the cards' fade-in (0.25 s), before their buttons are enabled.
    mStage.harness().step(20, 60.0f);

    const auto& cards = view.cards();
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cards[i]->getView()->mpActions, nullptr) << "card " << i << " has faded in";
        EXPECT_FLOAT_EQ(cards[i]->getView()->mScale.x, 1.0f) << i;
    }
    for (uint32_t i = 0; i < cards.size(); ++i)
        EXPECT_EQ(cards[i]->getView()->isVisible(), i < 3) << i;
    EXPECT_EQ(cards[0]->mItemName, Kiv::Base::WString("Iron Skin"));
    EXPECT_EQ(cards[2]->mItemName, Kiv::Base::WString("Ember Blade"));
    EXPECT_FALSE(cards[0]->mbGateEnabled);
    EXPECT_TRUE(cards[2]->mbGateEnabled);
    EXPECT_EQ(cards[2]->mGateReason, Kiv::Base::WString("Unlock: 25"));
    EXPECT_EQ(cards[1]->mPrice, 0) << "room rewards cost nothing";
    EXPECT_EQ(view.selectedItem(), 0);
    EXPECT_TRUE(cards[0]->isSelectedStyle());
    // No lucky dice: no reroll.
    EXPECT_FALSE(shown(view, "RerollWidget"));
    EXPECT_EQ(labelOf(view, "HeaderTitle")->getText(), Kiv::Base::WString("Choose a Reward"));
    EXPECT_EQ(labelOf(view, "ConfirmButtonLabel")->getText(), Kiv::Base::WString("Choose"));
    // The column shows two cards: the down arrow, until the gated card is
    // scrolled into view.
    EXPECT_TRUE(shown(view, "GoDown"));
    EXPECT_FALSE(shown(view, "GoUp"));
    view.selectItem(2, false);
    mStage.harness().step(1, 60.0f);
    EXPECT_TRUE(shown(view, "GoUp"));
    EXPECT_FALSE(shown(view, "GoDown"));

    const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/store-rewards", true), "");

    // A tap on the second card and one on the confirm button choose its
    // reward: taken, and the rewards screen closes.
    mStage.harness().step(60, 60.0f); // the cards' buttons are enabled 0.8 s after they are fed
    ASSERT_NE(cards[1]->button(), nullptr);
    tap(*cards[1]->button());
    EXPECT_EQ(view.selectedItem(), 1);
    C::LayoutNode* confirm = view.findNamedNode(Kiv::Base::hashFnv1a("Confirm"));
    ASSERT_NE(confirm, nullptr);
    tap(*confirm);
    ASSERT_EQ(mpRewards->items().count(), 3u);
    EXPECT_EQ(mpRewards->items()[1].mbPurchased, 1);
    EXPECT_EQ(mpRewards->items()[0].mbPurchased, 0);
    EXPECT_FALSE(view.isShown());
}

TEST_F(StoreGoldenTest, TheRewardsScreenShowsTheSelectedItemsTips)
{
    ASSERT_TRUE(mpWorld->loadTexts({{"#DC2FED49", "Choose a Reward"},
                                    {"#5BD871B3", "Choose"},
                                    {"golden_iron_skin", "Iron Skin"},
                                    {"golden_coin_purse", "Coin Purse"},
                                    {"golden_ember_blade", "Ember Blade"},
                                    {"golden_tip_coins", "Coins"},
                                    {"golden_tip_coins_body", "Paid at once."},
                                    {"golden_tip_shop", "Shops"},
                                    {"golden_tip_shop_body", "Spend in shops."}}));
    ASSERT_TRUE(mpWorld->loadDesign({{"Golden_Iron_Skin", 1, 1, 30, 1, "golden_iron_skin"},
                                     {"Golden_Coin_Purse", 3, 1, 45, 1, "golden_coin_purse", {}, {},
                                      {{"golden_tip_coins", "golden_tip_coins_body"},
                                       {"golden_tip_shop", "golden_tip_shop_body"}}},
                                     {"Golden_Ember_Blade", 4, 1, 60, 1, "golden_ember_blade"}},
                                    {}, {{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}}));
    Kiv::Gameplay::CActor* hero = mpWorld->addHero(100);
    ASSERT_NE(hero, nullptr);
    mpRewards = std::make_unique<S::RewardsMC>();
    S::BaseStoreVCV2& view = *mpRewards->view();
    S::StoreOffer offer;
    offer.mRewards[0] = S::Testing::StoreWorld::id("Golden_Iron_Skin");
    offer.mRewards[1] = S::Testing::StoreWorld::id("Golden_Coin_Purse");
    offer.mRewards[2] = S::Testing::StoreWorld::id("Golden_Ember_Blade");
    mpRewards->setOffer(0, hero, offer);
    view.show();
    place(view);
    mStage.harness().step(60, 60.0f);
    ASSERT_NE(view.cards()[1]->button(), nullptr);
    tap(*view.cards()[1]->button());
    mStage.harness().step(2, 60.0f);

    EXPECT_EQ(view.selectedItem(), 1);
    EXPECT_TRUE(view.cards()[1]->isSelectedStyle());
    EXPECT_FALSE(view.cards()[0]->isSelectedStyle());
    ASSERT_NE(view.details(), nullptr);
    EXPECT_TRUE(view.details()->isShowing());
    ASSERT_EQ(view.details()->item().tips().count(), 2u);
    EXPECT_EQ(labelOf(view.details()->item(), "TipTitle1")->getText(), Kiv::Base::WString("Shops"));
    EXPECT_EQ(labelOf(view.details()->item(), "TipDesc0")->getText(), Kiv::Base::WString("Paid at once."));
    EXPECT_FALSE(shown(view.details()->item(), "Tip2"));

    const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/rewards-screen", true), "");
}

// The rewards screen opens zoomed into a single enhancement pack offered in
// a doubled slot. The first pick is granted and a second offer asked for;
// when the game reports it ("gameEvent_onDoubleSelectSuccessful", which
// this world without a rewards manager raises itself), the banner shows
// over the pack's new picks.
TEST_F(StoreGoldenTest, TheSecondPickOfADoubleSelectionShowsTheBanner)
{
    ASSERT_TRUE(mpWorld->loadTexts({{"#8838C6AB", "Enhancement Pack"},
                                    {"#B3E82C74", "Pick one more"},
                                    {"#5BD871B3", "Choose"},
                                    {"golden_pack", "Flame Pack"},
                                    {"golden_spark", "Spark"},
                                    {"golden_blaze", "Blaze"},
                                    {"golden_cinder", "Cinder"},
                                    {"golden_ember", "Ember"},
                                    {"golden_flare", "Flare"}}));
    ASSERT_TRUE(mpWorld->loadDesign({{"Golden_Pack", 9, 3, 0, 1, "golden_pack"},
                                     {"Golden_Spark", 5, 3, 0, 3, "golden_spark", {41}},
                                     {"Golden_Blaze", 5, 3, 0, 3, "golden_blaze", {42}},
                                     {"Golden_Cinder", 5, 3, 0, 3, "golden_cinder", {43}},
                                     {"Golden_Ember", 5, 3, 0, 3, "golden_ember", {44}},
                                     {"Golden_Flare", 5, 3, 0, 3, "golden_flare", {45}}},
                                    {}, {{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}}));
    Kiv::Gameplay::CActor* hero = mpWorld->addHero(100);
    ASSERT_NE(hero, nullptr);
    mpRewards = std::make_unique<S::RewardsMC>();
    S::BaseStoreVCV2& view = *mpRewards->view();
    auto offerOf = [](std::initializer_list<const char*> picks) {
        S::StoreOffer offer;
        offer.mRewards[0] = S::Testing::StoreWorld::id("Golden_Pack");
        offer.mDoubledSlots = 1u << 3; // slot 0
        uint32_t slot = 0;
        for (const char* pick : picks)
            offer.mPowerChoices[slot++] = S::Testing::StoreWorld::id(pick);
        return offer;
    };
    mpRewards->setOffer(0, hero, offerOf({"Golden_Spark", "Golden_Blaze", "Golden_Cinder"}));
    view.show();
    place(view);
    mStage.harness().step(60, 60.0f);
    ASSERT_EQ(view.zoomMode(), 2) << "a single pack opens zoomed";
    ASSERT_EQ(view.items().count(), 3u);
    C::LayoutNode* confirm = view.findNamedNode(Kiv::Base::hashFnv1a("Confirm"));
    ASSERT_NE(confirm, nullptr);
    tap(*confirm);
    EXPECT_TRUE(view.isShown()) << "the first pick of a double selection keeps the screen open";
    EXPECT_EQ(mpRewards->doubleSelectKind(), 2);

    // The game's second offer of picks, then its report.
    mpRewards->setOffer(0, hero, offerOf({"Golden_Cinder", "Golden_Ember", "Golden_Flare"}));
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onDoubleSelectSuccessful"), int32_t(1));
    EXPECT_TRUE(mpRewards->isDoubleSelectDone());
    EXPECT_TRUE(view.isBannerShown());
    EXPECT_EQ(view.bannerKind(), 2);
    EXPECT_EQ(view.headerImage(), "build://HudImages.atlas:HUD_BannerZone_Boss");
    mStage.harness().step(30, 60.0f);
    // The new picks fade in under the banner.
    for (S::StoreItemWidgetV2* card : view.cards())
        card->playFadeInAnimation();
    mStage.harness().step(30, 60.0f);
    EXPECT_EQ(labelOf(view, "HeaderText")->getText(), Kiv::Base::WString("Pick one more"));
    EXPECT_EQ(labelOf(view, "HeaderTitle")->getText(), Kiv::Base::WString("Enhancement Pack"));
    EXPECT_EQ(view.cards()[1]->mItemName, Kiv::Base::WString("Ember"));

    const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/store-pack", true), "");
}

TEST_F(StoreGoldenTest, TheShopComparesAnItemWithTheRewardItReplaces)
{
    ASSERT_TRUE(mpWorld->loadTexts({{"#1B1E6FA3", "Shop"},
                                    {"#40322324", "Back"},
                                    {"#583CE95E", "Compare"},
                                    {"golden_category_flame", "Flame"},
                                    {"golden_ember_skin", "Ember Skin"},
                                    {"golden_cinder_skin", "Cinder Skin"},
                                    {"golden_coin_purse", "Coin Purse"}}));
    // Ember Skin grows what the hero holds (Cinder Skin, of the flame
    // category); the coin purse replaces nothing.
    ASSERT_TRUE(mpWorld->loadDesign({{"Golden_Ember_Skin", 7, 3, 30, 5, "golden_ember_skin", {31}},
                                     {"Golden_Coin_Purse", 3, 1, 45, 1, "golden_coin_purse"},
                                     {"Golden_Cinder_Skin", 7, 3, 0, 5, "golden_cinder_skin", {31},
                                      "Buff_Golden_Cinder_Skin"}},
                                    {"", "", "", "golden_category_flame"}, {{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}}));
    Kiv::Gameplay::CActor* hero = mpWorld->addHero(100);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(mpWorld->givePower(hero, "Buff_Golden_Cinder_Skin", "Golden_Cinder_Skin", 2), nullptr);
    mpStore = std::make_unique<S::StoreMC>();
    S::BaseStoreVCV2& view = *mpStore->view();
    ASSERT_EQ(view.compareCards().size(), 2u) << "the layout has no compare cards";
    S::StoreOffer offer;
    offer.mRewards[0] = S::Testing::StoreWorld::id("Golden_Ember_Skin");
    offer.mRewards[1] = S::Testing::StoreWorld::id("Golden_Coin_Purse");
    mpStore->setOffer(0, hero, offer);
    view.show();
    place(view);
    mStage.harness().step(60, 60.0f);

    ASSERT_EQ(view.selectedItem(), 0);
    EXPECT_TRUE(shown(view, "Replace")) << "the selected item replaces Cinder Skin";
    EXPECT_EQ(labelOf(view, "ReplaceDesc")->getText(), Kiv::Base::WString("Cinder Skin"));
    EXPECT_EQ(labelOf(view, "CompareButtonText")->getText(), Kiv::Base::WString("Compare"));
    EXPECT_FALSE(shown(view, "Compare"));
    EXPECT_FALSE(shown(view, "GoUp"));
    EXPECT_FALSE(shown(view, "GoDown")) << "both cards are in view";
    C::LayoutNode* compareButton = view.findNamedNode(Kiv::Base::hashFnv1a("CompareButton"));
    ASSERT_NE(compareButton, nullptr);
    tap(*compareButton);
    mStage.harness().step(2, 60.0f);

    ASSERT_TRUE(view.isComparing());
    EXPECT_TRUE(shown(view, "Compare"));
    EXPECT_EQ(labelOf(view, "CompareButtonText")->getText(), Kiv::Base::WString("Back"));
    const auto& compare = view.compareCards();
    EXPECT_EQ(compare[0]->mItemName, Kiv::Base::WString("Ember Skin"));
    EXPECT_EQ(compare[1]->mItemName, Kiv::Base::WString("Cinder Skin"));
    EXPECT_EQ(compare[1]->mItemCategory, Kiv::Base::WString("Flame"));
    EXPECT_EQ(compare[0]->mLevel, 3u) << "the next level of the two held";
    EXPECT_EQ(compare[1]->mLevel, 2u) << "the two stacks held";
    EXPECT_FALSE(compare[1]->mbAvailable) << "what the hero holds cannot be bought";
    EXPECT_TRUE(compare[0]->isFocused());

    const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/store-screen", true), "");

    // The compare button again closes the panel.
    tap(*compareButton);
    EXPECT_FALSE(view.isComparing());
    EXPECT_FALSE(shown(view, "Compare"));
}

} // namespace
