#include "KivGameplay/Common/Actions/ActionModifyBuffDuration.h"

#include "KivBase/Components/ComponentQuery.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

namespace {

// The first buff of the world with the world id, or null.
CBuff* findBuffByGuid(uint64_t guid)
{
    if (guid == 0 || CBuff::sTypeIndex == kNoTypeIndex)
        return nullptr;
    ComponentQuery query;
    query.mFlags = kQueryType | kQueryId;
    query.mTypeIndex = CBuff::sTypeIndex;
    query.mId = guid;
    return componentAs<CBuff>(query.first());
}

} // namespace

void ActionModifyBuffDuration::apply()
{
    if (CBuff* buff = findBuffByGuid(mBuffGuid))
        buff->setDuration(mSeconds);
}

void ActionModifyBuffDuration::replicate() { sendPacket("PktModifyBuffDuration", mOriginPeer < 0 ? -1 : mOriginPeer); }

} // namespace Kiv::Gameplay
