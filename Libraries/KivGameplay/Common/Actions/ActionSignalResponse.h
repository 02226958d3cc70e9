#pragma once
// A notice that a dialogue response of the event kind was chosen. Its apply
// does nothing; its replicate tells every connection with
// "PktSignalResponse" (the u16 id, the name in 256 bytes, zero-terminated,
// and the mode byte; the value does not travel). No peer handles it.
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionSignalResponse : public GameplayAction {
public:
    static constexpr uint32_t kPacketId = 104;
    static constexpr uint32_t kNameSize = 256;
    static constexpr uint32_t kPacketSize = 2 + kNameSize + 1;

    // The name is copied as it stands, cut to 255 characters; null is
    // empty.
    ActionSignalResponse(uint8_t mode, const char* name, float value);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override {}
    void replicate() override;

    uint8_t mMode;
    char mName[kNameSize];
    float mValue;
};

} // namespace Kiv::Gameplay
