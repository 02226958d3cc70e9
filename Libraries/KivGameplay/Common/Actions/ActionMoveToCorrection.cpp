#include "KivGameplay/Common/Actions/ActionMoveToCorrection.h"

#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"

namespace Kiv::Gameplay {

void ActionMoveToCorrection::apply()
{
    if (CActor* actor = mpActor.resolve())
        actor->setTransformFromFacing(mStart, mDestination);
}

void ActionMoveToCorrection::replicate()
{
    if (!mpActor.resolve())
        return;
    sendPacket("PktMoveToCorrection", -1);
}

} // namespace Kiv::Gameplay
