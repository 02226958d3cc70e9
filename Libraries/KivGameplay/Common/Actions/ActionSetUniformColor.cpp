/*
 * Hands the colour to the actor's children without storing it on the actor, and sends the same
 * three floats to the peers; either step does nothing when the actor no longer resolves.
 */
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionSetUniformColor::apply()
{
    if (CActor* actor = mpActor.resolve())
        sendToChildren(actor, kMsgSetUniformColor, double(mColor[0]), double(mColor[1]), double(mColor[2]));
}

void ActionSetUniformColor::replicate()
{
    if (CActor* actor = mpActor.resolve())
        sendSetUniformColor(-1, getWorldId(actor), mColor[0], mColor[1], mColor[2]);
}

} // namespace Kiv::Gameplay
