/*
 * Turns the lobby layout's events into listener calls and writes the lobby's state into the
 * layout's document values. bindDocument does the lookups and the console bar set-up; it runs from
 * the constructor, after a reload and from setIsCrossplayEnabled, so it must stay repeatable. The
 * stored crossplay flag drives the bar's prompt, and the four copied texts supply the title and
 * message. lockButtons and unlockButtons work as a pair over one remembered state per button.
 */
#include "Client/Views/Multiplayer/MultiplayerVC.h"

#include "Client/UI/Kit/WidgetElements.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Color.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/PlayAnimation.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

namespace {

// The order is fixed: setIsCrossplayEnabled takes the title from slot 0 or 2 and the message from
// slot 1 or 3.
constexpr const char* kTextResources[4] = {"CrossplayEnabledTitle", "CrossplayEnabledMessage",
                                           "CrossplayDisabledTitle", "CrossplayDisabledMessage"};
constexpr uint32_t kCrossplayAnim = hashFnv1a("CrossplayEnabledAnim");

} // namespace

MultiplayerVC::MultiplayerVC(MultiplayerListener* listener) : mpListener(listener)
{
    setLayout(kLayoutPath);
    bindDocument();
    C::LayoutNode* view = getView();
    if (!view)
        return;
    // These listeners are added here and not in bindDocument, which runs repeatedly and would
    // register them again each time.
    view->addListener(C::eventIdFromName("OnBackButtonClicked"), C::EventHandler::member<&MultiplayerVC::onBackEvent>(this));
    view->addListener(C::eventIdFromName("onCreateMatchButtonClicked"),
                      C::EventHandler::member<&MultiplayerVC::onCreateMatch>(this));
    view->addListener(C::eventIdFromName("onInviteFriendsToPlayButtonClicked"),
                      C::EventHandler::member<&MultiplayerVC::onInviteFriends>(this));
    view->addListener(C::eventIdFromName("onJoinMatchButtonClicked"),
                      C::EventHandler::member<&MultiplayerVC::onJoinMatch>(this));
    view->addListener(C::eventIdFromName("onFindRunButtonClicked"), C::EventHandler::member<&MultiplayerVC::onFindRun>(this));
    view->addListener(C::eventIdFromName("onEnableCrossplayClicked"),
                      C::EventHandler::member<&MultiplayerVC::onEnableCrossplay>(this));
    view->addListener(C::eventIdFromName("OnCrossplayEnabledAnimComplete"),
                      C::EventHandler::member<&MultiplayerVC::onCrossplayAnimComplete>(this));
}

MultiplayerVC::~MultiplayerVC()
{
    // Takes the busy overlay down together with the lobby, so that one shown for a request does
    // not stay behind.
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->hideBusy();
    // A callback still scheduled for this view would otherwise run with a dangling pointer.
    C::Scheduler::cancelAllFor(this);
}

void MultiplayerVC::bindDocument()
{
    mpScroll = findInstanceNode("MultiplayerScroll");
    C::Node* bar = ConsoleBarElement::findIn(*this, hashFnv1a(ConsoleBarElement::kBarName));
    // The same bar is usually found again, so the listener is added only when the lookup yields a
    // different node. Without the test, one press would reach onCrossplayCta once for every
    // earlier bind.
    if (bar && bar != mpConsoleBar)
        bar->addListener(C::eventIdFromName("OnCTA"), C::EventHandler::member<&MultiplayerVC::onCrossplayCta>(this));
    mpConsoleBar = bar;
    if (mpConsoleBar) {
        ConsoleBarElement::setOkVisible(mpConsoleBar, true);
        ConsoleBarElement::setBackVisible(mpConsoleBar, true);
        ConsoleBarElement::setTopButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, false);
        // The crossplay flag starts as true, so the prompt stays hidden until
        // setIsCrossplayEnabled reports crossplay as off.
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, !mbCrossplayEnabled);
        ConsoleBarElement::setButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(hashFnv1a("UI_SELECT")));
        ConsoleBarElement::setLeftButtonText(mpConsoleBar,
                                             Kiv::Base::getLocalizedText(hashFnv1a("UI_CROSSPLAY_ENABLE_LABEL")));
    }
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t key = hashFnv1a(kTextResources[i]);
        getLabelWideText(getView(), &key, mCrossplayTexts[i]);
    }
    mBindings.activate(this);
}

void MultiplayerVC::setIsCrossplayEnabled(bool available, bool enabled)
{
    KIV_LOG(Kiv::Base::kLogInfo, "[MultiplayerVC::setIsCrossplayEnabled] bIsAvailable: %s | bEnabled: %s",
            available ? "true" : "false", enabled ? "true" : "false");
    // Both members are set before bindDocument runs, because it reads mbCrossplayEnabled to show
    // or hide the bar's prompt.
    mbCrossplayAvailable = available;
    mbCrossplayEnabled = enabled;
    bindDocument();
    if (document()) {
        const bool disabled = !enabled;
        // Each value is passed by address with its type beside it, so the variable's type and the
        // type argument must change together.
        setValue("IsCrossplayAvailable", &available, R::typeOf<bool>());
        setValue("IsCrossplayEnabled", &enabled, R::typeOf<bool>());
        setValue("IsCrossplayDisabled", &disabled, R::typeOf<bool>());
        // bindDocument has just copied the texts again, so after a reload these references show
        // the current layout's wording.
        const WString& title = mCrossplayTexts[enabled ? 0 : 2];
        const WString& message = mCrossplayTexts[enabled ? 1 : 3];
        setValue("CrossplayTitleText", &title, R::typeOf<WString>());
        setValue("CrossplayMessageText", &message, R::typeOf<WString>());
    }
    if (enabled)
        Kiv::UI::playAnimation(getView(), getView(), &kCrossplayAnim, false);
}

uint32_t MultiplayerVC::pingColour(int32_t severity)
{
    // Any value other than 0 and 1 gives red, so 2 and an unexpected -1 look the same. Severity 1
    // gives 0xff00ffff: with red in the low byte that is full red and green without blue, which is
    // yellow.
    return severity == 0 ? kPingGreen : severity == 1 ? kPingYellow : kPingRed;
}

void MultiplayerVC::setPing(int32_t value, int32_t severity)
{
    if (!document())
        return;
    const bool any = true;
    const Kiv::Base::Color colour{pingColour(severity)};
    setValue("HasAnyPingValue", &any, R::typeOf<bool>());
    setValue("PingValue", &value, R::typeOf<int32_t>());
    setValue("PingSeverity", &severity, R::typeOf<int32_t>());
    setValue("PingTextColor", &colour, R::typeOf<Kiv::Base::Color>());
}

void MultiplayerVC::lockButtons()
{
    // A second pass would find the buttons already disabled and overwrite the remembered states
    // with false, so the unlock would leave them disabled.
    if (mbLocked)
        return;
    for (uint32_t i = 0; i < 4; ++i) {
        auto* button = dynamic_cast<Kiv::UI::Button*>(triggerNamed(getView(), kButtonNames[i]));
        // The create button is locked even when hidden.
        if (!button || (i != 0 && !button->isVisible()))
            continue;
        // The index into kButtonNames ties the state to its button: if create was enabled and join
        // disabled, slot 0 holds true and slot 3 false, and the unlock gives each its own state
        // back.
        mbRemembered[i] = button->isEnabled();
        button->setEnabled(false);
    }
    mbLocked = true;
}

void MultiplayerVC::unlockButtons()
{
    // Without a lock before it, mbRemembered holds its initial false or states of an earlier lock,
    // and restoring those could disable buttons in use.
    if (!mbLocked)
        return;
    for (uint32_t i = 0; i < 4; ++i) {
        auto* button = dynamic_cast<Kiv::UI::Button*>(triggerNamed(getView(), kButtonNames[i]));
        if (!button || (i != 0 && !button->isVisible()))
            continue;
        button->setEnabled(mbRemembered[i]);
    }
    mbLocked = false;
}

void MultiplayerVC::onCrossplayCta(C::Event& event, uint64_t)
{
    // The prompt's name is turned into its 16-bit tag once. The target's name hash is compared
    // with it, so the bar's other prompts, which arrive through the same event, are ignored.
    static const uint16_t kCrossplayTag = Kiv::UI::userTagOf(kCrossplayPrompt);
    if (!event.mpTarget || event.mpTarget->getNameHash() != kCrossplayTag || mbCrossplayEnabled)
        return;
    if (mpListener)
        mpListener->onEnableCrossplayClicked();
}

void MultiplayerVC::onBackButton()
{
    // Our layout has no intro entry to complete.
    if (auto* scroll = dynamic_cast<Kiv::UI::ScrollView*>(mpScroll))
        scroll->onFocusChanged(nullptr);
    // Runs even when no scroll view was found, so the focus slots are cleared in every case.
    C::killAllFocus();
}

void MultiplayerVC::onBackEvent(C::Event&, uint64_t)
{
    // Focus is released first and the listener is called last, so nothing here touches the view
    // once the listener has handled the back request.
    onBackButton();
    if (mpListener)
        mpListener->onBackClicked();
}

void MultiplayerVC::onCreateMatch(C::Event&, uint64_t)
{
    // The flag is tested although the buttons are disabled, because lockButtons passes over those
    // that are missing or, apart from create, hidden.
    if (mpListener && !mbLocked)
        mpListener->onCreateMatchClicked();
}

void MultiplayerVC::onInviteFriends(C::Event&, uint64_t)
{
    if (mpListener && !mbLocked)
        mpListener->onInviteFriendsClicked();
}

void MultiplayerVC::onJoinMatch(C::Event&, uint64_t)
{
    // Asks for a cleared popup, so a PIN left from an earlier attempt does not appear when joining
    // starts from the lobby button.
    if (mpListener && !mbLocked)
        mpListener->showPinPopup(true);
}

void MultiplayerVC::onFindRun(C::Event&, uint64_t)
{
    if (mpListener)
        mpListener->showFindRunPopup();
}

void MultiplayerVC::onEnableCrossplay(C::Event&, uint64_t)
{
    if (mpListener)
        mpListener->onEnableCrossplayClicked();
}

void MultiplayerVC::onCrossplayAnimComplete(C::Event&, uint64_t)
{
    // Worked out when the animation ends, not when it starts: if crossplay was turned off in
    // between, the messaging is shown and not hidden.
    const bool show = !mbCrossplayEnabled;
    if (document())
        setValue("ShouldShowCrossplayMessaging", &show, R::typeOf<bool>());
}

} // namespace Kiv::Solvane
