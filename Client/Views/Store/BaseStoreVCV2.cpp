/*
 * Runs the shop screen and the rewards screen as one view: items are shown as cards, one is
 * selected, and the confirmed one goes to the owner. Data enters through setItems, which starts
 * the selection over; selectItem then spreads the selected record to the card styles, detail
 * panel, confirm button, price prompt and replace panel. Document events carry clicks and hovers
 * to selectItemByClick or confirmSelected. mbBusy makes the input handlers ignore events, and
 * mbReady decides whether a confirmation reaches the owner. Card pointers follow the document's
 * nodes, so they are dropped before a reload and rebuilt after it.
 */
#include "Client/Views/Store/BaseStoreVCV2.h"

#include "Client/App/HostHooks.h"

#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "Client/Helpers/TextTokens.h"
#include "Client/Modules/ColourMarkup.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Common/Helpers/RoomQueries.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/ScrollView.h"
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ColorValueElement.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

namespace {

// The ink frame and the portrait of each hero, by hero index.
struct HeroPortrait {
    // Both strings are suffixes starting with a colon; setHeroPortrait appends them to an atlas
    // path to form the full image name.
    const char* mpFrame;
    const char* mpPortrait;
};
// setHeroPortrait indexes this table directly with the result of vonnelIndexOfHeroId, so the
// entries must keep that order. A missing entry would leave null pointers, which must not be
// appended to a std::string.
constexpr HeroPortrait kHeroPortraits[kVonnelCount] = {
    {":Frame_Ink_Yusk", ":yuskavarin_0"}, {":Frame_Ink_Zev", ":zevrakin_0"},   {":Frame_Ink_Prax", ":praxton_0"},
    {":Frame_Ink_Jex", ":jexamunde_0"},   {":Frame_Ink_Ulvey", ":ulvey_0"},    {":Frame_Ink_Kettle", ":kettle_0"}};

// A record's definition name in the trace, "-" for none.
const char* symbolText(const std::string& symbol) { return symbol.empty() ? "-" : symbol.c_str(); }

} // namespace

// The screen type picks both the title and the index handed to the document, and any type other
// than kStoreScreenType is treated as rewards. onReroll may be null; clickReroll then goes through
// the store owner instead. The view ends up hidden and unhittable until show is called.
BaseStoreVCV2::BaseStoreVCV2(int32_t screenType, RerollHandler onReroll, void* owner)
    : mOwnTitle(Kiv::Base::getLocalizedText(screenType == kStoreScreenType ? kStoreTitle : kRewardsTitle)),
      mHeaderTitle(mOwnTitle), mpOnReroll(onReroll), mpOwner(owner), mScreenType(screenType),
      mScreenIndex(screenType == kStoreScreenType ? kStoreScreenIndex : kRewardsScreenIndex)
{
    // The layout is loaded first because the listeners and the lookups of named nodes below need
    // its nodes.
    setLayout(kLayoutPath);
    if (C::Node* view = getView())
        view->addListener(C::eventIdFromName("OnItemClicked"),
                          C::EventHandler::member<&BaseStoreVCV2::onItemClicked>(this));
    if (C::Node* view = getView()) {
        view->addListener(C::eventIdFromName("OnItemHoverChanged"),
                          C::EventHandler::member<&BaseStoreVCV2::onItemHoverChanged>(this));
        view->addListener(C::eventIdFromName("OnConfirmClicked"),
                          C::EventHandler::member<&BaseStoreVCV2::onConfirmClicked>(this));
        view->addListener(C::eventIdFromName("OnBackButtonClicked"),
                          C::EventHandler::member<&BaseStoreVCV2::onBackClicked>(this));
        view->addListener(C::eventIdFromName("OnBannerIntroDone"),
                          C::EventHandler::member<&BaseStoreVCV2::onBannerIntroDone>(this));
        view->addListener(C::eventIdFromName("OnCompareClicked"),
                          C::EventHandler::member<&BaseStoreVCV2::onCompareClicked>(this));
        view->addListener(C::eventIdFromName("UI::EVENT_SCROLL"),
                          C::EventHandler::member<&BaseStoreVCV2::onScrolled>(this));
        view->addListener(C::eventIdFromName("UI::EVENT_SCROLL_ENDED"),
                          C::EventHandler::member<&BaseStoreVCV2::onScrolled>(this));
    }
    // Cards have to exist before refreshRows at the end of the constructor, which resets the
    // compare cards and fills the list cards.
    bindCompareCards();
    ensureCards(kCardCount);
    bindReroll();
    setValue(kScreenTypeValue, &mScreenIndex, R::typeOf<int32_t>());
    setValue("HeaderTitle", &mHeaderTitle, R::typeOf<Kiv::Base::WString>());
    // The reroll button's cost, in colour once a reroll is left
    // (setRerollCount): never the raw tags.
    Kiv::Base::WString cost(kRerollCost);
    // Strips the markup tags so that the plain text can be shown while no reroll count has been
    // set.
    ColourMarkup::remove(cost);
    setValue("RerollCost", &cost, R::typeOf<Kiv::Base::WString>());
    pushBool("RerollVisible", false);
    // No portrait has been chosen yet, so this hides the portrait until setHeroPortrait finds a
    // known hero.
    pushPortrait();
    refreshRows();
    if (C::Node* view = getView()) {
        view->setFlag(C::kNodeVisible, false);
        view->setFlag(C::kNodeHittable, false);
    }
    registerFocusEngine(false);
}

// A pending onIntroDue holds a raw pointer to this object, so it has to be cancelled before the
// object goes away.
BaseStoreVCV2::~BaseStoreVCV2() { C::Scheduler::cancelAllFor(this); }

// Without this, the two lists would keep pointers to cards that the reload destroys.
void BaseStoreVCV2::onBeforeReload()
{
    // The cards go with the document's nodes.
    mWidgets.clear();
    mCompareCards.clear();
}

// Repeats the part of the constructor that depends on the document: cards, the reroll listener,
// values and the focus engine. mItems and mSelected survive the reload, so refreshRows can fill
// the new cards with the same records and restore the selected item's details.
void BaseStoreVCV2::onAfterReload()
{
    mWidgets.clear();
    // A confirmation that was under way belonged to the old cards; leaving the flag set would make
    // the view ignore input.
    mbBusy = false;
    bindCompareCards();
    ensureCards(kCardCount);
    bindReroll();
    setValue(kScreenTypeValue, &mScreenIndex, R::typeOf<int32_t>());
    setValue("HeaderTitle", &mHeaderTitle, R::typeOf<Kiv::Base::WString>());
    pushPortrait();
    refreshRows();
    // Unlike at construction, the view may be on screen during a reload, so the focus engine
    // follows the current shown state.
    registerFocusEngine(mbShown);
}

// The button is looked up by the hash of its name and belongs to the document, which is why the
// listener is attached again after a reload. A layout without that button simply gets no listener.
void BaseStoreVCV2::bindReroll()
{
    if (auto* button = dynamic_cast<Kiv::UI::PushButton*>(findNamedNode(Kiv::Base::hashFnv1a(kRerollButtonName))))
        button->addListener(Kiv::UI::EVENT_COMMAND_CLICK,
                            C::EventHandler::member<&BaseStoreVCV2::onRerollClicked>(this));
}

// Does nothing when there is no view or the view has no focus engine, so callers need not check.
void BaseStoreVCV2::registerFocusEngine(bool on)
{
    C::Node* view = getView();
    if (C::FocusEngine* engine = view ? view->getFocusEngine() : nullptr)
        C::registerFocusEngine(engine, on);
}

void BaseStoreVCV2::pushBool(const char* name, bool value) { setValue(name, &value, R::typeOf<bool>()); }

// Makes the view visible and hittable at once, then settles when confirmations start to count.
// mbReady becomes true here after a short absence, or later in onIntroDue.
void BaseStoreVCV2::show()
{
    mbShown = true;
    if (C::Node* view = getView()) {
        view->setFlag(C::kNodeVisible, true);
        view->setFlag(C::kNodeHittable, true);
    }
    // The pad and the keyboard move among the cards while the view shows.
    registerFocusEngine(true);
    // An intro from an earlier show is still pending, since hide does not cancel it. Returning
    // keeps the first timer and avoids scheduling a second intro.
    if (C::Scheduler::isScheduled(this))
        return;
    // Reopened within 5 s, the screen takes a confirmation at once; else
    // (a hide time in the future too) only once its intro is due.
    const double hiddenFor = C::Scheduler::getClock() - mHiddenAt;
    if (hiddenFor >= 0.0 && hiddenFor <= kIntroQuietSeconds) {
        // This path also skips the Intro action, so a quick return to the screen does not replay
        // it.
        mbReady = true;
        return;
    }
    mbReady = false;
    C::Scheduler::schedule(C::Callable::fromFunction(&onIntroDue, this), nullptr, false, kIntroDelaySeconds);
}

// The time recorded here is what the next show measures the absence from.
void BaseStoreVCV2::hide()
{
    mbShown = false;
    mHiddenAt = C::Scheduler::getClock();
    if (C::Node* view = getView()) {
        view->setFlag(C::kNodeVisible, false);
        view->setFlag(C::kNodeHittable, false);
    }
    registerFocusEngine(false);
}

// Scheduler callback: self is the view that show passed in. The view becomes ready before the
// action is played, so confirmations count during the intro animation.
void BaseStoreVCV2::onIntroDue(void* self, void*)
{
    auto* store = static_cast<BaseStoreVCV2*>(self);
    ++store->mIntros;
    store->mbReady = true;
    static const uint32_t sIntro = Kiv::Base::hashFnv1a("Intro");
    if (C::Node* view = store->getView())
        store->playActionOnNode(view, &sIntro);
}

// Modes 1 and 2 take a pack title and mode 0 restores the screen's own title; any other mode keeps
// the title already shown. Clearing mbBannerShown lets the shop's confirm button show the price
// again the next time updateConfirmButton runs.
void BaseStoreVCV2::setZoomMode(int32_t mode)
{
    mZoomMode = mode;
    mbBannerShown = false;
    if (mode == 1)
        mHeaderTitle = Kiv::Base::getLocalizedText(kUpgradePackTitle);
    else if (mode == 2)
        mHeaderTitle = Kiv::Base::getLocalizedText(kEnhancementPackTitle);
    else if (mode == 0)
        mHeaderTitle = mOwnTitle;
    setValue("HeaderTitle", &mHeaderTitle, R::typeOf<Kiv::Base::WString>());
}

// An empty list is allowed: selectFirstItem then sets the selection to -1 and refreshCards hides
// the cards.
void BaseStoreVCV2::setItems(const Kiv::Base::Array<StoreItemData>& items)
{
    // New items end a confirmation under way, and the selection starts over
    // at the first of them (also after a purchase in the shop).
    if (mbBusy) {
        mbBusy = false;
        // Actions of the interrupted confirmation are stopped on the view and on the list cards,
        // so they do not play on over the new items.
        if (C::LayoutNode* view = getView())
            view->stopAllActions();
        for (StoreItemWidgetV2* card : mWidgets)
            card->getView()->stopAllActions();
    }
    StoreItemData::assignList(mItems, items);
    selectFirstItem();
}

void BaseStoreVCV2::refreshRows()
{
    // Compare mode is left first because leaveCompare enables the button of every list card.
    // refreshCards then disables them again, for good on cards without an item and until the delay
    // has passed on the others; the opposite order would undo that.
    leaveCompare();
    refreshCards();
    updateScrollArrows();
}

void BaseStoreVCV2::selectFirstItem()
{
    // Set before refreshRows, since leaveCompare reads mSelected to show the selected record's
    // details again.
    mSelected = mItems.empty() ? -1 : 0;
    refreshRows();
    if (!mItems.empty())
        selectItem(0, false);
}

// Selects one item and updates everything that depends on it; animate affects only the scrolling.
// Does not move the focus, which selectItemByClick does afterwards.
void BaseStoreVCV2::selectItem(int32_t index, bool animate)
{
    if (mItems.empty()) {
        mSelected = -1;
        return;
    }
    const auto count = int32_t(mItems.count());
    // An index outside the list, negative ones included, selects the last item: with 3 items, both
    // -1 and 3 become 2.
    if (index < 0 || index >= count)
        index = count - 1;
    static const uint32_t sSelect = Kiv::Base::hashFnv1a("OnItemSelect");
    for (uint32_t i = 0; i < mWidgets.size(); ++i) {
        StoreItemWidgetV2* card = mWidgets[i];
        // Each card is told its state, so the style of the previously selected card is removed in
        // the same pass.
        card->setSelectedStyle(int32_t(i) == index);
        if (int32_t(i) == index && card->document())
            card->playAction(card->getView(), &sSelect, true);
    }
    // Has to be stored before updatePricePrompt and updateReplacePanel, which take no index and
    // read mSelected.
    mSelected = index;
    scrollToCard(index, animate);
    const std::string& symbol = mItems[uint32_t(index)].mSymbol;
    traceLine("store %s select %d %s", screenName(), int(index), symbolText(symbol));
    if (RewardsDetailWidget* panel = details())
        panel->showItem(this, mItems[uint32_t(index)]);
    updateConfirmButton(mItems[uint32_t(index)]);
    updatePricePrompt();
    updateReplacePanel();
}

// Fills mPrompts from the selected item and copies it to the console bar if the document has one.
// An effective price of 0 or less counts as no price: the icon is hidden and the text is empty.
void BaseStoreVCV2::updatePricePrompt()
{
    if (mSelected < 0 || mSelected >= int32_t(mItems.count()))
        return;
    const StoreItemData& item = mItems[uint32_t(mSelected)];
    const int32_t price = effectivePrice(item.mPrice);
    mPrompts.mbOkIconVisible = price > 0;
    mPrompts.mOkIcon = price > 0 ? kPriceIcon : "";
    mPrompts.mbOkEnabled = price > 0 && item.mbEnabled != 0;
    mPrompts.mOkText = Kiv::Base::WString();
    if (price > 0) {
        char text[32];
        // The price is shown as a deduction, so a price of 50 gives "[GOLD]-50[/GOLD]" before the
        // tags are handled.
        std::snprintf(text, sizeof text, "[GOLD]%d[/GOLD]", int(-price));
        mPrompts.mOkText = Kiv::Base::WString(text);
        // An affordable-looking prompt gets the tags turned into colour; a disabled one loses them
        // and shows the bare number.
        if (mPrompts.mbOkEnabled)
            ColourMarkup::apply(mPrompts.mOkText);
        else
            ColourMarkup::remove(mPrompts.mOkText);
    }
    if (C::Node* bar = ConsoleBarElement::findIn(*this, Kiv::Base::hashFnv1a(ConsoleBarElement::kBarName))) {
        ConsoleBarElement::setOkayIconVisible(bar, mPrompts.mbOkIconVisible);
        if (mPrompts.mbOkIconVisible)
            ConsoleBarElement::setOkayIconSource(bar, Kiv::Base::String(mPrompts.mOkIcon.c_str()));
        ConsoleBarElement::setOkaySecondText(bar, mPrompts.mOkText);
        // Without a price the bar's okay state is left as it was, although mPrompts.mbOkEnabled is
        // false.
        if (price > 0)
            ConsoleBarElement::setOkayEnabled(bar, mPrompts.mbOkEnabled);
    }
}

// Looks up a colour resource by name hash. When it returns false the output is untouched, so a
// caller can preset a fallback and ignore the result, as updateConfirmButton does.
bool BaseStoreVCV2::resourceColor(uint32_t nameHash, Kiv::Base::Color& color) const
{
    if (!document())
        return false;
    const auto* value = dynamic_cast<const Kiv::UI::ColorValueElement*>(findResource(nameHash));
    if (!value)
        return false;
    color = value->mValue;
    return true;
}

// Builds the confirm button from the given record rather than from mSelected, because compare mode
// also calls it for a side that is not the selected list item.
void BaseStoreVCV2::updateConfirmButton(const StoreItemData& item)
{
    constexpr uint32_t kDefaultTint = 0x04a4f78fu;
    constexpr uint32_t kButtonUnavailableTint = 0xdd737da4u;
    constexpr uint32_t kInkUnavailableTint = 0x73113836u;
    const bool store = mScreenType == kStoreScreenType;
    if (store) {
        char price[16];
        std::snprintf(price, sizeof price, "%d", int(effectivePrice(item.mPrice)));
        // In the shop the button shows the price itself, for example "50". While the double-select
        // banner is up it shows the ordinary confirm text instead, and the currency icon below is
        // hidden to match.
        mConfirm.mLabel = mbBannerShown ? Kiv::Base::getLocalizedText(kConfirmLabel) : Kiv::Base::WString(price);
        setStringValue("ConfirmButtonStyle", kShopConfirmStyle);
        mConfirm.mIcon.clear();
        formatSymbolPair(kConfirmCurrency, mConfirm.mIcon);
        mConfirm.mbIconVisible = !mConfirm.mIcon.empty() && !mbBannerShown;
        setStringValue("ConfirmButtonIcon", mConfirm.mIcon.c_str());
        pushBool("ConfirmButtonIconVisible", mConfirm.mbIconVisible);
    } else {
        mConfirm.mLabel = Kiv::Base::getLocalizedText(kConfirmLabel);
    }
    setValue("ConfirmButtonLabel", &mConfirm.mLabel, R::typeOf<Kiv::Base::WString>());

    // The tint starts from a constant, is replaced by the document's default if that exists, and
    // then serves as the base for both tints. If an unavailable tint has no resource, the base
    // colour stays.
    Kiv::Base::Color base{kFallbackTint};
    resourceColor(kDefaultTint, base);
    mConfirm.mbPurchaseEnabled = item.mbEnabled != 0;
    mConfirm.mTint = base;
    mConfirm.mInkTint = base;
    if (!mConfirm.mbPurchaseEnabled) {
        resourceColor(kButtonUnavailableTint, mConfirm.mTint);
        resourceColor(kInkUnavailableTint, mConfirm.mInkTint);
    }
    setValue("ButtonTint", &mConfirm.mTint, R::typeOf<Kiv::Base::Color>());
    setValue("ButtonInkTint", &mConfirm.mInkTint, R::typeOf<Kiv::Base::Color>());
    pushBool("PurchaseEnabled", mConfirm.mbPurchaseEnabled);
    if (store) {
        constexpr int32_t kConsoleIdiom = 3;
        // Hidden for an item already purchased, and on the console idiom whatever the item is.
        mConfirm.mbBuyVisible = item.mbPurchased == 0 && Kiv::UI::UIMLDocumentManager::mode() != kConsoleIdiom;
        pushBool("BuyButtonVisible", mConfirm.mbBuyVisible);
    }
}

// The common path for a touch, a hover and a list click: it restarts the card animations, selects
// with animated scrolling, then moves the focus.
void BaseStoreVCV2::selectItemByClick(int32_t index)
{
    // Cards past the end of the item list are hidden by refreshCards, so the visibility test also
    // rejects an index that has a card but no item.
    if (index < 0 || index >= int32_t(mWidgets.size()) || !mWidgets[uint32_t(index)]->getView()->isVisible())
        return;
    static const uint32_t sScale = Kiv::Base::hashFnv1a("Scale");
    static const uint32_t sReset = Kiv::Base::hashFnv1a("Reset");
    for (uint32_t i = 0; i < mWidgets.size(); ++i) {
        StoreItemWidgetV2* card = mWidgets[i];
        // Stopped first so that a Scale or Reset still running from a previous selection does not
        // compete with the one started below.
        card->getView()->stopAllActions();
        if (card->document())
            card->playAction(card->getView(), int32_t(i) == index ? &sScale : &sReset, false);
    }
    selectItem(index, true);
    mWidgets[uint32_t(index)]->focus();
}

// Separates a confirming press from a selecting tap. The click code alone is not enough: the last
// input must also have come from a pad or keyboard for the press to confirm.
void BaseStoreVCV2::onItemClicked(C::Event& event, uint64_t)
{
    if (mbBusy)
        return;
    // A pad or keyboard press confirms; the touch only selects.
    constexpr uint16_t kPadOrKeyboard = 1 | 2;
    const bool press = event.mValue == kClickCodeConfirm || event.mValue == kClickCodeConfirmSelected;
    if (press && Kiv::Input::isActiveDevice(Kiv::Input::getLastInputKinds(), kPadOrKeyboard)) {
        confirmSelected();
        return;
    }
    // The same code from a touch carries no confirmation, so it only selects the current item
    // again.
    if (event.mValue == kClickCodeConfirmSelected) {
        selectItemByClick(mSelected);
        return;
    }
    if (!event.mpTarget)
        return;
    // Just the low 16 bits of the name hash are compared with the item ids: a hash of 0x00012345
    // is looked up as 0x2345.
    const uint16_t tag = uint16_t(event.mpTarget->getNameHash());
    // Items whose name keys hash alike (two without a key among them) share
    // a tag: the clicked card's own item goes first, so a tap on a card
    // never selects another.
    int32_t found = -1;
    for (uint32_t i = 0; i < mItems.count(); ++i) {
        if (mItems[i].mId != tag)
            continue;
        // Suppose items 1 and 3 share a tag and the button of card 3 was clicked. Item 1 is
        // remembered as the first match, then item 3 replaces it here and ends the search.
        if (i < mWidgets.size() && mWidgets[i]->button() == event.mpTarget) {
            found = int32_t(i);
            break;
        }
        if (found < 0)
            found = int32_t(i);
    }
    if (found >= 0)
        selectItemByClick(found);
}

// Lets the selection follow the hover, but only after recent input of the accepted kinds. The
// owner is told of activity before that test, so a hover that selects nothing still counts as
// activity.
void BaseStoreVCV2::onItemHoverChanged(C::Event& event, uint64_t)
{
    if (mbBusy)
        return;
    if (mbShown && mpStoreOwner)
        mpStoreOwner->markActive();
    constexpr uint16_t kPadOrKeyboard = 1 | 2;
    constexpr uint16_t kAnyKind = 15;
    if (!Kiv::Input::hadInputFrom(kPadOrKeyboard, kAnyKind))
        return;
    // The named event wraps the input event that caused it. The class is checked before the cast,
    // and the end of a hover is ignored, so leaving a card keeps it selected.
    const auto* trigger = static_cast<const C::Event*>(event.getData());
    if (!trigger || !trigger->isType(C::HoverEvent::sClassId) ||
        !static_cast<const C::HoverEvent*>(trigger)->mHovering)
        return;
    for (uint32_t i = 0; i < mWidgets.size(); ++i) {
        // The null test comes first so that a card without a button cannot match an event without
        // a target.
        if (mWidgets[i]->button() && mWidgets[i]->button() == trigger->mpTarget) {
            selectItemByClick(int32_t(i));
            return;
        }
    }
}

// Returns null when there is no view or no detail panel; the callers test for that. The panel is
// looked up anew on each call, so no pointer to it goes stale over a reload.
RewardsDetailWidget* BaseStoreVCV2::details() const
{
    auto* view = getView();
    return view ? dynamic_cast<RewardsDetailWidget*>(view->existingMember(Kiv::Base::hashFnv1a("Details"))) : nullptr;
}

// Adds cards until there are count of them and never removes any, so a repeated call with the same
// count does nothing. Without a container node the list stays empty, which the other methods allow
// for.
void BaseStoreVCV2::ensureCards(uint32_t count)
{
    auto* view = getView();
    C::LayoutNode* container = view ? view->existingMember(Kiv::Base::hashFnv1a("ItemContainer")) : nullptr;
    if (!container)
        return;
    while (mWidgets.size() < count) {
        auto* card = new StoreItemWidgetV2();
        C::LayoutNode* node = card->getView();
        // From here the parent owns the node and the node owns the card, so mWidgets holds plain
        // pointers that must not be deleted.
        node->setFlag(C::kNodeOwnedByParent, true);
        // The card's view frees the card once it belongs to the tree.
        card->giveToView();
        if (auto* box = dynamic_cast<C::LayoutBox*>(container->mpLayout))
            box->addNode(node);
        else if (auto* stack = dynamic_cast<C::LayoutStacked*>(container->mpLayout))
            stack->addNode(node, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
        // Covers a container whose layout is neither of the two kinds, or one that did not attach
        // the node: the card must have a parent to own it.
        if (node->mpParent != container)
            container->addChild(node, true);
        // Stays hidden until refreshCards gives the card an item.
        node->setFlag(C::kNodeVisible, false);
        // Links neighbouring cards in both directions, and the first card has no previous one, so
        // it takes the focus. The links must be made before push_back, while back() is still the
        // previous card.
        if (!mWidgets.empty()) {
            card->setPreviousWidget(mWidgets.back());
            mWidgets.back()->setNextWidget(card);
        } else {
            card->focus();
        }
        card->refresh();
        mWidgets.push_back(card);
    }
}

// Scheduler callback that ends the short wait started by refreshCards; the first argument is the
// card, not the view.
void BaseStoreVCV2::onCardReady(void* card, void*)
{
    auto* widget = static_cast<StoreItemWidgetV2*>(card);
    widget->setButtonEnabled(true);
    widget->refresh();
}

// Card j shows item j. Items beyond the number of cards are not shown, and cards beyond the number
// of items are hidden and disabled.
void BaseStoreVCV2::refreshCards()
{
    for (uint32_t j = 0; j < mWidgets.size(); ++j) {
        StoreItemWidgetV2* card = mWidgets[j];
        // Drops an onCardReady left from an earlier refresh. It could otherwise enable a card that
        // no longer has an item, or enable one before its new wait is over.
        C::Scheduler::cancelAllFor(card);
        if (j >= mItems.count()) {
            card->setButtonEnabled(false);
            card->getView()->setFlag(C::kNodeVisible, false);
            card->refresh();
            continue;
        }
        const StoreItemData& item = mItems[j];
        card->setButtonTag(item.mTitleId);
        card->setItemName(item.mTitle);
        card->setItemDescription(item.mDescription);
        card->setItemCategory(item.mCategoryText);
        card->setItemRarity(item.mSubKind);
        card->setItemSlotSource(item.mCurrencyIcon);
        card->setIconSource(item.mIcon);
        card->setAvailable(item.mbEnabled != 0);
        card->setGateEnabled(item.mbGated != 0);
        card->setGate(item.mGateText, item.mGateIcon);
        // The card takes an unsigned level, so a negative one is raised to 0 first instead of
        // turning into a huge number.
        card->setLevel(uint32_t(item.mLevel > 0 ? item.mLevel : 0));
        card->setBoostDuration(item.mValue);
        card->setPrice(effectivePrice(item.mPrice));
        card->setItemType(item.mKind);
        card->mLevelDisplayMode = mZoomMode;
        card->getView()->setFlag(C::kNodeVisible, true);
        card->invalidateLayout();
        // The button stays off until onCardReady runs, and every refresh starts that wait again.
        card->setButtonEnabled(false);
        card->refresh();
        C::Scheduler::schedule(C::Callable::fromFunction(&onCardReady, card), nullptr, false, kCardReadySeconds);
    }
}

void BaseStoreVCV2::setHeroPortrait(const uint32_t& characterId)
{
    // Any other id keeps the portrait shown.
    const uint32_t index = vonnelIndexOfHeroId(characterId);
    if (index >= kVonnelCount)
        return;
    // For the first hero this appends ":Frame_Ink_Yusk" to the frame atlas path and
    // ":yuskavarin_0" to the image atlas path.
    mPortraitFrame = std::string(kPortraitFrameAtlas) + kHeroPortraits[index].mpFrame;
    mPortraitImage = std::string(kPortraitImageAtlas) + kHeroPortraits[index].mpPortrait;
    pushPortrait();
}

// Visibility follows the image name alone, so an empty name hides the portrait. It reads only
// members, which lets onAfterReload push the same portrait into the new document.
void BaseStoreVCV2::pushPortrait()
{
    pushBool("HeroPortraitVisible", !mPortraitImage.empty());
    setStringValue("CharacterBackGround", mPortraitFrame.c_str());
    setStringValue("CharacterPortrait", mPortraitImage.c_str());
}

// Finds the nodes Compare0 and Compare1 and attaches their handlers. Side 0 is the offered item
// and side 1 the current one; the number is registered with the listener and comes back as the
// handlers' second argument.
void BaseStoreVCV2::bindCompareCards()
{
    mCompareCards.clear();
    auto* view = getView();
    if (!view)
        return;
    for (uint32_t side = 0; side < 2; ++side) {
        char name[16];
        std::snprintf(name, sizeof name, "Compare%u", unsigned(side));
        C::LayoutNode* node = view->existingMember(Kiv::Base::hashFnv1a(name));
        auto* card = node ? dynamic_cast<StoreItemWidgetV2*>(StoreItemV2Element::cardOf(node)) : nullptr;
        // A skipped side means that a position in mCompareCards need not equal the side, which is
        // why the cards are filled and switched only when there are two.
        if (!card)
            continue;
        node->addListener(C::eventIdFromName("OnItemClicked"),
                          C::EventHandler::member<&BaseStoreVCV2::onCompareCardClicked>(this), side);
        node->addListener(C::eventIdFromName("OnItemHoverChanged"),
                          C::EventHandler::member<&BaseStoreVCV2::onCompareCardHovered>(this), side);
        mCompareCards.push_back(card);
    }
}

void BaseStoreVCV2::feedCompareCard(StoreItemWidgetV2& card, const StoreItemData& item)
{
    card.setButtonTag(item.mTitleId);
    card.setItemName(item.mTitle);
    card.setItemDescription(item.mDescription);
    card.setItemCategory(item.mCategoryText);
    card.setItemRarity(item.mSubKind);
    card.setIconSource(item.mIcon);
    card.setAvailable(item.mbEnabled != 0);
    card.setGateEnabled(item.mbGated != 0);
    card.setGate(item.mGateText, item.mGateIcon);
    // Compare cards show at least level 1, whereas the list cards accept 0: a level of 0 becomes 1
    // here.
    card.setLevel(uint32_t(item.mLevel > 1 ? item.mLevel : 1));
    card.refresh();
}

// Shows two records side by side and disables the list cards behind them. mSelected does not
// change, so leaveCompare can return to the same item.
void BaseStoreVCV2::enterCompare(const StoreItemData& offered, const StoreItemData& current)
{
    // The records may be the view's own sides.
    StoreItemData offeredCopy(offered);
    // Both copies are made before either member is assigned. If the caller passed the two stored
    // sides swapped, assigning directly would overwrite the first one before it was read, and both
    // sides would show the same record.
    StoreItemData currentCopy(current);
    mCompareOffered = std::move(offeredCopy);
    mCompareCurrent = std::move(currentCopy);
    if (mCompareCards.size() == 2) {
        feedCompareCard(*mCompareCards[0], mCompareOffered);
        feedCompareCard(*mCompareCards[1], mCompareCurrent);
    }
    mbComparing = true;
    traceLine("store %s compare %s with %s", screenName(), symbolText(mCompareOffered.mSymbol),
              symbolText(mCompareCurrent.mSymbol));
    pushBool("CompareVisible", true);
    mCompareButtonText = Kiv::Base::getLocalizedText(kCompareButtonText);
    setValue("CompareButtonText", &mCompareButtonText, R::typeOf<Kiv::Base::WString>());
    for (StoreItemWidgetV2* card : mWidgets) {
        card->setButtonEnabled(false);
        card->refresh();
    }
    if (!mCompareCards.empty()) {
        // The offered side starts with the focus, which selectCompareSide requires of the side it
        // is asked to show.
        mCompareCards[0]->setFocused(true);
        mCompareCards[0]->refresh();
    }
    playResetOnCards();
}

// Also called through refreshRows when no comparison is open, so it must work from either state;
// just the trace line depends on mbComparing. It enables the list cards, clears the compare focus
// and shows the selected item's details again.
void BaseStoreVCV2::leaveCompare()
{
    if (mbComparing)
        traceLine("store %s compare left", screenName());
    mbComparing = false;
    mCompareSide = -1;
    pushBool("CompareVisible", false);
    for (StoreItemWidgetV2* card : mWidgets) {
        card->setButtonEnabled(true);
        card->refresh();
    }
    for (StoreItemWidgetV2* card : mCompareCards) {
        card->setFocused(false);
        card->refresh();
    }
    // With no selection there is no record to restore, and indexing mItems below would be invalid.
    if (!hasSelection())
        return;
    const auto index = uint32_t(mSelected);
    if (RewardsDetailWidget* panel = details())
        panel->showItem(this, mItems[index]);
    updateReplacePanel();
    updateConfirmButton(mItems[index]);
    if (index < mWidgets.size())
        mWidgets[index]->focus();
}

// Makes one compare side the active one and shows its record in the detail panel and on the
// confirm button. The side must already be focused, otherwise the call is ignored.
void BaseStoreVCV2::selectCompareSide(uint32_t side)
{
    RewardsDetailWidget* panel = details();
    if (!panel || mCompareCards.size() != 2 || side > 1 || !mCompareCards[side]->isFocused())
        return;
    mCompareCards[side]->setFocused(true);
    // With two sides, 1 - side is the other one: 0 gives 1 and 1 gives 0. The focus therefore ends
    // up on exactly one card.
    mCompareCards[1 - side]->setFocused(false);
    mCompareCards[0]->refresh();
    mCompareCards[1]->refresh();
    const StoreItemData& record = side == 0 ? mCompareOffered : mCompareCurrent;
    mCompareSide = int32_t(side);
    panel->showItem(this, record);
    updateConfirmButton(record);
}

void BaseStoreVCV2::onCompareCardClicked(C::Event& event, uint64_t side)
{
    // Marked handled even when the click is ignored below.
    event.setHandled();
    if (mbBusy || side >= mCompareCards.size())
        return;
    // Given the focus first because selectCompareSide refuses an unfocused side. The hover handler
    // does not do this and relies on the card having the focus already.
    mCompareCards[side]->setFocused(true);
    selectCompareSide(uint32_t(side));
    // With a pad the offered side is bought at once.
    if (side == 0 && Kiv::Input::hasGamepads() && Kiv::Input::isGamepadConnected(Kiv::Input::kAnyPad))
        confirmSelected();
}

// Reacts to the start of a hover only, by the same test as the list cards.
void BaseStoreVCV2::onCompareCardHovered(C::Event& event, uint64_t side)
{
    event.setHandled();
    if (mbBusy)
        return;
    const auto* trigger = static_cast<const C::Event*>(event.getData());
    if (!trigger || !trigger->isType(C::HoverEvent::sClassId) ||
        !static_cast<const C::HoverEvent*>(trigger)->mHovering)
        return;
    selectCompareSide(uint32_t(side));
}

void BaseStoreVCV2::onCompareClicked(C::Event&, uint64_t)
{
    if (mbBusy || !mpStoreOwner || !hasSelection())
        return;
    // The owner's answer may replace the items: the selected one is copied.
    const StoreItemData item = mItems[uint32_t(mSelected)];
    // Opening the comparison is the owner's decision; this method only reports the request and
    // changes nothing in the view.
    mpStoreOwner->compareItem(item);
}

// Shows what the selected item would replace, in modes 0 and 2. In other modes, or without a
// selection, the panel is left as it is.
void BaseStoreVCV2::updateReplacePanel()
{
    if ((mZoomMode != 0 && mZoomMode != 2) || !hasSelection())
        return;
    const StoreItemData& item = mItems[uint32_t(mSelected)];
    // No linked entry means nothing is replaced, so the panel is hidden and the button text stays
    // unchanged.
    if (!item.mpLinkedEntry) {
        mReplace.mbVisible = false;
        pushBool("ReplaceVisible", false);
        return;
    }
    // A temporary record built from the linked entry yields its title and icons in the same form
    // as a list item's. It is gone at the end of the method, so what the panel needs is kept in
    // mReplace.
    const StoreItemData replaced(item.mpLinkedEntry, Kiv::Base::WString(), nullptr, 0, 0);
    mReplace.mbVisible = true;
    mReplace.mDesc = replaced.mTitle;
    mReplace.mResource = replaced.mIcon;
    mReplace.mSlot = replaced.mCurrencyIcon;
    pushBool("ReplaceVisible", true);
    setValue("ReplaceDesc", &mReplace.mDesc, R::typeOf<Kiv::Base::WString>());
    setStringValue("ResourceSource", mReplace.mResource.c_str());
    setStringValue("ReplaceSlotSource", mReplace.mSlot.c_str());
    mCompareButtonText = Kiv::Base::getLocalizedText(kReplaceButtonText);
    setValue("CompareButtonText", &mCompareButtonText, R::typeOf<Kiv::Base::WString>());
}

// Shows an arrow only when one end of the list is in view and the other is not. First card visible
// and last not gives down, the reverse gives up; both or neither visible gives no arrow.
void BaseStoreVCV2::updateScrollArrows()
{
    auto* view = getView();
    auto* scroll = view ? dynamic_cast<Kiv::UI::ScrollView*>(view->existingMember(Kiv::Base::hashFnv1a("ScrollView")))
                        : nullptr;
    if (!scroll || mWidgets.empty())
        return;
    const auto cards = uint32_t(mWidgets.size());
    // The last card that has an item counts, not the last card: with 6 cards and 4 items this is
    // 3. The empty case is split off because count() - 1 would wrap around to a huge unsigned
    // value.
    const uint32_t last = mItems.empty() ? cards - 1 : std::min(cards - 1, mItems.count() - 1);
    const bool first = scroll->isChildVisible(mWidgets[0]->getView(), kCardInViewFraction);
    const bool lastInView = scroll->isChildVisible(mWidgets[last]->getView(), kCardInViewFraction);
    const bool up = lastInView && !first;
    const bool down = first && !lastInView;
    // The trace is written on a change only, but the values below are pushed every time, so a
    // reloaded document receives them too.
    if (up != mbGoUp || down != mbGoDown) {
        int32_t x = 0, y = 0;
        scroll->contentPosition(x, y);
        traceLine("store %s arrows up %d down %d at %d", screenName(), int(up), int(down), int(y));
    }
    mbGoUp = up;
    mbGoDown = down;
    pushBool("GoUpVisible", mbGoUp);
    pushBool("GoDownVisible", mbGoDown);
}

// Scrolls by the smallest amount that brings the card into the viewport, and not at all if it
// already fits.
void BaseStoreVCV2::scrollToCard(int32_t index, bool animate)
{
    auto* view = getView();
    auto* scroll = view ? dynamic_cast<Kiv::UI::ScrollView*>(view->existingMember(Kiv::Base::hashFnv1a("ScrollView")))
                        : nullptr;
    if (!scroll || index < 0 || uint32_t(index) >= mWidgets.size())
        return;
    C::LayoutNode* card = mWidgets[uint32_t(index)]->getView();
    const C::Node* above = card ? card->mpParent : nullptr;
    // Climbs the parents to check that the card really lies inside this scroll view's content;
    // otherwise its position would say nothing about the scrolling.
    while (above && above != &scroll->mContent)
        above = above->mpParent;
    if (!above)
        return;
    // The card's edges in the viewport's own points, against its height.
    Kiv::Math::Vector2 topLeft, bottomRight;
    card->getPixelRect(topLeft, bottomRight);
    const float top = scroll->mViewport.worldToLocal(topLeft).y;
    const float bottom = scroll->mViewport.worldToLocal(bottomRight).y;
    const float height = scroll->mViewport.getSize().y;
    const Kiv::Math::Vector2 content = scroll->mContent.mPosition;
    float y = content.y;
    // The card starts above the viewport: with top at -30 and the content at -100, the new
    // position is -70 and the card's top edge lines up.
    if (top < 0.0f)
        y -= top;
    else if (bottom > height)
        y -= std::min(bottom - height, top);
    else
        return;
    scroll->scrollTo(nullptr, {content.x, y}, animate ? kCardScrollSeconds : 0.0f);
}

// Card positions can change with each layout pass, so the arrows are worked out again from the new
// ones.
void BaseStoreVCV2::onAfterLayout() { updateScrollArrows(); }

// Handles both the scroll event and its end. While the view is hidden or busy, scrolling neither
// counts as activity nor changes the arrows.
void BaseStoreVCV2::onScrolled(C::Event&, uint64_t)
{
    if (mbBusy || !mbShown)
        return;
    if (mpStoreOwner)
        mpStoreOwner->markActive();
    updateScrollArrows();
}

void BaseStoreVCV2::setFirstTime(bool firstTime)
{
    mbFirstTime = firstTime;
    pushBool("IsFirstTime", firstTime);
}

// Updates the document's button and the console bar together. A count of 2 shows the button with a
// coloured cost; 0 or less hides it and leaves the cost without tags.
void BaseStoreVCV2::setRerollCount(int32_t count)
{
    mRerollCount = count;
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(count));
    const Kiv::Base::WString countText(text);
    setValue("RerollCount", &countText, R::typeOf<Kiv::Base::WString>());
    pushBool("RerollVisible", count > 0);
    mPrompts.mbTopEnabled = count > 0;
    mPrompts.mTopText = Kiv::Base::WString(kRerollCost);
    if (mPrompts.mbTopEnabled)
        ColourMarkup::apply(mPrompts.mTopText);
    else
        ColourMarkup::remove(mPrompts.mTopText);
    setValue("RerollCost", &mPrompts.mTopText, R::typeOf<Kiv::Base::WString>());
    if (C::Node* bar = ConsoleBarElement::findIn(*this, Kiv::Base::hashFnv1a(ConsoleBarElement::kBarName))) {
        ConsoleBarElement::setTopButtonEnabled(bar, mPrompts.mbTopEnabled);
        ConsoleBarElement::setTopButtonSecondText(bar, mPrompts.mTopText);
    }
}

void BaseStoreVCV2::onConfirmClicked(C::Event&, uint64_t) { confirmSelected(); }

// Only the first item's kind is examined, and an empty list does not block leaving.
void BaseStoreVCV2::onBackClicked(C::Event&, uint64_t)
{
    // A pack's pick must be taken before the screen is left.
    if (mbBusy || !mpStoreOwner || (!mItems.empty() && (mItems[0].mKind == 5 || mItems[0].mKind == 10)))
        return;
    mpStoreOwner->close();
}

// Plays the purchase animation for the selected card and hands the item to the owner. Returns true
// only if the owner was told; it returns false when busy, without an owner or a valid selection,
// or before the screen is ready.
bool BaseStoreVCV2::confirmSelected()
{
    if (mbBusy || !mpStoreOwner || mSelected < 0 || mSelected >= int32_t(mItems.count()))
        return false;
    // Blocks the input handlers while the buttons are switched off and the animation is started.
    mbBusy = true;
    const uint32_t index = uint32_t(mSelected);
    // The item is confirmed from the view's own copy: the owner may hand
    // the view new items while it confirms.
    const StoreItemData item = mItems[index];
    StoreItemWidgetV2* card = index < mWidgets.size() ? mWidgets[index] : nullptr;
    for (StoreItemWidgetV2* each : mWidgets) {
        each->setButtonEnabled(false);
        each->refresh();
    }
    if (card && card->document()) {
        // Children take precedence over the kind: an item of kind 5 that has children plays the
        // drill-down animation.
        if (!item.mChildren.empty())
            card->playDrillDownAnimation();
        else if (item.mKind == 5)
            card->playPurchasedAltAnimation();
        else
            card->playPurchasedAnimation();
    }
    // Cleared before the owner is called, so setItems called from confirmItem does not take the
    // confirmation for an interrupted one and stop the actions.
    mbBusy = false;
    // Before the screen is ready the animation confirms nothing.
    const bool told = mbReady;
    if (told)
        mpStoreOwner->confirmItem(item);
    // The card list may have changed during confirmItem, so the old pointer is used only if the
    // same slot still holds it.
    if (card && index < mWidgets.size() && mWidgets[index] == card && card->document()) {
        card->playRestoreAnimation();
        card->refresh();
    }
    return told;
}

// Replaces the detail panel and the cards with a banner asking for a further pick. mbBannerShown
// stays set until setZoomMode clears it and changes the confirm button's label and icon in the
// meantime.
void BaseStoreVCV2::showDoubleSelectBanner(int32_t kind)
{
    mDoubleSelectKind = kind;
    mbBannerShown = true;
    if (RewardsDetailWidget* panel = details())
        panel->hide();
    for (StoreItemWidgetV2* card : mWidgets)
        card->playFadeOutAnimation();
    static const uint32_t sNarrative = Kiv::Base::hashFnv1a("HeaderImageNarrative");
    mHeaderImage = kBannerImage;
    Kiv::UI::ViewController::getLabelText(getView(), &sNarrative, mHeaderImage);
    setStringValue("HeaderImage", mHeaderImage.c_str());
    const Kiv::Base::WString text = Kiv::Base::getLocalizedText(kBannerText);
    setValue("HeaderText", &text, R::typeOf<Kiv::Base::WString>());
    static const uint32_t sBanner = Kiv::Base::hashFnv1a("Banner");
    static const uint32_t sIntro = Kiv::Base::hashFnv1a("BannerIntro");
    // The sequence continues in onBannerIntroDone, which chooses the follow-up action when the
    // OnBannerIntroDone event arrives.
    runNamedAction(&sBanner, &sIntro, false);
}

// Chooses the second part of the banner from the level of the selected card, which refreshCards
// took from the item. Without a valid selection the default part plays.
void BaseStoreVCV2::onBannerIntroDone(C::Event&, uint64_t)
{
    const bool levelTwo = mSelected >= 0 && uint32_t(mSelected) < mWidgets.size() &&
                          mWidgets[uint32_t(mSelected)]->mLevel == 2;
    if (!levelTwo) {
        static const uint32_t sBanner = Kiv::Base::hashFnv1a("Banner");
        static const uint32_t sDefault = Kiv::Base::hashFnv1a("BannerIntroDefault");
        runNamedAction(&sBanner, &sDefault, false);
        return;
    }
    // The level-two banner is made visible and given its text before its action starts.
    pushBool("BannerLevel2Visible", true);
    const Kiv::Base::WString text = Kiv::Base::getLocalizedText(kBannerLevel2Text);
    setValue("HeaderTextLevel2", &text, R::typeOf<Kiv::Base::WString>());
    static const uint32_t sBannerLevel2 = Kiv::Base::hashFnv1a("BannerLevel2");
    static const uint32_t sLevel2 = Kiv::Base::hashFnv1a("BannerIntroLevel2");
    runNamedAction(&sBannerLevel2, &sLevel2, false);
}

// Translates the zoom mode into the kind the owner expects: mode 0 gives 1 in the shop and 0 on
// the rewards screen, mode 1 gives 5 and mode 2 gives 2. For any other mode it returns false and
// leaves kind untouched.
bool BaseStoreVCV2::rerollKind(uint8_t& kind) const
{
    switch (mZoomMode) {
    case 0: kind = mScreenType == kStoreScreenType ? 1 : 0; return true;
    case 1: kind = 5; return true;
    case 2: kind = 2; return true;
    default: return false;
    }
}

// Returns whether somebody was told of the reroll. A handler given to the constructor takes
// precedence, and then neither the store owner nor the zoom mode is consulted. The click is
// counted even if nothing comes of it.
bool BaseStoreVCV2::clickReroll()
{
    ++mRerollClicks;
    if (mpOnReroll) {
        mpOnReroll(mpOwner);
        return true;
    }
    uint8_t kind = 0;
    if (!mpStoreOwner || !rerollKind(kind))
        return false;
    // The rewards screen rerolls only while its view is on the stage.
    const C::Node* view = getView();
    if (mScreenType != kStoreScreenType && (!view || !view->hasParent()))
        return false;
    mpStoreOwner->reroll(kind);
    return true;
}

// Running actions are stopped first so that Reset is not mixed with them; a card without a
// document is only stopped.
void BaseStoreVCV2::playResetOnCards()
{
    static const uint32_t sReset = Kiv::Base::hashFnv1a("Reset");
    for (StoreItemWidgetV2* card : mWidgets) {
        card->getView()->stopAllActions();
        if (card->document())
            card->playAction(card->getView(), &sReset, false);
    }
}

// Returns the cards and the replace panel to their resting state. The focus moves to the first
// card, but mSelected is not changed.
void BaseStoreVCV2::resetItemAnimations()
{
    playResetOnCards();
    // The currency widgets show the coins the cards are priced against.
    static const uint32_t sCurrencyModelUpdated = Kiv::Base::hashFnv1a("clientevent_CurrencyModelUpdated");
    Kiv::Base::gClientEventBus.publish(sCurrencyModelUpdated);
    pushBool("CompareUpgradeVisible", false);
    mReplace.mbVisible = false;
    pushBool("ReplaceVisible", false);
    if (!mWidgets.empty())
        mWidgets[0]->focus();
}

// Fades the cards in and selects the first item again, so the detail panel and prompts match the
// card shown as selected.
void BaseStoreVCV2::openAnimation()
{
    for (StoreItemWidgetV2* card : mWidgets)
        card->playFadeInAnimation();
    if (!mItems.empty())
        selectItem(0, true);
}

// The result is dropped because a button click has no use for it.
void BaseStoreVCV2::onRerollClicked(C::Event&, uint64_t) { clickReroll(); }

} // namespace Kiv::Solvane
