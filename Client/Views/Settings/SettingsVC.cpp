/*
 * Connects the settings layout to a SettingsViewDelegate: events from the controls are unwrapped,
 * filtered and turned into delegate calls, and the setters write values back into the controls.
 * Construction loads the layout, finds its elements, adds the handlers and then subscribes to
 * popup and language changes, which the destructor undoes. While mbSetting is raised, the handlers
 * that change settings ignore what the controls send, so a value being shown is not taken for
 * input. A language change queues one reload, after which the elements are found again and the
 * delegate refreshes them. The list and its scroll bar follow each other, and one node is
 * remembered as highlighted.
 */
#include "Client/Views/Settings/SettingsVC.h"

#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Settings/SettingsVisibility.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/MarkupEvents.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kLanguageChanged = hashFnv1a("clientevent_onLanguageChanged");
// Compared in onCallToAction with the low 16 bits of the source's name hash.
const uint16_t kCloseTag = settingsControlId("0");

// The links and pages the settings open, by handler.
enum Link : uint64_t {
    // The enumerator travels as the listener's 64-bit value, from bindHandlers to the switch in
    // onLink.
    kNotifications,
    kDataRequest,
    kPrivacyPolicy,
    kLicences,
    kTermsOfUse,
    kCredits,
    kSupport,
    kTutorial,
    kResolution,
    kDisplay,
    kDevice,
    kKeyMap,
};
struct LinkHandler {
    const char* mpName;
    Link mLink;
};
// All rows lead to the same handler, onLink. A new page needs an enumerator, a row here and a case
// in that switch.
constexpr LinkHandler kLinks[] = {
    {"OnNotificationCenterClicked", kNotifications}, {"OnDataRequestClicked", kDataRequest},
    {"OnOpenPrivacyPolicyClicked", kPrivacyPolicy},  {"OnOpenSourceLicenseClicked", kLicences},
    {"OnOpenTermsOfUseClicked", kTermsOfUse},        {"OnOpenCreditsClicked", kCredits},
    {"OnOpenCustomerSupport", kSupport},             {"OnReplayTutorialClicked", kTutorial},
    {"OnSelectResolution", kResolution},             {"OnSelectDefaultDisplay", kDisplay},
    {"OnSelectGraphicsDevice", kDevice},             {"OnSelectKeyMap", kKeyMap},
};

// The event a layout's dispatch carries, or the event itself.
const C::Event& unwrap(const C::Event& event)
{
    // A markup event holds the original event as its data; one without data is returned itself.
    // The reference points into the event being handled, so it must not be kept after the handler
    // returns.
    if (event.isType(Kiv::UI::MarkupEvent::kClassId) && event.getData())
        return *static_cast<const C::Event*>(event.getData());
    return event;
}

// The box a selection came from, when it was the player's doing.
Kiv::UI::CheckBox* selectedBox(const C::Event& event)
{
    const C::Event& trigger = unwrap(event);
    if (!trigger.isType(Kiv::UI::EVENT_SELECT))
        return nullptr;
    const auto& selection = static_cast<const Kiv::UI::SelectItemEvent&>(trigger);
    // Toggles made by code are dropped here, so showing a stored value does not write it back as a
    // choice.
    if (!selection.isUserInitiated())
        return nullptr;
    // The sender named by the selection goes before the event's target. The result is null when
    // the source is no check box, and the handlers then do nothing.
    return dynamic_cast<Kiv::UI::CheckBox*>(selection.mpSender ? selection.mpSender : trigger.mpTarget);
}

// The bus hands back the subscriber pointer given at subscription, which is the view itself.
void onLanguageEvent(void* self) { static_cast<SettingsVC*>(self)->onLanguageChanged(); }

} // namespace

SettingsVC::SettingsVC(SettingsViewDelegate* delegate) : mpDelegate(delegate)
{
    // The layout has to come first: bindElements searches its document and bindHandlers listens on
    // its view.
    setLayout(kLayoutPath);
    bindElements();
    bindHandlers();
    if (document()) {
        const Kiv::Base::WString& text = Kiv::Base::getLocalizedText(kDeadZoneLabelText);
        setValue("DeadZoneLabelText", &text, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    }
    // Kept as a member because the destructor needs the same callable to remove both listeners.
    // Presenting and dismissing a popup lead to the same function.
    mPopupListener = C::Callable::fromFunction(&SettingsVC::onPopupStackChanged, this);
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get()) {
        popups->addPresentListener(mPopupListener);
        popups->addDismissListener(mPopupListener);
    }
    Kiv::Base::gClientEventBus.subscribe(this, kLanguageChanged, &onLanguageEvent, 0, kSubscriberName,
                                         "onLanguageChanged");
}

SettingsVC::~SettingsVC()
{
    // A reload queued by onLanguageChanged still holds this pointer and must not run once the view
    // is gone.
    C::cancelUpdatersFor(this);
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get()) {
        popups->removePresentListener(mPopupListener);
        popups->removeDismissListener(mPopupListener);
    }
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
}

// Runs at construction and again after each reload, since the pointers found before belong to the
// earlier layout. A missing element leaves a null pointer, which the setters and handlers accept.
void SettingsVC::bindElements()
{
    // The highlighted node may belong to the layout that was just replaced, so it is forgotten
    // before anything else.
    mpHighlighted = nullptr;
    mbHighlightShown = false;
    const auto find = [this](const char* name) -> C::LayoutNode* {
        return document() ? findNamedNode(hashFnv1a(name)) : nullptr;
    };
    for (uint32_t k = 0; k < SliderCount; ++k) {
        mSliders[k] = dynamic_cast<Kiv::UI::Slider*>(find(kSliders[k].mpElement));
        // Found by its layout name, then given the id of its kind. onHover later passes that id to
        // the delegate to tell the sliders apart.
        if (mSliders[k])
            mSliders[k]->setNameHash(sliderId(SliderKind(k)));
    }
    for (uint32_t k = 0; k < OptionCount; ++k)
        mOptions[k] = dynamic_cast<Kiv::UI::CheckBox*>(find(kOptions[k].mpElement));
    // An id of 0 leaves the box's own name hash as it is.
    const auto box = [&find](const char* name, uint16_t id) {
        auto* found = dynamic_cast<Kiv::UI::CheckBox*>(find(name));
        if (found && id)
            found->setNameHash(id);
        return found;
    };
    mpAnalyticsAccept = box("AnalyticsAcceptCheckBox", kAnalyticsAcceptId);
    mpAnalyticsDeny = box("AnalyticsDenyCheckBox", kAnalyticsDenyId);
    // These two boxes need no ids, because each has a handler of its own; the boxes with ids share
    // onConsentBox.
    mpDataAccept = box("DataCollectionAcceptCheckBox", 0);
    mpDataDeny = box("DataCollectionDenyCheckBox", 0);
    mpPrivacyAccept = box("PPAcceptCheckBox", kPrivacyAcceptId);
    mpPrivacyDeny = box("PPDenyCheckBox", kPrivacyDenyId);
    mpScrollView = dynamic_cast<Kiv::UI::ScrollView*>(find("SettingsScrollView"));
    mpScrollBar = dynamic_cast<Kiv::UI::Slider*>(find("SettingsScrollBar"));
    mpConsoleBar = document() ? ConsoleBarElement::findIn(*this, hashFnv1a("ConsoleBar")) : nullptr;
    if (mpConsoleBar) {
        ConsoleBarElement::setButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(kConsoleButtonText));
        ConsoleBarElement::setTopButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setOkVisible(mpConsoleBar, true);
        ConsoleBarElement::setBackVisible(mpConsoleBar, true);
    }
    activate(this);
    if (document()) {
        // Written on every bind, because a reloaded document has to be given its values again.
        for (const SettingsFlag& flag : viewVisibility(currentVisibilityInputs(SettingsScreenOptions{})))
            setFlag(flag.mpName, flag.mbValue);
        const Kiv::Base::WString& share = Kiv::Base::getLocalizedText(kShareInformationText);
        setValue("ShareInformationText", &share, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    }
    // Comes after the reset at the top, so each bind starts with the music slider highlighted if
    // the layout has one.
    if (mSliders[Music])
        setHighlight(mSliders[Music]);
}

// Called by the constructor only. The listeners sit on the view and not on the single controls, so
// bindElements can run again without adding them twice.
void SettingsVC::bindHandlers()
{
    C::LayoutNode* view = getView();
    if (!view)
        return;
    view->setFlag(C::kNodeHittable, true);
    const auto add = [view](const char* name, const C::EventHandler& handler, uint64_t value = 0) {
        view->addListener(C::eventIdFromName(name), handler, value);
    };
    add("UI::EVENT_SLIDER_CHANGED", C::EventHandler::member<&SettingsVC::onSliderChangedEvent>(this));
    add("OnHoverChanged", C::EventHandler::member<&SettingsVC::onHoverChanged>(this));
    // Pressing and holding share a handler, so each hold event moves the slider by a further step.
    for (const char* name : {"OnLeftTriggered", "OnLeftHold"})
        add(name, C::EventHandler::member<&SettingsVC::onStepDown>(this));
    for (const char* name : {"OnRightTriggered", "OnRightHold"})
        add(name, C::EventHandler::member<&SettingsVC::onStepUp>(this));
    // A template argument must be a constant, so the instances are written out instead of made in
    // a loop. Entry k has to be onOption<k>: the loop below pairs it with kOptions[k], and the
    // handler reads k as its OptionKind. A new option needs changes in this list, in kOptions and
    // in the switch of onOption.
    const C::EventHandler options[OptionCount] = {
        C::EventHandler::member<&SettingsVC::onOption<0>>(this),  C::EventHandler::member<&SettingsVC::onOption<1>>(this),
        C::EventHandler::member<&SettingsVC::onOption<2>>(this),  C::EventHandler::member<&SettingsVC::onOption<3>>(this),
        C::EventHandler::member<&SettingsVC::onOption<4>>(this),  C::EventHandler::member<&SettingsVC::onOption<5>>(this),
        C::EventHandler::member<&SettingsVC::onOption<6>>(this),  C::EventHandler::member<&SettingsVC::onOption<7>>(this),
        C::EventHandler::member<&SettingsVC::onOption<8>>(this),  C::EventHandler::member<&SettingsVC::onOption<9>>(this),
        C::EventHandler::member<&SettingsVC::onOption<10>>(this), C::EventHandler::member<&SettingsVC::onOption<11>>(this),
        C::EventHandler::member<&SettingsVC::onOption<12>>(this), C::EventHandler::member<&SettingsVC::onOption<13>>(this),
        C::EventHandler::member<&SettingsVC::onOption<14>>(this), C::EventHandler::member<&SettingsVC::onOption<15>>(this),
        C::EventHandler::member<&SettingsVC::onOption<16>>(this), C::EventHandler::member<&SettingsVC::onOption<17>>(this),
        C::EventHandler::member<&SettingsVC::onOption<18>>(this), C::EventHandler::member<&SettingsVC::onOption<19>>(this),
        C::EventHandler::member<&SettingsVC::onOption<20>>(this),
    };
    for (uint32_t k = 0; k < OptionCount; ++k)
        add(kOptions[k].mpHandler, options[k]);
    add("onCheckBoxSelected", C::EventHandler::member<&SettingsVC::onConsentBox>(this));
    add("onDataCollectionCheckBoxAcceptSelected", C::EventHandler::member<&SettingsVC::onDataAccept>(this));
    add("onDataCollectionCheckBoxDenySelected", C::EventHandler::member<&SettingsVC::onDataDeny>(this));
    for (const LinkHandler& link : kLinks)
        add(link.mpName, C::EventHandler::member<&SettingsVC::onLink>(this), link.mLink);
    add("OnSelectLanguage", C::EventHandler::member<&SettingsVC::onSelectLanguage>(this));
    add("OnCTA", C::EventHandler::member<&SettingsVC::onCallToAction>(this));
    for (const char* name : {"UI::EVENT_MOUSE_LEFT_RELEASED", "UI::EVENT_TOUCH_RELEASED", "OnMouseUp"})
        add(name, C::EventHandler::member<&SettingsVC::onSwallow>(this));
    add("OnScrollBarUpdate", C::EventHandler::member<&SettingsVC::onScrollBarUpdate>(this));
    for (const char* name : {"OnScrollChanged", "UI::EVENT_SCROLL_ENDED"})
        add(name, C::EventHandler::member<&SettingsVC::onListScrolled>(this));
}

void SettingsVC::onAfterReload()
{
    // The elements have to be found before refreshAll, whose values are written through these
    // pointers.
    bindElements();
    if (mpDelegate)
        mpDelegate->refreshAll();
    // From here on another language change may queue a reload again.
    mbReloadPending = false;
}

void SettingsVC::onLanguageChanged()
{
    // Several changes before the queued reload runs need only that one reload, which uses the
    // language loaded by then.
    if (mbReloadPending)
        return;
    // The flag is raised only when the updater was accepted. Raised after a failure, it would
    // block every later reload.
    if (C::registerUpdater(new C::OnceUpdater<SettingsVC, &SettingsVC::reload>(this)))
        mbReloadPending = true;
}

void SettingsVC::setSliderPosition(SliderKind kind, float position)
{
    // The range is tested before the array is read, so SliderCount or a larger kind does nothing.
    if (kind < SliderCount && mSliders[kind])
        mSliders[kind]->setFraction(position);
}

void SettingsVC::setAimAssistLevel(int32_t level)
{
    if (mSliders[AimAssist])
        mSliders[AimAssist]->setValue(float(level));
}

void SettingsVC::setChecked(Kiv::UI::CheckBox* box, bool on)
{
    if (!box)
        return;
    // Guards against a selection event sent during the toggle, which the option and consent
    // handlers would otherwise pass to the delegate. The flag is lowered afterwards and not
    // restored, so this must not be called where the caller still relies on it.
    mbSetting = true;
    box->setToggled(on, false);
    mbSetting = false;
}

void SettingsVC::setOptionChecked(OptionKind kind, bool on)
{
    if (kind < OptionCount)
        setChecked(mOptions[kind], on);
}

// The two boxes are always set to opposite states: true ticks accept and clears deny.
void SettingsVC::setAnalyticsConsent(bool accepted)
{
    setChecked(mpAnalyticsAccept, accepted);
    setChecked(mpAnalyticsDeny, !accepted);
}

void SettingsVC::setDataCollectionConsent(bool accepted)
{
    setChecked(mpDataAccept, accepted);
    setChecked(mpDataDeny, !accepted);
}

void SettingsVC::setHapticsVisible(bool visible)
{
    mbHapticsVisible = visible;
    setFlag("HapticsVisible", visible);
}

void SettingsVC::setFlag(const char* name, bool on)
{
    if (document())
        setValue(name, &on, Kiv::RTTI::typeOf<bool>());
}

// A null node clears the highlight.
void SettingsVC::setHighlight(C::Node* node)
{
    mpHighlighted = node;
    mbHighlightShown = node != nullptr;
}

// The node and its visibility are separate, because a popup hides the mark while the node stays
// remembered.
bool SettingsVC::isHighlightShown() const { return mpHighlighted && mbHighlightShown; }

void SettingsVC::onPopupStackChanged(void* target, void* popup)
{
    auto* view = static_cast<SettingsVC*>(target);
    // The settings' own popup coming or going leaves the mark alone.
    const auto* changed = static_cast<const Kiv::UI::Popup*>(popup);
    // The settings' popup is recognised by its content node. A null popup counts as a foreign one.
    if (changed && changed->contentNode() == view->getView())
        return;
    if (view->mpHighlighted) {
        C::killFocus(view->mpHighlighted);
        // Only the mark is hidden. mpHighlighted stays, so the next hover can still compare
        // against it.
        view->mbHighlightShown = false;
    }
}

void SettingsVC::onHover(C::Node* control, bool gained, int32_t kind)
{
    if (!control)
        return;
    // The delegate hears of both gaining and losing the hover, with the low 16 bits of the name
    // hash, which is where bindElements put the slider ids.
    if (mpDelegate)
        mpDelegate->onSliderHover(uint16_t(control->getNameHash()), gained);
    // Has to run before setHighlight below. Afterwards the control would always equal
    // mpHighlighted and the list would never scroll to it.
    if (gained && kind == 4 && control != mpHighlighted)
        scrollIntoView(control);
    if (gained)
        setHighlight(control);
}

void SettingsVC::scrollIntoView(C::Node* element)
{
    if (!mpScrollView || !element)
        return;
    const float visible = mpScrollView->getSize().y;
    // Never below 0, even when the content is shorter than the view; the clamp below needs its
    // upper bound to be no smaller than its lower one.
    const float range = std::max(0.0f, mpScrollView->contentSize().y - visible);
    // Subtracting the content's own position removes the present scroll offset, which leaves the
    // element's distance from the top of the list.
    const float top = element->localToWorld({0.0f, 0.0f}).y - mpScrollView->mContent.localToWorld({0.0f, 0.0f}).y;
    // Places the element's top at the middle of the visible part, held within the list. With 600
    // visible of 2000 the range is 1400: a top of 1000 scrolls to 700, one of 100 stays at 0 and
    // one of 1900 stops at 1400.
    const float p = std::clamp(top - visible * 0.5f, 0.0f, range);
    // The content moves up as the list scrolls down, hence the negative position.
    mpScrollView->scrollTo(nullptr, {0.0f, -p}, kScrollSeconds);
}

// Moves the list to the bar's fraction of the range at once, without the time scrollIntoView
// takes. At 0.25 and a range of 1400 the content goes to -350. Updates of another kind than 1 are
// ignored.
void SettingsVC::scrollFromBar(int32_t kind)
{
    if (!mpScrollView || !mpScrollBar || kind != 1)
        return;
    const float range = std::max(0.0f, mpScrollView->contentSize().y - mpScrollView->getSize().y);
    mpScrollView->scrollTo(nullptr, {0.0f, -mpScrollBar->fraction() * range}, 0.0f);
}

// The reverse of scrollFromBar: a content position of -350 in a range of 1400 sets the bar to
// 0.25. While the pointer is on the bar it leads the list, so it is not moved from here.
void SettingsVC::syncBarFromList()
{
    if (!mpScrollView || !mpScrollBar || C::isUnderPointer(mpScrollBar))
        return;
    const float range = std::max(0.0f, mpScrollView->contentSize().y - mpScrollView->getSize().y);
    int32_t x = 0;
    int32_t y = 0;
    mpScrollView->contentPosition(x, y);
    const float offset = float(-y);
    // Saved and restored, so a sync that happens inside another guarded change does not end that
    // guard early.
    const bool updating = mbSetting;
    mbSetting = true;
    // A list that fits entirely has a range of 0; the bar then rests at the start instead of
    // dividing by 0.
    mpScrollBar->setFraction(range > 0.0f ? offset / range : 0.0f);
    mbSetting = updating;
}

// One instance per option, registered in bindHandlers; the template argument picks the delegate's
// setter. The new state is read from the box, since the event only tells which box was selected.
template <uint32_t kOption>
void SettingsVC::onOption(C::Event& event, uint64_t)
{
    Kiv::UI::CheckBox* box = mbSetting ? nullptr : selectedBox(event);
    if (!mpDelegate || !box)
        return;
    const bool on = box->isToggled();
    SettingsViewDelegate& d = *mpDelegate;
    switch (OptionKind(kOption)) {
    case MonoSound: d.setMonoSound(on); break;
    case CinematicMode: d.setCinematicMode(on); break;
    case AbilityGlyphs: d.setShowAbilityGlyphs(on); break;
    case HudGlyphs: d.setShowHudGlyphs(on); break;
    case RunCode: d.setShowRunCode(on); break;
    case DamageNumbers: d.setShowDamageNumbers(on); break;
    case HudTimer: d.setShowHudTimer(on); break;
    case ScreenShake: d.setScreenShake(on); break;
    case DashToCursor: d.setDashToCursor(on); break;
    case FireAtCursor: d.setFireAtCursor(on); break;
    case HiVizCursor: d.setHiVizCursor(on); break;
    case HapticsUi: d.setHapticsUi(on); break;
    case Fullscreen: d.setFullscreen(on); break;
    case MouseLock: d.setMouseLock(on); break;
    case Ssao: d.setSsao(on); break;
    case Reflections: d.setScreenSpaceReflections(on); break;
    case DynamicShadows: d.setDynamicShadows(on); break;
    case SkipHighMipmap: d.setSkipHighMipmap(on); break;
    case HapticsCombat: d.setHapticsCombat(on); break;
    case ChainDash: d.setChainDash(on); break;
    case CrossPlatformPlay: d.setCrossPlatformPlay(on); break;
    // No handler is made for the count itself; the case only completes the switch.
    case OptionCount: break;
    }
}

void SettingsVC::onSliderChangedEvent(C::Event& event, uint64_t)
{
    // The scroll bar is a slider too and its changes arrive here as well. They must not reach the
    // delegate, which would take them for a setting.
    if (mpDelegate && !mbSetting && event.mpTarget != mpScrollBar)
        mpDelegate->onSliderChanged(event);
}

void SettingsVC::onHoverChanged(C::Event& event, uint64_t)
{
    const C::Event& trigger = unwrap(event);
    // The class is tested before the cast below, which checks nothing itself.
    if (!trigger.isType(C::HoverEvent::sClassId))
        return;
    const auto& hover = static_cast<const C::HoverEvent&>(trigger);
    onHover(trigger.mpTarget, hover.mHovering != 0, trigger.mValue);
}

void SettingsVC::onStepDown(C::Event&, uint64_t)
{
    if (mpDelegate)
        mpDelegate->stepSelectedSliderDown();
}

void SettingsVC::onStepUp(C::Event&, uint64_t)
{
    if (mpDelegate)
        mpDelegate->stepSelectedSliderUp();
}

// The boxes sharing this handler are told apart by the ids from bindElements. Both ticking and
// clearing are passed on.
void SettingsVC::onConsentBox(C::Event& event, uint64_t)
{
    Kiv::UI::CheckBox* box = mbSetting ? nullptr : selectedBox(event);
    if (mpDelegate && box)
        mpDelegate->onAnalyticsCheckboxSelected(uint16_t(box->getNameHash()), box->isToggled());
}

void SettingsVC::onDataAccept(C::Event& event, uint64_t)
{
    Kiv::UI::CheckBox* box = mbSetting ? nullptr : selectedBox(event);
    // Only ticking a box is an answer. Clearing it leaves the consent as it was, and the same
    // holds for the deny box below.
    if (mpDelegate && box && box->isToggled())
        mpDelegate->setDataCollectionConsent(true);
}

void SettingsVC::onDataDeny(C::Event& event, uint64_t)
{
    Kiv::UI::CheckBox* box = mbSetting ? nullptr : selectedBox(event);
    if (mpDelegate && box && box->isToggled())
        mpDelegate->setDataCollectionConsent(false);
}

void SettingsVC::onLink(C::Event&, uint64_t which)
{
    if (!mpDelegate)
        return;
    SettingsViewDelegate& d = *mpDelegate;
    switch (Link(which)) {
    case kNotifications: d.openNotificationSettings(); break;
    case kDataRequest: d.openDataRequest(); break;
    case kPrivacyPolicy: d.openPrivacyPolicy(); break;
    case kLicences: d.openOpenSourceLicenses(); break;
    case kTermsOfUse: d.openTermsOfUse(); break;
    case kCredits: d.openCredits(); break;
    case kSupport: d.openCustomerSupport(); break;
    case kTutorial: d.replayTutorial(); break;
    case kResolution: d.openResolutionSelector(); break;
    case kDisplay: d.openDisplaySelector(); break;
    case kDevice: d.openGraphicsDeviceSelector(); break;
    case kKeyMap: d.openKeyMap(); break;
    }
}

void SettingsVC::onSelectLanguage(C::Event& event, uint64_t)
{
    if (!mpDelegate)
        return;
    // Set before the picker opens. The popup listener then hides the mark but keeps this control
    // remembered.
    setHighlight(unwrap(event).mpTarget);
    mpDelegate->openLanguageSelector();
}

void SettingsVC::onCallToAction(C::Event& event, uint64_t)
{
    if (!mpDelegate)
        return;
    const C::Event& trigger = unwrap(event);
    // The inner event's target is preferred, and the wrapper's is used when it has none.
    const C::Node* source = trigger.mpTarget ? trigger.mpTarget : event.mpTarget;
    // Only the control carrying the close tag counts, and only with a value of 1 on the outer
    // event; other buttons pass without effect.
    if (!source || uint16_t(source->getNameHash()) != kCloseTag || event.mValue != 1)
        return;
    if (C::LayoutNode* view = getView()) {
        // The view does not close itself. It sends the event on, and whoever listens for
        // OnCloseClicked acts on it.
        C::Event close(C::eventIdFromName("OnCloseClicked"));
        view->sendEvent(close, false);
    }
}

// Releases that reach the view are marked as handled and do nothing else.
void SettingsVC::onSwallow(C::Event& event, uint64_t) { event.setHandled(); }

void SettingsVC::onScrollBarUpdate(C::Event& event, uint64_t)
{
    // When syncBarFromList moves the bar, the flag is raised. Without this test that update would
    // scroll the list it was just taken from.
    if (!mbSetting)
        scrollFromBar(event.mValue);
}

void SettingsVC::onListScrolled(C::Event&, uint64_t) { syncBarFromList(); }

} // namespace Kiv::Solvane
