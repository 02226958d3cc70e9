/*
 * The component's own world flags are changed before its direct children are told; a null
 * component changes nothing and sends nothing.
 */
#include "KivGameplay/Common/Components/NodeFlags.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

namespace Kiv::Composite::Node {

void setFlags(Kiv::Gameplay::Component* component, uint64_t mask, bool set)
{
    if (!component)
        return;
    Kiv::Gameplay::changeWorldFlags(component, mask, set);
    Kiv::Gameplay::sendToChildren(component, kMsgWorldFlagsChanged, mask, int32_t(set ? 1 : 0));
}

} // namespace Kiv::Composite::Node
