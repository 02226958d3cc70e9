/*
 * Runs an end-of-run screen from opening to closing. Opening gathers one record per player actor,
 * lets the derived screen fill it, and then pushes the statistics and the current record to the
 * view. Turning a player repeats only the push, while turning a page shows another page already
 * cut from the record. The records and the index of the shown one are the shared state; an index
 * equal to the record count means that none is shown. The push also compares the run with the
 * stored bests and saves new ones, so it does more than draw.
 */
#include "Client/Views/EndRunVictory/EndRunModel.h"

#include "Client/Helpers/TextTokens.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Models/AttributeSet.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivServices/Services.h"
#include "KivUIML/Core/CoreTypes.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kOnGlobalBackClicked = 0x185b45d0u;
static_assert(kOnGlobalBackClicked == hashFnv1a("gameEvent_onGlobalBackClicked"));
constexpr uint32_t kRunTimeKey = 0xf53cc8abu;
static_assert(kRunTimeKey == hashFnv1a("RunTime"));
constexpr uint64_t kPlayerActorFlag = 0x40000;
constexpr uint64_t kPowerBuffFlag = 0x400;
constexpr uint32_t kMaxPlayers = 4;

// The bus hands back the pointer given to subscribe as void*. The class has two bases, so that
// pointer must be an EndRunModel*, as it is in the constructor; a pointer to another base could
// have a different address and make this cast wrong.
void onGlobalBackEvent(void* self, uint8_t) { static_cast<EndRunModel*>(self)->onGlobalBackClicked(); }

Kiv::Base::WString localized(const char* key)
{
    return key && key[0] ? Kiv::Base::getLocalizedText(hashFnv1a(key)) : Kiv::Base::WString();
}

std::vector<G::CBuff*> buffsOf(G::CActor* actor)
{
    const G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
    return set ? set->listBuffs() : std::vector<G::CBuff*>{};
}

uint32_t stacksOf(G::CActor* actor, uint32_t buff)
{
    // A missing actor or buff set counts as no stacks, which powerLevel then raises to 1.
    const G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
    return set ? set->getStacks(buff) : 0;
}

// The level a power shows: a hero power's from its permanent upgrade, any
// other from its own stacks; at least 1.
uint32_t powerLevel(G::CActor* actor, int32_t kind, const char* name)
{
    // For example, 3 stacks show level 3, while 0 or 1 shows level 1. A kind 8 power without an
    // upgrade is level 1 whatever its own stacks are.
    uint32_t count = 0;
    if (kind == 8) {
        const uint32_t upgrade = RunSummary::heroPowerUpgradeOf(name);
        if (!upgrade)
            return 1;
        count = stacksOf(actor, upgrade);
    } else if (name) {
        count = stacksOf(actor, hashFnv1a(name));
    }
    return count > 1 ? count : 1;
}

template <class T>
void pushValue(Kiv::UI::ViewController* view, const char* name, const T& value)
{
    // Without a view or a loaded document the value is dropped, not queued. refreshView pushes
    // everything again after a layout reload.
    if (view && view->document())
        view->setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

// Each page holds copies of its entries, so a later change to the list does not reach the pages
// until they are cut again.
template <class Entry>
std::vector<std::vector<Entry>> paginate(const std::vector<Entry>& list, uint32_t size)
{
    std::vector<std::vector<Entry>> pages;
    for (uint32_t page = 0; page < RunSummary::pageCount(list.size(), size); ++page) {
        const auto [first, end] = RunSummary::pageRange(list.size(), size, page);
        pages.emplace_back(list.begin() + std::ptrdiff_t(first), list.begin() + std::ptrdiff_t(end));
    }
    return pages;
}

// Wraps at both ends: of 3 pages, a step back from 0 gives 2 and a step on from 2 gives 0. The
// count must not be 0, since count - 1 would wrap to a huge index; the callers check for that
// first.
size_t turned(size_t current, size_t count, int step)
{
    if (step < 0)
        return current == 0 ? count - 1 : current - 1;
    return current + 1 >= count ? 0 : current + 1;
}

} // namespace

// The derived part does not exist yet while this runs, so fillPlayer and the other pure virtuals
// can't be used here. Gathering therefore waits for start or show.
EndRunModel::EndRunModel(uint32_t colour, std::unique_ptr<EndRunVictoryVC> view, const char* subscriber)
    : EndScreenMC(colour), mpSubscriber(subscriber)
{
    // Taken before the move below, which leaves the unique_ptr empty. From then on mpView only
    // observes the view.
    mpView = view.get();
    mpView->setOwner(this);
    setViewController(std::move(view));
    Kiv::Base::gGameEventBus.subscribe(this, kOnGlobalBackClicked, &onGlobalBackEvent, 0, subscriber,
                                       "onGlobalBackClicked");
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_AnalyticsScreenEnter"), kScreenName);
}

EndRunModel::~EndRunModel()
{
    // The bus holds a raw pointer to this object, so the subscription has to end before the object
    // does.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_AnalyticsScreenClosed"), kScreenName);
    // Stops the view from reporting to a model that is being destroyed.
    if (mpView)
        mpView->setOwner(nullptr);
}

void EndRunModel::start()
{
    EndScreenMC::start();
    refreshView();
}

void EndRunModel::refreshView()
{
    // Both side buttons are switched on first because show turns them off again under authority;
    // the other order would leave them on.
    mpView->setSidePanelLeftButtonActive(true);
    mpView->setSidePanelRightButtonActive(true);
    // Without a local actor nothing is gathered, and earlier records stay as they are.
    if (G::CActor* actor = G::ActorHelpers::getLocalPlayerActor(0))
        show(actor);
}

void EndRunModel::show(G::CActor* actor)
{
    // Read before gathering, because fillIdentity chooses the source of the name by it.
    mbAuthority = SessionHelpers::isAuthority();
    if (C::LayoutNode* node = mpView->getView()) {
        node->setFlag(C::kNodeActive, true);
        if (C::FocusEngine* engine = node->getFocusEngine())
            C::registerFocusEngine(engine, true);
    }
    if (mbAuthority) {
        MenuPause::enter();
        mpView->setSidePanelLeftButtonActive(false);
        mpView->setSidePanelRightButtonActive(false);
    }
    // The records must exist before updatePlayerData picks one, and onShown runs last so that a
    // derived screen finds them filled and pushed.
    gatherPlayers(actor);
    updatePlayerData();
    onShown();
}

bool EndRunModel::viewIsActive() const { return mpView->getView() && mpView->getView()->isActive(); }

Kiv::Base::String EndRunModel::formatRunTime(float seconds)
{
    // A negative or unknown time (a pause longer than the run) is 0, not an
    // undefined conversion.
    const float product = seconds * 1000.0f;
    // Converting a float beyond the uint64_t range is undefined, so products from 1.8e19 up are
    // capped; the type ends near 1.845e19.
    const uint64_t ms = std::isfinite(product) && product > 0.0f
                            ? (product >= 1.8e19f ? UINT64_MAX : uint64_t(product))
                            : 0;
    // For example, 3725.4 s is 3725400 ms: 1 h leaves 125400, 2 min leaves 5400, and the text is
    // "1 h 2 min 5 s". Fractions of a second are cut, not rounded. A zero minute part is left out
    // even after hours, so 3600 s reads "1 h 0 s".
    char text[96];
    int used = 0;
    if (ms >= 3600000u)
        used += std::snprintf(text + used, sizeof text - size_t(used), "%" PRIu64 " h ", ms / 3600000u);
    const uint64_t rest = ms % 3600000u;
    if (rest >= 60000u)
        used += std::snprintf(text + used, sizeof text - size_t(used), "%" PRIu64 " min ", rest / 60000u);
    std::snprintf(text + used, sizeof text - size_t(used), "%" PRIu64 " s", (rest % 60000u) / 1000u);
    return Kiv::Base::String(text);
}

void EndRunModel::gatherPlayers(G::CActor* requested)
{
    // Everything is collected afresh, so page positions and the shown player from an earlier
    // gathering are lost.
    mRecords.clear();
    mRecords.reserve(kMaxPlayers);
    mCurrent = 0;
    if (G::CActor::sTypeIndex != G::kNoTypeIndex) {
        G::ComponentQuery query;
        query.mFlags = G::kQueryType | G::kQueryMaskEqual;
        query.mTypeIndex = G::CActor::sTypeIndex;
        // Mask and value are the same bit, so the query asks for actors that have this flag set,
        // whatever their other flags are.
        query.mMask = kPlayerActorFlag;
        query.mValue = kPlayerActorFlag;
        G::Component* found[16];
        const uint32_t count = query.collect(found, 16);
        for (uint32_t i = 0; i < count; ++i)
            if (auto* actor = G::componentAs<G::CActor>(found[i])) {
                mRecords.emplace_back();
                EndRunPlayerRecord& record = mRecords.back();
                // A hero's actor is made of the player hero archetype; its
                // definition is the hero's own symbol.
                record.mHeroIndex = uint32_t(RunSummary::heroIndexOfArchetype(actor->mDefinitionId, 0));
                // Set before fillPlayer, whose stats and run time find the player through this
                // reference.
                record.mActor = G::ActorReference(actor);
                record.mbLocalPlayer = actor == requested;
                // fillPlayer is promised a view with cleared widgets, so they are cleared for each
                // player, not once before the loop.
                mpView->clearAllWidgets();
                fillPlayer(record, actor);
            }
    }
    // Starts as "none shown" and changes only if a record is the requested actor's. If there is
    // none, current() is null and updatePlayerData stops after the statistics.
    mCurrent = mRecords.size();
    for (size_t i = 0; i < mRecords.size(); ++i)
        if (mRecords[i].mbLocalPlayer) {
            mCurrent = i;
            break;
        }
}

// Under authority the name comes from the service and the family is 2, whatever the player info
// says. Otherwise both come from the info, and without one the name stays empty and the family 3.
void EndRunModel::fillIdentity(EndRunPlayerRecord& record, G::CActor* actor)
{
    record.mPlatformFamily = 3;
    const CPlayerInfo* info = PlayerInfo::find(actor);
    if (mbAuthority) {
        record.mDisplayName = Kiv::Services::serviceGameConnectDisplayName();
        record.mPlatformFamily = 2;
    } else if (info) {
        record.mDisplayName = info->mDisplayName;
        record.mPlatformFamily = info->mPlatformFamily;
    }
}

void EndRunModel::collectPowers(EndRunPlayerRecord& record, G::CActor* actor)
{
    for (G::CBuff* buff : buffsOf(actor)) {
        // Two filters apply: the buff must carry the power flag, and its reward must be valid and
        // of kind 5 to 8.
        if ((G::getWorldFlags(buff) & kPowerBuffFlag) != kPowerBuffFlag)
            continue;
        const RewardDefinitionView reward = RewardHelpers::rewardOfControlBuff(buff);
        if (!reward.isValid() || reward.kind() < 5 || reward.kind() > 8)
            continue;
        RunDetailsPowerEntry entry;
        entry.mName = localized(reward.titleId());
        entry.mAtlas = reward.iconAtlas() ? reward.iconAtlas() : "";
        entry.mIcon = reward.iconFrame() ? reward.iconFrame() : "";
        entry.mSymbol = reward.name() ? reward.name() : "";
        const uint32_t family = uint32_t(reward.element());
        // Expanded once, with this actor's values, while gathering; turning pages later reuses the
        // finished text.
        entry.mDescription = expandTextTokens(localized(reward.descriptionId()), reward.displayVariables(), actor,
                                              reward.name(), family, 0, Kiv::Base::WString(), 0);
        entry.mSubKind = uint32_t(reward.secondaryKind());
        entry.mCategory = family;
        entry.mSlot = RunSummary::powerSlotOf(reward);
        entry.mReward = reward;
        entry.mLevel = powerLevel(actor, reward.kind(), reward.name());
        // Powers of the paged slot go to a list that is cut into pages later; the others are keyed
        // by their slot.
        if (entry.mSlot == RunSummary::kPagedSlot)
            record.mPowers.push_back(entry);
        else
            record.mPowerSlots.emplace(int32_t(entry.mSlot), entry); // the first power of a slot stays
    }
}

void EndRunModel::computeRunTime(EndRunPlayerRecord& record)
{
    // A player without info keeps 0 and reads "0 s".
    record.mRunTime = 0.0f;
    if (CPlayerInfo* info = PlayerInfo::find(record.mActor.resolve())) {
        const int32_t* keyed = info->keyedField(kRunTimeKey);
        // The stored part plus the elapsed time, less the excluded time: 600 + 130 - 30 gives 700
        // s, shown as "11 min 40 s".
        record.mRunTime = float(keyed ? *keyed : 0) + PlayerInfo::elapsedTime(*info) - PlayerInfo::excludedTime(*info);
    }
    record.mTimeText = formatRunTime(record.mRunTime);
}

void EndRunModel::pushStatistics()
{
    const GameStateRecord& state = ProgressionModel::currentGameState();
    // Both scopes write the same streak and best-time members, so the values of scope 1, read
    // last, are the ones that remain for the comparisons.
    for (int32_t scope = 0; scope <= 1; ++scope) {
        const char* category = statScopeName(scope);
        for (uint32_t i = 0; i < kStatisticCount; ++i) {
            const float stored = state.getStat(i, scope, 0);
            // Fractions are cut, and a value that is not finite becomes 0, as its conversion would
            // be undefined.
            const int32_t value = std::isfinite(stored) ? int32_t(stored) : 0;
            char name[128];
            const char* statistic = attributeDisplayName(i);
            // The view knows each value as "category/statistic"; a null name leaves its side of
            // the slash empty.
            std::snprintf(name, sizeof name, "%s/%s", category ? category : "", statistic ? statistic : "");
            pushValue(mpView, name, value);
            if (i == kCurrentStreakStat)
                mCurrentStreak = value;
            else if (i == kBestStreakStat) {
                mBestStreak = value;
                // Kept so that refreshBestStreak can overwrite this same value on the view.
                mBestStreakKey = name;
            } else if (i == kBestTimeStat) {
                // The best time is taken from the local player's info, not from the stored state
                // read above. If the actor or its info is missing, mBestTime keeps its former
                // value.
                G::CActor* local = G::ActorHelpers::getLocalPlayerActor(0);
                const CPlayerInfo* info = local ? PlayerInfo::find(local) : nullptr;
                if (!local) {
                    if (mbLogsMissingPlayer)
                        KIV_LOG(Kiv::Base::kLogError, "[%s] Missing player actor while updating player data.",
                                mpSubscriber);
                } else if (!info) {
                    if (mbLogsMissingPlayer)
                        KIV_LOG(Kiv::Base::kLogError, "[%s] Missing player info while updating player data.",
                                mpSubscriber);
                } else {
                    const float best =
                        (scope == 0 ? info->mRunStats : info->mLifetimeStats).getValue(kBestTimeStat, 0);
                    mBestTime = std::isfinite(best) ? int32_t(best) : 0;
                }
            }
        }
    }
}

void EndRunModel::updatePlayerData()
{
    // Has to come first: it sets the best time and the streaks that the two refresh calls below
    // compare. It also runs when no record is shown.
    pushStatistics();
    if (mCurrent >= mRecords.size())
        return;
    EndRunPlayerRecord& record = mRecords[mCurrent];
    // The previous player's items go first, so a player without powers
    // shows none.
    mpView->clearAllWidgets();
    // Pages are cut again and start at the first one whenever a player is shown, so coming back to
    // a player does not restore the page left open.
    record.mModifierPages = paginate(record.mModifiers, RunSummary::kModifierPageSize);
    record.mCurrentModifierPage = 0;
    if (!record.mModifierPages.empty())
        mpView->showModifierPage(record.mModifierPages.front());
    // Both arrows depend only on there being a second page, because turning wraps round and no
    // page is an end.
    mpView->setModifiersRightButtonState(record.mModifierPages.size() > 1);
    mpView->setModifiersLeftButtonState(record.mModifierPages.size() > 1);
    record.mPowerPages = paginate(record.mPowers, RunSummary::kPowerPageSize);
    record.mCurrentPowerPage = 0;
    if (!record.mPowerPages.empty())
        mpView->showPowerPage(record.mPowerPages.front());
    if (!record.mPowerSlots.empty())
        mpView->showSlotPowers(record.mPowerSlots);
    mpView->setPowerUpsRightButtonState(record.mPowerPages.size() > 1);
    mpView->setPowerUpsLeftButtonState(record.mPowerPages.size() > 1);
    showRecord(record);
    const EndRunPlayerRecord* local = nullptr;
    for (const EndRunPlayerRecord& candidate : mRecords)
        if (candidate.mbLocalPlayer)
            local = &candidate;
    // The best time belongs to the local player even while another one is on display. The shown
    // record stands in only when none is marked local.
    refreshBestTime(local ? *local : record);
    refreshBestStreak();
    mpView->showArtifact(record.mArtifact);
}

void EndRunModel::refreshBestTime(const EndRunPlayerRecord& local)
{
    // The local player's run is the one that can be a new best.
    if (mBestTime != 0 && local.mRunTime >= float(mBestTime)) {
        // A stored best of 600 against a run of 600 or 650 ends here and shows the old best. A
        // best of 0 counts as none, so any run goes on to be saved.
        pushValue(mpView, "BestTimeValue", formatRunTime(float(mBestTime)));
        return;
    }
    pushValue(mpView, "BestTimeValue", local.mTimeText);
    GameStateRecord record;
    // The record is filled before the new time is set; in the other order the filling could
    // overwrite it.
    ProgressionModel::applyToGameState(record);
    // The live player info gets the new time as well as the saved record, since pushStatistics
    // reads the best time from there.
    if (G::CActor* actor = G::ActorHelpers::getLocalPlayerActor(0, true))
        if (CPlayerInfo* info = PlayerInfo::find(actor))
            PlayerInfo::setStat(*info, kBestTimeStat, 1, local.mRunTime);
    record.setStat(kBestTimeStat, 1, local.mRunTime);
    ProgressionModel::saveGameState(record, false, true);
}

void EndRunModel::refreshBestStreak()
{
    // Only a longer streak is new: with a best of 5, a streak of 5 changes nothing and one of 6 is
    // saved.
    if (mCurrentStreak <= mBestStreak)
        return;
    GameStateRecord record;
    ProgressionModel::applyToGameState(record);
    record.setStat(kBestStreakStat, 1, float(mCurrentStreak));
    ProgressionModel::saveGameState(record, false, true);
    // pushStatistics has already put the old best on the view, so it is replaced here under the
    // same name.
    pushValue(mpView, mBestStreakKey.c_str(), mCurrentStreak);
}

void EndRunModel::turnPowerPage(int step)
{
    // Besides guarding the index, this keeps an empty page list away from turned, which needs a
    // count above 0.
    if (mCurrent >= mRecords.size() || mRecords[mCurrent].mPowerPages.empty())
        return;
    EndRunPlayerRecord& record = mRecords[mCurrent];
    record.mCurrentPowerPage = turned(record.mCurrentPowerPage, record.mPowerPages.size(), step);
    mpView->showPowerPage(record.mPowerPages[record.mCurrentPowerPage]);
}

void EndRunModel::turnModifierPage(int step)
{
    if (mCurrent >= mRecords.size() || mRecords[mCurrent].mModifierPages.empty())
        return;
    EndRunPlayerRecord& record = mRecords[mCurrent];
    // The position lives in the player's record, and only the modifier page is pushed; the rest of
    // the view stays as it is.
    record.mCurrentModifierPage = turned(record.mCurrentModifierPage, record.mModifierPages.size(), step);
    mpView->showModifierPage(record.mModifierPages[record.mCurrentModifierPage]);
}

void EndRunModel::turnPlayer(int step)
{
    if (!viewIsActive() || mRecords.empty())
        return;
    // With no record shown, either direction starts at the first one. A single record wraps to
    // itself and is simply pushed again.
    mCurrent = mCurrent >= mRecords.size() ? 0 : turned(mCurrent, mRecords.size(), step);
    updatePlayerData();
}

void EndRunModel::refreshStats()
{
    // The shown player's counts.
    if (viewIsActive() && mCurrent < mRecords.size())
        fillStats(mRecords[mCurrent]);
}

void EndRunModel::close()
{
    MenuPause::leave();
    // The dismiss may take this screen off its stack: the callback is kept
    // first.
    const Kiv::Composite::Callable callback = closeCallback();
    // A view without a node only skips the dismissal; the close callback still runs.
    if (C::LayoutNode* node = mpView->getView()) {
        C::Event dismiss(C::EVENT_DISMISS_NAVIGATION, node);
        node->sendEvent(dismiss, false);
    }
    callback.invoke(this);
}

} // namespace Kiv::Solvane
