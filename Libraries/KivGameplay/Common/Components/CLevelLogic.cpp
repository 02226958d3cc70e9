/*
 * Turns game events into level events and drives the callback nodes of one script. start builds
 * the nodes first, then subscribes to the bus and fires onApply; from then on the static handlers
 * pack the actors into a LevelEventArgs and fire it into the logic's own table. The nodes form a
 * singly linked list that update, stopCallbacks and the destructor walk from the front.
 */
#include "KivGameplay/Common/Components/CLevelLogic.h"

#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CLevelLogic::sTypeIndex = kNoTypeIndex;

CLevelLogic::CLevelLogic() : mArena(&ArenaBlockPool::takeBlock, kArenaBlockSize) {}

CLevelLogic::~CLevelLogic()
{
    // The bus holds this object as a raw pointer that the handlers cast back, so it has to be
    // taken off before anything is torn down.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    for (LevelLogicCallback* node = mpFirstCallback; node;) {
        // The link is read first because the node's members are gone once its destructor has run.
        LevelLogicCallback* next = node->mpNext;
        // The node's memory belongs to the arena, so only the destructor is called and nothing is
        // deleted here.
        node->~LevelLogicCallback();
        node = next;
    }
    mpFirstCallback = nullptr;
    mpLastCallback = nullptr;
    mCallbackCount = 0;
    mArena.reset(false);
}

namespace {

// The actor and its team as a level event's actors A and C (all empty
// without an actor).
LevelEventArgs actorArgs(CActor* actor)
{
    LevelEventArgs args;
    if (!actor)
        return args;
    args.mActorA.set(actor);
    args.mActorC.set(CTeam::findByTeam(actor->getTeam()));
    return args;
}

void onPlayerConnect(void* subscriber, const char* /*uuid*/, const uint64_t* actorId, uint8_t firstConnect)
{
    // The event carries a world id, not a pointer. If no actor is found, the level event still
    // fires, with empty handles.
    CActor* actor = actorId ? findByWorldId<CActor>(*actorId) : nullptr;
    LevelEventArgs args = actorArgs(actor);
    static_cast<CLevelLogic*>(subscriber)->fire(
        firstConnect ? LevelEvents::kOnPlayerConnect : LevelEvents::kOnPlayerReconnect, &args);
}

void onBotEnter(void* subscriber, CActor* actor)
{
    LevelEventArgs args = actorArgs(actor);
    static_cast<CLevelLogic*>(subscriber)->fire(LevelEvents::kOnBotEnter, &args);
}

void onPostMatchEnd(void* subscriber, uint32_t /*team*/, uint32_t /*code*/)
{
    LevelEventArgs args;
    // The record lives on this stack frame, so a handler that needs it after fire returns must
    // keep its own copy.
    static_cast<CLevelLogic*>(subscriber)->fire(LevelEvents::kOnMatchEnd, &args);
}

void onActorCreated(void* subscriber, CActor* actor)
{
    LevelEventArgs args = actorArgs(actor);
    static_cast<CLevelLogic*>(subscriber)->fire(LevelEvents::kOnActorCreated, &args);
}

} // namespace

namespace {
CLevelLogic::StartObserver gStartObserver = nullptr;
CLevelLogic::FireObserver gFireObserver = nullptr;
} // namespace

void CLevelLogic::setStartObserver(StartObserver observer) { gStartObserver = observer; }

void CLevelLogic::observeBroadcast(uint32_t eventHash)
{
    if (gFireObserver)
        gFireObserver(eventHash);
}

void CLevelLogic::setFireObserver(FireObserver observer) { gFireObserver = observer; }

void CLevelLogic::start(WeakTarget* delegate, uint32_t definitionHash)
{
    // Delegate and slot tag are set before the observer and the build run, so both can already
    // read them.
    mDelegate.set(delegate);
    setSlotTag(this, definitionHash);
    if (gStartObserver)
        gStartObserver(this);
    LevelLogicDefinitionRegistry::build(this, definitionHash);
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, kEventOnPlayerConnect, &onPlayerConnect, 0, "CLevelLogic", "gameEvent_onPlayerConnect");
    bus.subscribe(this, kEventOnBotEnter, &onBotEnter, 0, "CLevelLogic", "onBotEnter");
    bus.subscribe(this, kEventOnPostMatchEnd, &onPostMatchEnd, 0, "CLevelLogic", "gameEvent_onPostMatchEnd");
    bus.subscribe(this, kEventOnActorCreated, &onActorCreated, 0, "CLevelLogic", "gameEvent_onActorCreated");
    LevelEventArgs args;
    // Fired last, so that the nodes the definition has just built can already react to it.
    fire(LevelEvents::kOnApply, &args);
}

uint64_t CLevelLogic::getDelegateWorldId()
{
    Component* delegate = getDelegate();
    return delegate ? getWorldId(delegate) : 0;
}

void CLevelLogic::onMessage(Component* component, uint32_t messageHash, ...)
{
    if (messageHash != kMsgMatchStart)
        return;
    LevelEventArgs args;
    static_cast<CLevelLogic*>(component)->fire(LevelEvents::kOnMatchStart, &args);
}

void CLevelLogic::addCallback(LevelLogicCallback* node)
{
    if (!node)
        return;
    // The new node becomes the end of the list, and the walks stop at a null link.
    node->mpNext = nullptr;
    if (mpLastCallback)
        mpLastCallback->mpNext = node;
    else
        mpFirstCallback = node;
    mpLastCallback = node;
    ++mCallbackCount;
}

void CLevelLogic::stopCallbacks()
{
    for (LevelLogicCallback* node = mpFirstCallback; node; node = node->mpNext)
        node->cancelAll();
}

void CLevelLogic::stop()
{
    // Destruction is deferred and the destructor does not cancel suspended runs, so they are
    // cancelled here first.
    stopCallbacks();
    destroy(0);
}

void CLevelLogic::update(Component* component)
{
    auto* logic = static_cast<CLevelLogic*>(component);
    // The link is followed only after the node has resumed its runs, so a node appended meanwhile
    // is reached in the same pass.
    for (LevelLogicCallback* node = logic->mpFirstCallback; node; node = node->mpNext)
        node->resumeSuspended();
}

void CLevelLogic::fireOnAll(uint32_t eventHash, void* argument)
{
    if (sTypeIndex == kNoTypeIndex)
        return;
    // Told once per broadcast, not once per logic, and even when no logic is alive.
    observeBroadcast(eventHash);
    ComponentQuery query;
    query.mFlags = kQueryType;
    query.mTypeIndex = sTypeIndex;
    ComponentIterator iterator(query);
    for (; iterator.hasNext(); iterator.advance()) {
        // All logics get the same argument pointer, so what one handler changes in the record is
        // seen by the logics after it.
        if (CLevelLogic* logic = componentAs<CLevelLogic>(iterator.current()))
            logic->fire(eventHash, argument);
    }
}

// The table is a member of the component, so the pointer is good only while the component lives.
LocalEventTable* findLocalEventTable(Component* component)
{
    if (CBuff* buff = componentAs<CBuff>(component))
        return &buff->mEvents;
    if (CLevelLogic* logic = componentAs<CLevelLogic>(component))
        return &logic->mEvents;
    return nullptr;
}

} // namespace Kiv::Gameplay
