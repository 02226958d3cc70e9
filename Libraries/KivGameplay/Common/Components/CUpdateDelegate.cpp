/*
 * Forwards the component's update to the listener its owner set, and does nothing while there is
 * none.
 */
#include "KivGameplay/Common/Components/CUpdateDelegate.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CUpdateDelegate::sTypeIndex = kNoTypeIndex;

void CUpdateDelegate::update(Component* component)
{
    auto* delegate = static_cast<CUpdateDelegate*>(component);
    if (delegate->mpDelegate)
        delegate->mpDelegate->update(delegate);
}

} // namespace Kiv::Gameplay
