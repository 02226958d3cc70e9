/*
 * Runs the out-of-game menus as a stack of screens with the home screen pushed first. Client
 * events and deep links meet in openScreen, which picks the screen for a kind, pushes it through
 * pushOnto and then hands it the values of its request record. The save conflict is the exception
 * and opens as a popup. Choosing a game mode sets mbBusy, and openScreen ignores requests until an
 * event clears it. Event handlers are static and get the object back as their first argument, so
 * the subscriptions must end before the object does.
 */
#include "Client/Views/OutOfGame/OutOfGameMC.h"

#include "Client/App/HostHooks.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Views/ControllerMenu/ControllerMappingMC.h"
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "Client/Views/ArtBook/ImageViewerMC.h"
#include "Client/Views/Multiplayer/MultiplayerMC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/News/NewsScreenMC.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/OutOfGameVC.h"
#include "Client/Views/ResolveConflict/ResolveConflictMC.h"
#include "Client/Views/ResumeRun/ResumeRunMC.h"
#include "Client/Views/SaveSlots/SaveSlotsMC.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivUI/Popups/PopupManager.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

constexpr const char* kForcedBackName = "clientEvent_onForcedBackToMainMenu";
constexpr const char* kSlotConflictName = "clientevent_slot_conflict";
constexpr const char* kDuplicatedSessionName = "clientevent_duplicated_session_detected";
constexpr const char* kMatchAllocateFailedName = "clientevent_match_allocate_failed";

// The game's two deep-link records, known here by their kinds.
uint32_t gotoScreenKind()
{
    // Looked up at the first call and kept for the rest of the process.
    static const uint32_t sKind = C::deepLinkKindFromName("SOLVANE::DeepLinkGotoScreen");
    return sKind;
}

uint32_t joinMatchKind()
{
    static const uint32_t sKind = C::deepLinkKindFromName("SOLVANE::DeepLinkJoinMatch");
    return sKind;
}

const std::map<std::string, uint32_t>& deepLinkScreens()
{
    // Keys must be lower case, because screenKindForName lowers the requested name before the
    // lookup.
    static const std::map<std::string, uint32_t> sScreens = {
        {"home", OutOfGameScreen::MainMenu},
        {"multiplayer", OutOfGameScreen::Multiplayer},
    };
    return sScreens;
}

void dismissEveryPopup()
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissAll();
}

// The push of a screen onto the root's stack, or null (with one Warning
// when the stack refused it).
template <class MC>
MC* pushOnto(C::NavigationNode* navigation, bool covering)
{
    // A full stack warns once, in the check.
    if (!navigation || !canPushScreen(*navigation))
        return nullptr;
    // With no controller given the stack entry makes and owns one, so the answered pointer is
    // borrowed and ends with the entry.
    MC* screen = pushScreen<MC>(*navigation, nullptr, nullptr, false, covering);
    if (!screen)
        KIV_LOG(Kiv::Base::kLogWarning, "OutOfGameMC: a screen without a view was not pushed");
    return screen;
}

} // namespace

OutOfGameMC::OutOfGameMC()
{
    setViewController(std::make_unique<OutOfGameVC>());
    view()->setModel(this);
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    bus.subscribe(this, Kiv::Base::hashFnv1a(kForcedBackName), &onForcedBackToMainMenu, 0, kSubscriber,
                  kForcedBackName);
    bus.subscribe(this, kEventClickPlayGameMode, &onClickPlayGameMode, 0, kSubscriber, kClickPlayGameModeName);
    bus.subscribe(this, Kiv::Base::hashFnv1a(kSlotConflictName), &onSlotConflict, 0, kSubscriber, "onSlotConflict");
    bus.subscribe(this, Kiv::Base::hashFnv1a(kDuplicatedSessionName), &onDuplicatedSessionDetected, 0, kSubscriber,
                  "onDuplicatedSessionDetected");
    bus.subscribe(this, Kiv::Base::hashFnv1a(kMatchAllocateFailedName), &onMatchAllocateFailed, 0, kSubscriber,
                  "onMatchAllocateFailed");
    // Needs the view set above, since the stack is reached through it.
    start();
}

OutOfGameMC::~OutOfGameMC()
{
    // No event may arrive while the view and its screens are being taken down, so the
    // subscriptions go first. The view then loses its model before it is deleted, so its teardown
    // finds no pointer back to this object.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    if (OutOfGameVC* own = view())
        own->setModel(nullptr);
    // The view deletes the stack with its screens.
    setViewController(nullptr);
}

OutOfGameVC* OutOfGameMC::view() const { return static_cast<OutOfGameVC*>(viewController()); }

C::NavigationNode* OutOfGameMC::navigation() const { return view() ? view()->navigation() : nullptr; }

HomeScreenMC* OutOfGameMC::homeScreen() const
{
    C::NavigationNode* stack = navigation();
    // Entry 0 is the bottom of the stack. The user object is untyped, so the type id has to match
    // before the cast; a different or missing bottom entry gives null.
    C::NavigationEntry* bottom = stack ? stack->getEntry(0) : nullptr;
    if (!bottom || *bottom->typeId() != screenTypeId<HomeScreenMC>())
        return nullptr;
    return static_cast<HomeScreenMC*>(bottom->userObject());
}

void OutOfGameMC::start() { pushOnto<HomeScreenMC>(navigation(), true); }

// The arguments point to the request record of that kind and are cast to it without a check, so
// kind and record must belong together. Kinds that read no record may be given null.
void OutOfGameMC::openScreen(uint32_t kind, void* arguments)
{
    // While a chosen game mode is starting, requests are dropped here, Back and MainMenu included.
    // Back is taken as the highest kind.
    if (mbBusy || kind > OutOfGameScreen::Back)
        return;
    C::NavigationNode* stack = navigation();
    // The four kinds that read a record have to stay adjacent in the enum, from ResumeRun to
    // SelectCharacterOnline, for this range to hold.
    const bool needsRecord = kind >= OutOfGameScreen::ResumeRun && kind <= OutOfGameScreen::SelectCharacterOnline;
    if (needsRecord && !arguments) {
        KIV_LOG(Kiv::Base::kLogWarning, "OutOfGameMC: screen kind %u requested without its record", unsigned(kind));
        return;
    }
    KIV_LOG(Kiv::Base::kLogInfo, "OutOfGameMC: open screen %u", unsigned(kind));
    switch (kind) {
    case OutOfGameScreen::MainMenu:
        if (stack)
            stack->popAll();
        break;
    case OutOfGameScreen::SaveSlots:
        // Pushed as not opaque, like the two resume kinds below; the other screens pass true.
        pushOnto<SaveSlotsMC>(stack, false);
        break;
    case OutOfGameScreen::ResumeRun:
        // The controller is made inside the push, so the request's values can only be set
        // afterwards, and not at all when the push was refused.
        if (ResumeRunMC* screen = pushOnto<ResumeRunMC>(stack, false)) {
            const auto* request = static_cast<const ResumeRunRequest*>(arguments);
            screen->setPlayerCount(int32_t(request->mPlayerCount));
            screen->setPlayRequestKind(int32_t(request->mPlayMode));
        }
        break;
    case OutOfGameScreen::ResumeRunOnline:
        if (ResumeRunMC* screen = pushOnto<ResumeRunMC>(stack, false)) {
            screen->setOnline(true);
            screen->setPlayRequestKind(int32_t(static_cast<const ResumeRunOnlineRequest*>(arguments)->mPlayMode));
        }
        break;
    case OutOfGameScreen::SelectCharacter:
        if (SelectCharacterMC* screen = pushOnto<SelectCharacterMC>(stack, true)) {
            const auto* request = static_cast<const SelectCharacterRequest*>(arguments);
            screen->setPlayerCount(int32_t(request->mPlayerCount));
            screen->setPlayRequestKind(int32_t(request->mPlayMode));
            screen->setResumeRun(request->mFlag != 0);
            traceLine("selection for %d players, play mode %d, resume %d", screen->playerCount(),
                      screen->playRequestKind(), int(screen->isResumeRun()));
        }
        break;
    case OutOfGameScreen::SelectCharacterOnline:
        if (SelectCharacterMC* screen = pushOnto<SelectCharacterMC>(stack, true)) {
            const auto* request = static_cast<const SelectCharacterOnlineRequest*>(arguments);
            screen->setOnlineMode(true);
            screen->setPlayRequestKind(int32_t(request->mPlayMode));
            screen->setResumeRun(request->mFlag != 0);
            traceLine("online selection, play mode %d, resume %d", screen->playRequestKind(),
                      int(screen->isResumeRun()));
        }
        break;
    case OutOfGameScreen::Multiplayer:
        pushOnto<MultiplayerMC>(stack, true);
        break;
    case OutOfGameScreen::SaveConflict:
        // Open popups go first; dismissing them afterwards would take the conflict popup down too.
        dismissEveryPopup();
        showSaveConflict();
        break;
    case OutOfGameScreen::News:
        pushOnto<NewsScreenMC>(stack, true);
        break;
    case OutOfGameScreen::ControllerMenu:
        pushOnto<ControllerMappingMC>(stack, true);
        break;
    case OutOfGameScreen::ArtBook:
        pushOnto<ImageViewerMC>(stack, true);
        break;
    case OutOfGameScreen::Back:
        if (stack)
            stack->popTop();
        break;
    default:
        break;
    }
    traceLine("menus screen %u opened: stack %u", unsigned(kind), stack ? unsigned(stack->getEntryCount()) : 0u);
}

void OutOfGameMC::showSaveConflict()
{
    // Close button dismisses, may be dismissed, not kept on an unnamed
    // dismiss.
    if (!presentScreenPopup<ResolveConflictMC>(true, true, false))
        KIV_LOG(Kiv::Base::kLogWarning, "OutOfGameMC: the save-conflict popup could not be shown");
}

// The press is counted even when nothing uses it, and mbBusy does not hold it off as it does in
// openScreen. The answer is false without a stack or when the stack declines.
bool OutOfGameMC::onBack()
{
    ++mBackPresses;
    C::NavigationNode* stack = navigation();
    const bool used = stack && stack->back(nullptr);
    traceLine("menus back %s: stack %u", used ? "used" : "not used",
              stack ? unsigned(stack->getEntryCount()) : 0u);
    return used;
}

uint32_t OutOfGameMC::screenKindForName(const std::string& name)
{
    std::string lower = name;
    // tolower needs a value in the range of unsigned char, hence the parameter type. "MultiPlayer"
    // becomes "multiplayer" and finds its screen; a name not in the map, such as "shop", falls
    // back to MainMenu.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const auto& screens = deepLinkScreens();
    const auto found = screens.find(lower);
    return found == screens.end() ? uint32_t(OutOfGameScreen::MainMenu) : found->second;
}

bool OutOfGameMC::handleDeepLink(C::DeepLink* link)
{
    if (!link || link->mConsumed)
        return false;
    // A link to join a match keeps this default and so leads to the main menu.
    uint32_t target = OutOfGameScreen::MainMenu;
    if (link->mKind == gotoScreenKind()) {
        target = screenKindForName(static_cast<const DeepLinkGotoScreen*>(link)->mScreen);
        KIV_LOG(Kiv::Base::kLogInfo, "OutOfGameMC: deep link to screen %u", unsigned(target));
    } else if (link->mKind == joinMatchKind()) {
        dismissEveryPopup();
        KIV_LOG(Kiv::Base::kLogInfo, "OutOfGameMC: deep link to join a match, popups dismissed");
    } else {
        return false;
    }
    traceLine("menus deep link to screen %u", unsigned(target));
    // Neither screen a link can name reads a record. The opening comes first so that the link is
    // forwarded to whatever is then on top; a busy menu skips the opening but still forwards.
    openScreen(target, nullptr);
    if (C::NavigationNode* stack = navigation())
        stack->forwardToTop(link);
    return true;
}

void OutOfGameMC::onForcedBackToMainMenu(void* self)
{
    // Popups are closed here because the MainMenu case only touches the stack.
    dismissEveryPopup();
    static_cast<OutOfGameMC*>(self)->openScreen(OutOfGameScreen::MainMenu, nullptr);
}

void OutOfGameMC::onClickPlayGameMode(void* self, uint32_t, uint32_t, uint32_t, const HeroSkinList*, uint32_t)
{
    // Only the fact of the choice matters here; its details are left unread. Requests stay blocked
    // until one of the last two handlers clears the flag.
    static_cast<OutOfGameMC*>(self)->mbBusy = true;
}

void OutOfGameMC::onSlotConflict(void* self, uint32_t)
{
    static_cast<OutOfGameMC*>(self)->openScreen(OutOfGameScreen::SaveConflict, nullptr);
}

// Ends the hold set by onClickPlayGameMode, so that openScreen accepts requests again; a failed
// match allocation does the same.
void OutOfGameMC::onDuplicatedSessionDetected(void* self) { static_cast<OutOfGameMC*>(self)->mbBusy = false; }

void OutOfGameMC::onMatchAllocateFailed(void* self) { static_cast<OutOfGameMC*>(self)->mbBusy = false; }

} // namespace Kiv::Solvane
