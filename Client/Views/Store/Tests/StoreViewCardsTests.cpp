// The store view over a layout with an item container and a details panel:
// its four cards fed from the items (the rest hidden and disabled, the fed
// ones enabled 0.8 s later), linked for navigation, the selection of an
// index outside the list, and a view gone with its cards' updates pending;
// with compare cards and a scroll view, the compare panel, the replace
// panel and the scroll arrows.
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Store/BaseStoreVCV2.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Client/Views/Store/RewardsMC.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/Input.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/SourceTree.h"
#include "Testing/StoreWorld.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"
#include "Platform/GameController/ControllerList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

struct TipRecord {
    const char* mpTitle;
    const char* mpBody;
    const void* mpVariables;
};

class StoreViewCardsTest : public ::testing::Test {
protected:
    // The root's size in design points.
    explicit StoreViewCardsTest(uint32_t width = 640, uint32_t height = 360) : mHarness(width, height) {}
    void SetUp() override
    {
        C::LayoutPool::create();
        C::Scheduler::create();
        UI::registerUIMLCoreTypes();
        UI::registerElementType<RewardsDetailWidgetElement>(hashFnv1a("RewardsDetailWidget"));
        UI::registerLayoutItemCreator(Kiv::RTTI::typeOf<RewardsDetailWidgetElement>(),
                                      &UI::addChildLayoutItem<RewardsDetailWidget>);
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        serve(BaseStoreVCV2::kLayoutPath,
              "<ContentPage><StackLayout Mode=\"STACK_ALL\">"
              "<LayoutNode Name=\"ItemContainer\"><BoxLayout Direction=\"LEFT_TO_RIGHT\"/></LayoutNode>"
              "<RewardsDetailWidget Name=\"Details\"/>"
              "<Label Name=\"RerollCost\" Text=\"{Binding Path=RerollCost}\"/></StackLayout></ContentPage>");
        serve(StoreItemWidgetV2::kLayoutPath,
              "<ContentPage><StackLayout><PushButton Name=\"Button\" UserTag=\"{Binding Path=ButtonTag}\"/>"
              "</StackLayout></ContentPage>");
        serve(RewardsDetailItem::kLayoutPath, "<ContentPage><StackLayout/></ContentPage>");
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
        std::memcpy(mReward + RewardLayout::kTooltips, &mpTipList, sizeof mpTipList);
    }
    void TearDown() override
    {
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::Scheduler::destroy();
        C::LayoutPool::destroy();
    }
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    Kiv::Base::Array<StoreItemData> items(uint32_t count)
    {
        Kiv::Base::Array<StoreItemData> list;
        for (uint32_t i = 0; i < count; ++i) {
            StoreItemData* item = list.add();
            item->mTitleId = "item_" + std::to_string(i);
            item->mTitle = WString(item->mTitleId.c_str());
            item->mId = UI::userTagOf(item->mTitleId.c_str());
            item->mPrice = int32_t(10 * i);
            item->mbEnabled = 1;
            // The last item lists a tip.
            item->mpReward = i + 1 == count ? static_cast<const void*>(mReward) : nullptr;
        }
        return list;
    }
    static bool buttonEnabled(StoreItemWidgetV2* card) { return card->mbButtonEnabled; }

    Kiv::Testing::UiHarness mHarness;
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    const TipRecord mTip{nullptr, "tip_body", nullptr};
    const void* mTips[2] = {&mTip, nullptr};
    const void* mpTipList = mTips;
    alignas(8) unsigned char mReward[RewardLayout::kSize] = {};
};

TEST_F(StoreViewCardsTest, CardsFollowTheItemsAndEnableAfterAWhile)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    ASSERT_EQ(view.cards().size(), size_t(BaseStoreVCV2::kCardCount));
    const auto& cards = view.cards();
    EXPECT_EQ(cards[1]->button()->mpFocusNeighbours[0], cards[0]->button());
    EXPECT_EQ(cards[0]->button()->mpFocusNeighbours[1], cards[1]->button());
    EXPECT_EQ(cards[0]->button()->mpFocusNeighbours[0], nullptr);

    view.setItems(items(2));
    for (uint32_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i]->getView()->isVisible(), i < 2);
        EXPECT_FALSE(buttonEnabled(cards[i])) << "fed cards wait, the others stay off";
    }
    EXPECT_EQ(cards[1]->mPrice, 10);
    EXPECT_STREQ(cards[1]->mButtonTag.c_str(), "item_1");
    C::Scheduler::tick(0.7);
    EXPECT_FALSE(buttonEnabled(cards[0]));
    C::Scheduler::tick(0.2);
    EXPECT_TRUE(buttonEnabled(cards[0]));
    EXPECT_TRUE(buttonEnabled(cards[1]));
    EXPECT_FALSE(buttonEnabled(cards[2]));

    // No items: every card hidden and nothing selected.
    view.setItems(items(0));
    view.selectItem(0, false);
    EXPECT_EQ(view.selectedItem(), -1);
    for (StoreItemWidgetV2* card : cards)
        EXPECT_FALSE(card->getView()->isVisible());
}

TEST_F(StoreViewCardsTest, AnIndexOutsideTheListSelectsTheLastItem)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    view.setItems(items(3));
    ASSERT_NE(view.details(), nullptr);
    for (int32_t index : {7, -1, 3}) {
        SCOPED_TRACE(index);
        view.selectItem(1, false);
        EXPECT_EQ(view.selectedItem(), 1);
        EXPECT_TRUE(view.cards()[1]->isSelectedStyle());
        view.selectItem(index, true);
        EXPECT_EQ(view.selectedItem(), 2);
        EXPECT_TRUE(view.cards()[2]->isSelectedStyle());
        EXPECT_FALSE(view.cards()[1]->isSelectedStyle());
        EXPECT_EQ(view.details()->shownItem().mpReward, static_cast<const void*>(mReward));
        EXPECT_TRUE(view.details()->isShowing()) << "the last item lists a tip";
    }
    view.selectItem(0, false);
    EXPECT_FALSE(view.details()->isShowing()) << "the first lists none";
}

// New items start the selection over at the first of them, as after a
// purchase in the shop; no items leave nothing selected.
TEST_F(StoreViewCardsTest, NewItemsSelectTheFirstOfThem)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    view.setItems(items(3));
    EXPECT_EQ(view.selectedItem(), 0);
    view.selectItem(2, false);
    view.setItems(items(3));
    EXPECT_EQ(view.selectedItem(), 0);
    EXPECT_TRUE(view.cards()[0]->isSelectedStyle());
    EXPECT_FALSE(view.cards()[2]->isSelectedStyle());
    EXPECT_FALSE(view.details()->isShowing()) << "the first item lists no tip";
    view.setItems(Kiv::Base::Array<StoreItemData>());
    EXPECT_EQ(view.selectedItem(), -1);
}

// The confirm button follows the selected item: the rewards screen's label
// is its text, the shop's the price; an unavailable item takes the
// unavailable tints and cannot be bought; a taken one hides the shop's buy
// button. Without the currency table the shop shows no icon.
TEST_F(StoreViewCardsTest, TheConfirmButtonFollowsTheSelectedItem)
{
    constexpr uint32_t kDefault = 0xFF203040u, kButton = 0xFF505050u, kInk = 0xFF606060u;
    serve(BaseStoreVCV2::kLayoutPath,
          "<ContentPage><ContentPage.Resources><Color Key=\"DefaultTint\" Value=\"#403020\"/>"
          "<Color Key=\"ButtonUnavailableTint\" Value=\"#505050\"/><Color Key=\"InkUnavailableTint\" "
          "Value=\"#606060\"/></ContentPage.Resources><StackLayout Mode=\"STACK_ALL\">"
          "<LayoutNode Name=\"ItemContainer\"><BoxLayout Direction=\"LEFT_TO_RIGHT\"/></LayoutNode>"
          "</StackLayout></ContentPage>");
    BaseStoreVCV2 rewards(10, nullptr, nullptr);
    BaseStoreVCV2 store(BaseStoreVCV2::kStoreScreenType, nullptr, nullptr);
    Kiv::Base::Array<StoreItemData> list = items(4);
    list[1].mPrice = 40;
    list[2].mbEnabled = 0;
    list[3].mbPurchased = 1;
    list[3].mbEnabled = 0;
    rewards.setItems(list);
    store.setItems(list);
    struct Case {
        int32_t index;
        const char* price;
        bool purchasable;
        bool buy;
    } const cases[] = {{0, "0", true, true}, {1, "40", true, true}, {2, "20", false, true}, {3, "30", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        rewards.selectItem(c.index, false);
        store.selectItem(c.index, false);
        for (const BaseStoreVCV2* view : {&rewards, &store}) {
            const BaseStoreVCV2::ConfirmButton& button = view->confirmButton();
            EXPECT_EQ(button.mbPurchaseEnabled, c.purchasable);
            EXPECT_EQ(button.mTint.mValue, c.purchasable ? kDefault : kButton);
            EXPECT_EQ(button.mInkTint.mValue, c.purchasable ? kDefault : kInk);
        }
        EXPECT_EQ(store.confirmButton().mLabel, WString(c.price));
        EXPECT_EQ(store.confirmButton().mbBuyVisible, c.buy);
        EXPECT_FALSE(store.confirmButton().mbIconVisible);
        EXPECT_FALSE(rewards.confirmButton().mbBuyVisible) << "the rewards screen has no buy button";
    }
}

// The console bar's price prompt follows the selected item, the reroll
// prompt the reroll count.
TEST_F(StoreViewCardsTest, ThePriceAndRerollPromptsFollowThePriceAndTheRerolls)
{
    BaseStoreVCV2 store(BaseStoreVCV2::kStoreScreenType, nullptr, nullptr);
    Kiv::Base::Array<StoreItemData> list = items(3);
    list[0].mPrice = 0;
    list[1].mPrice = 25;
    list[2].mPrice = 25;
    list[2].mbEnabled = 0;
    store.setItems(list);
    struct Case {
        int32_t index;
        const char* icon;
        const char* text;
        bool enabled;
    } const cases[] = {{0, "", "", false},
                       {1, BaseStoreVCV2::kPriceIcon, "{ 255, 196, 78, 255}-25{\\}", true},
                       {2, BaseStoreVCV2::kPriceIcon, "-25", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        store.selectItem(c.index, false);
        const BaseStoreVCV2::Prompts& prompts = store.prompts();
        EXPECT_EQ(prompts.mOkIcon, c.icon);
        EXPECT_EQ(prompts.mbOkIconVisible, c.icon[0] != 0);
        EXPECT_EQ(prompts.mOkText.str(), c.text);
        EXPECT_EQ(prompts.mbOkEnabled, c.enabled);
    }
    // The reroll button's own cost label shows the prompt's text, never
    // the raw colour tags.
    auto rerollCost = [&] {
        auto* label = dynamic_cast<UI::Label*>(store.findInstanceNode("RerollCost"));
        return label ? label->getText().str() : std::string("<no label>");
    };
    EXPECT_EQ(rerollCost(), "-1") << "before any reroll count";
    store.setRerollCount(2);
    EXPECT_TRUE(store.prompts().mbTopEnabled);
    EXPECT_EQ(store.prompts().mTopText.str(), "{ 255, 196, 78, 255}-1{\\}");
    EXPECT_EQ(rerollCost(), store.prompts().mTopText.str());
    store.setRerollCount(0);
    EXPECT_FALSE(store.prompts().mbTopEnabled);
    EXPECT_EQ(store.prompts().mTopText.str(), "-1");
    EXPECT_EQ(rerollCost(), "-1");
}

// After a double selection's banner the shop's confirm button shows the
// rewards' label and no icon, until a zoom change forgets the banner.
TEST_F(StoreViewCardsTest, AfterTheBannerTheShopConfirmsWithTheRewardsLabel)
{
    BaseStoreVCV2 store(BaseStoreVCV2::kStoreScreenType, nullptr, nullptr);
    Kiv::Base::Array<StoreItemData> list = items(2);
    list[1].mPrice = 40;
    store.setItems(list);
    store.selectItem(1, false);
    EXPECT_EQ(store.confirmButton().mLabel, WString("40"));
    store.showDoubleSelectBanner(17);
    EXPECT_TRUE(store.isBannerShown());
    EXPECT_EQ(store.bannerKind(), 17);
    EXPECT_FALSE(store.details()->isShowing());
    store.selectItem(1, false);
    EXPECT_EQ(store.confirmButton().mLabel, Kiv::Base::getLocalizedText(BaseStoreVCV2::kConfirmLabel));
    EXPECT_FALSE(store.confirmButton().mbIconVisible);
    store.setZoomMode(0);
    EXPECT_FALSE(store.isBannerShown());
    store.selectItem(1, false);
    EXPECT_EQ(store.confirmButton().mLabel, WString("40"));
}

// A layout without the tints tints the confirm button opaque black,
// available or not.
TEST_F(StoreViewCardsTest, WithoutItsTintsTheConfirmButtonIsOpaqueBlack)
{
    BaseStoreVCV2 store(BaseStoreVCV2::kStoreScreenType, nullptr, nullptr);
    Kiv::Base::Array<StoreItemData> list = items(2);
    list[1].mbEnabled = 0;
    store.setItems(list);
    for (int32_t index : {0, 1}) {
        SCOPED_TRACE(index);
        store.selectItem(index, false);
        EXPECT_EQ(store.confirmButton().mTint.mValue, BaseStoreVCV2::kFallbackTint);
        EXPECT_EQ(store.confirmButton().mInkTint.mValue, BaseStoreVCV2::kFallbackTint);
    }
}

TEST_F(StoreViewCardsTest, AClickOnACardSelectsItsItem)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    view.setItems(items(3));
    view.selectFirstItem();
    // The click bubbles from the card's button to the view, which finds the
    // item by the button's tag.
    C::Event click(C::eventIdFromName("OnItemClicked"));
    view.cards()[2]->button()->sendEvent(click, true);
    EXPECT_EQ(view.selectedItem(), 2);
    EXPECT_TRUE(view.cards()[2]->isSelectedStyle());
    // Outside the cards, or a hidden card: nothing.
    for (int32_t index : {-1, 3, 4}) {
        view.selectItemByClick(index);
        EXPECT_EQ(view.selectedItem(), 2) << index;
    }
    view.selectItemByClick(1);
    EXPECT_EQ(view.selectedItem(), 1);
}

// Items without a name key (the shipped powers have none) all get the tag
// of the empty key: a click on a card still selects that card's item, and
// a tag that no card's button bears falls back to the first item with it.
TEST_F(StoreViewCardsTest, AClickOnACardSelectsItsItemWhenTagsAreAlike)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    Kiv::Base::Array<StoreItemData> list = items(3);
    for (StoreItemData& item : list) {
        item.mTitleId.clear();
        item.mId = UI::userTagOf("");
    }
    view.setItems(list);
    view.selectFirstItem();
    for (int32_t index : {2, 1, 0}) {
        C::Event click(C::eventIdFromName("OnItemClicked"));
        view.cards()[uint32_t(index)]->button()->sendEvent(click, true);
        EXPECT_EQ(view.selectedItem(), index);
        EXPECT_TRUE(view.cards()[uint32_t(index)]->isSelectedStyle()) << index;
    }
    view.selectItemByClick(2);
    // Another node of the view with the same tag.
    C::LayoutNode other;
    other.setNameHash(UI::userTagOf(""));
    view.getView()->addChild(&other, true);
    C::Event click(C::eventIdFromName("OnItemClicked"));
    other.sendEvent(click, true);
    EXPECT_EQ(view.selectedItem(), 0);
    other.removeFromParent(false);
}

// An owner that records what the view asks of it.
struct RecordingOwner : BaseStoreVCV2::Owner {
    void confirmItem(const StoreItemData& item) override { mConfirmed.push_back(item.mTitleId); }
    void close() override { ++mCloses; }
    void markActive() override { ++mActive; }
    void reroll(uint8_t kind) override { mRerolls.push_back(int(kind)); }
    void compareItem(const StoreItemData& item) override { mCompared.push_back(item.mTitleId); }
    std::vector<std::string> mConfirmed;
    std::vector<std::string> mCompared;
    std::vector<int> mRerolls;
    uint32_t mCloses = 0;
    uint32_t mActive = 0;
};

// A shown view takes a confirmation only once its 0.8 s have passed, or at
// once when it was hidden at most 5 s before.
TEST_F(StoreViewCardsTest, AShownViewConfirmsOnlyWhenReady)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    RecordingOwner owner;
    view.setOwner(&owner);
    view.setItems(items(2));
    view.selectFirstItem();
    EXPECT_TRUE(view.confirmSelected()) << "a view never shown is ready";
    view.show();
    EXPECT_FALSE(view.confirmSelected());
    C::Scheduler::tick(0.9);
    EXPECT_TRUE(view.confirmSelected());
    struct Case {
        double hiddenFor;
        bool atOnce;
    } const cases[] = {{3.0, true}, {6.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hiddenFor);
        view.hide();
        C::Scheduler::tick(c.hiddenFor);
        view.show();
        const size_t before = owner.mConfirmed.size();
        EXPECT_EQ(view.confirmSelected(), c.atOnce);
        EXPECT_EQ(owner.mConfirmed.size(), before + (c.atOnce ? 1u : 0u));
        EXPECT_FALSE(view.isBusy());
        C::Scheduler::tick(0.9);
        EXPECT_TRUE(view.confirmSelected());
    }
}

// A layout without one of the members the view uses: the feature that
// needs it is skipped, and every operation still runs.
TEST_F(StoreViewCardsTest, ALayoutLackingAMemberSkipsItsFeature)
{
    struct Case {
        const char* name;
        const char* body;
        bool cards;
        bool details;
    } const cases[] = {
        {"no item container", "<RewardsDetailWidget Name=\"Details\"/>", false, true},
        {"no details", "<LayoutNode Name=\"ItemContainer\"><BoxLayout/></LayoutNode>", true, false},
        {"nothing", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI::UIMLDocumentManager::destroy();
        UI::UIMLDocumentManager::create();
        serve(BaseStoreVCV2::kLayoutPath, std::string("<ContentPage><StackLayout Mode=\"STACK_ALL\">") + c.body +
                                              "</StackLayout></ContentPage>");
        BaseStoreVCV2 view(BaseStoreVCV2::kStoreScreenType, nullptr, nullptr);
        RecordingOwner owner;
        view.setOwner(&owner);
        EXPECT_EQ(view.cards().size(), c.cards ? size_t(BaseStoreVCV2::kCardCount) : 0u);
        EXPECT_EQ(view.details() != nullptr, c.details);
        view.setItems(items(3));
        view.selectFirstItem();
        view.selectItem(7, true);
        EXPECT_EQ(view.selectedItem(), 2);
        view.selectItemByClick(1);
        EXPECT_EQ(view.selectedItem(), c.cards ? 1 : 2);
        view.setZoomMode(2);
        view.setHeroPortrait(hashFnv1a("*Praxton*"));
        view.resetItemAnimations();
        EXPECT_TRUE(view.confirmSelected());
        EXPECT_TRUE(view.clickReroll());
        EXPECT_EQ(owner.mRerolls, (std::vector<int>{2}));
        view.setItems(Kiv::Base::Array<StoreItemData>());
        EXPECT_FALSE(view.confirmSelected());
        C::Scheduler::tick(1.0);
    }
}

// Each reset of the cards tells the currency widgets to refresh, once: the
// open of an offer (which resets the cards before they fade in) and a reset
// of its own alike.
struct CurrencyRefreshes {
    CurrencyRefreshes()
    {
        Kiv::Base::gClientEventBus.subscribe(this, hashFnv1a("clientevent_CurrencyModelUpdated"),
                                             &CurrencyRefreshes::heard);
    }
    ~CurrencyRefreshes() { Kiv::Base::gClientEventBus.unsubscribeAll(this); }
    static void heard(void* self) { ++static_cast<CurrencyRefreshes*>(self)->mCount; }
    uint32_t mCount = 0;
};

TEST_F(StoreViewCardsTest, AResetOfTheCardsRefreshesTheCurrencyOnce)
{
    Testing::StoreWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.loadDesign({{"Coin_A", 1, 1, 30, 1, "coin_a"}, {"Coin_B", 3, 1, 45, 1, "coin_b"}}, {},
                                 {{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}}));
    Kiv::Gameplay::CActor* hero = world.addHero(100);
    ASSERT_NE(hero, nullptr);
    StoreOffer offer;
    offer.mRewards[0] = Testing::StoreWorld::id("Coin_A");
    offer.mRewards[1] = Testing::StoreWorld::id("Coin_B");
    RewardsMC rewards;
    BaseStoreVCV2& view = *rewards.view();
    CurrencyRefreshes refreshes;
    rewards.setOffer(0, hero, offer);
    ASSERT_EQ(view.items().count(), 2u);
    EXPECT_EQ(refreshes.mCount, 1u) << "the open resets the cards";
    view.resetItemAnimations();
    EXPECT_EQ(refreshes.mCount, 2u);
    view.setItems(items(3));
    EXPECT_EQ(refreshes.mCount, 2u) << "new items alone reset nothing";
}

TEST_F(StoreViewCardsTest, TheConfirmAndBackButtonsReachTheOwner)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    RecordingOwner owner;
    view.setOwner(&owner);
    Kiv::Base::Array<StoreItemData> list = items(3);
    view.setItems(list);
    view.selectFirstItem();
    auto send = [&view](const char* name, int32_t code = 0) {
        // As a button's dispatch: from inside the view, bubbling up.
        C::Event event(C::eventIdFromName(name));
        event.mValue = code;
        view.cards()[0]->button()->sendEvent(event, true);
    };
    view.selectItemByClick(2);
    send("OnConfirmClicked");
    EXPECT_EQ(owner.mConfirmed, (std::vector<std::string>{"item_2"}));
    EXPECT_FALSE(view.isBusy());
    send("OnBackButtonClicked");
    EXPECT_EQ(owner.mCloses, 1u);
    // A press code without a pad or keyboard in use only selects.
    send("OnItemClicked", BaseStoreVCV2::kClickCodeConfirmSelected);
    EXPECT_EQ(owner.mConfirmed.size(), 1u);
    EXPECT_EQ(view.selectedItem(), 2);

    // A pack's pick listed first: back is refused, confirm still works.
    list[0].mKind = 5;
    view.setItems(list);
    view.selectFirstItem();
    send("OnBackButtonClicked");
    EXPECT_EQ(owner.mCloses, 1u);
    send("OnConfirmClicked");
    EXPECT_EQ(owner.mConfirmed, (std::vector<std::string>{"item_2", "item_0"}));

    // Without an owner or items: nothing.
    view.setItems(Kiv::Base::Array<StoreItemData>());
    view.selectFirstItem();
    EXPECT_FALSE(view.confirmSelected());
    view.setOwner(nullptr);
    view.setItems(list);
    view.selectFirstItem();
    EXPECT_FALSE(view.confirmSelected());
    EXPECT_EQ(owner.mConfirmed.size(), 2u);
}

// The reroll button asks the owner for the offer kind of the screen and its
// zoom; the rewards screen only while its view is attached.
TEST_F(StoreViewCardsTest, TheRerollButtonAsksForTheKindOfTheZoom)
{
    struct Case {
        int32_t mScreenType;
        int32_t mZoom;
        bool mbAttached;
        int mKind; // -1: the owner is not asked
    };
    const Case cases[] = {
        {BaseStoreVCV2::kStoreScreenType, 0, false, 1},
        {BaseStoreVCV2::kStoreScreenType, 1, false, 5},
        {BaseStoreVCV2::kStoreScreenType, 2, false, 2},
        {BaseStoreVCV2::kStoreScreenType, 3, false, -1},
        {10, 0, true, 0},
        {10, 1, true, 5},
        {10, 2, true, 2},
        {10, 0, false, -1},
        {10, -1, true, -1},
    };
    for (const Case& c : cases) {
        BaseStoreVCV2 view(c.mScreenType, nullptr, nullptr);
        RecordingOwner owner;
        view.setOwner(&owner);
        view.setZoomMode(c.mZoom);
        C::Node stage;
        if (c.mbAttached)
            stage.addChild(view.getView(), true);
        EXPECT_EQ(view.clickReroll(), c.mKind >= 0) << c.mScreenType << " zoom " << c.mZoom;
        EXPECT_EQ(owner.mRerolls, c.mKind >= 0 ? std::vector<int>{c.mKind} : std::vector<int>{})
            << c.mScreenType << " zoom " << c.mZoom;
        if (c.mbAttached)
            view.getView()->removeFromParent(false);
    }
}

TEST_F(StoreViewCardsTest, AViewGoneWithItsCardsWaitingLeavesNothingBehind)
{
    {
        BaseStoreVCV2 view(0, nullptr, nullptr);
        view.setItems(items(4));
        EXPECT_EQ(C::Scheduler::getPendingCount(), 4u);
    }
    EXPECT_EQ(C::Scheduler::getPendingCount(), 0u);
    C::Scheduler::tick(1.0); // ASan: would call into deleted cards
}

// The store layout with the compare cards, the details panel and a scroll
// view 150 points high around a column of cards 100 points high.
class StoreCompareTest : public StoreViewCardsTest {
protected:
    void SetUp() override
    {
        StoreViewCardsTest::SetUp();
        UI::registerElementType<StoreItemV2Element>(hashFnv1a("StoreItemWidgetV2"));
        ASSERT_TRUE(registerStoreItemWidgetMarkup());
        serve(BaseStoreVCV2::kLayoutPath,
              "<ContentPage><StackLayout Mode=\"STACK_ALL\"><BoxLayout Direction=\"TOP_TO_BOTTOM\">"
              "<LayoutNode Name=\"Frame\" Width=\"200\" Height=\"150\">"
              "<ScrollView Name=\"ScrollView\" SizePolicyH=\"EXPANDING\" SizePolicyV=\"EXPANDING\">"
              "<BoxLayout Direction=\"TOP_TO_BOTTOM\"><LayoutNode Name=\"ItemContainer\">"
              "<BoxLayout Direction=\"TOP_TO_BOTTOM\"/></LayoutNode></BoxLayout></ScrollView></LayoutNode>"
              "<BoxLayout Direction=\"LEFT_TO_RIGHT\"><StoreItemWidgetV2 Name=\"Compare0\"/>"
              "<StoreItemWidgetV2 Name=\"Compare1\"/></BoxLayout></BoxLayout>"
              "<RewardsDetailWidget Name=\"Details\"/></StackLayout></ContentPage>");
        serve(StoreItemWidgetV2::kLayoutPath,
              "<ContentPage><StackLayout><PushButton Name=\"Button\" Width=\"100\" Height=\"100\" "
              "UserTag=\"{Binding Path=ButtonTag}\">"
              "<PushButton.Clicked><Dispatch EventName=\"OnItemClicked\"/></PushButton.Clicked>"
              "<PushButton.HoverChanged><Dispatch EventName=\"OnItemHoverChanged\"/></PushButton.HoverChanged>"
              "</PushButton></StackLayout></ContentPage>");
        const char* title = "held_title";
        std::memcpy(mHeld + RewardLayout::kTitleId, &title, sizeof title);
    }
    // What the player holds now: a record of its own, not available.
    StoreItemData held() const
    {
        StoreItemData record;
        record.mTitleId = "held";
        record.mTitle = WString("Held");
        record.mpReward = mHeld;
        record.mbEnabled = 0;
        return record;
    }

    alignas(8) unsigned char mHeld[RewardLayout::kSize] = {};
};

TEST_F(StoreCompareTest, TheComparePanelShowsBothSidesAndGivesTheListBack)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    const auto& compare = view.compareCards();
    ASSERT_EQ(compare.size(), 2u);
    view.setItems(items(3));
    C::Scheduler::tick(0.9);
    view.selectItem(1, false);
    const StoreItemData offered = view.items()[1];
    view.enterCompare(offered, held());
    EXPECT_TRUE(view.isComparing());
    EXPECT_EQ(view.compareCurrent().mTitleId, "held");
    EXPECT_STREQ(compare[0]->mButtonTag.c_str(), "item_1");
    EXPECT_EQ(compare[1]->mItemName, WString("Held"));
    EXPECT_EQ(compare[1]->mLevel, 1u) << "a level of at least 1";
    EXPECT_FALSE(compare[1]->mbAvailable);
    EXPECT_EQ(view.compareButtonText(), Kiv::Base::getLocalizedText(BaseStoreVCV2::kCompareButtonText));
    EXPECT_TRUE(compare[0]->isFocused());
    for (StoreItemWidgetV2* card : view.cards())
        EXPECT_FALSE(buttonEnabled(card)) << "the list waits while the panel is open";

    // A side is shown only while its card has the focus; a click gives it.
    view.selectCompareSide(1);
    EXPECT_EQ(view.compareSide(), -1);
    C::Event click(C::eventIdFromName("OnItemClicked"));
    compare[1]->button()->sendEvent(click, true);
    EXPECT_EQ(view.compareSide(), 1);
    EXPECT_TRUE(compare[1]->isFocused());
    EXPECT_FALSE(compare[0]->isFocused());
    EXPECT_EQ(view.details()->shownItem().mpReward, static_cast<const void*>(mHeld));
    EXPECT_FALSE(view.confirmButton().mbPurchaseEnabled) << "the held side cannot be bought";
    EXPECT_EQ(view.selectedItem(), 1) << "the list's selection stays";

    view.leaveCompare();
    EXPECT_FALSE(view.isComparing());
    EXPECT_FALSE(compare[0]->isFocused());
    EXPECT_FALSE(compare[1]->isFocused());
    EXPECT_TRUE(view.cards()[1]->isFocused());
    EXPECT_TRUE(view.confirmButton().mbPurchaseEnabled);
    for (StoreItemWidgetV2* card : view.cards())
        EXPECT_TRUE(buttonEnabled(card));

    // New items close the panel.
    view.enterCompare(offered, held());
    view.setItems(items(2));
    EXPECT_FALSE(view.isComparing());
}

// A click on the offered compare card buys it at once while a pad is
// connected; the held card, or any card without a pad, is only shown.
TEST_F(StoreCompareTest, WithAPadTheOfferedCompareCardIsBoughtAtOnce)
{
    struct Case {
        bool pad;
        uint32_t side;
        bool bought;
    } const cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}, {false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pad " << c.pad << " side " << c.side);
        Kiv::Platform::resetGameControllers();
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_GAMEPADS);
        if (c.pad) {
            ASSERT_NE(Kiv::Platform::connectVirtualController(3, "Xbox One", "Pad"), nullptr);
        }
        Kiv::Input::updateInput();
        {
            BaseStoreVCV2 view(0, nullptr, nullptr);
            RecordingOwner owner;
            view.setOwner(&owner);
            view.setItems(items(3));
            C::Scheduler::tick(0.9);
            view.selectItem(1, false);
            view.enterCompare(view.items()[1], held());
            C::Event click(C::eventIdFromName("OnItemClicked"));
            view.compareCards()[c.side]->button()->sendEvent(click, true);
            EXPECT_EQ(view.compareSide(), int32_t(c.side)) << "the clicked side is shown either way";
            EXPECT_FALSE(view.isBusy()) << "the purchase's animation has run";
            EXPECT_EQ(owner.mConfirmed, c.bought ? std::vector<std::string>{"item_1"} : std::vector<std::string>{});
        }
        Kiv::Input::shutdownInput();
        Kiv::Platform::resetGameControllers();
    }
}

// A hover over a compare card shows its side only when the pointer enters.
TEST_F(StoreCompareTest, AHoverShowsASideOnlyWhenThePointerEnters)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    view.setItems(items(2));
    view.selectItem(0, false);
    view.enterCompare(view.items()[0], held());
    view.compareCards()[1]->setFocused(true);
    struct Case {
        bool hovering;
        int32_t side;
    } const cases[] = {{false, -1}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hovering);
        C::HoverEvent hover(Kiv::UI::EVENT_HOVER_CHANGED, 0, c.hovering, 0.0f, 0.0f);
        C::Event changed(C::eventIdFromName("OnItemHoverChanged"), &hover);
        view.compareCards()[1]->getView()->sendEvent(changed, false);
        EXPECT_EQ(view.compareSide(), c.side);
    }
}

// "OnCompareClicked" asks the owner to compare the selected item; without
// a selection nothing is asked.
TEST_F(StoreCompareTest, TheCompareButtonAsksForTheSelectedItem)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    RecordingOwner owner;
    view.setOwner(&owner);
    C::Event compare(C::eventIdFromName("OnCompareClicked"));
    view.getView()->sendEvent(compare, false);
    EXPECT_TRUE(owner.mCompared.empty());
    view.setItems(items(3));
    view.selectItem(2, false);
    view.getView()->sendEvent(compare, false);
    EXPECT_EQ(owner.mCompared, (std::vector<std::string>{"item_2"}));
}

// The replace panel follows the selected item in the full list and in an
// enhancement pack's content; the upgrade pack's content leaves it alone.
TEST_F(StoreCompareTest, TheReplacePanelShowsWhatTheSelectedItemReplaces)
{
    struct Case {
        const char* name;
        int32_t zoom;
        bool replaces;
        bool visible;
    } const cases[] = {
        {"full list", 0, true, true},
        {"enhancement pack", 2, true, true},
        {"replaces nothing", 0, false, false},
        {"upgrade pack", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseStoreVCV2 view(0, nullptr, nullptr);
        Kiv::Base::Array<StoreItemData> list = items(2);
        list[1].mpLinkedEntry = c.replaces ? static_cast<const void*>(mHeld) : nullptr;
        view.setZoomMode(c.zoom);
        view.setItems(list);
        view.selectItem(1, false);
        const BaseStoreVCV2::ReplacePanel& panel = view.replacePanel();
        EXPECT_EQ(panel.mbVisible, c.visible);
        if (c.visible) {
            EXPECT_EQ(panel.mDesc, Kiv::Base::getLocalizedText(hashFnv1a("held_title")));
            EXPECT_EQ(view.compareButtonText(), Kiv::Base::getLocalizedText(BaseStoreVCV2::kReplaceButtonText));
        }
        // Selecting an item that replaces nothing hides it again.
        view.selectItem(0, false);
        EXPECT_FALSE(view.replacePanel().mbVisible);
    }
}

// The arrows say which way cards lie outside the scroll view: the first
// card fully in view and the second half in view shows "down"; scrolled to
// the end, "up"; everything in view, neither.
TEST_F(StoreCompareTest, TheScrollArrowsPointWhereCardsAreHidden)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    RecordingOwner owner;
    view.setOwner(&owner);
    mHarness.add(*view.getView());
    view.getView()->setSize(640.0f, 360.0f);
    view.show();
    view.setItems(items(1));
    mHarness.step(2);
    EXPECT_FALSE(view.isGoUpVisible());
    EXPECT_FALSE(view.isGoDownVisible());
    view.setItems(items(2));
    mHarness.step(2);
    EXPECT_FALSE(view.isGoUpVisible());
    EXPECT_TRUE(view.isGoDownVisible());
    auto* scroll = dynamic_cast<UI::ScrollView*>(view.findNamedNode(hashFnv1a("ScrollView")));
    ASSERT_NE(scroll, nullptr);
    const uint32_t active = owner.mActive;
    scroll->scrollTo(nullptr, {0.0f, -50.0f}, 0.0f);
    mHarness.step(3);
    EXPECT_TRUE(view.isGoUpVisible());
    EXPECT_FALSE(view.isGoDownVisible());
    EXPECT_GT(owner.mActive, active) << "a scroll is the player's activity";
    // Hidden, a scroll is not.
    view.hide();
    const uint32_t hidden = owner.mActive;
    scroll->scrollTo(nullptr, {0.0f, 0.0f}, 0.0f);
    mHarness.step(3);
    EXPECT_EQ(owner.mActive, hidden);
    view.getView()->removeFromParent(false);
}

// Selecting a card out of view scrolls the column by the least that shows
// all of it: the second card (100 to 200 in a viewport 150 high) moves the
// content up by 50, so the arrows turn; the first brings it back. Without
// animation at once, animated over a tenth of a second; a card in view
// moves nothing.
TEST_F(StoreCompareTest, SelectingAHiddenCardScrollsItIntoView)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    RecordingOwner owner;
    view.setOwner(&owner);
    mHarness.add(*view.getView());
    view.getView()->setSize(640.0f, 360.0f);
    view.show();
    view.setItems(items(2));
    mHarness.step(2);
    auto* scroll = dynamic_cast<UI::ScrollView*>(view.findNamedNode(hashFnv1a("ScrollView")));
    ASSERT_NE(scroll, nullptr);
    ASSERT_FLOAT_EQ(scroll->mContent.mPosition.y, 0.0f);
    ASSERT_TRUE(view.isGoDownVisible());

    struct Step {
        const char* name;
        int32_t index;
        bool animate;
        float from;    // the content's offset before the selection
        float settled; // and once the scroll is done
        bool up;
    } const steps[] = {
        {"the hidden second card", 1, false, 0.0f, -50.0f, true},
        {"the second card again, in view", 1, true, -50.0f, -50.0f, true},
        {"the first card, animated", 0, true, -50.0f, 0.0f, false},
        {"the second card, animated", 1, true, 0.0f, -50.0f, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_FLOAT_EQ(scroll->mContent.mPosition.y, step.from);
        view.selectItem(step.index, step.animate);
        mHarness.step(1);
        const float first = scroll->mContent.mPosition.y;
        if (step.animate && step.from != step.settled) {
            EXPECT_GT(std::abs(first - step.from), 0.0f) << "moving";
            EXPECT_GT(std::abs(first - step.settled), 0.0f) << "not there yet";
        } else {
            EXPECT_FLOAT_EQ(first, step.settled);
        }
        mHarness.step(12);
        EXPECT_FLOAT_EQ(scroll->mContent.mPosition.y, step.settled);
        EXPECT_EQ(view.isGoUpVisible(), step.up);
        EXPECT_EQ(view.isGoDownVisible(), !step.up);
    }
    view.getView()->removeFromParent(false);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// The shipped store layout and card layout, with a pad connected, on the
// phone's screen (844 x 390 points) in the layouts' design points.
class ShippedStoreLayoutTest : public StoreViewCardsTest {
protected:
    ShippedStoreLayoutTest() : StoreViewCardsTest(2627, 1214) {}
    void SetUp() override
    {
        StoreViewCardsTest::SetUp();
        UI::registerElementType<StoreItemV2Element>(hashFnv1a("StoreItemWidgetV2"));
        ASSERT_TRUE(registerStoreItemWidgetMarkup());
        serveShipped(BaseStoreVCV2::kLayoutPath, "Data/UI/Layouts/Rewards/BaseStoreV2.xaml");
        serveShipped(StoreItemWidgetV2::kLayoutPath, "Data/UI/Layouts/Store/StoreItemWidgetV2.xaml");
        Kiv::Platform::resetGameControllers();
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_GAMEPADS);
        ASSERT_TRUE(mHarness.connectPad(1));
        mHarness.step(1);
    }
    void TearDown() override
    {
        Kiv::Input::shutdownInput();
        Kiv::Platform::resetGameControllers();
        StoreViewCardsTest::TearDown();
    }
    void serveShipped(const char* url, const char* source)
    {
        std::ifstream file(Kiv::Testing::sourcePath(source));
        std::stringstream text;
        text << file.rdbuf();
        serve(url, text.str());
    }
    // Frames of the harness with the view's scheduler in step.
    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            mHarness.step(1);
            C::Scheduler::tick(1.0 / 60.0);
        }
    }
    void pressOk()
    {
        ASSERT_TRUE(mHarness.pad(1, "buttonA", true));
        frames(1);
        ASSERT_TRUE(mHarness.pad(1, "buttonA", false));
        frames(1);
    }
};

// Opened with a pad, the screen's focus engine is on top and the first
// card has the focus, so the pad's confirmation once the screen is ready
// claims the first card; hidden, the engine leaves the stack.
TEST_F(ShippedStoreLayoutTest, APadsConfirmationAfterTheOpenClaimsTheFirstCard)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    RecordingOwner owner;
    view.setOwner(&owner);
    mHarness.host(*view.getView());
    C::FocusEngine* engine = view.getView()->getFocusEngine();
    ASSERT_NE(engine, nullptr) << "the layout gives the store screens an engine";
    EXPECT_FALSE(C::isTopFocusEngine(engine)) << "not before the screen shows";
    // As the in-game view opens it.
    view.show();
    view.getView()->setFlag(C::kNodeActive, true);
    view.setItems(items(3));
    EXPECT_TRUE(C::isTopFocusEngine(engine));
    frames(60);
    ASSERT_TRUE(view.isReady());
    EXPECT_EQ(C::getHoverNode(), view.cards()[0]->button());
    pressOk();
    EXPECT_EQ(owner.mConfirmed, std::vector<std::string>{"item_0"});

    // A reset of the cards gives the first card the focus back.
    view.selectItemByClick(2);
    EXPECT_EQ(C::getHoverNode(), view.cards()[2]->button());
    view.resetItemAnimations();
    EXPECT_EQ(C::getHoverNode(), view.cards()[0]->button());

    view.hide();
    EXPECT_FALSE(C::isTopFocusEngine(engine));
    mHarness.unhost(*view.getView());
}

// The pad's down and up move the focus along the column of cards, and the
// card that takes the focus is the selected item; a pointer's hover over a
// card leaves the selection alone.
TEST_F(ShippedStoreLayoutTest, ThePadsDownAndUpMoveTheSelectionAlongTheCards)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    RecordingOwner owner;
    view.setOwner(&owner);
    mHarness.host(*view.getView());
    view.show();
    view.getView()->setFlag(C::kNodeActive, true);
    view.setItems(items(3));
    frames(60);
    ASSERT_EQ(C::getHoverNode(), view.cards()[0]->button());
    // Held for two frames, as a script's press is: the card's hover
    // reaches the view in the frame after the focus moved.
    const auto press = [&](const char* button) {
        ASSERT_TRUE(mHarness.pad(1, button, true));
        frames(2);
        ASSERT_TRUE(mHarness.pad(1, button, false));
        frames(1);
    };
    struct Step {
        const char* button;
        int32_t selected;
    } const steps[] = {{"dpadDown", 1}, {"dpadDown", 2}, {"dpadUp", 1}, {"dpadUp", 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.button << " to " << step.selected);
        press(step.button);
        EXPECT_EQ(C::getHoverNode(), view.cards()[uint32_t(step.selected)]->button());
        EXPECT_EQ(view.selectedItem(), step.selected);
    }
    EXPECT_TRUE(owner.mConfirmed.empty()) << "moving buys nothing";

    // A frame without pad or keyboard input: the hover alone selects nothing.
    frames(1);
    C::HoverEvent hover(UI::EVENT_HOVER_CHANGED, 1, true, 0.0f, 0.0f);
    hover.mpTarget = view.cards()[2]->button();
    C::Event changed(C::eventIdFromName("OnItemHoverChanged"), &hover);
    view.cards()[2]->button()->sendEvent(changed, true);
    EXPECT_EQ(view.selectedItem(), 0);
    mHarness.unhost(*view.getView());
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

uint32_t runningActions(const StoreItemWidgetV2& card)
{
    uint32_t count = 0;
    for (const C::Action* action = card.getView()->mpActions; action; action = action->getNext())
        ++count;
    return count;
}

// An offer opened through the rewards controller: the cards are reset and
// then fade in ("OnItemFadeIn" of the shipped card: from nothing to full
// size), so the fade-in runs to its end rather than being stopped by the
// reset; item 0 is selected. A new offer (a reroll's) fades the cards in
// again.
TEST_F(ShippedStoreLayoutTest, AnOfferFadesTheCardsInWithTheFirstSelected)
{
    Testing::StoreWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.loadDesign({{"Fade_A", 1, 1, 30, 1, "fade_a"},
                                  {"Fade_B", 3, 1, 45, 1, "fade_b"},
                                  {"Fade_C", 4, 1, 60, 1, "fade_c"}},
                                 {}, {{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}}));
    Kiv::Gameplay::CActor* hero = world.addHero(100);
    ASSERT_NE(hero, nullptr);
    StoreOffer offer;
    offer.mRewards[0] = Testing::StoreWorld::id("Fade_A");
    offer.mRewards[1] = Testing::StoreWorld::id("Fade_B");
    offer.mRewards[2] = Testing::StoreWorld::id("Fade_C");

    RewardsMC rewards;
    BaseStoreVCV2& view = *rewards.view();
    ASSERT_EQ(view.cards().size(), size_t(BaseStoreVCV2::kCardCount));
    mHarness.host(*view.getView());
    view.show();
    for (uint32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the open" : "a new offer");
        view.selectItemByClick(2);
        rewards.setOffer(0, hero, offer);
        ASSERT_EQ(view.items().count(), 3u);
        EXPECT_EQ(view.selectedItem(), 0);
        EXPECT_TRUE(view.cards()[0]->isSelectedStyle());
        EXPECT_FALSE(view.cards()[2]->isSelectedStyle());
        for (StoreItemWidgetV2* card : view.cards())
            EXPECT_GT(runningActions(*card), 0u) << "every card fades in";
        frames(3);
        for (uint32_t i = 0; i < 3; ++i) {
            const C::LayoutNode* node = view.cards()[i]->getView();
            EXPECT_LT(node->mScale.x, 1.0f) << "card " << i << " is growing from nothing";
            EXPECT_GT(runningActions(*view.cards()[i]), 0u) << "card " << i << " is still fading in";
        }
        frames(30);
        for (uint32_t i = 0; i < 3; ++i) {
            const C::LayoutNode* node = view.cards()[i]->getView();
            EXPECT_EQ(runningActions(*view.cards()[i]), 0u) << "card " << i;
            EXPECT_FLOAT_EQ(node->mScale.x, 1.0f) << "card " << i;
            EXPECT_FLOAT_EQ(node->mScale.y, 1.0f) << "card " << i;
        }
    }
    view.hide();
    mHarness.unhost(*view.getView());
}

} // namespace
} // namespace Kiv::Solvane
