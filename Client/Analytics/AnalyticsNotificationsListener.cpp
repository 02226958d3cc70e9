/*
 * Forwards notifications from the client bus to the analytics event builders. create() subscribes
 * one free function per event name under a single listener object, and destroy() removes them all
 * through that object before freeing it. The handlers ignore their first argument and keep no
 * state between calls. Reward handlers turn entries into id texts with reportedId() and look up
 * the chapter and phase as they run, so an event carries the values of that moment.
 */
#include "Client/Analytics/AnalyticsNotificationsListener.h"

#include "Client/Analytics/AnalyticsEvents.h"
#include "Client/App/HostHooks.h"
#include "Client/Components/CInMatchAnalytics.h"
#include "Client/Models/RewardEntry.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Solvane {

namespace {

// Null means not created, and both create() and destroy() test it, so repeated calls do nothing.
// The object has no data of its own: its address is what identifies the subscriptions on the bus.
AnalyticsNotificationsListener* gpListener = nullptr;

using Listener = AnalyticsNotificationsListener;

void onScreenEnter(void*, const char* name) { AnalyticsEvents::screenEntered(name); }

void onScreenClosed(void*, const char* name) { AnalyticsEvents::screenLeft(name); }

void onVonnelChanged(void*, const char* appearance) { AnalyticsEvents::appearanceChanged(appearance); }

// Recorded, and written to the host's trace so that a run shows which
// errors it met.
void onRecoverableError(void*, const char* errorKey)
{
    // The builder skips such a key by itself; testing here also keeps the trace free of errors
    // that were not sent, and keeps a null away from %s.
    if (!errorKey || !*errorKey)
        return;
    AnalyticsEvents::recoverableError(errorKey);
    traceLine("analytics recoverable_error %s", errorKey);
}

void onDialogSeen(void*, const char* dialogueId) { AnalyticsEvents::dialogSeen(dialogueId); }

// Shared by the four offer handlers, which differ only in the type text. A null entry becomes a
// null id, which the builder leaves out, so an offer of two rewards reports two ids.
void sendOffer(const char* rewardType, const RewardEntry* a, const RewardEntry* b, const RewardEntry* c,
               const RewardEntry* d)
{
    const Listener::ChapterContext context = Listener::chapterContext();
    AnalyticsEvents::rewardOffered(rewardType, Listener::reportedId(a), Listener::reportedId(b),
                                   Listener::reportedId(c), Listener::reportedId(d), context.mChapterId,
                                   context.mChapterPhase);
}

void onRoomRewardsOffered(void*, const RewardEntry* a, const RewardEntry* b, const RewardEntry* c,
                          const RewardEntry* d)
{
    sendOffer("room", a, b, c, d);
}

void onShopRewardsOffered(void*, const RewardEntry* a, const RewardEntry* b, const RewardEntry* c,
                          const RewardEntry* d)
{
    sendOffer("shop", a, b, c, d);
}

void onEnhancementPackOffered(void*, const RewardEntry* a, const RewardEntry* b, const RewardEntry* c,
                              const RewardEntry* d)
{
    // Camel case here is the offer's type; the id "enhancement_pack" from reportedId() describes
    // an entry instead. They go out under different keys, so neither spelling can replace the
    // other.
    sendOffer("enhancementPack", a, b, c, d);
}

void onUpgradePackOffered(void*, const RewardEntry* a, const RewardEntry* b, const RewardEntry* c,
                          const RewardEntry* d)
{
    sendOffer("upgradePack", a, b, c, d);
}

void onRoomRewardChosen(void*, const RewardEntry* entry)
{
    const Listener::ChapterContext context = Listener::chapterContext();
    // A null entry gives a null id, and the builder then sends nothing.
    AnalyticsEvents::rewardChosen(Listener::reportedId(entry), context.mChapterId, context.mChapterPhase);
}

void onShopRewardPurchased(void*, const RewardEntry* entry)
{
    const Listener::ChapterContext context = Listener::chapterContext();
    AnalyticsEvents::shopRewardPurchased(Listener::reportedId(entry), context.mChapterId, context.mChapterPhase);
}

void onPermaUpgradePurchased(void*, const char* upgradeId) { AnalyticsEvents::permaUpgradePurchased(upgradeId); }

void onArtifactPurchased(void*, uint32_t artifactKey) { AnalyticsEvents::artifactPurchased(artifactKey); }

void onArtifactEquipped(void*, uint32_t artifactKey) { AnalyticsEvents::artifactEquipped(artifactKey); }

// Written to the host's trace too: a run shows that its player skipped
// the whole tutorial.
void onTutorialFullSkip(void*)
{
    traceLine("analytics clientevent_AnalyticsTutorialFullSkip");
    // A full skip is reported as a whole tutorial with one completed step, so the start and end
    // events stay paired as in a played one.
    AnalyticsEvents::ftuxStarted();
    AnalyticsEvents::ftuxStepComplete("tutorial_skip_popup", "full_skip_selected", "Completed", "1.0");
    AnalyticsEvents::ftuxEnded();
}

// Args is deduced from the handler, so the parameters after its void* set the argument types of
// the subscription.
template <typename... Args>
void subscribe(Listener* listener, const char* eventName, void (*handler)(void*, Args...))
{
    Kiv::Base::gClientEventBus.subscribe(listener, Kiv::Base::hashFnv1a(eventName), handler, 0,
                                         Listener::kSubscriberName, eventName);
}

} // namespace

void AnalyticsNotificationsListener::create()
{
    // A second instance would overwrite the only pointer to the first and subscribe every handler
    // again, doubling each event.
    if (gpListener)
        return;
    gpListener = new AnalyticsNotificationsListener();
    subscribe(gpListener, "clientevent_AnalyticsScreenEnter", &onScreenEnter);
    subscribe(gpListener, "clientevent_AnalyticsScreenClosed", &onScreenClosed);
    subscribe(gpListener, "clientevent_AnalyticsVonnelChanged", &onVonnelChanged);
    subscribe(gpListener, "clientevent_AnalyticsRecoverableError", &onRecoverableError);
    subscribe(gpListener, "clientevent_AnalyticsDialogSeen", &onDialogSeen);
    subscribe(gpListener, "clientevent_AnalyticsRoomRewardsOffered", &onRoomRewardsOffered);
    subscribe(gpListener, "clientevent_AnalyticsShopRewardsOffered", &onShopRewardsOffered);
    subscribe(gpListener, "clientevent_AnalyticsEnhancementPackOffered", &onEnhancementPackOffered);
    subscribe(gpListener, "clientevent_AnalyticsUpgradePackOffered", &onUpgradePackOffered);
    subscribe(gpListener, "clientevent_AnalyticsRoomRewardChosen", &onRoomRewardChosen);
    subscribe(gpListener, "clientevent_AnalyticsShopRewardPurchased", &onShopRewardPurchased);
    subscribe(gpListener, "clientevent_AnalyticsPermaUpgradePurchased", &onPermaUpgradePurchased);
    subscribe(gpListener, "clientevent_AnalyticsArtifactPurchased", &onArtifactPurchased);
    subscribe(gpListener, "clientevent_AnalyticsArtifactEquipped", &onArtifactEquipped);
    subscribe(gpListener, "clientevent_AnalyticsTutorialFullSkip", &onTutorialFullSkip);
}

void AnalyticsNotificationsListener::destroy()
{
    if (!gpListener)
        return;
    // Must precede the delete: the bus knows the subscriptions by this address, which would
    // otherwise dangle.
    Kiv::Base::gClientEventBus.unsubscribeAll(gpListener);
    delete gpListener;
    gpListener = nullptr;
}

AnalyticsNotificationsListener* AnalyticsNotificationsListener::instance() { return gpListener; }

const char* AnalyticsNotificationsListener::reportedId(const RewardEntry* entry)
{
    if (!entry)
        return nullptr;
    // The kind is tested before the id, so a pack reports its fixed text even when it has an id of
    // its own.
    if (entry->mKind == RewardEntry::kKindEnhancementPack)
        return "enhancement_pack";
    if (entry->mKind == RewardEntry::kKindUpgradePack)
        return "upgrade_pack";
    // Borrowed from the entry: usable only while the entry lives and its id is unchanged. The
    // handlers pass it on at once.
    return entry->mId.c_str();
}

AnalyticsNotificationsListener::ChapterContext AnalyticsNotificationsListener::chapterContext()
{
    // Starts as 0 and 0, which is what each early return below hands back.
    ChapterContext context;
    const Kiv::Gameplay::CActor* actor = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0, true);
    // Without a type index there is nothing to search for, so the child lookup is not attempted.
    if (!actor || Kiv::Gameplay::CInMatchAnalytics::sTypeIndex == Kiv::Gameplay::kNoTypeIndex)
        return context;
    // The downcast relies on the search having matched this very type index.
    const auto* analytics = static_cast<const Kiv::Gameplay::CInMatchAnalytics*>(
        Kiv::Gameplay::findChildOfType(actor, Kiv::Gameplay::CInMatchAnalytics::sTypeIndex));
    if (!analytics)
        return context;
    context.mChapterId = analytics->mChapterId;
    context.mChapterPhase = analytics->mChapterPhase;
    return context;
}

} // namespace Kiv::Solvane
