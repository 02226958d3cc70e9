#pragma once
// The animation player of an actor on a client, as far as content drives
// it: the play-animation message starts an animation (with a second one, a
// rate and two flag bits) and the hold message stops it from advancing until
// a time has passed.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAnimController : public Component {
public:
    static uint32_t sTypeIndex;
    // (uint32_t animation, uint32_t second animation, double rate, uint32_t
    // flags): bit 0 loops.
    static constexpr uint32_t kMsgPlayAnimation = 0x36110615;
    // (double duration, int32_t on): with on, no advance until now +
    // duration; without, it advances again at once.
    static constexpr uint32_t kMsgHoldAnimation = 0x357c0607;

    static void onMessage(Component* component, uint32_t hash, ...);
    // Whether the animation advances at the world time.
    bool advances(float worldTime) const { return worldTime >= mHoldUntil; }

    uint32_t mAnimation = 0;
    uint32_t mSecondAnimation = 0;
    float mRate = 1.0f;
    uint32_t mFlags = 0;
    uint32_t mPlayCount = 0;
    float mHoldUntil = 0.0f;
};

} // namespace Kiv::Gameplay
