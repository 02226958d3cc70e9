/*
 * Carries one match from set-up to the report back to the parent. The parent supplies a local or
 * online set-up, start shows the loading state, and onUpdate then creates the session, starts the
 * delegate's connection and carries out pending switches. Game-bus events, input and popups drive
 * the rest through static functions that receive the flow as a plain pointer. Most ways out run
 * saveEndAndFinish, which uploads the save, tears the match down and reports; a mode switch or a
 * lost connection only tears down, and the next updates build a new match in the same flow. A
 * process-wide frame guard keeps a new session from being set up while another stands or has just
 * ended.
 */
#include "Client/Flows/InGame/InGameCoordinator.h"

#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/HomeScreen/HomeScreenTasks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Client/PreloadSets.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace Kiv::Solvane {

namespace B = Kiv::Base;
namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace AH = Kiv::Gameplay::ActorHelpers;
using B::hashFnv1a;

namespace {

// The design data of the level preload groups: a null-ended list of
// entries, each a mode's hash and its null-ended list of group names (text
// records).
struct PreloadGroupName {
    const char* mpText;
};
struct LevelPreloadEntry {
    uint32_t mModeHash;
    const PreloadGroupName* const* mpGroups;
};
// The three structs are laid straight over the found design record with a static_cast, so their
// field order and sizes must match the stored data.
struct AllLevelPreloadGroups {
    const LevelPreloadEntry* const* mpEntries;
};
constexpr const char* kAllLevelPreloadGroupsType = "AllLevelPreloadGroups";

// The ids are hashes of the event names, so each string must match the publisher's letter for
// letter. A changed letter still compiles, but the handler is then never called.
constexpr uint32_t kOnGlobalBackClicked = hashFnv1a("gameEvent_onGlobalBackClicked");
constexpr uint32_t kOnInventoryClicked = hashFnv1a("gameEvent_onInventoryClicked");
constexpr uint32_t kOnMatchStatePre = hashFnv1a("gameEvent_onMatchStatePre");
constexpr uint32_t kOnMatchStateInProgress = hashFnv1a("gameEvent_onMatchStateInProgress");
constexpr uint32_t kOnMatchStatePost = hashFnv1a("gameEvent_onMatchStatePost");
constexpr uint32_t kOnPlayerLeave = hashFnv1a("gameEvent_onPlayerLeave");
constexpr uint32_t kOnMatchEnd = hashFnv1a("gameEvent_onMatchEnd");
constexpr uint32_t kOnCloseGame = hashFnv1a("gameEvent_onCloseGame");
constexpr uint32_t kOnSetPlayerActor = hashFnv1a("gameEvent_onSetPlayerActor");
constexpr uint32_t kOnSwitchMode = hashFnv1a("gameEvent_onSwitchMode");
constexpr uint32_t kOnMatchDisconnect = hashFnv1a("gameEvent_onMatchDisconnect");
constexpr uint32_t kOnMatchDisconnectTimeOut = hashFnv1a("gameEvent_onMatchDisconnectTimeOut");
constexpr uint32_t kOnLocalPlayerActorSpawn = hashFnv1a("gameEvent_onLocalPlayerActorSpawn");
constexpr uint32_t kOnGameSessionJoined = hashFnv1a("gameEvent_onGameSessionJoined");
constexpr uint32_t kLoadingVisibilityChanged = hashFnv1a("clientevent_loadingScreenVisibilityChanged");
constexpr uint32_t kBeforeDestroyGameViews = hashFnv1a("clientevent_onBeforeDestroyGameViews");
constexpr uint32_t kWaitForUserToExit = hashFnv1a("clientevent_onWaitForUserToExitPostGame");

constexpr uint8_t kAnyController = 254;
constexpr uint8_t kNoSlot = 255;

// Holds 0 at first, the largest uint64_t while a session stands, and the current frame plus 3
// after a teardown or a failed spawn. It is shared by every flow in the process, so one flow's
// match also holds back another flow's set-up.
uint64_t gSetUpGuard = 0;

// Addresses of the flows now alive. They are kept as const void* because they are only compared,
// never followed, so isLive can be asked about a pointer whose flow is already destroyed.
std::vector<const void*>& liveFlows()
{
    static std::vector<const void*> flows;
    return flows;
}

// The kick reasons and what each does.
struct KickRule {
    uint8_t mReason;
    B::LogLevel mLevel; // kLogDebug: no line
    // A null text is what suppresses the log line in onPlayerLeave; the level is read only when
    // there is a text.
    const char* mText;
    uint32_t mBody; // 0: no popup
};
// Reasons missing from this table, such as 5, show no popup: onPlayerLeave falls through its loop
// and finishes the flow at once. Reasons 1 and 101 are handled before the table is searched.
constexpr KickRule kKickRules[] = {
    {2, B::kLogNotice, "Kick from server because of AFK timeout", 0x0c532e03u},
    {3, B::kLogWarning, "Kick from server because of another device logged in for this account.", 0xc3ee7bf3u},
    {4, B::kLogError, "Kick from server because it was full.", 0x98a846c9u},
    {6, B::kLogError, "Kick from server because Host has left the game.", 0x57a98c48u},
    {7, B::kLogDebug, nullptr, 0x45b5d3adu},
    {8, B::kLogDebug, nullptr, 0x89323158u},
    {9, B::kLogDebug, nullptr, 0x89323158u},
    {100, B::kLogError, "Kick from server because of invalid inventory.", 0x07235e97u},
};
constexpr uint8_t kReasonLeft = 1;
constexpr uint8_t kReasonSignedInElsewhere = 3;
constexpr uint8_t kReasonDuplicatedCharacter = 101;
constexpr uint32_t kDuplicatedCharacterBody = 0xb6b83a68u;

std::string localized(uint32_t id) { return B::getLocalizedText(id).str(); }

// Leaves the error as tasks for the home screen instead of opening a popup here, because both
// callers finish the flow straight afterwards.
void scheduleHomeError(uint32_t body)
{
    HomeScreenTasks::push(std::make_unique<ShowErrorPopupTask>(B::WString(), B::getLocalizedText(body)));
    HomeScreenTasks::push(std::make_unique<OpenMPScreenTask>());
}

// Every way out of a game uploads a save that reached only the local file.
void uploadSave() { ProgressionModel::syncToCloud(); }

// A null delegate counts as having no authority. onPlayerLeave therefore tests for null separately
// before it treats the flow as a mere client.
bool delegateHasAuthority(G::GameSessionDelegate* delegate)
{
    return delegate && delegate->hasAuthority(1, G::CGameSession::sTypeIndex, 0) != 0;
}

} // namespace

// The leave request's one-shot call at the next composite update.
class LeaveUpdater : public C::Updater {
public:
    explicit LeaveUpdater(InGameCoordinator* flow) : mpFlow(flow) {}
    bool step() override
    {
        // The flow's pointer to this updater is cleared before the flow ends, since the finish
        // report may lead the parent to destroy the flow, and nothing here may touch the flow
        // after that.
        InGameCoordinator* flow = mpFlow;
        flow->mpLeaveUpdater = nullptr;
        flow->saveEndAndFinish(true);
        return true;
    }
    // Names the flow this updater belongs to, the same pointer the destructor hands to
    // cancelUpdatersFor.
    const void* target() const override { return mpFlow; }

private:
    InGameCoordinator* mpFlow;
};

// Registers the flow as live and adds its input listeners. Each listener is a triple of flow, null
// and function, and the destructor must pass the same triples to the same lists to remove them.
InGameCoordinator::InGameCoordinator(C::LayoutNode* layer, const C::Callable& finished, const InGameHooks& hooks)
    : FlowCoordinator(layer), mFinished(finished), mHooks(hooks)
{
    liveFlows().push_back(this);
    if (InputMap* input = InputMap::get()) {
        input->addInputListener(InputMap::kListBack, {this, nullptr, &onBackInput});
        input->addInputListener(InputMap::kListPause, {this, nullptr, &onPauseInput});
        for (uint32_t pad = 0; pad < InputMap::kGamepadCount; ++pad)
            input->addInputListener(InputMap::kListRightOption0 + pad, {this, nullptr, &onPadMenuInput});
        input->addInputListener(InputMap::kListRunDetails, {this, nullptr, &onRunDetailsInput});
    }
}

// Everything that could still call into the flow is cut off first: input, time-out, leave updater
// and popups. Only then is the match torn down. The end analytics come last but still work,
// because endMatch leaves mbOnline, the device list and the start time alone.
InGameCoordinator::~InGameCoordinator()
{
    if (InputMap* input = InputMap::get()) {
        input->removeInputListener(InputMap::kListBack, {this, nullptr, &onBackInput});
        input->removeInputListener(InputMap::kListPause, {this, nullptr, &onPauseInput});
        for (uint32_t pad = 0; pad < InputMap::kGamepadCount; ++pad)
            input->removeInputListener(InputMap::kListRightOption0 + pad, {this, nullptr, &onPadMenuInput});
        input->removeInputListener(InputMap::kListRunDetails, {this, nullptr, &onRunDetailsInput});
    }
    if (C::Scheduler::exists())
        C::Scheduler::cancel(C::Callable::fromFunction(&onConnectTimeoutCall, this));
    mbTimeoutScheduled = false;
    // The leave call and the popups' buttons would reach a flow that is gone.
    C::cancelUpdatersFor(this);
    mpLeaveUpdater = nullptr;
    dismissOwnPopups();
    endMatch();
    // endMatch keeps the views when the chapter loader mode is set, or returns early when the
    // match is already down. Whatever is still listed has no other owner and is released here.
    for (InGameView* view : mViews)
        releaseView(view);
    mViews.clear();
    const float seconds = G::getWorldTime() - mStartTime;
    Kiv::Services::AnalyticsParams params;
    if (mbOnline) {
        params["gameplay_session_time"] = Kiv::Services::AnalyticsValue(seconds);
        sendAnalytics("multiplayer_game_end", params);
    } else if (localPlayers() < 2) {
        params["gameplay_session_time"] = Kiv::Services::AnalyticsValue(seconds);
        sendAnalytics("singleplayer_game_end", params);
    } else {
        params["num_players"] = Kiv::Services::AnalyticsValue(int32_t(localPlayers()));
        params["gameplay_session_time"] = Kiv::Services::AnalyticsValue(seconds);
        sendAnalytics("couchcoop_game_end", params);
    }
    auto& flows = liveFlows();
    flows.erase(std::remove(flows.begin(), flows.end(), static_cast<const void*>(this)), flows.end());
}

// Stores the match twice: mSetUp as the parent gave it, and the working members the session is
// built from. The aggregate leaves mHeroId at 0, so setOnlineHero has to be called after this. The
// device is appended, which gives localPlayers() the value 1 after a single call.
void InGameCoordinator::setUpOnline(const std::string& sessionText, const std::string& matchPin,
                                    const std::string& modeName, const std::string& serverHost, int32_t serverPort,
                                    bool rejoin, uint8_t option, uint32_t inputDevice)
{
    mSetUp = InGameSetUp{true, sessionText, matchPin, modeName, serverHost, serverPort, rejoin, option, {inputDevice}};
    mbOnline = true;
    mGameSessionId = sessionText;
    mGameSessionPin = matchPin;
    mOnlineModeName = modeName;
    mHost = serverHost;
    mPort = serverPort;
    mClientFlag = option;
    mMatchVisible = rejoin ? 1 : 0;
    mLocalInputDevices.push_back(int32_t(inputDevice));
}

// The size of the device list is the number of local players: two devices make a couch co-op
// match, with its own view mode and analytics names. The online mode name stays empty, which
// setUpSession relies on when it picks the mode to preload.
void InGameCoordinator::setUpLocal(const std::string& modeName, const std::vector<uint32_t>& inputDevices)
{
    mSetUp = InGameSetUp{};
    mSetUp.mModeName = modeName;
    mSetUp.mInputDevices = inputDevices;
    mbOnline = false;
    mLocalModeName = modeName;
    mLocalInputDevices.assign(inputDevices.begin(), inputDevices.end());
}

uint64_t InGameCoordinator::setUpGuard() { return gSetUpGuard; }
void InGameCoordinator::resetSetUpGuardForTests() { gSetUpGuard = 0; }

bool InGameCoordinator::isLive(const void* self)
{
    const auto& flows = liveFlows();
    return std::find(flows.begin(), flows.end(), self) != flows.end();
}

void InGameCoordinator::start()
{
    FlowCoordinator::start();
    B::gClientEventBus.publish(kLoadingStateChanged, int32_t(1));
    // Without the application's session hooks the role start-up runs the
    // match and shows its world itself: no view of ours and no loading state
    // that nothing here would end.
    if (mHooks.mpMakeLocal || mHooks.mpMakeOnline) {
        // The view must exist before setLoading, which passes the state to the views listed at
        // that moment.
        createView();
        setLoading(true);
    }
    if (InputMap* input = InputMap::get()) {
        input->clearContexts();
        input->setMultiplePlayers(localPlayers() > 1);
    }
    Kiv::Services::AnalyticsParams params;
    if (mbOnline) {
        sendAnalytics("multiplayer_game_start", params);
    } else if (localPlayers() > 1) {
        params["num_players"] = Kiv::Services::AnalyticsValue(int32_t(localPlayers()));
        sendAnalytics("couchcoop_game_start", params);
    } else {
        sendAnalytics("singleplayer_game_start", params);
    }
    mStartTime = G::getWorldTime();
}

// The flow, not the layer, owns the view, so the ownership flag is cleared before the view is
// added. Each view must later go through releaseView.
void InGameCoordinator::createView()
{
    auto* view = new InGameView();
    view->setFlag(C::kNodeOwnedByParent, false);
    mViews.push_back(view);
    // Over the flow's navigation node, filling the layer.
    if (C::LayoutNode* layer = getViewHost().getRoot()) {
        layer->addChild(view, true);
        if (auto* stack = dynamic_cast<C::LayoutStacked*>(layer->mpLayout))
            stack->addNode(view, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    }
}

// The layout entry goes first, while mpParent still leads to the layout; once the view is out of
// its parent that path is gone. The release is deferred, so the view object outlasts the call that
// is removing it.
void InGameCoordinator::releaseView(InGameView* view)
{
    if (auto* parent = dynamic_cast<C::LayoutNode*>(view->mpParent); parent && parent->mpLayout)
        parent->mpLayout->removeNode(view);
    if (view->mpParent)
        view->removeFromParent(true);
    view->releaseDeferred();
}

// The order of the steps matters. Unfinished preloading returns early and so holds back set-up,
// the delegate's start and a mode switch alike. The switch comes last, so its teardown runs after
// the other steps of the same update.
void InGameCoordinator::onUpdate()
{
    FlowCoordinator::onUpdate();
    if (!mbPreloadDone) {
        mbPreloadDone = G::PreloadSets::process(0.1);
        if (mbPreloadDone)
            traceLine("in-game preload done");
        return;
    }
    // A finished flow also has no session, because endMatch cleared it; without the isFinished
    // test the next update would start another match.
    if (!mpGameSession && !isFinished())
        setUpMatch();
    // The comparison is strict. A set-up in frame 100 stores 102, so the connection starts in
    // frame 103 at the earliest, or later if preloading is still running. Setting the field to 0
    // makes it happen once per set-up.
    if (mpSessionDelegate && mDelegateStartFrame != 0 && mDelegateStartFrame < G::getFrameNumber()) {
        mDelegateStartFrame = 0;
        mpSessionDelegate->startConnection();
    }
    // Only the teardown happens here. With endMatch in frame 200 the guard becomes 203, so the
    // updates in frames 201 and 202 are refused and the one in 203 can set up the new mode.
    if (mbSwitchPending) {
        endMatch();
        mbSwitchPending = false;
    }
}

bool InGameCoordinator::handle(C::DeepLink* request)
{
    // A match takes no request its parent offers.
    static_cast<void>(request);
    ++mCalls.mRequests;
    return false;
}

// Builds the session first, then connects a view to it. On false nothing has been bound, and
// onUpdate simply tries again at its next call.
bool InGameCoordinator::setUpMatch()
{
    if (!setUpSession())
        return false;
    // Lets endMatch do its work again for the new match.
    mbTornDown = false;
    if (InputMap* input = InputMap::get())
        input->resetPendingInput();
    // A view that start created, or that endMatch kept for the chapter loader, is used again; a
    // new one is made only when the list is empty.
    if (mViews.empty())
        createView();
    InGameView* view = mViews.front();
    if (mHooks.mpBindView)
        mHooks.mpBindView(mpSessionDelegate, view);
    view->setCouchCoop(!mbOnline && localPlayers() > 1);
    // endMatch removes this listener even from views it keeps, so a reused view does not collect a
    // second one and report each leave request twice.
    view->addListener(C::eventIdFromName(kLeaveMatchEvent),
                      C::EventHandler::memberForwarder(&onLeaveRequestEvent, this));
    setLoading(true);
    if (InputMap* input = InputMap::get())
        input->enableGameplayInput();
    mDelegateStartFrame = G::getFrameNumber() + 2;
    return true;
}

// Returns false with nothing changed but a consumed pending mode name when the guard or a missing
// factory refuses. Past those checks it claims the guard, preloads, spawns the session and starts
// it with the delegate from the matching factory.
bool InGameCoordinator::setUpSession()
{
    const uint64_t frame = G::getFrameNumber();
    if (frame < gSetUpGuard)
        return false;
    G::GameSessionDelegate* delegate = nullptr;
    // A switch takes effect here, in the name that belongs to the kind of match. An empty pending
    // name leaves the current one, so the same mode is set up again.
    if (!mPendingModeName.empty()) {
        (mbOnline ? mOnlineModeName : mLocalModeName) = mPendingModeName;
        mPendingModeName.clear();
    }
    if (mbOnline) {
        if (!mHooks.mpMakeOnline)
            return false;
    } else if (!mHooks.mpMakeLocal) {
        return false;
    }
    // No frame number reaches this value, so further set-ups are refused until endMatch or the
    // failure branch below lowers it.
    gSetUpGuard = std::numeric_limits<uint64_t>::max();
    const std::string& mode = !mOnlineModeName.empty() ? mOnlineModeName : mLocalModeName;
    if (!mode.empty())
        preloadLevelGroups(mode);
    auto* session = static_cast<G::CGameSession*>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
    if (!session) {
        KIV_LOG(B::kLogError, "InGameCoordinator: no game session could be made");
        // Waits three frames before the next attempt; left at the maximum, the guard would refuse
        // every retry.
        gSetUpGuard = frame + 3;
        return false;
    }
    if (mbOnline) {
        InGameOnlineMatch match{mGameSessionId, mGameSessionPin, mHost, mPort,
                                mLocalInputDevices.empty() ? 0u : uint32_t(mLocalInputDevices.front()),
                                mClientFlag, mMatchVisible, mSetUp.mHeroId};
        delegate = mHooks.mpMakeOnline(match);
        mpGameSession = session;
        mpSessionDelegate = delegate;
        session->start(delegate, mOnlineModeName.c_str(), "");
        if (C::Scheduler::exists()) {
            // The 25 seconds run until the match reports that it is in progress.
            // onMatchStateInProgress, endMatch and the destructor each cancel the call with a
            // Callable built from the same function and flow.
            C::Scheduler::schedule(C::Callable::fromFunction(&onConnectTimeoutCall, this), nullptr, false,
                                   kConnectTimeoutSeconds);
            mbTimeoutScheduled = true;
        }
    } else {
        std::vector<uint32_t> devices(mLocalInputDevices.begin(), mLocalInputDevices.end());
        delegate = mHooks.mpMakeLocal(devices);
        mpGameSession = session;
        mpSessionDelegate = delegate;
        session->start(delegate, mLocalModeName.c_str(), "");
        // True for the flow's first local sessions and false from the first local mode switch on,
        // since nothing sets mbFreshState back.
        session->setFirstStart(mbFreshState);
    }
    subscribeGameEvents();
    const std::string& setUpMode = mbOnline ? mOnlineModeName : mLocalModeName;
    traceLine("in-game match set up %s%s%s", mbOnline ? "online" : "local", setUpMode.empty() ? "" : " in ",
              setUpMode.c_str());
    return true;
}

// Runs after the session's start, so events published during that call do not reach these
// handlers. endMatch removes them all again, which keeps a second set-up from subscribing twice.
void InGameCoordinator::subscribeGameEvents()
{
    B::EventBus& bus = B::gGameEventBus;
    bus.subscribe(this, kOnMatchStatePre, &onIgnored, 0, kSubscriberName, "onMatchStatePre");
    bus.subscribe(this, kOnMatchStateInProgress, &onMatchStateInProgress, 0, kSubscriberName,
                  "onMatchStateInProgress");
    bus.subscribe(this, kOnMatchStatePost, &onMatchStatePost, 0, kSubscriberName, "onMatchStatePost");
    bus.subscribe(this, kOnPlayerLeave, &onPlayerLeaveEvent, 0, kSubscriberName, "onPlayerLeave");
    bus.subscribe(this, kOnMatchEnd, &onIgnored, 0, kSubscriberName, "gameEvent_onMatchEnd");
    bus.subscribe(this, kOnCloseGame, &onCloseGame, 0, kSubscriberName, "gameEvent_onCloseGame");
    bus.subscribe(this, kOnSetPlayerActor, &onSetPlayerActor, 0, kSubscriberName, "gameEvent_onSetPlayerActor");
    bus.subscribe(this, kOnSwitchMode, &onSwitchMode, 0, kSubscriberName, "gameEvent_onSwitchMode");
    bus.subscribe(this, kOnMatchDisconnect, &onMatchDisconnect, 0, kSubscriberName, "onMatchDisconnect");
    bus.subscribe(this, kOnMatchDisconnectTimeOut, &onMatchDisconnectTimeout, 0, kSubscriberName,
                  "onMatchDisconnectTimeout");
    bus.subscribe(this, kOnLocalPlayerActorSpawn, &onLocalPlayerEnterWorld, 0, kSubscriberName,
                  "onLocalPlayerEnterWorld");
    bus.subscribe(this, kOnGameSessionJoined, &onIgnored, 0, kSubscriberName, "onGameSessionJoined");
}

// Looks up the mode's entry in the design data, requests its groups and releases loaded groups
// that it does not name. If the record, its type or the entry is missing, it returns early and
// leaves the loaded groups as they are.
void InGameCoordinator::preloadLevelGroups(const std::string& modeName)
{
    const uint32_t modeHash = modeName.empty() ? 0 : hashFnv1a(modeName.c_str());
    const G::DefinitionPools* pools = G::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* found = pools ? pools->find(0, kAllLevelPreloadGroups, &type) : nullptr;
    static const uint32_t kTypeHash =
        B::hashLookup2(kAllLevelPreloadGroupsType, uint32_t(std::strlen(kAllLevelPreloadGroupsType)),
                       B::kLookup2TypeSeed);
    // The pool hands back an untyped pointer, so the type's name hash is compared before the cast
    // below.
    if (!found || !type || type->nameHash != kTypeHash)
        return;
    const auto* record = static_cast<const AllLevelPreloadGroups*>(found);
    const LevelPreloadEntry* entry = nullptr;
    // The loop runs on after a match, so of two entries with the same mode hash the later one
    // counts.
    for (const LevelPreloadEntry* const* it = record->mpEntries; it && *it; ++it)
        if ((*it)->mModeHash == modeHash)
            entry = *it;
    if (!entry)
        return;
    mRequestedGroups.clear();
    for (const PreloadGroupName* const* group = entry->mpGroups; group && *group; ++group) {
        const char* name = (*group)->mpText;
        if (!name || !*name)
            continue;
        mRequestedGroups.emplace_back(name);
        G::PreloadSets::add(name, true);
        traceLine("in-game preload group %s requested", name);
    }
    // The release comes after the requests, so a group both modes use is not dropped in between.
    // With A and B loaded and B and C wanted, B and C are requested and then only A is removed.
    // The names are held in a local array, so removing groups does not disturb the loop.
    const B::Array<std::string> loaded = G::PreloadSets::listNames();
    for (uint32_t i = 0; i < loaded.count(); ++i)
        if (std::find(mRequestedGroups.begin(), mRequestedGroups.end(), loaded[i]) == mRequestedGroups.end()) {
            traceLine("in-game preload group %s released", loaded[i].c_str());
            G::PreloadSets::remove(loaded[i].c_str());
        }
    mbPreloadDone = false;
    // Makes one pass right away. If that completes the queue, onUpdate is not held up at all;
    // otherwise it carries on with one pass per update.
    mbPreloadDone = G::PreloadSets::process(0.3);
    if (mbPreloadDone)
        traceLine("in-game preload done");
}

// Acts on a change only: when set-up asks for loading that start already turned on, the volume
// ramp is not started again and no second notification goes out.
void InGameCoordinator::setLoading(bool on)
{
    if (mLoading == uint8_t(on ? 1 : 0))
        return;
    mLoading = on ? 1 : 0;
    traceLine("in-game loading %s", on ? "on" : "off");
    for (InGameView* view : mViews)
        view->setLoading(on);
    Kiv::Sound::setMuted(on);
    if (on)
        Kiv::Sound::rampMasterVolume(0.0f, kMuteRampSeconds);
    else
        Kiv::Sound::rampMasterVolume(ClientSettings::soundVolume(), kUnmuteRampSeconds);
    // Its listeners (the controller tracker) read the new visibility.
    B::gClientEventBus.publish(kLoadingVisibilityChanged, on);
}

// Ends the loading state that start or setUpMatch began, once a local player's actor is in the
// world. A null actor gets no slot, so the device list and the views are skipped, but loading
// still ends.
void InGameCoordinator::onLoadingEnd(G::CActor* actor)
{
    traceLine("in-game local player spawned");
    const uint8_t slot = actor ? AH::getLocalSlotOfActor(actor) : kNoSlot;
    // The list holds one entry online while slots run to 3: only entries
    // that exist are written.
    if (slot != kNoSlot && mpGameSession && delegateHasAuthority(mpSessionDelegate) &&
        slot < mLocalInputDevices.size() && mLocalInputDevices[slot] != int32_t(AH::getLocalPlayerIndexOfActor(actor)))
        mLocalInputDevices[slot] = int32_t(AH::getLocalPlayerIndexOfActor(actor));
    // The HUD's coin bar, tray and portraits of that slot follow the hero.
    if (slot != kNoSlot)
        for (InGameView* view : mViews) {
            view->setPlayerActor(actor, slot);
            if (mHooks.mpAttachPlayer)
                mHooks.mpAttachPlayer(actor, view);
        }
    setLoading(false);
    B::gClientEventBus.publish(kLoadingStateChanged, int32_t(0));
}

// Takes the match down but does not finish the flow, so a caller that wants a new match just
// leaves the flow running. The views are shut down before the session is destroyed.
void InGameCoordinator::endMatch()
{
    if (C::Scheduler::exists())
        C::Scheduler::cancel(C::Callable::fromFunction(&onConnectTimeoutCall, this));
    mbTimeoutScheduled = false;
    // Without a session there is still work when start made a view but no match followed. Once
    // torn down, views kept for the chapter loader do not count as work, so a repeated call stops
    // here.
    if (!mpGameSession && (mbTornDown || mViews.empty()))
        return;
    mbTornDown = true;
    gSetUpGuard = G::getFrameNumber() + 3;
    if (InputMap* input = InputMap::get())
        input->disableGameplayInput();
    auto loaderOrEmpty = [](const std::string& name) { return name.empty() || name == kChapterLoaderMode; };
    // Both names must be the loader's or empty. A local loader match has an empty online name and
    // keeps its views; any other mode name on either side releases them.
    const bool keep = loaderOrEmpty(mLocalModeName) && loaderOrEmpty(mOnlineModeName);
    B::gClientEventBus.publish(kBeforeDestroyGameViews);
    for (InGameView* view : mViews) {
        view->onGameShutdown();
        view->removeListeners(C::eventIdFromName(kLeaveMatchEvent), this);
        if (!keep)
            releaseView(view);
    }
    if (!keep)
        mViews.clear();
    if (mpGameSession)
        mpGameSession->destroy(0);
    mpGameSession = nullptr;
    mpSessionDelegate = nullptr;
    B::gGameEventBus.unsubscribeAll(this);
}

// Reports to the parent at most once. finish precedes the report, so the callback meets a finished
// flow, and no member is used after it in case the parent destroys the flow there.
void InGameCoordinator::endFlow(bool interrupted, bool signedInElsewhere)
{
    if (isFinished())
        return;
    traceLine("in-game flow finished interrupted %d", interrupted ? 1 : 0);
    finish();
    InGameResult result{this, interrupted, signedInElsewhere || mbSignedInElsewhere};
    report(mFinished, &result);
}

void InGameCoordinator::saveEndAndFinish(bool interrupted)
{
    uploadSave();
    endMatch();
    endFlow(interrupted, mbSignedInElsewhere);
}

void InGameCoordinator::sendAnalytics(const char* name, const Kiv::Services::AnalyticsParams& params) const
{
    if (mHooks.mpAnalytics)
        mHooks.mpAnalytics(name, params);
}

// The ways out.

void InGameCoordinator::onPlayerLeave(const char* uuid, uint8_t reason)
{
    const std::string leaving = uuid ? uuid : "";
    if (leaving == AH::getLocalPlayerUuid(0))
        SessionHelpers::clearRememberedHost();
    if (mpSessionDelegate && !delegateHasAuthority(mpSessionDelegate)) {
        const G::PeerInfo* local = G::PeerInfoManager::instance() ? G::PeerInfoManager::localPeer() : nullptr;
        if (local && leaving != local->mUuid)
            return;
    }
    if (reason == kReasonLeft) {
        const bool post = mpGameSession && mpGameSession->getMatchState() == G::CGameSession::kMatchStatePost;
        // Leaving a running match gives true, leaving in the post-match state gives false, and
        // without a session the result is false as well.
        const bool interrupted = mpGameSession ? !post : false;
        saveEndAndFinish(interrupted);
        return;
    }
    if (reason == kReasonDuplicatedCharacter) {
        KIV_LOG(B::kLogError, "Kick from server because of duplicated character.");
        scheduleHomeError(kDuplicatedCharacterBody);
        saveEndAndFinish(false);
        return;
    }
    for (const KickRule& rule : kKickRules) {
        if (rule.mReason != reason)
            continue;
        if (rule.mText)
            KIV_LOG(rule.mLevel, "%s", rule.mText);
        // Kept in a member because the flow ends only when the popup's button is pressed; endFlow
        // then adds it to the result.
        if (reason == kReasonSignedInElsewhere)
            mbSignedInElsewhere = true;
        showKickPopup(rule.mBody);
        return;
    }
    saveEndAndFinish(false);
}

// Shows the reason and leaves the match standing until the button is pressed. mbKicked makes
// onMatchDisconnect ignore the disconnect event, which would otherwise tear the match down behind
// the popup.
void InGameCoordinator::showKickPopup(uint32_t body)
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get()) {
        mpKickPopup = popups->showMessage("", localized(body), localized(kButtonLabel),
                                          Kiv::UI::PopupCallback{&onPopupButton, this}, false);
        if (mpKickPopup)
            mpKickPopup->setId(hashFnv1a(kKickedPopupId));
    }
    traceLine("in-game popup %s %s", kKickedPopupId, mpKickPopup ? "shown" : "not shown");
    MultiPlayerModel::clearMatchPin();
    mbKicked = true;
    B::gClientEventBus.publish(kWaitForUserToExit);
}

void InGameCoordinator::showDisconnectedPopup()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    const Kiv::UI::PopupCallback button{&onPopupButton, this};
    mpDisconnectedPopup = popups->showChoice("", localized(kDisconnectedBody), localized(kButtonLabel), "",
                                             button, button, Kiv::UI::PopupCallback());
    if (mpDisconnectedPopup)
        mpDisconnectedPopup->setId(hashFnv1a(kDisconnectedPopupId));
    traceLine("in-game popup %s %s", kDisconnectedPopupId, mpDisconnectedPopup ? "shown" : "not shown");
}

// The stored pointers may refer to popups that have already closed. Each is therefore only
// compared with the manager's current list, and followed once it has been found there.
void InGameCoordinator::dismissOwnPopups()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    for (Kiv::UI::Popup* own : {mpKickPopup, mpDisconnectedPopup}) {
        if (!popups || !own)
            continue;
        for (uint32_t i = 0; i < popups->popupCount(); ++i)
            if (popups->popupAt(i) == own) {
                popups->dismissPopup(own->contentNode());
                break;
            }
    }
    mpKickPopup = nullptr;
    mpDisconnectedPopup = nullptr;
}

void InGameCoordinator::onConnectTimeout()
{
    mbTimeoutScheduled = false;
    KIV_LOG(B::kLogError, "Time out trying to connect to a match");
    scheduleHomeError(kConnectFailedBody);
    saveEndAndFinish(false);
}

void InGameCoordinator::onLeaveRequest()
{
    // Leaving can itself raise the player-leave event. Without this, onPlayerLeave could finish
    // the flow before the updater does, with a different interrupted flag.
    B::gGameEventBus.unsubscribe(this, kOnPlayerLeave);
    if (mpGameSession && mHooks.mpLeave)
        mHooks.mpLeave(mpSessionDelegate);
    // The stored pointer also marks a pending request, so repeated leave events before the next
    // update register a single updater.
    if (!mpLeaveUpdater)
        mpLeaveUpdater = static_cast<LeaveUpdater*>(C::registerUpdater(new LeaveUpdater(this)));
}

// Input-map listeners.

void InGameCoordinator::onBackInput(void*, int32_t value)
{
    B::gGameEventBus.publish(kOnGlobalBackClicked, uint8_t(value));
}

void InGameCoordinator::onPauseInput(void*, int32_t)
{
    const InputMap* input = InputMap::get();
    G::CActor* actor = AH::getLocalPlayerActor(input ? input->inputDeviceKind() : 0);
    B::gGameEventBus.publish(kOnPauseClicked, actor);
}

// Each gamepad has its own list, so the actor is found by the index passed in the value, while the
// pause and run-details handlers go by the current input device kind.
void InGameCoordinator::onPadMenuInput(void*, int32_t value)
{
    G::CActor* actor = AH::getLocalPlayerActorByIndex(uint8_t(value));
    B::gGameEventBus.publish(kOnPauseClicked, actor);
}

void InGameCoordinator::onRunDetailsInput(void*, int32_t)
{
    const InputMap* input = InputMap::get();
    G::CActor* actor = AH::getLocalPlayerActor(input ? input->inputDeviceKind() : 0);
    B::gGameEventBus.publish(kOnInventoryClicked, actor);
}

// Game-bus handlers.

void InGameCoordinator::onIgnored(void*) {}

void InGameCoordinator::onMatchStateInProgress(void* self)
{
    KIV_LOG(B::kLogInfo, "InGameCoordinator::onMatchStateInProgress");
    traceLine("in-game match in progress");
    auto* flow = static_cast<InGameCoordinator*>(self);
    if (C::Scheduler::exists())
        C::Scheduler::cancel(C::Callable::fromFunction(&onConnectTimeoutCall, flow));
    flow->mbTimeoutScheduled = false;
}

void InGameCoordinator::onMatchStatePost(void* self)
{
    auto* flow = static_cast<InGameCoordinator*>(self);
    // From here on onCloseGame and onMatchDisconnect do nothing, so the finished match stays up
    // until the player leaves it.
    flow->mbPostMatch = true;
    B::gClientEventBus.publish(kWaitForUserToExit);
    if (flow->mbOnline)
        ClientSettings::setMultiplayerMatchesFinished(ClientSettings::multiplayerMatchesFinished() + 1);
}

void InGameCoordinator::onPlayerLeaveEvent(void* self, const char* uuid, const uint64_t*, uint8_t reason)
{
    static_cast<InGameCoordinator*>(self)->onPlayerLeave(uuid, reason);
}

void InGameCoordinator::onCloseGame(void* self)
{
    auto* flow = static_cast<InGameCoordinator*>(self);
    if (!flow->mbPostMatch)
        flow->saveEndAndFinish(false);
}

void InGameCoordinator::onSetPlayerActor(void* self, G::CActor* actor)
{
    auto* flow = static_cast<InGameCoordinator*>(self);
    const uint8_t slot = actor ? AH::getLocalSlotOfActor(actor) : kNoSlot;
    // Online the list holds one entry while slots run to 3.
    if (slot != kNoSlot && slot < flow->mLocalInputDevices.size())
        flow->mLocalInputDevices[slot] = int32_t(AH::getLocalPlayerIndexOfActor(actor));
}

// A local switch is only marked here and carried out by onUpdate. Online just the name is stored,
// and it is used when a later teardown, such as the one in onMatchDisconnect, leads to a new
// set-up.
void InGameCoordinator::onSwitchMode(void* self, const char* modeName)
{
    auto* flow = static_cast<InGameCoordinator*>(self);
    flow->mPendingModeName = modeName ? modeName : "";
    if (!flow->mbOnline) {
        flow->mbSwitchPending = true;
        flow->mbFreshState = false;
    }
}

void InGameCoordinator::onMatchDisconnect(void* self)
{
    auto* flow = static_cast<InGameCoordinator*>(self);
    // Ends the match but not the flow, so onUpdate sets up a new session once the guard allows it.
    // After the match or after a kick, the player's own exit ends it instead.
    if (flow->mpGameSession && !flow->mbPostMatch && !flow->mbKicked)
        flow->endMatch();
}

void InGameCoordinator::onMatchDisconnectTimeout(void* self)
{
    static_cast<InGameCoordinator*>(self)->showDisconnectedPopup();
}

void InGameCoordinator::onLocalPlayerEnterWorld(void* self, G::CActor* actor)
{
    static_cast<InGameCoordinator*>(self)->onLoadingEnd(actor);
}

void InGameCoordinator::onConnectTimeoutCall(void* self, void*)
{
    static_cast<InGameCoordinator*>(self)->onConnectTimeout();
}

void InGameCoordinator::onLeaveRequestEvent(uint64_t stored, C::Event&, uint64_t)
{
    // The forwarder's stored value is the flow.
    reinterpret_cast<InGameCoordinator*>(uintptr_t(stored))->onLeaveRequest();
}

void InGameCoordinator::onPopupButton(void* self)
{
    // The popup holds a plain pointer to the flow, so the pointer is checked against the live list
    // before it is used.
    if (!isLive(self))
        return;
    auto* flow = static_cast<InGameCoordinator*>(self);
    if (flow->mpKickPopup || flow->mpDisconnectedPopup) {
        flow->mpKickPopup = nullptr;
        flow->mpDisconnectedPopup = nullptr;
    }
    flow->saveEndAndFinish(true);
}

} // namespace Kiv::Solvane
