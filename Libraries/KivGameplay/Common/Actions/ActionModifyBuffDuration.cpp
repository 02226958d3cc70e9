#include "KivGameplay/Common/Actions/ActionModifyBuffDuration.h"

#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

void ActionModifyBuffDuration::apply()
{
    if (CBuff* buff = findByWorldId<CBuff>(mBuffGuid))
        buff->setDuration(mSeconds);
}

void ActionModifyBuffDuration::replicate() { sendPacket("PktModifyBuffDuration", mOriginPeer < 0 ? -1 : mOriginPeer); }

} // namespace Kiv::Gameplay
