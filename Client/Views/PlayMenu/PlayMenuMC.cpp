/*
 * Runs the pause menu between its view, the session and the two event buses. Opening records the
 * session's state, and refreshValues turns it into a PlayMenuPlace, derives the bound values from
 * that and pushes them to the view; later bus events update single parts of the same place. The
 * view calls back through the delegate interface, and leaving the menu or the match is requested
 * by events sent from the view's node. The menu pause is global, so mbPaused remembers whether
 * this menu entered it, and leavePause gives it back once.
 */
#include "Client/Views/PlayMenu/PlayMenuMC.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/RunState.h"
#include "Client/Views/ModeSelect/ModeSelectMC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/ReportPlayerPopup/ReportPlayerPopupMC.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DataSymbols.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Models/GameModeDefinition.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivServices/DeviceServices.h"
#include "KivServices/Services.h"

#include <iterator>
#include <memory>
#include <vector>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kRunCodeVisibilityChanged = hashFnv1a("clientEvent_RunCodeVisibilityChanged");
constexpr uint32_t kPlayerReported = hashFnv1a("clientEvent_PlayerReported");
constexpr uint32_t kUpdateMatchVisibility = hashFnv1a("gameEvent_onUpdateMatchVisibility");

// Does nothing until the view has a document, so bus events may arrive before or after the layout
// exists.
void push(PlayMenuVC* view, const char* name, bool value)
{
    if (view && view->document())
        view->setValue(name, &value, Kiv::RTTI::typeOf<bool>());
}

} // namespace

PlayMenuMC::PlayMenuMC()
{
    auto view = std::make_unique<PlayMenuVC>();
    view->setDelegate(this);
    setViewController(std::move(view));
    publishScreenEnter(kAnalyticsName);
    // The unary plus turns the captureless lambda into a plain function pointer; the menu itself
    // arrives as self, the subscriber given as first argument.
    Kiv::Base::gClientEventBus.subscribe(
        this, kRunCodeVisibilityChanged,
        +[](void* self) {
            auto* menu = static_cast<PlayMenuMC*>(self);
            menu->mPlace.mbShowRunCode = ClientSettings::showRunCode();
            // Only the PIN label depends on this setting here, so the stored place is patched and
            // one value pushed instead of running a full refresh.
            push(menu->view(), "showPinLabel", playMenuShowsPin(menu->mPlace));
        },
        0, kSubscriber, "onRunCodeVisibilityChanged");
    Kiv::Base::gClientEventBus.subscribe(
        this, kPlayerReported, +[](void* self) { static_cast<PlayMenuMC*>(self)->refreshPlayerList(); }, 0,
        kSubscriber, "onPlayerReported");
    Kiv::Base::gGameEventBus.subscribe(
        this, kUpdateMatchVisibility,
        +[](void* self, uint8_t visible) { static_cast<PlayMenuMC*>(self)->onMatchVisibility(visible); }, 0,
        kSubscriber, "onUpdateMatchVisibility");
}

PlayMenuMC::~PlayMenuMC()
{
    mInputContext.clear();
    // Both buses hold this object's raw pointer, so both subscriptions must end before it goes.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    publishScreenClosed(kAnalyticsName);
    // The view is still alive at this point and is released later by the base class, so its
    // pointer back to this menu is cut first.
    if (PlayMenuVC* own = view())
        own->setDelegate(nullptr);
    // A pause the view's close already ended is not ended (and its resume
    // published) again.
    if (mbPaused && MenuPause::isActive())
        MenuPause::leave();
}

// May be called again on an open menu. Two calls with a local session raise mOpenCalls to 2 but
// enter the pause once; a later call with localSession false does not end a pause already entered.
void PlayMenuMC::open(bool localSession, bool matchPublic)
{
    ++mOpenCalls;
    if (localSession && !mbPaused) {
        MenuPause::enter();
        mbPaused = true;
    }
    // Both flags must be set before refreshValues, which copies them into the place.
    mbLocalSession = localSession;
    mbMatchVisible = matchPublic;
    mInputContext = kInputContext;
    refreshValues();
    if (PlayMenuVC* own = view())
        own->show();
}

void PlayMenuMC::refreshValues()
{
    // Collected in a local and stored in one step, starting from the defaults, so nothing from an
    // earlier refresh lingers.
    PlayMenuPlace place;
    place.mbLocalSession = mbLocalSession;
    place.mbMatchPublic = mbMatchVisible;
    // The start-up gives a local session's host slot to this device's
    // player; a client's names the host's player.
    place.mbLeader = SessionHelpers::isLocalPlayerLeader();
    place.mbKiosk = ClientSettings::isKioskMode();
    place.mbShareService = Kiv::Services::serviceShareAvailable();
    place.mbGameConnect = Kiv::Services::serviceGameConnectExists();
    // Availability is asked only when the service exists.
    place.mbAccessPoint = place.mbGameConnect && Kiv::Services::serviceGameConnectIsAccessPointAvailable();
    // Without a current mode the tutorial kind and the give-up flag keep their defaults.
    if (const GameModeDefinition* mode = GameModeHelpers::currentMode()) {
        place.mTutorialKind = mode->tutorialKind();
        place.mbGiveUpForbidden = mode->isGiveUpForbidden();
    }
    place.mbShowRunCode = ClientSettings::showRunCode();
    PlayMenuVC* own = view();
    if (own) {
        own->setFlags(place.mbLeader, place.mbLocalSession);
        // Has to run before the PIN text is built below, because it also refreshes mRunCode.
        refreshPlayerList();
    }
    place.mPlayers = playerCount();
    // Stored even when there is no document to push to, since endRun and the bus handlers read it.
    mPlace = place;
    if (!own || !own->document())
        return;
    const PlayMenuValues values = playMenuValues(place);
    // The order must match kPlayMenuValueNames, as the loop pairs the two by index. A new value
    // needs its entry at the same position in both.
    const bool pushed[] = {values.mbInviteVisible, values.mbInviteEnabled,      values.mbRetailBuild,
                           values.mbAccessPointAvailable, values.mbHasDetails,    values.mbCanGiveUp,
                           values.mbSkipTutorialVisible,  values.mbSinglePlayer,  values.mbMultiplayer,
                           values.mbInMatch,              values.mbPrivateMatch,  values.mbShowPinLabel};
    for (uint32_t i = 0; i < std::size(pushed); ++i)
        push(own, kPlayMenuValueNames[i], pushed[i]);
    const Kiv::Base::WString pin = playMenuPinText(Kiv::Base::getLocalizedText(kRunCodeTextId), mRunCode);
    own->setValue("PinCode", &pin, Kiv::RTTI::typeOf<Kiv::Base::WString>());
}

uint32_t PlayMenuMC::playerCount()
{
    // The array serves only to count and its contents are discarded; the limit also caps the
    // result at 4.
    constexpr uint32_t kMostPlayers = 4;
    Kiv::Gameplay::Component* found[kMostPlayers] = {};
    return Kiv::Gameplay::enumerateComponents(found, kMostPlayers, CPlayerInfo::sTypeIndex, false);
}

// Clearing the flag makes a second call do nothing, so close() followed by the destructor leaves
// the pause once.
void PlayMenuMC::leavePause()
{
    if (!mbPaused)
        return;
    MenuPause::leave();
    mbPaused = false;
}

// Sent without bubbling, with the view's own node as the event's data. Without a view or node the
// event is dropped.
void PlayMenuMC::sendFromView(uint32_t event)
{
    PlayMenuVC* own = view();
    C::Node* node = own ? own->getView() : nullptr;
    if (!node)
        return;
    C::Event sent(event, node);
    node->sendEvent(sent, false);
}

void PlayMenuMC::close()
{
    // The pause is given back before the view hides and the dismissal goes out, so the game is no
    // longer held by this menu when the navigation reacts.
    leavePause();
    mInputContext.clear();
    if (PlayMenuVC* own = view())
        own->hide();
    sendFromView(C::EVENT_DISMISS_NAVIGATION);
}

void PlayMenuMC::exitGame()
{
    leavePause();
    // Unlike close(), this neither hides the view nor clears the input context; it only asks for
    // the match to be left.
    sendFromView(C::eventIdFromName(kLeaveMatchEvent));
}

void PlayMenuMC::endRun()
{
    RunState::clearAndSave();
    // Uses the leader flag from the last refreshValues, not a fresh query.
    if (!mPlace.mbLeader) {
        exitGame();
        return;
    }
    // Closing first ends the pause before the give-up action executes.
    close();
    ActionGiveUpRun(ActorRef(Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0))).execute(false);
}

void PlayMenuMC::makeMatchPublic() { ActionRequestMatchVisibility(1).execute(false); }

void PlayMenuMC::skipTutorial() { leavePause(); }

void PlayMenuMC::invite() { close(); }

void PlayMenuMC::kickPlayer(const std::string& playerId)
{
    if (playerId.empty())
        return;
    SessionHelpers::requestKick(-1, playerId.c_str());
}

void PlayMenuMC::refreshPlayerList()
{
    mRunCode = MultiPlayerModel::getMatchPin();
    constexpr uint64_t kPlayerActorFlag = 0x40000;
    constexpr size_t kMostPlayers = 4;
    // A buffer for up to 4096 actors of all kinds, since players are picked out afterwards by
    // their world flag. The resize trims it to the number found, so the loop meets no unused
    // slots.
    std::vector<Kiv::Gameplay::Component*> actors(4096);
    actors.resize(Kiv::Gameplay::enumerateComponents(actors.data(), uint32_t(actors.size()),
                                                     Kiv::Gameplay::CActor::sTypeIndex, false));
    std::vector<PlayMenuPlayerEntry> entries;
    for (Kiv::Gameplay::Component* component : actors) {
        auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(component);
        // Once four entries exist the remaining actors are passed over, so a fifth player in
        // enumeration order would not be listed.
        if (!actor || !(Kiv::Gameplay::getWorldFlags(actor) & kPlayerActorFlag) || entries.size() >= kMostPlayers)
            continue;
        const CPlayerInfo* info = Kiv::Gameplay::findChild<CPlayerInfo>(actor);
        // A player actor without its record yields no entry and takes none of the four places.
        if (!info)
            continue;
        PlayMenuPlayerEntry entry;
        entry.mPlayerId = info->mPeerId;
        entry.mPlatformCode = info->mPlatformFamily;
        entry.mbLeader = info->mbIsHost != 0;
        entry.mbReported = MultiPlayerModel::isPlayerReported(entry.mPlayerId);
        entry.mbLocal = Kiv::Gameplay::ActorHelpers::isLocallyControlled(actor);
        // The hero's skin: the plain name its definition's symbol carries.
        const DataSymbols::SymbolRecord* skin = DataSymbols::findBySymbolHash(actor->mDefinitionId);
        // 0 stands for no known skin, either because the definition has no symbol or because the
        // symbol has no plain name.
        entry.mSkinHash = skin && skin->mpPlainName ? hashFnv1a(skin->mpPlainName) : 0u;
        // Keeps its earlier value when no listed player is local; with several local players the
        // last one listed wins.
        if (entry.mbLocal)
            mLocalPlayerId = entry.mPlayerId;
        entries.push_back(entry);
    }
    if (PlayMenuVC* own = view())
        own->setPlayers(entries);
}

void PlayMenuMC::reportPlayer(const std::string& playerId)
{
    if (playerId.empty())
        return;
    ScreenPopup<ReportPlayerPopupMC>* popup = presentScreenPopup<ReportPlayerPopupMC>(true, true, false);
    if (!popup || !popup->controller())
        return;
    // The popup is already presented when it receives the two ids, and the reporter is the player
    // in local slot 0.
    popup->controller()->setReporterId(Kiv::Gameplay::ActorHelpers::getLocalPlayerUuid(0));
    popup->controller()->setTargetId(playerId);
}

void PlayMenuMC::showDetails()
{
    // Without a callback the request is ignored and the menu stays open.
    if (mDetailsCallback.isEmpty())
        return;
    // The dismissal is sent before the callback runs, and the view is hidden last. The pause and
    // the input context are left as they are, in contrast to close().
    sendFromView(C::EVENT_DISMISS_NAVIGATION);
    mDetailsCallback.invoke(this);
    if (PlayMenuVC* own = view())
        own->hide();
}

void PlayMenuMC::openModeSelect() { presentScreenPopup<ModeSelectMC>(true, true, false); }

void PlayMenuMC::openSettings()
{
    // The options can be set only on a popup that was actually presented, hence the test.
    if (ScreenPopup<SettingsMC>* popup = presentScreenPopup<SettingsMC>(true, true, false))
        popup->controller()->setScreenOptions(SettingsMC::kPauseOptions);
}

// The bound value is the inverse of the argument: visible 1 stores true and pushes IsPrivateMatch
// as false, while 0 pushes true. The place is updated as well, so it agrees with the view until
// the next full refresh.
void PlayMenuMC::onMatchVisibility(int32_t visible)
{
    mbMatchVisible = visible != 0;
    mPlace.mbMatchPublic = mbMatchVisible;
    push(view(), "IsPrivateMatch", visible == 0);
}

} // namespace Kiv::Solvane
