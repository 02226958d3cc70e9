/*
 * Changes the component's own flag bits before messaging its direct children, so a handler that
 * reads the parent's flags finds the new value.
 */
#include "KivBase/Components/Component.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

namespace Kiv::Gameplay {

void Component::setFlags(Component* component, uint64_t mask, bool set)
{
    if (!component)
        return;
    changeWorldFlags(component, mask, set);
    sendToChildren(component, kMsgWorldFlagsChanged, mask, int32_t(set ? 1 : 0));
}

} // namespace Kiv::Gameplay
