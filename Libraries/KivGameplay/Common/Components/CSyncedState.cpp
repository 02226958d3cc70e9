/*
 * Holds a state value under an id and runs one level logic for it, which is replaced whenever the
 * state is set, even to the same value.
 */
#include "KivGameplay/Common/Components/CSyncedState.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CSyncedState::sTypeIndex = kNoTypeIndex;

CSyncedState* CSyncedState::findById(uint32_t id)
{
    // Without a registered type there is nothing to search for.
    if (sTypeIndex == kNoTypeIndex)
        return nullptr;
    ComponentQuery query;
    query.mFlags = kQueryType | kQueryTag;
    query.mTypeIndex = sTypeIndex;
    query.mTag = id;
    return componentAs<CSyncedState>(query.first());
}

uint32_t CSyncedState::getTag() const { return getSlotTag(this); }

void CSyncedState::setTag(uint32_t id) { setSlotTag(this, id); }

CLevelLogic* CSyncedState::getLogic() { return componentAs<CLevelLogic>(mLogic.resolve()); }

void CSyncedState::setState(uint32_t value)
{
    mState = value;
    if (CLevelLogic* running = getLogic())
        running->stop();
    // Cleared before the new logic is made, so a failed creation leaves no handle to the stopped
    // one; the new state value stays stored even then.
    mLogic.reset();
    auto* logic = componentAs<CLevelLogic>(createComponent(this, CLevelLogic::sTypeIndex));
    if (!logic)
        return;
    mLogic.set(logic);
    logic->start(componentAs<CActor>(parent()), value);
}

} // namespace Kiv::Gameplay
