// The reward offer queue: offers per hero in a ring of eight records,
// released one screen at a time 0.3 s after the last screen closed; the
// items taken go to the HUD's ceremony.
#include "Client/Flows/InGame/InGameView.h"

#include "Client/Flows/InGame/ScreenEntries.h"
#include "Common/Actions/HudActions.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Popups/PopupManager.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kRoomRewardsOffered = hashFnv1a("clientevent_AnalyticsRoomRewardsOffered");
constexpr uint32_t kShopRewardsOffered = hashFnv1a("clientevent_AnalyticsShopRewardsOffered");
constexpr uint32_t kEnhancementPackOffered = hashFnv1a("clientevent_AnalyticsEnhancementPackOffered");

// Matched against the offer's mOfferMode in handleOffer. Modes 3 and 4 have no case there, so such
// an offer publishes no event and reaches no store.
enum SourceKind : uint8_t { kRoomRewards = 0, kShop = 1, kEnhancementPack = 2, kShopWithoutScreen = 5 };

G::CActor* resolveActor(G::WeakHandle& handle)
{
    G::Component* object = handle.resolve();
    return object ? G::componentAs<G::CActor>(object) : nullptr;
}

// Compares target and serial together without resolving, so a handle whose target matches but
// whose serial differs counts as another actor.
bool sameActor(const G::WeakHandle& handle, G::CActor* actor)
{
    const G::WeakHandle other(actor);
    return handle.target() == other.target() && handle.serial() == other.serial();
}

// Plain-function form of the call stored in mOnProcess: the view is the bound context, the record
// is the argument update passes to invoke.
void processRecord(void* view, void* record)
{
    static_cast<InGameView*>(view)->processPendingRewards(static_cast<PendingRewards*>(record));
}

} // namespace

// Arrivals.

void InGameView::onRewards(StoreOffer& offer)
{
    G::CActor* actor = resolveActor(offer.mPlayer);
    PendingRewards* record = pendingRewardsFor(actor, true);
    if (!record) {
        KIV_LOG(Kiv::Base::kLogWarning, "[InGameView] reward queue full: offer for slot %u (source kind %u) dropped",
                unsigned(G::ActorHelpers::getLocalSlotOfActor(actor)), unsigned(offer.mOfferMode));
        return;
    }
    // The index stays in range because pendingRewardsFor was asked for an offer and so never hands
    // back a last record that is already full.
    record->mOffers[record->mOfferCount++] = offer;
}

void InGameView::onBonusRewards(G::CActor* actor, const uint32_t (&values)[8])
{
    // Asking with false lets a record whose offers are full still take the bonus, which has its
    // own growing list.
    PendingRewards* record = pendingRewardsFor(actor, false);
    if (!record) {
        KIV_LOG(Kiv::Base::kLogWarning, "[InGameView] reward queue full: bonus for slot %u dropped",
                unsigned(G::ActorHelpers::getLocalSlotOfActor(actor)));
        return;
    }
    // Each pair makes one 64-bit value, low half first: 1 and 2 become 0x0000000200000001. Eight
    // inputs append four values.
    for (uint32_t i = 0; i < 8; i += 2)
        record->mBonus.push_back(uint64_t(values[i]) | (uint64_t(values[i + 1]) << 32));
}

// Finds the record that new rewards join, or makes one. Only the last record is tried for merging,
// so arrivals for heroes A, B, A normally take three records and keep their order. Null means the
// ring is full and the caller must drop the rewards.
PendingRewards* InGameView::pendingRewardsFor(G::CActor* actor, bool forOffer)
{
    if (mPendingCount != 0) {
        PendingRewards* last = pendingAt(mPendingCount - 1);
        if (sameActor(last->mActor, actor) && !(forOffer && last->isFull()))
            return last;
    }
    // Tested after the merge, so a full ring still accepts rewards that fit its last record.
    if (mPendingCount == kRingSize) {
        ++mDroppedRewards;
        return nullptr;
    }
    // The ring owns the record by raw pointer until takeFront hands it to update, which deletes it
    // after processing.
    auto* record = new PendingRewards();
    const uint8_t slot = G::ActorHelpers::getLocalSlotOfActor(actor);
    record->mLocalSlot = slot == G::ActorHelpers::kNoSlot ? 0 : slot;
    record->mActor.set(actor);
    record->mOnProcess = C::Callable::fromFunction(&processRecord, this);
    // With the Rewards screen on top, a record for its hero goes ahead of the others, because
    // update only looks at the front record when it feeds an open screen. A screen without a hero
    // counts as local player 0's.
    bool front = false;
    if (topStore(SCREEN_REWARDS)) {
        G::CActor* hero = mRewards.hero();
        front = hero ? hero == actor : actor && actor == G::ActorHelpers::getLocalPlayerActor(0, true);
    }
    if (front) {
        // The mask wraps the index and needs a power-of-two ring size. With eight slots, head 0
        // steps back to (0 + 7) & 7 = 7.
        mPendingHead = (mPendingHead + kRingSize - 1) & (kRingSize - 1);
        mPendingRewards[mPendingHead] = record;
    } else {
        // The first free slot behind the last record: head 6 with three records gives 9 & 7 = 1.
        mPendingRewards[(mPendingHead + mPendingCount) & (kRingSize - 1)] = record;
    }
    ++mPendingCount;
    return record;
}

// Passes ownership to the caller, who must delete the record. Null means nothing waits.
PendingRewards* InGameView::takeFront()
{
    if (mPendingCount == 0)
        return nullptr;
    PendingRewards* record = mPendingRewards[mPendingHead];
    mPendingRewards[mPendingHead] = nullptr;
    mPendingHead = (mPendingHead + 1) & (kRingSize - 1);
    --mPendingCount;
    return record;
}

// The per-frame step.

void InGameView::update(float dt)
{
    mLastDelta = dt;
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    const bool popupShown = popups && popups->popupCount() != 0;
    Kiv::UI::ViewController* rewardsView = mRewards.viewController();
    const bool rewardsOnStack = rewardsView && rewardsView->getView()->mpParent;
    // While anything covers the game this branch returns, so the delay below does not count down
    // and no ceremony starts.
    if (popupShown || (mpStack && mpStack->getEntryCount() > 1) || rewardsOnStack) {
        if (mPendingCount == 0)
            return;
        // A record of the hero whose store is on top goes straight in.
        for (uint32_t kind : {uint32_t(SCREEN_REWARDS), uint32_t(SCREEN_STORE)}) {
            // Rewards is looked for before the store, and the first of the two found on the stack
            // ends the loop, even when another screen covers it. At most one record goes in per
            // frame.
            if (findScreen(kind) == nullptr)
                continue;
            if (topStore(kind) && sameActor(pendingAt(0)->mActor, storeHero(kind))) {
                // Taken off the ring before it is processed, so rewards queued meanwhile cannot
                // merge into a record that is about to be deleted.
                PendingRewards* record = takeFront();
                record->mOnProcess.invoke(record);
                delete record;
            }
            break;
        }
        return;
    }
    // The frame that uses up the delay still returns. With 0.3 s left and frames of 0.2 s, the
    // value goes to 0.1, then -0.1, and the third frame releases a record.
    if (mRewardDelay > 0.0f) {
        mRewardDelay -= dt;
        return;
    }
    if (PendingRewards* record = takeFront()) {
        record->mOnProcess.invoke(record);
        delete record;
        // Set here as well as in onScreenClosed, so records that open no screen are also spaced
        // apart.
        mRewardDelay = kRewardDelaySeconds;
        return;
    }
    if (!mCeremonyEntries.empty()) {
        // Nothing waits any more: the HUD's ceremony plays the items taken.
        ++mCeremonyHandOvers;
        if (mpHudMC) {
            Kiv::Base::Array<InGameHUDVC::CeremonyEntry> entries;
            entries.reserve(uint32_t(mCeremonyEntries.size()));
            for (const RewardCeremonyEntry& taken : mCeremonyEntries)
                if (InGameHUDVC::CeremonyEntry* entry = entries.add()) {
                    entry->mId = taken.mValue;
                    entry->mName = taken.mName;
                    entry->mText = taken.mText;
                }
            mpHudMC->playRewardCeremonyEntries(entries);
        }
        // Cleared even without a HUD, so the same items are not handed over again on the next
        // frame.
        mCeremonyEntries.clear();
    }
}

// Processing.

void InGameView::processPendingRewards(PendingRewards* record)
{
    if (!record)
        return;
    // Offers go before the bonus, because handleBonusRewards only reaches a store on top of the
    // stack and an offer may be what opens it.
    for (uint32_t i = 0; i < record->mOfferCount; ++i)
        handleOffer(record->mLocalSlot, record->mOffers[i]);
    if (!record->mBonus.empty())
        handleBonusRewards(record->mBonus);
}

void InGameView::handleOffer(uint8_t localSlot, StoreOffer& offer)
{
    // An entry stays null when its reward id is 0 or there are no definition pools; the event
    // carries four pointers regardless.
    const void* definitions[4] = {};
    if (G::DefinitionPools* pools = G::getDefinitionPools())
        for (uint32_t i = 0; i < 4; ++i)
            definitions[i] = offer.mRewards[i] ? pools->find(0, offer.mRewards[i], nullptr) : nullptr;
    G::CActor* actor = G::ActorHelpers::getLocalPlayerActor(localSlot, true);
    auto publish = [&](uint32_t event) {
        Kiv::Base::gClientEventBus.publish(event, definitions[0], definitions[1], definitions[2], definitions[3]);
    };
    switch (offer.mOfferMode) {
    // The screen opens without the offer, which it then takes once: for the
    // room rewards with the offer's own hero, for the shop with the local
    // slot's player (as the opener would hand it; a second build of the
    // same offer would only repeat the first).
    case kRoomRewards:
        publish(kRoomRewardsOffered);
        openScreen(SCREEN_REWARDS, actor, nullptr);
        // Opening can fail, so the offer is set only once the screen is found on top.
        if (StoreController* rewards = topStore(SCREEN_REWARDS))
            rewards->setOffer(offer.mRollId, resolveActor(offer.mPlayer), offer);
        break;
    case kShop:
        publish(kShopRewardsOffered);
        openScreen(SCREEN_STORE, actor, nullptr);
        if (StoreController* store = topStore(SCREEN_STORE))
            store->setOffer(offer.mRollId, actor, offer);
        break;
    // These modes open nothing; they only replace the offer of a store already on top.
    case kEnhancementPack:
    case kShopWithoutScreen:
        publish(offer.mOfferMode == kEnhancementPack ? kEnhancementPackOffered : kShopRewardsOffered);
        if (StoreController* store = topStore(SCREEN_STORE))
            store->setOffer(offer.mRollId, actor, offer);
        if (StoreController* rewards = topStore(SCREEN_REWARDS))
            rewards->setOffer(offer.mRollId, actor, offer);
        break;
    default:
        break;
    }
    // Runs for every mode, but returns at once when no popup or extra screen is up, so an offer
    // that opened nothing does not pause the game.
    onScreenOpened(true);
}

// The two controllers cannot both be the top entry, so at most one view receives the values.
void InGameView::handleBonusRewards(const std::vector<uint64_t>& bonus)
{
    if (StoreController* store = topStore(SCREEN_STORE))
        store->view()->setBonusRewards(bonus);
    if (StoreController* rewards = topStore(SCREEN_REWARDS))
        rewards->view()->setBonusRewards(bonus);
}

// The stores.

InGameView::StoreController* InGameView::topStore(uint32_t kind) const
{
    C::NavigationEntry* top = mpStack ? mpStack->getTopEntry() : nullptr;
    const void* controller = kind == SCREEN_STORE ? static_cast<const void*>(&mStore) : static_cast<const void*>(&mRewards);
    if (!top || top->userObject() != controller)
        return nullptr;
    return kind == SCREEN_STORE ? static_cast<StoreController*>(const_cast<StoreMC*>(&mStore))
                                : static_cast<StoreController*>(const_cast<RewardsMC*>(&mRewards));
}

// Falls back to local player 0, so update can still match a record to a store that has no hero.
G::CActor* InGameView::storeHero(uint32_t kind)
{
    G::CActor* hero = kind == SCREEN_STORE ? mStore.hero() : mRewards.hero();
    return hero ? hero : G::ActorHelpers::getLocalPlayerActor(0, false);
}

// Needs mpStack, which openOnStack checks first. Both controllers are members reused at each
// opening, so their shown, active and dormant states are set again here. Returning false makes
// openScreen pop the input context it pushed.
bool InGameView::openStore(uint32_t kind, G::CActor* actor, const void* payload)
{
    StoreController& controller =
        kind == SCREEN_STORE ? static_cast<StoreController&>(mStore) : static_cast<StoreController&>(mRewards);
    controller.view()->show();
    controller.viewController()->getView()->setFlag(C::kNodeActive, true);
    controller.setDormant(false);
    bool onStack = false;
    // An entry already on the stack is brought forward; the push runs only when that fails, which
    // avoids a second entry for one controller.
    if (kind == SCREEN_STORE)
        onStack = Kiv::Solvane::bringToFront(*mpStack, &mStore) || pushScreen(*mpStack, &mStore);
    else
        onStack = Kiv::Solvane::bringToFront(*mpStack, &mRewards) || pushScreen(*mpStack, &mRewards);
    if (!onStack)
        return false;
    controller.setCloseCallback({kind == SCREEN_STORE ? &InGameView::onStoreClosedCall : &InGameView::onRewardsClosedCall, this});
    controller.setDetailsCallback({&InGameView::onStoreDetails, this});
    // A payload must point to a StoreOffer. handleOffer passes null and sets the offer itself
    // afterwards.
    if (payload) {
        const auto& offer = *static_cast<const StoreOffer*>(payload);
        controller.setOffer(offer.mRollId, actor, offer);
    }
    return true;
}

void InGameView::onRewardsClosed(StoreController* controller)
{
    ActionCloseHUDElement(kCloseRewards, ActorRef()).execute(false);
    collectCeremonyEntries(controller);
}

void InGameView::onStoreClosed(StoreController* controller)
{
    ActionCloseHUDElement(kCloseStore, ActorRef()).execute(false);
    collectCeremonyEntries(controller);
}

void InGameView::collectCeremonyEntries(StoreController* controller)
{
    if (!controller)
        return;
    // Items from several closed screens gather here until update finds no record waiting, then
    // play as one ceremony.
    for (RewardCeremonyEntry& entry : controller->takeCeremonyEntries())
        mCeremonyEntries.push_back(std::move(entry));
}

void InGameView::onRewardsClosedCall(void* self, StoreController* controller)
{
    static_cast<InGameView*>(self)->onRewardsClosed(controller);
}

void InGameView::onStoreClosedCall(void* self, StoreController* controller)
{
    static_cast<InGameView*>(self)->onStoreClosed(controller);
}

// Shares the play menu's path, which picks the player from the top input context and closes the
// details if they are already open.
void InGameView::onStoreDetails(void* self, StoreController*) { onPlayMenuDetails(self, nullptr); }

// Bus handlers.

void InGameView::onRewardsEvent(void* self, const StoreOffer* offer)
{
    if (!offer)
        return;
    // onRewards resolves the player handle through a mutable reference, so it works on a copy of
    // the const event data.
    StoreOffer copy = *offer;
    static_cast<InGameView*>(self)->onRewards(copy);
}

void InGameView::onBonusRewardsEvent(void* self, G::CActor* actor, int32_t a, int32_t b, int32_t c, int32_t d,
                                     int32_t e, int32_t f, int32_t g, int32_t h)
{
    // Made unsigned before onBonusRewards widens them: -1 becomes 0xFFFFFFFF and fills only its
    // own half, where sign extension would overwrite the high one.
    const uint32_t values[8] = {uint32_t(a), uint32_t(b), uint32_t(c), uint32_t(d),
                                uint32_t(e), uint32_t(f), uint32_t(g), uint32_t(h)};
    static_cast<InGameView*>(self)->onBonusRewards(actor, values);
}

} // namespace Kiv::Solvane
