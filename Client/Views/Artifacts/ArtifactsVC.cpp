/*
 * Shows the artifact records as pages of cards, with a side panel, console bar and currency widget
 * for the selected one. setArtifacts copies in the records and the coin amount, and refreshPage
 * publishes them to the layout under names numbered by card slot. The selection is kept as an
 * index into the whole list plus a slot on the page, and the panel, the bar and the requests read
 * the record through selectedRecord. Buying, equipping and closing are only asked of the listener;
 * their results come back through setArtifacts, onPurchased and onChosen. Layout nodes are looked
 * up by bindNodes, which has to run again after a reload before anything is refreshed. Paging and
 * buying do nothing until setActive(true).
 */
#include "Client/Views/Artifacts/ArtifactsVC.h"

#include "Client/App/HostHooks.h"
#include "Client/Modules/ColourMarkup.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/BasicPage/BasicPage.h"
#include "Client/Views/HUD/CurrencyWidget.h"
#include "Client/Views/MemberStyle.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/Control.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdio>
#include <string>

namespace Kiv::Solvane {

namespace {

// Looked up inside a card's own view, not in the screen's, so one value serves every slot.
constexpr uint32_t kFocusButton = 0x3b4717cfu;
// Input kinds of a click or a focus change.
constexpr int32_t kInputMouse = 1;
constexpr int32_t kInputTouch = 2;
constexpr int32_t kInputFocusEngine = 4;
// The card states run by playOnSelectedCard. Its trace names the first three and calls anything
// else "unequip", so a further state needs its own branch there.
constexpr uint32_t kStatePurchased = 0x5c6abe60u;
constexpr uint32_t kStateLevelUp = 0x0439c64du;
constexpr uint32_t kStateEquip = 0xc86c1984u;
constexpr uint32_t kStateUnequip = 0xe6ba35d9u;

template <class T>
void publish(Kiv::UI::ViewController& view, const char* name, const T& value)
{
    // setValue gets a bare address with T's type descriptor beside it, so the static type of the
    // argument decides what is published. The cast to int32_t where GateState is published matters
    // for that reason.
    view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

template <class T>
void publishSlot(Kiv::UI::ViewController& view, const char* format, uint32_t slot, const T& value)
{
    // The format must hold exactly one %d: "Name%d" with slot 2 gives "Name2". A name longer than
    // 47 characters would be cut and reach a different layout value.
    char name[48];
    std::snprintf(name, sizeof name, format, int(slot));
    publish(view, name, value);
}

// The keys are hashed at compile time, while the text behind them is fetched at each use.
constexpr uint32_t kEquipText = Kiv::Base::hashFnv1a("ArtifactEquipText");
constexpr uint32_t kUnequipText = Kiv::Base::hashFnv1a("ArtifactUnequipText");
constexpr uint32_t kUndiscoveredText = Kiv::Base::hashFnv1a("ArtifactUndiscoveredText");
constexpr uint32_t kMaxLevelCostText = Kiv::Base::hashFnv1a("MaxLevelCostText");
constexpr uint32_t kPurchaseText = Kiv::Base::hashFnv1a("ArtifactPurchaseText");
constexpr uint32_t kCurrencyInfoText = Kiv::Base::hashFnv1a("CurrencyInfoText");
constexpr uint32_t kGateValueText = Kiv::Base::hashFnv1a("GateValueText");
constexpr uint32_t kGatePriceLabel = 0x5d0b1d53u;
constexpr uint32_t kPriceButtonLabel = 0xf7e0b428u;
// The document manager's idiom of a console.
constexpr int32_t kConsoleIdiom = 3;
constexpr uint32_t kBadgeAffordable = 0x400957e3u;
constexpr uint32_t kBadgeNotAffordable = 0x8aed1201u;

namespace C = Kiv::Composite;

// The event a layout's dispatch carries, or the event itself.
const C::Event& unwrap(const C::Event& event)
{
    // A wrapper without data is returned as it is, so callers always have an event to read. The
    // result refers to an event owned elsewhere and must not be kept after the handler returns.
    if (event.isType(Kiv::UI::MarkupEvent::kClassId) && event.getData())
        return *static_cast<const C::Event*>(event.getData());
    return event;
}

uint16_t nodeIdOf(const C::Event& event)
{
    // The low 16 bits of the target's name hash, the form that a record's mNodeId and the console
    // bar's prompt tags are compared in: 0x12345678 gives 0x5678. An event without a target gives
    // 0.
    const C::Event& trigger = unwrap(event);
    return trigger.mpTarget ? uint16_t(trigger.mpTarget->getNameHash() & 0xffffu) : 0;
}

// The gate's stat kind as the screen reads it: 1 to 20, else 0.
uint32_t statKind(int32_t gateKind) { return gateKind >= 1 && gateKind <= 20 ? uint32_t(gateKind) : 0; }

} // namespace

ArtifactsVC::ArtifactsVC(ArtifactsListener* listener) : mpListener(listener)
{
    setLayout(kLayoutPath);
    C::LayoutNode* view = getView();
    // These listeners are added once, here. onAfterReload runs bindNodes but not this constructor,
    // so a listener on a node that a reload can replace belongs in bindNodes, as the console bar's
    // does.
    view->addListener(C::eventIdFromName("OnCloseClicked"), C::EventHandler::member<&ArtifactsVC::onCloseEvent>(this));
    view->addListener(C::eventIdFromName("OnBackButtonClicked"),
                      C::EventHandler::member<&ArtifactsVC::onCloseEvent>(this));
    view->addListener(C::eventIdFromName("OnArtifactClicked"),
                      C::EventHandler::member<&ArtifactsVC::onArtifactEvent>(this));
    view->addListener(C::eventIdFromName("OnNextClicked"), C::EventHandler::member<&ArtifactsVC::onNextEvent>(this));
    view->addListener(C::eventIdFromName("OnPrevClicked"), C::EventHandler::member<&ArtifactsVC::onPrevEvent>(this));
    view->addListener(C::eventIdFromName("OnBuyClicked"), C::EventHandler::member<&ArtifactsVC::onBuyEvent>(this));
    view->addListener(C::eventIdFromName("onEquipArtifactClicked"),
                      C::EventHandler::member<&ArtifactsVC::onEquipEvent>(this));
    view->addListener(C::eventIdFromName("OnFocusChanged"), C::EventHandler::member<&ArtifactsVC::onFocusEvent>(this));
    view->addListener(C::eventIdFromName("onInfoButtonClicked"),
                      C::EventHandler::member<&ArtifactsVC::onInfoEvent>(this));
    // The game's focus engine reports each of its steps with the direction
    // on the input map; at the grid's edge columns a sideways step pages.
    if (InputMap* map = InputMap::instance())
        map->mOnTabScroll.add({this, nullptr, &ArtifactsVC::onFocusStep});
    bindNodes();
}

ArtifactsVC::~ArtifactsVC()
{
    // The delegate must be built from the same three parts as the one added in the constructor.
    // Left in the map, it would call onFocusStep on a destroyed screen.
    if (InputMap* map = InputMap::instance())
        map->mOnTabScroll.remove({this, nullptr, &ArtifactsVC::onFocusStep});
    // A screen popped without closing takes its engine out of the stack.
    if (mbActive)
        setActive(false);
    // The page's slot is emptied before the widget goes, because the page still holds the widget's
    // view as its content until then.
    if (BasicPage* frame = basicPage())
        frame->setSlotContent(kCurrencySlot, nullptr);
    mpCurrencyWidget.reset();
}

// Null when there is no page or it is not a BasicPage; each caller tests for it.
BasicPage* ArtifactsVC::basicPage() const { return dynamic_cast<BasicPage*>(BasicPageElement::pageOf(*this)); }

// The page's close button is the screen's close: it closes through the
// model controller (the seen marks, the pause left), never by popping the
// screen itself.
void ArtifactsVC::onPageClosed(void* self, BasicPage&)
{
    auto* view = static_cast<ArtifactsVC*>(self);
    if (view->mpListener)
        view->mpListener->close();
}

void ArtifactsVC::onFocusStep(const Kiv::Base::Delegate* self, const void* direction, const void*, const void*,
                              const void*)
{
    // A static function has no screen of its own, so it takes the one stored in the delegate when
    // it was added. The direction arrives as a pointer to an int32_t, and a step without one is
    // ignored.
    if (direction)
        static_cast<ArtifactsVC*>(self->mpObject)->onFocusEdge(uint32_t(*static_cast<const int32_t*>(direction)));
}

void ArtifactsVC::onAfterReload()
{
    // Binding comes first: refreshPage writes to the page, the console bar and the currency
    // widget, which must belong to the reloaded layout by then.
    bindNodes();
    refreshPage();
}

void ArtifactsVC::bindNodes()
{
    // One entry is pushed per slot even when the lookup finds nothing, so that the position in
    // mNodes stays equal to the slot. Users must therefore expect null entries.
    mNodes.clear();
    for (uint32_t n = 0; n < kSlots; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "ArtifactNode_%d", int(n));
        mNodes.push_back(getView()->existingMember(Kiv::Base::hashFnv1a(name)));
    }
    C::LayoutNode* bar = ConsoleBarElement::findIn(*this, Kiv::Base::hashFnv1a(ConsoleBarElement::kBarName));
    // The comparison keeps a second bind that finds the same bar from adding the listener again.
    // With two listeners one press would act twice, and an equip request would be sent two times.
    if (bar && bar != mpConsoleBar)
        bar->addListener(C::eventIdFromName("OnCTA"), C::EventHandler::member<&ArtifactsVC::onConsoleBarAction>(this));
    if (bar)
        mpConsoleBar = bar;
    if (mpConsoleBar) {
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, true);
        ConsoleBarElement::setBackVisible(mpConsoleBar, true);
        ConsoleBarElement::setTopButtonEnabled(mpConsoleBar, true);
        ConsoleBarElement::setButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(kEquipText));
        ConsoleBarElement::setTopButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(kPurchaseText));
        ConsoleBarElement::setLeftButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(kCurrencyInfoText));
    }
    mBindings.activate(this);
    // A new currency widget in the page's slot, showing the dreamer coins.
    BasicPage* frame = basicPage();
    // The same order as in the destructor: the slot lets go of the old view before the widget that
    // owns it is reset.
    if (frame)
        frame->setSlotContent(kCurrencySlot, nullptr);
    mpCurrencyWidget.reset();
    // The new widget has not shown any gate's stat yet, so there is no earlier one for
    // updateCurrencyWidget to hide.
    mLastGateKind = ArtifactInfo::kNoGate;
    if (frame) {
        mpCurrencyWidget = std::make_unique<CurrencyWidget>();
        // The unique_ptr keeps ownership of the widget and its view. With the flag set, the page
        // would also count as owner of a node that is destroyed through the widget.
        mpCurrencyWidget->getView()->setFlag(C::kNodeOwnedByParent, false);
        mpCurrencyWidget->setCurrency(kCoinKind, true);
        frame->setSlotContent(kCurrencySlot, mpCurrencyWidget->getView());
        // setActor repeats this call, since the widget can be created before the actor is known
        // and is created anew at every bind.
        mpCurrencyWidget->setPlayerSlot(Kiv::Gameplay::ActorHelpers::getLocalSlotOfActor(actor()));
        frame->setCloseCallback({&ArtifactsVC::onPageClosed, this});
    }
}

void ArtifactsVC::onCloseEvent(C::Event&, uint64_t)
{
    if (mpListener)
        mpListener->close();
}

// The view's focus engine joins the stack while the screen is open; the
// highlight starts on the selected card.
void ArtifactsVC::setActive(bool on)
{
    mbActive = on;
    // The engine is registered before the highlight is placed, so it is already on the stack when
    // focusSlot runs. The destructor relies on mbActive to know whether it still has to be taken
    // out.
    if (C::FocusEngine* engine = getView()->getFocusEngine())
        C::registerFocusEngine(engine, on);
    if (on && selectedRecord())
        focusSlot(uint32_t(mSelectedSlot));
}

void ArtifactsVC::onBackAction()
{
    if (mbActive && mpListener)
        mpListener->close();
}

void ArtifactsVC::onArtifactEvent(C::Event& event, uint64_t)
{
    if (mpListener)
        mpListener->reportActivity();
    // A tap or a click moves the highlight to the card; the focus engine's
    // own confirmation (input kind 4) clicks the card it highlights.
    const C::Event& trigger = unwrap(event);
    if (trigger.mValue != kInputFocusEngine && trigger.mpTarget)
        C::setHoverNode(trigger.mpTarget, 0);
    // If moving the highlight has already selected this card through onFocusEvent, selecting it
    // again is harmless: the same values are published and no second trace line is written.
    select(nodeIdOf(event));
}

C::LayoutNode* ArtifactsVC::focusButton(uint32_t slot) const
{
    // Null when the slot is out of range, the layout lacks the card, or the node is not a
    // ControllerView. focusSlot then leaves the highlight where it is.
    C::LayoutNode* node = slot < mNodes.size() ? mNodes[slot] : nullptr;
    auto* card = node ? dynamic_cast<Kiv::UI::ControllerView*>(node) : nullptr;
    return card ? card->existingMember(kFocusButton) : nullptr;
}

void ArtifactsVC::focusSlot(uint32_t slot)
{
    if (C::LayoutNode* button = focusButton(slot))
        C::setHoverNode(button, 0);
}

void ArtifactsVC::onNextEvent(C::Event&, uint64_t) { next(); }

void ArtifactsVC::onPrevEvent(C::Event&, uint64_t) { previous(); }

void ArtifactsVC::onBuyEvent(C::Event&, uint64_t) { buySelected(); }

void ArtifactsVC::onEquipEvent(C::Event&, uint64_t) { equipSelected(); }

void ArtifactsVC::onFocusEvent(C::Event& event, uint64_t)
{
    if (mpListener)
        mpListener->reportActivity();
    // Only a gained focus selects: a focus event tells it by its node, a
    // hover change by its flag. The mouse and touches (input kinds 1 and 2)
    // do not move the selection.
    const C::Event& trigger = unwrap(event);
    if (trigger.isType(C::FocusEvent::sClassId) && !static_cast<const C::FocusEvent&>(trigger).mpNode)
        return;
    if (trigger.isType(C::HoverEvent::sClassId) && !static_cast<const C::HoverEvent&>(trigger).mHovering)
        return;
    if (trigger.mValue != kInputMouse && trigger.mValue != kInputTouch)
        select(nodeIdOf(event));
}

void ArtifactsVC::onInfoEvent(C::Event&, uint64_t)
{
    if (mpListener) {
        mpListener->reportActivity();
        mpListener->openCurrencyInfo();
    }
}

void ArtifactsVC::onConsoleBarAction(C::Event& event, uint64_t)
{
    // The prompts are told apart by the tag of their node's name: "1" equips, "2" buys, "3" opens
    // the currency information, and others are ignored. equipSelected and buySelected report the
    // activity themselves, so only the third branch does it here.
    const uint16_t prompt = nodeIdOf(event);
    if (prompt == Kiv::UI::userTagOf("1")) {
        equipSelected();
    } else if (prompt == Kiv::UI::userTagOf("2")) {
        buySelected();
    } else if (prompt == Kiv::UI::userTagOf("3") && mpListener) {
        mpListener->reportActivity();
        mpListener->openCurrencyInfo();
    }
}

void ArtifactsVC::setActor(Kiv::Gameplay::CActor* actor)
{
    mActor = Kiv::Gameplay::ActorReference(actor);
    if (mpCurrencyWidget)
        mpCurrencyWidget->setPlayerSlot(Kiv::Gameplay::ActorHelpers::getLocalSlotOfActor(actor));
}

const ArtifactInfo* ArtifactsVC::selectedRecord() const
{
    // The result points into mRecords, so it is void once setArtifacts replaces the list; fetch it
    // again rather than keeping it across a refill. No selection, or an index beyond a shortened
    // list, gives null.
    return mSelectedIndex >= 0 && size_t(mSelectedIndex) < mRecords.size() ? &mRecords[size_t(mSelectedIndex)]
                                                                            : nullptr;
}

void ArtifactsVC::setArtifacts(const std::vector<ArtifactInfo>& records, int32_t currency)
{
    mRecords = records;
    mCurrency = currency;
    // Rounds up: no records give 0 pages, kSlots records give 1, and kSlots + 1 give 2.
    mPageCount = uint32_t((mRecords.size() + kSlots - 1) / kSlots);
    // The page and the selected index are left as they were, so a rebuilt list shows the same card
    // again as long as its order has not changed.
    refreshPage();
    const ArtifactInfo* r = selectedRecord();
    traceLine("artifacts amount %d, %u artifacts, selected %s level %d cost %d", int(mCurrency),
              unsigned(mRecords.size()), r ? r->mId.c_str() : "-", r ? int(r->mLevel) : 0, r ? int(r->mPrice) : 0);
}

int32_t ArtifactsVC::priceState(const ArtifactInfo& record) const
{
    // A negative price marks a record with no further level to buy, and level 0 is an artifact not
    // discovered yet. With 50 coins a price of 50 is affordable, 51 is not, and -1 gives kNoPrice.
    if (record.mPrice < 0 || record.mLevel == 0)
        return kNoPrice;
    return mCurrency < record.mPrice ? kNotAffordable : kAffordable;
}

bool ArtifactsVC::gateOk(const ArtifactInfo& record) const
{
    // A gate that is not active passes even without a player, while an active one fails without a
    // player.
    if (!record.mbGateActive)
        return true;
    Kiv::Gameplay::CActor* player = actor();
    return player && PlayerInfo::getStat(player, statKind(record.mGateKind)) >= record.mGateValue;
}

bool ArtifactsVC::showsBadge(const ArtifactInfo& record) const
{
    Kiv::Gameplay::CActor* player = actor();
    if (!player)
        KIV_LOG(Kiv::Base::kLogError, "[ArtifactsVC] Missing player actor while updating badges.");
    const int32_t stat = player && record.mbGateActive ? PlayerInfo::getStat(player, statKind(record.mGateKind)) : 0;
    // Level 0, the top level and a previously equipped artifact never show the badge. Without an
    // active gate the price does not matter here, as refreshPage words the badge as affordable or
    // not; with one, both the coins and the stat must reach their values.
    return record.mLevel != 0 && record.mLevel != record.mMaxLevel && !record.mbPreviouslyEquipped &&
           (!record.mbGateActive || (mCurrency >= record.mPrice && stat >= record.mGateValue));
}

bool ArtifactsVC::purchaseEnabled(const ArtifactInfo& record) const
{
    Kiv::Gameplay::CActor* player = actor();
    // The price needs its own test against 0: at the top level a price of -1 would otherwise pass
    // the comparison with any coin amount. A player outside local slot 0 can look but not buy, and
    // buySelected checks that slot again.
    return record.mLevel >= 1 && record.mPrice >= 0 && mCurrency >= record.mPrice && gateOk(record) && player &&
           Kiv::Gameplay::ActorHelpers::getLocalSlotOfActor(player) == 0;
}

void ArtifactsVC::refreshPage()
{
    // Values can be published only while a document is loaded. The records are kept either way,
    // and a later refresh shows them.
    if (document()) {
        publish(*this, "TutorialTooltipVisible", mbTutorialPending);
        publish(*this, "TutorialPickedArtifact", mbPickedArtifact);
        // During the tutorial's step the page's back button is hidden.
        if (BasicPage* frame = basicPage()) {
            frame->refreshHealthBar(false);
            frame->setBackButtonVisible(!mbTutorialPending);
        }
        uint32_t s = 0;
        // Slot s of page p shows record p * kSlots + s. The second condition ends the loop early
        // on a last page that is not full.
        for (; s < kSlots && mPage * kSlots + s < mRecords.size(); ++s) {
            const ArtifactInfo& r = mRecords[mPage * kSlots + s];
            publishSlot(*this, "Name%d", s, r.mName);
            publishSlot(*this, "Icon%d", s, r.mIconSource);
            publishSlot(*this, "Tag%d", s, r.mId);
            publishSlot(*this, "Level%d", s, r.mLevel);
            publishSlot(*this, "Locked%d", s, false);
            publishSlot(*this, "Visible%d", s, true);
            publishSlot(*this, "Enabled%d", s, true);
            // Hides the equip button on every card of the page; select shows it again for an owned
            // one. That is why next and previous refresh first and select afterwards.
            publishSlot(*this, "EquipArtifactVisible%d", s, false);
            publishSlot(*this, "ArtifactSelected%d", s, r.mbEquipped);
            publishSlot(*this, "Price%d", s, r.mPrice);
            publishSlot(*this, "PriceState%d", s, priceState(r));
            publishSlot(*this, "NewArtifact%d", s, r.mbNew);
            publishSlot(*this, "PreviouslyEquipped%d", s, r.mbPreviouslyEquipped);
            publishSlot(*this, "ShowBadge%d", s, showsBadge(r));
            std::string badge;
            const uint32_t key = mCurrency < r.mPrice ? kBadgeNotAffordable : kBadgeAffordable;
            getLabelText(getView(), &key, badge);
            publishSlot(*this, "Badge%d", s, Kiv::Base::String(badge));
        }
        // The slots left over keep the other values of the page shown before, so hiding and
        // disabling them is what stops old cards from appearing.
        for (; s < kSlots; ++s) {
            publishSlot(*this, "Visible%d", s, false);
            publishSlot(*this, "Enabled%d", s, false);
        }
        // Written as an addition because the counts are unsigned: with an empty list mPageCount is
        // 0, and mPageCount - 1 would wrap to a huge number.
        const bool next = mPage + 1 < mPageCount;
        publish(*this, "NextEnabled", next);
        publish(*this, "NextVisible", next);
        publish(*this, "PrevEnabled", mPage != 0);
        publish(*this, "PrevVisible", mPage != 0);
    }
    updateSidePanel();
    updateConsoleBar();
}

bool ArtifactsVC::gamepadHidden() const
{
    // Starts as true, so that if the state is not written the screen behaves as for touch and
    // mouse.
    bool hidden = true;
    mBindings.getState("Gamepad_Hidden", hidden);
    return hidden;
}

void ArtifactsVC::updateSidePanel()
{
    const ArtifactInfo* r = selectedRecord();
    if (!r || !document())
        return;
    // More than the level goes into this value: it is also false during the tutorial's step, on a
    // console and while the gamepad elements are shown.
    publish(*this, "IsDiscovered",
            r->mLevel >= 1 && !mbTutorialPending && Kiv::UI::UIMLDocumentManager::mode() != kConsoleIdiom &&
                gamepadHidden());
    // At level 0 the real name and description are withheld in favour of the undiscovered text and
    // the locked description.
    publish(*this, "SelectedUpgradeName", r->mLevel < 1 ? Kiv::Base::getLocalizedText(kUndiscoveredText) : r->mName);
    publish(*this, "SelectedUpgradeDescription", r->mLevel < 1 ? r->mLockedDescription : r->mDescription);
    publish(*this, "NextLevelUpgradeDescription", r->mNextDescription);
    publish(*this, "SelectedUpgradeIconSource", r->mIconSource);
    // The same layout value gets a text at the top level and a number otherwise, so whatever shows
    // it must accept both.
    if (r->mPrice < 0)
        publish(*this, "SelectedUpgradeCost", Kiv::Base::getLocalizedText(kMaxLevelCostText));
    else
        publish(*this, "SelectedUpgradeCost", r->mPrice);
    publish(*this, "Level", Kiv::Base::WString(("Level " + std::to_string(r->mLevel)).c_str()));
    publish(*this, "ShowLevel", r->mLevel > 0);
    // Shown from level 1 up to one below the top: with a top level of 5, levels 1 to 4.
    publish(*this, "ShowNextLevelDescription", r->mLevel >= 1 && r->mLevel < r->mMaxLevel && !mbTutorialPending);
    publish(*this, "GateVisible", r->mbGateActive);
    publish(*this, "GateState", int32_t(statKind(r->mGateKind)));
    Kiv::Base::WString gate = Kiv::Base::getLocalizedText(kGateValueText);
    // The marker sits inside the localized text, so each language can place the number where its
    // sentence needs it.
    gate.replaceFirst(0, Kiv::Base::WString("[VAR0]"), Kiv::Base::WString(std::to_string(r->mGateValue).c_str()));
    publish(*this, "GateValue", gate);
    if (!actor())
        KIV_LOG(Kiv::Base::kLogError, "[ArtifactsVC] Missing player actor while updating side panel.");
    publish(*this, "PurchaseEnabled", purchaseEnabled(*r));
    // The gate and the price are styled independently. With the gate met but too few coins, the
    // gate label is "GatePrice" and the price label "PanelPriceNotAffordable", which shows which
    // of the two is missing.
    setMemberStyle(*getView(), kGatePriceLabel, gateOk(*r) ? "GatePrice" : "GatePriceNotAffordable");
    updateCurrencyWidget(*r);
    setMemberStyle(*getView(), kPriceButtonLabel, mCurrency >= r->mPrice ? "PanelPrice" : "PanelPriceNotAffordable");
}

// The dreamer coins stay shown; the selection's gate stat shows while its
// gate is active, and the stat of an earlier selection's gate is hidden
// when the selection's gate is another.
void ArtifactsVC::updateCurrencyWidget(const ArtifactInfo& record)
{
    if (!mpCurrencyWidget)
        return;
    const int32_t kind = int32_t(statKind(record.mGateKind));
    // Hides the earlier gate's stat unless it is the same one, is the coins, or lies outside the
    // widget's kinds, as it may when no gate has been shown. Going from gate kind 4 to 7, with
    // neither being the coins, hides 4 and then shows 7 if its gate is active.
    if (mLastGateKind != kind && mLastGateKind != int32_t(kCoinKind) && mLastGateKind >= 0 &&
        mLastGateKind < int32_t(CurrencyWidget::kKindCount))
        mpCurrencyWidget->setCurrency(uint32_t(mLastGateKind), false);
    // An entry already as wanted is kept, with its amount and animation.
    const bool visible = record.mbGateActive || uint32_t(kind) == kCoinKind;
    const auto& entries = mpCurrencyWidget->entries();
    const auto entry = entries.find(uint32_t(kind));
    if (entry == entries.end() || entry->second.mbVisible != visible)
        mpCurrencyWidget->setCurrency(uint32_t(kind), visible);
    mLastGateKind = kind;
}

void ArtifactsVC::select(uint16_t nodeId)
{
    // Only the current page is searched, so the page must be set before selecting. An id that
    // matches none of its cards, such as the 0 of an event without a target, leaves the selection
    // untouched.
    for (uint32_t s = 0; s < kSlots && mPage * kSlots + s < mRecords.size(); ++s) {
        const ArtifactInfo& r = mRecords[mPage * kSlots + s];
        if (r.mNodeId != nodeId)
            continue;
        // Must come before mSelectedSlot is overwritten below, or the card left behind would keep
        // its equip button.
        if (document())
            publishSlot(*this, "EquipArtifactVisible%d", uint32_t(mSelectedSlot), false);
        if (mSelectedIndex != int16_t(mPage * kSlots + s))
            traceLine("artifacts selected %s level %d cost %d", r.mId.c_str(), int(r.mLevel), int(r.mPrice));
        // The index counts through the whole list and the slot only through the page: slot 1 of
        // page 2 is record 2 * kSlots + 1. Both are set together, since mRecords is read by the
        // one and mNodes by the other.
        mSelectedIndex = int16_t(mPage * kSlots + s);
        mSelectedSlot = int16_t(s);
        // The card's own equip button serves the touch and the mouse; with a
        // game controller the console bar's OK prompt does.
        if (r.mbOwned && document()) {
            publishSlot(*this, "EquipArtifactVisible%d", s, gamepadHidden());
            publishSlot(*this, "EquipText%d", s,
                        Kiv::Base::getLocalizedText(r.mbEquipped ? kUnequipText : kEquipText));
        }
        updateSidePanel();
        updateConsoleBar();
        return;
    }
}

void ArtifactsVC::updateConsoleBar()
{
    const ArtifactInfo* r = selectedRecord();
    if (!r || !mpConsoleBar)
        return;
    ConsoleBarElement::setOkVisible(mpConsoleBar, r->mLevel > 0);
    ConsoleBarElement::setTopButtonVisible(mpConsoleBar, r->mLevel > 0 && r->mPrice >= 0);
    ConsoleBarElement::setTopButtonIconVisible(mpConsoleBar, r->mPrice >= 0);
    if (r->mPrice >= 0)
        ConsoleBarElement::setTopIconSource(mpConsoleBar, "build://Icons:DreamerCoin");
    const bool enabled = purchaseEnabled(*r);
    char cost[48];
    // The price is written as a deduction, so 40 appears as -40. For a negative price the text is
    // still built, but the button carrying it was hidden above.
    std::snprintf(cost, sizeof cost, "[GOLD]%d[/GOLD]", -r->mPrice);
    Kiv::Base::WString text(cost);
    // Both branches resolve the colour marks in the text, so one of them has to run before it goes
    // to the bar; they differ in the shade for a purchase that is not possible.
    if (enabled)
        ColourMarkup::apply(text);
    else
        ColourMarkup::applyDarkGold(text);
    ConsoleBarElement::setTopButtonEnabled(mpConsoleBar, enabled);
    ConsoleBarElement::setTopButtonSecondText(mpConsoleBar, text);
    ConsoleBarElement::setButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(r->mbEquipped ? kUnequipText : kEquipText));
}

void ArtifactsVC::playOnSelectedCard(uint32_t state)
{
    const ArtifactInfo* r = selectedRecord();
    if (!r)
        return;
    // Recorded even when the layout gives the card no controller to play the state on.
    mLastCardState = state;
    // The selected card's "root" group plays the state, where the layout
    // gives the card one.
    const uint32_t slot = uint32_t(mSelectedSlot);
    // A null entry in mNodes is covered too, since dynamic_cast of a null pointer gives null.
    auto* card = slot < mNodes.size() ? dynamic_cast<Kiv::UI::ControllerView*>(mNodes[slot]) : nullptr;
    if (card && card->controller()) {
        const uint32_t root = Kiv::Base::hashFnv1a("root");
        card->controller()->runNamedAction(&root, &state, true);
    }
    const char* name = state == kStateLevelUp    ? "level up"
                       : state == kStatePurchased ? "purchased"
                       : state == kStateEquip     ? "equip"
                                                  : "unequip";
    traceLine("artifacts %s %s level %d", name, r->mId.c_str(), int(r->mLevel));
}

void ArtifactsVC::onPurchased(uint16_t nodeId)
{
    // Level 2 or more plays the level-up state, level 1 the purchased one. The level is read from
    // the records held at this moment, so calling this before or after setArtifacts changes the
    // outcome. The state plays on the card selected until now; only then does the selection move
    // to nodeId.
    if (const ArtifactInfo* r = selectedRecord())
        playOnSelectedCard(r->mLevel > 1 ? kStateLevelUp : kStatePurchased);
    select(nodeId);
}

void ArtifactsVC::onChosen(uint16_t nodeId)
{
    // Selecting first makes the refresh fill the side panel and the console bar for the chosen
    // artifact.
    select(nodeId);
    refreshPage();
    mbPickedArtifact = false;
    const ArtifactInfo* r = selectedRecord();
    traceLine("artifacts chosen %s equipped %s", r ? r->mId.c_str() : "-", r && r->mbEquipped ? "yes" : "no");
}

void ArtifactsVC::next()
{
    if (!mbActive)
        return;
    if (mpListener)
        mpListener->reportActivity();
    // On the last page the page stays, yet the code below still moves the selection to the first
    // card of its row.
    if (mPage + 1 < mPageCount)
        ++mPage;
    uint32_t row = (uint32_t(mSelectedIndex) % kSlots) / 3;
    refreshPage();
    // Climbs to the nearest row that has a card on the new page. With 4 records there, row 2 would
    // start at the seventh card, so it drops to row 1, whose first card is the fourth. The test
    // for row 0 keeps the unsigned row from wrapping.
    while (mPage * kSlots + 3 * row >= mRecords.size() && row > 0)
        --row;
    const uint32_t index = mPage * kSlots + 3 * row;
    if (index < mRecords.size()) {
        // select works on the page refreshed above, and the highlight follows to the same slot, so
        // selection and highlight stay on one card.
        select(mRecords[index].mNodeId);
        focusSlot(3 * row);
    }
}

void ArtifactsVC::previous()
{
    if (!mbActive)
        return;
    if (mpListener)
        mpListener->reportActivity();
    if (mPage > 0)
        --mPage;
    const uint32_t row = (uint32_t(mSelectedIndex) % kSlots) / 3;
    refreshPage();
    // Going back enters a row from its right end: from row 1 the selection lands on slot 5. A page
    // that has another after it is full, so no search for a shorter row is needed as in next; the
    // test below covers a short first page.
    const uint32_t index = mPage * kSlots + 3 * row + 2;
    if (index < mRecords.size()) {
        select(mRecords[index].mNodeId);
        focusSlot(3 * row + 2);
    }
}

void ArtifactsVC::onFocusEdge(uint32_t direction)
{
    // The column is taken from the index in the whole list, which equals the column on the page as
    // long as kSlots is a multiple of 3. Index 5 is column 2, so a step in direction 3 pages
    // forward and one in direction 2 does nothing.
    const uint32_t column = uint32_t(mSelectedIndex) % 3;
    // The page limit is tested here although next tests it too: on the last page next would still
    // move the selection to the start of the row, while a step at the outer edge must leave it
    // alone.
    if (direction == 3 && column == 2 && mPage + 1 < mPageCount)
        next();
    else if (direction == 2 && column == 0 && mPage > 0)
        previous();
}

void ArtifactsVC::buySelected()
{
    // Reported before the checks, so a press that buys nothing still counts as activity.
    if (mpListener)
        mpListener->reportActivity();
    const ArtifactInfo* r = selectedRecord();
    Kiv::Gameplay::CActor* player = actor();
    // The request needs an active screen, a selected record that is valid and not marked as not
    // owned, and a living player in local slot 0. Any other press ends here without reaching the
    // listener.
    if (!mbActive || !r || !player || Kiv::Gameplay::ActorHelpers::getLocalSlotOfActor(player) != 0 ||
        r->mbNotOwned || !r->mbValid)
        return;
    if (mpListener)
        mpListener->buy(*r);
}

void ArtifactsVC::equipSelected()
{
    const ArtifactInfo* r = selectedRecord();
    // The state is chosen from the equipped mark before the change, so an equipped artifact plays
    // "unequip". It has to be played before toggleEquip, whose outcome may replace the records and
    // with them that mark.
    if (r)
        playOnSelectedCard(r->mbEquipped ? kStateUnequip : kStateEquip);
    // Set only when the choice is made during the tutorial's step; onChosen clears it once the
    // game has reported the choice.
    mbPickedArtifact = mbTutorialPending;
    if (mpListener && r) {
        mpListener->reportActivity();
        mpListener->toggleEquip(*r);
    }
}

} // namespace Kiv::Solvane
