#pragma once
// A free debug text on a channel, for the peers' consoles: nothing happens
// here; the action builds "PktDebugText" (id 104, 259 bytes: the text cut to
// 255 characters and terminated in a 256-byte field, then the channel
// byte) and sends it to every peer. The seconds are not sent.
#include "KivBase/Strings/String.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionDebugText : public GameplayAction {
public:
    static constexpr uint16_t kPacketId = 104;
    static constexpr uint32_t kPacketSize = 259;
    static constexpr uint32_t kTextField = 256;

    ActionDebugText(uint8_t channel, const char* text, float seconds)
        : mChannel(channel), mText(text ? text : ""), mSeconds(seconds)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override {}
    void replicate() override;
    // The packet's bytes.
    void build(uint8_t (&packet)[kPacketSize]) const;

    uint8_t mChannel;
    Kiv::Base::String mText;
    float mSeconds;
};

} // namespace Kiv::Gameplay
