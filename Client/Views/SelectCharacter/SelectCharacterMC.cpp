/*
 * Drives the hero selection in three settings: local players choosing in turn, a hero swap during
 * a game, and an online match where heroes are locked. The chosen heroes are kept per player slot,
 * and a select press either ends a turn, fires the swap or asks for a lock. Local and online
 * selection both end by publishing the play event with a list of skins. The input context pushed
 * for a turn must be popped exactly once, which mbInputContextPushed tracks across the turns, the
 * swap and the destructor. Online replies arrive as bus events and update the lock state.
 */
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Models/RunState.h"
#include "Client/Models/TitleConfig.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The row number is the hero index used by the slots, the view calls and the taken flags, so
// reordering rows changes what a stored index means.
const std::array<VonnelInfo, kVonnelCount> VonnelInfoTable = {{
    {"Skin_Hero_Yuskavarin", hashFnv1a("Skin_Hero_Yuskavarin"), hashFnv1a("*Yuskavarin*"), "WINDOW_DIDO_BAR_YUSK",
     "Window_Header_Yusk", "portrait_tollin", hashFnv1a("UI_CHARACTER_NAME_01")},
    {"Skin_Hero_Zevrakin", hashFnv1a("Skin_Hero_Zevrakin"), hashFnv1a("*Zevrakin*"), "WINDOW_DIDO_BAR_ZEV",
     "Window_Header_Zev", "portrait_zev", hashFnv1a("UI_CHARACTER_NAME_02")},
    {"Skin_Hero_Praxton", hashFnv1a("Skin_Hero_Praxton"), hashFnv1a("*Praxton*"), "WINDOW_DIDO_BAR_PRAX",
     "Window_Header_Prax", "portrait_prax", hashFnv1a("UI_CHARACTER_NAME_03")},
    {"Skin_Hero_Jexamunde", hashFnv1a("Skin_Hero_Jexamunde"), hashFnv1a("*Jexamunde*"), "WINDOW_DIDO_BAR_JEX",
     "Window_Header_Jex", "portrait_jexie", hashFnv1a("UI_CHARACTER_NAME_04")},
    {"Skin_Hero_UlveyDorsk", hashFnv1a("Skin_Hero_UlveyDorsk"), hashFnv1a("*UlveyDorsk_Hero*"),
     "WINDOW_DIDO_BAR_ULVEY", "Window_Header_ulvey", "portrait_ulvey", hashFnv1a("UI_CHARACTER_NAME_15")},
    {"Skin_Hero_Kettlejaw", hashFnv1a("Skin_Hero_Kettlejaw"), hashFnv1a("*Kettlejaw_Hero*"),
     "WINDOW_DIDO_BAR_BRASK", "Window_Header_Brask", "portrait_brask", hashFnv1a("UI_CHARACTER_NAME_13")},
}};

namespace {

constexpr uint32_t kEventFullTutorialSkip = hashFnv1a(SelectCharacterMC::kFullTutorialSkipName);
constexpr uint32_t kEventSelectGameMode = hashFnv1a(SelectCharacterMC::kSelectGameModeName);
constexpr uint32_t kEventScreenEnter = hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kEventScreenClosed = hashFnv1a("clientevent_AnalyticsScreenClosed");
constexpr uint32_t kEventVonnelChanged = hashFnv1a("clientevent_AnalyticsVonnelChanged");
constexpr uint32_t kEventTutorialFullSkip = hashFnv1a("clientevent_AnalyticsTutorialFullSkip");

// The statistics a full tutorial skip writes: their attributes and keys.
constexpr uint32_t kStatDarkCoins = 2;
constexpr uint32_t kStatTutorialSkipped = 10;
constexpr uint32_t kStatClears = 11;
// One attribute carries both visit counts; the key passed with it tells the lair from the
// tutorial.
constexpr uint32_t kStatVisits = 33;
constexpr uint32_t kClearsKey = 0x22391967;
constexpr uint32_t kLairVisitKey = 0x78c50f13;
constexpr uint32_t kTutorialVisitKey = 0x89739904;
// The first-time-experience steps a full skip marks done.
constexpr int32_t kSkippedFtueBits = (1 << 1) | (1 << 2);
// A lifetime statistic above 0 opens the two gated heroes.
constexpr uint32_t kStatGatesOpen = 218;

std::string localizedUtf8(uint32_t id) { return Kiv::Base::getLocalizedText(id).str(); }

const std::string& skinOf(uint32_t index) { return GameStatics::heroSkin(index); }

Kiv::UI::PopupCallback callbackOf(void (*function)(void*), void* user)
{
    Kiv::UI::PopupCallback callback;
    callback.mpFunction = function;
    callback.mpUser = user;
    return callback;
}

// Accepts null, so the result of a show call can be passed straight in.
void nameTopPopup(Kiv::UI::Popup* popup, const char* name)
{
    if (!popup)
        return;
    popup->setId(hashFnv1a(name));
    popup->setIdentifier(name);
}

// The model whose first-run confirmation is open: the answer reaches it
// only while it lives.
SelectCharacterMC* gpConfirming = nullptr;

// Takes the first value of the definition's attribute 0, or the default health when the hero has
// no valid definition.
float startingHealthOf(uint32_t heroId)
{
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(heroId);
    if (!definition.isValid())
        return SelectCharacterMC::kDefaultStartingHealth;
    return definition.attribute(0).mFirst;
}

} // namespace

// The reverse of vonnelHeroId. Id 0 is refused explicitly because that function returns 0 for an
// index out of range; "no hero" therefore stays "no hero" in both directions.
uint32_t vonnelIndexOfHeroId(uint32_t heroId)
{
    for (uint32_t i = 0; i < kVonnelCount; ++i)
        if (heroId != 0 && VonnelInfoTable[i].mHeroId == heroId)
            return i;
    return kNoVonnel;
}

uint32_t vonnelHeroId(uint32_t index) { return index < kVonnelCount ? VonnelInfoTable[index].mHeroId : 0; }

SelectCharacterMC::SelectCharacterMC()
{
    auto view = std::make_unique<SelectCharacterVC>();
    // The raw pointer is taken before ownership moves to the controller slot. Moving the
    // unique_ptr does not move the view, so mpView stays valid while the view is held there.
    mpView = view.get();
    setViewController(std::move(view));
    mpView->setOwner(this);
    // Locks left from an earlier match would otherwise mark heroes as taken in updateVonnelUsed.
    QueueingModel::clearLockedResources();

    // Each subscription passes this as a raw pointer to a static handler, so the destructor has to
    // remove them all.
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    bus.subscribe(this, kEventFullTutorialSkip, &onFullTutorialSkip, 0, kSubscriber, kFullTutorialSkipName);
    bus.subscribe(this, kEventSelectGameMode, &onSelectGameMode, 0, kSubscriber, "selectGameModeHandler");
    bus.subscribe(this, kEventMatchStateUpdated, &onMatchStateUpdatedEvent, 0, kSubscriber, "onMatchStateUpdated");
    bus.subscribe(this, kEventMatchStateFailed, &onMatchStateFailedEvent, 0, kSubscriber, "onMatchStateFailed");
    bus.subscribe(this, kEventMatchAllocateFailed, &onMatchAllocateFailedEvent, 0, kSubscriber,
                  "onMatchAllocateFailed");
    bus.subscribe(this, kEventGetLockedResourcesSuccess, &onGetLockedResourcesSuccessEvent, 0, kSubscriber,
                  "onGetLockedResourcesSuccess");
    bus.subscribe(this, kEventLockResourceSuccess, &onLockResourceSuccessEvent, 0, kSubscriber,
                  "onLockResourceSuccess");
    bus.subscribe(this, kEventResourceAlreadyLocked, &onVonnelAlreadyPickedEvent, 0, kSubscriber,
                  "onVonnelAlreadyPicked");
    bus.subscribe(this, kEventLockResourceFailure, &onLockResourceFailureEvent, 0, kSubscriber,
                  "onLockResourceFailure");

    // The first player starts on the hero being played.
    mpView->selectHero(int32_t(playedVonnel()));
    bus.publish(kEventScreenEnter, kScreenName);
    beginPlayerTurn();
    refreshHeroGates();
}

SelectCharacterMC::~SelectCharacterMC()
{
    InputMap* input = InputMap::get();
    // Popped only if this model pushed a context; an unconditional pop would remove one that
    // belongs to somebody else.
    if (mbInputContextPushed && input)
        input->popContext();
    mbInputContextPushed = false;
    if (mbInGame)
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->dismissAll();
    if (input)
        input->setMultiplePlayers(false);
    // The bus and the scheduler both hold this as a plain pointer, so both must let go before the
    // object is gone.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    Kiv::Base::gClientEventBus.publish(kEventScreenClosed, kScreenName);
    C::Scheduler::cancelAllFor(this);
    // An answer to a confirmation still open then finds no model and is ignored.
    if (gpConfirming == this)
        gpConfirming = nullptr;
    // The view must not report to a model that is being destroyed.
    if (mpView)
        mpView->setOwner(nullptr);
}

// Finds the first actor flagged as the local player and maps its definition id to a hero index.
// The result is kNoVonnel when the actor type is not registered, no actor matches or the actor is
// not one of the table's heroes.
uint32_t SelectCharacterMC::playedVonnel()
{
    if (Kiv::Gameplay::CActor::sTypeIndex == Kiv::Gameplay::kNoTypeIndex)
        return kNoVonnel;
    Kiv::Gameplay::ComponentQuery query;
    query.mFlags = Kiv::Gameplay::kQueryType | Kiv::Gameplay::kQueryMaskEqual;
    query.mTypeIndex = Kiv::Gameplay::CActor::sTypeIndex;
    // With mask and value both set to the one flag, that bit must be set and the actor's other
    // flags are ignored.
    query.mMask = Kiv::Gameplay::kActorFlagLocalPlayer;
    query.mValue = Kiv::Gameplay::kActorFlagLocalPlayer;
    const auto* actor = static_cast<const Kiv::Gameplay::CActor*>(query.first());
    return actor ? vonnelIndexOfHeroId(actor->mDefinitionId) : kNoVonnel;
}

// Maps a player to a slot that can always be indexed. After the last turn mCurrentPlayer equals
// the player count, so with two players, player 2 maps to slot 1, the last one to choose. A
// negative number maps to slot 0.
uint32_t SelectCharacterMC::slotOf(int32_t player) const
{
    int32_t slot = player < mPlayerCount ? player : mPlayerCount - 1;
    if (slot < 0)
        slot = 0;
    if (slot >= int32_t(kSlotCount))
        slot = int32_t(kSlotCount) - 1;
    return uint32_t(slot);
}

// A slot without a valid hero publishes id 0.
void SelectCharacterMC::publishSelectedVonnel(int32_t player) const
{
    const uint32_t heroId = vonnelHeroId(mSelectedVonnels[slotOf(player)]);
    Kiv::Base::gClientEventBus.publish(CurrentPlayerWidget::kSkinChangedEvent, player, heroId);
}

void SelectCharacterMC::setPlayerCount(int32_t count)
{
    // Four slots: never more players than that, never fewer than one.
    mPlayerCount = count < 1 ? 1 : (count > int32_t(kSlotCount) ? int32_t(kSlotCount) : count);
    // Several local players and online play exclude each other; setOnlineMode keeps the same rule
    // from its side.
    if (mPlayerCount >= 2)
        mbOnline = false;
    mpView->setCoop(count);
    beginPlayerTurn();
}

// Gives the input to the current player's device and announces the hero in that player's slot.
// Called after each change of mCurrentPlayer or of the player count.
void SelectCharacterMC::beginPlayerTurn()
{
    InputMap* input = InputMap::get();
    // Everyone has chosen. The last player's context stays pushed and its flag set, so a declined
    // confirmation, releaseInput or the destructor can still pop it.
    if (mCurrentPlayer >= mPlayerCount) {
        if (input)
            input->setMultiplePlayers(false);
        return;
    }
    if (input) {
        // The previous turn's context goes before the new one is pushed, so this model holds at
        // most one.
        if (mbInputContextPushed)
            input->popContext();
        input->setMultiplePlayers(mPlayerCount > 1);
        uint8_t context = input->deviceOfSlot(uint8_t(mCurrentPlayer));
        // A player without a device falls back to context 0.
        if (context == InputMap::kNoDevice)
            context = 0;
        input->pushContext(context, false);
    }
    mpView->refreshBindings();
    publishSelectedVonnel(mCurrentPlayer);
    // Without an input map nothing was pushed, so nothing is popped later.
    mbInputContextPushed = input != nullptr;
}

// Records the choice in the slot of the player whose turn it is. The swap, the lock request and
// the start of the game all read the slots, not the hero on show.
void SelectCharacterMC::onHeroChosen(uint32_t index)
{
    mReports.push_back("chosen " + std::to_string(index));
    mSelectedVonnels[slotOf(mCurrentPlayer)] = index;
    Kiv::Base::gClientEventBus.publish(CurrentPlayerWidget::kSkinChangedEvent, mCurrentPlayer, vonnelHeroId(index));
}

void SelectCharacterMC::onHeroShown(int32_t index)
{
    mReports.push_back("shown " + std::to_string(index));
    traceLine("menus hero %d presented", int(index));
    // Kept apart from the chosen hero: updateVonnelUsed uses it to see whether the hero on show
    // has been taken.
    mShownVonnel = index;
}

// Marks the heroes that can no longer be chosen, from the lock list online or from the slots in
// local play, then moves the view off a hero that is taken.
void SelectCharacterMC::updateVonnelUsed()
{
    std::string occupied;
    bool taken[kVonnelCount] = {};
    if (mbOnline) {
        const Kiv::Base::Array<uint32_t>* locked = QueueingModel::getLockedResources();
        for (uint32_t i = 0; i < kVonnelCount; ++i) {
            bool held = false;
            // With no lock list yet, every hero counts as free.
            for (uint32_t k = 0; locked && k < locked->count(); ++k)
                held = held || (*locked)[k] == VonnelInfoTable[i].mHeroId;
            taken[i] = held;
            mpView->setHeroUsed(int32_t(i), held);
            occupied += held ? "true," : "false,";
        }
    } else {
        // A single local player has nobody to conflict with.
        if (mPlayerCount < 2)
            return;
        for (int32_t player = 0; player < mPlayerCount && player < int32_t(kSlotCount); ++player) {
            const uint32_t hero = mSelectedVonnels[uint32_t(player)];
            if (hero >= kVonnelCount)
                continue;
            mpView->setHeroUsed(int32_t(hero), true);
            taken[hero] = true;
        }
    }
    KIV_LOG(Kiv::Base::kLogInfo, "::: SelectCharacterMC::updateVonnelUsed ::: occupied: %s", occupied.c_str());
    // The view is moved only while a player still has to choose and the hero on show is a valid,
    // taken one. This also keeps the index into taken within range.
    if (mCurrentPlayer >= mPlayerCount || mShownVonnel < 0 || mShownVonnel >= int32_t(kVonnelCount) ||
        !taken[mShownVonnel])
        return;
    // Picks the lowest free index: if the first player took hero 0 and it is still on show, the
    // second is moved to hero 1. When all are taken, the view stays where it is.
    for (uint32_t i = 0; i < kVonnelCount; ++i) {
        if (!taken[i]) {
            mpView->selectHero(int32_t(i));
            return;
        }
    }
}

// One press has four outcomes: a swap during a game, the end of a local turn, a lock request when
// there is a session pin, or an online start without one. If the slot then holds a valid hero, the
// choice is reported on the bus.
void SelectCharacterMC::onSelectClicked()
{
    mReports.emplace_back("select");
    KIV_LOG(Kiv::Base::kLogDebug, "[SelectCharacterMC::onSelectClicked] Online mode: %s",
            mbOnline ? "true" : "false");
    // Kept because the local branch advances mCurrentPlayer, while the hero reported below belongs
    // to the player who pressed.
    const int32_t player = mCurrentPlayer;
    if (mbInGame) {
        if (!swapVonnelInGame())
            return;
    } else if (!mbOnline) {
        // The turn advances before updateVonnelUsed, so its check and its move to a free hero
        // concern the next player and not the one who has just chosen.
        mCurrentPlayer = player + 1;
        updateVonnelUsed();
        beginPlayerTurn();
        if (mCurrentPlayer >= mPlayerCount)
            finishLocalSelection();
    } else if (QueueingModel::hasSessionPin()) {
        attemptVonnelLockIn();
    } else {
        startOnlineWithoutSession();
    }
    const uint32_t hero = mSelectedVonnels[slotOf(player)];
    if (hero >= kVonnelCount)
        return;
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    bus.publish(kEventVonnelChanged, VonnelInfoTable[hero].mpSkinSymbol);
    // Names the player now in turn, or the last one when all are done. With two players, the first
    // press leaves mCurrentPlayer at 1 and reports player 1; the second leaves it at 2 and reports
    // player 1 again.
    const int32_t reported = mCurrentPlayer < mPlayerCount ? mCurrentPlayer : mPlayerCount - 1;
    const uint32_t heroId = vonnelHeroId(mSelectedVonnels[slotOf(reported)]);
    bus.publish(CurrentPlayerWidget::kSkinChangedEvent, reported, heroId);
    bus.publish(kEventChangeVonnelSkin, reported, heroId);
}

// Fires the chosen hero's skin hash as an event on the level logic if it differs from the played
// hero, and closes the popups in either case. Returns false when the hero is the same, which ends
// the select without any report.
bool SelectCharacterMC::swapVonnelInGame()
{
    const uint32_t played = playedVonnel();
    const uint32_t chosen = mSelectedVonnels[0];
    const bool changed = chosen != played;
    if (changed && chosen < kVonnelCount)
        Kiv::Gameplay::CLevelLogic::fireOnAll(VonnelInfoTable[chosen].mSkinHash, nullptr);
    if (mbInputContextPushed)
        if (InputMap* input = InputMap::get())
            input->popContext();
    // Cleared before the popups are dismissed, so a later releaseInput or destructor does not pop
    // a second context.
    mbInputContextPushed = false;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissAll();
    return changed;
}

void SelectCharacterMC::finishLocalSelection()
{
    // Only a lone player on a first run is asked to confirm; everyone else starts at once.
    if (!ClientSettings::isFirstRunSolvane() || mPlayerCount > 1) {
        startGame(mPlayerCount > 1 ? kMultiplayerMode : kSinglePlayerMode);
        return;
    }
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    // Both callbacks get a null user pointer: the decline finds its model through this variable,
    // and the destructor clears it.
    gpConfirming = this;
    Kiv::UI::Popup* popup =
        popups->showChoice("", localizedUtf8(kConfirmText), localizedUtf8(kConfirmYesText),
                           localizedUtf8(kConfirmNoText), callbackOf(&onConfirmYes, nullptr),
                           callbackOf(&onConfirmNo, nullptr), Kiv::UI::PopupCallback());
    nameTopPopup(popup, kConfirmPopupName);
}

void SelectCharacterMC::onConfirmYes(void*)
{
    gpConfirming = nullptr;
    // The start goes through the bus instead of a direct call. onSelectGameMode receives it as
    // long as the model is subscribed, so no pointer to the model is needed here.
    Kiv::Base::gClientEventBus.publish(kEventSelectGameMode);
}

void SelectCharacterMC::onConfirmNo(void*)
{
    // Declined: the turn goes back to the last player, who may choose again.
    SelectCharacterMC* model = gpConfirming;
    gpConfirming = nullptr;
    if (!model)
        return;
    // The finished turn had moved mCurrentPlayer to the player count; with one player this takes
    // it from 1 back to 0.
    model->mCurrentPlayer = model->mPlayerCount - 1;
    model->beginPlayerTurn();
}

// Prepares and saves the game state if the run starts afresh, then publishes the play event with
// one skin per player.
void SelectCharacterMC::startGame(int32_t mode)
{
    // A resumed run keeps its saved state, unless a tutorial skip was requested, which forces a
    // fresh run.
    if (!mbResumeRun || mbTutorialSkipRequested) {
        GameStateRecord record;
        ProgressionModel::applyToGameState(record);
        // The run is reset before the skip writes into the record, so the health and statistics
        // set below are not wiped by it.
        record.resetRun();
        if (mbTutorialSkipRequested) {
            Kiv::Base::gClientEventBus.publish(kEventTutorialFullSkip);
            record.mLifetime.addFtueFlags(kSkippedFtueBits);
            record.mLevel.mCurrentChapter = 1;
            record.mLevel.mCurrentRoom = 0;
            record.mLevel.mCurrentRoomSequenceIndex = 0;
            // The health comes from the first player's hero and fills both the current and the
            // maximum value.
            const float health = startingHealthOf(vonnelHeroId(mSelectedVonnels[0]));
            record.mRun.mPlayerHealth = health;
            record.mRun.mPlayerMaxHealth = health;
            AttributeSet& lifetime = record.mLifetime.mStats;
            lifetime.setPlainValue(kStatTutorialSkipped, 1.0f);
            lifetime.addValue(kStatClears, 1.0f, kClearsKey);
            lifetime.addValue(kStatVisits, 1.0f, kLairVisitKey);
            lifetime.addValue(kStatVisits, 1.0f, kTutorialVisitKey);
            // The tutorial visit is counted twice on purpose of scope: above in the lifetime
            // statistics and here in those of the run.
            record.mRun.mStats.addValue(kStatVisits, 1.0f, kTutorialVisitKey);
            lifetime.addValue(kStatDarkCoins, 10.0f);
            // A skip overrides the mode passed in and derives it from the player count alone.
            mode = mPlayerCount > 1 ? kMultiplayerMode : kSinglePlayerMode;
        }
        // Saved before the play event goes out, so whoever handles that event can already rely on
        // the new state.
        ProgressionModel::saveGameState(record, true, true);
    }
    HeroSkinList skins;
    for (int32_t player = 0; player < mPlayerCount; ++player) {
        const uint32_t hero = mSelectedVonnels[slotOf(player)];
        // A player without a valid hero still adds an empty skin, which keeps the list's positions
        // equal to the player numbers.
        skins.add(hero < kVonnelCount ? skinOf(hero) : std::string());
    }
    // The event carries a pointer to a list on this stack frame, so a receiver must not keep it
    // after startGame returns.
    Kiv::Base::gClientEventBus.publish(kEventClickPlayGameMode, uint32_t(mode), uint32_t(0), uint32_t(mPlayerCount),
                                       static_cast<const HeroSkinList*>(&skins), uint32_t(mPlayRequestKind));
}

void SelectCharacterMC::resetSavedRun() { RunState::clearAndSave(); }

void SelectCharacterMC::refreshHeroGates()
{
    GameStateRecord record;
    ProgressionModel::applyToGameState(record);
    // One statistic decides both gates, so they open together. The gates are set before
    // applyHeroGates enables the cards.
    const bool unlocked = record.mLifetime.mStats.getValue(kStatGatesOpen, 0) > 0.0f;
    mpView->setHeroGate(1, unlocked);
    mpView->setHeroGate(2, unlocked);
    mpView->applyHeroGates();
}

// Without a view node there is nothing to send the request from, and the call does nothing.
void SelectCharacterMC::requestBack()
{
    if (C::LayoutNode* node = mpView->getView())
        requestScreen(node, OutOfGameScreen::Back, nullptr);
}

void SelectCharacterMC::onExitClicked()
{
    mReports.emplace_back("exit");
    requestBack();
}

// Lets go of the input before the model itself is destroyed. The cleared flag makes a second call,
// or the destructor, pop nothing more.
void SelectCharacterMC::releaseInput()
{
    if (mbInputContextPushed)
        if (InputMap* input = InputMap::get())
            input->popContext();
    mbInputContextPushed = false;
    if (mbInGame)
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->dismissAll();
}

// The online side.

void SelectCharacterMC::setOnlineMode(bool online)
{
    // With two or more local players the request for online mode is turned down and the model
    // stays local.
    if (mPlayerCount >= 2)
        online = false;
    mbOnline = online;
    // One polling task at most: a second call replaces the first.
    C::Scheduler::cancelAllFor(this);
    if (online)
        schedulePolling();
    updateVonnelUsed();
}

void SelectCharacterMC::schedulePolling()
{
    // The configured interval is in milliseconds and the scheduler takes seconds: 2500 becomes
    // 2.5. A value of 0 or less is replaced by the default.
    int32_t interval = TitleConfig::getGameSessionPollingFrequencyMs();
    if (interval <= 0)
        interval = kDefaultPollingMs;
    C::Scheduler::schedule(C::Callable::fromFunction(&onPoll, this), nullptr, true, float(interval) * 0.001f);
}

void SelectCharacterMC::onPoll(void*, void*) { QueueingModel::refreshMatchInfo(); }

// Asks for a lock on the chosen hero, or hands off at once if this player already holds one. While
// a request is pending, further presses do nothing, so a double press sends a single request.
void SelectCharacterMC::attemptVonnelLockIn()
{
    if (!mbLockInPending) {
        // This player already holds a hero (its lock succeeded before an
        // allocation failed; the list shows it taken, so its card cannot be
        // chosen again): it is handed off again, without a request, to
        // which no reply would come.
        const Kiv::Base::Array<uint32_t>* locked = QueueingModel::getLockedResources();
        // Held needs both a lock won by this model and its id still in the list; the list alone
        // could show another player's lock.
        bool held = false;
        for (uint32_t k = 0; locked && mbLockWon && k < locked->count(); ++k)
            held = held || (*locked)[k] == mLockResourceId;
        if (held) {
            mbLockInPending = true;
            onLockResourceSuccess();
            return;
        }
        const uint32_t id = vonnelHeroId(mSelectedVonnels[slotOf(mCurrentPlayer)]);
        KIV_LOG(Kiv::Base::kLogInfo, "[SelectCharacterMC::attemptVonnelLockIn] Attempting to lock resource %d",
                int32_t(id));
        QueueingModel::attemptLockResource(id);
        // The reply handlers take the hero from this id and not from the slot, which may change
        // before the reply arrives.
        mLockResourceId = id;
    }
    mbLockInPending = true;
}

// The shared end of the online paths. It publishes the play event as multiplayer with a player
// count of 1, and clears the saved run first unless a run is being resumed.
void SelectCharacterMC::handOffOnline(const std::vector<std::string>& skins)
{
    if (!mbResumeRun)
        resetSavedRun();
    HeroSkinList list;
    for (const std::string& skin : skins)
        list.add(skin);
    Kiv::Base::gClientEventBus.publish(kEventClickPlayGameMode, uint32_t(kMultiplayerMode), uint32_t(1),
                                       uint32_t(1), static_cast<const HeroSkinList*>(&list),
                                       uint32_t(mPlayRequestKind));
    // The view stays busy until onMatchAllocateFailed releases it.
    mpView->setBusy(true);
}

void SelectCharacterMC::startOnlineWithoutSession()
{
    std::vector<std::string> skins;
    // Id 0 means no lock was ever asked for, so the first slot decides. Otherwise the hero of the
    // last lock request is used, even if another has been chosen since.
    if (mLockResourceId == 0) {
        const uint32_t hero = mSelectedVonnels[0];
        if (hero < kVonnelCount)
            skins.push_back(skinOf(hero));
    } else if (const uint32_t hero = vonnelIndexOfHeroId(mLockResourceId); hero < kVonnelCount) {
        skins.push_back(skinOf(hero));
    }
    handOffOnline(skins);
}

// Hands the locked hero off to the match. mbLockInPending stays set, so more presses do nothing
// until an allocation failure or a lost lock clears it.
void SelectCharacterMC::onLockResourceSuccess()
{
    // The win counts only if this model has asked for a lock.
    mbLockWon = mLockResourceId != 0;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->hideBusy();
    std::vector<std::string> skins;
    if (const uint32_t hero = vonnelIndexOfHeroId(mLockResourceId); hero < kVonnelCount)
        skins.push_back(skinOf(hero));
    handOffOnline(skins);
}

// Counts heroes, not list entries: an id listed twice counts once and an id outside the table not
// at all. A list with hero A twice and one unknown id has size 3 but gives 1.
uint32_t SelectCharacterMC::countLockedVonnels() const
{
    const Kiv::Base::Array<uint32_t>* locked = QueueingModel::getLockedResources();
    const uint32_t size = locked ? locked->count() : 0;
    uint32_t count = 0;
    for (const VonnelInfo& info : VonnelInfoTable) {
        bool held = false;
        for (uint32_t k = 0; k < size; ++k)
            held = held || (*locked)[k] == info.mHeroId;
        count += held ? 1 : 0;
    }
    KIV_LOG(Kiv::Base::kLogInfo, "::: SelectCharacterMC::countLockedVonnels ::: pLockedResources size: %d",
            int32_t(size));
    KIV_LOG(Kiv::Base::kLogInfo, "::: SelectCharacterMC::countLockedVonnels ::: count: %d", int32_t(count));
    return count;
}

// Leaves the screen in any case; a missing popup manager only means that no message is shown.
void SelectCharacterMC::showOnlineMessage(const char* name, uint32_t text)
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        nameTopPopup(popups->showMessage("", localizedUtf8(text), localizedUtf8(kOkText), Kiv::UI::PopupCallback(),
                                         true),
                     name);
    requestBack();
}

void SelectCharacterMC::showMatchFullPopup() { showOnlineMessage(kMatchFullPopupName, kMatchFullText); }

void SelectCharacterMC::onMatchStateUpdated()
{
    if (countLockedVonnels() >= kMatchFullCount)
        showMatchFullPopup();
}

void SelectCharacterMC::onMatchStateFailed() { showOnlineMessage(kErrorPopupName, kErrorText); }

// mbLockWon is left as it is, since attemptVonnelLockIn needs it to recognise a hero this player
// still holds.
void SelectCharacterMC::onMatchAllocateFailed()
{
    mpView->setBusy(false);
    // The lock may stay held: the next select hands off without a request.
    mbLockInPending = false;
}

void SelectCharacterMC::onGetLockedResourcesSuccess()
{
    if (countLockedVonnels() >= kMatchFullCount)
        showMatchFullPopup();
    // Runs after each new list, so the marks follow locks that were released as well as those
    // taken.
    updateVonnelUsed();
}

// The lock was not won. Both flags are cleared so that the next press sends a new request, and the
// view moves on if the hero on show is now listed as taken.
void SelectCharacterMC::onVonnelAlreadyPicked()
{
    if (countLockedVonnels() >= kMatchFullCount)
        showMatchFullPopup();
    mbLockInPending = false;
    mbLockWon = false;
    updateVonnelUsed();
}

// A failed request recovers in the same way as a hero taken by someone else.
void SelectCharacterMC::onLockResourceFailure() { onVonnelAlreadyPicked(); }

void SelectCharacterMC::onFullTutorialSkip(void* self)
{
    // Only noted here; startGame acts on it when the selection ends.
    static_cast<SelectCharacterMC*>(self)->mbTutorialSkipRequested = true;
}

void SelectCharacterMC::onSelectGameMode(void* self)
{
    auto* model = static_cast<SelectCharacterMC*>(self);
    // The mode is worked out from the player count when the event arrives, so the sender need not
    // know it.
    model->startGame(model->mPlayerCount < 2 ? kSinglePlayerMode : kMultiplayerMode);
}

// The handlers from here on only turn the bus's untyped pointer back into the model. The cast
// relies on the constructor having subscribed with this and on the destructor unsubscribing.
void SelectCharacterMC::onMatchStateUpdatedEvent(void* self) { static_cast<SelectCharacterMC*>(self)->onMatchStateUpdated(); }
void SelectCharacterMC::onMatchStateFailedEvent(void* self) { static_cast<SelectCharacterMC*>(self)->onMatchStateFailed(); }
void SelectCharacterMC::onMatchAllocateFailedEvent(void* self)
{
    static_cast<SelectCharacterMC*>(self)->onMatchAllocateFailed();
}
void SelectCharacterMC::onGetLockedResourcesSuccessEvent(void* self)
{
    static_cast<SelectCharacterMC*>(self)->onGetLockedResourcesSuccess();
}
void SelectCharacterMC::onLockResourceSuccessEvent(void* self)
{
    static_cast<SelectCharacterMC*>(self)->onLockResourceSuccess();
}
void SelectCharacterMC::onVonnelAlreadyPickedEvent(void* self)
{
    static_cast<SelectCharacterMC*>(self)->onVonnelAlreadyPicked();
}
void SelectCharacterMC::onLockResourceFailureEvent(void* self)
{
    static_cast<SelectCharacterMC*>(self)->onLockResourceFailure();
}

} // namespace Kiv::Solvane
