#pragma once
// The store screens' view: a header, the item cards, the details panel,
// the reroll widget and the compare panel over the store layout. It keeps
// its own deep copy of the items it shows, shows the hero's portrait, and
// plays its intro 0.8 s after it shows unless it was hidden less than 5 s
// before. A click on the "Reroll" button runs the reroll handler
// ("OnRerollClicked"). The layout's "ItemContainer" gets four item cards,
// fed from the items (cards without an item hidden and disabled, each fed
// card's button enabled 0.8 s after it is fed); its "Details" panel shows
// the selected item's tips. "OnConfirmClicked" and a pad press on the list
// confirm the selected item to the owner; "OnBackButtonClicked" asks it to
// close. Frame thread only; the intro and the cards wait
// on the composite scheduler.
#include "Client/Views/Store/StoreItemData.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Composite {
class Event;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class RewardsDetailWidget;
class StoreItemWidgetV2;

class BaseStoreVCV2 : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Rewards/BaseStoreV2.xaml";
    static constexpr const char* kScreenTypeValue = "ScreenTypeIndex";
    static constexpr const char* kRerollHandler = "OnRerollClicked";
    static constexpr const char* kRerollButtonName = "Reroll";
    static constexpr const char* kRerollCost = "[GOLD]-1[/GOLD]";
    static constexpr const char* kPortraitFrameAtlas = "build://Multiplayer.atlas";
    static constexpr const char* kPortraitImageAtlas = "build://DialogueImages.atlas";
    // The item rows the layout holds.
    static constexpr uint32_t kRowCount = 4;
    static constexpr float kIntroDelaySeconds = 0.8f;
    static constexpr double kIntroQuietSeconds = 5.0;
    // The cards a layout with an item container holds, and how long a fed
    // card's button stays disabled.
    static constexpr uint32_t kCardCount = 4;
    static constexpr float kCardReadySeconds = 0.8f;
    // The header titles (text ids): the rewards screen's and the shop's,
    // and those of the zoom modes, the upgrade pack (1) and the enhancement
    // pack (2).
    static constexpr uint32_t kRewardsTitle = 3694128457u;
    static constexpr uint32_t kStoreTitle = 454979491u;
    static constexpr uint32_t kUpgradePackTitle = 320349120u;
    static constexpr uint32_t kEnhancementPackTitle = 2285422251u;
    // The layout's screen type: 0 the rewards, 1 the shop.
    static constexpr int32_t kRewardsScreenIndex = 0;
    static constexpr int32_t kStoreScreenIndex = 1;

    using RerollHandler = void (*)(void* owner);

    // The model controller the view reports to: the confirmed item, a
    // request to close and the player's activity.
    class Owner {
    public:
        virtual void confirmItem(const StoreItemData& item) = 0;
        virtual void close() = 0;
        virtual void markActive() = 0;
        // A new offer of the kind, spending one of the hero's rerolls.
        virtual void reroll(uint8_t kind) = 0;
        // The item against the definition it replaces (the compare panel),
        // or the compare panel closed.
        virtual void compareItem(const StoreItemData& item) = 0;

    protected:
        ~Owner() = default;
    };

    // The click codes of a pad or keyboard press on the list: 3 confirms
    // the clicked item, 4 the selected one.
    static constexpr int32_t kClickCodeConfirm = 3;
    static constexpr int32_t kClickCodeConfirmSelected = 4;

    // Builds the view on the layout, pushes the screen type (0 the rewards,
    // 1 the shop) and its title, and listens to the reroll button. The view
    // starts hidden.
    BaseStoreVCV2(int32_t screenType, RerollHandler onReroll, void* owner);
    // Cancels a pending intro.
    ~BaseStoreVCV2() override;

    // Visible and hit-testable, its layout's focus engine on the engine
    // stack; the intro follows 0.8 s later unless one is
    // pending or the view was hidden at most 5 s ago. Until the intro is
    // due the view confirms nothing; reopened within the 5 s it is ready at
    // once.
    void show();
    // Hidden and not hit-testable, its focus engine off the stack; the hide
    // time is kept.
    void hide();
    bool isShown() const { return mbShown; }
    bool isReady() const { return mbReady; }

    void setBonusRewards(const std::vector<uint64_t>& rewards) { mBonusRewards = rewards; }
    const std::vector<uint64_t>& bonusRewards() const { return mBonusRewards; }
    // The hero of the item details and the coin widget (null for none).
    void setHero(Kiv::Gameplay::CActor* hero) { mHero = Kiv::Gameplay::ActorReference(hero); }
    // The hero while it lives, else null.
    Kiv::Gameplay::CActor* hero() const { return mHero.resolve(); }
    // 1 and 2 show their pack's title in the header, 0 the view's own.
    void setZoomMode(int32_t mode);
    int32_t zoomMode() const { return mZoomMode; }
    const Kiv::Base::WString& headerTitle() const { return mHeaderTitle; }
    // Replaces the shown items by a deep copy and refreshes the cards.
    void setItems(const Kiv::Base::Array<StoreItemData>& items);
    const Kiv::Base::Array<StoreItemData>& items() const { return mItems; }
    // Every card's state reset, item 0 selected (-1 without items).
    void selectFirstItem();
    int32_t selectedItem() const { return mSelected; }
    // Selects the item: an index outside a non-empty list selects the last
    // item; without items nothing is selected (-1). The chosen card takes
    // the selected style and plays "OnItemSelect"; the details panel shows
    // the item, and the scroll view brings the card into view (over 0.1 s
    // when animated).
    void selectItem(int32_t index, bool animate);
    // A card clicked or tapped: an index outside the cards or a hidden card
    // does nothing; else every card's running actions stop, the clicked
    // card plays "Scale" and the others "Reset", the item is selected and
    // the clicked card takes the focus.
    void selectItemByClick(int32_t index);
    // Makes cards in the layout's item container until there are `count`
    // (none without a container); each new card is linked after the last.
    void ensureCards(uint32_t count);
    const std::vector<StoreItemWidgetV2*>& cards() const { return mWidgets; }
    // The layout's "Details" panel; null without one.
    RewardsDetailWidget* details() const;
    // The ink frame and the portrait of the hero with the id; any other id
    // keeps the portrait shown.
    void setHeroPortrait(const uint32_t& characterId);
    const std::string& portraitFrame() const { return mPortraitFrame; }
    const std::string& portraitImage() const { return mPortraitImage; }
    // The compare panel: the offered item on `Compare0`, the definition it
    // replaces on `Compare1`. The list's buttons are disabled, `Compare0`
    // takes the focus and every list card plays "Reset".
    void enterCompare(const StoreItemData& offered, const StoreItemData& current);
    // The compare panel closed: the list's buttons enabled, the compare
    // cards unfocused, and the details panel, the replace panel, the
    // confirm button and the focus back on the selected item.
    void leaveCompare();
    bool isComparing() const { return mbComparing; }
    const StoreItemData& compareOffered() const { return mCompareOffered; }
    const StoreItemData& compareCurrent() const { return mCompareCurrent; }
    // The layout's compare cards, offered first; empty without them.
    const std::vector<StoreItemWidgetV2*>& compareCards() const { return mCompareCards; }
    // A compare card's side (0 offered, 1 current) in the details panel and
    // on the confirm button; only with the details panel and both cards,
    // and only while that card has the focus.
    void selectCompareSide(uint32_t side);
    // The side the details panel last showed; -1 for none.
    int32_t compareSide() const { return mCompareSide; }
    static constexpr uint32_t kCompareButtonText = 1077027620u;
    static constexpr uint32_t kReplaceButtonText = 1480386910u;

    // What the replace panel shows: the definition the selected item
    // replaces, by its title, item image and category image.
    struct ReplacePanel {
        Kiv::Base::WString mDesc;
        std::string mResource;
        std::string mSlot;
        bool mbVisible = false;
    };
    // After a selection in the full list or an enhancement pack's content:
    // visible with the replaced definition when the selected item names
    // one, else hidden. The upgrade pack's content leaves it as it is.
    void updateReplacePanel();
    const ReplacePanel& replacePanel() const { return mReplace; }
    const Kiv::Base::WString& compareButtonText() const { return mCompareButtonText; }

    // The arrows beside the scroll view: up while the last card is in view
    // and the first is not, down the other way round (a card is in view with
    // 0.8 of its area inside the viewport). Nothing without the scroll view
    // or cards.
    void updateScrollArrows();
    // Moves the scroll view's content up or down by the least that puts the
    // whole card in the viewport; nothing when it is in already, or without
    // the scroll view or the card.
    void scrollToCard(int32_t index, bool animate);
    static constexpr float kCardScrollSeconds = 0.1f;
    bool isGoUpVisible() const { return mbGoUp; }
    bool isGoDownVisible() const { return mbGoDown; }
    static constexpr float kCardInViewFraction = 0.8f;
    void setFirstTime(bool firstTime);
    bool isFirstTime() const { return mbFirstTime; }
    // The count on the reroll widget, visible only above 0, with the cost;
    // the console bar's reroll prompt "-1" is enabled and in colour only
    // above 0.
    void setRerollCount(int32_t count);
    int32_t rerollCount() const { return mRerollCount; }

    // The confirm button as the last selection set it.
    struct ConfirmButton {
        Kiv::Base::WString mLabel;
        std::string mIcon;
        Kiv::Base::Color mTint;
        Kiv::Base::Color mInkTint;
        bool mbIconVisible = false;
        bool mbPurchaseEnabled = true;
        bool mbBuyVisible = false;
    };
    // The label of the rewards screen's confirm button (a text id), the
    // shop's button style and the currency whose icon it shows.
    static constexpr uint32_t kConfirmLabel = 1540911539u;
    static constexpr const char* kShopConfirmStyle = "ShopConfirmationBtnStyle";
    static constexpr uint32_t kConfirmCurrency = 15;
    // The tint without the layout's `DefaultTint`: opaque black.
    static constexpr uint32_t kFallbackTint = 0xFF000000u;
    // The confirm button for the item. The rewards screen labels it with
    // text 1540911539; the shop with the item's scaled price ("%d") in its
    // style, with the icon of currency 15 (hidden without one), and shows
    // the buy button unless the item is taken or the idiom is the
    // console's. Both tint it with the layout's `DefaultTint` (opaque black
    // without it), and while the item is not available with
    // `ButtonUnavailableTint` and `InkUnavailableTint` (each falling back to
    // the first), and can buy exactly an available item.
    void updateConfirmButton(const StoreItemData& item);
    const ConfirmButton& confirmButton() const { return mConfirm; }

    // The console bar's price and reroll prompts as the view last set them.
    struct Prompts {
        std::string mOkIcon;
        Kiv::Base::WString mOkText;
        Kiv::Base::WString mTopText;
        bool mbOkIconVisible = false;
        bool mbOkEnabled = false;
        bool mbTopEnabled = false;
    };
    static constexpr const char* kPriceIcon = "build://Icons:CURRENCY_SCRAP_MED";
    // The price prompt of the selected item (nothing without one): for a
    // scaled price P above 0 the scrap icon and "[GOLD]-P[/GOLD]", in colour
    // and enabled while the item is available, plain and disabled
    // otherwise; no icon and no text for a price of 0 or less. Pushed to
    // the layout's "ConsoleBar" when it has one.
    void updatePricePrompt();
    const Prompts& prompts() const { return mPrompts; }

    // The banner of a double selection's second pick: the kind kept, the
    // details panel hidden, every card fading out, the header image (the
    // layout's label resource `HeaderImageNarrative` when it has one, else
    // the large blue banner) and text pushed and `BannerIntro` played on
    // `Banner`. When it ends ("OnBannerIntroDone") `BannerIntroDefault`
    // follows on `Banner`, or for a selected card of level 2 the level-2
    // banner shows with its text and plays `BannerIntroLevel2`. The shop's
    // confirm button then shows the rewards' label and no icon. A zoom
    // change forgets the banner.
    void showDoubleSelectBanner(int32_t kind);
    bool isBannerShown() const { return mbBannerShown; }
    int32_t bannerKind() const { return mDoubleSelectKind; }
    const std::string& headerImage() const { return mHeaderImage; }
    static constexpr const char* kBannerImage = "HudImages:HUD_BannerLarge_Blue";
    static constexpr uint32_t kBannerText = 3018337396u;
    static constexpr uint32_t kBannerLevel2Text = 1893694950u;

    // Recorded calls.
    uint32_t introsPlayed() const { return mIntros; }
    uint32_t rerollClicks() const { return mRerollClicks; }
    // The screen type of the shop; every other type rerolls as the rewards
    // screen.
    static constexpr int32_t kStoreScreenType = 9;
    // What a click on the reroll button does: the handler when the view has
    // one; else the owner's reroll of the offer kind the zoom gives (the
    // full list 0 for the rewards, 1 for the shop; the upgrade pack 5; the
    // enhancement pack 2), the rewards screen only while its view is
    // attached. False when nobody was asked.
    bool clickReroll();
    // The offer kind a reroll asks for in the current zoom; false for a
    // zoom mode outside 0 to 2.
    bool rerollKind(uint8_t& kind) const;
    // Every card's running actions stopped and its "Reset" storyboard
    // played; the compare button's upgrade mark and the replace panel
    // hidden; the first card takes the focus.
    void resetItemAnimations();
    // The screen's opening: every card plays its fade-in ("OnItemFadeIn",
    // appended to what it runs), then item 0 is selected.
    void openAnimation();

    void setOwner(Owner* owner) { mpStoreOwner = owner; }
    // The confirmation of the selected item (the pad's press, the confirm
    // button): nothing while busy, without items or without a valid
    // selection. Otherwise every card's button is disabled, the selected
    // card plays its purchase animation (the alternative one for kind 5) or
    // its drill-down for a pack, and once it ends the owner confirms the
    // selected item (only while the view is ready) and the card plays its
    // restore animation. True when the owner was told.
    bool confirmSelected();
    bool isBusy() const { return mbBusy; }

protected:
    void onBeforeReload() override;
    void onAfterReload() override;
    void onAfterLayout() override;

private:
    // The screen's name in the trace's lines.
    const char* screenName() const { return mScreenType == kStoreScreenType ? "Store" : "Rewards"; }
    static void onIntroDue(void* self, void* argument);
    static void onCardReady(void* card, void* argument);
    void refreshCards();
    void bindReroll();
    void onRerollClicked(Kiv::Composite::Event& event, uint64_t userValue);
    // "OnItemClicked": the card whose button tag is the item's id.
    void onItemClicked(Kiv::Composite::Event& event, uint64_t userValue);
    // A list card's "OnItemHoverChanged": the card the pad or the keyboard
    // moved the focus to becomes the selected one; a pointer's hover alone
    // selects nothing.
    void onItemHoverChanged(Kiv::Composite::Event& event, uint64_t userValue);
    // "OnConfirmClicked": the confirmation of the selected item.
    void onConfirmClicked(Kiv::Composite::Event& event, uint64_t userValue);
    // "OnBackButtonClicked": the owner's close, unless busy or the first
    // item is a pack's pick (kinds 5 and 10).
    void onBackClicked(Kiv::Composite::Event& event, uint64_t userValue);
    // "OnBannerIntroDone": the banner's second storyboard.
    void onBannerIntroDone(Kiv::Composite::Event& event, uint64_t userValue);
    // "OnCompareClicked": the selected item against what it replaces.
    void onCompareClicked(Kiv::Composite::Event& event, uint64_t userValue);
    // The scroll view moved or came to rest.
    void onScrolled(Kiv::Composite::Event& event, uint64_t userValue);
    // A compare card's "OnItemClicked" and "OnItemHoverChanged"; the user
    // value is the card's side.
    void onCompareCardClicked(Kiv::Composite::Event& event, uint64_t side);
    void onCompareCardHovered(Kiv::Composite::Event& event, uint64_t side);
    // Finds `Compare0` and `Compare1` and listens to them.
    void bindCompareCards();
    // Every list card's running actions stopped and "Reset" played.
    void playResetOnCards();
    // Feeds a compare card from a record and refreshes it.
    static void feedCompareCard(StoreItemWidgetV2& card, const StoreItemData& item);
    bool hasSelection() const { return mSelected >= 0 && mSelected < int32_t(mItems.count()); }
    void pushBool(const char* name, bool value);
    // Puts the layout's focus engine on the engine stack or takes it off
    // (nothing without one).
    void registerFocusEngine(bool on);
    // The colour of the layout's colour resource with the name's hash;
    // false, the colour as it was, without one.
    bool resourceColor(uint32_t nameHash, Kiv::Base::Color& color) const;
    // The portrait's frame and image, shown only with an image.
    void pushPortrait();
    void refreshRows();

    Kiv::Base::Array<StoreItemData> mItems;
    StoreItemData mCompareOffered;
    StoreItemData mCompareCurrent;
    // Owned by their views, which the layout holds.
    std::vector<StoreItemWidgetV2*> mCompareCards;
    ReplacePanel mReplace;
    Kiv::Base::WString mCompareButtonText;
    ConfirmButton mConfirm;
    Prompts mPrompts;
    // Owned by their views, which the item container holds.
    std::vector<StoreItemWidgetV2*> mWidgets;
    std::vector<uint64_t> mBonusRewards;
    Kiv::Base::WString mOwnTitle;
    Kiv::Base::WString mHeaderTitle;
    std::string mHeaderImage;
    std::string mPortraitFrame;
    std::string mPortraitImage;
    RerollHandler mpOnReroll;
    void* mpOwner;
    Owner* mpStoreOwner = nullptr;
    mutable Kiv::Gameplay::ActorReference mHero;
    double mHiddenAt = -1.0e9;
    int32_t mScreenType;
    int32_t mScreenIndex;
    int32_t mZoomMode = 0;
    int32_t mSelected = -1;
    int32_t mRerollCount = 0;
    uint32_t mIntros = 0;
    uint32_t mRerollClicks = 0;
    bool mbShown = false;
    bool mbFirstTime = false;
    bool mbBusy = false;
    bool mbReady = true;
    bool mbBannerShown = false;
    bool mbComparing = false;
    bool mbGoUp = false;
    bool mbGoDown = false;
    int32_t mCompareSide = -1;
    int32_t mDoubleSelectKind = 0;
};

} // namespace Kiv::Solvane
