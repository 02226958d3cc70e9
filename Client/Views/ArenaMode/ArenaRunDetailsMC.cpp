/*
 * Drives the run details screen, which shows one player at a time and can page through powers and
 * modifiers. show gathers a record for each player actor found and draws the current one;
 * refreshView reads only that record, so drawing depends on gathering having come first. mCurrent
 * indexes mRecords, and the methods using it test it first because players may leave while the
 * screen is open. The page turns change cursors kept in the record, whereas turning to another
 * player redraws everything.
 */
#include "Client/Views/ArenaMode/ArenaRunDetailsMC.h"

#include "Client/Views/ArenaMode/ArenaModifiers.h"
#include "Client/Views/ArenaMode/ArenaRunDetailsVC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivServices/Services.h"

#include <algorithm>
#include <memory>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kArenaLevelBuff = hashFnv1a("Buff_Arena_PlayerLevel");
// The most player actors gathered.
constexpr uint32_t kMaxPlayers = 16;

// The bus calls a plain function, so the subscriber pointer is cast back to the controller here.
void onPlayerLeaveEvent(void* self, const char* peerId, const uint64_t*, uint8_t)
{
    static_cast<ArenaRunDetailsMC*>(self)->onPlayerLeave(peerId);
}

template <class Entry>
std::vector<std::vector<Entry>> paged(const std::vector<Entry>& list, uint32_t size)
{
    std::vector<std::vector<Entry>> pages;
    // Seven entries at size 3 give pages of 3, 3 and 1, the min cutting the last one short. An
    // empty list gives no pages. The size must not be 0, or the loop would never advance.
    for (size_t first = 0; first < list.size(); first += size)
        pages.emplace_back(list.begin() + std::ptrdiff_t(first),
                           list.begin() + std::ptrdiff_t(std::min(list.size(), first + size)));
    return pages;
}

// The page after (or before) the cursor, round the ends.
int32_t turned(int32_t cursor, size_t count, int step)
{
    const int32_t pages = int32_t(count);
    if (cursor < 0 || cursor >= pages)
        cursor = 0;
    // Going back adds pages - 1 so the sum never turns negative: with 3 pages, back from 0 is (0 +
    // 2) % 3 = 2, and forward from 2 is 0. Only the sign of step counts. The count must be at
    // least 1, since the remainder divides by it.
    return (cursor + (step < 0 ? pages - 1 : 1)) % pages;
}

} // namespace

ArenaRunDetailsMC::ArenaRunDetailsMC()
{
    auto view = std::make_unique<ArenaRunDetailsVC>();
    // The raw pointer is taken before the move, which empties the unique_ptr.
    mpView = view.get();
    mpView->setListener(this);
    setViewController(std::move(view));
    // Subscribed under this, the key by which the destructor removes it again.
    Kiv::Base::gGameEventBus.subscribe(this, hashFnv1a(kPlayerLeaveEvent), &onPlayerLeaveEvent, 0, kSubscriber,
                                       kPlayerLeaveEvent);
    publishScreenEnter(kScreenName);
}

ArenaRunDetailsMC::~ArenaRunDetailsMC()
{
    mCloseCallback = C::Callable();
    // The bus holds a bare pointer to this controller, so it has to be dropped before the object
    // goes.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    publishScreenClosed(kScreenName);
    mRecords.clear();
    if (mpView)
        mpView->setListener(nullptr);
}

void ArenaRunDetailsMC::show(bool authority, G::CActor* actor)
{
    // Both side buttons are switched on first, so that a show without authority undoes what an
    // earlier one with authority switched off.
    mpView->setSidePanelLeftButtonActive(true);
    mpView->setSidePanelRightButtonActive(true);
    // Set before gatherPlayers, because fillRecord picks the source of the display name by it.
    mbAuthority = authority;
    mpView->setActive(true);
    mbBlocked = false;
    if (mbAuthority) {
        MenuPause::enter();
        mpView->setSidePanelLeftButtonActive(false);
        mpView->setSidePanelRightButtonActive(false);
    }
    gatherPlayers(actor);
    refreshView();
}

void ArenaRunDetailsMC::gatherPlayers(G::CActor* requested)
{
    mRecords.clear();
    // Also the result when no gathered actor is the requested one: the first record is shown.
    mCurrent = 0;
    if (G::CActor::sTypeIndex != G::kNoTypeIndex) {
        G::ComponentQuery query;
        query.mFlags = G::kQueryType | G::kQueryMaskEqual;
        query.mTypeIndex = G::CActor::sTypeIndex;
        query.mMask = kPlayerActorFlag;
        query.mValue = kPlayerActorFlag;
        G::Component* found[kMaxPlayers];
        const uint32_t count = query.collect(found, kMaxPlayers);
        for (uint32_t i = 0; i < count; ++i)
            if (auto* actor = G::componentAs<G::CActor>(found[i])) {
                // This reference holds only until the next emplace_back, which may move the
                // records, so the record is filled within the same step.
                RunDetailsPlayerRecord& record = mRecords.emplace_back();
                record.mbSelectedAtOpen = actor == requested ? 1 : 0;
                fillRecord(record, actor);
            }
    }
    // The requested player's record, else the first.
    for (size_t i = 0; i < mRecords.size(); ++i)
        if (mRecords[i].mbSelectedAtOpen) {
            // With three records and the second one requested, mCurrent becomes 1.
            mCurrent = i;
            break;
        }
}

void ArenaRunDetailsMC::fillRecord(RunDetailsPlayerRecord& record, G::CActor* actor)
{
    record.mHeroIndex = RunDetailsPlayer::heroIndexOf(actor->mDefinitionId);
    const CPlayerInfo* info = G::findChild<CPlayerInfo>(actor);
    if (info) {
        record.mPeerId = info->mPeerId;
        record.mPlatformFamily = info->mPlatformFamily;
    }
    record.mActor = G::ActorReference(actor);
    G::CActor* alive = record.mActor.resolve();
    // If the reference does not resolve, the record stays in the list with only its hero, peer and
    // platform fields filled.
    if (!alive)
        return;
    if (mbAuthority)
        record.mDisplayName = Kiv::Services::serviceGameConnectDisplayName();
    else if (info)
        record.mDisplayName = info->mDisplayName;
    ArenaModifiers::collect(alive, record.mModifiers);
    record.addPowers(alive);
    const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(alive);
    // Levels count from 1 while stacks count from 0: no buff set or no stacks gives level 1, four
    // stacks give level 5.
    record.mArenaLevel = int32_t((buffs ? buffs->getStacks(kArenaLevelBuff) : 0) + 1);
    record.updateCurrencies(alive);
    record.updateTimeText(alive);
    record.updateHealth(alive);
}

void ArenaRunDetailsMC::refreshView()
{
    // Reset comes first because empty lists are skipped below, and the previous player's modifiers
    // or powers would otherwise stay on screen.
    mpView->resetWidgets();
    mpView->setHideHealthBar(GameModeHelpers::currentKind() == kTutorialKind);
    if (mCurrent >= mRecords.size())
        return;
    RunDetailsPlayerRecord& record = mRecords[mCurrent];
    if (!record.mModifiers.empty()) {
        // Pages are rebuilt on each refresh and the cursor goes back to 0, so returning to a
        // player starts at the first page again.
        record.mModifierPages = paged(record.mModifiers, RunDetailsPlayer::kModifiersPerPage);
        record.mCurrentModifierPage = 0;
        mpView->showModifiersPage(record.mModifierPages.front());
        // Both arrows share one condition: turning wraps round the ends, so with two or more pages
        // either direction leads somewhere.
        mpView->setModifiersRightButtonState(record.mModifierPages.size() > 1);
        mpView->setModifiersLeftButtonState(record.mModifierPages.size() > 1);
    }
    if (!record.mPowers.empty()) {
        record.mPowerPages = paged(record.mPowers, RunDetailsPlayer::kPowersPerPage);
        record.mCurrentPowerPage = 0;
        mpView->showPowersPage(record.mPowerPages.front());
        mpView->setPowerUpsRightButtonState(record.mPowerPages.size() > 1);
        mpView->setPowerUpsLeftButtonState(record.mPowerPages.size() > 1);
    }
    // The slots show whether or not any power is paged: a player holding
    // only slot powers shows them too.
    if (!record.mPowerSlots.empty())
        mpView->showPowerSlots(record.mPowerSlots);
    mpView->showCurrencies(record.mCurrencies);
    mpView->showAlias(record.mHeroIndex);
    mpView->showHero(record.mHeroIndex);
    mpView->showTimeInGame(record.mTimeText);
    mpView->showArtifact(record.mArtifact);
    mpView->showHealth(record.mMaxHealth, record.mHealth, record.mbIsLocalPlayer != 0);
    mpView->showPlatformFamily(record.mPlatformFamily == kDeviceFamily ? record.mPlatformFamily : kDeviceFamily);
    // The shown player's level, not the last one gathered.
    mpView->showArenaLevel(record.mArenaLevel);
}

void ArenaRunDetailsMC::turnPowerPage(int step)
{
    if (mCurrent >= mRecords.size())
        return;
    RunDetailsPlayerRecord& record = mRecords[mCurrent];
    // Only an empty list stops here. A single page passes and is simply shown again, as (0 + 1) %
    // 1 is 0.
    if (record.mPowerPages.empty())
        return;
    record.mCurrentPowerPage = turned(record.mCurrentPowerPage, record.mPowerPages.size(), step);
    mpView->showPowersPage(record.mPowerPages[size_t(record.mCurrentPowerPage)]);
}

void ArenaRunDetailsMC::turnModifierPage(int step)
{
    if (mCurrent >= mRecords.size())
        return;
    RunDetailsPlayerRecord& record = mRecords[mCurrent];
    // Here a single page stops too, so the modifiers are not redrawn when there is nothing to turn
    // to.
    if (record.mModifierPages.size() <= 1)
        return;
    record.mCurrentModifierPage = turned(record.mCurrentModifierPage, record.mModifierPages.size(), step);
    mpView->showModifiersPage(record.mModifierPages[size_t(record.mCurrentModifierPage)]);
}

void ArenaRunDetailsMC::turnPlayer(int step)
{
    if (mCurrent >= mRecords.size())
        return;
    // The test above guarantees at least one record, which turned needs. With a single player the
    // index stays 0 and the view is redrawn.
    mCurrent = size_t(turned(int32_t(mCurrent), mRecords.size(), step));
    refreshView();
}

void ArenaRunDetailsMC::refreshStats()
{
    if (mCurrent >= mRecords.size())
        return;
    RunDetailsPlayerRecord& record = mRecords[mCurrent];
    // The actor is resolved again on each call instead of being kept as a pointer, since it may
    // have gone since the records were gathered. The new values go into the record; refreshView is
    // what hands them to the view.
    G::CActor* actor = record.mActor.resolve();
    record.updateTimeText(actor);
    record.updateCurrencies(actor);
}

void ArenaRunDetailsMC::openInfoPopup() { presentScreenPopup<InfoPopupMC>(true, true, false); }

// show sets up both conditions, making the view active and clearing the block.
bool ArenaRunDetailsMC::canInteract() { return mpView->isActive() && !mbBlocked; }

void ArenaRunDetailsMC::close()
{
    MenuPause::leave();
    // The dismiss may take this screen off its stack: the callback is kept
    // first.
    const C::Callable callback = mCloseCallback;
    if (C::LayoutNode* node = mpView->getView()) {
        // Sent from the screen's own node, so that the navigation can tell which screen is to go.
        C::Event dismiss(C::EVENT_DISMISS_NAVIGATION, node);
        node->sendEvent(dismiss, false);
    }
    callback.invoke(this);
}

void ArenaRunDetailsMC::onPlayerLeave(const char* peerId)
{
    // A null id becomes an empty text, as std::string cannot be built from null.
    const std::string leaving = peerId ? peerId : "";
    // remove_if keeps the order of the remaining players, and erase then cuts off the tail it
    // leaves behind.
    mRecords.erase(std::remove_if(mRecords.begin(), mRecords.end(),
                                  [&](const RunDetailsPlayerRecord& record) { return record.mPeerId == leaving; }),
                   mRecords.end());
    mRecords.shrink_to_fit();
    // The erase may have shifted the records, so the old index could name another player or none.
    // If nobody is left, 0 equals the size and the tests in the other methods stop there.
    mCurrent = 0;
}

} // namespace Kiv::Solvane
