#pragma once
// The upgrade station's view: a view of
// "build://UI/Layouts/UpgradeStation/UpgradeStation.xaml" that sorts the
// station's upgrades into up to six category tabs (the non-empty groups,
// ascending, on the layout's "TabBar"), shows them nine a page on the nodes
// "UpgradeNode_0" ... "UpgradeNode_8" (three rows of three), keeps one
// upgrade selected and describes it in the side panel, and shows the
// station tutorial's tooltips. Values reach the layout by property name
// while it shows a document; a missing node, tab bar or console bar is
// skipped. Paging follows the grid's left and right edges; a page count is
// that of the shown category's list, recomputed whenever the category or
// its list changes. Requests go to the listener. Frame thread only.
#include "Client/Views/UpgradeStation/UpgradeStationEntry.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ViewController.h"

#include <array>
#include <memory>
#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class Event;
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Base {
struct Delegate;
}

namespace Kiv::UI {
class TabBar;
}

namespace Kiv::Solvane {

class BasicPage;
class CurrencyWidget;
class RewardsDetailWidget;

// What the view asks of its model controller.
class UpgradeStationListener {
public:
    virtual ~UpgradeStationListener() = default;
    virtual void onBack() = 0;
    virtual void buy(const UpgradeStationEntry& entry) = 0;
    virtual void openCurrencyInfo() = 0;
    virtual void reportActivity() = 0;
};

class UpgradeStationVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/UpgradeStation/UpgradeStation.xaml";
    static constexpr uint32_t kCategoryCount = 6;
    static constexpr uint32_t kNodeCount = 9;
    // UpgradeStationWidgetState values; 3 is locked by requirement.
    static constexpr int32_t kMaxLevel = 0;
    static constexpr int32_t kLitUp = 1;
    static constexpr int32_t kLocked = 2;
    static constexpr int32_t kLockedByRequirement = 3;
    // Localised texts and layout labels.
    static constexpr uint32_t kNoneTextId = 0x1f289805u;
    static constexpr uint32_t kMaxLevelCostTextId = 0xd451b216u;
    static constexpr uint32_t kGateValueTextId = 0xe1d887d7u;
    static constexpr uint32_t kBuyPromptTextId = 0x8e75d5d7u;
    static constexpr uint32_t kCurrencyPromptTextId = 0xfb18488cu;
    static constexpr uint32_t kBadgeNotAffordable = 0x8aed1201u;
    static constexpr uint32_t kBadgeAffordable = 0x400957e3u;
    static constexpr uint32_t kGatePriceLabel = 0x5d0b1d53u;
    static constexpr uint32_t kFocusChild = 0xc155a3a1u;
    static constexpr uint32_t kLevelUpAnimation = 0x0439c64du;
    static constexpr uint32_t kPurchasedAnimation = 0x5c6abe60u;
    // The page titles of the two station kinds.
    static constexpr uint32_t kCombatTitleTextId = 0xa4bfa015u;
    static constexpr uint32_t kFortuneTitleTextId = 0xc8354e72u;
    // The page's content slot that holds the currency widget.
    static constexpr int32_t kCurrencySlot = 1;
    // The category tab titles' list.
    static constexpr const char* kCategoryNames = "*PermaUpgradeCategoryNames*";

    explicit UpgradeStationVC(UpgradeStationListener* listener);
    ~UpgradeStationVC() override;

    // The model controller's calls.
    void setUpgrades(const std::vector<UpgradeStationEntry>& list, int32_t amount);
    void setKind(int32_t kind);
    void resetSelection(bool skipRefresh);
    void onPurchaseCompleted();
    bool isTutorialPurchasePending() const;
    void setActor(Kiv::Gameplay::CActor* actor);

    // The user's actions (also reached through the layout's handlers).
    void buy();
    void next();
    void previous();
    void chooseTab(int32_t tabIndex);
    // A node's button clicked: by the mouse or a touch (input kinds 1 and
    // 2) it is only selected; activated through the focus engine or by
    // code it is selected and bought.
    void clickNode(uint16_t nodeId, int32_t inputKind);
    // The focus reached a node: selected unless the mouse or a touch put it
    // there.
    void focusNode(uint16_t nodeId, int32_t inputKind);
    // A sideways step of the focus (2 left, 3 right) from the grid's edge
    // column pages; the game's focus engine reports each step before the
    // node it reached is selected, so a step into the edge column does not.
    void onFocusEdge(uint32_t direction);
    // The input map's report of a focus engine's step (its tab-scroll list).
    static void onFocusStep(const Kiv::Base::Delegate* self, const void* direction, const void*, const void*,
                            const void*);
    void selectByNodeId(uint16_t nodeId);
    // The details panel ("Details", a rewards detail widget): hides it when
    // shown, else shows the selected upgrade's tips in it (its item view
    // stays inactive without a tip). Nothing without the panel.
    void toggleDetails();
    // Whether the layout has the panel and it is shown.
    bool isDetailsShown() const;

    // The selected upgrade; null outside the shown category's list.
    const UpgradeStationEntry* selectedEntry() const;
    const std::vector<UpgradeStationEntry>& category(uint32_t index) const { return mCategories[index]; }
    const std::vector<int32_t>& tabCategories() const { return mTabCategories; }
    int32_t selectedCategory() const { return mSelectedCategory; }
    uint32_t selectedIndex() const { return mSelectedIndex; }
    int32_t page() const { return mPage; }
    int32_t pageCount() const { return mPageCount; }
    int32_t maxLevel() const { return mMaxLevel; }
    int32_t ownedCount() const { return mOwnedCount; }
    int32_t kind() const { return mKind; }
    // What the layout gave: the upgrade nodes found, the tab bar's tabs (-1
    // without a tab bar) and whether there is a console bar.
    uint32_t boundNodeCount() const;
    int32_t tabCount() const;
    bool hasConsoleBar() const { return mpConsoleBar != nullptr; }
    // The currency widget in the page's slot; null without a page.
    CurrencyWidget* currencyWidget() const { return mpCurrencyWidget.get(); }
    // The node the last focus move went to; -1 before any.
    int32_t focusedNode() const { return mFocusedNode; }
    // On: the view takes input, and its focus engine (the layout's) joins
    // the engine stack; off: both end.
    void setVisibleForInput(bool on);
    bool isActive() const { return mbActive; }
    // A node's state for the entry.
    int32_t nodeState(const UpgradeStationEntry& entry) const;

protected:
    void onAfterReload() override;

private:
    void bindNodes();
    void refresh();
    void updateSidePanel();
    void updateConsoleBar();
    void refreshCurrencyWidget();
    void rebuildTabs();
    void recountPages();
    bool gateMet(const UpgradeStationEntry& entry) const;
    Kiv::Gameplay::CActor* actor() const;
    const std::vector<UpgradeStationEntry>& shown() const;
    Kiv::Base::String labelText(uint32_t nameHash) const;
    void focusOnNode(uint32_t index);
    RewardsDetailWidget* details() const;
    BasicPage* basicPage() const;
    void fillDetails(RewardsDetailWidget& panel);

    void onBackClicked(Kiv::Composite::Event& event, uint64_t);
    static void onPageClosed(void* self, BasicPage& page);
    void onBuyClicked(Kiv::Composite::Event& event, uint64_t);
    void onNextClicked(Kiv::Composite::Event& event, uint64_t);
    void onPrevClicked(Kiv::Composite::Event& event, uint64_t);
    void onTabSelected(Kiv::Composite::Event& event, uint64_t);
    void onUpgradeClicked(Kiv::Composite::Event& event, uint64_t);
    void onUpgradeFocusChanged(Kiv::Composite::Event& event, uint64_t);
    void onCurrencyInfoClicked(Kiv::Composite::Event& event, uint64_t);
    void onConsoleBarAction(Kiv::Composite::Event& event, uint64_t);
    void onInfoClicked(Kiv::Composite::Event& event, uint64_t);

    UpgradeStationListener* mpListener;
    std::array<std::vector<UpgradeStationEntry>, kCategoryCount> mCategories;
    std::vector<int32_t> mTabCategories;
    std::vector<Kiv::Composite::LayoutNode*> mNodes;
    Kiv::UI::TabBar* mpTabBar = nullptr;
    Kiv::Composite::Node* mpConsoleBar = nullptr;
    std::unique_ptr<CurrencyWidget> mpCurrencyWidget;
    mutable Kiv::Gameplay::ActorReference mActor;
    int32_t mKind = 0;
    int32_t mSelectedCategory = 0;
    int32_t mAmount = 0;
    int32_t mMaxLevel = 0;
    int32_t mOwnedCount = 0;
    uint32_t mSelectedIndex = 0;
    int32_t mPage = 0;
    int32_t mPageCount = 1;
    int32_t mPendingRow = -1;
    int32_t mPendingDirection = 0;
    int32_t mFocusedNode = -1;
    bool mbTutorialMode = false;
    bool mbPurchaseTooltip = false;
    bool mbTabChosen = false;
    bool mbActive = false;
};

} // namespace Kiv::Solvane
