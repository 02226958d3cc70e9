/*
 * Checks the weak target on every update and requests the component's own destruction once it no
 * longer resolves.
 */
#include "KivGameplay/Common/Components/CLevelLogicDelegate.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CLevelLogicDelegate::sTypeIndex = kNoTypeIndex;

void CLevelLogicDelegate::update(Component* component)
{
    auto* delegate = static_cast<CLevelLogicDelegate*>(component);
    if (delegate->mTarget.resolve())
        return;
    // Destruction is deferred, so this keeps a later update from requesting it again.
    if (!delegate->isPendingDestroy())
        delegate->destroy(0);
}

} // namespace Kiv::Gameplay
