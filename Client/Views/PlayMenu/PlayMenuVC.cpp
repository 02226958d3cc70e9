/*
 * Routes the pause menu's button events to its delegate, renders the player rows and runs the
 * confirm popups. The constructor registers one binding per handler name, holding the view and an
 * index, which onHandler turns back into a table action or a row command. Leaving and skipping go
 * a longer way: showConfirm opens a popup, its answer publishes a client event, and the view's own
 * subscription calls the delegate. The delegate is read when a command runs, so it may be set
 * after construction. setFlags must come before setPlayers, which reads those flags.
 */
#include "Client/Views/PlayMenu/PlayMenuVC.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"

#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

using Action = void (*)(PlayMenuVC& view);

// The view's handlers by name: the model's operation, those marked
// refused once the navigation announces the pop.
struct HandlerRow {
    const char* mpName;
    Action mpAction;
    bool mbRefusedWhileClosing;
};

PlayMenuDelegate* delegateOf(PlayMenuVC& view) { return view.delegate(); }

template <typename F>
void withDelegate(PlayMenuVC& view, F call)
{
    if (PlayMenuDelegate* delegate = delegateOf(view))
        call(*delegate);
}

// A row's position here is the handler index that handlerName and onHandler share. Close,
// continue, make public, invite and friends still work while the view is closing; the other six
// are refused.
const HandlerRow kHandlers[] = {
    {"OnCloseClicked", [](PlayMenuVC& v) { withDelegate(v, [](PlayMenuDelegate& d) { d.close(); }); }, false},
    {"onContinueButtonClicked", [](PlayMenuVC& v) { withDelegate(v, [](PlayMenuDelegate& d) { d.close(); }); }, false},
    {"onMakePublicClicked", [](PlayMenuVC& v) { withDelegate(v, [](PlayMenuDelegate& d) { d.makeMatchPublic(); }); },
     false},
    {"onInviteButtonClicked", [](PlayMenuVC& v) { withDelegate(v, [](PlayMenuDelegate& d) { d.invite(); }); }, false},
    {"onDetailsButtonClicked", [](PlayMenuVC& v) { withDelegate(v, [](PlayMenuDelegate& d) { d.showDetails(); }); },
     true},
    {"onModeSelectButtonClicked",
     [](PlayMenuVC& v) { withDelegate(v, [](PlayMenuDelegate& d) { d.openModeSelect(); }); }, true},
    {"onSettingsButtonClicked", [](PlayMenuVC& v) { withDelegate(v, [](PlayMenuDelegate& d) { d.openSettings(); }); },
     true},
    {"onFriendsButtonClicked",
     [](PlayMenuVC& v) { withDelegate(v, [](PlayMenuDelegate& d) { d.refreshPlayerList(); }); }, false},
    {"onGiveUpButtonClicked", [](PlayMenuVC& v) { v.showConfirm(PlayMenuVC::Confirm::RunLeave); }, true},
    {"onExitGameButtonClicked", [](PlayMenuVC& v) { v.showConfirm(PlayMenuVC::Confirm::MatchLeave); }, true},
    {"onSkipTutorialButtonClicked", [](PlayMenuVC& v) { v.showConfirm(PlayMenuVC::Confirm::SkipTutorial); }, true},
};

// Answers true, as every confirm popup's callback does, after publishing
// the event whose name it holds.
bool publishNamed(void* name)
{
    Kiv::Base::gClientEventBus.publish(hashFnv1a(static_cast<const char*>(name)));
    return true;
}

// The callback carries the event name and not the view, so an answer given after the view has gone
// touches no dead object. The name must outlive the popup, as the string constants passed here do.
// The cast only fits the void pointer; publishNamed reads it as const again.
Kiv::UI::PopupCallback publisher(const char* eventName)
{
    Kiv::UI::PopupCallback callback;
    callback.mpAnswer = &publishNamed;
    callback.mpUser = const_cast<char*>(eventName);
    return callback;
}

void playStudioEvent(const char* name)
{
    if (C::AudioEngine* audio = C::getAudioEngine())
        audio->playEvent(name, false, 1.0f);
}

void showNode(C::Node* node)
{
    if (!node)
        return;
    node->setFlag(C::kNodeVisible, true);
    C::registerFocusEngine(node->getFocusEngine(), true);
}

constexpr uint32_t kMenuHandlers = sizeof(kHandlers) / sizeof(kHandlers[0]);
// Eleven table rows plus four player rows times three actions make 23. A new table row without a
// raised kHandlerCount stops the build.
static_assert(kMenuHandlers + 12 == PlayMenuVC::kHandlerCount);

// The row handlers: kick, report and info for rows One to Four.
constexpr const char* kRowWords[4] = {"One", "Two", "Three", "Four"};
constexpr const char* kRowActions[3] = {"KickedButtonClicked", "ReportButtonClicked", "InfoButtonClicked"};

constexpr const char* kLanguageChanged = "clientevent_onLanguageChanged";

// Mirrors showNode: visibility and focus registration change together. Both accept null, so lookup
// results can be passed straight in.
void hideNode(C::Node* node)
{
    if (!node)
        return;
    node->setFlag(C::kNodeVisible, false);
    C::registerFocusEngine(node->getFocusEngine(), false);
}

} // namespace

void PlayMenuVC::setPlayers(const std::vector<PlayMenuPlayerEntry>& entries)
{
    // onAfterReload passes mPlayers itself; assigning a vector to itself leaves it unchanged.
    mPlayers = entries;
    for (uint32_t row = 0; row < 4; ++row) {
        // All four rows are reset first, so a list that shrinks from four players to two leaves no
        // old name or id in rows Three and Four. Handlers of a row without a player still run and
        // pass the empty id.
        mRowPlayerIds[row].clear();
        const std::string prefix = std::string("Player") + kRowWords[row];
        for (const char* part : {"NameText", "Character", "KickedButton", "ReportButton", "PlatformIcon"})
            hideNode(findInstanceNode((prefix + part).c_str()));
    }
    if (mPlayers.empty()) {
        showNode(mpNoPlayersPanel);
        return;
    }
    hideNode(mpNoPlayersPanel);
    for (uint32_t row = 0; row < 4 && row < mPlayers.size(); ++row) {
        const PlayMenuPlayerEntry& entry = mPlayers[row];
        const PlayMenuRowLook look = playMenuRowLook(entry, mbLocalSession, mbLeader);
        mRowPlayerIds[row] = entry.mPlayerId;
        const std::string prefix = std::string("Player") + kRowWords[row];
        if (C::Node* name = findInstanceNode((prefix + "NameText").c_str())) {
            showNode(name);
            // Text id 0 gives an empty string, so an unknown hero's label is blank instead of
            // keeping an earlier name.
            if (auto* label = dynamic_cast<Kiv::UI::Label*>(name))
                label->setText(look.mNameTextId ? Kiv::Base::getLocalizedText(look.mNameTextId) : Kiv::Base::WString(), true);
        }
        if (look.mbKickVisible)
            showNode(findInstanceNode((prefix + "KickedButton").c_str()));
    }
}

std::string PlayMenuVC::handlerName(uint32_t index)
{
    if (index < kMenuHandlers)
        return kHandlers[index].mpName;
    index -= kMenuHandlers;
    if (index >= 12)
        return {};
    // Players vary fastest, then actions. Index 16 is 5 after subtracting the eleven menu names; 5
    // % 4 picks Two and 5 / 4 picks the report action, giving onPlayerTwoReportButtonClicked.
    return std::string("onPlayer") + kRowWords[index % 4] + kRowActions[index / 4];
}

void PlayMenuVC::onHandler(uint64_t stored, C::Event&, uint64_t)
{
    // The stored number is the address of an element of mHandlerBindings, so the view must stay at
    // one address while its listeners exist.
    const HandlerBinding* binding = reinterpret_cast<const HandlerBinding*>(uintptr_t(stored));
    PlayMenuVC& view = *binding->mpView;
    const uint32_t index = binding->mIndex;
    if (index < kMenuHandlers) {
        if (kHandlers[index].mbRefusedWhileClosing && view.mbClosing)
            return;
        kHandlers[index].mpAction(view);
        return;
    }
    PlayMenuDelegate* delegate = view.mpDelegate;
    if (!delegate)
        return;
    // This split must match handlerName: index 22 leaves 11, which is row 3 (Four) and group 2,
    // the info action.
    const uint32_t row = (index - kMenuHandlers) % 4;
    const std::string& id = view.mRowPlayerIds[row];
    switch ((index - kMenuHandlers) / 4) {
    case 0:
        delegate->kickPlayer(id);
        break;
    case 1:
        delegate->reportPlayer(id);
        break;
    default:
        delegate->showPlayerInfo(id);
        break;
    }
}

// Kiosk mode changes the body of the match and tutorial popups; a local session changes the
// confirm text of the run and match popups. Leaving a local match outside kiosk mode picks body
// 0x97CE4569 and confirm text 0xDD2B4C4A. SkipTutorial breaks to the final return.
PlayMenuVC::ConfirmTexts PlayMenuVC::confirmTexts(Confirm which, bool kiosk, bool localSession)
{
    switch (which) {
    case Confirm::RunLeave:
        return {kRunLeavePopup, 0x65DA17FFu, localSession ? 0x8C7DB17Bu : 0x6A57D749u, 0x902BBA99u, kEventEndRun};
    case Confirm::MatchLeave:
        return {kMatchLeavePopup, kiosk ? 0xB90E40A9u : 0x97CE4569u, localSession ? 0xDD2B4C4Au : 0x6A57D749u,
                0x902BBA99u, kEventExitGame};
    case Confirm::SkipTutorial:
        break;
    }
    return {kSkipTutorialPopup, kiosk ? 0x82333D2Cu : 0xB3149CECu, 0x623B07E1u, 0x640713E5u, kEventSkipTutorial};
}

PlayMenuVC::PlayMenuVC()
{
    setLayout(kLayoutPath);
    if (C::LayoutNode* view = getView()) {
        for (uint32_t i = 0; i < kHandlerCount; ++i) {
            mHandlerBindings[i] = {this, i};
            view->addListener(C::eventIdFromName(handlerName(i).c_str()),
                              C::EventHandler::memberForwarder(&PlayMenuVC::onHandler, &mHandlerBindings[i]));
        }
        view->addListener(C::EVENT_NAVIGATION_WILL_POP, C::EventHandler::member<&PlayMenuVC::onNavigationWillPop>(this));
    }
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    // The reload is handed to a one-shot updater instead of being called directly from the bus
    // callback; the destructor cancels one still waiting.
    bus.subscribe(
        this, hashFnv1a(kLanguageChanged),
        +[](void* self) { C::registerUpdater(new C::OnceUpdater<PlayMenuVC, &PlayMenuVC::reload>(static_cast<PlayMenuVC*>(self))); }, 0, kSubscriber,
        kLanguageChanged);
    bus.subscribe(
        this, hashFnv1a(kEventExitGame),
        +[](void* self) {
            if (PlayMenuDelegate* d = static_cast<PlayMenuVC*>(self)->delegate())
                d->exitGame();
        },
        0, kSubscriber, "onExitGameClicked");
    bus.subscribe(
        this, hashFnv1a(kEventEndRun),
        +[](void* self) {
            if (PlayMenuDelegate* d = static_cast<PlayMenuVC*>(self)->delegate())
                d->endRun();
        },
        0, kSubscriber, "onEndRunClicked");
    bus.subscribe(
        this, hashFnv1a(kEventSkipTutorial),
        +[](void* self) {
            if (PlayMenuDelegate* d = static_cast<PlayMenuVC*>(self)->delegate())
                d->skipTutorial();
        },
        0, kSubscriber, "onSkipTutorialClicked");
    bus.subscribe(
        this, hashFnv1a(kEventConfirmCancelled), +[](void* self) { static_cast<PlayMenuVC*>(self)->onConfirmCancelled(); },
        0, kSubscriber, "onCloseCancelHandler");
    bindElements();
}

PlayMenuVC::~PlayMenuVC()
{
    // The bus and the updaters hold this view as a raw pointer, so both links are cut before its
    // members go.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    C::cancelUpdatersFor(this);
    playStudioEvent(kPauseStop);
}

void PlayMenuVC::bindElements()
{
    mpMenuPanel = findInstanceNode("MenuPanel");
    mpNoPlayersPanel = findInstanceNode("NoPlayersPanel");
    mpPlayerPanel = findInstanceNode("PlayerPanel");
    mpConsoleBar = ConsoleBarElement::findIn(*this, hashFnv1a(ConsoleBarElement::kBarName));
    if (mpConsoleBar) {
        ConsoleBarElement::setBackVisible(mpConsoleBar, true);
        ConsoleBarElement::setOkVisible(mpConsoleBar, true);
        ConsoleBarElement::setButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(0xA0982914u));
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setTopButtonVisible(mpConsoleBar, false);
    }
    mBindings.activate(this);
}

// bindElements comes first because setPlayers uses the panel pointers it looks up. Rendering the
// stored players again also fetches the hero names anew, which a language change needs.
void PlayMenuVC::onAfterReload()
{
    bindElements();
    setPlayers(mPlayers);
    if (mpDelegate)
        mpDelegate->refreshValues();
}

void PlayMenuVC::show()
{
    showNode(mpMenuPanel);
    showNode(mpPlayerPanel);
    showNode(getView());
    if (document()) {
        const bool top = true;
        setValue("IsTop", &top, Kiv::RTTI::typeOf<bool>());
    }
    playStudioEvent(kPauseStart);
}

void PlayMenuVC::hide()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (popups && popups->hasPopup())
        popups->dismissPopup(nullptr);
    playStudioEvent(kPauseStop);
}

void PlayMenuVC::showConfirm(Confirm which)
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    const ConfirmTexts texts = confirmTexts(which, ClientSettings::isKioskMode(), mbLocalSession);
    auto text = [](uint32_t id) { return Kiv::Base::getLocalizedText(id).str(); };
    // The last two callbacks publish the same cancel event, so onConfirmCancelled answers both.
    Kiv::UI::Popup* popup =
        popups->showChoice("", text(texts.mBody), text(texts.mConfirm), text(texts.mCancel),
                           publisher(texts.mpConfirmEvent), publisher(kEventConfirmCancelled),
                           publisher(kEventConfirmCancelled));
    if (!popup)
        return;
    popup->setId(hashFnv1a(texts.mpPopupId));
    popup->setIdentifier(texts.mpPopupId);
    KIV_LOG(Kiv::Base::kLogInfo, "PlayMenuVC: popup %s", texts.mpPopupId);
}

// With the menu panel still visible, cancelling just returns to the menu. Without a visible panel
// there is nothing to return to, so the delegate is told to close.
void PlayMenuVC::onConfirmCancelled()
{
    if (mpMenuPanel && mpMenuPanel->isVisible())
        return;
    if (mpDelegate)
        mpDelegate->close();
}

// Nothing sets the flag back, so the refused commands stay refused for the rest of the view's
// life.
void PlayMenuVC::onNavigationWillPop(C::Event&, uint64_t) { mbClosing = true; }

} // namespace Kiv::Solvane
