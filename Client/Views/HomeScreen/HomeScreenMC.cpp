/*
 * Drives the home screen: it fills the view's bound values, turns menu actions into screen
 * requests, and resets online play whenever the screen becomes visible. Play, local co-op and
 * online entry share one path: the action is stored, a controller count request goes out on the
 * client event bus, and the action runs once a successful result arrives. The other menu entries
 * act at once. Only one action can wait at a time, since the stored action, count and debug flag
 * are single fields. The constructor's subscriptions and the mapping hook refer to this object, so
 * the destructor has to undo them.
 */
#include "Client/Views/HomeScreen/HomeScreenMC.h"

#include "Client/App/BootConfig.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/NewsModel.h"
#include "Client/Views/ControllerMenu/ControllerMappingMC.h"
#include "Client/Views/HomeScreen/OnlineEntryServices.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/UI/Kit/UIMLSupport/GameCenterWidget.h"
#include "Client/Views/Stats/StatsMC.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/Popup.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Popups/PopupManager.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {
constexpr const char* kCountRequestName = "clientevent_minimumControllerCountRequest";
constexpr const char* kCountResultName = "clientevent_controllerCountRequestResult";
constexpr uint32_t kButtonOk = Kiv::Base::hashFnv1a("UI_BUTTON_OK");
} // namespace

HomeScreenMC::HomeScreenMC()
{
    // The view controller has to be set first, because refreshValues and pushPlayerHandle return
    // without pushing anything while view() is null.
    setViewController(std::make_unique<HomeScreenVC>(this));
    Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a(kCountResultName), &onControllerCountRequestResult,
                                         0, kSubscriber, "onControllerCountRequestResult");
    subscribeOnlineEvents();
    publishScreenEnter(kAnalyticsName);
    refreshValues();
    pushPlayerHandle();
}

// Depends on its inputs alone, so the rules can be checked without device or services. Kiosk mode
// turns off both the retail flag and the access point: with mbKiosk and mbAccessPoint true, both
// values come out false.
HomeScreenMC::Values HomeScreenMC::valuesFor(const ValueInputs& inputs)
{
    Values values;
    values.mbRetailBuild = !inputs.mbKiosk;
    values.mbAccessPointAvailable = !inputs.mbKiosk && inputs.mbAccessPoint;
    values.mbDemo = false;
    values.mbControllerSupportedVisible = inputs.mDeviceFamily == 1 || inputs.mDeviceFamily == 2;
    values.mPlayerHandle = inputs.mPlayerName;
    values.mbShowPlayerHandle = false;
    return values;
}

HomeScreenMC::ValueInputs HomeScreenMC::currentValueInputs()
{
    ValueInputs inputs;
    inputs.mbKiosk = ClientSettings::isKioskMode();
    inputs.mbAccessPoint = GameCenterWidget::accessPointAvailable();
    inputs.mDeviceFamily = Kiv::Base::gDeviceInfo.getDeviceFamily();
    inputs.mPlayerName = Kiv::Services::serviceGameConnectDisplayName();
    return inputs;
}

Kiv::Base::WString HomeScreenMC::newsHeadline(const Kiv::Base::WString& title, const Kiv::Base::WString& summary)
{
    // "[VAR0]" or "[VAR0] - [VAR1]" filled in one pass: markers inside the
    // texts themselves stay as written.
    Kiv::Base::WString line(title);
    // Title "A" with summary "B" gives "A - B"; an empty summary gives just "A", with no dangling
    // separator.
    if (!summary.isEmpty()) {
        line.append(Kiv::Base::WString(" - "));
        line.append(summary);
    }
    return line;
}

void HomeScreenMC::refreshValues()
{
    HomeScreenVC* own = view();
    if (!own)
        return;
    namespace R = Kiv::RTTI;
    // Offline, the active slot is loaded only when none is current, so a repeated refresh doesn't
    // reload a slot already in use.
    if (isOffline() && ProgressionModel::currentSlot() == ProgressionModel::kNoSlot)
        ProgressionModel::loadActiveSlot();
    // Only the first entry is shown. With no entries the NewsItem value is left as it was. The
    // text is kept in a member, so the address handed to the view stays valid after this method
    // returns.
    if (const NewsEntry* first = NewsModel::getEntries()) {
        mPushedNewsItem = newsHeadline(first->mTitle, first->mListText);
        own->setValue("NewsItem", &mPushedNewsItem, R::typeOf<Kiv::Base::WString>());
    }
    const Values values = valuesFor(currentValueInputs());
    own->setValue("RetailBuild", &values.mbRetailBuild, R::typeOf<bool>());
    own->setValue("GCAccessPointAvailable", &values.mbAccessPointAvailable, R::typeOf<bool>());
    own->setValue("IsDemo", &values.mbDemo, R::typeOf<bool>());
    own->setValue("ShouldControllerSupportedBeVisible", &values.mbControllerSupportedVisible, R::typeOf<bool>());
    // Each volume is set to the value just read, which reapplies the stored settings without
    // changing them; only music takes a fade time.
    ClientSettings::setMusicVolume(ClientSettings::musicVolume(), kMusicFadeSeconds);
    ClientSettings::setSoundVolume(ClientSettings::soundVolume());
    ClientSettings::setVoiceOverVolume(ClientSettings::voiceOverVolume());
    runPendingSteps();
}

void HomeScreenMC::pushPlayerHandle()
{
    HomeScreenVC* own = view();
    if (!own)
        return;
    namespace R = Kiv::RTTI;
    const Values values = valuesFor(currentValueInputs());
    own->setValue("PlayerHandle", &values.mPlayerHandle, R::typeOf<Kiv::Base::WString>());
    own->setValue("ShowPlayerHandle", &values.mbShowPlayerHandle, R::typeOf<bool>());
}

HomeScreenMC::~HomeScreenMC()
{
    C::cancelUpdatersFor(this);
    C::Scheduler::cancelAllFor(this);
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    forgetOnlineEvents();
    // The mapping's completion reaches this screen.
    ControllerMappingMC::clearResultHook();
    // The view controller holds a raw pointer to this object as its listener, so it is cleared
    // before the object goes away.
    if (HomeScreenVC* own = view())
        own->setListener(nullptr);
    publishScreenClosed(kAnalyticsName);
}

void HomeScreenMC::onPlay(bool debug)
{
    ++mPlayRequests;
    KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: play (debug %u)", unsigned(debug));
    defer(kDeferredPlay, 1, debug);
}

void HomeScreenMC::onVisibilityChanged(bool visible)
{
    ++mVisibilityChanges;
    KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: visible %u", unsigned(visible));
    if (!visible)
        return;
    // Back at the home screen online play has ended: a platform session
    // goes, and with it a ticket still waiting for a match.
    OnlineEntryServices& online = OnlineEntryServices::current();
    // States 0 and 1 skip this. Above that, the matchmaking ticket is cancelled before the session
    // it belongs to is ended. The queue reset below runs in every state.
    if (online.signInState() > 1) {
        online.cancelMatchmaking();
        online.endPlatformSession();
    }
    online.resetQueue();
    // Its answer brings the cloud-save notice's step, which the join offer
    // waits for.
    if (!online.isKioskMode())
        online.startConnectivityTest();
    // Every return to the screen starts the steps afresh: nothing blocking, nothing done, and the
    // pending set replaced, not added to. This must come before runPendingSteps, which works from
    // these fields.
    mBlockingStep = 0;
    mDoneSteps = 0;
    mPendingSteps = kStepNone | kStepAnalyticsConsent | kStepReview | kStepTasks;
    runPendingSteps();
}

void HomeScreenMC::defer(uint32_t action, uint32_t controllers, bool debug)
{
    // All three fields are written before publishing, so a result delivered during the publish
    // call already finds its action. A second call before the answer replaces the first action.
    mRequiredControllers = controllers;
    mDeferredAction = action;
    mbDebugPlay = debug;
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(kCountRequestName), controllers);
}

void HomeScreenMC::onControllerCountRequestResult(void* self, bool ok)
{
    auto* home = static_cast<HomeScreenMC*>(self);
    if (!ok)
        return;
    // The action is copied and cleared before it runs, so a second result falls to the default
    // case and does nothing, and an action that defers another keeps its new entry.
    const uint32_t action = home->mDeferredAction;
    home->mDeferredAction = kDeferredNone;
    switch (action) {
    case kDeferredPlay:
        home->runPlayAction(home->mbDebugPlay);
        break;
    case kDeferredCoop:
        // For co-op the requested controller count is also the player count: startLocalCoop(3)
        // asks for 3 controllers, then opens character selection for 3 players.
        home->requestSelectCharacter(home->mRequiredControllers);
        break;
    case kDeferredOnline:
        home->advanceOnlineEntry();
        break;
    default:
        break;
    }
}

void HomeScreenMC::request(uint32_t kind, void* record)
{
    if (HomeScreenVC* own = view())
        requestScreen(own->getView(), kind, record);
}

void HomeScreenMC::requestSelectCharacter(uint32_t players)
{
    SelectCharacterRequest record{players, kPlayModeLocal, 0};
    request(OutOfGameScreen::SelectCharacter, &record);
}

void HomeScreenMC::onCoop()
{
    // Co-op needs at least one gamepad; with none, a message appears and neither the hook nor the
    // mapping screen is set up.
    if (Kiv::Input::getGamepadCount() == 0) {
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->showMessage("", Kiv::Base::getLocalizedText(kNoControllerText).str(),
                                Kiv::Base::getLocalizedText(kButtonOk).str(), Kiv::UI::PopupCallback(), true);
        return;
    }
    // The hook is in place before the mapping screen is requested, so its result can't be missed.
    // It captures this, which is why the destructor clears it. Any result other than confirmed
    // starts nothing.
    ControllerMappingMC::setResultHook([this](uint32_t result, uint32_t players) {
        if (result == ControllerMappingMC::kResultConfirmed)
            startLocalCoop(players);
    });
    request(OutOfGameScreen::ControllerMenu, nullptr);
}

void HomeScreenMC::startLocalCoop(uint32_t players) { defer(kDeferredCoop, players, false); }

void HomeScreenMC::onMultiplayer() { defer(kDeferredOnline, 1, false); }

void HomeScreenMC::openSaveSlots() { request(OutOfGameScreen::SaveSlots, nullptr); }

void HomeScreenMC::openNews() { request(OutOfGameScreen::News, nullptr); }

void HomeScreenMC::openArtBook() { request(OutOfGameScreen::ArtBook, nullptr); }

void HomeScreenMC::openSettings()
{
    // The home options are applied only if a popup was returned; a null result leaves nothing to
    // configure.
    if (ScreenPopup<SettingsMC>* popup = presentScreenPopup<SettingsMC>(true, true, false))
        popup->controller()->setScreenOptions(SettingsMC::kHomeOptions);
}

void HomeScreenMC::openStats() { presentScreenPopup<StatsMC>(true, true, false); }

void HomeScreenMC::openGameCenter()
{
    Kiv::Input::setMouseMenuMode();
    OnlineEntryServices::current().showGameCenterDashboard();
}

void HomeScreenMC::openCommunityLink()
{
    OnlineEntryServices& services = OnlineEntryServices::current();
    const std::string address = services.communityUrl();
    if (address.empty())
        KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: no community page is configured");
    else
        services.openUrl(address);
}

void HomeScreenMC::quitGame()
{
    KIV_LOG(Kiv::Base::kLogInfo, "HomeScreenMC: quit");
    OnlineEntryServices::current().quitApplication();
}

} // namespace Kiv::Solvane
