#include "KivGameplay/Common/Actions/ActionStateChanged.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CSyncedState.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

void ActionStateChanged::apply()
{
    CSyncedState* state = CSyncedState::findById(static_cast<uint32_t>(mStateId));
    if (!state) {
        Component* parent = mpActor.resolve();
        if (!parent)
            parent = CLevel::findLive();
        state = parent ? componentAs<CSyncedState>(createComponent(parent, CSyncedState::sTypeIndex)) : nullptr;
        if (!state)
            return;
        state->setTag(static_cast<uint32_t>(mStateId));
    }
    state->setState(mStateValue);
}

void ActionStateChanged::replicate() { sendPacket("PktStateChanged", -1); }

} // namespace Kiv::Gameplay
