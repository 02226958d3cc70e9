/*
 * Drives the victory screen by joining a main layout to two nested documents, descriptions and an
 * optional stats page, and by turning layout events into EndRunListener calls. The constructor
 * loads the documents, then setUp looks up nodes and widgets by name hash and hangs the nested
 * views in their boxes; it runs again after a reload, since the cached pointers belong to the
 * loaded layout. Layout events arrive in onHandler with a Handler value and are carried out by
 * runHandler. In the other direction the model calls the show and set methods, which fill widgets
 * or push properties through put and putOn. The stats flags, the gamepad state and the console bar
 * text must change together, which showStats and hideStats take care of.
 */
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"

#include "Client/Modules/ColourMarkup.h"
#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "Client/Views/RunDetails/TimedTooltip.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivGameplay/Client/ClientPlatform.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Events/TooltipRequestEvent.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Core/CoreTypes.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

// Nodes are found by the FNV-1a hash of their layout name. A name that changes in the layout has
// to change here too, otherwise the lookup gives null and the feature behind it is quietly
// skipped.
constexpr uint32_t kDescriptionsBox = hashFnv1a("DescriptionsBox");
constexpr uint32_t kStatsLayoutBox = hashFnv1a("StatsLayoutBox");
constexpr uint32_t kDescription = hashFnv1a("Description");
constexpr uint32_t kDescriptionBackground = hashFnv1a("DescriptionBackground");
constexpr uint32_t kMainPanel = hashFnv1a("MainPanelLayout");
constexpr uint32_t kArtifactWidget = hashFnv1a("ArtifactWidget");
constexpr uint32_t kConsoleBar = hashFnv1a("ConsoleBar");
constexpr uint32_t kPlatformFamilyIcon = hashFnv1a("PlatformFamilyIcon");
constexpr uint32_t kFadeIn = hashFnv1a("FadeIn");
constexpr uint32_t kFadeOut = hashFnv1a("FadeOut");
constexpr uint32_t kForceHide = hashFnv1a("ForceHide");
// The element whose call-to-action toggles the stats page.
const uint16_t kStatsToggleTag = Kiv::UI::userTagOf(Kiv::Base::String("2"));

// Each value travels as the listener's user argument: bindHandler passes it in as 64 bits and
// onHandler narrows it back to 32.
enum Handler : uint32_t {
    kClose,
    kPowersLeft,
    kPowersRight,
    kModifiersLeft,
    kModifiersRight,
    kSidePanelLeft,
    kSidePanelRight,
    kViewStats,
    kHideStats,
    kBack,
    kDescriptionPanel,
    kCallToAction,
};
struct NamedHandler {
    const char* mpName;
    Handler mHandler;
};
// Pairs the event names used in the layout with the handler they run. The names are hashed exactly
// as written, so their mixed capitalisation matters.
constexpr NamedHandler kHandlers[] = {
    {"OnCloseClicked", kClose},
    {"onPowersLeftButtonClicked", kPowersLeft},
    {"onPowersRightButtonClicked", kPowersRight},
    {"onModifiersLeftButtonClicked", kModifiersLeft},
    {"onModifiersRightButtonClicked", kModifiersRight},
    {"onSidePanelLeftButtonClicked", kSidePanelLeft},
    {"onSidePanelRightButtonClicked", kSidePanelRight},
    {"onViewStatsButtonClicked", kViewStats},
    {"onHideStatsButtonClicked", kHideStats},
    {"onBackButtonClicked", kBack},
    {"onDescriptionPanelClicked", kDescriptionPanel},
    {"OnCTA", kCallToAction},
};

// Indexed by currency number, so the order is fixed. The null entry at index 18 keeps
// GauntletMValue at 19 while setCurrencyValues skips the hidden currency.
constexpr const char* kCurrencyProperties[EndRunVictoryVC::kCurrencyCount] = {
    "ScrapValue",           "DragonCValue",           "DreamerCValue",        "ShadowTValue",
    "ZevrakinTalismanValue", "YuskavarinTalismanValue", "PraxtonTalismanValue", "JexTalismanValue",
    "UlveyDorskTalismanValue", "KettlejawTalismanValue", "ZevrakinWrapValue",  "YuskavarinWrapValue",
    "PraxotnWrapValue",     "JexamundeWrapValue",     "UlveyDorskWrapValue",  "KettlejawWrapValue",
    "ShimmeringBValue",     "AstralHValue",           nullptr,                "GauntletMValue",
};

// The text ids do not follow the index: hero 3 uses _04, but hero 4 uses _15 and hero 5 uses _13,
// so an id cannot be computed from the hero number.
constexpr const char* kHeroNames[6] = {"UI_CHARACTER_NAME_01", "UI_CHARACTER_NAME_02", "UI_CHARACTER_NAME_03",
                                       "UI_CHARACTER_NAME_04", "UI_CHARACTER_NAME_15", "UI_CHARACTER_NAME_13"};

// Mouse and touch are separate events, so a press is listened for under both ids, and likewise a
// release below.
const uint32_t kMouseDownEvents[] = {C::eventIdFromName("UI::EVENT_MOUSE_LEFT_DOWN"),
                                     C::eventIdFromName("UI::EVENT_TOUCH_DOWN")};
const uint32_t kMouseUpEvents[] = {C::eventIdFromName("UI::EVENT_MOUSE_LEFT_RELEASED"),
                                   C::eventIdFromName("UI::EVENT_TOUCH_RELEASED")};

// The event a layout's dispatch carries, or the event itself.
const C::Event& unwrap(const C::Event& event)
{
    // The returned reference points either into the carried data or at the argument itself, so it
    // must not be kept beyond the handling of the event.
    if (event.isType(Kiv::UI::MarkupEvent::kClassId) && event.getData())
        return *static_cast<const C::Event*>(event.getData());
    return event;
}

// Goes from the view's root to the named member and from there to that member's controller. A
// missing root, a missing member or a controller of another type all end in null, which is why
// callers test the result.
EndRunVictoryWidget* widgetNamed(const Kiv::UI::ViewController& view, uint32_t nameHash)
{
    Kiv::UI::ControllerView* root = view.getView();
    auto* node = root ? dynamic_cast<Kiv::UI::ControllerView*>(root->existingMember(nameHash)) : nullptr;
    return node ? dynamic_cast<EndRunVictoryWidget*>(node->controller()) : nullptr;
}

const Kiv::Base::WString& localized(const char* id) { return Kiv::Base::getLocalizedText(hashFnv1a(id)); }

constexpr float kTooltipSeconds = 5.0f;

// Plain function through which the timed hide reaches the view. Showing, hiding and destruction
// each build their callable from this same function and this, so the one cancelled is the one that
// was scheduled; change them together.
void hideTooltipOf(void* view, void*) { static_cast<EndRunVictoryVC*>(view)->hideTooltip(); }

} // namespace

EndRunVictoryVC::EndRunVictoryVC() : EndRunVictoryVC(kLayoutPath, true) {}

EndRunVictoryVC::EndRunVictoryVC(const char* layoutPath, bool withStats)
{
    setLayout(layoutPath);
    mpTooltip = new Kiv::UI::Tooltip();
    // Both nested documents are created before setUp, because setUp searches them for nodes and
    // puts their views into the boxes.
    mpDescriptions = std::make_unique<Kiv::UI::ViewController>();
    mpDescriptions->setLayout(kDescriptionsPath);
    if (withStats) {
        mpStats = std::make_unique<Kiv::UI::ViewController>();
        mpStats->setLayout(kStatsPath);
    }
    setUp();
    // A virtual call made in a constructor runs this class's version, even when a derived screen
    // is being built.
    bindHandlers();
}

EndRunVictoryVC::~EndRunVictoryVC()
{
    // The scheduled hide refers to this object, so it is cancelled before anything it would use is
    // torn down.
    TimedTooltip::cancelHide(C::Callable::fromFunction(&hideTooltipOf, this), mbTooltipHidePending);
    mTooltips.clearTooltip();
    if (mpTooltip) {
        // The tooltip is owned through a raw pointer. It leaves the node tree before the delete,
        // so that no parent keeps a pointer to it.
        if (mpTooltip->mpParent)
            mpTooltip->removeFromParent(false);
        delete mpTooltip;
        mpTooltip = nullptr;
    }
    if (C::LayoutNode* view = getView()) {
        view->removeListeners(Kiv::UI::EVENT_REQUEST_SHOW_TOOLTIP, this);
        // mBoundHandlers holds exactly the ids that bindHandler added, so listeners bound by a
        // derived class through it are removed here as well.
        for (uint32_t id : mBoundHandlers)
            view->removeListeners(id, this);
        view->stopAllActions();
    }
    // The nested views are taken out of this layout before the controllers that hold them are
    // destroyed.
    detachDocuments();
    mpDescriptions.reset();
    mpStats.reset();
}

void EndRunVictoryVC::bindHandlers()
{
    // Without a stats page there are no stats buttons, and the
    // call-to-action does nothing.
    for (const NamedHandler& handler : kHandlers)
        if (mpStats || (handler.mHandler != kViewStats && handler.mHandler != kHideStats))
            bindHandler(handler.mpName, handler.mHandler);
}

// Adds the listener and records its id for the destructor. Without a view nothing is bound and
// nothing is recorded.
void EndRunVictoryVC::bindHandler(const char* name, uint64_t handler)
{
    C::LayoutNode* view = getView();
    if (!view)
        return;
    const uint32_t id = C::eventIdFromName(name);
    view->addListener(id, C::EventHandler::member<&EndRunVictoryVC::onHandler>(this), handler);
    mBoundHandlers.push_back(id);
}

template <class T>
void EndRunVictoryVC::put(const char* name, const T& value)
{
    putOn(this, name, value);
}

// Passes the value by address together with the type information of T, so the argument's static
// type decides what the property receives: a bool is sent as a bool and a uint32_t as a uint32_t.
// A null controller or one without a document makes the call do nothing, so callers need not check
// first.
template <class T>
void EndRunVictoryVC::putOn(Kiv::UI::ViewController* document, const char* name, const T& value)
{
    if (document && document->document())
        document->setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

void EndRunVictoryVC::setPowerUpsLeftButtonState(bool on) { put("PowerUpsLeftButtonState", on); }

void EndRunVictoryVC::setPowerUpsRightButtonState(bool on) { put("PowerUpsRightButtonState", on); }

void EndRunVictoryVC::setModifiersLeftButtonState(bool on) { put("ModifiersLeftButtonState", on); }

void EndRunVictoryVC::setModifiersRightButtonState(bool on) { put("ModifiersRightButtonState", on); }

const char* EndRunVictoryVC::currencyProperty(uint32_t index)
{
    return index < kCurrencyCount ? kCurrencyProperties[index] : nullptr;
}

// Runs from the constructor and again after each reload. Every cached node pointer is therefore
// looked up afresh, and listeners are removed before they are added so that a second run does not
// register them twice.
void EndRunVictoryVC::setUp()
{
    // A tooltip that already has a parent is left where it is. After a reload it has none, because
    // detachDocuments took it out, and it is added to the new view.
    if (mpTooltip && getView() && !mpTooltip->mpParent)
        getView()->addChild(mpTooltip, true);
    mTooltips.setTooltip(mpTooltip, false, false);
    mpDescription = mpDescriptions ? mpDescriptions->findNamedNode(kDescription) : nullptr;
    mpMainPanel = findNamedNode(kMainPanel);
    mpArtifactWidget = widgetNamed(*this, kArtifactWidget);
    mpDescriptionBackground = mpDescriptions ? mpDescriptions->findNamedNode(kDescriptionBackground) : nullptr;
    mpConsoleBar = ConsoleBarElement::findIn(*this, kConsoleBar);
    if (mpConsoleBar) {
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setOkVisible(mpConsoleBar, false);
        ConsoleBarElement::setBackVisible(mpConsoleBar, true);
        // The top button toggles the stats page: a screen without one hides it.
        ConsoleBarElement::setTopButtonVisible(mpConsoleBar, mpStats != nullptr);
        if (mpStats)
            ConsoleBarElement::setTopButtonText(mpConsoleBar, localized("UI_VIEW_STATS"));
    }
    collectWidgets(mModifierWidgets, "ModifierWidget_%u", kModifierPlaces);
    collectWidgets(mPowerWidgets, "PowerWidget_%u", kPowerPlaces);
    collectWidgets(mSlotWidgets, "PowerSlotWidget_%u", kSlotPlaces);
    activate(this);
    // The background's press and release are tracked as a pair; onBackgroundReleased needs both to
    // close the description.
    if (mpDescriptionBackground) {
        for (uint32_t id : kMouseDownEvents) {
            mpDescriptionBackground->removeListeners(id, this);
            mpDescriptionBackground->addListener(id, C::EventHandler::member<&EndRunVictoryVC::onBackgroundPressed>(this));
        }
        for (uint32_t id : kMouseUpEvents) {
            mpDescriptionBackground->removeListeners(id, this);
            mpDescriptionBackground->addListener(id,
                                                 C::EventHandler::member<&EndRunVictoryVC::onBackgroundReleased>(this));
        }
    }
    if (C::LayoutNode* view = getView()) {
        view->removeListeners(Kiv::UI::EVENT_REQUEST_SHOW_TOOLTIP, this);
        view->addListener(Kiv::UI::EVENT_REQUEST_SHOW_TOOLTIP,
                          C::EventHandler::member<&EndRunVictoryVC::onTooltipRequested>(this));
    }
    const std::pair<uint32_t, Kiv::UI::ViewController*> boxes[] = {{kDescriptionsBox, mpDescriptions.get()},
                                                                    {kStatsLayoutBox, mpStats.get()}};
    // A document that was not created, such as the stats page of a screen without one, has a null
    // pointer here and its box is not even looked up.
    for (const auto& [name, document] : boxes) {
        C::Layout* box = document ? findNamedEntry(&name) : nullptr;
        if (box && document->getView())
            box->addItem(C::LayoutNodeItem::create(document->getView(), 0, 0));
    }
    if (mpStats && mpStats->getView()) {
        // The stats page starts hidden, so the flags say that the button to open it is the one on
        // offer. A screen without a stats page leaves both flags false.
        mpStats->playAction(mpStats->getView(), &kForceHide, false);
        mbViewStatsShown = true;
        mbHideStatsShown = false;
    }
    // Comes last because it combines the two flags set just above with the gamepad state and
    // pushes the result.
    refreshGamepadFlags();
}

// Fills the list so that index i is the place numbered i: "PowerWidget_%u" with 12 places gives
// PowerWidget_0 to PowerWidget_11. A missing place is stored as null instead of being left out, so
// later places keep their index; every loop over these lists has to check for null.
void EndRunVictoryVC::collectWidgets(std::vector<EndRunVictoryWidget*>& list, const char* pattern, uint32_t count)
{
    list.clear();
    for (uint32_t i = 0; i < count; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, pattern, unsigned(i));
        list.push_back(widgetNamed(*this, hashFnv1a(name)));
    }
    // The receiver captures this as a plain pointer, so the widgets must not report a selection
    // after the view is gone.
    for (EndRunVictoryWidget* widget : list)
        if (widget)
            widget->mSelectionReceiver = [this](EndRunVictoryWidget& item) { onItemSelected(item); };
}

void EndRunVictoryVC::onTooltipRequested(C::Event& event, uint64_t)
{
    // The type test has to precede the static_cast, which does no checking of its own.
    if (!event.isType(Kiv::UI::TooltipRequestEvent::kClassId))
        return;
    const auto& request = static_cast<const Kiv::UI::TooltipRequestEvent&>(event);
    TimedTooltip::show(mTooltips, request, C::Callable::fromFunction(&hideTooltipOf, this), mbTooltipHidePending,
                       kTooltipSeconds);
}

// Serves both as the scheduled callback and as a direct call. Cancelling first means that a direct
// call does not leave a timed hide behind to cut short a later tooltip.
void EndRunVictoryVC::hideTooltip()
{
    TimedTooltip::cancelHide(C::Callable::fromFunction(&hideTooltipOf, this), mbTooltipHidePending);
    if (mpTooltip)
        mTooltips.hideTooltip(0);
}

// Counterpart of the adding done in setUp: takes the tooltip and the nested views out of this
// layout's tree, before a reload or destruction. Views that were never attached are skipped.
void EndRunVictoryVC::detachDocuments()
{
    if (mpTooltip && mpTooltip->mpParent)
        mpTooltip->removeFromParent(false);
    for (Kiv::UI::ViewController* document : {mpDescriptions.get(), mpStats.get()})
        if (document && document->getView() && document->getView()->mpParent)
            document->getView()->removeFromParent(true);
}

void EndRunVictoryVC::onBeforeReload() { detachDocuments(); }

void EndRunVictoryVC::onAfterReload()
{
    // The widgets must be found again before the owner refreshes, because its data goes into the
    // pointers that setUp collects.
    setUp();
    if (EndRunListener* owner = listener())
        owner->refreshView();
}

void EndRunVictoryVC::onDeviceKindChanged(uint16_t kind)
{
    // The base class handles the device change first, so that the gamepad states are read only
    // after it has run.
    ActionBindingList::onDeviceKindChanged(kind);
    refreshGamepadFlags();
}

// Derives the visibility of the two on-screen buttons. With the stats page closed and no gamepad
// in use, ShowViewStatsButton becomes true and ShowHideStatsButton false; with a gamepad both are
// false, while the two member flags still remember which action comes next.
void EndRunVictoryVC::refreshGamepadFlags()
{
    getState("Gamepad_Visible", mbGamepadVisible);
    getState("Gamepad_Hidden", mbGamepadHidden);
    put("ShowViewStatsButton", mbViewStatsShown && mbGamepadHidden);
    put("ShowHideStatsButton", mbHideStatsShown && mbGamepadHidden);
}

bool EndRunVictoryVC::isActive() const { return getView() && getView()->isActive(); }

void EndRunVictoryVC::fadeIn(const std::vector<EndRunVictoryWidget*>& widgets)
{
    for (EndRunVictoryWidget* widget : widgets)
        if (widget && widget->getView())
            playAction(widget->getView(), &kFadeIn, true);
}

void EndRunVictoryVC::onHandler(C::Event& event, uint64_t handler) { runHandler(event, uint32_t(handler)); }

// Close and the description panel work even while the view is inactive. The call-to-action makes
// its own check for an active view, and everything below it shares the check before the switch.
// The listener may be null: its call is then skipped, but the animations still play.
void EndRunVictoryVC::runHandler(C::Event& event, uint32_t handler)
{
    EndRunListener* listener = this->listener();
    if (handler == kClose) {
        if (listener)
            listener->close();
        return;
    }
    if (handler == kDescriptionPanel) {
        if (mpDescriptionBackground)
            mpDescriptionBackground->setFlag(C::kNodeHittable, false);
        putOn(mpDescriptions.get(), "DescriptionState", false);
        // Forgets a press that began on the background, so that its release does not close the
        // panel a second time.
        mbBackgroundPressed = false;
        return;
    }
    if (handler == kCallToAction) {
        if (!mpStats)
            return;
        const C::Event& trigger = unwrap(event);
        // Prefers the target of the carried event and falls back to that of the outer one.
        const C::Node* source = trigger.mpTarget ? trigger.mpTarget : event.mpTarget;
        // Other elements can raise the same call-to-action, so only the one with the stats tag is
        // accepted. Tags are 16 bits wide, so just the low half of the name hash is compared:
        // 0xABCD1234 would count as 0x1234.
        if (!source || uint16_t(source->getNameHash()) != kStatsToggleTag || !isActive())
            return;
        if (mbViewStatsShown)
            showStats();
        else
            hideStats();
        return;
    }
    if (!isActive())
        return;
    switch (handler) {
    case kPowersLeft:
    case kPowersRight:
        // The new page is requested before the fade starts on the power places.
        if (listener)
            handler == kPowersLeft ? listener->previousPowerPage() : listener->nextPowerPage();
        fadeIn(mPowerWidgets);
        break;
    case kModifiersLeft:
    case kModifiersRight:
        if (listener)
            handler == kModifiersLeft ? listener->previousModifierPage() : listener->nextModifierPage();
        fadeIn(mModifierWidgets);
        break;
    case kSidePanelLeft:
    case kSidePanelRight:
        if (listener)
            handler == kSidePanelLeft ? listener->previousPlayer() : listener->nextPlayer();
        // Another player changes the whole screen, so the main panel fades in as one instead of
        // the separate places.
        if (mpMainPanel)
            playAction(mpMainPanel, &kFadeIn, true);
        break;
    case kViewStats: showStats(); break;
    case kHideStats: hideStats(); break;
    case kBack:
        if (listener)
            listener->back();
        break;
    default: break;
    }
}

// The owner is asked for current figures before the page fades in. The flags must be switched
// before refreshGamepadFlags, which reads them, and the console bar text names the next action,
// which is now to hide.
void EndRunVictoryVC::showStats()
{
    if (EndRunListener* owner = listener())
        owner->refreshStats();
    if (mpConsoleBar)
        ConsoleBarElement::setTopButtonText(mpConsoleBar, localized("UI_HIDE_STATS"));
    mbViewStatsShown = false;
    mbHideStatsShown = true;
    refreshGamepadFlags();
    if (mpStats && mpStats->getView())
        mpStats->playAction(mpStats->getView(), &kFadeIn, true);
}

// Mirror of showStats: tells the owner that the page is closing, offers the view action again and
// fades the page out.
void EndRunVictoryVC::hideStats()
{
    if (EndRunListener* owner = listener())
        owner->statsClosed();
    if (mpConsoleBar)
        ConsoleBarElement::setTopButtonText(mpConsoleBar, localized("UI_VIEW_STATS"));
    mbViewStatsShown = true;
    mbHideStatsShown = false;
    refreshGamepadFlags();
    if (mpStats && mpStats->getView())
        mpStats->playAction(mpStats->getView(), &kFadeOut, true);
}

void EndRunVictoryVC::onItemSelected(EndRunVictoryWidget& widget)
{
    Kiv::UI::ViewController* descriptions = mpDescriptions.get();
    // While a description is open, selecting any item, even a different one, only closes it; it
    // takes another selection to show the new item.
    if (mbDescriptionOpen) {
        mbDescriptionOpen = false;
        putOn(descriptions, "DescriptionState", false);
        return;
    }
    putOn(descriptions, "DescriptionState", true);
    if (mpDescriptionBackground)
        mpDescriptionBackground->setFlag(C::kNodeHittable, true);
    // The colour markup is applied to a copy, so the widget keeps its description as it was given.
    Kiv::Base::WString text = widget.mDescription;
    ColourMarkup::apply(text);
    // Refers to a string held by the widget, valid until its next categoryText call. Modifiers
    // have no family, so for them the text is empty and the category line is hidden.
    const Kiv::Base::WString& category = widget.categoryText();
    putOn(descriptions, "DescriptionName", widget.mText);
    putOn(descriptions, "DescriptionText", text);
    putOn(descriptions, "DescriptionCategory", category);
    putOn(descriptions, "ShowDescriptioncategory", !category.isEmpty());
    if (mpDescription && widget.getView()) {
        const C::LayoutNode* item = widget.getView();
        const float half = item->getSize().y / 2.0f;
        // Places the panel relative to the item, on opposite sides for modifiers and powers. For
        // an item at y 600 with height 100, half is 50: a modifier's panel goes to 600 + 50 + 20 =
        // 670, a power's to 600 - 50 - 370 = 180.
        const float y = widget.mbShowsModifier ? item->mPosition.y + half + 20.0f : item->mPosition.y - half - 370.0f;
        // Earlier actions are stopped so that none goes on moving the panel. The move has a
        // duration of zero and keeps x, so the panel jumps straight to its new height.
        mpDescription->stopAllActions();
        mpDescription->runAction(C::MoveToAction::create(nullptr, mpDescription->mPosition.x, y, 0.0f));
    }
    mbDescriptionOpen = true;
}

void EndRunVictoryVC::onBackgroundPressed(C::Event&, uint64_t) { mbBackgroundPressed = true; }

// Closes the description only if the press also began on the background. The release of a touch
// that started elsewhere, such as on the item being opened, therefore has no effect.
void EndRunVictoryVC::onBackgroundReleased(C::Event&, uint64_t)
{
    if (mbBackgroundPressed) {
        if (mpDescriptionBackground)
            mpDescriptionBackground->setFlag(C::kNodeHittable, false);
        putOn(mpDescriptions.get(), "DescriptionState", false);
        putOn(mpDescriptions.get(), "TooltipState", false);
    }
    mbBackgroundPressed = false;
}

// The node's active flag and its focus engine are given the same state, so that drawing and focus
// handling do not disagree about the button. A layout without the button is ignored.
void EndRunVictoryVC::setSidePanelButtonActive(const char* name, bool on)
{
    C::LayoutNode* button = findNamedNode(hashFnv1a(name));
    if (!button)
        return;
    button->setFlag(C::kNodeActive, on);
    if (C::FocusEngine* engine = button->getFocusEngine())
        C::registerFocusEngine(engine, on);
}

void EndRunVictoryVC::setSidePanelLeftButtonActive(bool on) { setSidePanelButtonActive("SidePanelLeftButton", on); }

void EndRunVictoryVC::setSidePanelRightButtonActive(bool on) { setSidePanelButtonActive("SidePanelRightButton", on); }

// The widget list sets the length of the loop, not the page: with 5 entries places 0 to 4 are
// filled and 5 to 11 cleared, an empty page clears them all, and entries beyond the last place are
// ignored.
void EndRunVictoryVC::showPowerPage(const std::vector<RunDetailsPowerEntry>& page)
{
    for (size_t i = 0; i < mPowerWidgets.size(); ++i)
        if (EndRunVictoryWidget* widget = mPowerWidgets[i])
            i < page.size() ? widget->showPower(page[i]) : widget->clear();
}

void EndRunVictoryVC::showModifierPage(const std::vector<RunDetailsModifierEntry>& page)
{
    for (size_t i = 0; i < mModifierWidgets.size(); ++i)
        if (EndRunVictoryWidget* widget = mModifierWidgets[i])
            i < page.size() ? widget->showModifier(page[i]) : widget->clear();
}

void EndRunVictoryVC::showSlotPowers(const std::map<int32_t, RunDetailsPowerEntry>& slots)
{
    for (EndRunVictoryWidget* widget : mSlotWidgets)
        if (widget)
            widget->clear();
    // Looks up each slot number in the map instead of walking the map, so keys outside 0 to 3 are
    // ignored and a slot without an entry stays cleared.
    for (int32_t slot = 0; slot < int32_t(kSlotPlaces) && size_t(slot) < mSlotWidgets.size(); ++slot) {
        const auto found = slots.find(slot);
        if (found != slots.end() && mSlotWidgets[size_t(slot)])
            mSlotWidgets[size_t(slot)]->showPower(found->second);
    }
}

void EndRunVictoryVC::clearAllWidgets()
{
    for (const auto* list : {&mModifierWidgets, &mPowerWidgets, &mSlotWidgets})
        for (EndRunVictoryWidget* widget : *list)
            if (widget)
                widget->clear();
}

void EndRunVictoryVC::showArtifact(const RunDetailsModifierEntry& entry)
{
    if (!mpArtifactWidget)
        return;
    mpArtifactWidget->clear();
    // An entry with all five of these fields empty means that there is no artifact, and the place
    // stays cleared.
    if (!entry.mName.isEmpty() || !entry.mAtlas.empty() || !entry.mIcon.empty() || !entry.mDescription.isEmpty() ||
        !entry.mSymbol.empty())
        mpArtifactWidget->showModifier(entry);
}

// The index is unsigned, so a negative number converted by a caller becomes very large and is
// rejected by the same test.
void EndRunVictoryVC::setHeroState(uint32_t heroIndex)
{
    if (heroIndex <= 5)
        putOn(mpStats.get(), "HeroState", heroIndex);
}

// Taking the array by reference with its size lets the compiler reject an array of any other
// length, so the loop cannot run past its end.
void EndRunVictoryVC::setCurrencyValues(const int32_t (&counts)[kCurrencyCount])
{
    if (!mpStats)
        return;
    for (uint32_t i = 0; i < kCurrencyCount; ++i)
        if (const char* property = currencyProperty(i))
            putOn(mpStats.get(), property, counts[i]);
}

void EndRunVictoryVC::setTimeInGame(const Kiv::Base::String& text)
{
    if (mpStats)
        put("TimeInGameValue", text);
}

void EndRunVictoryVC::setPlayerInfo(const Kiv::Base::WString&, uint32_t platformFamily, uint32_t heroIndex)
{
    // The bound keeps the index inside the six hero names.
    if (heroIndex <= 5)
        put("Alias", localized(kHeroNames[heroIndex]));
    if (auto* icon = dynamic_cast<PlatformFamilyIcon*>(findNamedNode(kPlatformFamilyIcon)))
        if (platformFamily <= 2)
            Kiv::Gameplay::setPlatformFamilyIcon(*icon, icon->currentIconStyle(), int32_t(platformFamily));
}

} // namespace Kiv::Solvane
