#include "KivGameplay/Common/Components/CLevelLogic.h"

#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CLevelLogic::sTypeIndex = kNoTypeIndex;

CLevelLogic::CLevelLogic() : mArena(&ArenaBlockPool::takeBlock, kArenaBlockSize) {}

CLevelLogic::~CLevelLogic()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    for (LevelLogicCallback* node = mpFirstCallback; node;) {
        LevelLogicCallback* next = node->mpNext;
        node->~LevelLogicCallback();
        node = next;
    }
    mpFirstCallback = nullptr;
    mpLastCallback = nullptr;
    mCallbackCount = 0;
    mArena.reset(false);
}

void CLevelLogic::start(WeakTarget* delegate, uint32_t definitionHash)
{
    setSlotTag(this, definitionHash);
    mDelegate.set(delegate);
    LevelLogicDefinitionRegistry::build(this, definitionHash);
    LevelEventArgs args;
    fire(LevelEvents::kOnApply, &args);
}

void CLevelLogic::addCallback(LevelLogicCallback* node)
{
    if (!node)
        return;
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
    stopCallbacks();
    destroy(0);
}

void CLevelLogic::update(Component* component)
{
    auto* logic = static_cast<CLevelLogic*>(component);
    for (LevelLogicCallback* node = logic->mpFirstCallback; node; node = node->mpNext)
        node->resumeSuspended();
}

void CLevelLogic::fireOnAll(uint32_t eventHash, void* argument)
{
    if (sTypeIndex == kNoTypeIndex)
        return;
    ComponentQuery query;
    query.mFlags = kQueryType;
    query.mTypeIndex = sTypeIndex;
    ComponentIterator iterator(query);
    for (; iterator.hasNext(); iterator.advance()) {
        if (CLevelLogic* logic = componentAs<CLevelLogic>(iterator.current()))
            logic->fire(eventHash, argument);
    }
}

LocalEventTable* findLocalEventTable(Component* component)
{
    if (CBuff* buff = componentAs<CBuff>(component))
        return &buff->mEvents;
    if (CLevelLogic* logic = componentAs<CLevelLogic>(component))
        return &logic->mEvents;
    return nullptr;
}

} // namespace Kiv::Gameplay
