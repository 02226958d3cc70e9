/*
 * Puts run details values into the screen's layout and turns the layout's events into requests to
 * a listener. The constructor loads the layout, builds two child panels (descriptions and
 * statistics), binds the handlers and leaves the view inactive. Presses arrive in onHandler and
 * leave through request(), while the show methods write into widgets that findWidgets looked up.
 * The child panels are documents of their own, so values meant for them have to be set on the
 * panel and not on the screen. buildChildren renews the cached node pointers, the panels and the
 * description state together, and has to run again after each reload before anything is shown.
 */
#include "Client/Views/RunDetails/RunDetailsVC.h"

#include "Client/App/HostHooks.h"
#include "Client/Modules/ColourMarkup.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Client/Views/RunDetails/RunDetailsViewRules.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Client/Views/RunDetails/TimedTooltip.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Client/Views/Store/StoreItemData.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Events/TooltipRequestEvent.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"

#include <algorithm>
#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kFadeIn = hashFnv1a("FadeIn");
constexpr uint32_t kFadeOut = hashFnv1a("FadeOut");
// The statistics panel's first action: hidden until asked for.
constexpr uint32_t kStatsInitial = hashFnv1a("ForceHide");

// Each value is registered as the number that goes with a listener, so one member function,
// onHandler, serves all the layout's event names and tells them apart by it.
enum Handler : uint32_t {
    kClose,
    kPowersLeft,
    kPowersRight,
    kModifiersLeft,
    kModifiersRight,
    kSidePanelLeft,
    kSidePanelRight,
    kViewStats,
    kInfoButton,
    kBack,
    kDescriptionPanel,
    kSidePanelHover,
    kModifiersHover,
    kPowersHover,
    kInfo,
};
struct NamedHandler {
    const char* mpName;
    Handler mHandler;
};
constexpr NamedHandler kHandlers[] = {
    {"OnCloseClicked", kClose},
    {"onPowersLeftButtonClicked", kPowersLeft},
    {"onPowersRightButtonClicked", kPowersRight},
    {"onModifiersLeftButtonClicked", kModifiersLeft},
    {"onModifiersRightButtonClicked", kModifiersRight},
    {"onSidePanelLeftButtonClicked", kSidePanelLeft},
    {"onSidePanelRightButtonClicked", kSidePanelRight},
    {"onViewStatsButtonClicked", kViewStats},
    {"onInfoButtonClicked", kInfoButton},
    {"onBackButtonClicked", kBack},
    {"onDescriptionPanelClicked", kDescriptionPanel},
    {"onSidePanelHover", kSidePanelHover},
    {"onModifiersHover", kModifiersHover},
    {"onPowersHover", kPowersHover},
    {"onInfoClicked", kInfo},
};

// The background is listened to for mouse and touch alike, and for press and release apart,
// because a press is only noted and the closing happens on release.
const uint32_t kPressEvents[] = {C::eventIdFromName("UI::EVENT_MOUSE_LEFT_DOWN"),
                                 C::eventIdFromName("UI::EVENT_TOUCH_DOWN")};
const uint32_t kReleaseEvents[] = {C::eventIdFromName("UI::EVENT_MOUSE_LEFT_RELEASED"),
                                   C::eventIdFromName("UI::EVENT_TOUCH_RELEASED")};

// The event a layout's dispatch carries, or the event itself.
const C::Event& unwrap(const C::Event& event)
{
    // Layout handlers get a markup event with the real event as its data, while listeners added
    // straight to a node get the real event. Without data the markup event itself comes back, and
    // the callers' type checks then reject it. The result refers into the event passed in, so use
    // it only while that event lives.
    if (event.isType(Kiv::UI::MarkupEvent::kClassId) && event.getData())
        return *static_cast<const C::Event*>(event.getData());
    return event;
}

bool isPointerEvent(const C::Event& event) { return unwrap(event).isType(C::PointerEvent::sClassId); }

const Kiv::Base::WString& localized(const char* key) { return Kiv::Base::getLocalizedText(hashFnv1a(key)); }

// The scheduled hide and both cancels build their callable from this same function and view. Keep
// the pair identical in all of them, since it is what names the pending hide.
void hideTooltipOf(void* view, void*) { static_cast<RunDetailsVC*>(view)->hideTooltip(); }

void selectOf(void* view, RunDetailsWidget* widget)
{
    if (widget)
        static_cast<RunDetailsVC*>(view)->selectWidget(*widget);
}

// Null when the panel, its view or the member is absent, or when the member is of another type.
// Callers test the result before they use it.
RewardsDetailWidget* detailsOf(RunDetailsPanelView* panel)
{
    C::LayoutNode* root = panel ? panel->getView() : nullptr;
    return root ? dynamic_cast<RewardsDetailWidget*>(panel->getView()->existingMember(hashFnv1a("Details"))) : nullptr;
}

// Empty widget entries and widgets without a view count as not running, so a layout with fewer
// widgets does not block paging.
bool anyRunning(const RunDetailsWidget* const* widgets, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (widgets[i] && widgets[i]->getView() && widgets[i]->getView()->hasActions())
            return true;
    return false;
}

bool gamepadConnected() { return Kiv::Input::hasGamepads() && Kiv::Input::isGamepadConnected(Kiv::Input::kAnyPad); }

// The node's active flag and its focus engine's registration change together. Setting only the
// flag would leave the engine registered as it was before.
void setActiveFlag(C::Node& node, bool on)
{
    node.setFlag(C::kNodeActive, on);
    if (C::FocusEngine* engine = node.getFocusEngine())
        C::registerFocusEngine(engine, on);
}

// The value travels as an untyped pointer, so the type passed must be that of the object pointed
// to. Nothing happens while the panel has no loaded document.
void panelValue(RunDetailsPanelView* panel, const char* name, const void* value, const Kiv::RTTI::ITypeInfo* type)
{
    if (panel && panel->document())
        panel->setValue(name, value, type);
}

} // namespace

// The run details screen: the stats toggle on the console bar, each hero's
// model and portrait with their actions, the background's presses from a
// pointer only.
RunDetailsVC::RunDetailsVC()
    : RunDetailsVC(Screen{kLayoutPath, true, "CharacterModel_%u", hashFnv1a("ShowCharacter"),
                          hashFnv1a("ShowPortrait"), true})
{
}

// The screen settings are stored first because the later steps read them. The layout must be
// loaded before the children are built, as these are looked up in it, and before the handlers are
// bound, as these listen on its view. Without a document manager no layout is set here, and the
// later steps rely on their own null checks.
RunDetailsVC::RunDetailsVC(const Screen& screen) : mScreen(screen)
{
    if (Kiv::UI::UIMLDocumentManager::get())
        setLayout(mScreen.mpLayoutPath);
    buildChildren();
    bindHandlers();
    showStatsButtons();
    // The family icon shows only for a remote client on a device of a
    // family below 2: never on this one.
    put("ShowPlatformFamilyIcon", false);
    // This is only written when no gamepad is connected; with one, the value the layout starts
    // with stays.
    if (!gamepadConnected())
        put("SidePanelActive", false);
    // No input until the model shows the screen.
    setActive(false);
    updateGamepadFlags();
}

RunDetailsVC::~RunDetailsVC()
{
    // The pending hide and the listeners all carry this object's address, so they are taken back
    // before its parts are destroyed. The tooltip and the panels then leave the node tree before
    // they are deleted, since the tree does not own them and would otherwise keep pointers to
    // freed nodes.
    TimedTooltip::cancelHide(C::Callable::fromFunction(&hideTooltipOf, this), mbTooltipHidePending);
    mTooltips.clearTooltip();
    if (C::LayoutNode* view = getView()) {
        view->removeListeners(Kiv::UI::EVENT_REQUEST_SHOW_TOOLTIP, this);
        for (uint32_t id : mBoundHandlers)
            view->removeListeners(id, this);
        view->stopAllActions();
    }
    detachChildren();
    delete mpTooltip;
    mpTooltip = nullptr;
    mpDescriptionsView.reset();
    mpStatsView.reset();
}

// Takes the nodes this class owns out of the tree without destroying them. It works on a
// half-built object too: null pointers and nodes without a parent are skipped, which the first
// call from the constructor depends on.
void RunDetailsVC::detachChildren()
{
    mTooltips.clearTooltip();
    if (mpTooltip && mpTooltip->mpParent)
        mpTooltip->removeFromParent(false);
    for (RunDetailsPanelView* panel : {mpDescriptionsView.get(), mpStatsView.get()})
        if (panel && panel->getView() && panel->getView()->mpParent)
            panel->getView()->removeFromParent(false);
}

// Runs at construction and again after each reload. The old nodes are detached and deleted first,
// then new ones are created, looked up and attached. The lookups come after the panels exist, and
// values are put on the descriptions panel only once it has been rebuilt.
void RunDetailsVC::buildChildren()
{
    detachChildren();
    delete mpTooltip;
    mpTooltip = nullptr;
    if (C::LayoutNode* view = getView())
        view->stopAllActions();
    mpDescriptionsView.reset();
    mpStatsView.reset();
    // The description state and the selected widget are cleared as a pair, because both refer to
    // widgets found in the layout as it was before.
    mDescription = RunDetailsDescriptionState();
    mpSelectedWidget = nullptr;
    mpTooltip = new Kiv::UI::Tooltip();
    // The parent must not delete the tooltip, because this class does so itself, here on a rebuild
    // and in the destructor. The flag is cleared before the tooltip is added to the view.
    static_cast<C::Node*>(mpTooltip)->setFlag(C::kNodeOwnedByParent, false);
    if (Kiv::UI::UIMLDocumentManager::get()) {
        mpDescriptionsView = std::make_unique<RunDetailsPanelView>(kDescriptionsLayoutPath);
        mpStatsView = std::make_unique<RunDetailsPanelView>(kStatsLayoutPath);
    }
    mbStatsShown = false;
    mTooltips.setTooltip(mpTooltip, false, false);
    mpMainPanel = member("MainPanelLayout");
    // Both nodes are searched in the descriptions panel's own document; the screen's member()
    // looks only in the screen's view.
    mpDescriptionBackground = mpDescriptionsView && mpDescriptionsView->getView()
                                  ? mpDescriptionsView->getView()->existingMember(hashFnv1a("DescriptionBackground"))
                                  : nullptr;
    mpDescription = mpDescriptionsView && mpDescriptionsView->getView()
                        ? mpDescriptionsView->getView()->existingMember(hashFnv1a("Description"))
                        : nullptr;
    mpConsoleBar = document() ? ConsoleBarElement::findIn(*this, hashFnv1a("ConsoleBar")) : nullptr;
    if (mpConsoleBar) {
        ConsoleBarElement::setButtonText(mpConsoleBar, localized("UI_SELECT"));
        // One setting decides both whether the console bar offers its top button and whether that
        // button gets a text. The select and back buttons are shown on every screen kind.
        ConsoleBarElement::setTopButtonVisible(mpConsoleBar, mScreen.mbConsoleStatsButton);
        if (mScreen.mbConsoleStatsButton)
            ConsoleBarElement::setTopButtonText(mpConsoleBar, localized("UI_VIEW_STATS"));
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setOkVisible(mpConsoleBar, true);
        ConsoleBarElement::setBackVisible(mpConsoleBar, true);
    }
    findWidgets();
    activate(this);
    const uint32_t descriptionsBox = hashFnv1a("DescriptionsBox");
    const uint32_t statsBox = hashFnv1a("StatsLayoutBox");
    // Hangs a panel's view into a named box of the screen. The view stays owned by its panel, so
    // the ownership flag is cleared before the box takes it. A box name the layout does not have
    // leaves the panel unattached.
    auto attach = [this](uint32_t boxName, RunDetailsPanelView* panel) {
        C::LayoutNode* view = panel ? panel->getView() : nullptr;
        if (!view)
            return;
        view->setFlag(C::kNodeOwnedByParent, false);
        if (C::Layout* box = document() ? findNamedEntry(&boxName) : nullptr)
            box->addItem(C::LayoutNodeItem::create(view, 0, 0));
    };
    attach(descriptionsBox, mpDescriptionsView.get());
    attach(statsBox, mpStatsView.get());
    if (mpStatsView && mpStatsView->getView())
        mpStatsView->playAction(mpStatsView->getView(), &kStatsInitial, false);
    // The tooltip over everything, the panels included; the description
    // panel starts closed.
    if (C::LayoutNode* view = getView(); view && mpTooltip)
        view->addChild(mpTooltip, true);
    putOnDescriptions("DescriptionState", false);
    putOnDescriptions("TooltipState", false);
    putOnDescriptions("TooltipTextButton", localized("UI_MORE"));
    if (mpDescriptionBackground) {
        // Earlier listeners of this object are removed before the new one is added, so each event
        // id reaches the handler once.
        for (uint32_t id : kPressEvents) {
            mpDescriptionBackground->removeListeners(id, this);
            mpDescriptionBackground->addListener(id, C::EventHandler::member<&RunDetailsVC::onBackgroundPressed>(this));
        }
        for (uint32_t id : kReleaseEvents) {
            mpDescriptionBackground->removeListeners(id, this);
            mpDescriptionBackground->addListener(id, C::EventHandler::member<&RunDetailsVC::onBackgroundReleased>(this));
        }
    }
}

// Called once, from the constructor; a reload does not repeat it. The ids are recorded because the
// destructor removes the listeners one id at a time.
void RunDetailsVC::bindHandlers()
{
    C::LayoutNode* view = getView();
    if (!view)
        return;
    for (const NamedHandler& handler : kHandlers) {
        const uint32_t id = C::eventIdFromName(handler.mpName);
        view->addListener(id, C::EventHandler::member<&RunDetailsVC::onHandler>(this), handler.mHandler);
        mBoundHandlers.push_back(id);
    }
    view->addListener(Kiv::UI::EVENT_REQUEST_SHOW_TOOLTIP,
                      C::EventHandler::member<&RunDetailsVC::onTooltipRequested>(this));
}

// The rebuild sets the statistics back to hidden and creates an empty descriptions panel, so the
// button states and the gamepad flags are derived again. The refresh request comes last, because
// the listener can only fill widgets that have been found by then.
void RunDetailsVC::onAfterReload()
{
    buildChildren();
    showStatsButtons();
    updateGamepadFlags();
    request(Request::Refresh);
}

// The base class handles the change first, so whatever it alters in the screen's state is what
// gets copied to the descriptions panel.
void RunDetailsVC::onDeviceKindChanged(uint16_t kind)
{
    ActionBindingList::onDeviceKindChanged(kind);
    updateGamepadFlags();
}

// The descriptions panel does not share the screen's state, so the two flags are copied over by
// hand. The starting values describe a screen without a gamepad and are passed on if a state is
// not written.
void RunDetailsVC::updateGamepadFlags()
{
    bool visible = false;
    bool hidden = true;
    getState("Gamepad_Visible", visible);
    getState("Gamepad_Hidden", hidden);
    putOnDescriptions("Gamepad_Visible", visible);
    putOnDescriptions("Gamepad_Hidden", hidden);
}

// Both buttons are worked out from the same flag and the document manager's mode. Call this after
// each change of mbStatsShown, or the buttons keep offering the previous step.
void RunDetailsVC::showStatsButtons()
{
    const uint32_t mode = uint32_t(Kiv::UI::UIMLDocumentManager::mode());
    put("ShowViewStatsButton", RunDetailsView::showViewStatsButton(mbStatsShown, mode));
    put("ShowHideStatsButton", RunDetailsView::showHideStatsButton(mbStatsShown, mode));
}

// Without a listener the answer is false, which stops paging, player changes and the statistics
// toggle.
bool RunDetailsVC::acceptsInput() const { return mpListener && mpListener->acceptsInput(); }

// The one way out to the listener; without one a request is dropped. Whether input is accepted is
// not tested here, so callers that care, such as onHandler, test it beforehand.
void RunDetailsVC::request(Request request)
{
    if (!mpListener)
        return;
    switch (request) {
    case Request::Refresh: mpListener->refresh(); break;
    case Request::Close: mpListener->close(); break;
    case Request::PreviousPowersPage: mpListener->previousPowersPage(); break;
    case Request::NextPowersPage: mpListener->nextPowersPage(); break;
    case Request::PreviousModifiersPage: mpListener->previousModifiersPage(); break;
    case Request::NextModifiersPage: mpListener->nextModifiersPage(); break;
    case Request::PreviousPlayer: mpListener->previousPlayer(); break;
    case Request::NextPlayer: mpListener->nextPlayer(); break;
    case Request::StatsOpened: mpListener->onStatsOpened(); break;
    case Request::StatsClosed: mpListener->onStatsClosed(); break;
    case Request::CurrencyInfo: mpListener->openCurrencyInfo(); break;
    case Request::Back: mpListener->back(); break;
    }
}

void RunDetailsVC::setActive(bool on)
{
    if (C::LayoutNode* view = getView())
        setActiveFlag(*view, on);
}

bool RunDetailsVC::isActive() const { return getView() && getView()->isActive(); }

RewardsDetailWidget* RunDetailsVC::details() const { return detailsOf(mpDescriptionsView.get()); }

void RunDetailsVC::onHandler(C::Event& event, uint64_t handler)
{
    // Handled in two stages. The events in this first switch work even while the listener accepts
    // no input, so the screen can still be closed; the ones in the second switch, which change
    // what is shown, wait behind the acceptsInput test.
    switch (Handler(handler)) {
    case kClose: request(Request::Close); return;
    case kInfoButton: request(Request::CurrencyInfo); return;
    case kBack: request(Request::Back); return;
    case kDescriptionPanel: onDescriptionPanelClicked(); return;
    case kInfo: onInfoClicked(); return;
    case kSidePanelHover:
    case kModifiersHover:
    case kPowersHover: {
        const C::Event& data = unwrap(event);
        if (!data.isType(C::HoverEvent::sClassId))
            return;
        // The highlight needs both a hover and a connected gamepad. Hovering with a mouse alone
        // therefore writes false, and so does leaving the area, which clears an earlier highlight.
        const bool on = static_cast<const C::HoverEvent&>(data).mHovering != 0 && gamepadConnected();
        put(handler == kSidePanelHover ? "SidePanelActive" : handler == kModifiersHover ? "ModifiersActive"
                                                                                        : "PowersActive",
            on);
        return;
    }
    default: break;
    }
    if (!acceptsInput())
        return;
    switch (Handler(handler)) {
    case kPowersLeft: pageWidgets(mPowerWidgets.data(), kPowerWidgetCount, Request::PreviousPowersPage); break;
    case kPowersRight: pageWidgets(mPowerWidgets.data(), kPowerWidgetCount, Request::NextPowersPage); break;
    case kModifiersLeft:
        pageWidgets(mModifierWidgets.data(), kModifierWidgetCount, Request::PreviousModifiersPage);
        break;
    case kModifiersRight: pageWidgets(mModifierWidgets.data(), kModifierWidgetCount, Request::NextModifiersPage); break;
    case kSidePanelLeft:
    case kSidePanelRight: {
        // A button the layout lacks does not hold the step back.
        const char* name = handler == kSidePanelLeft ? "SidePanelLeftButton" : "SidePanelRightButton";
        const C::LayoutNode* button = member(name);
        // An inactive button or a main panel whose fade still runs ends the step here, so quick
        // presses move at most one player per fade.
        if ((button && !button->isActive()) || (mpMainPanel && mpMainPanel->hasActions()))
            return;
        request(handler == kSidePanelLeft ? Request::PreviousPlayer : Request::NextPlayer);
        if (mpMainPanel)
            playAction(mpMainPanel, &kFadeIn, true);
        break;
    }
    case kViewStats: toggleStats(); break;
    default: break;
    }
}

// One running action on any widget of the group blocks both directions. The request goes out
// before the fades start, so what the listener puts into the widgets during that call is what
// fades in.
void RunDetailsVC::pageWidgets(const RunDetailsWidget* const* widgets, uint32_t count, Request page)
{
    // A press while the last page's fade still runs is ignored.
    if (anyRunning(widgets, count))
        return;
    request(page);
    for (uint32_t i = 0; i < count; ++i)
        if (widgets[i] && widgets[i]->getView())
            playAction(widgets[i]->getView(), &kFadeIn, true);
}

// The flag flips first because the request, the buttons and the choice of fade all read its new
// value. With the statistics hidden, a press sends StatsOpened and plays the fade in; the next one
// sends StatsClosed and plays the fade out.
void RunDetailsVC::toggleStats()
{
    mbStatsShown = !mbStatsShown;
    request(mbStatsShown ? Request::StatsOpened : Request::StatsClosed);
    showStatsButtons();
    if (mpStatsView && mpStatsView->getView())
        mpStatsView->playAction(mpStatsView->getView(), mbStatsShown ? &kFadeIn : &kFadeOut, true);
}

// The request may come wrapped in a layout event, so it is unwrapped before its type is checked.
// Showing shares mbTooltipHidePending with hideTooltip and the destructor, which is how they know
// of a scheduled hide.
void RunDetailsVC::onTooltipRequested(C::Event& event, uint64_t)
{
    const C::Event& data = unwrap(event);
    if (!data.isType(Kiv::UI::TooltipRequestEvent::kClassId))
        return;
    const auto& request = static_cast<const Kiv::UI::TooltipRequestEvent&>(data);
    TimedTooltip::show(mTooltips, request, C::Callable::fromFunction(&hideTooltipOf, this), mbTooltipHidePending,
                       kTooltipSeconds);
}

// Also the target of the scheduled hide. The pending one is cancelled first, so that an early hide
// leaves no timer behind that would close a later tooltip.
void RunDetailsVC::hideTooltip()
{
    TimedTooltip::cancelHide(C::Callable::fromFunction(&hideTooltipOf, this), mbTooltipHidePending);
    if (mpTooltip)
        mTooltips.hideTooltip(0);
}

void RunDetailsVC::hideDetails()
{
    if (RewardsDetailWidget* details = detailsOf(mpDescriptionsView.get()))
        details->hide();
}

// The description state decides what a press means: ignored changes nothing, closed shuts the
// panel, anything else opens it for this widget. In the last two cases the details are hidden and
// the button goes back to its first text, so a newly chosen widget does not start with another's
// details.
void RunDetailsVC::selectWidget(RunDetailsWidget& widget)
{
    const RunDetailsDescriptionState::Selection selection = mDescription.select(acceptsInput(), &widget);
    if (selection == RunDetailsDescriptionState::Selection::Ignored)
        return;
    hideDetails();
    putOnDescriptions("TooltipTextButton", localized("UI_MORE"));
    if (selection == RunDetailsDescriptionState::Selection::Closed) {
        putOnDescriptions("DescriptionState", false);
        return;
    }
    // Kept for onInfoClicked, which takes the reward to show from this widget.
    mpSelectedWidget = &widget;
    putOnDescriptions("DescriptionState", true);
    // While a description is open the background takes presses, so a press beside the panel can
    // close it; the background and panel handlers switch this off when they close it.
    if (mpDescriptionBackground)
        mpDescriptionBackground->setFlag(C::kNodeHittable, true);
    putOnDescriptions("DescriptionName", widget.mText);
    // The markup is applied to a copy, because it changes the text in place. The widget keeps its
    // raw text, so choosing it again starts from the same input.
    Kiv::Base::WString text = widget.mDescription;
    ColourMarkup::apply(text);
    putOnDescriptions("DescriptionText", text);
    const Kiv::Base::WString category = widget.categoryText();
    putOnDescriptions("DescriptionCategory", category);
    putOnDescriptions("ShowDescriptioncategory", !category.isEmpty());
    if (mpDescription && widget.getView()) {
        // The panel's height on screen follows the chosen widget: its position, its scaled height
        // and whether it is a modifier go into the new y.
        const C::LayoutNode* item = widget.getView();
        const float height = item->getScaledSize().y;
        const float y = RunDetailsView::descriptionY(item->mPosition.y, height, widget.mIsModifier != 0);
        // The panel keeps the place it is moved to: its layout no longer
        // places it.
        if (const Kiv::UI::NamedItem* placed = mpDescriptionsView->findNamedItem(hashFnv1a("Description")))
            if (placed->mpItem)
                placed->mpItem->setItemFlag(C::kItemEnabled, false);
        // A move still running from the previous choice would compete with the new one, so it is
        // stopped first. Only y changes; x stays where it is.
        mpDescription->stopAllActions();
        mpDescription->runAction(C::MoveToAction::create(nullptr, mpDescription->mPosition.x, y, 0.0f));
    }
    // Only a power carries a reward (a modifier keeps the one of a power
    // its widget showed before).
    const bool hasDetails = !widget.mIsModifier && widget.mReward.isValid() &&
                            widget.mReward.record().readList(RewardLayout::kTooltips);
    // A power with an invalid reward, or one whose record has no tooltip list, also gives false,
    // so the state is written on each opening and does not keep the last widget's value.
    putOnDescriptions("TooltipState", hasDetails);
}

// The steps below use the details widget and the selected widget without a null test. They rely on
// toggleDetails answering Unchanged when told there is no details widget, and on a widget having
// been selected before details are shown.
void RunDetailsVC::onInfoClicked()
{
    RewardsDetailWidget* details = detailsOf(mpDescriptionsView.get());
    const RunDetailsDescriptionState::Details step = mDescription.toggleDetails(details != nullptr);
    if (step == RunDetailsDescriptionState::Details::Unchanged)
        return;
    if (step == RunDetailsDescriptionState::Details::Hide) {
        details->hide();
    } else {
        // A record with every default but the selected widget's reward.
        StoreItemData item;
        item.mpReward = mpSelectedWidget->mReward.data();
        details->showItem(mpSelectedWidget, item);
    }
    // The text key is asked for after the toggle, so it matches the state just entered.
    putOnDescriptions("TooltipTextButton", localized(mDescription.detailsButtonKey()));
}

// The node flag, the panel's shown state and mDescription are changed together, because the next
// press is judged by mDescription alone.
void RunDetailsVC::onDescriptionPanelClicked()
{
    if (mpDescriptionBackground)
        mpDescriptionBackground->setFlag(C::kNodeHittable, false);
    putOnDescriptions("DescriptionState", false);
    mDescription.closeFromPanel();
}

// The press is only noted; nothing closes until the release. On screens limited to pointers an
// event of another kind is not noted, on the others every event counts.
void RunDetailsVC::onBackgroundPressed(C::Event& event, uint64_t)
{
    if (!mScreen.mbBackgroundPointerOnly || isPointerEvent(event))
        mDescription.pressBackground();
}

void RunDetailsVC::onBackgroundReleased(C::Event& event, uint64_t)
{
    if (mScreen.mbBackgroundPointerOnly && !isPointerEvent(event))
        return;
    // True means the state wants the panel closed. The details are hidden after any accepted
    // release, whether or not the panel closes.
    if (mDescription.releaseBackground()) {
        if (mpDescriptionBackground)
            mpDescriptionBackground->setFlag(C::kNodeHittable, false);
        putOnDescriptions("DescriptionState", false);
    }
    hideDetails();
}

// Null while no document is loaded, when the view is not a controller view, or when the layout has
// no such name. The name is hashed, so its spelling and case must match the layout exactly.
C::LayoutNode* RunDetailsVC::member(const char* name) const
{
    auto* root = document() ? dynamic_cast<Kiv::UI::ControllerView*>(getView()) : nullptr;
    return root ? root->existingMember(hashFnv1a(name)) : nullptr;
}

void RunDetailsVC::setSidePanelButtonActive(const char* name, bool on)
{
    if (C::LayoutNode* button = member(name))
        setActiveFlag(*button, on);
}

// A button the layout lacks counts as inactive here, whereas onHandler lets the step through in
// that case.
bool RunDetailsVC::isSidePanelButtonActive(const char* name) const
{
    const C::LayoutNode* button = member(name);
    return button && button->isActive();
}

void RunDetailsVC::showPlayerPlatformFamily(int32_t family) { put("PlayerPlatformFamily", family); }

// All hero flags are cleared before one is set, so at most one hero shows. For hero 2 on the
// default screen, ShowCharacter_2 becomes true, CharacterModel_2 plays the character action and
// Portrait_2 the portrait action. A hero without a name key leaves every flag false and the old
// name in place.
void RunDetailsVC::showCharacter(uint32_t hero)
{
    char name[32];
    for (uint32_t i = 0; i < RunDetailsView::kHeroCount; ++i) {
        std::snprintf(name, sizeof name, "ShowCharacter_%u", i);
        put(name, false);
    }
    const char* key = RunDetailsView::heroNameKey(hero);
    if (!key)
        return;
    put("CharacterName", Kiv::Base::getLocalizedText(hashFnv1a(key)));
    std::snprintf(name, sizeof name, "ShowCharacter_%u", hero);
    put(name, true);
    std::snprintf(name, sizeof name, mScreen.mpHeroElementFormat, hero);
    if (C::LayoutNode* model = member(name))
        playAction(model, &mScreen.mHeroAction, true);
    std::snprintf(name, sizeof name, "Portrait_%u", hero);
    if (C::LayoutNode* portrait = member(name))
        playAction(portrait, &mScreen.mPortraitAction, false);
}

// The value's own type chooses the type information sent along, so pass exactly the type the
// layout expects, a bool for a flag or a wide string for a text. Without a loaded panel the value
// is dropped and not kept for later.
template <class T>
void RunDetailsVC::putOnDescriptions(const char* name, const T& value)
{
    if (mpDescriptionsView && mpDescriptionsView->document())
        mpDescriptionsView->setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

void RunDetailsVC::showCurrencies(const std::array<int32_t, 20>& counts)
{
    // Each table row names a layout value and an index into the counts, so an index must stay
    // below 20.
    for (const RunDetailsView::CurrencyValue& value : RunDetailsView::kCurrencyValues)
        panelValue(mpStatsView.get(), value.name, &counts[value.currency], Kiv::RTTI::typeOf<int32_t>());
}

void RunDetailsVC::showTimeInGame(const std::string& text)
{
    const Kiv::Base::String shown(text.c_str());
    panelValue(mpStatsView.get(), "TimeInGameValue", &shown, Kiv::RTTI::typeOf<Kiv::Base::String>());
}

RunDetailsWidget* RunDetailsVC::widgetNamed(const char* name) const
{
    auto* root = document() ? dynamic_cast<Kiv::UI::ControllerView*>(getView()) : nullptr;
    if (!root)
        return nullptr;
    // Two casts are needed: the named member must be a controller view, and its controller must be
    // a run details widget. If either fails the result is null, which is why users of the cached
    // widgets test each one.
    auto* element = dynamic_cast<Kiv::UI::ControllerView*>(root->existingMember(Kiv::Base::hashFnv1a(name)));
    return element ? dynamic_cast<RunDetailsWidget*>(element->controller()) : nullptr;
}

// Every entry is overwritten, with null where the layout has no such widget, so no pointer from
// before a reload stays behind. Names count from 0: ModifierWidget_0, PowerWidget_0,
// PowerSlotWidget_0.
void RunDetailsVC::findWidgets()
{
    char name[32];
    for (uint32_t i = 0; i < kModifierWidgetCount; ++i) {
        std::snprintf(name, sizeof name, "ModifierWidget_%u", i);
        mModifierWidgets[i] = widgetNamed(name);
    }
    for (uint32_t i = 0; i < kPowerWidgetCount; ++i) {
        std::snprintf(name, sizeof name, "PowerWidget_%u", i);
        mPowerWidgets[i] = widgetNamed(name);
    }
    for (uint32_t i = 0; i < kPowerSlotWidgetCount; ++i) {
        std::snprintf(name, sizeof name, "PowerSlotWidget_%u", i);
        mPowerSlotWidgets[i] = widgetNamed(name);
    }
    mpArtifactWidget = widgetNamed("ArtifactWidget");
    // Gives the widget this view and selectOf, so that a selection comes back to selectWidget.
    auto select = [this](RunDetailsWidget* widget) {
        if (!widget)
            return;
        widget->mpSelectionTarget = this;
        widget->mpSelectionCallback = &selectOf;
    };
    for (RunDetailsWidget* widget : mModifierWidgets)
        select(widget);
    for (RunDetailsWidget* widget : mPowerWidgets)
        select(widget);
    for (RunDetailsWidget* widget : mPowerSlotWidgets)
        select(widget);
    select(mpArtifactWidget);
}

template <class T>
void RunDetailsVC::put(const char* name, const T& value)
{
    if (document())
        setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

void RunDetailsVC::showAlias(uint32_t hero)
{
    if (const char* key = RunDetailsView::heroNameKey(hero))
        put("Alias", Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)));
}

// Takes the maximum before the current health. A plaque bar gets both numbers as they are, a
// progress bar gets a share: 150 of 200 gives 0.75, 250 of 200 gives 1, and a maximum of 0 gives 0
// without dividing. If the layout has neither bar, the visibility and the text stay as they were.
void RunDetailsVC::showHealth(uint32_t maxHealth, uint32_t health, bool localPlayer)
{
    if (!RunDetailsView::healthBarVisible(localPlayer, mbHideHealthBar)) {
        put("HealthBarVisible", false);
        return;
    }
    auto* root = document() ? dynamic_cast<Kiv::UI::ControllerView*>(getView()) : nullptr;
    C::Node* member = root ? root->existingMember(Kiv::Base::hashFnv1a("HealthBar")) : nullptr;
    auto* plaque = dynamic_cast<Kiv::UI::PlaqueBar*>(member);
    // Looked for only when the member is not a plaque bar, so at most one of the two pointers is
    // set.
    auto* progress = plaque || !root ? nullptr : dynamic_cast<Kiv::UI::ProgressBar*>(triggerNamed(getView(), "HealthBar"));
    if (!plaque && !progress)
        return;
    put("HealthBarVisible", true);
    if (plaque) {
        plaque->setMaximum(0, float(maxHealth));
        plaque->setValue(0, float(health), false);
    } else {
        // The bar's share: the health over the maximum, full at or above it.
        progress->setProgress(false, maxHealth ? float(std::min(health, maxHealth)) / float(maxHealth) : 0.0f);
    }
    put("Health", Kiv::Base::String(RunDetailsView::healthText(health, maxHealth).c_str()));
}

// Empties the modifier, power and slot widgets. The artifact widget is not touched here;
// showArtifact empties it before each use.
void RunDetailsVC::resetWidgets()
{
    for (RunDetailsWidget* widget : mModifierWidgets)
        if (widget)
            widget->setEmpty();
    for (RunDetailsWidget* widget : mPowerWidgets)
        if (widget)
            widget->setEmpty();
    for (RunDetailsWidget* widget : mPowerSlotWidgets)
        if (widget)
            widget->setEmpty();
}

void RunDetailsVC::showModifiersPage(const std::vector<RunDetailsModifierEntry>& page)
{
    // Walks the widgets and not the page: a page of 4 entries fills widgets 0 to 3 and empties the
    // rest, and entries beyond the last widget are not shown.
    for (uint32_t i = 0; i < kModifierWidgetCount; ++i)
        if (RunDetailsWidget* widget = mModifierWidgets[i]) {
            if (i < page.size())
                widget->setModifier(page[i]);
            else
                widget->setEmpty();
        }
}

void RunDetailsVC::showPowersPage(const std::vector<RunDetailsPowerEntry>& page)
{
    // The first and last symbols are read only when the page has entries, as front and back are
    // not allowed on an empty vector.
    traceLine("run details powers page of %zu: %s .. %s", page.size(),
              page.empty() ? "-" : page.front().mSymbol.c_str(), page.empty() ? "-" : page.back().mSymbol.c_str());
    for (uint32_t i = 0; i < kPowerWidgetCount; ++i)
        if (RunDetailsWidget* widget = mPowerWidgets[i]) {
            if (i < page.size())
                widget->setPower(page[i]);
            else
                widget->setEmpty();
        }
}

void RunDetailsVC::showPowerSlots(const std::map<uint32_t, RunDetailsPowerEntry>& slots)
{
    // All slots are emptied first, since the map holds only the filled ones. With keys 0 and 2,
    // slot 1 stays empty and does not keep the previous player's power; keys at or above the
    // widget count are passed over.
    for (RunDetailsWidget* widget : mPowerSlotWidgets)
        if (widget)
            widget->setEmpty();
    for (uint32_t slot = 0; slot < kPowerSlotWidgetCount; ++slot) {
        const auto found = slots.find(slot);
        if (found != slots.end() && mPowerSlotWidgets[slot])
            mPowerSlotWidgets[slot]->setPower(found->second);
    }
}

void RunDetailsVC::showArtifact(const RunDetailsModifierEntry& artifact)
{
    if (!mpArtifactWidget)
        return;
    mpArtifactWidget->setEmpty();
    // A record counts as no artifact only when all five texts are empty, as in one that was never
    // filled. A single filled text is enough to show it.
    const bool nothing = artifact.mName.isEmpty() && artifact.mAtlas.empty() && artifact.mIcon.empty() &&
                         artifact.mDescription.isEmpty() && artifact.mSymbol.empty();
    if (!nothing)
        mpArtifactWidget->setModifier(artifact);
}

} // namespace Kiv::Solvane
