#include "KivGameplay/Common/Components/CSyncedState.h"

#include "KivBase/Components/ComponentQuery.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CSyncedState::sTypeIndex = kNoTypeIndex;

CSyncedState* CSyncedState::findById(uint32_t id)
{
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

} // namespace Kiv::Gameplay
