/*
 * Shows the station's upgrades as pages of three-column nodes under one tab per filled category,
 * with a side panel for the selection. setUpgrades sorts the entries into categories, and refresh
 * publishes the current page to the layout by slot-numbered names, then moves the focus. The focus
 * change comes back as an event that selects the entry by its element id and updates the panel,
 * currency widget and console bar. Paging and tabs change the page or category and go through
 * refresh again; purchases, back and activity go to the listener.
 */
#include "Client/Views/UpgradeStation/UpgradeStationVC.h"

#include "Client/App/HostHooks.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Helpers/TextTokens.h"
#include "Client/Modules/ColourMarkup.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/BasicPage/BasicPage.h"
#include "Client/Views/HUD/CurrencyWidget.h"
#include "Client/Views/MemberStyle.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

namespace {

const uint32_t kBackEvent = C::eventIdFromName("OnBackButtonClicked");
const uint32_t kBuyEvent = C::eventIdFromName("OnBuyClicked");
const uint32_t kNextEvent = C::eventIdFromName("OnNextClicked");
const uint32_t kPrevEvent = C::eventIdFromName("OnPrevClicked");
const uint32_t kTabEvent = C::eventIdFromName("OnTabSelected");
const uint32_t kUpgradeClickedEvent = C::eventIdFromName("OnUpgradeClicked");
const uint32_t kUpgradeFocusEvent = C::eventIdFromName("OnUpgradeFocusChanged");
const uint32_t kCurrencyInfoEvent = C::eventIdFromName("onCurrencyInfoButtonClicked");
const uint32_t kConsoleBarEvent = C::eventIdFromName("OnCTA");
const uint32_t kInfoEvent = C::eventIdFromName("OnInfoClicked");
// The console bar's currency-information prompt, tagged "3".
const uint16_t kCurrencyPromptId = Kiv::UI::userTagOf("3");

// Other kinds, among them 0 for a focus moved by code, are treated like a pad or keyboard: focus
// selects and a click buys.
constexpr int32_t kInputMouse = 1;
constexpr int32_t kInputTouch = 2;

// The type tag comes from T, which is why callers wrap states in the widget enums rather than pass
// a plain int.
template <class T>
void publish(Kiv::UI::ViewController& view, const char* name, const T& value)
{
    view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

// Fills the slot number into the name: "Price%d" with slot 4 publishes "Price4".
template <class T>
void publishSlot(Kiv::UI::ViewController& view, const char* format, uint32_t slot, const T& value)
{
    char name[48];
    std::snprintf(name, sizeof name, format, int(slot));
    publish(view, name, value);
}

// The event a layout's dispatch carries, or the event itself.
const C::Event& unwrap(const C::Event& event)
{
    if (event.isType(Kiv::UI::MarkupEvent::kClassId) && event.getData())
        return *static_cast<const C::Event*>(event.getData());
    return event;
}

// The 16-bit element id of the node an event came from; 0 for none.
uint16_t nodeIdOf(const C::Event& event)
{
    const C::Event& trigger = unwrap(event);
    // The mask matches the 16 bits kept in UpgradeStationEntry::mId, so the two compare directly:
    // 0x12345678 gives 0x5678.
    return trigger.mpTarget ? uint16_t(trigger.mpTarget->getNameHash() & 0xffffu) : 0;
}

WString withNumber(const WString& text, int64_t number)
{
    WString out = text;
    // Replaces the first placeholder in a copy: "Needs [VAR0]" with 5 becomes "Needs 5".
    out.replaceFirst(0, WString("[VAR0]"), WString(std::to_string(number).c_str()));
    return out;
}

} // namespace

UpgradeStationVC::UpgradeStationVC(UpgradeStationListener* listener) : mpListener(listener)
{
    // The layout comes first, because the listeners and bindNodes below need the view it creates.
    setLayout(kLayoutPath);
    C::LayoutNode* view = getView();
    view->addListener(kBackEvent, C::EventHandler::member<&UpgradeStationVC::onBackClicked>(this));
    view->addListener(kBuyEvent, C::EventHandler::member<&UpgradeStationVC::onBuyClicked>(this));
    view->addListener(kNextEvent, C::EventHandler::member<&UpgradeStationVC::onNextClicked>(this));
    view->addListener(kPrevEvent, C::EventHandler::member<&UpgradeStationVC::onPrevClicked>(this));
    view->addListener(kTabEvent, C::EventHandler::member<&UpgradeStationVC::onTabSelected>(this));
    view->addListener(kUpgradeClickedEvent, C::EventHandler::member<&UpgradeStationVC::onUpgradeClicked>(this));
    view->addListener(kUpgradeFocusEvent, C::EventHandler::member<&UpgradeStationVC::onUpgradeFocusChanged>(this));
    view->addListener(kCurrencyInfoEvent, C::EventHandler::member<&UpgradeStationVC::onCurrencyInfoClicked>(this));
    view->addListener(kInfoEvent, C::EventHandler::member<&UpgradeStationVC::onInfoClicked>(this));
    mbTutorialMode = GameModeHelpers::isTutorialMode();
    // The game's focus engine reports each of its steps with the direction
    // on the input map; at the grid's edge columns a sideways step pages.
    if (InputMap* map = InputMap::instance())
        map->mOnTabScroll.add({this, nullptr, &UpgradeStationVC::onFocusStep});
    bindNodes();
}

UpgradeStationVC::~UpgradeStationVC()
{
    // The same object and function as in the constructor must be given, so that the input map does
    // not go on calling a destroyed view.
    if (InputMap* map = InputMap::instance())
        map->mOnTabScroll.remove({this, nullptr, &UpgradeStationVC::onFocusStep});
    // The page lets go of the widget's node before the widget is destroyed.
    if (BasicPage* frame = basicPage())
        frame->setSlotContent(kCurrencySlot, nullptr);
    mpCurrencyWidget.reset();
}

BasicPage* UpgradeStationVC::basicPage() const { return dynamic_cast<BasicPage*>(BasicPageElement::pageOf(*this)); }

void UpgradeStationVC::onAfterReload()
{
    // Pointers from before the reload may no longer match the layout, so they are looked up again
    // before refresh uses them.
    bindNodes();
    refresh();
}

void UpgradeStationVC::bindNodes()
{
    mNodes.clear();
    for (uint32_t n = 0; n < kNodeCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "UpgradeNode_%d", int(n));
        // A missing node is kept as null, so that an index in mNodes stays the slot number.
        mNodes.push_back(getView()->existingMember(hashFnv1a(name)));
    }
    mpTabBar = dynamic_cast<Kiv::UI::TabBar*>(getView()->existingMember(hashFnv1a("TabBar")));
    C::Node* bar = ConsoleBarElement::findIn(*this, hashFnv1a(ConsoleBarElement::kBarName));
    // This runs again after each layout reload; comparing with the last bar avoids adding a second
    // handler to the same one, which would run each action twice.
    if (bar && bar != mpConsoleBar)
        bar->addListener(kConsoleBarEvent, C::EventHandler::member<&UpgradeStationVC::onConsoleBarAction>(this));
    mpConsoleBar = bar;
    if (mpConsoleBar) {
        ConsoleBarElement::setButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(kBuyPromptTextId));
        ConsoleBarElement::setTopButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, true);
        ConsoleBarElement::setLeftButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(kCurrencyPromptTextId));
        ConsoleBarElement::setOkVisible(mpConsoleBar, true);
        ConsoleBarElement::setBackVisible(mpConsoleBar, true);
    }
    // A new currency widget in the page's slot.
    BasicPage* frame = basicPage();
    // Emptied before the old widget is destroyed, so the page does not hold a node of a dead
    // widget.
    if (frame)
        frame->setSlotContent(kCurrencySlot, nullptr);
    mpCurrencyWidget.reset();
    if (frame) {
        mpCurrencyWidget = std::make_unique<CurrencyWidget>();
        frame->setSlotContent(kCurrencySlot, mpCurrencyWidget->getView());
        // The constructor gets here before setActor has been called; setActor sets the slot again
        // once the actor is known.
        mpCurrencyWidget->setPlayerSlot(Kiv::Gameplay::ActorHelpers::getLocalSlotOfActor(actor()));
        // The page's close button is the station's back: it waits for the
        // tutorial's purchase and closes through the model controller, never
        // by popping the screen itself.
        frame->setCloseCallback({&UpgradeStationVC::onPageClosed, this});
    }
}

void UpgradeStationVC::onPageClosed(void* self, BasicPage&)
{
    auto* view = static_cast<UpgradeStationVC*>(self);
    if (view->mpListener)
        view->mpListener->onBack();
}

uint32_t UpgradeStationVC::boundNodeCount() const
{
    // Null entries stand for nodes the layout lacks and are not counted.
    return uint32_t(std::count_if(mNodes.begin(), mNodes.end(), [](const C::LayoutNode* node) { return node; }));
}

// Returns -1 without a tab bar, to tell that from a bar with no tabs.
int32_t UpgradeStationVC::tabCount() const { return mpTabBar ? int32_t(mpTabBar->tabCount()) : -1; }

Kiv::Gameplay::CActor* UpgradeStationVC::actor() const { return mActor.resolve(); }

void UpgradeStationVC::setActor(Kiv::Gameplay::CActor* actor)
{
    mActor = Kiv::Gameplay::ActorReference(actor);
    if (BasicPage* frame = basicPage())
        frame->setHealthBarActor(actor);
    if (mpCurrencyWidget)
        mpCurrencyWidget->setPlayerSlot(Kiv::Gameplay::ActorHelpers::getLocalSlotOfActor(actor));
}

const std::vector<UpgradeStationEntry>& UpgradeStationVC::shown() const
{
    // A category out of range falls back to the first; a negative one becomes a huge unsigned
    // number and fails the same test.
    return mCategories[uint32_t(mSelectedCategory) < kCategoryCount ? uint32_t(mSelectedCategory) : 0];
}

// The index counts through the whole category, not the page. The pointer leads into mCategories
// and must not be kept across setUpgrades, which replaces those lists.
const UpgradeStationEntry* UpgradeStationVC::selectedEntry() const
{
    const std::vector<UpgradeStationEntry>& list = shown();
    return mSelectedIndex < list.size() ? &list[mSelectedIndex] : nullptr;
}

// While this holds, refresh hides the back button and the controller refuses to go back. The
// combat station waits either for the first level in tutorial mode or for its tutorial step; the
// fortune station waits for its step alone.
bool UpgradeStationVC::isTutorialPurchasePending() const
{
    if (mKind == 0)
        return (mbTutorialMode && mMaxLevel == 0) ||
               LevelVariables::getInt(GuidanceBuffs::kDragonStep, 0) == 1;
    if (mKind == 1)
        return LevelVariables::getInt(GuidanceBuffs::kDreamerStep, 0) == 1;
    return false;
}

// The requirement is tested first, so with 2 upgrades owned and 4 required the node is locked
// whatever its level. mOwnedCount counts upgrades with a level, not the levels themselves.
int32_t UpgradeStationVC::nodeState(const UpgradeStationEntry& entry) const
{
    if (mOwnedCount < int32_t(entry.mRequiredProgress))
        return kLockedByRequirement;
    if (entry.mLevel == entry.mLevelCount)
        return kMaxLevel;
    return entry.mLevel >= 1 ? kLitUp : kLocked;
}

bool UpgradeStationVC::gateMet(const UpgradeStationEntry& entry) const
{
    if (!entry.mbHasGate)
        return true;
    Kiv::Gameplay::CActor* player = actor();
    // Without a player a gated upgrade counts as not met.
    return player && PlayerInfo::getStat(player, entry.mGateCurrency) >= int32_t(entry.mGateAmount);
}

Kiv::Base::String UpgradeStationVC::labelText(uint32_t nameHash) const
{
    std::string text;
    if (!getLabelText(getView(), &nameHash, text))
        return {};
    return text;
}

// The kind picks a row of label names, and the texts of those labels give the page background and
// the two halves of the side panel's image, joined by a colon. For a kind other than 0 or 1 the
// three texts stay empty and the title is blank.
void UpgradeStationVC::setKind(int32_t kind)
{
    mKind = kind;
    if (document())
        publish(*this, "UpgradeStationKind", mKind);
    static const uint32_t kLabels[2][3] = {{0xdd240cbeu, 0x19802024u, 0xb83ac858u},
                                           {0x7437490bu, 0x50755005u, 0xa741d553u}};
    Kiv::Base::String texts[3];
    if (kind == 0 || kind == 1)
        for (uint32_t i = 0; i < 3; ++i)
            texts[i] = labelText(kLabels[kind][i]);
    // The title can be set on a BasicPage; other page parts take the background alone.
    if (BasicPage* frame = basicPage()) {
        const uint32_t title = kind == 0 ? kCombatTitleTextId : kFortuneTitleTextId;
        frame->setTitle(kind == 0 || kind == 1 ? Kiv::Base::getLocalizedText(title) : WString());
        frame->setBackgroundLayout(texts[0].c_str());
    } else if (BasicPageParts* parts = BasicPageElement::pageOf(*this)) {
        parts->setBackgroundLayout(texts[0].c_str());
    }
    refreshCurrencyWidget();
    if (document())
        publish(*this, "SidePanelBg", texts[1] + ":" + texts[2]);
}

// The station's currency, and the selection's gate currency when it has
// a gate.
void UpgradeStationVC::refreshCurrencyWidget()
{
    if (!mpCurrencyWidget)
        return;
    // Everything is hidden first, so the gate currency of the previous selection does not stay on
    // show.
    mpCurrencyWidget->hideAll();
    // The kind serves directly as the currency index here: station 0 shows currency 0, station 1
    // currency 1.
    if (mKind == 0 || mKind == 1)
        mpCurrencyWidget->setCurrency(uint32_t(mKind), true);
    const UpgradeStationEntry* entry = selectedEntry();
    if (entry && entry->mbHasGate && entry->mGateCurrency < CurrencyWidget::kKindCount)
        mpCurrencyWidget->setCurrency(entry->mGateCurrency, true);
}

void UpgradeStationVC::recountPages()
{
    const auto length = int32_t(shown().size());
    // Rounds up: kNodeCount entries make one page and kNodeCount + 1 make two. An empty category
    // still counts as one page, so mPage never drops below 0 in the clamp that follows.
    mPageCount = std::max((length + int32_t(kNodeCount) - 1) / int32_t(kNodeCount), 1);
    if (mPage >= mPageCount)
        mPage = mPageCount - 1;
}

void UpgradeStationVC::setUpgrades(const std::vector<UpgradeStationEntry>& list, int32_t amount)
{
    mAmount = amount;
    mMaxLevel = 0;
    mOwnedCount = 0;
    // Built aside, because the old lists are still needed for the size comparison below.
    std::array<std::vector<UpgradeStationEntry>, kCategoryCount> categories;
    for (const UpgradeStationEntry& entry : list) {
        // Only the six categories exist: an entry of another group would be
        // shown on no tab.
        if (entry.mGroupIndex >= kCategoryCount) {
            KIV_LOG(Kiv::Base::kLogError, "[UpgradeStationVC] %s has no category (group %u); left out",
                    entry.mName.c_str(), entry.mGroupIndex);
            continue;
        }
        // Entries skipped above count neither towards the highest level nor towards the owned
        // upgrades that unlock others.
        mMaxLevel = std::max(mMaxLevel, int32_t(entry.mLevel));
        mOwnedCount += entry.mLevel > 0 ? 1 : 0;
        categories[entry.mGroupIndex].push_back(entry);
    }
    const uint32_t category = uint32_t(mSelectedCategory) < kCategoryCount ? uint32_t(mSelectedCategory) : 0;
    // A purchase changes levels but not the number of entries, so the reload after it keeps the
    // selection and page. A different size means the old index may point at another upgrade.
    if (categories[category].size() != mCategories[category].size()) {
        mSelectedIndex = 0;
        mPage = 0;
        mbPurchaseTooltip = false;
    }
    mCategories = std::move(categories);
    refreshCurrencyWidget();
    rebuildTabs();
    // Counted after rebuildTabs, which may have switched to another category.
    recountPages();
    refresh();
    const UpgradeStationEntry* entry = selectedEntry();
    traceLine("upgrade station amount %d, %u upgrades, selected %s level %u cost %d", int(mAmount), unsigned(list.size()),
              entry ? entry->mName.c_str() : "-", entry ? unsigned(entry->mLevel) : 0u, entry ? int(entry->mNextCost) : 0);
}

void UpgradeStationVC::rebuildTabs()
{
    // Maps tab numbers to categories, since empty categories get no tab: with 0, 2 and 5 filled,
    // tab 1 is category 2.
    std::vector<int32_t> filled;
    for (uint32_t i = 0; i < kCategoryCount; ++i)
        if (!mCategories[i].empty())
            filled.push_back(int32_t(i));
    // With the same categories filled, the bar and the chosen tab are left alone, so a purchase
    // does not throw the player back to the first tab.
    if (filled == mTabCategories)
        return;
    mTabCategories = filled;
    if (mpTabBar)
        mpTabBar->clearTabs();
    const std::vector<const char*> names = DesignRows::listedNames(0, hashFnv1a(kCategoryNames));
    for (int32_t category : mTabCategories) {
        const char* name = size_t(category) < names.size() ? names[size_t(category)] : nullptr;
        if (mpTabBar)
            mpTabBar->addTab(Kiv::Base::getLocalizedText(hashFnv1a(name)), "", "", "");
    }
    // Set to match the tab selected below; chooseTab returns early for a category that is already
    // chosen.
    if (!mTabCategories.empty())
        mSelectedCategory = mTabCategories.front();
    if (mpTabBar) {
        if (!mTabCategories.empty())
            mpTabBar->selectTab(0, false);
        for (uint32_t i = 0; i < mpTabBar->tabCount(); ++i)
            mpTabBar->setTabEnabled(int32_t(i), true);
    }
}

void UpgradeStationVC::resetSelection(bool skipRefresh)
{
    mSelectedIndex = 0;
    mPage = 0;
    mbPurchaseTooltip = false;
    if (!skipRefresh)
        refresh();
}

void UpgradeStationVC::refresh()
{
    const bool combatStep = LevelVariables::getInt(GuidanceBuffs::kDragonStep, 0) == 1;
    const bool fortuneStep = LevelVariables::getInt(GuidanceBuffs::kDreamerStep, 0) == 1;
    if (document()) {
        publish(*this, "TutorialPurchaseTooltipVisible", mbPurchaseTooltip);
        // In the combat tutorial step the player is first pointed to the tabs by the arrow and
        // second tooltip; once a tab has been chosen those go and this tooltip takes their place.
        const bool first = mKind == 0 ? (mbTutorialMode && mMaxLevel == 0) || (combatStep && mbTabChosen)
                                      : fortuneStep;
        publish(*this, "FirstTutorialTooltipVisible", first);
        publish(*this, "ArrowTabVisible", combatStep && !mbTabChosen);
        publish(*this, "SecondTutorialTooltipVisible", combatStep && !mbTabChosen);
    }
    // Follows the same condition as the controller's refusal, so the button is not shown while it
    // would do nothing.
    if (BasicPageParts* parts = BasicPageElement::pageOf(*this))
        parts->setBackButtonVisible(!isTutorialPurchasePending());
    if (BasicPage* frame = basicPage())
        frame->refreshHealthBar(false);

    // Paging keeps the row and enters the new page from the side it was reached: leaving row 1
    // forwards gives slot 1 * 3 + 0 = 3, backwards 1 * 3 + 2 = 5. Resetting the row to -1 lets
    // later refreshes keep the selection.
    if (mPendingRow >= 0) {
        mSelectedIndex = uint32_t(mPendingRow * 3 + (mPendingDirection < 0 ? 2 : 0));
        mPendingRow = -1;
    }
    const std::vector<UpgradeStationEntry>& list = shown();
    const uint32_t first = uint32_t(mPage) * kNodeCount;
    uint32_t n = 0;
    if (document()) {
        for (; n < kNodeCount && first + n < list.size(); ++n) {
            const UpgradeStationEntry& entry = list[first + n];
            const bool affordable = mAmount >= entry.mNextCost;
            const bool atMax = entry.mLevel == entry.mLevelCount;
            publishSlot(*this, "Icon%d", n, entry.mIconSource);
            publishSlot(*this, "Tag%d", n, entry.mName);
            publishSlot(*this, "Level%d", n, int32_t(entry.mLevel));
            publishSlot(*this, "Price%d", n, entry.mNextCost);
            publishSlot(*this, "Visible%d", n, true);
            publishSlot(*this, "Enabled%d", n, true);
            publishSlot(*this, "CurrencyState%d", n, UpgradeStationWidgetCurrencyState(mKind == 0 ? 0 : 1));
            publishSlot(*this, "PriceState%d", n, affordable);
            publishSlot(*this, "State%d", n, UpgradeStationWidgetState(nodeState(entry)));
            publishSlot(*this, "Badge%d", n, labelText(affordable ? kBadgeAffordable : kBadgeNotAffordable));
            publishSlot(*this, "ShowBadge%d", n, affordable && gateMet(entry));
            // At the last level the next cost is -1, which any balance covers, so without this the
            // node would carry a purchase badge. It also lets the maximum win over a requirement
            // that is not met.
            if (atMax) {
                publishSlot(*this, "State%d", n, UpgradeStationWidgetState(kMaxLevel));
                publishSlot(*this, "ShowBadge%d", n, false);
            }
        }
        // Continues with the same n, hiding the slots the page has no entry for, which would
        // otherwise keep showing the previous page.
        for (; n < kNodeCount; ++n) {
            publishSlot(*this, "Visible%d", n, false);
            publishSlot(*this, "Enabled%d", n, false);
        }
        const bool lastTab = !mpTabBar || mpTabBar->selectedIndex() + 1 >= int32_t(mpTabBar->tabCount());
        const bool firstTab = !mpTabBar || mpTabBar->selectedIndex() <= 0;
        // Next stays on at the last page while a later tab follows, because next() then moves to
        // that tab; previous works the same way towards the first.
        const bool nextOn = mPage < mPageCount - 1 || !mpTabBar || !lastTab;
        const bool prevOn = mPage != 0 || !mpTabBar || !firstTab;
        publish(*this, "NextEnabled", nextOn);
        publish(*this, "NextVisible", nextOn);
        publish(*this, "PrevEnabled", prevOn);
        publish(*this, "PrevVisible", prevOn);
    }
    updateSidePanel();

    // Computed signed, so a page start beyond the list gives 0 rather than wrapping round. The
    // focus is then held within the filled slots: slot 2 on a page with two entries becomes slot
    // 1.
    const auto slots = uint32_t(std::min<int64_t>(std::max<int64_t>(int64_t(list.size()) - first, 0), kNodeCount));
    // An empty page has no node to take the focus.
    if (slots > 0)
        focusOnNode(std::min(mSelectedIndex % kNodeCount, slots - 1));
}

// The highlight goes to the node's button, by code (input kind 0); the
// button's focus change then selects its upgrade, and a confirmation on a
// pad or keyboard clicks it.
void UpgradeStationVC::focusOnNode(uint32_t index)
{
    mFocusedNode = int32_t(index);
    // A slot without a node, card or button leaves the highlight where it was.
    C::LayoutNode* node = index < mNodes.size() ? mNodes[index] : nullptr;
    auto* card = node ? dynamic_cast<Kiv::UI::ControllerView*>(node) : nullptr;
    if (C::LayoutNode* button = card ? card->existingMember(kFocusChild) : nullptr)
        C::setHoverNode(button, 0);
}

void UpgradeStationVC::updateSidePanel()
{
    const UpgradeStationEntry* entry = selectedEntry();
    // A shown details panel follows the selection.
    if (RewardsDetailWidget* panel = details(); panel && panel->isVisible()) {
        panel->hide();
        fillDetails(*panel);
    }
    if (!document())
        return;
    // An upgrade whose requirement is not met is shown like no selection at all: its name, texts
    // and price stay hidden.
    if (!entry || mOwnedCount < int32_t(entry->mRequiredProgress)) {
        publish(*this, "SelectedUpgradeName", Kiv::Base::getLocalizedText(kNoneTextId));
        publish(*this, "SelectedUpgradeDescription", WString());
        publish(*this, "NextLevelUpgradeDescription", WString());
        publish(*this, "SelectedUpgradeIconSource", WString());
        publish(*this, "SelectedUpgradeCost", WString());
        publish(*this, "Level", WString());
        for (const char* flag : {"ShowLevel", "ShowNextLevelDescription", "PurchaseEnabled", "GateVisible"})
            publish(*this, flag, false);
        setMemberStyle(*getView(), hashFnv1a("PriceButtonLabel"), "PanelPriceNotAffordable");
        return;
    }
    publish(*this, "SelectedUpgradeName", entry->mTitle);
    publish(*this, "SelectedUpgradeDescription", entry->mCurrentDescription);
    publish(*this, "NextLevelUpgradeDescription", entry->mNextDescription);
    publish(*this, "SelectedUpgradeIconSource", entry->mIconSource);
    // A negative cost means there is no next level, so a text takes the place of the number.
    if (entry->mNextCost < 0)
        publish(*this, "SelectedUpgradeCost", Kiv::Base::getLocalizedText(kMaxLevelCostTextId));
    else
        publish(*this, "SelectedUpgradeCost", entry->mNextCost);
    publish(*this, "Level", WString(("Level " + std::to_string(entry->mLevel)).c_str()));
    publish(*this, "ShowLevel", entry->mLevel > 0);
    // An unowned upgrade has the same text for both levels, and one at its last level has no next,
    // so the second description is left out for both.
    publish(*this, "ShowNextLevelDescription", entry->mLevel > 0 && entry->mLevel < entry->mLevelCount);
    const bool met = gateMet(*entry);
    // The sign is tested on its own because a cost of -1 would pass the balance test: 0 >= -1.
    publish(*this, "PurchaseEnabled", entry->mNextCost >= 0 && met && mAmount >= entry->mNextCost);
    publish(*this, "GateVisible", entry->mbHasGate);
    setMemberStyle(*getView(), kGatePriceLabel, met ? "GatePrice" : "GatePriceNotAffordable");
    std::string icon;
    // Without a gate the icon stays empty; the gate value is still published, but GateVisible is
    // false.
    if (entry->mbHasGate)
        formatSymbolPair(entry->mGateCurrency, icon);
    publish(*this, "CurrencyIconStr", Kiv::Base::String(icon));
    publish(*this, "GateValue", withNumber(Kiv::Base::getLocalizedText(kGateValueTextId), entry->mGateAmount));
    publish(*this, "CurrencyState", UpgradeStationWidgetCurrencyState(entry->mCurrencyState));
    setMemberStyle(*getView(), hashFnv1a("PriceButtonLabel"),
                   mAmount < entry->mNextCost ? "PanelPriceNotAffordable" : "PanelPrice");
}

void UpgradeStationVC::updateConsoleBar()
{
    const UpgradeStationEntry* entry = selectedEntry();
    // The bar keeps its last state here; refresh does not call this method, the selection and a
    // completed purchase do.
    if (!mpConsoleBar || !entry || mOwnedCount < int32_t(entry->mRequiredProgress))
        return;
    // At the last level there is nothing to buy, so the confirm prompt goes; the next selection
    // with a price brings it back.
    if (entry->mNextCost < 0) {
        ConsoleBarElement::setOkVisible(mpConsoleBar, false);
        return;
    }
    ConsoleBarElement::setOkVisible(mpConsoleBar, true);
    ConsoleBarElement::setOkayIconVisible(mpConsoleBar, true);
    ConsoleBarElement::setOkayIconSource(mpConsoleBar,
                                         mKind != 0 ? "build://Icons:DreamerCoin" : "build://Icons:DragonCoin");
    const bool blocked = mAmount < entry->mNextCost || !gateMet(*entry);
    char cost[48];
    // Shown as what the purchase takes away: a cost of 250 reads "[GOLD]-250[/GOLD]", and the
    // markup step below handles the tags, in a darker gold when the purchase is blocked.
    std::snprintf(cost, sizeof cost, "[GOLD]%d[/GOLD]", -entry->mNextCost);
    WString text(cost);
    if (blocked)
        ColourMarkup::applyDarkGold(text);
    else
        ColourMarkup::apply(text);
    ConsoleBarElement::setOkayEnabled(mpConsoleBar, !blocked);
    ConsoleBarElement::setOkaySecondText(mpConsoleBar, text);
}

// Searches the whole category and takes the first match; an id that is not found leaves the
// selection as it is.
void UpgradeStationVC::selectByNodeId(uint16_t nodeId)
{
    const std::vector<UpgradeStationEntry>& list = shown();
    for (uint32_t i = 0; i < list.size(); ++i) {
        if (list[i].mId != nodeId)
            continue;
        if (mSelectedIndex != i)
            traceLine("upgrade station selected %s level %u cost %d", list[i].mName.c_str(), unsigned(list[i].mLevel),
                      int(list[i].mNextCost));
        // Set before the three updates below, since each of them reads the selected entry.
        mSelectedIndex = i;
        updateSidePanel();
        refreshCurrencyWidget();
        updateConsoleBar();
        return;
    }
}

void UpgradeStationVC::buy()
{
    if (!mbActive)
        return;
    // Noted before the request goes out, because the purchase clears the tutorial step this
    // depends on. The refresh after the purchase then publishes it as the tooltip.
    mbPurchaseTooltip = isTutorialPurchasePending();
    if (const UpgradeStationEntry* entry = selectedEntry())
        if (mpListener)
            mpListener->buy(*entry);
}

void UpgradeStationVC::next()
{
    if (!mbActive)
        return;
    if (mpListener)
        mpListener->reportActivity();
    if (mPage < mPageCount - 1) {
        ++mPage;
        // The row is kept for refresh to use: slot 4 is in row 1.
        mPendingRow = int32_t((mSelectedIndex % kNodeCount) / 3);
        mPendingDirection = 1;
        refresh();
    } else if (mpTabBar && mpTabBar->selectedIndex() + 1 < int32_t(mpTabBar->tabCount())) {
        // Set before chooseTab, which reads the pending row and direction to decide which page of
        // the new tab to open.
        mPendingRow = int32_t((mSelectedIndex % kNodeCount) / 3);
        mPendingDirection = 1;
        const int32_t tab = mpTabBar->selectedIndex() + 1;
        mpTabBar->selectTab(tab, false);
        // Called directly, so paging does not depend on the bar reporting the change; should it
        // report as well, the repeated choice ends at chooseTab's category test.
        chooseTab(tab);
    }
}

// The mirror of next(): within a tab it goes back a page, and from the first page to the tab
// before. Direction -1 makes refresh enter at the right column and chooseTab open the last page.
void UpgradeStationVC::previous()
{
    if (!mbActive)
        return;
    if (mpListener)
        mpListener->reportActivity();
    if (mPage > 0) {
        mPendingRow = int32_t((mSelectedIndex % kNodeCount) / 3);
        mPendingDirection = -1;
        --mPage;
        refresh();
    } else if (mpTabBar && mpTabBar->selectedIndex() > 0) {
        mPendingRow = int32_t((mSelectedIndex % kNodeCount) / 3);
        mPendingDirection = -1;
        const int32_t tab = mpTabBar->selectedIndex() - 1;
        mpTabBar->selectTab(tab, false);
        chooseTab(tab);
    }
}

void UpgradeStationVC::chooseTab(int32_t tabIndex)
{
    if (!mbActive)
        return;
    if (mpListener)
        mpListener->reportActivity();
    // mTabCategories, not the bar, decides which tab numbers are valid.
    if (tabIndex < 0 || size_t(tabIndex) >= mTabCategories.size())
        return;
    const int32_t category = mTabCategories[size_t(tabIndex)];
    if (category == mSelectedCategory)
        return;
    mSelectedCategory = category;
    const int32_t before = mPage;
    recountPages();
    // A tab reached by paging shows its first page going forward and its
    // last going back; a tab chosen directly keeps the page, within the
    // tab's pages.
    if (mPendingRow >= 0)
        mPage = mPendingDirection < 0 ? mPageCount - 1 : 0;
    else
        mPage = std::min(before, mPageCount - 1);
    // Must come before the refresh, which swaps the tutorial's tab arrow for the purchase tooltip
    // on this flag.
    if (LevelVariables::getInt(GuidanceBuffs::kDragonStep, 0) == 1)
        mbTabChosen = true;
    refresh();
    const UpgradeStationEntry* entry = selectedEntry();
    traceLine("upgrade station tab %d category %d page %d, selected %s", int(tabIndex), int(category), int(mPage),
              entry ? entry->mName.c_str() : "-");
}

void UpgradeStationVC::clickNode(uint16_t nodeId, int32_t inputKind)
{
    if (mpListener)
        mpListener->reportActivity();
    const std::vector<UpgradeStationEntry>& list = shown();
    const uint32_t first = uint32_t(mPage) * kNodeCount;
    // Only the nodes of the current page can take the highlight, so the search covers that page.
    for (uint32_t n = 0; n < kNodeCount && first + n < list.size(); ++n)
        if (list[first + n].mId == nodeId)
            focusOnNode(n);
    selectByNodeId(nodeId);
    // A mouse or touch click merely selects, leaving the purchase to the buy button; on a pad or
    // keyboard the focus has already selected the node, so the click is the confirmation.
    if (inputKind != kInputMouse && inputKind != kInputTouch)
        buy();
}

void UpgradeStationVC::focusNode(uint16_t nodeId, int32_t inputKind)
{
    if (mpListener)
        mpListener->reportActivity();
    // Moving the mouse over a node does not change the selection, so the side panel stays on the
    // clicked upgrade.
    if (inputKind != kInputMouse && inputKind != kInputTouch)
        selectByNodeId(nodeId);
}

void UpgradeStationVC::onFocusStep(const Kiv::Base::Delegate* self, const void* direction, const void*, const void*,
                                   const void*)
{
    // The input map calls a plain function, so the view comes from the delegate's object; a step
    // without a direction is ignored.
    if (direction)
        static_cast<UpgradeStationVC*>(self->mpObject)->onFocusEdge(uint32_t(*static_cast<const int32_t*>(direction)));
}

void UpgradeStationVC::onFocusEdge(uint32_t direction)
{
    // Index 5 is column 2, where direction 3 pages forwards; index 3 is column 0, where direction
    // 2 pages back. Steps inside the grid do nothing here. The column is right on later pages as
    // long as kNodeCount is a multiple of 3.
    const uint32_t column = mSelectedIndex % 3;
    if (direction == 3 && column == 2)
        next();
    else if (direction == 2 && column == 0)
        previous();
}

void UpgradeStationVC::onPurchaseCompleted()
{
    if (const UpgradeStationEntry* entry = selectedEntry()) {
        const uint32_t slot = mSelectedIndex % kNodeCount;
        C::LayoutNode* node = slot < mNodes.size() ? mNodes[slot] : nullptr;
        auto* card = node ? dynamic_cast<Kiv::UI::ControllerView*>(node) : nullptr;
        if (card && card->controller()) {
            const uint32_t root = hashFnv1a("root");
            // The list has already been reloaded, so the level is the new one: 1 is a first
            // purchase, 2 or more a level-up.
            const uint32_t animation = entry->mLevel > 1 ? kLevelUpAnimation : kPurchasedAnimation;
            card->controller()->runNamedAction(&root, &animation, true);
        }
        focusOnNode(slot);
    }
    // The focus may return to the node that already has it, so the new price is put on the bar
    // here directly.
    updateConsoleBar();
}

void UpgradeStationVC::onBackClicked(C::Event&, uint64_t)
{
    if (mpListener)
        mpListener->onBack();
}

void UpgradeStationVC::onBuyClicked(C::Event&, uint64_t)
{
    if (mpListener)
        mpListener->reportActivity();
    buy();
}

void UpgradeStationVC::onNextClicked(C::Event&, uint64_t) { next(); }

void UpgradeStationVC::onPrevClicked(C::Event&, uint64_t) { previous(); }

// The tab bar's selection event carries the chosen tab's index as its data.
void UpgradeStationVC::onTabSelected(C::Event& event, uint64_t)
{
    const C::Event& trigger = unwrap(event);
    // A selection event holds the tab index as its data; other events bring it in their value.
    if (trigger.isType(Kiv::UI::EVENT_SELECT))
        chooseTab(int32_t(static_cast<const Kiv::UI::SelectItemEvent&>(trigger).data()));
    else
        chooseTab(trigger.mValue);
}

void UpgradeStationVC::onUpgradeClicked(C::Event& event, uint64_t)
{
    clickNode(nodeIdOf(event), unwrap(event).mValue);
}

void UpgradeStationVC::onUpgradeFocusChanged(C::Event& event, uint64_t)
{
    // A focus event tells a gained focus by its node, a hover change by its
    // flag; the value is the input kind.
    const C::Event& trigger = unwrap(event);
    // A lost focus is reported too; without these two tests the node being left would be selected
    // again.
    if (trigger.isType(C::FocusEvent::sClassId) && !static_cast<const C::FocusEvent&>(trigger).mpNode)
        return;
    if (trigger.isType(C::HoverEvent::sClassId) && !static_cast<const C::HoverEvent&>(trigger).mHovering)
        return;
    focusNode(nodeIdOf(event), trigger.mValue);
}

void UpgradeStationVC::onCurrencyInfoClicked(C::Event&, uint64_t)
{
    if (mpListener) {
        mpListener->reportActivity();
        mpListener->openCurrencyInfo();
    }
}

void UpgradeStationVC::onConsoleBarAction(C::Event& event, uint64_t)
{
    // The bar raises one action event for its prompts, so the id picks out the currency prompt and
    // the rest are ignored.
    if (nodeIdOf(event) != kCurrencyPromptId || !mpListener)
        return;
    mpListener->reportActivity();
    mpListener->openCurrencyInfo();
}

RewardsDetailWidget* UpgradeStationVC::details() const
{
    // Looked up on each call, so a layout reload cannot leave a stale pointer behind.
    return dynamic_cast<RewardsDetailWidget*>(getView()->existingMember(hashFnv1a("Details")));
}

bool UpgradeStationVC::isDetailsShown() const
{
    RewardsDetailWidget* panel = details();
    return panel && panel->isVisible();
}

namespace {

void setFocusable(C::Node& node, bool on)
{
    // A node without a focus engine of its own is left as it is.
    if (C::FocusEngine* engine = node.getFocusEngine())
        C::registerFocusEngine(engine, on);
}

} // namespace

// The flag also guards buying, paging and choosing tabs, so late events do nothing there once the
// station has closed.
void UpgradeStationVC::setVisibleForInput(bool on)
{
    mbActive = on;
    setFocusable(*getView(), on);
}

namespace {

// Visibility and focus change together, so a hidden item cannot hold the focus.
void setItemActive(RewardsDetailWidget& panel, bool on)
{
    C::LayoutNode* view = panel.item().getView();
    view->setFlag(C::kNodeVisible, on);
    setFocusable(*view, on);
}

} // namespace

// The panel's item view is active and holds the selection's tips, or is
// inactive again when the selection has none.
void UpgradeStationVC::fillDetails(RewardsDetailWidget& panel)
{
    setItemActive(panel, true);
    RewardsDetailItem& item = panel.item();
    // The item is reused between selections, so the tips of the previous one must go first.
    item.clearTips();
    const UpgradeStationEntry* entry = selectedEntry();
    if (entry)
        for (const UpgradeStationTip& tip : entry->mTips)
            item.addTip(tip.mTitle, tip.mText, Kiv::Base::String(), Kiv::Base::String());
    if (item.tips().empty())
        setItemActive(panel, false);
}

void UpgradeStationVC::toggleDetails()
{
    if (mpListener)
        mpListener->reportActivity();
    RewardsDetailWidget* panel = details();
    if (!panel)
        return;
    // A second press closes the panel, giving up its focus engine along with its visibility.
    if (panel->isVisible()) {
        panel->setFlag(C::kNodeVisible, false);
        setFocusable(*panel, false);
        panel->hide();
        return;
    }
    panel->hide();
    // Filled before the panel is made visible, so it appears with the tips of the current
    // selection; afterwards updateSidePanel refills it as the selection moves.
    fillDetails(*panel);
    panel->setFlag(C::kNodeVisible, true);
    setFocusable(*panel, true);
}

void UpgradeStationVC::onInfoClicked(C::Event&, uint64_t) { toggleDetails(); }

} // namespace Kiv::Solvane
