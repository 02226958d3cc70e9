#include "KivGameplay/Common/Components/CLevelLogic.h"

#include "KivBase/Components/ComponentIterator.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CLevelLogic::sTypeIndex = kNoTypeIndex;

CLevelLogic::CLevelLogic() : mArena(&ArenaBlockPool::takeBlock, kArenaBlockSize) {}

CLevelLogic::~CLevelLogic() { mArena.reset(false); }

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
