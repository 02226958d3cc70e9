/*
 * Delivers a debug text to the actor's direct children and, on replication, sends it under the
 * actor's world id; each step resolves the reference itself, so an actor that is gone makes it do
 * nothing.
 */
#include "KivGameplay/Common/Actions/ActionActorDebugString.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionActorDebugString::apply()
{
    if (CActor* actor = mActor.resolve())
        sendToChildren(actor, kMsgShowDebugString, mText.c_str(), double(mSeconds));
}

void ActionActorDebugString::replicate()
{
    if (CActor* actor = mActor.resolve())
        sendActorDebugString(-1, getWorldId(actor), mText.c_str(), mSeconds);
}

} // namespace Kiv::Gameplay
