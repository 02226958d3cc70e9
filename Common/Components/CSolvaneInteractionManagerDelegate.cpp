/*
 * Follows interactions from activation to completion through a table that maps each interactor to
 * its pending ids. A started interaction marks the interactor's actor and is appended to the
 * table; a completed one plays its dialogue, leaves the table, hands out artifacts and saves. The
 * listener methods forward to free functions, which read the design record first and do nothing
 * without one. startFirstPending closes the loop by dispatching the oldest pending id on the same
 * response manager whose history the delegate listens to.
 */
#include "Common/Components/CSolvaneInteractionManagerDelegate.h"

#include "Common/Actions/NarrativeActions.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/GameStateStore.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CResponseManager;

uint32_t CSolvaneInteractionManagerDelegate::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

// The interaction's design record; an empty one when the id names none.
DesignRecord interactionRecord(uint32_t id)
{
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools || id == 0)
        return DesignRecord();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(0, id, &type);
    // The 32 bytes cover the fields read here, the last of which, the reward list, starts at
    // offset 24.
    return data ? DesignRecord(data, 32) : DesignRecord();
}

// The first actor of the definition; with `marked`, only one that carries
// the dialog marker.
CActor* firstActorOf(uint32_t definitionId, bool marked)
{
    Kiv::Gameplay::ActorQuery query;
    query.setDefinitionId(definitionId, false);
    if (marked)
        query.addRequiredBuff(kHasDialogBuff, true);
    CActor* found = nullptr;
    // The query is capped at one result, so a count of 0 is the sole other outcome and gives null.
    return Kiv::Gameplay::collectActorsMatching(query, &found, 1, nullptr) == 1 ? found : nullptr;
}

CResponseManager* levelResponseManager()
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    return level ? Kiv::Gameplay::findChild<CResponseManager>(level) : nullptr;
}

CSolvaneInteractionManagerDelegate* levelDelegate()
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    return level ? Kiv::Gameplay::findChild<CSolvaneInteractionManagerDelegate>(level) : nullptr;
}

// Callers pass the complete list, not just the change: they read it with pendingFor, edit the copy
// and store it here. An empty list is stored too.
void storePending(CSolvaneInteractionManagerDelegate& delegate, uint32_t interactor, const std::vector<uint32_t>& ids)
{
    std::vector<int32_t> words(ids.begin(), ids.end());
    delegate.mInteractions.insert(interactor, words.data(), static_cast<uint32_t>(words.size()));
}

// Every player actor (at most four), dead ones included.
uint32_t collectPlayers(CActor* (&players)[4])
{
    Kiv::Gameplay::ActorQuery query;
    query.setRequireStateFlag0(true);
    query.includeStateFlag11();
    return Kiv::Gameplay::collectActorsMatching(query, players, 4, nullptr);
}

void grantRewards(const DesignRecord& record)
{
    const uint32_t rewardCount = record.listCount(InteractionLayout::kRewards);
    if (rewardCount == 0)
        return;
    CActor* players[4] = {};
    const uint32_t playerCount = collectPlayers(players);
    for (uint32_t p = 0; p < playerCount; ++p) {
        auto* info = Kiv::Gameplay::findChild<CPlayerInfo>(players[p]);
        if (!info)
            continue;
        // Ownership is checked for each player separately, so one player can receive an artifact
        // that another already holds.
        for (uint32_t r = 0; r < rewardCount; ++r) {
            // A string entry starts with its text.
            const auto* entry = static_cast<const char* const*>(record.listAt(InteractionLayout::kRewards, r));
            const char* name = entry ? *entry : nullptr;
            if (!name)
                continue;
            // Artifacts are stored by the hash of their name, so the record's text must be hashed
            // before it can be compared with the held ids.
            const uint32_t artifact = Kiv::Base::hashFnv1a(name);
            bool held = false;
            for (uint32_t i = 0; i < info->mArtifactIds.count() && !held; ++i)
                held = info->mArtifactIds[i] == artifact;
            if (held)
                continue;
            // Both actions run just for an artifact the player lacked, so the collected count
            // rises by 1 per new artifact and not per completed interaction.
            ActionArtifactPurchased(ActorRef(players[p]), artifact).execute(false);
            ActionIncPlayerStatField(ActorRef(players[p]), CSolvaneInteractionManagerDelegate::kCollectedAttribute, 2,
                                     CSolvaneInteractionManagerDelegate::kCollectedContext, 1.0f)
                .execute(false);
        }
    }
}

} // namespace

CSolvaneInteractionManagerDelegate::~CSolvaneInteractionManagerDelegate()
{
    // The manager is held weakly because it may be gone first. If it still exists, its listener
    // pointer must be cleared, or it would keep calling a destroyed delegate.
    if (auto* manager = Kiv::Gameplay::componentAs<CResponseManager>(mManager.resolve()))
        manager->setHistoryListener(nullptr);
}

std::vector<uint32_t> CSolvaneInteractionManagerDelegate::pendingFor(uint32_t interactor) const
{
    std::vector<uint32_t> ids;
    // An interactor without an entry yields an empty vector, so callers can append to the result
    // without a special case for the first interaction.
    if (const IntList* list = mInteractions.find(interactor))
        ids.assign(list->mpData, list->mpData + list->mCount);
    return ids;
}

void CSolvaneInteractionManagerDelegate::onAvailable(const uint32_t* id)
{
    InteractionDelegate::onInteractionStarted(*this, id);
}

void CSolvaneInteractionManagerDelegate::onConsumed(const uint32_t* id)
{
    InteractionDelegate::onInteractionCompleted(*this, id);
}

namespace InteractionDelegate {

void attach(CSolvaneInteractionManagerDelegate& delegate)
{
    CResponseManager* manager = levelResponseManager();
    if (!manager)
        return;
    delegate.mManager.set(manager);
    // The listener is installed before the stored ids are added below, so that those activations
    // can reach this delegate and rebuild its pending table.
    manager->setHistoryListener(&delegate);
    // A copy: activating may save, and a save rewrites the record.
    const Kiv::Base::Array<uint32_t>& stored = GameStateRecord::instance()->mLifetime.mNarrative.mActiveInteractions;
    std::vector<uint32_t> active;
    for (uint32_t i = 0; i < stored.count(); ++i)
        active.push_back(stored[i]);
    for (uint32_t id : active)
        manager->history().add(id);
}

void onInteractionStarted(CSolvaneInteractionManagerDelegate& delegate, const uint32_t* id)
{
    // A null id takes the same exit as an unknown one, so the later uses of *id are reached with a
    // real pointer.
    const DesignRecord record = id ? interactionRecord(*id) : DesignRecord();
    if (!record.isValid())
        return;
    const uint32_t interactor = record.readU32(InteractionLayout::kInteractor);
    // A missing actor skips just the marker; the id is still recorded as pending.
    if (CActor* actor = firstActorOf(interactor, false))
        Kiv::Gameplay::ActionApplyBuff(ActorRef(actor), ActorRef(actor), kHasDialogBuff, 0, 0, 0, 0, -1.0f, 1, 0.0f,
                                       0.0f, 0.0f, 0, 0)
            .execute(false);
    // Appending keeps activation order, which startFirstPending relies on. Duplicates are kept:
    // starting 5, 9 and 5 gives {5, 9, 5}.
    std::vector<uint32_t> pending = delegate.pendingFor(interactor);
    pending.push_back(*id);
    storePending(delegate, interactor, pending);
}

void onInteractionCompleted(CSolvaneInteractionManagerDelegate& delegate, const uint32_t* id)
{
    const DesignRecord record = id ? interactionRecord(*id) : DesignRecord();
    if (!record.isValid())
        return;
    const uint32_t interactor = record.readU32(InteractionLayout::kInteractor);
    const char* dialog = record.readText(InteractionLayout::kDialog);
    if (dialog && *dialog) {
        ActionNarrativeDialog(Kiv::Base::hashFnv1a(dialog), ActorRef(), -1, 0).execute(false);
        // The search asks for a marked actor, so the result is null when no actor of this
        // definition carries the marker and there is nothing to cancel.
        CActor* actor = firstActorOf(interactor, true);
        std::vector<uint32_t> pending = delegate.pendingFor(interactor);
        // One occurrence is removed per completion: finishing 5 in {5, 9, 5} leaves {9, 5}, and
        // the marker stays.
        const auto found = std::find(pending.begin(), pending.end(), *id);
        const bool removed = found != pending.end();
        if (removed)
            pending.erase(found);
        storePending(delegate, interactor, pending);
        // Emptiness alone is not enough, since the list is also empty for an id that was never
        // pending; the marker goes when this completion removed the last entry.
        if (removed && pending.empty() && actor) {
            uint64_t buffGuid = 0;
            Kiv::Gameplay::CBuffSet* buffs = Kiv::Gameplay::findBuffSet(actor);
            // hasBuff also fills in the guid, which the cancel action needs to name the buff
            // instance.
            if (buffs && buffs->hasBuff(kHasDialogBuff, &buffGuid))
                Kiv::Gameplay::ActionCancelBuff(ActorRef(actor), buffGuid).execute(false);
        }
    }
    if (*id == CSolvaneInteractionManagerDelegate::kKettlejawInteraction)
        ComponentTriggers::raiseOnAll(CSolvaneInteractionManagerDelegate::kKettlejawTrigger, nullptr);
    grantRewards(record);
    // Saving comes last so that it follows the dialogue, trigger and reward actions of this
    // completion.
    SavePoint::saveAll(0);
}

bool startFirstPending(uint32_t interactor)
{
    CSolvaneInteractionManagerDelegate* delegate = levelDelegate();
    CResponseManager* manager = levelResponseManager();
    if (!delegate || !manager)
        return false;
    const IntList* pending = delegate->mInteractions.find(interactor);
    // Both tests are needed, because completing the last interaction stores an empty list under
    // the interactor.
    if (!pending || pending->mCount == 0)
        return false;
    // The cast restores ids kept as signed words: 0xFFFFFFFE is held as -2 and comes back
    // unchanged. The entry stays pending here; completion is what removes it.
    manager->dispatchConcept(static_cast<uint32_t>(pending->mpData[0]), Kiv::Gameplay::ResponsePreQuery{},
                             Kiv::Gameplay::ResponseCompletion{});
    return true;
}

} // namespace InteractionDelegate

} // namespace Kiv::Solvane
