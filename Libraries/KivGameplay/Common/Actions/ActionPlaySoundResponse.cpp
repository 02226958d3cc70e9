/*
 * Carries a text, a context hash and two numbers to the event bus and to the peers. The text sits
 * in a buffer inside the action, so it does not depend on the caller's string after construction.
 */
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

#include <cstdio>

namespace Kiv::Gameplay {

ActionPlaySoundResponse::ActionPlaySoundResponse(const char* text, const char* contextName, float arg0, float arg1)
    : mContextHash(contextName ? Kiv::Base::hashFnv1a(contextName) : 0), mResponseArg0(arg0), mResponseArg1(arg1)
{
    std::snprintf(mResponse, sizeof(mResponse), "%s", text ? text : "");
}

void ActionPlaySoundResponse::apply()
{
    const char* text = mResponse;
    // Handlers get a pointer into this action's buffer and must copy the text to keep it. The
    // floats are widened to match the event's double arguments.
    Kiv::Base::gGameEventBus.publish(kEventOnPlaySoundResponse, text, mContextHash, double(mResponseArg0),
                                     double(mResponseArg1));
}

void ActionPlaySoundResponse::replicate()
{
    sendPlaySoundResponse(-1, mResponse, mContextHash, mResponseArg0, mResponseArg1);
}

} // namespace Kiv::Gameplay
