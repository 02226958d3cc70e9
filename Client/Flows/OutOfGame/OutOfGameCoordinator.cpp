/*
 * Turns a play, tutorial or restart request from the client bus into a later call on the
 * coordinator. The bus handlers for play and tutorial store the choice in members and post a task;
 * launchGameMode() then reads those members, not the event's arguments, and ends in a parent
 * callback or in QueueingModel. When two requests arrive before the first task runs, both tasks
 * find the later choice. What the constructor and start() register under this object's pointer,
 * the destructor takes back before the members go.
 */
#include "Client/Flows/OutOfGame/OutOfGameCoordinator.h"

#include "Client/Flows/NavigationPush.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/OnlineActivity.h"
#include "Client/Models/PlayModes.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Views/OutOfGame/OutOfGameVC.h"
#include "Client/Views/Store/StoreScreens.h"
#include "Common/Helpers/DataSymbols.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivPlatform2/PlatformModule.h"
#include "KivUI/Popups/PopupManager.h"

#include <utility>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// Set after the first menu music of the process.
bool gbFirstMusicPlayed = false;

// The task keeps the target as a bare pointer, so a target must cancel its calls before it dies,
// as the destructor below does.
void postCall(C::Callable::TargetFunction function, void* target)
{
    C::postTask(new C::CallableTask(C::Callable::fromFunction(function, target)));
}

// Built anew for adding and for removing. Removal gets an equal value instead of a kept handle, so
// both calls must use the same three fields.
InputMap::InputListener backListener(OutOfGameCoordinator* coordinator)
{
    return InputMap::InputListener{coordinator, nullptr, &OutOfGameCoordinator::onGlobalBack};
}

void setMultiplePlayers(bool on)
{
    if (InputMap* input = InputMap::get())
        input->setMultiplePlayers(on);
}

// The hero id of a skin: the hash of its symbol record's symbol name; 0
// without a record.
uint32_t heroIdOfSkin(const std::string& skin)
{
    const DataSymbols::SymbolRecord* record = DataSymbols::findByName(skin.c_str());
    return record ? Kiv::Base::hashFnv1a(record->mpSymbolName) : 0;
}

// The out-of-game root's view, the flow's one screen.
struct OutOfGameRoot {};

} // namespace

OutOfGameCoordinator::OutOfGameCoordinator(C::LayoutNode* layer, const OutOfGameCallbacks& callbacks)
    : FlowCoordinator(layer), mCallbacks(callbacks)
{
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    bus.subscribe(this, kEventClickPlayGameMode, &onClickPlayGameMode, 0, kSubscriber, kClickPlayGameModeName);
    bus.subscribe(this, kEventRequestClientRestart, &onRequestClientRestart, 0, kSubscriber,
                  kRequestClientRestartName);
    bus.subscribe(this, kEventRequestTutorial, &onRequestTutorial, 0, kSubscriber, kRequestTutorialName);
    if (MultiPlayerModel* model = MultiPlayerModel::get())
        model->setOutOfGameState(1);
    if (InputMap* input = InputMap::get())
        input->addInputListener(InputMap::kListBack, backListener(this));
}

OutOfGameCoordinator::~OutOfGameCoordinator()
{
    StoreScreens::closeCurrent();
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissTemplate("");
    // The scheduler holds the notice from start(), the second call covers what postCall() queued.
    // Either one left behind would run with a pointer to a deleted coordinator.
    C::Scheduler::cancelAllFor(this);
    C::cancelUpdatersFor(this);
    if (InputMap* input = InputMap::get())
        input->removeInputListener(InputMap::kListBack, backListener(this));
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    if (MultiPlayerModel* model = MultiPlayerModel::get())
        model->setOutOfGameState(0);
    if (InputMap* input = InputMap::get())
        input->disableMenuInput();
    mHeroSkins.clear();
    // The menu view lies in the navigation's root entry: the stack goes
    // before the model controller deletes the view.
    if (mpNavigation) {
        mViewHost.removeView(mpNavigation);
        C::deleteNode(mpNavigation);
        // The base destructor still runs after this body and must not find a pointer to a deleted
        // node.
        mpNavigation = nullptr;
    }
}

void OutOfGameCoordinator::start()
{
    FlowCoordinator::start();
    // A flow that is already finished gets no menu input, view or music.
    if (isFinished())
        return;
    // Read on entry but used only at the end, so the notice depends on the state this start found.
    const bool wasOnline = OnlineActivity::isActive();
    if (InputMap* input = InputMap::get())
        input->enableMenuInput();
    OutOfGameVC* view = mOutOfGameMC.view();
    // The entry count keeps a second start() from pushing the root screen twice.
    if (view && view->getView() && mpNavigation->getEntryCount() == 0) {
        ScreenHooks hooks;
        // The entry points into a member of this coordinator, so it may not outlive it; the
        // destructor body deletes the navigation while that member still exists.
        hooks.mpObject = &mOutOfGameMC;
        hooks.mpView = view->getView();
        pushScreenEntry(*mpNavigation, new ScreenEntry(mpNavigation, screenTypeId<OutOfGameRoot>(), hooks, false), nullptr,
                        false, true);
    }
    if (C::AudioEngine* engine = C::getAudioEngine()) {
        // The flag belongs to the process, not to one coordinator. It is set only when there is an
        // audio engine, so a start without one leaves the first track for a later start.
        const char* track = gbFirstMusicPlayed ? kMusic : kFirstMusic;
        engine->playMusic(track, -1.0f);
        gbFirstMusicPlayed = true;
        KIV_LOG(Kiv::Base::kLogInfo, "[OUTOFGAME] menu music %s", track);
    }
    if (InputMap* input = InputMap::get()) {
        input->setMultiplePlayers(false);
        input->clearContexts();
    }
    if (wasOnline)
        C::Scheduler::schedule(C::Callable::fromFunction(&onNoticeDue, this), nullptr, false, kNoticeDelaySeconds);
}

bool OutOfGameCoordinator::handle(C::DeepLink* request)
{
    // Counted before the offer, so the number includes requests the model controller turns down.
    ++mCalls.mRequests;
    const bool taken = mOutOfGameMC.handleDeepLink(request);
    KIV_LOG(Kiv::Base::kLogInfo, "[OUTOFGAME] request offered: %s", taken ? "taken" : "not taken");
    return taken;
}

void OutOfGameCoordinator::onNoticeDue(void*, void*)
{
    // The state is tested again because it may have been cleared during the delay.
    if (!OnlineActivity::isActive())
        return;
    // Cleared before the popup manager is looked up: without a manager the notice is dropped, not
    // kept for a later start.
    OnlineActivity::clear();
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    popups->showMessage("", Kiv::Base::getLocalizedText(kNoticeText).str(),
                        Kiv::Base::getLocalizedText(kNoticeLabel).str(), Kiv::UI::PopupCallback(), false);
}

// Copies the names, so the stored choice does not depend on the caller's list. The argument must
// not be mHeroSkins itself, which is emptied before the copy.
void OutOfGameCoordinator::setHeroSkins(const HeroSkinList& heroes)
{
    mHeroSkins.clear();
    for (const std::string& skin : heroes)
        mHeroSkins.add(skin);
}

// Replaces the whole stored choice, then defers the launch. A null hero list leaves the former
// choice alone and posts nothing; an empty one is stored, and launchGameMode() stops at its first
// test.
void OutOfGameCoordinator::onClickPlayGameMode(void* self, uint32_t mode, uint32_t online, uint32_t players,
                                               const HeroSkinList* heroes, uint32_t option)
{
    if (!heroes)
        return;
    auto* coordinator = static_cast<OutOfGameCoordinator*>(self);
    coordinator->mGameMode = mode;
    coordinator->mMatchOption = option;
    // Any nonzero value sets the bit, zero clears it, and the other flag bits keep their state.
    coordinator->mFlags = online != 0 ? uint8_t(coordinator->mFlags | kOnlineFlag)
                                      : uint8_t(coordinator->mFlags & ~kOnlineFlag);
    coordinator->mLocalPlayerCount = players;
    coordinator->setHeroSkins(*heroes);
    KIV_LOG(Kiv::Base::kLogInfo, "[OUTOFGAME] play request mode %u online %u players %u heroes %u option %u",
            unsigned(mode), unsigned(online != 0), unsigned(players), unsigned(heroes->count()), unsigned(option));
    postCall(&runLaunch, coordinator);
}

// A kind of 1 gives mode 21, any other kind mode 20. Player count, online bit and skins are
// overwritten too, so nothing of an earlier co-op or online choice sends the tutorial down another
// path.
void OutOfGameCoordinator::onRequestTutorial(void* self, uint32_t kind)
{
    auto* coordinator = static_cast<OutOfGameCoordinator*>(self);
    coordinator->mGameMode = kind == 1 ? kSecondTutorialMode : kTutorialMode;
    coordinator->mLocalPlayerCount = 1;
    coordinator->mFlags = uint8_t(coordinator->mFlags & ~kOnlineFlag);
    coordinator->mHeroSkins.clear();
    coordinator->mHeroSkins.add(std::string(kTutorialSkin));
    postCall(&runLaunch, coordinator);
}

void OutOfGameCoordinator::onRequestClientRestart(void* self) { postCall(&runRestart, self); }

void OutOfGameCoordinator::runLaunch(void* self, void*) { static_cast<OutOfGameCoordinator*>(self)->launchGameMode(); }

// Without a bound restart callback the request ends here and nothing is reported.
void OutOfGameCoordinator::runRestart(void* self, void*)
{
    auto* coordinator = static_cast<OutOfGameCoordinator*>(self);
    if (!coordinator->mCallbacks.mRestart.isEmpty())
        coordinator->restart();
}

// Picks the first path that fits: direct start, online or single player, then local co-op. For a
// mode without direct start, two players offline reach co-op, while two players online go to
// matchmaking with the first hero only.
void OutOfGameCoordinator::launchGameMode()
{
    // The unset mode is 34 and the last valid one 33, so a coordinator without a choice stops
    // before modeDefinition() is asked.
    if (mHeroSkins.empty() || mGameMode > kLastMode) {
        KIV_LOG(Kiv::Base::kLogInfo, "[OUTOFGAME] launch of mode %u: nothing to start", unsigned(mGameMode));
        return;
    }
    const GameModeHelpers::PlayModeDefinition& mode = GameModeHelpers::modeDefinition(mGameMode);
    // The first skin alone decides the hero on each path except co-op, which looks up the whole
    // list.
    const uint32_t heroId = heroIdOfSkin(mHeroSkins[0]);
    if (heroId == 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "[OUTOFGAME] launch: no symbol record for %s", mHeroSkins[0].c_str());
        return;
    }
    if (mode.mbDirectStart) {
        setMultiplePlayers(false);
        KIV_LOG(Kiv::Base::kLogInfo, "[OUTOFGAME] launch mode %u on %s", unsigned(mGameMode),
                mode.mLevelName.c_str());
        startModeWithHero(mode.mLevelName, heroId);
        return;
    }
    if (isOnline() || mLocalPlayerCount < 2) {
        if (Kiv::Platform::hasMultiplayerModule()) {
            setMultiplePlayers(false);
            // Match option 2 alone gives 0; the default option 4 gives 1.
            const uint8_t visible = mMatchOption != 2 ? 1 : 0;
            if (QueueingModel::hasGameServer()) {
                // The server found earlier waits for this hero.
                MatchInfo match;
                match.mHeroHash = heroId;
                match.mGameMode = QueueingModel::kChapterLoaderMode;
                match.mMatchVisible = visible;
                KIV_LOG(Kiv::Base::kLogInfo, "[OUTOFGAME] launch mode %u: start on the held server",
                        unsigned(mGameMode));
                QueueingModel::startMatch(match);
            } else {
                KIV_LOG(Kiv::Base::kLogInfo, "[OUTOFGAME] launch mode %u: matchmaking", unsigned(mGameMode));
                QueueingModel::findRun(heroId, visible);
            }
            return;
        }
        KIV_LOG(Kiv::Base::kLogInfo, "[OUTOFGAME] launch mode %u solo with hero %08x", unsigned(mGameMode),
                unsigned(heroId));
        // Reached when the platform has no multiplayer module: the choice falls back to a solo
        // game, and only the hero id goes to the parent, not the level name.
        startHero(heroId);
        return;
    }
    // The ids are all found before the input changes, so one skin without a record returns with
    // the contexts and the multiple-player setting as they were. The list sets how many heroes
    // start; mLocalPlayerCount only led to this path.
    std::vector<uint32_t> heroIds;
    for (const std::string& skin : mHeroSkins) {
        const uint32_t id = heroIdOfSkin(skin);
        if (id == 0) {
            KIV_LOG(Kiv::Base::kLogWarning, "[OUTOFGAME] launch: no symbol record for %s", skin.c_str());
            return;
        }
        heroIds.push_back(id);
    }
    if (InputMap* input = InputMap::get()) {
        input->clearContexts();
        input->setMultiplePlayers(true);
    }
    KIV_LOG(Kiv::Base::kLogInfo, "[OUTOFGAME] launch mode %u local co-op with %u heroes", unsigned(mGameMode),
            unsigned(heroIds.size()));
    startModeWithHeroes(mode.mLevelName, heroIds);
}

void OutOfGameCoordinator::onGlobalBack(void* self, int32_t flag)
{
    auto* coordinator = static_cast<OutOfGameCoordinator*>(self);
    Kiv::Base::gClientEventBus.publish(kEventPreGlobalBackClicked, flag);
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    // Without a popup manager the press goes to the menus, as it does when no popup is open.
    if (popups && popups->hasPopup())
        popups->dismissPopup(nullptr);
    else
        coordinator->mOutOfGameMC.onBack();
    Kiv::Base::gClientEventBus.publish(kEventPostGlobalBackClicked, flag);
}

// Takes name and ids by value and moves them into a local request. The callback gets its address,
// which is good only until send() returns, so a receiver copies what it wants to keep.
void OutOfGameCoordinator::send(const C::Callable& callback, std::string modeName, std::vector<uint32_t> heroIds)
{
    OutOfGameRequest request{this, std::move(modeName), std::move(heroIds)};
    report(callback, &request);
}

void OutOfGameCoordinator::startHero(uint32_t heroId) { send(mCallbacks.mStartHero, {}, {heroId}); }

void OutOfGameCoordinator::startModeWithHero(const std::string& modeName, uint32_t heroId)
{
    send(mCallbacks.mStartModeWithHero, modeName, {heroId});
}

void OutOfGameCoordinator::startModeWithHeroes(const std::string& modeName, const std::vector<uint32_t>& heroIds)
{
    send(mCallbacks.mStartModeWithHeroes, modeName, heroIds);
}

void OutOfGameCoordinator::restart() { send(mCallbacks.mRestart, {}, {}); }

// finish() comes before the report, and the report is the last step, so nothing here reads a
// member after the parent has reacted.
void OutOfGameCoordinator::endFlow()
{
    finish();
    send(mCallbacks.mFinished, {}, {});
}

} // namespace Kiv::Solvane
