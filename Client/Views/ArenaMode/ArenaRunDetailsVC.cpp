#include "Client/Views/ArenaMode/ArenaRunDetailsVC.h"

#include "Client/Modules/ColourMarkup.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/RunDetails/RunDetailsViewRules.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Client/Views/RunDetails/TimedTooltip.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Client/Views/Store/StoreItemData.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Events/TooltipRequestEvent.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kMainPanel = hashFnv1a("MainPanelLayout");
constexpr uint32_t kConsoleBar = hashFnv1a("ConsoleBar");
constexpr uint32_t kDescription = hashFnv1a("Description");
constexpr uint32_t kDescriptionBackground = hashFnv1a("DescriptionBackground");
constexpr uint32_t kDetails = hashFnv1a("Details");
constexpr uint32_t kFadeIn = hashFnv1a("FadeIn");
constexpr uint32_t kFadeOut = hashFnv1a("FadeOut");
constexpr uint32_t kForceHide = hashFnv1a("ForceHide");
constexpr uint32_t kFadeInInk = hashFnv1a("FadeInInk");
constexpr uint32_t kSlideInChar = hashFnv1a("SlideInChar");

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

const uint32_t kPressEvents[] = {C::eventIdFromName("UI::EVENT_MOUSE_LEFT_DOWN"),
                                 C::eventIdFromName("UI::EVENT_TOUCH_DOWN")};
const uint32_t kReleaseEvents[] = {C::eventIdFromName("UI::EVENT_MOUSE_LEFT_RELEASED"),
                                   C::eventIdFromName("UI::EVENT_TOUCH_RELEASED")};

const Kiv::Base::WString& localized(const char* id) { return Kiv::Base::getLocalizedText(hashFnv1a(id)); }

void hideTooltipOf(void* view, void*) { static_cast<ArenaRunDetailsVC*>(view)->hideTooltip(); }

void onWidgetSelected(void* view, RunDetailsWidget* widget)
{
    if (widget)
        static_cast<ArenaRunDetailsVC*>(view)->onItemSelected(*widget);
}

// The event a layout's dispatch carries, or the event itself.
const C::Event& unwrap(const C::Event& event)
{
    if (event.isType(Kiv::UI::MarkupEvent::kClassId) && event.getData())
        return *static_cast<const C::Event*>(event.getData());
    return event;
}

bool gamepadConnected() { return Kiv::Input::hasGamepads() && Kiv::Input::isGamepadConnected(Kiv::Input::kAnyPad); }

// Whether the reward lists tips for the details box.
bool hasTips(const RewardDefinitionView& reward)
{
    return reward.isValid() && reward.record().listCount(RewardLayout::kTooltips) > 0;
}

void setActiveFlag(C::Node& node, bool on)
{
    node.setFlag(C::kNodeActive, on);
    if (C::FocusEngine* engine = node.getFocusEngine())
        C::registerFocusEngine(engine, on);
}

} // namespace

ArenaRunDetailsVC::ArenaRunDetailsVC() : RunDetailsVC(kLayoutPath)
{
    setUp();
    bindHandlers();
    const bool showFamily = false; // this device's family is never below 2
    putOn(this, "ShowPlatformFamilyIcon", showFamily);
    pushStatsButtons();
    if (!gamepadConnected())
        putOn(this, "SidePanelActive", false);
    setActive(false);
    refreshGamepadFlags();
}

ArenaRunDetailsVC::~ArenaRunDetailsVC()
{
    TimedTooltip::cancelHide(C::Callable::fromFunction(&hideTooltipOf, this), mbTooltipHidePending);
    mTooltips.clearTooltip();
    if (mpTooltip) {
        if (mpTooltip->mpParent)
            mpTooltip->removeFromParent(false);
        delete mpTooltip;
        mpTooltip = nullptr;
    }
    unbindHandlers();
    if (C::LayoutNode* view = getView())
        view->stopAllActions();
}

template <class T>
void ArenaRunDetailsVC::putOn(Kiv::UI::ViewController* document, const char* name, const T& value)
{
    if (document && document->document())
        document->setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

void ArenaRunDetailsVC::setUp()
{
    if (!mpTooltip)
        mpTooltip = new Kiv::UI::Tooltip();
    if (getView() && !mpTooltip->mpParent)
        getView()->addChild(mpTooltip, true);
    mTooltips.setTooltip(mpTooltip, false, false);
    mbStatsShown = false;
    mPanel = RunDetailsDescriptionState();
    mpMainPanel = findNamedNode(kMainPanel);
    RunDetailsPanelView* descriptions = descriptionsView();
    mpDescription = descriptions ? descriptions->findNamedNode(kDescription) : nullptr;
    mpDescriptionBackground = descriptions ? descriptions->findNamedNode(kDescriptionBackground) : nullptr;
    mpConsoleBar = ConsoleBarElement::findIn(*this, kConsoleBar);
    if (mpConsoleBar) {
        ConsoleBarElement::setButtonText(mpConsoleBar, localized("UI_SELECT"));
        ConsoleBarElement::setTopButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setOkVisible(mpConsoleBar, true);
        ConsoleBarElement::setBackVisible(mpConsoleBar, true);
    }
    auto receive = [this](RunDetailsWidget* widget) {
        if (!widget)
            return;
        widget->mpSelectionTarget = this;
        widget->mpSelectionCallback = &onWidgetSelected;
    };
    for (uint32_t i = 0; i < kModifierWidgetCount; ++i)
        receive(modifierWidget(i));
    for (uint32_t i = 0; i < kPowerWidgetCount; ++i)
        receive(powerWidget(i));
    for (uint32_t i = 0; i < kPowerSlotWidgetCount; ++i)
        receive(powerSlotWidget(i));
    receive(artifactWidget());
    activate(this);
    if (mpDescriptionBackground) {
        for (uint32_t id : kPressEvents) {
            mpDescriptionBackground->removeListeners(id, this);
            mpDescriptionBackground->addListener(id,
                                                 C::EventHandler::member<&ArenaRunDetailsVC::onBackgroundPressed>(this));
        }
        for (uint32_t id : kReleaseEvents) {
            mpDescriptionBackground->removeListeners(id, this);
            mpDescriptionBackground->addListener(
                id, C::EventHandler::member<&ArenaRunDetailsVC::onBackgroundReleased>(this));
        }
    }
    if (C::LayoutNode* view = getView()) {
        view->removeListeners(Kiv::UI::EVENT_REQUEST_SHOW_TOOLTIP, this);
        view->addListener(Kiv::UI::EVENT_REQUEST_SHOW_TOOLTIP,
                          C::EventHandler::member<&ArenaRunDetailsVC::onTooltipRequested>(this));
    }
    if (RunDetailsPanelView* stats = statsView(); stats && stats->getView())
        stats->playAction(stats->getView(), &kForceHide, false);
}

void ArenaRunDetailsVC::bindHandlers()
{
    C::LayoutNode* view = getView();
    if (!view)
        return;
    for (const NamedHandler& handler : kHandlers) {
        const uint32_t id = C::eventIdFromName(handler.mpName);
        view->addListener(id, C::EventHandler::member<&ArenaRunDetailsVC::onHandler>(this), handler.mHandler);
        mBoundHandlers.push_back(id);
    }
}

void ArenaRunDetailsVC::unbindHandlers()
{
    if (C::LayoutNode* view = getView()) {
        view->removeListeners(Kiv::UI::EVENT_REQUEST_SHOW_TOOLTIP, this);
        for (uint32_t id : mBoundHandlers)
            view->removeListeners(id, this);
    }
    mBoundHandlers.clear();
}

void ArenaRunDetailsVC::onBeforeReload()
{
    TimedTooltip::cancelHide(C::Callable::fromFunction(&hideTooltipOf, this), mbTooltipHidePending);
    mTooltips.clearTooltip();
    if (mpTooltip && mpTooltip->mpParent)
        mpTooltip->removeFromParent(false);
    if (C::LayoutNode* view = getView())
        view->stopAllActions();
    RunDetailsVC::onBeforeReload();
}

void ArenaRunDetailsVC::onAfterReload()
{
    RunDetailsVC::onAfterReload();
    setUp();
    pushStatsButtons();
    refreshGamepadFlags();
    if (mpListener)
        mpListener->refreshView();
}

void ArenaRunDetailsVC::onDeviceKindChanged(uint16_t kind)
{
    ActionBindingList::onDeviceKindChanged(kind);
    refreshGamepadFlags();
}

void ArenaRunDetailsVC::refreshGamepadFlags()
{
    bool visible = false;
    bool hidden = true;
    getState("Gamepad_Visible", visible);
    getState("Gamepad_Hidden", hidden);
    putOn(descriptionsView(), "Gamepad_Visible", visible);
    putOn(descriptionsView(), "Gamepad_Hidden", hidden);
}

void ArenaRunDetailsVC::pushStatsButtons()
{
    const uint32_t mode = uint32_t(Kiv::UI::UIMLDocumentManager::mode());
    putOn(this, "ShowViewStatsButton", RunDetailsView::showViewStatsButton(mbStatsShown, mode));
    putOn(this, "ShowHideStatsButton", RunDetailsView::showHideStatsButton(mbStatsShown, mode));
}

void ArenaRunDetailsVC::setActive(bool on)
{
    if (C::LayoutNode* view = getView())
        setActiveFlag(*view, on);
}

bool ArenaRunDetailsVC::isActive() const { return getView() && getView()->isActive(); }

void ArenaRunDetailsVC::setSidePanelButtonActive(const char* name, bool on)
{
    if (C::LayoutNode* button = findNamedNode(hashFnv1a(name)))
        setActiveFlag(*button, on);
}

bool ArenaRunDetailsVC::canInteract() const { return mpListener && mpListener->canInteract(); }

void ArenaRunDetailsVC::onHandler(C::Event& event, uint64_t handler)
{
    switch (Handler(handler)) {
    case kClose:
        if (mpListener)
            mpListener->close();
        break;
    case kPowersLeft: pageClicked(true, false); break;
    case kPowersRight: pageClicked(true, true); break;
    case kModifiersLeft: pageClicked(false, false); break;
    case kModifiersRight: pageClicked(false, true); break;
    case kSidePanelLeft: sidePanelClicked(false); break;
    case kSidePanelRight: sidePanelClicked(true); break;
    case kViewStats: toggleStats(); break;
    case kInfoButton:
        if (mpListener)
            mpListener->openInfoPopup();
        break;
    case kBack:
        if (mpListener)
            mpListener->back();
        break;
    case kDescriptionPanel:
        if (mpDescriptionBackground)
            mpDescriptionBackground->setFlag(C::kNodeHittable, false);
        putOn(descriptionsView(), "DescriptionState", false);
        mPanel.closeFromPanel();
        break;
    case kSidePanelHover: hoverChanged(event, "SidePanelActive"); break;
    case kModifiersHover: hoverChanged(event, "ModifiersActive"); break;
    case kPowersHover: hoverChanged(event, "PowersActive"); break;
    case kInfo: toggleDetails(); break;
    }
}

void ArenaRunDetailsVC::pageClicked(bool powers, bool forwards)
{
    if (!canInteract())
        return;
    std::vector<RunDetailsWidget*> widgets;
    const uint32_t count = powers ? kPowerWidgetCount : kModifierWidgetCount;
    for (uint32_t i = 0; i < count; ++i)
        if (RunDetailsWidget* widget = powers ? powerWidget(i) : modifierWidget(i))
            widgets.push_back(widget);
    // A page still fading in takes no other turn.
    for (RunDetailsWidget* widget : widgets)
        if (widget->getView() && widget->getView()->hasActions())
            return;
    if (powers)
        forwards ? mpListener->nextPowerPage() : mpListener->previousPowerPage();
    else
        forwards ? mpListener->nextModifierPage() : mpListener->previousModifierPage();
    for (RunDetailsWidget* widget : widgets)
        if (widget->getView())
            playAction(widget->getView(), &kFadeIn, true);
}

void ArenaRunDetailsVC::sidePanelClicked(bool forwards)
{
    if (!canInteract())
        return;
    C::LayoutNode* button = findNamedNode(hashFnv1a(forwards ? "SidePanelRightButton" : "SidePanelLeftButton"));
    if (button && !button->hasFlag(C::kNodeActive))
        return;
    if (mpMainPanel && mpMainPanel->hasActions())
        return;
    forwards ? mpListener->nextPlayer() : mpListener->previousPlayer();
    if (mpMainPanel)
        playAction(mpMainPanel, &kFadeIn, true);
}

void ArenaRunDetailsVC::toggleStats()
{
    if (!canInteract())
        return;
    mbStatsShown = !mbStatsShown;
    if (mbStatsShown)
        mpListener->refreshStats();
    else
        mpListener->statsClosed();
    pushStatsButtons();
    if (RunDetailsPanelView* stats = statsView(); stats && stats->getView())
        stats->playAction(stats->getView(), mbStatsShown ? &kFadeIn : &kFadeOut, true);
}

void ArenaRunDetailsVC::hoverChanged(const C::Event& event, const char* property)
{
    const C::Event& hover = unwrap(event);
    if (!hover.isType(C::HoverEvent::sClassId))
        return;
    const bool entered = static_cast<const C::HoverEvent&>(hover).mHovering != 0;
    putOn(this, property, entered && gamepadConnected());
}

RewardsDetailWidget* ArenaRunDetailsVC::details() const
{
    RunDetailsPanelView* descriptions = descriptionsView();
    Kiv::UI::ControllerView* root = descriptions ? descriptions->getView() : nullptr;
    return root ? dynamic_cast<RewardsDetailWidget*>(root->existingMember(kDetails)) : nullptr;
}

void ArenaRunDetailsVC::onItemSelected(RunDetailsWidget& widget)
{
    const RunDetailsDescriptionState::Selection selection = mPanel.select(canInteract(), &widget);
    if (selection == RunDetailsDescriptionState::Selection::Ignored)
        return;
    RunDetailsPanelView* descriptions = descriptionsView();
    if (RewardsDetailWidget* box = details())
        box->hide();
    putOn(descriptions, "TooltipTextButton", localized(mPanel.detailsButtonKey()));
    if (selection == RunDetailsDescriptionState::Selection::Closed) {
        putOn(descriptions, "DescriptionState", false);
        return;
    }
    putOn(descriptions, "DescriptionState", true);
    if (mpDescriptionBackground)
        mpDescriptionBackground->setFlag(C::kNodeHittable, true);
    Kiv::Base::WString text = widget.mDescription;
    ColourMarkup::apply(text);
    const Kiv::Base::WString& category = widget.categoryText();
    putOn(descriptions, "DescriptionName", widget.mText);
    putOn(descriptions, "DescriptionText", text);
    putOn(descriptions, "DescriptionCategory", category);
    putOn(descriptions, "ShowDescriptioncategory", !category.isEmpty());
    if (mpDescription && widget.getView()) {
        const C::LayoutNode* item = widget.getView();
        const float y = RunDetailsView::descriptionY(item->mPosition.y, item->getSize().y, widget.mIsModifier != 0);
        mpDescription->runAction(C::MoveToAction::create(nullptr, mpDescription->mPosition.x, y, 0.0f));
    }
    putOn(descriptions, "TooltipState", widget.mIsModifier == 0 && hasTips(widget.mReward));
}

void ArenaRunDetailsVC::toggleDetails()
{
    RewardsDetailWidget* box = details();
    const auto* widget = static_cast<const RunDetailsWidget*>(mPanel.selectedWidget());
    const RunDetailsDescriptionState::Details change = mPanel.toggleDetails(box != nullptr);
    if (change == RunDetailsDescriptionState::Details::Unchanged)
        return;
    if (change == RunDetailsDescriptionState::Details::Hide) {
        box->hide();
    } else {
        StoreItemData item;
        item.mpReward = widget->mReward.data();
        box->showItem(const_cast<RunDetailsWidget*>(widget), item);
    }
    putOn(descriptionsView(), "TooltipTextButton", localized(mPanel.detailsButtonKey()));
}

void ArenaRunDetailsVC::onBackgroundPressed(C::Event&, uint64_t) { mPanel.pressBackground(); }

void ArenaRunDetailsVC::onBackgroundReleased(C::Event&, uint64_t)
{
    if (mPanel.releaseBackground()) {
        if (mpDescriptionBackground)
            mpDescriptionBackground->setFlag(C::kNodeHittable, false);
        putOn(descriptionsView(), "DescriptionState", false);
    }
    if (RewardsDetailWidget* box = details())
        box->hide();
}

void ArenaRunDetailsVC::onTooltipRequested(C::Event& event, uint64_t)
{
    if (!event.isType(Kiv::UI::TooltipRequestEvent::kClassId))
        return;
    const auto& request = static_cast<const Kiv::UI::TooltipRequestEvent&>(event);
    TimedTooltip::show(mTooltips, request, C::Callable::fromFunction(&hideTooltipOf, this), mbTooltipHidePending,
                       kTooltipSeconds);
}

void ArenaRunDetailsVC::hideTooltip()
{
    TimedTooltip::cancelHide(C::Callable::fromFunction(&hideTooltipOf, this), mbTooltipHidePending);
    if (mpTooltip)
        mTooltips.hideTooltip(0);
}

void ArenaRunDetailsVC::showHero(uint32_t hero)
{
    char name[32];
    for (uint32_t i = 0; i < RunDetailsView::kHeroCount; ++i) {
        std::snprintf(name, sizeof name, "ShowCharacter_%u", unsigned(i));
        putOn(this, name, false);
    }
    const char* key = RunDetailsView::heroNameKey(hero);
    if (!key)
        return;
    putOn(this, "CharacterName", localized(key));
    std::snprintf(name, sizeof name, "ShowCharacter_%u", unsigned(hero));
    putOn(this, name, true);
    std::snprintf(name, sizeof name, "Ink_%u", unsigned(hero));
    const uint32_t ink = hashFnv1a(name);
    std::snprintf(name, sizeof name, "Portrait_%u", unsigned(hero));
    const uint32_t portrait = hashFnv1a(name);
    if (C::LayoutNode* node = findNamedNode(ink))
        playAction(node, &kFadeInInk, true);
    if (C::LayoutNode* node = findNamedNode(portrait))
        playAction(node, &kSlideInChar, false);
}

void ArenaRunDetailsVC::showArenaLevel(int32_t level) { putOn(this, "Player_Arena_Level", level); }

void ArenaRunDetailsVC::showPlatformFamily(uint32_t family) { putOn(this, "PlayerPlatformFamily", family); }

} // namespace Kiv::Solvane
