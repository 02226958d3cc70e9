/*
 * Connects the callback nodes to their event sources and decides which events reach their lists.
 * Each attach subscribes its node together with a plain handler function; when the event fires,
 * the handler casts the subscriber back to its node, packs any actor into LevelEventArgs and calls
 * run. The bus nodes share one destructor that drops their subscriptions, while the pickup node
 * subscribes through its owner and reads that owner again at event time for the team test.
 */
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

namespace {

LevelEventArgs argsOfActor(CActor* actor)
{
    LevelEventArgs args;
    if (actor)
        args.mActorA.set(actor);
    return args;
}

// Serves the nodes that pass on no actor. A handler's parameters must match what the publisher
// sends after the subscriber.
void runEmpty(void* subscriber) { static_cast<LevelLogicCallback*>(subscriber)->run(LevelEventArgs{}); }

void onRewardObtained(void* subscriber, CActor* actor)
{
    static_cast<LevelLogicCallback*>(subscriber)->run(argsOfActor(actor));
}

void onCloseHudElement(void* subscriber, uint32_t elementId, CActor* actor)
{
    auto* node = static_cast<LevelLogicCallback_ClosedHudElement*>(subscriber);
    if (elementId == node->mElementId)
        node->run(argsOfActor(actor));
}

// The CTeam of the logic's delegate; null without one or for team 255.
CTeam* levelTeam(CLevelLogic* owner)
{
    Component* delegate = owner ? owner->getDelegate() : nullptr;
    if (!delegate)
        return nullptr;
    // 255 stands for no team, so it is also the answer for a delegate that is neither a CTeam nor
    // an actor. The mask below keeps the low byte: an actor team of -1 becomes 255 too.
    int32_t team = 255;
    if (CTeam* asTeam = componentAs<CTeam>(delegate))
        team = asTeam->mTeam;
    else if (CActor* actor = componentAs<CActor>(delegate))
        team = actor->getTeam() & 0xff;
    return team == 255 ? nullptr : CTeam::findByTeam(team);
}

void onPickup(LevelLogicCallback* callback, const LevelEventArgs& args)
{
    auto* node = static_cast<LevelLogicCallback_Pickup*>(callback);
    if (node->mbSameTeamOnly || node->mbOtherTeamOnly) {
        CTeam* team = levelTeam(node->mpOwner);
        if (!team)
            return;
        // The handle is resolved on a copy: the event's arguments are run as
        // they stand.
        WeakHandle collectorTeam = args.mActorC;
        Component* designated = collectorTeam.resolve();
        // An empty or stale handle resolves to null and counts as not ours: it fails the same-team
        // test but passes the other-team one. With both flags set no collector passes.
        const bool ours = designated && designated == static_cast<Component*>(team);
        if (node->mbSameTeamOnly && !ours)
            return;
        if (node->mbOtherTeamOnly && ours)
            return;
    }
    node->run(args);
}

} // namespace

// The bus was given this node's address in attach, so the subscription has to go before the node's
// memory does.
GameEventCallback::~GameEventCallback() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void LevelLogicCallback_CloseNarrativeDialog::attach(CLevelLogic*)
{
    Kiv::Base::gGameEventBus.subscribe(this, kOnCloseNarrativeDialog, &runEmpty, 0,
                                       "LevelLogicCallback_CloseNarrativeDialog", "gameEvent_onCloseNarrativeDialog");
}

void LevelLogicCallback_RoomRewardObtained::attach(CLevelLogic*)
{
    Kiv::Base::gGameEventBus.subscribe(this, kOnRewardObtained, &onRewardObtained, 0,
                                       "LevelLogicCallback_RoomRewardObtained", "gameEvent_onRewardObtained");
}

void LevelLogicCallback_LoadedGameState::attach(CLevelLogic*)
{
    Kiv::Base::gGameEventBus.subscribe(this, kOnLoadedGameState, &runEmpty, 0, "LevelLogicCallback_LoadedGameState",
                                       "gameEvent_onLoadedGameState");
}

void LevelLogicCallback_ClosedHudElement::attach(CLevelLogic*)
{
    Kiv::Base::gGameEventBus.subscribe(this, kOnCloseHUDElement, &onCloseHudElement, 0,
                                       "LevelLogicCallback_ClosedHudElement", "gameEvent_onCloseHUDElement");
}

void LevelLogicCallback_AllPlayersReady::attach(CLevelLogic*)
{
    Kiv::Base::gGameEventBus.subscribe(this, kOnAllActorsReady, &runEmpty, 0, "LevelLogicCallback_AllPlayersReady",
                                       "gameEvent_onAllActorsReady");
}

void LevelLogicCallback_Pickup::attach(CLevelLogic* owner) { subscribeLevelEvent(owner, kOnPickup, &onPickup); }

} // namespace Kiv::Solvane
