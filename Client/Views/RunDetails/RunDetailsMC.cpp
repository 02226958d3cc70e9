/*
 * Gathers what the players of a run carry into records and shows one of them on the view. Both
 * setup and show activate the view, rebuild the records through buildPlayers and fillRecord, then
 * call refresh, which cuts the current record's lists into pages and sends them out. Page steps
 * move a cursor inside the record and resend that page, while player steps move mCurrentPlayer and
 * refresh the whole view. mPlayers and mRecordActors run in parallel by index, so a change to one
 * must be made to the other. The constructor's event subscription and view listener are undone in
 * the destructor.
 */
#include "Client/Views/RunDetails/RunDetailsMC.h"

#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Client/Views/RunDetails/RunDetailsVC.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "Client/Views/Screens/FlatScreenView.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Models/GameModeDefinition.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <memory>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

// The bus hands back the pointer given to subscribe. The constructor passes `this` as a
// RunDetailsMC, so casting the void pointer to that same type restores it.
void onPlayerLeaveEvent(void* self, const char* playerName, const uint64_t*, uint8_t)
{
    static_cast<RunDetailsMC*>(self)->onPlayerLeave(playerName);
}

// Pages of `size` entries, in list order.
template <class T>
std::vector<std::vector<T>> pagesOf(const std::vector<T>& list, size_t size)
{
    // Seven modifiers at 6 a page give [0, 6) and [6, min(7, 12)), so pages of 6 and 1. An empty
    // list gives no pages at all. The size must be above zero, or the loop would not advance.
    std::vector<std::vector<T>> pages;
    for (size_t first = 0; first < list.size(); first += size)
        pages.emplace_back(list.begin() + ptrdiff_t(first), list.begin() + ptrdiff_t(std::min(list.size(), first + size)));
    return pages;
}

// Wraps a page cursor. Adding count before the modulo keeps a step back from going negative:
// cursor 0 of 3 with step -1 gives (0 - 1 + 3) % 3 = 2. A cursor out of range, such as the -1 of a
// list without pages, starts from 0 first. The count must be above zero, which the callers check.
int32_t stepped(int32_t cursor, int32_t count, int32_t step)
{
    if (cursor < 0 || cursor >= count)
        cursor = 0;
    return (cursor + step + count) % count;
}

} // namespace

RunDetailsMC::RunDetailsMC()
{
    auto view = std::make_unique<RunDetailsVC>();
    // The raw pointer is taken before the move below empties the unique_ptr. Ownership goes to the
    // base class, and mpView stays a plain reference to the view.
    mpView = view.get();
    mpView->setListener(this);
    if (!mpView->document())
        fillFlatScreenView(*mpView, kColour);
    setViewController(std::move(view));
    Kiv::Base::gGameEventBus.subscribe(this, Kiv::Base::hashFnv1a(kPlayerLeaveEvent), &onPlayerLeaveEvent, 0,
                                       kSubscriber, kPlayerLeaveEvent);
    publishScreenEnter(kScreenName);
}

RunDetailsMC::~RunDetailsMC()
{
    // Unsubscribing comes first, so that no leave event reaches a controller being torn down. The
    // view belongs to the base class and outlives this body, hence its listener is cleared as
    // well.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    publishScreenClosed(kScreenName);
    if (mpView)
        mpView->setListener(nullptr);
    mpView = nullptr;
}

bool RunDetailsMC::acceptsInput() const { return mpView && mpView->isActive(); }

void RunDetailsMC::setup(bool authority, G::CActor* actor)
{
    // The flows open the screen through this entry (the in-game view pauses
    // the game itself): it takes input from now and shows the run's players.
    mpView->setActive(true);
    ++mSetupCalls;
    mbAuthority = authority;
    mActor = G::ActorReference(actor);
    buildPlayers(actor);
    refresh();
}

void RunDetailsMC::show(bool pausesGame, G::CActor* actor)
{
    // The buttons are switched on first and off again when pausing, so a later show without a
    // pause brings them back after one that paused.
    mbSidePanelButtonsActive = true;
    mpView->setSidePanelLeftButtonActive(true);
    mpView->setSidePanelRightButtonActive(true);
    mbPausesGame = pausesGame;
    mpView->setActive(true);
    if (pausesGame) {
        MenuPause::enter();
        mbSidePanelButtonsActive = false;
        mpView->setSidePanelLeftButtonActive(false);
        mpView->setSidePanelRightButtonActive(false);
    }
    buildPlayers(actor);
    refresh();
}

void RunDetailsMC::buildPlayers(G::CActor* shown)
{
    mPlayers.clear();
    mRecordActors.clear();
    // While the records are built, mCurrentPlayer serves as the write position of fillRecord,
    // which is why it is set before each fill and put back to 0 after the loop.
    mCurrentPlayer = 0;
    // Without a registered actor type there is nothing to query. The lists stay empty and refresh
    // then stops before it reads a record.
    if (G::CActor::sTypeIndex == G::kNoTypeIndex)
        return;
    G::ComponentQuery query;
    query.mFlags = G::kQueryType | G::kQueryMaskEqual;
    query.mTypeIndex = G::CActor::sTypeIndex;
    query.mMask = kPlayerActorTag;
    query.mValue = kPlayerActorTag;
    G::ComponentIterator players(query);
    for (; players.hasNext(); players.advance()) {
        mPlayers.emplace_back();
        mCurrentPlayer = uint32_t(mPlayers.size() - 1);
        fillRecord(static_cast<G::CActor*>(players.current()), shown);
    }
    mCurrentPlayer = 0;
    // The first record that fill marked as the shown actor becomes current. If none is marked, for
    // example with a null actor, index 0 stays.
    for (uint32_t i = 0; i < mPlayers.size(); ++i)
        if (mPlayers[i].mbSelectedAtOpen) {
            mCurrentPlayer = i;
            break;
        }
}

void RunDetailsMC::close()
{
    MenuPause::leave();
    if (Kiv::UI::ViewController* view = viewController())
        if (Kiv::Composite::LayoutNode* node = view->getView()) {
            Kiv::Composite::Event dismiss(Kiv::Composite::eventIdFromName("EVENT_DISMISS_NAVIGATION"), node);
            node->sendEvent(dismiss, true);
        }
    // The callback is the last step, so no member is used after it has run.
    mCloseCallback.invoke(this);
}

// Null when there are no records or the index is past the end. The pointer leads into mPlayers, so
// it must not be kept across a rebuild or a player leaving.
RunDetailsPlayer* RunDetailsMC::currentRecord()
{
    return mCurrentPlayer < mPlayers.size() ? &mPlayers[mCurrentPlayer] : nullptr;
}

void RunDetailsMC::refresh()
{
    mpView->resetWidgets();
    const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull();
    mpView->setHideHealthBar(mode && mode->tutorialKind() == 1);
    RunDetailsPlayer* record = currentRecord();
    if (!record)
        return;
    record->mModifierPages = pagesOf(record->mModifiers, RunDetailsPlayer::kModifiersPerPage);
    // -1 stands for no page. shownModifiersPage then returns null and nothing is sent to the view,
    // which was reset at the top. The powers below follow the same rule.
    record->mCurrentModifierPage = record->mModifierPages.empty() ? -1 : 0;
    showModifiersPage();
    // The arrows are on from two pages up; a single page has nowhere to step to.
    mpView->setModifiersRightButtonState(record->mModifierPages.size() > 1);
    mpView->setModifiersLeftButtonState(record->mModifierPages.size() > 1);
    record->mPowerPages = pagesOf(record->mPowers, RunDetailsPlayer::kPowersPerPage);
    record->mCurrentPowerPage = record->mPowerPages.empty() ? -1 : 0;
    showPowersPage();
    mpView->setPowerUpsRightButtonState(record->mPowerPages.size() > 1);
    mpView->setPowerUpsLeftButtonState(record->mPowerPages.size() > 1);
    if (!record->mPowerSlots.empty())
        mpView->showPowerSlots(record->mPowerSlots);
    mpView->showCurrencies(record->mCurrencies);
    mpView->showAlias(record->mHeroIndex);
    mpView->showCharacter(record->mHeroIndex);
    mpView->showTimeInGame(record->mTimeText);
    mpView->showArtifact(record->mArtifact);
    mpView->showHealth(record->mMaxHealth, record->mHealth, record->mbIsLocalPlayer != 0);
    mpView->showPlayerPlatformFamily(2);
}

void RunDetailsMC::showPowersPage()
{
    if (const std::vector<RunDetailsPowerEntry>* page = shownPowersPage())
        mpView->showPowersPage(*page);
}

void RunDetailsMC::showModifiersPage()
{
    if (const std::vector<RunDetailsModifierEntry>* page = shownModifiersPage())
        mpView->showModifiersPage(*page);
}

const std::vector<RunDetailsPowerEntry>* RunDetailsMC::shownPowersPage() const
{
    // currentRecord is not const, so its range check is repeated here. The page cursor is tested
    // for negative before the cast to size_t, where -1 would turn into a huge index.
    const RunDetailsPlayer* record = mCurrentPlayer < mPlayers.size() ? &mPlayers[mCurrentPlayer] : nullptr;
    if (!record || record->mCurrentPowerPage < 0 || size_t(record->mCurrentPowerPage) >= record->mPowerPages.size())
        return nullptr;
    return &record->mPowerPages[size_t(record->mCurrentPowerPage)];
}

const std::vector<RunDetailsModifierEntry>* RunDetailsMC::shownModifiersPage() const
{
    const RunDetailsPlayer* record = mCurrentPlayer < mPlayers.size() ? &mPlayers[mCurrentPlayer] : nullptr;
    if (!record || record->mCurrentModifierPage < 0 ||
        size_t(record->mCurrentModifierPage) >= record->mModifierPages.size())
        return nullptr;
    return &record->mModifierPages[size_t(record->mCurrentModifierPage)];
}

void RunDetailsMC::previousPowersPage()
{
    if (RunDetailsPlayer* record = currentRecord(); record && !record->mPowerPages.empty()) {
        record->mCurrentPowerPage = stepped(record->mCurrentPowerPage, int32_t(record->mPowerPages.size()), -1);
        showPowersPage();
    }
}

void RunDetailsMC::nextPowersPage()
{
    // One page is enough here, unlike for the modifiers: stepped(0, 1, 1) gives 0 and the same
    // page is sent again.
    if (RunDetailsPlayer* record = currentRecord(); record && !record->mPowerPages.empty()) {
        record->mCurrentPowerPage = stepped(record->mCurrentPowerPage, int32_t(record->mPowerPages.size()), 1);
        showPowersPage();
    }
}

void RunDetailsMC::previousModifiersPage()
{
    if (RunDetailsPlayer* record = currentRecord(); record && record->mModifierPages.size() >= 2) {
        record->mCurrentModifierPage =
            stepped(record->mCurrentModifierPage, int32_t(record->mModifierPages.size()), -1);
        showModifiersPage();
    }
}

void RunDetailsMC::nextModifiersPage()
{
    if (RunDetailsPlayer* record = currentRecord(); record && record->mModifierPages.size() >= 2) {
        record->mCurrentModifierPage = stepped(record->mCurrentModifierPage, int32_t(record->mModifierPages.size()), 1);
        showModifiersPage();
    }
}

void RunDetailsMC::previousPlayer()
{
    if (!currentRecord())
        return;
    // The size is added before subtracting because the index is unsigned: from player 0 of 3 this
    // gives (0 + 3 - 1) % 3 = 2. currentRecord above has ruled out an empty list and so a modulo
    // by zero.
    mCurrentPlayer = (mCurrentPlayer + uint32_t(mPlayers.size()) - 1) % uint32_t(mPlayers.size());
    refresh();
}

void RunDetailsMC::nextPlayer()
{
    if (!currentRecord())
        return;
    mCurrentPlayer = (mCurrentPlayer + 1) % uint32_t(mPlayers.size());
    refresh();
}

// Time and currencies change during a run, so they are recomputed from the actor here. The rest of
// the record stays as it was filled.
void RunDetailsMC::onStatsOpened()
{
    updateTimeText();
    updateCurrencies();
}

void RunDetailsMC::openCurrencyInfo() { presentScreenPopup<InfoPopupMC>(true, true, false); }

void RunDetailsMC::onPlayerLeave(const char* playerName)
{
    const std::string name = playerName ? playerName : "";
    // Runs from the back so that an erase does not shift the indexes still to be visited. There is
    // no stop at the first match, so records sharing the name go together, and both lists lose the
    // same index to stay aligned.
    for (size_t i = mPlayers.size(); i-- > 0;)
        if (mPlayers[i].mPlayerName == name) {
            mPlayers.erase(mPlayers.begin() + ptrdiff_t(i));
            mRecordActors.erase(mRecordActors.begin() + ptrdiff_t(i));
        }
    mPlayers.shrink_to_fit();
    mCurrentPlayer = 0;
}

void RunDetailsMC::fillRecord(G::CActor* actor, G::CActor* shown)
{
    if (mPlayers.empty())
        mPlayers.emplace_back();
    if (mCurrentPlayer >= mPlayers.size())
        mCurrentPlayer = uint32_t(mPlayers.size() - 1);
    // Brings the actor list to the length of mPlayers before writing, which keeps the two aligned
    // when a record has just been added.
    mRecordActors.resize(mPlayers.size());
    mRecordActors[mCurrentPlayer] = G::ActorReference(actor);
    mPlayers[mCurrentPlayer].fill(mRecordActors[mCurrentPlayer].resolve(), shown);
}

void RunDetailsMC::updateTimeText()
{
    if (RunDetailsPlayer* record = currentRecord())
        record->updateTimeText(mRecordActors[mCurrentPlayer].resolve());
}

void RunDetailsMC::updateCurrencies()
{
    if (RunDetailsPlayer* record = currentRecord())
        record->updateCurrencies(mRecordActors[mCurrentPlayer].resolve());
}

} // namespace Kiv::Solvane
